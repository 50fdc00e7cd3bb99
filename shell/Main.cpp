#include "shell/Main.h"

#include "platform/db/Errors.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/SharedWindow.h"
#include "platform/sys/InstallConfig.h"
#include "platform/sys/PrivateFiles.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/TemporaryRecords.h"
#include "shell/FrmGiris1.h"

#include <csignal>

ProgramInstance::ProgramInstance()
    : sys::SingleInstance(sys::programPath(QStringLiteral("database")),
                          QStringLiteral("tarvolin-senet-takip")) {}

QString LegalTrademarks() {
    return {};
}

void ShowStartFailure(const std::exception& error) {
    QString cause = forms::describeCause(error);
    QString advice;
    if (dynamic_cast<const sys::ConfigError*>(&error)) {
        advice = QStringLiteral("Ayar dosyasının program klasöründe ve okunabilir olduğunu denetleyin; dosya "
                                "yoksa kurulumu tarvolin-setup ile yapın.");
    } else if (dynamic_cast<const sys::InstanceLockError*>(&error)) {
        advice =
            QStringLiteral("Program klasöründeki \"database\" klasörünün var olduğunu ve ona yazabildiğinizi "
                           "denetleyin.");
    } else if (dynamic_cast<const db::ConnectionBusy*>(&error)) {
        // The cause names the database and says what to do; the files and the settings are sound.
    } else if (dynamic_cast<const db::Error*>(&error)) {
        const QString database = sys::programPath(QStringLiteral("database/Tarvolin.mdb"));
        if (!cause.contains(database))
            cause = QStringLiteral("'%1' veritabanı açılamadı.\n%2").arg(database, cause);
        advice = QStringLiteral("Veritabanı dosyasının yerinde olduğunu ve bu kurulumun ayar dosyasıyla "
                                "(Tarvolin.conf) birlikte kullanıldığını denetleyin.");
    }
    forms::msgBox(forms::failureMessage(QStringLiteral("Tarvolin Senet Takip başlatılamadı."), cause, advice),
                  forms::Buttons::Ok, forms::Icon::Critical);
}

StartResult Main(sys::SingleInstance& instance) {
    // A write past the file-size limit of the process (ulimit -f) fails as a write, which the
    // program reports (a backup, a save), instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        if (!instance.tryAcquire()) {
            forms::msgBox(LegalTrademarks() + QStringLiteral(" is Already Runnig on this system!"),
                          forms::Buttons::Ok, forms::Icon::Information);
            return StartResult::AlreadyRunning;
        }
    } catch (const sys::InstanceLockError& e) {
        // Whether another copy runs cannot be seen: the program does not run unguarded.
        ShowStartFailure(e);
        return StartResult::Failed;
    }
    // The settings file holds the database password. An installation made before its data was kept
    // private, or a file whose mode was changed since: the file and the database folder are closed to
    // other accounts here, the database and its companion files by the connection that opens them.
    sys::makePrivate(sys::InstallConfig::path(sys::programFolder()));
    sys::makePrivate(sys::programPath(QStringLiteral("database")));
    // What the user's backups, copies and moves killed in an earlier run left goes, as far as their
    // records prove it.
    sys::removeProvedLeftovers();
    try {
        forms::shared<FrmGiris1>().show();
    } catch (const std::exception& e) {
        ShowStartFailure(e);
        return StartResult::Failed;
    }
    return StartResult::Running;
}

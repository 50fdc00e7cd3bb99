#include "shell/Main.h"

#include "platform/db/Errors.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/SharedWindow.h"
#include "platform/sys/InstallConfig.h"
#include "platform/sys/PrivateFiles.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"
#include "shell/FrmGiris1.h"

QString LegalTrademarks() {
    return {};
}

StartResult Main(sys::SingleInstance& instance) {
    if (!instance.tryAcquire()) {
        forms::msgBox(LegalTrademarks() + QStringLiteral(" is Already Runnig on this system!"),
                      forms::Buttons::Ok, forms::Icon::Information);
        return StartResult::AlreadyRunning;
    }
    // An installation made before its data was kept private: the folder is closed to other accounts
    // here, the database and its companion files by the connection that opens them.
    sys::makePrivate(sys::programPath(QStringLiteral("database")));
    const QString cannotStart = QStringLiteral("Tarvolin Senet Takip cannot start.\n\n");
    try {
        forms::shared<FrmGiris1>().show();
    } catch (const sys::ConfigError& e) {
        forms::msgBox(cannotStart + e.message(), forms::Buttons::Ok, forms::Icon::Critical);
        return StartResult::Failed;
    } catch (const db::Error& e) {
        forms::msgBox(cannotStart +
                          QStringLiteral("The database '%1' cannot be opened: %2")
                              .arg(sys::programPath(QStringLiteral("database/Tarvolin.mdb")), e.message()),
                      forms::Buttons::Ok, forms::Icon::Critical);
        return StartResult::Failed;
    } catch (const std::exception& e) {
        forms::msgBox(cannotStart + QString::fromLocal8Bit(e.what()), forms::Buttons::Ok,
                      forms::Icon::Critical);
        return StartResult::Failed;
    }
    return StartResult::Running;
}

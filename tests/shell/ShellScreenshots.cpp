// Takes pictures of the login windows, of the main window in each look, of the backstage pages, the
// options menu, the minimised ribbon, the institution record, the note form's column chooser and the
// backup dialog, for a person to look at. Not a test: run it under a display server (Xvfb) with the
// folder to write the pictures to (by default the one TARVOLIN_SCREENSHOT_DIR names, else /tmp/shots):
//   xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" build-test/tests/shell/shell-screenshots /tmp/shots

#include "notes/FrmClmSet.h"
#include "notes/FrmSenet.h"
#include "platform/commandbars/BackstageView.h"
#include "platform/commandbars/CommandButton.h"
#include "platform/commandbars/RibbonBar.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ProgramEnd.h"
#include "platform/forms/SharedWindow.h"
#include "shell/frmBackupDatabase.h"
#include "shell/FrmGiris.h"
#include "shell/FrmGiris1.h"
#include "shell/FrmKoopTanitim.h"
#include "shell/FrmMenu1.h"
#include "shell/FrmYardim.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Controls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

void settle(int ms = 400) {
    QTest::qWait(ms);
}

void shoot(QWidget* w, const QString& folder, const QString& name) {
    settle();
    const QPixmap grab = w->window()->screen()->grabWindow(w->winId());
    (grab.isNull() ? w->grab() : grab).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvolin Senet Takip"));
    const QString named = qEnvironmentVariable("TARVOLIN_SCREENSHOT_DIR");
    const QString out = argc > 1           ? QString::fromLocal8Bit(argv[1])
                        : !named.isEmpty() ? named
                                           : QStringLiteral("/tmp/shots");
    QDir().mkpath(out);
    testing_support::TempProgramFolder folder;
    shell_test::copyProgramFiles(folder.path(), QStringLiteral(TARVOLIN_SOURCE_PROGRAM_FOLDER));
    forms::ScopedAnswerer answers([](const forms::MessageRequest&) { return forms::Answer::Ok; });
    forms::ScopedProgramEnd end([](int) {});

    // The login windows after their intro; the lock window after a failed attempt.
    FrmGiris1& login = forms::shared<FrmGiris1>();
    login.show();
    QTest::qWaitFor([&login] { return login.isIntroFinished(); }, 10000);
    ui<QComboBox>(login, "cmbUser")->setEditText(QStringLiteral("admin"));
    ui<QLineEdit>(login, "txtPass")->setText(QStringLiteral("secret"));
    shoot(&login, out, QStringLiteral("FrmGiris1"));
    login.hide();
    FrmGiris& lock = forms::shared<FrmGiris>();
    lock.show();
    QTest::qWaitFor([&lock] { return lock.isIntroFinished(); }, 10000);
    ui<QComboBox>(lock, "cmbUser")->setEditText(QStringLiteral("admin"));
    ui<QLineEdit>(lock, "txtPass")->setText(QStringLiteral("bad"));
    QTest::mouseClick(ui<QPushButton>(lock, "Image4"), Qt::LeftButton);
    shoot(&lock, out, QStringLiteral("FrmGiris"));
    forms::unload(&lock);

    FrmMenu1& menu = forms::shared<FrmMenu1>();
    menu.setSessionUser(1, QStringLiteral("admin"));
    menu.resize(1180, 760);
    menu.show();
    (void)QTest::qWaitForWindowExposed(&menu);
    shoot(&menu, out, QStringLiteral("main-Sistem-start"));
    const struct {
        int id;
        const char* name;
    } looks[] = {{2890, "Mavi"},  {2891, "Gumus"},  {2892, "Siyah"},  {2893, "ParlakGumus"}, {2894, "Mavi1"},
                 {2896, "Mavi2"}, {2897, "Gumus1"}, {2898, "Siyah1"}, {2899, "Sistem"}};
    for (const auto& look : looks) {
        menu.CommandBars->executeCommand(look.id);
        shoot(&menu, out, QStringLiteral("main-") + QString::fromLatin1(look.name));
    }
    menu.CommandBars->executeCommand(2896);
    // The note form in the work area, on both of its pages.
    menu.resize(1600, 1000);
    menu.CommandBars->executeCommand(12003);
    QTest::qWait(200);
    shoot(&menu, out, QStringLiteral("main-note-form"));
    // The column chooser of the notes grid, opened from its tool bar.
    QTimer::singleShot(400, [&] {
        if (auto* chooser = qobject_cast<FrmClmSet*>(QApplication::activeModalWidget())) {
            chooser->grab().save(out + QStringLiteral("/column-chooser.png"));
            ui<QPushButton>(*chooser, "CmdKapat")->click();
        }
    });
    for (QAction* a : ui<QToolBar>(forms::shared<FrmSenet>(), "ToolBar22")->actions()) {
        if (a->objectName() == QLatin1String("Sutun"))
            a->trigger();
    }
    menu.CommandBars->executeCommand(12044);
    QTest::qWait(200);
    shoot(&menu, out, QStringLiteral("main-note-print"));
    menu.resize(1180, 760);
    // The options menu.
    for (commandbars::CommandButton* b : menu.RibbonBar()->findChildren<commandbars::CommandButton*>()) {
        if (b->control() && b->control()->caption() == QStringLiteral("Seçenekler")) {
            QTimer::singleShot(400, [&] {
                QMenu* m = b->menu();
                m->grab().save(out + QStringLiteral("/menu-Secenekler.png"));
                m->hide();
            });
            b->showMenu();
        }
    }
    // The backstage view with the accounts page, editing panel open.
    menu.RibbonBar()->showBackstage();
    forms::shared<FrmYardım>().btnProtectDocument_Click();
    settle(1300);
    shoot(&menu, out, QStringLiteral("backstage-accounts"));
    commandbars::BackstageView* view = menu.RibbonBar()->systemButton()->popup();
    view->setCurrentTab(view->controls().find(1001));
    shoot(&menu, out, QStringLiteral("backstage-support"));
    view->closeView();
    // Minimised ribbon.
    menu.CommandBars->executeCommand(300);
    shoot(&menu, out, QStringLiteral("main-minimised"));
    menu.CommandBars->executeCommand(301);
    menu.CommandBars->executeCommand(32886);
    shoot(&menu, out, QStringLiteral("main-Buyuk"));
    menu.CommandBars->executeCommand(32883);
    // The institution record.
    FrmKoopTanıtım& institution = forms::shared<FrmKoopTanıtım>();
    ui<QLineEdit>(institution, "TxtKOOP_AD")->setText(QStringLiteral("Tarvolin Kredi Kooperatifi"));
    institution.show();
    (void)QTest::qWaitForWindowExposed(&institution);
    shoot(&institution, out, QStringLiteral("FrmKoopTanitim"));
    forms::unload(&institution);
    // The backup dialog.
    frmBackupDatabase& backup = forms::shared<frmBackupDatabase>();
    backup.show();
    (void)QTest::qWaitForWindowExposed(&backup);
    shoot(&backup, out, QStringLiteral("backup"));
    forms::unloadAll();
    return 0;
}

// The main window through its real widgets: the load, the ribbon's structure, the command dispatch,
// the command states, the looks, the status bar and the work area.

#include "notes/FrmFirma.h"
#include "notes/FrmSenet.h"
#include "platform/commandbars/BackstageView.h"
#include "platform/commandbars/CommandButton.h"
#include "platform/commandbars/ContextMenus.h"
#include "platform/commandbars/CustomizeDialog.h"
#include "platform/commandbars/RibbonBar.h"
#include "platform/commandbars/StatusBar.h"
#include "platform/sys/InstallConfig.h"
#include "schema/Schema.h"
#include "shell/FrmGiris.h"
#include "shell/FrmMenu1.h"
#include "shell/FrmTMP.h"
#include "shell/FrmYardim.h"
#include "shell/FrmYardimDestek.h"
#include "shell/mdlhotsname.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using commandbars::CommandButton;
using commandbars::Control;

namespace {

using shell_test::waitFor;

// Adds to the shell fixture a copy of the program files and a recorder for opened addresses.
// Together with messages and endCodes from the base class, a test can see the effect of a command
// without a browser opening or the process ending.
class MainWindowTest : public shell_test::ShellTest {
protected:
    // The files are copied before a test body runs, so a test can still change or delete them
    // before it loads the window.
    MainWindowTest() { shell_test::copyProgramFiles(folder.path()); }

    // Loads the main window as the start-up login leaves it: loaded, then told the session's user.
    FrmMenu1& load(const QString& user = QStringLiteral("admin")) {
        FrmMenu1& menu = forms::shared<FrmMenu1>();
        menu.setSessionUser(1, user);
        menu.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
        // The host lookup reports its own failures once per start; what follows is the window's.
        messages.clear();
        return menu;
    }

    // One command id can have several buttons, for example one in the tab row and one in the quick
    // access toolbar, so the kind picks the place. The first match is returned, and null if there
    // is none; callers that use the result directly rely on the button being there.
    static CommandButton* button(FrmMenu1& menu, int id, CommandButton::Kind kind) {
        for (CommandButton* b : menu.RibbonBar()->buttons(id)) {
            if (b->kind() == kind)
                return b;
        }
        return nullptr;
    }

    // Finds an item below "Seçenekler" by walking the tab row's controls by caption. With an empty
    // popup name the id is looked up among the option items themselves, otherwise in the popup of
    // that caption, such as "Temalar" or "Boyut". Null means that the options, the popup or the id
    // was not found.
    static Control* optionsItem(FrmMenu1& menu, const QString& popup, int id) {
        Control* options = nullptr;
        for (Control* c : menu.RibbonBar()->controls().items()) {
            if (c->caption() == QStringLiteral("Seçenekler"))
                options = c;
        }
        if (!options)
            return nullptr;
        if (popup.isEmpty())
            return options->controls().find(id, false);
        for (Control* c : options->controls().items()) {
            if (c->caption() == popup)
                return c->controls().find(id, false);
        }
        return nullptr;
    }

    // A missing pane yields a marker text, so it cannot be mistaken for a pane that exists and is
    // empty.
    static QString paneText(FrmMenu1& menu, int id) {
        commandbars::StatusPane* pane = menu.CommandBars->statusBar()->findPane(id);
        return pane ? pane->text() : QStringLiteral("<no pane>");
    }

    // Clicks a button and expects exactly one message box with this text and title and a lone OK
    // button. Earlier messages are dropped first, so the count covers this click. The fatal checks
    // leave just this helper, and the calling test goes on after them.
    void clickAndExpect(QAbstractButton* b, const QString& text, const QString& title) {
        ASSERT_NE(b, nullptr);
        messages.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u) << text;
        EXPECT_EQ(messages[0].text, text);
        EXPECT_EQ(messages[0].title, title);
        EXPECT_EQ(messages[0].buttons, forms::Buttons::Ok);
    }

    shell_test::UrlRecorder urls;
};

TEST_F(MainWindowTest, LoadBuildsTheRibbonTheStatusBarAndTheBackgroundPanel) {
    FrmMenu1& menu = load();
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("Tarvolin Senet Takip"));
    EXPECT_TRUE(MainConnection().isOpen());
    commandbars::RibbonBar* ribbon = menu.RibbonBar();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->title(), QStringLiteral("The Ribbon"));

    // One tab with one group of four buttons, in this order, each with its image.
    ASSERT_EQ(ribbon->tabCount(), 1);
    EXPECT_EQ(ribbon->tab(0)->caption(), QStringLiteral(" Senet Takip İşlemleri "));
    EXPECT_EQ(ribbon->tab(0)->id(), 5005);
    ASSERT_EQ(ribbon->tab(0)->groups().size(), 1);
    commandbars::RibbonGroup* group = ribbon->tab(0)->groups()[0];
    EXPECT_EQ(group->caption(), QStringLiteral("Senet Menü"));
    EXPECT_EQ(group->id(), 5015);
    // Ids and captions are compared position by position, so a swapped pair of buttons fails as
    // well as a missing one.
    const std::pair<int, const char*> expected[] = {{12003, "Yeni Senet Kayıt"},
                                                    {12044, "Senet İşlem Listesi"},
                                                    {1235, "Yeni Kurum Kayıt"},
                                                    {2780, "Kimlik Sorgulama"}};
    ASSERT_EQ(group->controls().count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(group->controls().at(i)->id(), expected[i].first);
        EXPECT_EQ(group->controls().at(i)->caption(), QString::fromUtf8(expected[i].second));
        EXPECT_TRUE(menu.CommandBars->images().contains(expected[i].first));
        CommandButton* b = button(menu, expected[i].first, CommandButton::Large);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
    }

    // The tab row: "Alt Menü Göster", "Alt Menü Gizle", "Seçenekler" and "&Yardım", right-aligned.
    const commandbars::Controls& row = ribbon->controls();
    // The count is checked fatally because the lines below index the row directly.
    ASSERT_EQ(row.count(), 4);
    EXPECT_EQ(row.at(0)->id(), 301);
    EXPECT_EQ(row.at(1)->id(), 300);
    EXPECT_EQ(row.at(2)->caption(), QStringLiteral("Seçenekler"));
    EXPECT_EQ(row.at(2)->type(), commandbars::ControlType::Popup);
    EXPECT_EQ(row.at(2)->description(), QStringLiteral("Görsel Ayarların Yapıldıgı Yer"));
    EXPECT_EQ(row.at(0)->description(), QStringLiteral(" Tarvolin Yazılım "));
    EXPECT_EQ(row.at(0)->category(), QStringLiteral("Controls"));
    EXPECT_EQ(row.at(3)->caption(), QStringLiteral("&Yardım"));
    for (Control* c : row.items())
        EXPECT_TRUE(c->hasFlag(commandbars::RightAlign)) << c->caption();
    // Exactly one of the two minimise buttons shows.
    EXPECT_FALSE(button(menu, 301, CommandButton::TabRow)->isVisible());
    EXPECT_TRUE(button(menu, 300, CommandButton::TabRow)->isVisible());

    // "Seçenekler": "Temalar" (nine looks, no 2895), "Boyut" (a separator before "Küçük"), then 3004 and
    // 3005.
    Control* options = row.at(2);
    // Captions are gathered into one list and compared as a whole, which catches a missing, an
    // additional and a misplaced item with a single check.
    QStringList names;
    for (Control* c : options->controls().items())
        names << c->caption();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Temalar"), QStringLiteral("Boyut"),
                                  QStringLiteral("Sağ Tarafa Taşı"), QStringLiteral("Animation")}));
    QList<int> looks;
    for (Control* c : options->controls().at(0)->controls().items())
        looks << c->id();
    EXPECT_EQ(looks, (QList<int>{2890, 2891, 2892, 2893, 2894, 2896, 2897, 2898, 2899}));
    QMenu* sizes = options->controls().at(1)->menu<QMenu*>();
    ASSERT_NE(sizes, nullptr);
    // The signal is sent by hand, so that entries filled in just before showing are there to read
    // without opening the menu.
    emit sizes->aboutToShow();
    QStringList sizeItems;
    // Separators are written as "-", which makes their place in the menu part of the comparison.
    for (QAction* a : sizes->actions())
        sizeItems << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(sizeItems,
              (QStringList{QStringLiteral("Sistem Ayarı"), QStringLiteral("-"), QStringLiteral("Küçük"),
                           QStringLiteral("Orta"), QStringLiteral("Büyük")}));

    // The quick access toolbar.
    const commandbars::Controls& qat = ribbon->quickAccessControls();
    ASSERT_EQ(qat.count(), 3);
    EXPECT_EQ(qat.at(0)->caption(), QStringLiteral("Kitle"));
    EXPECT_EQ(qat.at(1)->caption(), QStringLiteral("Kapat"));
    EXPECT_EQ(qat.at(2)->caption(), QStringLiteral("Yardım"));
    EXPECT_TRUE(menu.CommandBars->images().contains(57665)); // "Kapat" shows the backstage image
    EXPECT_TRUE(menu.CommandBars->images().contains(302));

    // The system button and its backstage view.
    commandbars::SystemButton* system = ribbon->systemButton();
    EXPECT_EQ(system->caption(), QStringLiteral("&Tarvolin Yazılım"));
    EXPECT_EQ(system->iconId(), 1200);
    EXPECT_EQ(system->buttonStyle(), commandbars::SystemButtonStyle::Automatic); // the "Sistem" look
    EXPECT_EQ(menu.CommandBars->visualTheme(), commandbars::VisualTheme::Plain);
    commandbars::BackstageView* view = system->popup();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->controls().count(), 3);
    EXPECT_EQ(view->controls().at(0)->caption(), QStringLiteral("Seçenekler"));
    EXPECT_EQ(view->controls().at(1)->caption(), QStringLiteral("Yardım"));
    EXPECT_EQ(view->controls().at(2)->caption(), QStringLiteral("  Kapat "));
    EXPECT_EQ(view->defaultTab(), view->controls().at(0));
    // The addresses are compared: the backstage pages are the shared forms themselves and not
    // further instances of them.
    EXPECT_EQ(view->page(view->controls().at(0)), &forms::shared<FrmYardım>());
    EXPECT_EQ(view->page(view->controls().at(1)), &forms::shared<FrmYardımDestek>());

    // The status bar, left to right.
    commandbars::StatusBar* status = menu.CommandBars->statusBar();
    EXPECT_TRUE(status->isVisible());
    QList<int> panes;
    for (commandbars::StatusPane* p : status->panes())
        panes << p->id();
    // The order of the ids is the order on screen. The last four are the program's own texts,
    // checked one by one below.
    EXPECT_EQ(panes, (QList<int>{59137, 59138, 59139, 221, 7704, 220, 222}));
    EXPECT_EQ(paneText(menu, 221), QString()); // no institution row in a new database
    EXPECT_EQ(paneText(menu, 7704), QStringLiteral("Kullanıcı Adı: admin"));
    // The expected texts are built from the same host functions, because name and address differ
    // from one machine to the next.
    EXPECT_EQ(paneText(menu, 220), QStringLiteral("Bil Adı: ") + HostName());
    EXPECT_EQ(paneText(menu, 222), QStringLiteral("Bil İp: ") + HostIpAddress());
    EXPECT_EQ(status->findPane(7704)->toolTip(), QStringLiteral("Kullanıcı Adı: admin"));

    // The context menu and the mini tool bar, which nothing opens.
    commandbars::PopupBar* context = menu.CommandBars->contextMenus().find(400);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->title(), QStringLiteral("Context Menu"));
    QStringList items;
    // A leading "|" marks an item that begins a group, so "|&Font..." means a separator stands
    // before it.
    for (Control* c : context->controls().items())
        items << (c->beginGroup() ? QStringLiteral("|") : QString()) + c->caption();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Cu&t"), QStringLiteral("&Copy"), QStringLiteral("&Paste"),
                                  QStringLiteral("|&Font..."), QStringLiteral("|&Paragraph..."),
                                  QStringLiteral("Bullets")}));
    commandbars::MiniToolBar* mini = menu.CommandBars->contextMenus().miniToolBar();
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->name(), QStringLiteral("MiniBar"));
    EXPECT_EQ(mini->width(), 180);
    ASSERT_EQ(mini->controls().count(), 13);
    EXPECT_EQ(mini->controls().at(0)->editText(), QStringLiteral("Tahoma"));
    EXPECT_EQ(mini->controls().at(0)->dropDownBar()->controls().at(0)->width(), 290);
    EXPECT_EQ(mini->controls().at(1)->editText(), QStringLiteral("10"));

    // The background panel, maximised in the work area; the recently used files.
    ASSERT_TRUE(forms::isLoaded<FrmTMP>());
    // The form lives inside a child window of the work area, and it is that child window whose
    // maximised state counts.
    QMdiSubWindow* sub = menu.subWindowOf(&forms::shared<FrmTMP>());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(menu.CommandBars->recentFiles().files(),
              QStringList{folder.path() + QStringLiteral("/Resource.bas")});
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, TheInstitutionPaneShowsTheInstitutionRecord) {
    {
        // The record must be stored before the window loads, since the pane is read right after
        // loading.
        db::Connection c = folder.connect();
        c.insertRow(QStringLiteral("TBLKOOPERATIF_TANIMLA"), {{"ID", 1}, {"KOOP_AD", "Örnek Kooperatifi"}});
    }
    // A second user name than the default shows that the pane follows the user passed in.
    FrmMenu1& menu = load(QStringLiteral("ALİ"));
    EXPECT_EQ(paneText(menu, 221), QStringLiteral("Örnek Kooperatifi"));
    EXPECT_EQ(paneText(menu, 7704), QStringLiteral("Kullanıcı Adı: ALİ"));
}

TEST_F(MainWindowTest, EachCommandReachesItsAction) {
    FrmMenu1& menu = load();
    // "&Yardım" in the tab row and "Yardım" in the quick access toolbar.
    clickAndExpect(button(menu, 4000, CommandButton::TabRow), QStringLiteral("Yapım Aşamasında"),
                   QStringLiteral("Yapım Aşamasında"));
    clickAndExpect(button(menu, 4000, CommandButton::QuickAccess), QStringLiteral("Yapım Aşamasında"),
                   QStringLiteral("Yapım Aşamasında"));
    // "Kimlik Sorgulama" opens the identity-number lookup page of the settings.
    messages.clear();
    // The address goes to the recorder. This test stores no setting of its own, so the default
    // address is expected.
    QTest::mouseClick(button(menu, 2780, CommandButton::Large), Qt::LeftButton);
    ASSERT_EQ(urls.urls.size(), 1u);
    EXPECT_EQ(urls.urls[0].toString(),
              sys::InstallConfig::defaultValue(QLatin1String(sys::InstallConfig::IdentityLookupAddress)));
    // "Yeni Kurum Kayıt" shows the company card modally.
    bool cardShown = false;
    // The click further down blocks until the modal card closes, so the check is queued first and
    // runs inside the card's event loop. A failed fatal check in here leaves just the callback;
    // cardShown then stays false and the test reports it.
    QTimer::singleShot(0, [&cardShown] {
        ASSERT_TRUE(
            waitFor([] { return forms::isLoaded<FrmFirma>() && forms::shared<FrmFirma>().isVisible(); }));
        FrmFirma& card = forms::shared<FrmFirma>();
        // The modal state has to be read while the card is open, before the click that closes it.
        cardShown = card.isModal();
        QTest::mouseClick(ui<QPushButton>(card, "BackstageButton1"), Qt::LeftButton); // "Kapat"
    });
    // Returns after the queued callback has pressed "Kapat", so cardShown is final in the next
    // line.
    QTest::mouseClick(button(menu, 1235, CommandButton::Large), Qt::LeftButton);
    EXPECT_TRUE(cardShown);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(endCodes.empty());
}

TEST_F(MainWindowTest, TheNoteCommandsOpenTheOneNoteFormOnTheirPage) {
    FrmMenu1& menu = load();
    // "Yeni Senet Kayıt": the note form, a child window of the work area, on its first page.
    QTest::mouseClick(button(menu, 12003, CommandButton::Large), Qt::LeftButton);
    ASSERT_TRUE(forms::isLoaded<FrmSenet>());
    FrmSenet& form = forms::shared<FrmSenet>();
    // The parent of the form is its child window, which ties the form to the work area checked
    // below.
    auto* sub = qobject_cast<QMdiSubWindow*>(form.parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), menu.MDIClient);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ui<QTabWidget>(form, "TabControl")->currentIndex(), 0);
    // "Senet İşlem Listesi": the same form, now on its print page.
    QTest::mouseClick(button(menu, 12044, CommandButton::Large), Qt::LeftButton);
    // Same address, same form: the second command switches the page and loads no second instance.
    EXPECT_EQ(&forms::shared<FrmSenet>(), &form);
    EXPECT_EQ(ui<QTabWidget>(form, "TabControl")->currentIndex(), 1);
    EXPECT_EQ(menu.MDIClient->activeSubWindow(), sub);
    // Closing the child window discards the form; the next command loads it anew.
    sub->close();
    // Closing leaves the deletion to the event loop. It is carried out here, so that form and sub
    // no longer exist when isLoaded is asked; neither may be used afterwards.
    shell_test::flushDeletes();
    EXPECT_FALSE(forms::isLoaded<FrmSenet>());
    QTest::mouseClick(button(menu, 12044, CommandButton::Large), Qt::LeftButton);
    ASSERT_TRUE(forms::isLoaded<FrmSenet>());
    EXPECT_EQ(ui<QTabWidget>(forms::shared<FrmSenet>(), "TabControl")->currentIndex(), 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, AnAddressThatIsNotAWebPageIsNotOpened) {
    // The setting is changed and saved before the window loads. The file address stands for an
    // address that is not a web page: nothing may reach the recorder, and the user is told which
    // address was refused.
    sys::InstallConfig config = sys::InstallConfig::load(folder.path());
    config.setValue(QLatin1String(sys::InstallConfig::IdentityLookupAddress),
                    QStringLiteral("file:///etc/passwd"));
    config.save(folder.path());
    FrmMenu1& menu = load();
    QTest::mouseClick(button(menu, 2780, CommandButton::Large), Qt::LeftButton);
    EXPECT_TRUE(urls.urls.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("file:///etc/passwd")));
}

TEST_F(MainWindowTest, TheCustomisationListHoldsItsFifteenCommandsAndTheyAnswer) {
    FrmMenu1& menu = load();
    commandbars::CustomizeDialog* dialog = menu.CommandBars->showCustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog is closed and opened a second time on purpose: the list must still hold 15
    // commands and not 30, so showing it again may not add them twice.
    dialog->reject();
    shell_test::flushDeletes();
    dialog = menu.CommandBars->showCustomizeDialog();
    const commandbars::Controls& commands = menu.CommandBars->customizeOptions().commands();
    ASSERT_EQ(commands.count(), 15);
    EXPECT_EQ(dialog->commandList()->count(), 15);
    EXPECT_EQ(commands.at(0)->caption(), QStringLiteral("&New"));
    EXPECT_EQ(commands.at(0)->description(), QStringLiteral("Create a new document"));
    EXPECT_EQ(commands.at(0)->category(), QStringLiteral("File"));
    EXPECT_EQ(commands.at(14)->caption(), QStringLiteral("About"));
    EXPECT_EQ(commands.at(14)->id(), 4000);
    EXPECT_EQ(commands.at(14)->category(), QStringLiteral("Help"));

    // "&New", "Cu&t" and "About" into the quick access toolbar through the dialog.
    for (int row : {0, 5, 14}) {
        // Rows of the list follow the order of the commands, so 0, 5 and 14 are "&New", "Cu&t" and
        // "About". The additions are counted after OK is pressed: the three buttons of the load
        // plus these three make 6.
        dialog->commandList()->setCurrentRow(row);
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    }
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_EQ(menu.RibbonBar()->quickAccessControls().count(), 6);

    clickAndExpect(button(menu, 4008, CommandButton::QuickAccess), QStringLiteral("&New clicked"),
                   QStringLiteral("Button Clicked"));
    messages.clear();
    // The list of messages is emptied before this click, because the box from "&New" is still
    // recorded in it.
    QTest::mouseClick(button(menu, 4004, CommandButton::QuickAccess), Qt::LeftButton);
    EXPECT_TRUE(messages.empty()); // "Cu&t" does nothing
    QList<CommandButton*> abouts;
    // "Yardım" and "About" share the id 4000, and both now sit in the quick access toolbar. The
    // helper button() would return the first of them, so the caption decides here.
    for (CommandButton* b : menu.RibbonBar()->buttons(4000)) {
        if (b->kind() == CommandButton::QuickAccess && b->control()->caption() == QStringLiteral("About"))
            abouts << b;
    }
    ASSERT_EQ(abouts.size(), 1);
    clickAndExpect(abouts[0], QStringLiteral("Yapım Aşamasında"), QStringLiteral("Yapım Aşamasında"));
}

TEST_F(MainWindowTest, CtrlF1TwiceRestoresTheRibbon) {
    FrmMenu1& menu = load();
    menu.activateWindow();
    // The key press is meant as a shortcut, which needs the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    // The button is looked up at each call, so the check does not depend on a pointer kept from
    // before the ribbon changed.
    auto shown = [&menu](int id) {
        return button(menu, id, CommandButton::TabRow)->isVisible();
    };
    EXPECT_FALSE(menu.RibbonBar()->isMinimized());
    // Minimised and restored states are mirrored by the two buttons: after the first press 301
    // shows and 300 does not, after the second it is the other way round.
    QTest::keyClick(&menu, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(menu.RibbonBar()->isMinimized());
    EXPECT_TRUE(shown(301));
    EXPECT_FALSE(shown(300));
    QTest::keyClick(&menu, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_FALSE(menu.RibbonBar()->isMinimized());
    EXPECT_FALSE(shown(301));
    EXPECT_TRUE(shown(300));
    // The buttons do the same.
    QTest::mouseClick(button(menu, 300, CommandButton::TabRow), Qt::LeftButton);
    EXPECT_TRUE(menu.RibbonBar()->isMinimized());
    QTest::mouseClick(button(menu, 301, CommandButton::TabRow), Qt::LeftButton);
    EXPECT_FALSE(menu.RibbonBar()->isMinimized());
}

TEST_F(MainWindowTest, TheLooksLoadTheirStylesAndBuildTheBackstageView) {
    FrmMenu1& menu = load();
    commandbars::SystemButton* system = menu.RibbonBar()->systemButton();
    // The address is kept to prove at the end of each round that the page was moved into the new
    // view and not loaded again.
    FrmYardım* accounts = &forms::shared<FrmYardım>();
    struct Row {
        int id;
        const char* title; // the first line of the style sheet names the look
        commandbars::SystemButtonStyle style;
        bool round;
        bool newView;
    };
    using commandbars::SystemButtonStyle;
    // What each look must leave behind. The looks with an automatic system button make it round
    // and build a new backstage view; those with the caption-only button keep the view that is
    // there. The rows run in this order, and each one starts from the state the previous look
    // left.
    const Row rows[] = {
        {2892, "Siyah", SystemButtonStyle::Automatic, true, true},
        {2894, "Mavi 1", SystemButtonStyle::CaptionOnly, false, false},
        {2890, "Mavi", SystemButtonStyle::Automatic, true, true},
        {2891, "Gümüş", SystemButtonStyle::Automatic, true, true},
        {2893, "Parlak Gümüş", SystemButtonStyle::Automatic, true, true},
        {2896, "Mavi 2", SystemButtonStyle::CaptionOnly, false, false},
        {2897, "Gümüş 1", SystemButtonStyle::CaptionOnly, false, false},
        {2898, "Siyah 1", SystemButtonStyle::CaptionOnly, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        // Kept for comparing the address alone: the look may replace this view, and the replaced
        // one can be gone after flushDeletes, so it must not be used any more.
        commandbars::BackstageView* before = system->popup();
        Control* item = optionsItem(menu, QStringLiteral("Temalar"), r.id);
        ASSERT_NE(item, nullptr);
        item->trigger();
        shell_test::flushDeletes();
        EXPECT_EQ(menu.CommandBars->visualTheme(), commandbars::VisualTheme::Ribbon);
        EXPECT_TRUE(menu.CommandBars->loadedStyle().startsWith(
            QStringLiteral("/* ") + QString::fromUtf8(r.title) + QStringLiteral(":")));
        // The window has to carry the style that was loaded, not just remember it.
        EXPECT_EQ(menu.styleSheet(), menu.CommandBars->loadedStyle());
        EXPECT_EQ(system->buttonStyle(), r.style);
        EXPECT_EQ(system->isRound(), r.round);
        commandbars::BackstageView* view = system->popup();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view != before, r.newView);
        ASSERT_EQ(view->controls().count(), 3);
        EXPECT_EQ(view->controls().at(2)->caption(), QStringLiteral("  Kapat "));
        // The pages move into each new view; they are loaded once.
        EXPECT_EQ(view->page(view->controls().at(0)), accounts);
        EXPECT_EQ(&forms::shared<FrmYardım>(), accounts);
    }
    EXPECT_TRUE(messages.empty());

    // "Sistem" returns to the plain look; "Siyah" again reads its style file afresh.
    optionsItem(menu, QStringLiteral("Temalar"), 2899)->trigger();
    EXPECT_EQ(menu.CommandBars->visualTheme(), commandbars::VisualTheme::Plain);
    EXPECT_EQ(system->buttonStyle(), SystemButtonStyle::Automatic);
    EXPECT_FALSE(system->isRound());
    const QString blackFile = folder.path() + QStringLiteral("/Styles/Office2007/Office2007Black.qss");
    // The style was already loaded once in the loop. Appending a line and choosing the look again
    // shows whether the file is read anew or a kept text is reused.
    QFile f(blackFile);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("/* changed */\n");
    f.close();
    optionsItem(menu, QStringLiteral("Temalar"), 2892)->trigger();
    EXPECT_TRUE(menu.CommandBars->loadedStyle().endsWith(QStringLiteral("/* changed */\n")));

    // A missing style file leaves the loaded style; the look's other steps still run.
    ASSERT_TRUE(QFile::remove(folder.path() + QStringLiteral("/Styles/Office2010/Office2010Blue.qss")));
    const QString loaded = menu.CommandBars->loadedStyle();
    // The look before this one left an automatic button, so the change to caption-only shows that
    // the steps after the failed load took place.
    optionsItem(menu, QStringLiteral("Temalar"), 2896)->trigger();
    EXPECT_EQ(menu.CommandBars->loadedStyle(), loaded);
    EXPECT_EQ(system->buttonStyle(), SystemButtonStyle::CaptionOnly);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, SizeAnimationAndLayoutOptions) {
    FrmMenu1& menu = load();
    commandbars::RibbonBar* ribbon = menu.RibbonBar();
    // The check mark is worked out by the update handler, so the handler runs first and the state
    // is read afterwards.
    auto checked = [&menu](int id) {
        Control* c = optionsItem(menu, QStringLiteral("Boyut"), id);
        menu.CommandBars_Update(c);
        return c->isChecked();
    };
    // Height 0 stands for the system's own size, which is why "Sistem Ayarı" is the checked entry
    // at the start.
    EXPECT_EQ(ribbon->fontHeight(), 0);
    EXPECT_TRUE(checked(32883));
    EXPECT_FALSE(checked(32886));
    // "Büyük" through the real menu.
    Control* size = nullptr;
    for (Control* c : ribbon->controls().items()) {
        if (c->caption() == QStringLiteral("Seçenekler"))
            size = c->controls().at(1);
    }
    QMenu* sizes = size->menu<QMenu*>();
    // popup returns at once, unlike exec, so the test can wait for the menu and click into it from
    // here.
    sizes->popup(menu.mapToGlobal(QPoint(200, 100)));
    ASSERT_TRUE(waitFor([sizes] { return sizes->isVisible(); }));
    // "Büyük" is the last entry of the menu, and the click goes to the centre of its rectangle, as
    // a user's would.
    QAction* big = sizes->actions().last();
    QTest::mouseClick(sizes, Qt::LeftButton, {}, sizes->actionGeometry(big).center());
    // Index 3 is the height of "Büyük" and index 1, below, that of "Küçük". The test compares with
    // the window's own table, because it prescribes just the rising order and no particular pixel
    // values.
    EXPECT_EQ(ribbon->fontHeight(), menu.fontHeights()[3]);
    EXPECT_EQ(ribbon->font().pixelSize(), menu.fontHeights()[3]);
    // The buttons and captions take the height.
    EXPECT_EQ(button(menu, 12003, CommandButton::Large)->font().pixelSize(), menu.fontHeights()[3]);
    EXPECT_EQ(ribbon->tabButton(0)->font().pixelSize(), menu.fontHeights()[3]);
    EXPECT_TRUE(checked(32886));
    EXPECT_FALSE(checked(32883));
    optionsItem(menu, QStringLiteral("Boyut"), 32884)->trigger();
    EXPECT_EQ(ribbon->fontHeight(), menu.fontHeights()[1]);
    EXPECT_LT(menu.fontHeights()[1], menu.fontHeights()[2]);
    EXPECT_LT(menu.fontHeights()[2], menu.fontHeights()[3]);
    optionsItem(menu, QStringLiteral("Boyut"), 32883)->trigger();
    EXPECT_EQ(ribbon->fontHeight(), 0);
    // Back at height 0 the tab button must return to the application font and not keep the last
    // chosen size.
    EXPECT_EQ(ribbon->tabButton(0)->font(), QApplication::font());

    Control* animation = optionsItem(menu, QString(), 3005);
    // Animation is off after loading, so the first trigger turns it on and the second turns it off
    // again.
    EXPECT_FALSE(ribbon->isAnimationEnabled());
    animation->trigger();
    EXPECT_TRUE(ribbon->isAnimationEnabled());
    EXPECT_TRUE(animation->isChecked());
    animation->trigger();
    EXPECT_FALSE(animation->isChecked());

    optionsItem(menu, QString(), 3004)->trigger();
    EXPECT_TRUE(menu.CommandBars->isRightToLeft());
    EXPECT_EQ(ribbon->layoutDirection(), Qt::RightToLeft);
    // The same command toggles the direction, so a second trigger has to restore left to right.
    optionsItem(menu, QString(), 3004)->trigger();
    EXPECT_EQ(ribbon->layoutDirection(), Qt::LeftToRight);
}

TEST_F(MainWindowTest, KapatClosesTheMainWindowAndEndsTheProgram) {
    FrmMenu1& menu = load();
    // The end of the program is recorded and does not stop the process, which is why the window
    // can be shown again for the second half of the test.
    QTest::mouseClick(button(menu, 57665, CommandButton::QuickAccess), Qt::LeftButton);
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_FALSE(menu.isVisible());

    // The backstage view's "  Kapat " does the same.
    menu.show();
    menu.RibbonBar()->showBackstage();
    commandbars::BackstageView* view = menu.RibbonBar()->systemButton()->popup();
    ASSERT_TRUE(view->isVisible());
    QTest::mouseClick(view->button(view->controls().at(2)), Qt::LeftButton);
    // The code list is not emptied in between: the first 0 is from the toolbar button, the second
    // from the backstage view.
    EXPECT_EQ(endCodes, (std::vector<int>{0, 0}));
}

TEST_F(MainWindowTest, APressOnTheEmptyWorkAreaShowsTheBackgroundPanelAgain) {
    FrmMenu1& menu = load();
    QMdiSubWindow* sub = menu.subWindowOf(&forms::shared<FrmTMP>());
    ASSERT_NE(sub, nullptr);
    sub->close();
    // After this the background panel and its child window are deleted, so sub is stale until it
    // is fetched again below.
    shell_test::flushDeletes();
    EXPECT_FALSE(forms::isLoaded<FrmTMP>());
    EXPECT_TRUE(menu.MDIClient->subWindowList().isEmpty());
    // Save and print follow the active child window.
    Control save(commandbars::ControlType::Button, 4010, QStringLiteral("&Save"));
    menu.CommandBars_Update(&save);
    EXPECT_FALSE(save.isEnabled());

    // The press goes to the viewport because a scroll area such as the work area receives its
    // mouse events there.
    QTest::mouseClick(menu.MDIClient->viewport(), Qt::RightButton, {}, QPoint(40, 40));
    ASSERT_TRUE(forms::isLoaded<FrmTMP>());
    sub = menu.subWindowOf(&forms::shared<FrmTMP>());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    // Exactly one child window: the press brings the panel back once.
    EXPECT_EQ(menu.MDIClient->subWindowList().size(), 1);
    menu.CommandBars_Update(&save);
    EXPECT_TRUE(save.isEnabled());
}

TEST_F(MainWindowTest, TheUserWhoUnlocksTheProgramBecomesTheSessionsUser) {
    {
        // The account has to exist before the lock window checks the name and password.
        db::Connection c = folder.connect();
        setup::addLoginAccount(c, QStringLiteral("ayşe"), QStringLiteral("gizli-2"));
    }
    // The counter is static and this fixture does not reset it, so failures from another test in
    // the same process could otherwise disable the inputs or end the program.
    FrmGiris::FailedLoginCount() = 0;
    FrmMenu1& menu = load();
    menu.setSessionUser(1, QStringLiteral("admin"));
    bool loggedIn = false;
    // The lock window is modal and the click that opens it blocks, so the login is queued first
    // and runs inside its event loop. The captured locals stay valid because the click returns
    // after the window has closed.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(waitFor(
            [] { return forms::isLoaded<FrmGiris>() && forms::shared<FrmGiris>().isIntroFinished(); }));
        FrmGiris& lock = forms::shared<FrmGiris>();
        ui<QComboBox>(lock, "cmbUser")->setEditText(QStringLiteral("ayşe"));
        ui<QLineEdit>(lock, "txtPass")->setText(QStringLiteral("gizli-2"));
        QTest::mouseClick(ui<QPushButton>(lock, "Image4"), Qt::LeftButton);
        // Reached after the fatal check above has passed; if the lock window never came up, the
        // flag stays false.
        loggedIn = true;
    });
    QTest::mouseClick(button(menu, 12019, CommandButton::QuickAccess), Qt::LeftButton); // "Kitle": modal
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(paneText(menu, 7704), QStringLiteral("Kullanıcı Adı: ayşe"));
    // The session began with id 1, and the account added above is the second one, so 2 shows that
    // the id changed together with the name.
    EXPECT_EQ(menu.sessionUserId(), 2);
}

TEST_F(MainWindowTest, MissingPicturesAndStylesDoNotStopTheLoad) {
    // The fixture has already copied these folders, so they are removed before the window loads.
    for (const char* sub : {"res", "Resimler", "Styles"})
        QDir(folder.path() + QLatin1Char('/') + QLatin1String(sub)).removeRecursively();
    QFile::remove(folder.path() + QStringLiteral("/Saat"));
    FrmMenu1& menu = load();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.CommandBars->images().count(), 0);
    // Without an image the group button is built in the small kind, so looking for the large kind,
    // as the other tests do, would give null.
    EXPECT_NE(button(menu, 12003, CommandButton::Small), nullptr); // a group button without a large image
    EXPECT_TRUE(forms::isLoaded<FrmTMP>());
    EXPECT_TRUE(messages.empty());
    // There is no style file to load, yet the look still switches the theme, without a message and
    // without ending the program.
    optionsItem(menu, QStringLiteral("Temalar"), 2891)->trigger();
    EXPECT_EQ(menu.CommandBars->visualTheme(), commandbars::VisualTheme::Ribbon);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(endCodes.empty());
}

// Calls a static function with plain numbers, so it needs neither the fixture nor a window.
TEST(ZoomSlider, ScrollCodesMoveTheValueWithinItsRange) {
    const struct {
        int value, code, position, expected;
    } cases[] = {
        {55, 0, 0, 40},   {55, 1, 0, 60},    {5, 0, 0, 0},       {195, 1, 0, 200},   {100, 2, 0, 80},
        {10, 2, 0, 0},    {190, 3, 0, 200},  {100, 5, 137, 137}, {100, 5, 250, 200}, {100, 6, 0, 0},
        {100, 7, 0, 200}, {100, 4, 50, 100}, {100, 8, 0, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrmMenu1::ZoomSliderValue(c.value, c.code, c.position), c.expected)
            << c.value << " code " << c.code;
}

} // namespace

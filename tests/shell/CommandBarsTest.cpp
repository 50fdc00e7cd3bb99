// The command bars on a bare host window: image strips, menus, key bindings, the minimised ribbon,
// the backstage view's pages, the customisation dialog and the looks.

#include "platform/commandbars/CommandBars.h"

#include "platform/commandbars/BackstageView.h"
#include "platform/commandbars/CommandButton.h"
#include "platform/commandbars/CustomizeDialog.h"
#include "platform/commandbars/ImageManager.h"
#include "platform/commandbars/RibbonBar.h"
#include "platform/commandbars/SkinFramework.h"

#include <gtest/gtest.h>
#include <QActionGroup>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace commandbars;

namespace {

// A strip of `colours.size()` square cells of `edge` pixels, each filled with its colour.
QString writeStrip(const QTemporaryDir& dir, const QString& name, const std::vector<QColor>& colours,
                   int edge, const char* format) {
    // The width follows from the number of colours: four colours at an edge of 32 give a picture
    // of 128 by 32 pixels, and colour i starts at x = i * 32.
    QImage img(edge * static_cast<int>(colours.size()), edge, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    for (size_t i = 0; i < colours.size(); ++i)
        p.fillRect(static_cast<int>(i) * edge, 0, edge, edge, colours[i]);
    // The painter has to let go of the image before it is converted and saved; a QImage must not
    // be read as finished while a painter is still active on it.
    p.end();
    const QString path = dir.filePath(name);
    // For BMP the alpha channel is dropped first, so transparency in such a strip can come from a
    // key colour alone. A failed save is a non-fatal expectation: the path is still returned, and
    // the caller's own check on loading fails next.
    EXPECT_TRUE((QString::fromLatin1(format) == QLatin1String("BMP")
                     ? img.convertToFormat(QImage::Format_RGB888)
                     : img)
                    .save(path, format));
    return path;
}

// Samples one pixel in the middle, (16, 16) for a 32-pixel cell, away from the borders where
// scaling could blend in a neighbouring colour. A null pixmap gives an invalid colour, which
// equals none of the expected ones.
QColor centre(const QPixmap& p) {
    const QImage img = p.toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// The order of the members matters: they are initialised as declared, so the window exists before
// the bars are built on it, and the bars before the ribbon is added to them. The two raw pointers
// are not deleted here.
struct Host {
    QMainWindow window;
    CommandBars* bars = new CommandBars(&window);
    RibbonBar* ribbon = bars->addRibbonBar(QStringLiteral("The Ribbon"));
    std::vector<int> executed;
    std::vector<int> asked;
    Host() {
        // The handlers keep identifiers, not Control pointers, so the lists stay readable when a
        // control is gone. They capture this, so a Host has to stay at its address; its
        // QMainWindow member already prevents copying.
        QObject::connect(bars, &CommandBars::execute, [this](Control* c) { executed.push_back(c->id()); });
        QObject::connect(bars, &CommandBars::update, [this](Control* c) { asked.push_back(c->id()); });
        window.resize(900, 500);
    }
};

} // namespace

// Both strips go into the same ImageManager, and the later checks build on the first one:
// identifier 10 has its red 32-pixel image from the PNG and gets a dark blue 16-pixel one from the
// bitmap.
TEST(ImageManager, CutsStripsByIdentifier) {
    QTemporaryDir dir;
    ImageManager images;
    // Four cells for three identifiers: the repeated identifier takes the later cell.
    const QString png =
        writeStrip(dir, QStringLiteral("strip.png"), {Qt::red, Qt::green, Qt::blue, Qt::yellow}, 32, "PNG");
    ASSERT_TRUE(images.loadStrip(png, {10, 11, 12, 11}));
    EXPECT_EQ(centre(images.pixmap(10, 32)), QColor(Qt::red));
    EXPECT_EQ(centre(images.pixmap(11, 32)), QColor(Qt::yellow));
    EXPECT_EQ(centre(images.pixmap(12, 32)), QColor(Qt::blue));
    EXPECT_EQ(images.pixmap(10, 32).size(), QSize(32, 32));

    // A bitmap strip: magenta is transparent. A small image of an identifier joins its large one.
    const QString bmp =
        writeStrip(dir, QStringLiteral("strip.bmp"), {QColor(255, 0, 255), QColor(0, 0, 128)}, 16, "BMP");
    ASSERT_TRUE(images.loadStrip(bmp, {20, 10}));
    // The first cell spans x = 0 to 15, so (8, 8) is its middle. Alpha is compared instead of the
    // colour, because a fully transparent pixel may keep any colour value.
    EXPECT_EQ(images.pixmap(20, 16).toImage().pixelColor(8, 8).alpha(), 0);
    EXPECT_EQ(images.sizes(10), (QList<int>{16, 32}));
    EXPECT_EQ(centre(images.pixmap(10, 16)), QColor(0, 0, 128)); // the image of that size
    EXPECT_EQ(centre(images.pixmap(10, 24)), QColor(Qt::red));   // the next larger one, scaled
    EXPECT_EQ(images.pixmap(10, 24).size(), QSize(24, 24));
    EXPECT_FALSE(images.icon(10).isNull());

    // Nothing is loaded from a missing file or from a picture narrower than its identifiers.
    EXPECT_FALSE(images.loadStrip(dir.filePath(QStringLiteral("missing.png")), {30}));
    // One cell of 2 pixels has to serve three identifiers: 2 / 3 is 0 in whole numbers, so no
    // identifier would get even a single column.
    const QString narrow = writeStrip(dir, QStringLiteral("narrow.png"), {Qt::red}, 2, "PNG");
    EXPECT_FALSE(images.loadStrip(narrow, {31, 32, 33}));
    EXPECT_FALSE(images.contains(30));
    // A refused strip must not register its first identifier either, although there would be
    // pixels for it.
    EXPECT_FALSE(images.contains(31));
    EXPECT_TRUE(images.pixmap(30, 16).isNull());
}

TEST(Controls, CaptionsLoseTheirMnemonicMarks) {
    const struct {
        const char* caption;
        const char* plain;
    } cases[] = {{"&Yardım", "Yardım"},
                 {"Print Set&up", "Print Setup"},
                 {"Save && Send", "Save & Send"},
                 {"Kapat", "Kapat"}};
    // The literals hold Turkish letters as several bytes, so both sides are read as UTF-8. The
    // table covers a mark at the start, one inside a word, a doubled mark that stands for a real
    // ampersand, and no mark.
    for (const auto& c : cases)
        EXPECT_EQ(plainCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.plain));
}

TEST(CommandBars, PopupMenusAskForStatesAndSeparateGroups) {
    Host host;
    Control* popup = host.ribbon->controls().add(ControlType::Popup, 0, QStringLiteral("Boyut"));
    popup->controls().add(ControlType::RadioButton, 1, QStringLiteral("Sistem Ayarı"));
    popup->controls().add(ControlType::RadioButton, 2, QStringLiteral("Küçük"))->setBeginGroup(true);
    popup->controls().add(ControlType::RadioButton, 3, QStringLiteral("Orta"));
    QMenu* menu = host.bars->createPopupMenu(popup, &host.window);
    // Forgets what was asked while the ribbon and the menu were built, so that the list shows the
    // questions of this opening alone.
    host.asked.clear();
    // The signal is emitted by hand: the menu's preparation runs without a popup on the screen
    // that would have to be closed again.
    emit menu->aboutToShow();
    EXPECT_EQ(host.asked, (std::vector<int>{1, 2, 3}));
    const QList<QAction*> items = menu->actions();
    // Three controls and one separator. The group begins at control 2, so the separator stands at
    // index 1 and control 2 moves to index 2, which the checks below rely on.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Sistem Ayarı"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("Küçük"));
    // Radio buttons are drawn with round marks: they stand in an exclusive group.
    ASSERT_NE(items[2]->actionGroup(), nullptr);
    EXPECT_TRUE(items[2]->actionGroup()->isExclusive());
    // Choosing an item runs its command once, also after the menu was opened again.
    emit menu->aboutToShow();
    // This action was fetched after the first opening and is triggered after the second, so
    // reopening the menu has to keep the QAction alive. A second connection made on reopening
    // would show as {2, 2}.
    items[2]->trigger();
    EXPECT_EQ(host.executed, std::vector<int>{2});
}

TEST(CommandBars, AKeyBoundTwiceRunsTheCommandBoundFirst) {
    Host host;
    host.window.show();
    // Key bindings react in an active window, so the test waits for activation, not just for the
    // window to be shown.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    host.bars->addKeyBinding(QKeySequence(Qt::CTRL | Qt::Key_F1), 300);
    host.bars->addKeyBinding(QKeySequence(Qt::CTRL | Qt::Key_F1), 301);
    EXPECT_EQ(host.bars->keyBindings(QKeySequence(Qt::CTRL | Qt::Key_F1)), (QList<int>{300, 301}));
    QTest::keyClick(&host.window, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(host.executed, std::vector<int>{300});
    host.bars->setKeyBindingsEnabled(false);
    QTest::keyClick(&host.window, Qt::Key_F1, Qt::ControlModifier);
    // The list still holds the one entry from the first key press; a binding that ignored the
    // switch would have added a second 300.
    EXPECT_EQ(host.executed, std::vector<int>{300});
}

TEST(RibbonBar, AMinimisedRibbonDropsItsGroupsDownFromTheTab) {
    Host host;
    RibbonTab* tab = host.ribbon->insertTab(0, QStringLiteral("Sekme"), 1);
    tab->addGroup(QStringLiteral("Grup"), 2)->controls().add(ControlType::Button, 7, QStringLiteral("Komut"));
    host.window.show();
    // isVisible() is true only when the ancestors are shown too, so the window has to be up before
    // visibility says anything about the ribbon's state.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    EXPECT_TRUE(host.ribbon->groupArea()->isVisible());
    host.ribbon->setMinimized(true);
    EXPECT_FALSE(host.ribbon->groupArea()->isVisible());
    EXPECT_FALSE(host.ribbon->tabButton(0)->isChecked());
    QTest::mouseClick(host.ribbon->tabButton(0), Qt::LeftButton);
    QWidget* popup = host.ribbon->pagePopup();
    ASSERT_NE(popup, nullptr);
    QList<CommandButton*> buttons = host.ribbon->buttons(7);
    // Exactly one button stands for the command while the page is dropped down: the popup shows
    // the group's button and no second copy of it.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_TRUE(buttons[0]->isVisible());
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(host.executed, std::vector<int>{7});
    EXPECT_EQ(host.ribbon->pagePopup(), nullptr); // the command closed it
    host.ribbon->setMinimized(false);
    EXPECT_TRUE(host.ribbon->groupArea()->isVisible());
    EXPECT_TRUE(host.ribbon->tabButton(0)->isChecked());
    EXPECT_TRUE(host.ribbon->buttons(7).front()->isVisible()); // back in the group area
}

TEST(BackstageView, ANewViewTakesThePagesOfTheOldOne) {
    Host host;
    auto* page = new QWidget;
    // A QPointer turns null when its object is destroyed, so the test can ask whether the page or
    // the old view survived without touching freed memory.
    QPointer<QWidget> alive(page);
    auto* first = new BackstageView(host.bars);
    first->addTab(1000, QStringLiteral("Seçenekler"), page);
    first->addCommand(57665, QStringLiteral("  Kapat "));
    host.ribbon->systemButton()->setPopup(first);
    QPointer<BackstageView> old(first);

    auto* second = new BackstageView(host.bars);
    host.ribbon->systemButton()->setPopup(second);
    // Objects given to deleteLater() go when a DeferredDelete event is delivered, and no event
    // loop runs here. Sending the pending ones by hand, for all receivers, makes the old view's
    // end observable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    ASSERT_FALSE(alive.isNull());
    // Between the two views the page has no parent, so the old view's destruction could not take
    // it along. It can then be added to the new view under the same identifier.
    EXPECT_EQ(page->parent(), nullptr);
    Control* tab = second->addTab(1000, QStringLiteral("Seçenekler"), page);
    EXPECT_EQ(second->page(tab), page);

    // A command closes the view and runs.
    Control* close = second->addCommand(57665, QStringLiteral("  Kapat "));
    host.window.show();
    host.ribbon->showBackstage();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->geometry(), host.window.rect());
    QTest::mouseClick(second->button(close), Qt::LeftButton);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(host.executed, std::vector<int>{57665});
    // Escape closes it as well.
    host.ribbon->showBackstage();
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_FALSE(second->isVisible());
}

TEST(CustomizeDialog, TakesACommandIntoTheQuickAccessToolbar) {
    Host host;
    host.ribbon->quickAccessControls().add(ControlType::Button, 12019, QStringLiteral("Kitle"));
    host.bars->options().useFadedIcons = false;
    host.ribbon->setQuickAccessEmptyIconId(302);
    QImage empty(16, 16, QImage::Format_ARGB32);
    empty.fill(Qt::green);
    host.bars->images().addImage(302, QPixmap::fromImage(empty));
    int notices = 0;
    // The handler runs on both calls of showCustomizeDialog(). It fills the command list only
    // while that is empty; without this test the second call would list the command twice.
    QObject::connect(host.bars, &CommandBars::customization, [&notices](CustomizeOptions* o) {
        ++notices;
        o->showQuickAccessPage = true;
        if (o->commands().isEmpty()) {
            Control* c = o->commands().add(ControlType::Button, 4008, QStringLiteral("&New"));
            c->setCategory(QStringLiteral("File"));
        }
    });
    host.window.show();
    CustomizeDialog* dialog = host.bars->showCustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(host.bars->showCustomizeDialog(), dialog); // opened twice: one dialog, listed once
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(host.bars->customizeOptions().commands().count(), 1);
    EXPECT_EQ(dialog->commandList()->count(), 1);
    EXPECT_EQ(dialog->toolbarList()->count(), 1);
    // The add button works on the current row of the command list, so a row is chosen first.
    dialog->commandList()->setCurrentRow(0);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->toolbarList()->count(), 2);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    const Controls& qat = host.ribbon->quickAccessControls();
    ASSERT_EQ(qat.count(), 2);
    EXPECT_EQ(qat.at(0)->id(), 12019);
    EXPECT_EQ(qat.at(1)->id(), 4008);
    // The new control has no image of its own: it shows the toolbar's empty image, and it runs.
    QList<CommandButton*> buttons = host.ribbon->buttons(4008);
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(centre(buttons[0]->icon().pixmap(16, 16)), QColor(Qt::green));
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(host.executed, std::vector<int>{4008});
}

TEST(CommandBars, AStyleThatCannotBeReadLeavesTheLoadedOne) {
    Host host;
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Dark.qss")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The sheet carries two things to look for: the colour shows up in the loaded text, and the
    // qproperty line shows that the sheet really reached the ribbon.
    f.write("#RibbonBar { qproperty-orbSystemButton: 1; background: #202020; }\n");
    f.close();
    const QString builtIn = host.bars->loadedStyle();
    EXPECT_TRUE(builtIn.contains(QStringLiteral("RibbonBar")));
    host.bars->loadStyle(dir.path(), QStringLiteral("Dark.qss"));
    EXPECT_TRUE(host.bars->loadedStyle().contains(QStringLiteral("#202020")));
    EXPECT_TRUE(host.ribbon->orbSystemButton());
    // The failed load has to throw before it replaces anything: the text checked next is still
    // that of Dark.qss.
    EXPECT_THROW(host.bars->loadStyle(dir.path(), QStringLiteral("Missing.qss")), StyleError);
    EXPECT_TRUE(host.bars->loadedStyle().contains(QStringLiteral("#202020")));
    // The plain look draws with the platform's colours and keeps the loaded style for later.
    host.bars->setVisualTheme(VisualTheme::Plain);
    EXPECT_NE(host.window.styleSheet(), host.bars->loadedStyle());
    // The orb button was switched on by the sheet's property, so leaving the sheet's look must
    // also take back what it set on the widget.
    EXPECT_FALSE(host.ribbon->orbSystemButton());
    host.bars->setVisualTheme(VisualTheme::Ribbon);
    EXPECT_EQ(host.window.styleSheet(), host.bars->loadedStyle());
    // Empty names give the built-in blue look back.
    host.bars->loadStyle(QString(), QString());
    EXPECT_EQ(host.bars->loadedStyle(), builtIn);
}

TEST(SkinFramework, ReadsTheColourSchemeOfASkinFolder) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Normalblue.qss")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("QWidget { color: #123456; }");
    f.close();
    SkinFramework skin;
    QWidget page;
    // The failed load comes first and on the same object, so the test also shows that applying
    // without a skin leaves a page unstyled and that a later load still works.
    EXPECT_FALSE(skin.loadSkin(dir.filePath(QStringLiteral("missing")), QStringLiteral("Normalblue.ini")));
    skin.applyWindow(&page);
    EXPECT_TRUE(page.styleSheet().isEmpty());
    // The name asked for ends in .ini while the folder holds Normalblue.qss: the style is found by
    // the shared base name.
    ASSERT_TRUE(skin.loadSkin(dir.path(), QStringLiteral("Normalblue.ini")));
    skin.applyWindow(&page);
    EXPECT_TRUE(page.styleSheet().contains(QStringLiteral("#123456")));
}

// The note windows by keyboard on a real X server (Xvfb, started for the test by xvfb-run) with the
// Turkish keyboard layout, the keys pressed through the X test extension: a date is typed whole, from the
// day on, and Tab leaves the box for the next control; Tab reaches every tool of the note form's tool
// bars, and Enter presses the button or tool that has the focus.

#include "notes/CurrencyEdit.h"
#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "tests/notes/NotesFixture.h"
#include "tests/support/XKeyboard.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using notes_test::waitFor;

class NotesKeyboardLayout : public notes_test::NotesTest {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "runs on an X server (xvfb-run)";
        ASSERT_TRUE(keys.ok()) << "no X display with the Turkish layout";
    }

    FrmSenet& activeForm() {
        addDebtor(1, QStringLiteral("Ayşe Demir"));
        addNote(1, 1, 101, 100);
        addCollection(1, 1, 1, 100);
        FrmSenet& f = openForm();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }

    // Presses `key` and waits until the focus has left `from`.
    void pressAndLeave(QWidget* from, KeySym key, std::initializer_list<KeySym> held = {}) {
        keys.press(key, held);
        EXPECT_TRUE(waitFor([from] { return !from->hasFocus(); })) << from->objectName();
    }

    // Enters `box` as Tab does, types `typed` and presses Tab; the focus then goes to `next`.
    void typeAndTab(QWidget* box, const QString& typed, QWidget* next) {
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([box] { return box->hasFocus(); }));
        keys.type(typed);
        pressAndLeave(box, XK_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << "after " << box->objectName() << ": "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                            : QStringLiteral("none"));
    }

    testing_support::XKeyboard keys;
};

// The series dialog: each way of typing a date gives it whole; Tab leaves the box from whatever part of
// it, at once when nothing is typed; the amount typed after the dates lands in the amount's box.
TEST_F(NotesKeyboardLayout, TheSeriesDialogTakesADateTypedWholeAndTabLeavesTheBox) {
    FrmSenet& f = activeForm();
    inModalDialog<FrmSenetEkle>(ui<QPushButton>(f, "Command15"), "PushButton1", [this](FrmSenetEkle& d) {
        auto* noteDate = ui<QDateEdit>(d, "Seneler_Thr");
        auto* dueDate = ui<QDateEdit>(d, "Senetler_Vade_Thr");
        auto* amount = ui<notes::CurrencyEdit>(d, "Senetler_Tutar");
        const struct {
            const char* typed;
            QDate date;
        } cases[] = {
            {"01022027", QDate(2027, 2, 1)},
            {"01.02.2027", QDate(2027, 2, 1)},
            {"1.2.2027", QDate(2027, 2, 1)},
            {"18122026", QDate(2026, 12, 18)},
            // The 29th of February waits for its leap year, typed after the month.
            {"29022028", QDate(2028, 2, 29)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            typeAndTab(noteDate, QString::fromLatin1(c.typed), dueDate);
            EXPECT_EQ(noteDate->date(), c.date);
        }
        // Tab at once after entering the box, and Shift+Tab, leave it unchanged.
        const QDate before = noteDate->date();
        typeAndTab(noteDate, QString(), dueDate);
        pressAndLeave(dueDate, XK_Tab, {XK_Shift_L});
        EXPECT_TRUE(noteDate->hasFocus());
        pressAndLeave(noteDate, XK_Tab, {XK_Shift_L});
        EXPECT_EQ(noteDate->date(), before);

        // A date, Tab, the due date, Tab, the amount.
        noteDate->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([noteDate] { return noteDate->hasFocus(); }));
        keys.type(QStringLiteral("18.12.2026"));
        pressAndLeave(noteDate, XK_Tab);
        keys.type(QStringLiteral("18.01.2027"));
        pressAndLeave(dueDate, XK_Tab);
        EXPECT_TRUE(amount->hasFocus());
        keys.type(QStringLiteral("1500"));
        ASSERT_TRUE(waitFor([amount] { return amount->value() == db::Money::fromDouble(1500); }))
            << amount->text();
        EXPECT_EQ(noteDate->date(), QDate(2026, 12, 18));
        EXPECT_EQ(dueDate->date(), QDate(2027, 1, 18));
    });
}

// Every other date box of the note dialogs: the series' issue date and due date, the collection's date
// and the date on the note form's print page.
TEST_F(NotesKeyboardLayout, EveryDateBoxOfTheNoteDialogsTakesADateTypedWhole) {
    FrmSenet& f = activeForm();
    inModalDialog<FrmSenetEkle>(ui<QPushButton>(f, "Command15"), "PushButton1", [this](FrmSenetEkle& d) {
        for (const auto& [box, next] :
             {std::pair{"DUZENLEME_THR", "Seneler_Thr"}, std::pair{"Senetler_Vade_Thr", "Senetler_Tutar"}}) {
            SCOPED_TRACE(box);
            typeAndTab(ui<QDateEdit>(d, box), QStringLiteral("01.02.2027"), ui<QWidget>(d, next));
            EXPECT_EQ(ui<QDateEdit>(d, box)->date(), QDate(2027, 2, 1));
        }
    });
    notes_test::clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    inModalDialog<FrmTahsilat>(ui<QPushButton>(f, "Command14"), "Command9", [this](FrmTahsilat& d) {
        ui<QCheckBox>(d, "ChcYazdir")->setChecked(false);
        auto* box = ui<QDateEdit>(d, "DateTimePicker1");
        typeAndTab(box, QStringLiteral("01.02.2027"), ui<QWidget>(d, "Txt7"));
        EXPECT_EQ(box->date(), QDate(2027, 2, 1));
    });
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ui<QTabWidget>(f, "TabControl")->setCurrentIndex(1);
    for (const char* typed : {"01022027", "01.02.2027"}) {
        SCOPED_TRACE(typed);
        auto* box = ui<QLineEdit>(f, "Text10");
        box->clear();
        typeAndTab(box, QString::fromLatin1(typed), ui<QWidget>(f, "TXTALACAKLI"));
        EXPECT_EQ(box->text(), QStringLiteral("01.02.2027"));
    }
}

// Tab goes from the buttons above each grid through the tools of its tool bar, and the button of the
// tools it has no room for, to the grid; Enter on a tool presses it. The collections' bar, narrow beside
// its delete button, has "Yazdır" in that button's menu: Enter opens it, the arrows and Enter print the
// receipt of the collection.
TEST_F(NotesKeyboardLayout, TabReachesEveryToolOfTheToolBarsAndEnterPressesOne) {
    FrmSenet& f = activeForm();
    const struct {
        const char* from;
        const char* bar;
        const char* grid;
    } bars[] = {{"Command16", "ToolBar22", "Sg1"}, {"Command18", "ToolBar21", "Sg2"}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.bar);
        auto* bar = ui<QToolBar>(f, b.bar);
        // The tools as the bar shows them, from the left, then the button of the others.
        QList<QWidget*> stops;
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && bar->widgetForAction(a)->isVisible())
                stops << bar->widgetForAction(a);
        if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            more->isVisible())
            stops << more;
        stops << ui<grid::Grid>(f, b.grid)->view();
        QWidget* at = ui<QWidget>(f, b.from);
        at->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([at] { return at->hasFocus(); }));
        for (QWidget* stop : stops) {
            pressAndLeave(QApplication::focusWidget(), XK_Tab);
            EXPECT_EQ(QApplication::focusWidget(), stop) << stop->objectName();
        }
    }

    // The collection's receipt, by Enter on the button of the tools beyond the bar, then in its menu.
    notes_test::clickRow(ui<grid::Grid>(f, "Sg2"), 1);
    auto* more =
        ui<QToolBar>(f, "ToolBar21")->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(more->isVisible());
    more->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([more] { return more->hasFocus(); }));
    // The menu runs its own loop: the arrows go to it from a timer.
    QTimer inMenu;
    int downs = 0;
    QObject::connect(&inMenu, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (menu->activeAction() && menu->activeAction()->objectName() == QStringLiteral("Yazdir")) {
            inMenu.stop();
            keys.press(XK_Return);
        } else if (++downs < 20) {
            keys.press(XK_Down);
        } else {
            menu->close(); // the tool is not in the menu
        }
    });
    inMenu.start(100);
    keys.press(XK_Return);
    EXPECT_TRUE(waitFor([this] { return !reports->calls.isEmpty(); }));
    EXPECT_EQ(reports->calls.size(), 1);
    EXPECT_TRUE(messages.empty()) << messageTexts().join(u'|');
}

// Enter presses the push button that has the focus, as Space does: "Yeni Senet Ekle" opens the series
// dialog, whose "Hesapla" computes the series and whose "Vazgec" (by the keypad's Enter) closes it;
// "Kaydet" stores the debtor's card.
TEST_F(NotesKeyboardLayout, EnterPressesTheFocusedButton) {
    FrmSenet& f = activeForm();
    const auto enterOn = [this](QWidget* button, KeySym enter = XK_Return) {
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([button] { return button->hasFocus(); })) << button->objectName();
        keys.press(enter);
    };
    bool computed = false;
    modals.next([&](QWidget* w) {
        auto* d = qobject_cast<FrmSenetEkle*>(w);
        ASSERT_NE(d, nullptr);
        auto* amount = ui<notes::CurrencyEdit>(*d, "Senetler_Tutar");
        amount->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([amount] { return amount->hasFocus(); }));
        keys.type(QStringLiteral("1500"));
        ASSERT_TRUE(waitFor([amount] { return amount->value() == db::Money::fromDouble(1500); }));
        enterOn(ui<QPushButton>(*d, "TaksitHesapla"));
        computed = waitFor([d] { return ui<grid::Grid>(*d, "Sg1")->rowCount() == 1; });
        const QPointer<FrmSenetEkle> dialog(d);
        enterOn(ui<QPushButton>(*d, "PushButton1"), XK_KP_Enter);
        EXPECT_TRUE(waitFor([dialog] { return !dialog || !dialog->isVisible(); }));
    });
    enterOn(ui<QPushButton>(f, "Command15"));
    EXPECT_TRUE(waitFor([this] { return modals.idle() && modals.seen() == 1; }));
    EXPECT_TRUE(computed);
    EXPECT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));

    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ui<QLineEdit>(f, "B_ADRES")->setText(QStringLiteral("Yeni Adres"));
    enterOn(ui<QPushButton>(f, "Command3"));
    EXPECT_TRUE(waitFor([this] {
        return db().scalar(QStringLiteral("SELECT B_ADRES FROM TBLSENETKIMLIK WHERE ID = 1")).toString() ==
               QStringLiteral("Yeni Adres");
    }));
    EXPECT_TRUE(messages.empty()) << messageTexts().join(u'|');
}

} // namespace

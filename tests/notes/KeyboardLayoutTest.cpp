// The note windows' date boxes typed on a real X server (Xvfb, started for the test by xvfb-run) with the
// Turkish keyboard layout, the keys pressed through the X test extension: a date is typed whole, from the
// day on, and Tab leaves the box for the next control.

#include "notes/CurrencyEdit.h"
#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "tests/notes/NotesFixture.h"
#include "tests/support/XKeyboard.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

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
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none"));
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
        for (const auto& [box, next] : {std::pair{"DUZENLEME_THR", "Seneler_Thr"},
                                        std::pair{"Senetler_Vade_Thr", "Senetler_Tutar"}}) {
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

} // namespace

// The note windows by keyboard alone: Tab leads out of each grid of the note form to the buttons that
// act on its rows, and F4 or Alt+Down opens the calendar of each date box of the series and collection
// dialogs, where the keys pick a date.

#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "tests/notes/NotesFixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QTabWidget>

namespace {

using notes_test::waitFor;

class NotesKeyboard : public notes_test::NotesTest {
protected:
    // The note form, active, with one debtor whose notes (one of them unpaid) and collection fill
    // every grid.
    FrmSenet& formWithRows() {
        addDebtor(1, QStringLiteral("Ayşe Demir"));
        addDebtor(2, QStringLiteral("Başka Borçlu"));
        addNote(1, 1, 101, 100);
        addNote(1, 2, 102, 100, QDate(2025, 4, 30), true);
        addCollection(1, 1, 1, 100);
        FrmSenet& f = openForm();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }

    // The calendar a date box has open; nullptr when it has none.
    static QCalendarWidget* openCalendar(QDateEdit* box) {
        QCalendarWidget* calendar = box->calendarWidget();
        return calendar && calendar->isVisible() ? calendar : nullptr;
    }

    // On each date box of `dialog`: F4 and Alt+Down each open its calendar, Escape closes it leaving
    // the date, and the arrows and Enter pick the next day.
    static void calendarsByKeys(QWidget& dialog, std::initializer_list<const char*> boxes) {
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } openers[] = {{"F4", Qt::Key_F4, Qt::NoModifier}, {"Alt+Down", Qt::Key_Down, Qt::AltModifier}};
        for (const char* name : boxes) {
            auto* box = ui<QDateEdit>(dialog, name);
            for (const auto& opener : openers) {
                SCOPED_TRACE(std::string(name) + " " + opener.name);
                box->setFocus();
                ASSERT_TRUE(waitFor([box] { return box->hasFocus(); }));
                const QDate before = box->date();
                QTest::keyClick(box, opener.key, opener.modifiers);
                ASSERT_TRUE(waitFor([box] { return openCalendar(box) != nullptr; }));
                EXPECT_EQ(box->date(), before); // Alt+Down opens, it does not step the date
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                ASSERT_TRUE(waitFor([box] { return openCalendar(box) == nullptr; }));
                EXPECT_EQ(box->date(), before);

                QTest::keyClick(box, opener.key, opener.modifiers);
                ASSERT_TRUE(waitFor([box] { return openCalendar(box) != nullptr; }));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                ASSERT_TRUE(waitFor([box] { return openCalendar(box) == nullptr; }));
                EXPECT_EQ(box->date(), before.addDays(1));
            }
        }
    }
};

TEST_F(NotesKeyboard, TabLeadsFromEachGridToTheButtonsThatActOnItsRows) {
    FrmSenet& f = formWithRows();
    const struct {
        const char* grid;
        int page;
        const char* next;
    } cases[] = {
        {"sg3", 0, "Command15"}, {"Sg1", 0, "Command17"}, {"Sg2", 0, "Command19"}, {"sg4", 1, "Senet_A4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        ui<QTabWidget>(f, "TabControl")->setCurrentIndex(c.page);
        grid::Grid* g = ui<grid::Grid>(f, c.grid);
        ASSERT_GE(g->rowCount(), 1);
        g->view()->setFocus();
        ASSERT_TRUE(waitFor([g] { return g->view()->hasFocus(); }));
        // The arrows, Page Up/Down and Home/End move within the grid.
        ASSERT_EQ(g->currentRow(), 1);
        QTest::keyClick(g->view(), Qt::Key_Down);
        EXPECT_EQ(g->currentRow(), std::min(2, g->rowCount()));
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home})
            QTest::keyClick(g->view(), key);
        EXPECT_TRUE(g->view()->hasFocus());
        EXPECT_EQ(g->currentRow(), 1);
        // Tab leaves it for the next button, Shift+Tab comes back.
        QTest::keyClick(g->view(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.next));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_TRUE(g->view()->hasFocus());
    }
}

TEST_F(NotesKeyboard, TheSeriesDialogsDateBoxesOpenTheirCalendarsByKeys) {
    FrmSenet& f = formWithRows();
    inModalDialog<FrmSenetEkle>(ui<QPushButton>(f, "Command15"), "PushButton1", [](FrmSenetEkle& d) {
        calendarsByKeys(d, {"Seneler_Thr", "Senetler_Vade_Thr", "DUZENLEME_THR"});
    });
}

TEST_F(NotesKeyboard, TheCollectionDialogsDateBoxOpensItsCalendarByKeys) {
    FrmSenet& f = formWithRows();
    notes_test::clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    inModalDialog<FrmTahsilat>(ui<QPushButton>(f, "Command14"), "Command9", [](FrmTahsilat& d) {
        ui<QCheckBox>(d, "ChcYazdir")->setChecked(false);
        calendarsByKeys(d, {"DateTimePicker1"});
    });
}

} // namespace

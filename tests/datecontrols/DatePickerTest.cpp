// The drop-down date picker: the month grid, the language tables, the text formats and read-only
// values, navigation by real clicks, start-date checking and loading, the colour blend, and pixels
// of its painted parts.

#include "datecontrols/datepicker/DMdatepicker.h"
#include "platform/forms/MessageBox.h"
#include "Support.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QSignalSpy>

using host::OleColor;
using namespace datetest;

namespace {

const EnglishLocale kEnglish;
// A Friday in a month that begins on a Saturday. With weeks from Sunday, day n of June 2024 stands
// in cell n + 5, so the 14th is in cell 19. Many expected cells and texts below depend on this
// date.
const QDate kToday(2024, 6, 14);

// The form owns the picker as its Qt child, so dp is a plain pointer that dies with the form.
// Moving a Placed moves only the pointer to the form, and dp stays valid.
struct Placed {
    std::unique_ptr<QWidget> form;
    DMdatepicker* dp = nullptr;
};

// A picker on a shown form, new (no store given) or loaded from the store that `store` fills.
Placed place(const std::function<void(host::PropertyBag&)>& store = {}, QDate today = kToday) {
    Placed p;
    p.form = std::make_unique<QWidget>();
    // Large enough for the open picker: placed at (10, 10) it grows to 182 by 215 and still lies
    // inside the form, where clicks can reach it.
    p.form->resize(320, 280);
    // The date is captured by value because the picker keeps asking for it after this function has
    // returned. A fixed date makes the results independent of the clock.
    p.dp = new DMdatepicker(p.form.get(), [today] { return today; });
    host::Ambient a;
    a.font = testFont(9);
    // The ambient font is given before the properties are loaded or initialised, so the picker
    // already has it when it sets itself up.
    p.dp->setAmbient(a);
    p.dp->move(10, 10);
    if (store) {
        host::PropertyBag bag;
        store(bag);
        p.dp->readProperties(bag);
    } else {
        // A picker takes exactly one of the two paths, loading from a bag or initialising as new.
        // Tests that need a start date in the grid must take the loading path, because
        // setStartDate alone doesn't move the grid.
        p.dp->initProperties();
    }
    // The closed size, which the drop button test expects to get back after the panel has opened
    // and closed.
    p.dp->resize(110, 20);
    p.form->show();
    // Lets the pending show and paint events run, so that tests can click and read pixels at once.
    QCoreApplication::processEvents();
    return p;
}

Placed startingAt(const QString& startDate, int dateFormat = 0) {
    // Capturing by reference is fine here: place calls the function before it returns, while both
    // arguments are still alive.
    return place([&](host::PropertyBag& bag) {
        bag.writeString(QStringLiteral("StartDate"), startDate, QString());
        bag.writeString(QStringLiteral("DateFormat"), QString::number(dateFormat), QStringLiteral("0"));
    });
}

// Compares with the bare number, so day 7 is looked up as "7", although the text writes it as
// "07". Returns -1 when no cell shows the day, and that value must not be passed on to dayCell, so
// ask only for days the shown month has.
int cellShowing(const DMdatepicker* dp, int day) {
    for (int i = 0; i < 42; ++i)
        if (dp->dayCell(i)->caption() == QString::number(day))
            return i;
    return -1;
}

// The geometry is relative to the box that holds the element, so the point can be used directly as
// a click position in dayGrid or monthList.
QPoint centre(const gdi::Element* e) {
    return e->geometry().center();
}

// The combo button toggles, and a click on an open panel would close it. Hence the check first,
// which makes repeated calls harmless.
void open(DMdatepicker* dp) {
    if (!dp->panelShown())
        click(dp->comboButton(), QPoint(5, 5));
}

// Cells are drawn elements, not widgets of their own, so the click goes to the grid at the cell's
// centre. The panel must be open first.
void clickCell(DMdatepicker* dp, int cell) {
    click(dp->dayGrid(), centre(dp->dayCell(cell)));
}

QStringList dayRow(const DMdatepicker* dp) {
    QStringList out;
    for (int i = 0; i < 7; ++i)
        out << dp->dayInitialLabel(i)->caption();
    return out;
}

QStringList monthList(const DMdatepicker* dp) {
    QStringList out;
    for (int i = 0; i < 12; ++i)
        out << dp->monthEntry(i)->caption();
    return out;
}

OleColor pixel(gdi::PictureBox* box, int x, int y) {
    return box->surface().pixel(x, y).value();
}

} // namespace

// ---- The month grid ---------------------------------------------------------------------------

TEST(DMdatepickerGrid, MonthGridTable) {
    // firstWeekDay counts from 1 for Sunday, so 2 is Monday and 7 is Saturday. The last cell is
    // firstCell + lastDay - 1: May 2010 starts on a Saturday in cell 6 and ends in cell 6 + 31 - 1
    // = 36, which is in the sixth row.
    struct Case {
        int year, month, firstWeekDay;
        int firstCell, lastCell, lastDay;
    };
    // The rows cover a month that needs six weeks, a leap February, and months that start in cell
    // 0. February 2021 from Monday fills exactly four rows, cells 0 to 27. June 2024 appears twice
    // to show the same month moving from cell 6 to cell 0 when weeks begin on Saturday.
    const Case cases[] = {
        {2024, 6, 1, 6, 35, 30}, {2010, 5, 1, 6, 36, 31}, {2010, 3, 2, 0, 30, 31},
        {2024, 2, 1, 4, 32, 29}, {2024, 6, 7, 0, 29, 30}, {2021, 2, 2, 0, 27, 28},
    };
    for (const Case& c : cases) {
        const std::array<int, 42> cells = DMdatepicker::monthGridDays(c.year, c.month, c.firstWeekDay);
        int numbered = 0;
        // Empty cells hold 0. Counting the others catches stray numbers before the first or after
        // the last day, which the checks of the two end cells would miss.
        for (int d : cells)
            numbered += d != 0;
        EXPECT_EQ(numbered, c.lastDay) << c.year << "-" << c.month;
        EXPECT_EQ(cells[static_cast<size_t>(c.firstCell)], 1) << c.year << "-" << c.month;
        EXPECT_EQ(cells[static_cast<size_t>(c.lastCell)], c.lastDay) << c.year << "-" << c.month;
        // Without this guard a month starting in cell 0 would index with -1, which becomes a huge
        // size_t.
        if (c.firstCell > 0)
            EXPECT_EQ(cells[static_cast<size_t>(c.firstCell - 1)], 0);
    }
}

TEST(DMdatepickerGrid, TodayIsBoldAndFramedOnlyInTheCurrentMonth) {
    Placed p = startingAt(QStringLiteral("05/06/2024"));
    DMdatepicker* dp = p.dp;
    EXPECT_EQ(dp->dayCell(6)->caption(), "1");
    EXPECT_EQ(dp->dayCell(35)->caption(), "30");
    EXPECT_EQ(dp->dayCell(36)->caption(), "");
    // The 1st is in cell 6, so the 14th is in cell 6 + 13 = 19. The start date is the 5th, which
    // shows that the mark follows today and not the selected day.
    EXPECT_EQ(dp->todayCell(), 19);
    EXPECT_TRUE(dp->dayCell(19)->bold());
    EXPECT_FALSE(dp->dayCell(18)->bold());
    EXPECT_TRUE(dp->todayFrame()->isVisible());
    const QRect cell = dp->dayCell(19)->geometry();
    // The frame starts two pixels left of the cell and one above it.
    EXPECT_EQ(dp->todayFrame()->geometry().topLeft(), cell.topLeft() - QPoint(2, 1));
    // Spinning to another year removes the frame and the bold mark.
    open(dp);
    // The month stays June, so what takes the mark away is the year alone. Spinning back down must
    // bring it back to the same cell.
    click(dp->spinUpButton(), QPoint(5, 3));
    EXPECT_EQ(dp->yearDisplay()->caption(), "2025");
    EXPECT_FALSE(dp->todayFrame()->isVisible());
    for (int i = 0; i < 42; ++i)
        EXPECT_FALSE(dp->dayCell(i)->bold()) << i;
    click(dp->spinDownButton(), QPoint(5, 3));
    EXPECT_TRUE(dp->todayFrame()->isVisible());
    EXPECT_TRUE(dp->dayCell(19)->bold());
    // The spin leaves the text alone.
    EXPECT_EQ(dp->Text(), "05/06/2024");
}

// ---- Language tables --------------------------------------------------------------------------

TEST(DMdatepickerLanguage, TheSixLanguagesInFull) {
    // The tables of the six languages. Kept from the written tables with three spellings mended:
    // the English "Saturday", the German "Oktober", and Spanish names for January to June.
    struct Language {
        // Months run from January and days from Monday. The strings are compared exactly, so the
        // blanks at the end of some Italian and Spanish names are part of the expected value, as
        // is the blank after the colon in todayWord.
        int language;
        QStringList months, days, initials;
        QString todayWord;
    };
    const Language languages[] = {
        {0,
         {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"},
         {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
         {"M", "T", "W", "T", "F", "S", "S"},
         "Today: "},
        {1,
         {"Januari", "Februari", "Maart", "April", "Mei", "Juni", "Juli", "Augustus", "September", "Oktober",
          "November", "December"},
         {"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag", "Zondag"},
         {"M", "D", "W", "D", "V", "Z", "Z"},
         "Vandaag: "},
        {2,
         {"Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet", "Août", "Septembre", "Octobre",
          "Novembre", "Décembre"},
         {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"},
         {"L", "M", "M", "J", "V", "S", "D"},
         "Aujourd'hui: "},
        {3,
         {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
          "November", "Dezember"},
         {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
         {"M", "D", "W", "D", "F", "S", "S"},
         "Heute: "},
        {4,
         {"Gennaio ", "Febbraio ", "Marzo ", "Aprile", "Maggio", "Giugno ", "Luglio ", "Agosto ",
          "Settembre ", "Ottobre ", "Novembre ", "Dicembre "},
         {"Lunedì", "Martedì", "Mercoledì", "Giovedì", "Venerdì", "Sabato", "Domenica"},
         {"L", "M", "M", "G", "V", "S", "D"},
         "Oggi: "},
        {5,
         {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre", "Octubre ",
          "Noviembre ", "Diciembre "},
         {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"},
         {"L", "M", "M", "J", "V", "S", "D"},
         "Hoy: "},
    };
    // One picker goes through all the languages, so each switch must replace every caption that
    // the previous language left behind.
    Placed p = place();
    // Weeks from Monday: the columns are the weekdays in the tables' order.
    p.dp->setFirstWeekDay(2);
    for (const Language& l : languages) {
        p.dp->setLanguage(l.language);
        EXPECT_EQ(monthList(p.dp), l.months) << l.language;
        // monthNameOf and monthEntry count from 0, while currentMonth counts from 1.
        for (int m = 0; m < 12; ++m)
            EXPECT_EQ(p.dp->monthNameOf(m), l.months[m]) << l.language << " " << m;
        EXPECT_EQ(dayRow(p.dp), l.initials) << l.language;
        for (int d = 0; d < 7; ++d)
            EXPECT_EQ(p.dp->dayNameOfColumn(d), l.days[d]) << l.language << " " << d;
        EXPECT_EQ(p.dp->todayLine()->caption(), l.todayWord + "14/06/2024") << l.language;
    }
}

TEST(DMdatepickerLanguage, FirstWeekDayOrdersTheNames) {
    struct Case {
        int language, firstWeekDay;
        QStringList initials;
        QString firstDay;
    };
    // The names come in table order from Monday, while firstWeekDay counts from Sunday as 1.
    // Column 0 therefore holds table entry (firstWeekDay + 5) % 7: for 7 that is 12 % 7 = 5,
    // Saturday, and for 1 it is 6, Sunday.
    const Case cases[] = {
        {0, 1, {"S", "M", "T", "W", "T", "F", "S"}, "Sunday"},
        {0, 7, {"S", "S", "M", "T", "W", "T", "F"}, "Saturday"},
        {2, 2, {"L", "M", "M", "J", "V", "S", "D"}, "Lundi"},
        {3, 4, {"W", "D", "F", "S", "S", "M", "D"}, "Mittwoch"},
    };
    for (const Case& c : cases) {
        Placed p = place();
        p.dp->setLanguage(c.language);
        p.dp->setFirstWeekDay(c.firstWeekDay);
        EXPECT_EQ(dayRow(p.dp), c.initials) << c.language << " " << c.firstWeekDay;
        EXPECT_EQ(p.dp->dayNameOfColumn(0), c.firstDay) << c.language << " " << c.firstWeekDay;
    }
}

TEST(DMdatepickerLanguage, SwitchingRenamesTheMonthAndKeepsTheGrid) {
    Placed p = startingAt(QStringLiteral("05/03/2010"));
    // March 2010 begins on a Monday, so with weeks from Sunday cell 1 holds the 1st. A language
    // switch that rebuilt the grid wrongly would show here.
    const QString before = p.dp->dayCell(1)->caption();
    EXPECT_EQ(p.dp->monthDisplay()->caption(), "March");
    p.dp->setLanguage(3);
    EXPECT_EQ(p.dp->monthDisplay()->caption(), "März");
    EXPECT_EQ(p.dp->currentMonth(), 3);
    EXPECT_EQ(p.dp->dayCell(1)->caption(), before);
    // The same language twice gives the same captions.
    const QStringList days = dayRow(p.dp), months = monthList(p.dp);
    p.dp->setLanguage(3);
    EXPECT_EQ(dayRow(p.dp), days);
    EXPECT_EQ(monthList(p.dp), months);
    // Italian names keep their blank, and the display picked from the list finds its month.
    p.dp->setLanguage(4);
    open(p.dp);
    click(p.dp->monthButton(), QPoint(5, 5));
    // Entry 5 is the sixth month, so currentMonth must give 6. The blank at the end of the name
    // has to be the same in the list, the display and the selected name.
    click(p.dp->monthList(), centre(p.dp->monthEntry(5)));
    EXPECT_EQ(p.dp->monthDisplay()->caption(), "Giugno ");
    EXPECT_EQ(p.dp->currentMonth(), 6);
    EXPECT_EQ(p.dp->SelectedMonthName(), "Giugno ");
}

TEST(DMdatepickerLanguage, LanguageOutsideTheTablesGivesEmptyNames) {
    Placed p = place();
    // The text still holds today's date with a valid month, so the empty names come from the
    // language number and not from a bad date.
    p.dp->setLanguage(9);
    EXPECT_EQ(p.dp->SelectedMonthName(), "");
    EXPECT_EQ(p.dp->SelectedDayName(), "");
    EXPECT_EQ(dayRow(p.dp), (QStringList{"", "", "", "", "", "", ""}));
}

// ---- Picking and the text formats -------------------------------------------------------------

TEST(DMdatepickerText, DayPickWritesTheTextInEitherOrder) {
    // Both passes start on 5 March 2010 and pick the 7th. Only the order of the fields differs, so
    // the same cell must give "07/03/2010" in one and "03/07/2010" in the other.
    for (int format : {0, 1}) {
        Placed p =
            startingAt(format == 0 ? QStringLiteral("05/03/2010") : QStringLiteral("03/05/2010"), format);
        DMdatepicker* dp = p.dp;
        open(dp);
        // Created after the panel is open, so that it counts the pick alone.
        QSignalSpy change(dp, &DMdatepicker::Change);
        const int cell = cellShowing(dp, 7);
        ASSERT_EQ(cell, 7); // March 2010 begins on a Monday: the 7th is a Sunday in column 0
        clickCell(dp, cell);
        EXPECT_EQ(change.count(), 1);
        EXPECT_EQ(dp->selectedCell(), cell);
        EXPECT_TRUE(dp->dayCell(cell)->opaque());
        EXPECT_EQ(dp->dayCell(cell)->backColor(), dp->DaySelectedBackColor());
        // The 5th was highlighted as the start date. Picking another day must take its highlight
        // away.
        EXPECT_FALSE(dp->dayCell(cellShowing(dp, 5))->opaque());
        if (format == 0) {
            EXPECT_EQ(dp->Text(), "07/03/2010");
            EXPECT_EQ(dp->SelectedFullDate(), "Sunday 07 March 2010");
            EXPECT_EQ(dp->SelectedDateShort(), "07/03/10");
        } else {
            EXPECT_EQ(dp->Text(), "03/07/2010");
            EXPECT_EQ(dp->SelectedFullDate(), "March Sunday 07 2010");
            EXPECT_EQ(dp->SelectedDateShort(), "03/07/10");
        }
        EXPECT_EQ(dp->SelectedDay(), "07");
        EXPECT_EQ(dp->SelectedMonth(), "03");
        EXPECT_EQ(dp->SelectedYear(), "2010");
        EXPECT_EQ(dp->SelectedYearShort(), "10");
        EXPECT_EQ(dp->SelectedMonthName(), "March");
        EXPECT_EQ(dp->SelectedDayName(), "Sunday");
    }
}

TEST(DMdatepickerText, DayNamesFollowTheColumns) {
    Placed p = startingAt(QStringLiteral("05/06/2024"));
    open(p.dp);
    // Cell 26 is in column 26 % 7 = 5, Friday when weeks begin on Sunday, and it holds day 26 - 5
    // = 21.
    clickCell(p.dp, 26);
    EXPECT_EQ(p.dp->Text(), "21/06/2024");
    EXPECT_EQ(p.dp->SelectedDayName(), "Friday");
    clickCell(p.dp, 27);
    EXPECT_EQ(p.dp->SelectedDayName(), "Saturday");
}

TEST(DMdatepickerText, EmptyCellChangesNothing) {
    Placed p = startingAt(QStringLiteral("05/06/2024"));
    open(p.dp);
    clickCell(p.dp, 9);
    // Cell 9 holds the 4th, a Tuesday. The text and the spy are taken after this valid pick, so
    // anything the empty cell did would show as a difference.
    const QString text = p.dp->Text();
    QSignalSpy change(p.dp, &DMdatepicker::Change);
    clickCell(p.dp, 0); // June 2024 begins in cell 6
    EXPECT_EQ(p.dp->selectedCell(), 9);
    EXPECT_EQ(p.dp->Text(), text);
    EXPECT_EQ(p.dp->SelectedDayName(), "Tuesday");
    EXPECT_EQ(change.count(), 0);
}

TEST(DMdatepickerText, MonthPickKeepsOrClampsTheDay) {
    struct Case {
        QString start;
        int entry;
        QString text;
        int day;
    };
    // The entry counts from 0, so 3 is April and 1 is February. A day that the new month lacks
    // becomes its last day, as 29 January gives 28 February in 2010; a day that exists is kept, as
    // 31 January gives 31 March.
    const Case cases[] = {
        {"31/01/2010", 3, "30/04/2010", 30}, // April has no 31st: its last day is taken
        {"31/01/2010", 2, "31/03/2010", 31},
        {"29/01/2010", 1, "28/02/2010", 28},
        {"15/01/2010", 5, "15/06/2010", 15},
    };
    for (const Case& c : cases) {
        Placed p = startingAt(c.start);
        open(p.dp);
        QSignalSpy change(p.dp, &DMdatepicker::Change);
        click(p.dp->monthButton(), QPoint(5, 5));
        ASSERT_TRUE(p.dp->monthListShown());
        click(p.dp->monthList(), centre(p.dp->monthEntry(c.entry)));
        EXPECT_EQ(p.dp->Text(), c.text) << qPrintable(c.start);
        // A month pick raises Change twice, where a day pick raises it once. Code that handles
        // Change must cope with both.
        EXPECT_EQ(change.count(), 2) << qPrintable(c.start);
        EXPECT_EQ(p.dp->dayCell(p.dp->selectedCell())->caption(), QString::number(c.day));
        EXPECT_TRUE(p.dp->dayCell(p.dp->selectedCell())->opaque());
        EXPECT_TRUE(p.dp->monthEntry(c.entry)->opaque());
        // All start dates are in January, so entry 0 was highlighted at loading and must lose that
        // when another month is picked.
        EXPECT_FALSE(p.dp->monthEntry(0)->opaque());
        EXPECT_TRUE(p.dp->monthListShown()); // a single click leaves the list open
    }
}

TEST(DMdatepickerText, MonthFirstMonthPick) {
    Placed p = startingAt(QStringLiteral("01/31/2010"), 1);
    open(p.dp);
    click(p.dp->monthButton(), QPoint(5, 5));
    // Entry 10 is November, which has 30 days, so the 31st becomes the 30th in the second field.
    // Unlike a single click, the double click also closes the list.
    doubleClick(p.dp->monthList(), centre(p.dp->monthEntry(10)));
    EXPECT_EQ(p.dp->Text(), "11/30/2010");
    EXPECT_FALSE(p.dp->monthListShown());
}

TEST(DMdatepickerText, TextSetterAndReadOnlyValues) {
    Placed p = startingAt(QStringLiteral("05/03/2010"));
    QSignalSpy change(p.dp, &DMdatepicker::Change);
    QSignalSpy notices(p.dp, &host::Control::propertyChanged);
    p.dp->setText(QStringLiteral("24/12/1999"));
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(p.dp->Text(), "24/12/1999");
    // Setting the text changes the selected values, which are read from it, but not the grid: the
    // display stays at March 2010 while the text says December 1999.
    EXPECT_EQ(p.dp->monthDisplay()->caption(), "March");
    EXPECT_EQ(p.dp->yearDisplay()->caption(), "2010");
    EXPECT_EQ(p.dp->SelectedMonthName(), "December");
    EXPECT_EQ(p.dp->SelectedYear(), "1999");
    // Read-only values ignore what is set, though the host hears of it.
    p.dp->setSelectedDay(QStringLiteral("01"));
    p.dp->setSelectedFullDate(QStringLiteral("x"));
    EXPECT_EQ(p.dp->SelectedDay(), "24");
    EXPECT_EQ(p.dp->Text(), "24/12/1999");
    // One notice for each of the three setters called so far: setText, setSelectedDay and
    // setSelectedFullDate.
    EXPECT_EQ(notices.count(), 3);
    // Malformed texts give what stands at the positions, and no names.
    p.dp->setText(QStringLiteral("  "));
    EXPECT_EQ(p.dp->SelectedYear(), "");
    EXPECT_EQ(p.dp->SelectedMonthName(), "");
    EXPECT_EQ(p.dp->SelectedFullDate(), "");
    p.dp->setText(QStringLiteral("12/45/2001"));
    // The day comes first in this format, so the month field is "45". It is handed back as it
    // stands, but has no name.
    EXPECT_EQ(p.dp->SelectedMonth(), "45");
    EXPECT_EQ(p.dp->SelectedMonthName(), "");
}

// ---- Navigation by clicks ---------------------------------------------------------------------

TEST(DMdatepickerClicks, DropButtonOpensAndClosesByResizing) {
    Placed p = place();
    DMdatepicker* dp = p.dp;
    EXPECT_FALSE(dp->panelShown());
    EXPECT_EQ(dp->size(), QSize(110, 20));
    // The button is 18 pixels wide and lies against the right edge, from x = 92 to the full width
    // of 110.
    EXPECT_EQ(dp->comboButton()->geometry(), QRect(110 - 18, 0, 18, 20));
    click(dp->comboButton(), QPoint(5, 5));
    EXPECT_TRUE(dp->panelShown());
    // The panel starts at y = 19 in a box 20 pixels high, so the two overlap by one pixel row.
    EXPECT_EQ(dp->calendar()->pos(), QPoint(0, 19));
    // The picker itself grows to make room for the panel, here to 182 by 215, and goes back to its
    // old size on closing.
    EXPECT_EQ(dp->size(), QSize(182, 193 + 20 + 2));
    click(dp->comboButton(), QPoint(5, 5));
    EXPECT_FALSE(dp->panelShown());
    EXPECT_EQ(dp->size(), QSize(110, 20));
}

TEST(DMdatepickerClicks, DoubleClickOnADayPicksAndCloses) {
    Placed p = startingAt(QStringLiteral("05/06/2024"));
    open(p.dp);
    doubleClick(p.dp->dayGrid(), centre(p.dp->dayCell(cellShowing(p.dp, 20))));
    EXPECT_EQ(p.dp->Text(), "20/06/2024");
    EXPECT_FALSE(p.dp->panelShown());
}

TEST(DMdatepickerClicks, MonthListDisablesTheCellsAndClosingThepanelHidesIt) {
    Placed p = startingAt(QStringLiteral("05/06/2024"));
    open(p.dp);
    click(p.dp->monthButton(), QPoint(5, 5));
    EXPECT_TRUE(p.dp->monthListShown());
    EXPECT_FALSE(p.dp->yearBox()->isEnabled());
    EXPECT_FALSE(p.dp->dayCell(20)->isEnabled());
    click(p.dp->monthButton(), QPoint(5, 5));
    EXPECT_FALSE(p.dp->monthListShown());
    EXPECT_TRUE(p.dp->yearBox()->isEnabled());
    // Closing the panel with the list open: the list goes, and the cells take clicks again.
    click(p.dp->monthButton(), QPoint(5, 5));
    click(p.dp->comboButton(), QPoint(5, 5));
    EXPECT_FALSE(p.dp->monthListShown());
    open(p.dp);
    // If the cells had stayed disabled after the list was closed this way, the click would do
    // nothing and the text would remain "05/06/2024".
    clickCell(p.dp, cellShowing(p.dp, 3));
    EXPECT_EQ(p.dp->Text(), "03/06/2024");
}

TEST(DMdatepickerClicks, YearSpinStopsAt1951) {
    Placed p = startingAt(QStringLiteral("01/01/1952"));
    open(p.dp);
    EXPECT_EQ(p.dp->yearDisplay()->caption(), "1952");
    // The first click goes from 1952 to 1951 and the other two must stay there. The single step up
    // afterwards then gives 1952, which shows that the extra clicks were not counted below the
    // limit.
    for (int i = 0; i < 3; ++i)
        click(p.dp->spinDownButton(), QPoint(5, 3));
    EXPECT_EQ(p.dp->yearDisplay()->caption(), "1951");
    click(p.dp->spinUpButton(), QPoint(5, 3));
    EXPECT_EQ(p.dp->yearDisplay()->caption(), "1952");
}

TEST(DMdatepickerClicks, HeldSpinButtonRepeats) {
    Placed p = startingAt(QStringLiteral("01/01/2000"));
    open(p.dp);
    // Sends only the press, so the button stays held and the timer is running until the release
    // below.
    send(p.dp->spinUpButton(), QEvent::MouseButtonPress, QPoint(5, 3), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(p.dp->upTimer().isActive());
    EXPECT_EQ(p.dp->upTimer().interval(), 250);
    // The timer ticks every 250 ms, so the first step falls well within the two seconds allowed.
    // The macro keeps events running while it waits, without which the timer could not fire.
    QTRY_VERIFY_WITH_TIMEOUT(p.dp->yearDisplay()->caption() == "2001", 2000);
    send(p.dp->spinUpButton(), QEvent::MouseButtonRelease, QPoint(5, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(p.dp->upTimer().isActive());
    // The click that ends the press makes one more step.
    EXPECT_GE(p.dp->yearDisplay()->caption().toInt(), 2002);
}

// ---- Start date and loading -------------------------------------------------------------------

TEST(DMdatepickerStartDate, RefusedValuesShowAMessageAndKeepTheOld) {
    Placed p = place();
    QList<forms::MessageRequest> shown;
    // Answers message requests for as long as it lives and records them, so a refused date doesn't
    // wait for someone to close a box.
    forms::ScopedAnswerer answerer([&](const forms::MessageRequest& r) {
        shown << r;
        return forms::Answer::Ok;
    });
    QSignalSpy notices(p.dp, &host::Control::propertyChanged);
    p.dp->setStartDate(QStringLiteral("05/03/2010"));
    EXPECT_EQ(p.dp->StartDate(), "05/03/2010");
    EXPECT_EQ(p.dp->Text(), "14/06/2024"); // it shows at the next load
    EXPECT_EQ(notices.count(), 1);
    // In turn: a month 13, a day that February lacks, a word, a date without a year, and an empty
    // string. Each must bring one message and leave the old date in place.
    for (const QString bad : {"05/13/2010", "31/02/2010", "tomorrow", "05/03", ""}) {
        p.dp->setStartDate(bad);
        EXPECT_EQ(p.dp->StartDate(), "05/03/2010") << qPrintable(bad);
    }
    // Stops the test here if messages are missing, since shown[0] below needs at least one. Five
    // also means that the accepted date brought none.
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0].text, "05/13/2010\r\n Is an invalid date");
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].icon, forms::Icon::Exclamation);
    // Still the single notice from the accepted date: a refused value isn't announced as a change.
    EXPECT_EQ(notices.count(), 1);
    // Month first: the month field is the first one.
    p.dp->setDateFormat(1);
    // The format must change first. Read day first, "12/31/2010" would have month 31 and be
    // refused.
    p.dp->setStartDate(QStringLiteral("12/31/2010"));
    EXPECT_EQ(p.dp->StartDate(), "12/31/2010");
}

TEST(DMdatepickerStartDate, LoadingTable) {
    struct Case {
        const char* name;
        QString startDate;
        int dateFormat;
        QString text, month, year;
        int selectedDay;
    };
    // An empty or invalid stored date falls back to today, and today's text follows the format.
    // Unlike the setter, which keeps the old date, loading has no earlier value to keep.
    const Case cases[] = {
        {"no start date", "", 0, "14/06/2024", "June", "2024", 14},
        {"no start date, month first", "", 1, "06/14/2024", "June", "2024", 14},
        {"a start date", "05/03/2010", 0, "05/03/2010", "March", "2010", 5},
        {"a stored month 13 gives way to today", "05/13/2010", 0, "14/06/2024", "June", "2024", 14},
        {"a stored non-date gives way to today", "soon", 0, "14/06/2024", "June", "2024", 14},
    };
    for (const Case& c : cases) {
        Placed p = startingAt(c.startDate, c.dateFormat);
        EXPECT_EQ(p.dp->Text(), c.text) << c.name;
        EXPECT_EQ(p.dp->monthDisplay()->caption(), c.month) << c.name;
        EXPECT_EQ(p.dp->yearDisplay()->caption(), c.year) << c.name;
        EXPECT_EQ(p.dp->dayCell(p.dp->selectedCell())->caption(), QString::number(c.selectedDay)) << c.name;
        EXPECT_TRUE(p.dp->dayCell(p.dp->selectedCell())->opaque()) << c.name;
        // currentMonth counts from 1 and the list entries from 0, hence the subtraction.
        EXPECT_TRUE(p.dp->monthEntry(p.dp->currentMonth() - 1)->opaque()) << c.name;
    }
}

TEST(DMdatepickerStartDate, TodayUsesTheSystemDateSeparator) {
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    Placed p = place();
    // Put back before the checks, as other tests expect slashes. The dots must still be there
    // afterwards, which shows that the text was formed while the picker was loading.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(p.dp->Text(), "14.06.2024");
    EXPECT_EQ(p.dp->todayLine()->caption(), "Today: 14.06.2024");
    // The fields are found with a dot between them as well as with a slash.
    EXPECT_EQ(p.dp->SelectedMonth(), "06");
    EXPECT_EQ(p.dp->SelectedMonthName(), "June");
}

TEST(DMdatepickerStartDate, StoreKeepsOnlyWhatDiffersFromTheDefaults) {
    Placed p = place();
    host::PropertyBag bag;
    p.dp->writeProperties(bag);
    EXPECT_TRUE(bag.keys().isEmpty());
    // Set before the start date, because "12/31/2010" is a valid date only when the month comes
    // first.
    p.dp->setDateFormat(1);
    p.dp->setDaysBackColor(0x112233);
    p.dp->setLanguage(2);
    p.dp->setStyle(0);
    p.dp->setEnabledProperty(false);
    p.dp->setStartDate(QStringLiteral("12/31/2010"));
    p.dp->writeProperties(bag);
    // Numbers are stored as text, so the raw value is the string "1" and not an integer.
    EXPECT_EQ(bag.raw(QStringLiteral("DateFormat")), QVariant(QStringLiteral("1")));
    QStringList keys = bag.keys();
    // Sorted so that the check doesn't depend on the order in which the bag lists its keys.
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{"DateFormat", "DaysBackColor", "Enabled", "Language", "StartDate", "Style"}));
    // Loads a second picker from a copy of the bag. Its text, month name and enabled state show
    // that the six stored values are enough to restore it.
    Placed again = place([&](host::PropertyBag& b) { b = bag; });
    EXPECT_EQ(again.dp->Text(), "12/31/2010");
    EXPECT_EQ(again.dp->DateFormat(), 1);
    EXPECT_EQ(again.dp->DaysBackColor(), 0x112233u);
    EXPECT_FALSE(again.dp->isEnabled());
    EXPECT_EQ(again.dp->monthDisplay()->caption(), "Décembre");
}

// ---- Colours and pixels -----------------------------------------------------------------------

TEST(DMdatepickerPainting, LightenColorTable) {
    struct Case {
        OleColor colour;
        int amount;
        OleColor expected;
    };
    // The values fit c + (255 - c) * amount / 255 for each channel, rounded down. For 46 and 150
    // that is 46 + 122.9, giving 168. A negative amount darkens: 46 - 40.98 gives 5, while 10 -
    // 48.04 falls below zero and gives 0. System colours are turned into plain RGB even when the
    // amount is 0.
    const Case cases[] = {
        {host::rgb(46, 105, 234), 150, host::rgb(168, 193, 246)},
        {host::rgb(46, 105, 234), 170, host::rgb(185, 205, 248)},
        {host::rgb(46, 105, 234), 60, host::rgb(95, 140, 238)},
        {host::rgb(46, 105, 234), -50, host::rgb(5, 75, 229)},
        {host::rgb(10, 20, 230), -50, host::rgb(0, 0, 225)}, // channels end at 0 and borrow nothing
        {host::rgb(46, 105, 234), 0, host::rgb(46, 105, 234)},
        {host::systemColor(host::sys::ButtonFace), 0, host::rgb(240, 240, 240)},
        {host::systemColor(host::sys::Window), 100, host::rgb(255, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DMdatepicker::LightenColor(c.colour, c.amount), c.expected) << c.colour << " " << c.amount;
    // White has no room left in its channels, so no amount may change it or push a channel over
    // into the next.
    for (int amount = 0; amount <= 255; ++amount)
        EXPECT_EQ(DMdatepicker::LightenColor(0xFFFFFF, amount), 0xFFFFFFu) << amount;
}

TEST(DMdatepickerPainting, GradientsRunFromTheLightColourDown) {
    Placed p = place();
    gdi::PictureBox* days = p.dp->dayGrid();
    const int h = days->height();
    EXPECT_EQ(pixel(days, 1, 0), DMdatepicker::LightenColor(p.dp->DaysBackColor(), 60));
    // The last row is one step short of the end colour.
    const OleColor last = pixel(days, 1, h - 1);
    EXPECT_LE(std::abs(host::redOf(last) - host::redOf(p.dp->DaysBackColor())), 1);
    EXPECT_LE(std::abs(host::blueOf(last) - host::blueOf(p.dp->DaysBackColor())), 2);
    // A raised button is light at the top, a pressed one at the bottom.
    gdi::PictureBox* button = p.dp->comboButton();
    const OleColor back = p.dp->DropDnButtonBackColor();
    // Red shows the gradient best: the button's base colour has red 46 and blue 234, so lightening
    // moves red a long way and blue hardly at all. Row 0 belongs to the border, so the reading
    // starts at row 1.
    EXPECT_GT(host::redOf(pixel(button, 2, 1)), 150);
    EXPECT_LT(host::redOf(pixel(button, 2, button->height() - 2)), 70);
    EXPECT_EQ(host::blueOf(back), 234);
    send(button, QEvent::MouseButtonPress, QPoint(4, 4), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(pixel(button, 2, 0), p.dp->DropDnButtonBorderColor());
    // Near the top of the pressed button the blue is close to its base value of 234, as the light
    // end is now at the bottom.
    EXPECT_LT(host::blueOf(pixel(button, 2, 1)), 240);
    EXPECT_GT(host::redOf(pixel(button, 2, button->height() - 2)), 150);
    send(button, QEvent::MouseButtonRelease, QPoint(4, 4), Qt::LeftButton, Qt::NoButton);
    EXPECT_GT(host::redOf(pixel(button, 2, 1)), 150);
}

TEST(DMdatepickerPainting, FlatStyleAndThePressedFlatButton) {
    Placed p = place();
    p.dp->setStyle(0);
    // In the flat style each part shows its own back colour exactly, with no tolerance for a
    // gradient.
    EXPECT_EQ(pixel(p.dp->dayGrid(), 30, 50), p.dp->DaysBackColor());
    EXPECT_EQ(pixel(p.dp->calendar(), 2, 150), p.dp->CalendarBackColor());
    EXPECT_EQ(pixel(p.dp->monthHeader(), 50, 10), p.dp->DropDnMonthBackColor());
    EXPECT_EQ(pixel(p.dp->dropDown(), 50, 5), p.dp->DropDnBackColor());
    gdi::PictureBox* button = p.dp->comboButton();
    send(button, QEvent::MouseButtonPress, QPoint(4, 4), Qt::LeftButton, Qt::LeftButton);
    // The pressed colour is the base (46, 105, 234) darkened by 50, the same result as in the
    // table for LightenColor. The release must bring the base colour back.
    EXPECT_EQ(pixel(button, 2, 2), host::rgb(5, 75, 229));
    send(button, QEvent::MouseButtonRelease, QPoint(4, 4), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(pixel(button, 2, 2), host::rgb(46, 105, 234));
}

TEST(DMdatepickerPainting, ButtonFaceIsFlatInEitherStyle) {
    Placed p = place();
    for (int style : {1, 0}) {
        p.dp->setStyle(style);
        p.dp->setDropDnMonthBackColor(host::systemColor(host::sys::ButtonFace));
        // Rows 2 and 16 lie near the top and the bottom of the header. A gradient would give them
        // different colours, so two equal readings show a flat fill even in style 1.
        EXPECT_EQ(pixel(p.dp->monthHeader(), 50, 2), host::rgb(240, 240, 240)) << style;
        EXPECT_EQ(pixel(p.dp->monthHeader(), 50, 16), host::rgb(240, 240, 240)) << style;
    }
}

TEST(DMdatepickerPainting, ArrowCentres) {
    Placed p = place();
    // Declared after p, so it is destroyed before the form that is its parent. In the other order
    // the form would try to delete an object on the stack.
    gdi::PictureBox box(p.form.get());
    const OleColor ink = host::rgb(255, 0, 0), face = host::rgb(0, 0, 128), border = host::rgb(0, 255, 0);
    // The flat style fills the face with one colour, so the pixels beside the arrow can be
    // compared exactly.
    p.dp->setStyle(0);
    // An odd and an even height that share the centre row 8, as 15 / 2 = 7.5 rounds up and 16 / 2
    // is 8. The width of 17 gives column 9 in the same way.
    for (int h : {15, 16}) {
        box.resize(17, h);
        p.dp->DrawButton(&box, face, face, true, false, ink, border);
        // Down arrow centred on (9, 8): rows of 6, 4 and 2 pixels ending at the centre row.
        for (int x = 6; x <= 11; ++x)
            EXPECT_EQ(pixel(&box, x, 6), ink) << h << " " << x;
        EXPECT_NE(pixel(&box, 12, 6), ink);
        EXPECT_EQ(pixel(&box, 7, 7), ink);
        EXPECT_EQ(pixel(&box, 10, 7), ink);
        EXPECT_EQ(pixel(&box, 8, 8), ink);
        EXPECT_EQ(pixel(&box, 9, 8), ink);
        EXPECT_NE(pixel(&box, 10, 8), ink);
        EXPECT_NE(pixel(&box, 9, 9), ink);
        // The border all round.
        EXPECT_EQ(pixel(&box, 0, 0), border);
        EXPECT_EQ(pixel(&box, 16, h - 1), border);
        EXPECT_EQ(pixel(&box, 3, 3), face);
        // The up arrow mirrors the down arrow in the same three rows: its widest row is now row 8
        // and its tip row 6, with nothing drawn in row 5.
        p.dp->DrawButton(&box, face, face, true, true, ink, border);
        for (int x = 6; x <= 11; ++x)
            EXPECT_EQ(pixel(&box, x, 8), ink) << h << " up " << x;
        EXPECT_EQ(pixel(&box, 9, 6), ink);
        EXPECT_NE(pixel(&box, 9, 5), ink);
    }
}

TEST(DMdatepickerPainting, DisablingRepaintsOnlyTheBoxAndTheButton) {
    Placed p = startingAt(QStringLiteral("05/06/2024"));
    open(p.dp);
    // Taken with the panel open and before the control is disabled, so that any repaint of the
    // panel in other colours would show as a difference between the images.
    const QImage panelBefore = p.dp->calendar()->composed();
    const QImage daysBefore = p.dp->dayGrid()->composed();
    p.dp->setEnabledProperty(false);
    EXPECT_FALSE(p.dp->isEnabled());
    EXPECT_EQ(p.dp->calendar()->composed(), panelBefore);
    EXPECT_EQ(p.dp->dayGrid()->composed(), daysBefore);
    // Row 0 is the light end of the gradient, which for the disabled box starts from the disabled
    // back colour lightened by 150.
    EXPECT_EQ(pixel(p.dp->dropDown(), 50, 0), DMdatepicker::LightenColor(p.dp->DisabledBackColor(), 150));
    EXPECT_EQ(p.dp->textLabel()->foreColor(), p.dp->DisabledForeColor());
    EXPECT_EQ(p.dp->boxBorder()->borderColor(), p.dp->DisabledBorderColor());
    // A disabled control takes no clicks.
    EXPECT_FALSE(p.dp->comboButton()->isEnabled());
}

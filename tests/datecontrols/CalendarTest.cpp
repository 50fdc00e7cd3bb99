// The month calendar: day selection, persistence and themes, the click zones and hover texts of
// its panel, the tooltip timer, pixels of its two surfaces, and the pop-up panel with its region
// animation and its reactions to the form.

#include "datecontrols/calendar/McCalendar.h"
#include "platform/host/Errors.h"
#include "platform/host/Units.h"
#include "Support.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>

using host::OleColor;
using namespace datetest;

namespace {

// Built during static initialisation and alive for the whole run. The tests below spell month and
// weekday names in English, while long and short dates are asked of QLocale() at run time and so
// are not tied to one spelling.
const EnglishLocale kEnglish;

// The form owns the calendar through the Qt parent link, so `cal` is a borrowed pointer that dies
// with the form. Returning or moving a Placed moves only the unique_ptr; the widgets keep their
// addresses and `cal` stays valid.
struct Placed {
    std::unique_ptr<QWidget> form;
    McCalendar* cal = nullptr;
    gdi::PictureBox* panel() const { return cal->calendarPanel(); }
};

// `userMode` chooses between run time (true) and design time (false). The mode decides, for
// instance, whether the panel takes clicks and whether SpecialDays may be set.
host::Ambient ambient(bool userMode) {
    host::Ambient a;
    a.font = testFont(9);
    a.userMode = userMode;
    return a;
}

// A calendar of 220 × 150 pixels on a shown form; today is the given date.
Placed place(QDate today = QDate(2024, 6, 14), bool userMode = true,
             const std::function<void(McCalendar*)>& beforeShow = {}) {
    // The ambient comes before initProperties and the geometry after it, so the size given here
    // replaces the initial one. The form must really be shown, because Qt reports a child as
    // visible only when its ancestors are. The clock lambda holds its own copy of `today` and can
    // be called after this function has returned.
    Placed p;
    p.form = std::make_unique<QWidget>();
    p.form->resize(300, 260);
    p.cal = new McCalendar(p.form.get(), [today] { return today; });
    p.cal->setAmbient(ambient(userMode));
    p.cal->initProperties();
    p.cal->setGeometry(10, 10, 220, 150);
    if (beforeShow)
        beforeShow(p.cal);
    p.form->show();
    QCoreApplication::processEvents();
    return p;
}

// A run-time calendar loaded from the store of a design-time one set up by `design`.
Placed loaded(const std::function<void(McCalendar*)>& design, QDate today = QDate(2024, 6, 14)) {
    // The bag is declared outside the inner block because it has to outlive the designer: by the
    // time the second calendar reads it, the first one is gone and nothing but the stored values
    // can carry over.
    host::PropertyBag bag;
    {
        McCalendar designer(nullptr, [today] { return today; });
        // Design mode is needed here because `design` may set SpecialDays, which raises error 382
        // at run time.
        designer.setAmbient(ambient(false));
        designer.initProperties();
        designer.resize(220, 150);
        design(&designer);
        designer.writeProperties(bag);
    }
    Placed p;
    p.form = std::make_unique<QWidget>();
    p.form->resize(300, 260);
    p.cal = new McCalendar(p.form.get(), [today] { return today; });
    p.cal->setAmbient(ambient(true));
    p.cal->setGeometry(10, 10, 220, 150);
    // Reading the store takes the place of initProperties here. It follows setAmbient, so the
    // calendar already knows that it is in run mode while it loads.
    p.cal->readProperties(bag);
    p.form->show();
    QCoreApplication::processEvents();
    return p;
}

// Panel positions of the layout.
QPoint cell(const McCalendar* c, int column, int row) {
    // Columns count from 1 and rows from 0, hence the minus and the plus half that lead to the
    // middle of a cell. In June 2024 with Sunday weeks the 1st is a Saturday in column 7 of row 0,
    // row 2 runs from the 9th to the 15th, and Friday the 14th is therefore cell(c, 6, 2).
    return QPoint(static_cast<int>(c->monthBandWidth() + (column - 0.5) * c->dayColumnWidth()),
                  static_cast<int>(c->weekdayRowHeight() + (row + 0.5) * c->dayRowHeight()));
}
// The strip with the today line and the year box is the bottom row of the panel, so its middle
// lies half a row above the lower edge.
int stripY(const McCalendar* c) {
    return static_cast<int>(c->calendarPanel()->height() - c->dayRowHeight() / 2);
}
QPoint nextYearArrow(const McCalendar* c) {
    return QPoint(c->calendarPanel()->width() - 4, stripY(c));
}
QPoint previousYearArrow(const McCalendar* c) {
    // The previous-year zone begins after the band and four day columns; 5 pixels more put the
    // point clearly inside it.
    return QPoint(static_cast<int>(4 * c->dayColumnWidth() + c->monthBandWidth() + 5), stripY(c));
}
QPoint yearMiddle(const McCalendar* c) {
    // The box is 10 pixels wider than its columns on both sides. In the midpoint the two tens
    // cancel, which leaves (panel width + band width + 4 columns) / 2.
    const double left = 5 * c->dayColumnWidth() + c->monthBandWidth() - 10;
    const double right = c->calendarPanel()->width() - c->dayColumnWidth() + 10;
    return QPoint(static_cast<int>((left + right) / 2), stripY(c));
}
QPoint todayLine(const McCalendar* c) {
    return QPoint(c->monthBandWidth() + 10, stripY(c));
}
QPoint previousMonthArrow(const McCalendar* c) {
    return QPoint(c->monthBandWidth() / 2, 3);
}
QPoint nextMonthArrow(const McCalendar* c) {
    return QPoint(c->monthBandWidth() / 2, c->calendarPanel()->height() - 3);
}
QPoint monthListArrow(const McCalendar* c) {
    // The arrow sits at the right edge of the band. Two pixels inside hits it, whereas x equal to
    // the band width already counts as plain band and shows the month name in the hover table.
    return QPoint(c->monthBandWidth() - 2, c->calendarPanel()->height() / 2);
}

// Read from the three separate parts and not from Value(), so a test can compare the two and
// notice when they drift apart.
QDate ymd(const McCalendar* c) {
    return QDate(c->YearX(), c->MonthX(), c->DayX());
}

OleColor panelPixel(const McCalendar* c, QPoint p) {
    return c->calendarPanel()->surface().pixel(p.x(), p.y()).value();
}

// Sends a timer message of the panel, as the 1 ms tooltip timer does.
void timerTick(McCalendar* c) {
    // Calls the message handler directly, without the event loop. Once the real timer is stopped,
    // the number of ticks is exactly the number of these calls.
    bool handled = false;
    std::int32_t result = 0, msg = McCalendar::WM_TIMER, lParam = 0;
    QWidget* hwnd = c->calendarPanel();
    c->zSubclass_Proc(false, handled, result, hwnd, msg, 1, lParam);
}

} // namespace

// ---- Day selection --------------------------------------------------------------------------

TEST(McCalendarSelectDay, MonthAndDayChangesTable) {
    // `act` runs once on a calendar already set to `start`, and `events` is the number of
    // DateChanged signals that this single action may send.
    struct Case {
        const char* name;
        QDate start;
        std::function<void(McCalendar*)> act;
        QDate expected;
        int events;
    };
    // Months outside 1 to 12 carry into the year, counted from January of the current one. From
    // 2024, month 25 is 24 months on, January 2026; month 0 is one month back, December 2023;
    // month -13 is 14 months back, November 2022. The day is kept where it fits and cut to the
    // last day where it does not: 31 January goes to 28 or 29 February.
    const Case cases[] = {
        {"31 January to February keeps the month's last day and reports it", QDate(2023, 1, 31),
         [](McCalendar* c) { c->setMonthX(2); }, QDate(2023, 2, 28), 1},
        {"the same in a leap year", QDate(2024, 1, 31), [](McCalendar* c) { c->setMonthX(2); },
         QDate(2024, 2, 29), 1},
        {"15 January to February", QDate(2024, 1, 15), [](McCalendar* c) { c->setMonthX(2); },
         QDate(2024, 2, 15), 1},
        {"month 13 is January of the next year", QDate(2024, 5, 10), [](McCalendar* c) { c->setMonthX(13); },
         QDate(2025, 1, 10), 1},
        {"month 25 is January two years on", QDate(2024, 5, 10), [](McCalendar* c) { c->setMonthX(25); },
         QDate(2026, 1, 10), 1},
        {"month 0 is December of the year before", QDate(2024, 5, 10), [](McCalendar* c) { c->setMonthX(0); },
         QDate(2023, 12, 10), 1},
        {"month -13 is November two years back", QDate(2024, 5, 10), [](McCalendar* c) { c->setMonthX(-13); },
         QDate(2022, 11, 10), 1},
        {"year on 29 February", QDate(2024, 2, 29), [](McCalendar* c) { c->setYearX(2025); },
         QDate(2025, 2, 28), 1},
        {"Value", QDate(2024, 5, 10), [](McCalendar* c) { c->setValue(QDate(1999, 12, 31)); },
         QDate(1999, 12, 31), 1},
        {"day 31 in June, nothing to skip to", QDate(2024, 6, 10), [](McCalendar* c) { c->setDayX(31); },
         QDate(2024, 6, 30), 0},
        {"day 31 in June with skipping moves to July keeping day 30", QDate(2024, 6, 10),
         [](McCalendar* c) {
             // With skipping on, a day past the end moves the month on. The day that comes along
             // is June's last, the 30th, although July has a 31st, and both changes are reported
             // by one signal.
             c->setSensitive(false);
             c->setSkipEnabled(true);
             c->setDayX(31);
         },
         QDate(2024, 7, 30), 1},
        {"day 0 with skipping moves to May", QDate(2024, 6, 10),
         [](McCalendar* c) {
             // The mirror case: a day below 1 counts as the 1st and takes it into the month
             // before, so 10 June becomes 1 May and not 31 May.
             c->setSensitive(false);
             c->setSkipEnabled(true);
             c->setDayX(0);
         },
         QDate(2024, 5, 1), 1},
    };
    for (const Case& k : cases) {
        Placed p = place();
        p.cal->setValue(k.start);
        // The spy is created after the start date is set; otherwise the change to `start` would be
        // counted with the action's own signals.
        QSignalSpy changed(p.cal, &McCalendar::DateChanged);
        k.act(p.cal);
        EXPECT_EQ(ymd(p.cal), k.expected) << k.name;
        EXPECT_EQ(p.cal->Value(), k.expected) << k.name;
        EXPECT_EQ(changed.count(), k.events) << k.name;
    }
}

TEST(McCalendarSelectDay, DayOutsideTheMonthClosesTheOpenPopUpWhenSensitive) {
    Placed p = place();
    p.cal->setMode(1);
    p.cal->setValue(QDate(2024, 6, 10));
    p.cal->PopUpCalendar();
    // These two checks stop the test if the pop-up never opened. Without them the later
    // expectations that it is closed would hold for nothing.
    ASSERT_TRUE(p.cal->popupShown());
    ASSERT_TRUE(p.panel()->isVisible());
    QSignalSpy changed(p.cal, &McCalendar::DateChanged);
    // June has 30 days, so 31 lies outside the month. The day still becomes the 30th, but without
    // DateChanged, unlike a change of month that has to shorten the day.
    p.cal->setDayX(31);
    EXPECT_FALSE(p.cal->popupShown());
    EXPECT_FALSE(p.panel()->isVisible());
    EXPECT_EQ(ymd(p.cal), QDate(2024, 6, 30));
    EXPECT_EQ(changed.count(), 0);
}

// Weekdays count from 1 for Sunday to 7 for Saturday and belong to the 1st of the month, not to
// the selected day: 5 March 2020 gives 1 because the 1st was a Sunday. The February rows cover the
// century rule: 1900 has 28 days, and 2000, divisible by 400, has 29.
TEST(McCalendarSelectDay, MonthLayoutFollowsTheSelectedMonth) {
    Placed p = place();
    const struct {
        QDate date;
        int startWeekday, days;
    } cases[] = {{QDate(2024, 6, 1), 7, 30}, {QDate(2020, 3, 5), 1, 31}, {QDate(2024, 2, 1), 5, 29},
                 {QDate(2023, 2, 1), 4, 28}, {QDate(1900, 2, 1), 5, 28}, {QDate(2000, 2, 1), 3, 29}};
    for (const auto& c : cases) {
        p.cal->setValue(c.date);
        EXPECT_EQ(p.cal->monthStartWeekday(), c.startWeekday) << qPrintable(c.date.toString());
        EXPECT_EQ(p.cal->daysInMonth(), c.days) << qPrintable(c.date.toString());
    }
}

TEST(McCalendarSelectDay, DateTextsFollowDateFormat) {
    Placed p = place();
    // Day and month are different single digits, so both a wrong order and a missing leading zero
    // would show in the text.
    p.cal->setValue(QDate(2010, 3, 7));
    const std::pair<int, QString> cases[] = {
        {0, "07-03-2010"},
        {1, "03-07-2010"},
        {2, "2010-03-07"},
        {3, QLocale().toString(QDate(2010, 3, 7), QLocale::ShortFormat)}};
    for (const auto& [format, text] : cases) {
        // Only the format changes between the rounds. DateX has to give the new text without the
        // date being set again.
        p.cal->setDateFormat(format);
        EXPECT_EQ(p.cal->DateX(), text) << format;
    }
    EXPECT_EQ(p.cal->Caption(true), QLocale().toString(QDate(2010, 3, 7), QLocale::LongFormat));
    EXPECT_EQ(p.cal->Caption(false), QLocale().toString(QDate(2010, 3, 7), QLocale::ShortFormat));
}

// ---- Properties, persistence and themes ------------------------------------------------------

TEST(McCalendarProperties, NewInstanceShowsThemeOneAndKeepsItThroughTheStore) {
    McCalendar placed;
    placed.setAmbient(ambient(false));
    placed.initProperties();
    EXPECT_EQ(placed.height(), 143);
    // Colours are written with blue in the high byte and red in the low one, so 0xFF7D7D is blue
    // 255, green 125, red 125.
    EXPECT_EQ(placed.CalendarBackCol(), 0xFF7D7Du);
    EXPECT_EQ(placed.YearBackCol(), 0xFF7D7Du);
    EXPECT_EQ(placed.glyphColor(), 0x257A4Bu);
    host::PropertyBag bag;
    placed.writeProperties(bag);
    // Only what differs from the store's defaults is kept: the panel colour and the font.
    QStringList keys = bag.keys();
    // Sorted so that the comparison depends on which keys are stored and not on their order in the
    // bag.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"CalendarBackCol", "Font"}));
    McCalendar again;
    // This instance never runs initProperties, so the theme's panel colour can have reached it
    // only through the bag.
    again.setAmbient(ambient(true));
    again.readProperties(bag);
    EXPECT_EQ(again.CalendarBackCol(), 0xFF7D7Du);
    // An empty store gives the store's default.
    McCalendar fresh;
    // Theme one comes from initProperties and not from loading: with nothing stored, the panel
    // colour falls back to white.
    fresh.setAmbient(ambient(true));
    fresh.readProperties(host::PropertyBag());
    EXPECT_EQ(fresh.CalendarBackCol(), 0xFFFFFFu);
}

TEST(McCalendarProperties, EveryPropertySurvivesTheStore) {
    // The theme is chosen before the single colours because setTheme writes many properties at
    // once, and it copies whatever header gradient colour is current into the month band and the
    // panel. Moving the line further down would change what those two receive.
    Placed loadedCal = loaded([](McCalendar* c) {
        c->setTheme(5);
        c->setCurvature(4);
        c->setAnimate(true);
        c->setCalendarGradient(false);
        c->setHeaderGradientCol(0x102030);
        c->setYearGradient(true);
        c->setDateFormat(2);
        c->setFirstDayOfWeek(3);
        c->setSensitive(false);
        c->setSkipEnabled(true);
        c->setHeaderHeight(24);
        c->setSpecialDays(QStringLiteral("1-1>New Year,23-4"));
        c->setTooTipStyle(1);
        c->setToolTipBackCol(0x00FFFF);
        c->setToolTipForeCol(0x0000FF);
        c->setAppearance(1);
        c->setBorderStyle(0);
    });
    McCalendar* c = loadedCal.cal;
    EXPECT_EQ(c->Theme(), 5);
    // The month colour and the selected-day colour are those of theme 5 and were never set singly,
    // so a stored theme brings its palette back along with its number.
    EXPECT_EQ(c->MonthBackCol(), 0xD5B0BFu);
    EXPECT_EQ(c->DaySelCol(), 0xE3E3D6u);
    // The glyph colour is not stored; it comes back from the stored theme.
    EXPECT_EQ(c->glyphColor(), 0x46202Fu);
    EXPECT_EQ(c->Curvature(), 4);
    EXPECT_TRUE(c->Animate());
    EXPECT_FALSE(c->CalendarGradient());
    EXPECT_EQ(c->HeaderGradientCol(), 0x102030u);
    EXPECT_TRUE(c->YearGradient());
    EXPECT_EQ(c->DateFormat(), 2);
    EXPECT_EQ(c->FirstDayOfWeek(), 3);
    EXPECT_FALSE(c->Sensitive());
    EXPECT_TRUE(c->SkipEnabled());
    EXPECT_EQ(c->HeaderHeight(), 24);
    EXPECT_EQ(c->SpecialDays(), "1-1>New Year,23-4");
    EXPECT_EQ(c->TooTipStyle(), 1);
    EXPECT_EQ(c->ToolTipBackCol(), 0x00FFFFu);
    EXPECT_EQ(c->Appearance(), 1);
    EXPECT_EQ(c->BorderStyle(), 0);
    EXPECT_TRUE(c->intercepting());
}

TEST(McCalendarProperties, ThemesSetTheirColoursAndAlwaysCopyTheTail) {
    // The eight themes: month and header, day, Sunday day, Sunday title, weekday title, selected
    // weekday title, selected day, glyph.
    struct Row {
        // Month band and header share one column because each theme gives them the same colour;
        // the loop checks this one value against both properties.
        int theme;
        OleColor monthAndHeader, day, daySun, weekDaySun, weekDay, weekDaySel, daySel, glyph;
    };
    const Row rows[] = {
        {1, 0xFF7D7D, 0xFDDBAC, 0xCAB7FD, 0x8080FF, 0xFF9A35, 0x59B4CA, 0xC4F9F9, 0x257A4B},
        {2, 0xEDC5A7, 0xFCF4EF, 0xAEA6F8, 0x8080FF, 0xFAE8DC, 0xF1F5EB, 0xD8E5C8, 0xDCC1AD},
        {3, 0xB1CB92, 0xE1EBD5, 0xAEA6F8, 0x8080FF, 0xFAE8DC, 0xF1F5EB, 0xDABAA8, 0x213B00},
        {4, 0xD2E2FD, 0xEFF5FE, 0xE3E3D6, 0xD5B0BF, 0xE3E3D6, 0xF1F5EB, 0xB1CB92, 0x16366D},
        {5, 0xD5B0BF, 0xF7F1F3, 0xB1CB92, 0xD5B0BF, 0xD1A9B9, 0xF1F5EB, 0xE3E3D6, 0x46202F},
        {6, 0xA79EF7, 0xFFFFFF, 0xD6D2FB, 0xD6D2FB, 0xAEA6F8, 0xF1F5EB, 0xE3E3D6, 0x1D156A},
        {7, 0xD9D6D3, 0xFFFFFF, 0xD6D2FB, 0xD6D2FB, 0xD9D6D3, 0xF1F5EB, 0xE3E3D6, 0x4A4744},
        {8, 0xB9EEF4, 0xFFFFFF, 0xD6D2FB, 0xD6D2FB, 0xB9EEF4, 0xF1F5EB, 0xE3E3D6, 0x66D5E1},
    };
    Placed p = place();
    McCalendar* c = p.cal;
    for (const Row& r : rows) {
        // Border and text colour are spoiled before each theme, otherwise the black left by the
        // previous round would satisfy the checks even if the theme no longer set them.
        c->setBorderColor(0x111111);
        c->setForeColor(0x222222);
        // The value differs for each theme, 0x333334 for the first and 0x33333B for the eighth, so
        // a copy left over from an earlier round cannot pass as the current one.
        c->setHeaderGradientCol(0x333333 + r.theme);
        c->setTheme(r.theme);
        EXPECT_EQ(c->MonthBackCol(), r.monthAndHeader) << r.theme;
        EXPECT_EQ(c->HeaderBackCol(), r.monthAndHeader) << r.theme;
        EXPECT_EQ(c->DayCol(), r.day) << r.theme;
        EXPECT_EQ(c->DaySunCol(), r.daySun) << r.theme;
        EXPECT_EQ(c->WeekDaySunCol(), r.weekDaySun) << r.theme;
        EXPECT_EQ(c->WeekDayCol(), r.weekDay) << r.theme;
        EXPECT_EQ(c->WeekDaySelCol(), r.weekDaySel) << r.theme;
        EXPECT_EQ(c->DaySelCol(), r.daySel) << r.theme;
        EXPECT_EQ(c->glyphColor(), r.glyph) << r.theme;
        EXPECT_EQ(c->BorderColor(), 0u) << r.theme;
        // The tail: the month colour into the panel and the year box, the header gradient colour
        // into the month band's and the panel's, and black text.
        EXPECT_EQ(c->CalendarBackCol(), r.monthAndHeader) << r.theme;
        EXPECT_EQ(c->YearBackCol(), r.monthAndHeader) << r.theme;
        EXPECT_EQ(c->HeaderGradientCol(), 0x333333u + r.theme) << r.theme;
        EXPECT_EQ(c->MonthGradientCol(), 0x333333u + r.theme) << r.theme;
        EXPECT_EQ(c->CalendarGradientCol(), 0x333333u + r.theme) << r.theme;
        EXPECT_EQ(c->ForeColor(), 0u) << r.theme;
    }
    // Theme 0 sets no theme colour but still copies the month colour and the header gradient.
    c->setMonthBackCol(0x123456);
    c->setHeaderGradientCol(0x654321);
    c->setForeColor(0xFF);
    c->setBorderColor(0x111111);
    c->setTheme(0);
    // This white, the header colour and the glyph colour below are what theme 8 left behind in the
    // last round of the loop. Theme 0 touches none of them, nor the border, yet the text still
    // turns black.
    EXPECT_EQ(c->DayCol(), 0xFFFFFFu);
    EXPECT_EQ(c->HeaderBackCol(), 0xB9EEF4u);
    EXPECT_EQ(c->glyphColor(), 0x66D5E1u);
    EXPECT_EQ(c->BorderColor(), 0x111111u);
    EXPECT_EQ(c->CalendarBackCol(), 0x123456u);
    EXPECT_EQ(c->YearBackCol(), 0x123456u);
    EXPECT_EQ(c->MonthGradientCol(), 0x654321u);
    EXPECT_EQ(c->CalendarGradientCol(), 0x654321u);
    EXPECT_EQ(c->ForeColor(), 0u);
}

TEST(McCalendarProperties, SpecialDaysCanBeSetOnlyAtDesignTime) {
    Placed p = place();
    // Watches for change notices, so that a refused assignment is seen to be silent as well as
    // without effect.
    QSignalSpy changes(p.cal, &host::Control::propertyChanged);
    try {
        p.cal->setSpecialDays(QStringLiteral("1-1"));
        // FAIL leaves the test function by returning and throws nothing, so the handler below does
        // not swallow it.
        FAIL() << "no error";
    } catch (const host::HostError& e) {
        EXPECT_EQ(e.number(), 382);
    }
    EXPECT_TRUE(p.cal->SpecialDays().isEmpty());
    EXPECT_EQ(changes.count(), 0);
    Placed design = place(QDate(2024, 6, 14), false);
    design.cal->setSpecialDays(QStringLiteral("1-1"));
    EXPECT_EQ(design.cal->SpecialDays(), "1-1");
}

TEST(McCalendarProperties, SpecialDayLookup) {
    Placed p = place(QDate(2024, 6, 14), false);
    // Entries are separated by commas; each is a day-month key with an optional text after the
    // first `>`, and anything from a second `>` on is dropped. When a key occurs twice the earlier
    // entry wins, so 5-3 answers "First" and never "Second".
    p.cal->setSpecialDays(QStringLiteral("5-3>First>ignored,5-3>Second,23-4,1-1>"));
    EXPECT_TRUE(p.cal->IsSpecialDay(5, 3));
    // The text belongs to the latest lookup, so it has to be read right after the IsSpecialDay
    // call it is meant for.
    EXPECT_EQ(p.cal->specialDayText(), "First");
    EXPECT_TRUE(p.cal->IsSpecialDay(23, 4));
    EXPECT_EQ(p.cal->specialDayText(), "");
    EXPECT_FALSE(p.cal->IsSpecialDay(23, 5));
    EXPECT_TRUE(p.cal->IsSpecialDay(1, 1));
    EXPECT_FALSE(p.cal->IsSpecialDay(-1, 3));
    // Keys have no leading zeros: entries written with them match nothing, with a text or without.
    p.cal->setSpecialDays(QStringLiteral("05-3>Padded,5-03,05-03,9-9"));
    EXPECT_FALSE(p.cal->IsSpecialDay(5, 3));
    // The last entry is still found, which shows that entries matching nothing do not end the
    // search.
    EXPECT_TRUE(p.cal->IsSpecialDay(9, 9));
    p.cal->setSpecialDays(QString());
    EXPECT_FALSE(p.cal->IsSpecialDay(9, 9));
}

TEST(McCalendarProperties, HeaderHeightIsAtLeastTheTextHeight) {
    Placed p = place();
    QFont big = testFont(12);
    p.cal->setFontProperty(big);
    p.cal->setHeaderHeight(2);
    // Measured on the panel's own surface, since the height of a 12-point font depends on the
    // platform and cannot be a fixed number here.
    const int textHeight = host::units::nint(p.panel()->surface().textHeight(QStringLiteral("A")));
    // Makes sure that the measured height is well above the requested 2, so the next line really
    // sees the value being raised.
    EXPECT_GE(textHeight, 15);
    EXPECT_EQ(p.cal->HeaderHeight(), textHeight);
    p.cal->setHeaderHeight(40);
    EXPECT_EQ(p.cal->HeaderHeight(), 40);
}

TEST(McCalendarProperties, ModeSizesTheControlAndPlacesThePanel) {
    Placed p = place();
    // The control is 150 high and the header 18, which leaves 132 for the panel.
    EXPECT_EQ(p.cal->CalendarHeight(), 132);
    EXPECT_EQ(p.panel()->parentWidget(), p.cal);
    EXPECT_EQ(p.panel()->geometry(), QRect(0, 19, 220, 132));
    p.cal->setMode(1);
    // In Mode 1 only the header box remains in the control, while the panel height is kept for
    // later: going back to Mode 0 gives 18 + 132 = 150 again, and a calendar height of 100 gives
    // 118.
    EXPECT_EQ(p.cal->height(), 18);
    EXPECT_FALSE(p.panel()->isVisible());
    p.cal->setMode(0);
    EXPECT_EQ(p.cal->height(), 150);
    EXPECT_TRUE(p.panel()->isVisible());
    EXPECT_EQ(p.panel()->geometry(), QRect(0, 19, 220, 132));
    p.cal->setCalendarHeight(100);
    EXPECT_EQ(p.cal->height(), 118);
    // A hidden header is cut away from the visible region.
    p.cal->setHeaderVisible(false);
    EXPECT_FALSE(p.cal->mask().contains(QPoint(5, 5)));
    EXPECT_TRUE(p.cal->mask().contains(QPoint(5, 30)));
    p.cal->setHeaderVisible(true);
    // In Qt an empty mask means that no mask is set, so the entire control shows again.
    EXPECT_TRUE(p.cal->mask().isEmpty());
}

// ---- Painting --------------------------------------------------------------------------------

TEST(McCalendarPainting, GradientBits) {
    // The results are 32-bit pixels with red in bits 16 to 23 and blue in the low byte. Halfway
    // between these two colours is red 100 and blue 50, the value (100 << 16) | 50.
    const OleColor red = host::rgb(200, 0, 0), blue = host::rgb(0, 0, 100);
    // Width 1, direction 1: one colour, each channel the sum of the halves.
    auto one = McCalendar::gradientBits(1, 3, red, blue, 1, false);
    ASSERT_EQ(one.size(), 3u);
    for (std::uint32_t px : one)
        EXPECT_EQ(px, (100u << 16) | 50u);
    // Direction 2: the top row (the last memory row) is the start, the bottom row the end.
    auto down = McCalendar::gradientBits(2, 5, red, blue, 2, false);
    // The rows lie bottom-up in memory. With width 2 and height 5, index 4 * 2 = 8 starts the
    // topmost row, index 0 the bottom row, and index 2 * 2 = 4 the middle one, where both colours
    // have half their strength.
    EXPECT_EQ(down[4 * 2], 200u << 16);
    EXPECT_EQ(down[0], 100u);
    EXPECT_EQ(down[2 * 2], (100u << 16) | 50u);
    // Swapped, the end colour is at the top.
    auto swapped = McCalendar::gradientBits(2, 5, red, blue, 2, true);
    EXPECT_EQ(swapped[4 * 2], 100u);
    // Direction 4: the bottom-left pixel is the start, the top-right one the end.
    auto diagonal = McCalendar::gradientBits(3, 2, red, blue, 4, false);
    // With width 3 and height 2, index 0 is the bottom-left pixel and 1 * 3 + 2 = 5 the top-right
    // one. For direction 3 the corners are index 3, top left, and index 2, bottom right.
    EXPECT_EQ(diagonal[0], 200u << 16);
    EXPECT_EQ(diagonal[1 * 3 + 2], 100u);
    // Direction 3: the top-left pixel is the start.
    auto diagonal3 = McCalendar::gradientBits(3, 2, red, blue, 3, false);
    EXPECT_EQ(diagonal3[1 * 3 + 0], 200u << 16);
    EXPECT_EQ(diagonal3[2], 100u);
    // A zero width and an unknown direction both give an empty array, so a caller has to check the
    // size before it indexes.
    EXPECT_TRUE(McCalendar::gradientBits(0, 3, red, blue, 1, false).empty());
    EXPECT_TRUE(McCalendar::gradientBits(3, 3, red, blue, 0, false).empty());
}

TEST(McCalendarPainting, PixelSamplesOfTheHeaderAndThePanel) {
    Placed p = place();
    McCalendar* c = p.cal;
    // There are two separate surfaces: this one is in the control's coordinates and carries header
    // and frame, while panelPixel reads the panel's in coordinates that start at the panel's
    // corner.
    const gdi::Surface& face = c->surface();
    // Header: raised, the gradient colour at the top and the header colour at the bottom; a
    // one-pixel frame around the control.
    EXPECT_EQ(face.pixel(3, 1).value(), 0xFFFFFFu);
    EXPECT_EQ(face.pixel(3, 18).value(), 0xFF7D7Du);
    EXPECT_EQ(face.pixel(0, 0).value(), host::sysColor(host::sys::WindowFrame));
    // Panel, June 2024 with the 14th selected, weeks from Sunday.
    EXPECT_EQ(panelPixel(c, cell(c, 6, 2) - QPoint(10, 6)), c->DaySelCol()); // the 14th, a Friday
    // The offset moves the sample away from the middle of the cell to a spot that shows its fill.
    // The 1st alone fills the end of row 0, so the 2nd opens row 1, and with row 2 starting at the
    // 9th its column 3 is the 11th.
    EXPECT_EQ(panelPixel(c, cell(c, 1, 1) - QPoint(10, 6)), c->DaySunCol()); // Sunday the 2nd
    EXPECT_EQ(panelPixel(c, cell(c, 3, 2) - QPoint(10, 6)), c->DayCol());    // Tuesday the 11th
    // The weekday row: Sunday's title cell and the selected weekday's.
    EXPECT_EQ(panelPixel(c, QPoint(c->monthBandWidth() + 3, 2)), c->WeekDaySunCol());
    // Friday is the sixth column, so its title begins five column widths after the band; 3 pixels
    // more land inside the cell.
    EXPECT_EQ(panelPixel(c, QPoint(static_cast<int>(c->monthBandWidth() + 5 * c->dayColumnWidth() + 3), 2)),
              c->WeekDaySelCol());
    // A hatched cell (column 3 of row 0 is the 32nd): the cell's fill with lines of the other colour.
    QSet<OleColor> colours;
    // The grid has 35 cells and the days beyond it fold back into row 0. June 2024 starts after 6
    // blank columns, so the 30th is position 36 and lands in column 1. Column 3 would be the 32nd,
    // which June does not have.
    const QPoint hatched = cell(c, 3, 0);
    for (int dx = -6; dx <= 6; ++dx)
        for (int dy = -4; dy <= 4; ++dy)
            colours.insert(panelPixel(c, hatched + QPoint(dx, dy)));
    // Which pixels the hatch lines cross is not fixed, so a block of 13 × 9 samples is collected
    // and only the presence of both colours is required.
    EXPECT_TRUE(colours.contains(c->DayCol()));
    EXPECT_TRUE(colours.contains(c->DaySunCol()));
    // The year box.
    EXPECT_EQ(panelPixel(c, yearMiddle(c) + QPoint(0, static_cast<int>(c->dayRowHeight() / 2) - 2)),
              c->YearBackCol());
    // The month band's gradient runs from the month colour on the left to white on the right.
    const int y = c->calendarPanel()->height() / 2 + 40;
    // Taken 40 pixels below the middle to keep clear of the month-list arrow there. Red is the
    // channel to compare: the month colour has red 125, which rises towards 255 across the band,
    // while its blue is 255 from the start.
    EXPECT_EQ(panelPixel(c, QPoint(1, y)), c->MonthBackCol());
    EXPECT_GT(host::redOf(panelPixel(c, QPoint(c->monthBandWidth() - 3, y))), 230);
}

TEST(McCalendarPainting, ArrowCornersAreRoundedEachAsOneValue) {
    // A corner such as (x, y − size/2) is made whole as one value, halves to even.
    Placed p = place();
    McCalendar* c = p.cal;
    // A corner is found by its outline, which is drawn in the border colour; the pixel just beyond
    // it must not have that colour.
    auto outline = [c](int x, int y) {
        return panelPixel(c, QPoint(x, y)) == c->BorderColor();
    };
    // The previous-month arrow: band 22 wide, so x = 11, y = 12, size 11; its base runs from
    // x − 5.5 → 6 to x + 5.5 → 16.
    ASSERT_EQ(c->monthBandWidth(), 22);
    // 11 − 5.5 = 5.5 goes to the even 6. Rounding the half size on its own, 5.5 to 6, would put
    // the corner at 11 − 6 = 5, and this line would fail. On the other side 16.5 goes to 16 and
    // must not reach 17.
    EXPECT_FALSE(outline(5, 12));
    EXPECT_TRUE(outline(6, 12));
    EXPECT_TRUE(outline(15, 12));
    EXPECT_FALSE(outline(17, 12));
    // The next-year arrow on a panel 142 high: rows of 21.33, so y = 131 and size 11; its base runs
    // from y − 5.5 → 126 to y + 5.5 → 136.
    c->resize(220, 160);
    // 160 less the header of 18. The pixel rows named below hold for this panel height only, so
    // the test stops here if the layout gives another.
    ASSERT_EQ(c->CalendarHeight(), 142);
    const int x = host::units::nint(c->calendarPanel()->width() - c->dayColumnWidth() / 2);
    EXPECT_FALSE(outline(x, 125));
    // 131 − 5.5 = 125.5 goes to the even 126 and 131 + 5.5 = 136.5 to the even 136. A half size
    // rounded by itself would give 125 and 137, the two rows that are expected to be free.
    EXPECT_TRUE(outline(x, 126));
    EXPECT_TRUE(outline(x, 136));
    EXPECT_FALSE(outline(x, 137));
}

TEST(McCalendarPainting, HeaderShowsTheShortDateWhenTheLongOneDoesNotFit) {
    Placed p = place();
    p.cal->setValue(QDate(2024, 6, 14));
    EXPECT_EQ(p.cal->headerText(), QLocale().toString(QDate(2024, 6, 14), QLocale::LongFormat));
    // Narrowing alone has to switch the text to the short form; the date is not set again.
    p.cal->resize(150, 150);
    EXPECT_EQ(p.cal->headerText(), QLocale().toString(QDate(2024, 6, 14), QLocale::ShortFormat));
    click(p.panel(), monthListArrow(p.cal));
    // In month-list mode the prompt takes the place of the date, including its two trailing
    // blanks.
    EXPECT_EQ(p.cal->headerText(), "Select Month  ");
}

// ---- Clicks on the panel ---------------------------------------------------------------------

TEST(McCalendarClicks, DayGridTable) {
    // `firstDay` uses 1 for Sunday, 2 for Monday and 7 for Saturday, and `column` counts from that
    // day, so one column number means different weekdays in different rows of the table.
    struct Case {
        const char* name;
        QDate start;
        int firstDay;
        int column, row;
        QDate expected;
    };
    // A cell holds the day column + 7 × row − blanks before the 1st. In August 2020 with Sunday
    // weeks there are 6 blanks: column 7 of row 4 is 7 + 28 − 6 = 29. For column 1 of row 0 this
    // is −5, and adding the grid's 35 cells gives the 30th.
    const Case cases[] = {
        // March 2020 begins on a Sunday.
        {"Monday weeks, the 1st in column 7", QDate(2020, 3, 10), 2, 7, 0, QDate(2020, 3, 1)},
        {"Monday weeks, column 1 of row 0 is the 30th", QDate(2020, 3, 10), 2, 1, 0, QDate(2020, 3, 30)},
        {"Monday weeks, the 2nd starts row 1", QDate(2020, 3, 10), 2, 1, 1, QDate(2020, 3, 2)},
        // August 2020 begins on a Saturday.
        {"Sunday weeks, column 1 of row 0 is the 30th", QDate(2020, 8, 10), 1, 1, 0, QDate(2020, 8, 30)},
        {"Sunday weeks, the 1st in column 7", QDate(2020, 8, 10), 1, 7, 0, QDate(2020, 8, 1)},
        {"Sunday weeks, the 29th in row 4", QDate(2020, 8, 10), 1, 7, 4, QDate(2020, 8, 29)},
        {"a hatched cell changes nothing", QDate(2020, 8, 10), 1, 3, 0, QDate(2020, 8, 10)},
        {"Saturday weeks", QDate(2024, 6, 10), 7, 1, 0, QDate(2024, 6, 1)},
    };
    for (const Case& k : cases) {
        Placed p = place();
        p.cal->setFirstDayOfWeek(k.firstDay);
        p.cal->setValue(k.start);
        click(p.panel(), cell(p.cal, k.column, k.row));
        EXPECT_EQ(ymd(p.cal), k.expected) << k.name;
    }
}

TEST(McCalendarClicks, ArrowsAndStripTable) {
    // The place is a function and not a point because it depends on the layout of a calendar that
    // is created only when the case runs.
    struct Case {
        const char* name;
        QDate start;
        std::function<QPoint(const McCalendar*)> where;
        Qt::MouseButton button;
        QDate expected;
    };
    // The right button moves five years at a time where the left moves one: 2024 becomes 2029 or
    // 2019. Month steps cross the year boundary and keep the 31st where the target month has one,
    // otherwise its last day is taken.
    const Case cases[] = {
        {"next year", QDate(2024, 6, 10), nextYearArrow, Qt::LeftButton, QDate(2025, 6, 10)},
        {"next year, right button", QDate(2024, 6, 10), nextYearArrow, Qt::RightButton, QDate(2029, 6, 10)},
        {"previous year", QDate(2024, 6, 10), previousYearArrow, Qt::LeftButton, QDate(2023, 6, 10)},
        {"previous year, right button", QDate(2024, 6, 10), previousYearArrow, Qt::RightButton,
         QDate(2019, 6, 10)},
        {"the year number goes to today", QDate(2020, 1, 5), yearMiddle, Qt::LeftButton, QDate(2024, 6, 14)},
        {"the today line goes to today", QDate(2020, 1, 5), todayLine, Qt::LeftButton, QDate(2024, 6, 14)},
        {"previous month from January", QDate(2024, 1, 31), previousMonthArrow, Qt::LeftButton,
         QDate(2023, 12, 31)},
        {"next month from December", QDate(2024, 12, 31), nextMonthArrow, Qt::LeftButton, QDate(2025, 1, 31)},
        {"next month onto a shorter month", QDate(2024, 1, 31), nextMonthArrow, Qt::LeftButton,
         QDate(2024, 2, 29)},
        {"the weekday row changes nothing", QDate(2024, 6, 10),
         [](const McCalendar* c) { return QPoint(c->monthBandWidth() + 20, 3); }, Qt::LeftButton,
         QDate(2024, 6, 10)},
    };
    for (const Case& k : cases) {
        Placed p = place();
        p.cal->setValue(k.start);
        click(p.panel(), k.where(p.cal), k.button);
        EXPECT_EQ(ymd(p.cal), k.expected) << k.name;
    }
}

TEST(McCalendarClicks, DoubleClickOnTheNextMonthArrowCountsTwice) {
    Placed p = place();
    p.cal->setValue(QDate(2024, 6, 10));
    // Each of the two presses counts as a step, June to July to August; the second is not lost as
    // a double click.
    doubleClick(p.panel(), nextMonthArrow(p.cal));
    EXPECT_EQ(ymd(p.cal), QDate(2024, 8, 10));
}

TEST(McCalendarClicks, MonthListPicksAMonth) {
    Placed p = place();
    p.cal->setValue(QDate(2024, 6, 10));
    click(p.panel(), monthListArrow(p.cal));
    EXPECT_TRUE(p.cal->monthListMode());
    const double width = p.cal->monthListColumnWidth();
    // The twelve months share the width beside the band: (220 − 22) / 12 = 16.5 pixels each.
    EXPECT_DOUBLE_EQ(width, (220 - p.cal->monthBandWidth()) / 12.0);
    // The third column is March.
    click(p.panel(), QPoint(static_cast<int>(p.cal->monthBandWidth() + 2.5 * width), 40));
    EXPECT_FALSE(p.cal->monthListMode());
    // Only the month is replaced, day and year stay. The click at 2.5 widths past the band was the
    // middle of the third column.
    EXPECT_EQ(ymd(p.cal), QDate(2024, 3, 10));
    // A click on the band in month-list mode only ends the mode.
    click(p.panel(), monthListArrow(p.cal));
    click(p.panel(), QPoint(3, 60));
    EXPECT_FALSE(p.cal->monthListMode());
    EXPECT_EQ(ymd(p.cal), QDate(2024, 3, 10));
}

TEST(McCalendarClicks, PanelOfADesignTimeCalendarIgnoresClicks) {
    Placed p = place(QDate(2024, 6, 14), false);
    EXPECT_FALSE(p.cal->intercepting());
    p.cal->setValue(QDate(2024, 6, 10));
    // The same click moves a run-time calendar one year on, so the unchanged date comes from
    // design mode and not from a missed target.
    click(p.panel(), nextYearArrow(p.cal));
    EXPECT_EQ(ymd(p.cal), QDate(2024, 6, 10));
}

TEST(McCalendarClicks, HatchedCellClosesTheSensitivePopUp) {
    Placed p = place();
    p.cal->setMode(1);
    p.cal->setValue(QDate(2020, 8, 10));
    p.cal->PopUpCalendar();
    p.cal->PaintCalendarPanel();
    ASSERT_TRUE(p.cal->popupShown());
    // August 2020 also has 6 blank columns before the 1st, which makes this cell the 32nd: no day
    // to select, so the click closes the pop-up and leaves the date alone.
    click(p.panel(), cell(p.cal, 3, 0));
    EXPECT_FALSE(p.cal->popupShown());
    EXPECT_EQ(ymd(p.cal), QDate(2020, 8, 10));
    // A double click on a day cell closes the pop-up as well.
    p.cal->PopUpCalendar();
    // Cell 2 of row 2 is 2 + 14 − 6 = 10, the day already selected. That is why the date below is
    // the same although a real day was clicked.
    doubleClick(p.panel(), cell(p.cal, 2, 2));
    EXPECT_FALSE(p.cal->popupShown());
    EXPECT_EQ(ymd(p.cal), QDate(2020, 8, 10));
}

// ---- Hover texts and tooltips ----------------------------------------------------------------

TEST(McCalendarHover, TextsAndPointersTable) {
    // Special days are refused at run time, so they have to come in through the store of a
    // design-time calendar.
    Placed p = loaded([](McCalendar* c) { c->setSpecialDays(QStringLiteral("14-6>Bayram,3-6")); });
    McCalendar* c = p.cal;
    c->setValue(QDate(2024, 6, 10));
    struct Case {
        const char* name;
        QPoint at;
        QString text;
        bool custom;
    };
    // The band's right edge belongs to the band: x equal to its width still gives the month's
    // name, and the first weekday starts beyond it.
    const int mbw = c->monthBandWidth();
    const int ph = c->calendarPanel()->height();
    // `custom` says whether the zone asks for the special pointer, which happens even in cells
    // without a text. Plain days have a blank on both sides; special days end in a comma and their
    // text, so one without a text ends in a comma and a blank. The sixth weekday title is reached
    // by going one row height up from the middle of row 0.
    const Case cases[] = {
        {"previous month", previousMonthArrow(c), "Last Month", true},
        {"next month", nextMonthArrow(c), "Next Month", true},
        {"month list arrow", monthListArrow(c), "Popup Month List >", true},
        {"band middle", QPoint(3, ph / 2), "June", false},
        {"band edge", QPoint(mbw, ph / 2), "June", false},
        {"weekday row", QPoint(mbw + 3, 3), "Sunday", false},
        {"weekday row, sixth", cell(c, 6, 0) - QPoint(0, static_cast<int>(c->dayRowHeight())), "Friday",
         false},
        {"a day", cell(c, 7, 0), " June 1 ", true},
        {"folded day", cell(c, 1, 0), " June 30 ", true},
        {"special day with text", cell(c, 6, 2), " June 14, Bayram", true},
        {"special day without text", cell(c, 2, 1), " June 3, ", true},
        {"before the month", cell(c, 6, 0), "", true},
        {"after the month", cell(c, 2, 0), "", true},
        {"today line", todayLine(c), "Bugün 14-06-2024", true},
        {"previous year", previousYearArrow(c), "Last Year", true},
        {"next year", nextYearArrow(c), "Next Year", true},
        {"year", yearMiddle(c), "Year 2024", false},
    };
    for (const Case& k : cases) {
        c->UpdateHoverText(k.at.x(), k.at.y());
        EXPECT_EQ(c->hoverTipText(), k.text) << k.name;
        EXPECT_EQ(c->panelPointerCustom(), k.custom) << k.name;
    }
    // With skipping on, the cells outside the month get a text that names the direction: column 6
    // of row 0 lies just before the 1st, column 2 just after the 30th.
    c->setSkipEnabled(true);
    c->UpdateHoverText(cell(c, 6, 0).x(), cell(c, 6, 0).y());
    EXPECT_EQ(c->hoverTipText(), "Skip Last Month");
    c->UpdateHoverText(cell(c, 2, 0).x(), cell(c, 2, 0).y());
    EXPECT_EQ(c->hoverTipText(), "Skip Next Month");
    // Skipping is still on here, so the result shows that closing takes precedence over skipping
    // once the calendar is in a pop-up mode. The pop-up need not be open for that.
    c->setMode(1);
    c->UpdateHoverText(cell(c, 2, 0).x(), cell(c, 2, 0).y());
    EXPECT_EQ(c->hoverTipText(), "Close");
}

TEST(McCalendarHover, TheCustomPointerShowsNoPictureOfItsOwn) {
    // The custom pointer is the control's own pointer picture, and the control defines none: the
    // zones that ask for it show the default pointer, on the panel and on the header's drop button.
    Placed p = place();
    moveTo(p.panel(), previousMonthArrow(p.cal));
    // Checked first so that the ordinary arrow is seen in a zone that did ask for the custom
    // pointer. The attribute then tells that the panel has no cursor of its own, which the shape
    // alone could not show.
    ASSERT_TRUE(p.cal->panelPointerCustom());
    EXPECT_EQ(p.panel()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(p.panel()->testAttribute(Qt::WA_SetCursor));
    p.cal->setMode(1);
    moveTo(p.cal, QPoint(p.cal->width() - 5, 5));
    ASSERT_TRUE(p.cal->headerPointerCustom());
    EXPECT_EQ(p.cal->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(p.cal->testAttribute(Qt::WA_SetCursor));
}

TEST(McCalendarHover, MonthListTexts) {
    Placed p = place();
    click(p.panel(), monthListArrow(p.cal));
    p.cal->UpdateHoverText(3, 50);
    EXPECT_EQ(p.cal->hoverTipText(), "June");
    EXPECT_FALSE(p.cal->panelPointerCustom());
    // 22 + 2.5 × 16.5 = 63.25 is cut to 63, inside the third column. While the list is open the
    // position picks a month, and no day cell is looked up.
    p.cal->UpdateHoverText(p.cal->monthBandWidth() + 2.5 * p.cal->monthListColumnWidth(), 50);
    EXPECT_EQ(p.cal->hoverTipText(), "March");
    EXPECT_TRUE(p.cal->panelPointerCustom());
}

TEST(McCalendarToolTip, ShownAfterFiveQuietTicks) {
    Placed p = loaded([](McCalendar* c) { c->setSpecialDays(QStringLiteral("14-6>Bayram")); });
    McCalendar* c = p.cal;
    moveTo(p.panel(), cell(c, 6, 2));
    EXPECT_TRUE(c->tooltipTimer().isActive());
    EXPECT_EQ(c->tooltipTimer().interval(), 1);
    EXPECT_TRUE(c->pointerInside());
    // Without this the real timer could add ticks of its own whenever events are processed, and
    // the count of four quiet ticks would no longer be exact.
    c->tooltipTimer().stop(); // the ticks come from the test from here
    // Four ticks must stay without effect and the fifth shows the tip, so the delay is counted in
    // ticks and not measured as time.
    for (int i = 1; i <= 4; ++i) {
        timerTick(c);
        EXPECT_EQ(c->toolTip(), nullptr) << i;
    }
    timerTick(c);
    ASSERT_NE(c->toolTip(), nullptr);
    EXPECT_EQ(c->toolTip()->text(), " June 14, Bayram");
    EXPECT_EQ(c->toolTip()->title(), "Special Day");
    EXPECT_TRUE(c->toolTip()->isBalloon());
    EXPECT_EQ(c->toolTip()->backColor(), QColor(255, 255, 225)); // the system's tooltip colour
    EXPECT_TRUE(c->toolTip()->isVisible());
    // A pointer message at the same position leaves it; a move elsewhere removes it.
    moveTo(p.panel(), cell(c, 6, 2));
    EXPECT_NE(c->toolTip(), nullptr);
    // One column to the left is the 13th. The move also sets the tick count back to 0, so the next
    // tip needs five new quiet ticks.
    moveTo(p.panel(), cell(c, 5, 2));
    EXPECT_EQ(c->toolTip(), nullptr);
    EXPECT_EQ(c->tooltipTicks(), 0);
    // Leaving the panel removes it and stops the ticks from showing one.
    c->tooltipTimer().stop();
    for (int i = 0; i < 5; ++i)
        timerTick(c);
    ASSERT_NE(c->toolTip(), nullptr);
    // The 13th is not a special day, so the title of the earlier tip must not be carried over.
    EXPECT_EQ(c->toolTip()->title(), "");
    // Sent by hand because the test moves no real pointer out of the panel.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(p.panel(), &leave);
    EXPECT_EQ(c->toolTip(), nullptr);
    EXPECT_FALSE(c->pointerInside());
}

TEST(McCalendarToolTip, RealTimerShowsARectangularTipInItsColours) {
    Placed p = place();
    p.cal->setTooTipStyle(1);
    // With red in the low byte, 0x00FFFF is yellow, QColor(255, 255, 0), and 0x800000 is a dark
    // blue, QColor(0, 0, 128).
    p.cal->setToolTipBackCol(0x00FFFF);
    p.cal->setToolTipForeCol(0x800000);
    moveTo(p.panel(), nextYearArrow(p.cal));
    // Waits with the event loop running, so here the calendar's own timer delivers the ticks. Once
    // the tip is up that timer has to be stopped, which the last line checks.
    QTRY_VERIFY(p.cal->toolTip() != nullptr);
    EXPECT_EQ(p.cal->toolTip()->text(), "Next Year");
    EXPECT_FALSE(p.cal->toolTip()->isBalloon());
    EXPECT_EQ(p.cal->toolTip()->backColor(), QColor(255, 255, 0));
    EXPECT_EQ(p.cal->toolTip()->foreColor(), QColor(0, 0, 128));
    EXPECT_FALSE(p.cal->tooltipTimer().isActive());
}

TEST(McCalendarToolTip, NoneForAnEmptyText) {
    Placed p = place();
    moveTo(p.panel(), cell(p.cal, 2, 0)); // after the month, neither closing nor skipping
    p.cal->tooltipTimer().stop();
    // Five ticks are enough for a tip elsewhere, so its absence here is due to the empty text and
    // not to a short wait.
    for (int i = 0; i < 5; ++i)
        timerTick(p.cal);
    EXPECT_EQ(p.cal->toolTip(), nullptr);
}

// ---- The pop-up panel ------------------------------------------------------------------------

TEST(McCalendarPopUp, OpensOnlyInRunModeAndInModesOneAndTwo) {
    Placed p = place();
    // A placed calendar starts in Mode 0, where the panel is a fixed part of the control. The call
    // must neither open anything nor take the panel away from its parent.
    p.cal->PopUpCalendar();
    EXPECT_FALSE(p.cal->popupShown());
    EXPECT_EQ(p.panel()->parentWidget(), p.cal);
    Placed design = place(QDate(2024, 6, 14), false);
    design.cal->setMode(1);
    design.cal->PopUpCalendar();
    EXPECT_FALSE(design.cal->popupShown());
    EXPECT_FALSE(design.panel()->isVisible());
}

TEST(McCalendarPopUp, HeaderButtonOpensBelowAndAboveAndCloses) {
    for (int mode : {1, 2}) {
        Placed p = place();
        // Moved down the screen so that there is room above as well: in Mode 2 the panel opens
        // over the control and needs 132 pixels there.
        p.form->move(100, 300);
        p.cal->setMode(mode);
        QCoreApplication::processEvents();
        // The button sits at the right end of the header in Mode 1 and at the left end in Mode 2.
        const QPoint button = mode == 1 ? QPoint(p.cal->width() - 8, 8) : QPoint(8, 8);
        send(p.cal, QEvent::MouseButtonPress, button, Qt::LeftButton, Qt::LeftButton);
        EXPECT_FALSE(p.cal->buttonUp());
        ASSERT_TRUE(p.cal->popupShown()) << mode;
        EXPECT_TRUE(p.panel()->isWindow());
        EXPECT_TRUE(p.panel()->isVisible());
        const QPoint origin = p.cal->mapToGlobal(QPoint(0, 0));
        // Below the control the panel overlaps its last pixel row, so the two frames meet in one
        // line: y is 18 − 1 = 17 under the control's top. Above, it starts a full calendar height
        // higher and has no overlap.
        const int expectedY =
            mode == 1 ? origin.y() + p.cal->height() - 1 : origin.y() - p.cal->CalendarHeight();
        EXPECT_EQ(p.panel()->geometry(),
                  QRect(origin.x(), expectedY, p.cal->width(), p.cal->CalendarHeight()))
            << mode;
        EXPECT_TRUE(p.panel()->mask().isEmpty()); // the full region
        send(p.cal, QEvent::MouseButtonRelease, button, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(p.cal->buttonUp());
        // The press toggles: it opens a closed pop-up and closes an open one. The release in
        // between changes only the button's state.
        send(p.cal, QEvent::MouseButtonPress, button, Qt::LeftButton, Qt::LeftButton);
        EXPECT_FALSE(p.cal->popupShown());
        EXPECT_FALSE(p.panel()->isVisible());
        // A press away from the button does nothing.
        send(p.cal, QEvent::MouseButtonPress, QPoint(p.cal->width() / 2, 8), Qt::LeftButton, Qt::LeftButton);
        EXPECT_FALSE(p.cal->popupShown());
    }
}

TEST(McCalendarPopUp, TwentyThreeRegionStepsOpenFromTheRightAndCloseUpwards) {
    Placed p = place();
    p.cal->setMode(1);
    p.cal->setAnimate(true);
    p.cal->PopUpCalendar();
    ASSERT_TRUE(p.cal->animating());
    const int w = p.panel()->width(), h = p.panel()->height();
    // The region is noted before the first step, which is why 22 steps give 23 entries. The loop
    // calls the steps directly and processes no events, so the animation timer cannot add one in
    // between.
    QList<QRegion> opening{p.panel()->mask()};
    while (p.cal->animating()) {
        p.cal->stepAnimation();
        opening << p.panel()->mask();
    }
    ASSERT_EQ(opening.size(), 23);
    EXPECT_FALSE(opening.first().intersects(QRect(0, 0, w, h))); // nothing of the panel shows yet
    for (int i = 1; i < 22; ++i) {
        // With a width of 220 each step uncovers 10 more pixels from the right: step 1 shows 210
        // to 219, step 21 all but the first 10. The last step is left out of the loop because it
        // removes the region.
        const int left = host::units::nint(w - i * static_cast<double>(w) / 22);
        EXPECT_EQ(opening[i], QRegion(QRect(left, 0, w - left, h))) << i;
        EXPECT_EQ(*McCalendar::animationRect(1, i, 22, w, h), QRect(left, 0, w - left, h));
    }
    EXPECT_TRUE(opening.last().isEmpty()); // the whole panel: no region left
    EXPECT_TRUE(p.panel()->isVisible());

    p.cal->CollapseCalendar(true);
    // The pop-up counts as closed at once, although the panel remains on screen until the
    // animation has ended.
    EXPECT_FALSE(p.cal->popupShown());
    ASSERT_TRUE(p.cal->animating());
    QList<QRegion> closing{p.panel()->mask()};
    while (p.cal->animating()) {
        p.cal->stepAnimation();
        closing << p.panel()->mask();
    }
    ASSERT_EQ(closing.size(), 23);
    EXPECT_EQ(closing[0], QRegion(0, 0, w, h));
    for (int i = 1; i < 22; ++i) {
        // With a height of 132 each step takes 6 pixels from the bottom: 126 rows remain after
        // step 1 and 6 after step 21.
        const int top = host::units::nint(h - i * static_cast<double>(h) / 22);
        EXPECT_EQ(closing[i], QRegion(0, 0, w, top)) << i; // vanishing from the bottom edge upwards
    }
    // At the end the panel is hidden and its region cleared, so no cut-off shape is left for the
    // next opening.
    EXPECT_FALSE(p.panel()->isVisible());
    EXPECT_TRUE(p.panel()->mask().isEmpty());
}

TEST(McCalendarPopUp, AnimationRunsOnItsTimer) {
    Placed p = place();
    p.cal->setMode(2);
    p.cal->setAnimate(true);
    p.cal->PopUpCalendar();
    EXPECT_TRUE(p.cal->animating());
    // Here the event loop runs and the calendar's timer makes the steps, ending with the panel
    // visible and without a region.
    QTRY_VERIFY(!p.cal->animating());
    EXPECT_TRUE(p.panel()->isVisible());
    EXPECT_TRUE(p.panel()->mask().isEmpty());
    // Closing without animation is immediate even when Animate is on.
    p.cal->CollapseCalendar(false);
    EXPECT_FALSE(p.cal->animating());
    EXPECT_FALSE(p.panel()->isVisible());
    // There is no direction 4, so the result is empty and must be tested before it is used. In the
    // next lines step 11 of 22 is exactly half: 101 / 2 = 50.5 goes to the even 50, as a width for
    // direction 0 and as a height for direction 2.
    EXPECT_EQ(McCalendar::animationRect(4, 3, 22, 100, 100), std::nullopt);
    EXPECT_EQ(*McCalendar::animationRect(0, 11, 22, 101, 50), QRect(0, 0, 50, 50)); // 50.5 to the even 50
    EXPECT_EQ(*McCalendar::animationRect(2, 11, 22, 50, 101), QRect(0, 0, 50, 50));
}

TEST(McCalendarPopUp, FormMessagesHideAndMoveThePanel) {
    Placed p = place();
    p.cal->setMode(1);
    p.cal->PopUpCalendar();
    ASSERT_TRUE(p.panel()->isVisible());
    // The form moves: the panel follows without animation.
    QMoveEvent move(QPoint(40, 40), QPoint(0, 0));
    p.form->move(p.form->pos() + QPoint(40, 25));
    // The event is sent directly, so the reaction does not depend on when the platform reports the
    // move. Its coordinates are not the form's real ones; the expected place is worked out from
    // the control's actual position on the screen.
    QCoreApplication::sendEvent(p.form.get(), &move);
    const QPoint origin = p.cal->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(p.panel()->pos(), QPoint(origin.x(), origin.y() + p.cal->height() - 1));
    EXPECT_TRUE(p.cal->popupShown());
    // Minimising hides it, restoring shows it again; the pop-up stays open all along.
    p.form->setWindowState(Qt::WindowMinimized);
    // A state change event carries the old state; the new one is read from the window. The state
    // therefore has to be set on the form before the event is sent.
    QWindowStateChangeEvent minimised(Qt::WindowNoState);
    QCoreApplication::sendEvent(p.form.get(), &minimised);
    EXPECT_FALSE(p.panel()->isVisible());
    EXPECT_TRUE(p.cal->popupShown());
    p.form->setWindowState(Qt::WindowNoState);
    QWindowStateChangeEvent restored(Qt::WindowMinimized);
    QCoreApplication::sendEvent(p.form.get(), &restored);
    EXPECT_TRUE(p.panel()->isVisible());
    // A left press on the form closes it; the form still gets the press.
    click(p.form.get(), QPoint(280, 240));
    EXPECT_FALSE(p.cal->popupShown());
    EXPECT_FALSE(p.panel()->isVisible());
    // A resize of the form closes it as well.
    p.cal->PopUpCalendar();
    // This one is a real resize of a shown form, and processing the events lets it reach the
    // calendar.
    p.form->resize(320, 280);
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.cal->popupShown());
}

TEST(McCalendarPopUp, InsideAnMdiChildThePanelBelongsToTheFrame) {
    // The frame on the stack owns everything below it: the area, the MDI child and, through the
    // child, the form with its calendar. None of the plain pointers may be deleted here.
    QMainWindow frame;
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    frame.resize(600, 450);
    auto* form = new QWidget;
    auto* cal = new McCalendar(form, [] { return QDate(2024, 6, 14); });
    cal->setAmbient(ambient(true));
    cal->initProperties();
    cal->setGeometry(10, 10, 200, 140);
    QMdiSubWindow* child = area->addSubWindow(form);
    child->resize(300, 250);
    frame.show();
    child->show();
    QCoreApplication::processEvents();
    cal->setMode(1);
    cal->PopUpCalendar();
    ASSERT_TRUE(cal->popupShown());
    gdi::PictureBox* panel = cal->calendarPanel();
    // As a child of the frame the panel can extend beyond the MDI child, whose edges would clip it
    // if it belonged there. Unlike the pop-up of an ordinary form it is not a window of its own.
    EXPECT_EQ(panel->parentWidget(), &frame);
    EXPECT_FALSE(panel->isWindow());
    // Compared in screen coordinates because panel and control have different parents, so their
    // own positions cannot be compared.
    EXPECT_EQ(panel->mapToGlobal(QPoint(0, 0)), cal->mapToGlobal(QPoint(0, cal->height() - 1)));
    // Moving the MDI child moves the panel with it.
    child->move(child->pos() + QPoint(30, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->mapToGlobal(QPoint(0, 0)), cal->mapToGlobal(QPoint(0, cal->height() - 1)));
    // A press on the child form closes it.
    click(form, QPoint(form->width() - 5, form->height() - 5));
    EXPECT_FALSE(cal->popupShown());
    EXPECT_FALSE(panel->isVisible());
    // Back to Mode 0 the panel returns under the header box.
    cal->setMode(0);
    EXPECT_EQ(panel->parentWidget(), cal);
    EXPECT_TRUE(panel->isVisible());
}

TEST(McCalendarPopUp, HeaderArrowPointsAwayWhileOpenUnlessSensitive) {
    Placed p = place();
    p.cal->setMode(1);
    p.cal->setSensitive(false);
    // The drop button is the header height plus 10 wide, 28 pixels with a header of 18, so its
    // middle lies 14 pixels from the inner right edge. The glyph is tested along this centre line,
    // where its apex lies.
    const int x = p.cal->innerWidth() - (p.cal->HeaderHeight() + 10) / 2;
    // A reference and not a copy, so the same lambda sees the new picture after the header has
    // been painted again.
    const gdi::Surface& header = p.cal->headerSurface();
    auto glyphAt = [&](int y) {
        return header.pixel(x, y).value() == p.cal->glyphColor();
    };
    // Closed: pointing down from y = 0.2 × 18 (its apex lower).
    EXPECT_TRUE(glyphAt(6));
    // The arrow's base is near 3.6 and it narrows downwards, so 6 lies inside it and 13 is past
    // the apex.
    EXPECT_FALSE(glyphAt(13));
    p.cal->PopUpCalendar();
    // Paints at once, so that the pixels read next belong to the open state and do not wait for a
    // paint event.
    p.cal->PaintHeaderBox();
    // Open and not sensitive: pointing up from y = 0.6 × 18 (its apex higher).
    EXPECT_TRUE(glyphAt(9));
    // Now the base is near 10.8 with the apex above it: 9 is inside the arrow and 12 already below
    // it.
    EXPECT_FALSE(glyphAt(12));
}

TEST(McCalendarPopUp, CalendarCreatedAtRunTimeReactsToItsPanel) {
    Placed p = place();
    // This calendar was set up by initProperties and never read a store, so taking clicks must not
    // depend on readProperties having run.
    EXPECT_TRUE(p.cal->intercepting());
    p.cal->setValue(QDate(2024, 6, 10));
    click(p.panel(), nextYearArrow(p.cal));
    EXPECT_EQ(ymd(p.cal), QDate(2025, 6, 10));
}

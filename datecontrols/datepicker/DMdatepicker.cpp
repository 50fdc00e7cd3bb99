/*
 * Builds a drop-down date box from nested picture boxes, labels and shapes, and turns clicks on
 * them into a date text. The caption of txtXtext is the selected date itself; the Selected values
 * cut it up by character position. The grid is worked out from the captions of the month and year
 * displays, so changing either one through setMonthDisplay or setYearDisplay refills the 42 cells.
 * Picking a day or month writes a new text, which emits Change. Loading has a fixed order: date
 * positions, colours, language tables, then startUp, which needs all three. Painting goes through
 * DrawPicBack and DrawButton, called after property changes, presses and resizes.
 */
#include "datecontrols/datepicker/DMdatepicker.h"

#include "datecontrols/datepicker/LanguageTables.h"
#include "platform/forms/MessageBox.h"
#include "platform/host/Units.h"

#include <algorithm>
#include <QLocale>
#include <QRegularExpression>

using host::OleColor;
using host::units::nint;

namespace {

// The three tables below expand from one macro list, so a Colour value indexes the same entry in
// each. These names double as the property bag keys and as the names passed to notify; renaming an
// entry would make saved colours fall back to their defaults.
const char* const kColourNames[] = {
#define DM_NAME(name, def, pass) #name,
    DMDATEPICKER_COLOURS(DM_NAME)
#undef DM_NAME
};
// Used when the control is created, when properties are initialised and as the fallback for
// reading and writing. One table keeps all of these in agreement.
const OleColor kColourDefaults[] = {
#define DM_DEFAULT(name, def, pass) def,
    DMDATEPICKER_COLOURS(DM_DEFAULT)
#undef DM_DEFAULT
};
// Tells setColour whether a new value calls for ApplyColors at once. A colour marked false is
// merely stored and shows when some later painting or picking reads it.
const bool kColourPass[] = {
#define DM_PASS(name, def, pass) pass,
    DMDATEPICKER_COLOURS(DM_PASS)
#undef DM_PASS
};

// Compared with the colour exactly as stored, before system colours are resolved. DrawPicBack and
// DrawButton take a match as a request for a flat fill instead of a gradient.
constexpr OleColor kButtonFace = host::systemColor(host::sys::ButtonFace);

// The forms runtime's Val: the number at the start of a text (blanks skipped), 0 for none.
long long val(const QString& text) {
    // Reading stops at the first character that is no digit, so "07/2" gives 7 and "/2" gives 0.
    // Callers use that 0 to tell that a date field is not where they expect it. Numbers too large
    // for a long long also give 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// Pads 5 to "05" and leaves 12 or 2024 alone; negative numbers get no padding. The day and month
// positions in the date text depend on these two-character fields.
QString twoDigits(long long n) {
    return n < 10 && n >= 0 ? QStringLiteral("0%1").arg(n) : QString::number(n);
}

// The system's date separator (the character between the fields of its short date form).
QString dateSeparator() {
    // Takes the first character of the format that is neither letter nor blank: "dd.MM.yyyy" gives
    // ".". A format without one falls back to "/".
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace())
            return QString(c);
    return QStringLiteral("/");
}

// Whether a text reads as a date: three numeric fields separated by "/", "." or "-", forming a real
// date as day-month-year, month-day-year or year-month-day (two-digit years 00..29 in the 2000s,
// 30..99 in the 1900s).
bool isDateText(const QString& text) {
    // The back reference \2 demands the same separator twice: "01/02/2024" matches, "01/02-2024"
    // does not. The expression is static so that it is compiled once.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    // Goes by the number of digits, not by the value: "29" becomes 2029, "30" becomes 1930, while
    // three or four digits are taken as written.
    auto year = [](const QString& s) {
        const int y = s.toInt();
        if (s.size() <= 2)
            return y < 30 ? 2000 + y : 1900 + y;
        return y;
    };
    const int a = m.captured(1).toInt(), b = m.captured(3).toInt();
    if (m.captured(1).size() >= 3) // year first
        return QDate(year(m.captured(1)), b, m.captured(4).toInt()).isValid();
    const int y = year(m.captured(4));
    // Either order is enough, so "13/02/2024" and "02/13/2024" both pass whatever DateFormat says.
    // Callers that need the month at a given position therefore check it themselves.
    return QDate(y, b, a).isValid() || QDate(y, a, b).isValid();
}

} // namespace

// Indexes the table without a range check, as colourDefault does too; c must be a real colour
// below ColourCount.
const char* DMdatepicker::colourName(Colour c) {
    return kColourNames[c];
}

OleColor DMdatepicker::colourDefault(Colour c) {
    return kColourDefaults[c];
}

// ---- Creation ---------------------------------------------------------------------------------

DMdatepicker::DMdatepicker(QWidget* parent, datecontrols::Clock clock)
    : host::Control(parent), clock_(std::move(clock)) {
    for (int c = 0; c < ColourCount; ++c)
        colours_[static_cast<size_t>(c)] = kColourDefaults[c];
    // The parts must exist before connectParts attaches to them and before setTextValue writes
    // into txtXtext.
    buildParts();
    connectParts();
    // A held spin button steps the year four times a second. The first timer step comes 250 ms
    // after the press, so a shorter press leaves the stepping to the click alone.
    tmrUp.setInterval(250);
    tmrDown.setInterval(250);
    resize(host::units::twipsToPixels(1455), host::units::twipsToPixels(255));
    setTextValue(todayText());
}

// The picture boxes were given this control or one another as parent, so Qt deletes them with it
// and nothing is left to do here.
DMdatepicker::~DMdatepicker() = default;

// Converts at 15 twips to the pixel and rounds position and size separately: 1455 by 255 twips
// becomes 97 by 17 pixels, and a width of 2545 becomes 170. The right edge is thus the sum of two
// rounded values, not a rounded sum.
QRect DMdatepicker::twipsRect(double l, double t, double w, double h) {
    return QRect(nint(l / 15.0), nint(t / 15.0), nint(w / 15.0), nint(h / 15.0));
}

void DMdatepicker::placeBox(gdi::PictureBox* box, double l, double t, double w, double h) {
    box->setGeometry(twipsRect(l, t, w, h));
}

// Coordinates are relative to the box a part lies in, not to the control. The closed box
// picDropDown and the panel picCalendar sit directly on the control; the month, year, day and list
// boxes lie inside the panel and are hidden along with it.
void DMdatepicker::buildParts() {
    picDropDown = new gdi::PictureBox(this);
    placeBox(picDropDown, 0, 0, 1455, 255);
    btnCombo = new gdi::PictureBox(picDropDown);
    placeBox(btnCombo, 1080, 15, 270, 235);
    txtXtext = picDropDown->addLabel();
    txtXtext->setGeometry(twipsRect(90, 30, 480, 195));
    txtXtext->setOpaque(false);
    shpBorder = picDropDown->addShape();
    shpBorder->setGeometry(twipsRect(0, 0, 1365, 270));

    picCalendar = new gdi::PictureBox(this);
    placeBox(picCalendar, 0, 255, 2730, 2895);
    picCalendar->hide();

    picMonth = new gdi::PictureBox(picCalendar);
    placeBox(picMonth, 90, 105, 1335, 285);
    txtMonth = picMonth->addLabel();
    txtMonth->setGeometry(twipsRect(60, 45, 510, 195));
    txtMonth->setOpaque(false);
    btnMonthDown = new gdi::PictureBox(picMonth);
    placeBox(btnMonthDown, 1050, 0, 285, 285);
    shpMonth = picMonth->addShape();
    shpMonth->setGeometry(twipsRect(0, 0, 1335, 285));

    picYear = new gdi::PictureBox(picCalendar);
    placeBox(picYear, 1785, 105, 855, 285);
    txtSpin = picYear->addLabel();
    txtSpin->setGeometry(twipsRect(60, 45, 360, 195));
    txtSpin->setOpaque(false);
    // The two spin buttons share the 19-pixel height of the year box: the upper one takes rows 0
    // to 8, the lower one rows 10 to 18, which leaves one row between them.
    btnSpinUp = new gdi::PictureBox(picYear);
    placeBox(btnSpinUp, 570, 0, 285, 135);
    btnSpinDown = new gdi::PictureBox(picYear);
    placeBox(btnSpinDown, 570, 155, 285, 135);
    shpYear = picYear->addShape();
    shpYear->setGeometry(twipsRect(0, 0, 855, 285));

    picDayNames = new gdi::PictureBox(picCalendar);
    placeBox(picDayNames, 90, 480, 2545, 300);
    // These are starting widths. applyPartFonts switches the day initials to auto-size, after
    // which their captions decide the width.
    static const int initialWidths[7] = {165, 135, 195, 135, 120, 135, 135};
    for (int i = 0; i < 7; ++i) {
        gdi::Label* l = picDayNames->addLabel();
        l->setGeometry(twipsRect(120 + 360 * i, 60, initialWidths[i], 195));
        lblDay[static_cast<size_t>(i)] = l;
    }
    shpDayNamesBorder = picDayNames->addShape();
    shpDayNamesBorder->setGeometry(twipsRect(0, 0, 2545, 300));

    picDays = new gdi::PictureBox(picCalendar);
    placeBox(picDays, 90, 840, 2545, 1545);
    // Six rows of seven, numbered row by row. Cell 16 is column 2, row 2, so its left edge is 60 +
    // 720 = 780 twips and its top 45 + 480 = 525. FillMonthGrid repeats these offsets and pitches
    // to place the frame around today, so both places must change together.
    for (int i = 0; i < 42; ++i) {
        gdi::Label* l = picDays->addLabel();
        l->setGeometry(twipsRect(60 + 360 * (i % 7), 45 + 240 * (i / 7), 255, 255));
        l->setAlignment(gdi::Label::AlignCenter);
        l->setOpaque(false);
        lblNumbers[static_cast<size_t>(i)] = l;
    }
    // This position is provisional; FillMonthGrid moves the frame onto today's cell or hides it.
    shpDayNow = picDays->addShape();
    shpDayNow->setGeometry(twipsRect(2280, 1320, 315, 240));
    shpDays = picDays->addShape();
    shpDays->setGeometry(twipsRect(0, 0, 2545, 1545));

    // The month list lies over the day rows when it is shown.
    picMonthList = new gdi::PictureBox(picCalendar);
    placeBox(picMonthList, 90, 375, 1335, 2415);
    // Twelve rows of 195 twips take 2340 of the box's 2415, so the whole list fits without
    // scrolling.
    for (int i = 0; i < 12; ++i) {
        gdi::Label* l = picMonthList->addLabel();
        l->setGeometry(twipsRect(45, 195 * i, 1275, 195));
        lblMonth[static_cast<size_t>(i)] = l;
    }
    shpMonthNames = picMonthList->addShape();
    shpMonthNames->setGeometry(twipsRect(0, 0, 1335, 2415));
    picMonthList->hide();

    lblToday = picCalendar->addLabel();
    lblToday->setGeometry(twipsRect(120, 2500, 2535, 255));
    lblToday->setAlignment(gdi::Label::AlignCenter);
    lblToday->setOpaque(false);
    shpCalendar = picCalendar->addShape();
    shpCalendar->setGeometry(twipsRect(0, 0, 2730, 2895));

    applyPartFonts();
}

// Runs when the parts are built and again when properties are initialised or read, so that the
// family follows the ambient font in force by then. The size stays fixed at 8 points, whatever
// size the host uses.
void DMdatepicker::applyPartFonts() {
    // The parts' labels are laid out for an 8-point face; the family is the host's.
    QFont f(ambient().font.family());
    f.setPointSizeF(8);
    QFont bold = f;
    bold.setBold(true);
    for (gdi::Label* l : {txtXtext, txtMonth, txtSpin})
        l->setFont(f);
    // The month and year displays grow with their text.
    txtMonth->setAutoSize(true);
    txtSpin->setAutoSize(true);
    for (gdi::Label* l : lblMonth)
        l->setFont(f);
    for (gdi::Label* l : lblDay) {
        l->setFont(bold);
        l->setAutoSize(true);
    }
    for (gdi::Label* l : lblNumbers)
        l->setFont(f);
    lblToday->setFont(bold);
}

void DMdatepicker::connectParts() {
    // Handles the look of a button and its repeat timer; what the button does hangs on the
    // separate click connections below. The inner handlers copy button and timer because they
    // outlive this call. A null timer means the button does not repeat.
    auto pressHandlers = [this](gdi::PictureBox* button, QTimer* timer) {
        connect(button, &gdi::PictureBox::mouseDown, this, [this, button, timer] {
            buttonPressed(button, true);
            if (timer)
                timer->start();
        });
        connect(button, &gdi::PictureBox::mouseUp, this, [this, button, timer] {
            buttonPressed(button, false);
            if (timer)
                timer->stop();
        });
    };
    pressHandlers(btnCombo, nullptr);
    pressHandlers(btnMonthDown, nullptr);
    pressHandlers(btnSpinUp, &tmrUp);
    pressHandlers(btnSpinDown, &tmrDown);
    connect(btnCombo, &gdi::PictureBox::click, this, &DMdatepicker::ToggleDropDown);
    connect(btnMonthDown, &gdi::PictureBox::click, this, &DMdatepicker::ToggleMonthList);
    connect(btnSpinUp, &gdi::PictureBox::click, this, &DMdatepicker::YearUp);
    connect(btnSpinDown, &gdi::PictureBox::click, this, &DMdatepicker::YearDown);
    connect(&tmrUp, &QTimer::timeout, this, &DMdatepicker::YearUp);
    connect(&tmrDown, &QTimer::timeout, this, &DMdatepicker::YearDown);
    // Turns the label reported by the box into its cell number. A label that is not one of the 42
    // cells gives -1, which PickDay ignores; entryOf and PickMonth work the same way for the month
    // list.
    auto cellOf = [this](gdi::Label* l) {
        const auto it = std::find(lblNumbers.begin(), lblNumbers.end(), l);
        return it == lblNumbers.end() ? -1 : static_cast<int>(it - lblNumbers.begin());
    };
    auto entryOf = [this](gdi::Label* l) {
        const auto it = std::find(lblMonth.begin(), lblMonth.end(), l);
        return it == lblMonth.end() ? -1 : static_cast<int>(it - lblMonth.begin());
    };
    connect(picDays, &gdi::PictureBox::labelClick, this,
            [this, cellOf](gdi::Label* l) { PickDay(cellOf(l)); });
    // Picks the day again, which is harmless for the same cell apart from one more Change, and
    // then closes the panel. The toggle runs even if the cell is empty and PickDay did nothing.
    connect(picDays, &gdi::PictureBox::labelDblClick, this, [this, cellOf](gdi::Label* l) {
        PickDay(cellOf(l));
        ToggleDropDown();
    });
    connect(picMonthList, &gdi::PictureBox::labelClick, this,
            [this, entryOf](gdi::Label* l) { PickMonth(entryOf(l)); });
    // Closes the month list and not the panel, so a day can still be picked in the new month.
    connect(picMonthList, &gdi::PictureBox::labelDblClick, this, [this, entryOf](gdi::Label* l) {
        PickMonth(entryOf(l));
        setMonthListShown(false);
    });
}

// ---- Lifecycle --------------------------------------------------------------------------------

void DMdatepicker::initProperties() {
    picCalendar->resize(host::units::twipsToPixels(2730), host::units::twipsToPixels(2890));
    picCalendar->hide();
    picMonth->resize(host::units::twipsToPixels(1335), host::units::twipsToPixels(285));
    picMonth->show();
    picMonthList->resize(host::units::twipsToPixels(1335), host::units::twipsToPixels(2500));
    setMonthListShown(false);
    for (int c = 0; c < ColourCount; ++c)
        colours_[static_cast<size_t>(c)] = kColourDefaults[c];
    startDate_.clear();
    language_ = 0;
    style_ = 1;
    enabled_ = true;
    dateFormat_ = QStringLiteral("0");
    firstWeekDay_ = 1;
    applyPartFonts();
    // A new control gets its tables, colours and grid at once, as a loaded one does.
    setDayPositions();
    // Comes before startUp because it gives all day cells their ordinary text colour; run
    // afterwards, it would take the selected colour off the cell that startUp marks.
    ApplyColors();
    // Needed before startUp, which puts a month name into the display and then finds the month
    // again by comparing that caption with the table.
    LoadLanguageTables();
    startUp(QString());
    // ApplyColors switches the widget on for an enabled control but leaves it alone for a disabled
    // one, so the state is also set here.
    QWidget::setEnabled(enabled_);
}

void DMdatepicker::readProperties(const host::PropertyBag& bag) {
    // A colour missing from the bag gets its default. Language, Style and FirstWeekDay are taken
    // as stored, without a range check; a language outside the tables later yields empty names.
    for (int c = 0; c < ColourCount; ++c)
        colours_[static_cast<size_t>(c)] =
            static_cast<OleColor>(bag.readLong(QString::fromLatin1(kColourNames[c]), kColourDefaults[c]));
    enabled_ = bag.readBoolean(QStringLiteral("Enabled"), true);
    startDate_ = bag.readString(QStringLiteral("StartDate"), QString());
    language_ = bag.readInteger(QStringLiteral("Language"), 0);
    style_ = bag.readInteger(QStringLiteral("Style"), 1);
    // Kept as text and turned into a number by DateFormat(). Text that does not start with a
    // number counts as 0, which means day first.
    dateFormat_ = bag.readString(QStringLiteral("DateFormat"), QStringLiteral("0"));
    firstWeekDay_ = bag.readInteger(QStringLiteral("FirstWeekDay"), 1);
    applyPartFonts();
    setDayPositions();
    ApplyColors();
    LoadLanguageTables();
    // If the stored text cannot be used, startUp shows today's date but leaves startDate_ as it
    // is, so the stored text is written back unchanged on the next save.
    startUp(startDate_);
    QWidget::setEnabled(enabled_);
}

// Each default given here has to equal the one in readProperties, so that a value equal to its
// default comes back the same even if it was not stored. The date shown is not saved; StartDate is
// what persists.
void DMdatepicker::writeProperties(host::PropertyBag& bag) const {
    for (int c = 0; c < ColourCount; ++c)
        bag.writeLong(QString::fromLatin1(kColourNames[c]), colours_[static_cast<size_t>(c)],
                      kColourDefaults[c]);
    bag.writeBoolean(QStringLiteral("Enabled"), enabled_, true);
    bag.writeString(QStringLiteral("StartDate"), startDate_, QString());
    bag.writeInteger(QStringLiteral("Language"), language_, 0);
    bag.writeInteger(QStringLiteral("Style"), style_, 1);
    bag.writeString(QStringLiteral("DateFormat"), dateFormat_, QStringLiteral("0"));
    bag.writeInteger(QStringLiteral("FirstWeekDay"), firstWeekDay_, 1);
}

QString DMdatepicker::todayText() const {
    const QDate now = datecontrols::today(clock_);
    // This text takes the system's separator, while PickDay and PickMonth write "/". Both are one
    // character wide, which keeps the second field at position 4. With "/" as separator, 5 March
    // 2024 reads "05/03/2024" for DateFormat 0 and "03/05/2024" otherwise.
    const QString sep = dateSeparator();
    const QString d = twoDigits(now.day()), m = twoDigits(now.month());
    const QString y = QStringLiteral("%1").arg(now.year(), 4, 10, QLatin1Char('0'));
    return DateFormat() == 0 ? d + sep + m + sep + y : m + sep + d + sep + y;
}

void DMdatepicker::startUp(const QString& startDate) {
    // A stored start date that is no date or has no month 1..12 gives way to today's date.
    QString text = startDate;
    // Positions count from 1 and mid counts from 0, hence the minus 1. With the month at position
    // 4, "15/08/2024" gives "08". "5/3/2024" gives "/2", which reads as 0, so a text without
    // leading zeros gives way to today.
    const long long storedMonth = val(startDate.mid(monthPos_ - 1, 2));
    if (text.isEmpty() || !isDateText(text) || storedMonth < 1 || storedMonth > 12)
        text = todayText();
    setTextValue(text);
    // The text's month, kept aside: the year display's grid fill reads the month display, which
    // still shows the month of before.
    const int month = static_cast<int>(std::clamp<long long>(val(text.mid(monthPos_ - 1, 2)), 1, 12));
    currentMonth_ = month;
    setYearDisplay(text.right(4));
    // Corrects the grid that setYearDisplay has just filled for the old month. That fill also
    // overwrote currentMonth_, which is why the local month is used here.
    setMonthDisplay(monthNameOf(month - 1));
    markSelectedMonth(month - 1);
    // setMonthDisplay skips the grid when the caption is blank, as it is for a language without
    // month names; this call fills it in that case too.
    FillMonthGrid();
    const long long day = val(text.mid(dayPos_ - 1, 2));
    if (day > 0) {
        // The cell is marked directly and not through PickDay, which would rewrite the text with
        // "/" separators and emit Change a second time. A day the month does not have matches no
        // cell and leaves nothing marked.
        for (int i = 0; i < 42; ++i) {
            gdi::Label* cell = lblNumbers[static_cast<size_t>(i)];
            if (!cell->caption().isEmpty() && val(cell->caption()) == day) {
                cell->setOpaque(true);
                cell->setForeColor(DaySelectedForeColor());
                cell->setBackColor(DaySelectedBackColor());
                selectedCell_ = i;
            }
        }
    }
}

// ---- Properties -------------------------------------------------------------------------------

QString DMdatepicker::Text() const {
    return txtXtext->caption();
}

// Accepts any text without a check. The month and year displays and the marked cell stay as they
// are; the values derived from the text follow it at once.
void DMdatepicker::setText(const QString& v) {
    setTextValue(v);
    notify("Text");
}

// Other code changes the text through here so that Change goes out with it. Change is emitted even
// when the new text equals the old one.
void DMdatepicker::setTextValue(const QString& v) {
    txtXtext->setCaption(v);
    emit Change();
}

void DMdatepicker::setColour(Colour c, OleColor v) {
    colours_[static_cast<size_t>(c)] = v;
    notify(kColourNames[c]);
    if (kColourPass[c])
        ApplyColors();
}

// Refused text brings up a message and leaves the old value and the host's notification alone. The
// month is checked at its place under the current DateFormat: for day first, "02/13/2024" is a
// real date but has 13 where the month belongs, so it is refused. An accepted value is stored for
// the next load; the date shown does not change.
void DMdatepicker::setStartDate(const QString& v) {
    const long long month = val(v.mid(monthPos_ - 1, 2));
    if (!isDateText(v) || month < 1 || month > 12) {
        forms::msgBox(v + QStringLiteral("\r\n") + QStringLiteral(" Is an invalid date"), forms::Buttons::Ok,
                      forms::Icon::Exclamation, QStringLiteral("Error"));
        return;
    }
    startDate_ = v;
    notify("StartDate");
}

void DMdatepicker::setLanguage(int v) {
    language_ = v;
    // The new names must be in place before the month display changes. The caption is translated
    // back into a month by looking it up in the table, and a caption not found there would count
    // as January.
    LoadLanguageTables();
    setMonthDisplay(monthNameOf(currentMonth_ - 1));
    ApplyColors();
    notify("Language");
}

void DMdatepicker::setStyle(int v) {
    style_ = v;
    ApplyColors();
    notify("Style");
}

void DMdatepicker::setEnabledProperty(bool v) {
    enabled_ = v;
    QWidget::setEnabled(v);
    ApplyColors();
    notify("Enabled");
}

int DMdatepicker::DateFormat() const {
    return static_cast<int>(val(dateFormat_));
}

void DMdatepicker::setDateFormat(int v) {
    dateFormat_ = QString::number(v);
    setDayPositions();
    notify("DateFormat");
}

// Gives the places, counted from 1, of the two leading fields: "15/08/2024" has its day at 1 and
// month at 4, "08/15/2024" the reverse. Any DateFormat other than 0 means month first. Must run
// after each change of dateFormat_, since startUp and the Selected values read these positions.
void DMdatepicker::setDayPositions() {
    if (DateFormat() == 0) {
        dayPos_ = 1;
        monthPos_ = 4;
    } else {
        dayPos_ = 4;
        monthPos_ = 1;
    }
}

void DMdatepicker::setFirstWeekDay(int v) {
    firstWeekDay_ = v;
    // The headings and the cells are shifted separately, here and in FillMonthGrid. Both have to
    // follow a new first weekday, or the day numbers would stand under the wrong headings.
    LoadLanguageTables();
    ApplyColors();
    FillMonthGrid();
    notify("FirstWeekDay");
}

// ---- Read-only values -------------------------------------------------------------------------

QString DMdatepicker::SelectedDay() const {
    // Cuts two characters out of whatever the text holds, without checking that it is a date. An
    // empty text gives an empty string.
    return Text().mid(dayPos_ - 1, 2);
}

QString DMdatepicker::SelectedMonth() const {
    return Text().mid(monthPos_ - 1, 2);
}

QString DMdatepicker::SelectedYear() const {
    return Text().trimmed().isEmpty() ? QString() : Text().right(4);
}

QString DMdatepicker::SelectedYearShort() const {
    return Text().right(2);
}

QString DMdatepicker::SelectedDateShort() const {
    // The first six characters include the second separator: "15/08/2024" gives "15/08/" and "24",
    // joined to "15/08/24".
    return Text().left(6) + Text().right(2);
}

QString DMdatepicker::SelectedMonthName() const {
    if (Text().trimmed().isEmpty())
        return QString();
    // Reads the month from the text, not from the month display, and gives an empty string when
    // the number is not 1 to 12.
    const long long month = val(SelectedMonth());
    return month >= 1 && month <= 12 ? monthNameOf(static_cast<int>(month) - 1) : QString();
}

QString DMdatepicker::SelectedDayName() const {
    // The weekday is not calculated from the date but taken from the column of the marked cell:
    // cell 16 lies in column 2. This works because the tables hold the names in column order,
    // already shifted by FirstWeekDay.
    return dayNameOfColumn(selectedCell_ % 7);
}

QString DMdatepicker::SelectedFullDate() const {
    if (Text().trimmed().isEmpty())
        return QString();
    const QString blank = QStringLiteral(" ");
    // With English names, 15 August 2024 reads "Thursday 15 August 2024" for day first and "August
    // Thursday 15 2024" otherwise.
    if (DateFormat() == 0)
        return SelectedDayName() + blank + SelectedDay() + blank + SelectedMonthName() + blank +
               Text().right(4);
    return SelectedMonthName() + blank + SelectedDayName() + blank + SelectedDay() + blank + Text().right(4);
}

// ---- Language tables --------------------------------------------------------------------------

namespace {
// The table slot of a language: 0..6 (slot 6 is never filled), -1 outside the tables.
int slotOf(int language) {
    return language >= 0 && language <= 6 ? language : -1;
}
} // namespace

// Counts months from 0 and answers a month or language out of range with an empty string. Callers
// pass their values unchecked and rely on that; setMonthDisplay, for one, leaves the grid alone
// for such a blank name.
QString DMdatepicker::monthNameOf(int month0) const {
    const int slot = slotOf(language_);
    return slot < 0 || month0 < 0 || month0 > 11 ? QString() : monthNames_[month0][slot];
}

// The argument is a column of the grid, not a fixed weekday, because LoadLanguageTables reorders
// the rows.
QString DMdatepicker::dayNameOfColumn(int column) const {
    const int slot = slotOf(language_);
    return slot < 0 || column < 0 || column > 6 ? QString() : dayNames_[column][slot];
}

QString DMdatepicker::dayInitialOfColumn(int column) const {
    const int slot = slotOf(language_);
    return slot < 0 || column < 0 || column > 6 ? QString() : dayInitials_[column][slot];
}

void DMdatepicker::LoadLanguageTables() {
    const int language = language_;
    // Loads the names in their base order, and the reordering further down starts from that.
    // Without this fresh load a second call would shift names that were already shifted.
    if (language >= 0 && language < datepicker::kLanguages) {
        const QDate now = datecontrols::today(clock_);
        const QString sep = dateSeparator();
        lblToday->setCaption(datepicker::todayWordOf(language) + twoDigits(now.day()) + sep +
                             twoDigits(now.month()) + sep +
                             QStringLiteral("%1").arg(now.year(), 4, 10, QLatin1Char('0')));
        for (int m = 0; m < 12; ++m)
            monthNames_[m][language] = datepicker::monthNameOf(language, m);
        for (int w = 0; w < 7; ++w) {
            dayInitials_[w][language] = datepicker::dayInitialOf(language, w);
            dayNames_[w][language] = datepicker::dayNameOf(language, w);
        }
    }
    const int slot = slotOf(language);
    if (slot >= 0) {
        // Copies are needed because the rows are rewritten in place; reading straight from the
        // tables would pick up names already moved in the same loop.
        QString initials[7], names[7];
        for (int w = 0; w < 7; ++w) {
            initials[w] = dayInitials_[w][slot];
            names[w] = dayNames_[w][slot];
        }
        for (int r = 0; r < 7; ++r) {
            const int weekday = datepicker::dayOrder(r, firstWeekDay_);
            dayInitials_[r][slot] = initials[weekday];
            dayNames_[r][slot] = names[weekday];
        }
    }
    for (int m = 0; m < 12; ++m)
        lblMonth[static_cast<size_t>(m)]->setCaption(monthNameOf(m));
    for (int r = 0; r < 7; ++r)
        lblDay[static_cast<size_t>(r)]->setCaption(dayInitialOfColumn(r));
}

// ---- The month grid and navigation ------------------------------------------------------------

std::array<int, 42> DMdatepicker::monthGridDays(int year, int month, int firstWeekDay) {
    // Starts with zeros, and 0 stands for an empty cell before the 1st or after the last day.
    std::array<int, 42> cells{};
    const int days = datecontrols::daysInMonth(year, month);
    // The remainder of a negative number is negative in C++, hence the added 7. With the 1st on
    // weekday 1 and firstWeekDay 2, the difference -1 becomes 6, so the 1st goes into the last
    // column. The largest start is 6, and 6 + 31 days use 37 of the 42 cells.
    const int start = ((datecontrols::weekdayOf(year, month, 1) - firstWeekDay) % 7 + 7) % 7;
    for (int d = 1; d <= days; ++d)
        cells[static_cast<size_t>(start + d - 1)] = d;
    return cells;
}

// The month is kept as a caption, so it is found by comparing with the names of the current
// language. The fallback covers a caption that matches none: FillMonthGrid falls back to January,
// PickDay to the month it already had.
int DMdatepicker::displayedMonth(int fallback) const {
    const QString caption = txtMonth->caption();
    for (int m = 0; m < 12; ++m)
        if (caption == monthNameOf(m))
            return m + 1;
    return fallback;
}

long long DMdatepicker::displayedYear() const {
    return val(txtSpin->caption());
}

// A blank caption is shown but leaves the grid as it was. A caller that changes month and year
// together goes through two fills, the first with one of the two still old; the second settles it.
void DMdatepicker::setMonthDisplay(const QString& caption) {
    txtMonth->setCaption(caption);
    if (!caption.trimmed().isEmpty())
        FillMonthGrid();
}

void DMdatepicker::setYearDisplay(const QString& caption) {
    txtSpin->setCaption(caption);
    if (!caption.trimmed().isEmpty())
        FillMonthGrid();
}

// Rewrites the day numbers, the bold face and the frame of today, and resets currentMonth_ from
// the display. The background and colour of the selected cell are not touched here; PickDay and
// PickMonth take care of them.
void DMdatepicker::FillMonthGrid() {
    currentMonth_ = displayedMonth(1);
    const long long year = displayedYear();
    const std::array<int, 42> days = monthGridDays(static_cast<int>(year), currentMonth_, firstWeekDay_);
    const QDate now = datecontrols::today(clock_);
    // Today is looked for only if the displayed month and year are the current ones. Its day is
    // then certain to be in the grid, so todayCell_ has been set by this same loop before the
    // frame uses it.
    const bool current = now.year() == year && now.month() == currentMonth_;
    for (int i = 0; i < 42; ++i) {
        gdi::Label* cell = lblNumbers[static_cast<size_t>(i)];
        const int d = days[static_cast<size_t>(i)];
        cell->setCaption(d == 0 ? QString() : QString::number(d));
        const bool today = current && d == now.day();
        cell->setBold(today);
        if (today)
            todayCell_ = i;
    }
    if (current) {
        // For cell 16, column and row are both 2, so the frame starts at 750 by 510 twips, pixel
        // 50 by 34. The cell itself starts at pixel 52 by 35, so the frame stands two pixels to
        // the left and one above.
        const int c = todayCell_ % 7, r = todayCell_ / 7;
        shpDayNow->setGeometry(twipsRect(60 + 360 * c - 30, 45 + 240 * r - 15, 315, 240));
        shpDayNow->setVisible(true);
        picDays->bringToFront(shpDayNow);
    } else {
        shpDayNow->setVisible(false);
    }
}

void DMdatepicker::PickDay(int cell) {
    if (cell < 0 || cell > 41)
        return;
    gdi::Label* picked = lblNumbers[static_cast<size_t>(cell)];
    // An empty cell is no day: nothing changes, the selection included.
    if (picked->caption().isEmpty())
        return;
    // Set before the text because SelectedDayName depends on it, and a listener of Change may ask
    // for that name during the signal.
    selectedCell_ = cell;
    currentMonth_ = displayedMonth(currentMonth_);
    // Takes the mark off all cells and not just the former one, so that a single cell stays
    // opaque. Cells that are not opaque let the gradient of picDays show through.
    for (gdi::Label* l : lblNumbers) {
        l->setOpaque(false);
        l->setBackColor(DaysBackColor());
        l->setForeColor(DaysForeColor());
    }
    picked->setOpaque(true);
    picked->setBackColor(DaySelectedBackColor());
    picked->setForeColor(DaySelectedForeColor());
    const QString day = twoDigits(val(picked->caption()));
    const QString month = twoDigits(currentMonth_);
    // The year comes from the display, not from the old text. A year reached with the spin buttons
    // enters the date at this point. Day 5 in March 2024 gives "05/03/2024", or "03/05/2024" for
    // month first.
    const QString year = txtSpin->caption();
    const QString slash = QStringLiteral("/");
    setTextValue(DateFormat() == 0 ? day + slash + month + slash + year : month + slash + day + slash + year);
}

// Counts months from 0. A single entry becomes opaque with the selected colours and the rest go
// back to plain, so no separate record of the former entry is needed.
void DMdatepicker::markSelectedMonth(int month0) {
    for (int m = 0; m < 12; ++m) {
        gdi::Label* entry = lblMonth[static_cast<size_t>(m)];
        const bool picked = m == month0;
        entry->setOpaque(picked);
        entry->setForeColor(picked ? MonthListSelectedForeColor() : MonthListForeColor());
        entry->setBackColor(picked ? MonthListSelectedBackColor() : MonthListBackColor());
    }
    picMonthList->present();
}

void DMdatepicker::PickMonth(int entry) {
    if (entry < 0 || entry > 11)
        return;
    markSelectedMonth(entry);
    // Refills the grid for the new month. The search for the day further down needs these new
    // cells.
    setMonthDisplay(lblMonth[static_cast<size_t>(entry)]->caption());
    for (gdi::Label* l : lblNumbers) {
        l->setOpaque(false);
        l->setForeColor(DaysForeColor());
    }
    const QString month = twoDigits(entry + 1);
    const QString year = txtSpin->caption();
    const QString slash = QStringLiteral("/");
    const QString text = Text();
    // Keeps the day characters and replaces month and year, so for a moment the text may name a
    // day the month lacks. Going from 31 January to April 2024 writes "31/04/2024"; the grid then
    // ends at 30, and PickDay turns the text into "30/04/2024". Listeners receive Change for both
    // texts.
    setTextValue(DateFormat() == 0 ? text.left(2) + slash + month + slash + year
                                   : month + slash + text.mid(3, 2) + slash + year);
    // A text without a readable day gives 0. That matches no cell and is not beyond the last day,
    // so no cell is picked and the text stays as written above.
    const long long day = val(SelectedDay());
    int lastCell = -1, lastDay = 0, match = -1;
    for (int i = 0; i < 42; ++i) {
        const QString caption = lblNumbers[static_cast<size_t>(i)]->caption();
        if (caption.isEmpty())
            continue;
        const long long d = val(caption);
        if (d == day)
            match = i;
        if (d > lastDay) {
            lastDay = static_cast<int>(d);
            lastCell = i;
        }
    }
    if (match >= 0)
        PickDay(match);
    else if (day > lastDay && lastCell >= 0)
        PickDay(lastCell); // the month is shorter than the day: its last day is taken
}

// Changes the display and the grid; the selected text keeps its year until a day or month is
// picked. Serves both the click and the repeat timer.
void DMdatepicker::YearUp() {
    const long long next = displayedYear() + 1;
    if (next > 1950)
        setYearDisplay(QString::number(next));
}

void DMdatepicker::YearDown() {
    const long long next = displayedYear() - 1;
    // The lowest year this button reaches is 1951: from there the next value is 1950, which fails
    // the test, and the display stays.
    if (next > 1950)
        setYearDisplay(QString::number(next));
}

bool DMdatepicker::panelShown() const {
    // isHidden reports the panel's own state. isVisible would also be false while a parent is not
    // yet on screen, and an open panel would then be taken for a closed one.
    return !picCalendar->isHidden();
}

bool DMdatepicker::monthListShown() const {
    return !picMonthList->isHidden();
}

void DMdatepicker::setMonthListShown(bool shown) {
    // The list covers part of the day rows, so the year box and the cells are switched off while
    // it is open. Each way of closing the list must come through here to switch them on again.
    picYear->setEnabled(!shown);
    for (gdi::Label* l : lblNumbers)
        l->setEnabled(!shown);
    picMonthList->setVisible(shown);
    if (shown)
        picMonthList->raise();
}

void DMdatepicker::ToggleMonthList() {
    setMonthListShown(!monthListShown());
}

void DMdatepicker::ToggleDropDown() {
    // The panel opens and closes by resizing the control; the resize handling lays the box out.
    if (!panelShown()) {
        // Shown before the resize because resizeEvent asks panelShown() to choose between the open
        // and the closed layout. Otherwise the frame of the closed box would be stretched over the
        // whole control.
        picCalendar->show();
        picCalendar->raise();
        int w = width();
        // The control widens if the closed box is narrower than the panel. shpBorder is not
        // resized meanwhile, so it remembers the closed size.
        if (shpBorder->geometry().width() < picCalendar->width())
            w = picCalendar->width();
        resize(w, picCalendar->y() + picCalendar->height());
    } else {
        // Hidden before the control shrinks, so that the resize is laid out as a closed box. The
        // size to return to is the one shpBorder kept while the panel was open.
        picCalendar->hide();
        // Closing hides the month list, and the spin box and the cells take input again.
        setMonthListShown(false);
        resize(shpBorder->geometry().width(), shpBorder->geometry().height());
    }
}

// ---- Resizing ---------------------------------------------------------------------------------

void DMdatepicker::resizeEvent(QResizeEvent* event) {
    host::Control::resizeEvent(event);
    // The resize further down can bring in a nested resize event. The nested one stops here, and
    // the outer call then lays out and paints once with the final size.
    if (inResize_)
        return;
    inResize_ = true;
    if (panelShown()) {
        // While the panel is open the height is fixed, and any other height is put back. With a
        // 17-pixel box and the panel's 193-pixel frame it comes to 193 + 17 + 2 = 212.
        const int h = shpCalendar->geometry().height() + shpBorder->geometry().height() + 2;
        if (height() != h)
            resize(width(), h);
    }
    inResize_ = false;
    layoutClosedBox();
    repaintAfterResize();
}

void DMdatepicker::layoutClosedBox() {
    if (!panelShown()) {
        shpBorder->setGeometry(QRect(0, 0, width(), height()));
        QRect text = txtXtext->geometry();
        // What the button leaves, less three pixels: 97 - 3 - 18 = 76. The limit of 0 keeps a very
        // narrow control from producing a negative width.
        text.setWidth(std::max(0, shpBorder->geometry().width() - 3 - btnCombo->width()));
        // Centres the label and moves it down one pixel: a 13-pixel label in a 17-pixel box gets
        // 8.5 - 6.5 + 1 = 3.
        text.moveTop(nint(shpBorder->geometry().height() / 2.0 - text.height() / 2.0 + 1));
        txtXtext->setGeometry(text);
        picDropDown->resize(shpBorder->geometry().width(), height());
        // The panel starts one pixel higher than the end of the box, so that the two borders share
        // a line.
        picCalendar->move(0, shpBorder->geometry().height() - 1);
    }
    // Also runs while the panel is open. It takes its measures from shpBorder, not from the
    // control, so the button stays at the right edge of the date box and does not follow the
    // wider, taller control.
    btnCombo->setGeometry(shpBorder->geometry().width() - btnCombo->width(), 0, btnCombo->width(),
                          shpBorder->geometry().height());
}

// The gradients are spread over the height of their surface, so a new size needs new painting. A
// resize changes only the date box and its button; the panel's boxes keep their size and are not
// painted here.
void DMdatepicker::repaintAfterResize() {
    if (enabled_) {
        DrawButton(btnCombo, LightenColor(DropDnButtonBackColor(), 170), DropDnButtonBackColor(), true, false,
                   DropDnButtonForeColor(), DropDnButtonBorderColor());
        DrawPicBack(picDropDown, LightenColor(DropDnBackColor(), 150), DropDnBackColor(), 0);
    } else {
        DrawPicBack(picDropDown, LightenColor(DisabledBackColor(), 150), DisabledBackColor(), 0);
        DrawButton(btnCombo, LightenColor(DisabledBackColor(), 100), DisabledBackColor(), true, false,
                   DisabledForeColor(), DisabledBorderColor());
    }
}

// ---- Painting ---------------------------------------------------------------------------------

OleColor DMdatepicker::LightenColor(OleColor colour, std::int32_t amount) {
    // System colours are resolved first because their stored value holds no red, green and blue.
    // Red is in the lowest byte, blue in the third.
    const auto value =
        static_cast<std::int64_t>(host::isSystemColor(colour) ? host::realColor(colour) : colour);
    const std::int64_t channels[3] = {value & 255, (value / 256) % 256, (value / 65536) % 256};
    std::int64_t out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp<std::int64_t>(channels[i] * (255 - amount) / 255 + amount, 0, 255);
    return static_cast<OleColor>(out[2] * 65536 + out[1] * 256 + out[0]);
}

// Leaves the start values and the step per row in members, which drawGradientLines reads. The two
// calls belong together and must name the same box, since the steps depend on its height.
void DMdatepicker::InitializeCol(gdi::PictureBox* ctlControl, OleColor StartColor, OleColor EndColor,
                                 bool Clear) {
    if (!ctlControl)
        return;
    gdi::Surface& s = ctlControl->surface();
    // System colours are taken as the colours they stand for, so that they make a real gradient.
    const auto start = static_cast<std::int64_t>(host::realColor(StartColor));
    const auto end = static_cast<std::int64_t>(host::realColor(EndColor));
    const float height = static_cast<float>(s.height());
    auto step = [height](double from, double to) {
        // From 200 to 100 over 20 rows gives -5 a row. A surface without height gets a step of 0
        // instead of a division by zero.
        return height > 0 ? static_cast<float>(to - from) / height : 0.0f;
    };
    startRed_ = static_cast<std::int16_t>(start % 256);
    endRed_ = static_cast<double>(end % 256);
    redStep_ = step(startRed_, endRed_);
    // The mask keeps the green byte in place and the division brings it down: for 0x80FF40 it
    // leaves 0xFF00, which becomes 255. Blue works the same way with 65536 and gives 128.
    startGreen_ = static_cast<std::int16_t>(nint(static_cast<double>(start & 0xFF00FF00LL) / 256.0));
    endGreen_ = static_cast<double>(end & 0xFF00FF00LL) / 256.0;
    greenStep_ = step(startGreen_, endGreen_);
    startBlue_ = static_cast<std::int16_t>(nint(static_cast<double>(start & 0xFFFF0000LL) / 65536.0));
    endBlue_ = static_cast<double>(end & 0xFFFF0000LL) / 65536.0;
    blueStep_ = step(startBlue_, endBlue_);
    if (Clear)
        s.cls();
}

void DMdatepicker::drawGradientLines(gdi::PictureBox* ctl) {
    gdi::Surface& s = ctl->surface();
    const int w = s.width(), h = s.height();
    // Start plus row times step, so 200 with -5 is 185 in row 3. Rounding can carry a value just
    // past the range of a colour byte, hence the clamp.
    auto channel = [](std::int16_t start, float step, int i) {
        const float v = static_cast<float>(start) + static_cast<float>(i) * step;
        return std::clamp(nint(v), 0, 255);
    };
    for (int i = 0; i <= h; ++i)
        s.line(0, i, w, i,
               host::rgb(channel(startRed_, redStep_, i), channel(startGreen_, greenStep_, i),
                         channel(startBlue_, blueStep_, i)));
}

void DMdatepicker::DrawPicBack(gdi::PictureBox* ctlControl, OleColor StartColor, OleColor EndColor,
                               OleColor) {
    if (!ctlControl)
        return;
    // The flat case ignores StartColor. The test uses the colour as passed, so the system colour
    // for button faces matches, while an ordinary colour of the same shade still gets its
    // gradient.
    if (EndColor == kButtonFace || style_ == 0) {
        ctlControl->surface().setBackColor(EndColor);
        ctlControl->present();
        return;
    }
    InitializeCol(ctlControl, StartColor, EndColor, false);
    drawGradientLines(ctlControl);
    ctlControl->present();
}

void DMdatepicker::DrawButton(gdi::PictureBox* ctlControl, OleColor StartColor, OleColor EndColor, bool btnUp,
                              bool ArrowUp, OleColor TextColor, OleColor BordersColor) {
    if (!ctlControl)
        return;
    gdi::Surface& s = ctlControl->surface();
    if (EndColor != kButtonFace && style_ != 0) {
        // A pressed button runs its gradient the other way round. A flat button has no gradient to
        // turn, so it is darkened through the negative amount instead.
        if (btnUp)
            InitializeCol(ctlControl, StartColor, EndColor, false);
        else
            InitializeCol(ctlControl, EndColor, StartColor, false);
        drawGradientLines(ctlControl);
    } else {
        s.setBackColor(btnUp ? EndColor : LightenColor(EndColor, -50));
    }
    const int w = s.width(), h = s.height();
    // The arrow's centre: half the size, a half pixel rounded up.
    const int xc = (w + 1) / 2;
    const int yc = (h + 1) / 2;
    if (ArrowUp) {
        // Four lines reaching 3, 2, 1 and 0 pixels to either side of the centre make the triangle.
        // The upward arrow has its base on yc and its tip at yc - 3; the downward one runs from yc
        // - 2 to yc + 1.
        s.line(xc - 3, yc, xc + 3, yc, TextColor);
        s.line(xc - 2, yc - 1, xc + 2, yc - 1, TextColor);
        s.line(xc - 1, yc - 2, xc + 1, yc - 2, TextColor);
        s.line(xc, yc - 3, xc, yc - 3, TextColor);
    } else {
        s.line(xc - 3, yc - 2, xc + 3, yc - 2, TextColor);
        s.line(xc - 2, yc - 1, xc + 2, yc - 1, TextColor);
        s.line(xc - 1, yc, xc + 1, yc, TextColor);
        s.line(xc, yc + 1, xc, yc + 1, TextColor);
    }
    // The border comes last so that the gradient does not paint over it. The bottom and right
    // lines lie at h - 1 and w - 1 because the pixels count from 0.
    s.line(0, 0, w, 0, BordersColor);
    s.line(0, h - 1, w, h - 1, BordersColor);
    s.line(0, 0, 0, h, BordersColor);
    s.line(w - 1, 0, w - 1, h, BordersColor);
    ctlControl->present();
}

// Picks the colours by comparing pointers. Whatever is neither btnCombo nor btnMonthDown is taken
// for a spin button, so a further button with press handlers would need a branch of its own.
void DMdatepicker::buttonPressed(gdi::PictureBox* button, bool down) {
    OleColor back = 0, fore = 0, border = 0;
    bool arrowUp = false;
    if (button == btnCombo) {
        back = DropDnButtonBackColor();
        fore = DropDnButtonForeColor();
        border = DropDnButtonBorderColor();
    } else if (button == btnMonthDown) {
        back = DropDnMonthButtonBackColor();
        fore = DropDnMonthButtonForeColor();
        border = DropDnMonthButtonBorderColor();
    } else {
        back = SpinYearButtonBackColor();
        fore = SpinYearButtonForeColor();
        border = SpinYearButtonBorderColor();
        arrowUp = button == btnSpinUp;
    }
    DrawButton(button, LightenColor(back, 170), back, !down, arrowUp, fore, border);
}

// Hands all colours to the parts and paints them again. The amount tells how pale the start of a
// gradient is: 170 begins much lighter than 60.
void DMdatepicker::ApplyColors() {
    auto gradient = [this](gdi::PictureBox* box, OleColor c, int amount) {
        DrawPicBack(box, LightenColor(c, amount), c, 0);
    };
    auto button = [this](gdi::PictureBox* box, OleColor c, int amount, bool up, OleColor fore,
                         OleColor border) {
        DrawButton(box, LightenColor(c, amount), c, true, up, fore, border);
    };
    if (enabled_) {
        QWidget::setEnabled(true);
        shpBorder->setBorderColor(DropDnBorderColor());
        shpBorder->setFillColor(DropDnBackColor());
        txtXtext->setBackColor(DropDnBackColor());
        txtXtext->setForeColor(DropDnForeColor());
        gradient(picDropDown, DropDnBackColor(), 150);
        button(btnCombo, DropDnButtonBackColor(), 100, false, DropDnButtonForeColor(),
               DropDnButtonBorderColor());
        shpCalendar->setBorderColor(CalendarBorderColor());
        shpCalendar->setBackColor(CalendarBackColor());
        gradient(picCalendar, CalendarBackColor(), 170);
        shpMonth->setBorderColor(DropDnMonthBorderColor());
        txtMonth->setForeColor(DropDnMonthForeColor());
        gradient(picMonth, DropDnMonthBackColor(), 170);
        button(btnMonthDown, DropDnMonthButtonBackColor(), 170, false, DropDnMonthButtonForeColor(),
               DropDnMonthButtonBorderColor());
        shpMonthNames->setBorderColor(MonthListBorderColor());
        gradient(picMonthList, MonthListBackColor(), 170);
        picMonthList->surface().setForeColor(MonthListForeColor());
        for (gdi::Label* l : lblMonth)
            l->setForeColor(MonthListForeColor());
        shpDays->setBorderColor(DaysBorderColor());
        gradient(picDayNames, DayNamesBackColor(), 170);
        shpDayNamesBorder->setBorderColor(DayNamesBorderColor());
        shpDayNow->setBorderColor(CurrentDayBOrderColor());
        lblToday->setForeColor(CalendarForeColor());
        shpYear->setBorderColor(SpinYearBorderColor());
        button(btnSpinUp, SpinYearButtonBackColor(), 170, true, SpinYearButtonForeColor(),
               SpinYearButtonBorderColor());
        button(btnSpinDown, SpinYearButtonBackColor(), 170, false, SpinYearButtonForeColor(),
               SpinYearButtonBorderColor());
        gradient(picYear, SpinYearBackColor(), 170);
        txtSpin->setForeColor(SpinYearForeColor());
        for (gdi::Label* l : lblDay) {
            l->setForeColor(DayNamesForeColor());
            l->setBackColor(DayNamesBackColor());
        }
        // The selected cell gets the ordinary text colour here as well, which is why loading calls
        // startUp after this method.
        for (gdi::Label* l : lblNumbers)
            l->setForeColor(DaysForeColor());
        gradient(picDays, DaysBackColor(), 60);
    } else {
        // A disabled control repaints just its date box and button; the parts of the panel keep
        // the colours they had. The widget itself is switched off by the callers, not here.
        shpBorder->setBorderColor(DisabledBorderColor());
        shpBorder->setFillColor(DisabledBackColor());
        txtXtext->setBackColor(DisabledBackColor());
        txtXtext->setForeColor(DisabledForeColor());
        gradient(picDropDown, DisabledBackColor(), 150);
        button(btnCombo, DisabledBackColor(), 100, false, DisabledForeColor(), DisabledBorderColor());
    }
}

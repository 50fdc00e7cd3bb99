/*
 * Shows a month calendar as a header box with a day panel, either embedded (mode 0) or popping up
 * below (mode 1) or above (mode 2) the header. SelectDay settles a new date and the figures of its
 * month; PaintCalendarPanel works out the column and row sizes that clicks and hover texts measure
 * against, so painting has to come before them. At run time eventFilter turns Qt events of the
 * panel and its form into message numbers, which zSubclass_Proc hands to panelMessage or
 * formMessage. The header is composed off screen in header_ and then copied to the control inside
 * its border.
 */
#include "datecontrols/calendar/McCalendar.h"

#include "datecontrols/calendar/CalendarToolTip.h"
#include "platform/host/Errors.h"
#include "platform/host/FormSite.h"
#include "platform/host/Keys.h"
#include "platform/host/Units.h"

#include <algorithm>
#include <cmath>
#include <QEvent>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWindowStateChangeEvent>

using datecontrols::weekdayOf;
using host::OleColor;
using host::units::nint;

namespace {

// A rectangle given by its left, top, right and bottom (right and bottom exclusive).
QRect ltrb(int l, int t, int r, int b) {
    return QRect(l, t, r - l, b - t);
}

int floorInt(double v) {
    return static_cast<int>(std::floor(v));
}

// Rounds down for negative values too, so month index -1 falls in year -1 and not in year 0.
long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Stored (bag) defaults where they differ from the new-instance values.
constexpr OleColor kBagCalendarBackCol = 0xFFFFFF;

// Row 0 is theme 1. Its first seven values are also colour defaults in readProperties and
// writeProperties, so a change here concerns them too.
const McCalendar::ThemeColors kThemes[8] = {
    {0xFF7D7D, 0xFDDBAC, 0xCAB7FD, 0x8080FF, 0xFF9A35, 0x59B4CA, 0xC4F9F9, 0x257A4B},
    {0xEDC5A7, 0xFCF4EF, 0xAEA6F8, 0x8080FF, 0xFAE8DC, 0xF1F5EB, 0xD8E5C8, 0xDCC1AD},
    {0xB1CB92, 0xE1EBD5, 0xAEA6F8, 0x8080FF, 0xFAE8DC, 0xF1F5EB, 0xDABAA8, 0x213B00},
    {0xD2E2FD, 0xEFF5FE, 0xE3E3D6, 0xD5B0BF, 0xE3E3D6, 0xF1F5EB, 0xB1CB92, 0x16366D},
    {0xD5B0BF, 0xF7F1F3, 0xB1CB92, 0xD5B0BF, 0xD1A9B9, 0xF1F5EB, 0xE3E3D6, 0x46202F},
    {0xA79EF7, 0xFFFFFF, 0xD6D2FB, 0xD6D2FB, 0xAEA6F8, 0xF1F5EB, 0xE3E3D6, 0x1D156A},
    {0xD9D6D3, 0xFFFFFF, 0xD6D2FB, 0xD6D2FB, 0xD9D6D3, 0xF1F5EB, 0xE3E3D6, 0x4A4744},
    {0xB9EEF4, 0xFFFFFF, 0xD6D2FB, 0xD6D2FB, 0xB9EEF4, 0xF1F5EB, 0xE3E3D6, 0x66D5E1},
};

} // namespace

const McCalendar::ThemeColors& McCalendar::themeColors(int theme) {
    // A theme outside 1..8 is cut to the nearest row: 0 gives the first, 12 the last.
    return kThemes[std::clamp(theme, 1, 8) - 1];
}

// ---- Creation and termination -----------------------------------------------------------------

McCalendar::McCalendar(QWidget* parent, datecontrols::Clock clock)
    : gdi::SurfaceControl(parent), clock_(std::move(clock)) {
    // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent would
    // miss the pointer gliding over the drop button.
    setMouseTracking(true);
    font_ = QWidget::font();
    // The calendar panel, a picture box of the control's own.
    PicCalendar = new gdi::PictureBox(this);
    PicCalendar->setObjectName(QStringLiteral("PicCalendar"));
    PicCalendar->surface().setPersistent(true);
    PicCalendar->surface().setForeColor(0);
    header_.setPersistent(true);
    header_.setForeColor(0);
    setFontBold(false);
    tooltipTimer_.setInterval(1);
    // Timer ticks take the same way as the panel's mouse messages. zSubclass_Proc takes arguments
    // by reference, so they need named variables here.
    connect(&tooltipTimer_, &QTimer::timeout, this, [this] {
        bool handled = false;
        std::int32_t result = 0, msg = WM_TIMER, lParam = 0;
        QWidget* hwnd = PicCalendar;
        zSubclass_Proc(false, handled, result, hwnd, msg, 1, lParam);
    });
    connect(&animationTimer_, &QTimer::timeout, this, &McCalendar::stepAnimation);

    // The parts are set before SelectDay runs, because it reads the year and month to find the
    // month's length and first weekday.
    const QDate now = datecontrols::today(clock_);
    dayX_ = now.day();
    monthX_ = now.month();
    yearX_ = now.year();
    buttonUp_ = true;
    SelectDay(now.day());
}

McCalendar::~McCalendar() {
    // The event filters come off first, so that taking down the panel sends nothing more through
    // eventFilter.
    removeInterception();
    stopAnimation();
    tooltipTimer_.stop();
    // The panel is the tooltip's parent, so the tooltip goes before the panel may be deleted.
    RemoveToolTip();
    // A panel that was moved out to pop up belongs to another window now.
    if (PicCalendar && PicCalendar->parent() != this)
        delete PicCalendar.data();
}

// ---- Lifecycle --------------------------------------------------------------------------------

void McCalendar::initProperties() {
    font_ = ambient().font;
    setFontBold(fontBold_);
    animate_ = false;
    calendarHeight_ = 125;
    curvature_ = 0;
    mode_ = 0;
    calendarGradient_ = true;
    headerGradient_ = true;
    monthGradient_ = true;
    yearGradient_ = false;
    // ApplyTheme copies headerGradientCol_ into the month and calendar gradients, so that colour
    // needs its value before the call.
    calendarGradientCol_ = headerGradientCol_ = monthGradientCol_ = yearGradientCol_ = 0xFFFFFF;
    theme_ = 1;
    ApplyTheme(1);
    dateFormat_ = 0;
    firstDayOfWeek_ = 1;
    sensitive_ = true;
    skipEnabled_ = false;
    headerHeight_ = 18;
    headerVisible_ = true;
    specialDays_.clear();
    tooTipStyle_ = 2;
    toolTipBackCol_ = 0x80000018;
    toolTipForeCol_ = 0;
    const QDate now = datecontrols::today(clock_);
    yearX_ = now.year();
    monthX_ = now.month();
    dayX_ = now.day();
    setAppearance(0);
    setBorderStyle(1);
    setEnabledProperty(true);
    // A calendar placed at run time without a stored load reacts to its panel all the same.
    if (ambient().userMode)
        setUpInterception();
    EmbedCalendarPanel();
    // A resize leads to sizeHandling through resizeEvent; when the height is right already,
    // sizeHandling is called directly.
    if (height() != headerHeight_ + calendarHeight_)
        resize(width(), headerHeight_ + calendarHeight_);
    else
        sizeHandling();
}

void McCalendar::readProperties(const host::PropertyBag& bag) {
    // Values go straight into the fields. The setters would notify and redraw for one property
    // after another, and setSpecialDays throws at run time.
    appearance_ = bag.readInteger(QStringLiteral("Appearance"), 0);
    borderStyle_ = bag.readInteger(QStringLiteral("BorderStyle"), 1);
    enabled_ = bag.readBoolean(QStringLiteral("Enabled"), true);
    font_ = bag.readFont(QStringLiteral("Font"), ambient().font);
    theme_ = bag.readLong(QStringLiteral("Theme"), 1);
    animate_ = bag.readBoolean(QStringLiteral("Animate"), false);
    calendarHeight_ = bag.readLong(QStringLiteral("CalendarHeight"), 125);
    curvature_ = bag.readLong(QStringLiteral("Curvature"), 0);
    mode_ = bag.readLong(QStringLiteral("Mode"), 0);
    calendarGradient_ = bag.readBoolean(QStringLiteral("CalendarGradient"), true);
    calendarBackCol_ =
        static_cast<OleColor>(bag.readLong(QStringLiteral("CalendarBackCol"), kBagCalendarBackCol));
    monthGradient_ = bag.readBoolean(QStringLiteral("MonthGradient"), true);
    headerGradient_ = bag.readBoolean(QStringLiteral("HeaderGradient"), true);
    // The colours are read one by one and ApplyTheme is not called, so stored colours that differ
    // from their theme survive the loading.
    auto colour = [&bag](const char* key, OleColor def) {
        return static_cast<OleColor>(bag.readLong(QString::fromLatin1(key), def));
    };
    monthBackCol_ = colour("MonthBackCol", 0xFF7D7D);
    headerBackCol_ = colour("HeaderBackCol", 0xFF7D7D);
    weekDayCol_ = colour("WeekDayCol", 0xFF9A35);
    dayCol_ = colour("DayCol", 0xFDDBAC);
    daySelCol_ = colour("DaySelCol", 0xC4F9F9);
    weekDaySelCol_ = colour("WeekDaySelCol", 0x59B4CA);
    daySunCol_ = colour("DaySunCol", 0xCAB7FD);
    weekDaySunCol_ = colour("WeekDaySunCol", 0x8080FF);
    headerGradientCol_ = colour("HeaderGradientCol", 0xFFFFFF);
    monthGradientCol_ = colour("MonthGradientCol", 0xFFFFFF);
    calendarGradientCol_ = colour("CalendarGradientCol", 0xFFFFFF);
    yearBackCol_ = colour("YearBackCol", 0xFF7D7D);
    yearGradient_ = bag.readBoolean(QStringLiteral("YearGradient"), false);
    yearGradientCol_ = colour("YearGradientCol", 0xFFFFFF);
    dateFormat_ = bag.readLong(QStringLiteral("DateFormat"), 0);
    sensitive_ = bag.readBoolean(QStringLiteral("Sensitive"), true);
    skipEnabled_ = bag.readBoolean(QStringLiteral("SkipEnabled"), false);
    headerHeight_ = bag.readLong(QStringLiteral("HeaderHeight"), 18);
    specialDays_ = bag.readString(QStringLiteral("SpecialDays"), QString());
    firstDayOfWeek_ = bag.readLong(QStringLiteral("FirstDayOfWeek"), 1);
    headerVisible_ = bag.readBoolean(QStringLiteral("HeaderVisible"), true);
    foreColor_ = colour("ForeColor", 0);
    borderColor_ = colour("BorderColor", 0);
    tooTipStyle_ = bag.readLong(QStringLiteral("TooTipStyle"), 2);
    toolTipBackCol_ = colour("ToolTipBackCol", 0x80000018);
    toolTipForeCol_ = colour("ToolTipForeCol", 0);

    // The glyph colour is not stored: it comes from the stored theme, the other colours stand.
    glyphColor_ = theme_ >= 1 && theme_ <= 8 ? themeColors(theme_).glyph : 0;
    QWidget::setEnabled(enabled_);
    setFontBold(fontBold_);
    if (!specialDays_.isEmpty())
        specialDayList_ = specialDays_.split(QLatin1Char(','));
    EmbedCalendarPanel();
    // In mode 0 this replaces the stored calendar height by what the control's height leaves below
    // the header; in modes 1 and 2 the stored height stands.
    sizeHandling();
    if (ambient().userMode)
        setUpInterception();
}

void McCalendar::writeProperties(host::PropertyBag& bag) const {
    // The defaults given here equal those readProperties uses for the same names; a change to one
    // list belongs in the other as well.
    bag.writeInteger(QStringLiteral("Appearance"), appearance_, 0);
    bag.writeInteger(QStringLiteral("BorderStyle"), borderStyle_, 1);
    bag.writeBoolean(QStringLiteral("Enabled"), enabled_, true);
    bag.writeFont(QStringLiteral("Font"), font_);
    bag.writeLong(QStringLiteral("Theme"), theme_, 1);
    bag.writeBoolean(QStringLiteral("Animate"), animate_, false);
    bag.writeLong(QStringLiteral("CalendarHeight"), calendarHeight_, 125);
    bag.writeLong(QStringLiteral("Curvature"), curvature_, 0);
    bag.writeLong(QStringLiteral("Mode"), mode_, 0);
    bag.writeBoolean(QStringLiteral("CalendarGradient"), calendarGradient_, true);
    // A new calendar holds 0xFF7D7D here, copied from the month colour by ApplyTheme, so its value
    // differs from this default.
    bag.writeLong(QStringLiteral("CalendarBackCol"), calendarBackCol_, kBagCalendarBackCol);
    bag.writeBoolean(QStringLiteral("MonthGradient"), monthGradient_, true);
    bag.writeBoolean(QStringLiteral("HeaderGradient"), headerGradient_, true);
    bag.writeLong(QStringLiteral("MonthBackCol"), monthBackCol_, 0xFF7D7D);
    bag.writeLong(QStringLiteral("HeaderBackCol"), headerBackCol_, 0xFF7D7D);
    bag.writeLong(QStringLiteral("WeekDayCol"), weekDayCol_, 0xFF9A35);
    bag.writeLong(QStringLiteral("DayCol"), dayCol_, 0xFDDBAC);
    bag.writeLong(QStringLiteral("DaySelCol"), daySelCol_, 0xC4F9F9);
    bag.writeLong(QStringLiteral("WeekDaySelCol"), weekDaySelCol_, 0x59B4CA);
    bag.writeLong(QStringLiteral("DaySunCol"), daySunCol_, 0xCAB7FD);
    bag.writeLong(QStringLiteral("WeekDaySunCol"), weekDaySunCol_, 0x8080FF);
    bag.writeLong(QStringLiteral("HeaderGradientCol"), headerGradientCol_, 0xFFFFFF);
    bag.writeLong(QStringLiteral("MonthGradientCol"), monthGradientCol_, 0xFFFFFF);
    bag.writeLong(QStringLiteral("CalendarGradientCol"), calendarGradientCol_, 0xFFFFFF);
    bag.writeLong(QStringLiteral("YearBackCol"), yearBackCol_, 0xFF7D7D);
    bag.writeBoolean(QStringLiteral("YearGradient"), yearGradient_, false);
    bag.writeLong(QStringLiteral("YearGradientCol"), yearGradientCol_, 0xFFFFFF);
    bag.writeLong(QStringLiteral("DateFormat"), dateFormat_, 0);
    bag.writeBoolean(QStringLiteral("Sensitive"), sensitive_, true);
    bag.writeBoolean(QStringLiteral("SkipEnabled"), skipEnabled_, false);
    bag.writeLong(QStringLiteral("HeaderHeight"), headerHeight_, 18);
    bag.writeString(QStringLiteral("SpecialDays"), specialDays_, QString());
    bag.writeLong(QStringLiteral("FirstDayOfWeek"), firstDayOfWeek_, 1);
    bag.writeBoolean(QStringLiteral("HeaderVisible"), headerVisible_, true);
    bag.writeLong(QStringLiteral("ForeColor"), foreColor_, 0);
    bag.writeLong(QStringLiteral("BorderColor"), borderColor_, 0);
    bag.writeLong(QStringLiteral("TooTipStyle"), tooTipStyle_, 2);
    bag.writeLong(QStringLiteral("ToolTipBackCol"), toolTipBackCol_, 0x80000018);
    bag.writeLong(QStringLiteral("ToolTipForeCol"), toolTipForeCol_, 0);
}

// ---- Themes -----------------------------------------------------------------------------------

void McCalendar::ApplyTheme(int theme) {
    // An unknown theme number keeps the colours the table would set, yet the derived colours below
    // are still copied and the text colour is still reset to 0.
    if (theme >= 1 && theme <= 8) {
        const ThemeColors& t = themeColors(theme);
        monthBackCol_ = headerBackCol_ = t.monthAndHeader;
        dayCol_ = t.day;
        daySunCol_ = t.daySun;
        weekDaySunCol_ = t.weekDaySun;
        weekDayCol_ = t.weekDay;
        weekDaySelCol_ = t.weekDaySel;
        daySelCol_ = t.daySel;
        glyphColor_ = t.glyph;
        borderColor_ = 0;
    }
    calendarBackCol_ = yearBackCol_ = monthBackCol_;
    // The header's gradient colour is not part of a theme; it is spread from here to the month
    // band and the panel, while yearGradientCol_ keeps its value.
    monthGradientCol_ = calendarGradientCol_ = headerGradientCol_;
    foreColor_ = 0;
}

// ---- Property setters -------------------------------------------------------------------------

void McCalendar::setAppearance(int v) {
    appearance_ = v;
    notify("Appearance");
    redraw();
}

void McCalendar::setBorderStyle(int v) {
    borderStyle_ = v;
    notify("BorderStyle");
    redraw();
}

void McCalendar::setEnabledProperty(bool v) {
    enabled_ = v;
    QWidget::setEnabled(v);
    notify("Enabled");
}

void McCalendar::setFontProperty(const QFont& v) {
    font_ = v;
    // Passes the new font to the header and panel surfaces in the current weight; they keep fonts
    // of their own and would not notice a change of font_ alone.
    setFontBold(fontBold_);
    notify("Font");
    sizeHandling();
}

void McCalendar::setTheme(int v) {
    theme_ = v;
    ApplyTheme(v);
    notify("Theme");
    redraw();
}

void McCalendar::setAnimate(bool v) {
    animate_ = v;
    notify("Animate");
}

void McCalendar::setCalendarHeight(int v) {
    calendarHeight_ = v;
    notify("CalendarHeight");
    if (mode_ == 0) {
        // The flag keeps this resize from running sizeHandling, so the panel is sized by hand
        // below. In modes 1 and 2 the new height is used when ShowCalendarPanel next places the
        // panel.
        inSizeHandling_ = true;
        resize(width(), headerHeight_ + calendarHeight_);
        inSizeHandling_ = false;
        if (PicCalendar)
            PicCalendar->resize(width(), calendarHeight_);
    }
    redraw();
}

void McCalendar::setCurvature(int v) {
    curvature_ = v;
    notify("Curvature");
    redraw();
}

void McCalendar::setMode(int v) {
    mode_ = v;
    notify("Mode");
    // Held during the resizes below, so that the sizing runs once, in the call at the end.
    inSizeHandling_ = true;
    if (v == 1 || v == 2) {
        // calendarHeight_ is left alone here, so the panel gets its old height back when it pops
        // up or when mode 0 returns.
        resize(width(), headerHeight_);
        if (PicCalendar)
            PicCalendar->hide();
    } else if (v == 0) {
        resize(width(), headerHeight_ + calendarHeight_);
        EmbedCalendarPanel();
    }
    inSizeHandling_ = false;
    sizeHandling();
}

// For properties whose setter stores, notifies and redraws and does nothing else. #Name makes the
// notified name out of the setter's own, so the two cannot drift apart; a setter with a further
// effect is written out in full.
#define MC_REDRAW_SETTER(Name, field, Type)                                                                  \
    void McCalendar::set##Name(Type v) {                                                                     \
        field = v;                                                                                           \
        notify(#Name);                                                                                       \
        redraw();                                                                                            \
    }
MC_REDRAW_SETTER(CalendarGradient, calendarGradient_, bool)
MC_REDRAW_SETTER(CalendarBackCol, calendarBackCol_, OleColor)
MC_REDRAW_SETTER(CalendarGradientCol, calendarGradientCol_, OleColor)
MC_REDRAW_SETTER(HeaderBackCol, headerBackCol_, OleColor)
MC_REDRAW_SETTER(HeaderGradient, headerGradient_, bool)
MC_REDRAW_SETTER(HeaderGradientCol, headerGradientCol_, OleColor)
MC_REDRAW_SETTER(MonthBackCol, monthBackCol_, OleColor)
MC_REDRAW_SETTER(MonthGradient, monthGradient_, bool)
MC_REDRAW_SETTER(MonthGradientCol, monthGradientCol_, OleColor)
MC_REDRAW_SETTER(WeekDayCol, weekDayCol_, OleColor)
MC_REDRAW_SETTER(WeekDaySelCol, weekDaySelCol_, OleColor)
MC_REDRAW_SETTER(WeekDaySunCol, weekDaySunCol_, OleColor)
MC_REDRAW_SETTER(DayCol, dayCol_, OleColor)
MC_REDRAW_SETTER(DaySelCol, daySelCol_, OleColor)
MC_REDRAW_SETTER(DaySunCol, daySunCol_, OleColor)
MC_REDRAW_SETTER(YearBackCol, yearBackCol_, OleColor)
MC_REDRAW_SETTER(YearGradient, yearGradient_, bool)
MC_REDRAW_SETTER(YearGradientCol, yearGradientCol_, OleColor)
MC_REDRAW_SETTER(ForeColor, foreColor_, OleColor)
MC_REDRAW_SETTER(BorderColor, borderColor_, OleColor)
MC_REDRAW_SETTER(DateFormat, dateFormat_, int)
MC_REDRAW_SETTER(FirstDayOfWeek, firstDayOfWeek_, int)
#undef MC_REDRAW_SETTER

void McCalendar::setSensitive(bool v) {
    sensitive_ = v;
    notify("Sensitive");
}

void McCalendar::setSkipEnabled(bool v) {
    skipEnabled_ = v;
    notify("SkipEnabled");
}

void McCalendar::setHeaderHeight(int v) {
    // The header is at least one line of text high. In mode 0 the control keeps its height and the
    // panel gives way: with 143 in all, a header going from 18 to 28 cuts the panel from 125 to
    // 115.
    const int textHeight = textHeightA();
    headerHeight_ = v < textHeight ? textHeight : v;
    notify("HeaderHeight");
    sizeHandling();
}

void McCalendar::setHeaderVisible(bool v) {
    headerVisible_ = v;
    notify("HeaderVisible");
    sizeHandling();
}

void McCalendar::setSpecialDays(const QString& v) {
    // Special days can be set at design time only; at run time the setter throws before anything
    // has changed.
    if (ambient().userMode)
        throw host::readOnlyPropertyError(QStringLiteral("SpecialDays"), true);
    specialDays_ = v;
    // An empty string leaves the old list in place. That list is not read then, because
    // IsSpecialDay tests specialDays_ first.
    if (!v.isEmpty())
        specialDayList_ = v.split(QLatin1Char(','));
    notify("SpecialDays");
    redraw();
}

void McCalendar::setTooTipStyle(int v) {
    tooTipStyle_ = v;
    notify("TooTipStyle");
}

void McCalendar::setToolTipBackCol(OleColor v) {
    toolTipBackCol_ = v;
    notify("ToolTipBackCol");
}

void McCalendar::setToolTipForeCol(OleColor v) {
    toolTipForeCol_ = v;
    notify("ToolTipForeCol");
}

// ---- The selected date ------------------------------------------------------------------------

QDate McCalendar::Value() const {
    // dateSerial rolls parts that lie outside their ranges. A year that QDate cannot hold gives an
    // invalid date, which formatDate and Caption turn into an empty text.
    return datecontrols::toQDate(datecontrols::dateSerial(yearX_, monthX_, dayX_));
}

void McCalendar::setValue(const QDate& v) {
    // An invalid date leaves the selected parts as they are; the notification and the redraw
    // follow all the same.
    if (v.isValid()) {
        yearX_ = v.year();
        monthX_ = v.month();
        dayX_ = v.day();
    }
    SelectDay(KeepDay);
    notify("Value");
    redraw();
}

QString McCalendar::DateFormatString(int dateFormat) {
    switch (dateFormat) {
    case 0:
        return QStringLiteral("dd-mm-yyyy");
    case 1:
        return QStringLiteral("mm-dd-yyyy");
    case 2:
        return QStringLiteral("yyyy-mm-dd");
    default:
        return QString();
    }
}

QString McCalendar::formatDate(const QDate& date) const {
    if (!date.isValid())
        return QString();
    QString pattern = DateFormatString(dateFormat_);
    // A format number other than 0, 1 and 2 has no pattern and falls back to the locale's short
    // form.
    if (pattern.isEmpty())
        return QLocale().toString(date, QLocale::ShortFormat); // the general date form
    // Qt reads mm as minutes and MM as the month: dd-mm-yyyy becomes dd-MM-yyyy, and 5 March 2024
    // gives 05-03-2024.
    pattern.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    return date.toString(pattern);
}

QString McCalendar::DateX() const {
    return formatDate(Value());
}

void McCalendar::setDateX(const QString&) {
    throw host::readOnlyPropertyError(QStringLiteral("DateX"), ambient().userMode);
}

QString McCalendar::Caption(bool LongDate) const {
    const QDate date = Value();
    if (!date.isValid())
        return QString();
    return QLocale().toString(date, LongDate ? QLocale::LongFormat : QLocale::ShortFormat);
}

void McCalendar::setYearX(int v) {
    yearX_ = v;
    SelectDay(KeepDay);
    notify("YearX");
    redraw();
}

void McCalendar::setMonthX(int v) {
    // The month may be any number, since SelectDay rolls it: 14 in 2023 becomes February 2024, and
    // a selected day 31 is cut to 29.
    monthX_ = v;
    SelectDay(KeepDay);
    notify("MonthX");
    redraw();
}

void McCalendar::setDayX(int v) {
    // The stored day is cut to the month, but SelectDay gets the value as given, so a day past the
    // end can still lead into the next month when skipEnabled_ is set.
    dayX_ = std::clamp(v, 1, daysInMonth_);
    SelectDay(v);
    notify("DayX");
    redraw();
}

void McCalendar::SelectDay(int v, bool fromGrid) {
    // A month outside 1..12 rolls into the neighbouring years, however far it lies.
    if (monthX_ < 1 || monthX_ > 12) {
        // Month 0 of 2024 gives index 24287, hence year 2023 and month 12.
        const long long index = yearX_ * 12 + (monthX_ - 1);
        yearX_ = floorDiv(index, 12);
        monthX_ = index - yearX_ * 12 + 1;
    }
    // Painting, clicks and hover texts all read these two figures. They are set ahead of the
    // returns below, so they fit yearX_ and monthX_ even when the day itself is refused.
    daysInMonth_ = datecontrols::daysInMonth(yearX_, monthX_);
    monthStartWeekday_ = weekdayOf(yearX_, monthX_, 1);
    // A value counted from the grid may happen to equal KeepDay, so fromGrid rules out reading it
    // as that request.
    if (v == KeepDay && !fromGrid) {
        // The kept day is cut to the month's length; a move onto a month's last day is a change
        // of date like any other.
        if (dayX_ >= daysInMonth_)
            dayX_ = daysInMonth_;
        v = static_cast<int>(std::max<long long>(dayX_, 1));
    }
    if (fromGrid) {
        // Turns a raw grid value into the day painted in that cell. A month that starts before the
        // first weekday of the row has its first full week in row 1, hence 7 less. Negative values
        // belong to the sixth week, which is painted in row 0: with Sunday first and a start on
        // Thursday, the top left cell counts -3 and becomes 32.
        if (monthStartWeekday_ < firstDayOfWeek_)
            v -= 7;
        if (v < 0)
            v += 35;
    }
    if (v < 1 || v > daysInMonth_) {
        // In a pop-up with sensitive_ set, a day outside the month closes the panel; the date
        // stays and DateChanged is not emitted.
        if (sensitive_ && mode_ != 0) {
            CollapseCalendar(true);
            return;
        }
        if (!skipEnabled_)
            return;
        // The month may become 0 or 13 here. The nested call rolls it and keeps the day as far as
        // the new month allows, so 31 January moves to 28 or 29 February. It also emits
        // DateChanged, hence the return right after it.
        monthX_ += v < 1 ? -1 : 1;
        SelectDay(KeepDay);
        return;
    }
    dayX_ = v;
    emit DateChanged();
}

// Searches for the key day-month without leading zeros or spaces: an entry 1-5>Text matches 1 May,
// while 01-05 or one with a blank before it does not. The first match wins. Its text is left in
// specialDayText_, which a later call may overwrite, so a caller has to read it at once.
bool McCalendar::IsSpecialDay(int day, int month) {
    if (specialDays_.isEmpty() || day == -1)
        return false;
    specialDayText_.clear();
    const QString key = QString::number(day) + QLatin1Char('-') + QString::number(month);
    for (const QString& entry : std::as_const(specialDayList_)) {
        const int gt = entry.indexOf(QLatin1Char('>'));
        if (gt >= 0) {
            if (entry.left(gt) == key) {
                // The text ends at a second > if there is one: 1-5>Spring>x gives Spring.
                specialDayText_ = entry.mid(gt + 1).section(QLatin1Char('>'), 0, 0);
                return true;
            }
        } else if (entry == key) {
            // An entry without a text still marks its day; specialDayText_ stays empty, and the
            // tooltip then goes without its title.
            return true;
        }
    }
    return false;
}

// ---- Size handling and the border -------------------------------------------------------------

int McCalendar::borderWidth() const {
    if (borderStyle_ == 0)
        return 0;
    // Appearance 1 has the two-pixel bevel that composeHeader draws, any other value a single
    // line.
    return appearance_ == 1 ? 2 : 1;
}

int McCalendar::innerWidth() const {
    return std::max(0, width() - 2 * borderWidth());
}

int McCalendar::innerHeight() const {
    return std::max(0, height() - 2 * borderWidth());
}

void McCalendar::resizeEvent(QResizeEvent* event) {
    gdi::SurfaceControl::resizeEvent(event);
    header_.resize(innerWidth(), innerHeight());
    sizeHandling();
}

void McCalendar::sizeHandling() {
    // The resize below comes back here through resizeEvent; the flag ends that second round at
    // once.
    if (inSizeHandling_)
        return;
    inSizeHandling_ = true;
    if (mode_ == 1 || mode_ == 2) {
        // In the pop-up modes the control is just its header, so its height is pushed back to
        // headerHeight_, while calendarHeight_ is kept for the panel.
        if (height() != headerHeight_)
            resize(width(), headerHeight_);
    } else {
        // An embedded panel gets what the header leaves. In a very low control this is negative,
        // hence the lower bound of 0 when the panel is resized.
        calendarHeight_ = height() - headerHeight_;
    }
    header_.resize(innerWidth(), innerHeight());
    if (PicCalendar)
        PicCalendar->resize(width(), std::max(0, calendarHeight_));
    inSizeHandling_ = false;
    redraw();
}

void McCalendar::composeHeader() {
    gdi::Surface& s = surface();
    const int b = borderWidth();
    // header_ holds the inside without the border, so its coordinates start at the inner corner.
    // The border is drawn after the copy, on the control's own surface.
    s.bitBlt(b, b, header_.width(), header_.height(), header_, 0, 0);
    const int w = width(), h = height();
    if (b == 1) {
        s.box(0, 0, w - 1, h - 1, host::systemColor(host::sys::WindowFrame), false);
    } else if (b == 2) {
        // Two rings, darker at the top and left and lighter at the bottom and right, make the box
        // look sunken.
        const OleColor shadow = host::systemColor(host::sys::ButtonShadow);
        const OleColor highlight = host::systemColor(host::sys::ButtonHighlight);
        const OleColor dark = host::systemColor(host::sys::DarkShadow3D);
        const OleColor light = host::systemColor(host::sys::Light3D);
        s.line(0, 0, w - 1, 0, shadow);
        s.line(0, 0, 0, h - 1, shadow);
        s.line(0, h - 1, w, h - 1, highlight);
        s.line(w - 1, 0, w - 1, h, highlight);
        s.line(1, 1, w - 2, 1, dark);
        s.line(1, 1, 1, h - 2, dark);
        s.line(1, h - 2, w - 1, h - 2, light);
        s.line(w - 2, 1, w - 2, h - 1, light);
    }
    present();
}

// ---- Painting ---------------------------------------------------------------------------------

void McCalendar::setFontBold(bool bold) {
    // Sets the weight on both surfaces and remembers it. The last weight set stays in force:
    // PaintHeaderBox sets none of its own and takes over what the panel's painting left behind.
    fontBold_ = bold;
    QFont f = font_;
    f.setBold(bold);
    header_.setFont(f);
    if (PicCalendar)
        PicCalendar->surface().setFont(f);
}

int McCalendar::textHeightA() const {
    return PicCalendar ? nint(PicCalendar->surface().textHeight(QStringLiteral("A"))) : 0;
}

QString McCalendar::monthName(int month) const {
    return QLocale().monthName(std::clamp(month, 1, 12), QLocale::LongFormat);
}

QString McCalendar::weekdayName(int weekday) const {
    // Numbers past either end wrap round, so 0 is Saturday and 8 is Sunday. Qt counts from 1
    // Monday to 7 Sunday, hence the shift in the next line.
    const int w = ((weekday - 1) % 7 + 7) % 7 + 1; // 1 Sunday .. 7 Saturday
    return QLocale().dayName(w == 1 ? 7 : w - 1, QLocale::LongFormat);
}

void McCalendar::RefreshCalendar() {
    // A hidden header still takes up its height; the control's visible region merely starts below
    // it.
    const int top = headerVisible_ ? 0 : headerHeight_;
    const QRect region = ltrb(0, top, innerWidth() + 2, innerHeight() + 2);
    // A region is set only where it hides something; one that covers the whole control is taken
    // off instead.
    if (region.contains(rect()))
        gdi::setWindowRegion(this, std::nullopt);
    else
        gdi::setWindowRegion(this, QRegion(region));
    // The order matters: the panel's size has to stand before its grid is worked out, and the
    // header comes last because it uses the weekday row's height and the font weight from the
    // panel's painting.
    if (mode_ == 0)
        EmbedCalendarPanel();
    PaintCalendarPanel();
    PaintHeaderBox();
}

void McCalendar::DrawPanelText(gdi::Surface& s, const QString& text, QRect rect, unsigned flags) {
    // The text colour goes to both surfaces, whichever of them is drawn on. Afterwards both get
    // the border colour as their drawing colour, and the shapes painted next rely on it for their
    // outlines.
    header_.setTextColor(foreColor_);
    if (PicCalendar)
        PicCalendar->surface().setTextColor(foreColor_);
    s.drawText(rect, text, flags);
    header_.setForeColor(borderColor_);
    if (PicCalendar)
        PicCalendar->surface().setForeColor(borderColor_);
}

// Directions 0 to 3 point left, right, up and down; y (or x for the sideways ones) is the base,
// and the tip lies depth away from it. A depth of -1 asks for half the size in the glyph colour,
// and the computed depth is written back to the caller. Any other depth is used as given, filled
// with the header colour.
void McCalendar::DrawTriangle(gdi::Surface& s, int x, int y, int size, int direction, int& depth) {
    s.setFillStyle(gdi::Surface::FillSolid);
    s.setFillColor(glyphColor_);
    if (depth == -1)
        depth = nint(size / 2.0);
    else
        s.setFillColor(headerBackCol_);
    // Each corner is one value, made whole as it is: (x, y − size/2) rounds y − size/2.
    const double half = size / 2.0;
    QList<QPoint> points;
    switch (direction) {
    case 0:
    case 1:
        points = {{x, nint(y - half)}, {x, nint(y + half)}, {direction == 0 ? x - depth : x + depth, y}};
        break;
    case 2:
    case 3:
        points = {{nint(x - half), y}, {nint(x + half), y}, {x, direction == 2 ? y - depth : y + depth}};
        break;
    default:
        return;
    }
    s.polygon(points);
}

// Builds the pixels of a gradient with the bottom row first, the order of a device-independent
// bitmap. Direction 1 runs from left to right, 2 from top to bottom, 3 from the top left corner
// and 4 from the bottom left corner; swap exchanges the two end colours. An unknown direction or
// an empty area gives no pixels, and DrawGradient then draws nothing.
std::vector<std::uint32_t> McCalendar::gradientBits(int w, int h, OleColor c1, OleColor c2, int direction,
                                                    bool swap) {
    std::vector<std::uint32_t> bits;
    if (direction < 1 || direction > 4 || w < 1 || h < 1)
        return bits;
    OleColor s = host::realColor(c1), e = host::realColor(c2);
    if (swap)
        std::swap(s, e);
    // The diagonals add column and row, so the largest index is (w - 1) + (h - 1): an area of 4 by
    // 3 needs 6 entries, 0 to 5.
    const int entries = direction == 1 ? w : direction == 2 ? h : w + h - 1;
    const std::vector<std::uint32_t> ramp = gdi::integerRamp(s, e, entries);
    bits.resize(static_cast<size_t>(w) * h);
    // Memory row m is the row h − 1 − m from the top.
    for (int m = 0; m < h; ++m) {
        const int fromTop = h - 1 - m;
        std::uint32_t* row = bits.data() + static_cast<size_t>(m) * w;
        for (int i = 0; i < w; ++i) {
            int index = 0;
            switch (direction) {
            case 1:
                index = i;
                break;
            case 2:
                index = fromTop;
                break;
            case 3:
                index = i + fromTop;
                break;
            default:
                index = i + m; // rows counted from the bottom
                break;
            }
            row[i] = ramp[static_cast<size_t>(index)];
        }
    }
    return bits;
}

void McCalendar::DrawGradient(gdi::Surface& s, int x, int y, int w, int h, OleColor c1, OleColor c2,
                              int direction, bool swap) {
    const std::vector<std::uint32_t> bits = gradientBits(w, h, c1, c2, direction, swap);
    if (bits.empty())
        return;
    s.stretchDIBits(x, y, w, h, 0, 0, w, h, bits.data(), w, h);
}

void McCalendar::PaintCalendarPanel() {
    if (!PicCalendar)
        return;
    gdi::Surface& s = PicCalendar->surface();
    const int pw = PicCalendar->width(), ph = PicCalendar->height();
    // An empty panel is not measured, so the column and row sizes keep their last values.
    if (pw < 1 || ph < 1)
        return;
    s.cls();
    // These sizes are what HandlePanelClick and UpdateHoverText measure with. An inner width of
    // 198 gives a month band of 20, and a height of 120 gives a weekday row of 12 and six rows of
    // 18: five for the days and one for the bottom strip. Rows and columns stay fractional, so
    // rounding errors do not add up across the panel.
    monthBandWidth_ = nint(innerWidth() * 0.1);
    weekdayRowHeight_ = nint(calendarHeight_ / 10.0);
    dayRowHeight_ = (ph - weekdayRowHeight_) / 6.0;
    dayColumnWidth_ = (pw - monthBandWidth_ - 1) / 7.0;
    const int mbw = monthBandWidth_, wrh = weekdayRowHeight_;
    const double drh = dayRowHeight_, dcw = dayColumnWidth_;
    const int selectedWeekday = weekdayOf(yearX_, monthX_, dayX_);

    // Background.
    s.setBackColor(calendarBackCol_);
    if (calendarGradient_)
        DrawGradient(s, 0, 0, innerWidth(), ph, calendarBackCol_, calendarGradientCol_, 4, true);

    // The month band with the month's name written downwards and its three arrows.
    setFontBold(true);
    s.setFillStyle(gdi::Surface::FillSolid);
    s.setFillColor(monthBackCol_);
    s.rectangle(0, 0, mbw, ph);
    if (monthGradient_)
        DrawGradient(s, 1, 1, mbw - 2, ph - 2, monthBackCol_, monthGradientCol_, 1, false);
    const double heightA = s.textHeight(QStringLiteral("A"));
    QString name = monthName(static_cast<int>(monthX_));
    // A name too tall for the room beside the arrows is cut to its first three letters.
    if (heightA * name.size() > ph - mbw)
        name = name.left(3);
    QString letters;
    // One letter to a line makes the name run downwards.
    for (const QChar c : QLocale().toUpper(name))
        letters += QString(c) + QLatin1Char('\n');
    const int nameTop = nint((ph - heightA * name.size()) / 2);
    DrawPanelText(s, letters, ltrb(0, nameTop, mbw, ph), gdi::DT_CENTER);
    int depth = -1;
    DrawTriangle(s, nint(mbw / 2.0), nint(mbw * 0.55), nint(mbw * 0.5), 2, depth);
    // DrawTriangle has put the depth it used into the variable, so it goes back to -1 before the
    // next arrow that is to have the usual form.
    depth = -1;
    DrawTriangle(s, nint(mbw / 2.0), nint(ph - mbw * 0.55), nint(mbw * 0.5), 3, depth);
    // A given depth makes this arrow flat and fills it with the header colour. It sits at 0.8 of
    // the band's width, inside the zone beyond 0.75 where a press opens the month list.
    depth = nint(mbw * 0.08);
    DrawTriangle(s, nint(mbw * 0.8), nint(ph / 2.0), mbw, 1, depth);

    // The weekday row.
    setFontBold(false);
    s.setFillStyle(gdi::Surface::FillSolid);
    for (int i = 1; i <= 7; ++i) {
        const double x = mbw + 1 + (i - 1) * dcw;
        int weekday = firstDayOfWeek_ - 1 + i;
        // With Monday first (2), the seventh column counts 8 and wraps to 1, Sunday.
        if (weekday > 7)
            weekday -= 7;
        // The weekday of the selected date comes before Sunday, so a selected Sunday shows the
        // selection colour.
        s.setFillColor(weekday == selectedWeekday ? weekDaySelCol_
                       : weekday == 1             ? weekDaySunCol_
                                                  : weekDayCol_);
        // The last column runs to the panel's edge and takes up the pixels lost by rounding down.
        const int right = i == 7 ? pw : floorInt(x + dcw - 1);
        s.rectangle(nint(x), 0, right, wrh);
        DrawPanelText(s, weekdayName(weekday).left(3),
                      ltrb(floorInt(x), nint((wrh - heightA) / 2), right, wrh), gdi::DT_CENTER);
    }

    // The day cells: five rows, a sixth week folded onto the first row.
    const int sundayColumn = firstDayOfWeek_ == 1 ? 1 : (9 - firstDayOfWeek_) % 8;
    // Such a month starts drawing in row 1. With Monday first and a month starting on Sunday, the
    // first cell drawn is day 2 in row 1, and 30, 31 and day 1 end up in row 0.
    const bool startsLate = monthStartWeekday_ < firstDayOfWeek_;
    // With Sunday first and a start on Thursday this is 5 - 1 + 35 = 39; the last four cells draw
    // 32 to 35 over the cells -3 to 0 of row 0. A start on Saturday gives 41, which brings 30 and
    // 31 there.
    const int count = startsLate ? 35 : monthStartWeekday_ - firstDayOfWeek_ + 35;
    int column = 0, row = startsLate ? 1 : 0;
    for (int k = 1; k <= count; ++k) {
        ++column;
        if (column > 7) {
            column = 1;
            ++row;
        }
        // From the 36th cell on the sixth week is drawn, from the left of the top row and over the
        // blank cells painted there before.
        if (k == 36) {
            column = 1;
            row = 0;
        }
        if (row > 4)
            row = 0;
        int day = firstDayOfWeek_ - monthStartWeekday_ + k;
        // A count of 36 or more has gone once through all 35 cells: 36 is day 1.
        if (day >= 36)
            day -= 35;
        const int left = floorInt((column - 1) * dcw + mbw + 1);
        const int top = nint(row * drh + wrh + 1);
        const int bottom = nint(top + drh - 1);
        const int right = column == 7 ? pw : floorInt(left + dcw - 1);
        const bool sunday = column == sundayColumn;
        s.setFillStyle(gdi::Surface::FillSolid);
        s.setFillColor(day == dayX_ ? daySelCol_ : sunday ? daySunCol_ : dayCol_);
        s.roundRect(left, top, right, bottom, curvature_, curvature_);
        // The selected day gets a second outline just inside the first. The fill is transparent so
        // as not to cover the cell, and the border colour is put back for the cells that follow.
        if (day == dayX_) {
            s.setFillStyle(gdi::Surface::FillTransparent);
            s.setForeColor(daySunCol_);
            s.roundRect(left + 1, top + 1, right - 1, bottom - 1, curvature_, curvature_);
            s.setForeColor(borderColor_);
            s.setFillStyle(gdi::Surface::FillSolid);
        }
        if (IsSpecialDay(day, static_cast<int>(monthX_))) {
            depth = -1;
            DrawTriangle(s, nint(left + dcw * 0.75), nint(top + drh * 0.15), nint(drh * 0.25), 3, depth);
        }
        if (day >= 1 && day <= daysInMonth_) {
            DrawPanelText(s, QString::number(day),
                          ltrb(left, nint(row * drh + wrh + (drh - heightA) / 2), right, bottom),
                          gdi::DT_CENTER);
        } else {
            // Cells outside the month are hatched over, with the Sunday and weekday colours
            // exchanged so that the pattern stands out from the cell's fill.
            s.setFillStyle(gdi::Surface::FillDiagonalCross);
            s.setFillColor(sunday ? dayCol_ : daySunCol_);
            s.roundRect(left, top, right, bottom, curvature_, curvature_);
            s.setFillStyle(gdi::Surface::FillSolid);
        }
    }

    // The bottom strip: year box, today line, year number and arrows.
    const int yearLeft = nint(pw - 3 * dcw + 1);
    const int yearTop = nint(ph - drh + 1);
    s.setFillStyle(gdi::Surface::FillSolid);
    s.setFillColor(yearBackCol_);
    s.rectangle(yearLeft, yearTop, pw, ph);
    if (yearGradient_)
        DrawGradient(s, yearLeft + 1, yearTop + 1, nint(3 * dcw - 3), ph - yearTop - 2, yearBackCol_,
                     yearGradientCol_, 2, true);
    setFontBold(true);
    const double boldHeightA = s.textHeight(QStringLiteral("A"));
    const int stripTextTop = nint(ph - drh + (drh - boldHeightA) / 2);
    // This names the clock's date, not the selected one.
    DrawPanelText(s, QStringLiteral("Bugün ") + formatDate(datecontrols::today(clock_)),
                  ltrb(mbw + 1, stripTextTop, nint(4 * dcw + mbw), ph), gdi::DT_CENTER);
    // The year is filled up to four digits, so 800 reads 0800.
    DrawPanelText(s, QStringLiteral("%1").arg(yearX_, 4, 10, QLatin1Char('0')),
                  ltrb(yearLeft, stripTextTop, pw, ph), gdi::DT_CENTER);
    depth = -1;
    DrawTriangle(s, nint(pw - dcw / 2), nint(ph - drh / 2), nint(drh * 0.5), 1, depth);
    depth = -1;
    DrawTriangle(s, nint(yearLeft + dcw / 2), nint(ph - drh / 2), nint(drh * 0.5), 0, depth);
    PicCalendar->present();
}

void McCalendar::PaintHeaderBox() {
    const int iw = innerWidth();
    header_.resize(iw, innerHeight()); // the border may have changed its width
    // With no room inside, the border is still drawn.
    if (header_.width() < 1 || header_.height() < 1) {
        composeHeader();
        return;
    }
    QString text;
    if (monthListMode_) {
        text = QStringLiteral("Select Month  ");
    } else {
        text = Caption(true);
        // The width is estimated as the number of letters times the width of an A. If the long
        // date does not fit by that measure, the short one is taken without a further test.
        if (iw - weekdayRowHeight_ < text.size() * header_.textWidth(QStringLiteral("A")))
            text = Caption(false);
    }
    headerText_ = text;
    header_.setBackColor(headerBackCol_);
    // buttonUp_ serves as the swap flag, so the gradient turns over while the drop button is held
    // down.
    if (headerGradient_)
        DrawGradient(header_, 0, 0, iw, headerHeight_, headerBackCol_, headerGradientCol_, 2, buttonUp_);
    const double heightA = header_.textHeight(QStringLiteral("A"));
    DrawPanelText(header_, text, ltrb(0, nint((headerHeight_ - heightA) / 2), iw, headerHeight_),
                  gdi::DT_CENTER);
    header_.setFillStyle(gdi::Surface::FillSolid);
    header_.setFillColor(glyphColor_);
    if (mode_ == 1 || mode_ == 2) {
        // The drop button is a zone headerHeight_ + 10 wide, at the right in mode 1 and at the
        // left in mode 2; the mouse handlers test the same width. A header of 18 gives a zone of
        // 28 with the arrow 14 from the edge.
        const int size = nint(headerHeight_ * 0.7);
        const int x = mode_ == 1 ? nint(iw - (headerHeight_ + 10) / 2.0) : nint((headerHeight_ + 10) / 2.0);
        const bool towardsPanel = !popupShown_ || sensitive_;
        // Closed, the arrow points to where the panel will open: down in mode 1, up in mode 2.
        // While the panel is open it turns round, unless sensitive_ is set.
        const bool down = (mode_ == 1) == towardsPanel;
        int depth = -1;
        DrawTriangle(header_, x, down ? nint(headerHeight_ * 0.2) : nint(headerHeight_ * 0.6), size,
                     down ? 3 : 2, depth);
    }
    composeHeader();
}

void McCalendar::ShowMonthList() {
    if (!PicCalendar)
        return;
    gdi::Surface& s = PicCalendar->surface();
    const int pw = PicCalendar->width(), ph = PicCalendar->height();
    // From now on the next press on the panel is read as a choice from this list; HandlePanelClick
    // ends the mode.
    monthListMode_ = true;
    monthListColumnWidth_ = (pw - monthBandWidth_) / 12.0;
    setFontBold(false);
    s.setFillStyle(gdi::Surface::FillSolid);
    s.setFillColor(headerBackCol_);
    for (int m = 1; m <= 12; ++m) {
        // The band at the left stays visible, so the columns share the rest of the width; each
        // overlaps its neighbour a little, so that the frames meet without a gap.
        const int left = floorInt((m - 1) * monthListColumnWidth_) + monthBandWidth_ - 1;
        const int right = floorInt(left + monthListColumnWidth_) + 2;
        s.rectangle(left, 0, right, ph);
        QString letters;
        for (const QChar c : QLocale().toUpper(monthName(m)))
            letters += QString(c) + QLatin1Char('\n');
        DrawPanelText(s, letters, ltrb(left, 0, right, ph), gdi::DT_CENTER);
    }
    PicCalendar->present();
}

// ---- The pop-up panel -------------------------------------------------------------------------

QWidget* McCalendar::formWindow() const {
    return host::frameOf(host::formOf(parentWidget()));
}

QWidget* McCalendar::formClient() const {
    QWidget* form = formWindow();
    // In an MDI child the form is the content of the sub-window, and presses arrive there rather
    // than at the frame around it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form))
        return sub->widget();
    return form;
}

bool McCalendar::formIsMdiChild() const {
    return qobject_cast<QMdiSubWindow*>(formWindow()) != nullptr;
}

void McCalendar::EmbedCalendarPanel() {
    if (!PicCalendar)
        return;
    // After popping up, the panel may be a window of its own or a child of the MDI frame.
    // setParent hides a widget, hence the show() at the end.
    if (PicCalendar->parentWidget() != this || PicCalendar->isWindow())
        PicCalendar->setParent(this, Qt::Widget);
    const int b = borderWidth();
    // With a border of one pixel this is x 0 and the control's full width.
    PicCalendar->setGeometry(b - 1, b + headerHeight_, innerWidth() + 2, std::max(0, calendarHeight_));
    // An animation that was cut short may have left the panel clipped.
    gdi::setWindowRegion(PicCalendar, std::nullopt);
    PicCalendar->show();
}

void McCalendar::PopUpCalendar() {
    if (mode_ == 1)
        ShowCalendarPanel(true, false);
    else if (mode_ == 2)
        ShowCalendarPanel(false, false);
}

void McCalendar::ShowCalendarPanel(bool below, bool noAnimation) {
    if (!PicCalendar)
        return;
    if (mode_ == 0) {
        EmbedCalendarPanel();
        return;
    }
    // The panel pops up at run time only, not while a form is being designed.
    if (!ambient().userMode)
        return;
    popupShown_ = true;
    // noAnimation means the panel is only being moved along with its form, so an opening that is
    // still running goes on.
    if (!noAnimation)
        stopAnimation();
    // The form may have been placed in another window (an MDI child) since the watching began.
    if (intercepting_ && (watchedForm_ != formWindow() || watchedClient_ != formClient()))
        watchForm();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const int x = topLeft.x();
    // Below, the panel overlaps the header's last pixel row, so the two borders fall together;
    // above, it ends where the header begins.
    const int y = below ? topLeft.y() + height() - 1 : topLeft.y() - calendarHeight_;
    QWidget* form = formWindow();
    if (formIsMdiChild()) {
        // Inside an MDI child the panel becomes a child of the MDI frame, above the client area.
        QWidget* frame = form->window();
        // Setting the parent again would hide the panel, so it is done only when something
        // differs.
        if (PicCalendar->parentWidget() != frame || PicCalendar->isWindow())
            PicCalendar->setParent(frame, Qt::Widget);
        const QPoint local = frame->mapFromGlobal(QPoint(x, y));
        PicCalendar->setGeometry(local.x(), local.y(), width(), calendarHeight_);
    } else {
        // On a plain form the panel is a window of its own, kept above the form.
        QWidget* owner = form ? form : window();
        const Qt::WindowFlags flags =
            Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
        // The same test for the pop-up window; besides hiding it, a new setParent could make the
        // system create the window afresh.
        if (PicCalendar->parentWidget() != owner || !PicCalendar->isWindow()) {
            PicCalendar->setParent(owner, flags);
            PicCalendar->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        PicCalendar->setGeometry(x, y, width(), calendarHeight_);
    }
    PicCalendar->show();
    PicCalendar->raise();
    if (!noAnimation) {
        // The animated opening takes 22 steps of 10 ms. Without animation a single step with no
        // pause shows the whole panel and clears its region.
        if (animate_)
            AnimatePanelRegion(true, mode_ == 1 ? 1 : 0, 10, 22);
        else
            AnimatePanelRegion(true, 0, 0, 1);
    }
}

void McCalendar::CollapseCalendar(bool vAnimate) {
    if (mode_ == 0)
        return;
    if (vAnimate && animate_ && PicCalendar && PicCalendar->isVisible()) {
        // The panel counts as closed from here; it vanishes over the animation's steps.
        popupShown_ = false;
        // The region is taken away from the side far from the header: from the bottom in mode 1,
        // from the top in mode 2. Hiding the panel waits for the last step.
        AnimatePanelRegion(false, mode_ == 1 ? 3 : 2, 10, 22, [this] { finishCollapse(); });
        return;
    }
    finishCollapse();
}

void McCalendar::finishCollapse() {
    stopAnimation();
    if (PicCalendar) {
        // The region is cleared as well, so the next opening does not start with a clipped panel.
        PicCalendar->hide();
        gdi::setWindowRegion(PicCalendar, std::nullopt);
    }
    popupShown_ = false;
}

// The part uncovered after a number of steps, growing from the left, right, top or bottom edge for
// styles 0 to 3. At step 11 of 22 with a width of 200, style 0 reaches x 100. No steps or another
// style gives no rectangle.
std::optional<QRect> McCalendar::animationRect(int style, int step, int steps, int w, int h) {
    if (steps < 1)
        return std::nullopt;
    const double fw = static_cast<double>(step) * w / steps, fh = static_cast<double>(step) * h / steps;
    switch (style) {
    case 0:
        return ltrb(0, 0, nint(fw), h);
    case 1:
        return ltrb(nint(w - fw), 0, w, h);
    case 2:
        return ltrb(0, 0, w, nint(fh));
    case 3:
        return ltrb(0, nint(h - fh), w, h);
    default:
        return std::nullopt;
    }
}

void McCalendar::AnimatePanelRegion(bool show, int style, int pauseMs, int steps,
                                    std::function<void()> done) {
    stopAnimation();
    // done still runs when nothing can be animated, so a caller that finishes its work there is
    // not left half done.
    if (!PicCalendar || style < 0 || style >= 4 || steps < 1) {
        if (done)
            done();
        return;
    }
    // Step 0 is applied at once and does not wait for the first tick.
    animation_ = Animation{show, style, steps, 0, std::move(done)};
    applyAnimationStep();
    // Without a pause all steps run here, and done has been called before this method returns.
    if (pauseMs <= 0) {
        while (animation_)
            stepAnimation();
        return;
    }
    animationTimer_.start(pauseMs);
}

void McCalendar::applyAnimationStep() {
    if (!animation_ || !PicCalendar)
        return;
    const int w = PicCalendar->width(), h = PicCalendar->height();
    const std::optional<QRect> r =
        animationRect(animation_->style, animation_->step, animation_->steps, w, h);
    if (!r)
        return;
    const QRect full(0, 0, w, h);
    if (animation_->show) {
        // The full panel needs no region, and without one it can change its size later and not be
        // cut off.
        if (*r == full)
            gdi::setWindowRegion(PicCalendar, std::nullopt);
        else
            gdi::setWindowRegion(PicCalendar, QRegion(*r));
    } else {
        // Closing shows what the growing rectangle has not yet reached: at step 0 the whole panel,
        // at the last step nothing.
        gdi::setWindowRegion(PicCalendar, QRegion(full).xored(QRegion(*r)));
    }
}

void McCalendar::stepAnimation() {
    if (!animation_)
        return;
    if (animation_->step < animation_->steps) {
        ++animation_->step;
        applyAnimationStep();
    }
    if (animation_ && animation_->step >= animation_->steps) {
        animationTimer_.stop();
        // done is moved out and the animation dropped before the call, because finishCollapse
        // calls stopAnimation, which would otherwise destroy the function while it runs.
        std::function<void()> done = std::move(animation_->done);
        animation_.reset();
        if (done)
            done();
    }
}

void McCalendar::stopAnimation() {
    animationTimer_.stop();
    // The animation's done is dropped without being called. That is how a panel reopened in the
    // middle of its closing avoids being hidden at the end.
    animation_.reset();
}

// ---- Pointer handling -------------------------------------------------------------------------

int McCalendar::gridValueAt(double x, double y) const {
    // The raw count of a cell, before correction. With Sunday first and a start on Thursday, the
    // fifth cell of the top row gives 4 + 0 + 1 + 1 - 5 = 1.
    return floorInt((x - monthBandWidth_) / dayColumnWidth_) +
           7 * floorInt((y - weekdayRowHeight_) / dayRowHeight_) + 1 + firstDayOfWeek_ - monthStartWeekday_;
}

int McCalendar::correctedGridValue(int v) const {
    // The same correction as in SelectDay, used for the hover text. The two have to agree, or the
    // tooltip would name another day than the one a press selects.
    if (monthStartWeekday_ < firstDayOfWeek_)
        v -= 7;
    if (v < 0)
        v += 35;
    return v;
}

void McCalendar::HandlePanelClick(int button, int marker, double x, double y) {
    // Until the panel has been painted once there are no cell sizes to divide by, and presses are
    // dropped.
    if (!PicCalendar || dayColumnWidth_ <= 0 || dayRowHeight_ <= 0)
        return;
    const int ph = PicCalendar->height(), pw = PicCalendar->width();
    const int mbw = monthBandWidth_;
    if (monthListMode_) {
        // With columns 15 wide, a press 40 pixels from the band gives 3.67 and so March. A press
        // on the band closes the list and keeps the month.
        if (x >= mbw && monthListColumnWidth_ > 0)
            monthX_ = floorInt((x - mbw) / monthListColumnWidth_ + 1);
        monthListMode_ = false;
        SelectDay(KeepDay);
        redraw();
        return;
    }
    if (x < mbw) {
        // The band has three zones, as drawn: a square of the band's width at the top for the
        // month before, one at the bottom for the next, and the right quarter between them for the
        // month list.
        if (y < mbw) {
            if (--monthX_ < 1) {
                monthX_ = 12;
                --yearX_;
            }
            SelectDay(KeepDay);
            redraw();
        } else if (y > ph - mbw) {
            if (++monthX_ > 12) {
                monthX_ = 1;
                ++yearX_;
            }
            SelectDay(KeepDay);
            redraw();
        } else if (x > mbw * 0.75) {
            // No redraw here, because the list is painted over the panel; the header alone is
            // painted anew for its changed text.
            ShowMonthList();
            PaintHeaderBox();
        } else {
            redraw();
        }
        return;
    }
    if (y < weekdayRowHeight_) {
        redraw();
    } else if (y < ph - dayRowHeight_) {
        // The first press of a double-click has already chosen the day, so the second one only
        // closes a pop-up panel.
        if (marker == DoubleClickMarker) {
            if (mode_ != 0)
                CollapseCalendar(true);
            redraw();
        } else {
            // The raw value is passed on; fromGrid makes SelectDay correct it.
            SelectDay(gridValueAt(x, y), true);
            redraw();
        }
    } else if (x > pw - dayColumnWidth_ + 10) {
        // The left button moves by one year, the right one by five.
        yearX_ += button == 1 ? 1 : 5;
        SelectDay(KeepDay);
        redraw();
    } else if (x > 4 * dayColumnWidth_ + mbw && x < 5 * dayColumnWidth_ + mbw - 10) {
        yearX_ -= button == 1 ? 1 : 5;
        SelectDay(KeepDay);
        redraw();
    } else {
        // The rest of the strip, the year number included, goes to today.
        const QDate now = datecontrols::today(clock_);
        dayX_ = now.day();
        monthX_ = now.month();
        yearX_ = now.year();
        SelectDay(now.day());
        redraw();
    }
}

void McCalendar::setPanelPointer(bool custom) {
    // The custom pointer (shape 99) shows the control's own pointer picture. The control defines none,
    // so either shape shows the default pointer; the shape chosen is kept all the same.
    panelPointerCustom_ = custom;
}

void McCalendar::UpdateHoverText(double x, double y) {
    // The position is kept even when no text can be found; the tooltip's place, the test for a
    // real move and double-clicks use it.
    lastPointerX_ = x;
    lastPointerY_ = y;
    // The zones below follow those of HandlePanelClick. If one of them moves there, its text has
    // to move here too. custom stays true where the pointer is over something to press.
    hoverSpecialTitle_ = false;
    if (!PicCalendar || dayColumnWidth_ <= 0 || dayRowHeight_ <= 0)
        return;
    const int ph = PicCalendar->height(), pw = PicCalendar->width();
    const int mbw = monthBandWidth_;
    const double dcw = dayColumnWidth_, drh = dayRowHeight_;
    bool custom = true;
    if (monthListMode_) {
        if (x < mbw) {
            hoverTipText_ = monthName(static_cast<int>(monthX_));
            custom = false;
        } else {
            hoverTipText_ = monthName(floorInt((x - mbw) / monthListColumnWidth_) + 1);
        }
    } else if (x <= mbw) {
        if (y < mbw) {
            hoverTipText_ = QStringLiteral("Last Month");
        } else if (y > ph - mbw) {
            hoverTipText_ = QStringLiteral("Next Month");
        } else if (x > mbw * 0.75 && x < mbw) {
            hoverTipText_ = QStringLiteral("Popup Month List >");
        } else {
            hoverTipText_ = monthName(static_cast<int>(monthX_));
            custom = false;
        }
    } else if (y < weekdayRowHeight_) {
        // The day columns start one pixel to the right of the band, hence the 1 taken off.
        int weekday = floorInt((x - 1 - mbw) / dcw) + firstDayOfWeek_;
        if (weekday > 7)
            weekday -= 7;
        hoverTipText_ = weekdayName(weekday);
        custom = false;
    } else if (y < ph - drh) {
        const int v = correctedGridValue(gridValueAt(x, y));
        if (v >= 1 && v <= daysInMonth_) {
            const QString base = QLatin1Char(' ') + monthName(static_cast<int>(monthX_)) + QLatin1Char(' ') +
                                 QString::number(v);
            if (IsSpecialDay(v, static_cast<int>(monthX_))) {
                // IsSpecialDay has just filled specialDayText_; an entry without a text gives no
                // title.
                hoverTipText_ = base + QStringLiteral(", ") + specialDayText_;
                hoverSpecialTitle_ = !specialDayText_.isEmpty();
            } else {
                hoverTipText_ = base + QLatin1Char(' ');
            }
        } else if (sensitive_ && mode_ != 0) {
            // The order of these cases is that of SelectDay: closing goes before skipping, and
            // with neither there is nothing to announce.
            hoverTipText_ = QStringLiteral("Close");
        } else if (skipEnabled_) {
            hoverTipText_ = v < 1 ? QStringLiteral("Skip Last Month") : QStringLiteral("Skip Next Month");
        } else {
            // An empty text keeps ShowToolTip from opening a window.
            hoverTipText_.clear();
        }
    } else if (x <= 4 * dcw + mbw) {
        hoverTipText_ = QStringLiteral("Bugün ") + formatDate(datecontrols::today(clock_));
    } else if (x < 5 * dcw + mbw - 10) {
        hoverTipText_ = QStringLiteral("Last Year");
    } else if (x > pw - dcw + 10) {
        hoverTipText_ = QStringLiteral("Next Year");
    } else {
        hoverTipText_ = QStringLiteral("Year ") + QString::number(yearX_);
        custom = false;
    }
    setPanelPointer(custom);
}

std::int32_t McCalendar::TranslateOleColor(OleColor c) {
    // A colour without a translation becomes -1, whose bytes are all 255, so ShowToolTip shows it
    // as white.
    const std::optional<OleColor> plain = host::translate(c);
    return plain ? static_cast<std::int32_t>(*plain) : -1;
}

void McCalendar::ShowToolTip() {
    RemoveToolTip();
    if (hoverTipText_.isEmpty() || !ambient().userMode || !PicCalendar)
        return;
    // Colours hold red in the lowest byte, so 0xFF7D7D is red 125, green 125 and blue 255.
    auto qcolour = [](std::int32_t c) {
        const auto v = static_cast<std::uint32_t>(c);
        return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    };
    // Style 1 is the plain rectangle; any other value gives the balloon.
    toolTip_ = new CalendarToolTip(PicCalendar, tooTipStyle_ != 1, hoverTipText_,
                                   hoverSpecialTitle_ ? QStringLiteral("Special Day") : QString(),
                                   qcolour(TranslateOleColor(toolTipForeCol_)),
                                   qcolour(TranslateOleColor(toolTipBackCol_)));
    toolTip_->showAt(PicCalendar->mapToGlobal(QPoint(nint(lastPointerX_), nint(lastPointerY_))));
}

void McCalendar::RemoveToolTip() {
    if (toolTip_)
        delete toolTip_.data();
}

// ---- Header box events ------------------------------------------------------------------------

void McCalendar::mousePressEvent(QMouseEvent* event) {
    // Without the border, x is measured like the coordinates header_ was drawn with.
    const double x = event->position().x() - borderWidth();
    const int iw = innerWidth();
    if ((mode_ == 1 && x > iw - (headerHeight_ + 10)) || (mode_ == 2 && x < headerHeight_ + 10)) {
        // CollapseCalendar clears popupShown_ at once, even if the panel is still vanishing, so
        // the header painted next already shows the closed state.
        if (popupShown_) {
            CollapseCalendar(true);
            PaintHeaderBox();
        } else {
            buttonUp_ = false;
            PaintHeaderBox();
            ShowCalendarPanel(mode_ == 1, false);
            // Painted after it is shown, because ShowCalendarPanel gives the panel the size its
            // grid is worked out from.
            PaintCalendarPanel();
        }
    }
}

void McCalendar::mouseReleaseEvent(QMouseEvent* event) {
    const double x = event->position().x() - borderWidth();
    // Both ends of the header are tested whatever the mode, as letting go of the button needs
    // nothing but a repaint.
    if (x < headerHeight_ + 10 || x > innerWidth() - (headerHeight_ + 10)) {
        buttonUp_ = true;
        PaintHeaderBox();
    }
}

void McCalendar::mouseDoubleClickEvent(QMouseEvent*) {
    // Qt sends this event in place of the second press, so a quick second press draws the button
    // as held but does not open or close the panel.
    buttonUp_ = false;
    PaintHeaderBox();
}

void McCalendar::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->position().x() - borderWidth();
    const bool overButton =
        (mode_ == 1 && x > innerWidth() - (headerHeight_ + 10)) || (mode_ == 2 && x < headerHeight_ + 10);
    // The custom pointer over the drop button looks like the default one (see setPanelPointer).
    headerPointerCustom_ = overButton;
}

// ---- Watching the panel and the form ----------------------------------------------------------

void McCalendar::setUpInterception() {
    // A second call changes nothing, so the filters are installed once however the control was
    // loaded.
    if (intercepting_ || !PicCalendar)
        return;
    intercepting_ = true;
    // Hover texts need moves without a button held, which Qt reports only for tracked widgets.
    PicCalendar->setMouseTracking(true);
    PicCalendar->installEventFilter(this);
    watchForm();
}

void McCalendar::removeInterception() {
    if (PicCalendar)
        PicCalendar->removeEventFilter(this);
    if (watchedForm_)
        watchedForm_->removeEventFilter(this);
    if (watchedClient_)
        watchedClient_->removeEventFilter(this);
    watchedForm_ = nullptr;
    watchedClient_ = nullptr;
    intercepting_ = false;
}

void McCalendar::watchForm() {
    // The filters leave the old form before the new one is looked up, or the old form's moves
    // would go on steering the panel.
    if (watchedForm_)
        watchedForm_->removeEventFilter(this);
    if (watchedClient_)
        watchedClient_->removeEventFilter(this);
    watchedForm_ = formWindow();
    watchedClient_ = formClient();
    if (watchedForm_)
        watchedForm_->installEventFilter(this);
    // On a plain form both pointers name the same widget, and one filter serves for the two.
    if (watchedClient_ && watchedClient_ != watchedForm_)
        watchedClient_->installEventFilter(this);
}

bool McCalendar::event(QEvent* event) {
    // A control moved to another parent may stand on another form.
    if (event->type() == QEvent::ParentChange && intercepting_)
        watchForm();
    return gdi::SurfaceControl::event(event);
}

bool McCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (intercepting_) {
        std::int32_t msg = 0, lParam = 0;
        QWidget* hwnd = nullptr;
        auto pointer = [&](QEvent* e) {
            const QPointF p = static_cast<QMouseEvent*>(e)->position();
            // Packs x into the low 16 bits and y into the high ones: x 5 and y 2 give 0x00020005.
            // zSubclass_Proc takes them apart again.
            lParam = static_cast<std::int32_t>((static_cast<std::uint32_t>(nint(p.x())) & 0xFFFF) |
                                               ((static_cast<std::uint32_t>(nint(p.y())) & 0xFFFF) << 16));
        };
        if (PicCalendar && watched == PicCalendar) {
            hwnd = PicCalendar;
            switch (event->type()) {
            case QEvent::MouseMove:
                msg = WM_MOUSEMOVE;
                pointer(event);
                break;
            case QEvent::MouseButtonPress: {
                const Qt::MouseButton b = static_cast<QMouseEvent*>(event)->button();
                // Other buttons leave the number at 0, which means no message.
                msg = b == Qt::LeftButton ? WM_LBUTTONDOWN : b == Qt::RightButton ? WM_RBUTTONDOWN : 0;
                pointer(event);
                break;
            }
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                    msg = WM_LBUTTONDBLCLK;
                pointer(event);
                break;
            case QEvent::Leave:
                msg = WM_MOUSELEAVE;
                break;
            default:
                break;
            }
        } else if (watched == watchedForm_ || watched == watchedClient_) {
            hwnd = static_cast<QWidget*>(watched);
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                // Only a left press on the form's own surface counts; it closes the pop-up panel.
                if (watched == watchedClient_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                    msg = WM_LBUTTONDOWN;
                break;
            case QEvent::Resize:
                if (watched == watchedForm_)
                    msg = WM_SIZE;
                break;
            case QEvent::Move:
                if (watched == watchedForm_)
                    msg = WM_WINDOWPOSCHANGED;
                break;
            case QEvent::WindowStateChange:
                if (watched == watchedForm_)
                    msg = WM_GETMINMAXINFO;
                break;
            default:
                break;
            }
        }
        // Messages are passed on as a side effect: the event itself then goes its normal way
        // through the base class.
        if (msg != 0) {
            bool handled = false;
            std::int32_t result = 0;
            zSubclass_Proc(false, handled, result, hwnd, msg, 0, lParam);
        }
    }
    return gdi::SurfaceControl::eventFilter(watched, event);
}

void McCalendar::zSubclass_Proc(bool, bool&, qint32&, QWidget*& lng_hWnd, qint32& uMsg, qint32,
                                qint32& lParam) {
    const int x = static_cast<int>(static_cast<std::uint32_t>(lParam) & 0xFFFF);
    const int y = static_cast<int>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF);
    // Whatever does not come from the panel is taken as coming from the form, whose messages need
    // no position.
    if (PicCalendar && lng_hWnd == PicCalendar.data())
        panelMessage(uMsg, x, y);
    else
        formMessage(uMsg);
}

void McCalendar::panelMessage(int msg, int x, int y) {
    switch (msg) {
    case WM_MOUSEMOVE:
        // A move reported again at the same spot is ignored, so it neither removes a tooltip on
        // show nor restarts the wait.
        if (x != lastPointerX_ || y != lastPointerY_) {
            UpdateHoverText(x, y);
            // Each real move starts the count anew; the tooltip appears after five ticks at rest.
            tooltipTimer_.start(1);
            tooltipTicks_ = 0;
            // The pointer's leaving is always reported here: no request is needed.
            pointerInside_ = true;
            RemoveToolTip();
        }
        break;
    case WM_LBUTTONDOWN:
        HandlePanelClick(1, PressMarker, x, y);
        break;
    case WM_RBUTTONDOWN:
        HandlePanelClick(2, PressMarker, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        // Uses the position of the last move, not the one that came with the message.
        HandlePanelClick(1, DoubleClickMarker, lastPointerX_, lastPointerY_);
        break;
    case WM_TIMER:
        // The timer stops at the fifth tick whether or not the pointer is still there, so one rest
        // shows at most one tooltip.
        if (++tooltipTicks_ == 5) {
            tooltipTimer_.stop();
            if (pointerInside_)
                ShowToolTip();
        }
        break;
    case WM_MOUSELEAVE:
        pointerInside_ = false;
        RemoveToolTip();
        break;
    default:
        break;
    }
}

void McCalendar::formMessage(int msg) {
    // An embedded panel moves and hides with the control itself; only an open pop-up needs help
    // here.
    if (mode_ == 0 || !popupShown_ || !PicCalendar)
        return;
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_SIZE:
        // Closes without animation. Dropping a running one is needed, or its next step would set a
        // region on the panel again.
        stopAnimation();
        PicCalendar->hide();
        gdi::setWindowRegion(PicCalendar, std::nullopt);
        popupShown_ = false;
        break;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
        // The panel follows the form on every move, so it is only placed anew and not opened with
        // an animation.
        ShowCalendarPanel(mode_ == 1, true);
        break;
    case WM_GETMINMAXINFO: {
        QWidget* form = formWindow();
        // popupShown_ stays true while the form is minimised, so the panel comes back when the
        // form is restored.
        const bool minimised = form && (form->windowState() & Qt::WindowMinimized);
        PicCalendar->setVisible(!minimised);
        break;
    }
    default:
        break;
    }
}

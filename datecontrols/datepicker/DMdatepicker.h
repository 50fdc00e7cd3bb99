/*
 * Declares a date control in which clicks run public actions such as PickDay, YearUp and
 * ToggleDropDown, so tests can drive the panel without a mouse. One macro list yields the colour
 * enum, the accessors and the size of the array behind them, and the named colour setters all go
 * through setColour. The part pointers and a few state fields are shared by the actions, the
 * layout code and the painters. A gradient takes two ordered steps: InitializeCol leaves its start
 * and step values in members and the line loop reads them, so one gradient must be finished before
 * the next is set up.
 */
#pragma once
// DMdatepicker: a date shown as text in a small box with a drop button. The button opens a panel
// under the box (the control grows to hold it; the panel is never a window of its own) with a month
// header that opens a month list, a year spin box, a row of day initials, 42 day cells, and a line
// with today's date. Picking a day writes the date into the box ("dd/mm/yyyy", or month first) and
// raises Change. Labels come in six languages, the week may start on any day, and 38 colours style
// every part, painted flat or as vertical gradients.
//
// The parts are picture boxes (drawing surfaces that keep what is drawn on them) with windowless
// labels and shapes, laid out in twips as the control's layout gives them.
//
// Hosts create it by its class id Tarvolin_Senet_Takip.DMdatepicker and reach every property and the
// three painters by name through its meta-object (host::Dispatch).

#include "datecontrols/DateParts.h"
#include "platform/gdi/PictureBox.h"
#include "platform/host/Control.h"

#include <array>
#include <cstdint>
#include <QTimer>

// The colour properties: name, default, and whether setting it runs the colour pass.
#define DMDATEPICKER_COLOURS(X)                                                                              \
    X(CurrentDayBOrderColor, host::rgb(255, 255, 255), false)                                                \
    X(CalendarBorderColor, host::rgb(112, 150, 220), false)                                                  \
    X(DaysForeColor, host::rgb(192, 192, 255), false)                                                        \
    X(DaysBackColor, host::rgb(6, 54, 131), false)                                                           \
    X(DaysBorderColor, host::rgb(46, 105, 234), false)                                                       \
    X(DayNamesForeColor, host::systemColor(5), false)                                                        \
    X(DayNamesBackColor, host::rgb(46, 105, 234), false)                                                     \
    X(DaySelectedBackColor, host::rgb(192, 192, 255), false)                                                 \
    X(DaySelectedForeColor, host::rgb(6, 54, 131), false)                                                    \
    X(DayNamesBorderColor, host::rgb(46, 105, 234), true)                                                    \
    X(DropDnButtonBackColor, host::rgb(46, 105, 234), true)                                                  \
    X(DropDnButtonBorderColor, host::rgb(46, 105, 234), true)                                                \
    X(CalendarBackColor, host::rgb(46, 105, 234), true)                                                      \
    X(DropDnForeColor, host::rgb(46, 105, 234), true)                                                        \
    X(DropDnBackColor, host::rgb(192, 192, 255), true)                                                       \
    X(DropDnButtonForeColor, host::systemColor(5), true)                                                     \
    X(CalendarForeColor, host::rgb(112, 150, 220), true)                                                     \
    X(DropDnBorderColor, host::rgb(46, 105, 234), true)                                                      \
    X(DropDnMonthForeColor, host::rgb(46, 105, 234), true)                                                   \
    X(DropDnMonthBackColor, host::rgb(192, 192, 255), true)                                                  \
    X(DropDnMonthBorderColor, host::rgb(46, 105, 234), true)                                                 \
    X(DropDnMonthButtonBackColor, host::rgb(46, 105, 234), true)                                             \
    X(DropDnMonthButtonForeColor, host::systemColor(5), true)                                                \
    X(DropDnMonthButtonBorderColor, host::rgb(46, 105, 234), true)                                           \
    X(SpinYearForeColor, host::rgb(46, 105, 234), true)                                                      \
    X(SpinYearBackColor, host::rgb(192, 192, 255), true)                                                     \
    X(SpinYearBorderColor, host::rgb(46, 105, 234), true)                                                    \
    X(SpinYearButtonBackColor, host::rgb(46, 105, 234), true)                                                \
    X(SpinYearButtonForeColor, host::systemColor(5), true)                                                   \
    X(SpinYearButtonBorderColor, host::rgb(46, 105, 234), true)                                              \
    X(MonthListBackColor, host::rgb(202, 210, 251), true)                                                    \
    X(MonthListForeColor, host::rgb(112, 150, 220), true)                                                    \
    X(MonthListSelectedBackColor, host::rgb(112, 150, 220), true)                                            \
    X(MonthListSelectedForeColor, host::systemColor(5), true)                                                \
    X(MonthListBorderColor, host::rgb(112, 150, 220), true)                                                  \
    X(DisabledBackColor, host::rgb(242, 240, 207), true)                                                     \
    X(DisabledForeColor, host::rgb(203, 190, 129), true)                                                     \
    X(DisabledBorderColor, host::rgb(203, 190, 129), true)

// Qt property names are case sensitive and hosts look them up as text, so each name below,
// including CurrentDayBOrderColor with its capital O, must stay exactly as spelled. A new colour
// needs both a row in the list above and its own Q_PROPERTY line, because the list produces the
// accessors but not the property entries.
class DMdatepicker : public host::Control {
    Q_OBJECT
    Q_CLASSINFO("ClassID", "Tarvolin_Senet_Takip.DMdatepicker")
    // The properties in the order of the control's interface.
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString SelectedDay READ SelectedDay WRITE setSelectedDay)
    Q_PROPERTY(QString SelectedDateShort READ SelectedDateShort WRITE setSelectedDateShort)
    Q_PROPERTY(QString SelectedDayName READ SelectedDayName WRITE setSelectedDayName)
    Q_PROPERTY(QString SelectedMonth READ SelectedMonth WRITE setSelectedMonth)
    Q_PROPERTY(QString SelectedMonthName READ SelectedMonthName WRITE setSelectedMonthName)
    Q_PROPERTY(QString SelectedYear READ SelectedYear WRITE setSelectedYear)
    Q_PROPERTY(QString SelectedYearShort READ SelectedYearShort WRITE setSelectedYearShort)
    Q_PROPERTY(QString SelectedFullDate READ SelectedFullDate WRITE setSelectedFullDate)
    Q_PROPERTY(QString StartDate READ StartDate WRITE setStartDate)
    Q_PROPERTY(host::OleColor CurrentDayBOrderColor READ CurrentDayBOrderColor WRITE setCurrentDayBOrderColor)
    Q_PROPERTY(host::OleColor CalendarBorderColor READ CalendarBorderColor WRITE setCalendarBorderColor)
    Q_PROPERTY(host::OleColor DaysForeColor READ DaysForeColor WRITE setDaysForeColor)
    Q_PROPERTY(host::OleColor DaysBackColor READ DaysBackColor WRITE setDaysBackColor)
    Q_PROPERTY(host::OleColor DaysBorderColor READ DaysBorderColor WRITE setDaysBorderColor)
    Q_PROPERTY(host::OleColor DayNamesForeColor READ DayNamesForeColor WRITE setDayNamesForeColor)
    Q_PROPERTY(host::OleColor DayNamesBackColor READ DayNamesBackColor WRITE setDayNamesBackColor)
    Q_PROPERTY(host::OleColor DaySelectedBackColor READ DaySelectedBackColor WRITE setDaySelectedBackColor)
    Q_PROPERTY(host::OleColor DaySelectedForeColor READ DaySelectedForeColor WRITE setDaySelectedForeColor)
    Q_PROPERTY(int Language READ Language WRITE setLanguage)
    Q_PROPERTY(host::OleColor DayNamesBorderColor READ DayNamesBorderColor WRITE setDayNamesBorderColor)
    Q_PROPERTY(host::OleColor DropDnButtonBackColor READ DropDnButtonBackColor WRITE setDropDnButtonBackColor)
    Q_PROPERTY(
        host::OleColor DropDnButtonBorderColor READ DropDnButtonBorderColor WRITE setDropDnButtonBorderColor)
    Q_PROPERTY(host::OleColor CalendarBackColor READ CalendarBackColor WRITE setCalendarBackColor)
    Q_PROPERTY(host::OleColor DropDnForeColor READ DropDnForeColor WRITE setDropDnForeColor)
    Q_PROPERTY(host::OleColor DropDnBackColor READ DropDnBackColor WRITE setDropDnBackColor)
    Q_PROPERTY(host::OleColor DropDnButtonForeColor READ DropDnButtonForeColor WRITE setDropDnButtonForeColor)
    Q_PROPERTY(host::OleColor CalendarForeColor READ CalendarForeColor WRITE setCalendarForeColor)
    Q_PROPERTY(host::OleColor DropDnBorderColor READ DropDnBorderColor WRITE setDropDnBorderColor)
    Q_PROPERTY(host::OleColor DropDnMonthForeColor READ DropDnMonthForeColor WRITE setDropDnMonthForeColor)
    Q_PROPERTY(host::OleColor DropDnMonthBackColor READ DropDnMonthBackColor WRITE setDropDnMonthBackColor)
    Q_PROPERTY(
        host::OleColor DropDnMonthBorderColor READ DropDnMonthBorderColor WRITE setDropDnMonthBorderColor)
    Q_PROPERTY(host::OleColor DropDnMonthButtonBackColor READ DropDnMonthButtonBackColor WRITE
                   setDropDnMonthButtonBackColor)
    Q_PROPERTY(host::OleColor DropDnMonthButtonForeColor READ DropDnMonthButtonForeColor WRITE
                   setDropDnMonthButtonForeColor)
    Q_PROPERTY(host::OleColor DropDnMonthButtonBorderColor READ DropDnMonthButtonBorderColor WRITE
                   setDropDnMonthButtonBorderColor)
    Q_PROPERTY(host::OleColor SpinYearForeColor READ SpinYearForeColor WRITE setSpinYearForeColor)
    Q_PROPERTY(host::OleColor SpinYearBackColor READ SpinYearBackColor WRITE setSpinYearBackColor)
    Q_PROPERTY(host::OleColor SpinYearBorderColor READ SpinYearBorderColor WRITE setSpinYearBorderColor)
    Q_PROPERTY(
        host::OleColor SpinYearButtonBackColor READ SpinYearButtonBackColor WRITE setSpinYearButtonBackColor)
    Q_PROPERTY(
        host::OleColor SpinYearButtonForeColor READ SpinYearButtonForeColor WRITE setSpinYearButtonForeColor)
    Q_PROPERTY(host::OleColor SpinYearButtonBorderColor READ SpinYearButtonBorderColor WRITE
                   setSpinYearButtonBorderColor)
    Q_PROPERTY(host::OleColor MonthListBackColor READ MonthListBackColor WRITE setMonthListBackColor)
    Q_PROPERTY(host::OleColor MonthListForeColor READ MonthListForeColor WRITE setMonthListForeColor)
    Q_PROPERTY(host::OleColor MonthListSelectedBackColor READ MonthListSelectedBackColor WRITE
                   setMonthListSelectedBackColor)
    Q_PROPERTY(host::OleColor MonthListSelectedForeColor READ MonthListSelectedForeColor WRITE
                   setMonthListSelectedForeColor)
    Q_PROPERTY(host::OleColor MonthListBorderColor READ MonthListBorderColor WRITE setMonthListBorderColor)
    Q_PROPERTY(int Style READ Style WRITE setStyle)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(host::OleColor DisabledBackColor READ DisabledBackColor WRITE setDisabledBackColor)
    Q_PROPERTY(host::OleColor DisabledForeColor READ DisabledForeColor WRITE setDisabledForeColor)
    Q_PROPERTY(host::OleColor DisabledBorderColor READ DisabledBorderColor WRITE setDisabledBorderColor)
    Q_PROPERTY(int DateFormat READ DateFormat WRITE setDateFormat)
    Q_PROPERTY(int FirstWeekDay READ FirstWeekDay WRITE setFirstWeekDay)

public:
    using OleColor = host::OleColor;

    // The values follow the order of the list: cCurrentDayBOrderColor is 0, cDisabledBorderColor
    // is 37 and ColourCount is 38. Inserting a row renumbers the rows after it, so anything that
    // outlives a build should identify a colour by name and not by number.
    enum Colour {
// Only the name is used here. The c prefix keeps the enumerator apart from the accessor of the
// same name, since both live in the scope of the class.
#define DM_ENUM(name, def, pass) c##name,
        // Each row expands with a trailing comma, which is why ColourCount can follow directly. It
        // must stay last, because it gives colours_ its size and is not itself a valid index.
        DMDATEPICKER_COLOURS(DM_ENUM)
#undef DM_ENUM
            ColourCount
    };
    // Takes the enum value rather than a live control. Being static, it can be used in a loop from
    // 0 to ColourCount - 1 without an instance.
    static const char* colourName(Colour c);
    static OleColor colourDefault(Colour c);

    // The clock is a parameter so that a caller, such as a test, can supply its own. With no
    // argument a default-constructed Clock is used.
    explicit DMdatepicker(QWidget* parent = nullptr, datecontrols::Clock clock = {});
    ~DMdatepicker() override;

    void initProperties() override;
    // Reading and writing form a pair: a property is restored only if both use the same name for
    // it, so a change to one of these methods needs the matching change in the other.
    void readProperties(const host::PropertyBag& bag) override;
    // Const, so saving cannot alter the control's own fields. A value that has to be normalised
    // must be normalised when it is set or read.
    void writeProperties(host::PropertyBag& bag) const override;

    // ---- Properties -------------------------------------------------------------------------
    QString Text() const;
    void setText(const QString& v);
    // Read only: a value set is ignored (the host still hears of the change).
    QString SelectedDay() const;
    // The setter exists although it stores nothing: without a WRITE function Qt would treat the
    // property as read only and setProperty would fail. The parameter is left unnamed because it
    // is not used. The other Selected setters below follow the same pattern.
    void setSelectedDay(const QString&) {
        notify("SelectedDay");
    }
    // No field of this class stores the picked date separately, so the Selected getters have to
    // derive their results from the state that the control does keep.
    QString SelectedDateShort() const;
    void setSelectedDateShort(const QString&) {
        notify("SelectedDateShort");
    }
    QString SelectedDayName() const;
    void setSelectedDayName(const QString&) {
        notify("SelectedDayName");
    }
    QString SelectedMonth() const;
    void setSelectedMonth(const QString&) {
        notify("SelectedMonth");
    }
    QString SelectedMonthName() const;
    void setSelectedMonthName(const QString&) {
        notify("SelectedMonthName");
    }
    QString SelectedYear() const;
    void setSelectedYear(const QString&) {
        notify("SelectedYear");
    }
    QString SelectedYearShort() const;
    void setSelectedYearShort(const QString&) {
        notify("SelectedYearShort");
    }
    QString SelectedFullDate() const;
    void setSelectedFullDate(const QString&) {
        notify("SelectedFullDate");
    }
    QString StartDate() const {
        return startDate_;
    }
    // A value that is no date, or whose month field is not 1..12, is refused with a message.
    void setStartDate(const QString& v);
    int Language() const {
        return language_;
    }
    void setLanguage(int v);
    int Style() const {
        return style_;
    }
    void setStyle(int v);
    bool Enabled() const {
        return enabled_;
    }
    // Named apart from QWidget::setEnabled, which it would otherwise hide. Qt tells the property
    // Enabled from QWidget's own enabled by the capital letter, and Enabled() reports enabled_,
    // not QWidget::isEnabled().
    void setEnabledProperty(bool v);
    // Not a plain field read like its neighbours: dateFormat_ is a string while the property is an
    // int, so the value is converted on the way out and again on the way in.
    int DateFormat() const;
    void setDateFormat(int v);
    // Counts from 1 for Sunday to 7 for Saturday, as monthGridDays does, so Monday is 2. Qt's
    // QDate::dayOfWeek counts from 1 for Monday, so its results need converting before the two are
    // compared.
    int FirstWeekDay() const {
        return firstWeekDay_;
    }
    void setFirstWeekDay(int v);

// For DaysBackColor this yields DaysBackColor() and setDaysBackColor(v), both using the index
// cDaysBackColor. The getter reads the array directly, but the setter goes through setColour, so
// the work that follows a change is written once and not 38 times.
#define DM_ACCESSORS(name, def, pass)                                                                        \
    OleColor name() const {                                                                                  \
        return colours_[c##name];                                                                            \
    }                                                                                                        \
    void set##name(OleColor v) {                                                                             \
        setColour(c##name, v);                                                                               \
    }
    // No semicolon follows, because the rows expand to complete function bodies. The names
    // produced must match the READ and WRITE names in the Q_PROPERTY lines, or the code generated
    // by moc will not compile.
    DMDATEPICKER_COLOURS(DM_ACCESSORS)
#undef DM_ACCESSORS
    OleColor colour(Colour c) const {
        // The index is not checked. Any enumerator except ColourCount is valid.
        return colours_[c];
    }
    // The common path of the named colour setters. The third column of the list matters here:
    // DaysBackColor is marked false and CalendarBackColor true, so only the second calls for the
    // colour pass.
    void setColour(Colour c, OleColor v);

    // ---- Painters (public methods) ----------------------------------------------------------
    Q_INVOKABLE void DrawButton(gdi::PictureBox* ctlControl, host::OleColor StartColor,
                                host::OleColor EndColor, bool btnUp, bool ArrowUp, host::OleColor TextColor,
                                host::OleColor BordersColor);
    // The parameter types are written as host::OleColor and not with the class's shorter alias,
    // because moc records type names as text and a call by name is matched against that text.
    Q_INVOKABLE void DrawPicBack(gdi::PictureBox* ctlControl, host::OleColor StartColor,
                                 host::OleColor EndColor, host::OleColor TextColor);
    // Must run before the line loop of a gradient, as it prepares the start and step members at
    // the end of this class. A second call before the loop has finished would replace the values
    // the loop is still reading.
    Q_INVOKABLE void InitializeCol(gdi::PictureBox* ctlControl, host::OleColor StartColor,
                                   host::OleColor EndColor, bool Clear);

    // The colour blend of the painters: each channel moved toward 255 by a positive amount, toward
    // 0 by a negative one, limited to 0..255; a system colour is blended as the colour it stands for.
    static OleColor LightenColor(OleColor colour, std::int32_t amount);
    // The whole-number cells of the grid of a month: the day shown in each of the 42 cells (0 for
    // an empty cell), for a week starting on firstWeekDay (1 Sunday .. 7 Saturday).
    static std::array<int, 42> monthGridDays(int year, int month, int firstWeekDay);

    // ---- Parts and state, visible for tests -------------------------------------------------
    gdi::PictureBox* dropDown() const {
        return picDropDown;
    }
    // The part accessors are const yet return a pointer through which the part can be changed,
    // since const covers the pointer member and not the object it points to. They return the
    // member as it stands, which is null until the parts are built.
    gdi::PictureBox* comboButton() const {
        return btnCombo;
    }
    gdi::PictureBox* calendar() const {
        return picCalendar;
    }
    gdi::PictureBox* monthHeader() const {
        return picMonth;
    }
    gdi::PictureBox* monthButton() const {
        return btnMonthDown;
    }
    gdi::PictureBox* yearBox() const {
        return picYear;
    }
    gdi::PictureBox* spinUpButton() const {
        return btnSpinUp;
    }
    gdi::PictureBox* spinDownButton() const {
        return btnSpinDown;
    }
    gdi::PictureBox* monthList() const {
        return picMonthList;
    }
    gdi::PictureBox* dayNamesRow() const {
        return picDayNames;
    }
    gdi::PictureBox* dayGrid() const {
        return picDays;
    }
    gdi::Label* textLabel() const {
        return txtXtext;
    }
    gdi::Label* monthDisplay() const {
        return txtMonth;
    }
    gdi::Label* yearDisplay() const {
        return txtSpin;
    }
    gdi::Label* todayLine() const {
        return lblToday;
    }
    // The index must be 0..41. It is not checked, and a negative value turns into a huge one in
    // the cast to size_t, far outside the array.
    gdi::Label* dayCell(int i) const {
        return lblNumbers[static_cast<size_t>(i)];
    }
    // Valid for 0..6, one label for each column of the week, and just as unchecked as dayCell.
    gdi::Label* dayInitialLabel(int i) const {
        return lblDay[static_cast<size_t>(i)];
    }
    // Valid for 0..11, so a month number from a date, which runs 1..12, needs one subtracted to
    // select its entry.
    gdi::Label* monthEntry(int i) const {
        return lblMonth[static_cast<size_t>(i)];
    }
    gdi::Shape* todayFrame() const {
        return shpDayNow;
    }
    gdi::Shape* boxBorder() const {
        return shpBorder;
    }
    // Returns a reference because the timer is a member held by value and a QTimer cannot be
    // copied. That is also why this accessor, unlike the pointer ones, is not const.
    QTimer& upTimer() {
        return tmrUp;
    }
    QTimer& downTimer() {
        return tmrDown;
    }
    int currentMonth() const {
        return currentMonth_;
    }
    int todayCell() const {
        return todayCell_;
    }
    int selectedCell() const {
        return selectedCell_;
    }
    bool panelShown() const;
    bool monthListShown() const;
    // The day names and initials of the current language in grid-column order.
    QString dayNameOfColumn(int column) const;
    // The column is a place in the grid and not a fixed weekday: with FirstWeekDay at 2 the
    // leftmost column is Monday and the rightmost Sunday, while at 1 they are Sunday and Saturday.
    QString dayInitialOfColumn(int column) const;
    // The month counts from 0, matching the 12 rows of monthNames_, so December is 11.
    QString monthNameOf(int month0) const;

    // Actions of the panel (what the clicks on its parts do).
    void PickDay(int cell);
    void PickMonth(int entry);
    void YearUp();
    void YearDown();
    void ToggleMonthList();
    void ToggleDropDown();
    void FillMonthGrid();
    void LoadLanguageTables();
    void ApplyColors();

signals:
    // Carries no value, so a receiver reads the new date from Text or the Selected properties. It
    // is separate from notify, which tells the host the name of a property that changed.
    void Change();

protected:
    // The control changes its own size when the panel opens or closes, so this handler runs for
    // those changes as well as for a resize made by the host.
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildParts();
    void connectParts();
    // Position and size are given in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so a
    // width of 300 twips is 20 pixels.
    void placeBox(gdi::PictureBox* box, double l, double t, double w, double h);
    // Takes doubles but returns a QRect, which holds whole numbers, so fractions are lost here.
    // Any arithmetic on positions should be done in twips before this call, or the rounding errors
    // add up.
    static QRect twipsRect(double l, double t, double w, double h);
    void setTextValue(const QString& v);
    void setMonthDisplay(const QString& caption);
    void setYearDisplay(const QString& caption);
    int displayedMonth(int fallback) const;
    long long displayedYear() const;
    void setDayPositions();
    // Zero based like monthNameOf: January is 0.
    void markSelectedMonth(int month0);
    void setMonthListShown(bool shown);
    void layoutClosedBox();
    void repaintAfterResize();
    // Receives only the box, no colours: the gradient comes from the members that InitializeCol
    // filled, so that call has to come first.
    void drawGradientLines(gdi::PictureBox* ctl);
    void buttonPressed(gdi::PictureBox* button, bool down);
    void applyPartFonts();
    void startUp(const QString& text);
    QString todayText() const;
    // The name must be the exact property name, because the text is all the host receives and the
    // compiler cannot check it. Latin-1 loses nothing, as the property names are plain ASCII.
    void notify(const char* name) {
        notifyChanged(QString::fromLatin1(name));
    }

    // Declared ahead of the parts and the state, so it is initialised before them and destroyed
    // after them.
    datecontrols::Clock clock_;

    // Parts.
    gdi::PictureBox* picDropDown = nullptr;
    gdi::PictureBox* btnCombo = nullptr;
    gdi::Label* txtXtext = nullptr;
    gdi::Shape* shpBorder = nullptr;
    // Held by value, so both timers are destroyed with the members, before the QObject base
    // deletes its children. They cannot fire while the child objects are being torn down.
    QTimer tmrUp, tmrDown;
    gdi::PictureBox* picCalendar = nullptr;
    gdi::PictureBox* picMonth = nullptr;
    gdi::Label* txtMonth = nullptr;
    gdi::PictureBox* btnMonthDown = nullptr;
    gdi::Shape* shpMonth = nullptr;
    gdi::PictureBox* picYear = nullptr;
    gdi::Label* txtSpin = nullptr;
    gdi::PictureBox* btnSpinUp = nullptr;
    gdi::PictureBox* btnSpinDown = nullptr;
    gdi::Shape* shpYear = nullptr;
    gdi::PictureBox* picMonthList = nullptr;
    std::array<gdi::Label*, 12> lblMonth{};
    gdi::Shape* shpMonthNames = nullptr;
    gdi::PictureBox* picDayNames = nullptr;
    std::array<gdi::Label*, 7> lblDay{};
    gdi::Shape* shpDayNamesBorder = nullptr;
    gdi::PictureBox* picDays = nullptr;
    // Six rows of seven. A month of 31 days that begins in the last column has 6 empty cells
    // before it and so needs 37, which five rows (35 cells) could not hold.
    std::array<gdi::Label*, 42> lblNumbers{};
    gdi::Shape* shpDayNow = nullptr;
    gdi::Shape* shpDays = nullptr;
    gdi::Label* lblToday = nullptr;
    gdi::Shape* shpCalendar = nullptr;

    // Properties.
    std::array<OleColor, ColourCount> colours_{};
    QString startDate_;
    int language_ = 0;
    int style_ = 1;
    bool enabled_ = true;
    // Kept as text although the property is an int, so comparisons must be made with a string or
    // after conversion.
    QString dateFormat_ = QStringLiteral("0");
    int firstWeekDay_ = 1;

    // State.
    QString monthNames_[12][7];
    // Both day tables are 7 by 7, so swapping the two indexes still compiles and stays in range,
    // but fetches the wrong label. Only monthNames_ shows its order by its shape, with the 12
    // months first.
    QString dayInitials_[7][7];
    QString dayNames_[7][7];
    int currentMonth_ = 1;
    // A position in the grid, not a day of the month, and so out of date once the month or the
    // first weekday changes. If the 1st is a Friday, it takes the sixth cell in a week starting on
    // Sunday but the fifth in one starting on Monday.
    int todayCell_ = 0;
    int selectedCell_ = 0;
    // The initial values fit day-first text with characters counted from 1: in 25/12/2024 the day
    // starts at character 1 and the month at character 4. In month-first text the two places are
    // exchanged, so they must be kept in step with the date format.
    int dayPos_ = 1, monthPos_ = 4;
    bool inResize_ = false;

    // Gradient state between InitializeCol and the line loop.
    std::int16_t startRed_ = 0, startGreen_ = 0, startBlue_ = 0;
    // Fractions matter here: going from 46 to 255 over 100 lines takes 2.09 a line, while a whole
    // step of 2 would stop at 246, short of the end colour. A step is negative when the channel
    // gets darker.
    float redStep_ = 0, greenStep_ = 0, blueStep_ = 0;
    double endRed_ = 0, endGreen_ = 0, endBlue_ = 0;
};

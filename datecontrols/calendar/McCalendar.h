#pragma once
// McCalendar: a month calendar with a date box on top. The header box (the control's own surface)
// shows the selected date; the calendar panel PicCalendar below it holds a month band with the
// month's name and arrows, a weekday row, five rows of day cells (a sixth week folded onto the
// first row) and a bottom strip with the today line and the year box. In Mode 0 the panel lies
// under the header box for good; in Modes 1 and 2 the control shrinks to its header box and the
// panel drops out below (1) or above (2) it as a pop-up, optionally with a sliding animation.
//
// At run time the control watches two windows it does not own as its surface: the panel (clicks,
// pointer moves, the tooltip timer, the pointer leaving) and the form that holds it (clicks, size
// changes, moves, minimising), and hands each watched event to zSubclass_Proc under the number of
// the window message it stands for. Every event still goes on to the window's own handling.
//
// All painting goes into the surfaces' stored images; window repaints show those images.
//
// Hosts create it by its class id Tarvolin_Senet_Takip.McCalendar and reach every property and method
// by name through its meta-object (host::Dispatch); DateX is its default member.

#include "datecontrols/calendar/CalendarToolTip.h"
#include "datecontrols/DateParts.h"
#include "platform/gdi/PictureBox.h"
#include "platform/gdi/SurfaceControl.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <vector>

class McCalendar : public gdi::SurfaceControl {
    Q_OBJECT
    Q_CLASSINFO("ClassID", "Tarvolin_Senet_Takip.McCalendar")
    Q_CLASSINFO("DefaultProperty", "DateX")
    // The properties, in the order of the control's property table, then the selected date.
    Q_PROPERTY(int Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(int Theme READ Theme WRITE setTheme)
    Q_PROPERTY(bool Animate READ Animate WRITE setAnimate)
    Q_PROPERTY(int CalendarHeight READ CalendarHeight WRITE setCalendarHeight)
    Q_PROPERTY(int Curvature READ Curvature WRITE setCurvature)
    Q_PROPERTY(int Mode READ Mode WRITE setMode)
    Q_PROPERTY(bool CalendarGradient READ CalendarGradient WRITE setCalendarGradient)
    Q_PROPERTY(host::OleColor CalendarBackCol READ CalendarBackCol WRITE setCalendarBackCol)
    Q_PROPERTY(host::OleColor CalendarGradientCol READ CalendarGradientCol WRITE setCalendarGradientCol)
    Q_PROPERTY(host::OleColor HeaderBackCol READ HeaderBackCol WRITE setHeaderBackCol)
    Q_PROPERTY(bool HeaderGradient READ HeaderGradient WRITE setHeaderGradient)
    Q_PROPERTY(host::OleColor HeaderGradientCol READ HeaderGradientCol WRITE setHeaderGradientCol)
    Q_PROPERTY(host::OleColor MonthBackCol READ MonthBackCol WRITE setMonthBackCol)
    Q_PROPERTY(bool MonthGradient READ MonthGradient WRITE setMonthGradient)
    Q_PROPERTY(host::OleColor MonthGradientCol READ MonthGradientCol WRITE setMonthGradientCol)
    Q_PROPERTY(host::OleColor WeekDayCol READ WeekDayCol WRITE setWeekDayCol)
    Q_PROPERTY(host::OleColor WeekDaySelCol READ WeekDaySelCol WRITE setWeekDaySelCol)
    Q_PROPERTY(host::OleColor WeekDaySunCol READ WeekDaySunCol WRITE setWeekDaySunCol)
    Q_PROPERTY(host::OleColor DayCol READ DayCol WRITE setDayCol)
    Q_PROPERTY(host::OleColor DaySelCol READ DaySelCol WRITE setDaySelCol)
    Q_PROPERTY(host::OleColor DaySunCol READ DaySunCol WRITE setDaySunCol)
    Q_PROPERTY(host::OleColor YearBackCol READ YearBackCol WRITE setYearBackCol)
    Q_PROPERTY(bool YearGradient READ YearGradient WRITE setYearGradient)
    Q_PROPERTY(host::OleColor YearGradientCol READ YearGradientCol WRITE setYearGradientCol)
    Q_PROPERTY(host::OleColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(host::OleColor BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(int DateFormat READ DateFormat WRITE setDateFormat)
    Q_PROPERTY(int FirstDayOfWeek READ FirstDayOfWeek WRITE setFirstDayOfWeek)
    Q_PROPERTY(bool Sensitive READ Sensitive WRITE setSensitive)
    Q_PROPERTY(bool SkipEnabled READ SkipEnabled WRITE setSkipEnabled)
    Q_PROPERTY(int HeaderHeight READ HeaderHeight WRITE setHeaderHeight)
    Q_PROPERTY(bool HeaderVisible READ HeaderVisible WRITE setHeaderVisible)
    Q_PROPERTY(QString SpecialDays READ SpecialDays WRITE setSpecialDays)
    Q_PROPERTY(int TooTipStyle READ TooTipStyle WRITE setTooTipStyle)
    Q_PROPERTY(host::OleColor ToolTipBackCol READ ToolTipBackCol WRITE setToolTipBackCol)
    Q_PROPERTY(host::OleColor ToolTipForeCol READ ToolTipForeCol WRITE setToolTipForeCol)
    Q_PROPERTY(QDate Value READ Value WRITE setValue)
    Q_PROPERTY(QString DateX READ DateX WRITE setDateX)
    Q_PROPERTY(int YearX READ YearX WRITE setYearX)
    Q_PROPERTY(int MonthX READ MonthX WRITE setMonthX)
    Q_PROPERTY(int DayX READ DayX WRITE setDayX)

public:
    using OleColor = host::OleColor;
    // The marker of SelectDay that keeps the selected day, and the press and double-click markers
    // of HandlePanelClick.
    static constexpr int KeepDay = 999, PressMarker = 999, DoubleClickMarker = 111;
    // Window messages the control watches.
    enum Message {
        WM_SIZE = 5,
        WM_GETMINMAXINFO = 36,
        WM_WINDOWPOSCHANGING = 70,
        WM_WINDOWPOSCHANGED = 71,
        WM_TIMER = 275,
        WM_MOUSEMOVE = 512,
        WM_LBUTTONDOWN = 513,
        WM_LBUTTONDBLCLK = 515,
        WM_RBUTTONDOWN = 516,
        WM_MOUSELEAVE = 675,
    };
    // Colours of one theme (1..8).
    struct ThemeColors {
        OleColor monthAndHeader, day, daySun, weekDaySun, weekDay, weekDaySel, daySel, glyph;
    };
    static const ThemeColors& themeColors(int theme); // theme 1..8

    explicit McCalendar(QWidget* parent = nullptr, datecontrols::Clock clock = {});
    ~McCalendar() override;

    void initProperties() override;
    void readProperties(const host::PropertyBag& bag) override;
    void writeProperties(host::PropertyBag& bag) const override;

    // ---- Properties -------------------------------------------------------------------------
    int Appearance() const { return appearance_; }
    void setAppearance(int v);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int v);
    bool Enabled() const { return enabled_; }
    void setEnabledProperty(bool v);
    QFont Font() const { return font_; }
    void setFontProperty(const QFont& v);
    int Theme() const { return theme_; }
    void setTheme(int v);
    bool Animate() const { return animate_; }
    void setAnimate(bool v);
    int CalendarHeight() const { return calendarHeight_; }
    void setCalendarHeight(int v);
    int Curvature() const { return curvature_; }
    void setCurvature(int v);
    int Mode() const { return mode_; }
    void setMode(int v);
    bool CalendarGradient() const { return calendarGradient_; }
    void setCalendarGradient(bool v);
    OleColor CalendarBackCol() const { return calendarBackCol_; }
    void setCalendarBackCol(OleColor v);
    OleColor CalendarGradientCol() const { return calendarGradientCol_; }
    void setCalendarGradientCol(OleColor v);
    OleColor HeaderBackCol() const { return headerBackCol_; }
    void setHeaderBackCol(OleColor v);
    bool HeaderGradient() const { return headerGradient_; }
    void setHeaderGradient(bool v);
    OleColor HeaderGradientCol() const { return headerGradientCol_; }
    void setHeaderGradientCol(OleColor v);
    OleColor MonthBackCol() const { return monthBackCol_; }
    void setMonthBackCol(OleColor v);
    bool MonthGradient() const { return monthGradient_; }
    void setMonthGradient(bool v);
    OleColor MonthGradientCol() const { return monthGradientCol_; }
    void setMonthGradientCol(OleColor v);
    OleColor WeekDayCol() const { return weekDayCol_; }
    void setWeekDayCol(OleColor v);
    OleColor WeekDaySelCol() const { return weekDaySelCol_; }
    void setWeekDaySelCol(OleColor v);
    OleColor WeekDaySunCol() const { return weekDaySunCol_; }
    void setWeekDaySunCol(OleColor v);
    OleColor DayCol() const { return dayCol_; }
    void setDayCol(OleColor v);
    OleColor DaySelCol() const { return daySelCol_; }
    void setDaySelCol(OleColor v);
    OleColor DaySunCol() const { return daySunCol_; }
    void setDaySunCol(OleColor v);
    OleColor YearBackCol() const { return yearBackCol_; }
    void setYearBackCol(OleColor v);
    bool YearGradient() const { return yearGradient_; }
    void setYearGradient(bool v);
    OleColor YearGradientCol() const { return yearGradientCol_; }
    void setYearGradientCol(OleColor v);
    OleColor ForeColor() const { return foreColor_; }
    void setForeColor(OleColor v);
    OleColor BorderColor() const { return borderColor_; }
    void setBorderColor(OleColor v);
    int DateFormat() const { return dateFormat_; }
    void setDateFormat(int v);
    int FirstDayOfWeek() const { return firstDayOfWeek_; }
    void setFirstDayOfWeek(int v);
    bool Sensitive() const { return sensitive_; }
    void setSensitive(bool v);
    bool SkipEnabled() const { return skipEnabled_; }
    void setSkipEnabled(bool v);
    int HeaderHeight() const { return headerHeight_; }
    void setHeaderHeight(int v);
    bool HeaderVisible() const { return headerVisible_; }
    void setHeaderVisible(bool v);
    QString SpecialDays() const { return specialDays_; }
    // Design time only: at run time HostError 382 before anything is stored.
    void setSpecialDays(const QString& v);
    int TooTipStyle() const { return tooTipStyle_; }
    void setTooTipStyle(int v);
    OleColor ToolTipBackCol() const { return toolTipBackCol_; }
    void setToolTipBackCol(OleColor v);
    OleColor ToolTipForeCol() const { return toolTipForeCol_; }
    void setToolTipForeCol(OleColor v);

    // The selected date (not persisted).
    QDate Value() const;
    void setValue(const QDate& v);
    QString DateX() const;
    // Read only: 387 in a form designer, 382 at run time.
    void setDateX(const QString& v);
    // A read-only property with an argument; hosts reach it as a member with one argument.
    Q_INVOKABLE QString Caption(bool LongDate) const;
    int YearX() const { return static_cast<int>(yearX_); }
    void setYearX(int v);
    int MonthX() const { return static_cast<int>(monthX_); }
    void setMonthX(int v);
    int DayX() const { return static_cast<int>(dayX_); }
    void setDayX(int v);

    // ---- Methods ----------------------------------------------------------------------------
    Q_INVOKABLE void PopUpCalendar();
    // Closes the pop-up panel, animated when vAnimate and Animate are both True (the argument is
    // only read).
    Q_INVOKABLE void CollapseCalendar(bool vAnimate);
    // The entry of the watched windows' messages (lng_hWnd the watched window; lParam the pointer
    // position, x in the low and y in the high 16 bits). Never handles a message itself. The Longs
    // are qint32, a name the host's by-name calls know for the arguments passed by reference.
    Q_INVOKABLE void zSubclass_Proc(bool bBefore, bool& bHandled, qint32& lReturn, QWidget*& lng_hWnd,
                                    qint32& uMsg, qint32 wparam, qint32& lParam);

    // ---- Routines of the calendar, public for the host's and the tests' sake ----------------
    // The one way a day is chosen: the keep marker, a day of the month, or a grid value of a click
    // (fromGrid).
    void SelectDay(int v, bool fromGrid = false);
    bool IsSpecialDay(int day, int month);
    const QString& specialDayText() const { return specialDayText_; }
    void RefreshCalendar();
    void PaintHeaderBox();
    void PaintCalendarPanel();
    void ShowMonthList();
    void HandlePanelClick(int button, int marker, double x, double y);
    void UpdateHoverText(double x, double y);
    void ShowToolTip();
    void RemoveToolTip();
    void ShowCalendarPanel(bool below, bool noAnimation);
    void EmbedCalendarPanel();
    static QString DateFormatString(int dateFormat);

    // The rectangle of one region step of the panel animation (style 0..3; none for 4 and more).
    static std::optional<QRect> animationRect(int style, int step, int steps, int w, int h);
    // The pixels of a DrawGradient rectangle, bottom-up rows of 0x00RRGGBB (as the copy takes them).
    static std::vector<std::uint32_t> gradientBits(int w, int h, OleColor c1, OleColor c2, int direction,
                                                   bool swap);
    // Colour of a triangle with the depth −1 (GlyphColor) or another depth (HeaderBackCol).
    OleColor glyphColor() const { return glyphColor_; }

    // ---- State, visible for tests -----------------------------------------------------------
    gdi::PictureBox* calendarPanel() const { return PicCalendar; }
    int monthStartWeekday() const { return monthStartWeekday_; }
    int daysInMonth() const { return daysInMonth_; }
    bool popupShown() const { return popupShown_; }
    bool buttonUp() const { return buttonUp_; }
    bool monthListMode() const { return monthListMode_; }
    int monthBandWidth() const { return monthBandWidth_; }
    int weekdayRowHeight() const { return weekdayRowHeight_; }
    double dayRowHeight() const { return dayRowHeight_; }
    double dayColumnWidth() const { return dayColumnWidth_; }
    double monthListColumnWidth() const { return monthListColumnWidth_; }
    const QString& hoverTipText() const { return hoverTipText_; }
    bool panelPointerCustom() const { return panelPointerCustom_; }
    bool headerPointerCustom() const { return headerPointerCustom_; }
    int tooltipTicks() const { return tooltipTicks_; }
    bool pointerInside() const { return pointerInside_; }
    bool intercepting() const { return intercepting_; }
    CalendarToolTip* toolTip() const { return toolTip_; }
    QTimer& tooltipTimer() { return tooltipTimer_; }
    // The panel animation: running, and one step of it (what the 10 ms timer does).
    bool animating() const { return animation_.has_value(); }
    void stepAnimation();
    // Inner size of the control's surface (inside its border).
    int innerWidth() const;
    int innerHeight() const;
    // The header box as drawn (inner size), and the text it shows.
    const gdi::Surface& headerSurface() const { return header_; }
    const QString& headerText() const { return headerText_; }

signals:
    void DateChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Animation {
        bool show;
        int style;
        int steps;
        int step;
        std::function<void()> done;
    };

    void ApplyTheme(int theme);
    void sizeHandling();
    void redraw() { RefreshCalendar(); }
    int borderWidth() const;
    void composeHeader();
    void setFontBold(bool bold);
    void DrawPanelText(gdi::Surface& s, const QString& text, QRect rect, unsigned flags);
    void DrawTriangle(gdi::Surface& s, int x, int y, int size, int direction, int& depth);
    void DrawGradient(gdi::Surface& s, int x, int y, int w, int h, OleColor c1, OleColor c2, int direction,
                      bool swap);
    void AnimatePanelRegion(bool show, int style, int pauseMs, int steps, std::function<void()> done = {});
    void applyAnimationStep();
    void stopAnimation();
    void finishCollapse();
    void setUpInterception();
    void removeInterception();
    void watchForm();
    // The window that frames the form holding the control (its QMdiSubWindow inside an MDI form),
    // and the form itself.
    QWidget* formWindow() const;
    QWidget* formClient() const;
    bool formIsMdiChild() const;
    void formMessage(int msg);
    void panelMessage(int msg, int x, int y);
    void setPanelPointer(bool custom);
    int gridValueAt(double x, double y) const;
    int correctedGridValue(int v) const;
    QString monthName(int month) const;
    QString weekdayName(int weekday) const;
    QString formatDate(const QDate& date) const;
    static std::int32_t TranslateOleColor(OleColor c);
    int textHeightA() const;
    void notify(const char* name) { notifyChanged(QString::fromLatin1(name)); }

    datecontrols::Clock clock_;
    QPointer<gdi::PictureBox> PicCalendar;
    gdi::Surface header_;
    QPointer<CalendarToolTip> toolTip_;
    QTimer tooltipTimer_;
    QTimer animationTimer_;
    std::optional<Animation> animation_;
    QPointer<QWidget> watchedForm_, watchedClient_;

    // Properties.
    int appearance_ = 0;
    int borderStyle_ = 1;
    bool enabled_ = true;
    QFont font_;
    int theme_ = 1;
    bool animate_ = false;
    int calendarHeight_ = 125;
    int curvature_ = 0;
    int mode_ = 0;
    bool calendarGradient_ = true;
    OleColor calendarBackCol_ = 0xFF7D7D, calendarGradientCol_ = 0xFFFFFF;
    OleColor headerBackCol_ = 0xFF7D7D;
    bool headerGradient_ = true;
    OleColor headerGradientCol_ = 0xFFFFFF;
    OleColor monthBackCol_ = 0xFF7D7D;
    bool monthGradient_ = true;
    OleColor monthGradientCol_ = 0xFFFFFF;
    OleColor weekDayCol_ = 0xFF9A35, weekDaySelCol_ = 0x59B4CA, weekDaySunCol_ = 0x8080FF;
    OleColor dayCol_ = 0xFDDBAC, daySelCol_ = 0xC4F9F9, daySunCol_ = 0xCAB7FD;
    OleColor yearBackCol_ = 0xFF7D7D;
    bool yearGradient_ = false;
    OleColor yearGradientCol_ = 0xFFFFFF;
    OleColor foreColor_ = 0, borderColor_ = 0;
    int dateFormat_ = 0;
    int firstDayOfWeek_ = 1;
    bool sensitive_ = true;
    bool skipEnabled_ = false;
    int headerHeight_ = 18;
    bool headerVisible_ = true;
    QString specialDays_;
    int tooTipStyle_ = 2;
    OleColor toolTipBackCol_ = 0x80000018, toolTipForeCol_ = 0;

    // Date state and month layout.
    long long yearX_ = 2000, monthX_ = 1, dayX_ = 1;
    int monthStartWeekday_ = 1;
    int daysInMonth_ = 31;

    // Internal state.
    bool popupShown_ = false;
    bool buttonUp_ = true;
    bool monthListMode_ = false;
    double monthListColumnWidth_ = 0;
    double lastPointerX_ = -1, lastPointerY_ = -1;
    QStringList specialDayList_;
    QString specialDayText_;
    QString hoverTipText_;
    QString headerText_;
    bool hoverSpecialTitle_ = false;
    OleColor glyphColor_ = 0;
    int tooltipTicks_ = 0;
    bool pointerInside_ = false;
    bool intercepting_ = false;
    bool panelPointerCustom_ = false;
    bool headerPointerCustom_ = false;
    bool fontBold_ = false;
    bool inSizeHandling_ = false;

    // Layout of the panel, recomputed at every paint.
    int monthBandWidth_ = 0;
    int weekdayRowHeight_ = 0;
    double dayRowHeight_ = 0;
    double dayColumnWidth_ = 0;
};

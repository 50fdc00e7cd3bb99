// The date controls as a host sees them: created by class id, every property of their tables read
// and written by name, every method called by name (arguments converted, by-reference arguments
// handed back), the calendar's default member DateX, and the events they raise.

#include "datecontrols/calendar/McCalendar.h"
#include "datecontrols/DateControls.h"
#include "datecontrols/datepicker/DMdatepicker.h"
#include "platform/host/Dispatch.h"
#include "platform/host/Errors.h"
#include "Support.h"
#include "tests/support/HostErrors.h"

#include <gtest/gtest.h>
#include <memory>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>

using host::OleColor;
using host::QObjectDispatch;
using namespace datetest;
using testing_support::hostErrorNumber;

namespace {

// At namespace scope it lives as long as the test program, so every test here runs with it in
// place rather than setting it up per test.
const EnglishLocale kEnglish;

// Starting at propertyOffset leaves out the properties of the base classes. The names come in
// declaration order, and the tests compare whole lists, so moving a property in its class fails
// them as surely as renaming one.
QStringList ownProperties(const QMetaObject* mo) {
    QStringList names;
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
        names << QString::fromLatin1(mo->property(i).name());
    return names;
}

// Public methods a host can call, and the events, by signature.
QStringList ownMembers(const QMetaObject* mo, QMetaMethod::MethodType type) {
    QStringList names;
    // methodOffset skips the inherited methods, as propertyOffset does above. Qt lists a method
    // with default arguments once more for each shorter form, so giving a parameter a default
    // value would add an entry here.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        // The type keeps invokable methods, slots and signals apart: a slot would not show up when
        // Method is asked for. The access check drops invokable methods that are protected or
        // private.
        if (m.methodType() == type && m.access() == QMetaMethod::Public)
            names << QString::fromLatin1(m.methodSignature());
    }
    return names;
}

// The form owns the control as its Qt parent, so the bare pointer is valid just as long as this
// object lives. Keep the Hosted in a local variable for the whole test and never delete the
// control by hand.
struct Hosted {
    std::unique_ptr<QWidget> form;
    QWidget* control = nullptr;
};

// A control created by class id on a shown form, as a designer places it.
Hosted create(const QString& classId, bool userMode = true) {
    Hosted h;
    h.form = std::make_unique<QWidget>();
    // Set before the control is created, because a new control takes its font from its container;
    // the library test checks the family that results.
    h.form->setFont(testFont(9));
    h.form->resize(320, 280);
    // The library is local and gone when this function returns. The control outlives it because
    // the form, not the library, is its parent.
    host::ControlLibrary library(datecontrols::controlClasses());
    h.control = library.createControl(classId, h.form.get());
    // The cast gives null both for a class id that created nothing and for a widget that is not a
    // host control, and then the ambient step is skipped. Tests that care check the pointer
    // themselves.
    if (auto* c = qobject_cast<host::Control*>(h.control)) {
        // The ambient values are copied, one is changed and the set is handed back, so everything
        // except userMode stays as the control had it. This comes before show, so the control is
        // first displayed in the right mode.
        host::Ambient a = c->ambient();
        a.userMode = userMode;
        c->setAmbient(a);
    }
    h.form->show();
    // Delivers the events queued by show, so a test starts with a control that has already been
    // through them.
    QCoreApplication::processEvents();
    return h;
}

// A host writes a colour as its signed 32-bit Long.
QVariant asLong(OleColor c) {
    // A colour with the top bit set turns negative: 0x80000018 is written as -2147483624. The
    // getters return the unsigned form, which is why the tables below write and expect different
    // types for the same colour.
    return QVariant::fromValue(static_cast<qint32>(c));
}

} // namespace

TEST(DateControlsLibrary, CreatesBothClassesByTheirIds) {
    host::ControlLibrary library(datecontrols::controlClasses());
    EXPECT_EQ(library.classNames(),
              (QStringList{"Tarvolin_Senet_Takip.McCalendar", "Tarvolin_Senet_Takip.DMdatepicker"}));
    QWidget form;
    // A marker that is not null and is never dereferenced. Were it null from the start, an
    // invocation that failed to run would look the same as one that returned null for the unknown
    // class id.
    QWidget* none = reinterpret_cast<QWidget*>(1);
    // Called through the meta-object, so this also requires createControl to be invokable by name
    // with exactly these argument types.
    QMetaObject::invokeMethod(&library, "createControl", Q_RETURN_ARG(QWidget*, none),
                              Q_ARG(QString, "Tarvolin_Senet_Takip.Other"), Q_ARG(QWidget*, &form));
    EXPECT_EQ(none, nullptr);

    Hosted cal = create("Tarvolin_Senet_Takip.McCalendar");
    ASSERT_NE(qobject_cast<McCalendar*>(cal.control), nullptr);
    // The parent is what ties the control's lifetime to the form, which every test using create
    // relies on.
    EXPECT_EQ(cal.control->parentWidget(), cal.form.get());
    // A new instance: theme 1 and the container's font.
    EXPECT_EQ(cal.control->property("CalendarBackCol").toUInt(), 0xFF7D7Du);
    EXPECT_EQ(cal.control->property("Font").value<QFont>().family(), testFontFamily());
    Hosted picker = create("Tarvolin_Senet_Takip.DMdatepicker");
    ASSERT_NE(qobject_cast<DMdatepicker*>(picker.control), nullptr);
    EXPECT_EQ(host::classIdOf(*picker.control->metaObject()), "Tarvolin_Senet_Takip.DMdatepicker");
}

// ---- The month calendar -------------------------------------------------------------------------

TEST(McCalendarByName, MembersAreThoseOfItsTables) {
    const QMetaObject* mo = &McCalendar::staticMetaObject;
    EXPECT_EQ(host::classIdOf(*mo), "Tarvolin_Senet_Takip.McCalendar");
    EXPECT_EQ(host::defaultMember(*mo), "DateX");
    // The list is the interface that hosts bind to by name, odd spellings such as TooTipStyle
    // included. Correcting a spelling in the class would break a host that uses the old one.
    EXPECT_EQ(ownProperties(mo), (QStringList{"Appearance",
                                              "BorderStyle",
                                              "Enabled",
                                              "Font",
                                              "Theme",
                                              "Animate",
                                              "CalendarHeight",
                                              "Curvature",
                                              "Mode",
                                              "CalendarGradient",
                                              "CalendarBackCol",
                                              "CalendarGradientCol",
                                              "HeaderBackCol",
                                              "HeaderGradient",
                                              "HeaderGradientCol",
                                              "MonthBackCol",
                                              "MonthGradient",
                                              "MonthGradientCol",
                                              "WeekDayCol",
                                              "WeekDaySelCol",
                                              "WeekDaySunCol",
                                              "DayCol",
                                              "DaySelCol",
                                              "DaySunCol",
                                              "YearBackCol",
                                              "YearGradient",
                                              "YearGradientCol",
                                              "ForeColor",
                                              "BorderColor",
                                              "DateFormat",
                                              "FirstDayOfWeek",
                                              "Sensitive",
                                              "SkipEnabled",
                                              "HeaderHeight",
                                              "HeaderVisible",
                                              "SpecialDays",
                                              "TooTipStyle",
                                              "ToolTipBackCol",
                                              "ToolTipForeCol",
                                              "Value",
                                              "DateX",
                                              "YearX",
                                              "MonthX",
                                              "DayX"}));
    // The signatures are Qt's normalized text, without spaces or parameter names. The ampersands
    // matter: they mark the arguments whose values come back to the caller's list after a call by
    // name.
    EXPECT_EQ(ownMembers(mo, QMetaMethod::Method),
              (QStringList{"Caption(bool)", "PopUpCalendar()", "CollapseCalendar(bool)",
                           "zSubclass_Proc(bool,bool&,qint32&,QWidget*&,qint32&,int,qint32&)"}));
    EXPECT_EQ(ownMembers(mo, QMetaMethod::Signal), (QStringList{"DateChanged()"}));
}

// Design mode is needed here because SpecialDays refuses to be written at run time with error 382,
// as the next test shows.
TEST(McCalendarByName, EveryPropertyIsWrittenAndReadByName) {
    Hosted h = create("Tarvolin_Senet_Takip.McCalendar", /*userMode=*/false);
    auto* cal = qobject_cast<McCalendar*>(h.control);
    QObjectDispatch d(cal);
    // The signal carries the name of the property, so each write below can be matched to its own
    // notification.
    QSignalSpy changes(cal, &host::Control::propertyChanged);
    struct Case {
        const char* name;
        QVariant written; // as a host writes it
        QVariant read;    // as it reads back
    };
    QFont font = testFont(11);
    // The order counts. Theme goes before the colours, so the colours checked after the loop are
    // those written one by one. Value goes before the date parts, which then edit it: 2023-02-10
    // becomes 2021-02-10 with YearX, 2021-07-10 with MonthX and 2021-07-09 with DayX. Each colour
    // differs from the others, so a getter tied to the wrong field would show up.
    const Case cases[] = {
        {"Appearance", 1, 1},
        {"BorderStyle", 0, 0},
        {"Enabled", false, false},
        {"Font", font, font},
        {"Theme", 4, 4},
        {"Animate", true, true},
        {"CalendarHeight", 110, 110},
        {"Curvature", 6, 6},
        {"CalendarGradient", false, false},
        {"CalendarBackCol", asLong(0x010203), 0x010203u},
        {"CalendarGradientCol", asLong(0x020304), 0x020304u},
        {"HeaderBackCol", asLong(0x030405), 0x030405u},
        {"HeaderGradient", false, false},
        {"HeaderGradientCol", asLong(0x040506), 0x040506u},
        {"MonthBackCol", asLong(0x050607), 0x050607u},
        {"MonthGradient", false, false},
        {"MonthGradientCol", asLong(0x060708), 0x060708u},
        {"WeekDayCol", asLong(0x070809), 0x070809u},
        {"WeekDaySelCol", asLong(0x08090A), 0x08090Au},
        {"WeekDaySunCol", asLong(0x090A0B), 0x090A0Bu},
        {"DayCol", asLong(0x0A0B0C), 0x0A0B0Cu},
        {"DaySelCol", asLong(0x0B0C0D), 0x0B0C0Du},
        {"DaySunCol", asLong(0x0C0D0E), 0x0C0D0Eu},
        {"YearBackCol", asLong(0x0D0E0F), 0x0D0E0Fu},
        {"YearGradient", true, true},
        {"YearGradientCol", asLong(0x0E0F10), 0x0E0F10u},
        {"ForeColor", asLong(0x0F1011), 0x0F1011u},
        {"BorderColor", asLong(0x101112), 0x101112u},
        {"DateFormat", 2, 2},
        {"FirstDayOfWeek", 2, 2},
        {"Sensitive", false, false},
        {"SkipEnabled", true, true},
        {"HeaderHeight", 26, 26},
        {"HeaderVisible", false, false},
        {"SpecialDays", "1-1>New Year", "1-1>New Year"},
        {"TooTipStyle", 1, 1},
        {"ToolTipBackCol", asLong(host::systemColor(host::sys::InfoBackground)), 0x80000018u},
        {"ToolTipForeCol", asLong(0x0000FF), 0x0000FFu},
        {"Mode", 1, 1},
        {"Value", QDate(2023, 2, 10), QDate(2023, 2, 10)},
        {"YearX", 2021, 2021},
        {"MonthX", 7, 7},
        {"DayX", 9, 9},
    };
    for (const Case& c : cases) {
        // Without this, a notification left from an earlier write could satisfy the check for this
        // one.
        changes.clear();
        d.setProperty(c.name, c.written);
        EXPECT_EQ(d.getProperty(c.name), c.read) << c.name;
        // The property's own getter agrees, and the host hears of the change under the same name.
        EXPECT_EQ(cal->property(c.name), c.read) << c.name;
        // Looks for the name among the signals instead of counting them, so a write may announce
        // other properties as well.
        EXPECT_TRUE(changes.contains(QVariantList{QString::fromLatin1(c.name)})) << c.name;
    }
    // Every value still stands after the later ones were written.
    EXPECT_EQ(cal->CalendarBackCol(), 0x010203u);
    EXPECT_EQ(cal->DayCol(), 0x0A0B0Cu);
    EXPECT_EQ(cal->Theme(), 4);
    EXPECT_EQ(cal->Font().family(), testFontFamily());
    // The selected date reads through the default member in DateFormat 2.
    EXPECT_EQ(d.getProperty(QString()).toString(), "2021-07-09");
    EXPECT_EQ(d.getProperty("DateX").toString(), "2021-07-09");
}

TEST(McCalendarByName, ReadOnlyAndDesignTimeOnlyPropertiesRefuseByName) {
    // Two instances are used because the same refused write to DateX gives a different error in
    // each mode: 387 at design time and 382 at run time.
    Hosted design = create("Tarvolin_Senet_Takip.McCalendar", false);
    QObjectDispatch atDesign(design.control);
    EXPECT_EQ(hostErrorNumber([&] { atDesign.setProperty("DateX", "01-01-2020"); }), 387);
    Hosted running = create("Tarvolin_Senet_Takip.McCalendar", true);
    QObjectDispatch atRun(running.control);
    // Kept so that the check after the refusals can show that a failed write left the date
    // untouched.
    const QString before = atRun.getProperty("DateX").toString();
    EXPECT_EQ(hostErrorNumber([&] { atRun.setProperty("DateX", "01-01-2020"); }), 382);
    EXPECT_EQ(hostErrorNumber([&] { atRun.setProperty("SpecialDays", "1-1"); }), 382);
    EXPECT_EQ(atRun.getProperty("DateX").toString(), before);
    // An unknown name raises 438 when it is read, just as it does further down when it is invoked.
    EXPECT_EQ(hostErrorNumber([&] { atRun.getProperty("Missing"); }), 438);
}

TEST(McCalendarByName, MethodsAreCalledByName) {
    Hosted h = create("Tarvolin_Senet_Takip.McCalendar");
    auto* cal = qobject_cast<McCalendar*>(h.control);
    cal->setGeometry(10, 10, 220, 150);
    QObjectDispatch d(cal);
    d.setProperty("Value", QDate(2024, 6, 14));

    // Caption, a read-only property with its argument.
    QVariantList longDate{true}, shortDate{false};
    // The expected text is built with the default QLocale, so it follows whatever locale the test
    // runs under. The argument lists are named variables because invoke writes by-reference
    // results back into the list it is given.
    EXPECT_EQ(d.invoke("Caption", longDate).toString(),
              QLocale().toString(QDate(2024, 6, 14), QLocale::LongFormat));
    EXPECT_EQ(d.invoke("Caption", shortDate).toString(),
              QLocale().toString(QDate(2024, 6, 14), QLocale::ShortFormat));

    // The pop-up panel opens and closes by name; the argument comes as a host's number.
    d.setProperty("Mode", 1);
    // Mode was set to 1 just before, which is the setting in which this test expects the panel to
    // open as a pop-up.
    d.call("PopUpCalendar");
    EXPECT_TRUE(cal->popupShown());
    // Animation is switched on only after the panel is open, so that the argument alone must
    // suppress it. With Animate off, the animating check below would pass even if the argument
    // were ignored.
    d.setProperty("Animate", true);
    // A number on purpose: the parameter is a bool, so the dispatcher has to convert 0 to false.
    QVariantList noAnimation{0};
    d.invoke("CollapseCalendar", noAnimation);
    EXPECT_FALSE(cal->popupShown());
    EXPECT_FALSE(cal->animating());

    // The message callback: a press on the panel's next-year arrow, with the arguments it takes by
    // reference handed back unchanged (the control never handles a message itself).
    d.setProperty("Mode", 0);
    // Painted directly rather than by waiting for a paint event, before the panel's size and row
    // height are read for the press.
    cal->PaintCalendarPanel();
    // Created after the Value write above, so the count covers only the press.
    QSignalSpy changed(cal, &McCalendar::DateChanged);
    // The point is worked out from the live panel, 4 pixels in from the right edge and half a row
    // up from the bottom. With a panel 150 high and rows of 20, y would be 150 - 10 = 140.
    const int x = cal->calendarPanel()->width() - 4;
    const int y = static_cast<int>(cal->calendarPanel()->height() - cal->dayRowHeight() / 2);
    // The values stand in the order of the method's parameters. The last one packs the position as
    // the Windows mouse message does, y in the high 16 bits and x in the low 16: x 216 and y 140
    // give 140 * 65536 + 216 = 9175256. Both must be non-negative and x must stay below 65536, or
    // the two halves would mix.
    QVariantList message{false,
                         false,
                         0,
                         QVariant::fromValue<QWidget*>(cal->calendarPanel()),
                         McCalendar::WM_LBUTTONDOWN,
                         1,
                         (y << 16) | x};
    d.invoke("zSubclass_Proc", message);
    // One press moves the year on by one from the 2024 set above, and must raise the event exactly
    // once.
    EXPECT_EQ(cal->YearX(), 2025);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(message.at(1), QVariant(false));
    EXPECT_EQ(message.at(2).toInt(), 0);
    EXPECT_EQ(message.at(3).value<QWidget*>(), cal->calendarPanel());

    // Unknown members, wrong argument counts and arguments of the wrong type.
    QVariantList none;
    EXPECT_EQ(hostErrorNumber([&] { d.invoke("Missing", none); }), 438);
    // The method exists but takes one argument. A wrong count is reported as 438, the same as an
    // unknown name, and not as a type mismatch.
    EXPECT_EQ(hostErrorNumber([&] { d.invoke("CollapseCalendar", none); }), 438);
    QVariantList notADate{QVariant::fromValue(QFont())};
    // Here the name and the count both fit, so the call gets as far as converting the argument. A
    // QFont cannot become the bool that Caption takes, hence 13.
    EXPECT_EQ(hostErrorNumber([&] { d.invoke("Caption", notADate); }), 13);
}

// ---- The date picker ----------------------------------------------------------------------------

TEST(DMdatepickerByName, MembersAreThoseOfItsInterface) {
    const QMetaObject* mo = &DMdatepicker::staticMetaObject;
    EXPECT_EQ(host::classIdOf(*mo), "Tarvolin_Senet_Takip.DMdatepicker");
    // As with the calendar, the spelling and the order are both fixed here, CurrentDayBOrderColor
    // included.
    EXPECT_EQ(ownProperties(mo), (QStringList{"Text",
                                              "SelectedDay",
                                              "SelectedDateShort",
                                              "SelectedDayName",
                                              "SelectedMonth",
                                              "SelectedMonthName",
                                              "SelectedYear",
                                              "SelectedYearShort",
                                              "SelectedFullDate",
                                              "StartDate",
                                              "CurrentDayBOrderColor",
                                              "CalendarBorderColor",
                                              "DaysForeColor",
                                              "DaysBackColor",
                                              "DaysBorderColor",
                                              "DayNamesForeColor",
                                              "DayNamesBackColor",
                                              "DaySelectedBackColor",
                                              "DaySelectedForeColor",
                                              "Language",
                                              "DayNamesBorderColor",
                                              "DropDnButtonBackColor",
                                              "DropDnButtonBorderColor",
                                              "CalendarBackColor",
                                              "DropDnForeColor",
                                              "DropDnBackColor",
                                              "DropDnButtonForeColor",
                                              "CalendarForeColor",
                                              "DropDnBorderColor",
                                              "DropDnMonthForeColor",
                                              "DropDnMonthBackColor",
                                              "DropDnMonthBorderColor",
                                              "DropDnMonthButtonBackColor",
                                              "DropDnMonthButtonForeColor",
                                              "DropDnMonthButtonBorderColor",
                                              "SpinYearForeColor",
                                              "SpinYearBackColor",
                                              "SpinYearBorderColor",
                                              "SpinYearButtonBackColor",
                                              "SpinYearButtonForeColor",
                                              "SpinYearButtonBorderColor",
                                              "MonthListBackColor",
                                              "MonthListForeColor",
                                              "MonthListSelectedBackColor",
                                              "MonthListSelectedForeColor",
                                              "MonthListBorderColor",
                                              "Style",
                                              "Enabled",
                                              "DisabledBackColor",
                                              "DisabledForeColor",
                                              "DisabledBorderColor",
                                              "DateFormat",
                                              "FirstWeekDay"}));
    // Qt records parameter types as they are written in the declaration, so the namespace
    // qualifiers are part of the text. Dropping one in the header changes the signature and fails
    // this check.
    EXPECT_EQ(
        ownMembers(mo, QMetaMethod::Method),
        (QStringList{"DrawButton(gdi::PictureBox*,host::OleColor,host::OleColor,bool,bool,host::OleColor,"
                     "host::OleColor)",
                     "DrawPicBack(gdi::PictureBox*,host::OleColor,host::OleColor,host::OleColor)",
                     "InitializeCol(gdi::PictureBox*,host::OleColor,host::OleColor,bool)"}));
    EXPECT_EQ(ownMembers(mo, QMetaMethod::Signal), (QStringList{"Change()"}));
}

TEST(DMdatepickerByName, EveryPropertyIsWrittenAndReadByName) {
    Hosted h = create("Tarvolin_Senet_Takip.DMdatepicker");
    auto* dp = qobject_cast<DMdatepicker*>(h.control);
    QObjectDispatch d(dp);
    QSignalSpy changes(dp, &host::Control::propertyChanged);
    // Watches from before the first write, so the count checked later covers the colours and the
    // other properties too.
    QSignalSpy textChanges(dp, &DMdatepicker::Change);

    // The 38 colours: each written as a host's Long, read back, and kept.
    const QMetaObject* mo = dp->metaObject();
    // Each colour gets its own value, going up by 0x010101. The last of the 38 gets 0x102030 + 37
    // * 0x010101 = 0x354555, so no byte overflows into its neighbour and every value stays
    // positive as a Long.
    OleColor next = 0x102030;
    int colours = 0;
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        // The match is by suffix and case-sensitive, so a new colour property is picked up by
        // itself as long as its name ends this way.
        if (!QByteArray(p.name()).endsWith("Color"))
            continue;
        ++colours;
        changes.clear();
        d.setProperty(p.name(), asLong(next));
        EXPECT_EQ(d.getProperty(p.name()).toUInt(), next) << p.name();
        EXPECT_TRUE(changes.contains(QVariantList{QString::fromLatin1(p.name())})) << p.name();
        next += 0x010101;
    }
    // Guards the filter above: if it matched nothing, the loop would pass without testing
    // anything. Adding a colour property means changing this number and the factor 37 below.
    EXPECT_EQ(colours, 38);
    // The first colour is read again after the other 37 were written, which shows that none of
    // them overwrote it.
    EXPECT_EQ(dp->CurrentDayBOrderColor(), 0x102030u);
    EXPECT_EQ(dp->DisabledBorderColor(), 0x102030u + 37 * 0x010101u);

    struct Case {
        const char* name;
        QVariant written, read;
    };
    // Language 2 is what makes the month and day names below French. Enabled is written twice so
    // that the control is enabled again for the rest, and Text comes last because the read-only
    // values checked below are taken from it.
    const Case cases[] = {
        {"Language", 2, 2},
        {"Style", 0, 0},
        {"Enabled", false, false},
        {"Enabled", true, true},
        {"DateFormat", 1, 1},
        {"FirstWeekDay", 2, 2},
        {"StartDate", "03/05/2010", "03/05/2010"},
        {"Text", "03/07/2010", "03/07/2010"},
    };
    for (const Case& c : cases) {
        d.setProperty(c.name, c.written);
        EXPECT_EQ(d.getProperty(c.name), c.read) << c.name;
    }
    // Across all the writes so far, from the first colour to Text, Change may be raised just once.
    EXPECT_EQ(textChanges.count(), 1);
    // The read-only values take theirs from Text (month first) and ignore what is written; the day
    // name is that of the selected cell's column (Monday first).
    const QString dayName = QStringList{"Lundi",    "Mardi",  "Mercredi", "Jeudi",
                                        "Vendredi", "Samedi", "Dimanche"}[dp->selectedCell() % 7];
    // The day name is taken from the control's own selection, so it ties the text to the
    // highlighted column: cell 13 would give 13 % 7 = 6, Dimanche. SelectedFullDate contains the
    // same name and follows it.
    const std::pair<const char*, QString> readOnly[] = {
        {"SelectedDay", "07"},
        {"SelectedMonth", "03"},
        {"SelectedYear", "2010"},
        {"SelectedYearShort", "10"},
        {"SelectedDateShort", "03/07/10"},
        {"SelectedMonthName", "Mars"},
        {"SelectedDayName", dayName},
        {"SelectedFullDate", "Mars " + dayName + " 07 2010"},
    };
    for (const auto& [name, value] : readOnly) {
        changes.clear();
        // Unlike DateX on the calendar, these raise no error when written. The write is dropped,
        // yet the change is still announced under the property's name.
        d.setProperty(name, "x");
        EXPECT_EQ(d.getProperty(name).toString(), value) << name;
        EXPECT_TRUE(changes.contains(QVariantList{QString::fromLatin1(name)})) << name;
    }
    EXPECT_EQ(dp->Text(), "03/07/2010");
}

TEST(DMdatepickerByName, PaintersAreCalledByNameOnAHostsPictureBox) {
    Hosted h = create("Tarvolin_Senet_Takip.DMdatepicker");
    QObjectDispatch d(h.control);
    // Declared after the Hosted, so it is destroyed first and removes itself from the form's
    // children. In the other order the form would try to delete an object that lives on the stack.
    gdi::PictureBox box(h.form.get());
    // This size sets which pixels may be read below: x from 0 to 16 and y from 0 to 14.
    box.resize(17, 15);
    const OleColor face = host::rgb(46, 105, 234), ink = host::rgb(255, 0, 0), border = host::rgb(0, 255, 0);
    auto pixel = [&box](int x, int y) {
        return box.surface().pixel(x, y).value();
    };

    // A gradient from the light colour at the top to the face colour at the bottom.
    QVariantList back{QVariant::fromValue<QObject*>(&box), asLong(host::rgb(255, 255, 255)), asLong(face),
                      asLong(0)};
    d.invoke("DrawPicBack", back);
    // Column 8 is the middle one, clear of the side edges. Row 0 must be exactly the first colour,
    // with no blending yet.
    EXPECT_EQ(pixel(8, 0), host::rgb(255, 255, 255));
    // Row 7 is the middle of the 15 rows. An even blend would have red near 150 there, halfway
    // between 255 and 46, so the check only asks for more than 46 and leaves room for rounding.
    EXPECT_GT(host::redOf(pixel(8, 7)), host::redOf(face));

    // A pressed flat button: its face darkened by 50, its border and its arrow.
    d.setProperty("Style", 0);
    // The box is passed here as a PictureBox pointer and above as a plain QObject pointer; the
    // dispatcher has to accept both.
    QVariantList button{
        QVariant::fromValue(&box), asLong(face), asLong(face), false, false, asLong(ink), asLong(border)};
    d.invoke("DrawButton", button);
    // The darkening does not take 50 off each channel. From 46, 105 and 234 the drops are 41, 30
    // and 5, so brighter channels lose less. The results fit v - 50 * (255 - v) / 255 rounded
    // down: 46 - 40.98 gives 5.
    EXPECT_EQ(pixel(3, 3), host::rgb(5, 75, 229));
    EXPECT_EQ(pixel(0, 0), border);
    EXPECT_EQ(pixel(9, 8), ink);

    // InitializeCol with Clear: the surface is cleared to its back colour.
    box.surface().setBackColor(host::rgb(1, 2, 3));
    // Puts a mark of another colour on the surface first, so that the later check on this pixel
    // can only pass if the clear really happened.
    box.surface().pset(4, 4, ink);
    QVariantList init{QVariant::fromValue(&box), asLong(face), asLong(face), true};
    // The method returns nothing, which comes back to the host as an invalid QVariant.
    EXPECT_FALSE(d.invoke("InitializeCol", init).isValid());
    EXPECT_EQ(pixel(4, 4), host::rgb(1, 2, 3));
    // A surface that is not a picture box is a type mismatch.
    QVariantList wrong{QVariant::fromValue<QObject*>(h.form.get()), asLong(face), asLong(face), true};
    EXPECT_EQ(hostErrorNumber([&] { d.invoke("InitializeCol", wrong); }), 13);
}

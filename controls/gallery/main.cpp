// controls-gallery OUTDIR: places each of the program's own controls on a form with its
// new-instance values and writes one PNG per control into OUTDIR, to look at them.
//
// Each entry of kEntries builds one form; later controls join by adding an entry.

#include "controls/button/EC_Button.h"
#include "controls/fader/ucTransparency.h"
#include "controls/mdibackground/CMdiBackground.h"
#include "controls/propertypages/ppgGeneral.h"
#include "controls/propertypages/ppgMenuObjects.h"
#include "controls/titlebar/TitelBar.h"
#include "datecontrols/calendar/McCalendar.h"
#include "datecontrols/datepicker/DMdatepicker.h"
#include "platform/host/Dispatch.h"
#include "platform/host/Errors.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A stand-in for the sliding menu bar control that the property pages edit: its properties by
// name, three menus of four items.
class SampleMenuControl : public host::Dispatch {
public:
    // Properties with one value for the whole control. Names that depend on the current menu or
    // item are left out, so that getProperty makes up their values.
    SampleMenuControl() {
        values_ = {{"BorderStyle", 1},
                   {"Appearance", 1},
                   {"MaxMenus", 3},
                   {"StartupMenu", 1},
                   {"Animation", true},
                   {"SoundMenuOpen", false},
                   {"SoundItemScroll", true},
                   {"ButtonBackColor", 0x8C6E5A},
                   {"ButtonForeColor", 0xFFFFFF},
                   {"ButtonGradientColor", 0x4F3026},
                   {"ButtonGradientType", 3},
                   {"ButtonHeight", 1},
                   {"ButtonIconAlignment", 0},
                   {"ButtonCaptionAlignment", 2},
                   {"FontBoldButtonCaption", true},
                   {"ButtonHideInSingleMenu", false},
                   {"ItemBackColor", 0xF0F0F0},
                   {"ItemForeColor", 0},
                   {"ItemAlignment", 0},
                   {"OnlyFullItemsHit", true},
                   {"OnlyFullItemsShow", false},
                   {"FontBoldItemCaption", false},
                   {"ItemIconSize", 1},
                   {"CurrentMenu", 1},
                   {"CurrentItem", 1},
                   {"MaxItems", 4}};
    }
    // A stored value wins; otherwise the answer is built from CurrentMenu and CurrentItem. After a
    // page sets these to 2 and 3, ItemCaption reads "Öğe 2.3" and ItemKey "K2_3".
    QVariant getProperty(const QString& name) const override {
        if (values_.contains(name))
            return values_.value(name);
        const QString menu = QString::number(values_.value("CurrentMenu").toInt());
        const QString item = QString::number(values_.value("CurrentItem").toInt());
        if (name == "ButtonCaption")
            return QStringLiteral("Senetler %1").arg(menu);
        if (name == "ButtonTag" || name == "ItemTag")
            return QString();
        if (name == "ButtonToolTipText")
            return QStringLiteral("Menü %1").arg(menu);
        if (name == "MenuPassword")
            return false;
        if (name == "ItemType")
            return 0;
        if (name == "ItemCaption")
            return QStringLiteral("Öğe %1.%2").arg(menu, item);
        if (name == "ItemKey")
            return QStringLiteral("K%1_%2").arg(menu, item);
        if (name == "ItemToolTipText")
            return QString();
        if (name == "ButtonIcon" || name == "ItemIcon")
            return QVariant::fromValue(host::Picture());
        // Throws instead of returning an empty value, so that a property name missing from this
        // sample is noticed.
        throw host::notSupportedError(name);
    }
    // Any name is accepted. Writing a made-up one, such as ItemCaption, stores a single value that
    // getProperty then returns for every menu and item.
    void setProperty(const QString& name, const QVariant& value) override { values_.insert(name, value); }
    QVariant call(const QString&) override { return {}; }

private:
    QMap<QString, QVariant> values_;
};

QWidget* makeForm(const QString& title, int w, int h) {
    auto* form = new QWidget;
    form->setWindowTitle(title);
    form->resize(w, h);
    // The caller owns the form, in the entries through a unique_ptr, so closing it must not delete
    // it as well.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    return form;
}

bool save(QWidget* form, const QString& path) {
    form->show();
    // Lets the pending show and resize events run, so that the controls have their size before the
    // grab.
    QCoreApplication::processEvents();
    const bool ok = form->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// A form with its pop-up windows (a calendar's panel) drawn in at their places.
bool saveWithPopups(QWidget* form, const QList<QWidget*>& popups, const QString& path) {
    form->show();
    QCoreApplication::processEvents();
    QImage image = form->grab().toImage();
    {
        // The inner block ends the painter before the image is saved. Pop-ups are windows of their
        // own that the form's grab leaves out, so each is mapped through screen coordinates to the
        // form's. The list order is the stacking order, null or hidden entries are skipped, and
        // what lies outside the form is cut off.
        QPainter p(&image);
        for (QWidget* w : popups)
            if (w && w->isVisible())
                p.drawPixmap(form->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->grab());
    }
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// The date the date controls show in the gallery.
QDate galleryToday() {
    // A fixed day, handed to the date controls as a function, keeps the images from changing with
    // the calendar. The hover position in the "McCalendar pop-up" entry relies on the month being
    // June 2024.
    return QDate(2024, 6, 14);
}

using Entry = std::pair<const char*, std::function<bool(const QString& dir)>>;

// Each entry builds its own form, sets it up, saves it and returns whether the image was written.
// The form dies with the call, so no entry relies on one before it. The name appears only in the
// message for an entry that throws.
const Entry kEntries[] = {
    {"TitelBar",
     [](const QString& dir) {
         std::unique_ptr<QWidget> form(makeForm("TitelBar", 400, 90));
         auto* bar = new TitelBar(form.get());
         // Comes before the other settings, because it sets the new-instance values and would
         // overwrite them.
         bar->initProperties();
         bar->setHeightTwips(450); // a host sizes the bar; the new instance is 31 twips high
         bar->show();
         return save(form.get(), dir + "/TitelBar.png");
     }},
    {"TitelBar styles",
     [](const QString& dir) {
         // The fifteen background styles, the caption panel and the outline, one bar each.
         std::unique_ptr<QWidget> form(makeForm("TitelBar styles", 400, 16 * 32));
         // Rows are 32 pixels apart and 30 high, so row 15 covers 480 to 509 of the 512 pixel
         // form. Rows 0 to 14 show the style of their own number; row 15 repeats style 8 with the
         // panel, the outline and ShowMaximized switched on.
         for (int style = 0; style <= 15; ++style) {
             auto* holder = new QWidget(form.get());
             holder->setGeometry(0, style * 32, 400, 30);
             auto* bar = new TitelBar(holder);
             bar->initProperties();
             bar->setHeightTwips(450);
             bar->setStyle(style == 15 ? 8 : style);
             bar->setCaption(style == 15 ? QStringLiteral("DashBack + outline")
                                         : QStringLiteral("Style %1").arg(style));
             if (style == 15) {
                 bar->setDashBack(true);
                 bar->setCaptionBorder(true);
                 bar->setShowMaximized(true);
             }
         }
         return save(form.get(), dir + "/TitelBar-styles.png");
     }},
    {"EC_Button",
     [](const QString& dir) {
         std::unique_ptr<QWidget> form(makeForm("EC_Button", 300, 60));
         auto* classic = new EC_Button(form.get());
         classic->initProperties();
         classic->setGeometry(10, 12, 130, 34);
         classic->setCaption(QStringLiteral("Kaydet"));
         auto* gradient = new EC_Button(form.get());
         gradient->initProperties();
         gradient->setGeometry(160, 12, 130, 34);
         gradient->setStyle(1);
         gradient->setGradientColor1(0xE0E0E0);
         gradient->setGradientColor2(0x404040);
         gradient->setAngle(125);
         gradient->setCaption(QStringLiteral("Gradient"));
         gradient->setFontColor(0xFFFFFF);
         gradient->setShadowText(true);
         return save(form.get(), dir + "/EC_Button.png");
     }},
    {"ucTransparency",
     [](const QString& dir) {
         std::unique_ptr<QWidget> form(makeForm("ucTransparency", 80, 80));
         auto* fader = new ucTransparency(form.get());
         // This leaves the control unattached. Reading the properties from a bag in user mode
         // would attach it and start a fade-in that hides the form; here only the designer face is
         // wanted.
         fader->initProperties();
         fader->move(4, 4);
         return save(form.get(), dir + "/ucTransparency.png");
     }},
    {"CMdiBackground",
     [](const QString& dir) {
         QMainWindow form;
         form.resize(420, 260);
         auto* area = new QMdiArea;
         form.setCentralWidget(area);
         // The form is shown and laid out first, so the MDI area has its real size when the
         // background is given its client.
         form.show();
         QCoreApplication::processEvents();
         // Declared after the form, so it is destroyed first, while the window it was given still
         // exists.
         CMdiBackground background;
         background.setBackStyle(1);
         background.setColor(0, 0xE6E6E6);
         background.setColor(1, 0x8C6E5A);
         QImage logo(64, 64, QImage::Format_ARGB32);
         logo.fill(Qt::transparent);
         {
             QPainter p(&logo);
             p.setRenderHint(QPainter::Antialiasing);
             p.setBrush(QColor(79, 48, 38));
             p.setPen(Qt::NoPen);
             p.drawEllipse(4, 4, 56, 56);
             p.setPen(Qt::white);
             p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
             p.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QStringLiteral("TS"));
         }
         background.setGraphic(host::Picture::fromImage(logo));
         background.setGraphicPosition(1);
         background.setClient(&form);
         auto* child = area->addSubWindow(new QLabel(QStringLiteral("  Bir pencere")));
         child->resize(160, 80);
         child->show();
         return save(&form, dir + "/CMdiBackground.png");
     }},
    {"ppgGeneral",
     [](const QString& dir) {
         // Declared before the page, so that it outlives the page that is given a pointer to it.
         SampleMenuControl control;
         ppgGeneral page;
         page.setSelectedControls({&control});
         page.selectionChanged();
         page.resize(page.sizeHint());
         return save(&page, dir + "/ppgGeneral.png");
     }},
    {"ppgMenuObjects",
     [](const QString& dir) {
         SampleMenuControl control;
         ppgMenuObjects page;
         page.setSelectedControls({&control});
         page.selectionChanged();
         page.resize(page.sizeHint());
         return save(&page, dir + "/ppgMenuObjects.png");
     }},
    {"McCalendar",
     [](const QString& dir) {
         std::unique_ptr<QWidget> form(makeForm("McCalendar", 470, 170));
         auto* plain = new McCalendar(form.get(), galleryToday);
         plain->initProperties();
         plain->setGeometry(10, 10, 220, 150);
         auto* themed = new McCalendar(form.get(), galleryToday);
         themed->initProperties();
         themed->setGeometry(240, 10, 220, 150);
         themed->setTheme(3);
         themed->setCurvature(6);
         themed->setFirstDayOfWeek(2);
         themed->setDayX(30);
         return save(form.get(), dir + "/McCalendar.png");
     }},
    {"McCalendar pop-up",
     [](const QString& dir) {
         std::unique_ptr<QWidget> form(makeForm("McCalendar pop-up", 300, 200));
         auto* cal = new McCalendar(form.get(), galleryToday);
         // A copy of the control's ambient values, so a changed flag reaches the control only
         // through setAmbient. The special days are set with userMode false, as in a form
         // designer, and the flag is true again before the calendar pops up.
         host::Ambient designer = cal->ambient();
         designer.userMode = false;
         cal->setAmbient(designer);
         cal->initProperties();
         // 16-6 is 16 June, with its text after the > sign; 19-5 carries no text.
         cal->setSpecialDays(QStringLiteral("16-6>Kurban Bayramı,19-5"));
         designer.userMode = true;
         cal->setAmbient(designer);
         cal->setGeometry(15, 12, 220, 150);
         cal->setMode(1);
         cal->setTheme(4);
         form->show();
         QCoreApplication::processEvents();
         cal->PopUpCalendar();
         cal->PaintCalendarPanel();
         // The balloon of the special day (Sunday the 16th).
         const double x = cal->monthBandWidth() + 0.5 * cal->dayColumnWidth();
         // Half a column in and three and a half rows down is the middle of the first cell in the
         // fourth week row. With weeks starting on Sunday, the rows of June 2024 begin on 26 May
         // and 2, 9 and 16 June, so the point hits the 16th.
         const double y = cal->weekdayRowHeight() + 3.5 * cal->dayRowHeight();
         cal->UpdateHoverText(x, y);
         cal->ShowToolTip();
         // The balloon stands last in the list and so is drawn over the panel.
         return saveWithPopups(form.get(), {cal->calendarPanel(), cal->toolTip()},
                               dir + "/McCalendar-popup.png");
     }},
    {"DMdatepicker",
     [](const QString& dir) {
         std::unique_ptr<QWidget> form(makeForm("DMdatepicker", 370, 50));
         auto* picker = new DMdatepicker(form.get(), galleryToday);
         picker->move(10, 14);
         picker->initProperties();
         picker->resize(110, 20);
         auto* flat = new DMdatepicker(form.get(), galleryToday);
         flat->move(130, 14);
         flat->initProperties();
         flat->resize(110, 20);
         flat->setStyle(0);
         auto* disabled = new DMdatepicker(form.get(), galleryToday);
         disabled->move(250, 14);
         disabled->initProperties();
         disabled->resize(110, 20);
         disabled->setEnabledProperty(false);
         return save(form.get(), dir + "/DMdatepicker.png");
     }},
    {"DMdatepicker open",
     [](const QString& dir) {
         // The height leaves room below the 20 pixel pickers for what they open. save grabs only
         // the form and its child widgets, so anything opened as a separate window would be absent
         // from the image.
         std::unique_ptr<QWidget> form(makeForm("DMdatepicker open", 410, 240));
         auto* picker = new DMdatepicker(form.get(), galleryToday);
         picker->move(10, 10);
         picker->initProperties();
         picker->resize(110, 20);
         auto* french = new DMdatepicker(form.get(), galleryToday);
         french->move(210, 10);
         french->initProperties();
         french->resize(110, 20);
         french->setLanguage(2);
         french->setFirstWeekDay(2);
         form->show();
         QCoreApplication::processEvents();
         picker->ToggleDropDown();
         picker->PickDay(12);
         french->ToggleDropDown();
         french->ToggleMonthList();
         french->PickMonth(2);
         return save(form.get(), dir + "/DMdatepicker-open.png");
     }},
};

} // namespace

int main(int argc, char** argv) {
    // Must run before QApplication is built, because its constructor loads the platform plugin.
    // With neither a chosen platform nor an X display, the images are rendered without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Checked after QApplication is built, since that takes Qt's own options out of argc and argv
    // and leaves OUTDIR as the first argument.
    if (argc < 2) {
        std::fprintf(stderr, "usage: controls-gallery OUTDIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "controls-gallery: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (const Entry& e : kEntries) {
        try {
            // The call stands left of &&, so later entries still run after a failure; with ok
            // first, one failure would skip all that follow.
            ok = e.second(dir) && ok;
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "controls-gallery: %s failed: %s\n", e.first, ex.what());
            ok = false;
        }
    }
    // 0 means that every entry succeeded, 1 that an entry or the directory failed; a missing
    // argument has returned 2 above.
    return ok ? 0 : 1;
}

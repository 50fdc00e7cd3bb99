/*
 * Builds the program's main window: an MDI work area under a ribbon, with a status bar, context
 * menus and a choice of looks. The constructor makes the work area and connects the bars' signals;
 * formLoad then opens the database connection, loads the pictures, creates the ribbon and applies
 * the first look, in that order, because the looks work on the system button that the ribbon
 * supplies. From then on control arrives by command identifier: CommandBars_Execute runs the
 * command, and CommandBars_Update derives visibility, check marks and enabling from the present
 * state of ribbon and work area. Child windows are shared forms wrapped in MDI sub-windows, looked
 * up first so that none is added twice. Closing the window ends the program.
 */
#include "shell/FrmMenu1.h"

#include "app/Module1.h"
#include "notes/FrmFirma.h"
#include "notes/FrmSenet.h"
#include "platform/commandbars/BackstageView.h"
#include "platform/commandbars/ContextMenus.h"
#include "platform/commandbars/RibbonBar.h"
#include "platform/commandbars/StatusBar.h"
#include "platform/forms/EnterPressesButton.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/ProgramEnd.h"
#include "platform/forms/SharedWindow.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/InstallConfig.h"
#include "platform/sys/ProgramFolder.h"
#include "shell/FrmGiris.h"
#include "shell/FrmTMP.h"
#include "shell/FrmYardim.h"
#include "shell/FrmYardimDestek.h"
#include "shell/mdlhotsname.h"
#include "shell/pageBackstageSend.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

using commandbars::ButtonStyle;
using commandbars::Control;
using commandbars::ControlType;
using commandbars::SystemButtonStyle;

namespace {

// The looks of the "Temalar" menu. Each ribbon look is a style sheet of the program folder: the
// folder under "Styles" and the file in it; "Mavi" names none and takes the bars' built-in blue.
struct Theme {
    // Serves twice: as the identifier of the menu button that CreateRibbonBar adds, and as the key
    // by which CommandBars_Execute and ApplyTheme find the row again. It must therefore differ
    // from the identifiers of all other commands.
    int id;
    const char* caption;
    const char* styleFolder;
    const char* styleFile;
    SystemButtonStyle systemButton;
    bool buildsBackstage; // a new backstage view, otherwise only its images
};

constexpr Theme Themes[] = {
    {2890, "Mavi", "", "", SystemButtonStyle::Automatic, true},
    {2891, "Gümüş", "Styles/Office2007", "Office2007Silver.qss", SystemButtonStyle::Automatic, true},
    {2892, "Siyah", "Styles/Office2007", "Office2007Black.qss", SystemButtonStyle::Automatic, true},
    {2893, "Parlak Gümüş", "Styles/Office2007", "Office2007Aqua.qss", SystemButtonStyle::Automatic, true},
    {2894, "Mavi 1", "Styles/Windows7", "Windows7Blue.qss", SystemButtonStyle::CaptionOnly, false},
    {2896, "Mavi 2", "Styles/Office2010", "Office2010Blue.qss", SystemButtonStyle::CaptionOnly, false},
    {2897, "Gümüş 1", "Styles/Office2010", "Office2010Silver.qss", SystemButtonStyle::CaptionOnly, false},
    {2898, "Siyah 1", "Styles/Office2010", "Office2010Black.qss", SystemButtonStyle::CaptionOnly, false},
};

// Returns the row for a command identifier, or nullptr when the identifier names no look.
// CommandBars_Execute uses the null result as its test for "not a theme command", so 2899
// ("Sistem"), which has no row, needs its own case there.
const Theme* themeOf(int id) {
    for (const Theme& t : Themes) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

// The ribbon's image strips under "res", in the order they are loaded.
struct Strip {
    const char* file;
    // An initializer_list does not own its numbers. Here the braces of the tables below initialise
    // it directly, which keeps the arrays alive as long as the tables. A Strip filled inside a
    // function and handed out would refer to an array that is gone; LoadIcons copies the numbers
    // into a QList before passing them on.
    std::initializer_list<int> ids;
};

const Strip Strips[] = {
    {"outlookcalicons.png",
     {12002, 12003, 12044, 12006, 12007, 12009, 12010, 12011, 12012, 12013, 12014, 12015, 12016, 12017, 12018,
      12019}},
    {"GroupIcons.bmp", {5001, 5002, 5000, 5003}},
    {"GroupParagraph.bmp",
     {32777, 2796, 2797, 2798, 2799, 2800, 2802, 32803, 32804, 32805, 2801, 2803, 2804, 2805}},
    {"GroupClipboard.bmp", {4001, 4004, 4003, 7616}},
    {"GroupFont.bmp", {2792, 2793, 2794, 7608, 7610, 7611, 7620, 7621, 7622, 2795, 7623, 2806}},
    {"GroupFind.bmp", {57636, 4006, 7612, 7614}},
    {"InsertTab.bmp",
     {2772, 2789, 2774, 2780, 2781, 2782, 2784, 2785, 2786, 2777, 2790, 2790, 2778, 2710, 2791, 2712, 2713,
      2714, 2715}},
    {"SmallIcons.bmp", {4008, 4009, 4010, 4004, 4003, 4001, 4011, 4000}},
    {"LargeIcons.bmp",
     {4001, 57636, 2772, 2789, 2774, 2775, 2776, 2777, 2778, 2780, 2781, 2782, 2783, 2784, 2785, 2786, 2787,
      2788}},
    {"LayoutTabLarge.png", {32827, 32828, 32812, 32813, 32814, 32818, 32819, 32820, 32829, 32831}},
    {"LayoutTab.bmp",
     {32808, 32809, 32810, 32812, 32813, 32814, 32815, 32816, 32817, 32818, 32819, 32820, 32821, 32822, 32823,
      32824, 32825, 32826}},
    {"reporticonslarge.png", {7765, 7766, 7773, 7775, 7776, 7777, 7782, 7783}},
    {"SystemMenuLarge.png", {4008, 4009, 4010, 57604, 4011, 57606, 57609, 1230, 1235, 1233, 1231, 1234}},
    {"reporticonssmall.png", {7771, 7772, 7778, 7779, 7780, 7785, 7786, 7787, 7790, 7791, 7782, 7783}},
    {"shiny-gear.png", {1200}},
};
const Strip LaterStrips[] = {
    {"GroupOptionToolTip.png", {13400, 13401, 1, 1}},
    {"GroupPageParagraph.png", {4500, 4501, 4502, 4503}},
    {"RibbonMinimize.png", {300, 301}},
    {"QuickAccessEmptyIcon.png", {302}},
};

// Builds the path from the program folder, so the pictures are found whatever the current
// directory of the process is.
QString resPath(const char* file) {
    return sys::programPath(QStringLiteral("res/") + QString::fromUtf8(file));
}

// Runs one step of a command; a failing step is skipped (and noted for the developer).
template <class F> void step(const char* what, F&& f) {
    // The callable runs at once and its exception stops here, so the caller goes on with its next
    // step. Only exceptions derived from std::exception are held; others pass through to the
    // caller.
    try {
        f();
    } catch (const std::exception& e) {
        qWarning("%s failed: %s", what, e.what());
    }
}

// A user must know why a command that opens a web page did nothing.
void tell(const sys::LaunchError& e) {
    forms::msgBox(forms::failureMessage(QStringLiteral("İstenen sayfa açılamadı."), e.message(),
                                        QStringLiteral("Ayar dosyasındaki (Tarvolin.conf) adresi ve bu bilgisayarda "
                                                       "bir web tarayıcısı kurulu olduğunu denetleyin.")),
                  forms::Buttons::Ok, forms::Icon::Exclamation);
}

} // namespace

// The four heights belong to the "Boyut" commands and are indexed by the distance of the command
// from IdBoyutSistem: the command two above it takes index 2, that is 13. CommandBars_Execute sets
// the height by this index and CommandBars_Update compares by it, so their order must match the
// order of the identifiers.
FrmMenu1::FrmMenu1() : fontHeights_{0, 11, 13, 16} {
    setObjectName(QStringLiteral("FrmMenu1"));
    setWindowTitle(QStringLiteral("Tarvolin Senet Takip"));
    const QIcon icon(sys::programPath(QStringLiteral("Resimler/Tarvolin.png")));
    if (!icon.isNull()) {
        setWindowIcon(icon);
        QApplication::setWindowIcon(icon);
    }
    MDIClient = new QMdiArea(this);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    // The filter goes on the viewport because a scroll area receives the mouse presses of its
    // empty surface there, not on itself. eventFilter dereferences MDIClient, which is why the
    // member is assigned before the filter is installed.
    MDIClient->viewport()->installEventFilter(this);
    setCentralWidget(MDIClient);
    CommandBars = new commandbars::CommandBars(this);
    CommandBars->setObjectName(QStringLiteral("CommandBars"));
    // The signals are connected before any control exists, so no command or state request of the
    // later load goes unheard. CommandBars_Update allows for a request that comes before the
    // ribbon is there.
    connect(CommandBars, &commandbars::CommandBars::execute, this, &FrmMenu1::CommandBars_Execute);
    connect(CommandBars, &commandbars::CommandBars::update, this, &FrmMenu1::CommandBars_Update);
    connect(CommandBars, &commandbars::CommandBars::customization, this,
            &FrmMenu1::CommandBars_Customization);
    const QSize screen = forms::screenSize();
    // Takes nine tenths of the screen, up to 1280 by 860. A 1366 by 768 screen gives 1229 by 691,
    // as the integer division drops the fraction; a 1920 by 1080 screen would give 1728 by 972 and
    // is held at 1280 by 860.
    resize(std::min(1280, screen.width() * 9 / 10), std::min(860, screen.height() * 9 / 10));
    // The buttons of the backstage pages and of the child windows.
    forms::pressFocusedButtonWithEnter(this);
}

// Defined here, where the full type of pageBackstageSend is known, because destroying the page
// held by sendPage_ needs it.
FrmMenu1::~FrmMenu1() = default;

// Must run once, after construction and before any command is used. An exception from a step that
// is not guarded leaves the remaining steps undone, so the order below also decides how much of
// the window exists after a failure.
void FrmMenu1::formLoad() {
    forms::placeOnScreen(*this, 0.5, 0.5, 0.5, 0.5);
    // 1. The main connection. A failure ends the load here: the window that opens the main window
    // reports it and ends the program (a window without its database could do nothing).
    OpenMainConnection();
    // 2.–3. Images and ribbon.
    LoadIcons();
    // Sets systemButton_ and makes RibbonBar() return a bar. The caption setting and the looks
    // further down use both without a test, so nothing that touches them may move above this call.
    CreateRibbonBar();
    // 4. Ctrl+F1 toggles the minimised ribbon (the command bound first runs).
    CommandBars->addKeyBinding(QKeySequence(Qt::CTRL | Qt::Key_F1), IdAltMenuGizle);
    // Both commands toggle the same minimised state in CommandBars_Execute, so the key has the
    // same effect whichever of the two bindings answers.
    CommandBars->addKeyBinding(QKeySequence(Qt::CTRL | Qt::Key_F1), IdAltMenuGoster);
    // 5. The status bar with the keyboard-state panes.
    commandbars::StatusBar* status = CommandBars->statusBar();
    status->show();
    status->addPane(commandbars::StatusBar::CapsLockPane);
    status->addPane(commandbars::StatusBar::NumLockPane);
    status->addPane(commandbars::StatusBar::ScrollLockPane);
    // 6. The text panes, filled once: the institution's name, and the session's user, whom the login
    // window that opens the main window names (setSessionUser) once the window is loaded.
    AddTextPane(PaneInstitution, InstitutionName());
    AddTextPane(PaneUser, QStringLiteral("Kullanıcı Adı: ") + sessionUserName_);
    AddTextPane(PaneHostName, QStringLiteral("Bil Adı: ") + HostName());
    AddTextPane(PaneHostAddress, QStringLiteral("Bil İp: ") + HostIpAddress());
    // 7. Display options: the caption in the title row, the length of the ribbon's animations,
    // keyboard cues and tooltips.
    RibbonBar()->setShowCaption(true);
    CommandBars->options().animationMs = 150;
    CommandBars->options().showKeyboardCues = false;
    CommandBars->options().toolTips = true;
    // 8. Context menus.
    CreateContextMenus();
    // 9. Key bindings and the customisation of the quick access toolbar.
    CommandBars->setKeyBindingsEnabled(true);
    CommandBars->setCustomizable(true);
    // 10. The list of recently used files (no control shows it).
    CommandBars->recentFiles().add(sys::programPath(QStringLiteral("Resource.bas")));
    // 11.–12. The "Sistem" look, twice.
    ApplySystemLook();
    denetle1();
    // 13. The background panel.
    ShowBackgroundPanel();
    // Comes last because the states depend on what was set up before: the ribbon's minimised state
    // and font height, and the active child window, which the background panel has just become.
    CommandBars->updateStates();
}

// The result is null until CreateRibbonBar has run. CommandBars_Update tests for that, while
// formLoad and CommandBars_Execute rely on the ribbon being there.
commandbars::RibbonBar* FrmMenu1::RibbonBar() const {
    return CommandBars->ribbonBar();
}

// Text, tooltip and caption carry the same string. Code that changes a pane later has to set all
// three, as setSessionUser does, or the tooltip would go on showing the old value.
void FrmMenu1::AddTextPane(int id, const QString& text) {
    commandbars::StatusPane* pane = CommandBars->statusBar()->addPane(id);
    pane->setText(text);
    pane->setToolTip(text);
    pane->setCaption(text);
    pane->setShowBorders(true);
    pane->setPadding(18, 0, 18, 0);
}

// Works before and after the load. Before it there is no user pane, so the name is only stored and
// formLoad builds the pane from it; afterwards the existing pane is rewritten. A later login
// through the lock window can therefore change the user without rebuilding the bar. The prefix
// must stay equal to the one in formLoad.
void FrmMenu1::setSessionUser(qint64 userId, const QString& userName) {
    sessionUserId_ = userId;
    sessionUserName_ = userName;
    if (commandbars::StatusPane* pane = CommandBars->statusBar()->findPane(PaneUser)) {
        const QString text = QStringLiteral("Kullanıcı Adı: ") + userName;
        pane->setText(text);
        pane->setToolTip(text);
        pane->setCaption(text);
    }
}

// ---- Ribbon ----

Control* FrmMenu1::AddButton(commandbars::Controls& Controls, ControlType ControlType, int Id,
                             const QString& Caption, bool BeginGroup, const QString& DescriptionText,
                             ButtonStyle ButtonStyle, const QString& Category) {
    // The new control is returned so that the caller can go on adjusting it, as CreateRibbonBar
    // does to align some of them right.
    Control* control = Controls.add(ControlType, Id, Caption);
    control->setBeginGroup(BeginGroup);
    control->setDescription(DescriptionText);
    control->setStyle(ButtonStyle);
    control->setCategory(Category);
    return control;
}

// Failed files are gathered and reported in a single warning at the end, so one missing picture
// does not keep the others from loading. GroupPopup.ico is loaded between the two tables, which
// keeps the whole sequence in a fixed order.
void FrmMenu1::LoadIcons() {
    CommandBars->options().useFadedIcons = false;
    commandbars::ImageManager& images = CommandBars->images();
    QStringList missing;
    for (const Strip& s : Strips) {
        if (!images.loadStrip(resPath(s.file), QList<int>(s.ids)))
            missing << QString::fromUtf8(s.file);
    }
    if (!images.loadIcon(resPath("GroupPopup.ico"), 2004))
        missing << QStringLiteral("GroupPopup.ico");
    for (const Strip& s : LaterStrips) {
        if (!images.loadStrip(resPath(s.file), QList<int>(s.ids)))
            missing << QString::fromUtf8(s.file);
    }
    // This icon goes into the global image set, whereas the strips above go into the set of these
    // bars.
    if (!CommandBars->globalImages().loadIcon(resPath("Warning.ico"), 32988))
        missing << QStringLiteral("Warning.ico");
    // A missing picture leaves its buttons without an image; the program works on.
    if (!missing.isEmpty())
        qWarning("Ribbon images missing under %s: %s", qPrintable(sys::programPath(QStringLiteral("res"))),
                 qPrintable(missing.join(QStringLiteral(", "))));
    commandbars::ToolTipContext& tips = CommandBars->toolTipContext();
    tips.style = 5;
    tips.showTitleAndDescription = true;
    tips.showTitleIcon = false;
    tips.showImage = true;
    tips.imageBase = 10000;
    tips.margins = QMargins(2, 2, 2, 2);
    tips.maxWidth = 180;
}

// Controls only carry identifiers; no handler is attached here. What a button does is decided in
// CommandBars_Execute, so a new button needs a case there or it ends in the general "clicked"
// message.
void FrmMenu1::CreateRibbonBar() {
    commandbars::RibbonBar* ribbon = CommandBars->addRibbonBar(QStringLiteral("The Ribbon"));
    systemButton_ = ribbon->systemButton();
    systemButton_->setIconId(IdSystemButtonImage);
    systemButton_->setCaption(QStringLiteral("&Tarvolin Yazılım"));
    systemButton_->setButtonStyle(SystemButtonStyle::CaptionOnly);
    // Only loads pictures at this point. The backstage view itself comes when formLoad applies the
    // first look.
    CreateBackstageView();

    commandbars::RibbonTab* tab = ribbon->insertTab(0, QStringLiteral(" Senet Takip İşlemleri "), IdTab);
    tab->setPadding(5);
    commandbars::RibbonGroup* group = tab->addGroup(QStringLiteral("Senet Menü"), IdGroup);
    group->controls().add(ControlType::Button, IdYeniSenetKayit, QStringLiteral("Yeni Senet Kayıt"));
    group->controls().add(ControlType::Button, IdSenetIslemListesi, QStringLiteral("Senet İşlem Listesi"));
    group->controls().add(ControlType::Button, IdYeniKurumKayit, QStringLiteral("Yeni Kurum Kayıt"));
    group->controls().add(ControlType::Button, IdKimlikSorgulama, QStringLiteral("Kimlik Sorgulama"));

    commandbars::Controls& row = ribbon->controls();
    const QString brand = QStringLiteral(" Tarvolin Yazılım ");
    const QString controlsCategory = QStringLiteral("Controls");
    // This button and the next share one place in the row: CommandBars_Update shows this one while
    // the ribbon is minimised and the other while it is not. Both are created once and never
    // removed.
    Control* show = AddButton(row, ControlType::Button, IdAltMenuGoster, QStringLiteral("Alt Menü Göster"),
                              false, brand, ButtonStyle::Automatic, controlsCategory);
    Control* hide = AddButton(row, ControlType::Button, IdAltMenuGizle, QStringLiteral("Alt Menü Gizle"),
                              false, brand, ButtonStyle::Automatic, controlsCategory);
    Control* options =
        AddButton(row, ControlType::Popup, 0, QStringLiteral("Seçenekler"), false,
                  QStringLiteral("Görsel Ayarların Yapıldıgı Yer"), ButtonStyle::Automatic, controlsCategory);
    // The flag is added to those already set, so any flags a control received when it was made are
    // kept.
    for (Control* c : {show, hide, options})
        c->setFlags(c->flags() | commandbars::RightAlign);

    // The menu is filled from the Themes table, so a new row there gives both the button and the
    // look behind it. "Sistem" is added by hand because it has no style sheet and is applied by
    // ApplySystemLook.
    Control* themes = options->controls().add(ControlType::Popup, 0, QStringLiteral("Temalar"));
    for (const Theme& t : Themes)
        themes->controls().add(ControlType::Button, t.id, QString::fromUtf8(t.caption));
    themes->controls().add(ControlType::Button, IdThemeSistem, QStringLiteral("Sistem"));
    // The theme buttons stand in identifier order; "Sistem" (2899) is the last.
    Control* size = options->controls().add(ControlType::Popup, 0, QStringLiteral("Boyut"));
    // The four identifiers must stay consecutive and within IdBoyutSistem to IdBoyutBuyuk, since
    // CommandBars_Execute and CommandBars_Update turn them into an index into fontHeights_. An
    // identifier outside that range would get neither a height nor a check mark.
    size->controls().add(ControlType::RadioButton, 32883, QStringLiteral("Sistem Ayarı"));
    size->controls().add(ControlType::RadioButton, 32884, QStringLiteral("Küçük"));
    size->controls().add(ControlType::RadioButton, 32885, QStringLiteral("Orta"));
    size->controls().add(ControlType::RadioButton, 32886, QStringLiteral("Büyük"));
    // The separator sets the system setting apart from the three fixed sizes below it.
    size->controls().find(32884)->setBeginGroup(true);
    options->controls().add(ControlType::Button, IdSagTarafaTasi, QStringLiteral("Sağ Tarafa Taşı"));
    Control* animation =
        options->controls().add(ControlType::Button, IdAnimation, QStringLiteral("Animation"));
    animation->setCheckable(true);

    Control* help = row.add(ControlType::Button, IdYardim, QStringLiteral("&Yardım"));
    help->setFlags(help->flags() | commandbars::RightAlign | commandbars::NoMovable);

    commandbars::Controls& qat = ribbon->quickAccessControls();
    qat.add(ControlType::Button, IdKitle, QStringLiteral("Kitle"));
    qat.add(ControlType::Button, IdKapat, QStringLiteral("Kapat"));
    qat.add(ControlType::Button, IdYardim, QStringLiteral("Yardım"));
    ribbon->setQuickAccessEmptyIconId(IdQuickAccessEmpty);
}

// Loads the backstage pictures and creates no view, which is the work of CreateSystemPopup. Looks
// that keep the present view call this directly; CreateSystemPopup calls it after building a new
// one.
void FrmMenu1::CreateBackstageView() {
    CommandBars->images().loadStrip(resPath("BackstageIcons.png"), {4010, 57604, 4009, 1233, 1236, IdKapat});
}

// Each call creates a new view and gives it to the system button, but fills it with the same page
// objects: the two forms are shared instances. The tab "Seçenekler" shows FrmYardım and the tab
// "Yardım" shows FrmYardımDestek, whatever their names suggest. systemButton_ must be set, so the
// ribbon has to exist first.
void FrmMenu1::CreateSystemPopup() {
    auto* view = new commandbars::BackstageView(CommandBars);
    view->setObjectName(QStringLiteral("BackstageView"));
    systemButton_->setPopup(view);
    FrmYardım& accounts = forms::shared<FrmYardım>();
    if (!sendPage_)
        sendPage_ = std::make_unique<pageBackstageSend>();
    FrmYardımDestek& support = forms::shared<FrmYardımDestek>();
    Control* optionsTab = view->addTab(IdBackstageOptions, QStringLiteral("Seçenekler"), &accounts);
    view->addTab(IdBackstageHelp, QStringLiteral("Yardım"), &support);
    // Unlike the two tabs this entry has no page; it carries the same identifier as the quick
    // access button "Kapat", which closes the main window.
    view->addCommand(IdKapat, QStringLiteral("  Kapat "));
    view->setDefaultTab(optionsTab);
    CreateBackstageView();
}

// Only registers the menus; ContextMenu_MouseUp later asks for the first one by IdContextMenu. It
// has to run before that, as the menu is looked up and not created on demand.
void FrmMenu1::CreateContextMenus() {
    commandbars::ContextMenus& menus = CommandBars->contextMenus();
    commandbars::PopupBar* menu = menus.add(IdContextMenu, QStringLiteral("Context Menu"));
    commandbars::Controls& items = menu->controls();
    items.add(ControlType::Button, IdCut, QStringLiteral("Cu&t"));
    items.add(ControlType::Button, IdCopy, QStringLiteral("&Copy"));
    items.add(ControlType::Button, 4001, QStringLiteral("&Paste"));
    items.add(ControlType::Button, 32832, QStringLiteral("&Font..."))->setBeginGroup(true);
    items.add(ControlType::Button, 32833, QStringLiteral("&Paragraph..."))->setBeginGroup(true);
    items.add(ControlType::Button, 32777, QStringLiteral("Bullets"));

    commandbars::MiniToolBar* mini = menus.addMiniToolBar(QStringLiteral("MiniBar"));
    commandbars::Controls& bar = mini->controls();
    Control* face = bar.add(ControlType::ComboBox, 7618, QStringLiteral("Font Face"));
    face->setWidth(64);
    face->setEditText(QStringLiteral("Tahoma"));
    face->setFlags(commandbars::ShowEditText | commandbars::AutoComplete);
    // The drop-down bar is made with the combo box as its owner and holds a gallery under the
    // combo box's own identifier, 7618. The size box below follows the same pattern with 7619, so
    // each pair counts as one command.
    auto* facePopup = new commandbars::PopupBar(0, QStringLiteral("Combo Popup"), face);
    Control* faceGallery = facePopup->controls().add(ControlType::Gallery, 7618, QString());
    faceGallery->setWidth(290);
    faceGallery->setHeight(508);
    faceGallery->setLayoutValue(3);
    face->setDropDownBar(facePopup);
    Control* sizeBox = bar.add(ControlType::ComboBox, 7619, QStringLiteral("Font Size"));
    sizeBox->setWidth(50);
    sizeBox->setEditText(QStringLiteral("10"));
    sizeBox->setFlags(commandbars::ShowEditText);
    auto* sizePopup = new commandbars::PopupBar(0, QStringLiteral("Combo Popup"), sizeBox);
    Control* sizeGallery = sizePopup->controls().add(ControlType::Gallery, 7619, QString());
    sizeGallery->setWidth(42);
    sizeGallery->setHeight(272);
    sizeGallery->setLayoutValue(2);
    sizeBox->setDropDownBar(sizePopup);
    // These buttons have no caption and depend on their pictures. Each identifier listed occurs in
    // GroupFont.bmp or GroupParagraph.bmp of the Strips table; an identifier without a picture
    // would give an empty button.
    for (int id : {2792, 2793, 7623, 7608, 7610, 32803, 32804, 32805, 2799, 2798, 32777})
        bar.add(ControlType::Button, id, QString());
    mini->setWidth(180);
}

// ---- Looks ----

void FrmMenu1::ApplyTheme(int id) {
    // An unknown identifier returns before anything is changed. Otherwise each part runs as a step
    // of its own, so a style sheet that fails to load still leaves the button style, backstage and
    // layout to be done. For 2897 that means Office2010Silver.qss from Styles/Office2010, a
    // caption-only system button and new backstage pictures in the existing view.
    const Theme* theme = themeOf(id);
    if (!theme)
        return;
    step("Setting the ribbon theme",
         [this] { CommandBars->setVisualTheme(commandbars::VisualTheme::Ribbon); });
    step("Loading the style", [this, theme] {
        // "Mavi" has an empty folder name. The test passes an empty string on for it, where
        // programPath would make a path out of it.
        const QString folder =
            *theme->styleFolder ? sys::programPath(QString::fromUtf8(theme->styleFolder)) : QString();
        CommandBars->loadStyle(folder, QString::fromUtf8(theme->styleFile));
    });
    step("Setting the system button's style",
         [this, theme] { systemButton_->setButtonStyle(theme->systemButton); });
    step("Building the backstage view", [this, theme] {
        if (theme->buildsBackstage)
            CreateSystemPopup();
        else
            CreateBackstageView();
    });
    // Metrics and layout come after the style, the button and the backstage, since they have to
    // reckon with the new look and not the previous one.
    step("Refreshing the metrics", [this] { CommandBars->refreshMetrics(); });
    step("Laying out the bars", [this] { CommandBars->recalcLayout(); });
}

// The parts run without step(), so an exception reaches the caller: during the load it ends
// formLoad, from the menu the step around the call catches it. ApplyTheme does not set the two
// options below, so menu animation stays off when another look is chosen afterwards.
void FrmMenu1::ApplySystemLook() {
    systemButton_->setButtonStyle(SystemButtonStyle::Automatic);
    CreateSystemPopup();
    CommandBars->setVisualTheme(commandbars::VisualTheme::Plain);
    CommandBars->options().menuAnimation = false;
    CommandBars->options().useFadedIcons = false;
    CommandBars->recalcLayout();
}

// Does the same work as ApplySystemLook and returns an invalid QVariant, so there is no result for
// a caller to use.
QVariant FrmMenu1::denetle1() {
    ApplySystemLook();
    return {};
}

// ---- Commands ----

void FrmMenu1::CommandBars_Execute(Control* Control) {
    // Commands with a case of their own return from the switch. The rest pass through three tests
    // in turn: a look from the Themes table, a font size by range, and at last a message with the
    // caption. The order matters, because the last part accepts every identifier.
    const int id = Control->id();
    try {
        switch (id) {
        case IdKitle:
            LockProgram();
            return;
        // The argument is the page on which the note form opens: 0 for a new note here, 1 for the
        // list below. Both commands use the same form.
        case IdYeniSenetKayit:
            OpenNoteForm(0);
            return;
        case IdSenetIslemListesi:
            OpenNoteForm(1);
            return;
        case IdYardim:
            forms::msgBox(QStringLiteral("Yapım Aşamasında"), forms::Buttons::Ok, forms::Icon::None,
                          QStringLiteral("Yapım Aşamasında"));
            return;
        case IdYeniKurumKayit:
            OpenCompanyCard();
            return;
        case IdCut:
            return;
        case IdKimlikSorgulama:
            OpenIdentityLookup();
            return;
        case IdKapat:
            // "Kapat" closes the main window, which ends the program.
            close();
            return;
        case IdAnimation:
            RibbonBar()->setAnimationEnabled(!RibbonBar()->isAnimationEnabled());
            return;
        case IdSagTarafaTasi:
            CommandBars->setRightToLeft(!CommandBars->isRightToLeft());
            return;
        case IdThemeSistem:
            step("Applying the Sistem look", [this] { ApplySystemLook(); });
            return;
        // A toggle is enough for both commands, as CommandBars_Update keeps visible only the
        // button whose caption fits the present state.
        case IdAltMenuGoster:
        case IdAltMenuGizle:
            RibbonBar()->setMinimized(!RibbonBar()->isMinimized());
            return;
        default:
            break;
        }
        if (themeOf(id)) {
            ApplyTheme(id);
            return;
        }
        if (id >= IdBoyutSistem && id <= IdBoyutBuyuk) {
            // The range test above is what keeps the index within 0 to 3. The command next to
            // IdBoyutSistem, for example, has index 1 and sets a height of 11.
            RibbonBar()->setFontHeight(fontHeights_[static_cast<size_t>(id - IdBoyutSistem)]);
            return;
        }
        forms::msgBox(Control->caption() + QStringLiteral(" clicked"), forms::Buttons::Ok, forms::Icon::None,
                      QStringLiteral("Button Clicked"));
    } catch (const sys::LaunchError& e) {
        // A web page that cannot be opened is reported to the user, who would otherwise see
        // nothing happen. Other failures go to the log, and in neither case does the exception
        // leave the handler and reach Qt's event loop.
        tell(e);
    } catch (const std::exception& e) {
        qWarning("The command %d failed: %s", id, e.what());
    }
}

void FrmMenu1::CommandBars_Update(Control* Control) {
    commandbars::RibbonBar* ribbon = RibbonBar();
    if (!ribbon)
        return;
    switch (Control->id()) {
    // Visibility is read from the ribbon and not remembered here, so it is also right after the
    // state was changed by Ctrl+F1.
    case IdAltMenuGoster:
        Control->setVisible(ribbon->isMinimized());
        return;
    case IdAltMenuGizle:
        Control->setVisible(!ribbon->isMinimized());
        return;
    case IdAnimation:
        Control->setCheckable(true);
        Control->setChecked(ribbon->isAnimationEnabled());
        return;
    case IdSave:
    case IdPrint:
        Control->setEnabled(HasActiveChild());
        return;
    // With no child window the command is disabled. With a child that implements CopySource it
    // follows that child's selection; with any other child its state is left as it was.
    case IdCopy:
        if (!HasActiveChild()) {
            Control->setEnabled(false);
        } else if (QMdiSubWindow* active = MDIClient->activeSubWindow()) {
            if (const auto* source = dynamic_cast<const CopySource*>(active->widget()))
                Control->setEnabled(source->hasSelectedText());
        }
        return;
    default:
        break;
    }
    if (Control->id() >= IdBoyutSistem && Control->id() <= IdBoyutBuyuk) {
        Control->setCheckable(true);
        // The mark follows the height the ribbon reports, not the last command chosen. At a height
        // of 13 it is on the entry two above IdBoyutSistem, and a height that is not among the
        // four marks none.
        Control->setChecked(ribbon->fontHeight() ==
                            fontHeights_[static_cast<size_t>(Control->id() - IdBoyutSistem)]);
    }
}

void FrmMenu1::CommandBars_Customization(commandbars::CustomizeOptions* Options) {
    Options->showQuickAccessPage = true;
    Options->allowReset = true;
    commandbars::Controls& commands = Options->commands();
    // The list is filled on the first request only. Without this test every further opening of the
    // dialog would add all commands again.
    if (!commands.isEmpty())
        return;
    const QString file = QStringLiteral("File");
    const QString edit = QStringLiteral("Edit");
    const QString format = QStringLiteral("Format");
    const struct {
        int id;
        const char* caption;
        const char* description;
        // A reference to one of the three strings above, which live until the function ends. The
        // list must not be made static or passed out, or its categories would refer to destroyed
        // strings.
        const QString& category;
    } list[] = {
        {4008, "&New", "Create a new document", file},
        {4009, "&Open", "Open an existing document", file},
        {4010, "&Save", "Save the active document", file},
        {4011, "&Print", "Print the active document", file},
        {57606, "Print Set&up", "Print Setup", file},
        {4004, "Cu&t", "Cut the selection and put it on the Clipboard", edit},
        {4003, "&Copy", "Copy the selection and put it on the Clipboard", edit},
        {4001, "&Paste", "Insert Clipboard contents", edit},
        {7608, "Bold", "", format},
        {7610, "Italic", "", format},
        {7611, "Underline", "", format},
        {32803, "Align Left", "", format},
        {32804, "Center", "", format},
        {32805, "Align Right", "", format},
    };
    for (const auto& c : list)
        AddButton(commands, ControlType::Button, c.id, QString::fromUtf8(c.caption), false,
                  QString::fromUtf8(c.description), ButtonStyle::Automatic, c.category);
    AddButton(commands, ControlType::Button, IdYardim, QStringLiteral("About"), false, QString(),
              ButtonStyle::Automatic, QStringLiteral("Help"));
}

// The background panel is a sub-window too, so this is also true when it is the active one and no
// form is open.
bool FrmMenu1::HasActiveChild() const {
    return MDIClient->activeSubWindow() != nullptr;
}

void FrmMenu1::OpenNoteForm(int page) {
    // The form is shared, so a second command finds the one that is already open. In that case the
    // whole block below is skipped and only the page changes, leaving size and position as the
    // user set them.
    FrmSenet& form = forms::shared<FrmSenet>();
    if (!subWindowOf(&form)) {
        // The form placed itself by screen fractions when it loaded; as a child window it keeps that
        // place inside the work area as far as the area allows.
        const QRect placed = form.geometry();
        // Gives the form a new parent, after which its geometry is relative to the sub-window. Its
        // place on the screen therefore has to be read before this call.
        QMdiSubWindow* sub = MDIClient->addSubWindow(&form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(windowIcon());
        // Closing the child window discards the form; unloading the form takes its child window along.
        connect(&form, &QObject::destroyed, sub, &QObject::deleteLater);
        const QSize area = MDIClient->viewport()->size();
        sub->resize(sub->sizeHint().boundedTo(area));
        // In a work area of 1000 by 600, a sub-window of 800 by 500 placed at 300, 50 moves to
        // 200, 50, since 200 is the furthest left edge that still fits. The inner max matters when
        // a minimum size keeps the sub-window larger than the area: the upper bound would turn
        // negative, and std::clamp requires it not to be below the lower one.
        sub->move(std::clamp(placed.x(), 0, std::max(0, area.width() - sub->width())),
                  std::clamp(placed.y(), 0, std::max(0, area.height() - sub->height())));
    }
    form.showOnPage(page);
}

void FrmMenu1::OpenCompanyCard() {
    FrmFirma::ShowModal();
}

void FrmMenu1::LockProgram() {
    // The program stays locked until a user logs in again; a successful login sets the session user.
    forms::shared<FrmGiris>().exec();
}

void FrmMenu1::OpenIdentityLookup() {
    // The address comes from the installation's settings. A LaunchError is left to
    // CommandBars_Execute, which turns it into the message that points to the settings file.
    sys::openWebAddress(InstallationSetting(sys::InstallConfig::IdentityLookupAddress));
}

// ---- Work area ----

QMdiSubWindow* FrmMenu1::subWindowOf(QWidget* window) const {
    // Compares the widgets themselves, not titles or object names. A null result means the form is
    // not in the work area yet, and the callers then wrap it in a new sub-window.
    for (QMdiSubWindow* sub : MDIClient->subWindowList()) {
        if (sub->widget() == window)
            return sub;
    }
    return nullptr;
}

// Serves the load and every later press on the empty work area. The panel is wrapped when it has
// no sub-window, otherwise the existing one is brought back.
void FrmMenu1::ShowBackgroundPanel() {
    FrmTMP& panel = forms::shared<FrmTMP>();
    QMdiSubWindow* sub = subWindowOf(&panel);
    if (!sub) {
        sub = MDIClient->addSubWindow(&panel);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(windowIcon());
        // Unloading the panel takes its sub-window with it.
        connect(&panel, &QObject::destroyed, sub, &QObject::deleteLater);
    }
    // Maximising, activating and raising are all done on each call, because the panel may
    // meanwhile have been restored to a smaller size, lost the focus or been covered by other
    // child windows.
    sub->showMaximized();
    MDIClient->setActiveSubWindow(sub);
    sub->raise();
}

bool FrmMenu1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MDIClient->viewport() && event->type() == QEvent::MouseButtonPress)
        ShowBackgroundPanel();
    // The press is passed on after the panel is shown, so the work area still handles it in its
    // usual way.
    return QMainWindow::eventFilter(watched, event);
}

// The close is accepted without a question and the program ends with code 0, even if other windows
// are open. The "Kapat" command comes here too, through close().
void FrmMenu1::closeEvent(QCloseEvent* event) {
    event->accept();
    forms::endProgram(0);
}

// ---- Galleries and the context menu that no command reaches ----

namespace {

using commandbars::GalleryItem;
using commandbars::GalleryItems;
using commandbars::ItemState;

struct ColourItem {
    int id;
    QColor colour;
};

// A colour gallery's items, drawn by the main window's colour handler: each group under its label
// (none for an empty label).
GalleryItems*
colourGallery(FrmMenu1* window, int id,
              std::initializer_list<std::pair<const char*, std::initializer_list<ColourItem>>> groups) {
    // The colour of each item travels in its data, with an empty caption, and DrawColorGalleryItem
    // reads it back from there. The drawing function keeps a plain pointer to the window, so the
    // gallery must not outlive the window.
    auto* items = new GalleryItems(id, window->CommandBars);
    items->setItemSize(QSize(17, 17));
    for (const auto& [label, colours] : groups) {
        if (*label)
            items->addLabel(QString::fromUtf8(label));
        for (const ColourItem& c : colours)
            items->addItem(c.id, QString())->setData(c.colour);
    }
    items->setDrawItem(
        [window](QPainter& painter, const GalleryItem& item, const QRect& rect, ItemState state) {
            return window->ColorGallery_DrawItem(painter, item, rect, state);
        });
    return items;
}

// A font whose character cell (ascent and descent) is `height` pixels high.
QFont fontOfCellHeight(const QString& face, int height) {
    QFont font(face);
    // Measures the font at the wanted height and scales it down in proportion. For a height of 20
    // and a measured cell of 24.2, 20 * 20 / 24.2 is 16.5 and the font is set to 17 pixels. The
    // test avoids a division by zero, and the lower limit of 1 is needed because a pixel size must
    // be positive.
    font.setPixelSize(height);
    const double cell = QFontMetricsF(font).height();
    if (cell > 0)
        font.setPixelSize(std::max(1, qRound(height * height / cell)));
    return font;
}

} // namespace

GalleryItems* FrmMenu1::CreateShapeGallery() {
    auto* items = new GalleryItems(2007, CommandBars);
    const struct {
        const char* label;
        int first;
        int last;
    } groups[] = {{"Lines", 6000, 6011},     {"Basic Shapes", 6012, 6043}, {"Block Arrows", 6044, 6070},
                  {"Flowchart", 6071, 6098}, {"Callouts", 6099, 6118},     {"Stars and Banners", 6119, 6134}};
    QList<int> ids;
    for (const auto& g : groups) {
        items->addLabel(QString::fromUtf8(g.label));
        // Both ends belong to the group: "Lines" runs from 6000 to 6011 and has twelve shapes. The
        // six groups follow each other without gaps, 135 identifiers in all, collected in the same
        // order in which the single strip after the loop receives them.
        for (int id = g.first; id <= g.last; ++id) {
            items->addItem(id, QString::number(id));
            ids << id;
        }
    }
    items->images().loadStrip(resPath("GalleryShapes.bmp"), ids);
    return items;
}

GalleryItems* FrmMenu1::CreateColorGallery() {
    return colourGallery(this, 2010,
                         {{"Theme Colors",
                           {{6200, QColor(255, 255, 255)},
                            {6201, QColor(0, 0, 0)},
                            {6202, QColor(31, 73, 125)},
                            {6203, QColor(238, 236, 225)},
                            {6204, QColor(79, 129, 189)},
                            {6205, QColor(192, 80, 77)},
                            {6206, QColor(155, 187, 89)},
                            {6207, QColor(128, 100, 162)},
                            {6208, QColor(75, 172, 198)},
                            {6209, QColor(247, 150, 70)}}},
                          {"Standard Colors",
                           {{6400, QColor(192, 0, 0)},
                            {6401, QColor(255, 0, 0)},
                            {6402, QColor(255, 192, 0)},
                            {6403, QColor(255, 255, 0)},
                            {6404, QColor(146, 208, 80)},
                            {6405, QColor(0, 176, 80)},
                            {6406, QColor(0, 176, 240)},
                            {6407, QColor(0, 112, 192)},
                            {6408, QColor(0, 32, 96)},
                            {6409, QColor(112, 48, 160)}}}});
}

// The empty label makes colourGallery leave out the heading. The items appear in the order of the
// list, which does not follow their identifiers: 6423 comes first.
GalleryItems* FrmMenu1::CreateStandardColorGallery() {
    return colourGallery(this, 2012,
                         {{"",
                           {{6423, QColor(255, 255, 0)},
                            {6420, QColor(0, 255, 0)},
                            {6421, QColor(0, 255, 255)},
                            {6422, QColor(255, 0, 255)},
                            {6424, QColor(0, 0, 255)},
                            {6425, QColor(255, 0, 0)},
                            {6426, QColor(0, 0, 128)},
                            {6427, QColor(0, 128, 128)},
                            {6428, QColor(0, 128, 0)},
                            {6429, QColor(128, 0, 128)}}}});
}

bool FrmMenu1::FontGallery_DrawItem(QPainter& hDC, const GalleryItem& Item, const QRect& Rect,
                                    ItemState State) {
    // Labels are not painted here, and false tells the caller so; true means the item has been
    // drawn. ColorGallery_DrawItem keeps the same rule.
    if (Item.isLabel())
        return false;
    DrawFontGalleryItem(hDC, Item, Rect.left(), Rect.top(), Rect.width(), Rect.height(), State.enabled,
                        State.selected, State.pressed, State.checked);
    return true;
}

bool FrmMenu1::ColorGallery_DrawItem(QPainter& hDC, const GalleryItem& Item, const QRect& Rect,
                                     ItemState State) {
    if (Item.isLabel())
        return false;
    DrawColorGalleryItem(hDC, Item, Rect.left(), Rect.top(), Rect.width(), Rect.height(), State.enabled,
                         State.selected, State.pressed, State.checked);
    return true;
}

void FrmMenu1::DrawFontGalleryItem(QPainter& hDC, const GalleryItem& Item, int Left, int Top, int Width,
                                   int Height, bool Enabled, bool Selected, bool Pressed, bool Checked) {
    // Filled by position: enabled, selected, pressed, checked. The four parameters are all bool,
    // so a changed order here or in a call would compile and paint the wrong state.
    const ItemState state{Enabled, Selected, Pressed, Checked};
    const QRect rect(Left, Top, Width, Height);
    CommandBars->paintManager().fillPopupBarItem(hDC, rect, state);
    // Pen and font are changed below; save and restore give the painter back as it came, so the
    // next item does not inherit this one's font.
    hDC.save();
    hDC.setPen(CommandBars->paintManager().popupBarTextColor(state));
    // The caption is a font name, and each entry is drawn in its own face. At most 31 characters
    // are used to look up the face, while the text drawn is the full caption, shortened with an
    // ellipsis if it does not fit beside the left margin of 4 pixels.
    const QFont font = fontOfCellHeight(Item.caption().left(31), 20);
    hDC.setFont(font);
    const QRect text = rect.adjusted(4, 0, 0, 0);
    hDC.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                 QFontMetrics(font).elidedText(Item.caption(), Qt::ElideRight, text.width()));
    hDC.restore();
}

void FrmMenu1::DrawColorGalleryItem(QPainter& hDC, const GalleryItem& Item, int Left, int Top, int Width,
                                    int Height, bool Enabled, bool Selected, bool Pressed, bool Checked) {
    const QRect rect(Left, Top, Width, Height);
    CommandBars->paintManager().fillPopupBarItem(hDC, rect, ItemState{Enabled, Selected, Pressed, Checked});
    // The rectangle inset by `side` on the left, top and right and by `bottom` at the bottom.
    auto inset = [&rect](int side, int bottom) {
        return rect.adjusted(side, side, -side, -bottom);
    };
    // The borders come from filling ever smaller rectangles over one another. In an item of 17 by
    // 17, an unselected one gets a grey area of 13 by 12 and the colour on 11 by 10, leaving a
    // border of one pixel. A selected one has two such borders, so its colour shrinks to 9 by 8.
    if (Selected) {
        hDC.fillRect(inset(2, 3), QColor(242, 148, 54));
        hDC.fillRect(inset(3, 4), QColor(255, 226, 148));
    } else {
        hDC.fillRect(inset(2, 3), QColor(197, 197, 197));
    }
    hDC.fillRect(Selected ? inset(4, 5) : inset(3, 4), Item.data().value<QColor>());
}

QMenu* FrmMenu1::ContextMenu_MouseUp(Qt::MouseButton Button, const QPoint& globalPos) {
    // Other buttons give a null result without opening a menu. The position must be in screen
    // coordinates, not relative to a widget.
    if (Button != Qt::RightButton)
        return nullptr;
    return CommandBars->contextMenus().showContextMenu(IdContextMenu, globalPos);
}

// ---- Routines that no command reaches ----

void FrmMenu1::OpenDocument(const QString& FileName) {
    setWindowTitle(FileName + QStringLiteral(" - RibbonBar Sample"));
    CommandBars->recentFiles().add(FileName);
    CommandBars->recalcLayout();
}

void FrmMenu1::mnuFileOpen() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open"), {}, QStringLiteral("All Files (*.*)"));
    // A cancelled dialog returns an empty name; title and recent files then stay as they are.
    // mnuFileSaveAs treats cancelling in the same way.
    if (!file.isEmpty())
        OpenDocument(file);
}

void FrmMenu1::mnuFileSaveAs() {
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), {}, QStringLiteral("All Files (*.*)"));
    if (file.isEmpty())
        return;
    setWindowTitle(file);
    CommandBars->recentFiles().add(file);
}

void FrmMenu1::ZoomPaneClick(int paneId) {
    if (paneId == 228)
        forms::msgBox(QStringLiteral("Zoom Dialog Box"));
}

int FrmMenu1::ZoomSliderValue(int value, int scrollCode, int position) {
    // Codes 0 and 1 move by tens counted from the value divided by ten without remainder: 57
    // becomes 40 or 60. Codes 2 and 3 move by 20, code 5 takes the given position, and 6 and 7 go
    // to the ends. An unknown code keeps the value.
    qint32 next = value;
    switch (scrollCode) {
    case 0:
        next = (value / 10 - 1) * 10;
        break;
    case 1:
        next = (value / 10 + 1) * 10;
        break;
    case 2:
        next = value - 20;
        break;
    case 3:
        next = value + 20;
        break;
    case 5:
        next = position;
        break;
    case 6:
        next = 0;
        break;
    case 7:
        next = 200;
        break;
    default:
        break;
    }
    qint32 low = 0;
    qint32 high = 200;
    // The limits are applied once, after every case, so the cases need not check them. Code 3 at
    // 190 gives 210 and returns 200; code 0 at 5 gives -10 and returns 0. A position or starting
    // value outside 0 to 200 is brought back in the same way.
    next = Max(next, low);
    return Min(next, high);
}

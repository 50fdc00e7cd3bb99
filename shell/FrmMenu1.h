#pragma once
// The program's main window: a multiple-document frame with the caption "Tarvolin Senet Takip" whose
// whole command surface is the ribbon of its command bars (system button with the backstage view,
// the tab " Senet Takip İşlemleri", the tab-row controls with the options menu, the quick access
// toolbar) and a status bar.
//
// Its load opens the main connection, builds the ribbon, the status bar, the context menus and the
// backstage pages, applies the "Sistem" look and shows the background panel. A main connection that
// cannot be opened ends the load with its error (the window is not kept); the start-up login window
// then reports it and ends the program. Commands reach
// CommandBars_Execute by identifier; CommandBars_Update gives the states of the controls. A failure
// of one step of a command skips that step. Closing the window ends the program.
//
// The window keeps nothing between runs: the look, the ribbon size, the minimised state and every
// option start from the same values at each start.

#include "platform/commandbars/CommandBars.h"

#include <array>
#include <memory>
#include <QMainWindow>
#include <QPointer>
#include <QVariant>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPainter;
class pageBackstageSend;

namespace commandbars {
class RibbonBar;
class SystemButton;
} // namespace commandbars

// A child window of the work area whose text "&Copy" copies: the command is enabled while that text has
// a selection. None of the program's windows holds such text, so the command's state then stays as it
// was.
class CopySource {
public:
    virtual ~CopySource() = default;
    virtual bool hasSelectedText() const = 0;
};

class FrmMenu1 : public QMainWindow {
    Q_OBJECT
public:
    // Command identifiers of the window's controls.
    enum Command : int {
        IdKitle = 12019,
        IdYeniSenetKayit = 12003,
        IdSenetIslemListesi = 12044,
        IdYardim = 4000,
        IdYeniKurumKayit = 1235,
        IdCut = 4004,
        IdKimlikSorgulama = 2780,
        IdKapat = 57665,
        IdAnimation = 3005,
        IdSagTarafaTasi = 3004,
        IdThemeFirst = 2890, // "Mavi"
        IdThemeSistem = 2899,
        IdBoyutSistem = 32883,
        IdBoyutBuyuk = 32886,
        IdAltMenuGoster = 301,
        IdAltMenuGizle = 300,
        IdCopy = 4003,
        IdSave = 4010,
        IdPrint = 4011,
        IdSystemButtonImage = 1200,
        IdQuickAccessEmpty = 302,
        IdTab = 5005,
        IdGroup = 5015,
        IdContextMenu = 400,
        IdBackstageOptions = 1000,
        IdBackstageHelp = 1001,
    };

    // The status bar's panes.
    enum Pane : int { PaneInstitution = 221, PaneUser = 7704, PaneHostName = 220, PaneHostAddress = 222 };

    FrmMenu1();
    ~FrmMenu1() override;
    void formLoad();

    commandbars::CommandBars* CommandBars; // the command-bar control
    QMdiArea* MDIClient;                   // the frame's work area

    // The ribbon bar (the command bars' active menu bar).
    commandbars::RibbonBar* RibbonBar() const;
    static qint32 Max(qint32& a, qint32& B) { return a > B ? a : B; }
    static qint32 Min(qint32& a, qint32& B) { return a < B ? a : B; }
    // Sets the caption to `FileName` + " - RibbonBar Sample", adds the file to the recently used files
    // and lays the bars out again.
    void OpenDocument(const QString& FileName);
    // Applies the "Sistem" look; returns an empty value.
    QVariant denetle1();
    // Loads the backstage view's images.
    void CreateBackstageView();
    // Builds a new backstage view (accounts page under "Seçenekler", support page under "Yardım", the
    // command "  Kapat ") and makes it the system button's popup.
    void CreateSystemPopup();

    // The user who logged in last (at start-up or through the lock window): the status bar's user
    // pane shows the name, the accounts page keeps the account from being deleted.
    void setSessionUser(qint64 userId, const QString& userName);
    qint64 sessionUserId() const { return sessionUserId_; }

    // Shows the background panel inside the frame (loading it when it is not loaded).
    void ShowBackgroundPanel();

    // The command bars' notifications.
    void CommandBars_Execute(commandbars::Control* Control);
    void CommandBars_Update(commandbars::Control* Control);
    void CommandBars_Customization(commandbars::CustomizeOptions* Options);

    // The font height each "Boyut" item selects, by identifier − 32883.
    const std::array<qint16, 4>& fontHeights() const { return fontHeights_; }
    // The sub-window that holds a window of the work area, nullptr when it stands in none.
    QMdiSubWindow* subWindowOf(QWidget* window) const;

    // Galleries and a context menu that no command reaches: no gallery is created and no item list is
    // assigned to one, so nothing calls these.
    //
    // The shape gallery's items (2007): the labels "Lines", "Basic Shapes", "Block Arrows", "Flowchart",
    // "Callouts" and "Stars and Banners", each followed by its shapes (6000 to 6134, captioned with their
    // numbers, pictured by "res/GalleryShapes.bmp").
    commandbars::GalleryItems* CreateShapeGallery();
    // The colour gallery 2010: "Theme Colors" (6200 to 6209) and "Standard Colors" (6400 to 6409).
    // Both colour galleries' items are drawn by ColorGallery_DrawItem.
    commandbars::GalleryItems* CreateColorGallery();
    // The colour gallery 2012: ten colours (6423, 6420 to 6422, 6424 to 6429).
    commandbars::GalleryItems* CreateStandardColorGallery();
    // The item-draw handlers of the font gallery and of the two colour galleries: a label is left to
    // the gallery (false); any other item is drawn and reported drawn (true).
    bool FontGallery_DrawItem(QPainter& hDC, const commandbars::GalleryItem& Item, const QRect& Rect,
                              commandbars::ItemState State);
    bool ColorGallery_DrawItem(QPainter& hDC, const commandbars::GalleryItem& Item, const QRect& Rect,
                               commandbars::ItemState State);
    // An item of the font gallery: the popup bar's background in the item's state, then the caption in
    // the font it names (height 20), single-line, vertically centred, indented by 4 pixels, with an end
    // ellipsis.
    void DrawFontGalleryItem(QPainter& hDC, const commandbars::GalleryItem& Item, int Left, int Top,
                             int Width, int Height, bool Enabled, bool Selected, bool Pressed, bool Checked);
    // An item of a colour gallery: the popup bar's background in the item's state, a frame (orange when
    // selected, grey otherwise) and the item's colour inside it.
    void DrawColorGalleryItem(QPainter& hDC, const commandbars::GalleryItem& Item, int Left, int Top,
                              int Width, int Height, bool Enabled, bool Selected, bool Pressed, bool Checked);
    // The right button released at `globalPos` opens the command bars' context menu "Context Menu"
    // (with the mini tool bar); any other button nothing. Returns the menu opened.
    QMenu* ContextMenu_MouseUp(Qt::MouseButton Button, const QPoint& globalPos);

    // Routines that no command reaches.
    void mnuFileOpen();
    void mnuFileSaveAs();
    void ZoomPaneClick(int paneId);
    // The zoom value after a scroll code of the zoom slider (0 line up, 1 line down, 2 page up,
    // 3 page down, 4 thumb position, 5 thumb track, 6 top, 7 bottom), within 0 to 200.
    static int ZoomSliderValue(int value, int scrollCode, int position);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateRibbonBar();
    commandbars::Control*
    AddButton(commandbars::Controls& Controls, commandbars::ControlType ControlType, int Id,
              const QString& Caption, bool BeginGroup = false, const QString& DescriptionText = {},
              commandbars::ButtonStyle ButtonStyle = commandbars::ButtonStyle::Automatic,
              const QString& Category = {});
    void LoadIcons();
    void CreateContextMenus();
    void ApplyTheme(int id);
    void ApplySystemLook();
    void AddTextPane(int id, const QString& text);
    bool HasActiveChild() const;

    // The commands that open windows; the note form is wired into OpenNoteForm.
    void OpenNoteForm(int page);
    void OpenCompanyCard();
    void LockProgram();
    void OpenIdentityLookup();

    commandbars::SystemButton* systemButton_ = nullptr;
    std::array<qint16, 4> fontHeights_;
    qint64 sessionUserId_ = -1;
    QString sessionUserName_;
    std::unique_ptr<pageBackstageSend> sendPage_;
};

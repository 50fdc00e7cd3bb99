#pragma once
// The command bars of a main window: the ribbon with its system button, tabs, groups, tab-row
// controls and quick access toolbar; the backstage view; the status bar; key bindings; context
// menus and a mini tool bar; galleries (Gallery.h) and the paint manager that draws popup bars'
// items; the image manager; the list of recently used files; the look.
//
// The host window learns of its commands through three notifications:
//   execute(control)      a control was chosen (ribbon, quick access toolbar, backstage view, key
//                         binding, a menu); the host acts on control->id();
//   update(control)       the bars ask for a control's state (visible, enabled, checked) before they
//                         show it: after every command, before a popup opens and while the window is
//                         idle; the host sets what it knows and leaves the rest;
//   customization(opts)   the customisation dialog is about to open; the host fills its list of
//                         commands.
//
// The look: a visual theme (the ribbon theme or the plain theme) and the style loaded last. The
// ribbon theme draws with the loaded style (the built-in blue style until another is loaded); the
// plain theme draws with the platform's own colours and leaves the loaded style in place for the
// next switch to the ribbon theme. Styles are Qt style sheets applied to the host window; a style
// sets the look of the system button with `#RibbonBar { qproperty-orbSystemButton: 1; }` (a round
// button) or 0 (a coloured caption tab).

#include "platform/commandbars/Control.h"
#include "platform/commandbars/Gallery.h"
#include "platform/commandbars/ImageManager.h"

#include <QHash>
#include <QKeySequence>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <stdexcept>
#include <vector>

class QMainWindow;
class QMenu;
class QShortcut;
class QTimer;

namespace commandbars {

class BackstageView;
class ContextMenus;
class CustomizeDialog;
class RibbonBar;
class StatusBar;

// A style file that cannot be read.
class StyleError : public std::runtime_error {
public:
    explicit StyleError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

enum class VisualTheme {
    Plain,  // the platform's own look
    Ribbon, // the loaded style
};

// Display options of the bars.
struct Options {
    bool useFadedIcons = true;     // images are drawn lighter until the pointer is over them
    bool showKeyboardCues = false; // buttons underline the letter after "&" in their captions
    bool toolTips = true;          // controls show tooltips
    bool menuAnimation = true;     // popups fade in
    int animationMs = 150;         // length of the ribbon's animations
};

// How tooltips of controls look.
struct ToolTipContext {
    int style = 0;                       // the implementer's style value (kept; the bars draw one style)
    bool showTitleAndDescription = true; // bold caption above the description
    bool showTitleIcon = false;
    bool showImage = false; // an image (imageBase + the control's image identifier) beside the text
    int imageBase = 0;
    QMargins margins{2, 2, 2, 2};
    int maxWidth = 0; // 0: no limit
};

// What the customisation dialog offers: the list of commands it offers for the quick access toolbar
// (filled by the host at the first opening) and two of its options.
class CustomizeOptions {
public:
    explicit CustomizeOptions(QObject* owner);
    Controls& commands() { return *commands_; }
    bool showQuickAccessPage = false; // the dialog lets the user change the quick access toolbar
    bool allowReset = false;          // the dialog offers to reset the toolbar to its first controls

private:
    Controls* commands_;
};

// The list of recently used files, newest first, at most `maximum` entries; no path twice.
class RecentFileList {
public:
    void add(const QString& path);
    const QStringList& files() const { return files_; }
    int maximum = 9;

private:
    QStringList files_;
};

class CommandBars : public QObject {
    Q_OBJECT
public:
    // The bars of `host`; they live as long as the host.
    explicit CommandBars(QMainWindow* host);
    ~CommandBars() override;

    QMainWindow* host() const { return host_; }

    // The version text of the bars ("Version: " + version() on an about line).
    static QString version();

    ImageManager& images() { return images_; }
    // The image list of the bars' own pictures (warning marks of their dialogs).
    ImageManager& globalImages() { return globalImages_; }
    Options& options() { return options_; }
    ToolTipContext& toolTipContext() { return toolTips_; }
    // Draws the popup bars' items in the current look (galleries drawn by their host use it).
    const PaintManager& paintManager() const { return paintManager_; }
    RecentFileList& recentFiles() { return recentFiles_; }
    CustomizeOptions& customizeOptions() { return customize_; }

    // A new ribbon bar stretched across the top of the host (replacing an earlier one).
    RibbonBar* addRibbonBar(const QString& title);
    // The active menu bar: the ribbon, or nullptr before addRibbonBar.
    RibbonBar* ribbonBar() const;
    // The status bar of the host (created hidden at the first call).
    StatusBar* statusBar();
    ContextMenus& contextMenus();

    // Key bindings: `keys` chosen in the host runs the command `id`. One key may be bound to several
    // commands; it runs the one bound first.
    void addKeyBinding(const QKeySequence& keys, int id);
    QList<int> keyBindings(const QKeySequence& keys) const;
    void setKeyBindingsEnabled(bool on);

    // Customisation: whether the quick access toolbar offers its customise menu.
    bool isCustomizable() const { return customizable_; }
    void setCustomizable(bool on);
    // Announces customization(), then opens the customisation dialog (window-modal, returns at
    // once). Opening it while it is open brings it to the front.
    CustomizeDialog* showCustomizeDialog();
    CustomizeDialog* customizeDialog() const;

    // The look.
    VisualTheme visualTheme() const { return theme_; }
    void setVisualTheme(VisualTheme theme);
    // Loads the style of the ribbon theme: the style sheet `styleFile` (a folder) + "/" + `section`, or
    // the file `styleFile` when `section` is empty; with both empty, the built-in blue style. Throws
    // StyleError when the file cannot be read; the style loaded before stays then.
    void loadStyle(const QString& styleFile, const QString& section);
    // The style sheet the ribbon theme draws with.
    const QString& loadedStyle() const { return ribbonStyle_; }
    // The style sheet in effect.
    QString effectiveStyle() const;
    bool isRightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool on);
    // Asks the paint manager to take the fonts and metrics of the look afresh.
    void refreshMetrics();
    // Lays the bars out again.
    void recalcLayout();

    // Runs a control's command: announces execute() and then asks for the states.
    void executeControl(Control* control);
    // Runs the command `id` as a key binding does: through the first control with that identifier,
    // or a control made for the call when none stands in the bars.
    void executeCommand(int id);
    // The first control with identifier `id` in the ribbon (tab row, groups, quick access toolbar)
    // or the backstage view.
    Control* findControl(int id) const;
    // Asks the host for the state of every control the bars show.
    void updateStates();
    // Asks the host for the states of `controls` (a popup about to open).
    void updateStates(const Controls& controls);

    // A menu for the popup control `popup`: rebuilt from its controls (with separators before the
    // controls that begin a group) and their states asked for, each time it opens.
    QMenu* createPopupMenu(Control* popup, QWidget* parent);
    // Shows a popup bar's controls as a menu at `globalPos` and returns at once.
    QMenu* popup(PopupBar& bar, const QPoint& globalPos);

    // The tooltip text of a control (rich text; empty when tooltips are off).
    QString toolTipFor(const Control& control) const;

signals:
    void execute(commandbars::Control* control);
    void update(commandbars::Control* control);
    void customization(commandbars::CustomizeOptions* options);
    // The look or the layout direction changed.
    void lookChanged();

private:
    void applyLook();
    void fillMenu(QMenu* menu, Controls& controls);

    QMainWindow* host_;
    ImageManager images_;
    ImageManager globalImages_;
    Options options_;
    ToolTipContext toolTips_;
    PaintManager paintManager_{*this};
    RecentFileList recentFiles_;
    CustomizeOptions customize_;
    QPointer<RibbonBar> ribbon_;
    QPointer<StatusBar> statusBar_;
    ContextMenus* contextMenus_ = nullptr;
    struct KeyBinding {
        QKeySequence keys;
        int id;
    };
    std::vector<KeyBinding> bindings_;
    QHash<QString, QShortcut*> shortcuts_;
    bool bindingsEnabled_ = true;
    bool customizable_ = false;
    QPointer<CustomizeDialog> customizeDialog_;
    VisualTheme theme_ = VisualTheme::Ribbon;
    QString ribbonStyle_;
    bool rightToLeft_ = false;
    QTimer* idleUpdate_;
};

} // namespace commandbars

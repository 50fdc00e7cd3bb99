/*
 * Turns key presses and menu choices into one signal, execute(), and asks the host through
 * update() to refresh the state of the controls shown. Both routes end in executeControl(), which
 * emits the command and then runs updateStates(); a timer repeats that refresh while the window is
 * in view. Menus are filled from their Controls again at each opening, so they share the same
 * Control objects with the bars. The look is one style sheet put on the host window, picked by the
 * theme from the loaded style or the plain one. The ribbon must be added before states are asked
 * for or controls can be found.
 */
#include "platform/commandbars/CommandBars.h"

#include "platform/commandbars/BackstageView.h"
#include "platform/commandbars/ContextMenus.h"
#include "platform/commandbars/CustomizeDialog.h"
#include "platform/commandbars/RibbonBar.h"
#include "platform/commandbars/StatusBar.h"

#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QWidgetAction>

// The built-in styles live in the library's resources.
static void initCommandBarsResources() {
    // Q_INIT_RESOURCE has to be used outside a namespace, hence this global function. The explicit
    // call matters when the bars are linked as a static library, where the linker may drop the
    // resource's own initialiser.
    Q_INIT_RESOURCE(commandbars);
}

namespace commandbars {
namespace {

// Dynamic property that fillMenu() sets on a control once its triggered signal is connected.
const char* const ConnectedProperty = "tarvolinTriggerConnected";

QString readStyleFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw StyleError(QStringLiteral("Görünüm dosyası '%1' okunamadı: %2.").arg(path, f.errorString()));
    // The bytes are taken as UTF-8, and the Text flag above has already turned CRLF line ends into
    // LF.
    return QString::fromUtf8(f.readAll());
}

QString builtInStyle(const char* name) {
    return readStyleFile(QStringLiteral(":/commandbars/styles/%1.qss").arg(QLatin1String(name)));
}

} // namespace

CustomizeOptions::CustomizeOptions(QObject* owner) : commands_(new Controls(owner)) {}

void RecentFileList::add(const QString& path) {
    // Removing the path first makes a repeated file move to the front: adding A to B, A, C gives
    // A, B, C. The comparison is exact, so two spellings of one path count as two entries.
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > maximum)
        files_.removeLast();
}

CommandBars::CommandBars(QMainWindow* host)
    : QObject(host), host_(host), customize_(this), idleUpdate_(new QTimer(this)) {
    initCommandBarsResources();
    // Needs the resources registered just above, otherwise the read throws StyleError out of the
    // constructor. The style is only stored here; the host is first restyled when applyLook()
    // runs.
    ribbonStyle_ = builtInStyle("Mavi");
    // While the window is idle the bars ask for the states now and then, as a command's effects
    // may show elsewhere (a window opened or closed).
    idleUpdate_->setInterval(400);
    // Handlers of update() run for the bars' controls about two and a half times a second (every
    // 400 ms) while the window is visible, so they should stay cheap.
    connect(idleUpdate_, &QTimer::timeout, this, [this] {
        if (host_->isVisible() && !host_->isMinimized())
            updateStates();
    });
    idleUpdate_->start();
}

CommandBars::~CommandBars() = default;

RibbonBar* CommandBars::ribbonBar() const {
    return ribbon_.data();
}

CustomizeDialog* CommandBars::customizeDialog() const {
    return customizeDialog_.data();
}

QString CommandBars::version() {
    return QStringLiteral("1.0.0");
}

RibbonBar* CommandBars::addRibbonBar(const QString& title) {
    auto* ribbon = new RibbonBar(this, title, host_);
    host_->setMenuWidget(ribbon);
    // Set before applyLook(), so that listeners of lookChanged() already get the new ribbon from
    // ribbonBar().
    ribbon_ = ribbon;
    applyLook();
    return ribbon;
}

StatusBar* CommandBars::statusBar() {
    // The host owns the bar, and the QPointer turns null if the bar is deleted, in which case the
    // next call makes a new one.
    if (!statusBar_) {
        auto* bar = new StatusBar(host_);
        host_->setStatusBar(bar);
        bar->hide();
        statusBar_ = bar;
    }
    return statusBar_;
}

ContextMenus& CommandBars::contextMenus() {
    if (!contextMenus_)
        contextMenus_ = new ContextMenus(this);
    return *contextMenus_;
}

void CommandBars::addKeyBinding(const QKeySequence& keys, int id) {
    bindings_.push_back({keys, id});
    const QString key = keys.toString(QKeySequence::PortableText);
    // One QShortcut per key sequence: two enabled ones with the same keys in one window would be
    // ambiguous, and Qt would then not emit activated() for either.
    if (shortcuts_.contains(key))
        return;
    auto* shortcut = new QShortcut(keys, host_);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setEnabled(bindingsEnabled_);
    connect(shortcut, &QShortcut::activated, this, [this, keys] {
        // Looked up at the key press, not at binding time. With Ctrl+S bound to 5 and later to 8,
        // the list is 5, 8 and command 5 runs.
        const QList<int> ids = keyBindings(keys);
        if (!ids.isEmpty())
            executeCommand(ids.first());
    });
    shortcuts_.insert(key, shortcut);
}

QList<int> CommandBars::keyBindings(const QKeySequence& keys) const {
    QList<int> ids;
    for (const KeyBinding& b : bindings_) {
        if (b.keys == keys)
            ids.append(b.id);
    }
    return ids;
}

void CommandBars::setKeyBindingsEnabled(bool on) {
    // Kept as well as applied, because addKeyBinding() gives shortcuts made later the same state.
    bindingsEnabled_ = on;
    for (QShortcut* s : std::as_const(shortcuts_))
        s->setEnabled(on);
}

void CommandBars::setCustomizable(bool on) {
    customizable_ = on;
    if (ribbon_)
        ribbon_->quickAccessMenuButton()->setVisible(on);
}

CustomizeDialog* CommandBars::showCustomizeDialog() {
    if (ribbon_)
        ribbon_->rememberQuickAccessDefaults();
    // Emitted at every call, also when the dialog is already open, and before the dialog is built
    // or reloaded, so that the host's commands are in place by then.
    emit customization(&customize_);
    if (customizeDialog_) {
        customizeDialog_->reload();
        customizeDialog_->raise();
        customizeDialog_->activateWindow();
        return customizeDialog_;
    }
    auto* dialog = new CustomizeDialog(this, host_);
    // Closing deletes the dialog, which clears the QPointer; the next call then builds a fresh
    // one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    customizeDialog_ = dialog;
    dialog->open();
    return dialog;
}

void CommandBars::setVisualTheme(VisualTheme theme) {
    theme_ = theme;
    applyLook();
}

void CommandBars::loadStyle(const QString& styleFile, const QString& section) {
    if (styleFile.isEmpty() && section.isEmpty()) {
        ribbonStyle_ = builtInStyle("Mavi");
    } else {
        const QString path = section.isEmpty() ? styleFile : styleFile + QLatin1Char('/') + section;
        // A failed read throws before the assignment, so the earlier style stays in force and
        // applyLook() is not reached. A folder "styles" with section "Dark.qss" reads
        // "styles/Dark.qss".
        ribbonStyle_ = readStyleFile(path);
    }
    applyLook();
}

QString CommandBars::effectiveStyle() const {
    return theme_ == VisualTheme::Ribbon ? ribbonStyle_ : builtInStyle("Plain");
}

void CommandBars::applyLook() {
    host_->setStyleSheet(effectiveStyle());
    emit lookChanged();
}

void CommandBars::setRightToLeft(bool on) {
    rightToLeft_ = on;
    const Qt::LayoutDirection direction = on ? Qt::RightToLeft : Qt::LeftToRight;
    if (ribbon_)
        ribbon_->setLayoutDirection(direction);
    if (statusBar_)
        statusBar_->setLayoutDirection(direction);
    emit lookChanged();
}

void CommandBars::refreshMetrics() {
    if (ribbon_)
        ribbon_->setFontHeight(ribbon_->fontHeight());
    emit lookChanged();
}

void CommandBars::recalcLayout() {
    if (ribbon_)
        ribbon_->relayout();
    if (QLayout* l = host_->layout())
        l->activate();
}

void CommandBars::executeControl(Control* control) {
    if (!control)
        return;
    // A handler of execute() may delete the bars, for instance by closing the main window, so
    // members are touched afterwards only if this pointer still holds.
    const QPointer<CommandBars> alive(this);
    const QPointer<Control> guard(control);
    if (ribbon_ && ribbon_->pagePopup())
        ribbon_->pagePopup()->hide();
    emit execute(control);
    if (alive)
        updateStates();
}

void CommandBars::executeCommand(int id) {
    if (Control* control = findControl(id)) {
        executeControl(control);
        return;
    }
    // This control lives on the stack and is gone when the call returns. Handlers of execute() may
    // read its id but must not keep the pointer or use it in a queued connection.
    Control transient(ControlType::Button, id, QString());
    executeControl(&transient);
}

// The search order decides which control wins when an identifier occurs more than once: tab row,
// then groups tab by tab, then quick access toolbar, then backstage view. Gives nullptr when
// nothing matches.
Control* CommandBars::findControl(int id) const {
    if (!ribbon_)
        return nullptr;
    if (Control* c = ribbon_->controls().find(id))
        return c;
    for (int t = 0; t < ribbon_->tabCount(); ++t) {
        for (RibbonGroup* g : ribbon_->tab(t)->groups()) {
            if (Control* c = g->controls().find(id))
                return c;
        }
    }
    if (Control* c = ribbon_->quickAccessControls().find(id))
        return c;
    if (BackstageView* view = ribbon_->systemButton()->popup()) {
        if (Control* c = view->controls().find(id))
            return c;
    }
    return nullptr;
}

void CommandBars::updateStates() {
    if (!ribbon_)
        return;
    updateStates(ribbon_->controls());
    for (int t = 0; t < ribbon_->tabCount(); ++t) {
        for (RibbonGroup* g : ribbon_->tab(t)->groups())
            updateStates(g->controls());
    }
    updateStates(ribbon_->quickAccessControls());
    if (BackstageView* view = ribbon_->systemButton()->popup())
        updateStates(view->controls());
}

void CommandBars::updateStates(const Controls& controls) {
    const QPointer<CommandBars> alive(this);
    for (Control* c : controls.allControls()) {
        // Checked before each control, since the handler of the previous update() may have deleted
        // the bars. Controls flagged ManualUpdate are passed over and keep the state set by hand.
        if (!alive)
            return;
        if (!c->hasFlag(ManualUpdate))
            emit update(c);
    }
}

QMenu* CommandBars::createPopupMenu(Control* popup, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("RibbonPopupMenu"));
    menu->setTitle(plainCaption(popup->caption()));
    // The menu may outlive its popup control; once that is gone, opening the menu no longer
    // refills it.
    const QPointer<Control> guard(popup);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, guard] {
        if (guard)
            fillMenu(menu, guard->controls());
    });
    // Filled once now, so that the menu's items exist before it is first opened.
    fillMenu(menu, popup->controls());
    return menu;
}

void CommandBars::fillMenu(QMenu* menu, Controls& controls) {
    updateStates(controls);
    // Deletes the separators and gallery actions of the last filling, which belong to the menu,
    // while controls owned elsewhere are merely taken out and can be added again.
    menu->clear();
    QActionGroup* radios = nullptr;
    bool first = true;
    for (Control* c : controls.items()) {
        // No separator comes before the first item: if the first and third of three controls begin
        // a group, only the third gets one.
        if (c->beginGroup() && !first)
            menu->addSeparator();
        first = false;
        c->setToolTip(toolTipFor(*c));
        const QIcon icon = images_.icon(c->iconId());
        if (!icon.isNull())
            c->setIcon(icon);
        // createPopupMenu() fills its menu at once, so popups nested deeper get their menus in the
        // same pass. Later passes reuse the sub-menu, which refills itself when it opens.
        if (c->type() == ControlType::Popup) {
            // A sub-menu lives with the host window, not with the menu that shows it (the bars
            // rebuild their top menus), and is made once per popup.
            if (!c->menu<QMenu*>())
                c->setMenu(createPopupMenu(c, host_));
            menu->addAction(c);
            continue;
        }
        if (c->type() == ControlType::Gallery) {
            // The gallery's grid stands in the menu; choosing an item closes the menu.
            auto* view = new GalleryView(*this, c);
            auto* action = new QWidgetAction(menu);
            // The action takes ownership of the view, so both go at the next clear() and each
            // filling builds a new grid.
            action->setDefaultWidget(view);
            connect(view, &GalleryView::chosen, menu, &QMenu::close);
            menu->addAction(action);
            continue;
        }
        if (c->type() == ControlType::RadioButton) {
            // A radio button that already has a group keeps it, so refilling the menu does not
            // regroup it. The optional policy lets the host leave all of them unchecked.
            if (!c->actionGroup()) {
                if (!radios) {
                    radios = new QActionGroup(menu);
                    radios->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
                }
                radios->addAction(c);
            }
        }
        // The same control passes here at every filling; without this mark each opening would add
        // a connection, and one click would run the command several times.
        if (!c->property(ConnectedProperty).toBool()) {
            c->setProperty(ConnectedProperty, true);
            const QPointer<Control> guard(c);
            connect(c, &QAction::triggered, this, [this, guard] {
                if (guard)
                    executeControl(guard);
            });
        }
        menu->addAction(c);
    }
}

QMenu* CommandBars::popup(PopupBar& bar, const QPoint& globalPos) {
    auto* menu = new QMenu(host_);
    menu->setObjectName(QStringLiteral("ContextMenu"));
    // The menu deletes itself on closing, so callers must not hold on to the returned pointer. It
    // is filled once, as it is never reopened.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(menu, bar.controls());
    menu->popup(globalPos);
    return menu;
}

QString CommandBars::toolTipFor(const Control& control) const {
    if (!options_.toolTips)
        return {};
    const QString title = plainCaption(control.caption()).trimmed().toHtmlEscaped();
    const QString description = control.description().trimmed().toHtmlEscaped();
    if (title.isEmpty() && description.isEmpty())
        return {};
    if (!toolTips_.showTitleAndDescription || description.isEmpty())
        return title.isEmpty() ? description : title;
    const QString width =
        toolTips_.maxWidth > 0 ? QStringLiteral(" width=\"%1\"").arg(toolTips_.maxWidth) : QString();
    // Title and description go in through a single arg() call, which does not rescan inserted
    // text; chained calls would replace a "%4" inside a title with the description. The left
    // margin serves as padding on all sides.
    return QStringLiteral("<table%1 cellpadding=\"%2\"><tr><td><b>%3</b><br/>%4</td></tr></table>")
        .arg(width)
        .arg(toolTips_.margins.left())
        .arg(title, description);
}

} // namespace commandbars

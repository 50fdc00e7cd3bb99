#pragma once
// The context menus of the command bars (popup bars known by identifier) and the mini tool bar that
// stands above a context menu while it is open.

#include "platform/commandbars/Control.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QMenu;

namespace commandbars {

class CommandBars;

// A small floating bar of buttons and combo boxes without captions, shown above a context menu.
class MiniToolBar : public PopupBar {
    Q_OBJECT
public:
    MiniToolBar(const QString& name, QObject* parent);
    QString name() const { return title(); }
    // The bar as a window at `globalPos` (made afresh at each call; closes with the menu).
    QWidget* show(CommandBars& bars, const QPoint& globalPos, QWidget* parent);
};

class ContextMenus : public QObject {
    Q_OBJECT
public:
    explicit ContextMenus(CommandBars* bars);

    PopupBar* add(int id, const QString& caption);
    PopupBar* find(int id) const;
    int count() const { return static_cast<int>(menus_.size()); }
    // A new mini tool bar that the context menus show above themselves.
    MiniToolBar* addMiniToolBar(const QString& name);
    MiniToolBar* miniToolBar() const { return mini_; }

    // Opens the context menu `id` at `globalPos` (with the mini tool bar above it); returns the menu,
    // or nullptr when there is no such menu.
    QMenu* showContextMenu(int id, const QPoint& globalPos);

private:
    CommandBars* bars_;
    QList<PopupBar*> menus_;
    MiniToolBar* mini_ = nullptr;
};

} // namespace commandbars

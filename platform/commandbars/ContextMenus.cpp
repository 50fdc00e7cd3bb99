/*
 * Keeps context menus by identifier and opens them, together with an optional mini tool bar.
 * showContextMenu() looks the bar up, has the command bars pop it up, then builds the mini tool
 * bar's window and ties its closing to the menu's hiding. The bars and the mini tool bar are
 * children of ContextMenus, while the window is made for one showing.
 */
#include "platform/commandbars/ContextMenus.h"

#include "platform/commandbars/CommandBars.h"
#include "platform/commandbars/CommandButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>

namespace commandbars {

MiniToolBar::MiniToolBar(const QString& name, QObject* parent) : PopupBar(0, name, parent) {}

QWidget* MiniToolBar::show(CommandBars& bars, const QPoint& globalPos, QWidget* parent) {
    auto* bar = new QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint);
    bar->setObjectName(QStringLiteral("MiniToolBar"));
    // Closing destroys the window, so a pointer returned by show() must not be used after the menu
    // hides.
    bar->setAttribute(Qt::WA_DeleteOnClose);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(1);
    for (Control* c : controls().items()) {
        if (c->type() == ControlType::ComboBox) {
            auto* combo = new QComboBox(bar);
            // Editable comes first: setEditText() has no effect on a combo box without an edit
            // field.
            combo->setEditable(c->hasFlag(ShowEditText));
            combo->setEditText(c->editText());
            combo->setToolTip(c->caption());
            if (c->width() > 0)
                combo->setFixedWidth(c->width());
            layout->addWidget(combo);
            continue;
        }
        auto* b = new CommandButton(&bars, c, CommandButton::QuickAccess, bar);
        layout->addWidget(b);
    }
    if (width() > 0)
        bar->setMinimumWidth(width());
    bar->adjustSize();
    // Needs the height that adjustSize() has just settled. A bar 30 pixels high for a click at y
    // 200 goes to y 166 and ends at 196, 4 pixels above the menu's point.
    bar->move(globalPos - QPoint(0, bar->height() + 4));
    bar->show();
    return bar;
}

ContextMenus::ContextMenus(CommandBars* bars) : QObject(bars), bars_(bars) {}

PopupBar* ContextMenus::add(int id, const QString& caption) {
    auto* bar = new PopupBar(id, caption, this);
    menus_.append(bar);
    return bar;
}

// When two menus share an identifier, the one added first is found.
PopupBar* ContextMenus::find(int id) const {
    for (PopupBar* bar : menus_) {
        if (bar->id() == id)
            return bar;
    }
    return nullptr;
}

MiniToolBar* ContextMenus::addMiniToolBar(const QString& name) {
    mini_ = new MiniToolBar(name, this);
    return mini_;
}

QMenu* ContextMenus::showContextMenu(int id, const QPoint& globalPos) {
    PopupBar* bar = find(id);
    if (!bar)
        return nullptr;
    QMenu* menu = bars_->popup(*bar, globalPos);
    // A mini tool bar without controls is left out, so no empty frame appears over the menu.
    if (mini_ && !mini_->controls().isEmpty()) {
        QWidget* mini = mini_->show(*bars_, globalPos, bars_->host());
        connect(menu, &QMenu::aboutToHide, mini, &QWidget::close);
    }
    return menu;
}

} // namespace commandbars

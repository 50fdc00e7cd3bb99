/*
 * Makes Enter move the focus as Tab does, through one event filter set on a window and the widgets
 * below it, including those added later.
 */
#include "platform/forms/EnterAsTab.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

namespace forms {
namespace {

class EnterAsTabFilter : public QObject {
public:
    explicit EnterAsTabFilter(QWidget* window) : QObject(window) { watch(window); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                watch(child);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The control that has the focus moves it on; anywhere else the carriage return is discarded.
        QWidget* target = QApplication::focusWidget();
        if (!target || target != watched)
            return true;
        // Carries no modifiers, so Shift+Enter moves forward too. The Tab passes this same filter
        // untouched.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &tab);
        return true;
    }

private:
    // An added widget may already have children, so its descendants are covered too; installing
    // the filter again doesn't double it.
    void watch(QWidget* w) {
        w->installEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
};

} // namespace

// The window owns the filter, which is destroyed with it.
void installEnterAsTab(QWidget* window) {
    new EnterAsTabFilter(window);
}

} // namespace forms

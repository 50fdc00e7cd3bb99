/*
 * Turns an Enter press that reaches the window into a click on the focused push or tool button.
 * The filter is a child object of the window and decides anew at each key press.
 */
#include "platform/forms/EnterPressesButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace forms {
namespace {

class EnterPressesButton : public QObject {
public:
    explicit EnterPressesButton(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    // The window sees the keys that its controls leave: a button that is no default leaves Enter.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries KeypadModifier, so that flag is masked out; Shift, Ctrl or Alt with
        // either key leaves the event alone.
        const bool enter = (key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier) ||
                           (key->key() == Qt::Key_Enter && (key->modifiers() & ~Qt::KeypadModifier) == 0);
        if (!enter)
            return false;
        QWidget* focus = QApplication::focusWidget();
        auto* button = qobject_cast<QAbstractButton*>(focus);
        // Check boxes and radio buttons are QAbstractButtons too, but fail these casts and keep
        // their own handling.
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
            !window_->isAncestorOf(button) || !button->isEnabled())
            return false;
        button->click();
        // Eating the key keeps the window from also pressing its default button.
        return true;
    }

private:
    QWidget* window_;
};

} // namespace

void pressFocusedButtonWithEnter(QWidget* window) {
    new EnterPressesButton(window);
}

} // namespace forms

#include "platform/forms/DateBoxKeys.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace forms {
namespace {

bool opensCalendar(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
           (key.key() == Qt::Key_Down && mods == Qt::AltModifier);
}

class CalendarKeys : public QObject {
public:
    explicit CalendarKeys(QDateTimeEdit* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !opensCalendar(*static_cast<QKeyEvent*>(event)))
            return false;
        if (box_->calendarPopup() && !box_->isReadOnly())
            pressDropDownButton();
        return true;
    }

private:
    // The box opens its calendar where the pointer presses its drop-down button; the key presses it
    // there, so that the calendar is placed and behaves as when it is opened with the pointer.
    void pressDropDownButton() {
        QStyleOptionComboBox option;
        option.initFrom(box_);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QPointF at = box_->style()
                               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box_)
                               .center();
        QMouseEvent press(QEvent::MouseButtonPress, at, box_->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(box_, &press);
    }

    QDateTimeEdit* box_;
};

} // namespace

void openCalendarWithKeys(QDateTimeEdit* box) {
    box->installEventFilter(new CalendarKeys(box));
}

} // namespace forms

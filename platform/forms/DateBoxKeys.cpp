#include "platform/forms/DateBoxKeys.h"

#include <algorithm>
#include <QApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

namespace forms {
namespace {

bool opensCalendar(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
           (key.key() == Qt::Key_Down && mods == Qt::AltModifier);
}

// What a key typed into the box is to the date: a digit, a separator between parts, or neither.
enum class Typed { Digit, Separator, Other };

Typed typedKind(const QKeyEvent& key) {
    if (key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return Typed::Other;
    const QString text = key.text();
    if (text.size() != 1)
        return Typed::Other;
    const QChar c = text[0];
    if (c >= u'0' && c <= u'9')
        return Typed::Digit;
    // The keypad's decimal key types "," on a Turkish keyboard.
    if (c == u'.' || c == u',' || c == u'/' || c == u'-' || c == u' ')
        return Typed::Separator;
    return Typed::Other;
}

class DateBox : public QObject {
public:
    explicit DateBox(QDateTimeEdit* box) : QObject(box), box_(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
            focusIn(static_cast<QFocusEvent*>(event)->reason());
            return false;
        case QEvent::MouseButtonPress:
            restartAt(Part::AtCursor);
            return false;
        case QEvent::KeyPress:
            return keyPress(*static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    enum class Part { Day, Month, Year, Done, AtCursor };

    // Entered by the keyboard, the date is typed from the day on; entered by a click, from where
    // the click put the cursor.
    void focusIn(Qt::FocusReason reason) {
        if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason) {
            restartAt(Part::AtCursor);
            return;
        }
        restartAt(Part::Day);
        // Shown so once the box has chosen a part of its own for the focus.
        QTimer::singleShot(0, box_, [box = box_] {
            if (box->hasFocus())
                box->setSelectedSection(QDateTimeEdit::DaySection);
        });
    }

    // A new date begins at `part`.
    void restartAt(Part part) {
        part_ = part;
        digits_.clear();
        started_ = false;
    }

    bool keyPress(const QKeyEvent& key) {
        if (opensCalendar(key)) {
            if (box_->calendarPopup() && !box_->isReadOnly())
                pressDropDownButton();
            return true;
        }
        const bool command = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!command && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)) {
            leave(key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (box_->isReadOnly())
            return false;
        switch (typedKind(key)) {
        case Typed::Digit:
            digit(key.text()[0].digitValue());
            return true;
        case Typed::Separator:
            // After a part's digits it ends the part; after a part that its digits ended, it is the
            // separator typed with them.
            if (!digits_.isEmpty())
                nextPart();
            return true;
        case Typed::Other:
            break;
        }
        // Any other key (the arrows, Backspace) edits as the box does; digits typed after it fill the
        // part where the cursor is then.
        switch (key.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            break;
        default:
            restartAt(Part::AtCursor);
        }
        return false;
    }

    void digit(int value) {
        if (part_ == Part::Done)
            restartAt(Part::Day); // a further date, typed whole again
        if (part_ == Part::AtCursor)
            part_ = partAtCursor();
        if (!started_) {
            const QDate shown = box_->date();
            day_ = shown.day();
            month_ = shown.month();
            year_ = shown.year();
            started_ = true;
        }
        digits_ += QChar(u'0' + value);
        const int number = digits_.toInt();
        if (part_ == Part::Day)
            day_ = number;
        else if (part_ == Part::Month)
            month_ = number;
        else if (digits_.size() == 4)
            year_ = number;
        show();
        // A part is whole with its digits, or with a first digit that none of its numbers of two
        // digits begins with.
        const bool whole = part_ == Part::Year ? digits_.size() == 4
                                               : digits_.size() == 2 || value > (part_ == Part::Day ? 3 : 1);
        if (whole)
            nextPart();
    }

    void nextPart() {
        digits_.clear();
        part_ = part_ == Part::Day ? Part::Month : part_ == Part::Month ? Part::Year : Part::Done;
        if (part_ != Part::Done)
            box_->setSelectedSection(section(part_));
    }

    // Shows the date of the parts typed; while the day is one that the month does not have (31 before
    // the month is typed), the month's last day, the day typed waiting for the month and year to come.
    void show() {
        if (month_ < 1 || month_ > 12 || day_ < 1 || !QDate(year_, month_, 1).isValid())
            return;
        box_->setDate(QDate(year_, month_, std::min(day_, QDate(year_, month_, 1).daysInMonth())));
        box_->setSelectedSection(section(part_));
    }

    static QDateTimeEdit::Section section(Part part) {
        return part == Part::Day     ? QDateTimeEdit::DaySection
               : part == Part::Month ? QDateTimeEdit::MonthSection
                                     : QDateTimeEdit::YearSection;
    }

    Part partAtCursor() const {
        switch (box_->currentSection()) {
        case QDateTimeEdit::MonthSection:
            return Part::Month;
        case QDateTimeEdit::YearSection:
            return Part::Year;
        default:
            return Part::Day;
        }
    }

    // The focus goes on from the box as from a control of one part, in the window's tab order.
    void leave(bool forward) {
        QWidget* parent = box_->parentWidget();
        if (!parent)
            return;
        QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::sendEvent(parent, &tab);
    }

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
    Part part_ = Part::AtCursor;         // the part that the next digit fills
    QString digits_;                     // the digits typed into it
    bool started_ = false;               // the date typed has taken the parts not yet typed from the box
    int day_ = 1, month_ = 1, year_ = 1; // the parts of the date typed
};

} // namespace

void makeDateBox(QDateTimeEdit* box) {
    box->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    box->setCalendarPopup(true);
    new DateBox(box);
}

} // namespace forms

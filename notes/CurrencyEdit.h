#pragma once
// A box for a money amount: shows the value in Turkish form with two decimals ("1.234,56") and
// reads what the user types the way it shows it (ReadAmount below); a typed amount is whole kuruş.
//
// valueChanged is emitted whenever the value really changes: by setValue, and as the user types a
// text that reads as an amount. A typed text that is no amount, or an amount the box cannot hold,
// leaves the value as it was but is never taken for it: the box has no amount then (hasAmount()),
// and leaving it, or a command that needs its amount (confirmAmount()), tells the user why, keeps
// the typed text and puts the focus back into the box. Leaving a box that holds an amount shows the
// amount as read, rounded to the kuruş.

#include "platform/db/Value.h" // db::Money, declared as a meta type for the signal

#include <QLineEdit>
#include <QList>
#include <QPointer>

namespace notes {

// The largest amount (of either sign) that an amount box takes: every kuruş up to it is stored and
// read back exactly by the database's decimal column.
inline constexpr db::Money LargestAmount = db::Money::fromUnits(999'999'999'999'900);

// What a typed text reads as.
struct AmountReading {
    enum class Outcome { Amount, NotAnAmount, TooLarge };
    Outcome outcome = Outcome::NotAnAmount;
    db::Money amount; // the amount rounded to the kuruş, for Outcome::Amount only
};

// Reads a typed amount as the box shows amounts: "," is the decimal sign and "." groups thousands
// ("1.000" is one thousand, "1.000.000,50", "1000,5"); a text without "," whose only "." is followed
// by one or two digits at its end takes that "." as the decimal sign ("1000.5", typed on a numeric
// keypad). Blanks around the text are ignored, a leading "-" makes the amount negative, and an
// empty text reads as 0. Decimals beyond the kuruş are rounded, halves to the even kuruş. Anything
// else ("abc", "1e5", "1.00.0", "1,2,3", blanks inside) is no amount; an amount beyond
// LargestAmount is too large.
AmountReading ReadAmount(QStringView text);

// The message that tells why a reading is refused.
QString RefusalMessage(const AmountReading& reading);

class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    db::Money value() const { return value_; }
    void setValue(db::Money value);
    // Sets the value from a text ("0,00") read by ReadAmount; a text that is no amount the box holds
    // changes nothing and returns false.
    bool setValueText(const QString& text);

    // Whether the box's text reads as an amount the box holds.
    bool hasAmount() const { return reading_.outcome == AmountReading::Outcome::Amount; }
    // True when the box holds an amount. Otherwise says why in a message (once for one attempt to
    // leave the box or to use its amount), puts the focus back into the box, whose text stays as
    // typed, and returns false.
    bool confirmAmount();
    // A control to which the focus may move without the box's text being checked: the cancel
    // button of the box's window.
    void allowLeavingTo(QWidget* control);

signals:
    void valueChanged(db::Money value);

protected:
    // Entering the box selects its text, so that typing replaces the amount.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void userEdited(const QString& text);
    void change(db::Money value);

    db::Money value_;
    AmountReading reading_{AmountReading::Outcome::Amount, {}}; // how the shown text reads
    bool refusalShown_ = false;
    QList<QPointer<QWidget>> freeExits_;
};

} // namespace notes

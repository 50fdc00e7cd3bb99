#pragma once
// A box for a money amount: shows the value in Turkish form with two decimals ("1.234,56"), takes
// what the user types ("1234,5", "1.234,56", "1234.5") and keeps the value exact.
//
// valueChanged is emitted whenever the value really changes: by setValue, and as the user types a
// text that reads as an amount. A typed text that does not read as one leaves the value as it was;
// leaving the box then shows the value again.

#include "platform/db/Value.h" // db::Money, declared as a meta type for the signal

#include <QLineEdit>

namespace notes {

class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    db::Money value() const { return value_; }
    void setValue(db::Money value);
    // Sets the value from a text ("0,00"); a text that is no amount changes nothing and returns false.
    bool setValueText(const QString& text);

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
};

} // namespace notes

#include "notes/CurrencyEdit.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

namespace notes {

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]{0,24}")), this));
    setText(value_.toTurkishString());
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::userEdited);
}

void CurrencyEdit::setValue(db::Money value) {
    setText(value.toTurkishString());
    change(value);
}

bool CurrencyEdit::setValueText(const QString& text) {
    const auto m = db::Money::parse(text);
    if (!m)
        return false;
    setValue(*m);
    return true;
}

void CurrencyEdit::userEdited(const QString& text) {
    if (text.trimmed().isEmpty()) {
        change(db::Money());
        return;
    }
    if (const auto m = db::Money::parse(text))
        change(*m);
}

void CurrencyEdit::change(db::Money value) {
    if (value == value_)
        return;
    value_ = value;
    emit valueChanged(value_);
}

void CurrencyEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event) {
    setText(value_.toTurkishString());
    QLineEdit::focusOutEvent(event);
}

} // namespace notes

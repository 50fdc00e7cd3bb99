/*
 * Reads typed money text into whole kuruş and keeps an edit box's text, reading and value in step.
 * Each user edit passes through ReadAmount into reading_, and only a reading that is an amount
 * goes on to value_ and the signal. Losing the focus either rewrites the text from value_ or, for
 * a refused reading, shows the reason and queues the focus to come back.
 */
#include "notes/CurrencyEdit.h"

#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>

namespace notes {
namespace {

bool allDigits(QStringView text) {
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The digits of a whole part written plainly ("1000") or in groups of three ("1.000", "12.345"); false
// for any other form ("1.00.0", "01.000").
bool wholeDigits(QStringView whole, QString& digits) {
    // Without dots, leading zeros are fine and the whole part may be empty, as in ",50".
    if (!whole.contains(u'.')) {
        digits = whole.toString();
        return allDigits(whole);
    }
    const QList<QStringView> groups = whole.split(u'.');
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView g = groups[i];
        // The first group has no leading zero, so "0.500" is refused rather than read as 500 or as
        // a half.
        const bool fits = i == 0 ? !g.isEmpty() && g.size() <= 3 && g[0] != u'0' : g.size() == 3;
        if (!fits || !allDigits(g))
            return false;
        digits += g;
    }
    return true;
}

// Missing decimals count as 0, so "1,5" gives 50 kuruş.
int digitAt(QStringView digits, qsizetype i) {
    return i < digits.size() ? digits[i].unicode() - '0' : 0;
}

} // namespace

AmountReading ReadAmount(QStringView input) {
    using Outcome = AmountReading::Outcome;
    QStringView text = input.trimmed();
    if (text.isEmpty())
        return {Outcome::Amount, {}};
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.mid(1);

    // The decimal sign: the comma; without one, a single dot followed by one or two digits at the end.
    QStringView whole = text;
    QStringView fraction;
    // A second comma stays in the fraction, where allDigits refuses it.
    if (const qsizetype comma = text.indexOf(u','); comma >= 0) {
        whole = text.left(comma);
        fraction = text.mid(comma + 1);
    } else if (const qsizetype dot = text.indexOf(u'.'); dot >= 0 && dot == text.lastIndexOf(u'.') &&
                                                         text.size() - dot - 1 >= 1 &&
                                                         text.size() - dot - 1 <= 2) {
        whole = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    QString digits;
    if (!wholeDigits(whole, digits) || !allDigits(fraction) || (digits.isEmpty() && fraction.isEmpty()))
        return {Outcome::NotAnAmount, {}};

    // Leading zeros go first, or they would count towards the length checked next.
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    const std::int64_t largestKurus = LargestAmount.units() / 100;
    // The limit has 11 whole digits; refusing longer texts here keeps the conversion and the
    // multiplication below from overflowing.
    if (digits.size() > QString::number(largestKurus / 100).size())
        return {Outcome::TooLarge, {}};
    std::int64_t kurus =
        (digits.isEmpty() ? 0 : digits.toLongLong()) * 100 + digitAt(fraction, 0) * 10 + digitAt(fraction, 1);
    // Beyond the kuruş: halves go to the even kuruş.
    if (fraction.size() > 2) {
        // "0,125" stays at 12 kuruş, "0,135" becomes 14, and "0,1251" becomes 13 because a digit
        // follows the half.
        const int next = digitAt(fraction, 2);
        bool beyondHalf = false;
        for (qsizetype i = 3; i < fraction.size() && !beyondHalf; ++i)
            beyondHalf = fraction[i] != u'0';
        if (next > 5 || (next == 5 && (beyondHalf || kurus % 2 == 1)))
            ++kurus;
    }
    // Checked after rounding, which can itself pass the limit: "99999999999,995" rounds up to one
    // kuruş too many.
    if (kurus > largestKurus)
        return {Outcome::TooLarge, {}};
    // A kuruş is 100 units: "12,34" is 1234 kuruş, 123400 units.
    return {Outcome::Amount, db::Money::fromUnits((negative ? -kurus : kurus) * 100)};
}

QString RefusalMessage(const AmountReading& reading) {
    switch (reading.outcome) {
    case AmountReading::Outcome::Amount:
        return {};
    case AmountReading::Outcome::TooLarge:
        return QStringLiteral("Girilen tutar çok büyük.\nEn fazla %1 girilebilir.")
            .arg(LargestAmount.toTurkishString());
    case AmountReading::Outcome::NotAnAmount:
        break;
    }
    return QStringLiteral("Girilen değer bir tutar değil.\nTutarı 1.234,56 biçiminde giriniz: binlikler "
                          "nokta, kuruşlar virgülle ayrılır.");
}

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(value_.toTurkishString());
    // textEdited is not emitted for setText, so texts the box writes itself are not read again.
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::userEdited);
}

void CurrencyEdit::setValue(db::Money value) {
    setText(value.toTurkishString());
    // Set before change() emits, so that a slot asking hasAmount() already gets true; it also
    // clears an earlier refusal when the value stays the same.
    reading_ = {AmountReading::Outcome::Amount, value};
    change(value);
}

bool CurrencyEdit::setValueText(const QString& text) {
    const AmountReading reading = ReadAmount(text);
    if (reading.outcome != AmountReading::Outcome::Amount)
        return false;
    setValue(reading.amount);
    return true;
}

void CurrencyEdit::allowLeavingTo(QWidget* control) {
    // Kept as a QPointer, which turns null when the control is destroyed and then matches no
    // widget.
    freeExits_.append(control);
}

bool CurrencyEdit::confirmAmount() {
    if (hasAmount())
        return true;
    if (!refusalShown_) {
        // Set before the message opens, so that a call arriving meanwhile shows no second one.
        refusalShown_ = true;
        forms::msgBox(RefusalMessage(reading_), forms::Buttons::Ok, forms::Icon::Exclamation,
                      QStringLiteral("Uyarı"));
    }
    // Back into the box once the focus change under way (if any) has ended.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
    return false;
}

void CurrencyEdit::userEdited(const QString& text) {
    reading_ = ReadAmount(text);
    refusalShown_ = false;
    if (hasAmount())
        change(reading_.amount);
}

void CurrencyEdit::change(db::Money value) {
    if (value == value_)
        return;
    // Stored before the signal, so that slots calling value() see the new amount.
    value_ = value;
    emit valueChanged(value_);
}

void CurrencyEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The queued return of the focus passes here too, so the next attempt to leave shows the
    // message again.
    refusalShown_ = false;
    selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (hasAmount()) {
        setText(value_.toTurkishString());
        return;
    }
    // Another window taking over, a closing window and the cancel button check nothing.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isVisible())
        return;
    if (QWidget* to = QApplication::focusWidget(); to && freeExits_.contains(to))
        return;
    confirmAmount();
}

} // namespace notes

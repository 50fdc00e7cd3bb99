/*
 * Turns money amounts into display text; both list writers follow the order given and leave two
 * entries of the same currency as two parts.
 */
#include "notes/AmountTexts.h"

#include <QStringList>

namespace notes {

QString TotalText(db::Money value) {
    QString text = value.toPlainString();
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString CaptionAmounts(const std::vector<CurrencyAmount>& amounts) {
    if (amounts.empty())
        return QStringLiteral("0 TL");
    QStringList parts;
    for (const CurrencyAmount& a : amounts)
        parts << TotalText(a.amount) + u' ' + a.currency;
    return parts.join(QStringLiteral(" + "));
}

QString BoxAmounts(const std::vector<CurrencyAmount>& amounts) {
    if (amounts.empty())
        return db::Money().toTurkishString();
    // Only a lone TL entry drops its code. Beside another currency it keeps it: "1.000,00 TL +
    // 2.500,50 USD".
    if (amounts.size() == 1 && amounts.front().currency == u"TL")
        return amounts.front().amount.toTurkishString();
    QStringList parts;
    for (const CurrencyAmount& a : amounts)
        parts << a.amount.toTurkishString() + u' ' + a.currency;
    return parts.join(QStringLiteral(" + "));
}

} // namespace notes

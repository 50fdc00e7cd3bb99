/*
 * Converts doubles, whole lira and typed text into counts of ten-thousandths, and those counts
 * back into text. Input that does not fit throws, except in parse(), which answers nullopt for
 * text it cannot take. Amounts coming in round halves away from zero; amounts going out as
 * hundredths or through rounded() share roundUnits() with halves to even.
 */
#include "platform/db/Money.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace db {

std::int64_t roundUnits(std::int64_t units, std::int64_t step, bool halfEven) {
    std::int64_t whole = units / step;
    const std::int64_t rest = units % step; // carries the sign of units
    const std::int64_t twice = 2 * (rest < 0 ? -rest : rest);
    // Division truncates towards zero, so the step away from zero takes the sign of the rest. With
    // step 100 and halfEven, 12501250 leaves 50 and stays at the even 125012, while 12501350 goes
    // from 125013 to 125014.
    if (twice > step || (twice == step && (!halfEven || whole % 2 != 0)))
        whole += rest < 0 ? -1 : 1;
    return whole;
}

Money Money::fromDouble(double value) {
    const double scaled = value * Scale;
    // 9.2e18 lies just under the 64-bit limit, so llround cannot overflow; a product that became
    // infinite is caught here too.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        throw std::range_error("Tutar, saklanabilecek aralığın dışında.");
    // The stored REAL holds the decimal value; the nearest ten-thousandth is what was written.
    return Money(std::llround(scaled));
}

Money Money::fromWhole(std::int64_t lira) {
    std::int64_t units = 0;
    if (__builtin_mul_overflow(lira, Scale, &units))
        throw std::range_error("Tutar, saklanabilecek aralığın dışında.");
    return Money(units);
}

std::optional<Money> Money::parse(QStringView input) {
    QString text = input.trimmed().toString();
    if (text.endsWith(QLatin1String("TL"), Qt::CaseInsensitive))
        text.chop(2);
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x00A0));
    if (text.isEmpty())
        return std::nullopt;

    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    QChar decimalSign = QLatin1Char('.');
    // Without a comma the dot is decimal: "1.234" is a little over one lira, "1.234,00" is over a
    // thousand.
    if (text.contains(QLatin1Char(','))) {
        decimalSign = QLatin1Char(',');
        text.remove(QLatin1Char('.'));
    }
    const qsizetype point = text.indexOf(decimalSign);
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Also rejects a second decimal sign or an inner minus, and digits of other scripts.
    for (QChar c : whole + fraction)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    // Fourteen digits times Scale stay below 10^18, so the arithmetic below cannot overflow.
    // Leading zeros count as digits.
    if (whole.size() > 14)
        return std::nullopt;

    std::int64_t units = whole.isEmpty() ? 0 : whole.toLongLong() * Scale;
    std::int64_t frac = 0;
    for (int i = 0; i < 4; ++i)
        frac = frac * 10 + (i < fraction.size() ? fraction[i].unicode() - '0' : 0);
    units += frac;
    // The carry may reach the whole part: "0,99995" gives 9999 + 1 units, exactly 1.
    if (fraction.size() > 4 && fraction[4].unicode() >= '5')
        units += 1; // half away from zero on the fifth decimal
    return Money(negative ? -units : units);
}

Money Money::rounded(int decimals) const {
    if (decimals < 0 || decimals >= 4)
        return *this;
    std::int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    std::int64_t units = 0;
    // Rounding up near the 64-bit limit can pass it when scaled back.
    if (__builtin_mul_overflow(roundUnits(units_, step, true), step, &units))
        throw std::range_error("Tutar, saklanabilecek aralığın dışında.");
    return Money(units);
}

std::int64_t Money::hundredths() const {
    return roundUnits(units_, Scale / 100, true);
}

QString Money::toPlainString() const {
    const bool negative = units_ < 0;
    // Adding 1 before negating keeps the smallest 64-bit value from overflowing.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(units_ + 1)) + 1 : static_cast<std::uint64_t>(units_);
    QString result = QString::number(magnitude / Scale);
    std::uint64_t frac = magnitude % Scale;
    if (frac != 0) {
        // The padding keeps leading zeros: 500 units become "0500", then ".05".
        QString digits = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        result += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + result : result;
}

QString Money::toTurkishString() const {
    const std::int64_t kurus = hundredths();
    const bool negative = kurus < 0;
    const std::uint64_t cents =
        negative ? 0 - static_cast<std::uint64_t>(kurus) : static_cast<std::uint64_t>(kurus);
    QString whole = QString::number(cents / 100);
    // Going from the right keeps the remaining insert positions valid.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    QString result =
        whole + QLatin1Char(',') + QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
    return negative && cents != 0 ? QLatin1Char('-') + result : result;
}

} // namespace db

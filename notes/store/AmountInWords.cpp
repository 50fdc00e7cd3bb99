#include "notes/store/AmountInWords.h"

#include "notes/store/Currency.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::array<const char*, 10> Units = {"",    "Bir",  "İki",  "Üç",    "Dört",
                                               "Beş", "Altı", "Yedi", "Sekiz", "Dokuz"};
constexpr std::array<const char*, 10> Tens = {"",     "On",     "Yirmi",  "Otuz",   "Kırk",
                                              "Elli", "Altmış", "Yetmiş", "Seksen", "Doksan"};
constexpr std::array<const char*, 6> Groups = {"", "Bin", "Milyon", "Milyar", "Trilyon", "Katrilyon"};

QString utf8(const char* s) {
    return QString::fromUtf8(s);
}

// A group of three digits (1 to 999) in words.
QString groupWords(int g) {
    QString words = utf8(Tens[(g / 10) % 10]) + utf8(Units[g % 10]);
    if (g >= 100) {
        const int hundreds = g / 100;
        words.prepend(hundreds == 1 ? utf8("Yüz") : utf8(Units[hundreds]) + utf8("Yüz"));
    }
    return words;
}

// The words of a group in its place (0 the units, 1 the thousands, …): "Bin" alone for one thousand.
QString placedWords(int g, std::size_t group) {
    const QString words = groupWords(g);
    if (words == utf8("Bir") && group == 1)
        return utf8("Bin");
    return words + utf8(Groups[group]);
}

// A whole number below 10^18 in words, exactly.
QString wholeWords(std::uint64_t n) {
    QString result;
    for (std::size_t group = 0; n > 0 && group < Groups.size(); ++group, n /= 1000) {
        if (const int g = static_cast<int>(n % 1000); g > 0)
            result.prepend(placedWords(g, group));
    }
    return result;
}

} // namespace

QString NumberInWords(double value) {
    if (!std::isfinite(value) || value >= 1e18)
        return QString();
    QString result;
    size_t group = 0;
    while (value > 0 && group < Groups.size()) {
        const int g = static_cast<int>(DecimalRoundStep(value - std::floor(value / 1000) * 1000, 0, true));
        if (g > 0 && g < 1000) {
            result.prepend(placedWords(g, group));
        } else if (g == 1000) {
            // Only rounding noise just below a thousand can get here: it reads as one more of the
            // next group, which the next step adds.
            value += 1;
        }
        value = std::floor(value / 1000);
        ++group;
    }
    return result;
}

namespace {

// The units an amount in a currency is written in: after its whole part, after its hundredths.
struct AmountUnits {
    QString whole;
    QString hundredths;
};

// The Turkish lira's ".TL" and ".Kr"; any other currency's code, ".USD" and "/100.USD".
AmountUnits unitsOf(const QString& currency) {
    if (notes::IsTurkishLira(currency))
        return {QStringLiteral(".TL"), QStringLiteral(".Kr")};
    const QString code = notes::CurrencyCode(currency);
    return {QLatin1Char('.') + code, QStringLiteral("/100.") + code};
}

// The amount in words, the whole part followed by `wholeUnit` and the hundredths by `hundredthsUnit`.
QString amountWords(double amount, const QString& wholeUnit, const QString& hundredthsUnit) {
    if (!std::isfinite(amount))
        return QString();
    if (amount < 0) {
        const QString magnitude = amountWords(-amount, wholeUnit, hundredthsUnit);
        return magnitude.isEmpty() ? QString() : QStringLiteral("Eksi") + magnitude.trimmed();
    }
    const double r = DecimalRound(amount, 2, true);
    if (r >= 1e18)
        return QString();
    const double whole = std::floor(r);
    const double hundredths = (r - whole) * 100;
    QString text;
    if (whole > 0)
        text = NumberInWords(whole) + wholeUnit;
    if (hundredths > 0)
        text += QLatin1Char(' ') + NumberInWords(hundredths) + hundredthsUnit;
    return text;
}

} // namespace

QString AmountInWords(double amount) {
    return amountWords(amount, QStringLiteral(".TL"), QStringLiteral(".Kr"));
}

QString AmountInWords(double amount, const QString& currency) {
    const AmountUnits units = unitsOf(currency);
    return amountWords(amount, units.whole, units.hundredths);
}

QString AmountInWords(db::Money amount, const QString& currency) {
    const AmountUnits units = unitsOf(currency);
    // To the kuruş as every figure of the amount is shown (halves to the even neighbour).
    const std::int64_t hundredths = amount.hundredths();
    const std::uint64_t magnitude =
        hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
    QString text;
    if (magnitude >= 100)
        text = wholeWords(magnitude / 100) + units.whole;
    if (magnitude % 100 > 0)
        text += QLatin1Char(' ') + wholeWords(magnitude % 100) + units.hundredths;
    if (hundredths < 0)
        return QStringLiteral("Eksi") + text.trimmed();
    return text;
}

namespace notes {

QString PaddedWords(db::Money amount, const QString& currency, WordsPlace place) {
    const QString words = AmountInWords(amount, currency);
    switch (place) {
    case WordsPlace::Stored:
        return QStringLiteral("  ") + words + u' ';
    case WordsPlace::Contract:
        return u' ' + words + u' ';
    case WordsPlace::Preview:
        return QStringLiteral("# ") + words + QStringLiteral(" #");
    }
    return words;
}

} // namespace notes

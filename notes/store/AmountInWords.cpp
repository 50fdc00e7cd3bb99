#include "notes/store/AmountInWords.h"

#include "notes/store/Currency.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<const char*, 10> Units = {"",    "Bir",  "İki",  "Üç",    "Dört",
                                               "Beş", "Altı", "Yedi", "Sekiz", "Dokuz"};
constexpr std::array<const char*, 10> Tens = {"",     "On",     "Yirmi",  "Otuz",   "Kırk",
                                              "Elli", "Altmış", "Yetmiş", "Seksen", "Doksan"};
constexpr std::array<const char*, 6> Groups = {"", "Bin", "Milyon", "Milyar", "Trilyon", "Katrilyon"};

QString utf8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

QString NumberInWords(double value) {
    if (!std::isfinite(value) || value >= 1e18)
        return QString();
    QString result;
    size_t group = 0;
    while (value > 0 && group < Groups.size()) {
        const int g = static_cast<int>(DecimalRoundStep(value - std::floor(value / 1000) * 1000, 0, true));
        QString words;
        if (g > 0 && g < 1000) {
            words = utf8(Units[g % 10]);
            words.prepend(utf8(Tens[(g / 10) % 10]));
            if (g >= 100) {
                const int hundreds = g / 100;
                words.prepend(hundreds == 1 ? utf8("Yüz") : utf8(Units[hundreds]) + utf8("Yüz"));
            }
        } else if (g == 1000) {
            // Only rounding noise just below a thousand can get here: it reads as one more of the
            // next group, which the next step adds.
            value += 1;
        }
        if (!words.isEmpty()) {
            if (words == utf8("Bir") && group == 1)
                result.prepend(utf8("Bin"));
            else
                result.prepend(words + utf8(Groups[group]));
        }
        value = std::floor(value / 1000);
        ++group;
    }
    return result;
}

namespace {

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
    if (notes::IsTurkishLira(currency))
        return AmountInWords(amount);
    const QString code = notes::CurrencyCode(currency);
    return amountWords(amount, QLatin1Char('.') + code, QStringLiteral("/100.") + code);
}

namespace notes {

QString PaddedWords(db::Money amount, const QString& currency, WordsPlace place) {
    const QString words = AmountInWords(amount.toDouble(), currency);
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

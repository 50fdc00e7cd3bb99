#include "notes/store/AmountInWords.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

TEST(AmountInWords, WorkedTable) {
    struct Case {
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {0.5, " Elli.Kr"},
        {1, "Bir.TL"},
        {10, "On.TL"},
        {11, "OnBir.TL"},
        {21, "YirmiBir.TL"},
        {100, "Yüz.TL"},
        {101, "YüzBir.TL"},
        {110, "YüzOn.TL"},
        {999, "DokuzYüzDoksanDokuz.TL"},
        {1000, "Bin.TL"},
        {1001, "BinBir.TL"},
        {1100, "BinYüz.TL"},
        {2000, "İkiBin.TL"},
        {21000, "YirmiBirBin.TL"},
        {100000, "YüzBin.TL"},
        {1000000, "BirMilyon.TL"},
        {1001000, "BirMilyonBin.TL"},
        {2001000, "İkiMilyonBin.TL"},
        {1000000000, "BirMilyar.TL"},
        {1250.5, "BinİkiYüzElli.TL Elli.Kr"},
        {1.1, "Bir.TL On.Kr"},
        {0.29, " YirmiDokuz.Kr"},
        {123456.78, "YüzYirmiÜçBinDörtYüzElliAltı.TL YetmişSekiz.Kr"},
        {0.004, ""},
        {0.005, ""},
        {0.015, " İki.Kr"},
        {0.025, " İki.Kr"},
        {0.125, " Onİki.Kr"},
        {0.375, " OtuzSekiz.Kr"},
        {999999.999, "BirMilyon.TL"},
        // Further halves, the largest groups, and amounts a note series produces.
        {0.035, " Dört.Kr"},
        {2.675, "İki.TL AltmışSekiz.Kr"}, // 267.5 after scaling: a half, to even
        {250, "İkiYüzElli.TL"},
        {1000000000000000, "BirKatrilyon.TL"},
        {999999999999999999.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(AmountInWords(c.amount), QString::fromUtf8(c.text));
    }
}

TEST(AmountInWords, NegativeAmountsReadAsMinusTheMagnitude) {
    // The program never passes a negative amount; when one comes, the words are not those of
    // another amount (as they would be by the plain rule: -5.25 would read as 75 kuruş).
    EXPECT_EQ(AmountInWords(-5.25), QStringLiteral("EksiBeş.TL YirmiBeş.Kr"));
    EXPECT_EQ(AmountInWords(-0.5), QStringLiteral("EksiElli.Kr"));
    EXPECT_EQ(AmountInWords(-0.001), QString());
    EXPECT_EQ(AmountInWords(std::numeric_limits<double>::quiet_NaN()), QString());
}

// A note, collection or contract in another currency names that currency; the Turkish lira keeps its
// words.
TEST(AmountInWords, NamesTheAmountsOwnCurrency) {
    struct Case {
        double amount;
        const char* currency;
        const char* text;
    };
    const Case cases[] = {
        {500, "USD", "BeşYüz.USD"},
        {1250.5, "EUR", "BinİkiYüzElli.EUR Elli/100.EUR"},
        {0.29, " usd ", " YirmiDokuz/100.USD"},
        {-5.25, "GBP", "EksiBeş.GBP YirmiBeş/100.GBP"},
        {0.005, "USD", ""},
        {1250.5, "TL", "BinİkiYüzElli.TL Elli.Kr"},
        {1250.5, " tl ", "BinİkiYüzElli.TL Elli.Kr"},
        {0.29, "", " YirmiDokuz.Kr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        EXPECT_EQ(AmountInWords(c.amount, QString::fromUtf8(c.currency)), QString::fromUtf8(c.text));
    }
}

// An exact amount is worded on its exact ten-thousandths: as the double is where a double holds the
// amount exactly enough, and with its kuruş where the amount is too large for a double to hold them.
TEST(AmountInWords, AnExactAmountKeepsItsKurus) {
    const struct {
        double amount;
        const char* currency;
    } same[] = {{0, "TL"},      {0.5, "TL"},       {1250.5, "EUR"},    {0.015, "TL"},       {0.025, "USD"},
                {0.125, "TL"},  {2.675, "TL"},     {-5.25, "GBP"},     {-0.5, "TL"},        {0.005, "USD"},
                {-0.004, "TL"}, {123456.78, "TL"}, {999999.999, "TL"}, {1000000000, "usd"}, {0.29, ""}};
    for (const auto& c : same) {
        SCOPED_TRACE(c.amount);
        const QString currency = QString::fromUtf8(c.currency);
        EXPECT_EQ(AmountInWords(db::Money::fromDouble(c.amount), currency),
                  AmountInWords(c.amount, currency));
    }
    // 900.000.000.000.000,05: a double's nearest is a whole eighth of a lira away.
    const db::Money large = db::Money::fromUnits(9000000000000000500LL);
    EXPECT_EQ(AmountInWords(large, QStringLiteral("TL")), QStringLiteral("DokuzYüzTrilyon.TL Beş.Kr"));
    EXPECT_EQ(AmountInWords(-large, QStringLiteral("usd")),
              QStringLiteral("EksiDokuzYüzTrilyon.USD Beş/100.USD"));
    EXPECT_EQ(notes::PaddedWords(large, QStringLiteral("TL"), notes::WordsPlace::Stored),
              QStringLiteral("  DokuzYüzTrilyon.TL Beş.Kr "));
}

// The figures of an amount, wherever they are shown (a report's money format, the grids, the amount
// boxes), name the kuruş its words name: the words of the amount are those of its figures, for every
// ten-thousandth of the first lira and some at the limits, as a note series stores them.
TEST(AmountInWords, TheFiguresNameTheKurusOfTheWords) {
    std::vector<db::Money> amounts;
    for (std::int64_t units = 0; units <= 20000; ++units)
        amounts.push_back(db::Money::fromUnits(units));
    for (const std::int64_t units :
         {12501250LL, 12501350LL, 70050LL, 999999999999995000LL, 999999999999985000LL, -12501250LL})
        amounts.push_back(db::Money::fromUnits(units));
    for (const db::Money& amount : amounts) {
        SCOPED_TRACE(amount.toPlainString().toStdString());
        const std::optional<db::Money> shown = db::Money::parse(amount.toTurkishString());
        ASSERT_TRUE(shown.has_value());
        for (const char* currency : {"TL", "EUR"})
            EXPECT_EQ(AmountInWords(*shown, QString::fromLatin1(currency)),
                      AmountInWords(amount, QString::fromLatin1(currency)));
    }
    EXPECT_EQ(db::Money::fromUnits(12501250).toTurkishString(), QStringLiteral("1.250,12"));
    EXPECT_EQ(AmountInWords(db::Money::fromUnits(12501250), QStringLiteral("TL")),
              QStringLiteral("BinİkiYüzElli.TL Onİki.Kr"));
    EXPECT_EQ(db::Money::fromUnits(70050).toTurkishString(), QStringLiteral("7,00"));
    EXPECT_EQ(AmountInWords(db::Money::fromUnits(70050), QStringLiteral("EUR")), QStringLiteral("Yedi.EUR"));
}

TEST(NumberInWords, Groups) {
    EXPECT_EQ(NumberInWords(1000), QStringLiteral("Bin"));
    EXPECT_EQ(NumberInWords(1000000), QStringLiteral("BirMilyon"));
    EXPECT_EQ(NumberInWords(0), QString());
    EXPECT_EQ(NumberInWords(1001001), QStringLiteral("BirMilyonBinBir"));
    EXPECT_EQ(NumberInWords(28.999999999999996), QStringLiteral("YirmiDokuz")); // kuruş with rounding noise
    EXPECT_EQ(NumberInWords(5000000000), QStringLiteral("BeşMilyar"));
}

TEST(DecimalRound, HalvesBothWays) {
    struct Case {
        double value;
        int digits;
        bool bankers;
        double expected;
    };
    const Case cases[] = {
        {2.5, 0, false, 3},          {-2.5, 0, false, -3},        {2.5, 0, true, 2},
        {3.5, 0, true, 4},           {-2.5, 0, true, -2},         {0.125, 2, true, 0.12},
        {0.125, 2, false, 0.13},     {1.005, 2, false, 1.01},     {2.675, 2, true, 2.68},
        {0.4999999999, 0, false, 1}, {12.3456, 3, false, 12.346}, {0, 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.digits << " " << c.bankers);
        EXPECT_DOUBLE_EQ(DecimalRound(c.value, c.digits, c.bankers), c.expected);
    }
    // Without the pre-rounding, a value just below a half stays below it.
    EXPECT_DOUBLE_EQ(DecimalRoundStep(0.4999999999, 0, false), 0);
    EXPECT_DOUBLE_EQ(DecimalRoundStep(2.5, 0, true), 2);
}

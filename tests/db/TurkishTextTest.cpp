/*
 * Checks Turkish case folding, alphabetical order, sort keys and LIKE matching against each other
 * and against fixed examples. Dotted and dotless i are separate letters throughout. A circumflex
 * only breaks ties when ordering and is ignored when matching, so a search finds a name spelt
 * either way. Sort keys must give the same order as compare, since either may be used to sort the
 * same names.
 */
#include "platform/db/TurkishText.h"

#include <gtest/gtest.h>
#include <string>

namespace tr = db::turkish;

TEST(TurkishText, CaseFoldingPairsTheTurkishLetters) {
    EXPECT_EQ(tr::toLower(QStringLiteral("ŞAHİN ILGAZ ÇÖĞÜ")), QStringLiteral("şahin ılgaz çöğü"));
    EXPECT_EQ(tr::toUpper(QStringLiteral("şahin ılgaz çöğü")), QStringLiteral("ŞAHİN ILGAZ ÇÖĞÜ"));
    EXPECT_TRUE(tr::equal(QStringLiteral("ALİ"), QStringLiteral("ali")));
    EXPECT_FALSE(tr::equal(QStringLiteral("ALI"), QStringLiteral("ali"))); // I pairs with ı
    EXPECT_TRUE(tr::equal(QStringLiteral("ILGAZ"), QStringLiteral("ılgaz")));
}

TEST(TurkishText, OrderFollowsTheAlphabet) {
    // â goes with a, î with i (dotted), û with u: the mark orders a name only after the same letters
    // without it.
    const char* sorted[] = {"Adem",  "Âdem", "Ahmet",  "Can",  "Çetin", "Derya", "Gül",  "Ğ",    "Hakan",
                            "Irmak", "Îlhan", "İpek",  "Kazım", "Kâzım", "KÂZIMA", "Kuzey", "Oya", "Ömer",
                            "Rûhi",  "Rüya", "Sema", "Şule",  "Uğur",  "Ûmit",  "Ümit",  "Zeki"};
    // Neighbours are compared in both directions, so equal results or a comparison that ignores
    // argument order would fail.
    for (size_t i = 1; i < std::size(sorted); ++i) {
        SCOPED_TRACE(sorted[i]);
        EXPECT_LT(tr::compare(QString::fromUtf8(sorted[i - 1]), QString::fromUtf8(sorted[i])), 0);
        EXPECT_GT(tr::compare(QString::fromUtf8(sorted[i]), QString::fromUtf8(sorted[i - 1])), 0);
    }
    EXPECT_LT(tr::compare(QStringLiteral("ab"), QStringLiteral("abc")), 0);
    EXPECT_EQ(tr::compare(QStringLiteral("ÇAĞRI"), QStringLiteral("çağrı")), 0);
    EXPECT_EQ(tr::compare(QStringLiteral("KÂZIM"), QStringLiteral("kâzım")), 0);
    EXPECT_EQ(tr::compare(QStringLiteral("NURÎ"), QStringLiteral("nurî")), 0);
    // Case is ignored and the letters are the same, so the circumflex alone puts Kâzım after
    // KAZIM.
    EXPECT_GT(tr::compare(QStringLiteral("Kâzım"), QStringLiteral("KAZIM")), 0);
    EXPECT_LT(tr::compare(QStringLiteral("Âdem Yılmaz"), QStringLiteral("Zeynep Su")), 0);
    // The second letter, a against u, decides before the circumflex is considered.
    EXPECT_LT(tr::compare(QStringLiteral("Kâzım Koç"), QStringLiteral("Kuzey Can")), 0);
}

TEST(TurkishText, SortKeysOrderAsTheTextsCompare) {
    const char* texts[] = {"Ahmet", "ahmet", "AHMET", "Ahmet ", "Ahmed", "Can", "Çetin", "çetin", "Irmak", "ırmak",
                           "İpek", "ipek", "Ipek", "Ömer", "Öz", "Zeki", "Zeki 10", "Zeki 9", "", "a", "ab",
                           "abc", "é", "E", "Ə", "1", "-", "Ğ", "w", "x", "日本", "Şule Ş.", "Kâzım", "Kazım",
                           "KÂZIM", "Kazıma", "Âdem", "adem", "Âdemâ", "ademâ", "Âdema", "Nurî", "NURİ", "Nurı",
                           "Rûhi", "Rüya", "â", "ââ", "aâ", "âa", "a\u0302", "Ûmit", "Umit"};
    // Both comparisons promise only a sign, so their results are reduced to -1, 0 or 1 before they
    // are compared.
    auto sign = [](int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; };
    // The loops take both orders of a pair and a text with itself, so equal texts must have equal
    // keys.
    for (const char* a : texts)
        for (const char* b : texts) {
            SCOPED_TRACE(std::string(a) + " / " + b);
            const QString ta = QString::fromUtf8(a), tb = QString::fromUtf8(b);
            EXPECT_EQ(sign(tr::sortKey(ta).compare(tr::sortKey(tb))), sign(tr::compare(ta, tb)));
        }
}

TEST(TurkishText, Like) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"%şahin%", "MEHMET ŞAHİN", true}, {"ılgaz%", "ILGAZ TEPE", true}, {"ilgaz%", "ILGAZ", false},
        {"a_i", "ALİ", true},              {"%", "", true},                {"_", "", false},
        {"%x%y%z", "axxbyyz", true},       {"%x%y%z", "axxbyy", false},    {"abc", "ABC", true},
        {"%%%a", "bba", true},             {"ç_ğ", "ÇAĞ", true},           {"", "", true},
        // A name is found without its circumflex, and with it.
        {"kazım%", "Kâzım Koç", true},     {"%KAZIM%", "kâzım", true},     {"kâzım", "KAZIM", true},
        {"adem", "ÂDEM", true},            {"nuri", "NURÎ", true},         {"nurı", "Nurî", false},
        {"ruhi", "Rûhi", true},            {"rühi", "Rûhi", false},        {"_dem", "Âdem", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        const std::string p = c.pattern, t = c.text;
        // like takes the pattern first, and both arguments are UTF-8.
        EXPECT_EQ(tr::like(p, t), c.match);
    }
    // Escaped wildcards are literal characters.
    const QByteArray pattern = tr::containsPattern(QStringLiteral("50%_a\\b")).toUtf8();
    // The pattern is escaped with a backslash, so like must be given the same escape character.
    // The x and y around the text show that it may match anywhere inside.
    EXPECT_TRUE(tr::like(pattern.toStdString(), "x 50%_A\\B y", U'\\'));
    // Here x stands where % and _ were; unescaped wildcards would have matched it.
    EXPECT_FALSE(tr::like(pattern.toStdString(), "x 50xxa\\b y", U'\\'));
}

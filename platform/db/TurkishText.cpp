#include "platform/db/TurkishText.h"

#include <QChar>
#include <QList>
#include <string>
#include <vector>

namespace db::turkish {
namespace {

// Decodes one code point of UTF-8 at `i` and moves past it. Invalid bytes decode as themselves.
char32_t next(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return b0;
    }
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return c;
}

// Position of each small letter in the Turkish alphabet, 1-based; 0 for other code points.
int alphabetRank(char32_t c) {
    static constexpr char32_t order[] = {U'a', U'b', U'c', U'ç', U'd', U'e', U'f', U'g', U'ğ', U'h', U'ı',
                                         U'i', U'j', U'k', U'l', U'm', U'n', U'o', U'ö', U'p', U'q', U'r',
                                         U's', U'ş', U't', U'u', U'ü', U'v', U'w', U'x', U'y', U'z'};
    for (size_t k = 0; k < std::size(order); ++k)
        if (order[k] == c)
            return static_cast<int>(k) + 1;
    return 0;
}

// A folded letter without its circumflex (â a, î i, û u), which in Turkish marks only how a
// vowel is said; every other code point as it is.
char32_t unmarked(char32_t folded) {
    switch (folded) {
    case U'â':
        return U'a';
    case U'î':
        return U'i';
    case U'û':
        return U'u';
    default:
        return folded;
    }
}

// Sort weight of a folded code point without its mark: the letters of the alphabet in their order
// from 'a' on, code points below 'a' as themselves, everything else after the alphabet; all one
// more, so that no weight is 0 (the end of the letters in a sort key).
std::uint32_t weight(char32_t folded) {
    if (folded < U'a')
        return folded + 1;
    if (const int r = alphabetRank(folded))
        return U'a' + static_cast<std::uint32_t>(r);
    return folded + 0x101;
}

// A code point's place in the order: its letter's weight first; its mark (1 for a circumflex, 0
// for none) only between texts whose letters are all alike.
struct Place {
    std::uint32_t weight;
    std::uint32_t mark;
};

Place placeOf(char32_t c) {
    const char32_t folded = fold(c);
    const char32_t letter = unmarked(folded);
    return {weight(letter), letter == folded ? 0u : 1u};
}

} // namespace

char32_t fold(char32_t c) {
    if (c < 0x80)
        return c == U'I' ? U'ı' : (c >= U'A' && c <= U'Z' ? c + 32 : c);
    if (c == U'İ')
        return U'i';
    return QChar::toLower(c);
}

QString toLower(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const char32_t lower = fold(c);
        out += QString::fromUcs4(&lower, 1);
    }
    return out;
}

QString toUpper(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        char32_t u = c == U'i' ? U'İ' : c == U'ı' ? U'I' : QChar::toUpper(c);
        out += QString::fromUcs4(&u, 1);
    }
    return out;
}

int compare(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    int marks = 0; // the first difference of the marks, for a tie of the letters
    while (i < a.size() && j < b.size()) {
        const Place pa = placeOf(next(a, i));
        const Place pb = placeOf(next(b, j));
        if (pa.weight != pb.weight)
            return pa.weight < pb.weight ? -1 : 1;
        if (marks == 0 && pa.mark != pb.mark)
            marks = pa.mark < pb.mark ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return marks;
}

int compare(QStringView a, QStringView b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compare(std::string_view(ua.constData(), ua.size()), std::string_view(ub.constData(), ub.size()));
}

std::u32string sortKey(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view s(utf8.constData(), static_cast<size_t>(utf8.size()));
    // The letters' weights; a text with a mark adds a 0 and the marks up to the last one, which
    // order it after the same letters without marks and among others by its first mark that differs.
    std::u32string key, marks;
    key.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const Place p = placeOf(next(s, i));
        key.push_back(static_cast<char32_t>(p.weight));
        if (p.mark != 0) {
            marks.resize(key.size() - 1, 0);
            marks.push_back(static_cast<char32_t>(p.mark));
        }
    }
    if (!marks.empty()) {
        key.push_back(0);
        key += marks;
    }
    return key;
}

namespace {

enum class TokenKind : char { Literal, AnyOne, AnyRun };
struct Token {
    TokenKind kind;
    char32_t c; // folded, for a literal
};

// The pattern as tokens. A statement compares one pattern with many texts, so the last pattern's
// tokens are kept and reused while the pattern stays the same.
const std::vector<Token>& tokensOf(std::string_view patternText, char32_t escape) {
    thread_local std::string lastPattern;
    thread_local char32_t lastEscape = 0;
    thread_local bool valid = false;
    thread_local std::vector<Token> tokens;
    if (valid && lastEscape == escape && lastPattern == patternText)
        return tokens;
    tokens.clear();
    for (size_t i = 0; i < patternText.size();) {
        const char32_t c = next(patternText, i);
        if (escape != 0 && c == escape && i < patternText.size()) {
            tokens.push_back({TokenKind::Literal, unmarked(fold(next(patternText, i)))});
        } else if (c == U'%') {
            if (tokens.empty() || tokens.back().kind != TokenKind::AnyRun)
                tokens.push_back({TokenKind::AnyRun, 0});
        } else if (c == U'_') {
            tokens.push_back({TokenKind::AnyOne, 0});
        } else {
            tokens.push_back({TokenKind::Literal, unmarked(fold(c))});
        }
    }
    lastPattern.assign(patternText);
    lastEscape = escape;
    valid = true;
    return tokens;
}

} // namespace

bool like(std::string_view patternText, std::string_view text, char32_t escape) {
    const std::vector<Token>& pattern = tokensOf(patternText, escape);

    // Greedy matching with one backtrack point per run wildcard, over the text's bytes decoded as
    // they are reached: linear for typical patterns, O(pattern × text) at worst, no allocation.
    size_t p = 0, t = 0;
    size_t starP = SIZE_MAX, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == TokenKind::AnyRun) {
            starP = p++;
            starT = t;
            continue;
        }
        size_t after = t;
        const char32_t c = unmarked(fold(next(text, after)));
        if (p < pattern.size() &&
            (pattern[p].kind == TokenKind::AnyOne || (pattern[p].kind == TokenKind::Literal && pattern[p].c == c))) {
            ++p;
            t = after;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            next(text, starT); // the run takes one more character
            t = starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == TokenKind::AnyRun)
        ++p;
    return p == pattern.size();
}

QString containsPattern(QStringView text) {
    QString out = QStringLiteral("%");
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('%');
    return out;
}

} // namespace db::turkish

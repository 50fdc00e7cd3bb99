#pragma once
// Text comparison without regard to case, by the Turkish alphabet: "I" pairs with "ı" and "İ" with
// "i"; "Ç", "Ğ", "Ö", "Ş", "Ü" with their small letters. Letters order as the Turkish alphabet
// (a b c ç d e f g ğ h ı i j k l m n o ö p q r s ş t u ü v w x y z).

#include <QString>
#include <string>
#include <string_view>

namespace db::turkish {

// The small letter of a code point by the Turkish rules.
char32_t fold(char32_t c);
// The text in small letters by the Turkish rules.
QString toLower(QStringView text);
// The text in capital letters by the Turkish rules.
QString toUpper(QStringView text);

// Three-way comparison of two UTF-8 texts without regard to case (negative, 0, positive).
int compare(std::string_view a, std::string_view b);
int compare(QStringView a, QStringView b);
// The text's sort key: two keys compare as plain sequences (std::u32string's own order) exactly as
// `compare` compares their texts. For a sort that compares each text many times.
std::u32string sortKey(QStringView text);
inline bool equal(QStringView a, QStringView b) {
    return compare(a, b) == 0;
}

// SQL LIKE: "%" matches any run of characters, "_" one character, `escape` (when not 0) makes the
// character after it literal. Case is ignored as above.
bool like(std::string_view pattern, std::string_view text, char32_t escape = 0);

// A LIKE pattern that matches texts containing `text` literally: "%", "_" and "\" in it are
// escaped with "\" (use with ESCAPE '\').
QString containsPattern(QStringView text);

} // namespace db::turkish

#pragma once
// Currency codes (PARA_BIRIMI of notes and collections) as every total, group, caption, amount in
// words and report compares, groups, sums and shows them. One rule, written here in C++ and in SQL
// and in the report templates' expressions (tools/templates/make_templates.py) alike:
//  - the blanks around the code are trimmed: every character QChar::isSpace counts (spaces, tabs,
//    line breaks, the no-break space and the other Unicode spaces), as the templates' TRIM trims;
//  - the code is written in capitals: a–z and the Turkish letters ç ğ ö ş ü â î û as their capitals,
//    and each of i, ı and İ as the Latin I, since a code's letters are Latin capitals ("inr", "ınr"
//    and "İNR" are all "INR"); every other character stays as it was typed;
//  - no code, a blank one or "TL" is the Turkish lira, "TL".
// So "usd", " Usd " and "USD" are one currency, "USD". The stored texts stay as they were typed.

#include <QString>

namespace notes {

// The code of a stored currency text: "TL" for the Turkish lira, otherwise the code by the rule above.
QString CurrencyCode(const QString& stored);

// Whether a stored currency text names the Turkish lira.
bool IsTurkishLira(const QString& stored);

// The same rule in SQL: an expression that gives CurrencyCode of the text column `column`.
QString CurrencyCodeSql(const QString& column);

} // namespace notes

#pragma once
// Currency codes (PARA_BIRIMI of notes and collections) as every total, group, caption and amount in
// words compares them: the code without the blanks around it (spaces, tabs, line breaks); no code, a
// blank one or "TL" in any case is the Turkish lira, "TL"; any other code counts letter for letter.
// One debtor's "TL", " tl" and blank notes are therefore one currency, "USD" and "usd" two.

#include <QString>

namespace notes {

// The code of a stored currency text: "TL" for the Turkish lira, otherwise the trimmed text.
QString CurrencyCode(const QString& stored);

// Whether a stored currency text names the Turkish lira.
bool IsTurkishLira(const QString& stored);

// The same rule in SQL: an expression that gives CurrencyCode of the text column `column`.
QString CurrencyCodeSql(const QString& column);

} // namespace notes

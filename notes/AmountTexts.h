#pragma once
// Amounts as the note form writes its totals: in the caption bars and in a currency box, each
// currency's amount on its own, never one sum of several.

#include "platform/db/Money.h"

#include <QString>
#include <vector>

namespace notes {

// A total as the caption bars write it: the shortest decimal text, decimal comma, no thousands
// separators ("1500", "1500,5").
QString TotalText(db::Money value);

// An amount in its currency (the currency's code, notes/store/Currency.h).
struct CurrencyAmount {
    QString currency;
    db::Money amount;
};

// Amounts of several currencies as a caption bar writes a total: each currency as its total's shortest
// text and its code ("1500 TL", "2500,5 USD"), several joined with " + " ("1000 TL + 2500,5 USD"),
// none as "0 TL"; never one sum of them.
QString CaptionAmounts(const std::vector<CurrencyAmount>& amounts);

// The same as a currency box shows a total: the Turkish lira alone in Turkish form ("1.000,00", none
// as "0,00"), any other currency with its code ("2.500,50 USD"), several joined with " + ".
QString BoxAmounts(const std::vector<CurrencyAmount>& amounts);

} // namespace notes

#pragma once
// A debtor's totals, each in its own currency: its notes, its collections, its unpaid notes and the
// balance (notes less collections). Amounts of different currencies are never added together. The
// note form's captions and the balance list report take their totals from the one statement below.

#include "notes/store/NoteValues.h"
#include "platform/db/Connection.h"

#include <optional>
#include <vector>

namespace notes {

// One debtor's amounts in one currency.
struct CurrencyTotals {
    QString currency;       // the currency's code (CurrencyCode)
    db::Money notes;        // every note, paid or not
    db::Money collections;  // every collection
    db::Money unpaid;       // the unpaid notes
    int noteCount = 0;
    int collectionCount = 0;
    int unpaidCount = 0;
    db::Money balance() const { return notes - collections; }
};

// The statement of the totals: one row per debtor (GENEL_ID) and currency code (PARA_BIRIMI) of its
// notes and collections, with the note total ToplaTUTAR, the collection total ToplaTUTAR1, the unpaid
// total ODENMEMIS and the counts SENET_ADET, ODENEN_ADET and ODENMEMIS_ADET; each total runs over
// its own table, so a debtor with only notes or only collections has rows too. With `debtor`, only
// that debtor's rows (its key written into the text as a number). No order.
QString CurrencyTotalsStatement(std::optional<std::int64_t> debtor = std::nullopt);

// The debtor's totals, one for each currency of its notes and collections: the Turkish lira first,
// then the other codes in their order; none without notes and collections.
std::vector<CurrencyTotals> DebtorTotals(db::Connection& connection, std::int64_t debtor);

} // namespace notes

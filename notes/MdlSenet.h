#pragma once
// Shared routines of the note windows: the note store on the main connection, the debtor list and
// its search, column totals and the texts of amounts in their currencies, warnings, and today's date.
// The windows read and write the note tables only through the note store (notes/store/NoteStore.h).

#include "notes/store/NoteStore.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <QDate>
#include <QString>
#include <vector>

class QLineEdit;

namespace grid {
class Grid;
}

namespace notes {

// Today's date; tests set another day with ScopedToday.
QDate Today();

class ScopedToday {
public:
    explicit ScopedToday(QDate day);
    ~ScopedToday();
    ScopedToday(const ScopedToday&) = delete;
    ScopedToday& operator=(const ScopedToday&) = delete;

private:
    QDate previous_;
};

// The whole number a box or cell holds ("58", " 58 "); nothing for any other text.
std::optional<std::int64_t> WholeNumber(const QString& text);
// The same, only for numbers above 0: a debtor's, note's or collection's key.
std::optional<std::int64_t> KeyNumber(const QString& text);

// Shows a failure in one message: what could not be done (`what`), then the error's number and
// description, then what the user can do.
void ShowFailure(const QString& what, const std::exception& error);

// A warning of the note windows: an information box titled "Uyarı".
void Warn(const QString& text);

// The whole number in `box`; otherwise warns "<what> bir sayı olmalıdır.", puts the focus into the
// box and gives nothing.
std::optional<std::int64_t> RequireWholeNumber(QLineEdit* box, const QString& what);

// The note store on the main connection.
NoteStore MainNoteStore();

// Shows the first debtors (NoteStore::debtors) in the debtor grid (ShowDebtors) and returns them, a
// list that shares its memory with the grid.
DebtorList FillFirstDebtors(grid::Grid& debtors);

// The same for every debtor whose name, identity number and free code begin with the given texts
// (NoteStore::findDebtors). The grid lets its rows go before the search fetches; a caller that keeps
// the list it showed lets it go first too, so that a search over every debtor needs the memory of one
// list, not two.
DebtorList SearchDebtors(grid::Grid& debtors, const QString& name, const QString& identity,
                         const QString& code);

// The sum of the numeric cells of one column (position `column`), over all rows or over the rows
// `first` to `last`; cells that hold no number are skipped. The sum is exact to the ten-thousandth.
// An error goes to the error log routine (user 0, form "Mdlgnl", procedure "SgColumnTotal"), whose
// dialog asks the user: LogErrorRetry repeats the row, LogErrorSkip goes on with the next one, any
// other answer ends the sum with 0.
double ColumnTotal(grid::Grid& grid, int column, bool range, int first, int last);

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

#pragma once
// The note windows' reports: the statements handed to the report runner and the call itself.
//
// The runner takes SQL text, so each value in a statement is written by the program in a fixed
// form: a key as a whole number, the paid state as the digit 0 or 1, a date as a date literal.
// No text from a box or a grid cell enters a statement.

#include <cstdint>
#include <QDate>
#include <QString>

namespace notes {

// The unpaid (paid = 0) or paid notes of a debtor, each row with the whole debtor card: the note
// layouts, the contracts and the envelope.
QString NoteStatement(std::int64_t debtor, int paid);
// The notes of a contract (as NoteStatement), each row with the amount in words of its currency's
// total as TBLTUTARYAZILI holds it when the contract is printed.
QString ContractStatement(std::int64_t debtor, int paid);
// Every debtor with a note or a collection, one row for each currency (PARA_BIRIMI, its code as
// notes/store/Currency.h gives it) of them, with the note total (ToplaTUTAR) and the collection total
// (ToplaTUTAR1) in that currency, each summed over its own table (notes::CurrencyTotalsStatement).
QString BalanceStatement();
// The notes of every debtor in the paid state `paid` that fall due on or before `cutOff`.
QString DueStatement(QDate cutOff, int paid);
// A debtor's notes in the paid state `paid`, summed per creditor text and currency (PARA_BIRIMI, the
// currency's code).
QString WarningStatement(std::int64_t debtor, int paid);
// Each note of a debtor paired with each of its collections.
QString AnalysisStatement(std::int64_t debtor);
// One collection (by its key) with its debtor's card.
QString ReceiptStatement(std::int64_t collection);

// The report call: previews the template `name` of the folder "raporlar/Senet" under the program
// folder with `sql` on the note database. The runner's last four arguments (hide the edit button,
// print directly, the report variables' names and values) stay empty, as the note windows' hidden
// boxes Text4 to Text7 always were: every report opens in the preview with its edit button, nothing
// is printed without the preview, and no report variable is set. Returns when the preview is closed;
// afterwards the window that was active is active again. Throws reportrunner::ReportLibraryError
// when the report library cannot be used, sys::ConfigError when the installation's settings cannot
// be read.
void RunReport(const QString& name, const QString& sql);

} // namespace notes

/*
 * Gathers the helpers the note windows share: the current day, reading numbers from boxes,
 * messages, debtor lists and amount texts. Number reading is layered, with KeyNumber() and
 * RequireWholeNumber() both resting on WholeNumber(). The debtor functions fetch through
 * MainNoteStore(), show the list in the grid and return that list. The day override is the one
 * state kept here between calls.
 */
#include "notes/MdlSenet.h"

#include "app/Mdlgnl.h"
#include "app/Module1.h"
#include "notes/NoteGrids.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/grid/Grid.h"

#include <QLineEdit>
#include <QLocale>
#include <vector>

namespace notes {
namespace {

// The day starts as an invalid QDate, which stands for no override. The reference lets ScopedToday
// write to the same object that Today() reads.
QDate& todayOverride() {
    static QDate day;
    return day;
}

} // namespace

QDate Today() {
    return todayOverride().isValid() ? todayOverride() : QDate::currentDate();
}

// The earlier override is saved before the body replaces it, so nested scopes restore in reverse
// order. An invalid day brings back the real date for the scope.
ScopedToday::ScopedToday(QDate day) : previous_(todayOverride()) {
    todayOverride() = day;
}

ScopedToday::~ScopedToday() {
    todayOverride() = previous_;
}

std::optional<std::int64_t> WholeNumber(const QString& text) {
    bool ok = false;
    // The whole trimmed text must be a number: " 42 " gives 42, while an empty text, "4,2", "12a"
    // or a value beyond 64 bits gives nothing.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<std::int64_t> KeyNumber(const QString& text) {
    const auto n = WholeNumber(text);
    if (!n || *n <= 0)
        return std::nullopt;
    return n;
}

void ShowFailure(const QString& what, const std::exception& error) {
    // The description is inserted last, so a percent sign followed by a digit inside it is not
    // taken for a placeholder.
    const forms::ErrorInfo info = forms::describeError(error);
    forms::msgBox(forms::failureMessage(
                      what, QStringLiteral("Hata Numarası : %1\n%2").arg(info.number).arg(info.description),
                      forms::retryAdvice()),
                  forms::Buttons::Ok, forms::Icon::Critical);
}

void Warn(const QString& text) {
    forms::msgBox(text, forms::Buttons::Ok, forms::Icon::Information, QStringLiteral("Uyarı"));
}

std::optional<std::int64_t> RequireWholeNumber(QLineEdit* box, const QString& what) {
    if (const auto n = WholeNumber(box->text()))
        return n;
    Warn(what + QStringLiteral(" bir sayı olmalıdır."));
    // The focus is set after the message box has closed, so that it stays in the box to be
    // corrected.
    box->setFocus();
    return std::nullopt;
}

NoteStore MainNoteStore() {
    return NoteStore(MainConnection());
}

DebtorList FillFirstDebtors(grid::Grid& debtors) {
    // The old rows stay in the grid if this fetch throws; in SearchDebtors() the grid is already
    // empty by then.
    DebtorList list = MainNoteStore().debtors();
    ShowDebtors(debtors, list);
    return list;
}

DebtorList SearchDebtors(grid::Grid& debtors, const QString& name, const QString& identity,
                         const QString& code) {
    // The rows shown until now are let go before the search fetches.
    debtors.setRowCount(0);
    DebtorList list = MainNoteStore().findDebtors(name, identity, code);
    ShowDebtors(debtors, list);
    return list;
}

double ColumnTotal(grid::Grid& grid, int column, bool range, int first, int last) {
    db::Money total;
    // Data rows count from 1 and both ends are included. A given range is used as it stands, and
    // one with first above last adds up to 0.
    const int from = range ? first : 1;
    const int to = range ? last : grid.rowCount();
    for (int row = from; row <= to; ++row) {
        // Repeats one cell until it is read or given up. The addition is the last step of an
        // attempt, so a retry does not count the cell twice.
        for (;;) {
            try {
                const db::Value v = grid.cell(row, column);
                switch (v.type()) {
                case db::Value::Type::Money:
                case db::Value::Type::Int:
                case db::Value::Type::Double:
                    total += v.toMoney();
                    break;
                case db::Value::Type::Text:
                    if (const auto m = db::Money::parse(v.toString()))
                        total += *m;
                    break;
                default:
                    break; // empty, a date, yes/no: not a number
                }
                // The breaks above leave only the switch; this one ends the attempts and moves on
                // to the next row.
                break;
            } catch (const std::exception& e) {
                const int choice = LogError(e, 0, QStringLiteral("Mdlgnl"), QStringLiteral("SgColumnTotal"));
                if (choice == LogErrorRetry)
                    continue;
                if (choice == LogErrorSkip)
                    break;
                // Any other answer drops the sum gathered so far as well.
                return 0;
            }
        }
    }
    // Adding in Money keeps the sum exact; it becomes a double only here.
    return total.toDouble();
}

QString TotalText(db::Money value) {
    QString text = value.toPlainString();
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

namespace {

QString joined(const std::vector<CurrencyAmount>& amounts) {
    QStringList parts;
    for (const CurrencyAmount& a : amounts)
        parts << a.amount.toTurkishString() + u' ' + a.currency;
    return parts.join(QStringLiteral(" + "));
}

} // namespace

QString CaptionAmounts(const std::vector<CurrencyAmount>& amounts) {
    if (amounts.empty())
        return QStringLiteral("0 TL");
    QStringList parts;
    for (const CurrencyAmount& a : amounts)
        parts << TotalText(a.amount) + u' ' + a.currency;
    return parts.join(QStringLiteral(" + "));
}

QString BoxAmounts(const std::vector<CurrencyAmount>& amounts) {
    if (amounts.empty())
        return db::Money().toTurkishString();
    // A single TL amount is shown without its currency. One amount in another currency, or several
    // amounts, carry their codes, joined by plus signs.
    if (amounts.size() == 1 && amounts.front().currency == u"TL")
        return amounts.front().amount.toTurkishString();
    return joined(amounts);
}

} // namespace notes

/*
 * Fills the debtor grid from the note store, ties grid rows to the values of the list they show,
 * and sums a column. KeyRowsByPlace stores each value's place as its row key, and CurrentPlace
 * reads that key back, so a command finds its value through the key and not the row number.
 */
#include "notes/NoteGrids.h"

#include "app/Mdlgnl.h"
#include "notes/MainStore.h"

namespace notes {

db::Value ShownCell(db::Value value) {
    using T = db::Value::Type;
    // A text that was written but is empty is not null, so it passes through unchanged.
    if ((value.type() == T::Text && value.toString().isNull()) ||
        (value.type() == T::Date && !value.toDate().isValid()))
        return {};
    return value;
}

void KeyRowsByPlace(grid::Grid& grid, size_t count) {
    std::vector<db::Value> keys;
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i)
        keys.emplace_back(static_cast<long long>(i));
    grid.setRowKeys(std::move(keys));
}

DebtorList FillFirstDebtors(grid::Grid& debtors) {
    DebtorList list = MainNoteStore().debtors();
    ShowValues(debtors, list);
    return list;
}

DebtorList SearchDebtors(grid::Grid& debtors, const QString& name, const QString& identity,
                         const QString& code) {
    // The rows shown until now are let go before the search fetches.
    debtors.setRowCount(0);
    // If the search throws, the grid stays empty.
    DebtorList list = MainNoteStore().findDebtors(name, identity, code);
    ShowValues(debtors, list);
    return list;
}

std::optional<size_t> CurrentPlace(const grid::Grid& grid, size_t count) {
    const int row = grid.currentRow();
    if (row == 0)
        return std::nullopt;
    const db::Value key = grid.rowKey(row);
    // A row without a key belongs to no list value.
    if (key.isNull())
        return std::nullopt;
    const std::int64_t at = key.toInt();
    // With count 3 the keys 0 to 2 pass; a key of 3 gives none instead of reading past the list.
    if (at < 0 || static_cast<size_t>(at) >= count)
        return std::nullopt;
    return static_cast<size_t>(at);
}

db::Money ColumnTotal(grid::Grid& grid, int column, bool range, int first, int last) {
    db::Money total;
    const int from = range ? first : 1;
    const int to = range ? last : grid.rowCount();
    for (int row = from; row <= to; ++row) {
        // Runs once for each row unless the user asks for a retry.
        for (;;) {
            try {
                // The cell is read and converted before the total changes, so a repeated row is
                // not added twice.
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
                break;
            } catch (const std::exception& e) {
                const int choice = LogError(e, 0, QStringLiteral("Mdlgnl"), QStringLiteral("SgColumnTotal"));
                if (choice == LogErrorRetry)
                    continue;
                if (choice == LogErrorSkip)
                    break;
                // The sum gathered so far is dropped, not returned in part.
                return db::Money();
            }
        }
    }
    return total;
}

} // namespace notes

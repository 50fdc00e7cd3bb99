#include "notes/NoteGrids.h"

#include <memory>

namespace notes {
namespace {

// The column of a debtor card that a grid column shows: its key, one of its texts, or none.
struct CardColumn {
    static constexpr int Key = -1;
    static constexpr int None = -2;
    int text = None; // otherwise an index into DebtorCard::TextFields
};

// The cards of a debtor list as a grid's rows, each cell read from the list when it is shown.
class DebtorRows : public grid::RowSource {
public:
    DebtorRows(DebtorList debtors, std::vector<CardColumn> columns)
        : debtors_(std::move(debtors)), columns_(std::move(columns)) {}

    int rowCount() const override { return static_cast<int>(debtors_.size()); }
    db::Value cell(int row, int column) const override {
        if (column < 1 || column > static_cast<int>(columns_.size()))
            return {};
        const auto place = static_cast<size_t>(row);
        const CardColumn c = columns_[static_cast<size_t>(column - 1)];
        if (c.text == CardColumn::None)
            return {};
        if (c.text == CardColumn::Key)
            return db::Value(static_cast<long long>(debtors_.id(place)));
        // A text as the table holds it: Null for a column that holds no value.
        const QString text = debtors_.text(place, static_cast<size_t>(c.text));
        return text.isNull() ? db::Value() : db::Value(text);
    }

private:
    DebtorList debtors_; // shares the rows of the list it was made from
    std::vector<CardColumn> columns_;
};

} // namespace

void ShowDebtors(grid::Grid& grid, const DebtorList& debtors) {
    std::vector<CardColumn> columns;
    for (int c = 1; c <= grid.columnCount(); ++c) {
        const QString& key = grid.column(c).key;
        if (key.compare(u"ID", Qt::CaseInsensitive) == 0) {
            columns.push_back({CardColumn::Key});
            continue;
        }
        if (const std::optional<size_t> field = DebtorCard::fieldIndex(key))
            columns.push_back({static_cast<int>(*field)});
        else if (debtors.empty())
            columns.push_back({CardColumn::None});
        else
            throw db::FieldNotFound(QStringLiteral("Kayıt kümesinde %1 alanı yok.").arg(key));
    }
    grid.showRows(std::make_shared<DebtorRows>(debtors, std::move(columns)));
    KeyRowsByPlace(grid, debtors.size());
}

void KeyRowsByPlace(grid::Grid& grid, size_t count) {
    std::vector<db::Value> keys;
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i)
        keys.emplace_back(static_cast<long long>(i));
    grid.setRowKeys(std::move(keys));
}

std::optional<size_t> CurrentPlace(const grid::Grid& grid, size_t count) {
    const int row = grid.currentRow();
    if (row == 0)
        return std::nullopt;
    const db::Value key = grid.rowKey(row);
    if (key.isNull())
        return std::nullopt;
    const std::int64_t at = key.toInt();
    if (at < 0 || static_cast<size_t>(at) >= count)
        return std::nullopt;
    return static_cast<size_t>(at);
}

} // namespace notes

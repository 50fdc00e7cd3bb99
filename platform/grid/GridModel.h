#pragma once
// The rows and columns behind a grid, for Qt's model/view.
//
// Model column 0 is the empty row-selector column; model columns 1 to n are the data columns of the
// layout in their collection order. Model rows are the data rows. Values are kept as the data layer
// gives them (Null stays Null and shows as an empty cell; money stays exact).
//
// Rows come either as values of their own (replaceRows, setDataRowCount) or as a range of a query's
// packed rows (showRows), which the model shares with the recordset instead of copying them: a cell
// is decoded when it is asked for. A cell of a shared row that is changed takes its row into the
// model's own keeping.

#include "platform/db/PackedRows.h"
#include "platform/db/Value.h"
#include "platform/grid/ColumnLayout.h"

#include <QAbstractTableModel>
#include <memory>
#include <unordered_map>
#include <vector>

namespace grid {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = std::vector<db::Value>; // data columns 1 to n, at indexes 0 to n - 1

    explicit GridModel(QObject* parent = nullptr);

    void setLayout(std::vector<ColumnLayout> layout);
    const std::vector<ColumnLayout>& layout() const { return layout_; }
    ColumnLayout& layoutAt(int column); // 1-based data column

    int dataRowCount() const { return shared_.count + static_cast<int>(rows_.size()); }
    int dataColumnCount() const { return static_cast<int>(layout_.size()); }
    // Removes rows beyond `count` or appends empty ones.
    void setDataRowCount(int count);
    // Replaces every row at once; rows shorter than the layout are padded with Null.
    void replaceRows(std::vector<Row> rows);
    // Replaces every row at once by the packed rows from `first` on, data column c showing the field
    // fieldOf[c - 1] (-1: none, Null), shared with whoever else holds them.
    void showRows(std::shared_ptr<const db::PackedRows> rows, std::size_t first, std::vector<int> fieldOf);

    // row 0-based, column 1-based.
    db::Value value(int row, int column) const;
    void setValue(int row, int column, const db::Value& value);

    // The text a cell shows for its column's display type.
    static QString displayText(const db::Value& value, DisplayType type);
    // Whether a value reads as "yes" in a yes/no column: a true flag, a non-zero number, a text that
    // reads as a non-zero number or as "true"; Null and anything else read as "no".
    static bool truthOf(const db::Value& value);

    // A value per row that no column shows (a database row's own identity), so that a handler can
    // name exactly one stored row. Rows without a key read as Null; replacing the rows drops the keys.
    void setRowKeys(std::vector<db::Value> keys);
    const db::Value& rowKey(int row) const; // row 0-based

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A user's edit changed a cell (row 0-based, column 1-based).
    void cellEdited(int row, int column);

private:
    // The shared rows shown first: packed rows first to first + count - 1.
    struct SharedRows {
        std::shared_ptr<const db::PackedRows> rows;
        std::size_t first = 0;
        int count = 0;
        std::vector<int> fieldOf; // by data column - 1
    };

    // Drops every row.
    void clearRows();
    // The row's cells in the model's own keeping, taken from the shared rows on the first change.
    Row& ownRow(int row);

    std::vector<ColumnLayout> layout_;
    SharedRows shared_;
    std::unordered_map<int, Row> changed_; // shared rows with a changed cell, by row
    std::vector<Row> rows_;                // the rows after the shared ones
    std::vector<db::Value> rowKeys_;
};

} // namespace grid

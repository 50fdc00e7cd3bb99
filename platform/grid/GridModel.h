#pragma once
// The rows and columns behind a grid, for Qt's model/view.
//
// Model column 0 is the empty row-selector column; model columns 1 to n are the data columns of the
// layout in their collection order. Model rows are the data rows. Values are kept as the data layer
// gives them (Null stays Null and shows as an empty cell; money stays exact).
//
// Rows come from a row source (showRows; RowSource.h), such as a query's packed rows or a list of
// values, which the model shares with whoever else holds it instead of copying it: a cell is read from
// the source when it is asked for. A cell of a source's row that is changed takes its row into the
// model's own keeping, as do the empty rows appended after the source's (setDataRowCount).

#include "platform/db/Value.h"
#include "platform/grid/ColumnLayout.h"
#include "platform/grid/RowSource.h"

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

    int dataRowCount() const { return sharedCount_ + static_cast<int>(rows_.size()); }
    int dataColumnCount() const { return static_cast<int>(layout_.size()); }
    // Removes rows beyond `count` or appends empty ones.
    void setDataRowCount(int count);
    // Replaces every row at once by the rows of `source`, shared with whoever else holds it.
    void showRows(std::shared_ptr<const RowSource> source);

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
    // Drops every row.
    void clearRows();
    // The row's cells in the model's own keeping, taken from the source on the first change.
    Row& ownRow(int row);

    std::vector<ColumnLayout> layout_;
    // The source's rows, shown first: as many as it had when it was shown, or fewer once rows were
    // taken away.
    std::shared_ptr<const RowSource> source_;
    int sharedCount_ = 0;
    std::unordered_map<int, Row> changed_; // source rows with a changed cell, by row
    std::vector<Row> rows_;                // the rows after the source's
    std::vector<db::Value> rowKeys_;
};

} // namespace grid

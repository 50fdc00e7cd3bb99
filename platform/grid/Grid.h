#pragma once
// The grid control of the program's windows.
//
// Addressing, as the windows' handlers use it:
// - rows: 1 to rowCount() are the data rows; row 0 is the heading row, whose cells are the column
//   captions. currentRow() is 0 while the grid has no data row, so reading the cells of the current
//   row of an empty grid gives the captions, and a handler can compare a cell with its caption to
//   tell that there is no row;
// - columns: position 0 is the empty row-selector column at the left (caption and cells empty);
//   1 to columnCount() are the data columns of the layout, in the order of the column collection.
//   columnCount() does not count the selector column.
//
// Columns and rows have display positions of their own (the user or the column chooser may move
// them); the collections keep their order and cells keep their addresses when positions change.
// Frozen columns (ColumnLayout::frozen) and the columns shown left of them stay at the left edge
// while the other columns scroll sideways beneath them.
// Keys: the arrows, Home/End and PgUp/PgDn move within the grid; Tab and Shift+Tab leave it for
// the next and previous control of its window, as in any other control.
// Above the columns stand the caption bar (hidden while its text is empty) and the grouping area
// with its prompt.
//
// The grid's exports (spreadsheet, XML, text; GridExport.h) write the columns and rows in their
// display order, with the captions, types and hidden flags of the layout.

#include "platform/db/Recordset.h"
#include "platform/db/Value.h"
#include "platform/grid/ColumnLayout.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/RowSource.h"

#include <memory>
#include <QWidget>
#include <vector>

class QLabel;
class QTableView;

namespace grid {

class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    // Column layout and collection (index 1 to columnCount(), in collection order).
    void setColumns(std::vector<ColumnLayout> layout);
    int columnCount() const;
    const ColumnLayout& column(int index) const;
    int columnIndex(const QString& key) const; // 0 when no column has that key
    void setColumnCaption(int index, const QString& caption);
    bool isColumnHidden(int index) const;
    void setColumnHidden(int index, bool hidden);
    // 1 to columnCount(): the place the column shows at, left to right after the selector column.
    int columnDisplayPosition(int index) const;
    void setColumnDisplayPosition(int index, int position);
    // Width of the row-selector column (330 twips unless set).
    void setSelectorWidthTwips(int twips);

    // Rows.
    int rowCount() const;
    // Setting 0 removes every row; a larger count appends empty rows at the bottom.
    void setRowCount(int count);
    // Replaces every row at once by rows of values (cells of data columns 1 to n), which the grid
    // shows through a source of its own (ValueRows), without showing a half-filled grid; the first row
    // becomes current.
    void setRows(std::vector<GridModel::Row> rows);
    // Replaces every row at once by the records from the current one to the last, each column
    // showing the field its key names, and leaves the recordset at its end; the first row becomes
    // current. The rows of a query are shared with the recordset, not copied. Throws
    // db::FieldNotFound, leaving the grid as it was, when there are records and one column's key
    // names no field of them. The rows shown until then are let go here; a caller that fetches anew
    // for a full grid empties it (setRowCount(0)) before its query, so that the memory of the old
    // rows serves the new ones.
    void fillFrom(db::Recordset& records);
    // Replaces every row at once by the rows of `source` (RowSource.h; none: no row), made for the
    // columns as they stand; the grid shares the source instead of copying its cells. The first row
    // becomes current. Every other way of filling the grid comes here.
    void showRows(std::shared_ptr<const RowSource> source);
    // A value per row that no column shows (a stored row's own identity), set after the rows; see
    // GridModel::setRowKeys. Null for a row without one.
    void setRowKeys(std::vector<db::Value> keys);
    db::Value rowKey(int row) const;
    int rowDisplayPosition(int row) const;
    void setRowDisplayPosition(int row, int position);
    // 1 to rowCount(); 0 when there is no data row.
    int currentRow() const;
    void setCurrentRow(int row);

    // Cells by (row, column position); see the addressing rules above.
    db::Value cell(int row, int column) const;
    void setCell(int row, int column, const db::Value& value);
    QString cellText(int row, int column) const;

    // The caption bar above the columns.
    void setCaption(const QString& text);
    QString caption() const;

    // The grouping area above the columns and its prompt.
    void setGroupingPrompt(const QString& prompt);
    QString groupingPrompt() const;
    void setGroupingAreaVisible(bool visible);
    bool isGroupingAreaVisible() const;

    // The style named "Heading": the heading row's font and background.
    void setHeadingStyle(const QFont& font, const QColor& background);

    // Writes the grid into `file` in the format numbered `format` (3 spreadsheet, 1 XML, 2 text) with
    // the option bits `options`; see GridExport.h. Throws grid::ExportError.
    void exportTo(const QString& file, int format, int options) const;

    QTableView* view() const { return view_; }
    GridModel* model() const { return model_; }

signals:
    void currentRowChanged(int row);
    // A user's edit changed a cell (row 1-based, column position).
    void cellEdited(int row, int column);
    void rowClicked(int row);
    void rowDoubleClicked(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After every row was replaced: rows in their own order, the first one current.
    void rowsReplaced();
    void applyColumnWidths();
    void checkColumn(int index) const;
    // Shows the frozen part (a second view over the left edge of the first) as the columns stand.
    void updateFrozenColumns();
    void placeFrozenView();

    QLabel* caption_;
    QLabel* grouping_;
    QTableView* view_;
    QTableView* frozenView_ = nullptr; // the frozen columns, while there are any
    GridModel* model_;
    int selectorWidthTwips_ = 330;
    int lastCurrentRow_ = 0;
};

} // namespace grid

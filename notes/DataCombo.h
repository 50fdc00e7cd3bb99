#pragma once
// The data-bound combo box: a drop-down list whose rows come from a row set, one row per record and
// one column per field, in the row set's order. The box shows the text of its display column; the
// drop-down list shows every column that is not hidden, side by side.
//
// Rows are addressed from 0; -1 is "no row". Changing the selected row, by the user or by
// setSelectedRow(), emits selectedRowChanged() once; binding a new row set never does. Typing
// letters into the closed box selects the first row whose shown text begins with them (without
// regard to case, by the Turkish rules).

#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QElapsedTimer>

class QStandardItemModel;
class QTreeView;

class DataCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DataCombo(QWidget* parent = nullptr);

    // Makes the records of `rows` the list (a snapshot: later changes of the table do not show).
    // The previous list and its selection go; no row is selected afterwards.
    void setDataSource(const db::Recordset& rows);
    int listRowCount() const;
    int listColumnCount() const;

    // The column whose text the box shows (0 unless set).
    int displayColumn() const { return modelColumn(); }
    void setDisplayColumn(int column);
    // Whether a column is left out of the drop-down list.
    bool isColumnHidden(int column) const;
    void setColumnHidden(int column, bool hidden);

    int selectedRow() const { return currentIndex(); }
    // Selects a row; -1, or a row outside the list, selects none.
    void setSelectedRow(int row);

    // The text of a cell; the empty text for a row or column outside the list (row -1 included).
    QString columnText(int row, int column) const;
    // The first row after `startAfter` whose cell in `column` equals `text` (without regard to case,
    // by the Turkish rules); -1 when there is none.
    int findInColumn(const QString& text, int column, int startAfter = -1) const;

signals:
    void selectedRowChanged(int row);

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStandardItemModel* model_;
    QTreeView* view_;
    QList<bool> hidden_;
    int reportedRow_ = -1;
    QString typed_;
    QElapsedTimer typedTimer_;
};

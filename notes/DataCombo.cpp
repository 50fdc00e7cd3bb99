/*
 * Keeps the records as plain text cells in an item model and shows them through a tree view in
 * place of the usual drop-down list. User picks, setSelectedRow and typed letters change the
 * current index, whose signal passes the filter in the constructor before selectedRowChanged goes
 * out. setDataSource and setDisplayColumn block the box's signals, so reportedRow_ must agree with
 * the current row when they finish. Hidden columns are mere flags until showPopup hands them to
 * the view.
 */
#include "notes/DataCombo.h"

#include "platform/db/TurkishText.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent), model_(new QStandardItemModel(this)) {
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setMaxVisibleItems(16);
    // A table view in the drop-down list, so that several columns can show side by side.
    view_ = new QTreeView(this);
    view_->setHeaderHidden(true);
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(model_);
    setView(view_);
    // QComboBox also reports a change when only the shown column changed: only a new row counts.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row == reportedRow_)
            return;
        reportedRow_ = row;
        emit selectedRowChanged(row);
    });
}

void DataCombo::setDataSource(const db::Recordset& rows) {
    const QSignalBlocker blocker(this);
    model_->clear();
    const int columns = rows.fieldCount();
    model_->setColumnCount(columns);
    for (int r = 0; r < rows.recordCount(); ++r) {
        QList<QStandardItem*> cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells.append(new QStandardItem(rows.valueAt(r, c).toString()));
        model_->appendRow(cells);
    }
    hidden_ = QList<bool>(columns, false);
    // A display column past the last field moves back to it: column 4 with three fields becomes 2,
    // and a set without fields gives 0.
    setModelColumn(std::clamp(modelColumn(), 0, std::max(0, columns - 1)));
    // Adding rows to an empty, non-editable combo box makes Qt select row 0, so that selection is
    // undone here.
    setCurrentIndex(-1);
    // The blocked signal did not reach the constructor's filter. Left at 3 from the previous list,
    // reportedRow_ would swallow a first pick of row 3 in the new one.
    reportedRow_ = -1;
}

int DataCombo::listRowCount() const {
    return model_->rowCount();
}

int DataCombo::listColumnCount() const {
    return model_->columnCount();
}

void DataCombo::setDisplayColumn(int column) {
    if (column < 0)
        return;
    // The box keeps its row: QComboBox re-reads the text of the current row in the new column.
    const QSignalBlocker blocker(this);
    const int row = currentIndex();
    setModelColumn(column);
    setCurrentIndex(row);
}

bool DataCombo::isColumnHidden(int column) const {
    return column >= 0 && column < hidden_.size() && hidden_[column];
}

void DataCombo::setColumnHidden(int column, bool hidden) {
    if (column < 0)
        return;
    // With two flags, column 4 grows the list to five and leaves 2 and 3 shown. The next
    // setDataSource starts all flags afresh.
    if (column >= hidden_.size())
        hidden_.resize(column + 1, false);
    hidden_[column] = hidden;
}

void DataCombo::setSelectedRow(int row) {
    setCurrentIndex(row >= 0 && row < model_->rowCount() ? row : -1);
}

QString DataCombo::columnText(int row, int column) const {
    const QStandardItem* cell = row >= 0 && column >= 0 ? model_->item(row, column) : nullptr;
    return cell ? cell->text() : QString();
}

int DataCombo::findInColumn(const QString& text, int column, int startAfter) const {
    if (column < 0 || column >= model_->columnCount())
        return -1;
    for (int row = std::max(0, startAfter + 1); row < model_->rowCount(); ++row) {
        if (db::turkish::equal(model_->item(row, column)->text(), text))
            return row;
    }
    return -1;
}

void DataCombo::showPopup() {
    // The list shows the columns that are not hidden, each as wide as its longest text, and is at
    // least as wide as the box.
    int width = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        view_->setColumnHidden(c, isColumnHidden(c));
        if (!isColumnHidden(c)) {
            view_->resizeColumnToContents(c);
            width += view_->columnWidth(c);
        }
    }
    // Columns of 60 and 90 pixels with a scroll bar of 16 need 60 + 90 + 16 + 8 = 174, so a box
    // 200 wide keeps its 200. This precedes the base call, which sizes the list.
    view_->setMinimumWidth(
        std::max(this->width(), width + view_->verticalScrollBar()->sizeHint().width() + 8));
    QComboBox::showPopup();
}

void DataCombo::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool letters = !text.isEmpty() && text.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Arrows, Enter and shortcuts keep their usual effect, as does a space while no search text
    // exists.
    if (!letters || (text == QLatin1String(" ") && typed_.isEmpty())) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // Letters typed in quick succession make one search text.
    if (!typedTimer_.isValid() || typedTimer_.elapsed() > QApplication::keyboardInputInterval())
        typed_.clear();
    typed_ += text;
    typedTimer_.start();
    const QString wanted = db::turkish::toLower(typed_);
    const int column = modelColumn();
    // Each key searches again from the top with the longer text: "a", then "n" in time, looks for
    // "an". Without a match the selection stays.
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QStandardItem* cell = model_->item(row, column);
        if (cell && db::turkish::toLower(cell->text()).startsWith(wanted)) {
            setCurrentIndex(row);
            break;
        }
    }
    event->accept();
}

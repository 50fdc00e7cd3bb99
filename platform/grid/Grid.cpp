/*
 * Shows rows of values in a table view whose first column is a row selector, and translates
 * between the callers' 1-based rows and the zero-based rows of the model and headers. Setting the
 * columns fixes headings, order, widths and hidden flags; rows then arrive as a shared source
 * through showRows, which resets the row order and announces the current row. The header views
 * hold the display order of rows and columns, while addresses stay those of the model. A second
 * view, created when a frozen column first needs it, lies over the left edge and shares the model
 * and selection of the first. The columns must be set before records are loaded, because loading
 * resolves each column's key to a field.
 */
#include "platform/grid/Grid.h"

#include "platform/db/Errors.h"
#include "platform/db/PackedRows.h"

#include <cmath>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace grid {
namespace {

// A query's packed rows from `first` on (row 1 the first's), data column c showing the field
// fieldOf[c - 1].
class PackedSource : public RowSource {
public:
    // The shared pointer keeps the packed rows alive for as long as the grid shows them, whatever
    // becomes of the recordset. `first` must not exceed their row count, or the subtraction in
    // rowCount() would wrap around.
    PackedSource(std::shared_ptr<const db::PackedRows> rows, std::size_t first, std::vector<int> fieldOf)
        : rows_(std::move(rows)), first_(first), fieldOf_(std::move(fieldOf)) {}

    int rowCount() const override { return static_cast<int>(rows_->rowCount() - first_); }
    // With first_ 3 and fieldOf_ {5, 2}, cell(1, 2) reads field 2 of record 3. Column 0, the
    // selector, and columns past the mapping give an empty value; the row is not checked here.
    db::Value cell(int row, int column) const override {
        if (column < 1 || column > static_cast<int>(fieldOf_.size()))
            return {};
        return rows_->value(first_ + static_cast<std::size_t>(row - 1),
                            fieldOf_[static_cast<std::size_t>(column - 1)]);
    }

private:
    std::shared_ptr<const db::PackedRows> rows_;
    std::size_t first_;
    std::vector<int> fieldOf_;
};

} // namespace

Grid::Grid(QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this)), grouping_(new QLabel(this)), view_(new QTableView(this)),
      model_(new GridModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setAutoFillBackground(true);
    caption_->setContentsMargins(4, 2, 4, 2);
    caption_->setStyleSheet(
        QStringLiteral("QLabel#caption { background: #3d6f9e; color: white; font-weight: bold; }"));
    caption_->hide();

    grouping_->setObjectName(QStringLiteral("grouping"));
    grouping_->setContentsMargins(6, 4, 6, 4);
    grouping_->setStyleSheet(QStringLiteral("QLabel#grouping { background: #8ea9c1; color: white; }"));
    grouping_->hide();

    // The view creates its selection model when it is given a model, so this must come before the
    // connection to selectionModel() below.
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The row header is hidden but still in use: its section order is the display order of the
    // rows, which setRowDisplayPosition changes and rowsReplaced resets.
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionsMovable(true);
    view_->verticalHeader()->setDefaultSectionSize(20);
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->horizontalHeader()->setMinimumSectionSize(8);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->setAlternatingRowColors(true);
    // Tab and Shift+Tab leave the grid for the next and previous control of the window; the arrows,
    // Home/End and PgUp/PgDn move within it.
    view_->setTabKeyNavigation(false);

    layout->addWidget(caption_);
    layout->addWidget(grouping_);
    layout->addWidget(view_, 1);

    // The model's rows start at 0 and the grid's at 1. Columns need no shift, because model column
    // 0 is the selector and data columns start at 1 on both sides.
    connect(model_, &GridModel::cellEdited, this,
            [this](int row, int column) { emit cellEdited(row + 1, column); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                const int row = current.isValid() ? current.row() + 1 : 0;
                // The last announced row is remembered so that this handler and setCurrentRow,
                // which both announce, never report the same row twice in a row.
                if (row != lastCurrentRow_) {
                    lastCurrentRow_ = row;
                    emit currentRowChanged(row);
                }
            });
    connect(view_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { emit rowClicked(i.row() + 1); });
    connect(view_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit rowDoubleClicked(i.row() + 1); });
    // The selector column stays at the left.
    connect(view_->horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int, int) {
        QHeaderView* h = view_->horizontalHeader();
        // If column 1 is dropped at the far left, the selector stands at position 1 and is moved
        // back to 0. That move raises this signal again, but the nested call finds the selector in
        // place and goes no deeper.
        if (h->visualIndex(0) != 0)
            h->moveSection(h->visualIndex(0), 0);
        updateFrozenColumns();
    });
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { updateFrozenColumns(); });
    // Row moves are repeated in the frozen view, whose header has an order of its own; otherwise
    // the two halves of a line would show different rows.
    connect(view_->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int logical, int, int to) {
        if (frozenView_)
            frozenView_->verticalHeader()->moveSection(frozenView_->verticalHeader()->visualIndex(logical),
                                                       to);
    });
    view_->installEventFilter(this);
}

// The resize is only observed. The base class's result is returned, so the view still handles the
// event itself.
bool Grid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Resize)
        placeFrozenView();
    return QWidget::eventFilter(watched, event);
}

// Brings the overlay in line with the main view's columns. It runs after every move, resize, hide
// or new layout, and may be called at any time, since it rebuilds order, widths and hidden flags
// from the main header.
void Grid::updateFrozenColumns() {
    QHeaderView* h = view_->horizontalHeader();
    int lastFrozen = -1; // display position of the rightmost frozen column shown
    for (int c = 1; c <= columnCount(); ++c) {
        // The rightmost frozen column decides, and everything shown left of it is frozen too. With
        // columns shown in the order 1, 2, 3, 4 and only 3 frozen, lastFrozen is 3 and the overlay
        // shows the selector and columns 1 to 3.
        if (model_->layout()[static_cast<size_t>(c - 1)].frozen && !view_->isColumnHidden(c))
            lastFrozen = std::max(lastFrozen, h->visualIndex(c));
    }
    if (lastFrozen < 0) {
        if (frozenView_)
            frozenView_->hide();
        return;
    }
    if (!frozenView_) {
        // A second view of the same rows and selection, without scroll bars, over the left edge.
        frozenView_ = new QTableView(view_);
        frozenView_->setObjectName(QStringLiteral("frozen"));
        frozenView_->setModel(model_);
        // Must follow setModel, which gives the view a selection model of its own. Sharing the
        // main view's one keeps current row and selection the same in both, and lets the
        // constructor's handler hear of changes made in either.
        frozenView_->setSelectionModel(view_->selectionModel());
        frozenView_->setSelectionBehavior(view_->selectionBehavior());
        frozenView_->setSelectionMode(view_->selectionMode());
        frozenView_->setEditTriggers(view_->editTriggers());
        // Keyboard focus stays with the main view, so the overlay is not an additional stop for
        // Tab.
        frozenView_->setFocusPolicy(Qt::NoFocus);
        frozenView_->setFrameShape(QFrame::NoFrame);
        frozenView_->setAlternatingRowColors(view_->alternatingRowColors());
        frozenView_->verticalHeader()->hide();
        frozenView_->verticalHeader()->setDefaultSectionSize(view_->verticalHeader()->defaultSectionSize());
        frozenView_->horizontalHeader()->setSectionsMovable(false);
        frozenView_->horizontalHeader()->setHighlightSections(false);
        frozenView_->horizontalHeader()->setFont(h->font());
        frozenView_->horizontalHeader()->setStyleSheet(h->styleSheet());
        frozenView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozenView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozenView_->setVerticalScrollMode(view_->verticalScrollMode());
        // Both widgets are children of the main view, so the viewport has to be put below the
        // overlay or it could cover it.
        view_->viewport()->stackUnder(frozenView_);
        // The scroll bars drive each other. This does not loop, because a scroll bar set to the
        // value it already has emits nothing.
        connect(frozenView_->verticalScrollBar(), &QAbstractSlider::valueChanged, view_->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(view_->verticalScrollBar(), &QAbstractSlider::valueChanged, frozenView_->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(frozenView_, &QTableView::clicked, this,
                [this](const QModelIndex& i) { emit rowClicked(i.row() + 1); });
        connect(frozenView_, &QTableView::doubleClicked, this,
                [this](const QModelIndex& i) { emit rowDoubleClicked(i.row() + 1); });
        // Rows may have been moved before the overlay existed, so their order is copied once here;
        // later moves arrive through the constructor's connection.
        QHeaderView* rows = view_->verticalHeader();
        for (int v = 0; v < rows->count(); ++v)
            frozenView_->verticalHeader()->moveSection(
                frozenView_->verticalHeader()->visualIndex(rows->logicalIndex(v)), v);
    }
    // The same columns in the same order and widths; those right of the frozen part are left out.
    QHeaderView* fh = frozenView_->horizontalHeader();
    // Going from left to right, positions before v are already final, so each section is fetched
    // from v or further right and no earlier one is disturbed.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (fh->visualIndex(logical) != v)
            fh->moveSection(fh->visualIndex(logical), v);
        frozenView_->setColumnHidden(logical, v > lastFrozen || view_->isColumnHidden(logical));
        frozenView_->setColumnWidth(logical, view_->columnWidth(logical));
    }
    frozenView_->show();
    placeFrozenView();
}

void Grid::placeFrozenView() {
    // isHidden() tells whether the overlay itself was hidden, not whether it is on screen, so it
    // is also placed while the window has not been shown yet.
    if (!frozenView_ || frozenView_->isHidden())
        return;
    int width = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (!frozenView_->isColumnHidden(c))
            width += frozenView_->columnWidth(c);
    }
    const int frame = view_->frameWidth();
    // The overlay covers its own heading as well as the rows, hence the added header height. Its
    // width is limited to the viewport so that it does not run over the vertical scroll bar.
    frozenView_->setGeometry(frame, frame, std::min(width, view_->viewport()->width()),
                             view_->viewport()->height() + view_->horizontalHeader()->height());
}

// The model takes the new layout first, because the column count, hidden flags and widths below
// are all read from it. The header's order is then reset, so that display position equals
// collection index again.
void Grid::setColumns(std::vector<ColumnLayout> layout) {
    model_->setLayout(std::move(layout));
    QHeaderView* h = view_->horizontalHeader();
    for (int i = 0; i < model_->columnCount(); ++i) {
        if (h->visualIndex(i) != i)
            h->moveSection(h->visualIndex(i), i);
    }
    for (int c = 1; c <= columnCount(); ++c)
        view_->setColumnHidden(c, model_->layout()[static_cast<size_t>(c - 1)].hidden);
    // The selector has no entry in the layout, so the loop above does not reach it and it is shown
    // explicitly.
    view_->setColumnHidden(0, false);
    applyColumnWidths();
    updateFrozenColumns();
}

void Grid::applyColumnWidths() {
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    auto px = [dpi](int twips) {
        // A twip is 1/1440 inch: at 96 dpi the default selector width of 330 twips gives 22 pixels
        // and a 1200 twip column gives 80.
        return static_cast<int>(std::lround(twips * dpi / 1440.0));
    };
    view_->setColumnWidth(0, px(selectorWidthTwips_));
    for (int c = 1; c <= columnCount(); ++c)
        view_->setColumnWidth(c, px(model_->layout()[static_cast<size_t>(c - 1)].widthTwips));
}

int Grid::columnCount() const {
    return model_->dataColumnCount();
}

// Position 0 is refused too: the selector has no layout entry, and index - 1 would fall before the
// start of the vector.
void Grid::checkColumn(int index) const {
    if (index < 1 || index > columnCount())
        throw std::out_of_range("grid column index out of range");
}

const ColumnLayout& Grid::column(int index) const {
    checkColumn(index);
    return model_->layout()[static_cast<size_t>(index - 1)];
}

// Keys are compared without regard to case, and the first match in collection order wins when two
// columns share a key.
int Grid::columnIndex(const QString& key) const {
    for (int c = 1; c <= columnCount(); ++c) {
        if (model_->layout()[static_cast<size_t>(c - 1)].key.compare(key, Qt::CaseInsensitive) == 0)
            return c;
    }
    return 0;
}

void Grid::setColumnCaption(int index, const QString& caption) {
    model_->layoutAt(index).caption = caption;
    // The layout was changed behind the views' backs, so the model's signal is raised here to make
    // them redraw the heading. Section numbers equal column indexes because section 0 is the
    // selector.
    emit model_->headerDataChanged(Qt::Horizontal, index, index);
}

bool Grid::isColumnHidden(int index) const {
    return column(index).hidden;
}

// The flag is kept in both places: the layout answers isColumnHidden and the exports, the view
// does the hiding.
void Grid::setColumnHidden(int index, bool hidden) {
    model_->layoutAt(index).hidden = hidden;
    view_->setColumnHidden(index, hidden);
    updateFrozenColumns();
}

int Grid::columnDisplayPosition(int index) const {
    checkColumn(index);
    // No shift is needed: the selector always holds position 0, so the first data column shown is
    // at 1.
    return view_->horizontalHeader()->visualIndex(index);
}

void Grid::setColumnDisplayPosition(int index, int position) {
    checkColumn(index);
    // Out-of-range positions are pulled to the nearest end, so 0 becomes 1 and the selector's
    // place cannot be taken.
    position = std::clamp(position, 1, columnCount());
    QHeaderView* h = view_->horizontalHeader();
    if (h->visualIndex(index) != position)
        h->moveSection(h->visualIndex(index), position);
}

void Grid::setSelectorWidthTwips(int twips) {
    selectorWidthTwips_ = twips;
    // Reapplies the whole layout, so data columns return to their layout widths as well.
    applyColumnWidths();
}

int Grid::rowCount() const {
    return model_->dataRowCount();
}

void Grid::setRowCount(int count) {
    model_->setDataRowCount(count);
}

void Grid::setRows(std::vector<GridModel::Row> rows) {
    showRows(std::make_shared<ValueRows>(std::move(rows)));
}

void Grid::fillFrom(db::Recordset& records) {
    // An empty result clears the grid before any key is looked up, so a key without a field raises
    // nothing here.
    if (records.eof()) {
        showRows(nullptr);
        return;
    }
    // All keys are resolved before the grid or the recordset is touched, so an exception leaves
    // both as they were.
    std::vector<int> fieldOf;
    fieldOf.reserve(static_cast<size_t>(columnCount()));
    for (int c = 1; c <= columnCount(); ++c) {
        const QString& key = column(c).key;
        const int field = records.fieldIndex(key);
        if (field < 0)
            throw db::FieldNotFound(QStringLiteral("Sonuçta '%1' alanı yok.").arg(key));
        fieldOf.push_back(field);
    }
    if (records.bof())
        throw db::RecordsetStateError(QStringLiteral("Geçerli kayıt yok (BOF veya EOF)."));
    // Must be read before the recordset is moved below. Positions count from 0: with 10 records
    // and position 3, the grid gets 7 rows and its row 1 is record 3.
    const int first = records.position();
    std::shared_ptr<const RowSource> source;
    if (const auto& packed = records.packedRows()) {
        source = std::make_shared<PackedSource>(packed, static_cast<size_t>(first), std::move(fieldOf));
    } else {
        // An updatable recordset's rows may still change: the grid keeps a copy.
        std::vector<GridModel::Row> rows;
        rows.reserve(static_cast<size_t>(records.recordCount() - first));
        for (int r = first; r < records.recordCount(); ++r) {
            GridModel::Row& row = rows.emplace_back();
            row.reserve(fieldOf.size());
            for (const int field : fieldOf)
                row.push_back(records.valueAt(r, field));
        }
        source = std::make_shared<ValueRows>(std::move(rows));
    }
    // Leaves the recordset past its last record. This comes before showRows, whose
    // currentRowChanged signal may run handlers that look at the recordset.
    records.moveLast();
    records.moveNext();
    showRows(std::move(source));
}

void Grid::showRows(std::shared_ptr<const RowSource> source) {
    model_->showRows(std::move(source));
    rowsReplaced();
}

// Returns rows moved earlier to their natural order, which the frozen view follows through the
// sectionMoved connection, and then makes row 1 current, or none when the grid is empty.
void Grid::rowsReplaced() {
    QHeaderView* v = view_->verticalHeader();
    for (int i = 0; i < model_->rowCount(); ++i) {
        if (v->visualIndex(i) != i)
            v->moveSection(v->visualIndex(i), i);
    }
    lastCurrentRow_ = -1; // the rows are new: the current row is announced again
    setCurrentRow(rowCount() > 0 ? 1 : 0);
}

void Grid::setRowKeys(std::vector<db::Value> keys) {
    model_->setRowKeys(std::move(keys));
}

db::Value Grid::rowKey(int row) const {
    return model_->rowKey(row - 1);
}

int Grid::rowDisplayPosition(int row) const {
    if (row < 1 || row > rowCount())
        throw std::out_of_range("grid row out of range");
    return view_->verticalHeader()->visualIndex(row - 1) + 1;
}

void Grid::setRowDisplayPosition(int row, int position) {
    if (row < 1 || row > rowCount())
        throw std::out_of_range("grid row out of range");
    // Safe from an empty range, since the check above has already thrown when there are no rows.
    // Moving row 3 to position 1 in an unmoved grid becomes moveSection(2, 0).
    position = std::clamp(position, 1, rowCount());
    QHeaderView* v = view_->verticalHeader();
    v->moveSection(v->visualIndex(row - 1), position - 1);
}

int Grid::currentRow() const {
    if (rowCount() == 0)
        return 0;
    const QModelIndex current = view_->selectionModel()->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void Grid::setCurrentRow(int row) {
    // Any row outside the data, 0 included, means no current row rather than an error.
    if (row < 1 || row > rowCount()) {
        view_->selectionModel()->clearCurrentIndex();
        view_->clearSelection();
        // Clearing a valid index has already announced 0 through the constructor's handler. When
        // there was no index to clear, nothing was emitted, and the change is announced here.
        if (lastCurrentRow_ != 0) {
            lastCurrentRow_ = 0;
            emit currentRowChanged(0);
        }
        return;
    }
    // The current cell should lie in a column that is shown, so the first one not hidden, in
    // collection order, is taken. When all data columns are hidden, the selector column serves.
    int column = 1;
    while (column <= columnCount() && view_->isColumnHidden(column))
        ++column;
    if (column > columnCount())
        column = 0;
    view_->selectionModel()->setCurrentIndex(model_->index(row - 1, column),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

db::Value Grid::cell(int row, int column) const {
    if (column < 0 || column > columnCount())
        throw std::out_of_range("grid column out of range");
    // The heading row is answered before the row range is checked, so cell(currentRow(), c) also
    // works on an empty grid, where currentRow() is 0.
    if (row == 0)
        return column == 0 ? db::Value(QString())
                           : db::Value(model_->layout()[static_cast<size_t>(column - 1)].caption);
    if (row < 0 || row > rowCount())
        throw std::out_of_range("grid row out of range");
    if (column == 0)
        return db::Value(QString());
    return model_->value(row - 1, column);
}

void Grid::setCell(int row, int column, const db::Value& value) {
    // Stricter than cell(): captions and the selector column can be read but not written here.
    if (row < 1 || row > rowCount() || column < 1 || column > columnCount())
        throw std::out_of_range("grid cell out of range");
    model_->setValue(row - 1, column, value);
}

QString Grid::cellText(int row, int column) const {
    const db::Value v = cell(row, column);
    // Captions are not formatted by the column's type, and for column 0 the lookup below would use
    // index -1.
    if (row == 0 || column == 0)
        return v.toString();
    return GridModel::displayText(v, model_->layout()[static_cast<size_t>(column - 1)].type);
}

void Grid::setCaption(const QString& text) {
    caption_->setText(text);
    caption_->setVisible(!text.isEmpty());
}

QString Grid::caption() const {
    return caption_->text();
}

void Grid::setGroupingPrompt(const QString& prompt) {
    grouping_->setText(prompt);
    grouping_->setVisible(!prompt.isEmpty());
}

QString Grid::groupingPrompt() const {
    return grouping_->text();
}

// Changes only the visibility. A later setGroupingPrompt decides it anew from whether its text is
// empty.
void Grid::setGroupingAreaVisible(bool visible) {
    grouping_->setVisible(visible);
}

bool Grid::isGroupingAreaVisible() const {
    // Reports the area's own state, so the answer is right even before the window is shown.
    return !grouping_->isHidden();
}

void Grid::setHeadingStyle(const QFont& font, const QColor& background) {
    const QString style =
        QStringLiteral(
            "QHeaderView::section { background-color: %1; padding: 2px; border: 1px solid #c0c0c0; }")
            .arg(background.name());
    // The frozen view may not exist yet; when it is created, updateFrozenColumns copies font and
    // style from the main header.
    for (QTableView* v : {view_, frozenView_}) {
        if (!v)
            continue;
        v->horizontalHeader()->setFont(font);
        v->horizontalHeader()->setStyleSheet(style);
    }
}

} // namespace grid

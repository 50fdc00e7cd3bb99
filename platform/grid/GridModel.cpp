/*
 * Serves a grid's cells to Qt views from three stores: rows read through from a shared source,
 * whole-row copies that stand in for source rows once a cell in them changes, and rows appended
 * after the source's. Reads go through value(), which picks the store by row number: rows below
 * sharedCount_ belong to the source or its copies, the rest to rows_. Both write paths go through
 * ownRow(), so the shared source itself is not written to. Changes to the rows sit between Qt's
 * begin and end calls, which keeps attached views in step.
 */
#include "platform/grid/GridModel.h"

#include "platform/db/Errors.h"

#include <QLocale>
#include <stdexcept>

namespace grid {
namespace {

// rowKey() returns a reference, so the Null it gives for a row without a key has to outlive the
// call.
const db::Value& nullValue() {
    static const db::Value null;
    return null;
}

bool isTrue(const db::Value& v) {
    switch (v.type()) {
    case db::Value::Type::Null:
        return false;
    case db::Value::Type::Text: {
        // A number is tried first, in the C locale whatever the user's settings: " 2 " reads as
        // true and "0.0" as false, while "evet", neither a number nor "true", reads as false.
        const QString t = v.toString().trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d != 0;
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    default:
        // A value that has no boolean reading throws, and counts as no, so that showing a cell
        // does not fail.
        try {
            return v.toBool();
        } catch (const db::Error&) {
            return false;
        }
    }
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

bool GridModel::truthOf(const db::Value& value) {
    return isTrue(value);
}

void GridModel::setRowKeys(std::vector<db::Value> keys) {
    // Extra keys are dropped and absent ones become Null. The count is taken now, so the rows must
    // be in place before their keys.
    keys.resize(static_cast<size_t>(dataRowCount()));
    rowKeys_ = std::move(keys);
}

const db::Value& GridModel::rowKey(int row) const {
    if (row < 0 || row >= static_cast<int>(rowKeys_.size()))
        return nullValue();
    return rowKeys_[static_cast<size_t>(row)];
}

void GridModel::setLayout(std::vector<ColumnLayout> layout) {
    beginResetModel();
    layout_ = std::move(layout);
    // Cells are kept by position, not by column identity: going from three columns to five adds
    // two Null cells at the end of each row held here. Untouched source rows need nothing, as they
    // are read by column number.
    for (Row& r : rows_)
        r.resize(layout_.size());
    for (auto& [row, cells] : changed_)
        cells.resize(layout_.size());
    endResetModel();
}

// The entry is handed out for changing in place, and no signal is sent from here.
ColumnLayout& GridModel::layoutAt(int column) {
    if (column < 1 || column > dataColumnCount())
        throw std::out_of_range("grid column out of range");
    return layout_[static_cast<size_t>(column - 1)];
}

// With 10 source rows and 2 appended ones, a count of 11 cuts rows_ to one row. A count of 6
// empties rows_, lowers sharedCount_ to 6 and drops the changed copies from row 6 up. Growing to 8
// afterwards appends two empty rows, 6 and 7; the source's own rows there stay hidden. A negative
// count acts as 0.
void GridModel::setDataRowCount(int count) {
    count = std::max(0, count);
    const int now = dataRowCount();
    if (count == 0 && now > 0) {
        beginRemoveRows({}, 0, now - 1);
        clearRows();
        endRemoveRows();
    } else if (count < now) {
        beginRemoveRows({}, count, now - 1);
        if (count <= sharedCount_) {
            std::vector<Row>().swap(rows_);
            sharedCount_ = count;
            std::erase_if(changed_, [count](const auto& entry) { return entry.first >= count; });
        } else {
            rows_.resize(static_cast<size_t>(count - sharedCount_));
        }
        // Keys are cut with their rows, so that a row appended later does not take over the key of
        // a removed one.
        if (rowKeys_.size() > static_cast<size_t>(count))
            rowKeys_.resize(static_cast<size_t>(count));
        endRemoveRows();
    } else if (count > now) {
        beginInsertRows({}, now, count - 1);
        rows_.resize(static_cast<size_t>(count - sharedCount_), Row(layout_.size()));
        endInsertRows();
    }
}

// Sends no signals, so a caller wraps it in a model reset or a row removal. Swapping with an empty
// vector gives the memory back, which clear() need not do.
void GridModel::clearRows() {
    source_.reset();
    sharedCount_ = 0;
    changed_.clear();
    std::vector<Row>().swap(rows_);
    std::vector<db::Value>().swap(rowKeys_);
}

void GridModel::showRows(std::shared_ptr<const RowSource> source) {
    beginResetModel();
    clearRows();
    // A null or empty source leaves the model with no rows and source_ unset; value() uses source_
    // only for rows below sharedCount_, which is then 0.
    if (source && source->rowCount() > 0) {
        sharedCount_ = source->rowCount();
        source_ = std::move(source);
    }
    endResetModel();
}

db::Value GridModel::value(int row, int column) const {
    if (row < 0 || row >= dataRowCount() || column < 1 || column > dataColumnCount())
        return {};
    const auto c = static_cast<size_t>(column - 1);
    // rows_ counts from the end of the source's rows: with 10 of those, row 11 is rows_[1].
    if (row >= sharedCount_)
        return rows_[static_cast<size_t>(row - sharedCount_)][c];
    if (!changed_.empty()) {
        if (const auto it = changed_.find(row); it != changed_.end())
            return it->second[c];
    }
    return source_->cell(row + 1, column);
}

GridModel::Row& GridModel::ownRow(int row) {
    if (row >= sharedCount_)
        return rows_[static_cast<size_t>(row - sharedCount_)];
    if (const auto it = changed_.find(row); it != changed_.end())
        return it->second;
    // The whole row is copied, since a row found in changed_ is no longer looked up in the source.
    // It is not in changed_ yet, so value() still reads the source here.
    Row cells;
    cells.reserve(layout_.size());
    for (int c = 1; c <= dataColumnCount(); ++c)
        cells.push_back(value(row, c));
    return changed_.emplace(row, std::move(cells)).first->second;
}

// The program's own way to change a cell: it ignores the column's readOnly flag and does not emit
// cellEdited, unlike setData().
void GridModel::setValue(int row, int column, const db::Value& value) {
    if (row < 0 || row >= dataRowCount() || column < 1 || column > dataColumnCount())
        throw std::out_of_range("grid cell out of range");
    ownRow(row)[static_cast<size_t>(column - 1)] = value;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

QString GridModel::displayText(const db::Value& value, DisplayType type) {
    using T = db::Value::Type;
    switch (value.type()) {
    case T::Null:
        return {};
    case T::Date:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case T::DateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case T::Blob:
        return {};
    default:
        break;
    }
    if (type == DisplayType::Currency) {
        switch (value.type()) {
        case T::Money:
            return value.toMoney().toTurkishString();
        case T::Int:
        case T::Double:
            // A number that cannot become an amount is shown as a plain number by the code below.
            try {
                return value.toMoney().toTurkishString();
            } catch (const std::exception&) {
            }
            break;
        case T::Text:
            if (const auto m = db::Money::parse(value.toString()))
                return m->toTurkishString();
            break;
        default:
            break;
        }
    }
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, with the locale's
    // decimal sign.
    if (value.type() == T::Double)
        return QLocale().toString(value.toDouble(), 'g', 15);
    return value.toString();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataRowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataColumnCount() + 1;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() == 0)
        return {};
    const ColumnLayout& col = layout_[static_cast<size_t>(index.column() - 1)];
    // The cell is read only for the roles that show it.
    if (col.type == DisplayType::YesNo) {
        if (role == Qt::CheckStateRole)
            return isTrue(value(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
        // Text roles get nothing, so a yes/no cell shows its check box alone.
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(value(index.row(), index.column()), col.type);
    case Qt::EditRole: {
        const db::Value v = value(index.row(), index.column());
        return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    }
    case Qt::TextAlignmentRole:
        if (col.type == DisplayType::Currency)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() == 0)
        return false;
    const ColumnLayout& col = layout_[static_cast<size_t>(index.column() - 1)];
    if (col.readOnly)
        return false;
    db::Value v;
    if (col.type == DisplayType::YesNo) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only a full check counts as yes; a partly checked state is stored as no.
        v = db::Value(value.toInt() == Qt::Checked);
    } else if (role == Qt::EditRole) {
        // The typed text is stored as it is, whatever type the cell held before; a currency column
        // parses it each time it is shown.
        v = db::Value(value.toString());
    } else {
        return false;
    }
    ownRow(index.row())[static_cast<size_t>(index.column() - 1)] = v;
    emit dataChanged(index, index);
    emit cellEdited(index.row(), index.column());
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Without this empty string, Qt's default header data would number the rows.
    if (orientation == Qt::Vertical)
        return QString();
    if (section <= 0 || section > dataColumnCount())
        return QString();
    return layout_[static_cast<size_t>(section - 1)].caption;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        return f;
    const ColumnLayout& col = layout_[static_cast<size_t>(index.column() - 1)];
    if (col.type == DisplayType::YesNo) {
        if (!col.readOnly)
            f |= Qt::ItemIsUserCheckable;
    } else if (!col.readOnly) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

} // namespace grid

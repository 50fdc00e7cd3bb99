#include "platform/grid/GridModel.h"

#include "platform/db/Errors.h"

#include <QLocale>
#include <stdexcept>

namespace grid {
namespace {

const db::Value& nullValue() {
    static const db::Value null;
    return null;
}

bool isTrue(const db::Value& v) {
    switch (v.type()) {
    case db::Value::Type::Null:
        return false;
    case db::Value::Type::Text: {
        const QString t = v.toString().trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d != 0;
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    default:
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
    keys.resize(rows_.size());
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
    for (Row& r : rows_)
        r.resize(layout_.size());
    endResetModel();
}

ColumnLayout& GridModel::layoutAt(int column) {
    if (column < 1 || column > dataColumnCount())
        throw std::out_of_range("grid column out of range");
    return layout_[static_cast<size_t>(column - 1)];
}

void GridModel::setDataRowCount(int count) {
    count = std::max(0, count);
    const int now = dataRowCount();
    if (count < now) {
        beginRemoveRows({}, count, now - 1);
        rows_.resize(static_cast<size_t>(count));
        if (rowKeys_.size() > rows_.size())
            rowKeys_.resize(rows_.size());
        endRemoveRows();
    } else if (count > now) {
        beginInsertRows({}, now, count - 1);
        rows_.resize(static_cast<size_t>(count), Row(layout_.size()));
        endInsertRows();
    }
}

void GridModel::replaceRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    rowKeys_.clear();
    for (Row& r : rows_)
        r.resize(layout_.size());
    endResetModel();
}

const db::Value& GridModel::value(int row, int column) const {
    if (row < 0 || row >= dataRowCount() || column < 1 || column > dataColumnCount())
        return nullValue();
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column - 1)];
}

void GridModel::setValue(int row, int column, const db::Value& value) {
    if (row < 0 || row >= dataRowCount() || column < 1 || column > dataColumnCount())
        throw std::out_of_range("grid cell out of range");
    rows_[static_cast<size_t>(row)][static_cast<size_t>(column - 1)] = value;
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
    const db::Value& v = value(index.row(), index.column());
    if (col.type == DisplayType::YesNo) {
        if (role == Qt::CheckStateRole)
            return isTrue(v) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v, col.type);
    case Qt::EditRole:
        return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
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
        v = db::Value(value.toInt() == Qt::Checked);
    } else if (role == Qt::EditRole) {
        v = db::Value(value.toString());
    } else {
        return false;
    }
    rows_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column() - 1)] = v;
    emit dataChanged(index, index);
    emit cellEdited(index.row(), index.column());
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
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

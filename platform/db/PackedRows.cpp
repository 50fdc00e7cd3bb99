#include "platform/db/PackedRows.h"

#include "platform/db/ConnectionImpl.h"

#include <algorithm>
#include <cstring>

namespace db {
namespace {

// A cell is one tag byte and what follows it:
//   Null     nothing
//   Integer  the number, zigzag-coded in 7-bit groups, low group first (1 byte up to ±63)
//   Float    the double's 8 bytes
//   Text     the byte count in 7-bit groups, then the UTF-8 bytes
//   Blob     the byte count in 7-bit groups, then the bytes
enum Tag : unsigned char { NullCell, IntegerCell, FloatCell, TextCell, BlobCell };

// The first block's size; each further one doubles up to the largest, so that a few rows take
// little and the last block of a large result leaves at most a megabyte unused.
constexpr std::size_t FirstBlockBytes = 1024;
constexpr std::size_t LargestBlockBytes = std::size_t{1} << 20;

// The bytes of a count in 7-bit groups.
std::size_t countBytes(std::uint64_t n) {
    std::size_t bytes = 1;
    for (; n >= 0x80; n >>= 7)
        ++bytes;
    return bytes;
}

unsigned char* putCount(unsigned char* out, std::uint64_t n) {
    while (n >= 0x80) {
        *out++ = static_cast<unsigned char>(n | 0x80);
        n >>= 7;
    }
    *out++ = static_cast<unsigned char>(n);
    return out;
}

std::uint64_t zigzag(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    return (u << 1) ^ (0 - (u >> 63));
}

std::uint64_t readCount(const unsigned char*& p) {
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = *p++;
        n |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if (b < 0x80)
            return n;
    }
}

const unsigned char* skipCell(const unsigned char* p) {
    switch (*p++) {
    case IntegerCell:
        while (*p++ >= 0x80) {
        }
        return p;
    case FloatCell:
        return p + sizeof(double);
    case TextCell:
    case BlobCell: {
        const std::uint64_t n = readCount(p);
        return p + n;
    }
    default:
        return p;
    }
}

} // namespace

PackedRows::PackedRows(std::vector<ColumnType> types) : types_(std::move(types)) {}

unsigned char* PackedRows::allocate(std::size_t bytes) {
    if (bytes > freeBytes_) {
        const std::size_t size =
            std::max({bytes, FirstBlockBytes, std::min(lastBlockBytes_ * 2, LargestBlockBytes)});
        // Not zeroed: a block's pages take memory only as rows are written into them.
        blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(size));
        free_ = blocks_.back().get();
        freeBytes_ = size;
        lastBlockBytes_ = size;
    }
    unsigned char* at = free_;
    free_ += bytes;
    freeBytes_ -= bytes;
    return at;
}

Value PackedRows::value(std::size_t row, int column) const {
    const unsigned char* p = rows_[row];
    for (int c = 0; c < column; ++c)
        p = skipCell(p);
    const ColumnType type = types_[static_cast<std::size_t>(column)];
    switch (*p++) {
    case IntegerCell: {
        const std::uint64_t z = readCount(p);
        return StatementLease::fromInteger(type, static_cast<std::int64_t>(z >> 1) ^
                                                     -static_cast<std::int64_t>(z & 1));
    }
    case FloatCell: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return StatementLease::fromDouble(type, d);
    }
    case TextCell: {
        const auto n = static_cast<int>(readCount(p));
        return StatementLease::fromText(type, reinterpret_cast<const char*>(p), n);
    }
    case BlobCell: {
        const auto n = static_cast<qsizetype>(readCount(p));
        return QByteArray(reinterpret_cast<const char*>(p), n);
    }
    default:
        return Value();
    }
}

// ---- PackedRowWriter ----

PackedRowWriter::PackedRowWriter(PackedRows& rows, const StatementLease& stmt, std::size_t expectedRows)
    : rows_(rows), stmt_(stmt) {
    rows_.rows_.reserve(expectedRows);
}

PackedRowWriter::~PackedRowWriter() {
    // Room made for many more rows than came is given back.
    if (rows_.rows_.capacity() > 2 * rows_.rows_.size() + 64)
        rows_.rows_.shrink_to_fit();
}

void PackedRowWriter::appendRow() {
    // The row's cells and size first, so that the row is written once, where it stays.
    sqlite3_stmt* s = stmt_.get();
    const int n = rows_.columnCount();
    cells_.resize(static_cast<std::size_t>(n));
    std::size_t size = 0;
    for (int i = 0; i < n; ++i) {
        Cell& cell = cells_[static_cast<std::size_t>(i)];
        cell.storage = sqlite3_column_type(s, i);
        switch (cell.storage) {
        case SQLITE_INTEGER:
            cell.number = zigzag(sqlite3_column_int64(s, i));
            size += 1 + countBytes(cell.number);
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(s, i);
            std::memcpy(&cell.number, &d, sizeof d);
            size += 1 + sizeof d;
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            // The bytes are asked for before their count, so that a text's count is of its UTF-8.
            cell.data = cell.storage == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, i))
                                                    : sqlite3_column_blob(s, i);
            cell.bytes = sqlite3_column_bytes(s, i);
            size +=
                1 + countBytes(static_cast<std::uint64_t>(cell.bytes)) + static_cast<std::size_t>(cell.bytes);
            break;
        default:
            size += 1;
            break;
        }
    }
    unsigned char* const row = rows_.allocate(size);
    unsigned char* p = row;
    for (const Cell& cell : cells_) {
        switch (cell.storage) {
        case SQLITE_INTEGER:
            *p++ = IntegerCell;
            p = putCount(p, cell.number);
            break;
        case SQLITE_FLOAT:
            *p++ = FloatCell;
            std::memcpy(p, &cell.number, sizeof(double));
            p += sizeof(double);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            *p++ = cell.storage == SQLITE_TEXT ? TextCell : BlobCell;
            p = putCount(p, static_cast<std::uint64_t>(cell.bytes));
            if (cell.bytes > 0)
                std::memcpy(p, cell.data, static_cast<std::size_t>(cell.bytes));
            p += cell.bytes;
            break;
        default:
            *p++ = NullCell;
            break;
        }
    }
    rows_.rows_.push_back(row);
}

} // namespace db

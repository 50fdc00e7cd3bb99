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

void putCount(std::string& out, std::uint64_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<char>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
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
    sqlite3_stmt* s = stmt_.get();
    row_.clear();
    const int n = rows_.columnCount();
    for (int i = 0; i < n; ++i) {
        const int storage = sqlite3_column_type(s, i);
        switch (storage) {
        case SQLITE_INTEGER: {
            const auto v = static_cast<std::uint64_t>(sqlite3_column_int64(s, i));
            row_.push_back(static_cast<char>(IntegerCell));
            putCount(row_, (v << 1) ^ (0 - (v >> 63)));
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(s, i);
            row_.push_back(static_cast<char>(FloatCell));
            row_.append(reinterpret_cast<const char*>(&d), sizeof d);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool text = storage == SQLITE_TEXT;
            const void* bytes =
                text ? static_cast<const void*>(sqlite3_column_text(s, i)) : sqlite3_column_blob(s, i);
            const int size = sqlite3_column_bytes(s, i);
            row_.push_back(static_cast<char>(text ? TextCell : BlobCell));
            putCount(row_, static_cast<std::uint64_t>(size));
            if (size > 0)
                row_.append(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
            break;
        }
        default:
            row_.push_back(static_cast<char>(NullCell));
            break;
        }
    }
    unsigned char* at = rows_.allocate(row_.size());
    if (!row_.empty())
        std::memcpy(at, row_.data(), row_.size());
    rows_.rows_.push_back(at);
}

} // namespace db

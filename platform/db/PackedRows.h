#pragma once
// The rows of a query as the database gave them, a few bytes a cell.
//
// Each cell keeps what SQLite stored: a whole number or a double as the number, a text as its UTF-8
// bytes, a blob as its bytes. A cell becomes a db::Value only when it is read, converted by its
// column's declared type exactly as the layer converts every value it reads, so that a million
// rows of names and addresses take hardly more memory than their text. Packed rows never change
// once they are read: a recordset and the grids that show its rows share them instead of copying.

#include "platform/db/ColumnType.h"
#include "platform/db/Value.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace db {

class PackedRows {
public:
    explicit PackedRows(std::vector<ColumnType> types);
    PackedRows(const PackedRows&) = delete;
    PackedRows& operator=(const PackedRows&) = delete;

    int columnCount() const { return static_cast<int>(types_.size()); }
    std::size_t rowCount() const { return rows_.size(); }
    // The value of a cell (row and column 0-based, both in range).
    Value value(std::size_t row, int column) const;

private:
    friend class PackedRowWriter; // reads a statement's rows into them

    // Room for `bytes` more bytes of one row, which stays where it is put.
    unsigned char* allocate(std::size_t bytes);

    std::vector<ColumnType> types_;
    std::vector<const unsigned char*> rows_; // where each row's first cell begins
    // The rows' bytes, in blocks that grow as the rows come, so that nothing is moved or copied
    // while a large result is read.
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    unsigned char* free_ = nullptr; // the unused end of the last block
    std::size_t freeBytes_ = 0;
    std::size_t lastBlockBytes_ = 0;
};

} // namespace db

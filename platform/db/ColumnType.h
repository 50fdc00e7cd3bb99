#pragma once

namespace db {

// The declared type of a column, as the layer stores and reads it.
enum class ColumnType { Unknown, Integer, Double, Currency, DateTime, YesNo, Text, Blob };

} // namespace db

#pragma once
// Translation of the SQL dialect that the program and its report templates are written in into
// SQLite's. What is translated:
//   #MM/DD/YYYY# and #   MM/DD/YYYY  # (optionally with a time) -> '2024-03-31' / '2024-03-31 10:00:00'
//   SELECT [DISTINCT] TOP n ...                                -> SELECT ... LIMIT n
//   True / False                                               -> 1 / 0
//   [bracketed name]                                           -> "bracketed name"
//   "text" (a string in this dialect)                          -> 'text'
// Everything else passes unchanged (Max-aggregate aliases such as EnÇokID are valid names as they
// stand). Constructs that have no faithful translation throw db::UnsupportedSql naming them.

#include <QString>

namespace db {

QString translateJetSql(const QString& sql);

} // namespace db

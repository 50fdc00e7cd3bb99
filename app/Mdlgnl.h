#pragma once
// Shared routines of the windows: filling a grid from a result set, and the error log.

#include "platform/db/Recordset.h"

#include <exception>
#include <optional>
#include <QString>

namespace grid {
class Grid;
}

// Empties the grid and fills it with the records of `records` from its current record to its end,
// each grid column taking the field its key names (hidden columns too; fields no column names are
// left out; Null stays Null). The first row becomes current; `records` is left at its end.
// A column key that names no field throws db::FieldNotFound before the grid is touched, so the grid
// never shows a half-filled list.
void FillGridFromRecordset(grid::Grid& grid, db::Recordset& records);

// The user's choices in the error dialog.
enum LogErrorChoice : int { LogErrorRetry = 0, LogErrorSkip = 1, LogErrorLeave = 2 };

// Adds a row to TblHatalar (error number, user number, form name, procedure name, time) on the
// main connection, looks the number up in TblHataTur, shows number and description in the modal
// error dialog and returns the user's choice: 0 retry the failing statement, 1 skip it, any other
// value leave the failing routine. `description` is the description of the error being handled.
// A failure of the log itself (missing table, closed connection) is thrown to the caller.
int LogError(double errorNumber, qint16 userId, const QString& formName, const QString& procedureName,
             const QString& description);
// The same for a caught error: its number and description come from forms::describeError.
int LogError(const std::exception& error, qint16 userId, const QString& formName,
             const QString& procedureName);

// The text of the error dialog: "Hata Numarası   : <number>\r\nHata Açıklaması : <ACK>(<description>)"
// when the catalogue knows the number (`catalogueText` set), otherwise without the catalogue text
// and the brackets.
QString LogErrorMessage(double errorNumber, const std::optional<QString>& catalogueText,
                        const QString& description);

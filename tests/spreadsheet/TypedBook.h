#pragma once
// A small workbook with a cell of every type, a bold heading row, column widths and a page break,
// and what it holds, for the writers' tests.

#include "platform/spreadsheet/Workbook.h"

namespace spreadsheet_test {

inline const QString NoteText = QStringLiteral("İlk taksit; ÇĞŞ ıöü");

inline spreadsheet::Workbook typedBook() {
    using spreadsheet::Cell;
    spreadsheet::Sheet s;
    s.name = QStringLiteral("Senetler");
    s.columnWidths = {60, 45, 75, 150, 90, 40};
    s.addHeadingRow({QStringLiteral("Takip No"), QStringLiteral("Vade"), QStringLiteral("Tutar"),
                     QStringLiteral("Not"), QStringLiteral("Girildi"), QStringLiteral("Ödendi")});
    s.rows.push_back({Cell::integer(58), Cell::date(QDate(2025, 3, 31)),
                      Cell::money(db::Money::fromUnits(12345678)), Cell::text(NoteText),
                      Cell::dateTime(QDateTime(QDate(2025, 3, 1), QTime(14, 30, 15))), Cell::yesNo(false)});
    s.rows.push_back({Cell::number(2.5), Cell(), Cell::money(-db::Money::fromWhole(1700)),
                      Cell::text(QString()), Cell(), Cell::yesNo(true)});
    s.rows.push_back({Cell::text(QStringLiteral("Toplam")).bold(), Cell(),
                      Cell::money(db::Money::fromUnits(-16654322)).bold()});
    s.pageBreaks = {2};
    spreadsheet::Workbook book;
    book.sheets.push_back(std::move(s));
    return book;
}

// Serial days of the book's dates.
constexpr double DueSerial = 45747;                                            // 31.03.2025
constexpr double EnteredSerial = 45717 + (14 * 3600 + 30 * 60 + 15) / 86400.0; // 01.03.2025 14:30:15

} // namespace spreadsheet_test

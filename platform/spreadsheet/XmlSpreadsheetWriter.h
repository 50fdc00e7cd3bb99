#pragma once
// The XML spreadsheet writer: a Workbook in the 2003 XML workbook schema
// ("urn:schemas-microsoft-com:office:spreadsheet"), UTF-8.
//
// Cells carry their types: Text as String, Number and Money as Number (the exact decimal value;
// amounts styled "#,##0.00"), Date and DateTime as DateTime ("2025-03-31T00:00:00.000", styled
// "dd.mm.yyyy" and "dd.mm.yyyy hh:mm:ss"), YesNo as Boolean (1 or 0). Empty cells are left out; the
// cell after one names its column. Bold cells use a bold style. Column widths are in points. The
// workbook's title and author go into the document properties. Characters that XML 1.0 cannot hold
// (control characters other than tab and line ends) are left out.

#include "platform/spreadsheet/Workbook.h"

#include <QByteArray>

namespace spreadsheet {

QByteArray xmlSpreadsheetBytes(const Workbook& book);

} // namespace spreadsheet

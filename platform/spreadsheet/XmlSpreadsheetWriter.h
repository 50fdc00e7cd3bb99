#pragma once
// The XML spreadsheet writer: a Workbook in the 2003 XML workbook schema
// ("urn:schemas-microsoft-com:office:spreadsheet"), UTF-8.
//
// Cells carry their types: Text as String, Number and Money as Number (the exact decimal value;
// amounts styled "#,##0.00"), Date and DateTime as DateTime ("2025-03-31T00:00:00.000", styled
// "dd.mm.yyyy" and "dd.mm.yyyy hh:mm:ss"), YesNo as Number (1 or 0, styled to show "Evet" or "Hayır":
// LibreOffice reads a Boolean cell as empty). Empty cells are left out; the cell after one names its column.
// Bold cells use a bold style. Column widths are in points. The workbook's title and author go into the
// document properties. Characters that XML 1.0 cannot hold (control characters other than tab and line ends)
// are left out.

#include "platform/spreadsheet/Workbook.h"

#include <memory>
#include <QByteArray>
#include <QIODevice>

namespace spreadsheet {

QByteArray xmlSpreadsheetBytes(const Workbook& book);

// The same written as it goes into `device`, a row at a time, for a table that is not held whole:
// construct (the workbook's head), then for each sheet beginSheet(), row() for each row, endSheet(),
// and end(). The sheet's name must be a valid one (see sheetNames()).
class XmlSpreadsheetStream {
public:
    XmlSpreadsheetStream(QIODevice* device, const QString& title = {}, const QString& author = {});
    ~XmlSpreadsheetStream();
    void beginSheet(const QString& name, const std::vector<double>& columnWidths);
    void row(const Row& row);
    void endSheet();
    void end();
    // True when the device refused what was written.
    bool hasError() const;

private:
    class Writer;
    std::unique_ptr<Writer> writer_;
};

} // namespace spreadsheet

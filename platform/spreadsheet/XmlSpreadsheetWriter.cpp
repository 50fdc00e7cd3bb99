#include "platform/spreadsheet/XmlSpreadsheetWriter.h"

#include <QXmlStreamWriter>

namespace spreadsheet {
namespace {

const QString SpreadsheetNs = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
const QString OfficeNs = QStringLiteral("urn:schemas-microsoft-com:office:office");
const QString ExcelNs = QStringLiteral("urn:schemas-microsoft-com:office:excel");

// The text without the characters XML 1.0 cannot hold.
QString xmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || c.isSurrogate() || u == 0xFFFE ||
            u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

// The style of a cell: its number format, bold or not.
struct Style {
    const char* id;
    const char* format; // nullptr: general
    bool bold;
};
constexpr Style Styles[] = {
    {"Kalin", nullptr, true},
    {"Tutar", "#,##0.00", false},
    {"TutarKalin", "#,##0.00", true},
    {"Tarih", "dd\\.mm\\.yyyy", false},
    {"TarihKalin", "dd\\.mm\\.yyyy", true},
    {"TarihSaat", "dd\\.mm\\.yyyy\\ hh:mm:ss", false},
    {"TarihSaatKalin", "dd\\.mm\\.yyyy\\ hh:mm:ss", true},
};

const char* styleOf(const Cell& c) {
    switch (c.type()) {
    case CellType::Money:
        return c.isBold() ? "TutarKalin" : "Tutar";
    case CellType::Date:
        return c.isBold() ? "TarihKalin" : "Tarih";
    case CellType::DateTime:
        return c.isBold() ? "TarihSaatKalin" : "TarihSaat";
    default:
        return c.isBold() ? "Kalin" : nullptr;
    }
}

class Writer {
public:
    explicit Writer(QByteArray* out) : x_(out) {}

    void workbook(const Workbook& book) {
        x_.setAutoFormatting(true);
        x_.writeStartDocument();
        x_.writeProcessingInstruction(QStringLiteral("mso-application"),
                                      QStringLiteral("progid=\"Excel.Sheet\""));
        x_.writeDefaultNamespace(SpreadsheetNs);
        x_.writeNamespace(OfficeNs, QStringLiteral("o"));
        x_.writeNamespace(ExcelNs, QStringLiteral("x"));
        x_.writeNamespace(SpreadsheetNs, QStringLiteral("ss"));
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Workbook"));
        if (!book.title.isEmpty() || !book.author.isEmpty()) {
            x_.writeStartElement(OfficeNs, QStringLiteral("DocumentProperties"));
            if (!book.title.isEmpty())
                x_.writeTextElement(OfficeNs, QStringLiteral("Title"), xmlText(book.title));
            if (!book.author.isEmpty())
                x_.writeTextElement(OfficeNs, QStringLiteral("Author"), xmlText(book.author));
            x_.writeEndElement();
        }
        styles();
        const QStringList names = sheetNames(book);
        if (book.sheets.empty())
            sheet(Sheet(), names.front());
        for (size_t i = 0; i < book.sheets.size(); ++i)
            sheet(book.sheets[i], names[static_cast<qsizetype>(i)]);
        x_.writeEndElement(); // Workbook
        x_.writeEndDocument();
    }

private:
    void styles() {
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Styles"));
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Style"));
        x_.writeAttribute(SpreadsheetNs, QStringLiteral("ID"), QStringLiteral("Default"));
        x_.writeAttribute(SpreadsheetNs, QStringLiteral("Name"), QStringLiteral("Normal"));
        x_.writeEndElement();
        for (const Style& s : Styles) {
            x_.writeStartElement(SpreadsheetNs, QStringLiteral("Style"));
            x_.writeAttribute(SpreadsheetNs, QStringLiteral("ID"), QLatin1String(s.id));
            if (s.bold) {
                x_.writeEmptyElement(SpreadsheetNs, QStringLiteral("Font"));
                x_.writeAttribute(SpreadsheetNs, QStringLiteral("Bold"), QStringLiteral("1"));
            }
            if (s.format) {
                x_.writeEmptyElement(SpreadsheetNs, QStringLiteral("NumberFormat"));
                x_.writeAttribute(SpreadsheetNs, QStringLiteral("Format"), QLatin1String(s.format));
            }
            x_.writeEndElement();
        }
        x_.writeEndElement();
    }

    void sheet(const Sheet& s, const QString& name) {
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Worksheet"));
        x_.writeAttribute(SpreadsheetNs, QStringLiteral("Name"), name);
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Table"));
        bool skipped = false;
        for (size_t c = 0; c < s.columnWidths.size(); ++c) {
            if (!(s.columnWidths[c] > 0)) {
                skipped = true;
                continue;
            }
            x_.writeEmptyElement(SpreadsheetNs, QStringLiteral("Column"));
            if (skipped)
                x_.writeAttribute(SpreadsheetNs, QStringLiteral("Index"), QString::number(c + 1));
            skipped = false;
            x_.writeAttribute(SpreadsheetNs, QStringLiteral("Width"),
                              QString::number(s.columnWidths[c], 'f', 2));
        }
        for (const Row& row : s.rows) {
            x_.writeStartElement(SpreadsheetNs, QStringLiteral("Row"));
            skipped = false;
            for (size_t c = 0; c < row.size(); ++c) {
                if (row[c].isEmpty()) {
                    skipped = true;
                    continue;
                }
                cell(row[c], skipped ? static_cast<int>(c) + 1 : 0);
                skipped = false;
            }
            x_.writeEndElement();
        }
        x_.writeEndElement(); // Table
        x_.writeEndElement(); // Worksheet
    }

    // `index`: the 1-based column, written after an empty cell; 0 for the next column.
    void cell(const Cell& c, int index) {
        QString type, value;
        switch (c.type()) {
        case CellType::Empty:
            return;
        case CellType::Text:
            type = QStringLiteral("String");
            value = xmlText(c.textValue());
            break;
        case CellType::Number:
        case CellType::Money:
            type = QStringLiteral("Number");
            value = c.plainNumber();
            break;
        case CellType::Date:
        case CellType::DateTime:
            type = QStringLiteral("DateTime");
            value = c.moment().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
            break;
        case CellType::YesNo:
            type = QStringLiteral("Boolean");
            value = c.isYes() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Cell"));
        if (index > 0)
            x_.writeAttribute(SpreadsheetNs, QStringLiteral("Index"), QString::number(index));
        if (const char* style = styleOf(c))
            x_.writeAttribute(SpreadsheetNs, QStringLiteral("StyleID"), QLatin1String(style));
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Data"));
        x_.writeAttribute(SpreadsheetNs, QStringLiteral("Type"), type);
        x_.writeCharacters(value);
        x_.writeEndElement();
        x_.writeEndElement();
    }

    QXmlStreamWriter x_;
};

} // namespace

QByteArray xmlSpreadsheetBytes(const Workbook& book) {
    QByteArray bytes;
    Writer(&bytes).workbook(book);
    return bytes;
}

} // namespace spreadsheet

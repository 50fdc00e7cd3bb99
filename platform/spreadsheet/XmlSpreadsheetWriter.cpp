/*
 * Writes a workbook as one XML document, front to back, into a device. The stream class passes its
 * calls to a private writer, and the XML writer inside that keeps the open elements as the only
 * state between calls. The constructor opens the workbook and writes the styles, each sheet opens
 * and closes its own elements, and end() closes the workbook. What is written cannot be changed
 * later, so column widths must be known before the first row. xmlSpreadsheetBytes() makes the same
 * calls over a memory buffer.
 */
#include "platform/spreadsheet/XmlSpreadsheetWriter.h"

#include <QBuffer>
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
        // A proper surrogate pair is one character above U+FFFF and is copied as two units; the
        // inner ++i steps over the low one, so that it is not met again alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        // A surrogate that gets here has no partner and is dropped, as are U+FFFE and U+FFFF: "a",
        // U+0001, "b" becomes "ab".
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
// The ids must match the names styleOf() returns, since a cell refers to its style by that text
// alone. In the formats a backslash makes the next character literal. The yes/no formats have
// sections for positive, negative and zero, so 1 shows "Evet" and 0 shows "Hayır".
constexpr Style Styles[] = {
    {"Kalin", nullptr, true},
    {"Tutar", "#,##0.00", false},
    {"TutarKalin", "#,##0.00", true},
    {"Tarih", "dd\\.mm\\.yyyy", false},
    {"TarihKalin", "dd\\.mm\\.yyyy", true},
    {"TarihSaat", "dd\\.mm\\.yyyy\\ hh:mm:ss", false},
    {"TarihSaatKalin", "dd\\.mm\\.yyyy\\ hh:mm:ss", true},
    {"EvetHayir", "\"Evet\";\"Evet\";\"Hayır\"", false},
    {"EvetHayirKalin", "\"Evet\";\"Evet\";\"Hayır\"", true},
};

const char* styleOf(const Cell& c) {
    switch (c.type()) {
    case CellType::Money:
        return c.isBold() ? "TutarKalin" : "Tutar";
    case CellType::Date:
        return c.isBold() ? "TarihKalin" : "Tarih";
    case CellType::DateTime:
        return c.isBold() ? "TarihSaatKalin" : "TarihSaat";
    case CellType::YesNo:
        return c.isBold() ? "EvetHayirKalin" : "EvetHayir";
    // Text and plain numbers need no number format, so only bold ones get a style; nullptr means
    // that the cell names none.
    default:
        return c.isBold() ? "Kalin" : nullptr;
    }
}

} // namespace

// The calls must nest as the elements do: begin(), then beginSheet(), row() and endSheet() for
// each sheet, then end(). Each closing call ends whatever elements are innermost at that moment,
// so a call out of order closes the wrong ones.
class XmlSpreadsheetStream::Writer {
public:
    explicit Writer(QIODevice* device) : x_(device) {}

    void begin(const QString& title, const QString& author) {
        x_.setAutoFormatting(true);
        x_.writeStartDocument();
        // Tells Windows to open the file in Excel although it is plain XML; it has to stand before
        // the root element.
        x_.writeProcessingInstruction(QStringLiteral("mso-application"),
                                      QStringLiteral("progid=\"Excel.Sheet\""));
        // Namespaces declared before a start element are held back and go onto that element, here
        // Workbook. The spreadsheet namespace is also bound to "ss" because a default namespace
        // does not cover attributes, and the attributes here are written in that namespace.
        x_.writeDefaultNamespace(SpreadsheetNs);
        x_.writeNamespace(OfficeNs, QStringLiteral("o"));
        x_.writeNamespace(ExcelNs, QStringLiteral("x"));
        x_.writeNamespace(SpreadsheetNs, QStringLiteral("ss"));
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Workbook"));
        if (!title.isEmpty() || !author.isEmpty()) {
            x_.writeStartElement(OfficeNs, QStringLiteral("DocumentProperties"));
            if (!title.isEmpty())
                x_.writeTextElement(OfficeNs, QStringLiteral("Title"), xmlText(title));
            if (!author.isEmpty())
                x_.writeTextElement(OfficeNs, QStringLiteral("Author"), xmlText(author));
            x_.writeEndElement();
        }
        styles();
    }

    void end() {
        x_.writeEndElement(); // Workbook
        x_.writeEndDocument();
    }

    void styles() {
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Styles"));
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Style"));
        x_.writeAttribute(SpreadsheetNs, QStringLiteral("ID"), QStringLiteral("Default"));
        x_.writeAttribute(SpreadsheetNs, QStringLiteral("Name"), QStringLiteral("Normal"));
        x_.writeEndElement();
        // An empty element stays open for attributes until the next element is written, so Bold
        // and Format below land on Font and NumberFormat, not on Style.
        for (const Style& s : Styles) {
            x_.writeStartElement(SpreadsheetNs, QStringLiteral("Style"));
            x_.writeAttribute(SpreadsheetNs, QStringLiteral("ID"), QLatin1String(s.id));
            if (s.bold) {
                x_.writeEmptyElement(SpreadsheetNs, QStringLiteral("Font"));
                x_.writeAttribute(SpreadsheetNs, QStringLiteral("Bold"), QStringLiteral("1"));
            }
            if (s.format) {
                x_.writeEmptyElement(SpreadsheetNs, QStringLiteral("NumberFormat"));
                // The yes/no formats hold "ı", which is not ASCII, so this text is read as UTF-8;
                // the ids are plain ASCII and can be read as Latin-1.
                x_.writeAttribute(SpreadsheetNs, QStringLiteral("Format"), QString::fromUtf8(s.format));
            }
            x_.writeEndElement();
        }
        x_.writeEndElement();
    }

    // Leaves Worksheet and Table open for the rows that follow; endSheet() closes both.
    void beginSheet(const QString& name, const std::vector<double>& columnWidths) {
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Worksheet"));
        x_.writeAttribute(SpreadsheetNs, QStringLiteral("Name"), name);
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Table"));
        bool skipped = false;
        for (size_t c = 0; c < columnWidths.size(); ++c) {
            // Written as a negated comparison so that a NaN width is passed over like zero and
            // negative ones; such a column keeps the reader's default width.
            if (!(columnWidths[c] > 0)) {
                skipped = true;
                continue;
            }
            x_.writeEmptyElement(SpreadsheetNs, QStringLiteral("Column"));
            // A Column without an Index follows the one before it, so only the first after a gap
            // names its place: widths 0, 50, 60 give Index 2 with 50.00, then 60.00 without an
            // Index.
            if (skipped)
                x_.writeAttribute(SpreadsheetNs, QStringLiteral("Index"), QString::number(c + 1));
            skipped = false;
            x_.writeAttribute(SpreadsheetNs, QStringLiteral("Width"),
                              QString::number(columnWidths[c], 'f', 2));
        }
    }

    // A row without any filled cell still writes its Row element. Rows carry no index, so leaving
    // one out would move all later rows up.
    void row(const Row& row) {
        x_.writeStartElement(SpreadsheetNs, QStringLiteral("Row"));
        bool skipped = false;
        for (size_t c = 0; c < row.size(); ++c) {
            if (row[c].isEmpty()) {
                skipped = true;
                continue;
            }
            // The loop counts from 0 and the format from 1: with cells A, empty, B, the first is
            // passed 0 and B, at c = 2, is passed 3.
            cell(row[c], skipped ? static_cast<int>(c) + 1 : 0);
            skipped = false;
        }
        x_.writeEndElement();
    }

    void endSheet() {
        x_.writeEndElement(); // Table
        x_.writeEndElement(); // Worksheet
    }

    bool hasError() const { return x_.hasError(); }

private:
    // `index`: the 1-based column, written after an empty cell; 0 for the next column.
    void cell(const Cell& c, int index) {
        QString type, value;
        switch (c.type()) {
        // Returns before any element is started, so nothing is left open; row() already passes
        // over empty cells.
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
            // Both kinds carry a date and a time; for a Date it is only the style that keeps the
            // time from showing.
            value = c.moment().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
            break;
        case CellType::YesNo:
            // A number, which every reader reads with its value (LibreOffice reads a Boolean cell
            // empty), shown "Evet" or "Hayır" by its style.
            type = QStringLiteral("Number");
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

// The head is written during construction, so the device must already be open for writing.
XmlSpreadsheetStream::XmlSpreadsheetStream(QIODevice* device, const QString& title, const QString& author)
    : writer_(std::make_unique<Writer>(device)) {
    writer_->begin(title, author);
}

// Defined here because unique_ptr needs the complete Writer to delete it. It does not close the
// document: a caller must have called end().
XmlSpreadsheetStream::~XmlSpreadsheetStream() = default;

void XmlSpreadsheetStream::beginSheet(const QString& name, const std::vector<double>& columnWidths) {
    writer_->beginSheet(name, columnWidths);
}

void XmlSpreadsheetStream::row(const Row& row) {
    writer_->row(row);
}

void XmlSpreadsheetStream::endSheet() {
    writer_->endSheet();
}

void XmlSpreadsheetStream::end() {
    writer_->end();
}

bool XmlSpreadsheetStream::hasError() const {
    return writer_->hasError();
}

QByteArray xmlSpreadsheetBytes(const Workbook& book) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    XmlSpreadsheetStream stream(&buffer, book.title, book.author);
    const QStringList names = sheetNames(book);
    // A book without sheets still gets one empty worksheet. This counts on sheetNames() giving at
    // least one name even then.
    if (book.sheets.empty()) {
        stream.beginSheet(names.front(), {});
        stream.endSheet();
    }
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const Sheet& s = book.sheets[i];
        stream.beginSheet(names[static_cast<qsizetype>(i)], s.columnWidths);
        for (const Row& row : s.rows)
            stream.row(row);
        stream.endSheet();
    }
    stream.end();
    buffer.close();
    return bytes;
}

} // namespace spreadsheet

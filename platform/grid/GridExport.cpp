#include "platform/grid/GridExport.h"

#include "platform/grid/Grid.h"

#include <algorithm>
#include <cstring>
#include <QDate>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QSaveFile>
#include <QTableView>
#include <QtEndian>
#include <QXmlStreamWriter>
#include <vector>

namespace grid {
namespace {

// --- What is written -----------------------------------------------------------------------------

enum class Kind { Empty, Number, Money, Date, DateTime, Bool, Text };

struct Cell {
    Kind kind = Kind::Empty;
    double number = 0; // Number, Money, Date and DateTime (as a serial day number), Bool (0 or 1)
    QString text;      // the text the grid shows
    QString plain;     // Number and Money: the exact value in plain decimal form ("1234.5678")
};

struct Sheet {
    QStringList captions;
    std::vector<int> widthsTwips;
    std::vector<std::vector<Cell>> rows;
};

// Days since 30 December 1899, the day count that spreadsheets keep dates in.
double serialDay(const QDateTime& dt) {
    static const QDate origin(1899, 12, 30);
    const QTime t = dt.time();
    return static_cast<double>(origin.daysTo(dt.date())) +
           (t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0);
}

Cell cellOf(const db::Value& v, DisplayType type) {
    using T = db::Value::Type;
    Cell c;
    c.text = GridModel::displayText(v, type);
    if (v.isNull() || v.type() == T::Blob)
        return c;
    if (type == DisplayType::YesNo) {
        c.kind = Kind::Bool;
        c.number = GridModel::truthOf(v) ? 1 : 0;
        c.text = c.number != 0 ? QStringLiteral("Evet") : QStringLiteral("Hayır");
        return c;
    }
    switch (v.type()) {
    case T::Money:
        c.kind = Kind::Money;
        c.number = v.toMoney().toDouble();
        c.plain = v.toMoney().toPlainString();
        break;
    case T::Int:
        c.kind = type == DisplayType::Currency ? Kind::Money : Kind::Number;
        c.number = static_cast<double>(v.toInt());
        c.plain = QString::number(v.toInt());
        break;
    case T::Double:
        c.kind = type == DisplayType::Currency ? Kind::Money : Kind::Number;
        c.number = v.toDouble();
        c.plain = QString::number(c.number, 'g', QLocale::FloatingPointShortest);
        break;
    case T::Bool:
        c.kind = Kind::Bool;
        c.number = v.toBool() ? 1 : 0;
        break;
    case T::Date:
        c.kind = Kind::Date;
        c.number = serialDay(QDateTime(v.toDate(), QTime(0, 0)));
        break;
    case T::DateTime:
        c.kind = Kind::DateTime;
        c.number = serialDay(v.toDateTime());
        break;
    case T::Text:
        if (type == DisplayType::Currency) {
            if (const auto m = db::Money::parse(v.toString())) {
                c.kind = Kind::Money;
                c.number = m->toDouble();
                c.plain = m->toPlainString();
                break;
            }
        }
        c.kind = Kind::Text;
        c.text = v.toString();
        break;
    default:
        break;
    }
    return c;
}

Sheet sheetOf(const Grid& g, int options) {
    const QHeaderView* columnsHeader = g.view()->horizontalHeader();
    const QHeaderView* rowsHeader = g.view()->verticalHeader();
    std::vector<int> columns; // collection indexes in display order
    for (int visual = 1; visual < columnsHeader->count(); ++visual) {
        const int c = columnsHeader->logicalIndex(visual);
        if (c < 1 || c > g.columnCount())
            continue;
        if ((options & ExportVisibleColumnsOnly) && g.isColumnHidden(c))
            continue;
        columns.push_back(c);
    }
    Sheet s;
    if (options & ExportHeadings) {
        for (int c : columns)
            s.captions << g.column(c).caption;
    }
    for (int c : columns)
        s.widthsTwips.push_back(g.column(c).widthTwips);
    s.rows.reserve(static_cast<size_t>(g.rowCount()));
    for (int visual = 0; visual < g.rowCount(); ++visual) {
        const int row = rowsHeader->logicalIndex(visual) + 1;
        std::vector<Cell> cells;
        cells.reserve(columns.size());
        for (int c : columns)
            cells.push_back(cellOf(g.cell(row, c), g.column(c).type));
        s.rows.push_back(std::move(cells));
    }
    return s;
}

void writeFile(const QString& file, const QByteArray& bytes) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw ExportError(QStringLiteral("\"%1\" dosyası yazılamadı: %2").arg(file, out.errorString()));
    if (out.write(bytes) != bytes.size() || !out.commit())
        throw ExportError(QStringLiteral("\"%1\" dosyası yazılamadı: %2").arg(file, out.errorString()));
}

// --- Text --------------------------------------------------------------------------------------------

QByteArray textFile(const Sheet& s) {
    auto clean = [](QString t) {
        t.replace(QLatin1Char('\t'), QLatin1Char(' '));
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return t;
    };
    QString out;
    if (!s.captions.isEmpty()) {
        QStringList line;
        for (const QString& c : s.captions)
            line << clean(c);
        out += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    for (const auto& row : s.rows) {
        QStringList line;
        for (const Cell& c : row)
            line << clean(c.text);
        out += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// --- XML spreadsheet ----------------------------------------------------------------------------------

QByteArray xmlFile(const Sheet& s) {
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    x.writeDefaultNamespace(ss);
    x.writeNamespace(ss, QStringLiteral("ss"));
    x.writeStartElement(ss, QStringLiteral("Workbook"));
    x.writeStartElement(ss, QStringLiteral("Styles"));
    auto style = [&](const char* id, const char* format, bool bold) {
        x.writeStartElement(ss, QStringLiteral("Style"));
        x.writeAttribute(ss, QStringLiteral("ID"), QLatin1String(id));
        if (bold) {
            x.writeEmptyElement(ss, QStringLiteral("Font"));
            x.writeAttribute(ss, QStringLiteral("Bold"), QStringLiteral("1"));
        }
        if (format) {
            x.writeEmptyElement(ss, QStringLiteral("NumberFormat"));
            x.writeAttribute(ss, QStringLiteral("Format"), QLatin1String(format));
        }
        x.writeEndElement();
    };
    style("Baslik", nullptr, true);
    style("Tutar", "#,##0.00", false);
    style("Tarih", "dd.mm.yyyy", false);
    style("TarihSaat", "dd.mm.yyyy hh:mm:ss", false);
    x.writeEndElement(); // Styles

    x.writeStartElement(ss, QStringLiteral("Worksheet"));
    x.writeAttribute(ss, QStringLiteral("Name"), QStringLiteral("Sayfa1"));
    x.writeStartElement(ss, QStringLiteral("Table"));
    for (int w : s.widthsTwips) {
        x.writeEmptyElement(ss, QStringLiteral("Column"));
        x.writeAttribute(ss, QStringLiteral("Width"), QString::number(w / 20.0, 'f', 2)); // points
    }
    auto writeCell = [&](const QString& type, const QString& value, const char* styleId, int index) {
        x.writeStartElement(ss, QStringLiteral("Cell"));
        if (index > 0)
            x.writeAttribute(ss, QStringLiteral("Index"), QString::number(index));
        if (styleId)
            x.writeAttribute(ss, QStringLiteral("StyleID"), QLatin1String(styleId));
        x.writeStartElement(ss, QStringLiteral("Data"));
        x.writeAttribute(ss, QStringLiteral("Type"), type);
        x.writeCharacters(value);
        x.writeEndElement();
        x.writeEndElement();
    };
    if (!s.captions.isEmpty()) {
        x.writeStartElement(ss, QStringLiteral("Row"));
        for (const QString& c : s.captions)
            writeCell(QStringLiteral("String"), c, "Baslik", 0);
        x.writeEndElement();
    }
    for (const auto& row : s.rows) {
        x.writeStartElement(ss, QStringLiteral("Row"));
        int index = 0;
        bool skipped = false;
        for (const Cell& c : row) {
            ++index;
            if (c.kind == Kind::Empty) {
                skipped = true;
                continue;
            }
            // A cell after an empty one names its column.
            const int at = skipped ? index : 0;
            skipped = false;
            auto data = [&](const QString& type, const QString& value, const char* styleId) {
                writeCell(type, value, styleId, at);
            };
            switch (c.kind) {
            case Kind::Number:
                data(QStringLiteral("Number"), c.plain, nullptr);
                break;
            case Kind::Money:
                data(QStringLiteral("Number"), c.plain, "Tutar");
                break;
            case Kind::Date:
            case Kind::DateTime: {
                const QDateTime dt = QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                                         .addMSecs(static_cast<qint64>(c.number * 86400000.0 + 0.5));
                data(QStringLiteral("DateTime"), dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
                     c.kind == Kind::Date ? "Tarih" : "TarihSaat");
                break;
            }
            case Kind::Bool:
                data(QStringLiteral("Boolean"), c.number != 0 ? QStringLiteral("1") : QStringLiteral("0"),
                     nullptr);
                break;
            default:
                data(QStringLiteral("String"), c.text, nullptr);
                break;
            }
        }
        x.writeEndElement();
    }
    x.writeEndElement(); // Table
    x.writeEndElement(); // Worksheet
    x.writeEndElement(); // Workbook
    x.writeEndDocument();
    return bytes;
}

// --- Spreadsheet: BIFF8 records ----------------------------------------------------------------------

struct Bytes {
    QByteArray b;
    Bytes& u8(quint8 v) {
        b.append(static_cast<char>(v));
        return *this;
    }
    Bytes& u16(quint16 v) {
        char x[2];
        qToLittleEndian(v, x);
        b.append(x, 2);
        return *this;
    }
    Bytes& u32(quint32 v) {
        char x[4];
        qToLittleEndian(v, x);
        b.append(x, 4);
        return *this;
    }
    Bytes& f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char x[8];
        qToLittleEndian(bits, x);
        b.append(x, 8);
        return *this;
    }
    Bytes& utf16(QStringView s) {
        for (const QChar c : s)
            u16(c.unicode());
        return *this;
    }
    // A string with an 8-bit (short) or 16-bit length, always in UTF-16.
    Bytes& str(QStringView s, bool longLength) {
        if (longLength)
            u16(static_cast<quint16>(s.size()));
        else
            u8(static_cast<quint8>(s.size()));
        return u8(0x01).utf16(s);
    }
};

class Biff {
public:
    QByteArray stream;
    void record(quint16 type, const QByteArray& body) {
        Bytes h;
        h.u16(type).u16(static_cast<quint16>(body.size()));
        stream += h.b + body;
    }
};

constexpr int MaxRecordBody = 8224;
constexpr quint16 RecContinue = 0x003C;

// The shared string table: one SST record and as many CONTINUE records as it needs. A string that
// does not fit goes on in the next record, which then starts with the string's option byte again.
void writeSst(Biff& biff, const QStringList& strings, quint32 uses) {
    std::vector<QByteArray> bodies;
    Bytes cur;
    cur.u32(uses).u32(static_cast<quint32>(strings.size()));
    auto flush = [&] {
        bodies.push_back(cur.b);
        cur.b.clear();
    };
    for (const QString& s : strings) {
        // The header (length and options) and the first character stay together.
        if (cur.b.size() + 5 > MaxRecordBody)
            flush();
        cur.u16(static_cast<quint16>(s.size())).u8(0x01);
        qsizetype i = 0;
        while (i < s.size()) {
            const qsizetype room = (MaxRecordBody - cur.b.size()) / 2;
            if (room <= 0) {
                flush();
                cur.u8(0x01);
                continue;
            }
            const qsizetype n = std::min(room, s.size() - i);
            cur.utf16(QStringView(s).mid(i, n));
            i += n;
        }
    }
    flush();
    for (size_t i = 0; i < bodies.size(); ++i)
        biff.record(i == 0 ? 0x00FC : RecContinue, bodies[i]);
}

QByteArray fontRecord(bool bold) {
    Bytes f;
    f.u16(200).u16(0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0).str(u"Arial", false);
    return f.b;
}

QByteArray xfRecord(quint16 font, quint16 format, bool style) {
    Bytes x;
    x.u16(font).u16(format).u16(style ? 0xFFF5 : 0x0001).u8(0x20).u8(0).u8(0).u8(style ? 0xF4 : 0xF8);
    x.u32(0).u32(0).u16(0x20C0);
    return x.b;
}

// Cell formats after the fifteen style formats.
constexpr quint16 XfGeneral = 15, XfHeading = 16, XfMoney = 17, XfDate = 18, XfDateTime = 19;

QByteArray workbookStream(const Sheet& s) {
    const int headingRows = s.captions.isEmpty() ? 0 : 1;
    const size_t rowCount = s.rows.size() + static_cast<size_t>(headingRows);
    if (rowCount > 65536)
        throw ExportError(
            QStringLiteral("Tablo %1 satır tutuyor; bir çalışma sayfası en çok 65536 satır alır.")
                .arg(rowCount));
    if (s.widthsTwips.size() > 256)
        throw ExportError(QStringLiteral("Tablo %1 sütun tutuyor; bir çalışma sayfası en çok 256 sütun alır.")
                              .arg(s.widthsTwips.size()));

    // Strings of the sheet, each once.
    QStringList strings;
    QHash<QString, quint32> stringIndex;
    quint32 uses = 0;
    auto sst = [&](const QString& t) {
        ++uses;
        auto it = stringIndex.find(t);
        if (it != stringIndex.end())
            return it.value();
        const quint32 i = static_cast<quint32>(strings.size());
        strings << t;
        stringIndex.insert(t, i);
        return i;
    };
    Biff sheet;
    {
        Bytes bof;
        bof.u16(0x0600).u16(0x0010).u16(0x0DBB).u16(0x07CC).u32(0x41).u32(0x06);
        sheet.record(0x0809, bof.b);
        Bytes dim;
        dim.u32(0)
            .u32(static_cast<quint32>(rowCount))
            .u16(0)
            .u16(static_cast<quint16>(s.widthsTwips.size()))
            .u16(0);
        sheet.record(0x0200, dim.b);
        for (size_t c = 0; c < s.widthsTwips.size(); ++c) {
            // Width in 1/256 of a character, a character being about 105 twips wide.
            const int width = std::clamp(s.widthsTwips[c] * 256 / 105, 256, 255 * 256);
            Bytes col;
            col.u16(static_cast<quint16>(c)).u16(static_cast<quint16>(c)).u16(static_cast<quint16>(width));
            col.u16(XfGeneral).u16(0).u16(0);
            sheet.record(0x007D, col.b);
        }
        Bytes win;
        win.u16(0x06B6).u16(0).u16(0).u32(0x40).u16(0).u16(0).u32(0);
        sheet.record(0x023E, win.b);
        auto label = [&](quint16 row, quint16 col, quint16 xf, const QString& t) {
            Bytes r;
            r.u16(row).u16(col).u16(xf).u32(sst(t));
            sheet.record(0x00FD, r.b);
        };
        for (size_t c = 0; c < static_cast<size_t>(s.captions.size()); ++c)
            label(0, static_cast<quint16>(c), XfHeading, s.captions[static_cast<qsizetype>(c)]);
        for (size_t r = 0; r < s.rows.size(); ++r) {
            const auto row = static_cast<quint16>(r + static_cast<size_t>(headingRows));
            for (size_t c = 0; c < s.rows[r].size(); ++c) {
                const Cell& cell = s.rows[r][c];
                const auto col = static_cast<quint16>(c);
                Bytes b;
                switch (cell.kind) {
                case Kind::Empty:
                    break;
                case Kind::Number:
                case Kind::Money:
                case Kind::Date:
                case Kind::DateTime: {
                    const quint16 xf = cell.kind == Kind::Money      ? XfMoney
                                       : cell.kind == Kind::Date     ? XfDate
                                       : cell.kind == Kind::DateTime ? XfDateTime
                                                                     : XfGeneral;
                    b.u16(row).u16(col).u16(xf).f64(cell.number);
                    sheet.record(0x0203, b.b);
                    break;
                }
                case Kind::Bool:
                    b.u16(row).u16(col).u16(XfGeneral).u8(cell.number != 0 ? 1 : 0).u8(0);
                    sheet.record(0x0205, b.b);
                    break;
                case Kind::Text:
                    label(row, col, XfGeneral, cell.text);
                    break;
                }
            }
        }
        sheet.record(0x000A, {});
    }

    Biff globals;
    Bytes bof;
    bof.u16(0x0600).u16(0x0005).u16(0x0DBB).u16(0x07CC).u32(0x41).u32(0x06);
    globals.record(0x0809, bof.b);
    globals.record(0x0042, Bytes().u16(1200).b); // code page: UTF-16
    Bytes window;
    window.u16(0).u16(0).u16(0x3A98).u16(0x2328).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258);
    globals.record(0x003D, window.b);
    // Fonts 0 to 3 are the normal font; number 4 is never used, so the fifth record is font 5.
    for (int i = 0; i < 4; ++i)
        globals.record(0x0031, fontRecord(false));
    globals.record(0x0031, fontRecord(true));
    Bytes money;
    money.u16(164).str(u"#,##0.00", true);
    globals.record(0x041E, money.b);
    Bytes date;
    date.u16(165).str(u"dd.mm.yyyy", true);
    globals.record(0x041E, date.b);
    Bytes dateTime;
    dateTime.u16(166).str(u"dd.mm.yyyy hh:mm:ss", true);
    globals.record(0x041E, dateTime.b);
    for (int i = 0; i < 15; ++i)
        globals.record(0x00E0, xfRecord(0, 0, true));
    globals.record(0x00E0, xfRecord(0, 0, false));                // 15 general
    globals.record(0x00E0, xfRecord(5, 0, false));                // 16 heading, bold
    globals.record(0x00E0, xfRecord(0, 164, false));              // 17 amount
    globals.record(0x00E0, xfRecord(0, 165, false));              // 18 date
    globals.record(0x00E0, xfRecord(0, 166, false));              // 19 date and time
    globals.record(0x0293, Bytes().u16(0x8000).u8(0).u8(0xFF).b); // the built-in style "Normal"
    const qsizetype boundSheetAt = globals.stream.size() + 4;
    Bytes boundSheet;
    boundSheet.u32(0).u8(0).u8(0).str(u"Sayfa1", false);
    globals.record(0x0085, boundSheet.b);
    writeSst(globals, strings, uses);
    globals.record(0x000A, {});

    // The sheet starts right after the globals.
    qToLittleEndian(static_cast<quint32>(globals.stream.size()), globals.stream.data() + boundSheetAt);
    return globals.stream + sheet.stream;
}

// --- Compound document (version 3, 512-byte sectors, the workbook as one regular stream) -----------------

constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, DifSect = 0xFFFFFFFC,
                  NoStream = 0xFFFFFFFF;

QByteArray compoundDocument(QByteArray stream) {
    // A stream below 4096 bytes would belong in the mini stream; padding keeps it a regular one.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const auto streamSize = static_cast<quint32>(stream.size());
    const quint32 streamSectors = (streamSize + 511) / 512;
    stream.append(QByteArray(static_cast<qsizetype>(streamSectors) * 512 - streamSize, '\0'));

    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const quint32 total = fatSectors + difatSectors + streamSectors + 1; // + 1 directory sector
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    // Sectors: the FAT, the DIFAT, the workbook stream, the directory.
    const quint32 firstDifat = fatSectors;
    const quint32 firstStream = fatSectors + difatSectors;
    const quint32 directory = firstStream + streamSectors;
    std::vector<quint32> fat(static_cast<size_t>(fatSectors) * 128, FreeSect);
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[i] = FatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = DifSect;
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[firstStream + i] = i + 1 < streamSectors ? firstStream + i + 1 : EndOfChain;
    fat[directory] = EndOfChain;

    Bytes h;
    h.b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.b.append(QByteArray(16, '\0'));
    h.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6);
    h.b.append(QByteArray(6, '\0'));
    h.u32(0).u32(fatSectors).u32(directory).u32(0).u32(4096).u32(EndOfChain).u32(0);
    h.u32(difatSectors ? firstDifat : EndOfChain).u32(difatSectors);
    for (quint32 i = 0; i < 109; ++i)
        h.u32(i < fatSectors ? i : FreeSect);

    Bytes body;
    for (quint32 v : fat)
        body.u32(v);
    // DIFAT sectors: 127 FAT sector numbers each, then the number of the next DIFAT sector.
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < 127; ++i) {
            const quint32 fatIndex = 109 + d * 127 + i;
            body.u32(fatIndex < fatSectors ? fatIndex : FreeSect);
        }
        body.u32(d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
    }
    body.b += stream;

    auto entry = [](QStringView name, quint8 type, quint32 child, quint32 start, quint32 size) {
        Bytes e;
        e.utf16(name);
        e.b.append(QByteArray(64 - name.size() * 2, '\0'));
        e.u16(static_cast<quint16>((name.size() + 1) * 2)).u8(type).u8(1);
        e.u32(NoStream).u32(NoStream).u32(child);
        e.b.append(QByteArray(16 + 4 + 16, '\0')); // class, state bits, times
        e.u32(start).u32(size).u32(0);
        return e.b;
    };
    body.b += entry(u"Root Entry", 5, 1, EndOfChain, 0);
    body.b += entry(u"Workbook", 2, NoStream, firstStream, streamSize);
    Bytes unused;
    unused.b.append(QByteArray(64 + 2 + 2, '\0'));
    unused.u32(NoStream).u32(NoStream).u32(NoStream);
    unused.b.append(QByteArray(128 - unused.b.size(), '\0'));
    body.b += unused.b + unused.b;
    return h.b + body.b;
}

} // namespace

void Grid::exportTo(const QString& file, int format, int options) const {
    QByteArray bytes;
    switch (static_cast<ExportFormat>(format)) {
    case ExportFormat::Spreadsheet:
        bytes = compoundDocument(workbookStream(sheetOf(*this, options)));
        break;
    case ExportFormat::Xml:
        bytes = xmlFile(sheetOf(*this, options));
        break;
    case ExportFormat::Text:
        bytes = textFile(sheetOf(*this, options));
        break;
    default:
        throw ExportError(QStringLiteral("Bilinmeyen dışa aktarma biçimi: %1").arg(format));
    }
    writeFile(file, bytes);
}

} // namespace grid

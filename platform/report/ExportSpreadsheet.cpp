// Spreadsheet exports: the binary format (BIFF8 workbook in a compound document) and the XML
// spreadsheet format.

#include "platform/report/Export.h"
#include "platform/report/ExportTable.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace report {

namespace {

// --- BIFF8 records -----------------------------------------------------------------------------

class Biff {
public:
    QByteArray data;

    void record(quint16 type, const QByteArray& body) {
        put16(type);
        put16(static_cast<quint16>(body.size()));
        data += body;
    }
    void put16(quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
};

struct Body {
    QByteArray b;
    Body& u8(quint8 v) {
        b.append(static_cast<char>(v));
        return *this;
    }
    Body& u16(quint16 v) {
        char x[2];
        qToLittleEndian(v, x);
        b.append(x, 2);
        return *this;
    }
    Body& u32(quint32 v) {
        char x[4];
        qToLittleEndian(v, x);
        b.append(x, 4);
        return *this;
    }
    Body& f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char x[8];
        qToLittleEndian(bits, x);
        b.append(x, 8);
        return *this;
    }
    // A string in UTF-16 with a 16-bit (long) or 8-bit (short) length.
    Body& str(const QString& s, bool longLength) {
        if (longLength)
            u16(static_cast<quint16>(s.size()));
        else
            u8(static_cast<quint8>(s.size()));
        u8(0x01);
        for (const QChar c : s)
            u16(c.unicode());
        return *this;
    }
};

QByteArray xfRecord(quint16 font, quint16 format, bool style) {
    Body x;
    x.u16(font).u16(format).u16(style ? 0xFFF5 : 0x0001).u8(0x20).u8(0).u8(0).u8(style ? 0xF4 : 0xF8);
    x.u32(0).u32(0).u16(0x20C0);
    return x.b;
}

QByteArray fontRecord(bool bold) {
    Body f;
    f.u16(200).u16(0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0).str(QStringLiteral("Arial"), false);
    return f.b;
}

// --- Compound document (version 3, 512-byte sectors, no mini stream) --------------------------

constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, DifSect = 0xFFFFFFFC;

QByteArray compoundDocument(QByteArray stream) {
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0')); // keep it out of the mini stream
    const quint32 streamSize = static_cast<quint32>(stream.size());
    const quint32 streamSectors = (streamSize + 511) / 512;
    stream.append(QByteArray(static_cast<int>(streamSectors * 512 - streamSize), '\0'));
    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    // Sector order: FAT, DIFAT, stream, directory.
    const quint32 firstDifat = fatSectors, firstStream = fatSectors + difatSectors;
    const quint32 dirSector = firstStream + streamSectors;
    std::vector<quint32> fat(fatSectors * 128, FreeSect);
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[i] = FatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = DifSect;
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[firstStream + i] = i + 1 < streamSectors ? firstStream + i + 1 : EndOfChain;
    fat[dirSector] = EndOfChain;

    Body h;
    h.b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.b.append(QByteArray(16, '\0'));
    h.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6);
    h.b.append(QByteArray(6, '\0'));
    h.u32(0).u32(fatSectors).u32(dirSector).u32(0).u32(4096).u32(EndOfChain).u32(0);
    h.u32(difatSectors ? firstDifat : EndOfChain).u32(difatSectors);
    for (quint32 i = 0; i < 109; ++i)
        h.u32(i < fatSectors ? i : FreeSect);

    Body sectors;
    for (quint32 v : fat)
        sectors.u32(v);
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 k = 0; k < 127; ++k) {
            const quint32 index = 109 + d * 127 + k;
            sectors.u32(index < fatSectors ? index : FreeSect);
        }
        sectors.u32(d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
    }
    auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        Body e;
        for (int i = 0; i < 32; ++i)
            e.u16(i < name.size() ? name[i].unicode() : 0);
        e.u16(name.isEmpty() ? 0 : static_cast<quint16>((name.size() + 1) * 2));
        e.u8(type).u8(1);
        e.u32(FreeSect).u32(FreeSect).u32(child);
        e.b.append(QByteArray(16 + 4 + 16, '\0'));
        e.u32(start).u32(size).u32(0);
        return e.b;
    };
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0) +
                     entry(QStringLiteral("Workbook"), 2, FreeSect, firstStream, streamSize) +
                     entry(QString(), 0, FreeSect, 0, 0) + entry(QString(), 0, FreeSect, 0, 0);
    return h.b + sectors.b + stream + dir;
}

constexpr int MaxRowsPerSheet = 65536;
constexpr int MaxColumns = 256;

} // namespace

void XlsExport::exportTo(const PreparedReport& report, const QString& path) const {
    const ReportTable table = buildTable(report, suppressPageHeadersFooters);
    const int sheetCount = std::max(1, static_cast<int>((table.rows.size() + MaxRowsPerSheet - 1) / MaxRowsPerSheet));
    enum Xf : quint16 { XfText = 15, XfNumber = 16, XfMoney = 17, XfDate = 18, XfBoldText = 19, XfDateTime = 20 };

    Biff globals;
    globals.record(0x0809, Body().u16(0x0600).u16(0x0005).u16(0x0DBB).u16(0x07CC).u32(0).u32(6).b);
    globals.record(0x0042, Body().u16(1200).b); // CODEPAGE: UTF-16
    globals.record(0x003D, Body().u16(0).u16(0).u16(0x3000).u16(0x1E00).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).b);
    for (int i = 0; i < 4; ++i)
        globals.record(0x0031, fontRecord(false));
    globals.record(0x0031, fontRecord(true)); // font index 5 (index 4 does not exist)
    globals.record(0x041E, Body().u16(164).str(QStringLiteral("dd\\.mm\\.yyyy"), true).b);
    globals.record(0x041E, Body().u16(165).str(QStringLiteral("dd\\.mm\\.yyyy\\ hh:mm:ss"), true).b);
    for (int i = 0; i < 15; ++i)
        globals.record(0x00E0, xfRecord(0, 0, true));
    globals.record(0x00E0, xfRecord(0, 0, false));   // 15 text
    globals.record(0x00E0, xfRecord(0, 0, false));   // 16 number
    globals.record(0x00E0, xfRecord(0, 4, false));   // 17 money #,##0.00
    globals.record(0x00E0, xfRecord(0, 164, false)); // 18 date
    globals.record(0x00E0, xfRecord(5, 0, false));   // 19 bold text
    globals.record(0x00E0, xfRecord(0, 165, false)); // 20 date and time
    globals.record(0x0293, Body().u16(0x8000).u8(0).u8(0xFF).b);
    std::vector<int> sheetOffsetPositions;
    for (int s = 0; s < sheetCount; ++s) {
        sheetOffsetPositions.push_back(static_cast<int>(globals.data.size()) + 4);
        const QString name = s == 0 ? QStringLiteral("Rapor") : QStringLiteral("Rapor %1").arg(s + 1);
        globals.record(0x0085, Body().u32(0).u8(0).u8(0).str(name, false).b);
    }
    globals.record(0x000A, {});

    QByteArray stream = globals.data;
    const std::vector<double> widths = table.columnWidths();
    for (int s = 0; s < sheetCount; ++s) {
        const quint32 offset = static_cast<quint32>(stream.size());
        qToLittleEndian(offset, stream.data() + sheetOffsetPositions[static_cast<size_t>(s)]);
        const size_t first = static_cast<size_t>(s) * MaxRowsPerSheet;
        const size_t last = std::min(table.rows.size(), first + MaxRowsPerSheet);
        const int columns = std::min(MaxColumns, std::max(1, static_cast<int>(table.columnLefts.size())));
        Biff sheet;
        sheet.record(0x0809, Body().u16(0x0600).u16(0x0010).u16(0x0DBB).u16(0x07CC).u32(0).u32(6).b);
        sheet.record(0x0200, Body().u32(0).u32(static_cast<quint32>(last - first)).u16(0).u16(static_cast<quint16>(columns)).u16(0).b);
        for (int c = 0; c < columns && c < static_cast<int>(widths.size()); ++c) {
            const double chars = std::clamp(widths[static_cast<size_t>(c)] / 2.0, 4.0, 60.0);
            sheet.record(0x007D, Body().u16(static_cast<quint16>(c)).u16(static_cast<quint16>(c)).u16(static_cast<quint16>(chars * 256)).u16(XfText).u16(0).u16(0).b);
        }
        if (pageBreaks) {
            Body breaks;
            std::vector<quint16> at;
            for (size_t r = first + 1; r < last; ++r)
                if (table.rows[r].page != table.rows[r - 1].page && at.size() < 1000)
                    at.push_back(static_cast<quint16>(r - first));
            if (!at.empty()) {
                breaks.u16(static_cast<quint16>(at.size()));
                for (quint16 r : at)
                    breaks.u16(r).u16(0).u16(0xFF);
                sheet.record(0x001B, breaks.b);
            }
        }
        for (size_t r = first; r < last; ++r) {
            const quint16 row = static_cast<quint16>(r - first);
            for (const TableCell& c : table.rows[r].cells) {
                if (c.column >= MaxColumns)
                    continue;
                const db::Value v = (c.item && !asText) ? numericCellValue(*c.item) : db::Value();
                using T = db::Value::Type;
                if (!v.isNull()) {
                    double number = 0;
                    quint16 xf = XfNumber;
                    if (v.type() == T::Date || v.type() == T::DateTime) {
                        number = spreadsheetSerial(v.toDateTime());
                        xf = v.type() == T::Date || v.toDateTime().time() == QTime(0, 0) ? XfDate : XfDateTime;
                    } else if (v.type() == T::Money) {
                        number = v.toMoney().toDouble();
                        xf = XfMoney;
                    } else {
                        number = v.toDouble();
                    }
                    sheet.record(0x0203, Body().u16(row).u16(static_cast<quint16>(c.column)).u16(xf).f64(number).b);
                } else {
                    const bool bold = c.item && report.styles[static_cast<size_t>(c.item->style)].font.bold;
                    QString text = c.text;
                    text.remove(QChar(0xE000));
                    sheet.record(0x0204, Body().u16(row).u16(static_cast<quint16>(c.column)).u16(bold ? XfBoldText : XfText)
                                             .str(text.left(4000), true).b);
                }
            }
        }
        sheet.record(0x023E, Body().u16(s == 0 ? 0x06B6 : 0x04B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0).b);
        sheet.record(0x000A, {});
        stream += sheet.data;
    }
    writeFileBytes(path, compoundDocument(stream));
}

void XmlExport::exportTo(const PreparedReport& report, const QString& path) const {
    const ReportTable table = buildTable(report, suppressPageHeadersFooters);
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                               "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:o=\"urn:schemas-microsoft-com:office:office\""
                               " xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                               "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\"><Title>%1</Title><Author>%2</Author></DocumentProperties>\n"
                               "<Styles><Style ss:ID=\"Default\" ss:Name=\"Normal\"/><Style ss:ID=\"b\"><Font ss:Bold=\"1\"/></Style>"
                               "<Style ss:ID=\"m\"><NumberFormat ss:Format=\"#,##0.00\"/></Style><Style ss:ID=\"d\"><NumberFormat ss:Format=\"dd\\.mm\\.yyyy\"/></Style>"
                               "<Style ss:ID=\"dt\"><NumberFormat ss:Format=\"dd\\.mm\\.yyyy\\ hh:mm:ss\"/></Style></Styles>\n"
                               "<Worksheet ss:Name=\"Rapor\"><Table>\n")
                    .arg(xmlEscaped(report.title), xmlEscaped(creator));
    for (double w : table.columnWidths())
        x += QStringLiteral("<Column ss:Width=\"%1\"/>").arg(std::clamp(w, 5.0, 120.0) * 72 / 25.4, 0, 'f', 1);
    x += QLatin1Char('\n');
    for (const TableRow& row : table.rows) {
        x += QStringLiteral("<Row>");
        int col = 0;
        for (const TableCell& c : row.cells) {
            const QString index = c.column != col ? QStringLiteral(" ss:Index=\"%1\"").arg(c.column + 1) : QString();
            col = c.column + 1;
            const db::Value v = c.item ? numericCellValue(*c.item) : db::Value();
            using T = db::Value::Type;
            if (v.type() == T::Date || v.type() == T::DateTime) {
                const QDateTime dt = v.toDateTime();
                x += QStringLiteral("<Cell%1 ss:StyleID=\"%2\"><Data ss:Type=\"DateTime\">%3</Data></Cell>")
                         .arg(index, dt.time() == QTime(0, 0) ? QStringLiteral("d") : QStringLiteral("dt"),
                              dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
            } else if (!v.isNull()) {
                const bool money = v.type() == T::Money;
                x += QStringLiteral("<Cell%1%2><Data ss:Type=\"Number\">%3</Data></Cell>")
                         .arg(index, money ? QStringLiteral(" ss:StyleID=\"m\"") : QString(),
                              money ? v.toMoney().toPlainString() : v.toString());
            } else {
                const bool bold = c.item && report.styles[static_cast<size_t>(c.item->style)].font.bold;
                x += QStringLiteral("<Cell%1%2><Data ss:Type=\"String\">%3</Data></Cell>")
                         .arg(index, bold ? QStringLiteral(" ss:StyleID=\"b\"") : QString(), xmlEscaped(c.text));
            }
        }
        x += QStringLiteral("</Row>\n");
    }
    x += QStringLiteral("</Table></Worksheet>\n</Workbook>\n");
    writeFileBytes(path, x.toUtf8());
}

} // namespace report

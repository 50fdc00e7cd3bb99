#include "platform/spreadsheet/XlsWriter.h"

#include "platform/spreadsheet/CompoundDocument.h"
#include "platform/spreadsheet/LittleEndian.h"
#include "platform/sys/FileWriter.h"
#include "platform/sys/ScratchFile.h"
#include "platform/sys/SystemCause.h"

#include <algorithm>
#include <cerrno>
#include <QBuffer>
#include <QDir>
#include <QHash>
#include <unistd.h>
#include <utility>
#include <vector>

namespace spreadsheet {
namespace {

using detail::LittleEndian;

// Record types.
enum : quint16 {
    RecBof = 0x0809,
    RecEof = 0x000A,
    RecCodePage = 0x0042,
    RecWindow1 = 0x003D,
    RecFont = 0x0031,
    RecFormat = 0x041E,
    RecXf = 0x00E0,
    RecStyle = 0x0293,
    RecBoundSheet = 0x0085,
    RecSst = 0x00FC,
    RecContinue = 0x003C,
    RecHorizontalPageBreaks = 0x001B,
    RecColInfo = 0x007D,
    RecDimensions = 0x0200,
    RecNumber = 0x0203,
    RecBoolErr = 0x0205,
    RecLabelSst = 0x00FD,
    RecWindow2 = 0x023E,
};

constexpr int MaxRecordBody = 8224;
// A sheet holds at most this many manual page breaks.
constexpr size_t MaxPageBreaks = 1026;
// The cells' records a sheet gathers before they go into the scratch file.
constexpr qint64 SpillSize = 64 * 1024;
// Points per character of the default font, for column widths.
constexpr double PointsPerCharacter = 5.25;

class RecordStream {
public:
    QByteArray bytes;
    void record(quint16 type, const QByteArray& body) {
        LittleEndian h;
        h.u16(type).u16(static_cast<quint16>(body.size()));
        bytes += h.bytes;
        bytes += body;
    }
};

// A string with an 8-bit (short) or 16-bit length, always stored in UTF-16.
LittleEndian& putString(LittleEndian& b, QStringView s, bool longLength) {
    if (longLength)
        b.u16(static_cast<quint16>(s.size()));
    else
        b.u8(static_cast<quint8>(s.size()));
    return b.u8(0x01).utf16(s);
}

// The workbook's distinct texts in order of first use, and how often cells use them.
class StringTable {
public:
    quint32 indexOf(const QString& text) {
        ++uses_;
        const auto it = index_.constFind(text);
        if (it != index_.cend())
            return it.value();
        const auto i = static_cast<quint32>(strings_.size());
        strings_ << text;
        index_.insert(text, i);
        return i;
    }

    // One SST record and as many CONTINUE records as the texts need. A text that does not fit goes
    // on in the next record, which then starts with the text's option byte again; a text's length
    // and option byte stay in one record with its first character.
    void write(RecordStream& out) const {
        std::vector<QByteArray> bodies;
        LittleEndian cur;
        cur.u32(uses_).u32(static_cast<quint32>(strings_.size()));
        auto flush = [&] {
            bodies.push_back(cur.bytes);
            cur.bytes.clear();
        };
        for (const QString& s : strings_) {
            if (cur.bytes.size() + 5 > MaxRecordBody)
                flush();
            cur.u16(static_cast<quint16>(s.size())).u8(0x01);
            qsizetype i = 0;
            while (i < s.size()) {
                const qsizetype room = (MaxRecordBody - cur.bytes.size()) / 2;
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
            out.record(i == 0 ? RecSst : RecContinue, bodies[i]);
    }

private:
    QStringList strings_;
    QHash<QString, quint32> index_;
    quint32 uses_ = 0;
};

// Cell formats: each in a plain and a bold cell XF, after the fifteen style XFs.
enum class Shown { General, Money, Date, DateTime };
constexpr quint16 FirstCellXf = 15;
constexpr quint16 FormatMoney = 4; // built in: "#,##0.00"
constexpr quint16 FormatDate = 164, FormatDateTime = 165;

quint16 xfOf(Shown shown, bool bold) {
    return static_cast<quint16>(FirstCellXf + static_cast<int>(shown) * 2 + (bold ? 1 : 0));
}

QByteArray fontRecord(bool bold) {
    LittleEndian f;
    // 10 pt Arial; the weight makes it bold, the option bit says so again.
    f.u16(200).u16(bold ? 0x0001 : 0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0);
    putString(f, u"Arial", false);
    return f.bytes;
}

QByteArray xfRecord(quint16 font, quint16 format, bool style) {
    LittleEndian x;
    x.u16(font).u16(format).u16(style ? 0xFFF5 : 0x0001).u8(0x20).u8(0).u8(0).u8(style ? 0xF4 : 0xF8);
    x.u32(0).u32(0).u16(0x20C0);
    return x.bytes;
}

QByteArray formatRecord(quint16 index, QStringView code) {
    LittleEndian f;
    f.u16(index);
    putString(f, code, true);
    return f.bytes;
}

QByteArray bofRecord(quint16 substreamType) {
    LittleEndian b;
    b.u16(0x0600).u16(substreamType).u16(0x0DBB).u16(0x07CC).u32(0x41).u32(0x06);
    return b.bytes;
}

// A cell's text cut to the format's limit, never inside a character of two UTF-16 units.
QString cellText(const QString& text) {
    if (text.size() <= XlsMaxTextLength)
        return text;
    const qsizetype n =
        text.at(XlsMaxTextLength - 1).isHighSurrogate() ? XlsMaxTextLength - 1 : XlsMaxTextLength;
    return text.left(n);
}

void checkSize(const Sheet& sheet) {
    checkXlsSize(sheet.rows.size(),
                 std::max(static_cast<size_t>(sheet.usedColumns()), sheet.columnWidths.size()));
}

// One sheet's records, its rows added one at a time: the cells' records are made as the rows come,
// the sheet's head (page breaks, column widths, its size) when it is done.
class SheetWriter {
public:
    SheetWriter(std::vector<double> columnWidths, StringTable& strings)
        : widths_(std::move(columnWidths)), strings_(strings) {}

    // A page break before the next row.
    void breakHere() { breaks_.push_back(static_cast<int>(rows_)); }

    void row(const Row& cells) {
        const auto row = static_cast<quint16>(rows_++);
        size_t used = cells.size();
        while (used > 0 && cells[used - 1].isEmpty())
            --used;
        columns_ = std::max(columns_, used);
        for (size_t c = 0; c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            const auto col = static_cast<quint16>(c);
            LittleEndian b;
            b.u16(row).u16(col);
            switch (cell.type()) {
            case CellType::Empty:
                continue;
            case CellType::Text:
                b.u16(xfOf(Shown::General, cell.isBold())).u32(strings_.indexOf(cellText(cell.textValue())));
                cells_.record(RecLabelSst, b.bytes);
                break;
            case CellType::Number:
            case CellType::Money:
            case CellType::Date:
            case CellType::DateTime: {
                const Shown shown = cell.type() == CellType::Money      ? Shown::Money
                                    : cell.type() == CellType::Date     ? Shown::Date
                                    : cell.type() == CellType::DateTime ? Shown::DateTime
                                                                        : Shown::General;
                b.u16(xfOf(shown, cell.isBold())).f64(cell.numeric());
                cells_.record(RecNumber, b.bytes);
                break;
            }
            case CellType::YesNo:
                b.u16(xfOf(Shown::General, cell.isBold())).u8(cell.isYes() ? 1 : 0).u8(0); // a truth value
                cells_.record(RecBoolErr, b.bytes);
                break;
            }
        }
    }

    size_t rows() const { return rows_; }
    size_t columns() const { return std::max(columns_, widths_.size()); }

    // The cells' records made so far, taken from the writer.
    QByteArray takeCells() { return std::exchange(cells_.bytes, QByteArray()); }
    qsizetype pendingCells() const { return cells_.bytes.size(); }

    // The records before the cells: the page breaks, the column widths and the sheet's size.
    QByteArray head() const {
        RecordStream out;
        out.record(RecBof, bofRecord(0x0010));

        std::vector<int> breaks;
        for (int r : breaks_)
            if (r > 0 && static_cast<size_t>(r) < rows_)
                breaks.push_back(r);
        std::sort(breaks.begin(), breaks.end());
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
        breaks.resize(std::min(breaks.size(), MaxPageBreaks));
        if (!breaks.empty()) {
            LittleEndian b;
            b.u16(static_cast<quint16>(breaks.size()));
            for (int r : breaks)
                b.u16(static_cast<quint16>(r)).u16(0).u16(0xFF); // the row below the break, all columns
            out.record(RecHorizontalPageBreaks, b.bytes);
        }

        for (size_t c = 0; c < widths_.size(); ++c) {
            if (!(widths_[c] > 0))
                continue;
            // The width in 1/256 of a character.
            const double units = widths_[c] / PointsPerCharacter * 256;
            const auto width = static_cast<quint16>(std::clamp(units, 256.0, 255.0 * 256));
            LittleEndian col;
            col.u16(static_cast<quint16>(c)).u16(static_cast<quint16>(c)).u16(width);
            col.u16(xfOf(Shown::General, false)).u16(0).u16(0);
            out.record(RecColInfo, col.bytes);
        }

        LittleEndian dim;
        dim.u32(0).u32(static_cast<quint32>(rows_)).u16(0).u16(static_cast<quint16>(columns())).u16(0);
        out.record(RecDimensions, dim.bytes);
        return out.bytes;
    }

    // The records after the cells.
    static QByteArray tail(bool first) {
        RecordStream out;
        LittleEndian win;
        // Shown with grid lines, headings and zeros; the first sheet is the selected, active one.
        win.u16(first ? 0x06B6 : 0x00B6).u16(0).u16(0).u32(0x40).u16(0).u16(0).u32(0);
        out.record(RecWindow2, win.bytes);
        out.record(RecEof, {});
        return out.bytes;
    }

private:
    std::vector<double> widths_;
    StringTable& strings_;
    RecordStream cells_;
    std::vector<int> breaks_;
    size_t rows_ = 0;
    size_t columns_ = 0;
};

} // namespace

void checkXlsSize(size_t rows, size_t columns) {
    if (rows > static_cast<size_t>(XlsMaxRows))
        throw Error(QStringLiteral("Tablo %1 satır tutuyor; bir çalışma sayfası en çok %2 satır alır.")
                        .arg(rows)
                        .arg(XlsMaxRows));
    if (columns > static_cast<size_t>(XlsMaxColumns))
        throw Error(QStringLiteral("Tablo %1 sütun tutuyor; bir çalışma sayfası en çok %2 sütun alır.")
                        .arg(columns)
                        .arg(XlsMaxColumns));
}

struct XlsBook::Parts {
    StringTable strings;
    QStringList names;
    // A written sheet: the records before its cells, its cells' records (in the scratch file), the
    // records after them.
    struct SheetPart {
        QByteArray head;
        qint64 at = 0, size = 0;
    };
    std::vector<SheetPart> sheets;
    std::unique_ptr<SheetWriter> sheet; // the sheet being written
    qint64 cellsAt = 0;                 // where its cells begin in the scratch file
    QString scratchFolder;
    std::unique_ptr<sys::ScratchFile> scratch;
    std::unique_ptr<sys::FileWriter> scratchOut;

    // Moves the cells' records made so far into the scratch file.
    void spill() {
        const QByteArray cells = sheet->takeCells();
        if (cells.isEmpty())
            return;
        if (!scratch) {
            scratch = std::make_unique<sys::ScratchFile>(scratchFolder, QStringLiteral(".xls-"));
            if (!scratch->isOpen()) {
                const QString cause = scratch->why();
                throw ScratchError(QStringLiteral("Geçici dosya açılamıyor (%1)").arg(cause), cause);
            }
            scratchOut = std::make_unique<sys::FileWriter>(scratch->file());
            scratchOut->open();
        }
        if (scratchOut->write(cells) != cells.size())
            throw ScratchError(QStringLiteral("Geçici dosya yazılamıyor (%1)").arg(scratchOut->cause()),
                               scratchOut->cause());
    }
};

XlsBook::XlsBook(const QString& scratchFolder) : parts_(std::make_unique<Parts>()) {
    parts_->scratchFolder = scratchFolder.isEmpty() ? QDir::tempPath() : scratchFolder;
}

XlsBook::~XlsBook() = default;

void XlsBook::addSheet(const Sheet& sheet, const QString& name) {
    checkSize(sheet);
    beginSheet(name, sheet.columnWidths);
    std::vector<int> breaks = sheet.pageBreaks;
    std::sort(breaks.begin(), breaks.end());
    auto nextBreak = breaks.begin();
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        while (nextBreak != breaks.end() && *nextBreak < static_cast<int>(r))
            ++nextBreak;
        if (nextBreak != breaks.end() && *nextBreak == static_cast<int>(r))
            breakHere();
        addRow(sheet.rows[r]);
    }
    endSheet();
}

void XlsBook::beginSheet(const QString& name, const std::vector<double>& columnWidths) {
    if (parts_->sheet)
        endSheet();
    checkXlsSize(0, columnWidths.size());
    parts_->sheet = std::make_unique<SheetWriter>(columnWidths, parts_->strings);
    parts_->cellsAt = parts_->scratchOut ? parts_->scratchOut->written() : 0;
    parts_->names << name;
}

void XlsBook::breakHere() {
    parts_->sheet->breakHere();
}

void XlsBook::addRow(const Row& row) {
    SheetWriter& s = *parts_->sheet;
    size_t used = row.size(); // empty cells beyond the last count for nothing
    while (used > 0 && row[used - 1].isEmpty())
        --used;
    checkXlsSize(s.rows() + 1, std::max(s.columns(), used));
    s.row(row);
    if (s.pendingCells() >= SpillSize)
        parts_->spill();
}

void XlsBook::endSheet() {
    // The texts of its cells are in the shared string table of the globals.
    parts_->spill();
    const qint64 end = parts_->scratchOut ? parts_->scratchOut->written() : 0;
    parts_->sheets.push_back({parts_->sheet->head(), parts_->cellsAt, end - parts_->cellsAt});
    parts_->sheet.reset();
}

void XlsBook::write(QIODevice& out) {
    if (parts_->sheet)
        endSheet();
    if (parts_->sheets.empty())
        addSheet(Sheet(), QStringLiteral("Sayfa1"));
    RecordStream globals;
    globals.record(RecBof, bofRecord(0x0005));
    globals.record(RecCodePage, LittleEndian().u16(1200).bytes); // UTF-16
    LittleEndian window;
    window.u16(0).u16(0).u16(0x3A98).u16(0x2328).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258);
    globals.record(RecWindow1, window.bytes);
    // Fonts 0 to 3 are the normal font; number 4 is never used, so the fifth record is font 5.
    for (int i = 0; i < 4; ++i)
        globals.record(RecFont, fontRecord(false));
    globals.record(RecFont, fontRecord(true));
    constexpr quint16 BoldFont = 5;
    globals.record(RecFormat, formatRecord(FormatDate, u"dd\\.mm\\.yyyy"));
    globals.record(RecFormat, formatRecord(FormatDateTime, u"dd\\.mm\\.yyyy\\ hh:mm:ss"));
    for (int i = 0; i < FirstCellXf; ++i)
        globals.record(RecXf, xfRecord(0, 0, true));
    for (quint16 format : {quint16(0), FormatMoney, FormatDate, FormatDateTime}) {
        globals.record(RecXf, xfRecord(0, format, false));
        globals.record(RecXf, xfRecord(BoldFont, format, false));
    }
    globals.record(RecStyle, LittleEndian().u16(0x8000).u8(0).u8(0xFF).bytes); // the built-in "Normal"
    std::vector<qsizetype> offsetAt;
    for (const QString& name : parts_->names) {
        offsetAt.push_back(globals.bytes.size() + 4);
        LittleEndian b;
        b.u32(0).u8(0).u8(0); // the offset (set below), visible, a worksheet
        putString(b, name, false);
        globals.record(RecBoundSheet, b.bytes);
    }
    parts_->strings.write(globals);
    globals.record(RecEof, {});

    // The sheets' places in the stream: after the globals, one after the other.
    qint64 total = globals.bytes.size();
    for (size_t i = 0; i < parts_->sheets.size(); ++i) {
        const Parts::SheetPart& part = parts_->sheets[i];
        qToLittleEndian(static_cast<quint32>(total), globals.bytes.data() + offsetAt[i]);
        total += part.head.size() + part.size + SheetWriter::tail(i == 0).size();
    }
    if (total > 0x7FFFFFFF)
        throw Error(QStringLiteral("Tablo bir çalışma kitabının alabileceğinden büyük."));
    if (parts_->scratchOut && !parts_->scratchOut->finish())
        throw ScratchError(QStringLiteral("Geçici dosya yazılamıyor (%1)").arg(parts_->scratchOut->cause()),
                           parts_->scratchOut->cause());
    writeCompoundDocument(out, u"Workbook", total, [&](QIODevice& stream) {
        stream.write(globals.bytes);
        QByteArray chunk;
        for (size_t i = 0; i < parts_->sheets.size(); ++i) {
            const Parts::SheetPart& part = parts_->sheets[i];
            stream.write(part.head);
            for (qint64 done = 0; done < part.size;) {
                chunk.resize(static_cast<qsizetype>(std::min<qint64>(part.size - done, SpillSize)));
                const ssize_t n =
                    ::pread(parts_->scratch->file().handle(), chunk.data(), static_cast<size_t>(chunk.size()),
                            static_cast<off_t>(part.at + done));
                if (n <= 0)
                    throw Error(QStringLiteral("Geçici dosya okunamıyor (%1)")
                                    .arg(sys::causeText(n < 0 ? errno : EIO)));
                stream.write(chunk.constData(), n);
                done += n;
            }
            stream.write(SheetWriter::tail(i == 0));
        }
    });
    parts_ = std::make_unique<Parts>();
}

QByteArray XlsBook::bytes() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return bytes;
}

QByteArray xlsBytes(const Workbook& book) {
    const QStringList names = sheetNames(book);
    for (const Sheet& s : book.sheets)
        checkSize(s);
    XlsBook out;
    for (size_t i = 0; i < book.sheets.size(); ++i)
        out.addSheet(book.sheets[i], names[static_cast<qsizetype>(i)]);
    if (book.sheets.empty())
        out.addSheet(Sheet(), names.front());
    return out.bytes();
}

} // namespace spreadsheet

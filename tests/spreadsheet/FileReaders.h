#pragma once
// Readers written for the tests, independent of the writers: a compound document reader that
// checks the container's structure while it follows a stream, a BIFF8 record splitter, the shared
// string table reassembled from its SST and CONTINUE records, and python3-xlrd's view of a file
// (where it is installed); LibreOffice's view comes from tests/notes/SpreadsheetReader.h.

#include "tests/notes/SpreadsheetReader.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <set>
#include <vector>

namespace spreadsheet_test {

inline quint32 u32At(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
inline quint16 u16At(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// The stream `name` of the compound document `file`, its size as the directory records it. Every
// structural fault found on the way is a test failure (and gives an empty result).
inline QByteArray compoundStream(const QByteArray& file, const QString& name) {
    constexpr quint32 EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, DifSect = 0xFFFFFFFC;
    constexpr qsizetype Sector = 512;
    if (file.size() < Sector || file.size() % Sector != 0) {
        ADD_FAILURE() << "file size " << file.size() << " is not a whole number of sectors";
        return {};
    }
    EXPECT_EQ(file.left(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_EQ(u16At(file, 0x1A), 3u);    // major version
    EXPECT_EQ(u16At(file, 0x1E), 9u);    // 512-byte sectors
    EXPECT_EQ(u32At(file, 0x28), 0u);    // directory sectors: 0 in version 3
    EXPECT_EQ(u32At(file, 0x38), 4096u); // mini stream cutoff
    const quint32 sectorCount = static_cast<quint32>(file.size() / Sector - 1);
    auto sector = [&](quint32 n) {
        return file.mid((static_cast<qsizetype>(n) + 1) * Sector, Sector);
    };

    // The FAT's sectors: the header's list, then the DIFAT chain.
    const quint32 fatCount = u32At(file, 0x2C);
    std::vector<quint32> fatSectors;
    for (quint32 i = 0; i < std::min<quint32>(fatCount, 109); ++i)
        fatSectors.push_back(u32At(file, 0x4C + 4 * i));
    std::vector<quint32> difatSectors;
    quint32 difat = u32At(file, 0x44);
    const quint32 difatCount = u32At(file, 0x48);
    while (difat != EndOfChain && fatSectors.size() < fatCount) {
        if (difat >= sectorCount || difatSectors.size() > difatCount) {
            ADD_FAILURE() << "bad DIFAT chain at " << difat;
            return {};
        }
        difatSectors.push_back(difat);
        const QByteArray d = sector(difat);
        for (int i = 0; i < 127 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32At(d, 4 * i));
        difat = u32At(d, 4 * 127);
    }
    EXPECT_EQ(difatSectors.size(), difatCount);
    if (fatSectors.size() != fatCount) {
        ADD_FAILURE() << "the FAT lists " << fatSectors.size() << " of " << fatCount << " sectors";
        return {};
    }
    std::vector<quint32> fat;
    for (quint32 s : fatSectors) {
        if (s >= sectorCount) {
            ADD_FAILURE() << "FAT sector " << s << " beyond the file";
            return {};
        }
        const QByteArray b = sector(s);
        for (int i = 0; i < 128; ++i)
            fat.push_back(u32At(b, 4 * i));
    }
    EXPECT_GE(fat.size(), sectorCount);
    for (quint32 s : fatSectors)
        EXPECT_EQ(fat[s], FatSect) << "FAT sector " << s;
    for (quint32 s : difatSectors)
        EXPECT_EQ(fat[s], DifSect) << "DIFAT sector " << s;

    std::set<quint32> used;
    auto chain = [&](quint32 start) {
        QByteArray out;
        for (quint32 s = start; s != EndOfChain;) {
            if (s >= sectorCount || !used.insert(s).second) {
                ADD_FAILURE() << "a chain runs into sector " << s;
                return QByteArray();
            }
            out += sector(s);
            s = fat[s];
        }
        return out;
    };
    const QByteArray directory = chain(u32At(file, 0x30));
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
        const int nameBytes = u16At(directory, at + 64);
        if (directory.at(at + 66) != 2 || nameBytes < 2)
            continue;
        QString entryName;
        for (int i = 0; i < nameBytes / 2 - 1; ++i)
            entryName += QChar(u16At(directory, at + 2 * i));
        if (entryName != name)
            continue;
        const quint32 size = u32At(directory, at + 120);
        const QByteArray data = chain(u32At(directory, at + 116));
        EXPECT_EQ((data.size() + Sector - 1) / Sector, (size + Sector - 1) / Sector) << "chain length";
        return data.left(size);
    }
    ADD_FAILURE() << "no stream " << name.toStdString();
    return {};
}

struct Record {
    quint16 type = 0;
    QByteArray body;
};

// The records of a BIFF stream from `at` up to and with the next EOF record.
inline std::vector<Record> recordsUntilEof(const QByteArray& stream, qsizetype at = 0) {
    std::vector<Record> out;
    while (at + 4 <= stream.size()) {
        Record r;
        r.type = u16At(stream, at);
        const quint16 length = u16At(stream, at + 2);
        EXPECT_LE(length, 8224) << "record " << r.type;
        r.body = stream.mid(at + 4, length);
        at += 4 + length;
        out.push_back(r);
        if (r.type == 0x000A)
            break;
    }
    return out;
}

struct SharedStrings {
    quint32 uses = 0;
    QStringList strings;
    int continueRecords = 0;
    int stringsSplit = 0; // texts that run on from one record into the next
};

// The shared string table of the workbook globals in `stream`: the SST record and the CONTINUE
// records after it, each continued text starting again with its option byte.
inline SharedStrings sharedStrings(const QByteArray& stream) {
    SharedStrings out;
    std::vector<QByteArray> bodies;
    bool inTable = false;
    for (const Record& r : recordsUntilEof(stream)) {
        if (r.type == 0x00FC) {
            inTable = true;
            bodies.push_back(r.body);
        } else if (inTable && r.type == 0x003C) {
            bodies.push_back(r.body);
            ++out.continueRecords;
        } else {
            inTable = false;
        }
    }
    if (bodies.empty()) {
        ADD_FAILURE() << "no SST record";
        return out;
    }
    out.uses = u32At(bodies[0], 0);
    const quint32 unique = u32At(bodies[0], 4);
    size_t body = 0;
    qsizetype at = 8;
    for (quint32 n = 0; n < unique; ++n) {
        if (at >= bodies[body].size()) { // the next text starts in the next record
            ++body;
            at = 0;
        }
        if (body >= bodies.size()) {
            ADD_FAILURE() << "the table ends before text " << n;
            return out;
        }
        const QByteArray* b = &bodies[body];
        const quint16 length = u16At(*b, at);
        quint8 options = static_cast<quint8>(b->at(at + 2));
        at += 3;
        QString text;
        bool split = false;
        while (text.size() < length) {
            if (at >= b->size()) {
                if (++body >= bodies.size()) {
                    ADD_FAILURE() << "text " << n << " runs past the table";
                    return out;
                }
                b = &bodies[body];
                options = static_cast<quint8>(b->at(0));
                at = 1;
                split = true;
            }
            if (options & 0x01) {
                text += QChar(u16At(*b, at));
                at += 2;
            } else {
                text += QChar(static_cast<uchar>(b->at(at)));
                at += 1;
            }
        }
        out.stringsSplit += split ? 1 : 0;
        out.strings << text;
    }
    return out;
}

inline bool haveXlrd() {
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import xlrd")}) == 0;
}

// Runs a Python script with the file as its argument and returns its standard output.
inline QByteArray runPython(const QString& script, const QString& file) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

// xlrd's view of a binary workbook: per sheet its name, its cells (ctype, value, the number format
// of the cell's XF, bold), column widths and horizontal page breaks.
inline QJsonDocument xlrdView(const QString& file) {
    const QString script = QStringLiteral(R"(
import sys, json, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for s in b.sheets():
    rows = []
    for r in range(s.nrows):
        row = []
        for c in range(s.row_len(r)):
            cell = s.cell(r, c)
            xf = b.xf_list[cell.xf_index]
            row.append({'t': cell.ctype, 'v': cell.value, 'f': b.format_map[xf.format_key].format_str,
                        'b': b.font_list[xf.font_index].weight >= 700})
        rows.append(row)
    out.append({'name': s.name, 'rows': rows,
                'widths': {str(k): v.width for k, v in s.colinfo_map.items()},
                'breaks': [list(x) for x in s.horizontal_page_breaks]})
print(json.dumps(out))
)");
    return QJsonDocument::fromJson(runPython(script, file));
}

// A cell LibreOffice read as the truth value `yes`: a boolean cell, or 1 and 0 shown as truth values.
inline bool isTruthValue(const notes_test::SheetCell& c, bool yes) {
    if (c.type == QStringLiteral("boolean"))
        return c.value == (yes ? QStringLiteral("true") : QStringLiteral("false"));
    return c.value == (yes ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace spreadsheet_test

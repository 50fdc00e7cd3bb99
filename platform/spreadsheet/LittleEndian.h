#pragma once
// Internal to the spreadsheet writers: a byte buffer that appends little-endian values, as the
// binary workbook and its container store them.

#include <cstring>
#include <QByteArray>
#include <QStringView>
#include <QtEndian>

namespace spreadsheet::detail {

struct LittleEndian {
    QByteArray bytes;

    LittleEndian& u8(quint8 v) {
        bytes.append(static_cast<char>(v));
        return *this;
    }
    LittleEndian& u16(quint16 v) {
        char x[2];
        qToLittleEndian(v, x);
        bytes.append(x, 2);
        return *this;
    }
    LittleEndian& u32(quint32 v) {
        char x[4];
        qToLittleEndian(v, x);
        bytes.append(x, 4);
        return *this;
    }
    LittleEndian& f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char x[8];
        qToLittleEndian(bits, x);
        bytes.append(x, 8);
        return *this;
    }
    LittleEndian& zeros(qsizetype n) {
        bytes.append(n, '\0');
        return *this;
    }
    // UTF-16 code units, no length.
    LittleEndian& utf16(QStringView s) {
        for (const QChar c : s)
            u16(c.unicode());
        return *this;
    }
};

} // namespace spreadsheet::detail

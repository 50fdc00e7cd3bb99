#pragma once
// The container of the binary workbook: a compound document (version 3, 512-byte sectors) that
// holds one stream under one name in its root storage. Streams of any size are written, the
// allocation table growing over as many sectors as it needs (with extension sectors beyond the
// 109 that the header lists).

#include <functional>
#include <QByteArray>
#include <QIODevice>
#include <QStringView>

namespace spreadsheet {

// A compound document holding `stream` as the stream `name` (at most 31 characters). A stream
// shorter than 4096 bytes is padded with zeros to that size, so that it is a regular stream and no
// mini stream is needed; readers of a record stream stop at its end record and ignore the padding.
QByteArray compoundDocument(QStringView name, QByteArray stream);

// The same written into `out` as it goes, for a stream that is not held whole: `writeStream` writes
// exactly `streamSize` bytes into the device it is given.
void writeCompoundDocument(QIODevice& out, QStringView name, qint64 streamSize,
                           const std::function<void(QIODevice&)>& writeStream);

} // namespace spreadsheet

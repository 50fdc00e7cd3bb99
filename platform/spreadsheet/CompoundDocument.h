#pragma once
// The container of the binary workbook: a compound document (version 3, 512-byte sectors) that
// holds one stream under one name in its root storage. Streams of any size are written, the
// allocation table growing over as many sectors as it needs (with extension sectors beyond the
// 109 that the header lists).

#include <QByteArray>
#include <QStringView>

namespace spreadsheet {

// A compound document holding `stream` as the stream `name` (at most 31 characters). A stream
// shorter than 4096 bytes is padded with zeros to that size, so that it is a regular stream and no
// mini stream is needed; readers of a record stream stop at its end record and ignore the padding.
QByteArray compoundDocument(QStringView name, QByteArray stream);

} // namespace spreadsheet

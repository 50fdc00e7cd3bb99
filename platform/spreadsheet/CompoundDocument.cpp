#include "platform/spreadsheet/CompoundDocument.h"

#include "platform/spreadsheet/LittleEndian.h"

#include <algorithm>
#include <QBuffer>
#include <stdexcept>
#include <vector>

namespace spreadsheet {
namespace {

using detail::LittleEndian;

constexpr quint32 SectorSize = 512;
constexpr quint32 EntriesPerSector = SectorSize / 4;
constexpr quint32 HeaderFatEntries = 109;  // FAT sector numbers the header itself lists
constexpr quint32 MiniStreamCutoff = 4096; // streams below this size would live in the mini stream
constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, DifSect = 0xFFFFFFFC,
                  NoStream = 0xFFFFFFFF;

// One 128-byte directory entry.
QByteArray directoryEntry(QStringView name, quint8 type, quint32 child, quint32 start, quint32 size) {
    LittleEndian e;
    e.utf16(name).zeros(64 - name.size() * 2);
    e.u16(static_cast<quint16>((name.size() + 1) * 2)).u8(type).u8(1); // length with the 0; black
    e.u32(NoStream).u32(NoStream).u32(child);                          // left, right, child
    e.zeros(16 + 4 + 8 + 8);                                           // class, state bits, times
    e.u32(start).u32(size).u32(0);
    return e.bytes;
}

QByteArray unusedDirectoryEntry() {
    LittleEndian e;
    e.zeros(64 + 2 + 1 + 1);
    e.u32(NoStream).u32(NoStream).u32(NoStream);
    e.zeros(128 - e.bytes.size());
    return e.bytes;
}

} // namespace

void writeCompoundDocument(QIODevice& out, QStringView name, qint64 streamSize,
                           const std::function<void(QIODevice&)>& writeStream) {
    if (name.isEmpty() || name.size() > 31)
        throw std::invalid_argument("a compound document stream name has 1 to 31 characters");
    // A stream shorter than the mini stream's cutoff is padded with zeros to it.
    const qint64 recorded = std::max<qint64>(streamSize, MiniStreamCutoff);
    if (static_cast<quint64>(recorded) > 0x7FFFFFFFu)
        throw std::length_error("a compound document stream is limited to 2 GiB");
    const auto size = static_cast<quint32>(recorded);
    const quint32 streamSectors = (size + SectorSize - 1) / SectorSize;

    // The allocation table covers its own sectors, the extension (DIFAT) sectors that list the FAT
    // sectors beyond the header's 109, the stream and the one directory sector.
    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const quint32 total = fatSectors + difatSectors + streamSectors + 1;
        const quint32 needFat = (total + EntriesPerSector - 1) / EntriesPerSector;
        const quint32 needDifat =
            needFat > HeaderFatEntries
                ? (needFat - HeaderFatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    // Sector order: the FAT, the DIFAT, the stream, the directory.
    const quint32 firstDifat = fatSectors;
    const quint32 firstStream = fatSectors + difatSectors;
    const quint32 directory = firstStream + streamSectors;
    std::vector<quint32> fat(static_cast<size_t>(fatSectors) * EntriesPerSector, FreeSect);
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[i] = FatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = DifSect;
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[firstStream + i] = i + 1 < streamSectors ? firstStream + i + 1 : EndOfChain;
    fat[directory] = EndOfChain;

    LittleEndian head;
    // The header.
    head.bytes.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    head.zeros(16);                                         // class
    head.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6); // versions, byte order, sector sizes
    head.zeros(6);                                          // reserved
    head.u32(0).u32(fatSectors).u32(directory).u32(0);      // directory sectors (0 in v3), ...
    head.u32(MiniStreamCutoff).u32(EndOfChain).u32(0);      // no mini FAT
    head.u32(difatSectors ? firstDifat : EndOfChain).u32(difatSectors);
    for (quint32 i = 0; i < HeaderFatEntries; ++i)
        head.u32(i < fatSectors ? i : FreeSect);

    for (quint32 v : fat)
        head.u32(v);
    // DIFAT sectors: 127 FAT sector numbers each, then the number of the next DIFAT sector.
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < EntriesPerSector - 1; ++i) {
            const quint32 fatIndex = HeaderFatEntries + d * (EntriesPerSector - 1) + i;
            head.u32(fatIndex < fatSectors ? fatIndex : FreeSect);
        }
        head.u32(d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
    }
    out.write(head.bytes);
    writeStream(out);
    out.write(QByteArray(static_cast<qsizetype>(streamSectors) * SectorSize - streamSize, '\0'));

    // The directory: the root storage with the stream as its only child, two unused entries.
    out.write(directoryEntry(u"Root Entry", 5, 1, EndOfChain, 0));
    out.write(directoryEntry(name, 2, NoStream, firstStream, size));
    out.write(unusedDirectoryEntry());
    out.write(unusedDirectoryEntry());
}

QByteArray compoundDocument(QStringView name, QByteArray stream) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeCompoundDocument(buffer, name, stream.size(), [&](QIODevice& out) { out.write(stream); });
    return bytes;
}

} // namespace spreadsheet

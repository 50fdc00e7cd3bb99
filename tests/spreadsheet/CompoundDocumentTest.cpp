// The compound document around the binary workbook: streams of every size, from below the mini
// stream's cutoff to one whose allocation table needs extension (DIFAT) sectors, read back by the
// tests' own reader and by xlrd's.

#include "platform/spreadsheet/CompoundDocument.h"

#include "tests/spreadsheet/FileReaders.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

using spreadsheet_test::compoundStream;
using spreadsheet_test::u32At;

QByteArray pattern(qsizetype size) {
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = static_cast<char>(x);
    }
    return b;
}

// 109 FAT sectors describe 13952 sectors; a stream beyond about 7 MB needs DIFAT sectors.
constexpr qsizetype Large = 9 * 1024 * 1024 + 77;

TEST(CompoundDocument, HoldsAStreamOfAnySizeWhole) {
    for (qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(4095), qsizetype(4096), qsizetype(4097),
                           qsizetype(512 * 200 + 3), qsizetype(128 * 512 * 3), Large}) {
        SCOPED_TRACE(size);
        const QByteArray stream = pattern(size);
        const QByteArray file = spreadsheet::compoundDocument(u"Workbook", stream);
        const QByteArray back = compoundStream(file, QStringLiteral("Workbook"));
        // Below the cutoff the stream is padded with zeros to 4096 bytes: a regular stream.
        ASSERT_EQ(back.size(), std::max<qsizetype>(size, 4096));
        EXPECT_EQ(back.left(size), stream);
        EXPECT_EQ(back.mid(size), QByteArray(back.size() - size, '\0'));
        // Header, FAT and DIFAT sectors, the stream, one directory sector: nothing else.
        const qsizetype streamSectors = (back.size() + 511) / 512;
        const qsizetype fat = u32At(file, 0x2C), difat = u32At(file, 0x48);
        EXPECT_EQ(file.size(), 512 * (1 + fat + difat + streamSectors + 1));
        EXPECT_EQ(difat > 0, size == Large);
    }
}

TEST(CompoundDocument, XlrdReadsTheStreamBack) {
    if (!spreadsheet_test::haveXlrd())
        GTEST_SKIP() << "python3-xlrd is not installed";
    QTemporaryDir dir;
    for (qsizetype size : {qsizetype(10), qsizetype(70000), Large}) {
        SCOPED_TRACE(size);
        const QByteArray stream = pattern(size);
        const QString path = dir.filePath(QStringLiteral("belge.bin"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(spreadsheet::compoundDocument(u"Workbook", stream));
        f.close();
        const QByteArray out = spreadsheet_test::runPython(
            QStringLiteral("import sys, hashlib, xlrd.compdoc\n"
                           "d = xlrd.compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=sys.stderr)\n"
                           "s = d.get_named_stream('Workbook')\n"
                           "print(len(s), hashlib.sha256(s[:%1]).hexdigest())")
                .arg(size),
            path);
        const QByteArray sha = QCryptographicHash::hash(stream, QCryptographicHash::Sha256).toHex();
        EXPECT_EQ(out.trimmed(), QByteArray::number(std::max<qsizetype>(size, 4096)) + ' ' + sha);
    }
}

TEST(CompoundDocument, RefusesAStreamNameTheDirectoryCannotHold) {
    EXPECT_THROW(spreadsheet::compoundDocument(u"", QByteArray("x")), std::invalid_argument);
    EXPECT_THROW(spreadsheet::compoundDocument(QString(32, QLatin1Char('a')), QByteArray("x")),
                 std::invalid_argument);
}

} // namespace

// Exports onto a real disk that fills part-way through the file, a small one of the test's own
// (tests/support/SmallDisk.h): a write the disk takes only a part of, then refuses. Every format
// names the full disk as the cause and leaves nothing on the disk; a picture export of several pages
// leaves none of its pages. The grid's exports and the saves of the prepared report, the template and
// a picture the same. An export that cannot be written beside the file it replaces leaves that file
// whole.

#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/host/Picture.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/SystemCause.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/FileModes.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempProgramFolder.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class ExportsOnAFillingDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot().toStdString();
        auto conn = folder.connect();
        report_tests::fillNotes(conn, 120, 6); // several pages
        ASSERT_TRUE(report_tests::loadForRun(
            report, report_tests::templatePath(QStringLiteral("Liste.rapor")), folder.connectionText()));
        ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
        ASSERT_GE(report.prepared().pageCount(), 2);
    }

    // Exports with `filter` to `name` on the disk; the message of the failure (empty: none).
    QString failureOf(const report::ExportFilter& filter, const QString& name) {
        try {
            filter.exportTo(report.prepared(), disk.path() + QLatin1Char('/') + name);
        } catch (const report::ReportError& e) {
            return e.message();
        }
        return {};
    }

    testing_support::TempProgramFolder folder;
    QTemporaryDir dir;
    testing_support::SmallDisk disk{dir.filePath(QStringLiteral("disk")), 16 * 1024 * 1024};
    report::Report report;
};

TEST_F(ExportsOnAFillingDisk, EveryFormatNamesTheFullDiskAndLeavesNothing) {
    std::vector<std::unique_ptr<report::ExportFilter>> filters;
    filters.push_back(std::make_unique<report::PdfExport>());
    filters.push_back(std::make_unique<report::HtmlExport>());
    filters.push_back(std::make_unique<report::TextExport>());
    filters.push_back(std::make_unique<report::CsvExport>());
    filters.push_back(std::make_unique<report::RtfExport>());
    filters.push_back(std::make_unique<report::OdtExport>());
    filters.push_back(std::make_unique<report::OdsExport>());
    filters.push_back(std::make_unique<report::XlsExport>());
    filters.push_back(std::make_unique<report::XmlExport>());
    filters.push_back(std::make_unique<report::ImageExport>(report::ImageExport::Format::Png));
    const QStringList before = disk.entries();
    // A name as the file system may have it, with a line break, which a message shows as a symbol.
    const QString stem = QStringLiteral("rapor\nyeni");
    for (const auto& f : filters) {
        SCOPED_TRACE(f->name().toStdString());
        const QString name = stem + QLatin1Char('.') + f->suffix();
        // The whole file fits on an empty disk and is larger than the room left below.
        ASSERT_EQ(failureOf(*f, name), QString());
        qint64 size = 0;
        for (const QString& entry : disk.entries())
            if (!before.contains(entry)) {
                size += QFileInfo(disk.path() + QLatin1Char('/') + entry).size();
                QFile::remove(disk.path() + QLatin1Char('/') + entry);
            }
        ASSERT_GT(size, 3 * 4096);
        // Room for a part of it: the disk takes the first blocks of a write, then refuses the rest.
        ASSERT_TRUE(disk.fill(std::min<qint64>(size / 2, 8 * 4096) + 100));
        // One message form, naming the file as a message shows it (a page's for the pictures) and the
        // full disk.
        const QString failure = failureOf(*f, name);
        EXPECT_TRUE(failure.startsWith(sys::shownName(disk.path() + QLatin1Char('/') + stem)) &&
                    failure.endsWith(QStringLiteral(": dosya yazılamıyor (diskte yer kalmadı)")))
            << failure.toStdString();
        EXPECT_EQ(disk.entries(), before);
        ASSERT_TRUE(disk.fill(16 * 1024 * 1024)); // room again
    }
}

// The first page's picture fits, the second's does not: neither is left.
TEST_F(ExportsOnAFillingDisk, APictureExportLeavesNoneOfItsPages) {
    const report::ImageExport png(report::ImageExport::Format::Png);
    const QString target = dir.filePath(QStringLiteral("sayfa.png"));
    png.exportTo(report.prepared(), target);
    const QStringList pages = report::pageFileNames(target, report.prepared().pageCount());
    const qint64 first = QFileInfo(pages[0]).size();
    const qint64 second = QFileInfo(pages[1]).size();
    ASSERT_GT(second, 8192);

    const QStringList before = disk.entries();
    ASSERT_TRUE(disk.fill(first + 4096 + second / 2));
    const QString failure = failureOf(png, QStringLiteral("sayfa.png"));
    EXPECT_TRUE(failure.contains(sys::causeText(ENOSPC))) << failure.toStdString();
    EXPECT_EQ(disk.entries(), before);
}

// The grid's exports, through the same writer and with the same message: a disk that fills part-way is
// named as full.
TEST_F(ExportsOnAFillingDisk, TheGridsExportsNameTheFullDiskAndLeaveNothing) {
    grid::Grid g;
    g.setColumns(
        {{QStringLiteral("TAKIP_NO"), QStringLiteral("Takip No"), grid::DisplayType::Text, 900, false, true},
         {QStringLiteral("NOT"), QStringLiteral("Not"), grid::DisplayType::Text, 3000, false, true},
         {QStringLiteral("ODENDI"), QStringLiteral("Ödendi"), grid::DisplayType::YesNo, 900, false, true}});
    std::vector<grid::GridModel::Row> rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back({i, QStringLiteral("Taksit %1: Şükrü Işık, Çağla Öztürk").arg(i), i % 2});
    g.setRows(std::move(rows));
    const QStringList before = disk.entries();
    for (int format : {1, 2, 3}) {
        SCOPED_TRACE(format);
        const QString file = disk.path() + QStringLiteral("/senetler.dat");
        g.exportTo(file, format, grid::ExportHeadings);
        const qint64 size = QFileInfo(file).size();
        ASSERT_GT(size, 3 * 4096);
        QFile::remove(file);
        ASSERT_TRUE(disk.fill(std::min<qint64>(size / 2, 8 * 4096) + 100));
        try {
            g.exportTo(file, format, grid::ExportHeadings);
            ADD_FAILURE() << "written onto a full disk";
        } catch (const grid::ExportError& e) {
            EXPECT_EQ(e.message(), file + QStringLiteral(": dosya yazılamıyor (diskte yer kalmadı)"));
        }
        EXPECT_EQ(disk.entries(), before);
        ASSERT_TRUE(disk.fill(16 * 1024 * 1024)); // room again
    }
}

// A shared folder the user may not write (root's), holding a file of the user's, on a full disk: an
// export over that file cannot be written beside it and says so with the folder's cause; the user's
// file stays whole. Tried as the ordinary account, for whom the folder's mode holds.
TEST_F(ExportsOnAFillingDisk, AnExportThatCannotBeWrittenBesideTheFileNeverCutsIt) {
    const QString shared = disk.path() + QStringLiteral("/paylasim");
    const QString file = shared + QStringLiteral("/rapor.html");
    ASSERT_TRUE(QDir().mkpath(shared));
    const QByteArray earlier = QByteArray("<html>kullanıcının önceki raporu</html>\n").repeated(200);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(earlier), earlier.size());
    }
    ASSERT_TRUE(testing_support::giveToOrdinaryUser({file}));
    ASSERT_TRUE(testing_support::setFileMode(shared, 0555)); // root's where the tests run as root
    ASSERT_TRUE(testing_support::setFileMode(dir.path(), 0755)); // the way to it open to the user
    ASSERT_TRUE(disk.fill());
    bool ended = false;
    const QByteArray said = testing_support::inOrdinaryChild(
        [&] { return failureOf(report::HtmlExport(), QStringLiteral("paylasim/rapor.html")).toUtf8(); }, {},
        0, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(QString::fromUtf8(said), file + QStringLiteral(": dosya yazılamıyor (erişim izni yok)"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == earlier);
    EXPECT_EQ(disk.entries(QStringLiteral("paylasim")), QStringList{QStringLiteral("rapor.html")});
}

// The prepared report's and the template's saves and a picture's save write through the same writer:
// on a full disk each says which file and why, and the file that stood there stays whole.
TEST_F(ExportsOnAFillingDisk, EverySaveNamesTheFileAndTheCauseAndCutsNothing) {
    const host::Picture picture = host::Picture::fromImage(QImage(400, 300, QImage::Format_ARGB32));
    const struct {
        const char* name;
        std::function<QString(const QString&)> save; // the message of the failure, empty when none
    } saves[] = {
        {"rapor.rph",
         [&](const QString& path) {
             try {
                 report.prepared().saveToFile(path);
             } catch (const report::ReportError& e) {
                 return e.message();
             }
             return QString();
         }},
        {"sablon.rapor",
         [&](const QString& path) {
             try {
                 report::writeTemplate(report.definition(), path);
             } catch (const report::ReportError& e) {
                 return e.message();
             }
             return QString();
         }},
        {"logo.png",
         [&](const QString& path) {
             return picture.save(path) ? QString() : QStringLiteral("%1: kaydedilemedi").arg(path);
         }},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        const QString path = disk.path() + QLatin1Char('/') + QString::fromLatin1(s.name);
        const QByteArray earlier = QByteArray("önceki ") + s.name;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        const QStringList before = disk.entries();
        ASSERT_TRUE(disk.fill());
        const QString failure = s.save(path);
        if (QByteArray(s.name) == "logo.png")
            EXPECT_FALSE(failure.isEmpty());
        else
            EXPECT_EQ(failure, path + QStringLiteral(": dosya yazılamıyor (diskte yer kalmadı)"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == earlier);
        EXPECT_EQ(disk.entries(), before);
        ASSERT_TRUE(disk.fill(16 * 1024 * 1024)); // room again
    }
}

} // namespace

// What stands where an export's files go, and how it is left: the user's files at the names of a
// picture export's pages (a folder, a read-only file, a link, another account's file in a shared
// folder), a folder whose name is in another encoding, a folder swapped for a link while the export
// runs. Tried as the ordinary account, for whom modes hold, on the real file system; a file system
// that cannot exchange two names is stood in for by the test's own renameat2 (SystemCallFaults.h).

#include "platform/report/Export.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/FileTree.h"
#include "platform/sys/SaveFile.h"
#include "platform/sys/SystemCause.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/FileModes.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/SystemCallFaults.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of the file at `path` (as the file system names it).
QByteArray bytesOf(const QByteArray& path) {
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

// What each entry of `folder` is, by its name's bytes: a file's mode and content, a link's text, or a
// folder.
std::map<QByteArray, QByteArray> snapshot(const QString& folder) {
    std::map<QByteArray, QByteArray> entries;
    const QByteArray path = sys::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    while (const dirent* e = dir ? ::readdir(dir) : nullptr) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray entry = path + '/' + name;
        struct stat st {};
        ::lstat(entry.constData(), &st);
        QByteArray& seen = entries[name];
        if (S_ISLNK(st.st_mode)) {
            char link[4096];
            const ssize_t n = ::readlink(entry.constData(), link, sizeof link);
            seen = "link to " + QByteArray(link, n < 0 ? 0 : n);
        } else if (S_ISDIR(st.st_mode)) {
            seen = "folder";
        } else {
            seen = QByteArray::number(st.st_mode & 07777, 8) + ' ' + bytesOf(entry);
        }
    }
    if (dir)
        ::closedir(dir);
    return entries;
}

void put(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_TRUE(testing_support::setFileMode(path, mode));
}

// Runs `work` at a page of an export: once the export has written page `at`.
class AtPage : public report::WorkProgress {
public:
    AtPage(int at, std::function<void()> work) : at_(at), work_(std::move(work)) {}
    void pageDone(int page, int, Pass pass) override {
        if (pass == Pass::Writing && page == at_ && work_)
            std::exchange(work_, nullptr)();
    }

private:
    int at_;
    std::function<void()> work_;
};

// Exports with `filter` to `path` as the ordinary account (`owned` given to it first); `meanwhile`
// runs in the export once its first page is written, `before` in the child before it begins. The
// failure's message, empty when none.
QString exportAsOrdinaryUser(const report::ExportFilter& filter, const report::PreparedReport& prepared,
                             const QString& path, const QStringList& owned,
                             const std::function<void()>& before = {},
                             const std::function<void()>& meanwhile = {}) {
    EXPECT_TRUE(testing_support::giveToOrdinaryUser(owned));
    bool ended = false;
    const QByteArray said = testing_support::inOrdinaryChild(
        [&] {
            if (before)
                before();
            AtPage progress(1, meanwhile);
            try {
                filter.exportTo(prepared, path, progress);
            } catch (const report::ReportError& e) {
                return e.message().toUtf8();
            }
            return QByteArray();
        },
        {}, 120, &ended);
    EXPECT_TRUE(ended);
    return QString::fromUtf8(said);
}

class ExportPlaces : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing_support::setFileMode(dir.path(), 0755)); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    testing_support::ScopedUmask usualModes{022};
    const report::PreparedReport pages = report_tests::linesOfText(3);
    const report::ImageExport png{report::ImageExport::Format::Png};
};

// A picture export of three pages over the user's pages: whatever stands at a page's name, every
// name either takes its new page or keeps what it held, with its modes; a failure names the page.
TEST_F(ExportPlaces, APictureExportOfSeveralPagesNeverTakesTheUsersPages) {
    QString folder; // the case's own
    const auto at = [&](const char* name) {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };
    const struct {
        const char* what;
        std::function<void()> place; // puts what stands at the names, beside the user's first page
        std::function<void()> before, meanwhile; // in the export's process: first, and once a page is written
        const char* failedPage;                  // nullptr: the export is written
        int cause;
        bool shared; // the pages in a shared folder (root's, open to all, sticky), of several accounts
    } cases[] = {
        {"a folder at the third page's name",
         [&] { ASSERT_TRUE(QDir().mkdir(at("rapor_3.png"))); },
         {},
         {},
         "rapor_3.png",
         EISDIR,
         false},
        {"a folder put at the third page's name while the pages are drawn",
         {},
         {},
         [&] { QDir().mkdir(at("rapor_3.png")); },
         "rapor_3.png",
         EISDIR,
         false},
        {"the same on a file system that cannot exchange two names",
         {},
         [] { testing_support::refuseNameExchange(); },
         [&] { QDir().mkdir(at("rapor_3.png")); },
         "rapor_3.png",
         EISDIR,
         false},
        {"a read-only page",
         [&] { put(at("rapor_2.png"), "salt okunur", 0444); },
         {},
         {},
         "rapor_2.png",
         EACCES,
         false},
        {"a page of another account in a shared folder",
         [&] {
             put(at("rapor_2.png"), "eski 2");
             ASSERT_TRUE(testing_support::giveToOrdinaryUser({at("rapor_1.png"), at("rapor_2.png")}));
             put(at("rapor_3.png"), "başkasının", 0666); // root's
             ASSERT_TRUE(testing_support::setFileMode(folder, 01777));
         },
         {},
         {},
         "rapor_3.png",
         EPERM,
         true},
        {"a page that is a link",
         [&] {
             ASSERT_TRUE(QDir().mkdir(at("baska")));
             put(at("baska/sayfa.png"), "eski bağlantılı", 0600);
             ASSERT_TRUE(QFile::link(QStringLiteral("baska/sayfa.png"), at("rapor_2.png")));
         },
         {},
         {},
         nullptr,
         0,
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shared && ::geteuid() != 0)
            continue; // another account's file takes root to make
        folder = path(QString::number(++n));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(testing_support::setFileMode(folder, 0755));
        put(at("rapor_1.png"), "eski 1", 0640);
        if (c.place)
            c.place();
        const auto before = snapshot(folder);
        const QString failure =
            exportAsOrdinaryUser(png, pages, at("rapor.png"), c.shared ? QStringList() : QStringList{folder},
                                 c.before, c.meanwhile);
        if (c.failedPage) {
            EXPECT_EQ(failure, sys::cannotWrite(at(c.failedPage), sys::causeText(c.cause)));
            auto expected = before;
            if (c.meanwhile)
                expected["rapor_3.png"] = "folder";
            EXPECT_EQ(snapshot(folder), expected);
            continue;
        }
        // Written: each page a picture, the first with the modes of the file it replaced, the second
        // where its link leads (with that file's modes), the link as it was.
        ASSERT_EQ(failure, QString());
        const auto after = snapshot(folder);
        EXPECT_EQ(after.at("rapor_2.png"), "link to baska/sayfa.png");
        EXPECT_TRUE(after.at("rapor_1.png").startsWith("640 \x89PNG"));
        EXPECT_TRUE(after.at("rapor_3.png").startsWith("644 \x89PNG"));
        EXPECT_TRUE(snapshot(at("baska")).at("sayfa.png").startsWith("600 \x89PNG"));
        EXPECT_EQ(after.size(), 4u); // the three pages and the other folder
    }
}

// A PDF and a binary spreadsheet go into a folder whose name is in another encoding (ISO-8859-9 bytes,
// as an older system wrote it): their scratch files are made there by the same bytes.
TEST_F(ExportPlaces, ExportsGoIntoAFolderWhoseNameIsInAnotherEncoding) {
    const QByteArray folder = sys::encodeName(dir.path()) + "/rapor-\xfe\xfd";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const report::PdfExport pdf;
    const report::XlsExport xls;
    for (const report::ExportFilter* f : std::initializer_list<const report::ExportFilter*>{&pdf, &xls}) {
        SCOPED_TRACE(f->suffix().toStdString());
        const QString target = sys::decodeName(folder) + QStringLiteral("/rapor.") + f->suffix();
        EXPECT_EQ(exportAsOrdinaryUser(*f, pages, target, {dir.path()}), QString());
        EXPECT_EQ(
            snapshot(sys::decodeName(folder)).count(sys::encodeName(QStringLiteral("rapor.") + f->suffix())),
            1u);
    }
    EXPECT_EQ(snapshot(sys::decodeName(folder)).size(), 2u);
    EXPECT_TRUE(sys::removeEntry(sys::decodeName(folder))); // a name the temporary folder cannot remove
}

// A PDF export whose folder is swapped for a link to another while it runs says so in the one form,
// with the cause in Turkish, and leaves nothing in either folder.
TEST_F(ExportPlaces, APdfExportWhoseFolderIsSwappedForALinkSaysSoInTheOneForm) {
    const QString folder = path(QStringLiteral("klasor"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("baska"))));
    const QString target = folder + QStringLiteral("/rapor.pdf");
    const QString failure = exportAsOrdinaryUser(report::PdfExport(), pages, target, {dir.path()}, {}, [&] {
        QDir().rename(folder, path(QStringLiteral("klasor-eski")));
        QFile::link(QStringLiteral("baska"), folder);
    });
    EXPECT_EQ(failure, sys::cannotWrite(target, sys::causeText(ENOENT)));
    EXPECT_TRUE(snapshot(path(QStringLiteral("klasor-eski"))).empty());
    EXPECT_TRUE(snapshot(path(QStringLiteral("baska"))).empty());
}

} // namespace

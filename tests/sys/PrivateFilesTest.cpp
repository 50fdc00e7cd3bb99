/*
 * Checks on real files that the private-file helpers leave group and others no rights, by
 * comparing mode bits before and after each call. New entries must get exact modes under differing
 * umasks, existing files may only lose rights, and a symbolic link must be refused with its target
 * unchanged. Each test works in the fixture's own temporary folder.
 */
#include "platform/sys/PrivateFiles.h"

#include "tests/support/FileModes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using testing_support::fileMode;
using testing_support::ScopedUmask;
using testing_support::setFileMode;

class PrivateFiles : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(PrivateFiles, NewFilesAndFoldersAreTheOwnersWhateverTheUmask) {
    // A umask of 0277 would cut a requested 0700 to 0500 and 0600 to 0400, so asking for the right
    // mode at creation is not enough; 0000 takes nothing away and would expose a mode asked too
    // wide.
    for (const int mask : {0000, 0022, 0277}) {
        SCOPED_TRACE(mask);
        ScopedUmask umask(mask);
        // The mask is written in decimal, so the folders are database0, database18 and
        // database191; the refusal check after the loop relies on the first.
        const QString folder = dir.filePath(QStringLiteral("database%1").arg(mask));
        EXPECT_TRUE(sys::makePrivateFolder(folder));
        EXPECT_EQ(fileMode(folder), 0700);
        EXPECT_TRUE(sys::createPrivateFile(folder + QStringLiteral("/Tarvolin.mdb")));
        EXPECT_EQ(fileMode(folder + QStringLiteral("/Tarvolin.mdb")), 0600);
    }
    // An existing folder gets 0700 too; an existing file is never created over.
    ASSERT_TRUE(QDir().mkdir(path("staged")));
    ASSERT_TRUE(setFileMode(path("staged"), 0755));
    EXPECT_TRUE(sys::makePrivateFolder(path("staged")));
    EXPECT_EQ(fileMode(path("staged")), 0700);
    QString error;
    EXPECT_FALSE(sys::createPrivateFile(dir.filePath(QStringLiteral("database0/Tarvolin.mdb")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Tarvolin.mdb"))) << error.toStdString();
}

TEST_F(PrivateFiles, ExistingModesLoseTheRightsOfGroupAndOthersOnly) {
    const struct {
        int before;
        // The result is the old mode with only the owner's bits kept: 0704 becomes 0700, while
        // 0400 stays 0400 and gains no write right.
        int after;
    } cases[] = {{0644, 0600}, {0666, 0600}, {0755, 0700}, {0640, 0600},
                 {0600, 0600}, {0400, 0400}, {0704, 0700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        QFile f(path("file"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_TRUE(setFileMode(f.fileName(), c.before));
        EXPECT_TRUE(sys::makePrivate(f.fileName()));
        EXPECT_EQ(fileMode(f.fileName()), c.after);
        // Without this, the file left at 0400 could not be opened for writing in the next round,
        // except by root.
        ASSERT_TRUE(QFile::remove(f.fileName()));
    }
    EXPECT_TRUE(sys::makePrivate(path("missing"))); // nothing to protect
}

// A link planted where a data file belongs neither is followed nor changes its target.
TEST_F(PrivateFiles, ALinkIsNeverFollowed) {
    QFile target(path("elsewhere"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    ASSERT_TRUE(setFileMode(target.fileName(), 0644));
    ASSERT_TRUE(QFile::link(target.fileName(), path("Tarvolin.mdb-wal")));
    QString error;
    EXPECT_FALSE(sys::makePrivate(path("Tarvolin.mdb-wal"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(sys::createPrivateFile(path("Tarvolin.mdb-wal")));
    EXPECT_FALSE(sys::makePrivateFolder(path("Tarvolin.mdb-wal")));
    // Had a call followed the link, the target would have lost its read rights for group and
    // others.
    EXPECT_EQ(fileMode(target.fileName()), 0644);
}

} // namespace

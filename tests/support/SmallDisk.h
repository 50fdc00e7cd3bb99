#pragma once
// A real disk of a test's own to fill up: a tmpfs of a few pages mounted on a folder while the object
// lives. Writes that go beyond its room fail in the kernel as on any full disk, whatever library
// makes them.
//
// It is mounted only where the test program runs in a mount namespace of its own, which the test
// command gives it (tests/support/own-mount-namespace.sh, tarvolin_test's OWN_MOUNT_NAMESPACE), so
// that no mount outlives the program, however it ends. Elsewhere, or where the system lets no tmpfs be
// mounted at all, the disk says why not and the test skips:
//
//     testing_support::SmallDisk disk(folder);
//     if (!disk.mounted())
//         GTEST_SKIP() << disk.whyNot().toStdString();

#include <QString>
#include <QStringList>

namespace testing_support {

class SmallDisk {
public:
    // Mounts a disk of `size` bytes (whole pages) on `folder`, which is made when it is missing.
    explicit SmallDisk(const QString& folder, qint64 size = 128 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return whyNot_.isEmpty(); }
    QString whyNot() const { return whyNot_; }
    QString path() const { return path_; }

    // Takes the disk's room but `room` bytes (0: the disk is full) with a file without a name, so that
    // the folder holds nothing more than before; a later call replaces that file. True when no more
    // than `room` bytes are left.
    bool fill(qint64 room = 0);
    // The bytes still free.
    qint64 freeBytes() const;
    // The names of what the disk holds (in its folder `folder`), hidden entries included, sorted.
    QStringList entries(const QString& folder = QString()) const;

private:
    QString path_;
    QString whyNot_;
    int filler_ = -1;
};

} // namespace testing_support

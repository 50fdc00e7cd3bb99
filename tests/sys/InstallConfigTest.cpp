// The installation's settings file written onto a disk that refuses it.

#include "platform/sys/InstallConfig.h"

#include "tests/support/SmallDisk.h"
#include "tests/support/SystemCallFaults.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A save that the full disk refuses says so, with the cause, and leaves the settings file as it was:
// the database password it holds is never lost to an empty file.
TEST(InstallConfig, ASaveThatTheDiskRefusesKeepsTheFileAsItWas) {
    QTemporaryDir dir;
    sys::InstallConfig config;
    config.setValue(QLatin1String(sys::InstallConfig::DatabasePassword), QStringLiteral("eski-parola"));
    config.save(dir.path());
    const QString file = sys::InstallConfig::path(dir.path());
    const QByteArray before = bytesOf(file);
    ASSERT_TRUE(before.contains("eski-parola"));

    config.setValue(QLatin1String(sys::InstallConfig::DatabasePassword), QStringLiteral("yeni-parola"));
    // The new file is written without a name until it is whole.
    testing_support::failWrites(" (deleted)", ENOSPC);
    QString said;
    try {
        config.save(dir.path());
    } catch (const sys::ConfigError& e) {
        said = e.message();
    }
    testing_support::clearFaults();
    EXPECT_TRUE(said.contains(QStringLiteral("diskte yer kalmadı"))) << said.toStdString();
    EXPECT_EQ(bytesOf(file), before);
}

// The same on a real disk, a small one of the test's own, which the kernel finds full: nothing but the
// settings file as it was is left in the folder.
TEST(InstallConfig, ASaveThatARealFullDiskRefusesKeepsTheFileAsItWas) {
    QTemporaryDir dir;
    testing_support::SmallDisk disk(dir.filePath(QStringLiteral("disk")));
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    sys::InstallConfig config;
    config.setValue(QLatin1String(sys::InstallConfig::DatabasePassword), QStringLiteral("eski-parola"));
    config.save(disk.path());
    const QString file = sys::InstallConfig::path(disk.path());
    const QByteArray before = bytesOf(file);
    const QStringList entries = disk.entries();

    ASSERT_TRUE(disk.fill());
    config.setValue(QLatin1String(sys::InstallConfig::DatabasePassword), QStringLiteral("yeni-parola"));
    QString said;
    try {
        config.save(disk.path());
    } catch (const sys::ConfigError& e) {
        said = e.message();
    }
    EXPECT_TRUE(said.contains(QStringLiteral("diskte yer kalmadı"))) << said.toStdString();
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(disk.entries(), entries);
}

} // namespace

// The installation's settings file written onto a disk that refuses it.

#include "platform/sys/InstallConfig.h"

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

} // namespace

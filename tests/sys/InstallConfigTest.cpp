// The installation's settings file written onto a disk that refuses it, and read only as the program's
// own file.

#include "platform/sys/InstallConfig.h"

#include "tests/support/SmallDisk.h"
#include "tests/support/SystemCallFaults.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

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
    // The new file is written in a work folder of the program's until it is whole.
    testing_support::failWritesBeforeNamed(ENOSPC);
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

// What the settings file is read from: nothing but a regular file of the user's, at most
// MaxFileBytes, is read, and nothing at its place is followed, waited on or changed. Each refusal
// names the file and the cause.
TEST(InstallConfig, OnlyARegularFileOfTheUsersIsRead) {
    QTemporaryDir dir, elsewhere;
    const QString file = sys::InstallConfig::path(dir.path());
    sys::InstallConfig saved;
    saved.setValue(QLatin1String(sys::InstallConfig::DatabasePassword), QStringLiteral("parola"));
    saved.save(elsewhere.path());
    const QString target = sys::InstallConfig::path(elsewhere.path());
    const auto writeSettings = [&file](const QByteArray& text) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    const struct {
        const char* what;
        std::function<bool()> place;
        const char* cause; // nullptr: read
    } cases[] = {
        {"a regular file", [&] { return writeSettings("DatabasePassword = parola\n"); }, nullptr},
        {"a link to a settings file", [&] { return QFile::link(target, file); }, "bir sembolik bağlantı"},
        {"a folder", [&] { return QDir().mkdir(file); }, "bu bir klasör"},
        {"a file larger than the bound",
         [&] { return writeSettings(QByteArray(sys::InstallConfig::MaxFileBytes + 1, '#')); }, "çok büyük"},
        {"a file of another account",
         [&] {
             return writeSettings("DatabasePassword = parola\n") &&
                    ::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0;
         },
         "başka bir kullanıcının dosyası"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        QDir().rmdir(file);
        if (!c.place()) {
            // Giving a file away takes the rights of root.
            EXPECT_STREQ(c.what, "a file of another account");
            continue;
        }
        if (!c.cause) {
            EXPECT_EQ(sys::InstallConfig::load(dir.path())
                          .value(QLatin1String(sys::InstallConfig::DatabasePassword)),
                      QStringLiteral("parola"));
            continue;
        }
        QString said;
        try {
            sys::InstallConfig::load(dir.path());
        } catch (const sys::ConfigError& e) {
            said = e.message();
        }
        EXPECT_TRUE(said.contains(file)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.cause))) << said.toStdString();
    }
    // The link's target is as it was.
    EXPECT_TRUE(bytesOf(target).contains("DatabasePassword = parola"));
}

// A setting without which the program cannot work is named as missing, or as empty.
TEST(InstallConfig, ARequiredSettingIsNamedWhenMissingOrEmpty) {
    QTemporaryDir dir;
    const QString file = sys::InstallConfig::path(dir.path());
    const QString key = QLatin1String(sys::InstallConfig::DatabasePassword);
    const struct {
        const char* text;
        const char* said; // nullptr: the value
    } cases[] = {
        {"DatabasePassword = parola\n", nullptr},
        {"SupportProgram = Destek\n", "'DatabasePassword' ayarı yok"},
        {"DatabasePassword =\n", "'DatabasePassword' ayarı boş"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        const sys::InstallConfig config = sys::InstallConfig::load(dir.path());
        if (!c.said) {
            EXPECT_EQ(config.required(key), QStringLiteral("parola"));
            continue;
        }
        QString said;
        try {
            config.required(key);
        } catch (const sys::ConfigError& e) {
            said = e.message();
        }
        EXPECT_TRUE(said.contains(file)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    }
}

} // namespace

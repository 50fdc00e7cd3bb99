#pragma once
// What the shell's window tests share: a program folder of their own, message boxes and the
// program's end caught instead of shown, and a clean slate of shared windows and connections.

#include "app/Module1.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ProgramEnd.h"
#include "platform/forms/SharedWindow.h"
#include "tests/support/Controls.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/Typing.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <vector>

// Message texts in assertion messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

namespace shell_test {

// Lets the event loop run until `done` holds or `timeoutMs` passes.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    return QTest::qWaitFor(done, timeoutMs);
}

using testing_support::typeText;

// Deletes what unloaded windows left for the event loop to delete.
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Copies the files the program reads beside itself (pictures, styles, ribbon images, the clock) from
// the repository's program folder into `folder`.
inline void copyProgramFiles(const QString& folder,
                             const QString& source = qEnvironmentVariable("TARVOLIN_SOURCE_DIR") +
                                                     QStringLiteral("/programfolder")) {
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = folder + QLatin1Char('/') + QDir(source).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        QFile::copy(file, target);
    }
}

// Sets an environment variable (or unsets it, for a null value) while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

// Takes the addresses the program hands to the desktop (web pages, e-mail links) while it lives,
// instead of a browser or an e-mail program.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder() {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlRecorder() override {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

class ShellTest : public ::testing::Test {
protected:
    ShellTest()
        : answerer_([this](const forms::MessageRequest& r) {
              messages.push_back(r);
              return answer;
          }),
          end_([this](int code) { endCodes.push_back(code); }) {}

    ~ShellTest() override {
        forms::unloadAll();
        flushDeletes();
        MainConnection() = db::Connection();
        LoginConnection() = db::Connection();
        LoginRecordset() = db::Recordset();
    }

    testing_support::TempProgramFolder folder;
    std::vector<forms::MessageRequest> messages;
    forms::Answer answer = forms::Answer::Ok;
    std::vector<int> endCodes;

private:
    forms::ScopedAnswerer answerer_;
    forms::ScopedProgramEnd end_;
};

} // namespace shell_test

#pragma once
// What the company card and report viewer tests share: the shell's test fixture (a program folder of
// their own, message boxes and the program's end caught) with the main connection open and the
// program's pictures folder beside the database, and screenshots.

#include "tests/shell/ShellFixture.h"
#include "tests/support/Controls.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

namespace cardviewer_test {

using shell_test::flushDeletes;
using shell_test::typeText;
using shell_test::waitFor;

class CardViewerTest : public shell_test::ShellTest {
protected:
    CardViewerTest() {
        OpenMainConnection();
        QDir().mkpath(resimler());
        QFile::copy(sourceDir() + QStringLiteral("/programfolder/Resimler/Bos.jpeg"),
                    resimler() + QStringLiteral("/Bos.jpeg"));
    }

    static QString sourceDir() { return qEnvironmentVariable("TARVOLIN_SOURCE_DIR"); }
    QString resimler() const { return folder.path() + QStringLiteral("/Resimler"); }

    // Shows a window and waits until it is the active one, so that keys reach its focused control.
    static void showActive(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Saves a picture of `window` as <TARVOLIN_SCREENSHOT_DIR>/<name>.png when that folder is named.
    static void screenshot(QWidget& window, const QString& name) {
        testing_support::saveScreenshot(window, name);
    }
};

} // namespace cardviewer_test

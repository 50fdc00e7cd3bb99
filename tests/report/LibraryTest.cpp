// The report runner library through a real call: the program's binding loads it by name from the
// program folder; a plain C program loads it without any Qt application of its own.

#include "platform/forms/ToolkitTexts.h"
#include "platform/report/PreviewWindow.h"
#include "reportrunner/ReportCall.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

using report_tests::ModalWatcher;

namespace {

QString stagedLibrary() {
    return qEnvironmentVariable("TARVOLIN_STAGE_DIR") + QLatin1Char('/') +
           QLatin1String(reportrunner::LibraryFileName);
}

// Runs before any test binds the library: a program folder without it.
TEST(ReportBinding, AMissingLibraryIsAnErrorOfTheCall) {
    testing_support::TempProgramFolder folder;
    try {
        reportrunner::RAPOR_GORUNTULE(QStringLiteral("x.rapor"), {}, {}, {}, {}, {}, {});
        ADD_FAILURE() << "no error";
    } catch (const reportrunner::ReportLibraryError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("libTarvolin_Rapor.so")))
            << e.message().toStdString();
    }
}

TEST(ReportBinding, AStandInRecordsTheCallsInPlaceOfTheLibrary) {
    testing_support::TempProgramFolder folder; // no library here: the stand-in must not load it
    reportrunner::RecordingReportStandIn standIn;
    reportrunner::RAPOR_GORUNTULE(QStringLiteral("Senet_A4.rapor"), QStringLiteral("c"),
                                  QStringLiteral("SELECT 1"), {}, QStringLiteral("0"), QStringLiteral("A"),
                                  QStringLiteral("1"));
    ASSERT_EQ(standIn.calls.size(), 1);
    const reportrunner::ReportCall expected{QStringLiteral("Senet_A4.rapor"),
                                            QStringLiteral("c"),
                                            QStringLiteral("SELECT 1"),
                                            {},
                                            QStringLiteral("0"),
                                            QStringLiteral("A"),
                                            QStringLiteral("1")};
    EXPECT_TRUE(standIn.calls[0] == expected);
}

class LibraryCall : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::link(stagedLibrary(), folder.path() + QLatin1Char('/') +
                                                     QLatin1String(reportrunner::LibraryFileName)));
        auto conn = folder.connect();
        report_tests::fillNotes(conn, 3, 40);
    }
    testing_support::TempProgramFolder folder;
    const QString list = report_tests::templatePath(QStringLiteral("Liste.rapor"));
};

TEST_F(LibraryCall, ShowsThePreviewAndReturnsWhenItCloses) {
    // The library has its own copy of the preview's class: the test sees it as a plain widget.
    QString status;
    QImage shot;
    ModalWatcher watcher([&](QWidget* w) {
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("lblStatus")))
            status = label->text();
        w->resize(1000, 800);
        shot = w->grab().toImage();
    });
    const QString result = reportrunner::RAPOR_GORUNTULE(
        list, folder.connectionText(), report_tests::listSql(), {}, {}, QStringLiteral("Baslik"),
        QStringLiteral("\"'Vadesi Gelen Senetler'\""));
    EXPECT_EQ(result, QString());
    ASSERT_EQ(watcher.seen.size(), 1);
    EXPECT_EQ(watcher.seen[0].objectName, QStringLiteral("frmOnizleme"))
        << watcher.seen[0].text.toStdString();
    EXPECT_EQ(status, QStringLiteral("Sayfa 1 / 3"));
    ASSERT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("TARVOLIN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(dir + QStringLiteral("/library-preview.png"));
}

TEST_F(LibraryCall, AMissingTemplateReturnsWithoutACrashAndSaysSo) {
    const QString missing = folder.path() + QStringLiteral("/raporlar/Senet/Yok.rapor");
    {
        ModalWatcher watcher;
        reportrunner::RAPOR_GORUNTULE(missing, folder.connectionText(), report_tests::listSql(), {}, {}, {},
                                      {});
        ASSERT_EQ(watcher.seen.size(), 1);
        EXPECT_TRUE(watcher.seen[0].text.contains(missing));
    }
    // The library stays usable.
    ModalWatcher again;
    reportrunner::RAPOR_GORUNTULE(list, folder.connectionText(), report_tests::listSql(), {}, {}, {}, {});
    ASSERT_EQ(again.seen.size(), 1);
    EXPECT_EQ(again.seen[0].objectName, QStringLiteral("frmOnizleme")) << again.seen[0].text.toStdString();
    EXPECT_EQ(again.seen[0].objectName, QStringLiteral("frmOnizleme"));
}

// Runs the plain C program without a screen: it calls the library `times` times with `templatePath`
// and the list's statement; returns what it wrote to standard error.
QString callFromPlainC(const QString& templatePath, const QString& connectionText, int times) {
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    host.setProcessEnvironment(env);
    host.start(qEnvironmentVariable("REPORT_C_HOST"),
               {stagedLibrary(), templatePath, connectionText, report_tests::listSql(), QString(), QString(),
                QString(), QString::number(times)});
    EXPECT_TRUE(host.waitForFinished(120000));
    const QString err = QString::fromUtf8(host.readAllStandardError());
    EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(host.readAllStandardOutput().trimmed(), QByteArray("ok"));
    return err;
}

TEST_F(LibraryCall, APlainCProgramGetsAnApplicationMadeForTheCall) {
    const QString missing = folder.path() + QStringLiteral("/Yok.rapor");
    const QString err = callFromPlainC(missing, folder.connectionText(), 2);
    // Without a screen the failure goes to standard error, once for each of the two calls.
    EXPECT_EQ(err.count(QStringLiteral("şablon dosyası bulunamadı")), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(missing));
}

TEST_F(LibraryCall, TheApplicationMadeForAPlainCProgramSpeaksTurkish) {
    // A template cut short: the reader's message carries the toolkit's own text for it.
    const QString cut = folder.path() + QStringLiteral("/Kesik.rapor");
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rapor version=\"2\">\n");
    }
    const char* english = "Premature end of document.";
    QString turkish;
    {
        const forms::TurkishToolkitTexts texts;
        ASSERT_TRUE(texts.loaded());
        turkish = QCoreApplication::translate("QXmlStream", english);
    }
    ASSERT_NE(turkish, QLatin1String(english));
    const QString err = callFromPlainC(cut, folder.connectionText(), 1);
    EXPECT_TRUE(err.contains(turkish)) << err.toStdString();
    EXPECT_FALSE(err.contains(QLatin1String(english))) << err.toStdString();
}

} // namespace

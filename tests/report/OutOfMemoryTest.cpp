// Running out of memory while a report is opened or prepared ends that step with a message, never
// the program. The sanitizer's allocator of this test refuses every allocation of more than 4 MB
// (test/report/CMakeLists.txt), as an allocator refuses one when the memory runs out: the toolkit's
// texts and lists then throw, as they do then.

#include "platform/report/Export.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "reportrunner/TFrmRapor.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QtEndian>

namespace {

bool allocatorRefusesLargeBlocks() {
#if defined(__SANITIZE_ADDRESS__)
    return qEnvironmentVariable("ASAN_OPTIONS").contains(QStringLiteral("max_allocation_size_mb=4"));
#else
    return false;
#endif
}

class OutOfMemory : public ::testing::Test {
protected:
    void SetUp() override {
        if (!allocatorRefusesLargeBlocks())
            GTEST_SKIP() << "no allocator here refuses large blocks";
    }

    // A template that prints the debtor's name four times over in one text.
    QString fourNamesTemplate() {
        const QString path = dir.filePath(QStringLiteral("Dort.rapor"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<rapor version="2" title="Dört">
  <database name="ADODatabase1" connection="" loginPrompt="false"/>
  <query name="ADOQuery1" database="ADODatabase1"><sql></sql></query>
  <page name="Page1" paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10">
    <band type="masterData" name="MasterData1" height="6" dataset="ADOQuery1">
      <text name="txtAd" left="0" top="0" width="190" height="6">[ADOQuery1.B_ADI][ADOQuery1.B_ADI][ADOQuery1.B_ADI][ADOQuery1.B_ADI]</text>
    </band>
  </page>
</rapor>
)");
        return path;
    }

    testing_support::TempProgramFolder folder;
    QTemporaryDir dir;
};

TEST_F(OutOfMemory, PreparingAReportThatNeedsMoreThanThereIsShowsWhyAndTheProgramGoesOn) {
    // A name of 600 000 letters (1.2 MB) fits; four of them in one text (4.8 MB) do not.
    {
        auto conn = folder.connect();
        conn.insertRow(QStringLiteral("TBLSENETKIMLIK"),
                       {{QStringLiteral("ID"), 1}, {QStringLiteral("B_ADI"), QString(600000, QLatin1Char('A'))}});
    }
    const QString path = fourNamesTemplate();
    report_tests::ModalWatcher watcher;
    TFrmRapor form;
    form.RaporGoster(path, folder.connectionText(),
                     QStringLiteral("SELECT TBLSENETKIMLIK.* FROM TBLSENETKIMLIK"), {}, QStringLiteral("1"), {},
                     {});
    ASSERT_EQ(watcher.seen.size(), 1);
    EXPECT_EQ(watcher.seen[0].objectName, QStringLiteral("msgRaporHatasi"));
    EXPECT_EQ(
        watcher.seen[0].text,
        QStringLiteral("Rapor gösterilemedi.\n\nŞablon: %1\nNeden: rapor hazırlanamadı: bellek yetmedi: "
                       "rapor bu bilgisayarın belleğine sığmıyor\n\nNedende adı geçen sorunu giderip raporu "
                       "yeniden açın.")
            .arg(path));

    // The same report with a shorter name is prepared afterwards.
    {
        auto conn = folder.connect();
        conn.execute(QStringLiteral("UPDATE TBLSENETKIMLIK SET B_ADI = 'Şükrü Işık'"));
    }
    report::Report r;
    ASSERT_TRUE(report_tests::loadForRun(r, path, folder.connectionText()));
    static_cast<report::QueryComponent*>(r.findObject(u"ADOQuery1"))
        ->setSql(QStringLiteral("SELECT TBLSENETKIMLIK.* FROM TBLSENETKIMLIK"));
    EXPECT_TRUE(r.prepare()) << r.lastError().toStdString();
}

TEST_F(OutOfMemory, OpeningAPreparedReportThatNeedsMoreThanThereIsShowsWhyAndTheReportShownStays) {
    // A prepared report of one text of three million letters (6 MB once read), in a file of some
    // kilobytes, well within what a file may take.
    QByteArray head;
    {
        QDataStream s(&head, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_4);
        s << QStringLiteral("Uzun") << quint32(1);
        s << QStringLiteral("DejaVu Sans") << 10.0 << false << false << false << QColor(Qt::black) << quint8(0)
          << quint8(0);
        s << quint32(1) << QSizeF(210, 297) << quint32(1);
        s << quint8(0) << QRectF(10, 10, 50, 5) << false << qint32(0) << quint32(1) << quint32(6000000);
    }
    QByteArray tail;
    {
        QDataStream s(&tail, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_4);
        s << 4.2 << 0.5 << quint8(0) << QString() << quint8(0) << 0.2 << QColor(Qt::black) << QColor() << true
          << quint8(0) << QByteArray() << quint32(0);
    }
    QByteArray letters(6000, '\0');
    for (int i = 1; i < letters.size(); i += 2)
        letters[i] = 'a'; // "a" as the file writes a text: two bytes, high byte first
    const QString file = dir.filePath(QStringLiteral("uzun.rph"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(report_tests::packedPreparedFile(head, letters, 1000, tail));
    }

    report::Report r;
    ASSERT_TRUE(report_tests::loadForRun(r, report_tests::templatePath(QStringLiteral("Liste.rapor")),
                                         folder.connectionText()));
    {
        auto conn = folder.connect();
        report_tests::fillNotes(conn, 1, 2);
    }
    ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
    report::PreviewWindow w(r);
    QStringList messages;
    w.setMessageSink([&](const QString&, const QString& text) { messages << text; });
    w.setFileChooser([&](const QString&, const QString&, bool) { return file; });
    w.show();
    auto* bar = w.findChild<QToolBar*>(QStringLiteral("toolBar"));
    QTest::mouseClick(bar->widgetForAction(w.action(report::PbOpen)), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              QStringLiteral("Hazır rapor açılamadı.\n\nuzun.rph: bellek yetmedi: rapor bu bilgisayarın "
                             "belleğine sığmıyor\n\nBu programla kaydedilmiş bir hazır rapor dosyası "
                             "(.rph) seçin; dosya bozuk ya da bu bilgisayar için çok büyükse raporu "
                             "yeniden hazırlayın."));
    EXPECT_EQ(w.pageCount(), 1); // the report shown stays
}

// An export that needs more memory than there is: the preview says so, in Turkish, with advice
// about memory rather than disk space, leaves no file, and the next export is written.
TEST_F(OutOfMemory, AnExportThatNeedsMoreThanThereIsShowsWhyAndTheNextExportIsWritten) {
    {
        auto conn = folder.connect();
        report_tests::fillNotes(conn, 1, 2);
    }
    report::Report r;
    ASSERT_TRUE(report_tests::loadForRun(r, report_tests::templatePath(QStringLiteral("Liste.rapor")),
                                         folder.connectionText()));
    ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
    const report::PreparedReport small = r.prepared();
    // One text of a million ampersands (2 MB), which a web page writes as "&amp;" each (10 MB).
    report::PreparedReport large;
    large.title = QStringLiteral("Büyük");
    large.styles.push_back(small.styles.front());
    report::PreparedItem text;
    text.rect = QRectF(10, 10, 100, 5);
    text.lines = report::TextLines::line(QString(1000000, QLatin1Char('&')));
    large.pages.push_back({QSizeF(210, 297), {text}});
    r.setPrepared(large);

    report::PreviewWindow w(r);
    QStringList messages;
    w.setMessageSink([&](const QString&, const QString& message) { messages << message; });
    report::HtmlExport html;
    const QString path = dir.filePath(QStringLiteral("rapor.html"));
    EXPECT_FALSE(w.exportTo(html, path));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Rapor dışa aktarılamadı.\n\n%1: dosya yazılamıyor (bellek yetmedi: rapor "
                                          "bu bilgisayarın belleğine sığmıyor)\n\nDaha az sayfa seçin ya da açık "
                                          "programlardan bazılarını kapatıp yeniden deneyin.")
                               .arg(path));
    EXPECT_FALSE(QFile::exists(path));

    r.setPrepared(small);
    EXPECT_TRUE(w.exportTo(html, path));
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace

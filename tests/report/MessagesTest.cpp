// What the report windows say when something fails, as the user reads it: each failure path of the
// preview, the designer and the report runner is made to happen through the real windows, and every
// message it brings is in Turkish (causes in the database's own words aside): what failed, then the
// cause, then what the user can do. The disk's failures come from this test program's own system
// calls, and from a small disk that the kernel finds full. What a report cannot show it says too: the
// pictures it leaves out, and a template that prints nothing.

#include "platform/report/DesignerWindow.h"
#include "platform/report/Export.h"
#include "platform/report/PageSetupDialog.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/sys/SystemCause.h"
#include "reportrunner/TFrmRapor.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/EnglishWords.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/TempProgramFolder.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <sys/stat.h>

namespace {

using report_tests::ModalWatcher;

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ReportMessages : public ::testing::Test {
protected:
    void SetUp() override {
        auto conn = folder.connect();
        report_tests::fillNotes(conn, 2, 5);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sablonlar")));
        templateFile = report_tests::writableCopy(QStringLiteral("Liste.rapor"),
                                                  dir.filePath(QStringLiteral("sablonlar")));
        ASSERT_TRUE(report_tests::loadForRun(report, templateFile, folder.connectionText()));
        for (report::ExportFilter* f : filters)
            report.addExportFilter(f);
        ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
        preview = std::make_unique<report::PreviewWindow>(report);
        preview->setMessageSink([this](const QString&, const QString& text) { messages << text; });
        preview->setFileChooser([this](const QString&, const QString&, bool) { return chosen; });
        preview->show();
    }
    ~ReportMessages() override { testing_support::clearFaults(); }

    // Runs `step` while every write of a file being saved (a file that has not taken its name yet)
    // fails as on a full disk.
    static void onAFullDisk(const std::function<void()>& step) {
        testing_support::failWritesBeforeNamed(ENOSPC);
        step();
        testing_support::clearFaults();
    }

    void click(report::PreviewButton button) {
        QAction* action = preview->action(button);
        ASSERT_NE(action, nullptr) << button;
        QTest::mouseClick(preview->findChild<QToolBar*>(QStringLiteral("toolBar"))->widgetForAction(action),
                          Qt::LeftButton);
    }

    // Opens the designer from the preview and runs `work` in it; its messages are the test's.
    void inDesigner(const std::function<void(report::DesignerWindow&)>& work) {
        bool seen = false;
        {
            ModalWatcher watcher([&](QWidget* dialog) {
                auto* d = qobject_cast<report::DesignerWindow*>(dialog);
                if (!d)
                    return;
                seen = true;
                d->showMessage = [this](const QString& text) { messages << text; };
                work(*d);
                d->reject();
            });
            click(report::PbEdit);
        }
        EXPECT_TRUE(seen);
    }

    // Clicks the designer's save button.
    static void saveTemplate(report::DesignerWindow& d) {
        QTest::mouseClick(d.findChild<QToolBar*>(QStringLiteral("toolBar"))
                              ->widgetForAction(d.findChild<QAction*>(QStringLiteral("btnKaydet"))),
                          Qt::LeftButton);
    }

    // Chooses `filter` in the export button's menu.
    void exportAs(const report::ExportFilter& filter) {
        for (QAction* a : preview->findChildren<QAction*>())
            if (a->text() == filter.name() + QStringLiteral("...")) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu entry for " << filter.name().toStdString();
    }

    // The one message shown since the last call: in Turkish, `said` first, then `cause`, then what the
    // user can do. `ownWords` are a cause in the database's own words that the case made happen.
    void expectTurkish(const QString& said, const QString& cause, const QStringList& ownWords = {}) {
        ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral("\n---\n")).toStdString();
        const QString m = messages.takeFirst();
        const QStringList parts = m.split(QStringLiteral("\n\n"));
        ASSERT_GE(parts.size(), 2) << m.toStdString();
        EXPECT_EQ(parts.front(), said) << m.toStdString();
        EXPECT_TRUE(parts.mid(1).join(QLatin1Char('\n')).contains(cause)) << m.toStdString();
        EXPECT_EQ(testing_support::englishWordsIn(m, ownWords), QStringList()) << m.toStdString();
    }

    testing_support::TempProgramFolder folder;
    QTemporaryDir dir;
    QString templateFile;
    QString chosen;
    report::Report report;
    report::PdfExport pdf;
    report::CsvExport csv;
    report::OdsExport ods;
    report::HtmlExport html;
    report::ImageExport picture{report::ImageExport::Format::Png};
    std::vector<report::ExportFilter*> filters{&pdf, &csv, &ods, &html, &picture};
    std::unique_ptr<report::PreviewWindow> preview;
    QStringList messages;
};

// An export into a folder that is not there, and one onto a full disk, in every kind of writer; the
// full disk leaves no file behind. (The spreadsheet's writer writes through the C library's own
// calls, which the test cannot make fail.)
TEST_F(ReportMessages, AnExportThatCannotBeWritten) {
    for (report::ExportFilter* f : filters) {
        SCOPED_TRACE(f->name().toStdString());
        chosen = dir.filePath(QStringLiteral("olmayan/rapor.") + f->suffix());
        exportAs(*f);
        expectTurkish(QStringLiteral("Rapor dışa aktarılamadı."), sys::causeText(ENOENT));
        if (f == &ods)
            continue;

        chosen = dir.filePath(QStringLiteral("rapor.") + f->suffix());
        onAFullDisk([&] { exportAs(*f); });
        expectTurkish(QStringLiteral("Rapor dışa aktarılamadı."), sys::causeText(ENOSPC));
        EXPECT_FALSE(QFile::exists(chosen));
    }
}

// A prepared report that cannot be saved or opened.
TEST_F(ReportMessages, APreparedReportThatCannotBeSavedOrOpened) {
    chosen = dir.filePath(QStringLiteral("rapor.rph"));
    onAFullDisk([&] { click(report::PbSave); });
    expectTurkish(QStringLiteral("Hazır rapor kaydedilemedi."), sys::causeText(ENOSPC));
    EXPECT_FALSE(QFile::exists(chosen));
    chosen = dir.filePath(QStringLiteral("olmayan/rapor.rph"));
    click(report::PbSave);
    expectTurkish(QStringLiteral("Hazır rapor kaydedilemedi."), sys::causeText(ENOENT));
    click(report::PbOpen);
    expectTurkish(QStringLiteral("Hazır rapor açılamadı."), sys::causeText(ENOENT));

    chosen = dir.filePath(QStringLiteral("notlar.rph"));
    QFile text(chosen);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Bir not, hazır rapor değil.\n");
    text.close();
    click(report::PbOpen);
    expectTurkish(QStringLiteral("Hazır rapor açılamadı."), QStringLiteral("bu dosya bir hazır rapor değil"));
}

// Printing on a printer that the system does not know, sending by e-mail without an e-mail program,
// and a report that its page set-up cannot lay out again because its query fails.
TEST_F(ReportMessages, APrintAMailAndAPreparationThatFail) {
    report.printOptions().printer = QStringLiteral("Muhasebe Yazıcısı");
    report.printOptions().showDialog = false;
    click(report::PbPrint);
    expectTurkish(QStringLiteral("Rapor yazdırılamadı."),
                  QStringLiteral("\"Muhasebe Yazıcısı\" adlı yazıcı bulunamadı"));

    if (QAction* mail = preview->action(report::PbEmail)) {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", dir.path().toLocal8Bit());
        {
            ModalWatcher accept([](QWidget* dialog) {
                if (auto* d = qobject_cast<QDialog*>(dialog))
                    d->accept();
            });
            mail->trigger();
        }
        qputenv("PATH", path);
        expectTurkish(QStringLiteral("Rapor e-postayla gönderilemedi."),
                      QStringLiteral("e-posta programı bulunamadı"));
    }

    static_cast<report::QueryComponent*>(report.findObject(u"ADOQuery1"))
        ->setSql(QStringLiteral("SELECT * FROM OLMAYAN_TABLO"));
    {
        ModalWatcher accept([](QWidget* dialog) {
            if (auto* setup = qobject_cast<report::PageSetupDialog*>(dialog))
                setup->accept();
        });
        click(report::PbPageSetup);
    }
    expectTurkish(QStringLiteral("Rapor hazırlanamadı."), QStringLiteral("OLMAYAN_TABLO"),
                  {QStringLiteral("no such table")});
}

// The designer: a value a property cannot take, a template on a full disk (which stays as it was) and
// a template whose folder is gone.
TEST_F(ReportMessages, TheDesignerRefusesAValueAndCannotSave) {
    inDesigner([this](report::DesignerWindow& d) {
        d.select(report::DesignerSelection::ofObject(0, 3, 3));
        EXPECT_FALSE(d.setProperty(QStringLiteral("Çerçeve"), QStringLiteral("yamuk")));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("\"Çerçeve\" özelliği \"yamuk\" olamaz")))
            << messages[0].toStdString();
        EXPECT_EQ(testing_support::englishWordsIn(messages.takeFirst()), QStringList());

        const QByteArray stored = contents(templateFile);
        onAFullDisk([&] { saveTemplate(d); });
        expectTurkish(QStringLiteral("Şablon kaydedilemedi."), sys::causeText(ENOSPC));
        EXPECT_EQ(contents(templateFile), stored);

        ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("sablonlar"))).removeRecursively());
        saveTemplate(d);
        expectTurkish(QStringLiteral("Şablon kaydedilemedi."), sys::causeText(ENOENT));
    });
}

// The templates' folder on a real disk, a small one of the test's own, which the kernel finds full.
class ReportMessagesOnAFullDisk : public ReportMessages {
protected:
    void SetUp() override {
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot().toStdString();
        ReportMessages::SetUp();
    }

    testing_support::SmallDisk disk{dir.filePath(QStringLiteral("sablonlar"))};
};

// Every export, the spreadsheet's too (whose writer the program's own system calls cannot fail), a
// prepared report and the template, onto the real full disk: each failure is said, no file is left and
// the template is as it was.
TEST_F(ReportMessagesOnAFullDisk, NothingIsWrittenAndEveryFailureIsSaid) {
    const QStringList before = disk.entries();
    const QByteArray stored = contents(templateFile);
    ASSERT_TRUE(disk.fill());
    for (report::ExportFilter* f : filters) {
        SCOPED_TRACE(f->name().toStdString());
        chosen = disk.path() + QStringLiteral("/rapor.") + f->suffix();
        exportAs(*f);
        expectTurkish(QStringLiteral("Rapor dışa aktarılamadı."), sys::causeText(ENOSPC));
    }
    chosen = disk.path() + QStringLiteral("/rapor.rph");
    click(report::PbSave);
    expectTurkish(QStringLiteral("Hazır rapor kaydedilemedi."), sys::causeText(ENOSPC));
    inDesigner([this](report::DesignerWindow& d) {
        saveTemplate(d);
        expectTurkish(QStringLiteral("Şablon kaydedilemedi."), sys::causeText(ENOSPC));
    });
    EXPECT_EQ(disk.entries(), before);
    EXPECT_EQ(contents(templateFile), stored);
}

// The report runner's own box when a call cannot show its report.
TEST(ReportRunnerMessages, ACallThatCannotShowItsReport) {
    QTemporaryDir dir;
    ModalWatcher watcher;
    TFrmRapor form;
    form.RaporGoster(dir.filePath(QStringLiteral("olmayan.rapor")), QString(), QString(), {}, {}, {}, {});
    ASSERT_EQ(watcher.seen.size(), 1);
    const QString text = watcher.seen[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Rapor gösterilemedi.\n\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("şablon dosyası bulunamadı"))) << text.toStdString();
    EXPECT_EQ(testing_support::englishWordsIn(text), QStringList()) << text.toStdString();
}

// A template of `bands` (the bands of one A4 page) in `folder`, for a run over the list's statement.
QString writeTemplateOf(const QString& folder, const QString& bands) {
    const QString path = folder + QStringLiteral("/t.rapor");
    report::writeTemplate(
        report::parseTemplate(
            (QStringLiteral("<rapor version=\"1\"><database name=\"ADODatabase1\"/>"
                            "<query name=\"ADOQuery1\" database=\"ADODatabase1\"><sql/></query>"
                            "<page name=\"P\" paper=\"A4\">") +
             bands + QStringLiteral("</page></rapor>"))
                .toUtf8()),
        path);
    return path;
}

// Pictures that are there but cannot be shown (one larger than a picture may be, one that is no
// picture, one that is a FIFO) are left out and named with the reason above the preview's pages; a
// missing one prints nothing without a word, as the format says.
TEST(ReportLeftOut, ThePreviewNamesEachPictureItCannotShowAndWhy) {
    testing_support::TempProgramFolder folder;
    QTemporaryDir dir;
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // A picture's header alone says its size: 30000 × 30000 points, 3.6 GB in memory.
    ASSERT_TRUE(write("buyuk.ppm", "P6\n30000 30000\n255\n"));
    ASSERT_TRUE(write("bozuk.png", "bu bir resim değil"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("boru.png"))).constData(), 0600), 0);
    const QString templatePath = writeTemplateOf(
        dir.path(),
        QStringLiteral(
            "<band type=\"masterData\" name=\"Satir\" height=\"25\" dataset=\"ADOQuery1\">"
            "<picture name=\"Logo\" left=\"0\" top=\"0\" width=\"30\" height=\"20\" file=\"buyuk.ppm\"/>"
            "<picture name=\"Imza\" left=\"35\" top=\"0\" width=\"30\" height=\"20\" file=\"bozuk.png\"/>"
            "<picture name=\"Boru\" left=\"70\" top=\"0\" width=\"30\" height=\"20\" file=\"boru.png\"/>"
            "<picture name=\"Yok\" left=\"105\" top=\"0\" width=\"30\" height=\"20\" file=\"yok.png\"/>"
            "<text left=\"140\" top=\"0\" width=\"40\" height=\"5\">[ADOQuery1.B_ADI]</text>"
            "</band>"));
    auto conn = folder.connect();
    report_tests::fillNotes(conn, 2, 1);
    report::Report report;
    ASSERT_TRUE(report_tests::loadForRun(report, templatePath, folder.connectionText()));
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    const QStringList notices = report.prepared().notices;
    ASSERT_EQ(notices.size(), 3) << notices.join(QLatin1Char('\n')).toStdString(); // once each, on every row
    const struct {
        const char* object;
        const char* file;
        const char* why;
    } expected[] = {{"Logo", "buyuk.ppm", "resim çok büyük (30000 × 30000 nokta"},
                    {"Imza", "bozuk.png", "resim dosyası değil ya da bozuk"},
                    {"Boru", "boru.png", "düz bir dosya değil"}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_TRUE(notices[static_cast<qsizetype>(i)].startsWith(
            QString::fromUtf8(expected[i].object) + QStringLiteral(": '") +
            dir.filePath(QString::fromUtf8(expected[i].file))))
            << notices[static_cast<qsizetype>(i)].toStdString();
        EXPECT_TRUE(notices[static_cast<qsizetype>(i)].contains(QString::fromUtf8(expected[i].why)))
            << notices[static_cast<qsizetype>(i)].toStdString();
    }

    report::PreviewWindow preview(report);
    preview.show();
    auto* said = preview.findChild<QLabel*>(QStringLiteral("lblNotices"));
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->isVisible());
    EXPECT_EQ(said->text(), notices.join(QLatin1Char('\n')));
}

// A template that prints nothing (no band, or bands without objects) is refused with a message saying
// so, in the engine and through the report runner, instead of an empty page.
TEST(ReportLeftOut, ATemplateThatPrintsNothingSaysSo) {
    testing_support::TempProgramFolder folder;
    QTemporaryDir dir;
    for (const char* bands :
         {"", "<band type=\"masterData\" name=\"Bos\" height=\"5\" dataset=\"ADOQuery1\"/>"}) {
        SCOPED_TRACE(bands);
        const QString templatePath = writeTemplateOf(dir.path(), QString::fromUtf8(bands));
        report::Report report;
        ASSERT_TRUE(report_tests::loadForRun(report, templatePath, folder.connectionText()));
        EXPECT_FALSE(report.prepare());
        EXPECT_TRUE(report.lastError().contains(QStringLiteral("şablon hiçbir şey basmıyor")))
            << report.lastError().toStdString();

        ModalWatcher watcher;
        TFrmRapor form;
        form.RaporGoster(templatePath, folder.connectionText(), report_tests::listSql(), {}, {}, {}, {});
        ASSERT_EQ(watcher.seen.size(), 1);
        EXPECT_TRUE(watcher.seen[0].text.contains(QStringLiteral("şablon hiçbir şey basmıyor")))
            << watcher.seen[0].text.toStdString();
        EXPECT_NE(watcher.seen[0].className, QStringLiteral("report::PreviewWindow"));
    }
}

} // namespace

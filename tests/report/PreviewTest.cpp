// The preview window and the designer, driven by clicks and keys on their real widgets.

#include "platform/forms/MessageBox.h"
#include "platform/report/DesignerWindow.h"
#include "platform/report/Export.h"
#include "platform/report/ExportDialog.h"
#include "platform/report/PageSetupDialog.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Printing.h"
#include "platform/report/ProgressWindow.h"
#include "platform/report/Report.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TempProgramFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>
#include <vector>

using report_tests::ModalWatcher;

namespace {

// Drives the report preview, the designer and the export, page set-up and progress windows by
// clicks and keys, then checks the windows' state, the prepared pages and the files written. The
// fixture fills a small database, loads a private copy of a template and prepares a three-page
// report that its tests open in preview windows. Later tests build prepared reports in memory or
// from packed files instead, to reach page counts no database run would give quickly. Message
// sinks, file choosers and modal watchers stand in for the user. They must be in place before the
// click that needs them, because that click returns once the dialog it opened has closed.
class Preview : public ::testing::Test {
protected:
    // The order matters: the notes must be in the database before the report is prepared, and the
    // template must be copied before it is loaded. A fatal failure here makes the test framework
    // skip the test body, so the tests can rely on a report with pages.
    void SetUp() override {
        auto conn = folder.connect();
        report_tests::fillNotes(conn, 3, 40);
        // The designer saves into the template: work on a copy.
        templateFile = report_tests::writableCopy(QStringLiteral("Liste.rapor"), dir.path());
        ASSERT_TRUE(report_tests::loadForRun(report, templateFile, folder.connectionText()));
        // Export formats are registered by address and stay owned by the fixture. A flag that a
        // test sets later on csv or pdf therefore still reaches the preview, as the test of the
        // export options needs.
        report.addExportFilter(&csv);
        report.addExportFilter(&pdf);
        ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    }

    // Clicks the button that the bar made for the action instead of triggering the action, so a
    // disabled or missing button shows up as a failure. The assertions leave this helper alone:
    // after one fails, the calling test goes on with its next line.
    static void click(QToolBar* bar, QAction* action) {
        ASSERT_NE(action, nullptr);
        QWidget* button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << action->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Does nothing unless the environment variable names a folder, so ordinary runs write no
    // pictures. The suffix of the name decides the picture format.
    static void save(QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("TARVOLIN_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(dir + QLatin1Char('/') + name);
    }

    // Members are destroyed in reverse order of declaration, so the report goes before the
    // temporary folders that hold its database and its template are removed.
    testing_support::TempProgramFolder folder;
    QTemporaryDir dir;
    QString templateFile;
    report::Report report;
    report::CsvExport csv;
    report::PdfExport pdf;
};

TEST_F(Preview, NavigatesZoomsFindsAndShowsTheOutline) {
    report::PreviewWindow w(report);
    QStringList messages;
    w.setMessageSink([&](const QString&, const QString& text) { messages << text; });
    // Clears a maximized state first, so that the size asked for next is the size the window is
    // shown with.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1300, 900);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* bar = w.findChild<QToolBar*>(QStringLiteral("toolBar"));
    ASSERT_EQ(w.pageCount(), 3);
    EXPECT_EQ(w.currentPage(), 0);

    // Pages count from 0 in the calls and from 1 in what the user reads: the last of three pages
    // is currentPage() 2 and "Sayfa 3 / 3".
    click(bar, w.findChild<QAction*>(QStringLiteral("btnSonSayfa")));
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Sayfa 3 / 3"));
    click(bar, w.findChild<QAction*>(QStringLiteral("btnOncekiSayfa")));
    EXPECT_EQ(w.currentPage(), 1);
    auto* page = w.findChild<QLineEdit*>(QStringLiteral("txtPage"));
    // Typed keys are added to the text already in the box, so it is emptied first. Typing 1 and
    // Enter then goes to page index 0.
    page->clear();
    QTest::keyClicks(page, QStringLiteral("1"));
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(w.currentPage(), 0);

    auto* zoom = w.findChild<QComboBox*>(QStringLiteral("cmbZoom"));
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("%200")));
    // Setting the index from code does not emit activated(), which Qt keeps for a choice made by
    // the user, so the test emits it. The entry "%200" gives the factor 2.0.
    emit zoom->activated(zoom->currentIndex());
    EXPECT_DOUBLE_EQ(w.zoom(), 2.0);
    w.setZoom(1);

    // Find: the notes of debtor 3 are on the last page.
    click(bar, w.action(report::PbFind));
    auto* find = w.findChild<QLineEdit*>(QStringLiteral("txtFind"));
    ASSERT_TRUE(find->isVisible());
    // Typed in lower case although the page holds "Not 3-40": the search has to ignore case. The
    // hit moves the preview from page index 0 to 2.
    QTest::keyClicks(find, QStringLiteral("not 3-40"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_TRUE(messages.isEmpty());
    find->setText(QStringLiteral("yok böyle bir şey"));
    QTest::keyClick(find, Qt::Key_Return);
    // A search without a hit speaks through the message sink, exactly once; the successful search
    // before it said nothing.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("bulunamadı")));
    // Turkish case rules: "IŞIK" finds "Işık".
    EXPECT_TRUE(w.findNext(QStringLiteral("ŞÜKRÜ IŞIK")));

    click(bar, w.action(report::PbOutline));
    auto* outline = w.findChild<QTreeView*>(QStringLiteral("treeOutline"));
    ASSERT_TRUE(outline->isVisible());
    // The outline has one top-level row for each of the three debtors, so row index 2 is the third
    // debtor.
    ASSERT_EQ(outline->model()->rowCount(), 3);
    const QModelIndex third = outline->model()->index(2, 0);
    EXPECT_EQ(third.data().toString(), QStringLiteral("Borçlu 3 Şükrü Işık"));
    w.goToPage(0);
    // Emitted by hand in place of a double click or Enter on the row. The preview was put back on
    // the first page just before, so the move can come from this signal alone.
    emit outline->activated(third);
    EXPECT_EQ(w.currentPage(), report.prepared().outline[2].page);
    // Guards the comparison above: if the outline entry itself pointed to page 0, that comparison
    // would hold even when the activation did nothing.
    EXPECT_GT(w.currentPage(), 0);
    w.goToPage(0);
    save(&w, QStringLiteral("preview.png"));
}

TEST_F(Preview, TheZoomBoxTakesATypedLevel) {
    report::PreviewWindow w(report);
    QStringList messages;
    w.setMessageSink([&](const QString&, const QString& text) { messages << text; });
    w.show();
    auto* zoom = w.findChild<QComboBox*>(QStringLiteral("cmbZoom"));
    ASSERT_TRUE(zoom->isEditable());
    // The cases run in order on one window. The percent sign may stand before the number, after it
    // or be left out, so "250 %" gives 2.5. The last three are refused and expect 2, the zoom left
    // by "%200" before them; moving them would change what they must expect.
    const struct {
        const char* typed;
        double zoom;
    } Cases[] = {{"135", 1.35}, {"%80", 0.8}, {"250 %", 2.5}, {"%200", 2}, {"yüz", 2}, {"5", 2}, {"900", 2}};
    for (const auto& c : Cases) {
        // Selects the whole text first, so that the typed level replaces the one shown instead of
        // being added to it.
        QTest::keyClick(zoom->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        report_tests::typeText(zoom->lineEdit(), QString::fromUtf8(c.typed));
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(w.zoom(), c.zoom) << c.typed;
    }
    // After the refused "900" the box shows the zoom in force again, not the text that was typed.
    EXPECT_EQ(zoom->currentText(), QStringLiteral("%200"));
    EXPECT_EQ(messages.size(), 3); // the word and the two levels out of range
}

TEST_F(Preview, ExportsSavesAndOpensPreparedReports) {
    report::PreviewWindow w(report);
    QStringList messages;
    w.setMessageSink([&](const QString&, const QString& text) { messages << text; });
    QString next;
    // The chooser returns whatever next holds at the moment it is called, so each step below sets
    // next before it clicks.
    w.setFileChooser([&](const QString&, const QString&, bool) { return next; });
    w.show();
    auto* bar = w.findChild<QToolBar*>(QStringLiteral("toolBar"));

    next = dir.filePath(QStringLiteral("liste")); // no suffix: the format's is added
    auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuDisaAktar"));
    ASSERT_NE(menu, nullptr);
    QStringList formats;
    for (QAction* a : menu->actions())
        formats << a->objectName();
    EXPECT_TRUE(formats.contains(QStringLiteral("export_csv")) &&
                formats.contains(QStringLiteral("export_pdf")));
    menu->findChild<QAction*>(QStringLiteral("export_csv"))->trigger();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("liste.csv"))));

    next = dir.filePath(QStringLiteral("hizli.pdf"));
    click(bar, w.action(report::PbQuickExport));
    QFile pdfFile(next);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // Looks at the file's first bytes, so an empty file or one in another format does not pass for
    // a PDF.
    EXPECT_EQ(pdfFile.read(4), QByteArray("%PDF"));

    next = dir.filePath(QStringLiteral("hazir.rph"));
    click(bar, w.action(report::PbSave));
    ASSERT_TRUE(QFile::exists(next));
    // Another report opens the saved pages.
    report::Report other;
    // This report has neither a template nor prepared pages; the three pages counted below can
    // come only from the opened file.
    report::PreviewWindow second(other);
    second.setFileChooser([&](const QString&, const QString&, bool) { return next; });
    second.show();
    click(second.findChild<QToolBar*>(QStringLiteral("toolBar")), second.action(report::PbOpen));
    EXPECT_EQ(second.pageCount(), 3);
    // Finds text that was on the saved report's last page, which shows that the pages came back
    // with their contents and not just their number.
    EXPECT_TRUE(second.findNext(QStringLiteral("Not 3-40")));

    next = QStringLiteral("/nonexistent/x.csv");
    menu->findChild<QAction*>(QStringLiteral("export_csv"))->trigger();
    // The failed export gives one message that names the path. As the list was never cleared, a
    // count of one also proves that the CSV, PDF and save steps before it reported nothing.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("/nonexistent/x.csv")));
}

// A picture export of several pages writes a file a page ("rapor_1.png"...), not the name chosen: the
// preview asks about those of them that exist (never about the name chosen, which stays as it is),
// and writes nothing unless the user agrees.
TEST_F(Preview, APictureExportOfSeveralPagesAsksAboutTheNameOfEveryPage) {
    report::ImageExport png(report::ImageExport::Format::Png);
    report.addExportFilter(&png);
    report::PreviewWindow w(report);
    ASSERT_EQ(w.pageCount(), 3);
    // The name returned has no suffix. With the format's suffix it becomes "rapor.png", and the
    // three pages go to "rapor_1.png" to "rapor_3.png".
    w.setFileChooser(
        [&](const QString&, const QString&, bool) { return dir.filePath(QStringLiteral("rapor")); });
    QStringList messages;
    w.setMessageSink([&](const QString&, const QString& text) { messages << text; });
    w.show();
    // Gives an empty array for a file that cannot be opened, so a missing file fails the
    // comparisons below instead of stopping the test.
    const auto contentOf = [&](const char* name) {
        QFile f(dir.filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Puts old contents at the chosen name and at pages 2 and 3, but not at page 1. The question
    // must then list two names: neither the chosen one, which is not written, nor page 1, which
    // replaces nothing.
    for (const char* name : {"rapor.png", "rapor_2.png", "rapor_3.png"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("eski");
    }
    std::vector<forms::MessageRequest> asked;
    forms::Answer answer = forms::Answer::No;
    // Answers the message boxes for as long as it lives and keeps each request for inspection. It
    // reads answer by reference, so assigning that variable changes the reply to the next
    // question.
    const forms::ScopedAnswerer answerer([&](const forms::MessageRequest& r) {
        asked.push_back(r);
        return answer;
    });
    QAction* exportPng = w.findChild<QMenu*>(QStringLiteral("mnuDisaAktar"))
                             ->findChild<QAction*>(QStringLiteral("export_png"));
    ASSERT_NE(exportPng, nullptr);

    exportPng->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("Şu dosyalar zaten var:\n\nrapor_2.png\nrapor_3.png\n\n"
                                            "Yerlerine yenileri yazılsın mı?"));
    EXPECT_EQ(asked[0].buttons, forms::Buttons::YesNo);
    // A refusal holds for the whole export: page 1 is not written either, although no file stood
    // in its way.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("rapor_1.png"))));
    EXPECT_EQ(contentOf("rapor_2.png"), "eski");

    answer = forms::Answer::Yes;
    exportPng->trigger();
    EXPECT_EQ(asked.size(), 2u);
    // Every page file now starts with the PNG signature, so the old contents of pages 2 and 3 are
    // gone and page 1 was created.
    for (const char* name : {"rapor_1.png", "rapor_2.png", "rapor_3.png"})
        EXPECT_TRUE(contentOf(name).startsWith("\x89PNG")) << name;
    EXPECT_EQ(contentOf("rapor.png"), "eski");
    EXPECT_TRUE(messages.isEmpty());
}

// The file dialogs open in the user's documents folder, then where the user last chose a file;
// never in the folder the program was started from.
TEST_F(Preview, FileDialogsOpenInTheDocumentsFolderThenInTheLastOneUsed) {
    // Both variables are kept before they are changed, because the environment belongs to the
    // whole process and later tests would otherwise run with a home folder that has been deleted.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    const QString userHome = dir.filePath(QStringLiteral("ev")),
                  other = dir.filePath(QStringLiteral("baska"));
    ASSERT_TRUE(QDir().mkpath(userHome + QStringLiteral("/Documents")) && QDir().mkpath(other));
    qputenv("HOME", QFile::encodeName(userHome));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userHome + QStringLiteral("/.config")));
    // Puts the environment back in its destructor, so it happens also when a failed assertion
    // leaves the test early. A null config means that the variable was not set at all, which is
    // restored by unsetting it; an empty but set value is put back as empty.
    struct Restore {
        QByteArray home, config;
        ~Restore() {
            qputenv("HOME", home);
            config.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config);
        }
    } restore{home, config};
    // A precondition: if the program were running in that documents folder, the test could not
    // tell the two starting folders apart.
    ASSERT_NE(QDir::currentPath(), userHome + QStringLiteral("/Documents"));

    report::PreviewWindow w(report);
    w.show();
    QStringList openedIn;
    QString choose; // the file the user picks; empty: the user cancels
    // No file chooser is set on this window, so the real file dialog opens. The watcher notes the
    // folder it opened in, then picks the file or leaves the dialog unaccepted, depending on
    // choose.
    ModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        openedIn << dialog->directory().absolutePath();
        if (!choose.isEmpty()) {
            dialog->selectFile(choose);
            // accept() is protected in QFileDialog but public in QDialog. Calling it through the
            // base pointer compiles, and being virtual it still runs the file dialog's own
            // version.
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    auto* csvExport = w.findChild<QMenu*>(QStringLiteral("mnuDisaAktar"))
                          ->findChild<QAction*>(QStringLiteral("export_csv"));
    // The first dialog must open in the documents folder, yet the file is picked in the other
    // folder. The second dialog, opened for saving, must then start in that other folder.
    choose = other + QStringLiteral("/liste.csv");
    csvExport->trigger();
    EXPECT_TRUE(QFile::exists(choose));
    choose.clear();
    click(w.findChild<QToolBar*>(QStringLiteral("toolBar")), w.action(report::PbSave));
    ASSERT_EQ(openedIn.size(), 2);
    EXPECT_EQ(openedIn[0], userHome + QStringLiteral("/Documents"));
    EXPECT_EQ(openedIn[1], other);

    // Without a documents folder: the home folder.
    QDir(userHome + QStringLiteral("/Documents")).removeRecursively();
    // A new window on the same report. The other folder still exists and was the last one used in
    // the first window, but this window's dialog is expected in the home folder.
    report::PreviewWindow second(report);
    second.show();
    click(second.findChild<QToolBar*>(QStringLiteral("toolBar")), second.action(report::PbOpen));
    ASSERT_EQ(openedIn.size(), 3);
    EXPECT_EQ(openedIn[2], userHome);
}

TEST_F(Preview, EachExportFirstAsksForItsPagesWhenItsOptionsAreToBeShown) {
    if (!report_tests::haveTool(QStringLiteral("pdfinfo")) ||
        !report_tests::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "poppler's tools are not installed";
    csv.showExportDialog = pdf.showExportDialog = true; // as the report runner sets them
    report::PreviewWindow w(report);
    QStringList asked;
    QString next;
    // Records each caption, so the number of times a file was asked for can be checked: once for
    // an accepted export and not at all for a cancelled one.
    w.setFileChooser([&](const QString& caption, const QString&, bool) {
        asked << caption;
        return next;
    });
    QStringList messages;
    w.setMessageSink([&](const QString&, const QString& text) { messages << text; });
    w.show();
    auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuDisaAktar"));
    // The "-" makes pdftotext write to its standard output. It ends each page with a form feed,
    // which the comparison of single pages below depends on.
    auto pdfText = [](const QString& path) {
        return QString::fromUtf8(
            report_tests::runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    };
    // Takes what follows "Pages:" up to the end of that line, so "Pages:  2" gives 2. Output
    // without such a line gives 0, which matches none of the expected counts.
    auto pdfPages = [](const QString& path) {
        const QString info = QString::fromUtf8(report_tests::runTool(QStringLiteral("pdfinfo"), {path}));
        return info.section(QStringLiteral("Pages:"), 1).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    // Chooses in the options dialog: `choose` clicks or types, then "Tamam" (or "İptal").
    auto answer = [](const std::function<void(report::ExportDialog*)>& choose, bool ok = true) {
        // The returned function runs after this call has ended, so it holds its own copies of
        // choose and ok. Modal windows of another kind are passed over.
        return [choose, ok](QWidget* w) {
            auto* dialog = qobject_cast<report::ExportDialog*>(w);
            if (!dialog)
                return;
            choose(dialog);
            QTest::mouseClick(ok ? dialog->btnTamam : dialog->btnIptal, Qt::LeftButton);
        };
    };

    // A range of pages: the options come first, in Turkish, then the file.
    next = dir.filePath(QStringLiteral("aralik.pdf"));
    {
        // The watcher lives in a block of its own, so it is gone before the next step installs one
        // with other answers.
        ModalWatcher watcher(answer([](report::ExportDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Dışa Aktar: PDF dosyası"));
            EXPECT_EQ(d->optTumu->text(), QStringLiteral("Tümü"));
            EXPECT_EQ(d->optGecerli->text(), QStringLiteral("Geçerli sayfa"));
            EXPECT_EQ(d->optSayfalar->text(), QStringLiteral("Sayfalar:"));
            EXPECT_TRUE(d->optTumu->isChecked());
            // Typing a range also selects the "Sayfalar:" choice, without a click on it. On
            // opening, "Tümü" was the one selected.
            report_tests::typeText(d->txtSayfalar, QStringLiteral("2-3"));
            EXPECT_TRUE(d->optSayfalar->isChecked());
        }));
        menu->findChild<QAction*>(QStringLiteral("export_pdf"))->trigger();
        ASSERT_EQ(watcher.seen.size(), 1);
        EXPECT_EQ(watcher.seen[0].objectName, QStringLiteral("frmDisaAktarmaSecenekleri"));
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(pdfPages(next), 2);
    EXPECT_TRUE(pdfText(next).contains(QStringLiteral("Not 3-40")));
    // The line break in the pattern keeps "Not 1-10" and its like from matching "Not 1-1", which
    // stands on the first page, outside the range.
    EXPECT_FALSE(pdfText(next).contains(QStringLiteral("Not 1-1\n")));

    // The page shown, through the quick PDF button.
    w.goToPage(1);
    next = dir.filePath(QStringLiteral("gecerli.pdf"));
    {
        ModalWatcher watcher(answer([](report::ExportDialog* d) {
            // On the round mark, which takes the click.
            QTest::mouseClick(d->optGecerli, Qt::LeftButton, {}, QPoint(8, d->optGecerli->height() / 2));
        }));
        QTest::mouseClick(w.findChild<QToolBar*>(QStringLiteral("toolBar"))
                              ->widgetForAction(w.action(report::PbQuickExport)),
                          Qt::LeftButton);
    }
    EXPECT_EQ(pdfPages(next), 1);
    // The earlier file holds pages 2 and 3. The part before its first form feed is page 2, and the
    // form feed that ended it is put back, giving the text a file with page 2 alone must have.
    EXPECT_EQ(pdfText(next),
              pdfText(dir.filePath(QStringLiteral("aralik.pdf"))).section(QChar(0x0c), 0, 0) + QChar(0x0c));

    // Pages the report does not have are refused in the dialog, which stays open.
    next = dir.filePath(QStringLiteral("liste.csv"));
    {
        bool refused = false;
        // The callback clicks "Tamam" itself with "2-9", which a report of three pages must
        // refuse, and notes whether the dialog stayed open with its error shown. It then leaves
        // "1" in the box for the click that answer() makes afterwards.
        ModalWatcher watcher(answer([&](report::ExportDialog* d) {
            report_tests::typeText(d->txtSayfalar, QStringLiteral("2-9"));
            QTest::mouseClick(d->btnTamam, Qt::LeftButton);
            refused = d->isVisible() && d->lblHata->isVisible() &&
                      d->lblHata->text().contains(QStringLiteral("geçersiz"));
            d->txtSayfalar->clear();
            report_tests::typeText(d->txtSayfalar, QStringLiteral("1"));
        }));
        menu->findChild<QAction*>(QStringLiteral("export_csv"))->trigger();
        // The expectation stands outside the callback, so it fails also when no options dialog
        // appeared.
        EXPECT_TRUE(refused);
    }
    EXPECT_TRUE(QFile::exists(next));

    // Cancelled: no file is asked for, nothing is written, no mail is sent.
    asked.clear();
    next = dir.filePath(QStringLiteral("iptal.csv"));
    {
        // One watcher cancels two dialogs in turn: the CSV export's and the e-mail button's, which
        // asks for pages in the same kind of dialog under its own title.
        ModalWatcher watcher(answer([](report::ExportDialog*) {}, false));
        menu->findChild<QAction*>(QStringLiteral("export_csv"))->trigger();
        QTest::mouseClick(
            w.findChild<QToolBar*>(QStringLiteral("toolBar"))->widgetForAction(w.action(report::PbEmail)),
            Qt::LeftButton);
        ASSERT_EQ(watcher.seen.size(), 2);
        EXPECT_EQ(watcher.seen[1].title, QStringLiteral("Dışa Aktar: E-posta"));
    }
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(QFile::exists(next));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// A range counts pages from 1 and the result from 0, sorted and without repeats: with five pages,
// "4,2,2" gives 1 and 3. One bad part empties the whole result, as in "1,,2", and so does a page
// beyond the fifth or a range that runs backwards. An empty result therefore covers both an empty
// text and a faulty one.
TEST(PageRange, NamesPagesFromOne) {
    const struct {
        const char* text;
        std::vector<int> pages;
    } Cases[] = {
        {"1-3, 5", {0, 1, 2, 4}},
        {" 2 ", {1}},
        {"4,2,2", {1, 3}},
        {"5-5", {4}},
        {"1-5", {0, 1, 2, 3, 4}},
        {"", {}},
        {"0", {}},
        {"6", {}},
        {"3-1", {}},
        {"1-", {}},
        {"a", {}},
        {"1;2", {}},
        {"1,,2", {}},
        {"-2", {}},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(report::parsePageRange(QString::fromUtf8(c.text), 5), c.pages) << c.text;
}

TEST_F(Preview, APreparedReportWithoutPagesIsRefused) {
    // A file as the engine writes them, but with no page.
    const QString file = dir.filePath(QStringLiteral("bos.rph"));
    {
        // The body is built apart because it is compressed as a whole. As in manyPagesFile(), the
        // second number counts the pages and the third the outline entries; both are zero here.
        QByteArray body;
        QDataStream b(&body, QIODevice::WriteOnly);
        // The stream version is set explicitly, so the bytes do not change with the Qt release the
        // tests are built with.
        b.setVersion(QDataStream::Qt_6_4);
        b << QStringLiteral("Boş") << quint32(0) << quint32(0) << quint32(0);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The two leading numbers stay outside the compressed body. The block ends right after,
        // which closes the file before the preview reads it.
        QDataStream out(&f);
        out << quint32(0x54525048) << quint32(2) << qCompress(body);
    }
    report::PreviewWindow w(report);
    QStringList messages;
    w.setMessageSink([&](const QString&, const QString& text) { messages << text; });
    w.setFileChooser([&](const QString&, const QString&, bool) { return file; });
    w.show();
    auto* bar = w.findChild<QToolBar*>(QStringLiteral("toolBar"));
    click(bar, w.action(report::PbOpen));
    // One message is expected, naming both the file and the reason, so the user can tell which
    // choice was turned down.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("bos.rph")) &&
                messages[0].contains(QStringLiteral("sayfası yok")))
        << messages[0].toStdString();
    EXPECT_EQ(w.pageCount(), 3); // the report shown stays
}

TEST_F(Preview, FindOnAReportWithoutPagesFindsNothing) {
    // As when the report could not be prepared again.
    report.setPrepared(report::PreparedReport());
    report::PreviewWindow w(report);
    QStringList messages;
    w.setMessageSink([&](const QString&, const QString& text) { messages << text; });
    w.show();
    click(w.findChild<QToolBar*>(QStringLiteral("toolBar")), w.action(report::PbFind));
    auto* find = w.findChild<QLineEdit*>(QStringLiteral("txtFind"));
    // The find box works with no page to search: Enter must come back with the ordinary not-found
    // message, once.
    QTest::keyClicks(find, QStringLiteral("Not"));
    QTest::keyClick(find, Qt::Key_Return);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("bulunamadı")));
}

TEST_F(Preview, ThePrintButtonAsksWithThePrintDialog) {
    report::PreviewWindow w(report);
    w.show();
    // Without a callback the watcher just records the windows that appear. The class name is
    // matched in part, because the concrete print dialog class can differ between platforms.
    ModalWatcher watcher;
    click(w.findChild<QToolBar*>(QStringLiteral("toolBar")), w.action(report::PbPrint));
    ASSERT_EQ(watcher.seen.size(), 1);
    EXPECT_TRUE(watcher.seen[0].className.contains(QStringLiteral("PrintDialog")))
        << watcher.seen[0].className.toStdString();
    EXPECT_EQ(watcher.seen[0].title, QStringLiteral("Yazdır"));
}

TEST_F(Preview, PageSetupLaysTheReportOutAgain) {
    report::PreviewWindow w(report);
    w.show();
    // Works inside the modal dialog. Accepting it is what lets the click below return, and by then
    // the report has been laid out again.
    ModalWatcher watcher([](QWidget* dialog) {
        if (auto* setup = qobject_cast<report::PageSetupDialog*>(dialog)) {
            setup->optYatay->setChecked(true);
            setup->accept();
        }
    });
    click(w.findChild<QToolBar*>(QStringLiteral("toolBar")), w.action(report::PbPageSetup));
    ASSERT_EQ(watcher.seen.size(), 1);
    EXPECT_EQ(watcher.seen[0].objectName, QStringLiteral("frmSayfaYapisi"));
    // Asserted rather than expected, as the next line reads the first page and must not do so on
    // an empty list. The size is A4 turned on its side, in millimetres.
    ASSERT_GT(w.pageCount(), 3); // landscape pages hold fewer rows
    EXPECT_EQ(report.prepared().pages[0].size, QSizeF(297, 210));
}

// A page set-up chosen in the preview is that preview's: its pages (which its printing and exports
// take) keep it, while the designer opened from it shows the template's own pages and "Kaydet" there
// writes them as the template had them.
TEST_F(Preview, APageSetupStaysWithThePreviewAndTheDesignerSavesTheTemplatesOwnPages) {
    // Read from the file before anything is changed, as the measure for what the designer shows
    // and later saves. It must be upright, or landscape pages below would prove nothing.
    const report::ReportDefinition stored = report::readTemplate(templateFile);
    ASSERT_FALSE(stored.pages[0].landscape);
    report::PreviewWindow w(report);
    w.show();
    auto* bar = w.findChild<QToolBar*>(QStringLiteral("toolBar"));
    {
        bool seenDesigner = false;
        // Serves two dialogs in turn. The page set-up is switched to landscape and accepted; the
        // designer opened after it must still show the stored upright pages, is told to save them,
        // and is then closed.
        ModalWatcher watcher([&](QWidget* dialog) {
            if (auto* setup = qobject_cast<report::PageSetupDialog*>(dialog)) {
                setup->optYatay->setChecked(true);
                setup->accept();
            } else if (auto* designer = qobject_cast<report::DesignerWindow*>(dialog)) {
                seenDesigner = true;
                EXPECT_FALSE(designer->definition().pages[0].landscape);
                EXPECT_TRUE(designer->definition().pages == stored.pages);
                click(designer->findChild<QToolBar*>(QStringLiteral("toolBar")),
                      designer->findChild<QAction*>(QStringLiteral("btnKaydet")));
                designer->reject();
            }
        });
        click(bar, w.action(report::PbPageSetup));
        EXPECT_EQ(report.prepared().pages[0].size, QSizeF(297, 210));
        click(bar, w.action(report::PbEdit));
        // The checks on the designer sit in the callback and would be skipped without notice if it
        // never opened; this flag makes that a failure.
        EXPECT_TRUE(seenDesigner);
    }
    QFile saved(templateFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Checks the raw text as well as the parsed pages, so the landscape attribute must be absent
    // from the file itself.
    EXPECT_FALSE(saved.readAll().contains("orientation=\"landscape\""));
    EXPECT_TRUE(report::readTemplate(templateFile).pages == stored.pages);
    // Saving in the designer does not undo the preview's choice: its pages are still landscape
    // after the designer has closed.
    EXPECT_EQ(report.prepared().pages[0].size, QSizeF(297, 210));

    // The preview's set-up shows again in its dialog; a template loaded anew has none.
    ModalWatcher again([](QWidget* dialog) {
        if (auto* setup = qobject_cast<report::PageSetupDialog*>(dialog)) {
            EXPECT_TRUE(setup->optYatay->isChecked());
            setup->reject();
        }
    });
    click(bar, w.action(report::PbPageSetup));
    // Loading the template again is what drops the page set-up kept for the preview. Closing the
    // set-up dialog with reject() just before leaves it in place.
    ASSERT_TRUE(report.loadFromFile(templateFile));
    EXPECT_FALSE(report.pageSetup().has_value());
}

TEST_F(Preview, TheEditButtonOpensTheDesignerAndTheReportIsPreparedAgain) {
    report::PreviewWindow w(report);
    w.show();
    bool seenDesigner = false;
    ModalWatcher watcher([&](QWidget* dialog) {
        if (auto* designer = qobject_cast<report::DesignerWindow*>(dialog)) {
            seenDesigner = true;
            // The selection says which thing setProperty() changes; here it is the first variable
            // of the report, whose value becomes the title.
            report::DesignerWindow::Selection s;
            s.kind = report::DesignerWindow::Selection::Variable;
            s.index = 0;
            designer->select(s);
            // The inner quotes belong to the value: they are written to the template and expected
            // there again at the end.
            EXPECT_TRUE(designer->setProperty(QStringLiteral("Değer"), QStringLiteral("'Yeni Başlık'")));
            // Replaces the question about unsaved changes, so no message box has to be answered.
            // The reject() that follows then saves the edit and closes the designer.
            designer->askSave = [] {
                return int(QMessageBox::Save);
            };
            designer->reject();
        }
    });
    click(w.findChild<QToolBar*>(QStringLiteral("toolBar")), w.action(report::PbEdit));
    EXPECT_TRUE(seenDesigner);
    // The saved template and the preview's pages both have the new title.
    EXPECT_TRUE(w.findNext(QStringLiteral("Yeni Başlık")));
    EXPECT_EQ(report::readTemplate(templateFile).variables[0].value, QStringLiteral("'Yeni Başlık'"));
}

TEST_F(Preview, TheDesignerMovesResizesEditsAndSavesButNeverShowsThePassword) {
    // A template that stores a password in its connection text (a careless author's), and the
    // caller's connection text with the real one.
    const QString stored = QStringLiteral("gizli-parola-42");
    {
        // Edits the template as text: an empty connection attribute is replaced by one that
        // carries a password. The file is closed and opened again with truncation, so nothing of
        // the old text is left behind.
        QFile f(templateFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        text.replace(
            QStringLiteral("connection=\"\""),
            QStringLiteral("connection=\"Provider = x;Data Source = y.mdb;Jet OLEDB:Database Password=%1\"")
                .arg(stored));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // Loads the altered template first and sets the caller's connection text after it. In the
    // other order the load would bring back the connection stored in the file. The cast relies on
    // the template's object of that name being a database component.
    ASSERT_TRUE(report.loadFromFile(templateFile));
    static_cast<report::DatabaseComponent*>(report.findObject(u"ADODatabase1"))
        ->setConnectionText(folder.connectionText());
    const QString real = folder.connectionText().section(QStringLiteral("Password="), 1).trimmed();
    // Every text contains the empty string, so with an empty password the checks below would fail
    // without anything having been shown.
    ASSERT_FALSE(real.isEmpty());

    // Opened as the preview's edit button opens it: able to show its own preview.
    report::DesignerWindow d(report, nullptr, &report::PreviewWindow::showModal);
    QStringList messages;
    d.showMessage = [&](const QString& m) {
        messages << m;
    };
    // Answers the question about unsaved changes with discard, should the window be closed while
    // modified, so no message box can hold up the test.
    d.askSave = [] {
        return int(QMessageBox::Discard);
    };
    d.resize(1300, 850);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));

    // Every object's properties, the database's among them: no password anywhere.
    auto* tree = d.findChild<QTreeWidget*>(QStringLiteral("treeObjects"));
    auto* grid = d.findChild<QTableWidget*>(QStringLiteral("gridProperties"));
    bool sawConnection = false;
    // Selecting an object in the tree fills the property grid with its rows, name in column 0 and
    // value in column 1. Walking the whole tree therefore looks at every value the grid can show
    // for these objects.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        tree->setCurrentItem(*it);
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString value = grid->item(r, 1)->text();
            EXPECT_FALSE(value.contains(stored) || value.contains(real)) << value.toStdString();
            sawConnection = sawConnection || grid->item(r, 0)->text() == QStringLiteral("Bağlantı");
        }
    }
    // Proves that the walk reached a connection row; without it the absence of a password would
    // say nothing about the database object.
    EXPECT_TRUE(sawConnection);

    // Move the amount one centimetre to the left with the mouse, then make it wider by its handle.
    QGraphicsView* view = d.view(0);
    QGraphicsItem* amount = nullptr;
    // The graphics items carry their object's name under data key 0, which ties the item on the
    // view to its object in the definition.
    for (QGraphicsItem* item : view->scene()->items())
        if (item->data(0).toString() == QLatin1String("txtTutar"))
            amount = item;
    ASSERT_NE(amount, nullptr);
    // The same object in the definition, reached by its place in the template. A template with its
    // bands or objects in another order needs new indexes here and in the checks below.
    const QRectF before = d.definition().pages[0].bands[3].objects[3].rect;
    const QPoint start = view->mapFromScene(amount->sceneBoundingRect().center());
    // Pixels at 96 to the inch: 10 * 96 / 25.4 is 37.8, rounded to 38. Such a whole-pixel step is
    // not exactly ten millimetres, hence the tolerance in the checks after the drag.
    const int step = qRound(10 * 96 / 25.4); // one centimetre on the design view
    // A drag in four events: press, a move half way, a move to the end and the release there.
    // Moving sideways must leave the top and the width exactly as they were.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(view->viewport(), start + QPoint(-step / 2, 0));
    QTest::mouseMove(view->viewport(), start + QPoint(-step, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, start + QPoint(-step, 0));
    const QRectF moved = d.definition().pages[0].bands[3].objects[3].rect;
    EXPECT_NEAR(moved.left(), before.left() - 10, 0.6);
    EXPECT_DOUBLE_EQ(moved.top(), before.top());
    EXPECT_DOUBLE_EQ(moved.width(), before.width());

    // Worked out again from the item's new place after the move. Two units inside the corner, the
    // press lands on the resize handle instead of beside the item.
    const QPoint corner = view->mapFromScene(amount->sceneBoundingRect().bottomRight() - QPointF(2, 2));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, corner);
    QTest::mouseMove(view->viewport(), corner + QPoint(step / 2, 0));
    QTest::mouseMove(view->viewport(), corner + QPoint(step, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, corner + QPoint(step, 0));
    const QRectF resized = d.definition().pages[0].bands[3].objects[3].rect;
    EXPECT_NEAR(resized.width(), before.width() + 10, 0.6);
    // Pulling the handle changes the width alone; the left edge stays where the move had put it.
    EXPECT_NEAR(resized.left(), moved.left(), 0.01);

    // Edit the text in the property grid.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == QLatin1String("Metin"))
            grid->item(r, 1)->setText(QStringLiteral("[FORMATMONEY(ADOQuery1.TUTAR)] TL"));
    // Writing into the grid's cell counts as an edit by the user and reaches the definition at
    // once. The amount is still the selected object, as the mouse drags picked it.
    EXPECT_EQ(d.definition().pages[0].bands[3].objects[3].text,
              QStringLiteral("[FORMATMONEY(ADOQuery1.TUTAR)] TL"));
    // A bad value is refused with a message and the old value stays.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == QStringLiteral("Genişlik"))
            grid->item(r, 1)->setText(QStringLiteral("geniş"));
    // One message in all, so the valid edit before the refused one passed silently.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_NEAR(d.definition().pages[0].bands[3].objects[3].rect.width(), resized.width(), 0.01);
    save(&d, QStringLiteral("designer.png"));

    // Preview from the designer, without an edit button inside.
    bool hadEdit = true;
    {
        ModalWatcher watcher([&](QWidget* w) {
            // The flag starts as true and is cleared when a preview without the action is seen, so
            // a preview that never opens also fails the check.
            if (auto* preview = qobject_cast<report::PreviewWindow*>(w))
                hadEdit = preview->action(report::PbEdit) != nullptr;
        });
        QTest::mouseClick(
            d.findChild<QToolBar*>()->widgetForAction(d.findChild<QAction*>(QStringLiteral("btnOnizleme"))),
            Qt::LeftButton);
        ASSERT_EQ(watcher.seen.size(), 1);
    }
    EXPECT_FALSE(hadEdit);
    EXPECT_TRUE(report.previewButtons() & report::PbEdit); // given back afterwards

    QTest::mouseClick(
        d.findChild<QToolBar*>()->widgetForAction(d.findChild<QAction*>(QStringLiteral("btnKaydet"))),
        Qt::LeftButton);
    QFile saved(templateFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray xml = saved.readAll();
    // Neither password may reach the file: not the one the template brought along, nor the one the
    // caller set for this run.
    EXPECT_FALSE(xml.contains(stored.toUtf8()));
    EXPECT_FALSE(xml.contains(real.toUtf8()));
    const report::ReportDefinition back = report::parseTemplate(xml);
    // Reads the saved template back and compares it with what the designer held, so the move and
    // the new text are known to survive writing and parsing.
    EXPECT_NEAR(back.pages[0].bands[3].objects[3].rect.left(), moved.left(), 0.01);
    EXPECT_EQ(back.pages[0].bands[3].objects[3].text, QStringLiteral("[FORMATMONEY(ADOQuery1.TUTAR)] TL"));
    EXPECT_FALSE(d.isModified());
}

// --- Reports of very many pages ----------------------------------------------------------------

// A prepared-report file of `pages` empty A4 pages and `entries` outline entries ("Borçlu 1",
// "Borçlu 2"... on the first page, all at the top level), packed as the writer packs it: a
// million pages take some kilobytes, a million entries some megabytes.
QByteArray manyPagesFile(quint32 pages, quint32 entries) {
    // Writes one part into an array of its own, with the same stream version for each part, so the
    // parts can be joined as if one stream had written them.
    auto bytes = [](const std::function<void(QDataStream&)>& write) {
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_4);
        write(s);
        return b;
    };
    const QByteArray head =
        bytes([&](QDataStream& s) { s << QStringLiteral("Uzun") << quint32(0) << pages; });
    // One page is its size in millimetres and a zero for its contents. All pages are alike, so its
    // bytes are made once and handed over with the number of times to repeat them.
    const QByteArray page = bytes([](QDataStream& s) { s << QSizeF(210, 297) << quint32(0); });
    const QByteArray outline = bytes([&](QDataStream& s) {
        // The count comes first, then for each entry its text, its page from 0, its position on
        // the page and its level, where 0 is the top.
        s << entries;
        for (quint32 i = 1; i <= entries; ++i)
            s << QStringLiteral("Borçlu %1").arg(i) << qint32(0) << double(0) << qint32(0);
    });
    return report_tests::packedPreparedFile(head, page, pages, outline);
}

// A preview of `report` as the user sees it: shown, its outline panel open.
struct ShownPreview {
    explicit ShownPreview(report::Report& report) : window(report) {
        window.setWindowState(Qt::WindowNoState);
        window.resize(1000, 760);
        window.show();
        // An expectation and not an assertion, since the framework's fatal assertions return from
        // the function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Checking the action opens the outline panel. The events are then run, so the layout is
        // settled before a test looks at the window or measures the heap.
        window.action(report::PbOutline)->setChecked(true);
        QCoreApplication::processEvents();
    }
    report::PreviewWindow window;
};

TEST(ManyPages, APreviewOfMillionsOfPagesOrOutlineEntriesHoldsNoMoreThanTheFileMayAndGoesToItsLastPage) {
    // A negative count means that the heap cannot be measured on this system, and the limit below
    // would have nothing to compare.
    if (report_tests::heapInUse() < 0)
        GTEST_SKIP() << "no allocator here counts the heap";
    QTemporaryDir dir;
    {
        // What any window takes the first time (fonts, styles) is not the report's.
        report::Report small;
        QBuffer b;
        b.setData(manyPagesFile(3, 2));
        b.open(QIODevice::ReadOnly);
        small.setPrepared(report::PreparedReport::load(b));
        ShownPreview shown(small);
        shown.window.goToPage(2);
    }
    // Without outline entries of its own the report still gets rows: 1'500'000 pages give 1500,
    // one for each thousand pages. With a million entries each one has its row, although there is
    // a single page.
    const struct {
        quint32 pages, entries;
        int outlineRows;
    } cases[] = {{1'500'000, 0, 1500}, {1, 1'000'000, 1'000'000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        const QString path = dir.filePath(QStringLiteral("uzun.rph"));
        {
            // The block closes the file and frees the packed bytes before the heap is measured, so
            // they do not count towards the report.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(manyPagesFile(c.pages, c.entries));
        }
        // The limit follows from the size of the file, so it differs between the two cases.
        const qint64 allowed = report::PreparedReport::memoryAllowed(QFileInfo(path).size());
        // The starting point for both figures below. The report is created after it, so its memory
        // counts as well as the preview's.
        const qint64 before = report_tests::heapInUse();
        report::Report r;
        r.setPrepared(report::PreparedReport::loadFromFile(path));
        const qint64 loaded = report_tests::heapInUse() - before;
        {
            ShownPreview shown(r);
            report::PreviewWindow& w = shown.window;
            auto* outline = w.findChild<QTreeView*>(QStringLiteral("treeOutline"));
            ASSERT_TRUE(outline->isVisible());
            EXPECT_EQ(outline->model()->rowCount(), c.outlineRows);
            // The last page at the largest zoom and at the smallest, where a few more are in sight
            // above it.
            const int last = static_cast<int>(c.pages) - 1;
            // Goes to the last page at both ends of the zoom range, since the number of pages in
            // view at once differs greatly between them.
            for (const double zoom : {8.0, 0.1}) {
                w.setZoom(zoom);
                w.goToPage(last);
                QCoreApplication::processEvents();
                EXPECT_EQ(w.currentPage(), last);
            }
            // Taken while the preview is still open and after both zooms, so it covers the report,
            // the outline and whatever the view holds for drawing. The limit applies to their sum;
            // the loaded figure serves the failure message alone.
            const qint64 shownHeap = report_tests::heapInUse() - before;
            EXPECT_LE(shownHeap, allowed) << "report " << loaded << ", preview " << shownHeap - loaded;
        }
    }
}

// The prepared report of `pages` empty pages, read from its file.
report::PreparedReport manyPages(quint32 pages) {
    QBuffer b;
    b.setData(manyPagesFile(pages, 0));
    b.open(QIODevice::ReadOnly);
    return report::PreparedReport::load(b);
}

TEST(ManyPages, EveryPageOfTwentyThousandIsReachedAtAnyZoom) {
    report::Report r;
    r.setPrepared(manyPages(25'000));
    ShownPreview shown(r);
    report::PreviewWindow& w = shown.window;
    auto* page = w.findChild<QLineEdit*>(QStringLiteral("txtPage"));
    ASSERT_NE(page, nullptr);
    // The zooms of the list, a typed one and the whole page in the window.
    for (const double zoom : {1.0, 4.0, 8.0, 1.35, -2.0}) {
        SCOPED_TRACE(zoom);
        if (zoom > 0)
            w.setZoom(zoom);
        else
            w.zoomToFit(true);
        // Each round starts from the first page, so the jump covers the full distance at that zoom
        // and cannot succeed by standing still.
        w.goToPage(0);
        page->setText(QStringLiteral("20000"));
        QTest::keyClick(page, Qt::Key_Return);
        // The box counts from 1, so 20000 is page index 19'999. The view must land on exactly that
        // page, not a neighbour, however tall the pages are at this zoom.
        ASSERT_EQ(w.currentPage(), 19'999);
        EXPECT_EQ(page->text(), QStringLiteral("20000"));
        // The page is drawn: white below the gap at the view's top.
        auto* view = qobject_cast<QAbstractScrollArea*>(w.pageView());
        ASSERT_NE(view, nullptr);
        // Grabs what the view really paints. The pages are empty, so no text can lie under the
        // sampled point in the middle, 20 pixels down.
        const QImage shot = view->viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, 20), QColor(Qt::white));
    }
}

TEST(ManyPages, TheOutlineShowsItsEntriesUnderTheLastOneOfALowerLevel) {
    report::PreparedReport prepared;
    prepared.pages.resize(3, {QSizeF(210, 297), {}});
    // Each entry has its level and its page. "B.x" jumps from level 0 to level 3: it must go under
    // "B", the last entry of a lower level, without rows being made up for the levels between.
    const struct {
        const char* text;
        int level, page;
    } entries[] = {{"A", 0, 0}, {"A.1", 1, 0}, {"A.1.a", 2, 1}, {"A.2", 1, 1}, {"B", 0, 2}, {"B.x", 3, 2}};
    for (const auto& e : entries)
        prepared.outline.append({QString::fromLatin1(e.text), e.page, 5.0, e.level});
    report::Report r;
    r.setPrepared(prepared);
    ShownPreview shown(r);
    const QAbstractItemModel* model =
        shown.window.findChild<QTreeView*>(QStringLiteral("treeOutline"))->model();
    // Each row with the rows under it, as text.
    std::function<QString(const QModelIndex&)> tree = [&](const QModelIndex& parent) {
        QStringList rows;
        for (int i = 0; i < model->rowCount(parent); ++i) {
            const QModelIndex row = model->index(i, 0, parent);
            // The model's two directions must agree: the parent of a row just reached from a
            // parent has to be that parent, or a tree view could not find its way back.
            EXPECT_EQ(model->parent(row), parent);
            const QString under = tree(row);
            rows << row.data().toString() + (under.isEmpty() ? QString() : QStringLiteral("(%1)").arg(under));
        }
        return rows.join(u' ');
    };
    EXPECT_EQ(tree({}), QStringLiteral("A(A.1(A.1.a) A.2) B(B.x)"));
    // An entry shows its page at its place.
    shown.window.goToPage(0);
    // The second row under the first top-level row is "A.2", whose page index is 1. The preview
    // stood on page 0 before.
    emit shown.window.findChild<QTreeView*>(QStringLiteral("treeOutline"))
        ->activated(model->index(1, 0, model->index(0, 0)));
    EXPECT_EQ(shown.window.currentPage(), 1);
}

TEST(ManyPages, ThePageBoxAndTheKeysReachEveryPageOfOneAndAHalfMillion) {
    report::Report r;
    r.setPrepared(manyPages(1'500'000));
    ShownPreview shown(r);
    report::PreviewWindow& w = shown.window;
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtPage"));
    ASSERT_NE(box, nullptr);
    QWidget* view = w.pageView();
    // Typed pages: the last one, any one; 0 is the first, a number beyond the last the last.
    const struct {
        const char* typed;
        int page;        // from 0
        const char* box; // what the box shows after Enter
    } typed[] = {{"1500000", 1'499'999, "1500000"},
                 {"734512", 734'511, "734512"},
                 {"0", 0, "1"},
                 {"9999999", 1'499'999, "1500000"}};
    for (const double zoom : {1.0, 0.1}) {
        // The smaller zoom repeats all steps with many pages in view at once, where the page at
        // the top of the view and the page asked for are easily confused near the end.
        w.setZoom(zoom);
        for (const auto& t : typed) {
            SCOPED_TRACE(std::string(t.typed) + " at zoom " + std::to_string(zoom));
            // The box still holds the number of the page before, so it is selected for the new one
            // to replace it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromLatin1(t.typed));
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(w.currentPage(), t.page);
            EXPECT_EQ(box->text(), QString::fromLatin1(t.box));
        }
        // The page view's keys.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int page;
        } keys[] = {{Qt::Key_End, Qt::NoModifier, 1'499'999},
                    {Qt::Key_PageUp, Qt::NoModifier, 1'499'998},
                    {Qt::Key_PageDown, Qt::NoModifier, 1'499'999},
                    {Qt::Key_PageDown, Qt::NoModifier, 1'499'999},
                    {Qt::Key_Home, Qt::NoModifier, 0},
                    {Qt::Key_PageDown, Qt::NoModifier, 1},
                    {Qt::Key_End, Qt::ControlModifier, 1'499'999},
                    {Qt::Key_Home, Qt::ControlModifier, 0},
                    {Qt::Key_PageUp, Qt::NoModifier, 0}};
        view->setFocus();
        for (const auto& k : keys) {
            SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
            QTest::keyClick(view, k.key, k.modifiers);
            EXPECT_EQ(w.currentPage(), k.page);
            // The box follows the keys too, counting from 1.
            EXPECT_EQ(box->text(), QString::number(k.page + 1));
        }
    }
}

// --- Long work ---------------------------------------------------------------------------------

// The progress window of long work over `over`, while it is shown; nullptr otherwise.
QDialog* shownProgress(QWidget* over) {
    // Several windows of this name can hang below the preview; a hidden one counts as no progress
    // being shown.
    for (QDialog* d : over->findChildren<QDialog*>(QStringLiteral("frmIlerleme")))
        if (d->isVisible())
            return d;
    return nullptr;
}

// Counts the paintings of a widget while `counting`.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    // Watches the events without taking them: returning false lets the widget handle each one as
    // usual, so it still paints.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && counting)
            ++paints;
        return false;
    }
    bool counting = false;
    int paints = 0;
};

// The export runs inside exportTo(), which returns when it is done or stopped. All that happens in
// between comes from the timer, so the test works only because the export lets events run between
// its pages.
TEST(LongWork, AnExportShowsItsPageWhileThePreviewPaintsTakesNoOtherCommandAndStoppedLeavesNoFile) {
    report::Report r;
    r.setPrepared(report_tests::linesOfText(3000));
    // Not registered with the report; exportTo() is given the format directly.
    report::PdfExport pdf;
    ShownPreview shown(r);
    report::PreviewWindow& w = shown.window;
    QStringList messages;
    w.setMessageSink([&](const QString&, const QString& text) {
        EXPECT_EQ(shownProgress(&w), nullptr); // said once the progress window is gone
        messages << text;
    });
    auto* view = qobject_cast<QAbstractScrollArea*>(w.pageView());
    ASSERT_NE(view, nullptr);
    view->setFocus();
    PaintCounter painted(view->viewport());
    QTemporaryDir dir;
    // While the export runs, the view asks to be painted again and again; the progress window,
    // once shown, is read, a key for the next page is pressed over the preview and its window is
    // closed, and the export is stopped.
    QStringList pagesShown;
    QTimer ticks;
    ticks.setInterval(20);
    // Each tick asks for a repaint, then reads the page label if the progress window is up. Three
    // readings are taken; the third tick also tries the key and the close, then stops the export.
    // Later ticks return early, so none of this is done twice.
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        view->viewport()->update();
        QDialog* progress = shownProgress(&w);
        if (!progress || pagesShown.size() == 3)
            return;
        pagesShown << progress->findChild<QLabel*>(QStringLiteral("lblSayfa"))->text();
        if (pagesShown.size() < 3)
            return;
        // The key and the close go to the preview's native window and not to a widget, so they
        // take the path on which Qt holds back input while a modal window is open. Sent straight
        // to the page view, the key would bypass that.
        QTest::keyClick(w.windowHandle(), Qt::Key_PageDown);
        w.windowHandle()->close();
        QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("btnIptal")), Qt::LeftButton);
    });
    ticks.start();
    // Counts just the paintings during the export, leaving out those from opening the window.
    painted.counting = true;
    // A stopped export returns false. The timer is stopped right after, as its callback refers to
    // local variables of this test.
    EXPECT_FALSE(w.exportTo(pdf, dir.filePath(QStringLiteral("uzun.pdf"))));
    painted.counting = false;
    ticks.stop();
    EXPECT_GT(painted.paints, 0);
    ASSERT_EQ(pagesShown.size(), 3);
    int before = 0;
    for (const QString& text : pagesShown) {
        const auto m = QRegularExpression(QStringLiteral("^Sayfa (\\d+) / 3000$")).match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        // Two ticks may read the same page, so equal numbers are allowed but a step back is not.
        // Staying below 3000 shows that the export was stopped before its end.
        EXPECT_GE(m.captured(1).toInt(), before);
        EXPECT_LT(m.captured(1).toInt(), 3000);
        before = m.captured(1).toInt();
    }
    // Neither the key nor the close pressed during the export took effect, not even afterwards:
    // the page is the same and the window is still open.
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages, QStringList{report::exportStoppedMessage()});
    // Hidden entries are listed as well, so a partly written file under a temporary name would be
    // noticed too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// A progress window on a clock that the test sets.
struct ClockedProgress : report::ProgressWindow {
    using ProgressWindow::ProgressWindow;
    // Takes effect once the object is built. While the base class is being constructed, a virtual
    // call does not reach this function and now has no value yet, so times are comparable from the
    // first pageDone() on.
    qint64 clockMs() const override { return now; }
    qint64 now = 1000;
};

TEST(LongWork, TheProgressWindowShowsOnlyOnceTheWorkHasRunForAMoment) {
    QWidget over;
    over.show();
    ClockedProgress progress(QStringLiteral("Sınama"), &over);
    // Pages done within the first moment: nothing shows, also where the events run between them.
    int page = 0;
    // All these times lie within ShowAfterMs of the starting 1000, the latest 450 ms after it. The
    // first pageDone() comes at 1000 itself, so the waiting time counts from there.
    for (const qint64 at : {1000, 1001, 1100, 1300, 1450}) {
        progress.now = at;
        progress.pageDone(++page, 3000, report::WorkProgress::Pass::Writing);
        EXPECT_FALSE(progress.isVisible()) << at;
    }
    // Past it: the window shows the page reached.
    progress.now = 1000 + report::ProgressWindow::ShowAfterMs;
    // The sixth call, after five in the loop, so the label must read page 6. The window shows the
    // page just reported, not the first one.
    progress.pageDone(++page, 3000, report::WorkProgress::Pass::Writing);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.lblSayfa->text(), QStringLiteral("Sayfa 6 / 3000"));
}

// What a widget showed each time it was painted.
struct PaintLog : QObject {
    // Takes a function and not a text, because the state has to be read anew at each painting.
    // Whatever the function refers to must outlive the log.
    PaintLog(QWidget* w, std::function<QString()> shown) : shown_(std::move(shown)) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // Notes the state as the paint event arrives, before the widget draws, which is the state
        // it then draws. The event is passed on.
        if (e->type() == QEvent::Paint)
            painted << shown_();
        return false;
    }
    QStringList painted;

private:
    std::function<QString()> shown_;
};

// Keys typed as the window appears (letters, Space, Enter) stop nothing; a click on İptal, Escape, or
// Space or Enter once the user has moved to İptal with Tab stops the work, and the window shows at
// once, before the work has unwound, that it stops, with İptal disabled.
TEST(LongWork, TheWorkStopsByADeliberateActAloneAndTheWindowSaysSoAtOnce) {
    // A key as the window system hands it to the widget that has the keyboard.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
    };
    // The keys a user may still be typing when the window pops up. The keypad's Enter is a key of
    // its own in Qt and comes with its modifier, so it is tried apart from Return.
    const auto stray = [&] {
        for (const Qt::Key k : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_Space, Qt::Key_Return})
            key(k);
        key(Qt::Key_Enter, Qt::KeypadModifier);
    };
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    const struct {
        const char* way;
        std::vector<Key> keys; // none: a click on İptal
    } ways[] = {
        {"a click on İptal", {}},
        {"Escape", {{Qt::Key_Escape}}},
        {"Tab, Space", {{Qt::Key_Tab}, {Qt::Key_Space}}},
        {"Tab, Enter", {{Qt::Key_Tab}, {Qt::Key_Return}}},
        {"Tab, the keypad's Enter", {{Qt::Key_Tab}, {Qt::Key_Enter, Qt::KeypadModifier}}},
    };
    QWidget over;
    over.show();
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // A new window for each way, as one that has been stopped stays stopped.
        ClockedProgress progress(QStringLiteral("Sınama"), &over);
        // The first call starts the waiting time and the second, after the clock has moved on,
        // makes the window appear.
        progress.pageDone(1, 3000, report::WorkProgress::Pass::Writing);
        progress.now += report::ProgressWindow::ShowAfterMs;
        progress.pageDone(2, 3000, report::WorkProgress::Pass::Writing);
        ASSERT_TRUE(progress.isVisible());
        progress.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&progress));
        // This is what makes stray keys harmless: Space and Enter press the button that has the
        // focus, and İptal does not have it until the user moves there.
        EXPECT_FALSE(progress.btnIptal->hasFocus());
        stray();
        EXPECT_FALSE(progress.cancelled());
        // Work goes on after the stray keys: the next report of a page is accepted and the button
        // can still be used.
        EXPECT_NO_THROW(progress.pageDone(3, 3000, report::WorkProgress::Pass::Writing));
        EXPECT_TRUE(progress.btnIptal->isEnabled());

        // Both logs start after the stray keys, so what they hold was painted because of the
        // stopping.
        PaintLog label(progress.lblSayfa, [&] { return progress.lblSayfa->text(); });
        PaintLog button(progress.btnIptal, [&] {
            return progress.btnIptal->isEnabled() ? QStringLiteral("açık") : QStringLiteral("kapalı");
        });
        if (w.keys.empty())
            QTest::mouseClick(progress.btnIptal, Qt::LeftButton);
        for (const Key& k : w.keys)
            key(k.key, k.modifiers);
        EXPECT_TRUE(progress.cancelled());
        // Painted before the events run again.
        EXPECT_TRUE(label.painted.contains(QStringLiteral("Durduruluyor...")))
            << label.painted.join(u'|').toStdString();
        // The last painting of the button counts, as earlier ones may show it still enabled. With
        // an empty log value() gives an empty string, so the check fails instead of reading
        // outside the list.
        EXPECT_EQ(button.painted.value(button.painted.size() - 1), QStringLiteral("kapalı"));
        // Stopping reaches the work as an exception from its next report of a page. Until then
        // cancelled() is set but the work has not been interrupted.
        EXPECT_THROW(progress.pageDone(4, 3000, report::WorkProgress::Pass::Writing), report::WorkCancelled);
    }
}

// A print to a file, like an export, places the file whole: stopped midway it leaves what stood at the
// name as it was (no file where there was none, the earlier file whole); run to its end it replaces
// the earlier file with every page, the earlier file's modes kept.
TEST(LongWork, APrintToAFileStoppedLeavesTheEarlierFileAsItWas) {
    const report::PreparedReport prepared = report_tests::linesOfText(4);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.pdf"));
    // Stops after the third of four pages, counted from 1, so some pages have been written and the
    // print is not complete.
    struct StopAtThird : report::WorkProgress {
        void pageDone(int page, int, Pass) override {
            if (page == 3)
                throw report::WorkCancelled();
        }
    } stop;
    // Includes hidden entries, so a temporary file left beside the target would show up.
    const auto entries = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // Uses a new printer for each run. The range from 0 to -1 covers the whole report, as the
    // count of four pages at the end confirms. The check of the file name is reached when printing
    // returns normally: the printer must still name the requested file after the output was put in
    // place.
    const auto print = [&](report::WorkProgress& progress) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        report::printPrepared(prepared, printer, 0, -1, progress);
        EXPECT_EQ(printer.outputFileName(), path);
    };
    EXPECT_THROW(print(stop), report::WorkCancelled);
    EXPECT_EQ(entries(), QStringList());

    const QByteArray earlier = "%PDF-1.4 kullanıcının önceki belgesi";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(earlier), earlier.size());
    }
    // Narrows the file's modes to its owner, so that keeping them can be told from a new file made
    // with default modes.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Prints over an existing file and stops. The folder must hold that one file, with its bytes
    // unchanged.
    EXPECT_THROW(print(stop), report::WorkCancelled);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("keep.pdf")});
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), earlier);
    // Closed before the next print, which replaces the file at this path.
    kept.close();

    // Runs to the end with a progress that never stops the work, so the earlier file is replaced
    // this time.
    print(report::unwatched());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("keep.pdf")});
    // Qt reports the rights of the current user beside those of the owner. The test created the
    // file, so both pairs are expected.
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The page count needs an outside tool. Where it is missing just this last check is left out,
    // as everything before it works without the tool.
    if (report_tests::haveTool(QStringLiteral("pdfinfo")))
        EXPECT_TRUE(QString::fromUtf8(report_tests::runTool(QStringLiteral("pdfinfo"), {path}))
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+4\n"))));
}

} // namespace

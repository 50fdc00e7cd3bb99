// The report designer, driven by clicks and keys on its real widgets: objects and bands are placed
// and deleted, attributes typed into the property grid, objects dragged onto the grid and aligned,
// changes undone; the saved template is read back and printed to PDF.

#include "platform/report/DesignerWindow.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>

using report::DesignerSelection;
using report::DesignerWindow;
using report_tests::ModalWatcher;

namespace {

// 96 pixels to the inch over 25.4 mm to the inch is about 3.78, so the 7.4 mm drag in the snapping
// test comes to 28 pixels.
constexpr double Scale = 96 / 25.4; // the design view's pixels per millimetre

// Answers the designer's text question (a text, a field, an expression) by typing `text` and
// clicking "Tamam".
std::function<void(QWidget*)> typeAnswer(const QString& text) {
    // `text` is captured by value because the function is called later, from inside the open
    // dialog, when typeAnswer has long returned.
    return [text](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        // A window of another kind gets no answer from here.
        if (!dialog)
            return;
        // A text dialog can hold more than one kind of editor with just one in use, so a hidden
        // one is passed over. isVisibleTo asks about visibility relative to the dialog, so the
        // answer does not depend on the dialog being on screen yet.
        QWidget* edit = nullptr;
        if (auto* plain = dialog->findChild<QPlainTextEdit*>(); plain && plain->isVisibleTo(dialog))
            edit = plain;
        else if (auto* box = dialog->findChild<QComboBox*>(); box && box->isVisibleTo(dialog))
            edit = box->lineEdit();
        else
            edit = dialog->findChild<QLineEdit*>();
        // ASSERT returns from this lambda alone, which is why the lambda returns nothing; the test
        // that opened the dialog carries on.
        ASSERT_NE(edit, nullptr);
        // Selecting everything first makes the typed keys replace whatever the dialog proposed.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        report_tests::typeText(edit, text);
        // The match is on the exact caption, so the dialog is accepted here just when its button
        // is in Turkish.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Tamam"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
}

// Googletest builds a new fixture for each test, so each one starts from its own copy of
// Liste.rapor. The tests address bands on page 0 by index: 0 ReportTitle1, 1 PageHeader1, 2
// GroupHeader1, 3 MasterData1, 4 GroupFooter1, 5 PageFooter1, 6 Summary1. A change to the
// template's bands or objects shifts these numbers throughout.
class Designer : public ::testing::Test {
protected:
    // The copy has to exist before its statement is read and before the report is loaded from it;
    // the run's variables are set last, on the loaded report.
    void SetUp() override {
        auto conn = folder.connect();
        report_tests::fillNotes(conn, 2, 4);
        templateFile = report_tests::writableCopy(QStringLiteral("Liste.rapor"), dir.path());
        // Read from the file and not from the loaded report, because the run's query holds another
        // statement, the one listSql() gives.
        templateSql = report::readTemplate(templateFile).queries[0].sql;
        load(report);
        // What the caller sets for the run, which the template must never keep.
        report.setVariable(QStringLiteral("Baslik"), QStringLiteral("'Çalıştırma Başlığı'"));
        // The inner quotes belong to the value: the template keeps its own title the same way, as
        // 'Senet Listesi' with the quotes.
        report.setVariable(QStringLiteral("Kullanici"), QStringLiteral("'Ayşe'"));
    }

    // Shared by the fixture's report and the fresh one in savedReportText, so both read the same
    // file over the same connection.
    void load(report::Report& r) {
        ASSERT_TRUE(report_tests::loadForRun(r, templateFile, folder.connectionText()));
    }

    // The saved template, prepared over the notes and printed to PDF: its text.
    QString savedReportText() {
        // A report of its own, loaded from the file, shows what was really saved and not what the
        // designer still holds in memory. The run's variables are not set on it, so the title
        // printed is the template's.
        report::Report r;
        load(r);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(r.prepare()) << r.lastError().toStdString();
        // Each call uses the same file name in the test's folder. The "-" given to pdftotext sends
        // the text to standard output, where runTool picks it up.
        const QString pdf = dir.filePath(QStringLiteral("kayit.pdf"));
        report::PdfExport().exportTo(r.prepared(), pdf);
        return QString::fromUtf8(
            report_tests::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    }

    // Call this once per window before any click or key. It sends the designer's messages into
    // `messages`, where the tests count them, and the fixed size gives the clicks the same layout
    // each time.
    void show(DesignerWindow& d) {
        d.showMessage = [this](const QString& m) {
            messages << m;
        };
        d.resize(1300, 850);
        d.show();
        activate(d);
    }

    // Shortcuts reach the active window; the offscreen platform gives the activation back after a
    // dialog closed only when asked.
    static void activate(QWidget& w) {
        // Asking for activation does not mean having it yet, so the wait must end before a
        // shortcut is sent.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Works through the toolbar button and not through trigger(), so an action that has lost its
    // button fails the test. Actions that live in menus are triggered by the tests directly.
    static void click(QWidget* window, const char* action) {
        auto* a = window->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            if (QWidget* button = bar->widgetForAction(a)) {
                // Returning after the first button keeps an action that sits on two toolbars from
                // running twice.
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        FAIL() << action << " has no button";
    }

    // Items carry their object's or band's name under data key 0. The scene lists its items from
    // the top down, so of two with the same name the upper one is found; null means none has it.
    static QGraphicsItem* item(QGraphicsView* view, const QString& name) {
        for (QGraphicsItem* i : view->scene()->items())
            if (i->data(0).toString() == name)
                return i;
        return nullptr;
    }

    // The view's point at `mm` millimetres in the item `name` (a band or an object), scrolled into
    // sight.
    static QPoint pointIn(QGraphicsView* view, const QString& name, QPointF mm) {
        // Centring comes before the mapping because it scrolls the view. For the same reason a
        // returned point holds until the next scroll: take it right before the click, as the
        // callers do.
        QGraphicsItem* i = item(view, name);
        EXPECT_NE(i, nullptr) << name.toStdString();
        if (!i)
            return {};
        // The offset counts from the item's own origin: {5.3, 2.2} mm is about 20 by 8 pixels into
        // the item. A negative value reaches outside it, as {20, -2} does for a band's caption
        // strip.
        const QPointF scene = i->mapToScene(mm * Scale);
        view->centerOn(scene);
        return view->mapFromScene(scene);
    }

    // Places an object with a tool: a click on the tool, a click on the band, the question answered.
    static void place(DesignerWindow& d, const char* tool, const QString& band, QPointF mm,
                      const QString& answer = {}) {
        // The order matters: the tool is chosen first, then the watcher is set up, then the band
        // is clicked. A modal question keeps the click from returning until it is answered, so the
        // watcher must already be waiting.
        click(&d, tool);
        ModalWatcher watcher(typeAnswer(answer));
        QTest::mouseClick(d.view(0)->viewport(), Qt::LeftButton, {}, pointIn(d.view(0), band, mm));
    }

    // Types `text` into the property grid's cell of `caption`, as a user does: a double click
    // opens the editor, the keys replace its text, Enter ends it.
    static void typeProperty(QTableWidget* grid, const QString& caption, const QString& text) {
        // The caption must match exactly; if no row has it, -1 stays and the assertion below names
        // the missing caption.
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == caption)
                row = r;
        ASSERT_GE(row, 0) << caption.toStdString();
        // The cell's rectangle is in viewport coordinates, so it is taken after the scrolling.
        grid->scrollToItem(grid->item(row, 1));
        const QPoint at = grid->visualItemRect(grid->item(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QWidget* editor = nullptr;
        // The search goes down through all levels and would also find the line edit inside an
        // editable combo box; the parent check keeps to the editor itself. The visibility check
        // passes over an editor that is closed but not yet deleted.
        for (QWidget* w : grid->viewport()->findChildren<QWidget*>())
            if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && w->isVisible() &&
                w->parentWidget() == grid->viewport())
                editor = w;
        ASSERT_NE(editor, nullptr) << caption.toStdString();
        // There are three cases: a line edit takes the keys itself, an editable combo box through
        // its line edit, and a fixed list directly, where typing "Evet" picks the entry that
        // begins so.
        auto* box = qobject_cast<QComboBox*>(editor);
        QWidget* keys = box && box->isEditable() ? box->lineEdit() : editor;
        if (!box || box->isEditable()) {
            // Backspace is needed for an empty `text`: with nothing typed, the old value would
            // merely be selected and Enter would keep it. The "Grup" cell is cleared this way.
            QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(keys, Qt::Key_Backspace);
        }
        report_tests::typeText(keys, text);
        QTest::keyClick(keys, Qt::Key_Return);
        QApplication::processEvents(); // the grid takes the value once the editor closes
    }

    // Members are destroyed in reverse order, so the report goes before the two folders its
    // connection and template lie in.
    testing_support::TempProgramFolder folder;
    QTemporaryDir dir;
    // The writable copy in `dir`: the designer saves to it and savedReportText loads from it.
    QString templateFile;
    QString templateSql;
    report::Report report;
    // What the designer told the user, oldest first. Tests count on the order, as with messages[2]
    // for the refused save.
    QStringList messages;
};

TEST_F(Designer, AddsATextByClicksAndItIsPrintedAfterSavingAndGoneAfterUndo) {
    if (!report_tests::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    DesignerWindow d(report);
    show(d);
    const QString line = QStringLiteral("Ödeme yeri: İstanbul Şişli");
    // The Turkish letters are there on purpose: the line must come through the dialog, the
    // template file and the PDF unchanged.
    place(d, "btnMetin", QStringLiteral("Summary1"), {5.3, 2.2}, line);

    // The band had two objects, so the new one is the third, at index 2, and is selected at once.
    // These references serve until the first undo; the checks after it read the definition again.
    const report::Band& summary = d.definition().pages[0].bands[6];
    ASSERT_EQ(summary.objects.size(), 3);
    const report::ViewObject& added = summary.objects.last();
    EXPECT_EQ(added.kind, report::ObjectKind::Text);
    EXPECT_EQ(added.text, line);
    EXPECT_EQ(added.rect.topLeft(), QPointF(5, 2)); // on the grid
    EXPECT_EQ(d.selection(), DesignerSelection::ofObject(0, 6, 2));
    EXPECT_TRUE(d.isModified());
    EXPECT_TRUE(d.windowTitle().endsWith(QLatin1Char('*')));

    click(&d, "btnKaydet");
    EXPECT_FALSE(d.isModified());
    EXPECT_TRUE(savedReportText().contains(line));

    // Undo takes the text away, redo brings it back; saved after undo, the report has no such line.
    click(&d, "btnGeriAl");
    // The saved state now includes the text, so stepping back behind it counts as a change again.
    EXPECT_EQ(d.definition().pages[0].bands[6].objects.size(), 2);
    EXPECT_TRUE(d.isModified());
    click(&d, "btnYinele");
    EXPECT_EQ(d.definition().pages[0].bands[6].objects.last().text, line);
    activate(d);
    // The same undo and save, this time by shortcut, which goes through the active window and not
    // through a button.
    QTest::keyClick(d.view(0), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.definition().pages[0].bands[6].objects.size(), 2);
    QTest::keyClick(d.view(0), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(d.isModified());
    const QString text = savedReportText();
    EXPECT_FALSE(text.contains(QStringLiteral("Ödeme yeri"))) << text.toStdString();
    // An empty printout would also lack the removed line; finding the title proves that the report
    // was really printed.
    EXPECT_TRUE(text.contains(QStringLiteral("Senet Listesi")));
}

// The report handed to the designer already carries the run's statement and title. The test
// follows both pairs: the template's in the grid and the saved file, the run's in the report
// object afterwards.
TEST_F(Designer, SavesTheTemplatesOwnStatementAndVariablesNeverTheRuns) {
    DesignerWindow d(report);
    show(d);
    // The grid shows the template's own statement and title.
    d.select({DesignerSelection::Query, -1, -1, -1, 0});
    EXPECT_TRUE(d.properties().contains(qMakePair(QStringLiteral("SQL"), templateSql)));
    // In a selection the number after the kind is the page and the last one the index of a query
    // or variable; -1 stands where a number does not apply.
    d.select({DesignerSelection::Variable, -1, -1, -1, 0});
    EXPECT_TRUE(
        d.properties().contains(qMakePair(QStringLiteral("Değer"), QStringLiteral("'Senet Listesi'"))));
    // One real edit, so the file read back can be told from the old one by its 130.
    d.select(DesignerSelection::ofObject(0, 3, 3));
    typeProperty(d.findChild<QTableWidget*>(QStringLiteral("gridProperties")), QStringLiteral("Sol"),
                 QStringLiteral("130"));
    click(&d, "btnKaydet");

    const report::ReportDefinition saved = report::readTemplate(templateFile);
    EXPECT_EQ(saved.queries[0].sql, templateSql);
    ASSERT_EQ(saved.variables.size(), 2);
    EXPECT_EQ(saved.variables[0].value, QStringLiteral("'Senet Listesi'"));
    EXPECT_EQ(saved.pages[0].bands[3].objects[3].rect.left(), 130);
    // The run goes on with what its caller set.
    ASSERT_TRUE(report.prepare());
    // The cast is unchecked: ADOQuery1 must exist in the report and be a query.
    EXPECT_EQ(static_cast<report::QueryComponent*>(report.findObject(u"ADOQuery1"))->sql(),
              report_tests::listSql());
    EXPECT_EQ(report.variable(QStringLiteral("Baslik")), QStringLiteral("'Çalıştırma Başlığı'"));
}

TEST_F(Designer, PlacesEveryKindOfObjectAndBandAndDeletesThem) {
    DesignerWindow d(report);
    show(d);
    // Each row gives the tool, the answer typed, and the kind and text the new object must have. A
    // field or an expression is stored in square brackets, so FORMATMONEY(1234.5) becomes
    // [FORMATMONEY(1234.5)].
    const struct {
        const char* tool;
        const char* answer;
        report::ObjectKind kind;
        const char* text;
    } Cases[] = {
        {"btnMetin", "Açıklama", report::ObjectKind::Text, "Açıklama"},
        {"btnVeriAlani", "ADOQuery1.\"B_TEL1\"", report::ObjectKind::Text, "[ADOQuery1.\"B_TEL1\"]"},
        {"btnIfade", "FORMATMONEY(1234.5)", report::ObjectKind::Text, "[FORMATMONEY(1234.5)]"},
        {"btnCizgi", "", report::ObjectKind::Line, ""},
        {"btnDikdortgen", "", report::ObjectKind::Rect, ""},
        {"btnResim", "", report::ObjectKind::Picture, ""},
    };
    for (const auto& c : Cases) {
        place(d, c.tool, QStringLiteral("ReportTitle1"), {150, 1}, QString::fromUtf8(c.answer));
        // Fetched anew on each pass, since every placement appends to the list.
        const report::ViewObject& o = d.definition().pages[0].bands[0].objects.last();
        EXPECT_EQ(o.kind, c.kind) << c.tool;
        EXPECT_EQ(o.text, QString::fromUtf8(c.text)) << c.tool;
        EXPECT_EQ(d.tool(), DesignerWindow::Tool::Pointer) << c.tool;
    }
    // Two objects of the template and the six placed.
    ASSERT_EQ(d.definition().pages[0].bands[0].objects.size(), 8);
    // The data field's list offers the query's fields.
    {
        QStringList offered;
        click(&d, "btnVeriAlani");
        // This callback just reads the list and presses no button, so the question ends without an
        // answer.
        ModalWatcher watcher([&](QWidget* w) {
            if (auto* box = w->findChild<QComboBox*>())
                for (int i = 0; i < box->count(); ++i)
                    offered << box->itemText(i);
        });
        QTest::mouseClick(d.view(0)->viewport(), Qt::LeftButton, {},
                          pointIn(d.view(0), QStringLiteral("Summary1"), {1, 1}));
        EXPECT_TRUE(offered.contains(QStringLiteral("ADOQuery1.\"B_ADI\"")))
            << offered.join(u',').toStdString();
        EXPECT_EQ(d.definition().pages[0].bands[6].objects.size(), 2); // cancelled: nothing placed
    }

    // The Delete key takes the selected object (the picture) away.
    activate(d);
    // The picture was placed last and is still selected, as the cancelled data field in between
    // did not touch the selection. The key goes to the view, which therefore needs the focus.
    d.view(0)->setFocus();
    QTest::keyClick(d.view(0), Qt::Key_Delete);
    ASSERT_EQ(d.definition().pages[0].bands[0].objects.size(), 7);
    EXPECT_EQ(d.definition().pages[0].bands[0].objects.last().kind, report::ObjectKind::Rect);

    // Bands stand where their type does: a master band after the master band, a group footer as
    // the innermost footer; the selected band is deleted with its objects.
    auto* menu = d.findChild<QMenu*>(QStringLiteral("mnuBantEkle"));
    menu->findChild<QAction*>(QStringLiteral("bant_masterData"))->trigger();
    menu->findChild<QAction*>(QStringLiteral("bant_groupFooter"))->trigger();
    // MasterData2 went in at index 4, right after MasterData1, so the new footer lands at 5, ahead
    // of GroupFooter1.
    EXPECT_EQ(d.selection(), DesignerSelection::ofBand(0, 5));
    // The detail band also lands at 5, behind the last master band, and pushes GroupFooter2 on to
    // 6. The selection reads the same as before but means another band.
    menu->findChild<QAction*>(QStringLiteral("bant_detailData"))->trigger();
    EXPECT_EQ(d.selection(), DesignerSelection::ofBand(0, 5));
    QStringList names;
    for (const report::Band& b : d.definition().pages[0].bands)
        names << b.name;
    // A new band's name takes the next number of its type: MasterData2 beside MasterData1, but
    // DetailData1 as the first of its kind.
    EXPECT_EQ(names, (QStringList{"ReportTitle1", "PageHeader1", "GroupHeader1", "MasterData1", "MasterData2",
                                  "DetailData1", "GroupFooter2", "GroupFooter1", "PageFooter1", "Summary1"}));
    EXPECT_EQ(d.definition().pages[0].bands[4].dataset, QStringLiteral("ADOQuery1"));
    EXPECT_EQ(d.definition().pages[0].bands[5].type, report::BandType::DetailData);
    QTest::mouseClick(d.view(0)->viewport(), Qt::LeftButton, {},
                      pointIn(d.view(0), QStringLiteral("GroupHeader1"), {20, -2})); // its caption strip
    EXPECT_EQ(d.selection(), DesignerSelection::ofBand(0, 2));
    click(&d, "btnSil");
    EXPECT_EQ(d.definition().pages[0].bands.size(), 9);
    EXPECT_EQ(d.definition().pages[0].bands[2].name, QStringLiteral("MasterData1"));

    // Every step undoes, back to the template as it was.
    while (d.undoStack()->canUndo())
        click(&d, "btnGeriAl");
    // Nothing was saved in this test, so the file still holds the original template, and the
    // comparison covers the whole definition.
    EXPECT_EQ(d.definition(), report::readTemplate(templateFile));
    EXPECT_FALSE(d.isModified());
}

TEST_F(Designer, EditsTheAttributesOfEveryKindThroughTheGridAndSavesThem) {
    DesignerWindow d(report);
    show(d);
    auto* grid = d.findChild<QTableWidget*>(QStringLiteral("gridProperties"));
    using Def = report::ReportDefinition;
    // Each row selects something, types into one cell and checks the definition with `holds`. The
    // same check runs again on the saved file, so no row may overwrite what an earlier one set.
    const struct {
        DesignerSelection select;
        const char* caption;
        const char* typed;
        std::function<bool(const Def&)> holds;
    } Cases[] = {
        {DesignerSelection::ofBand(0, 3), "Sıralama", "ADOQuery1.TUTAR desc",
         [](const Def& d) {
             return d.pages[0].bands[3].sort == QStringLiteral("ADOQuery1.TUTAR desc");
         }},
        {DesignerSelection::ofBand(0, 3), "Benzersiz (ifade)", "ADOQuery1.TAKIP_NO",
         [](const Def& d) {
             return d.pages[0].bands[3].distinct == QStringLiteral("ADOQuery1.TAKIP_NO");
         }},
        {DesignerSelection::ofBand(0, 3), "Toplamları ayır (ifade)", "TRIM(ADOQuery1.PARA_BIRIMI)",
         [](const Def& d) {
             return d.pages[0].bands[3].totalsBy == QStringLiteral("TRIM(ADOQuery1.PARA_BIRIMI)");
         }},
        {DesignerSelection::ofBand(0, 6), "Toplamları ayrı bas", "Evet",
         [](const Def& d) {
             return d.pages[0].bands[6].splitTotals;
         }},
        {DesignerSelection::ofObject(0, 3, 1), "Sığmazsa küçült", "Evet",
         [](const Def& d) {
             return d.pages[0].bands[3].objects[1].shrinkToFit;
         }},
        {DesignerSelection::ofObject(0, 3, 1), "En küçük boyut", "6,5",
         [](const Def& d) {
             // The grid takes a decimal comma: "6,5" is stored as 6.5. Both this and 12.5 are
             // exact in binary, so == is enough.
             return d.pages[0].bands[3].objects[1].minSize == 6.5;
         }},
        {DesignerSelection::ofObject(0, 0, 1), "Boş satırları gizle", "Evet",
         [](const Def& d) {
             return d.pages[0].bands[0].objects[1].hideEmptyLines;
         }},
        {DesignerSelection::ofBand(0, 2), "Görünür (ifade)", "ADOQuery1.GENEL_ID > 0",
         [](const Def& d) {
             return d.pages[0].bands[2].visible == QStringLiteral("ADOQuery1.GENEL_ID > 0");
         }},
        {DesignerSelection::ofBand(0, 4), "Grup", "",
         [](const Def& d) {
             return d.pages[0].bands[4].group.isEmpty();
         }},
        {DesignerSelection::ofBand(0, 5), "İlk sayfada", "Hayır",
         [](const Def& d) {
             return !d.pages[0].bands[5].printOnFirstPage;
         }},
        {DesignerSelection::ofObject(0, 3, 3), "Çerçeve", "üst alt",
         [](const Def& d) {
             // Several sides are typed as words with a space between them and stored as combined
             // flags.
             return d.pages[0].bands[3].objects[3].frame == (report::FrameTop | report::FrameBottom);
         }},
        {DesignerSelection::ofObject(0, 3, 3), "Çerçeve çizgisi", "kesik",
         [](const Def& d) {
             return d.pages[0].bands[3].objects[3].lineStyle == report::LineStyle::Dash;
         }},
        {DesignerSelection::ofObject(0, 3, 3), "Biçim", "sayı:2",
         [](const Def& d) {
             // The grid speaks Turkish while the template keeps its own word: "sayı:2" is stored
             // as number:2.
             return d.pages[0].bands[3].objects[3].format == QStringLiteral("number:2");
         }},
        {DesignerSelection::ofObject(0, 3, 1), "Görünür (ifade)", "TRIM(ADOQuery1.Not) <> ''",
         [](const Def& d) {
             return d.pages[0].bands[3].objects[1].visible == QStringLiteral("TRIM(ADOQuery1.Not) <> ''");
         }},
        {DesignerSelection::ofObject(0, 1, 5), "Çizgi", "noktalı",
         [](const Def& d) {
             return d.pages[0].bands[1].objects[5].lineStyle == report::LineStyle::Dot;
         }},
        {DesignerSelection::ofObject(0, 1, 0), "Dolgu", "#ff0000",
         [](const Def& d) {
             return d.pages[0].bands[1].objects[0].fill == QColor(255, 0, 0);
         }},
        {{DesignerSelection::Page, 0, -1, -1, -1},
         "Sol kenar",
         "12,5",
         [](const Def& d) {
             return d.pages[0].marginLeft == 12.5;
         }},
        {{DesignerSelection::Report},
         "Kopya sayısı",
         "2",
         [](const Def& d) {
             return d.print.copies == 2;
         }},
        {{DesignerSelection::Report},
         "Düğme: Düzenle",
         "Hayır",
         [](const Def& d) {
             // Each preview button is one bit of a mask; "Hayır" clears the bit.
             return !(d.preview.buttons & report::PbEdit);
         }},
        {{DesignerSelection::Variable, -1, -1, -1, 0},
         "Değer",
         "'Açıklama'",
         [](const Def& d) {
             return d.variables[0].value == QStringLiteral("'Açıklama'");
         }},
    };
    for (const auto& c : Cases) {
        d.select(c.select);
        typeProperty(grid, QString::fromUtf8(c.caption), QString::fromUtf8(c.typed));
        EXPECT_TRUE(c.holds(d.definition())) << c.caption;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // A value of several lines is edited in a window of its own.
    d.select({DesignerSelection::Variable, -1, -1, -1, 1});
    {
        // typeProperty would look for an editor inside the cell, so the double click is made by
        // hand. The watcher comes first because the window opens during that click.
        ModalWatcher watcher(typeAnswer(QStringLiteral("Ödenmemiş senetler")));
        const QPoint at = grid->visualItemRect(grid->item(1, 1)).center();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(watcher.seen.size(), 1);
    }
    EXPECT_EQ(d.definition().variables[1].value, QStringLiteral("Ödenmemiş senetler"));

    // A value the attribute cannot take is refused with a message; the old value stays.
    d.select(DesignerSelection::ofObject(0, 3, 3));
    typeProperty(grid, QStringLiteral("Çerçeve"), QStringLiteral("yamuk"));
    typeProperty(grid, QStringLiteral("Boyut"), QStringLiteral("0"));
    // One message for each refused value. The frame is still top and bottom, as set by the table
    // above, and the size still 10.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(d.definition().pages[0].bands[3].objects[3].frame, report::FrameTop | report::FrameBottom);
    EXPECT_EQ(d.definition().pages[0].bands[3].objects[3].font.size, 10);

    // A template the reader would refuse is not saved: a group footer naming no group.
    const QByteArray before = [&] {
        // The bytes before the refused save, to show later that it did not touch the file.
        QFile f(templateFile);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    d.select(DesignerSelection::ofBand(0, 4));
    // The grid itself accepts the unknown group; the third message comes from saving.
    typeProperty(grid, QStringLiteral("Grup"), QStringLiteral("GrupYok"));
    click(&d, "btnKaydet");
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[2].contains(QStringLiteral("kaydedilemedi")) &&
                messages[2].contains(QStringLiteral("GrupYok")))
        << messages[2].toStdString();
    EXPECT_TRUE(d.isModified());
    QFile unchanged(templateFile);
    ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
    EXPECT_EQ(unchanged.readAll(), before);
    // Emptying the group makes the template valid again and restores what the "Grup" row of the
    // table expects of the saved file.
    typeProperty(grid, QStringLiteral("Grup"), QString());

    click(&d, "btnKaydet");
    EXPECT_FALSE(d.isModified());
    const Def saved = report::readTemplate(templateFile);
    for (const auto& c : Cases)
        EXPECT_TRUE(c.holds(saved)) << "saved: " << c.caption;

    // A query becomes a detail query by naming its master.
    d.select({DesignerSelection::Query, -1, -1, -1, 0});
    typeProperty(grid, QStringLiteral("Ana sorgu"), QStringLiteral("Borclular"));
    EXPECT_EQ(d.definition().queries[0].master, QStringLiteral("Borclular"));
}

TEST_F(Designer, SnapsToTheGridAndAlignsSeveralObjects) {
    DesignerWindow d(report);
    show(d);
    QGraphicsView* view = d.view(0);
    d.setGrid(true, 5);

    // A drag puts the object on the 5 mm grid.
    const QPoint from = pointIn(view, QStringLiteral("txtVade"), {2, 2});
    // 7.4 mm is 28 pixels. The left edge would go to 107.4, and the nearest multiple of 5 is 105.
    const QPoint to = from + QPoint(qRound(7.4 * Scale), 0);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // A short first move gets the drag going before the jump to the end point.
    QTest::mouseMove(view->viewport(), from + QPoint(4, 0));
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(d.definition().pages[0].bands[3].objects[2].rect.left(), 105); // 100 + 7.4, onto 105
    // The arrow keys move it a grid step.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(d.definition().pages[0].bands[3].objects[2].rect.left(), 110);

    // Ctrl-click adds the other texts of the band to the selection; their left edges go to the
    // leftmost, their widths become the current object's.
    for (const char* name : {"txtNot", "txtTutar"})
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          pointIn(view, QString::fromLatin1(name), {2, 2}));
    // The dragged txtVade was still selected, so two Ctrl-clicks make three. The one clicked last,
    // txtTutar at index 3, is the current object and sets the width.
    ASSERT_EQ(d.selectedObjects().size(), 3);
    EXPECT_EQ(d.selection(), DesignerSelection::ofObject(0, 3, 3));
    // Returns a copy of the list as it is at the call, so each check sees the state after the
    // latest action.
    const auto objects = [&] {
        return d.definition().pages[0].bands[3].objects;
    };
    d.findChild<QAction*>(QStringLiteral("hizalaSol"))->trigger();
    // 22 is the left edge of txtNot, the leftmost of the three; it was 78 wide and so reached to
    // 100, where txtVade began.
    for (int i : {1, 2, 3})
        EXPECT_EQ(objects()[i].rect.left(), 22) << i;
    d.findChild<QAction*>(QStringLiteral("hizalaGenislik"))->trigger();
    for (int i : {1, 2, 3})
        EXPECT_EQ(objects()[i].rect.width(), 50) << i;
    EXPECT_EQ(objects()[0].rect, QRectF(0, 0, 22, 5.5)); // not selected: where it was
    click(&d, "btnGeriAl");
    // One undo takes back the equal widths: txtNot goes from 50 to its own 78.
    EXPECT_EQ(objects()[1].rect.width(), 78);
}

TEST_F(Designer, AChangedTemplateAsksInTurkishBeforeItIsClosed) {
    const QByteArray before = [&] {
        QFile f(templateFile);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    DesignerWindow d(report);
    show(d);
    d.select(DesignerSelection::ofObject(0, 3, 3));
    typeProperty(d.findChild<QTableWidget*>(QStringLiteral("gridProperties")), QStringLiteral("Metin"),
                 QStringLiteral("Değişti"));
    ASSERT_TRUE(d.isModified());

    QStringList buttons;
    // Makes a callback for the question box that notes the captions of its buttons and then clicks
    // the one named `which`. The name is copied into the callback, while `buttons` is shared by
    // reference so that the test can read it afterwards.
    auto answer = [&](const QString& which) {
        return [&buttons, which](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return;
            // The captions are gathered in a pass of their own, before the click that closes the
            // box.
            buttons.clear();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == which)
                    QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    {
        // Each watcher lives in its own block, so it is gone before the next question is provoked.
        ModalWatcher watcher(answer(QStringLiteral("Vazgeç")));
        QTest::keyClick(&d, Qt::Key_Escape);
        ASSERT_EQ(watcher.seen.size(), 1);
        EXPECT_EQ(watcher.seen[0].text, QStringLiteral("Şablondaki değişiklikler kaydedilsin mi?"));
    }
    // Sorted because the order of a message box's buttons depends on the platform; the test is
    // about the captions.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Kaydet", "Kaydetme", "Vazgeç"}));
    EXPECT_TRUE(d.isVisible());
    {
        ModalWatcher watcher(answer(QStringLiteral("Kaydetme")));
        click(&d, "btnKapat");
        EXPECT_EQ(watcher.seen.size(), 1);
    }
    EXPECT_FALSE(d.isVisible());
    QFile f(templateFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "Kaydetme" closes the window and leaves the file byte for byte as it was.
    EXPECT_EQ(f.readAll(), before);

    // Changes undone back to the saved state leave nothing to ask about.
    DesignerWindow again(report);
    show(again);
    again.select(DesignerSelection::ofObject(0, 3, 3));
    typeProperty(again.findChild<QTableWidget*>(QStringLiteral("gridProperties")), QStringLiteral("Metin"),
                 QStringLiteral("Değişti"));
    click(&again, "btnGeriAl");
    // Without a callback the watcher just records, so an unexpected question would show up in
    // `seen`.
    ModalWatcher watcher;
    click(&again, "btnKapat");
    EXPECT_TRUE(watcher.seen.isEmpty());
    EXPECT_FALSE(again.isVisible());
}

} // namespace

// The report-viewer window through its tool bar, boxes and keys, over a real report of the report
// engine prepared from a real database.

#include "notes/ReportViewer.h"

#include "notes/RaporDokFrm.h"
#include "platform/report/Report.h"
#include "tests/companycard-reportviewer/CardViewerFixture.h"
#include "tests/report/ReportTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolBar>
#include <QTreeView>

namespace {

using cardviewer_test::typeText;

// The helpers work the window through real mouse clicks and key presses, so the tests cover the
// wiring of its controls as well as the viewer. Message boxes are collected in `messages`, and a
// test clears that list before it counts new ones.
class ReportViewerWindow : public cardviewer_test::CardViewerTest {
protected:
    ReportViewerWindow() {
        db::Connection c = folder.connect();
        // Six debtors with 14 notes each give 84 notes. Later tests rest on these numbers: the
        // group tree must have 6 rows, and "not 6-14" names the last note of the last debtor.
        report_tests::fillNotes(c, 6, 14); // a few pages
    }

    // Loads the list template, points its database component at the fixture's own database and
    // opens it, and only then sets the query text, so the connection is in place by the time the
    // report is prepared.
    std::unique_ptr<report::Report> listReport() {
        auto rep = std::make_unique<report::Report>();
        EXPECT_TRUE(rep->loadFromFile(report_tests::templatePath(QStringLiteral("Liste.rapor"))));
        // The cast is unchecked, so the template must hold a database component under exactly this
        // name. The same goes for the query component below.
        auto* database = static_cast<report::DatabaseComponent*>(rep->findObject(u"ADODatabase1"));
        database->setConnectionText(folder.connectionText());
        database->setConnected(true);
        static_cast<report::QueryComponent*>(rep->findObject(u"ADOQuery1"))->setSql(report_tests::listSql());
        return rep;
    }

    // The window with the list report, shown and active.
    RaporDokFrm& withReport() {
        RaporDokFrm& w = forms::shared<RaporDokFrm>();
        // The report is handed over as a temporary unique_ptr. The test keeps no handle on it, and
        // later checks go through the viewer.
        ui<ReportViewer>(w, "RptViewer1")->setReport(listReport());
        showActive(w);
        return w;
    }

    // The tool bar's button at `position` (named "Button<position>"); nullptr where the position
    // holds a separator or a box.
    static QAction* button(const RaporDokFrm& w, int position) {
        return w.findChild<QAction*>(QStringLiteral("Button%1").arg(position));
    }

    // Clicks the tool bar widget that belongs to the action instead of triggering the action
    // itself, so a disabled button would not react. A failed ASSERT leaves only this helper; the
    // calling test runs on.
    static void click(RaporDokFrm& w, int position) {
        QAction* action = button(w, position);
        ASSERT_NE(action, nullptr) << position;
        QTest::mouseClick(ui<QToolBar>(w, "Toolbar")->widgetForAction(action), Qt::LeftButton);
    }

    // Types into the page box and leaves it for the viewer.
    static void enterPage(RaporDokFrm& w, const QString& text) {
        // The old text is selected and deleted first. Otherwise typing "3" into a box that shows
        // "1" could give "13" or "31" instead of page 3.
        ui<QLineEdit>(w, "txtCurPage")->setFocus();
        ui<QLineEdit>(w, "txtCurPage")->selectAll();
        QTest::keyClick(ui<QLineEdit>(w, "txtCurPage"), Qt::Key_Delete);
        typeText(ui<QLineEdit>(w, "txtCurPage"), text);
        // Losing the focus is what makes the window act on the typed page. The events still queued
        // are then processed, so that the caller checks the settled state.
        ui<ReportViewer>(w, "RptViewer1")->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }

    // Types into the zoom box (the box has the focus and hands the keys to its text) and confirms.
    static void chooseZoom(RaporDokFrm& w, const QString& text) {
        ui<QComboBox>(w, "cboZoom")->setFocus();
        // Key presses sent to a box without the focus would test another path, so the helper stops
        // here if the focus did not arrive.
        ASSERT_EQ(QApplication::focusWidget(), ui<QComboBox>(w, "cboZoom"));
        ui<QComboBox>(w, "cboZoom")->lineEdit()->selectAll();
        QTest::keyClick(ui<QComboBox>(w, "cboZoom"), Qt::Key_Delete);
        typeText(ui<QComboBox>(w, "cboZoom"), text);
        // Return confirms the text. Until then the typed zoom is only text in the box.
        QTest::keyClick(ui<QComboBox>(w, "cboZoom"), Qt::Key_Return);
    }
};

// Checks what the window shows before any report is set: the fixed zoom choices in order, 100% and
// page 1 as starting values, and a hidden progress bar.
TEST_F(ReportViewerWindow, TheLoadFillsTheZoomListAndThePageBox) {
    RaporDokFrm& w = forms::shared<RaporDokFrm>();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Rapor"));
    QStringList zooms;
    for (int i = 0; i < ui<QComboBox>(w, "cboZoom")->count(); ++i)
        zooms << ui<QComboBox>(w, "cboZoom")->itemText(i);
    EXPECT_EQ(zooms, (QStringList{"400%", "300%", "200%", "150%", "100%", "75%", "50%", "25%",
                                  "Sayfa Genişlik", "Tek Sayfa"}));
    EXPECT_EQ(ui<QComboBox>(w, "cboZoom")->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QStringLiteral("1"));
    EXPECT_FALSE(ui<QProgressBar>(w, "pbar")->isVisible());
    EXPECT_EQ(ui<QComboBox>(w, "cboZoom")->toolTip(), QStringLiteral("Uzaklaştır/Yakınlaştır"));
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->toolTip(), QStringLiteral("Sayfa Numarası"));
    EXPECT_EQ(ui<QComboBox>(w, "cboSearch")->toolTip(), QStringLiteral("Arama Kutusu"));
    const std::pair<int, const char*> tips[] = {
        {1, "İlk Sayfa"}, {2, "Önceki Sayfa"}, {8, "Sonraki Sayfa"}, {9, "Son Sayfa"},       {11, "Yazdır"},
        {12, "Yenile"},   {13, "Ağaç Yapısı"}, {21, "Arama"},        {22, "Dosya Gönderme"}, {24, "Kapat"}};
    for (const auto& [position, tip] : tips) {
        // The ASSERT stops the test before the next line would use a null action.
        ASSERT_NE(button(w, position), nullptr) << position;
        EXPECT_EQ(button(w, position)->toolTip(), QString::fromUtf8(tip));
    }
    // Positions without a button still count in the numbering, so the lookup by name finds nothing
    // for 3 while 8 and higher keep their numbers.
    EXPECT_EQ(button(w, 3), nullptr);
}

TEST_F(ReportViewerWindow, WithoutAReportTheButtonsSayTheViewerIsBusyAndNothingBreaks) {
    RaporDokFrm& w = forms::shared<RaporDokFrm>();
    showActive(w);
    for (int position : {8, 11, 12, 13, 22}) {
        // Clearing inside the loop makes the size check below mean exactly one message for this
        // button.
        messages.clear();
        click(w, position);
        ASSERT_EQ(messages.size(), 1u) << position;
        EXPECT_EQ(messages[0].title, QStringLiteral("Uyarı"));
        EXPECT_EQ(messages[0].icon, forms::Icon::Critical);
        EXPECT_EQ(messages[0].text,
                  QStringLiteral("Görüntüleyicide rapor yok. Lütfen Bekleyiniz Veri Meşgul"));
    }
    // Button 13 is checkable, so a click on it could leave it pressed. With no report there is no
    // tree to show, and it must end up released.
    EXPECT_FALSE(button(w, 13)->isChecked());
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QStringLiteral("1"));
    EXPECT_TRUE(endCodes.empty());
}

TEST_F(ReportViewerWindow, TheButtonsAndKeysMoveThroughThePages) {
    RaporDokFrm& w = withReport();
    const int pages = ui<ReportViewer>(w, "RptViewer1")->pageCount();
    // With fewer than three pages the steps below could not be told apart. With two, "next" and
    // "last" would both lead to page 2.
    ASSERT_GE(pages, 3);
    click(w, 8);
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QStringLiteral("2"));
    EXPECT_EQ(ui<ReportViewer>(w, "RptViewer1")->currentPageNumber(), 2);
    click(w, 9);
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QString::number(pages));
    // One step back from the last page must give `pages - 1`, which shows that the button counts
    // from the page in view and not from the text it started with.
    click(w, 2);
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QString::number(pages - 1));
    click(w, 1);
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QStringLiteral("1"));

    // The window sees the keys before the viewer.
    ui<ReportViewer>(w, "RptViewer1")->setFocus();
    // The viewer may pass the focus on to a child widget, so the keys go to whichever widget
    // really holds it. They must work from there too.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_End);
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QString::number(pages));
    EXPECT_EQ(ui<ReportViewer>(w, "RptViewer1")->currentPageNumber(), pages);
    QTest::keyClick(focus, Qt::Key_Home);
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QStringLiteral("1"));
    QTest::keyClick(focus, Qt::Key_PageDown);
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QStringLiteral("2"));
    QTest::keyClick(focus, Qt::Key_PageUp);
    EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QStringLiteral("1"));
    EXPECT_TRUE(messages.empty());
}

// Numbers outside the range are pulled to the nearest page: 0 and -4 give page 1, and 9999 gives
// the last page. Text that is no number is refused and the page in view stays.
TEST_F(ReportViewerWindow, ThePageBoxShowsTheTypedPageAndRefusesWhatIsNoNumber) {
    RaporDokFrm& w = withReport();
    const int pages = ui<ReportViewer>(w, "RptViewer1")->pageCount();
    const struct {
        const char* typed;
        int page;
    } cases[] = {{"3", 3}, {"0", 1}, {"-4", 1}, {"2", 2}, {"9999", 0}};
    for (const auto& c : cases) {
        enterPage(w, QString::fromUtf8(c.typed));
        // A 0 in the table stands for the last page, whose number is known only after the report
        // has been laid out.
        const int expected = c.page ? c.page : pages;
        EXPECT_EQ(ui<QLineEdit>(w, "txtCurPage")->text(), QString::number(expected)) << c.typed;
        EXPECT_EQ(ui<ReportViewer>(w, "RptViewer1")->currentPageNumber(), expected) << c.typed;
    }
    // Letters keep the focus in the box.
    enterPage(w, QStringLiteral("abc"));
    // The focus has just been moved to the viewer and comes back to the box later, through the
    // event loop, so the test waits for it instead of checking at once.
    ASSERT_TRUE(shell_test::waitFor([&] { return QApplication::focusWidget() == ui<QLineEdit>(w, "txtCurPage"); }, 2000));
    // The last number accepted was 9999, so the last page must still be in view after "abc".
    EXPECT_EQ(ui<ReportViewer>(w, "RptViewer1")->currentPageNumber(), pages);
    // Enter moves on to the viewer without reaching the box.
    ui<QLineEdit>(w, "txtCurPage")->setText(QStringLiteral("1"));
    QTest::keyClick(ui<QLineEdit>(w, "txtCurPage"), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), ui<QLineEdit>(w, "txtCurPage"));
    EXPECT_EQ(ui<ReportViewer>(w, "RptViewer1")->currentPageNumber(), 1);
    EXPECT_TRUE(messages.empty());
}

// A percentage becomes the level of the same number, while the two fitting modes use the small
// levels 1 (page width) and 2 (whole page). "120%" is not in the list and shows that a typed
// percentage is accepted as well.
TEST_F(ReportViewerWindow, TheZoomListSetsTheViewersLevel) {
    RaporDokFrm& w = withReport();
    const struct {
        const char* choice;
        int level;
        const char* shown;
    } cases[] = {{"75%", 75, "75%"},
                 {"Sayfa Genişlik", 1, "Sayfa Genişlik"},
                 {"Tek Sayfa", 2, "Tek Sayfa"},
                 {"200%", 200, "200%"},
                 {"120%", 120, "120%"}};
    for (const auto& c : cases) {
        chooseZoom(w, QString::fromUtf8(c.choice));
        EXPECT_EQ(ui<ReportViewer>(w, "RptViewer1")->zoomLevel(), c.level) << c.choice;
        EXPECT_EQ(ui<QComboBox>(w, "cboZoom")->currentText(), QString::fromUtf8(c.shown)) << c.choice;
    }
    // A zoom set by the viewer itself shows in the box by its exact entry only.
    ui<ReportViewer>(w, "RptViewer1")->setZoom(150);
    EXPECT_EQ(ui<QComboBox>(w, "cboZoom")->currentText(), QStringLiteral("150%"));
    // 40 has no entry of its own. A search by prefix would stop at "400%", so the box must keep
    // the last text that matched, "150%".
    ui<ReportViewer>(w, "RptViewer1")->setZoom(40);
    EXPECT_EQ(ui<QComboBox>(w, "cboZoom")->currentText(), QStringLiteral("150%")); // no "400%"
    EXPECT_TRUE(messages.empty());

    // A text that gives no level is reported and leaves the zoom.
    chooseZoom(w, QStringLiteral("çok büyük"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Tarvolin Senet Takip"));
    EXPECT_EQ(messages[0].buttons, forms::Buttons::Ok);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("çok büyük"))) << messages[0].text;
    // The level is still the 40 set above, although the box showed "150%" before the bad text was
    // typed.
    EXPECT_EQ(ui<ReportViewer>(w, "RptViewer1")->zoomLevel(), 40);
}

TEST_F(ReportViewerWindow, SearchFindsTextAndAnEmptyBoxSearchesNothing) {
    RaporDokFrm& w = withReport();
    // The search box is still empty here, and that gives the same message as a text that is not
    // found.
    click(w, 21);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Aranan Kayıt Bulunamadı"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Arama"));
    EXPECT_EQ(messages[0].buttons, forms::Buttons::Ok);

    messages.clear();
    ui<QComboBox>(w, "cboSearch")->setFocus();
    typeText(ui<QComboBox>(w, "cboSearch"), QStringLiteral("not 6-14"));
    EXPECT_EQ(ui<QComboBox>(w, "cboSearch")->currentText(), QStringLiteral("not 6-14"));
    click(w, 21);
    EXPECT_TRUE(messages.empty());
    // The last debtor's last note is on the last page, now in sight.
    EXPECT_GE(ui<ReportViewer>(w, "RptViewer1")->currentPageNumber(), ui<ReportViewer>(w, "RptViewer1")->pageCount() - 1);

    // Leaving the box searches too.
    ui<QComboBox>(w, "cboSearch")->setCurrentText(QStringLiteral("Kefil olmayan bir metin"));
    ui<QComboBox>(w, "cboSearch")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), ui<QComboBox>(w, "cboSearch"));
    // Taking the focus away from the box starts the search without a click on button 21. The text
    // is missing from the report, so exactly one message proves that it ran.
    ui<ReportViewer>(w, "RptViewer1")->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Aranan Kayıt Bulunamadı"));
}

TEST_F(ReportViewerWindow, TheTreeButtonStaysPressedWhileTheGroupTreeShows) {
    RaporDokFrm& w = withReport();
    auto* tree = ui<ReportViewer>(w, "RptViewer1")->findChild<QTreeView*>();
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->isVisible());
    click(w, 13);
    EXPECT_TRUE(ui<ReportViewer>(w, "RptViewer1")->isGroupTreeShown());
    EXPECT_TRUE(button(w, 13)->isChecked());
    EXPECT_TRUE(tree->isVisible());
    // The tree's top level has one row per debtor, which must match the 6 given to fillNotes in
    // the constructor.
    EXPECT_EQ(tree->model()->rowCount(), 6); // one entry per debtor
    // The width is only meaningful once the layout has handled the tree's appearance, so pending
    // events run first.
    QCoreApplication::processEvents();
    EXPECT_GE(tree->width(), 100);
    screenshot(w, QStringLiteral("report-viewer-tree"));
    click(w, 13);
    EXPECT_FALSE(ui<ReportViewer>(w, "RptViewer1")->isGroupTreeShown());
    EXPECT_FALSE(button(w, 13)->isChecked());
    EXPECT_FALSE(tree->isVisible());
}

// Compares page counts before and after new rows arrive, then exports three times: by the chosen
// filter, by the file name's suffix, and with a cancelled question.
TEST_F(ReportViewerWindow, RefreshReadsTheDataAgainAndExportWritesTheChosenFormat) {
    RaporDokFrm& w = withReport();
    const int pages = ui<ReportViewer>(w, "RptViewer1")->pageCount();
    {
        // The inner block closes this connection before the refresh, so the report reads the new
        // rows through its own connection.
        db::Connection c = folder.connect();
        report_tests::fillNotes(c, 0, 0);
        // Copies the notes under shifted numbers, which doubles the list. An offset of 100 is
        // larger than the 84 notes, so ids counted up from 1 would become 101 to 184 and not
        // collide.
        c.execute(QStringLiteral(
            "INSERT INTO TBLSENETLER (GENEL_ID, ID, TAKIP_NO, TUTAR, [Not], ODEME_DURUM) "
            "SELECT GENEL_ID, ID + 100, TAKIP_NO + 100, TUTAR, [Not], ODEME_DURUM FROM TBLSENETLER"));
    }
    click(w, 12);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].text);
    EXPECT_GT(ui<ReportViewer>(w, "RptViewer1")->pageCount(), pages);

    const QString pdf = folder.path() + QStringLiteral("/liste.pdf");
    QString offered;
    // The chooser stands in for the file dialog: it reports the picked filter through `selected`
    // and returns the path. It captures local variables by reference, so those must outlive the
    // export click.
    ui<ReportViewer>(w, "RptViewer1")->setFileChooser([&](const QString&, const QString& filters, QString* selected) {
        offered = filters;
        *selected = filters.split(QStringLiteral(";;")).front();
        return pdf;
    });
    click(w, 22);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].text);
    EXPECT_TRUE(offered.contains(QStringLiteral("(*.xls)")));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    file.close();

    // The file name's suffix picks the format; a cancelled question writes nothing.
    const QString text = folder.path() + QStringLiteral("/liste.txt");
    // This chooser leaves `selected` untouched, so ".txt" is the only hint at the format.
    ui<ReportViewer>(w, "RptViewer1")->setFileChooser([&](const QString&, const QString&, QString*) { return text; });
    click(w, 22);
    QFile written(text);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The debtor's name is read back as UTF-8, so a wrong encoding of the Turkish letters would
    // fail here.
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QStringLiteral("Borçlu 1 Şükrü Işık")));
    // An empty path is how the chooser says that the user cancelled.
    ui<ReportViewer>(w, "RptViewer1")->setFileChooser([&](const QString&, const QString&, QString*) { return QString(); });
    click(w, 22);
    // Exactly two files, liste.pdf and liste.txt, shows that the cancelled export added none.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("liste*")}, QDir::Files).size(), 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ReportViewerWindow, TheViewerWindowAsItLooksAndItsCloseButton) {
    RaporDokFrm& w = withReport();
    w.resize(1000, 760);
    QCoreApplication::processEvents();
    click(w, 8);
    screenshot(w, QStringLiteral("report-viewer"));
    click(w, 24);
    // Closing must unload the window and not just hide it, so the test asks the form registry and
    // leaves `w` alone from here on.
    EXPECT_FALSE(forms::isLoaded<RaporDokFrm>());
    EXPECT_TRUE(messages.empty());
}

} // namespace

// The report runner's form: the splitting rule, and one whole call on a real database with its
// flags, variables, the connection text and the failures that end a call.

#include "platform/report/PreviewWindow.h"
#include "reportrunner/TFrmRapor.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QTemporaryDir>

using report_tests::ModalWatcher;

namespace {

// The table fixes these rules: blanks, tabs and line breaks separate items just as the bar does,
// and blanks around a bar add none. Bars with nothing between them give an empty item, also at
// either end, so "|" gives two. A quote at the start of an item keeps its blanks together and a
// doubled quote inside stands for one, while a quote in the middle of an item is an ordinary
// character. A quote left open runs to the end of the text.
TEST(ListeyeBol, SplitsByTheRule) {
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"A|B", {"A", "B"}},
        {"  A  |  B  ", {"A", "B"}},
        {"A B", {"A", "B"}},
        {"\"A B\"", {"A B"}},
        {"\"A \"\"x\"\" B\"|C", {"A \"x\" B", "C"}},
        {"|x", {"", "x"}},
        {"a|", {"a", ""}},
        {"|", {"", ""}},
        {"a||b", {"a", "", "b"}},
        {"a|  |b", {"a", "", "b"}},
        {"|a|", {"", "a", ""}},
        {"a\"b|c", {"a\"b", "c"}},
        {"a\tb\nc", {"a", "b", "c"}},
        {"\"açık", {"açık"}},
        {"Ad Soyad|\"Ad Soyad\"", {"Ad", "Soyad", "Ad Soyad"}},
    };
    for (const auto& c : cases) {
        // The list starts with an old item, so a split that appended instead of replacing would
        // fail every case, the empty text included.
        QStringList list{QStringLiteral("eski")};
        TFrmRapor::ListeyeBol(QLatin1Char('|'), QString::fromUtf8(c.text), &list);
        EXPECT_EQ(list, c.items) << "text: [" << c.text << "]";
    }
}

// One call of RaporGoster on a form the test keeps, so that it can look at the report after.
class RaporGoster : public ::testing::Test {
protected:
    // Two debtors with three notes each make six rows for the list's join. The tests hand the form
    // only the connection text, not this connection.
    void SetUp() override {
        auto conn = folder.connect();
        report_tests::fillNotes(conn, 2, 3);
    }

    QString connection() const { return folder.connectionText(); }

    // A copy of the list template with `from` replaced by `to`.
    QString templateWith(const QString& from, const QString& to) { return templateWith({{from, to}}); }
    // Each replacement works on the result of the one before, so their order can matter. A `from`
    // that does not occur leaves the text as it was, so it has to match the template's spelling
    // exactly, quotes and blanks included.
    QString templateWith(const QList<QPair<QString, QString>>& changes) {
        QFile in(report_tests::templatePath(QStringLiteral("Liste.rapor")));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(in.readAll());
        for (const auto& [from, to] : changes)
            text.replace(from, to);
        // The counter gives each copy its own name, so one table of cases can hold several changed
        // templates at once. The file is closed, and so written out, when `out` goes out of scope
        // on return.
        const QString path = dir.filePath(QStringLiteral("Degisik%1.rapor").arg(++copies));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        return path;
    }

    testing_support::TempProgramFolder folder;
    QTemporaryDir dir;
    int copies = 0;
    // Declared after the folders, so the form is destroyed before the database and the templates
    // it used are removed.
    TFrmRapor form;
    const QString list = report_tests::templatePath(QStringLiteral("Liste.rapor"));
};

bool sawPreview(const ModalWatcher& w) {
    for (const auto& s : w.seen)
        if (s.objectName == QLatin1String("frmOnizleme"))
            return true;
    return false;
}

// Gives the text of the first error message, or an empty string when none was shown; the tests
// also append it to a failed preview check to tell why no preview came.
QString failureText(const ModalWatcher& w) {
    for (const auto& s : w.seen)
        if (s.objectName == QLatin1String("msgRaporHatasi"))
            return s.text;
    return {};
}

TEST(FrmRapor, EveryExportShowsItsOptionsFirst) {
    TFrmRapor form;
    EXPECT_TRUE(form.rpMailExport1.showExportDialog);
    // The count is fixed on purpose of the loop below: it would pass without checking anything on
    // an empty list, so a filter added or removed means changing this number.
    ASSERT_EQ(form.rpReport1.exportFilters().size(), 13u);
    for (const report::ExportFilter* f : form.rpReport1.exportFilters())
        EXPECT_TRUE(f->showExportDialog) << f->name().toStdString();
}

TEST_F(RaporGoster, PairsNamesWithValuesByPosition) {
    // The watcher stands before the call because the preview is modal: it is noted and closed
    // while RaporGoster runs, and sawPreview is asked straight after.
    ModalWatcher watcher;
    const char* result = form.RaporGoster(list, connection(), report_tests::listSql(), {}, {},
                                          QStringLiteral("A|B"), QStringLiteral("1|2|3"));
    // Three values for two names is no failure: A gets 1, B gets 2 and the third value is dropped.
    // Reading the second variable as "b" shows that names are found in either case.
    EXPECT_STREQ(result, "");
    EXPECT_TRUE(sawPreview(watcher));
    EXPECT_EQ(form.rpReport1.variable(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(form.rpReport1.variable(QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_EQ(form.rpReport1.variables().size(), 4); // the template's two and the two new ones
}

// An empty item counts as a value: "|x" splits into an empty one and "x", and "a|" into "a" and an
// empty one. Were the empty items dropped, there would be two names for one value, and the call
// would end with a message instead of the preview.
TEST_F(RaporGoster, EmptyValuesPairAsTheRuleSplitsThem) {
    ModalWatcher watcher;
    form.RaporGoster(list, connection(), report_tests::listSql(), {}, {}, QStringLiteral("A|B"),
                     QStringLiteral("|x"));
    EXPECT_EQ(form.rpReport1.variable(QStringLiteral("A")), QString());
    EXPECT_EQ(form.rpReport1.variable(QStringLiteral("B")), QStringLiteral("x"));
    EXPECT_TRUE(sawPreview(watcher)) << failureText(watcher).toStdString();
    // A second form, so that the variables of the first call cannot answer for this one.
    TFrmRapor other;
    other.RaporGoster(list, connection(), report_tests::listSql(), {}, {}, QStringLiteral("a|B"),
                      QStringLiteral("a|"));
    EXPECT_EQ(other.rpReport1.variable(QStringLiteral("A")), QStringLiteral("a"));
    EXPECT_EQ(other.rpReport1.variable(QStringLiteral("B")), QString());
}

TEST_F(RaporGoster, NoNamesKeepTheTemplatesVariables) {
    ModalWatcher watcher;
    form.RaporGoster(list, connection(), report_tests::listSql(), {}, {}, {}, {});
    EXPECT_TRUE(sawPreview(watcher));
    // The single quotes belong to the value: the variable gives back the template's text for it,
    // not the title without quotes.
    EXPECT_EQ(form.rpReport1.variable(QStringLiteral("Baslik")), QStringLiteral("'Senet Listesi'"));
}

TEST_F(RaporGoster, MoreNamesThanValuesEndTheCallWithAMessage) {
    ModalWatcher watcher;
    form.RaporGoster(list, connection(), report_tests::listSql(), {}, {}, QStringLiteral("A|B|C"),
                     QStringLiteral("1|2"));
    EXPECT_FALSE(sawPreview(watcher));
    // The message has to name the template by its full path and give both counts, here 3 names
    // against 2 values.
    const QString text = failureText(watcher);
    EXPECT_TRUE(text.contains(list)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3 ad, 2 değer")));
}

// The flag is the fifth argument and only its being empty matters, so "0", "False" and a single
// blank ask for direct printing just as "x" does.
TEST_F(RaporGoster, AnyNonEmptyPrintFlagPrintsDirectly) {
    // The tests run without a printer: the direct path ends at the printer, never in the preview.
    for (const char* flag : {"0", " ", "False", "x"}) {
        // A new watcher for each flag starts with nothing seen, so a window of an earlier round
        // cannot satisfy or break the checks.
        ModalWatcher watcher;
        TFrmRapor f;
        f.RaporGoster(list, connection(), report_tests::listSql(), {}, QString::fromUtf8(flag), {}, {});
        EXPECT_FALSE(sawPreview(watcher)) << flag;
        EXPECT_TRUE(failureText(watcher).contains(QStringLiteral("yazıcı")))
            << flag << failureText(watcher).toStdString();
    }
}

// The fourth argument follows the same rule: a "0" or a blank hides the button.
TEST_F(RaporGoster, HideEditButtonRemovesOnlyTheEditButton) {
    for (const char* flag : {"0", " "}) {
        bool checked = false;
        // The preview can be examined only while it is open, so the checks run inside the
        // watcher's inspection, before it closes the window.
        ModalWatcher watcher([&](QWidget* w) {
            auto* preview = qobject_cast<report::PreviewWindow*>(w);
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->action(report::PbEdit), nullptr);
            for (auto b : {report::PbPrint, report::PbOpen, report::PbSave, report::PbExport, report::PbZoom,
                           report::PbFind, report::PbOutline, report::PbPageSetup, report::PbTools,
                           report::PbNavigator, report::PbQuickExport, report::PbClose, report::PbFullScreen,
                           report::PbEmail})
                EXPECT_NE(preview->action(b), nullptr) << b;
            EXPECT_TRUE(preview->isModal());
            EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
            EXPECT_DOUBLE_EQ(preview->zoom(), 1.0);
            // Reached only when the window was a preview. Without this flag, a call that never
            // opened one would pass, since no check inside would have run.
            checked = true;
        });
        TFrmRapor f;
        f.RaporGoster(list, connection(), report_tests::listSql(), QString::fromUtf8(flag), {}, {}, {});
        EXPECT_TRUE(checked) << flag;
    }
    // The counterpart with an empty flag: the button must be there. It starts as false, so a
    // preview that never opens fails too.
    bool hasEdit = false;
    ModalWatcher watcher([&](QWidget* w) {
        if (auto* preview = qobject_cast<report::PreviewWindow*>(w))
            hasEdit = preview->action(report::PbEdit) != nullptr;
    });
    form.RaporGoster(list, connection(), report_tests::listSql(), {}, {}, {}, {});
    EXPECT_TRUE(hasEdit);
}

TEST_F(RaporGoster, PersistSecurityInfoFalseBecomesTrueOnlyInItsExactSpelling) {
    QString text = connection();
    // One exact spelling becomes two, followed by one in lower case. Both exact ones must turn to
    // True and the third must stay, which gives the counts 2 and 0 below. The counting is
    // case-sensitive, so the third does not enter it.
    text.replace(QStringLiteral("Persist Security Info=False;"),
                 QStringLiteral(
                     "Persist Security Info=False;Persist Security Info=False;persist security info=False;"));
    ModalWatcher watcher;
    form.RaporGoster(list, text, report_tests::listSql(), {}, {}, {}, {});
    EXPECT_TRUE(sawPreview(watcher)) << failureText(watcher).toStdString();
    auto* database = dynamic_cast<report::DatabaseComponent*>(form.rpReport1.findObject(u"ADODatabase1"));
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->connectionText().count(QStringLiteral("Persist Security Info=True")), 2);
    EXPECT_EQ(database->connectionText().count(QStringLiteral("Persist Security Info=False")), 0);
    EXPECT_TRUE(database->connectionText().contains(QStringLiteral("persist security info=False")));
}

TEST_F(RaporGoster, FindsTheDatabaseObjectWhateverTheCaseOfItsName) {
    // Here the template carries the name in lower case, while the form looks for it in its own
    // spelling; the preview shows that the object was found and the report ran.
    const QString path =
        templateWith(QStringLiteral("name=\"ADODatabase1\""), QStringLiteral("name=\"adodatabase1\""));
    ModalWatcher watcher;
    form.RaporGoster(path, connection(), report_tests::listSql(), {}, {}, {}, {});
    EXPECT_TRUE(sawPreview(watcher)) << failureText(watcher).toStdString();
}

// Each row breaks one step: a missing file, no object of the database's name, a query under that
// name, no query, a wrong password, an unknown table, and a page element renamed so that the
// template cannot be read. `expected` is the part of the message that tells this cause from the
// others.
TEST_F(RaporGoster, FailuresEndTheCallWithOneMessageNamingTemplateAndCause) {
    const struct {
        QString path;
        QString connection;
        QString sql;
        QString expected;
    } cases[] = {
        {dir.filePath(QStringLiteral("Yok.rapor")), connection(), report_tests::listSql(),
         QStringLiteral("bulunamadı")},
        {templateWith(QStringLiteral("<database name=\"ADODatabase1\""),
                      QStringLiteral("<database name=\"Baska\"")),
         connection(), report_tests::listSql(), QStringLiteral("ADODatabase1")},
        {templateWith(
             {{QStringLiteral("<database name=\"ADODatabase1\""), QStringLiteral("<database name=\"Veri\"")},
              {QStringLiteral("<query name=\"ADOQuery1\""), QStringLiteral("<query name=\"ADODatabase1\"")}}),
         connection(), report_tests::listSql(), QStringLiteral("veritabanı nesnesi değil")},
        {templateWith(QStringLiteral("<query name=\"ADOQuery1\""), QStringLiteral("<query name=\"Sorgu\"")),
         connection(), report_tests::listSql(), QStringLiteral("ADOQuery1")},
        {list, QString(connection()).replace(QStringLiteral("Password="), QStringLiteral("Password=yanlis")),
         report_tests::listSql(), QStringLiteral("veritabanı açılamadı")},
        {list, connection(), QStringLiteral("SELECT * FROM OLMAYAN_TABLO"), QStringLiteral("OLMAYAN_TABLO")},
        {templateWith(QStringLiteral("<page "), QStringLiteral("<sayfa ")), connection(),
         report_tests::listSql(), QStringLiteral("okunamadı")},
    };
    for (const auto& c : cases) {
        ModalWatcher watcher;
        TFrmRapor f;
        f.RaporGoster(c.path, c.connection, c.sql, {}, {}, {}, {});
        EXPECT_FALSE(sawPreview(watcher)) << c.expected.toStdString();
        // Fatal, because the checks below read the first entry. Exactly one also means that the
        // failure did not bring up a second window after the message.
        ASSERT_EQ(watcher.seen.size(), 1) << c.expected.toStdString();
        EXPECT_EQ(watcher.seen[0].title, QStringLiteral("Dorneval Rapor"));
        EXPECT_TRUE(watcher.seen[0].text.contains(c.path)) << watcher.seen[0].text.toStdString();
        EXPECT_TRUE(watcher.seen[0].text.contains(c.expected)) << watcher.seen[0].text.toStdString();
    }
}

} // namespace

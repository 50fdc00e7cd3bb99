// The report engine without any window: the template format, the expression language, the layout
// of bands into pages, and the prepared-report file.

#include "platform/db/Errors.h"
#include "platform/report/Expression.h"
#include "platform/report/Layout.h"
#include "platform/report/Report.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QTemporaryDir>

using namespace report;

namespace {

// Evaluates expressions against a few fixed names and no data.
class FixedContext : public EvalContext {
public:
    // An amount is held in units of a ten-thousandth, so 12345678 is 1234.5678. The two hidden
    // decimals let the cases below tell exact arithmetic from arithmetic on an already rounded
    // amount.
    db::Value field(const QString& dataset, const QString& f) override {
        if (dataset == QLatin1String("Q") && f == QLatin1String("TUTAR"))
            return db::Money::fromUnits(12345678);
        if (dataset == QLatin1String("Q") && f == QLatin1String("TBLSENETLER.VEDE_THR"))
            return QDate(2024, 3, 5);
        throw ExpressionError(QStringLiteral("no field"));
    }
    // The out-flag starts true and is cleared only when no name matches, so an unknown name is
    // reported through the flag and not by an exception here.
    db::Value name(const QString& n, bool* found) override {
        *found = true;
        // Matched through sameName and not ==, which is what lets the case "adet * 10" find this
        // value and give 30.
        if (sameName(n, u"Adet"))
            return 3;
        if (n == QLatin1String("Ad Soyad"))
            return QStringLiteral("Ayşe");
        *found = false;
        return {};
    }
    // Parsing needs no data, but the interface asks for this method. With no rows behind the
    // context there is nothing to sum, so an empty value is returned.
    db::Value aggregate(const Node*) override { return {}; }
};

// Runs the full path of a report field: parse, evaluate against FixedContext, format. An empty
// format leaves the choice to the value's own type. Exceptions from each of the steps pass through
// to the caller.
QString eval(const QString& text, const QString& format = {}) {
    FixedContext ctx;
    return formatValue(Expression::parse(text).evaluate(ctx), format);
}

TEST(ReportExpression, EvaluatesTheLanguage) {
    // Expected texts are in Turkish form, with a comma for decimals and a point for thousands.
    // Rounding comes last: Q.TUTAR + 0.01 is 1234.5778 and shows 1.234,58, while Q.TUTAR - 0.0028
    // is exactly 1234.5650 and its half goes down to the even 1.234,56.
    const struct {
        const char* expression;
        const char* format;
        const char* expected;
    } cases[] = {
        {"1 + 2 * 3", "", "7"},
        {"(1 + 2) * 3", "", "9"},
        {"7 div 2", "", "3"},
        {"7 / 2", "", "3,5"},
        {"'Sayın ' + 'Işık'", "", "Sayın Işık"},
        {"'It''s'", "", "It's"},
        {"Q.TUTAR", "", "1.234,57"},
        {"Q.TUTAR * 2", "money", "2.469,14"},
        {"Q.TUTAR + 0.01", "money", "1.234,58"},
        {"Q.\"TBLSENETLER.VEDE_THR\"", "date", "05.03.2024"},
        {"<Q.\"TBLSENETLER.VEDE_THR\">", "date:d MMMM yyyy", "5 Mart 2024"},
        {"adet * 10", "", "30"},
        {"[Ad Soyad]", "", "Ayşe"},
        {"IIF(Adet > 2, 'çok', 'az')", "", "çok"},
        {"IIF(Adet = 2 or not True, 'x', 'y')", "", "y"},
        {"UPPER('ışık iğne')", "", "IŞIK İĞNE"},
        {"FORMATMONEY(1234567.891)", "", "1.234.567,89"},
        // An amount shows the kuruş its words name: a half to the even kuruş.
        {"FORMATMONEY(1250.125)", "", "1.250,12"},
        {"FORMATMONEY(1250.135)", "", "1.250,14"},
        {"Q.TUTAR - 0.0028", "money", "1.234,56"},
        {"FORMATNUMBER(3.14159, 2)", "", "3,14"},
        {"ROUND(Q.TUTAR, 2)", "", "1.234,57"},
        {"TRIM('  a  ')", "", "a"},
        {"REPLACE(UPPER(' inr '), 'İ', 'I')", "", " INR "},
        {"REPLACE('aaa', 'a', 'bb')", "", "bbbbbb"},
        {"REPLACE('abc', '', 'x')", "", "abc"},
        {"Q.TUTAR > 1000", "", "Evet"},
    };
    // The literals hold Turkish letters, so both sides are decoded as UTF-8. The expression is
    // streamed because the two compared texts alone would not say which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression), QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.expected))
            << c.expression;
}

TEST(ReportExpression, RejectsWhatIsNotAnExpression) {
    // Only parse is called, so each of these must be refused before there is a context: an unknown
    // function and a wrong argument count are parse errors too, not evaluation errors.
    for (const char* bad : {"1 +", "'open", "Exec('rm -rf /')", "(1", "Q.", "1 2", "[x", "SUM(1, 2)"})
        EXPECT_THROW(Expression::parse(QString::fromUtf8(bad)), ExpressionError) << bad;
    FixedContext ctx;
    // FixedContext clears its found flag for this name, and evaluation has to turn that into an
    // error and not into an empty value.
    EXPECT_THROW(Expression::parse(u"Bilinmeyen").evaluate(ctx), ExpressionError);
    EXPECT_THROW(Expression::parse(u"1 / 0").evaluate(ctx), ExpressionError);
    // Nesting deep enough to exhaust the stack is refused, not followed.
    EXPECT_THROW(Expression::parse(QString(5000, QLatin1Char('(')) + QLatin1Char('1') +
                                   QString(5000, QLatin1Char(')'))),
                 ExpressionError);
}

TEST(ReportTemplate, ReadsWritesAndReadsBackTheSameDefinition) {
    const ReportDefinition def = readTemplate(report_tests::templatePath(QStringLiteral("Liste.rapor")));
    ASSERT_EQ(def.pages.size(), 1);
    // The counts, title and variable text are tied to Liste.rapor, so a change to that template
    // has to be carried over here. The ASSERT before it keeps pages[0] from being read on an empty
    // list.
    EXPECT_EQ(def.pages[0].bands.size(), 7);
    EXPECT_EQ(def.title, QStringLiteral("Senet Listesi"));
    // The line break inside the value has to survive reading, since a variable with a line break
    // is treated as plain text and not as an expression.
    EXPECT_EQ(def.variables[1].value, QStringLiteral("Vadesi gelen\nve gelmeyen senetler"));
    // The whole definition is compared with ==, so a property is covered by this round trip only
    // if the operator compares it and the template sets it to something other than its default.
    const ReportDefinition again = parseTemplate(serializeTemplate(def));
    EXPECT_TRUE(again == def);
}

TEST(ReportTemplate, RefusesScriptsUnknownVersionsAndBadValues) {
    // Each message must name what was wrong: the element, the attribute or the version. A missing
    // version is refused with the same word as an unsupported one, and the last row is XML cut off
    // inside a tag.
    const struct {
        const char* xml;
        const char* expectedInMessage;
    } cases[] = {
        {"<rapor version=\"1\"><script>begin end.</script></rapor>", "<script>"},
        {"<rapor version=\"9\"/>", "sürüm"},
        {"<rapor/>", "sürüm"},
        {"<report version=\"1\"/>", "<rapor>"},
        {"<rapor version=\"1\"><page paper=\"A9\"/></rapor>", "paper"},
        {"<rapor version=\"1\"><page><band type=\"masterData\" height=\"x\"/></page></rapor>", "height"},
        {"<rapor version=\"1\"><page><band type=\"kod\"/></page></rapor>", "bant türü"},
        {"<rapor version=\"1\"><page", "satır"},
    };
    for (const auto& c : cases) {
        // Caught by hand because the message is inspected as well as the type. An exception of
        // another type leaves the loop and fails the test.
        try {
            parseTemplate(QByteArray(c.xml), QStringLiteral("t.rapor"));
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const TemplateError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expectedInMessage)))
                << e.message().toStdString();
        }
    }
}

TEST(ReportTemplate, NeverWritesAPassword) {
    ReportDefinition def;
    // The connection text has blanks around the first equals sign, and its password comes last,
    // ended by a blank and not by a semicolon. The value must go while its key stays in the
    // written XML.
    def.databases.append(
        {QStringLiteral("ADODatabase1"),
         QStringLiteral("Provider = x;Data Source = a.mdb;Jet OLEDB:Database Password=gizli123 "), false});
    const QByteArray xml = serializeTemplate(def);
    EXPECT_FALSE(xml.contains("gizli123"));
    EXPECT_TRUE(xml.contains("Password="));
}

// A report over a real database.
class ReportLayout : public ::testing::Test {
protected:
    void SetUp() override { conn = folder.connect(); }

    // Fills debtors x notes rows before preparing, then points the template's objects at the test
    // database. EXPECT is used because ASSERT needs a function returning void. The result is
    // returned by value, as the Report ends with this call.
    PreparedReport prepareList(int debtors, int notes) {
        report_tests::fillNotes(conn, debtors, notes);
        Report r;
        EXPECT_TRUE(r.loadFromFile(report_tests::templatePath(QStringLiteral("Liste.rapor"))));
        // The lower-case name is deliberate in effect: the other tests ask for "ADODatabase1", so
        // both spellings must find the same object.
        auto* database = static_cast<DatabaseComponent*>(r.findObject(u"adodatabase1"));
        database->setConnectionText(folder.connectionText());
        database->setConnected(true);
        static_cast<QueryComponent*>(r.findObject(u"ADOQuery1"))->setSql(report_tests::listSql());
        EXPECT_TRUE(r.prepare()) << r.lastError().toStdString();
        return r.prepared();
    }

    // One entry per text item, in the page's item order. On the returned list, contains() matches
    // a whole item and not a part of one, so callers give the complete text.
    static QStringList texts(const PreparedPage& page) {
        QStringList out;
        for (const PreparedItem& it : page.items)
            if (it.kind == PreparedItem::Text)
                out << it.text();
        return out;
    }

    // Declared before conn, so that conn is destroyed first, while the folder that holds its
    // database still exists.
    testing_support::TempProgramFolder folder;
    db::Connection conn;
};

TEST_F(ReportLayout, GroupsSumsAndNumbersThePages) {
    const PreparedReport r = prepareList(3, 4);
    ASSERT_EQ(r.pageCount(), 1);
    const QStringList t = texts(r.pages[0]);
    EXPECT_TRUE(t.contains(QStringLiteral("Senet Listesi")));
    EXPECT_TRUE(t.contains(QStringLiteral("Borçlu: Borçlu 2 Şükrü Işık (0532 000 0002)")));
    // Debtor 2: 100+200+300+400 lira and 4 x 0,02.
    EXPECT_TRUE(t.contains(QStringLiteral("1.000,08"))) << t.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Borçlu toplamı (4 senet):")));
    // All: 3 x 1000 + 4 x (0,01 + 0,02 + 0,03).
    EXPECT_TRUE(t.contains(QStringLiteral("3.000,24")));
    EXPECT_TRUE(t.contains(QStringLiteral("Sayfa 1 / 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("15.02.2024")));
    // One outline entry per debtor group, not per note: 3 and not 12.
    EXPECT_EQ(r.outline.size(), 3);
    // The typed value stays with a single reference.
    for (const PreparedItem& it : r.pages[0].items) {
        // The formatted text identifies the item, then its value is compared as an amount: 1000.08
        // is 10000800 ten-thousandths. That the text occurs at all was checked above.
        if (it.text() == QLatin1String("1.000,08")) {
            EXPECT_EQ(it.value(), db::Value(db::Money::fromUnits(10000800)));
        }
    }
}

TEST_F(ReportLayout, TenThousandRowsFillEveryPage) {
    // 100 debtors with 100 notes each give the 10 000 rows counted below. One debtor's lira
    // amounts are 100 x (1 + ... + 100) = 505 000.
    const PreparedReport r = prepareList(100, 100);
    ASSERT_GT(r.pageCount(), 100);
    const QString last = QStringLiteral("Sayfa %1 / %1").arg(r.pageCount());
    int rows = 0;
    double lowest = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList t = texts(r.pages[p]);
        // The total is known only when the layout has ended, yet the first page must already show
        // it.
        EXPECT_TRUE(t.contains(QStringLiteral("Sayfa %1 / %2").arg(p + 1).arg(r.pageCount()))) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("Takip No"))) << p; // the page header on every page
        for (const PreparedItem& it : r.pages[p].items) {
            // Counts one item per note, so a row lost at a page break or printed twice on both
            // sides of it changes the total.
            if (it.text().startsWith(QLatin1String("Not ")))
                ++rows;
            // Items of page bands are left out because the footer lies below the limit by design.
            // The lowest body edge may reach 297 - 12 - 8 = 277, with 0.01 allowed for rounding.
            if (!it.fromPageBand)
                lowest = std::max(lowest, it.rect.bottom());
        }
    }
    EXPECT_EQ(rows, 10000);
    EXPECT_TRUE(texts(r.pages.back()).contains(last));
    // Nothing of the body runs into the page footer (page height 297, bottom margin 12, footer 8).
    EXPECT_LE(lowest, 297 - 12 - 8 + 0.01);
    // 100 debtors x 505 000 lira, and 100 notes x (0,01 + ... + 1,00).
    EXPECT_TRUE(texts(r.pages.back()).contains(QStringLiteral("50.505.050,00")));
}

TEST_F(ReportLayout, WrapsTextAndRunsATallBandOverPages) {
    report_tests::fillNotes(conn, 1, 1);
    // 21 characters repeated 400 times make 8400. There is only one row, so a second page can come
    // only from splitting its band.
    const QString longText = QStringLiteral("Uzun açıklama satırı ").repeated(400);
    // Not is an SQL keyword and needs the brackets. No WHERE is needed, as fillNotes made a single
    // note.
    conn.execute(QStringLiteral("UPDATE TBLSENETLER SET [Not] = ?"), {longText});
    Report r;
    ASSERT_TRUE(r.loadFromFile(report_tests::templatePath(QStringLiteral("Liste.rapor"))));
    auto* database = static_cast<DatabaseComponent*>(r.findObject(u"ADODatabase1"));
    database->setConnectionText(folder.connectionText());
    // Unlike prepareList, this does not call setConnected, so prepare() has to manage with the
    // connection text alone.
    static_cast<QueryComponent*>(r.findObject(u"ADOQuery1"))->setSql(report_tests::listSql());
    ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
    const PreparedReport& p = r.prepared();
    ASSERT_GE(p.pageCount(), 2);
    // Every word of the text is on some page, each line within its width, in order.
    QString all;
    for (const PreparedPage& page : p.pages)
        for (const PreparedItem& it : page.items)
            if (it.text().startsWith(QLatin1String("Uzun"))) {
                // Lines are joined with a blank in place of the break. Doubled or trailing blanks
                // do not matter, since both sides are passed through simplified() at the end. A
                // piece whose text does not start with "Uzun" is not collected and makes that
                // comparison fail.
                all += it.lines.join(QLatin1Char(' ')) + QLatin1Char(' ');
                // Breaks each finished line again at 78 - 1 = 77. More than one result means the
                // line was wider than its room.
                for (const QString& line : it.lines)
                    EXPECT_LE(breakText(line, FontSpec(), 78 - 1, true).size(), 1);
                EXPECT_LE(it.rect.bottom(), 297 - 12 - 8 + 0.01);
            }
    EXPECT_EQ(all.simplified(), longText.simplified());
}

TEST_F(ReportLayout, AQueryTheDatabaseRejectsFailsThePrepareWithItsCause) {
    Report r;
    ASSERT_TRUE(r.loadFromFile(report_tests::templatePath(QStringLiteral("Liste.rapor"))));
    static_cast<DatabaseComponent*>(r.findObject(u"ADODatabase1"))
        ->setConnectionText(folder.connectionText());
    static_cast<QueryComponent*>(r.findObject(u"ADOQuery1"))
        ->setSql(QStringLiteral("SELECT * FROM YOK_BOYLE"));
    // A rejected query is reported by a false result and lastError(), not by an exception. The
    // message must carry both the query object's name and the table the database complained of.
    EXPECT_FALSE(r.prepare());
    EXPECT_TRUE(r.lastError().contains(QStringLiteral("ADOQuery1"))) << r.lastError().toStdString();
    EXPECT_TRUE(r.lastError().contains(QStringLiteral("YOK_BOYLE")));
}

TEST_F(ReportLayout, TheDatabaseObjectOpensReadOnly) {
    Report r;
    ASSERT_TRUE(r.loadFromFile(report_tests::templatePath(QStringLiteral("Liste.rapor"))));
    auto* database = static_cast<DatabaseComponent*>(r.findObject(u"ADODatabase1"));
    database->setConnectionText(folder.connectionText());
    database->setConnected(true);
    EXPECT_TRUE(database->connection().isReadOnly());
    EXPECT_THROW(database->connection().execute(QStringLiteral("DELETE FROM Users")), db::Error);
    // Counted through the test's own connection, so the result does not depend on the one that
    // refused the DELETE.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 1);
}

TEST_F(ReportLayout, VariablesAreExpressionsUnlessTheyHoldALineBreak) {
    report_tests::fillNotes(conn, 1, 1);
    Report r;
    ASSERT_TRUE(r.loadFromFile(report_tests::templatePath(QStringLiteral("Liste.rapor"))));
    static_cast<DatabaseComponent*>(r.findObject(u"ADODatabase1"))
        ->setConnectionText(folder.connectionText());
    static_cast<QueryComponent*>(r.findObject(u"ADOQuery1"))->setSql(report_tests::listSql());
    // Evaluated as an expression: 2 * 21 with no decimals gives "Liste 42".
    r.setVariable(QStringLiteral("BASLIK"), QStringLiteral("'Liste ' + FORMATNUMBER(2 * 21, 0)"));
    // The final line break alone makes this plain text, so "1 + 1" is printed and not 2.
    r.setVariable(QStringLiteral("Aciklama"), QStringLiteral("1 + 1\n"));
    r.setVariable(QStringLiteral("Yeni"), QStringLiteral("5"));
    // The template brings at least two variables and three are set here, so a total of 3 means
    // setting an existing name replaces its value and a new name is added.
    EXPECT_EQ(r.variables().size(), 3);
    ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
    const QStringList t = texts(r.prepared().pages[0]);
    EXPECT_TRUE(t.contains(QStringLiteral("Liste 42")));
    EXPECT_TRUE(t.join(QLatin1Char('|')).contains(QStringLiteral("1 + 1")));
}

TEST(PreparedReportFile, KeepsPagesThroughSaveAndLoad) {
    PreparedReport r;
    r.title = QStringLiteral("Başlık");
    TextStyle st;
    st.font.bold = true;
    // Registers the bold style, which as the first one is expected at index 0 after loading.
    r.styleIndex(st);
    PreparedPage page;
    page.size = QSizeF(148, 210);
    PreparedItem it;
    it.rect = QRectF(10, 20, 30, 5);
    it.lines = QStringList{QStringLiteral("Şule"), QStringLiteral("ikinci")};
    // 15000 units are 1.5, unrelated to the item's lines, so the value must be stored on its own
    // and cannot be recovered from the text.
    it.setValue(db::Money::fromUnits(15000));
    page.items.push_back(it);
    PreparedItem pic;
    pic.kind = PreparedItem::Picture;
    QImage red(4, 4, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before a pixel can be compared after
    // loading.
    red.fill(Qt::red);
    pic.setPicture(red);
    page.items.push_back(pic);
    r.pages.push_back(page);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    r.save(b);
    // Saving leaves the position at the end of the buffer, and load would find nothing to read
    // without going back.
    b.seek(0);
    const PreparedReport back = PreparedReport::load(b);
    ASSERT_EQ(back.pageCount(), 1);
    EXPECT_EQ(back.pages[0].size, QSizeF(148, 210));
    EXPECT_EQ(back.pages[0].items[0].lines.toList(), it.lines.toList());
    EXPECT_EQ(back.pages[0].items[0].value(), it.value());
    EXPECT_EQ(back.pages[0].items[1].picture().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_TRUE(back.styles[0].font.bold);
    QBuffer junk;
    // The data is set before opening, because QBuffer ignores setData while it is open.
    junk.setData("not a report");
    junk.open(QIODevice::ReadOnly);
    EXPECT_THROW(PreparedReport::load(junk), TemplateError);
}

} // namespace

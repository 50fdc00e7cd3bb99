// The layout features the note form's templates rely on: rows in a band's own order, one row per
// distinct value, bands and objects shown only when a condition holds, sums over one master band
// with MIN and MAX, dashed and dotted lines, and the columns a parenthesised join renames.

#include "platform/report/Expression.h"
#include "platform/report/Layout.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDate>
#include <QRegularExpression>

using namespace report;

namespace {

// Fixture whose tests share one path: SetUp() fills a temporary database, prepare() wraps a
// fragment of bands in a one-page template, writes it to disk, loads it back and prepares it
// against that database, and texts() or find() read the result. A test may change rows through
// `conn` or fill `queries`, but it has to do so before it calls prepare(). The page is A4 with
// margins of 10 mm, so an object's expected position is 10 plus its band's offset plus its own,
// and 277 mm of height remain for the bands.
class LayoutFeatures : public ::testing::Test {
protected:
    // Runs before each test, so rows that one test adds or updates do not reach the next. The
    // seeded values are deliberately out of order, because a band that printed its rows as they
    // were stored would otherwise pass the sorting tests.
    void SetUp() override {
        conn = folder.connect();
        db::Transaction tx(conn);
        // Names whose order differs between code points and the Turkish alphabet.
        const char* const names[] = {"Zeynep", "İlker", "Çiğdem", "Işık", "Cem", "Ömer"};
        // The IDs follow the array: 1 Zeynep, 2 İlker, 3 Çiğdem, 4 Işık, 5 Cem, 6 Ömer. Many tests
        // filter or sort by these numbers, so a changed order or an inserted name changes their
        // expected texts.
        int id = 1;
        for (const char* n : names)
            conn.insertRow(QStringLiteral("TBLSENETKIMLIK"),
                           {{QStringLiteral("ID"), id++}, {QStringLiteral("B_ADI"), QString::fromUtf8(n)}});
        // Debtor 1: three notes; two collections. Debtor 2: one note, no collection.
        const struct {
            int debtor, takip;
            QDate due;
            // Hundredths of a lira. The factor of 100 below turns them into the units of Money, of
            // which 10,000 make one lira: 30000 becomes 3,000,000 units and prints as 300,00.
            long long kurus;
        } notes[] = {{1, 12, QDate(2024, 5, 1), 30000},
                     {1, 10, QDate(2024, 3, 1), 10000},
                     {1, 11, QDate(2024, 4, 1), 20000},
                     {2, 20, QDate(2024, 3, 15), 5000}};
        // The debtor's ID goes into GENEL_ID, the column by which notes and collections are joined
        // to TBLSENETKIMLIK. The note's number serves as both ID and TAKIP_NO, so 10, 11, 12 and
        // 20 identify the notes in the expected texts.
        for (const auto& n : notes)
            conn.insertRow(QStringLiteral("TBLSENETLER"),
                           {{QStringLiteral("GENEL_ID"), n.debtor},
                            {QStringLiteral("ID"), n.takip},
                            {QStringLiteral("TAKIP_NO"), n.takip},
                            {QStringLiteral("VEDE_THR"), n.due},
                            {QStringLiteral("TUTAR"), db::Money::fromUnits(n.kurus * 100)}});
        // Collection 7 is stored first but paid later than collection 8 (20 April against 10
        // February), so a list sorted by date has to turn the two round. The amounts are 150,00
        // and 25,00.
        conn.insertRow(QStringLiteral("TBLSENET_ODENEN"),
                       {{QStringLiteral("GENEL_ID"), 1},
                        {QStringLiteral("ID"), 1},
                        {QStringLiteral("TASILAT_NO"), 7},
                        {QStringLiteral("ODEME_TARIH"), QDate(2024, 4, 20)},
                        {QStringLiteral("TUTAR"), db::Money::fromUnits(1500000)}});
        conn.insertRow(QStringLiteral("TBLSENET_ODENEN"),
                       {{QStringLiteral("GENEL_ID"), 1},
                        {QStringLiteral("ID"), 2},
                        {QStringLiteral("TASILAT_NO"), 8},
                        {QStringLiteral("ODEME_TARIH"), QDate(2024, 2, 10)},
                        {QStringLiteral("TUTAR"), db::Money::fromUnits(250000)}});
        // The report opens the database by its connection text instead of using `conn`, so the
        // rows have to be committed before prepare() can read them.
        tx.commit();
    }

    // Prepares a template made of `pageXml` (the bands of one A4 page) over `sql`.
    PreparedReport prepare(const QString& sql, const QString& pageXml, QString* error = nullptr) {
        // The fragment is pasted into XML as it stands, so a comparison in an attribute has to be
        // escaped, as in `&lt;&gt;`. The objects in `queries` stand after ADOQuery1 and before the
        // page.
        const QString xml =
            QStringLiteral("<rapor version=\"1\"><database name=\"ADODatabase1\"/>"
                           "<query name=\"ADOQuery1\" database=\"ADODatabase1\"><sql/></query>") +
            queries +
            QStringLiteral(
                "<page name=\"P\" paper=\"A4\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\">") +
            pageXml + QStringLiteral("</page></rapor>");
        Report r;
        const QString path = folder.path() + QStringLiteral("/t.rapor");
        // The template goes through the parser, the writer and the loader before it is prepared,
        // so every test that calls prepare() also depends on its attributes surviving a write and
        // a read.
        writeTemplate(parseTemplate(xml.toUtf8()), path);
        EXPECT_TRUE(r.loadFromFile(path));
        // The connection is set after loading because the folder's path is only known at run time.
        // The name looked up here has to match the one in the XML above.
        static_cast<DatabaseComponent*>(r.findObject(u"ADODatabase1"))
            ->setConnectionText(folder.connectionText());
        // The SQL is handed over as a string and not as XML, so the main query may contain `<=` or
        // `<>` unescaped, unlike the queries in `queries`.
        static_cast<QueryComponent*>(r.findObject(u"ADOQuery1"))->setSql(sql);
        const bool ok = r.prepare();
        // A caller that passes `error` takes over the check: a failed prepare is then no test
        // failure by itself and the message is handed back. Without it, a failure is reported here
        // together with the report's own message.
        if (error)
            *error = r.lastError();
        else
            EXPECT_TRUE(ok) << r.lastError().toStdString();
        // After a failure the result has no pages, so a caller that expects an error must not
        // index into them.
        return ok ? r.prepared() : PreparedReport();
    }

    // The texts of all pages in the order they were placed.
    static QStringList texts(const PreparedReport& r) {
        // Lines and frames are left out, and a text of several lines counts as one entry with its
        // line breaks kept. Page borders leave no trace in the list, so tests that care about
        // pages walk through `pages` themselves.
        QStringList out;
        for (const PreparedPage& p : r.pages)
            for (const PreparedItem& it : p.items)
                if (it.kind == PreparedItem::Text)
                    out << it.text();
        return out;
    }

    // Returns the first item whose whole text equals `text`, or null if there is none. The pointer
    // refers into the report passed in and is valid only as long as that report is, so it must not
    // be called on a temporary.
    static const PreparedItem* find(const PreparedReport& r, const QString& text) {
        for (const PreparedPage& p : r.pages)
            for (const PreparedItem& it : p.items)
                if (it.text() == text)
                    return &it;
        return nullptr;
    }

    // Declared before `conn` because members are destroyed in reverse order: the connection is
    // gone before the folder that holds its database.
    testing_support::TempProgramFolder folder;
    db::Connection conn;
    QString queries; // further query objects of the template prepare() writes
};

// The inner join pairs each note of debtor 1 with each of the debtor's collections, giving 3 x 2 =
// 6 rows in which every note occurs twice and every collection three times. ID, GENEL_ID and TUTAR
// occur in more than one table, so expressions have to qualify them with the table's name.
const QString Analysis = QStringLiteral(
    "SELECT TBLSENETKIMLIK.ID, TBLSENETKIMLIK.*, TBLSENETLER.*, TBLSENET_ODENEN.* FROM TBLSENETKIMLIK "
    "INNER JOIN (TBLSENETLER INNER JOIN TBLSENET_ODENEN ON TBLSENETLER.GENEL_ID = TBLSENET_ODENEN.GENEL_ID) "
    "ON TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID WHERE TBLSENETKIMLIK.ID=1");

TEST_F(LayoutFeatures, SortsRowsByTheTurkishAlphabetAndGroupsInThatOrder) {
    const PreparedReport r = prepare(
        QStringLiteral("SELECT * FROM TBLSENETKIMLIK"),
        QStringLiteral("<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\" "
                       "sort=\"ADOQuery1.B_ADI\"><text left=\"0\" top=\"0\" width=\"80\" height=\"5\">"
                       "[Line] [ADOQuery1.B_ADI]</text></band>"));
    EXPECT_EQ(texts(r),
              (QStringList{QStringLiteral("1 Cem"), QStringLiteral("2 Çiğdem"), QStringLiteral("3 Işık"),
                           QStringLiteral("4 İlker"), QStringLiteral("5 Ömer"), QStringLiteral("6 Zeynep")}));

    // Descending keys, and groups that follow the band's order rather than the query's.
    const PreparedReport grouped = prepare(
        QStringLiteral("SELECT * FROM TBLSENETLER"),
        QStringLiteral(
            "<band type=\"groupHeader\" name=\"G\" height=\"5\" condition=\"ADOQuery1.GENEL_ID\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">Borçlu [ADOQuery1.GENEL_ID]</text></band>"
            "<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\" "
            "sort=\"ADOQuery1.GENEL_ID desc, ADOQuery1.VEDE_THR\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">[ADOQuery1.TAKIP_NO]</text></band>"
            "<band type=\"groupFooter\" name=\"F\" height=\"5\" group=\"G\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">[SUM(ADOQuery1.TUTAR)]</text></band>"));
    // Debtor 2 comes first because the first key descends, and within debtor 1 the due dates
    // ascend from March to May, giving 10, 11, 12. The second footer shows 600,00 and not 650,00,
    // so the sum starts again with each group.
    EXPECT_EQ(texts(grouped),
              (QStringList{QStringLiteral("Borçlu 2"), QStringLiteral("20"), QStringLiteral("50,00"),
                           QStringLiteral("Borçlu 1"), QStringLiteral("10"), QStringLiteral("11"),
                           QStringLiteral("12"), QStringLiteral("600,00")}));
}

TEST_F(LayoutFeatures, SortsTextsThatBeginAlikeByWhereTheyDiffer) {
    // Texts alike in their first letters, long ones alike further on, one the beginning of
    // another, written in other letters' case, empty and missing; the second key orders equal
    // ones.
    const QString rows =
        QStringLiteral("SELECT column1 AS AD, column2 AS N FROM (VALUES ('Borçlu Şükrü Işık 10', 1), "
                       "('Borçlu Şükrü Işık 9', 2), ('Borçlu Şükrü Işık 100000000', 3), ('Borçlu Şükrü Işık "
                       "10000000', 4), ('Borçlu Şükrü Işık ', 5), "
                       "(NULL, 6), ('borçlu şükrü ışık 10', 7), ('Borçlu Şükrü Işık 1000000000b', 8), "
                       "('Borçlu Şükrü Işık 1000000000a', 9))");
    // N identifies the row, so each list reads as the row numbers in printed order. Digits compare
    // as characters and not as numbers: "10" stands before "9", which puts row 2 last when
    // ascending. The missing text of row 6 comes before all others, and row 5, which ends where
    // the others go on, follows it.
    const struct {
        const char* sort;
        QStringList order;
    } cases[] = {{"ADOQuery1.AD, ADOQuery1.N desc", {"6", "5", "7", "1", "4", "3", "9", "8", "2"}},
                 {"ADOQuery1.AD desc, ADOQuery1.N", {"2", "8", "9", "3", "4", "1", "7", "5", "6"}}};
    // Rows 1 and 7 differ only in letter case and count as equal, so the second key decides: 7
    // before 1 with N descending, 1 before 7 with N ascending. That pair is why the second list is
    // not simply the first one reversed.
    for (const auto& c : cases)
        EXPECT_EQ(
            texts(prepare(rows, QStringLiteral("<band type=\"masterData\" name=\"M\" height=\"5\" "
                                               "dataset=\"ADOQuery1\" sort=\"%1\"><text left=\"0\" "
                                               "top=\"0\" width=\"80\" height=\"5\">[ADOQuery1.N]</text>"
                                               "</band>")
                                    .arg(QString::fromLatin1(c.sort)))),
            c.order)
            << c.sort;
}

TEST_F(LayoutFeatures, NumbersTheRowsWithinEachGroupAndTheGroups) {
    // GroupNumber counts the groups of the master band, GroupLine the rows of each from 1; a band
    // without group headers is one group, its rows numbered as Line numbers them.
    const PreparedReport r = prepare(
        QStringLiteral("SELECT * FROM TBLSENETLER"),
        QStringLiteral(
            "<band type=\"groupHeader\" name=\"G\" height=\"5\" condition=\"ADOQuery1.GENEL_ID\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">G[GroupNumber].[GroupLine]</text></band>"
            "<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\" "
            "sort=\"ADOQuery1.GENEL_ID, ADOQuery1.TAKIP_NO\"><text left=\"0\" top=\"0\" width=\"80\" "
            "height=\"5\">[GroupNumber].[GroupLine] [Line] [ADOQuery1.TAKIP_NO]</text></band>"
            "<band type=\"groupFooter\" name=\"F\" height=\"5\" group=\"G\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">F[GroupNumber] [GroupLine]</text></band>"
            "<band type=\"masterData\" name=\"M2\" height=\"5\" dataset=\"ADOQuery1\" "
            "sort=\"ADOQuery1.TAKIP_NO desc\"><text left=\"0\" top=\"0\" width=\"80\" height=\"5\">"
            "[GroupNumber]/[GroupLine]/[Line] [ADOQuery1.TAKIP_NO]</text></band>"));
    EXPECT_EQ(
        texts(r),
        (QStringList{QStringLiteral("G1.1"), QStringLiteral("1.1 1 10"), QStringLiteral("1.2 2 11"),
                     QStringLiteral("1.3 3 12"), QStringLiteral("F1 3"), QStringLiteral("G2.1"),
                     QStringLiteral("2.1 4 20"), QStringLiteral("F2 1"), QStringLiteral("1/1/1 20"),
                     QStringLiteral("1/2/2 12"), QStringLiteral("1/3/3 11"), QStringLiteral("1/4/4 10")}));
}

TEST_F(LayoutFeatures, PrintsEachDistinctRowOnceAndSumsOverOneBand) {
    // Three notes times two collections: six rows. Each list prints its own rows once, numbered
    // from 1; each sum, count, minimum and maximum takes the rows of the band it names.
    const PreparedReport r = prepare(
        Analysis,
        QStringLiteral(
            "<band type=\"masterData\" name=\"Notes\" height=\"5\" dataset=\"ADOQuery1\" "
            "sort=\"ADOQuery1.VEDE_THR\" distinct=\"ADOQuery1.TAKIP_NO\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">N[Line] [ADOQuery1.TAKIP_NO]</text></band>"
            "<band type=\"masterData\" name=\"Heading\" height=\"5\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">Tahsilatlar</text></band>"
            "<band type=\"masterData\" name=\"Paid\" height=\"5\" dataset=\"ADOQuery1\" "
            "sort=\"ADOQuery1.ODEME_TARIH\" distinct='ADOQuery1.\"TBLSENET_ODENEN.ID\"'>"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">T[Line] "
            "[ADOQuery1.TASILAT_NO]</text></band>"
            "<band type=\"summary\" name=\"S\" height=\"30\">"
            "<text left=\"0\" top=\"0\" width=\"180\" height=\"5\">[COUNT(Notes)] "
            "[SUM(ADOQuery1.\"TBLSENETLER.TUTAR\", "
            "Notes)] [COUNT(Paid)] [SUM(ADOQuery1.\"TBLSENET_ODENEN.TUTAR\", Paid)] [COUNT()]</text>"
            "<text left=\"0\" top=\"6\" width=\"180\" height=\"5\">[MIN(ADOQuery1.ODEME_TARIH, Paid)] "
            "[MAX(ADOQuery1.ODEME_TARIH, 'Paid')] [MAX(ADOQuery1.VEDE_THR)] [MIN(ADOQuery1.TAKIP_NO)]</text>"
            "</band>"));
    // Collection 8 is T1 because it was paid first. The heading band has no dataset: it prints
    // once and adds nothing to COUNT(), which is 3 notes + 2 collections = 5. A band may be named
    // with or without quotes, as in Paid and 'Paid'.
    EXPECT_EQ(texts(r),
              (QStringList{QStringLiteral("N1 10"), QStringLiteral("N2 11"), QStringLiteral("N3 12"),
                           QStringLiteral("Tahsilatlar"), QStringLiteral("T1 8"), QStringLiteral("T2 7"),
                           // 100 + 200 + 300 lira; 150 + 25 lira; 5 rows in all
                           QStringLiteral("3 600,00 2 175,00 5"),
                           QStringLiteral("10.02.2024 20.04.2024 01.05.2024 10")}));
}

TEST_F(LayoutFeatures, HiddenBandsTakeNoRoomAndHiddenObjectsAreNotPrinted) {
    const PreparedReport r = prepare(
        QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ID <= 3"),
        QStringLiteral(
            "<band type=\"masterData\" name=\"M\" height=\"6\" dataset=\"ADOQuery1\" sort=\"ADOQuery1.ID\" "
            "visible=\"ADOQuery1.ID &lt;&gt; 2\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"6\">[Line] [ADOQuery1.B_ADI]</text>"
            "<line x1=\"0\" y1=\"6\" x2=\"80\" y2=\"6\" style=\"dash\" visible=\"Line mod 2 = 1\"/></band>"
            "<band type=\"summary\" name=\"Never\" height=\"50\" visible=\"False\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"6\">gizli</text></band>"
            "<band type=\"summary\" name=\"S\" height=\"6\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"6\">[COUNT()] satır</text></band>"));
    // Row 2 is left out: not printed, not counted, not numbered.
    EXPECT_EQ(texts(r), (QStringList{QStringLiteral("1 Zeynep"), QStringLiteral("2 Çiğdem"),
                                     QStringLiteral("2 satır")}));
    // The hidden summary takes no room: the next one follows the rows directly.
    const PreparedItem* total = find(r, QStringLiteral("2 satır"));
    // Stops the test here if the text is missing, since the next check dereferences the pointer.
    ASSERT_NE(total, nullptr);
    // Two printed rows of 6 mm below the top margin give 22 mm. A gap left for the hidden row
    // would make it 28, and room kept for the hidden summary would add 50.
    EXPECT_DOUBLE_EQ(total->rect.top(), 10 + 2 * 6);
    // The dashed line only under the first printed row.
    int lines = 0;
    // `Line mod 2 = 1` counts printed rows, so Çiğdem is row 2 and gets no line. Had the hidden
    // row been numbered, she would be row 3 and a second line would appear. The one line lies at
    // the foot of the first row, 10 + 6 = 16 mm.
    for (const PreparedItem& it : r.pages[0].items)
        if (it.kind == PreparedItem::Line) {
            ++lines;
            EXPECT_EQ(it.lineStyle, quint8(LineStyle::Dash));
            EXPECT_DOUBLE_EQ(it.rect.top(), 16);
        }
    EXPECT_EQ(lines, 1);
}

TEST_F(LayoutFeatures, FindsTheColumnsAParenthesisedJoinRenames) {
    // SQLite names the collection's repeated columns "ID:1", "TUTAR:1"...; the template reads them
    // qualified with their table.
    const db::Recordset rows = conn.query(Analysis);
    // Looks the column up by its qualified name and then checks that its own name is not plain
    // TUTAR. The second check proves that the renaming did take place, without which the rest of
    // the test would show nothing.
    ASSERT_GE(rows.fieldIndex(u"TBLSENET_ODENEN.TUTAR"), 0);
    EXPECT_NE(rows.field(rows.fieldIndex(u"TBLSENET_ODENEN.TUTAR")).name, QStringLiteral("TUTAR"));
    // Sorting comes before `distinct`, which keeps the first row of each value. Note 10 is paired
    // with collections 7 and 8, so the row of collection 7 remains and prints 100,00 for the note,
    // then 150,00 and ID 1 for the collection. The last reference is in small letters to show that
    // case does not matter in the lookup.
    const PreparedReport r = prepare(
        Analysis,
        QStringLiteral(
            "<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\" "
            "sort=\"ADOQuery1.TAKIP_NO, ADOQuery1.TASILAT_NO\" distinct=\"ADOQuery1.TAKIP_NO\">"
            "<text left=\"0\" top=\"0\" width=\"150\" height=\"5\">[ADOQuery1.\"TBLSENETLER.TUTAR\"] "
            "[ADOQuery1.\"TBLSENET_ODENEN.TUTAR\"] [ADOQuery1.\"tblsenet_odenen.id\"]</text></band>"));
    EXPECT_EQ(texts(r).value(0), QStringLiteral("100,00 150,00 1"));
    QString error;
    // A table that exists with a column that does not: the prepare fails and the message repeats
    // the qualified name as the template has it.
    prepare(Analysis,
            QStringLiteral(
                "<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\">"
                "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">[ADOQuery1.\"TBLSENET_ODENEN.YOK\"]"
                "</text></band>"),
            &error);
    EXPECT_TRUE(error.contains(QStringLiteral("TBLSENET_ODENEN.YOK"))) << error.toStdString();
}

TEST_F(LayoutFeatures, RefusesASumOverABandThePageLacks) {
    QString error;
    // Whether a band exists can only be decided against the page, so this expression is refused by
    // the prepare, with the unknown name in the message.
    prepare(QStringLiteral("SELECT * FROM TBLSENETLER"),
            QStringLiteral(
                "<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\"/>"
                "<band type=\"summary\" name=\"S\" height=\"5\"><text left=\"0\" top=\"0\" width=\"80\" "
                "height=\"5\">[SUM(ADOQuery1.TUTAR, Yok)]</text></band>"),
            &error);
    EXPECT_TRUE(error.contains(QStringLiteral("Yok"))) << error.toStdString();
    // These are refused by the parser itself, with no page at hand: a number where a band's name
    // belongs, an argument to COUNT that is no band, one argument too many, and a minimum of
    // nothing.
    for (const char* bad : {"SUM(1, 2)", "COUNT(1)", "MAX(x, 'M', 'N')", "MIN()"})
        EXPECT_THROW(Expression::parse(QString::fromUtf8(bad)), ExpressionError) << bad;
}

TEST_F(LayoutFeatures, DistinctRowsDifferInTheirExactValue) {
    // "Ali" and "ALİ" are one name to the Turkish alphabet's sort, but two values.
    const PreparedReport r = prepare(
        QStringLiteral(
            "SELECT 'Ali' AS AD UNION ALL SELECT 'ALİ' UNION ALL SELECT 'Ali' UNION ALL SELECT 'ali'"),
        QStringLiteral("<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\" "
                       "distinct=\"ADOQuery1.AD\"><text left=\"0\" top=\"0\" width=\"80\" height=\"5\">"
                       "[Line] [ADOQuery1.AD]</text></band>"));
    // Only the third row repeats an earlier value exactly and is dropped. The remaining ones keep
    // the query's order, as the band has no sort, and are numbered without a gap. Comparing them
    // by the rules of the sort would leave a single row.
    EXPECT_EQ(texts(r),
              (QStringList{QStringLiteral("1 Ali"), QStringLiteral("2 ALİ"), QStringLiteral("3 ali")}));
}

TEST_F(LayoutFeatures, ASumBeyondTheLargestAmountStopsThePrepareNamingIt) {
    // Each amount is 9 x 10^18 units and still fits a signed 64-bit number, whose limit is about
    // 9.22 x 10^18. Two of them do not, so the overflow arises in the sum and not in a stored
    // value.
    for (const long long id : {90, 91})
        conn.insertRow(QStringLiteral("TBLSENETLER"),
                       {{QStringLiteral("GENEL_ID"), 9},
                        {QStringLiteral("ID"), id},
                        {QStringLiteral("TAKIP_NO"), id},
                        {QStringLiteral("TUTAR"), db::Money::fromWhole(900'000'000'000'000)}});
    // The same limit is tried for money and for plain integers: the second query adds 1 to the
    // largest 64-bit integer.
    const struct {
        const char* sql;
        const char* sum;
    } cases[] = {{"SELECT TUTAR FROM TBLSENETLER WHERE GENEL_ID = 9", "SUM(ADOQuery1.TUTAR)"},
                 {"SELECT 9223372036854775807 AS N UNION ALL SELECT 1", "SUM(ADOQuery1.N)"}};
    for (const auto& c : cases) {
        QString error;
        prepare(QString::fromUtf8(c.sql),
                QStringLiteral(
                    "<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\"/>"
                    "<band type=\"summary\" name=\"S\" height=\"5\"><text name=\"txtToplam\" left=\"0\" "
                    "top=\"0\" width=\"80\" height=\"5\">[%1]</text></band>")
                    .arg(QLatin1String(c.sum)),
                &error);
        // The message has to quote the expression as written in the template, so that its user can
        // find the total in question.
        EXPECT_TRUE(
            error.contains(QStringLiteral("\"%1\" ifadesinde toplam taşıyor").arg(QLatin1String(c.sum))))
            << error.toStdString();
    }
}

// --- fitting the text ------------------------------------------------------------------------------

// A 120-character address and a long name, with Turkish letters.
const QString LongAddress =
    QStringLiteral("Atatürk Bulvarı Çiçekçi Sokağı Güneşli Apartmanı No: 128/14 Kat: 6 "
                   "Daire: 23 Şerifali Mahallesi Ümraniye İSTANBUL");
// Short enough to fit its box once the font shrinks, yet too wide for it at the original size. The
// case table below relies on both.
const QString LongName = QStringLiteral("Mehmet Ali Karabulutoğulları");

// Turns line breaks and runs of blanks into single blanks, so that a text broken over several
// lines compares equal to the content it was made from.
QString text(const PreparedItem& it) {
    return it.text().simplified();
}

// The text's lines fit its box across and down.
void expectInsideItsBox(const PreparedReport& r, const PreparedItem& it) {
    // The item holds only the index of its style. The font and line height found there are those
    // it is printed with, which after shrinking differ from what the template asked for.
    const TextStyle& st = r.styles[static_cast<size_t>(it.style)];
    // Each line is broken once more with the renderer's own breakText(), at the width left between
    // the paddings. If one piece comes back, the line fits. Using the same function keeps the
    // check in step with how lines are measured.
    for (const QString& line : it.lines)
        EXPECT_EQ(breakText(line, st.font, it.rect.width() - 2 * st.padding, true).size(), 1)
            << "too wide: " << line.toStdString();
    // The lines and the gaps above and below them must not exceed the box. The 0.05 mm allow for
    // rounding.
    EXPECT_LE(it.lines.size() * st.lineHeight + 2 * TextGapY, it.rect.height() + 0.05)
        << text(it).toStdString();
}

TEST_F(LayoutFeatures, TextsShrinkOrBreakOrGrowButNeverLoseAWord) {
    // The three flags are independent outcomes: the printed font is smaller than `size`, there is
    // more than one line, and the box is higher than `height`. The fourth case has all of them,
    // because the font goes down towards 7 and the box has to grow for the rest.
    const struct {
        const char* attributes;
        QString content;
        double width, height, size;
        bool shrinks, breaks, grows;
    } cases[] = {
        // An address too long for its two lines: the box grows.
        {"", LongAddress, 60, 7.6, 7.5, false, true, true},
        {"autoHeight=\"true\"", LongAddress, 60, 7.6, 7.5, false, true, true},
        // With shrinkToFit it takes a smaller font and keeps its box...
        {"shrinkToFit=\"true\"", LongAddress, 60, 7.6, 7.5, true, true, false},
        // ...but never one below minSize: then it grows.
        {"shrinkToFit=\"true\" minSize=\"7\"", LongAddress, 60, 7.6, 7.5, true, true, true},
        // A name on one line that is wider than its box: shrunk onto the line...
        {"wordWrap=\"false\" shrinkToFit=\"true\"", LongName, 41, 4.2, 8, true, false, false},
        // ...or, without shrinkToFit, broken rather than run into its neighbour.
        {"wordWrap=\"false\"", LongName, 41, 4.2, 8, false, true, true},
        // A text that fits stays as it is.
        {"shrinkToFit=\"true\"", QStringLiteral("Kısa ad"), 41, 4.2, 8, false, false, false},
    };
    // A text that does not fit leaves only these ways out, and the flags fix which one its
    // attributes choose. The content is compared in every case, because losing words is never an
    // accepted outcome.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const PreparedReport r = prepare(
            QStringLiteral("SELECT 1"),
            QStringLiteral(
                "<band type=\"summary\" name=\"S\" height=\"20\"><text name=\"T\" left=\"0\" top=\"0\" "
                "width=\"%1\" height=\"%2\" size=\"%3\" bold=\"true\" %4>%5</text></band>")
                .arg(c.width)
                .arg(c.height)
                .arg(c.size)
                .arg(QString::fromLatin1(c.attributes), c.content.toHtmlEscaped()));
        ASSERT_EQ(r.pageCount(), 1);
        const PreparedItem& it = r.pages[0].items.at(0);
        EXPECT_EQ(text(it), c.content);
        expectInsideItsBox(r, it);
        const double size = r.styles[static_cast<size_t>(it.style)].font.size;
        EXPECT_EQ(size < c.size, c.shrinks) << size;
        // The smallest size allowed when the template names no `minSize`.
        EXPECT_GE(size, 5);
        EXPECT_EQ(it.lines.size() > 1, c.breaks) << it.lines.size();
        // The box before and after: a height equal to the template's means that the objects below
        // it need not move.
        EXPECT_EQ(it.rect.height() > c.height, c.grows) << it.rect.height();
    }
}

TEST_F(LayoutFeatures, AGrowingTextMovesTheObjectsWhollyBelowItAndItsFrameGrows) {
    const PreparedReport r = prepare(
        QStringLiteral("SELECT 1"),
        QStringLiteral("<band type=\"masterData\" name=\"M\" height=\"20\">"
                       "<rect name=\"Frame\" left=\"0\" top=\"0\" width=\"100\" height=\"20\"/>"
                       "<text name=\"Address\" left=\"1\" top=\"1\" width=\"60\" height=\"5\">%1</text>"
                       "<text name=\"Below\" left=\"1\" top=\"7\" width=\"60\" height=\"5\">Altında</text>"
                       "<text name=\"Beside\" left=\"65\" top=\"1\" width=\"30\" height=\"12\">Yanında</text>"
                       "<line name=\"Rule\" x1=\"65\" y1=\"14\" x2=\"100\" y2=\"14\"/></band>"
                       "<band type=\"summary\" name=\"S\" height=\"5\">"
                       "<text left=\"0\" top=\"0\" width=\"50\" height=\"5\">Son</text></band>")
            .arg(LongAddress));
    // Items come in the order of the template, which lets the test name them by index. The exact
    // count is asserted first, so a missing or split item cannot shift the names.
    const std::vector<PreparedItem>& items = r.pages.at(0).items;
    ASSERT_EQ(items.size(), 6u);
    const PreparedItem &frame = items[0], &address = items[1], &below = items[2], &beside = items[3],
                       &rule = items[4], &last = items[5];
    EXPECT_EQ(text(address), LongAddress);
    expectInsideItsBox(r, address);
    // The address box was 5 mm high, so the rest is growth. The text below starts only 1 mm under
    // the box (7 against 6), and a growth of more than 2 mm makes sure that they would overlap if
    // nothing moved.
    const double growth = address.rect.height() - 5;
    ASSERT_GT(growth, 2);
    EXPECT_DOUBLE_EQ(below.rect.top(), 10 + 7 + growth);
    // Its top at 1 mm lies above the address's foot at 6 mm, so it stands beside the address and
    // stays. The rule at 14 mm lies below that foot and moves, although it shares no width with
    // the address.
    EXPECT_DOUBLE_EQ(beside.rect.top(), 10 + 1);         // not under the address
    EXPECT_DOUBLE_EQ(rule.rect.top(), 10 + 14 + growth); // wholly below it, though not under it
    EXPECT_DOUBLE_EQ(frame.rect.height(), 20 + growth);
    EXPECT_DOUBLE_EQ(last.rect.top(), 10 + 20 + growth); // the band grew as much
    // The frame is left out of the comparison because it encloses the texts by design.
    for (const PreparedItem* a : {&address, &below, &beside, &last})
        for (const PreparedItem* b : {&address, &below, &beside, &last})
            if (a != b) {
                EXPECT_FALSE(a->rect.intersects(b->rect))
                    << text(*a).toStdString() << " / " << text(*b).toStdString();
            }
}

TEST_F(LayoutFeatures, LeavesOutTheLinesWhoseReferencesPrintNothing) {
    // Gives only debtor 2 a telephone number, so the same template is seen with and without a
    // value.
    conn.execute(QStringLiteral("UPDATE TBLSENETKIMLIK SET B_TEL1 = '0362 111 22 33' WHERE ID = 2"));
    const PreparedReport r = prepare(
        QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ID <= 2 ORDER BY ID"),
        QStringLiteral(
            "<band type=\"masterData\" name=\"M\" height=\"20\" dataset=\"ADOQuery1\">"
            "<text left=\"0\" top=\"0\" width=\"100\" height=\"20\" hideEmptyLines=\"true\">"
            "[ADOQuery1.B_ADI]\nTel: [ADOQuery1.B_TEL1]\nSabit satır\n[ADOQuery1.B_ADRES] "
            "[ADOQuery1.B_TEL2]</text>"
            "<text left=\"100\" top=\"0\" width=\"50\" height=\"20\">Tel: [ADOQuery1.B_TEL1]\nSon</text>"
            "</band>"));
    // A line goes if it has references and none of them prints anything, even when it also has
    // fixed words such as "Tel:". "Sabit satır" has no reference and stays. The last line goes for
    // both debtors, since both its references are empty. The second text lacks the attribute and
    // keeps its bare "Tel: ".
    EXPECT_EQ(texts(r), (QStringList{QStringLiteral("Zeynep\nSabit satır"), QStringLiteral("Tel: \nSon"),
                                     QStringLiteral("İlker\nTel: 0362 111 22 33\nSabit satır"),
                                     QStringLiteral("Tel: 0362 111 22 33\nSon")}));
}

// --- stationery: fixed bands ---------------------------------------------------------------------------

// An address of some 300 letters with a long word in it.
const QString StationeryAddress =
    QStringLiteral("Cumhuriyet Mahallesi Atatürk Bulvarı Gazi Osman Paşa Caddesi Çiçekçiler Çarşısı Karşısı "
                   "Yeşilçamlıkoruaçıklarıtepesiüstüsitesi C Blok Güneşli Apartmanı No: 128/14 Kat: 6 "
                   "Daire: 23 Şerifali Sanayi Bölgesi Ümraniye Yolu Üzeri Yukarı Dudullu Çarşı İçi "
                   "Postane Yanı Karşısındaki Sokak Ümraniye / İSTANBUL");

// A note a row, three to a page: the address block of each note and a cutting line under it.
QString noteBands(const QString& bandAttributes, double addressHeight = 13.5) {
    // Three bands of 90 mm take 270 of the page's 277 mm, and a fourth no longer fits. The T.C.
    // line starts half a millimetre below the address box (50 + 13.5 = 63.5), so an address that
    // outgrew its box would reach it or push it down.
    return QStringLiteral(
               "<band type=\"masterData\" name=\"Senet\" height=\"90\" dataset=\"ADOQuery1\" "
               "sort=\"ADOQuery1.ID\" %1>"
               "<text name=\"Adres\" left=\"40\" top=\"50\" width=\"60\" height=\"%2\" size=\"7.5\">"
               "[ADOQuery1.B_ADRES]</text>"
               "<text name=\"TC\" left=\"40\" top=\"64\" width=\"60\" height=\"4\">T.C. "
               "[ADOQuery1.ID]</text>"
               "<line name=\"Kesim\" x1=\"0\" y1=\"89\" x2=\"190\" y2=\"89\" style=\"dash\"/></band>")
        .arg(bandAttributes)
        .arg(addressHeight);
}

TEST_F(LayoutFeatures, AFixedBandKeepsItsHeightAndFitsEachTextIntoItsBox) {
    conn.execute(QStringLiteral("UPDATE TBLSENETKIMLIK SET B_ADRES = ?"), {StationeryAddress});
    const QString sql = QStringLiteral("SELECT * FROM TBLSENETKIMLIK");
    // On cut paper each note keeps its third of the page; a flowing list grows with the address.
    const PreparedReport fixed = prepare(sql, noteBands(QStringLiteral("fixed=\"true\"")));
    // Six debtors at three to a page. A single band grown by 8 mm would already push the third one
    // off its page.
    ASSERT_EQ(fixed.pageCount(), 2);
    for (const PreparedPage& page : fixed.pages) {
        QList<double> addresses, numbers, cuts;
        for (const PreparedItem& it : page.items) {
            if (it.kind == PreparedItem::Line) {
                cuts << it.rect.top();
                continue;
            }
            if (!it.text().startsWith(QLatin1String("T.C."))) {
                // The joining blank also tests where the breaks are: a word split in the middle
                // would gain a blank and no longer match.
                addresses << it.rect.top();
                // Whole, every word on one line (each fits the width alone), inside the box as drawn.
                EXPECT_EQ(it.lines.join(QLatin1Char(' ')), StationeryAddress);
                EXPECT_DOUBLE_EQ(it.rect.height(), 13.5);
                expectInsideItsBox(fixed, it);
                const double size = fixed.styles[static_cast<size_t>(it.style)].font.size;
                // The address does not fit at 7.5, so it must have been shrunk, though not below
                // the smallest size.
                EXPECT_LT(size, 7.5);
                EXPECT_GE(size, 5);
            } else {
                numbers << it.rect.top();
            }
        }
        // Offsets of 50, 64 and 89 mm in bands that start at 10, 100 and 190 mm. The same lists
        // hold on both pages, so no position depends on the length of a text.
        EXPECT_EQ(addresses, (QList<double>{60, 150, 240}));
        EXPECT_EQ(numbers, (QList<double>{74, 164, 254}));
        EXPECT_EQ(cuts, (QList<double>{99, 189, 279}));
    }
    // Without `fixed` the address keeps its size and its box grows, pushing the other objects down
    // and making each band higher than 90 mm, so fewer of them fit a page. Each row places three
    // items, so index 3 is the second row's address. It would stand at exactly 150 mm had the
    // first band not grown.
    const PreparedReport flowing = prepare(sql, noteBands(QString()));
    EXPECT_GT(flowing.pageCount(), 2);
    ASSERT_GE(flowing.pages[0].items.size(), 6u);
    EXPECT_GT(flowing.pages[0].items[3].rect.top(), 100 + 50); // the second note moved down
}

TEST_F(LayoutFeatures, AWordIsBrokenOnlyWhenItAloneIsWiderThanItsBox) {
    const QString longWord = QStringLiteral("Yeşilçamlıkoruaçıklarıtepesiüstü");
    // 72 capitals without a blank, far too wide for a box of 30 mm, so this word has to be broken.
    const QString tooLong = QStringLiteral("ÇĞŞİÖÜ").repeated(12);
    const PreparedReport r =
        prepare(QStringLiteral("SELECT 1"),
                QStringLiteral(
                    "<band type=\"summary\" name=\"S\" height=\"30\" fixed=\"true\">"
                    "<text name=\"A\" left=\"0\" top=\"0\" width=\"40\" height=\"12\" size=\"9\">Ada %1 "
                    "Sok</text>"
                    "<text name=\"B\" left=\"50\" top=\"0\" width=\"30\" height=\"25\" size=\"9\">%2</text>"
                    "</band>")
                    .arg(longWord, tooLong));
    const std::vector<PreparedItem>& items = r.pages.at(0).items;
    ASSERT_EQ(items.size(), 2u);
    // The long word gets a line to itself. Had its beginning been used to fill the line after
    // "Ada", the word would have been broken although it fits the width alone.
    EXPECT_EQ(items[0].lines.toList(), (QStringList{QStringLiteral("Ada"), longWord, QStringLiteral("Sok")}));
    EXPECT_GT(items[1].lines.size(), 1);
    // Joined with nothing in between, the pieces give the word again, so no letter is lost and no
    // hyphen is added at a break.
    EXPECT_EQ(items[1].lines.join(QString()), tooLong);
    for (const PreparedItem& it : items)
        expectInsideItsBox(r, it);
}

TEST_F(LayoutFeatures, AWordBrokenALetterALineKeepsItsLettersInOneText) {
    if (report_tests::heapInUse() < 0)
        GTEST_SKIP() << "no allocator here counts the heap";
    // A word in a box narrower than a letter: a line for each letter, over some hundred pages.
    // Each line is a piece of the word, not a text of its own.
    auto lettersAndHeap = [&](int letters) {
        conn.execute(QStringLiteral("UPDATE TBLSENETKIMLIK SET B_ADI = ? WHERE ID = 1"),
                     {QString(letters, QLatin1Char('a'))});
        // Measured after the update, so that only what the prepared report holds is counted.
        const qint64 before = report_tests::heapInUse();
        const PreparedReport r =
            prepare(QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ID = 1"),
                    QStringLiteral("<band type=\"masterData\" name=\"M\" height=\"5\" "
                                   "dataset=\"ADOQuery1\"><text name=\"T\" left=\"0\" "
                                   "top=\"0\" width=\"0.01\" height=\"5\">[ADOQuery1.B_ADI]"
                                   "</text></band>"));
        // Read while the report is still in scope: once it is destroyed, its memory would no
        // longer be part of the figure.
        const qint64 heap = report_tests::heapInUse() - before;
        qsizetype lines = 0;
        for (const PreparedPage& page : r.pages)
            for (const PreparedItem& it : page.items)
                lines += it.lines.size();
        // One line for each letter. Without this the memory figure would be divided by lines that
        // were never made.
        EXPECT_EQ(lines, letters);
        return heap;
    };
    // Subtracting the small report from the large one cancels the costs both have in common. The
    // 20,000 further lines that remain may take about 16 bytes each, room for a position and a
    // length but not for a string of its own.
    const qint64 few = lettersAndHeap(4000), many = lettersAndHeap(24000);
    EXPECT_LE((many - few) / 20000, 16) << "bytes for each further line";
}

TEST_F(LayoutFeatures, ATextThatFitsItsFixedBoxAtNoSizeStopsThePrepareNamingIt) {
    const QString huge = QString(StationeryAddress + QLatin1Char(' ')).repeated(4).trimmed();
    // Only debtor 5 gets the oversized address. The others print normally, so the message must
    // pick out one record among six.
    conn.execute(QStringLiteral("UPDATE TBLSENETKIMLIK SET B_ADRES = IIF(ID = 5, ?, 'Kısa adres')"), {huge});
    QString error;
    prepare(QStringLiteral("SELECT * FROM TBLSENETKIMLIK"), noteBands(QStringLiteral("fixed=\"true\"")),
            &error);
    // With three notes to a page the fifth record is the second one on page 2. The message gives
    // page, band, record, object and column, then the first 60 characters and an ellipsis.
    // Comparing it as a whole also shows that no other field is reported.
    EXPECT_EQ(error, QStringLiteral("şu alanlar en küçük yazı boyutunda da kutularına sığmıyor:\n"
                                    "2. sayfa, Senet 5. kayıt: Adres (B_ADRES) \"") +
                         huge.left(60) + QChar(0x2026) + QLatin1Char('"'));
    // A fixed band taller than the page can hold is a fault of the template.
    prepare(QStringLiteral("SELECT 1"),
            QStringLiteral("<band type=\"summary\" name=\"Uzun\" height=\"280\" "
                           "fixed=\"true\"/>"),
            &error);
    EXPECT_TRUE(error.contains(QStringLiteral("Uzun: sabit bant"))) << error.toStdString();
}

TEST_F(LayoutFeatures, NumbersAreNeverBrokenInsideThemselves) {
    const QString amount = QStringLiteral("-99.999.999.999,99");
    // Each width is too narrow for the whole content at size 10. `shrinks` tells the cases apart:
    // a figure or a date forces a smaller font, while the code is broken at its full size.
    const struct {
        QString content;
        double width;
        bool shrinks;
    } cases[] = {
        {amount, 22, true},                                           // shrinks onto its line
        {QStringLiteral("# %1 TL #").arg(amount), 26, true},          // broken at its blanks only
        {QStringLiteral("ÖZEL-KOD-ÇĞ-2024-KARADENİZ"), 12, false},    // a code is no number: it breaks
        {QStringLiteral("Tarih: 31.12.2024 - 05.01.2025"), 16, true}, // dates neither
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const PreparedReport r = prepare(
            QStringLiteral("SELECT 1"),
            QStringLiteral(
                "<band type=\"summary\" name=\"S\" height=\"20\"><text name=\"T\" left=\"0\" top=\"0\" "
                "width=\"%1\" height=\"5\" size=\"10\">%2</text></band>")
                .arg(c.width)
                .arg(c.content));
        const PreparedItem& it = r.pages.at(0).items.at(0);
        expectInsideItsBox(r, it);
        EXPECT_EQ(r.styles[static_cast<size_t>(it.style)].font.size < 10, c.shrinks);
        // Picks the words with digits in them and leaves out the code, the only such word with a
        // K. The filter matches parts of lines, so exactly one hit means that the word stands
        // unbroken on a single line.
        for (const QString& word : c.content.split(QLatin1Char(' ')))
            if (word.contains(QRegularExpression(QStringLiteral("\\d"))) &&
                !word.contains(QLatin1Char('K'))) {
                EXPECT_TRUE(it.lines.toList().filter(word).size() == 1)
                    << word.toStdString() << " in " << it.lines.join(u'|').toStdString();
            }
        // The content has to come back without traces of the line breaks, also for the code that
        // was broken inside.
        EXPECT_EQ(it.wholeText(), c.content);
    }
}

// PageLine counts a master band's rows on each page from 1; a row that moves to a new page prints
// that page's values, so that a group's row carried over can name its group again.
TEST_F(LayoutFeatures, ARowThatMovesToANewPagePrintsThatPagesValues) {
    {
        // The block commits the rows before the report reads them through its own connection.
        db::Transaction tx(conn);
        for (int id = 100; id < 220; ++id)
            conn.insertRow(QStringLiteral("TBLSENETKIMLIK"), {{QStringLiteral("ID"), id}});
        tx.commit();
    }
    // At 6 mm a row, 46 rows fit a page and the 120 rows take three. The group header has no
    // height and only supplies the grouping. The second page starts with ID 146, the seventh row
    // of its group, so its name shows only because PageLine is 1 there. A value computed before
    // the move would be 47 and leave it out.
    const PreparedReport r = prepare(
        QStringLiteral("SELECT ID FROM TBLSENETKIMLIK WHERE ID >= 100"),
        QStringLiteral(
            "<band type=\"groupHeader\" name=\"G\" height=\"0\" condition=\"ADOQuery1.ID div 7\"/>"
            "<band type=\"masterData\" name=\"M\" height=\"6\" dataset=\"ADOQuery1\" sort=\"ADOQuery1.ID\">"
            "<text left=\"0\" top=\"0\" width=\"40\" height=\"6\" visible=\"GroupLine = 1 or "
            "PageLine = 1\">G[GroupNumber]</text>"
            "<text left=\"50\" top=\"0\" width=\"40\" height=\"6\">[Page]:[PageLine]</text></band>"));
    ASSERT_GE(r.pageCount(), 3);
    // `id` is the debtor in the first row of the page at hand, and `carried` counts the pages that
    // begin in the middle of a group.
    int id = 100, carried = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        QStringList lines;
        for (const PreparedItem& it : r.pages[static_cast<size_t>(p)].items)
            lines << text(it);
        SCOPED_TRACE(lines.join(u'|').toStdString());
        // The page's rows numbered from 1, each with its page.
        const QStringList rows = lines.filter(QRegularExpression(QStringLiteral("^\\d+:\\d+$")));
        ASSERT_FALSE(rows.isEmpty());
        for (qsizetype i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], QStringLiteral("%1:%2").arg(p + 1).arg(i + 1));
        // The first row of every page names its group, also one carried over from the page before.
        EXPECT_EQ(lines.value(0), QStringLiteral("G%1").arg(id / 7 - 13));
        // The very first row is excluded because 100 is not a multiple of 7 either, although it
        // begins the list and was carried over from nowhere.
        carried += id % 7 != 0 && id != 100;
        id += static_cast<int>(rows.size());
    }
    // 100 + 120: the move to a new page neither drops a row nor prints it twice.
    EXPECT_EQ(id, 220);
    // Guards the test itself: if page borders happened to fall between groups, the checks above
    // would pass without having seen a row carried over.
    EXPECT_GE(carried, 1);
}

// A figure that fits its line at no size prints at the smallest over as many lines as it needs, each
// broken after a joint of its digits (a thousands dot, the decimal comma only where a line holds no
// dot), in a list whose row grows and in a fixed box that holds its lines; only a figure without
// such joints, or one whose lines a fixed box cannot hold, is named rather than printed in pieces.
TEST_F(LayoutFeatures, AFigureThatFitsItsLineAtNoSizeIsBrokenAfterTheJointsOfItsDigits) {
    // The third and fifth case share a fixed box of 8 mm, which holds two lines at size 5 but not
    // five. In the first case the line "999," ends at the comma because "999,99" has no dot left
    // to break at. In the second, "999.999,99" fits as it is and keeps its comma inside the line.
    const struct {
        QString figure;
        double width;
        bool fixed;
        QStringList lines; // none: named
    } cases[] = {
        {QStringLiteral("-99.999.999.999,99"),
         6,
         false,
         {QStringLiteral("-99."), QStringLiteral("999."), QStringLiteral("999."), QStringLiteral("999,"),
          QStringLiteral("99")}},
        {QStringLiteral("999.999.999.999.999,99"),
         13,
         false,
         {QStringLiteral("999.999.999."), QStringLiteral("999.999,99")}},
        {QStringLiteral("999.999.999.999.999,99"),
         13,
         true,
         {QStringLiteral("999.999.999."), QStringLiteral("999.999,99")}},
        {QStringLiteral("31.12.2024"),
         6,
         false,
         {QStringLiteral("31."), QStringLiteral("12."), QStringLiteral("2024")}},
        {QStringLiteral("-99.999.999.999,99"), 6, true, {}},
        {QStringLiteral("123456789012345678901234"), 13, false, {}},
    };
    // Size 10 is where the font starts and 5 is its floor. `wordWrap="false"` asks for one line,
    // so breaking is the last resort once no size fits.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.figure.toStdString() << " in " << c.width << " mm" << (c.fixed ? ", fixed" : ""));
        QString error;
        const PreparedReport r =
            prepare(QStringLiteral("SELECT 1"),
                    QStringLiteral(
                        "<band type=\"summary\" name=\"S\" height=\"20\" fixed=\"%3\"><text name=\"Tutar\" "
                        "left=\"0\" top=\"0\" width=\"%1\" height=\"8\" size=\"10\" minSize=\"5\" "
                        "wordWrap=\"false\">%2</text></band>")
                        .arg(c.width)
                        .arg(c.figure, c.fixed ? QStringLiteral("true") : QStringLiteral("false")),
                    &error);
        // A summary without a dataset has no record to name, so the message has only page, band,
        // object and the figure in full.
        if (c.lines.isEmpty()) {
            EXPECT_TRUE(error.contains(QStringLiteral("1. sayfa, S: Tutar \"%1\"").arg(c.figure)))
                << error.toStdString();
            // The report is empty after a failed prepare, so there is no item to look at.
            continue;
        }
        // prepare() leaves the check to the caller because `error` was passed, so success has to
        // be asserted before the first page is used.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const PreparedItem& it = r.pages.at(0).items.at(0);
        EXPECT_EQ(it.lines.toList(), c.lines);
        // Breaking a figure is only allowed once the font has reached its floor, so the size must
        // be exactly 5.
        EXPECT_EQ(r.styles[static_cast<size_t>(it.style)].font.size, 5);
        EXPECT_EQ(it.wholeText(), c.figure);
        expectInsideItsBox(r, it);
    }
}

// --- a text across pages ---------------------------------------------------------------------------------

TEST_F(LayoutFeatures, ATextRunningOverManyPagesArrivesWholeWithNothingPrintedOverIt) {
    // The numbers make every word unique, so a lost, doubled or swapped line changes the joined
    // text and cannot go unnoticed.
    QStringList words;
    for (int i = 1; i <= 12000; ++i)
        words << QStringLiteral("söz%1").arg(i);
    const QString longText = words.join(QLatin1Char(' '));
    conn.execute(QStringLiteral("UPDATE TBLSENETKIMLIK SET B_EK_BILGI = ? WHERE ID = 1"), {longText});
    const PreparedReport r =
        prepare(QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ID = 1"),
                QStringLiteral(
                    "<band type=\"masterData\" name=\"M\" height=\"20\" dataset=\"ADOQuery1\">"
                    "<text name=\"Uzun\" left=\"0\" top=\"3\" width=\"120\" height=\"5\" size=\"9.5\">"
                    "[ADOQuery1.B_EK_BILGI]</text>"
                    "<text name=\"Alt\" left=\"0\" top=\"9\" width=\"120\" height=\"5\">Altında</text></band>"
                    "<band type=\"summary\" name=\"S\" height=\"6\">"
                    "<text left=\"0\" top=\"0\" width=\"50\" height=\"6\">Son</text></band>"));
    // Makes sure that the text crosses many page borders. On a few pages a fault that only builds
    // up slowly could stay hidden.
    ASSERT_GT(r.pageCount(), 10);
    QStringList arrived;
    double lastBottom = 0;
    // Gathers the pieces of the long text in page order. Pieces are recognised by the start of
    // their first word, which works because lines end between words. `lastBottom` ends up as the
    // foot of the final piece.
    for (const PreparedPage& page : r.pages) {
        for (const PreparedItem& it : page.items) {
            // The page is 297 mm high with a lower margin of 10, so nothing may reach below 287.
            EXPECT_LE(it.rect.bottom(), 297 - 10 + 0.01) << it.text().left(30).toStdString();
            expectInsideItsBox(r, it);
            if (it.text().startsWith(QStringLiteral("söz"))) {
                arrived << it.lines.toList();
                lastBottom = it.rect.bottom();
            }
        }
        // Checks each pair on the page, because the text below and the summary could be printed
        // over the last piece if they had not moved with it.
        for (const PreparedItem& a : page.items)
            for (const PreparedItem& b : page.items)
                if (&a != &b) {
                    EXPECT_FALSE(a.rect.intersects(b.rect))
                        << text(a).left(30).toStdString() << " / " << text(b).left(30).toStdString();
                }
    }
    // Compared inside EXPECT_TRUE so that a failure reports the number of lines and not two texts
    // of 12,000 words.
    EXPECT_TRUE(arrived.join(QLatin1Char(' ')) == longText) << arrived.size() << " lines arrived";
    const PreparedItem* below = find(r, QStringLiteral("Altında"));
    const PreparedItem* last = find(r, QStringLiteral("Son"));
    ASSERT_TRUE(below && last);
    // Positions count from the top of each item's own page, so these comparisons rely on the last
    // piece, the text below it and the summary standing on one page.
    EXPECT_GE(below->rect.top(), lastBottom - 0.01);
    EXPECT_GE(last->rect.top(), below->rect.bottom() - 0.01);
}

TEST_F(LayoutFeatures, ATextWhoseLinesAllFitAboveABreakKeepsThemThere) {
    // A band taller than the page; the box of two small lines crosses the break below them.
    const PreparedReport r = prepare(
        QStringLiteral("SELECT 1"),
        QStringLiteral("<band type=\"summary\" name=\"S\" height=\"300\"><text name=\"T\" left=\"0\" "
                       "top=\"262\" width=\"60\" height=\"20\" size=\"6\">Birinci satır\nİkinci satır</text>"
                       "</band>"));
    ASSERT_EQ(r.pageCount(), 2);
    const PreparedItem* first = find(r, QStringLiteral("Birinci satır\nİkinci satır"));
    ASSERT_NE(first, nullptr);
    // The text stays where the template puts it, 262 mm below the margin. Moving the whole box to
    // the second page, or splitting its lines, would make find() or this position fail.
    EXPECT_DOUBLE_EQ(first->rect.top(), 10 + 262);
    expectInsideItsBox(r, *first);
}

// --- detail queries and bands ------------------------------------------------------------------------

const QString Notes =
    QStringLiteral("<query name=\"Notlar\" database=\"ADODatabase1\" master=\"ADOQuery1\"><sql>"
                   "SELECT TAKIP_NO, TUTAR FROM TBLSENETLER WHERE GENEL_ID = :ID AND "
                   "':ID' &lt;&gt; '' ORDER BY TAKIP_NO</sql></query>");

TEST_F(LayoutFeatures, ADetailQueryRunsForEachRowOfItsMaster) {
    // `:ID` takes the value of the master's current row. The quoted ':ID' in the same query is
    // plain text and must stay so, which makes its comparison with '' true for every row. The
    // query has its own database attribute, which names the component prepare() connects.
    queries = Notes;
    const PreparedReport r = prepare(
        QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ID <= 3 ORDER BY ID"),
        QStringLiteral(
            "<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">[Line] [ADOQuery1.B_ADI] "
            "([Notlar.TAKIP_NO])</text>"
            "</band><band type=\"detailData\" name=\"D\" height=\"5\" dataset=\"Notlar\">"
            "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">[Line].[DetailLine] [Notlar.TAKIP_NO] "
            "[Notlar.TUTAR]</text></band>"
            "<band type=\"summary\" name=\"S\" height=\"5\"><text left=\"0\" top=\"0\" width=\"180\" "
            "height=\"5\">"
            "[COUNT(D)] [SUM(Notlar.TUTAR, D)] [COUNT()] [JOIN(Notlar.TAKIP_NO, ', ', D)]</text></band>"));
    // A master band may read its detail query too and gets that row's first record: 10 for Zeynep,
    // 20 for İlker, nothing for Çiğdem, who has no notes and so no detail rows. DetailLine starts
    // again with each master row while Line stays on it. The total is 100 + 200 + 300 + 50 = 650.
    EXPECT_EQ(texts(r), (QStringList{QStringLiteral("1 Zeynep (10)"), QStringLiteral("1.1 10 100,00"),
                                     QStringLiteral("1.2 11 200,00"), QStringLiteral("1.3 12 300,00"),
                                     QStringLiteral("2 İlker (20)"), QStringLiteral("2.1 20 50,00"),
                                     QStringLiteral("3 Çiğdem ()"),
                                     // the detail rows through the band's name; COUNT() takes the master rows
                                     QStringLiteral("4 650,00 3 10, 11, 12, 20")}));
}

TEST_F(LayoutFeatures, ASortedBandLeavesTheQuerysOrderToWhatFollowsIt) {
    // A sorted band's detail query follows each of its rows; the band after it and the summary read
    // the rows as the query gave them.
    queries = Notes;
    const PreparedReport r =
        prepare(QStringLiteral("SELECT * FROM TBLSENETKIMLIK ORDER BY ID"),
                QStringLiteral(
                    "<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\" "
                    "sort=\"ADOQuery1.B_ADI\">"
                    "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">[ADOQuery1.B_ADI]:</text></band>"
                    "<band type=\"detailData\" name=\"D\" height=\"5\" dataset=\"Notlar\">"
                    "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">[Notlar.TAKIP_NO]</text></band>"
                    "<band type=\"masterData\" name=\"M2\" height=\"5\" dataset=\"ADOQuery1\">"
                    "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">[ADOQuery1.ID]</text></band>"
                    "<band type=\"summary\" name=\"S\" height=\"5\"><text left=\"0\" top=\"0\" width=\"80\" "
                    "height=\"5\">S [ADOQuery1.B_ADI]</text></band>"));
    // In the first band 20 follows İlker and 10 to 12 follow Zeynep, so the detail query ran for
    // the sorted row and not for the row at the same place in the query. M2 then prints the IDs in
    // order. The last row it read was Ömer, yet the summary shows Zeynep, the first row of the
    // query.
    EXPECT_EQ(texts(r), (QStringList{QStringLiteral("Cem:"), QStringLiteral("Çiğdem:"),
                                     QStringLiteral("Işık:"), QStringLiteral("İlker:"), QStringLiteral("20"),
                                     QStringLiteral("Ömer:"), QStringLiteral("Zeynep:"), QStringLiteral("10"),
                                     QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("1"),
                                     QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                     QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("S Zeynep")}));
}

TEST_F(LayoutFeatures, ADetailQueryOnlyReadsAndNamesWhatItLacks) {
    // Each case pairs a query with a part of the message it must cause: an unknown master, two
    // queries that are each other's master, a parameter that is no column of the master, and a
    // statement that changes data, which is reported by the query's name.
    const struct {
        const char* query;
        const char* fault;
    } cases[] = {
        {"<query name=\"Q2\" master=\"Yok\"><sql>SELECT 1</sql></query>", "Yok"},
        {"<query name=\"Q2\" master=\"Q3\"><sql>SELECT 1</sql></query>"
         "<query name=\"Q3\" master=\"Q2\"><sql>SELECT 1</sql></query>",
         "döngü"},
        {"<query name=\"Q2\" master=\"ADOQuery1\"><sql>SELECT * FROM TBLSENETLER WHERE GENEL_ID = "
         ":YOK</sql></query>",
         "YOK"},
        {"<query name=\"Q2\" master=\"ADOQuery1\"><sql>DELETE FROM TBLSENETLER WHERE GENEL_ID = "
         ":ID</sql></query>",
         "Q2"},
    };
    for (const auto& c : cases) {
        queries = QString::fromUtf8(c.query);
        QString error;
        prepare(QStringLiteral("SELECT * FROM TBLSENETKIMLIK"),
                QStringLiteral("<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\"/>"
                               "<band type=\"detailData\" name=\"D\" height=\"5\" dataset=\"Q2\"/>"),
                &error);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.fault))) << c.query << ": " << error.toStdString();
    }
    // The DELETE would have matched existing notes, so the four that remain show that it was
    // refused before it ran and not after.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")).toInt(), 4);

    // Parameters outside quotes, brackets, date literals and comments only.
    const DetailStatement d = parseDetailStatement(QStringLiteral(
        "SELECT * FROM T WHERE A=:ID AND B = ':X' AND [C:D] = #01/02/2024 10:30# AND E = :\"T.F\" -- :Z\n"
        "AND F = :_G1 /* :H */"));
    EXPECT_EQ(d.sql,
              QStringLiteral("SELECT * FROM T WHERE A=? AND B = ':X' AND [C:D] = #01/02/2024 10:30# AND "
                             "E = ? -- :Z\nAND F = ? /* :H */"));
    // The names are listed in the order of the question marks, so values can be bound by position.
    // A quoted name loses its quotes and may contain a dot.
    EXPECT_EQ(d.names, (QStringList{QStringLiteral("ID"), QStringLiteral("T.F"), QStringLiteral("_G1")}));
}

// --- totals split by a value -------------------------------------------------------------------------

TEST_F(LayoutFeatures, SplitsTotalsByCurrencyAndLabelsEach) {
    // The blank after USD is there for the TRIM in `totalsBy`, and [SplitValue] has to print the
    // trimmed value. Notes 10, 11 and 20 are in TL, note 12 is in USD.
    conn.execute(QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = IIF(TAKIP_NO = 12, 'USD ', 'TL')"));
    // The header and the master band have no objects, so the expected texts come from the footer
    // and the summary alone. A band with `splitTotals` is printed once for each value that occurs
    // among its rows, and its sums and counts take the rows of that value only.
    const QString bands = QStringLiteral(
        "<band type=\"groupHeader\" name=\"G\" height=\"5\" condition=\"ADOQuery1.GENEL_ID\"/>"
        "<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"ADOQuery1\" "
        "sort=\"ADOQuery1.GENEL_ID, ADOQuery1.TAKIP_NO\" totalsBy=\"TRIM(ADOQuery1.PARA_BIRIMI)\"/>"
        "<band type=\"groupFooter\" name=\"F\" height=\"5\" group=\"G\" splitTotals=\"true\">"
        "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">[SplitCount]/[SplitValue]: [COUNT()] "
        "[SUM(ADOQuery1.TUTAR)]</text></band>"
        "<band type=\"summary\" name=\"S\" height=\"5\" splitTotals=\"true\">"
        "<text left=\"0\" top=\"0\" width=\"80\" height=\"5\">Toplam [SplitValue] [SUM(ADOQuery1.TUTAR)] "
        "([COUNT()])</text></band>");
    // Debtor 1 has two currencies and gets two footers, of 100 + 200 and of 300. Debtor 2 has one
    // and gets a single footer. SplitCount therefore belongs to the group and not to the report:
    // it is 2 in one and 1 in the other.
    EXPECT_EQ(texts(prepare(QStringLiteral("SELECT * FROM TBLSENETLER"), bands)),
              (QStringList{QStringLiteral("2/TL: 2 300,00"), QStringLiteral("2/USD: 1 300,00"),
                           QStringLiteral("1/TL: 1 50,00"), QStringLiteral("Toplam TL 350,00 (3)"),
                           QStringLiteral("Toplam USD 300,00 (1)")}));
    // One currency: each total once, as a band that does not split; no rows: the summary once.
    EXPECT_EQ(texts(prepare(QStringLiteral("SELECT * FROM TBLSENETLER WHERE TAKIP_NO <> 12"), bands)),
              (QStringList{QStringLiteral("1/TL: 2 300,00"), QStringLiteral("1/TL: 1 50,00"),
                           QStringLiteral("Toplam TL 350,00 (3)")}));
    // With no rows there is no group and so no footer. The summary still prints once, with an
    // empty split value, which leaves two blanks after "Toplam".
    EXPECT_EQ(texts(prepare(QStringLiteral("SELECT * FROM TBLSENETLER WHERE 0"), bands)),
              (QStringList{QStringLiteral("Toplam  0 (0)")}));

    // Each attribute belongs to one side only: `splitTotals` to bands that print totals and
    // `totalsBy` to the band that supplies the rows. The third template has a detail band with no
    // master band before it.
    for (const char* bad : {"<band type=\"masterData\" name=\"M\" height=\"5\" splitTotals=\"true\"/>",
                            "<band type=\"summary\" name=\"S\" height=\"5\" totalsBy=\"1\"/>",
                            "<band type=\"detailData\" name=\"D\" height=\"5\" dataset=\"ADOQuery1\"/>"}) {
        QString error;
        prepare(QStringLiteral("SELECT 1"), QString::fromUtf8(bad), &error);
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

TEST(LayoutFeatureFormat, KeepsTheNewAttributesThroughWriteAndRead) {
    // Q1, Q and their columns are defined nowhere. Parsing does not resolve names, so the format
    // can be tested without a database, and wrong names only come to light in a prepare.
    const QByteArray xml = "<rapor version=\"1\"><query name=\"Q2\" master=\"Q1\"><sql/></query>"
                           "<page paper=\"A4\">"
                           "<band type=\"masterData\" name=\"M\" height=\"5\" dataset=\"Q\" sort=\"Q.A desc, "
                           "Q.B\" distinct=\"Q.C\" fixed=\"true\" "
                           "visible=\"Q.D = 1\"><line x1=\"0\" y1=\"1\" x2=\"9\" y2=\"1\" style=\"dash\" "
                           "visible=\"Line mod 3 &lt;&gt; 0\"/>"
                           "<rect left=\"0\" top=\"0\" width=\"9\" height=\"9\" frameStyle=\"dot\"/>"
                           "<text left=\"0\" top=\"0\" width=\"9\" height=\"5\" frame=\"all\" "
                           "frameStyle=\"dash\" shrinkToFit=\"true\" minSize=\"6.5\" "
                           "hideEmptyLines=\"true\">x</text></band>"
                           "<band type=\"detailData\" name=\"D\" dataset=\"Q2\" totalsBy=\"Q2.C\"/>"
                           "<band type=\"summary\" splitTotals=\"true\"/>"
                           "</page></rapor>";
    const ReportDefinition def = parseTemplate(xml);
    const Band& band = def.pages[0].bands[0];
    EXPECT_EQ(band.sort, QStringLiteral("Q.A desc, Q.B"));
    EXPECT_EQ(band.distinct, QStringLiteral("Q.C"));
    EXPECT_EQ(band.visible, QStringLiteral("Q.D = 1"));
    EXPECT_TRUE(band.fixed);
    // The `style` of a line and the `frameStyle` of a frame or text arrive in the same field,
    // `lineStyle`.
    EXPECT_EQ(band.objects[0].lineStyle, LineStyle::Dash);
    EXPECT_EQ(band.objects[0].visible, QStringLiteral("Line mod 3 <> 0"));
    EXPECT_EQ(band.objects[1].lineStyle, LineStyle::Dot);
    EXPECT_EQ(band.objects[2].lineStyle, LineStyle::Dash);
    EXPECT_TRUE(band.objects[2].shrinkToFit);
    EXPECT_EQ(band.objects[2].minSize, 6.5);
    EXPECT_TRUE(band.objects[2].hideEmptyLines);
    EXPECT_EQ(def.pages[0].bands[1].type, BandType::DetailData);
    EXPECT_EQ(def.pages[0].bands[1].totalsBy, QStringLiteral("Q2.C"));
    EXPECT_TRUE(def.pages[0].bands[2].splitTotals);
    EXPECT_EQ(def.queries[0].master, QStringLiteral("Q1"));
    // Comparing whole definitions after writing and reading again also covers attributes that have
    // no check of their own here, as long as the comparison includes them.
    EXPECT_TRUE(parseTemplate(serializeTemplate(def)) == def);
    // An unknown style is refused when the template is read. It does not fall back to a solid
    // line.
    EXPECT_THROW(parseTemplate("<rapor version=\"1\"><page><band type=\"summary\"><line style=\"wavy\"/>"
                               "</band></page></rapor>"),
                 TemplateError);
}

TEST(LayoutFeatureDrawing, DashesACuttingLineAndKeepsItsStyleInAPreparedReport) {
    PreparedReport r;
    PreparedPage page;
    page.size = QSizeF(100, 20);
    // Two lines that differ only in style and height on the page: the solid one at 5 mm, the
    // dashed one at 15 mm, both from 5 to 95 mm across. The solid one is the measure for the pixel
    // test below.
    for (const auto style : {LineStyle::Solid, LineStyle::Dash}) {
        PreparedItem line;
        line.kind = PreparedItem::Line;
        line.rect = QRectF(QPointF(5, style == LineStyle::Solid ? 5 : 15),
                           QPointF(95, style == LineStyle::Solid ? 5 : 15));
        line.setFrame(0.5, Qt::black);
        line.lineStyle = static_cast<quint8>(style);
        page.items.push_back(line);
    }
    r.pages.push_back(page);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    r.save(b);
    // Saving leaves the buffer's position at its end, so it has to be rewound before loading.
    b.seek(0);
    const PreparedReport back = PreparedReport::load(b);
    ASSERT_EQ(back.pages[0].items.size(), 2u);
    EXPECT_EQ(back.pages[0].items[1].lineStyle, quint8(LineStyle::Dash));

    // Along each line: the solid one is dark all the way, the dashed one breaks into dashes.
    const QImage image = renderPageImage(back, 0, 254); // 10 pixels a millimetre
    // Walks along one row of pixels and returns how often it changes between dark and light, and
    // how many pixels are dark. It covers 60 to 939 while the lines reach from 50 to 950, which
    // keeps their ends out of the count.
    auto runs = [&](int y) {
        int changes = 0, dark = 0;
        bool was = false;
        for (int x = 60; x < 940; ++x) {
            const bool isDark = qGray(image.pixel(x, y)) < 128;
            dark += isDark;
            // The first pixel has no neighbour to compare with. Without this condition it would
            // count as a change on a line that starts dark, and the solid line could not give 0.
            if (x > 60 && isDark != was)
                ++changes;
            was = isDark;
        }
        return std::pair{changes, dark};
    };
    // At 10 pixels a millimetre the lines at 5 and 15 mm lie on pixel rows 50 and 150.
    const auto [solidChanges, solidDark] = runs(50);
    const auto [dashChanges, dashDark] = runs(150);
    EXPECT_EQ(solidChanges, 0);
    EXPECT_EQ(solidDark, 880);
    // A dash and a gap take 4 mm together, so 88 mm hold 22 of them with about 44 changes. The
    // dark share is 2.5 / 4 of 880, about 550 pixels, and the limits leave room for where the
    // pattern starts and for smoothed edges.
    EXPECT_GT(dashChanges, 40); // dashes of 2,5 mm with gaps of 1,5 mm over 88 mm
    EXPECT_GT(dashDark, 400);
    EXPECT_LT(dashDark, 700);
}

} // namespace

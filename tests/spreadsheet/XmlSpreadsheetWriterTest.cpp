// The XML spreadsheet writer: typed cells with styles that show amounts and dates, column
// positions after empty cells, texts XML cannot hold, document properties; read back by an XML
// reader.

#include "platform/spreadsheet/XmlSpreadsheetWriter.h"

#include "tests/spreadsheet/TypedBook.h"

#include <gtest/gtest.h>
#include <map>
#include <QXmlStreamReader>

namespace {

using spreadsheet::Cell;

// Elements and attributes are matched by namespace URI, not by prefix, so the tests hold whatever
// prefixes the writer declares.
const QString Ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
const QString Office = QStringLiteral("urn:schemas-microsoft-com:office:office");

// What the file holds, as an XML reader finds it.
struct XmlView {
    struct Style {
        QString format;
        bool bold = false;
    };
    std::map<QString, Style> styles;
    QStringList sheets;
    QStringList columns;           // "index:width", the index where one is given
    std::vector<QStringList> rows; // "index|style|type:value" per cell
    QString title, author;
};

// One forward pass over the start elements. Font and NumberFormat carry no ID of their own, so
// they are filed under the style opened last; likewise a Cell goes to the last row and a Data to
// the last cell. The pass therefore relies on the nesting of the format: a Cell outside any Row
// would call back() on an empty vector.
XmlView read(const QByteArray& bytes) {
    XmlView v;
    QXmlStreamReader x(bytes);
    QString style;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (x.namespaceUri() == Office && x.name() == u"Title") {
            // readElementText reads on to the element's end tag, so the loop resumes behind it.
            v.title = x.readElementText();
        } else if (x.namespaceUri() == Office && x.name() == u"Author") {
            v.author = x.readElementText();
        } else if (x.namespaceUri() != Ss) {
            continue;
        } else if (x.name() == u"Style") {
            style = a.value(Ss, QLatin1String("ID")).toString();
            // The bare lookup creates the entry, so a style with neither font nor number format is
            // still found by at() later.
            v.styles[style];
        } else if (x.name() == u"Font") {
            // A missing attribute gives an empty value, which counts as not bold.
            v.styles[style].bold = a.value(Ss, QLatin1String("Bold")) == u"1";
        } else if (x.name() == u"NumberFormat") {
            v.styles[style].format = a.value(Ss, QLatin1String("Format")).toString();
        } else if (x.name() == u"Worksheet") {
            v.sheets << a.value(Ss, QLatin1String("Name")).toString();
        } else if (x.name() == u"Column") {
            // The part before the colon is empty when the column gives no index, as in ":60.00".
            v.columns << a.value(Ss, QLatin1String("Index")).toString() + QLatin1Char(':') +
                             a.value(Ss, QLatin1String("Width")).toString();
        } else if (x.name() == u"Row") {
            v.rows.emplace_back();
        } else if (x.name() == u"Cell") {
            // The entry ends with a bar, and the cell's Data is appended behind it: "3|id|"
            // becomes "3|id|Number:-1700". A cell without Data keeps an empty last part.
            v.rows.back() << a.value(Ss, QLatin1String("Index")).toString() + QLatin1Char('|') +
                                 a.value(Ss, QLatin1String("StyleID")).toString() + QLatin1Char('|');
        } else if (x.name() == u"Data") {
            const QString type = a.value(Ss, QLatin1String("Type")).toString();
            v.rows.back().back() += type + QLatin1Char(':') + x.readElementText();
        }
    }
    // The loop also ends at the first XML error, so without this check a malformed file would pass
    // as a shorter one.
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return v;
}

TEST(XmlSpreadsheet, CellsCarryTheirTypesAndStyles) {
    spreadsheet::Workbook book = spreadsheet_test::typedBook();
    book.title = QStringLiteral("Senet Listesi");
    book.author = QStringLiteral("Rapor");
    const XmlView v = read(spreadsheet::xmlSpreadsheetBytes(book));
    EXPECT_EQ(v.title, QStringLiteral("Senet Listesi"));
    EXPECT_EQ(v.author, QStringLiteral("Rapor"));
    EXPECT_EQ(v.sheets, QStringList{QStringLiteral("Senetler")});
    EXPECT_EQ(v.columns,
              (QStringList{QStringLiteral(":60.00"), QStringLiteral(":45.00"), QStringLiteral(":75.00"),
                           QStringLiteral(":150.00"), QStringLiteral(":90.00"), QStringLiteral(":40.00")}));
    // The rows are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(v.rows.size(), 4u);

    // Each cell's type and value, and what its style shows.
    auto shown = [&](const QString& cell) {
        // The style IDs are the writer's own choice, so the comparison replaces them by the format
        // and boldness they stand for. The result reads "index|format|bold|type:value". A text
        // with a bar in it would be cut there, as only the first three parts are used.
        const QStringList parts = cell.split(QLatin1Char('|'));
        // at() throws for an ID that no Style element declared, which fails the test; a cell
        // without a style shows as plain.
        const XmlView::Style s = parts[1].isEmpty() ? XmlView::Style() : v.styles.at(parts[1]);
        return parts[0] + QLatin1Char('|') + s.format +
               (s.bold ? QStringLiteral("|bold|") : QStringLiteral("||")) + parts[2];
    };
    auto shownRow = [&](size_t r) {
        QStringList out;
        for (const QString& c : v.rows[r])
            out << shown(c);
        return out;
    };
    EXPECT_EQ(shownRow(0).first(), QStringLiteral("||bold|String:Takip No"));
    // An empty first part means the cell follows its neighbour directly. The last cell is a truth
    // value kept as a number: the format's sections are for positive, negative and zero, so 0
    // shows as "Hayır" and 1 as "Evet".
    EXPECT_EQ(shownRow(1), (QStringList{
                               QStringLiteral("|||Number:58"),
                               QStringLiteral("|dd\\.mm\\.yyyy||DateTime:2025-03-31T00:00:00.000"),
                               QStringLiteral("|#,##0.00||Number:1234.5678"),
                               QStringLiteral("|||String:") + spreadsheet_test::NoteText,
                               QStringLiteral("|dd\\.mm\\.yyyy\\ hh:mm:ss||DateTime:2025-03-01T14:30:15.000"),
                               QStringLiteral("|\"Evet\";\"Evet\";\"Hayır\"||Number:0"),
                           }));
    // A cell after an empty one names its column.
    EXPECT_EQ(shownRow(2),
              (QStringList{QStringLiteral("|||Number:2.5"), QStringLiteral("3|#,##0.00||Number:-1700"),
                           QStringLiteral("|||String:"),
                           QStringLiteral("6|\"Evet\";\"Evet\";\"Hayır\"||Number:1")}));
    // Here too column 2 is empty, so the amount names column 3; its style joins the amount format
    // with the bold of the total row.
    EXPECT_EQ(shownRow(3), (QStringList{QStringLiteral("||bold|String:Toplam"),
                                        QStringLiteral("3|#,##0.00|bold|Number:-1665.4322")}));
}

TEST(XmlSpreadsheet, TextsThatXmlCannotHoldLoseOnlyThoseCharacters) {
    spreadsheet::Workbook book;
    book.sheets.emplace_back();
    // In a sheet name the control character is expected to become an underscore, whereas in a cell
    // it is dropped.
    book.sheets[0].name = QStringLiteral("Sayfa\x01");
    // The literal is split after each \x escape because b and d are hex digits and would otherwise
    // be read as part of it. 0xD800 is half of a surrogate pair and is followed by an ordinary
    // letter, so it must go; the emoji is a whole pair and must stay.
    book.sheets[0].rows.push_back({Cell::text(QStringLiteral("a\x01"
                                                             "b\tc\x1F"
                                                             "d <&> \"e\" 😀 ") +
                                              QChar(0xD800) + QStringLiteral("son"))});
    const XmlView v = read(spreadsheet::xmlSpreadsheetBytes(book));
    ASSERT_EQ(v.rows.size(), 1u);
    // The tab stays because XML allows it, and the markup characters come back unchanged once the
    // reader has undone their escapes.
    EXPECT_EQ(v.rows[0], QStringList{QStringLiteral("||String:ab\tcd <&> \"e\" 😀 son")});
    EXPECT_EQ(v.sheets, QStringList{QStringLiteral("Sayfa_")});
    // No document properties when there are none to give; one empty sheet for an empty workbook.
    const QByteArray empty = spreadsheet::xmlSpreadsheetBytes(spreadsheet::Workbook());
    // An absent title and an empty one look the same in XmlView, so the element is looked for in
    // the raw bytes.
    EXPECT_FALSE(empty.contains("DocumentProperties"));
    EXPECT_EQ(read(empty).sheets, QStringList{QStringLiteral("Sayfa1")});
}

} // namespace

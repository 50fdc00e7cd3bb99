// The report engine's readers against hostile files: templates with misspelt attributes and
// group names or numbers out of range, expressions whose arithmetic overflows, prepared reports
// with every field of the file bent, and the inputs that once crashed the fuzz targets.

#include "fuzz/ReportInputs.h"
#include "platform/report/Export.h"
#include "platform/report/Expression.h"
#include "platform/report/Layout.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Renderer.h"
#include "platform/report/Template.h"
#include "tests/report/ReportTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTextLayout>

using namespace report;

namespace {

// Read from the environment at run time. When the variable is unset this is an empty string, the
// folders built from it hold no files, and the tests that list them fail on their counts instead
// of passing over nothing.
QString sourceDir() {
    return qEnvironmentVariable("TARVOLIN_SOURCE_DIR");
}

// The message of the TemplateError that reading `xml` as "t.rapor" throws; empty when it reads.
QString refusal(const QByteArray& xml) {
    // Only TemplateError is turned into a message. Another exception leaves this function and
    // fails the calling test, so an empty result means the reader came to its end without
    // throwing.
    try {
        parseTemplate(xml, QStringLiteral("t.rapor"));
    } catch (const TemplateError& e) {
        return e.message();
    }
    return {};
}

// A template of three lines whose third line holds `element` inside the element it belongs to.
QByteArray withElement(const char* element) {
    return QByteArray("<?xml version=\"1.0\"?>\n<rapor version=\"2\">\n") + element + "\n</rapor>";
}

// Each case misspells exactly one attribute and leaves the rest well formed, so the refusal can
// only come from that name. The cases go through the kinds of element in turn, as a check made for
// one element says nothing of the others.
TEST(StrictTemplate, RefusesAnAttributeNoReaderAsksForNamingFileLineAndName) {
    const struct {
        const char* element;
        const char* attribute;
    } cases[] = {
        {"<page><band type=\"summary\"><text left=\"0\" visibel=\"False\">x</text></band></page>", "visibel"},
        {"<page><band type=\"masterData\" strech=\"true\"/></page>", "strech"},
        {"<page papr=\"A4\"/>", "papr"},
        {"<database name=\"ADODatabase1\" conection=\"\"/>", "conection"},
        {"<query name=\"ADOQuery1\" databse=\"ADODatabase1\"><sql/></query>", "databse"},
        {"<query name=\"ADOQuery1\"><sql dialect=\"jet\"/></query>", "dialect"},
        {"<variable name=\"Baslik\" valu=\"1\">1</variable>", "valu"},
        {"<preview zom=\"2\"/>", "zom"},
        {"<print copys=\"2\"/>", "copys"},
        {"<page><band type=\"summary\"><line x1=\"0\" colour=\"#ff0000\"/></band></page>", "colour"},
        {"<page><band type=\"summary\"><rect fil=\"#ff0000\"/></band></page>", "fil"},
        {"<page><band type=\"summary\"><picture keepAspekt=\"false\"/></band></page>", "keepAspekt"},
    };
    for (const auto& c : cases) {
        const QString message = refusal(withElement(c.element));
        // The file and line have to open the message, while the attribute may come anywhere after
        // them: for "strech" the text starts with "t.rapor: satır 3: " and later holds the name in
        // quotes. What stands between the two is left open.
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("t.rapor: satır 3: ")) &&
            message.contains(QStringLiteral("bilinmeyen nitelik \"%1\"").arg(QLatin1String(c.attribute))))
            << c.element << " -> " << message.toStdString();
    }
    // An unknown attribute of the root is compared as a whole message, which fixes the full form
    // once: file, line, element, attribute.
    EXPECT_EQ(refusal("<rapor version=\"2\" titel=\"x\"/>"),
              QStringLiteral("t.rapor: satır 1: <rapor>: bilinmeyen nitelik \"titel\""));
}

// Keeps the writer and the strict reader in step: an attribute written but not asked for by the
// reader would come back as unknown. Only the absence of a refusal is checked, not that the values
// survive. An attribute added to the writer is covered only if the definition built here makes the
// writer write it.
TEST(StrictTemplate, EveryAttributeTheWriterWritesIsRead) {
    ReportDefinition def;
    def.title = QStringLiteral("Başlık");
    def.databases.append({QStringLiteral("ADODatabase1"), QStringLiteral("x"), true});
    def.queries.append(
        {QStringLiteral("ADOQuery1"), QStringLiteral("ADODatabase1"), QStringLiteral("SELECT 1"), QString()});
    def.variables.append({QStringLiteral("Ad Soyad"), QStringLiteral("'Ayşe'")});
    def.preview = {PbPrint | PbFind, 1.5, false, false};
    def.print = {QStringLiteral("PDF"), false, 3};
    PageDef page;
    page.name = QStringLiteral("P");
    page.paper = QStringLiteral("Custom");
    page.landscape = true;
    page.size = QSizeF(220, 110);
    page.marginLeft = 5;
    Band group;
    group.type = BandType::GroupHeader;
    // The footer below names this group. The two have to match, since the reader refuses a footer
    // whose group has no header, and the test would then fail for a reason other than an
    // attribute.
    group.name = QStringLiteral("G");
    group.condition = QStringLiteral("Q.A");
    group.outline = QStringLiteral("Q.B");
    group.startNewPage = true;
    Band master;
    master.name = QStringLiteral("M");
    master.dataset = QStringLiteral("Q");
    master.sort = QStringLiteral("Q.A desc");
    master.distinct = QStringLiteral("Q.C");
    master.visible = QStringLiteral("Q.D");
    master.stretch = true;
    master.rowCaption = QStringLiteral("'Borçlu ' + Q.B");
    ViewObject text;
    text.name = QStringLiteral("T");
    text.visible = QStringLiteral("Line > 1");
    text.rect = QRectF(1, 2, 30, 5);
    text.text = QStringLiteral("[Q.A]");
    text.font = {QStringLiteral("DejaVu Serif"), 12, true, true, true};
    text.color = QColor(0x12, 0x34, 0x56);
    text.align = HAlign::Justify;
    text.valign = VAlign::Bottom;
    text.wordWrap = false;
    text.autoHeight = true;
    text.format = QStringLiteral("money");
    text.padding = 1;
    text.caption = QStringLiteral("Adres");
    text.frame = FrameLeft | FrameBottom;
    text.frameWidth = 0.5;
    text.frameColor = Qt::red;
    text.lineStyle = LineStyle::Dot;
    text.fill = Qt::yellow;
    // The other kinds start as copies of the text, so each also carries the text's font, frame,
    // fill and line style, and the writer is tried with all of these set on every kind of object.
    ViewObject picture = text;
    picture.kind = ObjectKind::Picture;
    picture.file = QStringLiteral("a.png");
    picture.field = QStringLiteral("Q.LOGO");
    picture.keepAspect = false;
    ViewObject line = text;
    line.kind = ObjectKind::Line;
    ViewObject rect = text;
    rect.kind = ObjectKind::Rect;
    master.objects = {text, picture, line, rect};
    Band footer;
    footer.type = BandType::GroupFooter;
    footer.group = QStringLiteral("G");
    Band pageHeader;
    pageHeader.type = BandType::PageHeader;
    pageHeader.printOnFirstPage = false;
    // The group's header comes before the master band and its footer after it, the same order as
    // in the footer test below.
    page.bands = {pageHeader, group, master, footer};
    def.pages.append(page);

    const QByteArray xml = serializeTemplate(def);
    EXPECT_TRUE(xml.contains("<rapor version=\"2\"")) << xml.constData();
    // Comparing with an empty string, rather than asking whether it is empty, prints the refusal
    // when the test fails, and that names the attribute the reader doesn't know.
    EXPECT_EQ(refusal(xml), QString());
}

TEST(StrictTemplate, RefusesAGroupFooterWhoseGroupNoHeaderBears) {
    const QByteArray bands = "<rapor version=\"2\">\n<page name=\"P\">\n"
                             "<band type=\"groupHeader\" name=\"Grup1\" condition=\"Q.A\"/>\n"
                             "<band type=\"masterData\" dataset=\"Q\"/>\n"
                             "<band type=\"groupFooter\" name=\"Alt\" group=\"%1\"/>\n"
                             "</page>\n</rapor>";
    // replace() changes the array it is called on, so each use works on a copy and `bands` keeps
    // its placeholder for the next one.
    const QString misspelt = refusal(QByteArray(bands).replace("%1", "Grp1"));
    EXPECT_TRUE(misspelt.startsWith(QStringLiteral("t.rapor: satır 5: ")) &&
                misspelt.contains(QStringLiteral("\"Grp1\"")) && misspelt.contains(QStringLiteral("Alt")))
        << misspelt.toStdString();
    // Names compare without regard to the case of A to Z, as everywhere in templates.
    EXPECT_EQ(refusal(QByteArray(bands).replace("%1", "GRUP1")), QString());

    // A definition that never was a file (the designer's) is refused when it is laid out.
    ReportDefinition def = parseTemplate(QByteArray(bands).replace("%1", "Grup1"));
    // Bands keep the order of the file: 0 is the header, 1 the master band, 2 the footer. Changing
    // the group after parsing gets the mismatch past the reader, so the checks of layout and
    // writer are what is tried.
    def.pages[0].bands[2].group = QStringLiteral("Grp1");
    try {
        // Empty arguments are enough, because the refusal concerns the definition alone.
        // ADD_FAILURE on the next line is reached only if nothing is thrown.
        layoutReport(def, {}, {});
        ADD_FAILURE() << "laid out";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Grp1\""))) << e.message().toStdString();
    }
    // Nor is it written as a file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.rapor"));
    try {
        // The refusal has the same form as one from reading, with the file's name and a line. The
        // line's number is left open, since it depends on how the writer lays out its text.
        writeTemplate(def, path);
        ADD_FAILURE() << "written";
    } catch (const TemplateError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("t.rapor: satır ")) &&
                    e.message().contains(QStringLiteral("\"Grp1\"")))
            << e.message().toStdString();
    }
    // The folder is new and empty, so a file found here could only come from the refused write. A
    // refused definition must leave nothing behind under the target's name.
    EXPECT_FALSE(QFile::exists(path));
}

// The values lie just outside a bound (0 and 1000 copies), aren't whole where a whole number is
// needed (2.5), are too large for an integer (1e300), or aren't finite. "nan" needs a case of its
// own: it compares false with both bounds, so a test for "too small or too large" lets it through.
TEST(StrictTemplate, RefusesNumbersOutOfRangeAndAnythingAfterTheDocument) {
    const struct {
        const char* element;
        const char* expected;
    } cases[] = {
        {"<print copies=\"0\"/>", "copies"},
        {"<print copies=\"1000\"/>", "copies"},
        {"<print copies=\"2.5\"/>", "copies"},
        {"<print copies=\"1e300\"/>", "copies"},
        {"<preview zoom=\"0\"/>", "zoom"},
        {"<preview zoom=\"1e300\"/>", "zoom"},
        {"<page paper=\"Custom\" width=\"-210\"/>", "width"},
        {"<page paper=\"Custom\" height=\"1e9\"/>", "height"},
        {"<page left=\"nan\"/>", "left"},
        {"<page><band type=\"summary\" height=\"-1\"/></page>", "height"},
        {"<page><band type=\"summary\"><text left=\"1e300\"/></band></page>", "left"},
        {"<page><band type=\"summary\"><text size=\"0\"/></band></page>", "size"},
        {"<page><band type=\"summary\"><text size=\"5000\"/></band></page>", "size"},
        {"<page><band type=\"summary\"><text padding=\"-1\"/></band></page>", "padding"},
        {"<page><band type=\"summary\"><rect frameWidth=\"-0.1\"/></band></page>", "frameWidth"},
        {"<page><band type=\"summary\"><line x2=\"inf\"/></band></page>", "x2"},
    };
    for (const auto& c : cases) {
        const QString message = refusal(withElement(c.element));
        EXPECT_TRUE(message.contains(QStringLiteral("satır 3")) &&
                    message.contains(
                        QStringLiteral("\"%1\" niteliğinin değeri geçersiz").arg(QLatin1String(c.expected))))
            << c.element << " -> " << message.toStdString();
    }
    // With 1000 refused above, accepting 999 fixes the upper limit exactly.
    EXPECT_EQ(refusal(withElement("<print copies=\"999\"/>")), QString());
    // The first element is a complete document, so this shows that the reader goes on to the end
    // of the input and doesn't stop at the root's closing. Only a refusal is asked for, not its
    // wording.
    EXPECT_FALSE(refusal("<rapor version=\"2\"/>\n<script>begin end.</script>").isEmpty());
}

TEST(TemplateVersion, ReadsTheFirstVersionAndRefusesNewerOnes) {
    // The first version's files hold the attributes added before the version was raised.
    const ReportDefinition old = parseTemplate(
        "<rapor version=\"1\"><page><band type=\"masterData\" sort=\"Q.A\" distinct=\"Q.B\" "
        "visible=\"Q.C\"><line style=\"dash\"/><rect frameStyle=\"dot\"/></band></page></rapor>");
    EXPECT_EQ(old.pages[0].bands[0].distinct, QStringLiteral("Q.B"));
    // Writing doesn't keep the version that was read: a definition from a version 1 file comes out
    // as version 2.
    EXPECT_TRUE(serializeTemplate(old).contains("<rapor version=\"2\""));
    EXPECT_TRUE(refusal("<rapor version=\"3\"/>").contains(QStringLiteral("sürüm 3")));

    // The program's own templates are written in the current version.
    const QDir folder(sourceDir() + QStringLiteral("/programfolder/raporlar/Senet"));
    const QStringList files = folder.entryList({QStringLiteral("*.rapor")});
    // The exact number has to be changed when a template is added to or removed from the folder.
    // It also stops the loop below from passing when the folder isn't found.
    EXPECT_EQ(files.size(), 14);
    for (const QString& name : files) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("<rapor version=\"2\"")) << name.toStdString();
    }
}

// Fields of the largest and smallest values the language holds.
class Extremes : public EvalContext {
public:
    // The dataset's name is ignored, so the "Q." in the expressions is only there to make them
    // field references. The field's name is compared exactly, capitals included.
    db::Value field(const QString&, const QString& f) override {
        if (f == QLatin1String("MAXAMOUNT"))
            return db::Money::fromUnits(std::numeric_limits<std::int64_t>::max());
        if (f == QLatin1String("MINAMOUNT"))
            return db::Money::fromUnits(std::numeric_limits<std::int64_t>::min());
        // The cast matters because std::int64_t is `long` on some platforms, a type distinct from
        // `long long`, and the value is to be made from the latter on each of them.
        if (f == QLatin1String("MAXWHOLE"))
            return static_cast<long long>(std::numeric_limits<std::int64_t>::max());
        if (f == QLatin1String("MINWHOLE"))
            return static_cast<long long>(std::numeric_limits<std::int64_t>::min());
        // A field name misspelt in a test expression ends in an error instead of being evaluated
        // as an empty value.
        throw ExpressionError(QStringLiteral("no field"));
    }
    // No bare name is known here, so the expressions of this test can use only fields, literals,
    // operators and built-in functions.
    db::Value name(const QString&, bool* found) override {
        *found = false;
        return {};
    }
    db::Value aggregate(const Node*) override { return {}; }
};

// Each expression steps over a limit of 64-bit integers. "Q.MINWHOLE div -1" would be
// 9223372036854775808, one more than the largest, and in C++ that division is undefined. The
// literal of twenty nines, about 10^20, is already too large before anything is divided. ROUND
// overflows because the whole amount nearest to the largest one lies above it.
TEST(ExpressionArithmetic, AResultBeyondWholeNumbersAndAmountsIsAnErrorNamingTheExpression) {
    for (const char* text : {
             "Q.MAXWHOLE + 1",
             "Q.MINWHOLE - 1",
             "Q.MAXWHOLE * 2",
             "-Q.MINWHOLE",
             "Q.MINWHOLE div -1",
             "99999999999999999999 div 1",
             "Q.MAXAMOUNT + 1",
             "Q.MINAMOUNT - Q.MAXAMOUNT",
             "Q.MAXAMOUNT * 2",
             "-Q.MINAMOUNT",
             "Q.MAXWHOLE + Q.MAXAMOUNT",
             "ROUND(Q.MAXAMOUNT, 0)",
         }) {
        Extremes ctx;
        const QString expression = QString::fromUtf8(text);
        try {
            Expression::parse(expression).evaluate(ctx);
            ADD_FAILURE() << "evaluated: " << text;
        } catch (const ArithmeticOverflow& e) {
            // The whole expression has to appear in quotes exactly as it was given, not just the
            // part that overflowed.
            EXPECT_TRUE(e.message().contains(QLatin1Char('"') + expression + QLatin1Char('"')))
                << e.message().toStdString();
        }
    }
    // Up to the limits the results are exact.
    const struct {
        // These fail if a value passes through a double or a range check is too eager.
        // 9007199254740993 is 2^53 + 1, which a double rounds to ...992. "Q.MAXWHOLE - 1 + 1"
        // touches the limit without crossing it. "Q.MINWHOLE mod -1" is 0, though the same
        // remainder is undefined in C++ because its quotient overflows.
        const char* expression;
        const char* expected;
    } exact[] = {
        {"Q.MAXWHOLE - 1 + 1", "9223372036854775807"},
        {"Q.MINWHOLE mod -1", "0"},
        {"Q.MINWHOLE div 2", "-4611686018427387904"},
        {"9007199254740993 div 1", "9007199254740993"},
        {"Q.MINWHOLE < 1", "True"},
        {"Q.MAXWHOLE > Q.MAXAMOUNT", "True"},
    };
    for (const auto& c : exact) {
        Extremes ctx;
        EXPECT_EQ(Expression::parse(QString::fromUtf8(c.expression)).evaluate(ctx).toString(),
                  QString::fromUtf8(c.expected))
            << c.expression;
    }
}

// A prepared-report file written field by field, so that each field can be bent.
struct FileWriter {
    // Declared before the stream, which holds a pointer to it. Callers append in the order of the
    // format: title, number of styles, the styles, number of pages, each page followed by its
    // items, then the outline. Nothing checks that the counts agree with what follows, which is
    // what lets a test write a false one.
    QByteArray body;
    QDataStream s{&body, QIODevice::WriteOnly};
    // The stream's version decides how strings, rectangles and colours are encoded, so it has to
    // be the one the reader uses. Without it the encoding would follow the Qt the test is built
    // with.
    FileWriter() { s.setVersion(QDataStream::Qt_6_4); }

    // The colour is written by hand as Qt streams a QColor: a byte for the kind of colour (1 is
    // RGB), then five 16-bit numbers beginning with alpha. This allows a kind such as 42, which no
    // QColor could be made to write. The defaults give an opaque black that reads.
    void style(double size = 10, quint8 align = 0, qint8 colorSpec = 1) {
        s << QStringLiteral("DejaVu Sans") << size << false << false << false;
        s << colorSpec << quint16(0xffff) << quint16(0) << quint16(0) << quint16(0) << quint16(0);
        s << align << quint8(0);
    }
    // `items` is only the stated number; the caller has to follow with that many calls of item()
    // for the file to be well formed.
    void page(QSizeF size, quint32 items) { s << size << items; }
    struct Item {
        // Left as they are, the defaults describe a text that reads, so a test changes one member
        // and knows what the refusal is about.
        quint8 kind = PreparedItem::Text;
        QRectF rect{10, 10, 50, 5};
        qint32 style = 0;
        quint32 lineCount = 1;
        double lineHeight = 4.2;
        quint8 valueType = 5; // text
        QString format;
        quint8 frame = 0;
        quint8 lineStyle = 0;
        QByteArray png;
    };
    void item(const Item& it) {
        s << it.kind << it.rect << false << it.style << it.lineCount;
        // The stated count goes into the file unchanged, but at most two lines follow it. Up to 2
        // the file is consistent; 0xfffffff0 makes it promise some four billion lines without this
        // helper writing them.
        for (quint32 i = 0; i < std::min<quint32>(it.lineCount, 2); ++i)
            s << QStringLiteral("satır");
        s << it.lineHeight << 0.5 << it.valueType;
        // What follows the type depends on it: a 64-bit integer for 4, nothing for 0, a string
        // otherwise. An unknown type such as 8 is also given a string, and the reader is expected
        // to stop at the type.
        if (it.valueType == 4)
            s << qint64(10000);
        else if (it.valueType != 0)
            s << QStringLiteral("satır");
        s << it.format << it.frame << 0.2 << QColor(Qt::black) << QColor() << true << it.lineStyle << it.png;
    }
    void outline(qint32 page, double top, qint32 level) {
        // Writes the count as well as the one entry, so it stands in place of the outline's count
        // and can be called only once for a file.
        s << quint32(1) << QStringLiteral("Borçlu") << page << top << level;
    }

    // The file: magic, version 2, the body packed; `statedLength` stands in for the body's length.
    QByteArray file(qint64 statedLength = -1) const {
        // qCompress puts the unpacked length in front of the packed data as four big-endian bytes.
        // Overwriting just those makes the length untrue and leaves the data itself whole. The
        // parameter is 64 bits wide so that -1 can mean "leave it" while every 32-bit length can
        // still be stated.
        QByteArray packed = qCompress(body);
        if (statedLength >= 0)
            qToBigEndian(static_cast<quint32>(statedLength), packed.data());
        QByteArray out;
        QDataStream o(&out, QIODevice::WriteOnly);
        // Streaming the array puts its own length before it, so the file holds two lengths: that
        // of the packed bytes, which is true here, and the unpacked one inside them.
        o << quint32(0x54525048) << quint32(2) << packed;
        return out;
    }
};

// The message with which reading `file` is refused; empty when it reads.
QString preparedRefusal(const QByteArray& file) {
    QBuffer b;
    b.setData(file);
    b.open(QIODevice::ReadOnly);
    try {
        // A failure other than TemplateError, such as one to allocate memory for a false count,
        // isn't caught here and fails the test.
        PreparedReport::load(b);
    } catch (const TemplateError& e) {
        return e.message();
    }
    return {};
}

// A file of one style and one page holding `it`, followed by `tail` (the outline, and what
// follows it).
QByteArray onePage(const FileWriter::Item& it, const std::function<void(FileWriter&)>& tail = {},
                   QSizeF size = {210, 297}) {
    FileWriter w;
    w.s << QStringLiteral("Başlık") << quint32(1);
    w.style();
    w.s << quint32(1);
    w.page(size, 1);
    w.item(it);
    // Without a tail the outline is a count of zero, which ends the body. A tail has to write the
    // outline's count itself, even when it only means to add something after it.
    if (tail)
        tail(w);
    else
        w.s << quint32(0);
    return w.file();
}

TEST(PreparedReportFile, RefusesEveryBentFieldNamingIt) {
    // If the helper and the format drift apart, this fails first; the refusals below would
    // otherwise prove nothing about the field that was bent.
    EXPECT_EQ(preparedRefusal(onePage({})), QString()); // the writer above writes the format
    using Item = FileWriter::Item;
    // Applies one change to an item that reads and wraps it in a file that reads, so the change is
    // the only thing wrong.
    auto item = [](auto change) {
        Item it;
        change(it);
        return onePage(it);
    };
    FileWriter noPages;
    noPages.s << QString() << quint32(0) << quint32(0) << quint32(0);
    FileWriter manyStyles;
    // The count is followed by no styles at all. The refusal has to name the number, so the reader
    // must judge it before it makes room for, or reads, that many.
    manyStyles.s << QString() << quint32(0x7fffffff);
    FileWriter badAlignment;
    badAlignment.s << QString() << quint32(1);
    badAlignment.style(10, 9);
    FileWriter badColour;
    badColour.s << QString() << quint32(1);
    badColour.style(10, 0, 42);
    FileWriter tinyFont;
    tinyFont.s << QString() << quint32(1);
    tinyFont.style(0);

    const struct {
        // Places in the messages count from 1, while indexes in the file count from 0. With one
        // style and one page, style 1 and outline page 1 are the first that don't exist. The false
        // picture begins like a PNG and sits in a text item, so neither its first bytes nor the
        // item's kind may spare it from being decoded. The last case is a complete body with one
        // byte after it.
        QByteArray file;
        const char* expected;
    } cases[] = {
        {noPages.file(), "sayfası yok"},
        {manyStyles.file(), "yazı biçimi sayısı"},
        {badAlignment.file(), "1. yazı biçimi"},
        {badColour.file(), "1. yazı biçimi"},
        {tinyFont.file(), "1. yazı biçimi"},
        {onePage({}, {}, QSizeF(0, 297)), "1. sayfa: boyut"},
        {onePage({}, {}, QSizeF(210, std::nan(""))), "1. sayfa: boyut"},
        {onePage({}, {}, QSizeF(210, 1e9)), "1. sayfa: boyut"},
        {item([](Item& i) { i.kind = 9; }), "1. sayfa, 1. nesne: bilinmeyen nesne türü"},
        {item([](Item& i) { i.rect.setWidth(std::numeric_limits<double>::infinity()); }), "1. nesne: konum"},
        {item([](Item& i) { i.rect.moveLeft(-1e7); }), "1. nesne: konum"},
        {item([](Item& i) { i.style = 1; }), "1. nesne: yazı biçimi yok"},
        {item([](Item& i) { i.style = -1; }), "1. nesne: yazı biçimi yok"},
        {item([](Item& i) { i.lineCount = 0xfffffff0; }), "1. nesne: satırlar"},
        {item([](Item& i) { i.lineHeight = -1; }), "1. nesne: satır yüksekliği"},
        {item([](Item& i) { i.valueType = 8; }), "1. nesne: değer"},
        {item([](Item& i) { i.format = QStringLiteral("number:99"); }), "1. nesne: görüntü biçimi"},
        {item([](Item& i) { i.frame = 16; }), "1. nesne: çerçeve"},
        {item([](Item& i) { i.lineStyle = 3; }), "1. nesne: çizgi biçimi"},
        {item([](Item& i) { i.png = "\x89PNG not a picture"; }), "1. nesne: resim okunamıyor"},
        {onePage({}, [](FileWriter& w) { w.outline(1, 0, 0); }), "içindekiler, 1. satır"},
        {onePage({}, [](FileWriter& w) { w.outline(0, 0, -1); }), "içindekiler, 1. satır"},
        {onePage({}, [](FileWriter& w) { w.outline(0, std::nan(""), 0); }), "içindekiler, 1. satır"},
        {onePage({}, [](FileWriter& w) { w.s << quint32(0x10000000); }), "içindekiler"},
        {onePage({}, [](FileWriter& w) { w.s << quint32(0) << quint8(0); }), "fazladan veri"},
    };
    for (const auto& c : cases) {
        const QString message = preparedRefusal(c.file);
        EXPECT_TRUE(message.startsWith(QStringLiteral("hazır rapor dosyası bozuk: ")) &&
                    message.contains(QString::fromUtf8(c.expected)))
            << c.expected << " -> " << message.toStdString();
    }

    // The packed body's stated length is a promise: neither more nor less, nor beyond any report.
    FileWriter w;
    // No styles, one page without items and an empty outline: the smallest body here that reads.
    // It needs no style because no item refers to one.
    w.s << QString() << quint32(0) << quint32(1);
    w.page({210, 297}, 0);
    w.s << quint32(0);
    EXPECT_EQ(preparedRefusal(w.file()), QString());
    for (const qint64 stated : {qint64(w.body.size()) - 1, qint64(w.body.size()) + 1, qint64(0xfffffff0)})
        EXPECT_TRUE(preparedRefusal(w.file(stated)).contains(QStringLiteral("açılamıyor"))) << stated;
}

TEST(PreparedReportFile, AReportWithoutPagesIsNotWritten) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // The reader refuses a file without pages, so the writer must not produce one.
    EXPECT_THROW(PreparedReport().save(b), TemplateError);
}

// A prepared report written and read back; the message with which it is refused, or empty.
QString roundTripRefusal(const PreparedReport& report, PreparedReport* back = nullptr) {
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    // Saving stands outside the try block on purpose of its callers: a refusal to write is thrown
    // on to the test, while a refusal to read is returned as a message, so the two can't be
    // mistaken for each other.
    report.save(b);
    // Saving leaves the buffer's position at its end, and loading would find nothing there.
    b.seek(0);
    try {
        PreparedReport loaded = PreparedReport::load(b);
        // `back` is set only when the report reads; after a refusal it keeps what it held.
        if (back)
            *back = std::move(loaded);
    } catch (const TemplateError& e) {
        return e.message();
    }
    return {};
}

PreparedItem pictureItem(const QImage& picture) {
    // No style is set, and the reports made of these items have no styles either: a picture reads
    // without one.
    PreparedItem it;
    it.kind = PreparedItem::Picture;
    it.rect = QRectF(10, 10, 50, 30);
    it.setPicture(picture);
    return it;
}

TEST(PreparedReportFile, ABodyThatWouldUnpackFarBeyondItsFileIsRefusedBeforeItIsUnpacked) {
    // 256 MB of zeros pack into some 256 kB.
    const QByteArray file = report_tests::packedPreparedFile({}, QByteArray(1 << 20, '\0'), 256);
    ASSERT_LT(file.size(), 1 << 20);
    const QString message = preparedRefusal(file);
    EXPECT_TRUE(message.contains(QStringLiteral("sıkıştırılmış veri açılamıyor: açılınca 256 MB olacak")))
        << message.toStdString();

    // A small report packs as tightly as it likes: one word repeated over megabytes reads.
    PreparedReport words;
    words.styles.push_back({});
    words.pages.push_back({QSizeF(210, 297), {}});
    PreparedItem text;
    text.rect = QRectF(10, 10, 190, 270);
    // Each line has 48 letters, 96 bytes and 4 for its length, so 40000 of them make a body of 4
    // MB. The repetition packs very tightly, and a limit on the ratio alone would refuse it.
    text.lines = QStringList(40000, QStringLiteral("kelime kelime kelime kelime kelime kelime kelime"));
    words.pages[0].items.push_back(text);
    PreparedReport back;
    EXPECT_EQ(roundTripRefusal(words, &back), QString());
    ASSERT_EQ(back.pageCount(), 1);
    EXPECT_EQ(back.pages[0].items[0].lines.size(), 40000);
}

// A file of one page holding one text of `lines` empty lines (a multiple of 1024): each line is
// four bytes of the body, and some thousand of them pack into a byte of the file.
QByteArray emptyLinesFile(quint32 lines) {
    FileWriter head;
    head.s << QStringLiteral("Başlık") << quint32(1);
    head.style();
    head.s << quint32(1);
    head.page({210, 297}, 1);
    // The head stops right after the number of lines, so the zeros that follow are read as the
    // lines: four zero bytes are the length of an empty string.
    head.s << quint8(PreparedItem::Text) << QRectF(10, 10, 50, 5) << false << qint32(0) << lines;
    FileWriter tail; // the rest of the text, as FileWriter::item writes it, and no outline
    tail.s << 4.2 << 0.5 << quint8(0) << QString() << quint8(0) << 0.2 << QColor(Qt::black) << QColor()
           << true << quint8(0) << QByteArray() << quint32(0);
    // 4096 zero bytes are 1024 lines, which is why `lines` has to be a multiple of 1024; the
    // division would drop a remainder and the file would hold fewer lines than it states. For 15
    // << 20 lines the block is repeated 15360 times, a body of 60 MB.
    return report_tests::packedPreparedFile(head.body, QByteArray(4096, '\0'), lines / 1024, tail.body);
}

TEST(PreparedReportFile, AFileThatWouldTakeFarMoreMemoryThanItsSizeIsRefusedBeforeItIsTaken) {
    // Fifteen million empty lines, some 60 kB of file: they took some 400 MB.
    const QByteArray file = emptyLinesFile(15 << 20);
    ASSERT_LT(file.size(), 100 << 10);
    // The size is rounded up to whole KB, as the message does, so a file of 1025 bytes counts as 2
    // KB.
    EXPECT_EQ(
        preparedRefusal(file),
        QStringLiteral("hazır rapor dosyası açılamaz: %1 KB'lık dosya açılınca 64 MB'tan çok bellek tutacak")
            .arg((file.size() + 1023) / 1024));
    // A file of a few megabytes may take 128 times its size.
    EXPECT_EQ(PreparedReport::memoryAllowed(62 << 10), qint64{64} << 20);
    // 3 MB times 128 is 384 MB. The 62 KB above would come to less than 8 MB by that rule and are
    // given 64 MB instead, so small files have a fixed floor.
    EXPECT_EQ(PreparedReport::memoryAllowed(3 << 20), qint64{384} << 20);
    // The same lines fewer: the file reads.
    PreparedReport back;
    QBuffer b;
    b.setData(emptyLinesFile(1 << 20));
    b.open(QIODevice::ReadOnly);
    // An assertion that ends the test, because the next line indexes the first page and would
    // reach into an empty report.
    ASSERT_NO_THROW(back = PreparedReport::load(b));
    EXPECT_EQ(back.pages[0].items[0].lines.size(), 1 << 20);

    // A report that such a file would hold is not written: two million letters, one a line.
    PreparedReport letters;
    letters.styles.push_back({});
    letters.pages.push_back({QSizeF(210, 297), {}});
    PreparedItem text;
    text.rect = QRectF(10, 10, 1, 270);
    // Here the list shares one string, but once read back each line would be a string of its own
    // with its own memory, and it is that the writer has to reckon with.
    text.lines = QStringList(2'000'000, QStringLiteral("a"));
    letters.pages[0].items.push_back(text);
    try {
        // The refusal comes from saving, which this helper lets through, so it arrives in the
        // catch below and not as a returned message.
        roundTripRefusal(letters);
        ADD_FAILURE() << "written";
    } catch (const TemplateError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("hazır rapor yazılamadı: açılınca ")) &&
                    e.message().endsWith(QStringLiteral("dosya en çok 64 MB tutabilir")))
            << e.message().toStdString();
    }
}

TEST(PreparedReportFile, TextsSharingALongDisplayFormatAreWrittenAndReadBack) {
    // The format is the style's, kept once however many texts show it: forty thousand texts
    // sharing one of a thousand letters read back from the file the writer wrote.
    const QString format = QStringLiteral("date:") + QString(1000, QLatin1Char('d'));
    PreparedReport list;
    TextStyle st;
    st.format = format;
    list.styles.push_back(st);
    list.pages.push_back({QSizeF(210, 297), {}});
    constexpr int Texts = 40000;
    for (int i = 0; i < Texts; ++i) {
        PreparedItem text;
        // The remainder keeps the top between 0 and 249 mm, so each text lies within the page of
        // 297 mm.
        text.rect = QRectF(10, i % 250, 50, 5);
        text.lines = QStringList{QString::number(i)};
        list.pages[0].items.push_back(text);
    }
    PreparedReport back;
    EXPECT_EQ(roundTripRefusal(list, &back), QString());
    ASSERT_EQ(back.pageCount(), 1);
    ASSERT_EQ(back.pages[0].items.size(), size_t{Texts});
    // The format is looked up through the last item's own style number, so the link from item to
    // style is checked along with the style.
    EXPECT_EQ(back.styles[static_cast<size_t>(back.pages[0].items.back().style)].format, format);
}

TEST(PreparedReportFile, APictureOnEveryPageIsDecodedOnceAndThePicturesStayWithinBounds) {
    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    PreparedReport shared;
    for (int i = 0; i < 3; ++i)
        shared.pages.push_back({QSizeF(210, 297), {pictureItem(logo)}});
    PreparedReport back;
    ASSERT_EQ(roundTripRefusal(shared, &back), QString());
    ASSERT_EQ(back.pageCount(), 3);
    EXPECT_EQ(back.pages[0].items[0].picture(), logo);
    // Images have the same cache key only when they share their data. Two decoded separately would
    // be equal in their pixels and still differ here, so this shows that the picture was decoded
    // once.
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(back.pages[i].items[0].picture().cacheKey(), back.pages[0].items[0].picture().cacheKey());

    // Two distinct pictures of 100 MB each once decoded: a report holding them is not written. A
    // file of some kilobytes holding them is refused at the first before it is decoded, as more
    // than such a file may take; one of some megabytes (its title a text that packs no tighter)
    // at the second, as more than the pictures of any file may take.
    PreparedReport large;
    QString title;
    // The fixed seed gives the same title on each run. The letters come from 20480 values, over 14
    // bits each, so 1.2 million of them can't pack below about 2.1 MB. At 128 times its size the
    // file may then take more than 256 MB, and the limit on pictures is the one it meets.
    QRandomGenerator letters(29);
    for (int i = 0; i < 1200000; ++i)
        title += QChar(static_cast<char16_t>(0x4e00 + letters.bounded(0x5000)));
    FileWriter small, big;
    small.s << QString();
    big.s << title;
    for (FileWriter* file : {&small, &big}) {
        file->s << quint32(1);
        file->style();
        file->s << quint32(1);
        // Both files state two items on their page; the loop over the shades below writes exactly
        // those two into each.
        file->page({210, 297}, 2);
    }
    // The shades make the pictures differ. Two equal ones could be shared and counted once: 5000 ×
    // 5000 dots of 4 bytes are 100 MB, within the limit of 128 MB, and only the second distinct
    // picture passes it.
    for (const int shade : {0, 1}) {
        QImage scan(5000, 5000, QImage::Format_RGB32);
        scan.fill(QColor(shade, shade, shade));
        large.pages.push_back({QSizeF(210, 297), {pictureItem(scan)}});
        FileWriter::Item it;
        it.kind = PreparedItem::Picture;
        QBuffer png(&it.png);
        png.open(QIODevice::WriteOnly);
        ASSERT_TRUE(scan.save(&png, "PNG"));
        small.item(it);
        big.item(it);
    }
    small.s << quint32(0);
    big.s << quint32(0);
    try {
        roundTripRefusal(large);
        ADD_FAILURE() << "written";
    } catch (const TemplateError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("hazır rapor yazılamadı: resimler açılınca 128 MB sınırını aşıyor"));
    }
    const QByteArray smallFile = small.file();
    // Makes sure that the file is small enough for the fixed 64 MB to apply, which the first
    // picture of 100 MB alone exceeds.
    ASSERT_LT(smallFile.size(), 1 << 20);
    EXPECT_EQ(
        preparedRefusal(smallFile),
        QStringLiteral("hazır rapor dosyası açılamaz: %1 KB'lık dosya açılınca 64 MB'tan çok bellek tutacak")
            .arg((smallFile.size() + 1023) / 1024));
    const QByteArray bigFile = big.file();
    // Makes sure of the opposite: above 2 MB the file's allowance is over 256 MB, so both pictures
    // would fit it and the refusal must come from the limit on pictures.
    ASSERT_GT(bigFile.size(), 2 << 20);
    const QString message = preparedRefusal(bigFile);
    EXPECT_TRUE(
        message.contains(QStringLiteral("1. sayfa, 2. nesne: resimler açılınca 128 MB sınırını aşıyor")))
        << message.toStdString();
}

TEST(PictureExport, APageTooLargeForAPictureIsRefusedNamingItBeforeAnyFileIsWritten) {
    // At 150 dots per inch the second page would take 59055 × 59055 dots (14 GB).
    PreparedReport r;
    r.styles.push_back({});
    r.pages.push_back({QSizeF(210, 297), {}});
    // 10000 mm / 25.4 × 150 is 59055 dots a side, some 3.5 thousand million in all against the 40
    // million allowed.
    r.pages.push_back({QSizeF(10000, 10000), {}});
    const QTemporaryDir dir;
    const ImageExport png(ImageExport::Format::Png);
    try {
        png.exportTo(r, dir.filePath(QStringLiteral("rapor.png")));
        ADD_FAILURE() << "exported";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(
            "2. sayfa resim olarak çok büyük: 10000 × 10000 mm, 150 dpi ile 59055 × 59055 nokta; "
            "bir sayfanın resmi en çok 40 milyon nokta olabilir")))
            << e.message().toStdString();
    }
    // The first page would fit, yet it must not be there either: the sizes of all pages have to be
    // judged before the first picture is written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    // Drawing a page directly has the same limit. The index counts from 0, so 1 is the page the
    // message calls the second.
    EXPECT_THROW(renderPageImage(r, 1, 150), ReportError);
    // A page of A0 at 150 dots per inch is drawn.
    r.pages[1].size = QSizeF(841, 1189);
    // 4967 × 7022 is just under 35 million dots, within the limit; the sides are 4966.5 and 7021.7
    // rounded.
    EXPECT_EQ(renderPageImage(r, 1, 150).size(), QSize(4967, 7022));
}

// The lines the toolkit's own line breaking makes of `text` in a box `widthMm` wide, measured as the
// layout measures (its fonts at 1200 dots per inch).
QStringList toolkitLines(const QString& text, const FontSpec& spec, double widthMm) {
    // The image is never drawn on. It only gives the text layout its resolution, and it is
    // declared first because the layout keeps using it.
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    QTextLayout layout(text, makeFont(spec), &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Millimetres become dots at 1200 to the inch: 20 mm are about 945. The width is held to
        // at least 0.1 mm, so the test's 0.01 mm is measured as 0.1.
        line.setLineWidth(std::max(widthMm, 0.1) / 25.4 * 1200);
        lines << text.mid(line.textStart(), line.textLength());
        // All trailing spaces go, not only one, so that the lines compare with those of the
        // layout. An emptied line ends the loop, as it no longer ends in a space.
        while (lines.back().endsWith(QLatin1Char(' ')))
            lines.back().chop(1);
    }
    layout.endLayout();
    return lines;
}

TEST(LongWord, IsBrokenAsTheToolkitBreaksItInOnePassOverTheText) {
    // The toolkit looks at the whole rest of a word for each line it breaks inside it: a word of a
    // megabyte took hours. The layout breaks such words itself, to the same lines.
    const QString word = QStringLiteral("ÇokUzunBirKelime0123456789").repeated(20);
    const QString figure = QStringLiteral("1.234.567,89").repeated(30);
    // The long word stands alone, between shorter words and next to another long one, and a long
    // figure with points and commas stands between double spaces. These are the places where
    // breaking inside a word meets breaking at its edges.
    const QString texts[] = {word, QStringLiteral("Borçlu Şükrü ") + word + QStringLiteral(" son söz."),
                             QStringLiteral("a  b ") + figure + QStringLiteral("  c"),
                             word + QStringLiteral(" ") + word};
    // The widths run from one too narrow for a letter to one that holds several words, and every
    // text is compared line by line in both fonts.
    for (const FontSpec& font : {FontSpec{}, FontSpec{QStringLiteral("DejaVu Serif"), 7.5, true}})
        for (const QString& text : texts)
            for (const double width : {0.01, 3.0, 20.0, 77.7})
                EXPECT_EQ(breakText(text, font, width, true).toList(), toolkitLines(text, font, width))
                    << width << " mm: " << text.left(40).toStdString();
}

// Every file under `folder`, by name.
QStringList filesIn(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    // Subfolders aren't entered, and a folder that doesn't exist gives an empty list, not an
    // error, so the callers have to check that they got something.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    // A file that can't be opened counts as empty input.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FuzzInputs, TheInputsThatOnceCrashedATargetAreReadOrRefused) {
    const struct {
        const char* target;
        bool (*run)(const QByteArray&);
    } targets[] = {{"report-template", report_fuzz::readTemplateInput},
                   {"report-expression", report_fuzz::evaluateExpressionInput},
                   {"report-prepared", report_fuzz::readPreparedInput},
                   {"report-render", report_fuzz::renderReportInput}};
    // Counted because a wrong folder would leave the loops with nothing to run. The lower bound of
    // 7 lets new inputs be added without a change here.
    int inputs = 0;
    for (const auto& t : targets)
        for (const QString& path : filesIn(sourceDir() + QStringLiteral("/tests/report/fuzz-regressions/") +
                                           QLatin1String(t.target))) {
            SCOPED_TRACE(path.toStdString());
            // Whether the input was taken or refused doesn't matter, so the result is dropped. A
            // crash would end the whole test program, and the trace only helps with an exception.
            EXPECT_NO_THROW(t.run(contents(path)));
            ++inputs;
        }
    EXPECT_GE(inputs, 7);
}

TEST(FuzzInputs, EverySeedFileIsTakenAsItStands) {
    const struct {
        const char* target;
        bool (*run)(const QByteArray&);
    } targets[] = {{"report-template", report_fuzz::readTemplateInput},
                   {"report-prepared", report_fuzz::readPreparedInput},
                   {"report-render", report_fuzz::renderReportInput}};
    for (const auto& t : targets) {
        const QStringList seeds =
            filesIn(sourceDir() + QStringLiteral("/fuzz/seeds/") + QLatin1String(t.target));
        // Checked for each target by itself, so that one without seeds isn't hidden by the others.
        EXPECT_FALSE(seeds.isEmpty()) << t.target;
        // Unlike the inputs above, each seed must be accepted, not merely survived. A change of
        // format that makes the readers refuse old files therefore calls for new seeds.
        for (const QString& path : seeds)
            EXPECT_TRUE(t.run(contents(path))) << path.toStdString();
    }
}

} // namespace

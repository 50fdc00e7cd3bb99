/*
 * Turns the XML text of a report template into a ReportDefinition and back. Reading goes from
 * parseTemplate down through readDocument to one reader per element; each takes its attributes
 * through Attrs, consumes its element up to the end tag and throws TemplateError on the first
 * thing it does not know. parseTemplate adds the source name and line to whatever was thrown, so
 * the lower readers give just the place within the report. Writing mirrors this: serializeTemplate
 * leaves out many values that equal the readers' defaults, so a default changed on one side must
 * change on the other. The name tables below serve both directions, and writeTemplate reads its
 * own output once before it saves.
 */
#include "platform/report/Template.h"

#include "platform/sys/SaveFile.h"
#include "platform/sys/SystemCause.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace report {
namespace {

// A paper name as the template spells it, with Qt's identifier from which setPaper gets the
// measurements.
struct PaperName {
    const char* name;
    QPageSize::PageSizeId id;
};
// Names are compared exactly, so "a4" is refused. "Custom" is not in this table because it has no
// fixed size; readPage and setPaper deal with it apart.
const PaperName Papers[] = {{"A3", QPageSize::A3},         {"A4", QPageSize::A4},
                            {"A5", QPageSize::A5},         {"B5", QPageSize::B5},
                            {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};

// Used by bandTypeFrom for reading and bandTypeName for writing and labels. A band type without a
// row here would be written with an empty type, which the reader refuses.
const struct {
    BandType type;
    const char* name;
} BandNames[] = {{BandType::ReportTitle, "reportTitle"}, {BandType::PageHeader, "pageHeader"},
                 {BandType::GroupHeader, "groupHeader"}, {BandType::MasterData, "masterData"},
                 {BandType::DetailData, "detailData"},   {BandType::GroupFooter, "groupFooter"},
                 {BandType::PageFooter, "pageFooter"},   {BandType::Summary, "summary"}};

// The bits of PreviewOptions::buttons by name. Names may be read in any order, but they are
// written in the order of this table.
const struct {
    unsigned flag;
    const char* name;
} ButtonNames[] = {{PbPrint, "print"},         {PbOpen, "open"},
                   {PbSave, "save"},           {PbExport, "export"},
                   {PbZoom, "zoom"},           {PbFind, "find"},
                   {PbOutline, "outline"},     {PbPageSetup, "pageSetup"},
                   {PbTools, "tools"},         {PbEdit, "edit"},
                   {PbNavigator, "navigator"}, {PbQuickExport, "quickExport"},
                   {PbClose, "close"},         {PbFullScreen, "fullScreen"},
                   {PbEmail, "email"}};

const struct {
    int flag;
    const char* name;
} SideNames[] = {{FrameLeft, "left"}, {FrameTop, "top"}, {FrameRight, "right"}, {FrameBottom, "bottom"}};

// Shared by lineStyleFrom and lineStyleName, so a style added here can be both read and written.
const struct {
    LineStyle style;
    const char* name;
} LineStyleNames[] = {{LineStyle::Solid, "solid"}, {LineStyle::Dash, "dash"}, {LineStyle::Dot, "dot"}};

QString lineStyleName(LineStyle style) {
    for (const auto& n : LineStyleNames)
        if (n.style == style)
            return QLatin1String(n.name);
    // A style without a row gives an empty string, which lineStyleFrom would read back as solid.
    return {};
}

// An error about an element the reader has already passed: it names the element's own line.
class ErrorAtLine : public TemplateError {
public:
    // The line travels apart from the message, because parseTemplate puts the source name and line
    // in front of the text.
    ErrorAtLine(const QString& message, qint64 line) : TemplateError(message), line_(line) {}
    qint64 line() const { return line_; }

private:
    qint64 line_;
};

// Reads the attributes of one element with typed accessors; every bad value is a TemplateError.
// It notes each attribute the reader asks for, and refuseUnread() refuses every attribute nobody
// asked for (a misspelt "visibel"): an attribute is known by being read, so a new one needs no list
// of its own. Every reader calls refuseUnread() when it has finished its element.
class Attrs {
public:
    // Copies the attributes, the element's name and the line at once, because the stream reader
    // moves on to the children while this object is still in use. Errors raised after the children
    // were read thus still point at the start tag.
    Attrs(const QXmlStreamReader& xml, const QString& where)
        : a_(xml.attributes()), where_(where), element_(xml.name().toString()), line_(xml.lineNumber()) {}
    // A copy would keep its own list of the attributes asked for, and each of the two would then
    // see the other's reads as unknown attributes.
    Attrs(const Attrs&) = delete;
    Attrs& operator=(const Attrs&) = delete;
    // In debug builds this catches a reader that forgot refuseUnread(). When an exception is
    // unwinding the stack the call was rightly not reached, so the check lets that case pass.
    ~Attrs() { Q_ASSERT_X(checked_ || std::uncaught_exceptions() > 0, "Attrs", "refuseUnread() not called"); }

    // The fallback stands for a missing attribute, not for an empty one: caption="" gives an empty
    // string whatever the fallback is.
    QString text(const char* name, const QString& fallback = {}) const {
        return has(name) ? a_.value(QLatin1String(name)).toString() : fallback;
    }
    // Asking is what makes an attribute known, whether it is present or not. For this reason the
    // typed accessors go through here before they return a fallback.
    bool has(const char* name) const {
        read_.insert(QLatin1String(name));
        return a_.hasAttribute(QLatin1String(name));
    }
    // A finite number within ±MaxLength.
    double number(const char* name, double fallback) const {
        // A missing attribute gives the fallback without any check. The overload with bounds does
        // check it, so a fallback passed there must lie within them.
        if (!has(name))
            return fallback;
        bool ok = false;
        // The conversion uses the C locale, so "12.5" is read and "12,5" is refused.
        const double d = text(name).trimmed().toDouble(&ok);
        // The text "nan" converts successfully, and a NaN would slip through the bounds check of
        // the other overload since both comparisons with it are false. It has to be stopped here.
        if (!ok || !std::isfinite(d) || std::fabs(d) > MaxLength)
            bad(name);
        return d;
    }
    // A number within [min, max].
    double number(const char* name, double fallback, double min, double max) const {
        // Both bounds are allowed values. A caller that must exclude a bound, such as a zoom of 0,
        // tests that itself.
        const double d = number(name, fallback);
        if (d < min || d > max)
            bad(name);
        return d;
    }
    bool flag(const char* name, bool fallback) const {
        if (!has(name))
            return fallback;
        // Case and surrounding spaces are ignored, so " Yes " is true. A flag that is present but
        // empty matches neither list and is refused.
        const QString v = text(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
            return false;
        bad(name);
    }
    QColor color(const char* name, const QColor& fallback) const {
        if (!has(name))
            return fallback;
        const QString v = text(name).trimmed();
        // "none" and an empty value both give an invalid QColor, which stands for no colour. This
        // differs from a missing attribute: for a text's colour, color="none" gives no colour
        // while leaving it out gives black.
        if (v.isEmpty() || v == QLatin1String("none"))
            return {};
        QColor c = QColor::fromString(v);
        if (!c.isValid())
            bad(name);
        return c;
    }
    // Does not return, so the accessors and converters can end with it instead of a return value.
    // A missing attribute is quoted as an empty value.
    [[noreturn]] void bad(const char* name) const {
        throw ErrorAtLine(QStringLiteral("%1: \"%2\" niteliğinin değeri geçersiz: \"%3\"")
                              .arg(where_, QLatin1String(name), text(name)),
                          line_);
    }
    // Refuses the first attribute of the element that was never asked for.
    void refuseUnread() {
        checked_ = true;
        // Names the element in the message unless where_ already does. With where_ "<query>" the
        // text is: <query>: bilinmeyen nitelik "x". With a page and band as where_, it is: sayfa
        // A, bant B: <text> öğesinde bilinmeyen nitelik "x".
        const QString element = QLatin1Char('<') + element_ + QLatin1Char('>');
        for (const QXmlStreamAttribute& attribute : a_)
            if (!read_.contains(attribute.qualifiedName().toString()))
                throw ErrorAtLine(
                    QStringLiteral("%1: %2bilinmeyen nitelik \"%3\"")
                        .arg(where_, where_ == element ? QString() : element + QStringLiteral(" öğesinde "),
                             attribute.qualifiedName().toString()),
                    line_);
    }

private:
    QXmlStreamAttributes a_;
    QString where_;
    QString element_;
    qint64 line_;
    // Mutable because the accessors are const, and the converters that take a const Attrs must be
    // able to note their reads too.
    mutable QSet<QString> read_;
    bool checked_ = false;
};

// Case does not matter, so "MASTERDATA" is accepted. A missing type arrives as an empty name,
// matches no row and is refused. The plain TemplateError is enough here, since the reader still
// stands at the band's start tag.
BandType bandTypeFrom(const QString& name, const QString& where) {
    for (const auto& b : BandNames)
        if (sameName(name, QString::fromLatin1(b.name)))
            return b.type;
    throw TemplateError(QStringLiteral("%1: bilinmeyen bant türü \"%2\"").arg(where, name));
}

// Takes the value from the caller and needs the Attrs just for the error. Values are matched
// exactly, without trimming; a missing or empty one means left.
HAlign halignFrom(const QString& v, const Attrs& a) {
    if (v.isEmpty() || v == QLatin1String("left"))
        return HAlign::Left;
    if (v == QLatin1String("center"))
        return HAlign::Center;
    if (v == QLatin1String("right"))
        return HAlign::Right;
    if (v == QLatin1String("justify"))
        return HAlign::Justify;
    a.bad("align");
}

VAlign valignFrom(const QString& v, const Attrs& a) {
    if (v.isEmpty() || v == QLatin1String("top"))
        return VAlign::Top;
    if (v == QLatin1String("center"))
        return VAlign::Center;
    if (v == QLatin1String("bottom"))
        return VAlign::Bottom;
    a.bad("valign");
}

// The attribute's name is a parameter because a line calls it "style" while framed objects call it
// "frameStyle".
LineStyle lineStyleFrom(const Attrs& a, const char* attribute) {
    const QString v = a.text(attribute).trimmed();
    if (v.isEmpty())
        return LineStyle::Solid;
    for (const auto& n : LineStyleNames)
        if (v == QLatin1String(n.name))
            return n.style;
    a.bad(attribute);
}

// Sides may be separated by spaces or commas: "left, top" gives FrameLeft | FrameTop. A side named
// twice changes nothing. "none" and "all" count only when they stand alone, so "left none" is
// refused.
int frameFrom(const QString& v, const Attrs& a) {
    const QString t = v.trimmed();
    if (t.isEmpty() || t == QLatin1String("none"))
        return FrameNone;
    if (t == QLatin1String("all"))
        return FrameAll;
    int sides = 0;
    for (const QString& part : t.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
        bool found = false;
        for (const auto& s : SideNames)
            if (part == QLatin1String(s.name)) {
                sides |= s.flag;
                found = true;
            }
        if (!found)
            a.bad("frame");
    }
    return sides;
}

// Gives text that frameFrom reads back to the same sides; the left and top flags together become
// "left top".
QString frameName(int sides) {
    if (sides == FrameNone)
        return QStringLiteral("none");
    if (sides == FrameAll)
        return QStringLiteral("all");
    QStringList parts;
    for (const auto& s : SideNames)
        if (sides & s.flag)
            parts << QLatin1String(s.name);
    return parts.join(QLatin1Char(' '));
}

// The text content of the current element; no child elements allowed.
QString elementText(QXmlStreamReader& xml, const QString& where) {
    // Leaves the reader on the element's end tag, which is where the loops of the callers need it.
    // The element's attributes are no longer available from the reader after this, so an Attrs
    // must be built before the call.
    const QString t = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml.hasError())
        throw TemplateError(QStringLiteral("%1: %2").arg(where, xml.errorString()));
    return t;
}

// Sets the frame even when the attribute is missing (to FrameNone), while width and colour keep
// what the object already holds. An object kind with another default frame must restore it after
// this call, as <rect> does.
void readFrameAndFill(const Attrs& a, ViewObject& o) {
    o.frame = frameFrom(a.text("frame"), a);
    o.frameWidth = a.number("frameWidth", o.frameWidth, 0, MaxLength);
    o.frameColor = a.color("frameColor", o.frameColor);
    o.lineStyle = lineStyleFrom(a, "frameStyle");
    o.fill = a.color("fill", QColor());
}

void readGeometry(const Attrs& a, ViewObject& o) {
    o.rect = QRectF(a.number("left", 0), a.number("top", 0), a.number("width", 0), a.number("height", 0));
}

// The reader must stand on the object's start tag and is left on its end tag. All attributes are
// taken before the content is read, and those left unasked are refused at the end, whatever the
// kind.
ViewObject readObject(QXmlStreamReader& xml, const QString& where) {
    ViewObject o;
    const QString tag = xml.name().toString();
    Attrs a(xml, where);
    // Name and visibility belong to all four kinds, so they are asked for before the kinds part.
    o.name = a.text("name");
    o.visible = a.text("visible");
    if (tag == QLatin1String("text")) {
        o.kind = ObjectKind::Text;
        readGeometry(a, o);
        // The fallbacks come from the freshly built object, so ViewObject holds these defaults in
        // one place. writeObject compares against another fresh ViewObject to decide what to leave
        // out.
        o.font.family = a.text("font", o.font.family);
        o.font.size = a.number("size", o.font.size, MinFontSize, MaxFontSize);
        o.font.bold = a.flag("bold", false);
        o.font.italic = a.flag("italic", false);
        o.font.underline = a.flag("underline", false);
        o.color = a.color("color", Qt::black);
        o.align = halignFrom(a.text("align"), a);
        o.valign = valignFrom(a.text("valign"), a);
        o.wordWrap = a.flag("wordWrap", true);
        o.autoHeight = a.flag("autoHeight", false);
        o.shrinkToFit = a.flag("shrinkToFit", false);
        o.minSize = a.number("minSize", o.minSize, MinFontSize, MaxFontSize);
        o.hideEmptyLines = a.flag("hideEmptyLines", false);
        o.format = a.text("format");
        o.padding = a.number("padding", o.padding, 0, MaxLength);
        o.caption = a.text("caption");
        readFrameAndFill(a, o);
        o.text = elementText(xml, where);
    } else if (tag == QLatin1String("picture")) {
        o.kind = ObjectKind::Picture;
        readGeometry(a, o);
        o.file = a.text("file");
        o.field = a.text("field");
        o.keepAspect = a.flag("keepAspect", true);
        readFrameAndFill(a, o);
        elementText(xml, where); // must be empty of elements
    } else if (tag == QLatin1String("line")) {
        o.kind = ObjectKind::Line;
        const double x1 = a.number("x1", 0), y1 = a.number("y1", 0);
        // A missing end coordinate takes the start's, so x1=10, y1=5, x2=100 alone is a horizontal
        // line. The rectangle is not normalised: x1=50, x2=10 is kept as left 50 with width -40,
        // and its right edge gives 10 again when written.
        o.rect = QRectF(QPointF(x1, y1), QPointF(a.number("x2", x1), a.number("y2", y1)));
        // For a line, "width" is the thickness of the stroke; its extent comes from the two end
        // points.
        o.frameWidth = a.number("width", o.frameWidth, 0, MaxLength);
        o.frameColor = a.color("color", Qt::black);
        o.lineStyle = lineStyleFrom(a, "style");
        elementText(xml, where);
    } else if (tag == QLatin1String("rect")) {
        o.kind = ObjectKind::Rect;
        readGeometry(a, o);
        o.frame = FrameAll;
        readFrameAndFill(a, o);
        // readFrameAndFill has set FrameNone if the attribute was missing, but a rectangle without
        // it has all its sides. The test keeps an explicit frame="none" as it was written.
        if (!a.has("frame"))
            o.frame = FrameAll;
        elementText(xml, where);
    } else {
        throw TemplateError(QStringLiteral("%1: bilinmeyen nesne türü <%2>").arg(where, tag));
    }
    // Must come after the branches, since what counts as known depends on which of them ran:
    // "caption" is accepted on <text> and refused on <line>.
    a.refuseUnread();
    return o;
}

// The reader must stand on the band's start tag. The order of the objects in the file is kept, and
// references to other bands, such as the group, are not looked up here because the rest of the
// page is not yet read.
Band readBand(QXmlStreamReader& xml, const QString& where) {
    Band b;
    Attrs a(xml, where);
    b.type = bandTypeFrom(a.text("type"), where);
    b.name = a.text("name");
    b.height = a.number("height", b.height, 0, MaxLength);
    b.dataset = a.text("dataset");
    b.condition = a.text("condition");
    b.group = a.text("group");
    b.outline = a.text("outline");
    b.sort = a.text("sort");
    b.distinct = a.text("distinct");
    b.visible = a.text("visible");
    b.totalsBy = a.text("totalsBy");
    b.splitTotals = a.flag("splitTotals", false);
    b.rowCaption = a.text("rowCaption");
    b.stretch = a.flag("stretch", false);
    b.fixed = a.flag("fixed", false);
    b.startNewPage = a.flag("startNewPage", false);
    b.printOnFirstPage = a.flag("printOnFirstPage", true);
    // An unnamed band is identified by its type as the file spells it, so a message begins like:
    // sayfa A, bant masterData.
    const QString bandWhere =
        where + QStringLiteral(", bant ") + (b.name.isEmpty() ? a.text("type") : b.name);
    // Stops at the band's own end tag because readObject consumes each child completely. It stops
    // on malformed XML too; that error remains in the reader until readDocument reports it.
    while (xml.readNextStartElement())
        b.objects.append(readObject(xml, bandWhere));
    a.refuseUnread();
    return b;
}

// A group footer that names its group is paired with the group header of that name: a name that
// no header of the page bears is a typing error, never a reason to pair it with another header.
void checkGroupNames(const PageDef& p, const QString& where, const std::vector<qint64>& lines) {
    // The vector lines runs parallel to the page's bands: entry i is the line on which band i
    // starts. The header is looked for in the whole page, so it may stand before or after the
    // footer. A footer that names no group is passed over.
    for (qsizetype i = 0; i < p.bands.size(); ++i) {
        const Band& footer = p.bands[i];
        if (footer.type != BandType::GroupFooter || footer.group.isEmpty())
            continue;
        const bool known = std::any_of(p.bands.begin(), p.bands.end(), [&](const Band& b) {
            return b.type == BandType::GroupHeader && sameName(b.name, footer.group);
        });
        if (!known)
            throw ErrorAtLine(QStringLiteral("%1, bant %2: \"%3\" adlı bir grup başlığı yok")
                                  .arg(where, bandLabel(footer), footer.group),
                              lines[static_cast<size_t>(i)]);
    }
}

// Reads the paper first, then the margins that must fit on it, then the bands, and checks the
// group names last, when all the headers of the page are known.
PageDef readPage(QXmlStreamReader& xml, const QString& where) {
    PageDef p;
    Attrs a(xml, where);
    p.name = a.text("name");
    const QString orientation = a.text("orientation", QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        a.bad("orientation");
    const QString paper = a.text("paper", QStringLiteral("A4"));
    if (paper == QLatin1String("Custom")) {
        p.paper = paper;
        p.landscape = orientation == QLatin1String("landscape");
        // Width and height are asked for just here, so on a named paper they are refused as
        // unknown: paper="A4" with width="210" is an error. The size is taken as written and not
        // turned by the orientation, so a landscape page gives its longer side as the width.
        p.size = QSizeF(a.number("width", 210), a.number("height", 297));
        if (p.size.width() <= 0)
            a.bad("width");
        if (p.size.height() <= 0)
            a.bad("height");
    } else {
        bool known = false;
        for (const auto& pn : Papers)
            known = known || paper == QLatin1String(pn.name);
        if (!known)
            a.bad("paper");
        p.setPaper(paper, orientation == QLatin1String("landscape"));
    }
    p.marginLeft = a.number("left", p.marginLeft);
    p.marginTop = a.number("top", p.marginTop);
    p.marginRight = a.number("right", p.marginRight);
    p.marginBottom = a.number("bottom", p.marginBottom);
    // Tested once paper and margins are both known, since neither shows by itself whether any room
    // is left. The reader has not moved from the page's start tag yet, so the error names the
    // right line.
    if (p.printableRect().width() <= 0 || p.printableRect().height() <= 0)
        throw TemplateError(QStringLiteral("%1: kenar boşlukları sayfadan büyük").arg(where));
    const QString pageWhere = QStringLiteral("sayfa ") + (p.name.isEmpty() ? QStringLiteral("?") : p.name);
    std::vector<qint64> bandLines;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("band"))
            throw TemplateError(
                QStringLiteral("%1: sayfada bilinmeyen öğe <%2>").arg(pageWhere, xml.name().toString()));
        // Noted before readBand moves the reader past the band. readBand either returns one band
        // or throws, so the two lists stay equal in length.
        bandLines.push_back(xml.lineNumber());
        p.bands.append(readBand(xml, pageWhere));
    }
    a.refuseUnread();
    checkGroupNames(p, pageWhere, bandLines);
    return p;
}

// A query without <sql> is accepted and keeps an empty statement. Whether the database and master
// it names exist is not checked while reading.
QueryDef readQuery(QXmlStreamReader& xml) {
    QueryDef q;
    Attrs a(xml, QStringLiteral("<query>"));
    q.name = a.text("name");
    q.database = a.text("database");
    q.master = a.text("master");
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("sql"))
            throw TemplateError(
                QStringLiteral("sorgu %1: bilinmeyen öğe <%2>").arg(q.name, xml.name().toString()));
        // Nothing is asked of this object; it is there so that an attribute on <sql> is refused
        // like an unknown one elsewhere.
        Attrs sql(xml, QStringLiteral("sorgu ") + q.name);
        q.sql = elementText(xml, q.name);
        sql.refuseUnread();
    }
    a.refuseUnread();
    return q;
}

void readPreview(QXmlStreamReader& xml, PreviewOptions& preview) {
    Attrs a(xml, QStringLiteral("<preview>"));
    // A missing attribute keeps the default buttons, while an empty one means no buttons.
    // serializeTemplate writes buttons="" for the second case, so the two must stay apart.
    if (a.has("buttons")) {
        preview.buttons = 0;
        for (const QString& b :
             a.text("buttons").split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            bool found = false;
            for (const auto& bn : ButtonNames)
                if (sameName(b, QString::fromLatin1(bn.name))) {
                    preview.buttons |= bn.flag;
                    found = true;
                }
            if (!found)
                a.bad("buttons");
        }
    }
    preview.zoom = a.number("zoom", 1);
    // The zoom is a factor with 1 as its default. Zero and negative values are refused; a small
    // positive one such as 0.1 is accepted.
    if (preview.zoom <= 0)
        a.bad("zoom");
    preview.modal = a.flag("modal", true);
    preview.maximized = a.flag("maximized", true);
    elementText(xml, QStringLiteral("preview"));
    a.refuseUnread();
}

void readPrint(QXmlStreamReader& xml, PrintOptions& print) {
    Attrs a(xml, QStringLiteral("<print>"));
    print.printer = a.text("printer", QStringLiteral("Default"));
    print.showDialog = a.flag("dialog", true);
    // Read as a double so that the range is checked before the cast to int. "2.0" gives 2 copies,
    // while "2.5" and "0" are refused.
    const double copies = a.number("copies", 1, 1, MaxCopies);
    if (copies != std::floor(copies))
        a.bad("copies");
    print.copies = static_cast<int>(copies);
    elementText(xml, QStringLiteral("print"));
    a.refuseUnread();
}

// Fills def as it goes and may throw half way; parseTemplate then drops the partial definition.
// The children of the root may come in any order.
void readDocument(QXmlStreamReader& xml, ReportDefinition& def) {
    // An empty document, or one that is malformed before its root, fails here as well and is
    // reported as not being a template.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rapor"))
        throw TemplateError(QStringLiteral("bir rapor şablonu değil (kök öğe <rapor> olmalı)"));
    Attrs root(xml, QStringLiteral("<rapor>"));
    bool ok = false;
    // A missing version is an empty text, which does not convert, so it ends in the same error as
    // a malformed one. Versions from 1 to FormatVersion are read by the same code; a higher one is
    // refused before anything else is looked at.
    const int version = root.text("version").toInt(&ok);
    if (!ok || version < 1)
        throw TemplateError(QStringLiteral("şablonun sürümü yok ya da geçersiz"));
    if (version > ReportDefinition::FormatVersion)
        throw TemplateError(QStringLiteral("şablon daha yeni bir sürümle yazılmış (sürüm %1; okunabilen %2)")
                                .arg(version)
                                .arg(ReportDefinition::FormatVersion));
    def.title = root.text("title");
    while (xml.readNextStartElement()) {
        const QString tag = xml.name().toString();
        if (tag == QLatin1String("database")) {
            Attrs a(xml, QStringLiteral("<database>"));
            DatabaseDef d;
            d.name = a.text("name");
            d.connectionText = a.text("connection");
            d.loginPrompt = a.flag("loginPrompt", false);
            def.databases.append(d);
            // Run for its checks: it refuses child elements and moves the reader to the end tag,
            // so the outer loop goes on with the next sibling.
            elementText(xml, tag);
            a.refuseUnread();
        } else if (tag == QLatin1String("query")) {
            def.queries.append(readQuery(xml));
        } else if (tag == QLatin1String("variable")) {
            Attrs a(xml, QStringLiteral("<variable>"));
            VariableDef v;
            v.name = a.text("name");
            // The value is the element's text as it stands, with its spaces and line breaks.
            v.value = elementText(xml, tag);
            def.variables.append(v);
            a.refuseUnread();
        } else if (tag == QLatin1String("preview")) {
            readPreview(xml, def.preview);
        } else if (tag == QLatin1String("print")) {
            readPrint(xml, def.print);
        } else if (tag == QLatin1String("page")) {
            def.pages.append(readPage(xml, QStringLiteral("sayfa")));
        } else {
            // Anything else, a script above all, has no place in a template.
            throw TemplateError(QStringLiteral("bilinmeyen öğe <%1>").arg(tag));
        }
    }
    root.refuseUnread();
    // Nothing may follow the document's element.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    // The one place where malformed XML in the body of the document surfaces: the element loops
    // above merely stop at it. Without this test a file cut off in the middle could pass as a
    // shorter report.
    if (xml.hasError())
        throw TemplateError(xml.errorString());
}

// The shortest text that reads back as the same number: a template that was read is written so
// that it reads again (margins that just fit the page stay fitting).
QString number(double d) {
    // Gives "12.7" for 12.7 rather than a rounded or longer form. Very large or small values may
    // get an exponent, which Attrs::number reads as well.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Leaves out a colour equal to the fallback, which must therefore be the one the reader uses for
// the missing attribute. An invalid colour becomes "none", an opaque one #rrggbb and any other
// #aarrggbb: red with alpha 128 is "#80ff0000".
void writeColor(QXmlStreamWriter& w, const char* name, const QColor& c, const QColor& fallback) {
    if (c == fallback)
        return;
    w.writeAttribute(QLatin1String(name), c.isValid()
                                              ? c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb)
                                              : QStringLiteral("none"));
}

// The parameter defaultFrame is what the reader assumes without the attribute: FrameNone for texts
// and pictures, FrameAll for rectangles. A wrong one here would silently change the frame on the
// next read.
void writeFrameAndFill(QXmlStreamWriter& w, const ViewObject& o, int defaultFrame) {
    if (o.frame != defaultFrame)
        w.writeAttribute(QStringLiteral("frame"), frameName(o.frame));
    // The width and colour of an object without a frame are not kept; they read back as the
    // defaults. Black is left out, which relies on ViewObject's own frame colour being black,
    // since readFrameAndFill falls back to that.
    if (o.frame != FrameNone) {
        w.writeAttribute(QStringLiteral("frameWidth"), number(o.frameWidth));
        writeColor(w, "frameColor", o.frameColor, Qt::black);
    }
    if (o.lineStyle != LineStyle::Solid)
        w.writeAttribute(QStringLiteral("frameStyle"), lineStyleName(o.lineStyle));
    writeColor(w, "fill", o.fill, QColor());
}

// All four numbers are written, zeros included, so an object's place can be seen in the file
// without knowing the defaults.
void writeGeometry(QXmlStreamWriter& w, const ViewObject& o) {
    w.writeAttribute(QStringLiteral("left"), number(o.rect.left()));
    w.writeAttribute(QStringLiteral("top"), number(o.rect.top()));
    w.writeAttribute(QStringLiteral("width"), number(o.rect.width()));
    w.writeAttribute(QStringLiteral("height"), number(o.rect.height()));
}

void writeVisible(QXmlStreamWriter& w, const ViewObject& o) {
    if (!o.visible.isEmpty())
        w.writeAttribute(QStringLiteral("visible"), o.visible);
}

// Writes one object so that readObject gives it back. Attributes go out before any content, as the
// stream writer can add them just while the start tag is open. An attribute of a kind must be
// added here and in readObject alike, or saving a template loses it.
void writeObject(QXmlStreamWriter& w, const ViewObject& o) {
    // A default object to compare with, so that fonts, sizes and padding equal to ViewObject's
    // defaults stay out of the file.
    const ViewObject d;
    switch (o.kind) {
    case ObjectKind::Text:
        w.writeStartElement(QStringLiteral("text"));
        if (!o.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), o.name);
        writeVisible(w, o);
        writeGeometry(w, o);
        if (o.font.family != d.font.family)
            w.writeAttribute(QStringLiteral("font"), o.font.family);
        if (o.font.size != d.font.size)
            w.writeAttribute(QStringLiteral("size"), number(o.font.size));
        if (o.font.bold)
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
        if (o.font.italic)
            w.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
        if (o.font.underline)
            w.writeAttribute(QStringLiteral("underline"), QStringLiteral("true"));
        writeColor(w, "color", o.color, Qt::black);
        if (o.align != HAlign::Left)
            w.writeAttribute(QStringLiteral("align"), o.align == HAlign::Center  ? QStringLiteral("center")
                                                      : o.align == HAlign::Right ? QStringLiteral("right")
                                                                                 : QStringLiteral("justify"));
        if (o.valign != VAlign::Top)
            w.writeAttribute(QStringLiteral("valign"), o.valign == VAlign::Center ? QStringLiteral("center")
                                                                                  : QStringLiteral("bottom"));
        if (!o.wordWrap)
            w.writeAttribute(QStringLiteral("wordWrap"), QStringLiteral("false"));
        if (o.autoHeight)
            w.writeAttribute(QStringLiteral("autoHeight"), QStringLiteral("true"));
        if (o.shrinkToFit)
            w.writeAttribute(QStringLiteral("shrinkToFit"), QStringLiteral("true"));
        if (o.minSize != d.minSize)
            w.writeAttribute(QStringLiteral("minSize"), number(o.minSize));
        if (o.hideEmptyLines)
            w.writeAttribute(QStringLiteral("hideEmptyLines"), QStringLiteral("true"));
        if (!o.format.isEmpty())
            w.writeAttribute(QStringLiteral("format"), o.format);
        if (o.padding != d.padding)
            w.writeAttribute(QStringLiteral("padding"), number(o.padding));
        if (!o.caption.isEmpty())
            w.writeAttribute(QStringLiteral("caption"), o.caption);
        writeFrameAndFill(w, o, FrameNone);
        // A text has content, so it closes its own element and returns. The other kinds leave the
        // switch by break and share the end tag written after it.
        w.writeCharacters(o.text);
        w.writeEndElement();
        return;
    case ObjectKind::Picture:
        w.writeStartElement(QStringLiteral("picture"));
        if (!o.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), o.name);
        writeVisible(w, o);
        writeGeometry(w, o);
        if (!o.file.isEmpty())
            w.writeAttribute(QStringLiteral("file"), o.file);
        if (!o.field.isEmpty())
            w.writeAttribute(QStringLiteral("field"), o.field);
        if (!o.keepAspect)
            w.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("false"));
        writeFrameAndFill(w, o, FrameNone);
        break;
    case ObjectKind::Line:
        w.writeStartElement(QStringLiteral("line"));
        if (!o.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), o.name);
        writeVisible(w, o);
        // Written as two end points and not as a size, which keeps the direction of a line whose
        // width or height is negative.
        w.writeAttribute(QStringLiteral("x1"), number(o.rect.left()));
        w.writeAttribute(QStringLiteral("y1"), number(o.rect.top()));
        w.writeAttribute(QStringLiteral("x2"), number(o.rect.right()));
        w.writeAttribute(QStringLiteral("y2"), number(o.rect.bottom()));
        w.writeAttribute(QStringLiteral("width"), number(o.frameWidth));
        writeColor(w, "color", o.frameColor, Qt::black);
        if (o.lineStyle != LineStyle::Solid)
            w.writeAttribute(QStringLiteral("style"), lineStyleName(o.lineStyle));
        break;
    case ObjectKind::Rect:
        w.writeStartElement(QStringLiteral("rect"));
        if (!o.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), o.name);
        writeVisible(w, o);
        writeGeometry(w, o);
        writeFrameAndFill(w, o, FrameAll);
        break;
    }
    w.writeEndElement();
}

} // namespace

// Folds a to z alone, independent of the locale: "i" equals "I", while the Turkish dotless and
// dotted letters match nothing but themselves. Since this folding keeps the length, names of
// different length can be told apart at once. Two empty names are equal.
bool sameName(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

// The inverse of bandTypeFrom, in the spelling of the table; empty for a type that has no row
// there.
QString bandTypeName(BandType type) {
    for (const auto& b : BandNames)
        if (b.type == type)
            return QLatin1String(b.name);
    return {};
}

QString bandLabel(const Band& band) {
    return band.name.isEmpty() ? bandTypeName(band.type) : band.name;
}

// Sets the size that goes with the name, in millimetres. A name outside the table counts as a
// custom paper: its present size stays and is swapped only if it lies the other way, so 210 x 297
// asked as landscape becomes 297 x 210, and asking again changes nothing.
void PageDef::setPaper(const QString& name, bool toLandscape) {
    paper = name;
    landscape = toLandscape;
    for (const auto& pn : Papers)
        if (name == QLatin1String(pn.name)) {
            // The size from Qt is the upright one, so landscape swaps it: A4 goes from 210 x 297
            // to 297 x 210.
            const QSizeF s = QPageSize(pn.id).size(QPageSize::Millimeter);
            size = toLandscape ? s.transposed() : s;
            return;
        }
    // Custom: keep the size, in the asked orientation.
    if ((size.width() > size.height()) != toLandscape)
        size = size.transposed();
}

// Changes paper, orientation and margins in the page it is given and leaves the bands alone.
// Whether the margins still fit the new paper is not tested here.
void PageSetup::applyTo(PageDef& page) const {
    // Must come before setPaper, which for a custom paper starts from the size the page already
    // has and merely turns it.
    if (paper == QLatin1String("Custom"))
        page.size = customSize;
    page.setPaper(paper, landscape);
    page.marginLeft = marginLeft;
    page.marginTop = marginTop;
    page.marginRight = marginRight;
    page.marginBottom = marginBottom;
}

// Empties the value up to the next semicolon and keeps the key: "Server=a;Password=b;Database=c"
// becomes "Server=a;Password=;Database=c". Case and spaces before the equals sign do not matter,
// and a text without the key comes back unchanged.
QString withoutPassword(const QString& connectionText) {
    static const QRegularExpression password(QStringLiteral("(Password\\s*=)[^;]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString t = connectionText;
    t.replace(password, QStringLiteral("\\1"));
    return t;
}

// Returns a complete definition or throws; the caller does not see a half-read one. The source
// name is used for messages alone and may be empty, in which case they begin with the line.
ReportDefinition parseTemplate(const QByteArray& data, const QString& sourceName) {
    ReportDefinition def;
    QXmlStreamReader xml(data);
    const QString where = sourceName.isEmpty() ? QString() : sourceName + QStringLiteral(": ");
    // The handler for ErrorAtLine must stay first, because the other one would catch the derived
    // type too and report where the reader stands now, often the end of a page, in place of the
    // element's own line.
    try {
        readDocument(xml, def);
    } catch (const ErrorAtLine& e) {
        throw TemplateError(where + QStringLiteral("satır %1: ").arg(e.line()) + e.message());
    } catch (const TemplateError& e) {
        throw TemplateError(where + QStringLiteral("satır %1: ").arg(xml.lineNumber()) + e.message());
    }
    return def;
}

// A file that cannot be opened is reported with its full path; errors in its content carry just
// the file's name and a line.
ReportDefinition readTemplate(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(
            QStringLiteral("%1: dosya okunamıyor (%2)").arg(path, sys::causeText(f.errorString())));
    return parseTemplate(f.readAll(), QFileInfo(path).fileName());
}

// Builds the whole document in memory and checks nothing. What it leaves out must be what the
// readers assume by default, and what it adds must be something they ask for, as they refuse the
// rest.
QByteArray serializeTemplate(const ReportDefinition& def) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("rapor"));
    w.writeAttribute(QStringLiteral("version"), QString::number(ReportDefinition::FormatVersion));
    if (!def.title.isEmpty())
        w.writeAttribute(QStringLiteral("title"), def.title);
    for (const DatabaseDef& d : def.databases) {
        // An empty element takes the attributes that follow and is closed by the next write, so it
        // needs no end call. The same holds for <preview> and <print> below.
        w.writeEmptyElement(QStringLiteral("database"));
        w.writeAttribute(QStringLiteral("name"), d.name);
        // The password is taken out here and not in the definition, so the one in memory keeps it
        // while the file does not get it.
        w.writeAttribute(QStringLiteral("connection"), withoutPassword(d.connectionText));
        w.writeAttribute(QStringLiteral("loginPrompt"),
                         d.loginPrompt ? QStringLiteral("true") : QStringLiteral("false"));
    }
    for (const QueryDef& q : def.queries) {
        w.writeStartElement(QStringLiteral("query"));
        w.writeAttribute(QStringLiteral("name"), q.name);
        w.writeAttribute(QStringLiteral("database"), q.database);
        if (!q.master.isEmpty())
            w.writeAttribute(QStringLiteral("master"), q.master);
        w.writeTextElement(QStringLiteral("sql"), q.sql);
        w.writeEndElement();
    }
    for (const VariableDef& v : def.variables) {
        w.writeStartElement(QStringLiteral("variable"));
        w.writeAttribute(QStringLiteral("name"), v.name);
        w.writeCharacters(v.value);
        w.writeEndElement();
    }
    const PreviewOptions dp;
    // Left out as a whole when it equals the defaults. Once a single option differs all of them
    // are written, so the element does not depend on the reader's fallbacks.
    if (!(def.preview == dp)) {
        w.writeEmptyElement(QStringLiteral("preview"));
        QStringList buttons;
        for (const auto& bn : ButtonNames)
            if (def.preview.buttons & bn.flag)
                buttons << QLatin1String(bn.name);
        w.writeAttribute(QStringLiteral("buttons"), buttons.join(QLatin1Char(' ')));
        w.writeAttribute(QStringLiteral("zoom"), number(def.preview.zoom));
        w.writeAttribute(QStringLiteral("modal"),
                         def.preview.modal ? QStringLiteral("true") : QStringLiteral("false"));
        w.writeAttribute(QStringLiteral("maximized"),
                         def.preview.maximized ? QStringLiteral("true") : QStringLiteral("false"));
    }
    const PrintOptions dpr;
    if (!(def.print == dpr)) {
        w.writeEmptyElement(QStringLiteral("print"));
        w.writeAttribute(QStringLiteral("printer"), def.print.printer);
        w.writeAttribute(QStringLiteral("dialog"),
                         def.print.showDialog ? QStringLiteral("true") : QStringLiteral("false"));
        w.writeAttribute(QStringLiteral("copies"), QString::number(def.print.copies));
    }
    for (const PageDef& p : def.pages) {
        w.writeStartElement(QStringLiteral("page"));
        if (!p.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), p.name);
        w.writeAttribute(QStringLiteral("paper"), p.paper);
        w.writeAttribute(QStringLiteral("orientation"),
                         p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        // The size is written for a custom paper alone: on a named one the reader would refuse
        // both attributes, and setPaper gets the size from the name.
        if (p.paper == QLatin1String("Custom")) {
            w.writeAttribute(QStringLiteral("width"), number(p.size.width()));
            w.writeAttribute(QStringLiteral("height"), number(p.size.height()));
        }
        w.writeAttribute(QStringLiteral("left"), number(p.marginLeft));
        w.writeAttribute(QStringLiteral("top"), number(p.marginTop));
        w.writeAttribute(QStringLiteral("right"), number(p.marginRight));
        w.writeAttribute(QStringLiteral("bottom"), number(p.marginBottom));
        for (const Band& b : p.bands) {
            w.writeStartElement(QStringLiteral("band"));
            w.writeAttribute(QStringLiteral("type"), bandTypeName(b.type));
            if (!b.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), b.name);
            w.writeAttribute(QStringLiteral("height"), number(b.height));
            if (!b.dataset.isEmpty())
                w.writeAttribute(QStringLiteral("dataset"), b.dataset);
            if (!b.condition.isEmpty())
                w.writeAttribute(QStringLiteral("condition"), b.condition);
            if (!b.group.isEmpty())
                w.writeAttribute(QStringLiteral("group"), b.group);
            if (!b.outline.isEmpty())
                w.writeAttribute(QStringLiteral("outline"), b.outline);
            if (!b.sort.isEmpty())
                w.writeAttribute(QStringLiteral("sort"), b.sort);
            if (!b.distinct.isEmpty())
                w.writeAttribute(QStringLiteral("distinct"), b.distinct);
            if (!b.visible.isEmpty())
                w.writeAttribute(QStringLiteral("visible"), b.visible);
            if (!b.totalsBy.isEmpty())
                w.writeAttribute(QStringLiteral("totalsBy"), b.totalsBy);
            if (b.splitTotals)
                w.writeAttribute(QStringLiteral("splitTotals"), QStringLiteral("true"));
            if (!b.rowCaption.isEmpty())
                w.writeAttribute(QStringLiteral("rowCaption"), b.rowCaption);
            if (b.stretch)
                w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("true"));
            if (b.fixed)
                w.writeAttribute(QStringLiteral("fixed"), QStringLiteral("true"));
            if (b.startNewPage)
                w.writeAttribute(QStringLiteral("startNewPage"), QStringLiteral("true"));
            // This flag is true by default, unlike the band's other flags, so false is the value
            // that has to be written.
            if (!b.printOnFirstPage)
                w.writeAttribute(QStringLiteral("printOnFirstPage"), QStringLiteral("false"));
            for (const ViewObject& o : b.objects)
                writeObject(w, o);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void writeTemplate(const ReportDefinition& def, const QString& path) {
    // What is written must read again: a definition the reader would refuse (a group footer naming
    // no group, say) leaves the file as it was.
    const QByteArray xml = serializeTemplate(def);
    // Called for its exception; the parsed result is dropped. It must run before the save, and its
    // message names the target file although the text comes from memory.
    parseTemplate(xml, QFileInfo(path).fileName());
    // saveWhole gives back an empty text on success and otherwise the cause, which is passed on as
    // a TemplateError, so callers handle one type of error for both steps.
    if (const QString failure = sys::saveWhole(path, xml); !failure.isEmpty())
        throw TemplateError(failure);
}

} // namespace report

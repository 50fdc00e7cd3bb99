/*
 * Turns the selected part of a report definition into rows of caption and text, and writes an
 * edited text back into it. Both propertyRows and setPropertyValue go through withSelected, which
 * resolves the selection to one thing, its attribute table and a kind mask. rowsOf then calls the
 * getters of the matching entries, while setIn finds one entry by caption and calls its setter.
 * Setters parse through the small helpers at the top and answer false to refuse. No editing state
 * is kept between calls: everything comes from the definition and selection passed in.
 */
#include "platform/report/DesignerProperties.h"

#include <cmath>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace report {

namespace {

// --- Values as the designer shows them ---------------------------------------------------------

const QString Yes = QStringLiteral("Evet");
const QString No = QStringLiteral("Hayır");

QString flagText(bool b) {
    return b ? Yes : No;
}

// Text is trimmed and lower-cased before comparing, so " EVET " sets true. Any other text, empty
// included, is refused and leaves target alone.
bool setFlag(bool& target, const QString& text) {
    const QString v = text.trimmed().toLower();
    // ASCII words can be compared as Latin-1; "hayır" needs a UTF-16 literal because Latin-1 has
    // no dotless ı.
    if (v == QLatin1String("evet") || v == QLatin1String("true") || v == QLatin1String("1"))
        target = true;
    else if (v == QStringLiteral("hayır") || v == QLatin1String("false") || v == QLatin1String("0"))
        target = false;
    else
        return false;
    return true;
}

// Both bounds are inclusive: with 0 to 20, "20" is taken and "20,01" refused. The text is parsed
// into a local because parseLength writes its output even when it fails, which would otherwise
// damage target.
bool setLength(double& target, const QString& text, double min, double max) {
    double v = 0;
    if (!parseLength(text, &v) || v < min || v > max)
        return false;
    target = v;
    return true;
}

// toInt fails on empty text, on fractions such as "2,5" and on numbers too large for an int, so
// all of these are refused before the inclusive range check.
bool setWhole(int& target, const QString& text, int min, int max) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    target = v;
    return true;
}

bool setNonEmpty(QString& target, const QString& text) {
    if (text.trimmed().isEmpty())
        return false;
    target = text.trimmed();
    return true;
}

QString colorText(const QColor& c) {
    // An invalid QColor is how this code stores "no colour". name() gives the #rrggbb form, which
    // setColor can read back.
    return c.isValid() ? c.name() : QStringLiteral("yok");
}

// "yok" (none) only where the colour may be absent.
bool setColor(QColor& target, const QString& text, bool mayBeNone) {
    const QString v = text.trimmed();
    // Empty text counts as a request for no colour, so clearing the cell of a required colour is
    // refused instead of leaving it unset.
    if (v.isEmpty() || v.toLower() == QLatin1String("yok") || v == QLatin1String("none")) {
        if (!mayBeNone)
            return false;
        target = QColor();
        return true;
    }
    // fromString takes hex forms such as "#ff0000" and the SVG colour names such as "red".
    const QColor c = QColor::fromString(v);
    if (!c.isValid())
        return false;
    target = c;
    return true;
}

// A value of an enumeration by its Turkish name.
template <class E> struct Named {
    E value;
    // Held as UTF-8 bytes and decoded with fromUtf8 wherever it is compared or shown; decoding as
    // Latin-1 would garble letters such as ğ and ü.
    const char* text;
};

// A value missing from the table gives a null string, so its row appears with an empty value.
template <class E, size_t N> QString nameOf(const Named<E> (&names)[N], E value) {
    for (const auto& n : names)
        if (n.value == value)
            return QString::fromUtf8(n.text);
    return {};
}

// Only the typed text is lower-cased, not the table's, so a table used for writing must spell its
// names in lower case. AlignNames, VAlignNames and LineStyleNames do; BandTypeNames has capitals
// and serves nameOf only.
template <class E, size_t N> bool setNamed(const Named<E> (&names)[N], E& target, const QString& text) {
    const QString v = text.trimmed().toLower();
    for (const auto& n : names)
        if (v == QString::fromUtf8(n.text)) {
            target = n.value;
            return true;
        }
    return false;
}

template <class E, size_t N> QStringList namesOf(const Named<E> (&names)[N]) {
    QStringList out;
    for (const auto& n : names)
        out << QString::fromUtf8(n.text);
    return out;
}

const Named<HAlign> AlignNames[] = {
    {HAlign::Left, "sol"}, {HAlign::Center, "orta"}, {HAlign::Right, "sağ"}, {HAlign::Justify, "iki yana"}};
const Named<VAlign> VAlignNames[] = {{VAlign::Top, "üst"}, {VAlign::Center, "orta"}, {VAlign::Bottom, "alt"}};
const Named<LineStyle> LineStyleNames[] = {
    {LineStyle::Solid, "düz"}, {LineStyle::Dash, "kesik"}, {LineStyle::Dot, "noktalı"}};
const Named<BandType> BandTypeNames[] = {
    {BandType::ReportTitle, "Rapor başlığı"},    {BandType::PageHeader, "Sayfa üst bilgisi"},
    {BandType::GroupHeader, "Grup başlığı"},     {BandType::MasterData, "Ana veri"},
    {BandType::DetailData, "Detay veri"},        {BandType::GroupFooter, "Grup alt bilgisi"},
    {BandType::PageFooter, "Sayfa alt bilgisi"}, {BandType::Summary, "Özet"}};

// Frames: "yok", "tümü" or the sides "sol üst sağ alt".
const Named<int> SideNames[] = {
    {FrameLeft, "sol"}, {FrameTop, "üst"}, {FrameRight, "sağ"}, {FrameBottom, "alt"}};

// The sides come out in the order of SideNames, whatever order they were typed in: "alt, üst" is
// stored as two bits and shown as "üst alt".
QString frameText(int sides) {
    if (sides == FrameNone)
        return QStringLiteral("yok");
    if (sides == FrameAll)
        return QStringLiteral("tümü");
    QStringList parts;
    for (const auto& s : SideNames)
        if (sides & s.value)
            parts << QString::fromUtf8(s.text);
    return parts.join(QLatin1Char(' '));
}

bool setFrame(int& target, const QString& text) {
    const QString v = text.trimmed().toLower();
    if (v.isEmpty() || v == QLatin1String("yok")) {
        target = FrameNone;
        return true;
    }
    if (v == QStringLiteral("tümü")) {
        target = FrameAll;
        return true;
    }
    int sides = 0;
    // Blanks and commas both separate sides, in runs of any length, so "sol, sağ" and "sol sağ"
    // mean the same.
    for (const QString& part : v.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
        int side = 0;
        for (const auto& s : SideNames)
            if (part == QString::fromUtf8(s.text))
                side = s.value;
        // Zero marks a word not found in SideNames, so the values in that table must be non-zero.
        // One unknown word refuses the whole text.
        if (!side)
            return false;
        // OR makes a repeated side harmless: "sol sol" is the same as "sol".
        sides |= side;
    }
    target = sides;
    return true;
}

// Display formats: the format's words in Turkish ("para", "tarih", "tarih:KALIP", "sayı:N").
const struct {
    const char* format;
    const char* text;
} FormatWords[] = {{"money", "para"}, {"date", "tarih"}, {"number", "sayı"}};

// Translates only the word before the first colon and keeps the rest: "number:2" becomes "sayı:2".
// A format with an unknown first word is shown exactly as stored.
QString formatText(const QString& format) {
    const QString head = format.section(QLatin1Char(':'), 0, 0);
    for (const auto& w : FormatWords)
        if (head == QLatin1String(w.format))
            return QString::fromUtf8(w.text) + format.mid(head.size());
    return format;
}

// Takes the Turkish or the stored word and always stores the latter, so a template's formats do
// not depend on the language of the grid. Empty text clears the format.
bool setFormat(QString& target, const QString& text) {
    const QString v = text.trimmed();
    if (v.isEmpty()) {
        target.clear();
        return true;
    }
    const qsizetype colon = v.indexOf(QLatin1Char(':'));
    const QString head = (colon < 0 ? v : v.left(colon)).toLower();
    // Taken from the original text, not the lower-cased head, so a date pattern keeps its letter
    // case: "Tarih:d MMMM yyyy" is stored as "date:d MMMM yyyy".
    const QString tail = colon < 0 ? QString() : v.mid(colon + 1);
    QString format;
    for (const auto& w : FormatWords)
        if (head == QString::fromUtf8(w.text) || head == QLatin1String(w.format))
            format = QLatin1String(w.format);
    // Money takes no argument, so "para:2" falls through to the refusal at the end.
    if (format == QLatin1String("money") && colon < 0) {
        target = format;
        return true;
    }
    // A date may stand alone or carry a pattern, but a colon with nothing but blanks after it is
    // refused.
    if (format == QLatin1String("date") && (colon < 0 || !tail.trimmed().isEmpty())) {
        target = colon < 0 ? format : format + QLatin1Char(':') + tail;
        return true;
    }
    int decimals = 0;
    // The number of decimals is required and runs from 0 to 10. Without a colon the tail is empty,
    // setWhole fails and plain "sayı" is refused. Rewriting the parsed number normalises it:
    // "sayı: 02" becomes "number:2".
    if (format == QLatin1String("number") && setWhole(decimals, tail, 0, 10)) {
        target = format + QLatin1Char(':') + QString::number(decimals);
        return true;
    }
    return false;
}

// Papers by name; "Özel" is a size of the template's own.
const Named<QString> PaperNames[] = {{QStringLiteral("A3"), "A3"},         {QStringLiteral("A4"), "A4"},
                                     {QStringLiteral("A5"), "A5"},         {QStringLiteral("B5"), "B5"},
                                     {QStringLiteral("Letter"), "Letter"}, {QStringLiteral("Legal"), "Legal"},
                                     {QStringLiteral("Custom"), "Özel"}};

// Matches the shown name in any letter case or the stored name exactly, so both "özel" and
// "Custom" select the template's own size. An unlisted paper is refused.
bool setPaperName(PageDef& p, const QString& text) {
    const QString v = text.trimmed();
    for (const auto& n : PaperNames)
        if (v.compare(QString::fromUtf8(n.text), Qt::CaseInsensitive) == 0 || v == n.value) {
            // The present orientation is passed along, so choosing another paper does not ask for
            // a change of orientation.
            p.setPaper(n.value, p.landscape);
            return true;
        }
    return false;
}

// A page whose margins leave no room is refused.
bool setMargin(PageDef& p, double PageDef::*margin, const QString& text) {
    // The new margin is tried on a copy, because whether it fits depends on the other margins and
    // the page size together.
    PageDef changed = p;
    if (!setLength(changed.*margin, text, 0, 1000))
        return false;
    // With a page 210 wide and a right margin of 10, a left margin of 200 would leave a printable
    // width of 0 and is refused.
    if (changed.printableRect().width() <= 0 || changed.printableRect().height() <= 0)
        return false;
    p = changed;
    return true;
}

// One side is changed and the other kept. As with margins, the work is done on a copy that
// replaces the page only if some printable area remains.
bool setPageSize(PageDef& p, bool width, const QString& text) {
    double v = 0;
    if (!setLength(v, text, 1, 5000))
        return false;
    PageDef changed = p;
    // Once a side is typed by hand the page no longer claims a named paper, even if the numbers
    // happen to equal one.
    changed.paper = QStringLiteral("Custom");
    (width ? changed.size.rwidth() : changed.size.rheight()) = v;
    // Orientation follows from the new size: widening a 210 by 297 page to 300 makes it landscape,
    // since 300 > 297. A square page counts as portrait.
    changed.landscape = changed.size.width() > changed.size.height();
    if (changed.printableRect().width() <= 0 || changed.printableRect().height() <= 0)
        return false;
    p = changed;
    return true;
}

// The word shown for the stored printer name "Default"; the printer attribute translates in both
// directions.
const QString DefaultPrinter = QStringLiteral("Varsayılan");

// --- The tables ---------------------------------------------------------------------------------

using Choices = QStringList (*)(const ReportDefinition&, const DesignerSelection&);

// One row of a table, for a thing of type T. The functions are plain pointers, so template
// instances and lambdas without captures both fit. The caption is also the key by which setIn
// finds the entry.
template <class T> struct Attribute {
    const char* caption;
    PropertyEditor editor;
    unsigned appliesTo; // bits of the object kinds or band types it applies to
    QString (*get)(const T&);
    // Null for an attribute that can only be read.
    bool (*set)(T&, const QString&); // false: the value is refused
    // Null when there is no list to offer. The function gets the whole definition and the
    // selection, since some lists hold names found elsewhere in the template.
    Choices choices = nullptr;
    bool freeChoice = false;
};

// Has every bit set, so an entry with it applies to each kind, and as a kind it matches every
// entry with a non-zero mask. Things without kinds of their own are looked up with it.
constexpr unsigned All = ~0u;
// The enumerator is the shift count, so it must stay below the bit width of unsigned. Object kinds
// and band types share the same bit positions; a mask therefore makes sense only in the table it
// was written for.
constexpr unsigned bit(ObjectKind k) {
    return 1u << static_cast<unsigned>(k);
}
constexpr unsigned bit(BandType t) {
    return 1u << static_cast<unsigned>(t);
}
constexpr unsigned TextK = bit(ObjectKind::Text), PictureK = bit(ObjectKind::Picture),
                   LineK = bit(ObjectKind::Line), RectK = bit(ObjectKind::Rect);
constexpr unsigned Boxed = TextK | PictureK | RectK; // objects with a box, a frame and a fill

constexpr PropertyEditor Text = PropertyEditor::Text, LongText = PropertyEditor::LongText,
                         Choice = PropertyEditor::Choice, ReadOnly = PropertyEditor::ReadOnly;

QStringList flagChoices(const ReportDefinition&, const DesignerSelection&) {
    return {Yes, No};
}
// Taking the table as a template argument gives each table its own function with the plain Choices
// signature, without needing a capture.
template <auto& Names> QStringList enumChoices(const ReportDefinition&, const DesignerSelection&) {
    return namesOf(Names);
}
QStringList frameChoices(const ReportDefinition&, const DesignerSelection&) {
    // Only common combinations are offered. The frame attribute allows free text, so another such
    // as "sol alt" can be typed and is parsed by setFrame.
    return {QStringLiteral("yok"), QStringLiteral("tümü"),    QStringLiteral("üst"),
            QStringLiteral("alt"), QStringLiteral("üst alt"), QStringLiteral("sol sağ")};
}
QStringList formatChoices(const ReportDefinition&, const DesignerSelection&) {
    return {QString(),
            QStringLiteral("para"),
            QStringLiteral("tarih"),
            QStringLiteral("tarih:d MMMM yyyy"),
            QStringLiteral("sayı:0"),
            QStringLiteral("sayı:2")};
}
QStringList queryChoices(const ReportDefinition& d, const DesignerSelection&) {
    // The leading empty entry lets the user clear the reference again.
    QStringList out{QString()};
    for (const QueryDef& q : d.queries)
        out << q.name;
    return out;
}
QStringList databaseChoices(const ReportDefinition& d, const DesignerSelection&) {
    QStringList out;
    for (const DatabaseDef& db : d.databases)
        out << db.name;
    return out;
}
QStringList groupChoices(const ReportDefinition& d, const DesignerSelection& s) {
    QStringList out{QString()};
    // value() gives a default page for an index out of range, where operator[] would be invalid.
    // It returns a copy, which stays alive for the whole loop because the loop binds to its bands
    // member.
    for (const Band& b : d.pages.value(s.page).bands)
        if (b.type == BandType::GroupHeader && !b.name.isEmpty())
            out << b.name;
    return out;
}
// The system is asked for its printers each time the report's rows are built, so the list follows
// printers being added or removed.
QStringList printerChoices(const ReportDefinition&, const DesignerSelection&) {
    return QStringList{DefaultPrinter} + QPrinterInfo::availablePrinterNames();
}

// Attributes that are one member of their object (reached by a path of members: &ViewObject::font,
// &FontSpec::bold), by the kind of their value.
template <class T, auto... Path> QString textOf(const T& t) {
    // A left fold over the member pointers: with &ViewObject::font and &FontSpec::bold it expands
    // to (t.*font).*bold. The helpers below reach their member in the same way, so a nested member
    // needs no getter or setter of its own.
    return (t.*....*Path);
}
template <class T, auto... Path> bool setTrimmed(T& t, const QString& v) {
    (t.*....*Path) = v.trimmed();
    return true;
}
template <class T, auto... Path> bool setAsTyped(T& t, const QString& v) {
    (t.*....*Path) = v;
    return true;
}
template <class T, auto... Path> bool setNotEmpty(T& t, const QString& v) {
    return setNonEmpty((t.*....*Path), v);
}
template <class T, auto... Path> QString flagOf(const T& t) {
    return flagText((t.*....*Path));
}
template <class T, auto... Path> bool setFlagOf(T& t, const QString& v) {
    return setFlag((t.*....*Path), v);
}
template <class T, auto... Path> QString lengthOf(const T& t) {
    return lengthText((t.*....*Path));
}
// The bounds are whole numbers but the value need not be: a font size limited to 1 to 200 accepts
// "10,5".
template <class T, int Min, int Max, auto... Path> bool setLengthOf(T& t, const QString& v) {
    return setLength((t.*....*Path), v, Min, Max);
}
template <class T, bool MayBeNone, auto... Path> QString colorOf(const T& t) {
    return colorText((t.*....*Path));
}
template <class T, bool MayBeNone, auto... Path> bool setColorOf(T& t, const QString& v) {
    return setColor((t.*....*Path), v, MayBeNone);
}
template <class T, auto& Names, auto... Path> QString nameOfMember(const T& t) {
    return nameOf(Names, (t.*....*Path));
}
template <class T, auto& Names, auto... Path> bool setNamedMember(T& t, const QString& v) {
    return setNamed(Names, (t.*....*Path), v);
}

// A line of text, blanks around it dropped.
template <class T, auto... Path> constexpr Attribute<T> textField(const char* caption, unsigned kinds = All) {
    return {caption, Text, kinds, &textOf<T, Path...>, &setTrimmed<T, Path...>};
}
// A line of text that may not be empty.
template <class T, auto... Path> constexpr Attribute<T> nameField(const char* caption, unsigned kinds = All) {
    return {caption, Text, kinds, &textOf<T, Path...>, &setNotEmpty<T, Path...>};
}
// Text as typed, over several lines.
template <class T, auto... Path>
constexpr Attribute<T> longTextField(const char* caption, unsigned kinds = All) {
    return {caption, LongText, kinds, &textOf<T, Path...>, &setAsTyped<T, Path...>};
}
// A text that is offered from a list and may be any other.
template <class T, auto... Path>
constexpr Attribute<T> suggestedField(const char* caption, unsigned kinds, Choices choices) {
    return {caption, Choice, kinds, &textOf<T, Path...>, &setTrimmed<T, Path...>, choices, true};
}
template <class T, auto... Path> constexpr Attribute<T> flagField(const char* caption, unsigned kinds = All) {
    return {caption, Choice, kinds, &flagOf<T, Path...>, &setFlagOf<T, Path...>, &flagChoices};
}
// A length (or a font size) from Min to Max (whole millimetres or points).
template <class T, int Min, int Max, auto... Path>
constexpr Attribute<T> lengthField(const char* caption, unsigned kinds = All) {
    return {caption, Text, kinds, &lengthOf<T, Path...>, &setLengthOf<T, Min, Max, Path...>};
}
template <class T, bool MayBeNone, auto... Path>
constexpr Attribute<T> colorField(const char* caption, unsigned kinds = All) {
    return {caption, Text, kinds, &colorOf<T, MayBeNone, Path...>, &setColorOf<T, MayBeNone, Path...>};
}
template <class T, auto& Names, auto... Path>
constexpr Attribute<T> namedField(const char* caption, unsigned kinds = All) {
    return {caption,
            Choice,
            kinds,
            &nameOfMember<T, Names, Path...>,
            &setNamedMember<T, Names, Path...>,
            &enumChoices<Names>};
}
template <class T, auto... Path> constexpr Attribute<T> readOnlyField(const char* caption) {
    // With no setter, setIn answers Unknown for this caption, while rowsOf still shows the value.
    return {caption, ReadOnly, All, &textOf<T, Path...>, nullptr};
}

// The report's own attributes: title, print and preview options, and one flag per preview button.
template <PreviewButton B> QString buttonGet(const ReportDefinition& d) {
    // The masked bit turns into true when it is non-zero, whichever bit B is.
    return flagText(d.preview.buttons & B);
}
template <PreviewButton B> bool buttonSet(ReportDefinition& d, const QString& v) {
    // The text is parsed into a local first, since a single bit of the mask cannot be handed to
    // setFlag by reference.
    bool on = false;
    if (!setFlag(on, v))
        return false;
    // Only bit B changes, the other buttons keep theirs. With buttons 0b0110 and B = 0b0010,
    // switching off gives 0b0100.
    d.preview.buttons = on ? (d.preview.buttons | B) : (d.preview.buttons & ~unsigned(B));
    return true;
}
template <PreviewButton B> constexpr Attribute<ReportDefinition> button(const char* caption) {
    return {caption, Choice, All, &buttonGet<B>, &buttonSet<B>, &flagChoices};
}

using Def = ReportDefinition;
const Attribute<Def> ReportAttributes[] = {
    textField<Def, &Def::title>("Başlık"),
    {"Yazıcı", Choice, All,
     [](const Def& d) {
         return d.print.printer == QLatin1String("Default") ? DefaultPrinter : d.print.printer;
     },
     [](Def& d, const QString& v) {
         const QString t = v.trimmed();
         // Both an emptied cell and the shown word are stored as "Default", so the Turkish caption
         // does not get into the template.
         d.print.printer = t.isEmpty() || t == DefaultPrinter ? QStringLiteral("Default") : t;
         return true;
     },
     &printerChoices, true},
    flagField<Def, &Def::print, &PrintOptions::showDialog>("Yazdırma penceresi"),
    {"Kopya sayısı", Text, All, [](const Def& d) { return QString::number(d.print.copies); },
     [](Def& d, const QString& v) {
         return setWhole(d.print.copies, v, 1, MaxCopies);
     }},
    {"Önizleme yakınlığı (%)", Text, All,
     [](const Def& d) { return QString::number(qRound(d.preview.zoom * 100)); },
     [](Def& d, const QString& v) {
         // The zoom is stored as a factor and edited as a whole percentage from 10 to 800. The
         // percent sign is optional: "150%" and "150" both give 1.5.
         int percent = 0;
         if (!setWhole(percent, QString(v).remove(QLatin1Char('%')), 10, 800))
             return false;
         d.preview.zoom = percent / 100.0;
         return true;
     }},
    flagField<Def, &Def::preview, &PreviewOptions::modal>("Önizleme modal"),
    flagField<Def, &Def::preview, &PreviewOptions::maximized>("Önizleme tam ekran"),
    button<PbPrint>("Düğme: Yazdır"),
    button<PbOpen>("Düğme: Aç"),
    button<PbSave>("Düğme: Kaydet"),
    button<PbExport>("Düğme: Dışa Aktar"),
    button<PbQuickExport>("Düğme: Hızlı PDF"),
    button<PbEmail>("Düğme: E-posta"),
    button<PbZoom>("Düğme: Yakınlaştır"),
    button<PbFind>("Düğme: Bul"),
    button<PbOutline>("Düğme: Ana Hat"),
    button<PbPageSetup>("Düğme: Sayfa Yapısı"),
    button<PbTools>("Düğme: Araçlar"),
    button<PbEdit>("Düğme: Düzenle"),
    button<PbNavigator>("Düğme: Gezgin"),
    button<PbFullScreen>("Düğme: Tam Ekran"),
    button<PbClose>("Düğme: Kapat"),
};

// The page's size (a size of its own) and margins, so that the printable part stays.
template <bool Width> QString pageSizeOf(const PageDef& p) {
    return lengthText(Width ? p.size.width() : p.size.height());
}
template <bool Width> bool setPageSizeOf(PageDef& p, const QString& v) {
    return setPageSize(p, Width, v);
}
template <bool Width> constexpr Attribute<PageDef> pageSize(const char* caption) {
    return {caption, Text, All, &pageSizeOf<Width>, &setPageSizeOf<Width>};
}
template <double PageDef::*Margin> bool setMarginOf(PageDef& p, const QString& v) {
    return setMargin(p, Margin, v);
}
template <double PageDef::*Margin> constexpr Attribute<PageDef> margin(const char* caption) {
    // Reading needs only the plain member, but writing goes through setMargin so that the margins
    // are checked against the page.
    return {caption, Text, All, &lengthOf<PageDef, Margin>, &setMarginOf<Margin>};
}

const Attribute<PageDef> PageAttributes[] = {
    textField<PageDef, &PageDef::name>("Ad"),
    {"Kağıt", Choice, All, [](const PageDef& p) { return nameOf(PaperNames, p.paper); }, &setPaperName,
     &enumChoices<PaperNames>},
    {"Yatay", Choice, All, [](const PageDef& p) { return flagText(p.landscape); },
     [](PageDef& p, const QString& v) {
         bool landscape = false;
         if (!setFlag(landscape, v))
             return false;
         // Goes through setPaper with the current paper instead of assigning the flag alone, so
         // that setPaper gets paper and orientation together.
         p.setPaper(p.paper, landscape);
         return true;
     },
     &flagChoices},
    pageSize<true>("Kağıt genişliği"),
    pageSize<false>("Kağıt yüksekliği"),
    margin<&PageDef::marginLeft>("Sol kenar"),
    margin<&PageDef::marginTop>("Üst kenar"),
    margin<&PageDef::marginRight>("Sağ kenar"),
    margin<&PageDef::marginBottom>("Alt kenar"),
};

// Masks for attributes that only some band types have; rowsOf hides such an attribute on the
// others and setIn answers Unknown for it there.
constexpr unsigned MasterK = bit(BandType::MasterData);
constexpr unsigned DataK = MasterK | bit(BandType::DetailData);
constexpr unsigned SumsK = bit(BandType::GroupFooter) | bit(BandType::Summary);
constexpr unsigned PageBandK = bit(BandType::PageHeader) | bit(BandType::PageFooter);

const Attribute<Band> BandAttributes[] = {
    textField<Band, &Band::name>("Ad"),
    {"Tür", ReadOnly, All, [](const Band& b) { return bandTypeCaption(b.type); }, nullptr},
    lengthField<Band, 0, 5000, &Band::height>("Yükseklik"),
    suggestedField<Band, &Band::dataset>("Veri kümesi", DataK, &queryChoices),
    textField<Band, &Band::condition>("Koşul", bit(BandType::GroupHeader)),
    suggestedField<Band, &Band::group>("Grup", bit(BandType::GroupFooter), &groupChoices),
    textField<Band, &Band::sort>("Sıralama", MasterK),
    textField<Band, &Band::distinct>("Benzersiz (ifade)", MasterK),
    textField<Band, &Band::totalsBy>("Toplamları ayır (ifade)", DataK),
    flagField<Band, &Band::splitTotals>("Toplamları ayrı bas", SumsK),
    textField<Band, &Band::visible>("Görünür (ifade)"),
    textField<Band, &Band::outline>("Ana hat"),
    flagField<Band, &Band::stretch>("Uzar"),
    flagField<Band, &Band::fixed>("Sabit (kesilmiş kâğıt)"),
    flagField<Band, &Band::startNewPage>("Yeni sayfada başla"),
    flagField<Band, &Band::printOnFirstPage>("İlk sayfada", PageBandK),
};

// Object geometry: a box (left, top, width, height) or a line's two ends.
template <auto Get> QString rectGet(const ViewObject& o) {
    // Get is a pointer to a QRectF member function such as &QRectF::left, called on the object's
    // rectangle.
    return lengthText((o.rect.*Get)());
}
// The choice of Set decides what else moves. For a rectangle from 10 to 60, moveLeft(20) keeps the
// width of 50 and ends at 70, while setLeft(20) keeps the right edge at 60 and shrinks the width
// to 40. Boxes use the first for their position, lines the second so that each end moves alone.
template <auto Set, int Min> bool rectSet(ViewObject& o, const QString& v) {
    double d = 0;
    if (!setLength(d, v, Min, 5000))
        return false;
    (o.rect.*Set)(d);
    return true;
}
template <auto Get, auto Set, int Min>
constexpr Attribute<ViewObject> geometry(const char* caption, unsigned kinds) {
    return {caption, Text, kinds, &rectGet<Get>, &rectSet<Set, Min>};
}

using Obj = ViewObject;
// A caption may occur twice if the masks do not overlap: "Renk" is color on a text and frameColor
// on a line. Lines also reuse the rectangle, frameWidth and lineStyle under captions of their own.
// X2 may be smaller than X1; the width is then negative and QRectF keeps it so, which preserves
// the line's direction.
const Attribute<Obj> ObjectAttributes[] = {
    textField<Obj, &Obj::name>("Ad"),
    textField<Obj, &Obj::visible>("Görünür (ifade)"),
    geometry<&QRectF::left, &QRectF::moveLeft, -5000>("Sol", Boxed),
    geometry<&QRectF::top, &QRectF::moveTop, -5000>("Üst", Boxed),
    geometry<&QRectF::width, &QRectF::setWidth, 0>("Genişlik", Boxed),
    geometry<&QRectF::height, &QRectF::setHeight, 0>("Yükseklik", Boxed),
    geometry<&QRectF::left, &QRectF::setLeft, -5000>("X1", LineK),
    geometry<&QRectF::top, &QRectF::setTop, -5000>("Y1", LineK),
    geometry<&QRectF::right, &QRectF::setRight, -5000>("X2", LineK),
    geometry<&QRectF::bottom, &QRectF::setBottom, -5000>("Y2", LineK),
    longTextField<Obj, &Obj::text>("Metin", TextK),
    nameField<Obj, &Obj::font, &FontSpec::family>("Yazı tipi", TextK),
    lengthField<Obj, 1, 200, &Obj::font, &FontSpec::size>("Boyut", TextK),
    flagField<Obj, &Obj::font, &FontSpec::bold>("Kalın", TextK),
    flagField<Obj, &Obj::font, &FontSpec::italic>("İtalik", TextK),
    flagField<Obj, &Obj::font, &FontSpec::underline>("Altı çizili", TextK),
    colorField<Obj, false, &Obj::color>("Renk", TextK),
    namedField<Obj, AlignNames, &Obj::align>("Hizalama", TextK),
    namedField<Obj, VAlignNames, &Obj::valign>("Dikey hizalama", TextK),
    flagField<Obj, &Obj::wordWrap>("Sözcük kaydır", TextK),
    flagField<Obj, &Obj::autoHeight>("Otomatik yükseklik", TextK),
    flagField<Obj, &Obj::shrinkToFit>("Sığmazsa küçült", TextK),
    lengthField<Obj, 1, 200, &Obj::minSize>("En küçük boyut", TextK),
    flagField<Obj, &Obj::hideEmptyLines>("Boş satırları gizle", TextK),
    {"Biçim", Choice, TextK, [](const Obj& o) { return formatText(o.format); },
     [](Obj& o, const QString& v) { return setFormat(o.format, v); }, &formatChoices, true},
    lengthField<Obj, 0, 50, &Obj::padding>("İç boşluk", TextK),
    textField<Obj, &Obj::file>("Dosya", PictureK),
    textField<Obj, &Obj::field>("Alan", PictureK),
    flagField<Obj, &Obj::keepAspect>("Oranı koru", PictureK),
    {"Çerçeve", Choice, Boxed, [](const Obj& o) { return frameText(o.frame); },
     [](Obj& o, const QString& v) { return setFrame(o.frame, v); }, &frameChoices, true},
    lengthField<Obj, 0, 20, &Obj::frameWidth>("Çerçeve kalınlığı", Boxed),
    colorField<Obj, false, &Obj::frameColor>("Çerçeve rengi", Boxed),
    namedField<Obj, LineStyleNames, &Obj::lineStyle>("Çerçeve çizgisi", Boxed),
    colorField<Obj, true, &Obj::fill>("Dolgu", Boxed),
    lengthField<Obj, 0, 20, &Obj::frameWidth>("Kalınlık", LineK),
    colorField<Obj, false, &Obj::frameColor>("Renk", LineK),
    namedField<Obj, LineStyleNames, &Obj::lineStyle>("Çizgi", LineK),
};

const Attribute<QueryDef> QueryAttributes[] = {
    // The report runner finds its query by name: the name stays.
    readOnlyField<QueryDef, &QueryDef::name>("Ad"),
    suggestedField<QueryDef, &QueryDef::database>("Veritabanı", All, &databaseChoices),
    // A detail query: the query whose current row binds its parameters.
    suggestedField<QueryDef, &QueryDef::master>("Ana sorgu", All, &queryChoices),
    longTextField<QueryDef, &QueryDef::sql>("SQL"),
};

const Attribute<DatabaseDef> DatabaseAttributes[] = {
    readOnlyField<DatabaseDef, &DatabaseDef::name>("Ad"),
    // The connection is the program's, set for each run; the template keeps none of its own.
    {"Bağlantı", ReadOnly, All, [](const DatabaseDef& d) { return maskedConnection(d.connectionText); },
     nullptr},
    flagField<DatabaseDef, &DatabaseDef::loginPrompt>("Oturum açma sorusu"),
};

const Attribute<VariableDef> VariableAttributes[] = {
    nameField<VariableDef, &VariableDef::name>("Ad"),
    longTextField<VariableDef, &VariableDef::value>("Değer"),
};

// --- Reading and writing through a table ----------------------------------------------------------

template <class T, size_t N>
QList<PropertyRow> rowsOf(const Attribute<T> (&table)[N], const T& target, unsigned kind,
                          const ReportDefinition& def, const DesignerSelection& s) {
    QList<PropertyRow> rows;
    for (const Attribute<T>& a : table) {
        if (!(a.appliesTo & kind))
            continue;
        // An entry without a setter is shown as ReadOnly whatever editor it names, so the grid
        // does not offer an edit that setIn would turn away.
        PropertyRow row{
            QString::fromUtf8(a.caption), a.get(target), a.set ? a.editor : ReadOnly, {}, a.freeChoice};
        if (a.choices)
            row.choices = a.choices(def, s);
        rows << row;
    }
    return rows;
}

template <class T, size_t N>
PropertyResult setIn(const Attribute<T> (&table)[N], T& target, unsigned kind, const QString& caption,
                     const QString& value) {
    for (const Attribute<T>& a : table) {
        // The kind is tested along with the caption because captions can repeat within a table.
        // The first match wins, so captions must be unique among the attributes of one kind.
        if (!(a.appliesTo & kind) || caption != QString::fromUtf8(a.caption))
            continue;
        if (!a.set || a.editor == ReadOnly)
            return PropertyResult::Unknown;
        // The setter works on a copy, so one that fails halfway cannot leave the definition partly
        // changed. The copy is of the whole thing, which for a report attribute is the entire
        // definition.
        T changed = target;
        if (!a.set(changed, value))
            return PropertyResult::Refused;
        target = changed;
        return PropertyResult::Set;
    }
    return PropertyResult::Unknown;
}

// Also turns away the -1 that DesignerSelection uses for an index that is not set.
bool validIndex(qsizetype size, int i) {
    return i >= 0 && i < size;
}

} // namespace

QString bandTypeCaption(BandType type) {
    return nameOf(BandTypeNames, type);
}

// Rounds to hundredths for display only; the stored value keeps its precision until the text is
// written back. 12.5 gives "12.50" and then "12,5".
QString lengthText(double v) {
    QString t = QString::number(std::round(v * 100) / 100, 'f', 2);
    // The text has exactly two decimals here, so stripping zeros stops at the point at the latest:
    // "100.00" becomes "100." and then "100", not "1".
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    // A tiny negative such as -0.001 rounds to negative zero, whose sign would otherwise be shown.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Comma and point both work as the decimal mark, so "12,5" and "12.5" are equal. There is no
// thousands separator: "1.234,5" turns into "1.234.5" and fails. *out is written in either case
// and means something only when the result is true.
bool parseLength(const QString& text, double* out) {
    bool ok = false;
    *out = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok && std::isfinite(*out);
}

QString maskedConnection(const QString& text) {
    // Captures the key with its equals sign and matches the value up to the next semicolon, in any
    // letter case and with blanks before the sign.
    static const QRegularExpression password(QStringLiteral("(Password\\s*=)[^;]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString t = text;
    // Puts the captured key back and a fixed run of stars for the value, so its length is not
    // shown either: "Password=abc;Server=x" becomes "Password=******;Server=x".
    t.replace(password, QStringLiteral("\\1******"));
    return t;
}

const Band* selectedBand(const ReportDefinition& d, const DesignerSelection& s) {
    // An object selection is accepted too, and gives the band that holds the object. The page
    // index is checked before it is used to reach the page's bands.
    if ((s.kind != DesignerSelection::Band && s.kind != DesignerSelection::Object) ||
        !validIndex(d.pages.size(), s.page) || !validIndex(d.pages[s.page].bands.size(), s.band))
        return nullptr;
    return &d.pages[s.page].bands[s.band];
}

const ViewObject* selectedObject(const ReportDefinition& d, const DesignerSelection& s) {
    // Relies on selectedBand to check page and band, so only the object index is left to test.
    const Band* b = s.kind == DesignerSelection::Object ? selectedBand(d, s) : nullptr;
    return b && validIndex(b->objects.size(), s.object) ? &b->objects[s.object] : nullptr;
}

namespace {

// Calls `f(table, thing, kind)` with the table and the thing the selection names (its object kind
// or band type as `kind`); `none` when it names nothing.
template <class D, class F, class R> R withSelected(D& d, const DesignerSelection& s, F f, R none) {
    // Each kind has its case and there is no default, so a compiler can warn when a new kind is
    // added without one. f is called with different table and thing types, so it must be generic
    // and return something that converts to R.
    switch (s.kind) {
    case DesignerSelection::Report:
        return f(ReportAttributes, d, All);
    case DesignerSelection::Page:
        if (validIndex(d.pages.size(), s.page))
            return f(PageAttributes, d.pages[s.page], All);
        break;
    case DesignerSelection::Band:
        if (selectedBand(d, s)) {
            // selectedBand serves only as the check, since it returns a const pointer. The band is
            // reached again through d, which makes it writable when d is.
            auto& b = d.pages[s.page].bands[s.band];
            return f(BandAttributes, b, bit(b.type));
        }
        break;
    case DesignerSelection::Object:
        if (selectedObject(d, s)) {
            auto& o = d.pages[s.page].bands[s.band].objects[s.object];
            // The kind comes from the object itself, so the same selection offers other attributes
            // once it refers to an object of another kind.
            return f(ObjectAttributes, o, bit(o.kind));
        }
        break;
    case DesignerSelection::Query:
        if (validIndex(d.queries.size(), s.index))
            return f(QueryAttributes, d.queries[s.index], All);
        break;
    case DesignerSelection::Database:
        if (validIndex(d.databases.size(), s.index))
            return f(DatabaseAttributes, d.databases[s.index], All);
        break;
    case DesignerSelection::Variable:
        if (validIndex(d.variables.size(), s.index))
            return f(VariableAttributes, d.variables[s.index], All);
        break;
    case DesignerSelection::None:
        break;
    }
    return none;
}

} // namespace

QList<PropertyRow> propertyRows(const ReportDefinition& d, const DesignerSelection& s) {
    // d is const here, so the things handed to the lambda are const as well and reading cannot
    // alter the definition.
    return withSelected(
        d, s,
        [&](const auto& table, const auto& thing, unsigned kind) { return rowsOf(table, thing, kind, d, s); },
        QList<PropertyRow>());
}

PropertyResult setPropertyValue(ReportDefinition& d, const DesignerSelection& s, const QString& caption,
                                const QString& value) {
    // Here d is not const, so `thing` refers to the element inside the definition and setIn's
    // assignment takes effect there. A selection that names nothing gives Unknown, the same answer
    // as an unknown caption.
    return withSelected(
        d, s,
        [&](const auto& table, auto& thing, unsigned kind) {
            return setIn(table, thing, kind, caption, value);
        },
        PropertyResult::Unknown);
}

} // namespace report

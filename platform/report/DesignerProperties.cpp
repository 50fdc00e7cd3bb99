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

bool setFlag(bool& target, const QString& text) {
    const QString v = text.trimmed().toLower();
    if (v == QLatin1String("evet") || v == QLatin1String("true") || v == QLatin1String("1"))
        target = true;
    else if (v == QStringLiteral("hayır") || v == QLatin1String("false") || v == QLatin1String("0"))
        target = false;
    else
        return false;
    return true;
}

bool setLength(double& target, const QString& text, double min, double max) {
    double v = 0;
    if (!parseLength(text, &v) || v < min || v > max)
        return false;
    target = v;
    return true;
}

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
    return c.isValid() ? c.name() : QStringLiteral("yok");
}

// "yok" (none) only where the colour may be absent.
bool setColor(QColor& target, const QString& text, bool mayBeNone) {
    const QString v = text.trimmed();
    if (v.isEmpty() || v.toLower() == QLatin1String("yok") || v == QLatin1String("none")) {
        if (!mayBeNone)
            return false;
        target = QColor();
        return true;
    }
    const QColor c = QColor::fromString(v);
    if (!c.isValid())
        return false;
    target = c;
    return true;
}

// A value of an enumeration by its Turkish name.
template <class E> struct Named {
    E value;
    const char* text;
};

template <class E, size_t N> QString nameOf(const Named<E> (&names)[N], E value) {
    for (const auto& n : names)
        if (n.value == value)
            return QString::fromUtf8(n.text);
    return {};
}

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
const Named<BandType> BandTypeNames[] = {{BandType::ReportTitle, "Rapor başlığı"},
                                         {BandType::PageHeader, "Sayfa üst bilgisi"},
                                         {BandType::GroupHeader, "Grup başlığı"},
                                         {BandType::MasterData, "Ana veri"},
                                         {BandType::GroupFooter, "Grup alt bilgisi"},
                                         {BandType::PageFooter, "Sayfa alt bilgisi"},
                                         {BandType::Summary, "Özet"}};

// Frames: "yok", "tümü" or the sides "sol üst sağ alt".
const Named<int> SideNames[] = {
    {FrameLeft, "sol"}, {FrameTop, "üst"}, {FrameRight, "sağ"}, {FrameBottom, "alt"}};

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
    for (const QString& part : v.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
        int side = 0;
        for (const auto& s : SideNames)
            if (part == QString::fromUtf8(s.text))
                side = s.value;
        if (!side)
            return false;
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

QString formatText(const QString& format) {
    const QString head = format.section(QLatin1Char(':'), 0, 0);
    for (const auto& w : FormatWords)
        if (head == QLatin1String(w.format))
            return QString::fromUtf8(w.text) + format.mid(head.size());
    return format;
}

bool setFormat(QString& target, const QString& text) {
    const QString v = text.trimmed();
    if (v.isEmpty()) {
        target.clear();
        return true;
    }
    const qsizetype colon = v.indexOf(QLatin1Char(':'));
    const QString head = (colon < 0 ? v : v.left(colon)).toLower();
    const QString tail = colon < 0 ? QString() : v.mid(colon + 1);
    QString format;
    for (const auto& w : FormatWords)
        if (head == QString::fromUtf8(w.text) || head == QLatin1String(w.format))
            format = QLatin1String(w.format);
    if (format == QLatin1String("money") && colon < 0) {
        target = format;
        return true;
    }
    if (format == QLatin1String("date") && (colon < 0 || !tail.trimmed().isEmpty())) {
        target = colon < 0 ? format : format + QLatin1Char(':') + tail;
        return true;
    }
    int decimals = 0;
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

bool setPaperName(PageDef& p, const QString& text) {
    const QString v = text.trimmed();
    for (const auto& n : PaperNames)
        if (v.compare(QString::fromUtf8(n.text), Qt::CaseInsensitive) == 0 || v == n.value) {
            p.setPaper(n.value, p.landscape);
            return true;
        }
    return false;
}

// A page whose margins leave no room is refused.
bool setMargin(PageDef& p, double PageDef::*margin, const QString& text) {
    PageDef changed = p;
    if (!setLength(changed.*margin, text, 0, 1000))
        return false;
    if (changed.printableRect().width() <= 0 || changed.printableRect().height() <= 0)
        return false;
    p = changed;
    return true;
}

bool setPageSize(PageDef& p, bool width, const QString& text) {
    double v = 0;
    if (!setLength(v, text, 1, 5000))
        return false;
    PageDef changed = p;
    changed.paper = QStringLiteral("Custom");
    (width ? changed.size.rwidth() : changed.size.rheight()) = v;
    changed.landscape = changed.size.width() > changed.size.height();
    if (changed.printableRect().width() <= 0 || changed.printableRect().height() <= 0)
        return false;
    p = changed;
    return true;
}

const QString DefaultPrinter = QStringLiteral("Varsayılan");

// --- The tables ---------------------------------------------------------------------------------

using Choices = QStringList (*)(const ReportDefinition&, const DesignerSelection&);

template <class T> struct Attribute {
    const char* caption;
    PropertyEditor editor;
    unsigned appliesTo; // bits of the object kinds or band types it applies to
    QString (*get)(const T&);
    bool (*set)(T&, const QString&); // false: the value is refused
    Choices choices = nullptr;
    bool freeChoice = false;
};

constexpr unsigned All = ~0u;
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
template <auto& Names> QStringList enumChoices(const ReportDefinition&, const DesignerSelection&) {
    return namesOf(Names);
}
QStringList frameChoices(const ReportDefinition&, const DesignerSelection&) {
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
    for (const Band& b : d.pages.value(s.page).bands)
        if (b.type == BandType::GroupHeader && !b.name.isEmpty())
            out << b.name;
    return out;
}
QStringList printerChoices(const ReportDefinition&, const DesignerSelection&) {
    return QStringList{DefaultPrinter} + QPrinterInfo::availablePrinterNames();
}

// The report's own attributes: title, print and preview options, and one flag per preview button.
template <PreviewButton B> QString buttonGet(const ReportDefinition& d) {
    return flagText(d.preview.buttons & B);
}
template <PreviewButton B> bool buttonSet(ReportDefinition& d, const QString& v) {
    bool on = false;
    if (!setFlag(on, v))
        return false;
    d.preview.buttons = on ? (d.preview.buttons | B) : (d.preview.buttons & ~unsigned(B));
    return true;
}
#define TARVOLIN_BUTTON(caption, b)                                                                          \
    { caption, Choice, All, &buttonGet<b>, &buttonSet<b>, &flagChoices }

const Attribute<ReportDefinition> ReportAttributes[] = {
    {"Başlık", Text, All, [](const ReportDefinition& d) { return d.title; },
     [](ReportDefinition& d, const QString& v) {
         d.title = v;
         return true;
     }},
    {"Yazıcı", Choice, All,
     [](const ReportDefinition& d) {
         return d.print.printer == QLatin1String("Default") ? DefaultPrinter : d.print.printer;
     },
     [](ReportDefinition& d, const QString& v) {
         const QString t = v.trimmed();
         d.print.printer = t.isEmpty() || t == DefaultPrinter ? QStringLiteral("Default") : t;
         return true;
     },
     &printerChoices, true},
    {"Yazdırma penceresi", Choice, All,
     [](const ReportDefinition& d) { return flagText(d.print.showDialog); },
     [](ReportDefinition& d, const QString& v) { return setFlag(d.print.showDialog, v); }, &flagChoices},
    {"Kopya sayısı", Text, All, [](const ReportDefinition& d) { return QString::number(d.print.copies); },
     [](ReportDefinition& d, const QString& v) {
         return setWhole(d.print.copies, v, 1, 999);
     }},
    {"Önizleme yakınlığı (%)", Text, All,
     [](const ReportDefinition& d) { return QString::number(qRound(d.preview.zoom * 100)); },
     [](ReportDefinition& d, const QString& v) {
         int percent = 0;
         if (!setWhole(percent, QString(v).remove(QLatin1Char('%')), 10, 800))
             return false;
         d.preview.zoom = percent / 100.0;
         return true;
     }},
    {"Önizleme modal", Choice, All, [](const ReportDefinition& d) { return flagText(d.preview.modal); },
     [](ReportDefinition& d, const QString& v) { return setFlag(d.preview.modal, v); }, &flagChoices},
    {"Önizleme tam ekran", Choice, All,
     [](const ReportDefinition& d) { return flagText(d.preview.maximized); },
     [](ReportDefinition& d, const QString& v) { return setFlag(d.preview.maximized, v); }, &flagChoices},
    TARVOLIN_BUTTON("Düğme: Yazdır", PbPrint),
    TARVOLIN_BUTTON("Düğme: Aç", PbOpen),
    TARVOLIN_BUTTON("Düğme: Kaydet", PbSave),
    TARVOLIN_BUTTON("Düğme: Dışa Aktar", PbExport),
    TARVOLIN_BUTTON("Düğme: Hızlı PDF", PbQuickExport),
    TARVOLIN_BUTTON("Düğme: E-posta", PbEmail),
    TARVOLIN_BUTTON("Düğme: Yakınlaştır", PbZoom),
    TARVOLIN_BUTTON("Düğme: Bul", PbFind),
    TARVOLIN_BUTTON("Düğme: Ana Hat", PbOutline),
    TARVOLIN_BUTTON("Düğme: Sayfa Yapısı", PbPageSetup),
    TARVOLIN_BUTTON("Düğme: Araçlar", PbTools),
    TARVOLIN_BUTTON("Düğme: Düzenle", PbEdit),
    TARVOLIN_BUTTON("Düğme: Gezgin", PbNavigator),
    TARVOLIN_BUTTON("Düğme: Tam Ekran", PbFullScreen),
    TARVOLIN_BUTTON("Düğme: Kapat", PbClose),
};
#undef TARVOLIN_BUTTON

const Attribute<PageDef> PageAttributes[] = {
    {"Ad", Text, All, [](const PageDef& p) { return p.name; },
     [](PageDef& p, const QString& v) {
         p.name = v.trimmed();
         return true;
     }},
    {"Kağıt", Choice, All, [](const PageDef& p) { return nameOf(PaperNames, p.paper); }, &setPaperName,
     &enumChoices<PaperNames>},
    {"Yatay", Choice, All, [](const PageDef& p) { return flagText(p.landscape); },
     [](PageDef& p, const QString& v) {
         bool landscape = false;
         if (!setFlag(landscape, v))
             return false;
         p.setPaper(p.paper, landscape);
         return true;
     },
     &flagChoices},
    {"Kağıt genişliği", Text, All, [](const PageDef& p) { return lengthText(p.size.width()); },
     [](PageDef& p, const QString& v) {
         return setPageSize(p, true, v);
     }},
    {"Kağıt yüksekliği", Text, All, [](const PageDef& p) { return lengthText(p.size.height()); },
     [](PageDef& p, const QString& v) {
         return setPageSize(p, false, v);
     }},
    {"Sol kenar", Text, All, [](const PageDef& p) { return lengthText(p.marginLeft); },
     [](PageDef& p, const QString& v) {
         return setMargin(p, &PageDef::marginLeft, v);
     }},
    {"Üst kenar", Text, All, [](const PageDef& p) { return lengthText(p.marginTop); },
     [](PageDef& p, const QString& v) {
         return setMargin(p, &PageDef::marginTop, v);
     }},
    {"Sağ kenar", Text, All, [](const PageDef& p) { return lengthText(p.marginRight); },
     [](PageDef& p, const QString& v) {
         return setMargin(p, &PageDef::marginRight, v);
     }},
    {"Alt kenar", Text, All, [](const PageDef& p) { return lengthText(p.marginBottom); },
     [](PageDef& p, const QString& v) {
         return setMargin(p, &PageDef::marginBottom, v);
     }},
};

constexpr unsigned MasterK = bit(BandType::MasterData);
constexpr unsigned PageBandK = bit(BandType::PageHeader) | bit(BandType::PageFooter);

const Attribute<Band> BandAttributes[] = {
    {"Ad", Text, All, [](const Band& b) { return b.name; },
     [](Band& b, const QString& v) {
         b.name = v.trimmed();
         return true;
     }},
    {"Tür", ReadOnly, All, [](const Band& b) { return bandTypeCaption(b.type); }, nullptr},
    {"Yükseklik", Text, All, [](const Band& b) { return lengthText(b.height); },
     [](Band& b, const QString& v) {
         return setLength(b.height, v, 0, 5000);
     }},
    {"Veri kümesi", Choice, MasterK, [](const Band& b) { return b.dataset; },
     [](Band& b, const QString& v) {
         b.dataset = v.trimmed();
         return true;
     },
     &queryChoices, true},
    {"Koşul", Text, bit(BandType::GroupHeader), [](const Band& b) { return b.condition; },
     [](Band& b, const QString& v) {
         b.condition = v.trimmed();
         return true;
     }},
    {"Grup", Choice, bit(BandType::GroupFooter), [](const Band& b) { return b.group; },
     [](Band& b, const QString& v) {
         b.group = v.trimmed();
         return true;
     },
     &groupChoices, true},
    {"Sıralama", Text, MasterK, [](const Band& b) { return b.sort; },
     [](Band& b, const QString& v) {
         b.sort = v.trimmed();
         return true;
     }},
    {"Benzersiz (ifade)", Text, MasterK, [](const Band& b) { return b.distinct; },
     [](Band& b, const QString& v) {
         b.distinct = v.trimmed();
         return true;
     }},
    {"Görünür (ifade)", Text, All, [](const Band& b) { return b.visible; },
     [](Band& b, const QString& v) {
         b.visible = v.trimmed();
         return true;
     }},
    {"Ana hat", Text, All, [](const Band& b) { return b.outline; },
     [](Band& b, const QString& v) {
         b.outline = v.trimmed();
         return true;
     }},
    {"Uzar", Choice, All, [](const Band& b) { return flagText(b.stretch); },
     [](Band& b, const QString& v) { return setFlag(b.stretch, v); }, &flagChoices},
    {"Yeni sayfada başla", Choice, All, [](const Band& b) { return flagText(b.startNewPage); },
     [](Band& b, const QString& v) { return setFlag(b.startNewPage, v); }, &flagChoices},
    {"İlk sayfada", Choice, PageBandK, [](const Band& b) { return flagText(b.printOnFirstPage); },
     [](Band& b, const QString& v) { return setFlag(b.printOnFirstPage, v); }, &flagChoices},
};

// Object geometry: a box (left, top, width, height) or a line's two ends.
template <auto Get> QString rectGet(const ViewObject& o) {
    return lengthText((o.rect.*Get)());
}
template <auto Set, double Min> bool rectSet(ViewObject& o, const QString& v) {
    double d = 0;
    if (!setLength(d, v, Min, 5000))
        return false;
    (o.rect.*Set)(d);
    return true;
}
#define TARVOLIN_GEOMETRY(caption, kinds, get, set, min)                                                     \
    { caption, Text, kinds, &rectGet<&QRectF::get>, &rectSet<&QRectF::set, min> }

const Attribute<ViewObject> ObjectAttributes[] = {
    {"Ad", Text, All, [](const ViewObject& o) { return o.name; },
     [](ViewObject& o, const QString& v) {
         o.name = v.trimmed();
         return true;
     }},
    {"Görünür (ifade)", Text, All, [](const ViewObject& o) { return o.visible; },
     [](ViewObject& o, const QString& v) {
         o.visible = v.trimmed();
         return true;
     }},
    TARVOLIN_GEOMETRY("Sol", Boxed, left, moveLeft, -5000.0),
    TARVOLIN_GEOMETRY("Üst", Boxed, top, moveTop, -5000.0),
    TARVOLIN_GEOMETRY("Genişlik", Boxed, width, setWidth, 0.0),
    TARVOLIN_GEOMETRY("Yükseklik", Boxed, height, setHeight, 0.0),
    TARVOLIN_GEOMETRY("X1", LineK, left, setLeft, -5000.0),
    TARVOLIN_GEOMETRY("Y1", LineK, top, setTop, -5000.0),
    TARVOLIN_GEOMETRY("X2", LineK, right, setRight, -5000.0),
    TARVOLIN_GEOMETRY("Y2", LineK, bottom, setBottom, -5000.0),
    {"Metin", LongText, TextK, [](const ViewObject& o) { return o.text; },
     [](ViewObject& o, const QString& v) {
         o.text = v;
         return true;
     }},
    {"Yazı tipi", Text, TextK, [](const ViewObject& o) { return o.font.family; },
     [](ViewObject& o, const QString& v) {
         return setNonEmpty(o.font.family, v);
     }},
    {"Boyut", Text, TextK, [](const ViewObject& o) { return lengthText(o.font.size); },
     [](ViewObject& o, const QString& v) {
         return setLength(o.font.size, v, 1, 200);
     }},
    {"Kalın", Choice, TextK, [](const ViewObject& o) { return flagText(o.font.bold); },
     [](ViewObject& o, const QString& v) { return setFlag(o.font.bold, v); }, &flagChoices},
    {"İtalik", Choice, TextK, [](const ViewObject& o) { return flagText(o.font.italic); },
     [](ViewObject& o, const QString& v) { return setFlag(o.font.italic, v); }, &flagChoices},
    {"Altı çizili", Choice, TextK, [](const ViewObject& o) { return flagText(o.font.underline); },
     [](ViewObject& o, const QString& v) { return setFlag(o.font.underline, v); }, &flagChoices},
    {"Renk", Text, TextK, [](const ViewObject& o) { return colorText(o.color); },
     [](ViewObject& o, const QString& v) {
         return setColor(o.color, v, false);
     }},
    {"Hizalama", Choice, TextK, [](const ViewObject& o) { return nameOf(AlignNames, o.align); },
     [](ViewObject& o, const QString& v) { return setNamed(AlignNames, o.align, v); },
     &enumChoices<AlignNames>},
    {"Dikey hizalama", Choice, TextK, [](const ViewObject& o) { return nameOf(VAlignNames, o.valign); },
     [](ViewObject& o, const QString& v) { return setNamed(VAlignNames, o.valign, v); },
     &enumChoices<VAlignNames>},
    {"Sözcük kaydır", Choice, TextK, [](const ViewObject& o) { return flagText(o.wordWrap); },
     [](ViewObject& o, const QString& v) { return setFlag(o.wordWrap, v); }, &flagChoices},
    {"Otomatik yükseklik", Choice, TextK, [](const ViewObject& o) { return flagText(o.autoHeight); },
     [](ViewObject& o, const QString& v) { return setFlag(o.autoHeight, v); }, &flagChoices},
    {"Biçim", Choice, TextK, [](const ViewObject& o) { return formatText(o.format); },
     [](ViewObject& o, const QString& v) { return setFormat(o.format, v); }, &formatChoices, true},
    {"İç boşluk", Text, TextK, [](const ViewObject& o) { return lengthText(o.padding); },
     [](ViewObject& o, const QString& v) {
         return setLength(o.padding, v, 0, 50);
     }},
    {"Dosya", Text, PictureK, [](const ViewObject& o) { return o.file; },
     [](ViewObject& o, const QString& v) {
         o.file = v.trimmed();
         return true;
     }},
    {"Alan", Text, PictureK, [](const ViewObject& o) { return o.field; },
     [](ViewObject& o, const QString& v) {
         o.field = v.trimmed();
         return true;
     }},
    {"Oranı koru", Choice, PictureK, [](const ViewObject& o) { return flagText(o.keepAspect); },
     [](ViewObject& o, const QString& v) { return setFlag(o.keepAspect, v); }, &flagChoices},
    {"Çerçeve", Choice, Boxed, [](const ViewObject& o) { return frameText(o.frame); },
     [](ViewObject& o, const QString& v) { return setFrame(o.frame, v); }, &frameChoices, true},
    {"Çerçeve kalınlığı", Text, Boxed, [](const ViewObject& o) { return lengthText(o.frameWidth); },
     [](ViewObject& o, const QString& v) {
         return setLength(o.frameWidth, v, 0, 20);
     }},
    {"Çerçeve rengi", Text, Boxed, [](const ViewObject& o) { return colorText(o.frameColor); },
     [](ViewObject& o, const QString& v) {
         return setColor(o.frameColor, v, false);
     }},
    {"Çerçeve çizgisi", Choice, Boxed,
     [](const ViewObject& o) { return nameOf(LineStyleNames, o.lineStyle); },
     [](ViewObject& o, const QString& v) { return setNamed(LineStyleNames, o.lineStyle, v); },
     &enumChoices<LineStyleNames>},
    {"Dolgu", Text, Boxed, [](const ViewObject& o) { return colorText(o.fill); },
     [](ViewObject& o, const QString& v) {
         return setColor(o.fill, v, true);
     }},
    {"Kalınlık", Text, LineK, [](const ViewObject& o) { return lengthText(o.frameWidth); },
     [](ViewObject& o, const QString& v) {
         return setLength(o.frameWidth, v, 0, 20);
     }},
    {"Renk", Text, LineK, [](const ViewObject& o) { return colorText(o.frameColor); },
     [](ViewObject& o, const QString& v) {
         return setColor(o.frameColor, v, false);
     }},
    {"Çizgi", Choice, LineK, [](const ViewObject& o) { return nameOf(LineStyleNames, o.lineStyle); },
     [](ViewObject& o, const QString& v) { return setNamed(LineStyleNames, o.lineStyle, v); },
     &enumChoices<LineStyleNames>},
};
#undef TARVOLIN_GEOMETRY

const Attribute<QueryDef> QueryAttributes[] = {
    // The report runner finds its query by name: the name stays.
    {"Ad", ReadOnly, All, [](const QueryDef& q) { return q.name; }, nullptr},
    {"Veritabanı", Choice, All, [](const QueryDef& q) { return q.database; },
     [](QueryDef& q, const QString& v) {
         q.database = v.trimmed();
         return true;
     },
     &databaseChoices, true},
    {"SQL", LongText, All, [](const QueryDef& q) { return q.sql; },
     [](QueryDef& q, const QString& v) {
         q.sql = v;
         return true;
     }},
};

const Attribute<DatabaseDef> DatabaseAttributes[] = {
    {"Ad", ReadOnly, All, [](const DatabaseDef& d) { return d.name; }, nullptr},
    // The connection is the program's, set for each run; the template keeps none of its own.
    {"Bağlantı", ReadOnly, All, [](const DatabaseDef& d) { return maskedConnection(d.connectionText); },
     nullptr},
    {"Oturum açma sorusu", Choice, All, [](const DatabaseDef& d) { return flagText(d.loginPrompt); },
     [](DatabaseDef& d, const QString& v) { return setFlag(d.loginPrompt, v); }, &flagChoices},
};

const Attribute<VariableDef> VariableAttributes[] = {
    {"Ad", Text, All, [](const VariableDef& v) { return v.name; },
     [](VariableDef& v, const QString& t) {
         return setNonEmpty(v.name, t);
     }},
    {"Değer", LongText, All, [](const VariableDef& v) { return v.value; },
     [](VariableDef& v, const QString& t) {
         v.value = t;
         return true;
     }},
};

// --- Reading and writing through a table ----------------------------------------------------------

template <class T, size_t N>
QList<PropertyRow> rowsOf(const Attribute<T> (&table)[N], const T& target, unsigned kind,
                          const ReportDefinition& def, const DesignerSelection& s) {
    QList<PropertyRow> rows;
    for (const Attribute<T>& a : table) {
        if (!(a.appliesTo & kind))
            continue;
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
        if (!(a.appliesTo & kind) || caption != QString::fromUtf8(a.caption))
            continue;
        if (!a.set || a.editor == ReadOnly)
            return PropertyResult::Unknown;
        T changed = target;
        if (!a.set(changed, value))
            return PropertyResult::Refused;
        target = changed;
        return PropertyResult::Set;
    }
    return PropertyResult::Unknown;
}

bool validIndex(qsizetype size, int i) {
    return i >= 0 && i < size;
}

} // namespace

QString bandTypeCaption(BandType type) {
    return nameOf(BandTypeNames, type);
}

QString lengthText(double v) {
    QString t = QString::number(std::round(v * 100) / 100, 'f', 2);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

bool parseLength(const QString& text, double* out) {
    bool ok = false;
    *out = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok && std::isfinite(*out);
}

QString maskedConnection(const QString& text) {
    static const QRegularExpression password(QStringLiteral("(Password\\s*=)[^;]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString t = text;
    t.replace(password, QStringLiteral("\\1******"));
    return t;
}

const Band* selectedBand(const ReportDefinition& d, const DesignerSelection& s) {
    if ((s.kind != DesignerSelection::Band && s.kind != DesignerSelection::Object) ||
        !validIndex(d.pages.size(), s.page) || !validIndex(d.pages[s.page].bands.size(), s.band))
        return nullptr;
    return &d.pages[s.page].bands[s.band];
}

const ViewObject* selectedObject(const ReportDefinition& d, const DesignerSelection& s) {
    const Band* b = s.kind == DesignerSelection::Object ? selectedBand(d, s) : nullptr;
    return b && validIndex(b->objects.size(), s.object) ? &b->objects[s.object] : nullptr;
}

QList<PropertyRow> propertyRows(const ReportDefinition& d, const DesignerSelection& s) {
    switch (s.kind) {
    case DesignerSelection::Report:
        return rowsOf(ReportAttributes, d, All, d, s);
    case DesignerSelection::Page:
        if (validIndex(d.pages.size(), s.page))
            return rowsOf(PageAttributes, d.pages[s.page], All, d, s);
        break;
    case DesignerSelection::Band:
        if (const Band* b = selectedBand(d, s))
            return rowsOf(BandAttributes, *b, bit(b->type), d, s);
        break;
    case DesignerSelection::Object:
        if (const ViewObject* o = selectedObject(d, s))
            return rowsOf(ObjectAttributes, *o, bit(o->kind), d, s);
        break;
    case DesignerSelection::Query:
        if (validIndex(d.queries.size(), s.index))
            return rowsOf(QueryAttributes, d.queries[s.index], All, d, s);
        break;
    case DesignerSelection::Database:
        if (validIndex(d.databases.size(), s.index))
            return rowsOf(DatabaseAttributes, d.databases[s.index], All, d, s);
        break;
    case DesignerSelection::Variable:
        if (validIndex(d.variables.size(), s.index))
            return rowsOf(VariableAttributes, d.variables[s.index], All, d, s);
        break;
    case DesignerSelection::None:
        break;
    }
    return {};
}

PropertyResult setPropertyValue(ReportDefinition& d, const DesignerSelection& s, const QString& caption,
                                const QString& value) {
    switch (s.kind) {
    case DesignerSelection::Report:
        return setIn(ReportAttributes, d, All, caption, value);
    case DesignerSelection::Page:
        if (validIndex(d.pages.size(), s.page))
            return setIn(PageAttributes, d.pages[s.page], All, caption, value);
        break;
    case DesignerSelection::Band:
        if (selectedBand(d, s)) {
            Band& b = d.pages[s.page].bands[s.band];
            return setIn(BandAttributes, b, bit(b.type), caption, value);
        }
        break;
    case DesignerSelection::Object:
        if (selectedObject(d, s)) {
            ViewObject& o = d.pages[s.page].bands[s.band].objects[s.object];
            return setIn(ObjectAttributes, o, bit(o.kind), caption, value);
        }
        break;
    case DesignerSelection::Query:
        if (validIndex(d.queries.size(), s.index))
            return setIn(QueryAttributes, d.queries[s.index], All, caption, value);
        break;
    case DesignerSelection::Database:
        if (validIndex(d.databases.size(), s.index))
            return setIn(DatabaseAttributes, d.databases[s.index], All, caption, value);
        break;
    case DesignerSelection::Variable:
        if (validIndex(d.variables.size(), s.index))
            return setIn(VariableAttributes, d.variables[s.index], All, caption, value);
        break;
    case DesignerSelection::None:
        break;
    }
    return PropertyResult::Unknown;
}

} // namespace report

#include "platform/report/PreparedReport.h"

#include "platform/report/Expression.h"

#include <algorithm>
#include <cmath>
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <zlib.h>

namespace report {
namespace {

constexpr quint32 Magic = 0x54525048; // "TRPH"
// Version 2 adds the line style of lines and frames, version 3 the whole text of a text the layout
// broke into lines; files of earlier versions are still read.
constexpr quint32 Version = 3;

QDataStream& operator<<(QDataStream& s, const FontSpec& f) {
    return s << f.family << f.size << f.bold << f.italic << f.underline;
}

void writeValue(QDataStream& s, const db::Value& v) {
    s << static_cast<quint8>(v.type());
    switch (v.type()) {
    case db::Value::Type::Money:
        s << static_cast<qint64>(v.toMoney().units());
        break;
    case db::Value::Type::Null:
        break;
    default:
        s << v.toString();
    }
}

// Limits of what a prepared-report file may hold besides those of every template (lengths, font
// sizes: Template.h); the engine writes far less.
constexpr qsizetype MaxBody = qsizetype{1} << 30; // bytes of the unpacked body
constexpr qint32 MaxOutlineLevel = 1000;

// The body of a file as qCompress() packs it (its length in four bytes, then a zlib stream),
// unpacked without trusting the stated length further than MaxBody.
QByteArray unpack(const QByteArray& packed) {
    if (packed.size() < 4)
        return {};
    const quint32 stated = qFromBigEndian<quint32>(packed.constData());
    if (stated == 0 || stated > MaxBody)
        return {};
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData() + 4));
    z.avail_in = static_cast<uInt>(packed.size() - 4);
    int result = Z_OK;
    while (result == Z_OK) {
        const qsizetype done = out.size();
        const qsizetype step = std::min<qsizetype>(qsizetype{1} << 20, qsizetype{stated} - done);
        if (step <= 0) // more than the stated length
            break;
        out.resize(done + step);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        z.avail_out = static_cast<uInt>(step);
        result = inflate(&z, Z_NO_FLUSH);
        out.resize(done + step - z.avail_out);
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END || out.size() != qsizetype{stated})
        return {};
    return out;
}

// Reads the body of a prepared report and refuses, with a message naming it, every value no
// report of this engine holds: counts beyond the bytes that follow, lengths that are not finite
// or beyond any paper, styles, kinds and outline entries that point nowhere.
class BodyReader {
public:
    explicit BodyReader(const QByteArray& body) : s_(body) { s_.setVersion(QDataStream::Qt_6_4); }

    [[noreturn]] static void bad(const QString& what) {
        throw TemplateError(QStringLiteral("hazır rapor dosyası bozuk: %1").arg(what));
    }

    template <typename T> T read(const QString& what) {
        T v{};
        s_ >> v;
        if (s_.status() != QDataStream::Ok)
            bad(what);
        return v;
    }
    // A count of things each at least `bytesEach` long in the data that follows.
    quint32 count(qsizetype bytesEach, const QString& what) {
        const quint32 n = read<quint32>(what);
        if (n > static_cast<quint64>(s_.device()->bytesAvailable()) / static_cast<quint64>(bytesEach))
            bad(what);
        return n;
    }
    double number(double min, double max, const QString& what) {
        const double d = read<double>(what);
        if (!std::isfinite(d) || d < min || d > max)
            bad(what);
        return d;
    }
    QRectF rect(const QString& what) {
        const QRectF r = read<QRectF>(what);
        for (const double d : {r.x(), r.y(), r.width(), r.height()})
            if (!std::isfinite(d) || std::fabs(d) > MaxLength)
                bad(what);
        return r;
    }
    // A colour of a known kind (its first byte names the kind).
    QColor color(const QString& what) {
        const QByteArray spec = s_.device()->peek(1);
        if (spec.size() != 1 || static_cast<qint8>(spec[0]) < static_cast<qint8>(QColor::Invalid) ||
            static_cast<qint8>(spec[0]) > static_cast<qint8>(QColor::ExtendedRgb))
            bad(what);
        return read<QColor>(what);
    }
    QStringList lines(const QString& what) {
        QStringList out;
        const quint32 n = count(4, what); // a text takes at least its length
        out.reserve(n);
        for (quint32 i = 0; i < n; ++i)
            out << read<QString>(what);
        return out;
    }
    FontSpec font(const QString& what) {
        FontSpec f;
        f.family = read<QString>(what);
        f.size = number(0, MaxFontSize, what);
        if (f.size <= 0)
            bad(what);
        f.bold = read<bool>(what);
        f.italic = read<bool>(what);
        f.underline = read<bool>(what);
        return f;
    }
    db::Value value(const QString& what) {
        using T = db::Value::Type;
        const quint8 t = read<quint8>(what);
        if (t > static_cast<quint8>(T::DateTime)) // the engine keeps no bytes as values
            bad(what);
        switch (static_cast<T>(t)) {
        case T::Null:
            return {};
        case T::Money:
            return db::Money::fromUnits(read<qint64>(what));
        default:
            break;
        }
        const QString text = read<QString>(what);
        switch (static_cast<T>(t)) {
        case T::Bool:
            return text == QLatin1String("True");
        case T::Int:
            return text.toLongLong();
        case T::Double:
            return text.toDouble();
        case T::Date:
            return QDate::fromString(text, Qt::ISODate);
        case T::DateTime:
            return db::parseDateTimeText(text);
        default:
            return text;
        }
    }
    bool atEnd() const { return s_.atEnd(); }

private:
    QDataStream s_;
};

PreparedItem readItem(BodyReader& in, quint32 version, const PreparedReport& r, const QString& where) {
    PreparedItem it;
    const quint8 kind = in.read<quint8>(where);
    if (kind > PreparedItem::Picture)
        BodyReader::bad(where + QStringLiteral(": bilinmeyen nesne türü"));
    it.kind = static_cast<PreparedItem::Kind>(kind);
    it.rect = in.rect(where + QStringLiteral(": konum"));
    it.fromPageBand = in.read<bool>(where);
    it.style = in.read<qint32>(where);
    if (it.style < 0 || (it.kind == PreparedItem::Text && it.style >= static_cast<int>(r.styles.size())))
        BodyReader::bad(where + QStringLiteral(": yazı biçimi yok"));
    it.lines = in.lines(where + QStringLiteral(": satırlar"));
    it.lineHeight = in.number(0, MaxLength, where + QStringLiteral(": satır yüksekliği"));
    it.padding = in.number(0, MaxLength, where + QStringLiteral(": iç boşluk"));
    it.value = in.value(where + QStringLiteral(": değer"));
    it.format = in.read<QString>(where);
    try {
        checkFormat(it.format);
    } catch (const ExpressionError&) {
        BodyReader::bad(where + QStringLiteral(": görüntü biçimi"));
    }
    it.frame = in.read<quint8>(where);
    if (it.frame > FrameAll)
        BodyReader::bad(where + QStringLiteral(": çerçeve"));
    it.frameWidth = in.number(0, MaxLength, where + QStringLiteral(": çerçeve kalınlığı"));
    it.frameColor = in.color(where);
    it.fill = in.color(where);
    it.keepAspect = in.read<bool>(where);
    if (version >= 2)
        it.lineStyle = in.read<quint8>(where);
    if (it.lineStyle > static_cast<quint8>(LineStyle::Dot))
        BodyReader::bad(where + QStringLiteral(": çizgi biçimi"));
    if (version >= 3)
        it.unbroken = in.read<QString>(where);
    const QByteArray png = in.read<QByteArray>(where);
    if (!png.isEmpty() && !it.picture.loadFromData(png, "PNG"))
        BodyReader::bad(where + QStringLiteral(": resim okunamıyor"));
    return it;
}

} // namespace

std::vector<qsizetype> lineStarts(const QString& whole, const QStringList& lines, qsizetype count) {
    std::vector<qsizetype> starts;
    count = std::min(count, lines.size());
    starts.reserve(static_cast<size_t>(std::max<qsizetype>(count, 0)));
    qsizetype at = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0) {
            at = std::min(at + lines[i - 1].size(), whole.size());
            while (at < whole.size() && whole[at] != QLatin1Char('\n') && whole[at].isSpace())
                ++at;
            if (at < whole.size() && whole[at] == QLatin1Char('\n'))
                ++at;
        }
        starts.push_back(at);
    }
    return starts;
}

int PreparedReport::styleIndex(const TextStyle& style) {
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i] == style)
            return static_cast<int>(i);
    styles.push_back(style);
    return static_cast<int>(styles.size()) - 1;
}

void PreparedReport::save(QIODevice& device) const {
    if (pages.empty()) // a laid-out report has a page at least; nothing could read this one back
        throw TemplateError(QStringLiteral("hazır raporun sayfası yok"));
    QByteArray body;
    {
        QDataStream s(&body, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_4);
        s << title << static_cast<quint32>(styles.size());
        for (const TextStyle& st : styles)
            s << st.font << st.color << static_cast<quint8>(st.align) << static_cast<quint8>(st.valign);
        s << static_cast<quint32>(pages.size());
        for (const PreparedPage& p : pages) {
            s << p.size << static_cast<quint32>(p.items.size());
            for (const PreparedItem& it : p.items) {
                s << static_cast<quint8>(it.kind) << it.rect << it.fromPageBand
                  << static_cast<qint32>(it.style) << it.lines << it.lineHeight << it.padding;
                writeValue(s, it.value);
                s << it.format << it.frame << it.frameWidth << it.frameColor << it.fill << it.keepAspect;
                s << it.lineStyle << it.unbroken;
                QByteArray png;
                if (it.kind == PreparedItem::Picture && !it.picture.isNull()) {
                    QBuffer b(&png);
                    b.open(QIODevice::WriteOnly);
                    it.picture.save(&b, "PNG");
                }
                s << png;
            }
        }
        s << static_cast<quint32>(outline.size());
        for (const OutlineEntry& e : outline)
            s << e.text << static_cast<qint32>(e.page) << e.top << static_cast<qint32>(e.level);
    }
    QDataStream out(&device);
    out << Magic << Version << qCompress(body);
    if (out.status() != QDataStream::Ok)
        throw TemplateError(QStringLiteral("hazır rapor yazılamadı"));
}

PreparedReport PreparedReport::load(QIODevice& device) {
    QDataStream in(&device);
    quint32 magic = 0, version = 0;
    QByteArray packed;
    in >> magic >> version;
    if (magic != Magic)
        throw TemplateError(QStringLiteral("bu dosya bir hazır rapor değil"));
    if (version < 1 || version > Version)
        throw TemplateError(QStringLiteral("hazır rapor dosyasının sürümü okunamıyor (%1)").arg(version));
    in >> packed;
    if (in.status() != QDataStream::Ok || !device.atEnd())
        BodyReader::bad(QStringLiteral("dosyanın uzunluğu"));
    const QByteArray body = unpack(packed);
    if (body.isEmpty())
        BodyReader::bad(QStringLiteral("sıkıştırılmış veri açılamıyor"));

    PreparedReport r;
    BodyReader s(body);
    r.title = s.read<QString>(QStringLiteral("başlık"));
    // A style takes at least its family's length, size, three flags, colour and alignments.
    const quint32 styles = s.count(20, QStringLiteral("yazı biçimi sayısı"));
    for (quint32 i = 0; i < styles; ++i) {
        const QString where = QStringLiteral("%1. yazı biçimi").arg(i + 1);
        TextStyle st;
        st.font = s.font(where);
        st.color = s.color(where);
        const quint8 a = s.read<quint8>(where), v = s.read<quint8>(where);
        if (a > static_cast<quint8>(HAlign::Justify) || v > static_cast<quint8>(VAlign::Bottom))
            BodyReader::bad(where);
        st.align = static_cast<HAlign>(a);
        st.valign = static_cast<VAlign>(v);
        r.styles.push_back(st);
    }
    // A page takes at least its size and its item count; an item at least 60 bytes.
    const quint32 pages = s.count(20, QStringLiteral("sayfa sayısı"));
    if (pages == 0)
        BodyReader::bad(QStringLiteral("sayfası yok"));
    r.pages.reserve(pages);
    for (quint32 i = 0; i < pages; ++i) {
        const QString where = QStringLiteral("%1. sayfa").arg(i + 1);
        PreparedPage p;
        p.size = s.read<QSizeF>(where);
        if (!(p.size.width() > 0 && p.size.width() <= MaxLength && p.size.height() > 0 &&
              p.size.height() <= MaxLength))
            BodyReader::bad(where + QStringLiteral(": boyut"));
        const quint32 items = s.count(60, where + QStringLiteral(": nesne sayısı"));
        p.items.reserve(items);
        for (quint32 k = 0; k < items; ++k)
            p.items.push_back(readItem(s, version, r, where + QStringLiteral(", %1. nesne").arg(k + 1)));
        r.pages.push_back(std::move(p));
    }
    // An outline entry takes at least its text's length, page, top and level.
    const quint32 entries = s.count(20, QStringLiteral("içindekiler"));
    for (quint32 i = 0; i < entries; ++i) {
        const QString where = QStringLiteral("içindekiler, %1. satır").arg(i + 1);
        OutlineEntry e;
        e.text = s.read<QString>(where);
        e.page = s.read<qint32>(where);
        e.top = s.number(0, MaxLength, where);
        e.level = s.read<qint32>(where);
        if (e.page < 0 || e.page >= r.pageCount() || e.level < 0 || e.level > MaxOutlineLevel)
            BodyReader::bad(where);
        r.outline.append(e);
    }
    if (!s.atEnd())
        BodyReader::bad(QStringLiteral("fazladan veri"));
    return r;
}

void PreparedReport::saveToFile(const QString& path) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw TemplateError(QStringLiteral("%1: dosya yazılamıyor (%2)").arg(path, f.errorString()));
    save(f);
    if (!f.commit())
        throw TemplateError(QStringLiteral("%1: dosya yazılamıyor (%2)").arg(path, f.errorString()));
}

PreparedReport PreparedReport::loadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("%1: dosya okunamıyor (%2)").arg(path, f.errorString()));
    try {
        return load(f);
    } catch (const TemplateError& e) {
        throw TemplateError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), e.message()));
    }
}

} // namespace report

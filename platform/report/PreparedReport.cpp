#include "platform/report/PreparedReport.h"

#include "platform/report/Expression.h"
#include "platform/sys/SaveFile.h"
#include "platform/sys/SystemCause.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QtEndian>
#include <tuple>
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
// A body unpacks to at most FreeBody bytes, or else to at most MaxPackingRatio times its packed
// size. The engine's own files pack less tightly (a list some 13 to one, notes on pre-printed
// forms up to some 90 to one; deflate itself packs no tighter than about a thousand to one), so
// that a file claiming more is refused before anything is unpacked: a small file never takes much
// memory.
constexpr qsizetype FreeBody = qsizetype{64} << 20;
constexpr qsizetype MaxPackingRatio = 256;
// The pictures of a file, each distinct one counted once, take at most this many bytes decoded
// (as much as the toolkit lets one picture take).
constexpr qint64 MaxPictureBytes = qint64{128} << 20;

// The memory a report read from a file may take: MemoryPerFileByte times the file's size, or
// FreeMemory for a smaller file. Its items, texts, styles, pages, outline entries and pictures are
// counted as the functions below count them (a little above what they take); the engine's own files
// count some 30 (a list) to 90 (notes, whose pages repeat their texts) times their size.
constexpr qint64 FreeMemory = qint64{64} << 20;
constexpr qint64 MemoryPerFileByte = 128;

qint64 allowedMemory(qint64 fileSize) {
    return std::max(FreeMemory, fileSize * MemoryPerFileByte);
}

// The memory of the parts of a report, as reading counts them: the text's characters and the
// allocation that holds them (none for an empty text), a list of texts, where the lines of a text
// lie in it.
qint64 textMemory(qint64 characters) {
    return characters > 0 ? 32 + 2 * characters : 0;
}
qint64 linesMemory(qint64 count) {
    return count > 0 ? 32 + count * qint64{sizeof(QString)} : 0;
}
qint64 piecesMemory(qint64 count) {
    return count > 0 ? 32 + count * qint64{sizeof(TextLines::Piece)} : 0;
}
qint64 styleMemory(const TextStyle& st) {
    return qint64{sizeof(TextStyle)} + textMemory(st.font.family.size());
}
// A picture: the file's bytes of it, which reading keeps to know it again, and the picture decoded.
qint64 pictureMemory(qint64 fileBytes, qint64 decoded) {
    return 32 + fileBytes + decoded;
}

// A text's lines as a file holds them: the lines as laid out, and the whole text when they are
// not it (the layout broke lines of its own; empty otherwise: the lines joined by line breaks are
// the text).
struct FileText {
    QStringList lines;
    QString unbroken;
};
FileText fileText(const TextLines& lines) {
    FileText t{lines.toList(), {}};
    if (const QString whole = lines.text(); t.lines.join(QLatin1Char('\n')) != whole)
        t.unbroken = whole;
    return t;
}

// An item with its lines, texts and look (its style and picture are counted apart, once each).
qint64 itemMemory(const PreparedItem& it, const FileText& text) {
    const qint64 lines = text.lines.size();
    qint64 bytes = sizeof(PreparedItem) + (lines > 1 ? piecesMemory(lines) : 0) +
                   textMemory(text.unbroken.size()) + (it.look().isPlain() ? 0 : qint64{sizeof(ItemLook)});
    for (const QString& line : text.lines)
        bytes += textMemory(line.size());
    return bytes;
}

constexpr qint64 MsecsADay = 86'400'000;

// The bytes of a file whose body packs into `packed`: its magic, version and the packed body.
qint64 fileSize(const QByteArray& packed) {
    return 12 + packed.size();
}

// The most bytes a body packed into `packedSize` bytes may unpack to.
qsizetype allowedBody(qsizetype packedSize) {
    return std::min(MaxBody, std::max(FreeBody, packedSize * MaxPackingRatio));
}

// The bytes a picture of `size` takes decoded, counted as the toolkit counts them: four bytes a dot
// at least.
qint64 pictureBytes(QSize size, int bitsPerDot) {
    return qint64{size.width()} * size.height() * (bitsPerDot > 0 ? std::max(4, (bitsPerDot + 7) / 8) : 8);
}

[[noreturn]] void badFile(const QString& what) {
    throw TemplateError(QStringLiteral("hazır rapor dosyası bozuk: %1").arg(what));
}

QString megabytes(qint64 bytes) {
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// A file's size as a user reads it: "62 KB", "1,3 MB".
QString sizeText(qint64 bytes) {
    if (bytes < (1 << 20))
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB")
        .arg(QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1))
        .replace(QLatin1Char('.'), QLatin1Char(','));
}

// The body of a file as qCompress() packs it (its length in four bytes, then a zlib stream), read
// as it unpacks, so that the unpacked body is never held whole. The stated length must lie within
// the limits above before anything is unpacked; the device gives no byte beyond it, and knows when
// the data unpacks to more or less than it.
class UnpackingDevice : public QIODevice {
public:
    explicit UnpackingDevice(const QByteArray& packed) : packed_(packed) {
        if (packed_.size() < 4)
            badFile(Refused);
        const quint32 stated = qFromBigEndian<quint32>(packed_.constData());
        const qsizetype allowed = allowedBody(packed_.size() - 4);
        if (stated == 0)
            badFile(Refused);
        if (qsizetype{stated} > allowed)
            badFile(QStringLiteral("%1: açılınca %2 MB olacak, bu boyda bir dosya en çok %3 MB tutar")
                        .arg(Refused, megabytes(stated), megabytes(allowed)));
        if (inflateInit(&z_) != Z_OK)
            badFile(Refused);
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed_.constData() + 4));
        z_.avail_in = static_cast<uInt>(packed_.size() - 4);
        remaining_ = stated;
        open(QIODevice::ReadOnly);
    }
    ~UnpackingDevice() override { inflateEnd(&z_); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return remaining_ + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return bytesAvailable() == 0; }
    // False once the data has shown that it does not unpack to exactly the stated length.
    bool intact() const { return intact_; }

    static inline const QString Refused = QStringLiteral("sıkıştırılmış veri açılamıyor");

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 wanted = std::min(maxSize, remaining_);
        if (wanted <= 0 || !intact_)
            return -1;
        z_.next_out = reinterpret_cast<Bytef*>(data);
        z_.avail_out = static_cast<uInt>(wanted);
        int result = Z_OK;
        while (z_.avail_out > 0 && result == Z_OK)
            result = inflate(&z_, Z_NO_FLUSH);
        const qint64 got = wanted - z_.avail_out;
        remaining_ -= got;
        if (got < wanted || (result != Z_OK && result != Z_STREAM_END)) {
            intact_ = false; // shorter than stated, or not a zlib stream
            return got > 0 ? got : -1;
        }
        if (remaining_ == 0)
            intact_ = endsHere(result);
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Whether the stream ends where the stated length does, with no data after it.
    bool endsHere(int result) {
        if (result == Z_STREAM_END)
            return true;
        char extra;
        z_.next_out = reinterpret_cast<Bytef*>(&extra);
        z_.avail_out = 1;
        return inflate(&z_, Z_NO_FLUSH) == Z_STREAM_END && z_.avail_out == 1;
    }

    QByteArray packed_;
    z_stream z_{};
    qint64 remaining_ = 0;
    bool intact_ = true;
};

// Reads the body of a prepared report and refuses, with a message naming it, every value no
// report of this engine holds: counts beyond the bytes that follow, lengths that are not finite
// or beyond any paper, styles, kinds and outline entries that point nowhere.
class BodyReader {
public:
    // `fileSize`: the bytes of the whole file, which bound the memory the report may take.
    BodyReader(UnpackingDevice& body, qint64 fileSize)
        : body_(body), s_(&body), fileSize_(fileSize), allowed_(allowedMemory(fileSize)) {
        s_.setVersion(QDataStream::Qt_6_4);
    }

    [[noreturn]] static void bad(const QString& what) { badFile(what); }

    // Counts memory the report takes; refuses the file once it would take more than it may.
    void take(qint64 bytes) {
        mustFit(bytes);
        taken_ += bytes;
    }
    // Refuses the file when `bytes` more would take more memory than it may.
    void mustFit(qint64 bytes) const {
        if (taken_ + bytes > allowed_)
            throw TemplateError(
                QStringLiteral("hazır rapor dosyası açılamaz: %1'lık dosya açılınca %2 MB'tan "
                               "çok bellek tutacak")
                    .arg(sizeText(fileSize_), megabytes(allowed_)));
    }

    template <typename T> T read(const QString& what) {
        T v{};
        s_ >> v;
        if (s_.status() != QDataStream::Ok)
            bad(body_.intact() ? what : UnpackingDevice::Refused);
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
    // A text the report keeps, counted before it is read.
    QString text(const QString& what) {
        take(textMemory(nextLength() / 2));
        return read<QString>(what);
    }
    // A text read only to be turned into something else.
    QString passingText(const QString& what) {
        mustFit(textMemory(nextLength() / 2));
        return read<QString>(what);
    }
    // The lines of a text. They are kept joined into one text, and where each lies in it when
    // there are several.
    QStringList lines(const QString& what) {
        QStringList out;
        const quint32 n = count(4, what); // a text takes at least its length
        mustFit(linesMemory(n));
        take(n > 1 ? piecesMemory(n) : 0);
        out.reserve(n);
        for (quint32 i = 0; i < n; ++i)
            out << text(what);
        return out;
    }
    FontSpec font(const QString& what) {
        FontSpec f;
        f.family = text(what);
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
        const QString value = passingText(what); // a text value is the item's own text
        switch (static_cast<T>(t)) {
        case T::Bool:
            return value == QLatin1String("True");
        case T::Int:
            return value.toLongLong();
        case T::Double:
            return value.toDouble();
        case T::Date:
            return QDate::fromString(value, Qt::ISODate);
        case T::DateTime:
            return db::parseDateTimeText(value);
        default:
            return value;
        }
    }
    // A picture (PNG); each distinct one is decoded once and shared by the items that show it.
    QImage picture(const QString& what) {
        mustFit(nextLength()); // before the bytes are read
        const QByteArray png = read<QByteArray>(what);
        if (png.isEmpty())
            return {};
        if (const auto known = pictures_.constFind(png); known != pictures_.cend())
            return *known;
        QBuffer buffer;
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "PNG");
        const QSize size = reader.size();
        if (!size.isValid())
            bad(what + QStringLiteral(": resim okunamıyor"));
        const qint64 decoded = pictureBytes(size, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel());
        pictureBytes_ += decoded;
        if (pictureBytes_ > MaxPictureBytes)
            bad(what +
                QStringLiteral(": resimler açılınca %1 MB sınırını aşıyor").arg(megabytes(MaxPictureBytes)));
        take(pictureMemory(png.size(), decoded));
        const QImage image = reader.read();
        if (image.isNull())
            bad(what + QStringLiteral(": resim okunamıyor"));
        pictures_.insert(png, image);
        return image;
    }
    // Whether the body ends here, as its stated length and its data both say.
    bool atEnd() {
        char next;
        if (!s_.atEnd())
            body_.peek(&next, 1); // the stated length goes on: does the data?
        if (!body_.intact())
            bad(UnpackingDevice::Refused);
        return s_.atEnd();
    }

    // The look to give an item: none for the plain one, else one shared with the items read
    // before that look the same (a list's rows repeat a few looks).
    QSharedDataPointer<ItemLook> shared(const ItemLook& look) {
        if (look.isPlain())
            return {};
        for (const auto& known : looks_)
            if (known->sameAs(look))
                return known;
        if (looks_.size() == 16)
            looks_.erase(looks_.begin());
        looks_.emplace_back(new ItemLook(look));
        return looks_.back();
    }

private:
    // The length in bytes of the text or bytes that follow, as it stands before them (0 for none).
    qint64 nextLength() {
        const QByteArray length = s_.device()->peek(4);
        const quint32 bytes = length.size() == 4 ? qFromBigEndian<quint32>(length.constData()) : 0;
        return bytes == 0xffffffff ? 0 : bytes;
    }

    UnpackingDevice& body_;
    QDataStream s_;
    qint64 fileSize_;
    qint64 allowed_;
    qint64 taken_ = 0;
    QHash<QByteArray, QImage> pictures_;
    std::vector<QSharedDataPointer<ItemLook>> looks_;
    qint64 pictureBytes_ = 0;
};

// The styles of the items read. A file keeps each text's line height, padding and display format
// with the text; the engine keeps them with its style, one for each that the file's texts use.
class StylesRead {
public:
    StylesRead(BodyReader& in, PreparedReport& r) : in_(in), r_(r) {}

    std::vector<TextStyle> file; // as the file lists them

    int of(int fileStyle, double lineHeight, double padding, const QString& format) {
        const Key key{fileStyle, lineHeight, padding, format};
        if (const auto known = made_.find(key); known != made_.end())
            return known->second;
        TextStyle st = file[static_cast<size_t>(fileStyle)];
        st.lineHeight = lineHeight;
        st.padding = padding;
        st.format = format;
        in_.take(styleMemory(st) + textMemory(format.size()));
        r_.styles.push_back(st);
        return made_[key] = static_cast<int>(r_.styles.size()) - 1;
    }

private:
    using Key = std::tuple<int, double, double, QString>;
    BodyReader& in_;
    PreparedReport& r_;
    std::map<Key, int> made_;
};

// The lines of a text read as the file holds them (`unbroken`: the whole text, when they are not
// it): pieces of the whole text, each where the layout took it from. Between two lines lie the
// blanks the layout broke at and the line break that ended a paragraph.
TextLines linesOf(const QStringList& lines, const QString& unbroken, const QString& where) {
    if (unbroken.isEmpty())
        return TextLines(lines);
    QList<TextLines::Piece> pieces;
    pieces.reserve(lines.size());
    qsizetype at = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            while (at < unbroken.size() && unbroken[at] != QLatin1Char('\n') && unbroken[at].isSpace())
                ++at;
            if (at < unbroken.size() && unbroken[at] == QLatin1Char('\n'))
                ++at;
        }
        if (!QStringView(unbroken).sliced(at).startsWith(lines[i]))
            BodyReader::bad(where); // a line that is no piece of its text
        pieces.push_back({static_cast<qint32>(at), static_cast<qint32>(lines[i].size())});
        at += lines[i].size();
    }
    return TextLines(unbroken, std::move(pieces));
}

PreparedItem readItem(BodyReader& in, quint32 version, StylesRead& styles, const QString& where) {
    PreparedItem it;
    const quint8 kind = in.read<quint8>(where);
    if (kind > PreparedItem::Picture)
        BodyReader::bad(where + QStringLiteral(": bilinmeyen nesne türü"));
    it.kind = static_cast<PreparedItem::Kind>(kind);
    it.rect = in.rect(where + QStringLiteral(": konum"));
    it.fromPageBand = in.read<bool>(where);
    const qint32 style = in.read<qint32>(where);
    if (style < 0 || (it.kind == PreparedItem::Text && style >= static_cast<int>(styles.file.size())))
        BodyReader::bad(where + QStringLiteral(": yazı biçimi yok"));
    const QStringList lines = in.lines(where + QStringLiteral(": satırlar"));
    const double lineHeight = in.number(0, MaxLength, where + QStringLiteral(": satır yüksekliği"));
    const double padding = in.number(0, MaxLength, where + QStringLiteral(": iç boşluk"));
    const db::Value value = in.value(where + QStringLiteral(": değer"));
    const QString format = in.passingText(where); // counted with the style that keeps it
    try {
        checkFormat(format);
    } catch (const ExpressionError&) {
        BodyReader::bad(where + QStringLiteral(": görüntü biçimi"));
    }
    const quint8 frame = in.read<quint8>(where);
    if (frame > FrameAll)
        BodyReader::bad(where + QStringLiteral(": çerçeve"));
    it.frame = frame;
    ItemLook look;
    look.frameWidth = in.number(0, MaxLength, where + QStringLiteral(": çerçeve kalınlığı"));
    look.frameColor = in.color(where);
    look.fill = in.color(where);
    look.keepAspect = in.read<bool>(where);
    const quint8 lineStyle = version >= 2 ? in.read<quint8>(where) : quint8{0};
    if (lineStyle > static_cast<quint8>(LineStyle::Dot))
        BodyReader::bad(where + QStringLiteral(": çizgi biçimi"));
    it.lineStyle = lineStyle;
    const QString unbroken = version >= 3 ? in.text(where) : QString();
    it.lines = linesOf(lines, unbroken, where + QStringLiteral(": satırlar"));
    it.setValue(value);
    if (it.kind == PreparedItem::Text)
        it.style = styles.of(style, lineHeight, padding, format);
    look.picture = in.picture(where);
    if (!look.isPlain())
        in.take(sizeof(ItemLook));
    it.setLook(in.shared(look));
    return it;
}

// Reads a whole prepared-report file.
PreparedReport readReport(QIODevice& device) {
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
    UnpackingDevice body(packed);

    PreparedReport r;
    BodyReader s(body, fileSize(packed));
    r.title = s.text(QStringLiteral("başlık"));
    // A style takes at least its family's length, size, three flags, colour and alignments.
    StylesRead styles(s, r);
    const quint32 styleCount = s.count(20, QStringLiteral("yazı biçimi sayısı"));
    s.take(qint64{styleCount} * qint64{sizeof(TextStyle)});
    styles.file.reserve(styleCount);
    for (quint32 i = 0; i < styleCount; ++i) {
        const QString where = QStringLiteral("%1. yazı biçimi").arg(i + 1);
        TextStyle st;
        st.font = s.font(where);
        st.color = s.color(where);
        const quint8 a = s.read<quint8>(where), v = s.read<quint8>(where);
        if (a > static_cast<quint8>(HAlign::Justify) || v > static_cast<quint8>(VAlign::Bottom))
            BodyReader::bad(where);
        st.align = static_cast<HAlign>(a);
        st.valign = static_cast<VAlign>(v);
        styles.file.push_back(st);
    }
    // A page takes at least its size and its item count; an item at least 60 bytes.
    const quint32 pages = s.count(20, QStringLiteral("sayfa sayısı"));
    if (pages == 0)
        BodyReader::bad(QStringLiteral("sayfası yok"));
    s.take(qint64{pages} * qint64{sizeof(PreparedPage)});
    r.pages.reserve(pages);
    for (quint32 i = 0; i < pages; ++i) {
        const QString where = QStringLiteral("%1. sayfa").arg(i + 1);
        PreparedPage p;
        p.size = s.read<QSizeF>(where);
        if (!(p.size.width() > 0 && p.size.width() <= MaxLength && p.size.height() > 0 &&
              p.size.height() <= MaxLength))
            BodyReader::bad(where + QStringLiteral(": boyut"));
        const quint32 items = s.count(60, where + QStringLiteral(": nesne sayısı"));
        s.take(qint64{items} * qint64{sizeof(PreparedItem)});
        p.items.reserve(items);
        for (quint32 k = 0; k < items; ++k)
            p.items.push_back(readItem(s, version, styles, where + QStringLiteral(", %1. nesne").arg(k + 1)));
        r.pages.push_back(std::move(p));
    }
    // An outline entry takes at least its text's length, page, top and level.
    const quint32 entries = s.count(20, QStringLiteral("içindekiler"));
    s.take(qint64{entries} * qint64{sizeof(OutlineEntry)});
    r.outline.reserve(entries);
    for (quint32 i = 0; i < entries; ++i) {
        const QString where = QStringLiteral("içindekiler, %1. satır").arg(i + 1);
        OutlineEntry e;
        e.text = s.text(where);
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

} // namespace

void PreparedItem::setValue(const db::Value& value) {
    using T = db::Value::Type;
    valueType_ = static_cast<quint8>(value.type());
    value_ = 0;
    switch (value.type()) {
    case T::Bool:
        value_ = value.toBool() ? 1 : 0;
        break;
    case T::Int:
        value_ = value.toInt();
        break;
    case T::Double: {
        const double d = value.toDouble();
        std::memcpy(&value_, &d, sizeof d);
        break;
    }
    case T::Money:
        value_ = value.toMoney().units();
        break;
    case T::Date:
        // A date that is no day has no typed value: the item's text shows it.
        if (!value.toDate().isValid())
            valueType_ = static_cast<quint8>(T::Null);
        else
            value_ = value.toDate().toJulianDay();
        break;
    case T::DateTime: {
        // The day and the time of day as the clock showed them, in milliseconds. A date that is no
        // day, or one that milliseconds do not count (beyond some 290 million years), has no typed
        // value: the item's text shows it.
        const QDateTime dt = value.toDateTime();
        qint64 msecs = 0;
        if (!dt.date().isValid() || __builtin_mul_overflow(dt.date().toJulianDay(), MsecsADay, &msecs) ||
            __builtin_add_overflow(msecs, qint64{dt.time().msecsSinceStartOfDay()}, &msecs))
            valueType_ = static_cast<quint8>(T::Null);
        else
            value_ = msecs;
        break;
    }
    case T::Text:
        break; // the item's text
    case T::Null:
    case T::Blob:
        valueType_ = static_cast<quint8>(T::Null); // a text shows no picture's bytes
        break;
    }
}

db::Value PreparedItem::value() const {
    using T = db::Value::Type;
    switch (valueType()) {
    case T::Bool:
        return value_ != 0;
    case T::Int:
        return static_cast<long long>(value_);
    case T::Double: {
        double d = 0;
        std::memcpy(&d, &value_, sizeof d);
        return d;
    }
    case T::Money:
        return db::Money::fromUnits(value_);
    case T::Date:
        return QDate::fromJulianDay(value_);
    case T::DateTime: {
        // The day below the milliseconds, and those of the day.
        qint64 day = value_ / MsecsADay, msecs = value_ % MsecsADay;
        if (msecs < 0) {
            --day;
            msecs += MsecsADay;
        }
        return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
    }
    case T::Text:
        return lines.text();
    case T::Null:
    case T::Blob:
        break;
    }
    return {};
}

TextLines::TextLines() : pieces_(none()) {}

TextLines::TextLines(const QStringList& lines) : text_(lines.join(QLatin1Char('\n'))) {
    if (lines.size() == 1)
        return;
    pieces_ = new Pieces;
    pieces_->pieces.reserve(lines.size());
    qsizetype at = 0;
    for (const QString& line : lines) {
        pieces_->pieces.push_back({static_cast<qint32>(at), static_cast<qint32>(line.size())});
        at += line.size() + 1;
    }
}

TextLines::TextLines(QString text, QList<Piece> pieces) : text_(std::move(text)) {
    if (pieces.size() == 1 && pieces[0].start == 0 && pieces[0].length == text_.size())
        return;
    if (pieces.empty()) {
        pieces_ = none();
        return;
    }
    pieces_ = new Pieces;
    pieces_->pieces = std::move(pieces);
}

TextLines TextLines::line(QString text) {
    TextLines l;
    l.text_ = std::move(text);
    l.pieces_.reset();
    return l;
}

QExplicitlySharedDataPointer<TextLines::Pieces> TextLines::none() {
    // Shared by every text without a line; it is never changed.
    static const QExplicitlySharedDataPointer<Pieces> empty(new Pieces);
    return empty;
}

QString TextLines::text() const {
    if (!pieces_ || pieces_->pieces.isEmpty() || pieces_->pieces.front().start == 0)
        return text_;
    return text_.sliced(pieces_->pieces.front().start);
}

QStringView TextLines::view(qsizetype i) const {
    if (!pieces_)
        return text_;
    const Piece& p = pieces_->pieces[i];
    return QStringView(text_).mid(p.start, p.length);
}

QString TextLines::at(qsizetype i) const {
    return pieces_ ? view(i).toString() : text_;
}

QString TextLines::join(QStringView separator) const {
    if (!pieces_)
        return text_;
    QString out;
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            out += separator;
        out += view(i);
    }
    return out;
}

QStringList TextLines::toList() const {
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out << at(i);
    return out;
}

TextLines TextLines::first(qsizetype n) const {
    n = std::clamp<qsizetype>(n, 0, size());
    if (n == 0)
        return TextLines();
    if (n == size())
        return *this;
    // Only a text of several lines has more than n > 0 of them: the part of the text they take.
    const qint32 from = pieces_->pieces.front().start;
    const Piece& last = pieces_->pieces[n - 1];
    QList<Piece> pieces(pieces_->pieces.begin(), pieces_->pieces.begin() + n);
    for (Piece& p : pieces)
        p.start -= from;
    return TextLines(text_.sliced(from, last.start + last.length - from), std::move(pieces));
}

void TextLines::removeFirst(qsizetype n) {
    n = std::clamp<qsizetype>(n, 0, size());
    if (n == 0)
        return;
    if (n == size()) {
        *this = TextLines();
        return;
    }
    // The text stays whole; the pieces left out go, in time for as many as there are.
    pieces_.detach();
    pieces_->pieces.remove(0, n);
}

void TextLines::replace(QChar mark, const QString& by) {
    if (!text_.contains(mark))
        return;
    if (pieces_ && !pieces_->pieces.isEmpty()) {
        // Each piece moves by what the marks before it added, and grows by its own.
        const qsizetype more = by.size() - 1;
        QList<Piece> pieces(pieces_->pieces.begin(), pieces_->pieces.end());
        qsizetype added = 0, at = 0;
        for (Piece& p : pieces) {
            for (; at < p.start; ++at)
                if (text_[at] == mark)
                    added += more;
            qsizetype inside = 0;
            for (; at < p.start + p.length; ++at)
                if (text_[at] == mark)
                    inside += more;
            p.start = static_cast<qint32>(p.start + added);
            p.length = static_cast<qint32>(p.length + inside);
            added += inside;
        }
        text_.replace(mark, by);
        *this = TextLines(text_, std::move(pieces));
        return;
    }
    text_.replace(mark, by);
}

void TextLines::squeeze() {
    if (pieces_ && !pieces_->pieces.isEmpty() && pieces_->pieces.front().start > 0) {
        // The rest of a text split over pages: it keeps its own part of the text alone.
        const qint32 from = pieces_->pieces.front().start;
        QList<Piece> pieces(pieces_->pieces.begin(), pieces_->pieces.end());
        for (Piece& p : pieces)
            p.start -= from;
        *this = TextLines(text_.sliced(from), std::move(pieces));
        return;
    }
    if (pieces_ && pieces_->pieces.capacity() > pieces_->pieces.size())
        pieces_->pieces.squeeze();
    if (text_.capacity() > text_.size() && text_.isDetached())
        text_.squeeze();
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
    // What the reader would refuse is not written: pictures beyond its bound, a body that packs
    // tighter than a file may. Each distinct picture is packed once.
    QHash<qint64, QByteArray> pngs;
    qint64 decoded = 0;
    // The memory the reader will count (each style twice: as the file lists it, and with the line
    // height, padding and format its texts hold).
    qint64 memory = textMemory(title.size()) + qint64(pages.size()) * qint64{sizeof(PreparedPage)};
    for (const TextStyle& st : styles)
        memory += 2 * styleMemory(st) + textMemory(st.format.size());
    for (const OutlineEntry& e : outline)
        memory += qint64{sizeof(OutlineEntry)} + textMemory(e.text.size());
    auto pngOf = [&](const QImage& picture) {
        auto known = pngs.find(picture.cacheKey());
        if (known != pngs.end())
            return *known;
        const qint64 bytes = pictureBytes(picture.size(), picture.depth());
        decoded += bytes;
        if (decoded > MaxPictureBytes)
            throw TemplateError(
                QStringLiteral("hazır rapor yazılamadı: resimler açılınca %1 MB sınırını aşıyor")
                    .arg(megabytes(MaxPictureBytes)));
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        picture.save(&b, "PNG");
        memory += pictureMemory(png.size(), bytes);
        return *pngs.insert(picture.cacheKey(), png);
    };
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
                // The line height, padding and format a file keeps with each text.
                static const TextStyle none;
                const bool text = it.kind == PreparedItem::Text && it.style >= 0 &&
                                  it.style < static_cast<int>(styles.size());
                const TextStyle& st = text ? styles[static_cast<size_t>(it.style)] : none;
                const FileText lines = fileText(it.lines);
                memory += itemMemory(it, lines);
                s << static_cast<quint8>(it.kind) << it.rect << static_cast<bool>(it.fromPageBand)
                  << static_cast<qint32>(it.style) << lines.lines << st.lineHeight << st.padding;
                writeValue(s, it.value());
                const ItemLook& look = it.look();
                s << st.format << static_cast<quint8>(it.frame) << look.frameWidth << look.frameColor
                  << look.fill << look.keepAspect;
                s << static_cast<quint8>(it.lineStyle) << lines.unbroken;
                s << (it.kind == PreparedItem::Picture && !look.picture.isNull() ? pngOf(look.picture)
                                                                                 : QByteArray());
            }
        }
        s << static_cast<quint32>(outline.size());
        for (const OutlineEntry& e : outline)
            s << e.text << static_cast<qint32>(e.page) << e.top << static_cast<qint32>(e.level);
    }
    const QByteArray packed = qCompress(body);
    if (body.size() > allowedBody(packed.size() - 4))
        throw TemplateError(
            QStringLiteral("hazır rapor yazılamadı: açılınca %1 MB olacak, %2 MB'lık bir dosya en çok "
                           "%3 MB tutar")
                .arg(megabytes(body.size()), megabytes(packed.size()),
                     megabytes(allowedBody(packed.size() - 4))));
    if (memory > allowedMemory(fileSize(packed)))
        throw TemplateError(
            QStringLiteral("hazır rapor yazılamadı: açılınca %1 MB bellek tutacak, %2'lık bir "
                           "dosya en çok %3 MB tutabilir")
                .arg(megabytes(memory), sizeText(fileSize(packed)),
                     megabytes(allowedMemory(fileSize(packed)))));
    QDataStream out(&device);
    out << Magic << Version << packed;
    if (out.status() != QDataStream::Ok)
        throw TemplateError(QStringLiteral("hazır rapor yazılamadı"));
}

qint64 PreparedReport::memoryAllowed(qint64 fileSize) {
    return allowedMemory(fileSize);
}

PreparedReport PreparedReport::load(QIODevice& device) {
    try {
        return readReport(device);
    } catch (const std::bad_alloc&) {
        throw TemplateError(outOfMemory());
    }
}

void PreparedReport::saveToFile(const QString& path) const {
    sys::SaveFile file(path);
    QIODevice* out = file.device();
    if (!out)
        throw TemplateError(file.failure());
    try {
        save(*out);
    } catch (const TemplateError& e) {
        // A file the disk refused part of is said to be so, with its name and the cause.
        if (!file.ok())
            throw TemplateError(file.failure());
        throw;
    }
    if (!file.commit())
        throw TemplateError(file.failure());
}

PreparedReport PreparedReport::loadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(
            QStringLiteral("%1: dosya okunamıyor (%2)").arg(path, sys::causeText(f.errorString())));
    try {
        return load(f);
    } catch (const TemplateError& e) {
        throw TemplateError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), e.message()));
    }
}

} // namespace report

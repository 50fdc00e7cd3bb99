#include "platform/report/PreparedReport.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace report {
namespace {

constexpr quint32 Magic = 0x54525048; // "TRPH"
// Version 2 adds the line style of lines and frames; version 1 files are still read.
constexpr quint32 Version = 2;

QDataStream& operator<<(QDataStream& s, const FontSpec& f) {
    return s << f.family << f.size << f.bold << f.italic << f.underline;
}
QDataStream& operator>>(QDataStream& s, FontSpec& f) {
    return s >> f.family >> f.size >> f.bold >> f.italic >> f.underline;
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

db::Value readValue(QDataStream& s) {
    quint8 t = 0;
    s >> t;
    using T = db::Value::Type;
    switch (static_cast<T>(t)) {
    case T::Null:
        return {};
    case T::Money: {
        qint64 u = 0;
        s >> u;
        return db::Money::fromUnits(u);
    }
    default:
        break;
    }
    QString text;
    s >> text;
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

} // namespace

int PreparedReport::styleIndex(const TextStyle& style) {
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i] == style)
            return static_cast<int>(i);
    styles.push_back(style);
    return static_cast<int>(styles.size()) - 1;
}

void PreparedReport::save(QIODevice& device) const {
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
                s << it.lineStyle;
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
    const QByteArray body = qUncompress(packed);
    if (in.status() != QDataStream::Ok || body.isEmpty())
        throw TemplateError(QStringLiteral("hazır rapor dosyası bozuk"));
    PreparedReport r;
    QDataStream s(body);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 n = 0;
    s >> r.title >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        TextStyle st;
        quint8 a = 0, v = 0;
        s >> st.font >> st.color >> a >> v;
        st.align = static_cast<HAlign>(a);
        st.valign = static_cast<VAlign>(v);
        r.styles.push_back(st);
    }
    s >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        PreparedPage p;
        quint32 items = 0;
        s >> p.size >> items;
        for (quint32 k = 0; k < items && s.status() == QDataStream::Ok; ++k) {
            PreparedItem it;
            quint8 kind = 0;
            qint32 style = 0;
            s >> kind >> it.rect >> it.fromPageBand >> style >> it.lines >> it.lineHeight >> it.padding;
            it.kind = static_cast<PreparedItem::Kind>(kind);
            it.style = style;
            it.value = readValue(s);
            QByteArray png;
            s >> it.format >> it.frame >> it.frameWidth >> it.frameColor >> it.fill >> it.keepAspect;
            if (version >= 2)
                s >> it.lineStyle;
            s >> png;
            if (!png.isEmpty())
                it.picture.loadFromData(png, "PNG");
            if (it.kind > PreparedItem::Picture || it.lineStyle > static_cast<quint8>(LineStyle::Dot) ||
                (it.kind == PreparedItem::Text &&
                 (it.style < 0 || it.style >= static_cast<int>(r.styles.size()))))
                throw TemplateError(QStringLiteral("hazır rapor dosyası bozuk"));
            p.items.push_back(std::move(it));
        }
        r.pages.push_back(std::move(p));
    }
    s >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        OutlineEntry e;
        qint32 page = 0, level = 0;
        s >> e.text >> page >> e.top >> level;
        e.page = page;
        e.level = level;
        r.outline.append(e);
    }
    if (s.status() != QDataStream::Ok)
        throw TemplateError(QStringLiteral("hazır rapor dosyası bozuk"));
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
    return load(f);
}

} // namespace report

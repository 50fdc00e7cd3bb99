#include "platform/host/PropertyBag.h"

#include <cmath>
#include <QDataStream>
#include <QIODevice>

namespace host {

qint64 toLongValue(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
            bool ok = false;
            qint64 n = s.mid(2).remove(QLatin1Char('&')).toLongLong(&ok, 16);
            // Hex text wraps to a signed 32-bit value: &HFFFFFFFF gives -1 and &H80000005 gives
            // -2147483643, but &HFFFF stays 65535. Digits that cannot be read give 0.
            return ok ? static_cast<qint32>(static_cast<quint32>(n)) : 0;
        }
        bool ok = false;
        double d = s.toDouble(&ok);
        // In the default rounding mode halves go to the even number: "2.5" gives 2 and "3.5" gives
        // 4. Text that is no number gives 0.
        return ok ? static_cast<qint64>(std::nearbyint(d)) : 0;
    }
    if (v.typeId() == QMetaType::Float || v.typeId() == QMetaType::Double)
        return static_cast<qint64>(std::nearbyint(v.toDouble()));
    return v.toLongLong();
}

double toDoubleValue(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    // Plain text conversion does not understand the &H prefix, so hex text takes the integer path.
    if (v.typeId() == QMetaType::QString &&
        v.toString().trimmed().startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return static_cast<double>(toLongValue(v));
    return v.toDouble();
}

QVariant PropertyBag::read(const QString& key, const QVariant& defaultValue) const {
    auto it = values_.constFind(key);
    return it == values_.constEnd() ? defaultValue : it.value();
}

void PropertyBag::write(const QString& key, const QVariant& value, const QVariant& defaultValue) {
    // Variants of different numeric types can compare equal, so an int 1 against a default of 1.0
    // is dropped. Removing the key, rather than just skipping the insert, also clears a value
    // written earlier.
    if (value == defaultValue)
        values_.remove(key);
    else
        values_.insert(key, value);
}

std::uint8_t PropertyBag::readByte(const QString& key, int defaultValue) const {
    auto it = values_.constFind(key);
    // The cast keeps the low byte: a stored 300 reads as 44, and a stored True, being -1, as 255.
    return static_cast<std::uint8_t>(it == values_.constEnd() ? defaultValue : toLongValue(it.value()));
}

std::int16_t PropertyBag::readInteger(const QString& key, int defaultValue) const {
    auto it = values_.constFind(key);
    // Wraps to 16 bits without an error: a stored 40000 reads as -25536.
    return static_cast<std::int16_t>(it == values_.constEnd() ? defaultValue : toLongValue(it.value()));
}

std::int32_t PropertyBag::readLong(const QString& key, qint64 defaultValue) const {
    auto it = values_.constFind(key);
    return static_cast<std::int32_t>(it == values_.constEnd() ? defaultValue : toLongValue(it.value()));
}

float PropertyBag::readSingle(const QString& key, double defaultValue) const {
    auto it = values_.constFind(key);
    return static_cast<float>(it == values_.constEnd() ? defaultValue : toDoubleValue(it.value()));
}

bool PropertyBag::readBoolean(const QString& key, bool defaultValue) const {
    auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return defaultValue;
    // The words are matched before the number test, because toLongValue would turn the text "True"
    // into 0. Other text is judged as a number: "-1" is true, while "0.4" rounds to 0 and is
    // false.
    if (it.value().typeId() == QMetaType::QString) {
        const QString s = it.value().toString().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return toLongValue(it.value()) != 0;
}

QString PropertyBag::readString(const QString& key, const QString& defaultValue) const {
    auto it = values_.constFind(key);
    return it == values_.constEnd() ? defaultValue : it.value().toString();
}

QFont PropertyBag::readFont(const QString& key, const QFont& defaultValue) const {
    auto it = values_.constFind(key);
    // An entry of any other type, text included, gives the default; no conversion to a font is
    // tried.
    if (it == values_.constEnd() || it.value().typeId() != QMetaType::QFont)
        return defaultValue;
    return it.value().value<QFont>();
}

Picture PropertyBag::readPicture(const QString& key, const Picture& defaultValue) const {
    auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return defaultValue;
    if (it.value().canConvert<Picture>() && it.value().typeId() == qMetaTypeId<Picture>())
        return it.value().value<Picture>();
    // This is the form a picture has after deserialize. Empty bytes give a null picture, and bytes
    // that cannot be decoded make fromData throw HostError 481, so callers reading a restored bag
    // must expect that.
    if (it.value().typeId() == QMetaType::QByteArray)
        return Picture::fromData(it.value().toByteArray());
    return defaultValue;
}

void PropertyBag::writeByte(const QString& key, int value, int defaultValue) {
    auto v = static_cast<std::uint8_t>(value);
    // Both sides are narrowed before the comparison, so they are judged as they would be stored:
    // 256 against a default of 0 counts as equal and drops the key.
    if (v == static_cast<std::uint8_t>(defaultValue))
        values_.remove(key);
    else
        values_.insert(key, QVariant::fromValue<std::uint8_t>(v));
}

void PropertyBag::writeInteger(const QString& key, int value, int defaultValue) {
    auto v = static_cast<std::int16_t>(value);
    if (v == static_cast<std::int16_t>(defaultValue))
        values_.remove(key);
    else
        values_.insert(key, QVariant::fromValue<std::int16_t>(v));
}

void PropertyBag::writeLong(const QString& key, qint64 value, qint64 defaultValue) {
    // Larger values wrap to 32 bits, so 4294967295 is stored as -1 and equals a default of -1.
    auto v = static_cast<std::int32_t>(value);
    if (v == static_cast<std::int32_t>(defaultValue))
        values_.remove(key);
    else
        values_.insert(key, QVariant::fromValue<std::int32_t>(v));
}

void PropertyBag::writeLong(const QString& key, qint64 value) {
    // With no default to compare against, the key is stored even when the value is 0.
    values_.insert(key, QVariant::fromValue<std::int32_t>(static_cast<std::int32_t>(value)));
}

void PropertyBag::writeSingle(const QString& key, double value, double defaultValue) {
    auto v = static_cast<float>(value);
    // Comparing as floats lets 0.1 match a default that was itself a float 0.1 widened to double;
    // as doubles the two would differ.
    if (v == static_cast<float>(defaultValue))
        values_.remove(key);
    else
        values_.insert(key, QVariant::fromValue<float>(v));
}

void PropertyBag::writeBoolean(const QString& key, bool value, bool defaultValue) {
    if (value == defaultValue)
        values_.remove(key);
    else
        values_.insert(key, QVariant(value));
}

void PropertyBag::writeBoolean(const QString& key, bool value) {
    values_.insert(key, QVariant(value));
}

void PropertyBag::writeString(const QString& key, const QString& value, const QString& defaultValue) {
    if (value == defaultValue)
        values_.remove(key);
    else
        values_.insert(key, QVariant(value));
}

void PropertyBag::writeFont(const QString& key, const QFont& value) {
    values_.insert(key, QVariant(value));
}

void PropertyBag::writePicture(const QString& key, const Picture& value) {
    // A null picture is expressed by a missing key, so readPicture then returns the caller's
    // default.
    if (value.isNull())
        values_.remove(key);
    else
        values_.insert(key, QVariant::fromValue(value));
}

QByteArray PropertyBag::serialize() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // deserialize sets the same version, and the two must change together, since the byte layout
    // of streamed values can depend on it.
    out.setVersion(QDataStream::Qt_6_4);
    // Pictures travel as their file content, so that a stored form loads them by content again.
    QMap<QString, QVariant> plain;
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it) {
        if (it.value().typeId() == qMetaTypeId<Picture>())
            plain.insert(it.key(), QVariant(it.value().value<Picture>().data()));
        else
            plain.insert(it.key(), it.value());
    }
    out << plain;
    return bytes;
}

PropertyBag PropertyBag::deserialize(const QByteArray& bytes) {
    PropertyBag bag;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    in >> bag.values_;
    // A truncated or damaged stream gives an empty bag rather than a partial one, so every
    // property then falls back to its reader's default.
    if (in.status() != QDataStream::Ok)
        bag.values_.clear();
    return bag;
}

} // namespace host

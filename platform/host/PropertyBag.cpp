#include "platform/host/PropertyBag.h"

#include <QDataStream>
#include <QFont>
#include <QIODevice>
#include <QImage>

namespace host {

QVariant PropertyBag::read(const QString& key, const QVariant& defaultValue) const {
    auto it = values_.constFind(key);
    return it == values_.constEnd() ? defaultValue : it.value();
}

void PropertyBag::write(const QString& key, const QVariant& value, const QVariant& defaultValue) {
    if (value == defaultValue)
        values_.remove(key);
    else
        values_.insert(key, value);
}

QByteArray PropertyBag::serialize() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << values_;
    return bytes;
}

PropertyBag PropertyBag::deserialize(const QByteArray& bytes) {
    PropertyBag bag;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    in >> bag.values_;
    if (in.status() != QDataStream::Ok)
        bag.values_.clear();
    return bag;
}

} // namespace host

#pragma once
// The host's property store: where a control keeps its settings between design and run.
//
// Values are numbers, texts, yes/no, fonts and pictures (QVariant holding int, double, QString,
// bool, QFont or QImage). Reading a key that is missing gives the caller's default; writing a value
// equal to its default removes the key, so that only what differs from the default is stored.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

namespace host {

class PropertyBag {
public:
    QVariant read(const QString& key, const QVariant& defaultValue) const;
    void write(const QString& key, const QVariant& value, const QVariant& defaultValue);
    bool contains(const QString& key) const { return values_.contains(key); }
    QStringList keys() const { return values_.keys(); }
    // The stored value of a key, invalid when absent.
    QVariant raw(const QString& key) const { return values_.value(key); }

    // A byte form of the store, for saving a form's controls to a file and reading them back.
    QByteArray serialize() const;
    static PropertyBag deserialize(const QByteArray& bytes);

    bool operator==(const PropertyBag& o) const { return values_ == o.values_; }

private:
    QMap<QString, QVariant> values_;
};

} // namespace host

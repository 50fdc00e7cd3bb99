#pragma once
// The host's property store: where a control keeps its settings between design and run.
//
// Values are numbers, texts, yes/no, fonts and pictures. Reading a key that is missing gives the
// caller's default; writing a value equal to its default removes the key, so that only what differs
// from the default is stored.
//
// The typed calls below store each value in the type the control names (Byte, Integer = 16 bits,
// Long = 32 bits, Single, Boolean, String, Font, Picture) and compare value and default in that type,
// so that 5 written as a Long with the Integer default 5 is not stored. A Boolean read as a number is
// −1 for True. Reading converts whatever is stored to the asked type (a text "125" read as an Integer
// gives 125; an "&H00E0E0E0" text read as a Long gives 0xE0E0E0).

#include "platform/host/Picture.h"

#include <cstdint>
#include <QByteArray>
#include <QFont>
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

    // Typed reading: the stored value converted to the type, or the default when the key is missing.
    std::uint8_t readByte(const QString& key, int defaultValue) const;
    std::int16_t readInteger(const QString& key, int defaultValue) const;
    std::int32_t readLong(const QString& key, qint64 defaultValue) const;
    float readSingle(const QString& key, double defaultValue) const;
    bool readBoolean(const QString& key, bool defaultValue) const;
    QString readString(const QString& key, const QString& defaultValue) const;
    QFont readFont(const QString& key, const QFont& defaultValue) const;
    Picture readPicture(const QString& key, const Picture& defaultValue = {}) const;

    // Typed writing: the key is removed when the value equals the default in that type. The write
    // without a default always stores the value.
    void writeByte(const QString& key, int value, int defaultValue);
    void writeInteger(const QString& key, int value, int defaultValue);
    void writeLong(const QString& key, qint64 value, qint64 defaultValue);
    void writeLong(const QString& key, qint64 value);
    void writeSingle(const QString& key, double value, double defaultValue);
    void writeBoolean(const QString& key, bool value, bool defaultValue);
    void writeBoolean(const QString& key, bool value);
    void writeString(const QString& key, const QString& value, const QString& defaultValue);
    void writeFont(const QString& key, const QFont& value);      // fonts are always written
    void writePicture(const QString& key, const Picture& value); // stored unless it is no picture

    // A byte form of the store, for saving a form's controls to a file and reading them back.
    QByteArray serialize() const;
    static PropertyBag deserialize(const QByteArray& bytes);

    bool operator==(const PropertyBag& o) const { return values_ == o.values_; }

private:
    QMap<QString, QVariant> values_;
};

// Numbers as the property store and the forms runtime convert them: a text may be a decimal
// number or an "&H" hexadecimal one; True is −1. Gives 0 for what is not a number.
qint64 toLongValue(const QVariant& v);
double toDoubleValue(const QVariant& v);

} // namespace host

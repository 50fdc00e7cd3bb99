#pragma once
// One field value as the data layer hands it out and takes it in: Null, yes/no, whole number,
// double, exact money, text, date, date with time, or bytes.

#include "platform/db/Money.h"

#include <cstdint>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <variant>

namespace db {

class Value {
public:
    enum class Type { Null, Bool, Int, Double, Money, Text, Date, DateTime, Blob };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(unsigned i) : v_(std::int64_t{i}) {}
    Value(long i) : v_(std::int64_t{i}) {}
    Value(long long i) : v_(std::int64_t{i}) {}
    Value(double d) : v_(d) {}
    Value(db::Money m) : v_(m) {}
    Value(const QString& s) : v_(s) {}
    Value(QString&& s) : v_(std::move(s)) {}
    Value(const char* s) : v_(QString::fromUtf8(s)) {}
    Value(QDate d) : v_(d) {}
    Value(const QDateTime& dt) : v_(dt) {}
    Value(const QByteArray& b) : v_(b) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions. Each throws db::TypeMismatch when the value cannot be read as the asked type;
    // Null reads as false, 0, empty text and an invalid date.
    bool toBool() const;
    std::int64_t toInt() const;
    double toDouble() const;
    Money toMoney() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QByteArray toBlob() const;
    // Text form: numbers in invariant form ("1234.5"), dates as ISO ("2024-03-31" or
    // "2024-03-31 10:00:00"), yes/no as "True"/"False", Null as the empty text.
    QString toString() const;
    QVariant toVariant() const;
    static Value fromVariant(const QVariant& v);

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, bool, std::int64_t, double, Money, QString, QDate, QDateTime, QByteArray> v_;
};

// Parses a date as the program writes and the user types it: ISO ("2024-03-31", with an optional
// time), Turkish ("31.03.2024", "31/03/2024"). Returns an invalid QDateTime when it is none of these.
QDateTime parseDateTimeText(QStringView text, bool* hasTime = nullptr);

} // namespace db

Q_DECLARE_METATYPE(db::Money)

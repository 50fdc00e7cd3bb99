/*
 * Reads a stored field value as whatever type a caller asks for, carries it to and from QVariant,
 * and parses numbers and dates out of text. Each typed conversion switches on the stored type,
 * returns where a reading exists and otherwise breaks out to mismatch, which throws. Text takes a
 * shared path: parseNumber serves yes/no, whole numbers and doubles, parseDateTimeText serves both
 * date conversions, while amounts go to Money::parse. toString must not end in mismatch, because
 * mismatch calls it to build the error message.
 */
#include "platform/db/Value.h"

#include "platform/db/Errors.h"

#include <cmath>
#include <QLocale>
#include <QRegularExpression>

namespace db {
namespace {

const char* typeName(Value::Type t) {
    switch (t) {
    case Value::Type::Null:
        return "Null";
    case Value::Type::Bool:
        return "evet/hayır";
    case Value::Type::Int:
        return "tam sayı";
    case Value::Type::Double:
        return "sayı";
    case Value::Type::Money:
        return "tutar";
    case Value::Type::Text:
        return "metin";
    case Value::Type::Date:
        return "tarih";
    case Value::Type::DateTime:
        return "tarih ve saat";
    case Value::Type::Blob:
        return "bayt dizisi";
    }
    return "değer";
}

// The three texts go into one arg call, which fills the places in a single pass, so a "%1" inside
// the value's own text stays as it is.
[[noreturn]] void mismatch(const Value& v, const char* wanted) {
    throw TypeMismatch(
        QStringLiteral("\"%1\" (%2) %3 olarak okunamaz.")
            .arg(v.toString(), QString::fromUtf8(typeName(v.type())), QString::fromUtf8(wanted)));
}

// Whole number by rounding half to even, as the old engine converted numbers to whole numbers.
std::int64_t roundHalfEven(double d, const Value& v) {
    // The bound lies just under the largest 64-bit whole number (about 9.22e18), so the cast below
    // stays defined; NaN and infinities are turned away here too.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        mismatch(v, "tam sayı");
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(d)); // default rounding mode: to nearest, ties even
}

// A plain whole number of up to 15 digits ("0", "-12"), the common case, read without the general
// parser; such a number is exact in a double.
std::optional<double> parsePlainWhole(QStringView text) {
    const qsizetype sign = !text.isEmpty() && (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
    // Turns away empty text and a lone sign, which also makes text[0] valid at the end. With at
    // most 15 digits each step of the sum stays below 2^53 and so exact.
    if (text.size() == sign || text.size() - sign > 15)
        return std::nullopt;
    double v = 0;
    for (qsizetype i = sign; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
    }
    return text[0] == u'-' ? -v : v;
}

// Gives nothing for empty, malformed or non-finite text and leaves the error to the caller.
// Surrounding spaces fail the quick path and are trimmed for the general one.
std::optional<double> parseNumber(QStringView text) {
    if (auto plain = parsePlainWhole(text))
        return plain;
    QString t = text.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

bool Value::toBool() const {
    switch (type()) {
    case Type::Null:
        return false;
    case Type::Bool:
        return std::get<bool>(v_);
    case Type::Int:
        return std::get<std::int64_t>(v_) != 0;
    case Type::Double:
        return std::get<double>(v_) != 0.0;
    case Type::Money:
        return std::get<Money>(v_).units() != 0;
    // Takes "true" and "false" in any case, or a number, where anything but zero is true. Other
    // text, the empty one included, throws, although Null reads as false.
    case Type::Text: {
        const QString t = std::get<QString>(v_).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        if (auto d = parseNumber(t))
            return *d != 0.0;
        break;
    }
    default:
        break;
    }
    mismatch(*this, "evet/hayır");
}

std::int64_t Value::toInt() const {
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Bool:
        return std::get<bool>(v_) ? 1 : 0;
    case Type::Int:
        return std::get<std::int64_t>(v_);
    case Type::Double:
        return roundHalfEven(std::get<double>(v_), *this);
    case Type::Money: {
        const std::int64_t u = std::get<Money>(v_).units();
        // Division cuts toward zero, so a negative remainder is shifted to make q the floor and r
        // the distance above it. The half then goes to the even neighbour: -2.5 gives q = -3 with
        // r at half of Scale, and as -3 is odd, q becomes -2.
        std::int64_t q = u / Money::Scale, r = u % Money::Scale;
        if (r < 0) {
            r += Money::Scale;
            --q;
        }
        if (r > Money::Scale / 2 || (r == Money::Scale / 2 && (q & 1)))
            ++q;
        return q;
    }
    case Type::Text: {
        const QString t = std::get<QString>(v_).trimmed();
        bool ok = false;
        // Tried before parseNumber because a double holds whole numbers exactly only up to 2^53;
        // longer ones would lose digits. Text such as "2,5" falls through and is rounded to 2.
        const qlonglong i = t.toLongLong(&ok);
        if (ok)
            return i;
        if (auto d = parseNumber(t))
            return roundHalfEven(*d, *this);
        break;
    }
    default:
        break;
    }
    mismatch(*this, "tam sayı");
}

double Value::toDouble() const {
    switch (type()) {
    case Type::Null:
        return 0.0;
    case Type::Bool:
        return std::get<bool>(v_) ? 1.0 : 0.0;
    case Type::Int:
        return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Double:
        return std::get<double>(v_);
    case Type::Money:
        return std::get<Money>(v_).toDouble();
    case Type::Text:
        if (auto d = parseNumber(std::get<QString>(v_)))
            return *d;
        break;
    default:
        break;
    }
    mismatch(*this, "sayı");
}

Money Value::toMoney() const {
    switch (type()) {
    case Type::Null:
        return Money();
    case Type::Bool:
        return Money::fromWhole(std::get<bool>(v_) ? 1 : 0);
    case Type::Int:
        // An amount outside Money's range surfaces as std::range_error; the break turns it into
        // the same TypeMismatch as any other failed reading.
        try {
            return Money::fromWhole(std::get<std::int64_t>(v_));
        } catch (const std::range_error&) {
            break;
        }
    case Type::Double:
        try {
            return Money::fromDouble(std::get<double>(v_));
        } catch (const std::range_error&) {
            break;
        }
    case Type::Money:
        return std::get<Money>(v_);
    case Type::Text:
        if (auto m = Money::parse(std::get<QString>(v_)))
            return *m;
        break;
    default:
        break;
    }
    mismatch(*this, "tutar");
}

QDate Value::toDate() const {
    switch (type()) {
    case Type::Null:
        return QDate();
    case Type::Date:
        return std::get<QDate>(v_);
    case Type::DateTime:
        return std::get<QDateTime>(v_).date();
    case Type::Text: {
        const QDateTime dt = parseDateTimeText(std::get<QString>(v_));
        if (dt.isValid())
            return dt.date();
        break;
    }
    default:
        break;
    }
    mismatch(*this, "tarih");
}

QDateTime Value::toDateTime() const {
    switch (type()) {
    case Type::Null:
        return QDateTime();
    case Type::Date:
        // A bare date becomes midnight of that day.
        return QDateTime(std::get<QDate>(v_), QTime(0, 0));
    case Type::DateTime:
        return std::get<QDateTime>(v_);
    case Type::Text: {
        const QDateTime dt = parseDateTimeText(std::get<QString>(v_));
        if (dt.isValid())
            return dt;
        break;
    }
    default:
        break;
    }
    mismatch(*this, "tarih");
}

QByteArray Value::toBlob() const {
    switch (type()) {
    case Type::Null:
        return QByteArray();
    case Type::Blob:
        return std::get<QByteArray>(v_);
    case Type::Text:
        return std::get<QString>(v_).toUtf8();
    default:
        break;
    }
    mismatch(*this, "bayt dizisi");
}

QString Value::toString() const {
    switch (type()) {
    case Type::Null:
        return QString();
    case Type::Bool:
        return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int:
        return QString::number(std::get<std::int64_t>(v_));
    case Type::Double:
        // The shortest digits that read back as the same double, so 0.1 stays "0.1".
        return QString::number(std::get<double>(v_), 'g', QLocale::FloatingPointShortest);
    case Type::Money:
        return std::get<Money>(v_).toPlainString();
    case Type::Text:
        return std::get<QString>(v_);
    case Type::Date:
        return std::get<QDate>(v_).toString(Qt::ISODate);
    case Type::DateTime:
        // Fractions of a second are dropped, so a round trip through this text can lose them.
        return std::get<QDateTime>(v_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Type::Blob:
        return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return QString();
}

QVariant Value::toVariant() const {
    switch (type()) {
    case Type::Null:
        return QVariant();
    case Type::Bool:
        return std::get<bool>(v_);
    case Type::Int:
        // std::int64_t may be long on some platforms, which QVariant's constructors don't take
        // without ambiguity.
        return static_cast<qlonglong>(std::get<std::int64_t>(v_));
    case Type::Double:
        return std::get<double>(v_);
    case Type::Money:
        return QVariant::fromValue(std::get<Money>(v_));
    case Type::Text:
        return std::get<QString>(v_);
    case Type::Date:
        return std::get<QDate>(v_);
    case Type::DateTime:
        return std::get<QDateTime>(v_);
    case Type::Blob:
        return std::get<QByteArray>(v_);
    }
    return QVariant();
}

Value Value::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return Value();
    // Money's meta type gets its id at run time, so it can't be a case label below.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return static_cast<long long>(v.toLongLong());
    case QMetaType::ULongLong:
        return static_cast<long long>(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QByteArray:
        return v.toByteArray();
    // A type without a case of its own is kept as its text form.
    default:
        return v.toString();
    }
}

// Groups 1 to 3 hold an ISO date as year, month, day; groups 4 to 6 a Turkish one as day, month,
// year; groups 7 to 9 the time, which either form may carry.
QDateTime parseDateTimeText(QStringView input, bool* hasTime) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(?:(\d{4})-(\d{1,2})-(\d{1,2})|(\d{1,2})[./](\d{1,2})[./](\d{4}))(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(input.toString());
    // Cleared before the first return, so the caller's flag is set even when parsing fails.
    if (hasTime)
        *hasTime = false;
    if (!m.hasMatch())
        return QDateTime();
    const bool iso = m.capturedLength(1) > 0;
    const QDate date = iso ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                           : QDate(m.captured(6).toInt(), m.captured(5).toInt(), m.captured(4).toInt());
    // The pattern checks only the shape; "31.02.2024" matches it and is refused here.
    if (!date.isValid())
        return QDateTime();
    QTime time(0, 0);
    if (m.capturedLength(7) > 0) {
        // Missing seconds capture as empty text, which toInt reads as 0.
        time = QTime(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt());
        if (!time.isValid())
            return QDateTime();
        // Lets a caller tell a typed "00:00" from a date without a time, as both give midnight.
        if (hasTime)
            *hasTime = true;
    }
    return QDateTime(date, time);
}

} // namespace db

#pragma once
// Errors of the report engine. Each message is Turkish and names what failed (the template, the
// object, the query), so that it can be shown to the user as it stands.

#include <QString>
#include <stdexcept>

namespace report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A template that exists but cannot be read (bad XML, unknown version or element, bad values).
class TemplateError : public ReportError {
    using ReportError::ReportError;
};

// Texts that fit their boxes in no way (a fixed band's text below its smallest size, a number that
// would have to be broken): the message names each, so that nothing is printed shifted or cut.
class TextFitError : public ReportError {
    using ReportError::ReportError;
};

// An expression that cannot be read or evaluated.
class ExpressionError : public ReportError {
    using ReportError::ReportError;
};

// Arithmetic whose result no whole number or amount holds (beyond about ±922 trillion); the
// message names the expression.
class ArithmeticOverflow : public ExpressionError {
    using ExpressionError::ExpressionError;
};

// The cause of a failure for want of memory, as the user reads it.
inline QString outOfMemory() {
    return QStringLiteral("bellek yetmedi: rapor bu bilgisayarın belleğine sığmıyor");
}

} // namespace report

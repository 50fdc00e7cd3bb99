#include "fuzz/ReportInputs.h"

#include "platform/report/Expression.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Template.h"

#include <cstdint>
#include <limits>
#include <QBuffer>
#include <QDataStream>
#include <QDate>

namespace report_fuzz {
namespace {

// Fields and names of every kind of value, the extremes among them.
class Values : public report::EvalContext {
public:
    db::Value field(const QString& dataset, const QString& field) override {
        const QString f = field.toUpper();
        if (f.startsWith(QLatin1String("I")))
            return static_cast<long long>(std::numeric_limits<std::int64_t>::max());
        if (f.startsWith(QLatin1String("J")))
            return static_cast<long long>(std::numeric_limits<std::int64_t>::min());
        if (f.startsWith(QLatin1String("M")))
            return db::Money::fromUnits(std::numeric_limits<std::int64_t>::max());
        if (f.startsWith(QLatin1String("N")))
            return db::Money::fromUnits(std::numeric_limits<std::int64_t>::min());
        if (f.startsWith(QLatin1String("D")))
            return std::numeric_limits<double>::max();
        if (f.startsWith(QLatin1String("T")))
            return QDate(2024, 2, 29);
        if (f.startsWith(QLatin1String("S")))
            return dataset + field;
        if (f.startsWith(QLatin1String("B")))
            return true;
        return {};
    }
    db::Value name(const QString& name, bool* found) override {
        *found = true;
        if (report::sameName(name, u"Page"))
            return 1;
        if (report::sameName(name, u"Line"))
            return static_cast<long long>(std::numeric_limits<std::int64_t>::max());
        if (report::sameName(name, u"Date"))
            return QDate(2024, 3, 5);
        *found = false;
        return {};
    }
    db::Value aggregate(const report::Node*) override {
        return db::Money::fromUnits(std::numeric_limits<std::int64_t>::min() + 1);
    }
};

// The first bytes of a prepared-report file.
const QByteArray FileMagic("TRPH", 4);

// Packs `body` as a prepared-report file packs its body, so that the fuzzer reaches the reading of
// the body without having to mutate compressed data.
QByteArray asFile(const QByteArray& body) {
    QByteArray file;
    QDataStream s(&file, QIODevice::WriteOnly);
    s << quint32(0x54525048) << quint32(2) << qCompress(body);
    return file;
}

} // namespace

bool readTemplateInput(const QByteArray& data) {
    report::ReportDefinition definition;
    try {
        definition = report::parseTemplate(data, QStringLiteral("fuzz.rapor"));
    } catch (const report::TemplateError&) {
        return false;
    }
    // What the engine writes, it reads (a template that read once never becomes unreadable by
    // being saved).
    const report::ReportDefinition again = report::parseTemplate(report::serializeTemplate(definition));
    if (again.pages.size() != definition.pages.size())
        __builtin_trap();
    return true;
}

bool evaluateExpressionInput(const QByteArray& data) {
    const QString text = QString::fromUtf8(data);
    Values values;
    bool taken = true;
    try {
        const report::Expression e = report::Expression::parse(text);
        const db::Value v = e.evaluate(values);
        for (const char* format : {"", "money", "date", "date:d MMMM yyyy", "number:2"})
            report::formatValue(v, QString::fromLatin1(format));
        report::isTrue(v);
        report::compareForSort(v,
                               db::Value(static_cast<long long>(std::numeric_limits<std::int64_t>::min())));
    } catch (const report::ReportError&) {
        taken = false;
    }
    try {
        report::TextTemplate::compile(text, [](const QString&) { return false; });
    } catch (const report::ReportError&) {
    }
    return taken;
}

bool readPreparedInput(const QByteArray& data) {
    report::PreparedReport prepared;
    try {
        QBuffer in;
        in.setData(data.startsWith(FileMagic) ? data : asFile(data));
        in.open(QIODevice::ReadOnly);
        prepared = report::PreparedReport::load(in);
    } catch (const report::TemplateError&) {
        return false;
    }
    // A report that reads has a page at least and can be written and read again.
    if (prepared.pageCount() < 1)
        __builtin_trap();
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    prepared.save(out);
    out.seek(0);
    if (report::PreparedReport::load(out).pageCount() != prepared.pageCount())
        __builtin_trap();
    return true;
}

} // namespace report_fuzz

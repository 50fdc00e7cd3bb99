#include "fuzz/ReportInputs.h"

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/report/Export.h"
#include "platform/report/Expression.h"
#include "platform/report/Layout.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <QBuffer>
#include <QDataStream>
#include <QDate>
#include <QTemporaryDir>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define REPORT_FUZZ_HEAP_WATCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REPORT_FUZZ_HEAP_WATCH 1
#endif
#endif
#ifdef REPORT_FUZZ_HEAP_WATCH
// The sanitizer's allocator interface (sanitizer/allocator_interface.h, which not every compiler
// ships).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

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

// How far the heap grows while an input is taken. The sanitizer's allocator tells of every
// allocation and release (without a sanitizer nothing is counted), so that a target traps when a
// small input takes far more memory than the engine lets it, long before the fuzzer's own limit
// for the whole process.
class HeapWatch {
public:
    HeapWatch() {
#ifdef REPORT_FUZZ_HEAP_WATCH
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(allocated, released) != 0;
        (void)installed;
#endif
        start_ = now_.load();
        peak_.store(start_);
    }
    // Traps when the heap grew by more than `bytes` at any moment since the watch began.
    void mustStayWithin(qint64 bytes) const {
        if (peak_.load() - start_ > bytes)
            __builtin_trap();
    }

private:
#ifdef REPORT_FUZZ_HEAP_WATCH
    static void allocated(const volatile void*, size_t size) {
        const std::int64_t now =
            now_.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
        std::int64_t peak = peak_.load();
        while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
        }
    }
    static void released(const volatile void* p) {
        now_.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
    }
#endif
    static inline std::atomic<std::int64_t> now_{0}, peak_{0};
    std::int64_t start_ = 0;
};

// What reading a prepared-report file of `size` bytes may take besides the memory the engine lets
// the report itself take: the file and its body as they are read, a text while it is read (which
// may grow twice over), the toolkit's buffers.
qint64 readingAllowance(qint64 size) {
    return 2 * report::PreparedReport::memoryAllowed(size) + 2 * size + (qint64{16} << 20);
}

// What laying out, drawing and exporting a template of `size` bytes with its small data set may
// take: the fonts and caches of the first run, and a report of some pages for every byte.
qint64 renderingAllowance(qint64 size) {
    return (qint64{256} << 20) + size * (qint64{64} << 10);
}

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

// The kinds of column a data set may have, each with a few columns of the table that holds the
// data set.
struct ColumnKind {
    const char* type; // as a data set names it, and the column's declared type
    const char* prefix;
    int count;
};
constexpr ColumnKind Kinds[] = {{"TEXT", "METIN", 32},    {"INTEGER", "TAM", 6}, {"CURRENCY", "TUTAR", 6},
                                {"DATETIME", "TARIH", 6}, {"YESNO", "EVET", 2},  {"DOUBLE", "ONDALIK", 2},
                                {"BLOB", "RESIM", 2}};
enum Kind { Text, Integer, Currency, DateTime, YesNo, Double, Blob };
constexpr int MaxRows = 16;

db::Value valueOf(Kind kind, const QByteArray& raw) {
    const QString text = QString::fromUtf8(raw);
    if (text.isEmpty() && kind != Text)
        return {};
    bool ok = false;
    switch (kind) {
    case Text:
        return QString(text).replace(QLatin1String("\\n"), QLatin1String("\n"));
    case Integer: {
        const qlonglong v = text.toLongLong(&ok);
        return ok ? db::Value(v) : db::Value();
    }
    case Currency: {
        const auto money = db::Money::parse(text);
        return money ? db::Value(*money) : db::Value();
    }
    case DateTime: {
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (dt.isValid())
            return dt;
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? db::Value(d) : db::Value();
    }
    case YesNo:
        return text == QLatin1String("1") || text == QLatin1String("True");
    case Double: {
        const double v = text.toDouble(&ok);
        return ok ? db::Value(v) : db::Value();
    }
    case Blob:
        return QByteArray::fromBase64(raw);
    }
    return {};
}

// A name a data set gives a column: letters, digits, "_" and "." only.
QString columnName(const QByteArray& raw) {
    QString name;
    for (const QChar c : QString::fromUtf8(raw).left(64))
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'))
            name += c;
    return name;
}

// The process's own database, which holds one data set at a time in its table VERI, and a folder
// for the exports.
class DataSets {
public:
    static DataSets& instance() {
        static DataSets store;
        return store;
    }
    QString folder() const { return dir_.path(); }

    // Stores the data set of `text` and returns its rows as a query reads them.
    db::Recordset load(const QByteArray& text) {
        const QList<QByteArray> lines = text.split('\n');
        struct Column {
            Kind kind;
            QString stored, name;
        };
        std::vector<Column> columns;
        int used[std::size(Kinds)] = {};
        for (const QByteArray& spec : lines.value(0).split('|')) {
            const QList<QByteArray> words = spec.simplified().split(' ');
            const QString name = columnName(words.value(0));
            if (name.isEmpty())
                continue;
            Kind kind = Text;
            for (size_t k = 0; k < std::size(Kinds); ++k)
                if (words.value(1).toUpper() == Kinds[k].type)
                    kind = static_cast<Kind>(k);
            if (used[kind] == Kinds[kind].count)
                continue;
            columns.push_back(
                {kind, QLatin1String(Kinds[kind].prefix) + QString::number(++used[kind]), name});
        }
        db::Transaction tx(connection_);
        connection_.execute(QStringLiteral("DELETE FROM VERI"));
        for (qsizetype r = 1; r < lines.size() && r <= MaxRows && !columns.empty(); ++r) {
            const QList<QByteArray> values = lines[r].split('|');
            db::Fields fields;
            for (size_t c = 0; c < columns.size(); ++c)
                fields.emplace_back(columns[c].stored,
                                    valueOf(columns[c].kind, values.value(static_cast<qsizetype>(c))));
            connection_.insertRow(QStringLiteral("VERI"), fields);
        }
        tx.commit();
        QStringList select;
        for (const Column& c : columns)
            select << QStringLiteral("%1 AS [%2]").arg(c.stored, c.name);
        if (select.isEmpty())
            select << QStringLiteral("METIN1");
        return connection_.query(
            QStringLiteral("SELECT %1 FROM VERI ORDER BY rowid").arg(select.join(u", ")));
    }

private:
    DataSets() {
        connection_ =
            db::Connection::create(dir_.filePath(QStringLiteral("veri.mdb")), QStringLiteral("veri"));
        QStringList columns;
        for (const ColumnKind& k : Kinds)
            for (int i = 1; i <= k.count; ++i)
                columns << QStringLiteral("%1%2 %3")
                               .arg(QLatin1String(k.prefix))
                               .arg(i)
                               .arg(QLatin1String(k.type));
        connection_.execute(QStringLiteral("CREATE TABLE VERI (%1)").arg(columns.join(u", ")));
    }

    QTemporaryDir dir_;
    db::Connection connection_;
};

// A report has a page at least; one that is written (rather than refused with the engine's own
// error, as beyond what a file may hold) reads back with as many.
void checkPagesAndRoundTrip(const report::PreparedReport& prepared) {
    if (prepared.pageCount() < 1)
        __builtin_trap();
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    try {
        prepared.save(out);
    } catch (const report::TemplateError&) {
        return;
    }
    out.seek(0);
    if (report::PreparedReport::load(out).pageCount() != prepared.pageCount())
        __builtin_trap();
}

// The report's first `count` pages: every format's writer has seen all it does by then, and a
// small input laid out over hundreds of pages (a letter a line) would take the fuzzer's time.
report::PreparedReport firstPages(const report::PreparedReport& prepared, int count) {
    report::PreparedReport first;
    first.title = prepared.title;
    first.styles = prepared.styles;
    first.pages.assign(prepared.pages.begin(),
                       prepared.pages.begin() + std::min(count, prepared.pageCount()));
    for (const report::OutlineEntry& e : prepared.outline)
        if (e.page < count)
            first.outline.append(e);
    return first;
}

// Writes the report's first pages in every format into `folder`; a format may refuse them with its
// own error.
void exportToEveryFormat(const report::PreparedReport& prepared, const QString& folder) {
    const report::PreparedReport pages = firstPages(prepared, 20);
    const report::PdfExport pdf;
    const report::HtmlExport html;
    const report::TextExport text;
    const report::CsvExport csv;
    const report::RtfExport rtf;
    const report::OdtExport odt;
    const report::OdsExport ods;
    const report::XlsExport xls;
    const report::XmlExport xml;
    for (const report::ExportFilter* f : std::initializer_list<const report::ExportFilter*>{
             &pdf, &html, &text, &csv, &rtf, &odt, &ods, &xls, &xml}) {
        try {
            f->exportTo(pages, folder + QStringLiteral("/rapor.") + f->suffix());
        } catch (const report::ReportError&) {
        }
    }
    const report::PreparedReport first = firstPages(prepared, 1);
    for (const auto format : {report::ImageExport::Format::Bmp, report::ImageExport::Format::Jpeg,
                              report::ImageExport::Format::Png, report::ImageExport::Format::Tiff}) {
        report::ImageExport image(format);
        try {
            // At the default resolution a page is drawn or refused for its size; drawn small, the
            // objects of every page size reach the painter.
            report::checkPageImageSize(first, 0, image.dpi);
            image.dpi = 6;
            image.exportTo(first, folder + QStringLiteral("/sayfa.") + image.suffix());
        } catch (const report::ReportError&) {
        }
    }
    report::DotMatrixExport().encode(pages);
}

// The render target's work: the template laid out over its data set, drawn, exported and written.
bool renderReport(const QByteArray& data) {
    const qsizetype split = data.indexOf('\0');
    report::ReportDefinition definition;
    try {
        definition = report::parseTemplate(split < 0 ? data : data.left(split), QStringLiteral("fuzz.rapor"));
    } catch (const report::TemplateError&) {
        return false;
    }
    DataSets& dataSets = DataSets::instance();
    report::PreparedReport prepared;
    try {
        const db::Recordset rows = dataSets.load(split < 0 ? QByteArray() : data.mid(split + 1));
        std::vector<report::NamedDataset> datasets;
        for (const report::QueryDef& q : definition.queries) {
            report::NamedDataset ds;
            ds.name = q.name;
            if (q.master.isEmpty()) {
                ds.rows = rows;
            } else {
                ds.master = q.master;
                ds.parameters = report::parseDetailStatement(q.sql).names;
                ds.fetch = [rows](const db::Params&) {
                    return rows;
                };
            }
            datasets.push_back(std::move(ds));
        }
        prepared = report::layoutReport(definition, std::move(datasets), dataSets.folder());
    } catch (const report::ReportError&) {
        return false;
    } catch (const db::Error&) {
        return false;
    }
    // A laid-out report has a page at least, is drawn and written in every format, and reads back.
    checkPagesAndRoundTrip(prepared);
    exportToEveryFormat(prepared, dataSets.folder());
    return true;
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
    QBuffer in;
    in.setData(data.startsWith(FileMagic) ? data : asFile(data));
    in.open(QIODevice::ReadOnly);
    const HeapWatch heap;
    try {
        prepared = report::PreparedReport::load(in);
    } catch (const report::TemplateError&) {
        heap.mustStayWithin(readingAllowance(in.size()));
        return false;
    }
    heap.mustStayWithin(readingAllowance(in.size()));
    // A report that reads has a page at least and can be written and read again.
    checkPagesAndRoundTrip(prepared);
    return true;
}

bool renderReportInput(const QByteArray& data) {
    const HeapWatch heap;
    const bool taken = renderReport(data);
    heap.mustStayWithin(renderingAllowance(data.size()));
    return taken;
}

} // namespace report_fuzz

/*
 * Keeps a report's definition together with its named components, the variables set for a run and
 * the pages last prepared. Loading reads a template and builds the components from it. Preparing
 * merges variables and page setup into a copy of the definition, opens the datasets and hands both
 * to the layout, keeping the pages it returns. Queries take their text from the components rather
 * than from the definition, so the two have to be kept in step, which applyDefinition() does when
 * a changed definition comes in.
 */
#include "platform/report/Report.h"

#include "platform/db/Errors.h"
#include "platform/report/Layout.h"

#include <algorithm>
#include <new>
#include <QFileInfo>

namespace report {

// Creates the component without opening anything. The template's text is kept twice, as
// setConnectionText() replaces connectionText_ and leaves stored_ alone.
DatabaseComponent::DatabaseComponent(const DatabaseDef& def)
    : ReportComponent(Kind::Database, def.name), connectionText_(def.connectionText),
      stored_(def.connectionText), loginPrompt_(def.loginPrompt) {}

// An open connection is dropped, because setConnected(true) returns early on an open one and would
// go on reading the old database.
void DatabaseComponent::setConnectionText(const QString& text) {
    connectionText_ = text;
    if (connection_.isOpen())
        connection_ = db::Connection();
}

// Opens on demand, and does nothing when already open, so each query may ask for it. A failure of
// the database layer comes out as a ReportError that names this component.
void DatabaseComponent::setConnected(bool connect) {
    if (!connect) {
        connection_ = db::Connection();
        return;
    }
    if (connection_.isOpen())
        return;
    try {
        // Read-only: a report never writes to the database it reads.
        QString text = connectionText_.trimmed();
        // Separates the mode from the template's own settings: "A=b" becomes "A=b;Mode=Read", and
        // an empty text becomes "Mode=Read" alone.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        connection_ = db::Connection::open(text + QStringLiteral("Mode=Read"));
        // The database's pages read in place from the system's file cache (the file mapped into
        // memory, up to SQLite's largest map) rather than copied one read at a time into the
        // connection's small page cache: a list that looks up the details of each of its rows in a
        // large database takes as long for a row at any size.
        connection_.scalar(QStringLiteral("PRAGMA mmap_size = 2147418112"));
    } catch (const db::Error& e) {
        throw ReportError(QStringLiteral("%1: veritabanı açılamadı: %2").arg(name(), e.message()));
    }
}

namespace {

// Pages, bands and view objects are components just so that they can be found by name and kind;
// their content stays in the definition.
class NamedComponent : public ReportComponent {
public:
    using ReportComponent::ReportComponent;
};

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// Rewrites a query's named parameters as positional ones. "a = :id AND t = ':x' OR b = :id"
// becomes "a = ? AND t = ':x' OR b = ?" with the names id, id. Quoted texts, bracketed names and
// comments are copied unchanged, so a colon inside them starts no parameter.
DetailStatement parseDetailStatement(const QString& sql) {
    DetailStatement out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Also moves i past what it copied. indexOf() gives -1 when the closing mark is absent, and
    // then the rest of the statement is copied.
    auto copyTo = [&](qsizetype end) { // copies up to and including `end`, or the rest
        const qsizetype last = end < 0 ? n : end + 1;
        out.sql += sql.mid(i, last - i);
        i = last;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('#')) {
            // A doubled quote needs no case of its own: 'it''s' is copied as 'it' and then 's',
            // and the scan ends up outside the quotes either way.
            copyTo(sql.indexOf(c, i + 1)); // a quoted text or name, a date literal
        } else if (c == QLatin1Char('[')) {
            copyTo(sql.indexOf(QLatin1Char(']'), i + 1));
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            copyTo(sql.indexOf(QLatin1Char('\n'), i));
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // indexOf() finds the star, so one more character takes in the slash.
            copyTo(end < 0 ? -1 : end + 1);
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (i == 0 || !(isNameChar(sql[i - 1]) || sql[i - 1] == c)) &&
                   (sql[i + 1] == QLatin1Char('"') || sql[i + 1].isLetter() ||
                    sql[i + 1] == QLatin1Char('_'))) {
            qsizetype end = i + 1;
            QString name;
            // The quoted form allows names with spaces or other signs: :"Order No" gives the name
            // Order No, without the quotes.
            if (sql[end] == QLatin1Char('"')) {
                const qsizetype close = sql.indexOf(QLatin1Char('"'), end + 1);
                if (close < 0)
                    throw ReportError(QStringLiteral("sorgunun \"%1\" değiştirgesinin kapanan tırnağı yok")
                                          .arg(sql.mid(i, 30)));
                name = sql.mid(end + 1, close - end - 1);
                end = close + 1;
            } else {
                while (end < n && isNameChar(sql[end]))
                    ++end;
                name = sql.mid(i + 1, end - i - 1);
            }
            out.sql += QLatin1Char('?');
            // One name for each question mark, repeats included, so the position in the list is
            // the position of the value to bind.
            out.names << name;
            i = end;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

Report::Report(QObject* parent) : QObject(parent) {}
Report::~Report() = default;

void Report::clear() {
    def_ = ReportDefinition();
    runVariables_.clear();
    pageSetup_.reset();
    fileName_.clear();
    components_.clear();
    prepared_.reset();
    lastError_.clear();
}

// The old report is cleared before the path is looked at, so a false return or an exception leaves
// an empty report, not the former one. A missing file gives false; a template that cannot be read
// throws.
bool Report::loadFromFile(const QString& path) {
    clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    try {
        def_ = readTemplate(path);
    } catch (const std::bad_alloc&) {
        clear();
        throw TemplateError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), outOfMemory()));
    }
    fileName_ = path;
    rebuildComponents();
    return true;
}

QString Report::templateFolder() const {
    return fileName_.isEmpty() ? QString() : QFileInfo(fileName_).absolutePath();
}

// Appends only, in the order page, band, objects of the band; the caller must have removed the
// former layout components.
void Report::addLayoutComponents() {
    for (const PageDef& p : def_.pages) {
        components_.push_back(std::make_unique<NamedComponent>(ReportComponent::Kind::Page, p.name));
        for (const Band& b : p.bands) {
            components_.push_back(std::make_unique<NamedComponent>(ReportComponent::Kind::Band, b.name));
            for (const ViewObject& o : b.objects)
                components_.push_back(std::make_unique<NamedComponent>(ReportComponent::Kind::View, o.name));
        }
    }
}

// Data objects go in first, so findObject(), which takes the first match, prefers a database or
// query to a layout object of the same name. Pointers to former components are invalid after this.
void Report::rebuildComponents() {
    components_.clear();
    for (const DatabaseDef& d : def_.databases)
        components_.push_back(std::make_unique<DatabaseComponent>(d));
    for (const QueryDef& q : def_.queries)
        components_.push_back(std::make_unique<QueryComponent>(q));
    addLayoutComponents();
}

// The component stays owned by the report: the pointer lasts until the report is cleared or loaded
// again, and for a page, band or view also only until applyDefinition(). Null for an empty or
// unknown name.
ReportComponent* Report::findObject(QStringView name) const {
    if (name.isEmpty())
        return nullptr;
    for (const auto& c : components_)
        if (sameName(c->name(), name))
            return c.get();
    return nullptr;
}

// Kept apart from the definition's variables, so that a value given for a run does not become part
// of the template.
void Report::setVariable(const QString& name, const QString& value) {
    for (VariableDef& v : runVariables_)
        if (sameName(v.name, name)) {
            v.value = value;
            return;
        }
    runVariables_.append({name, value});
}

// The template's variables in their order, with run values laid over them and new ones added at
// the end: A=1, B=2 with the run values B=5, C=7 gives A=1, B=5, C=7.
QList<VariableDef> Report::variables() const {
    QList<VariableDef> all = def_.variables;
    for (const VariableDef& run : runVariables_) {
        auto own = std::find_if(all.begin(), all.end(),
                                [&](const VariableDef& v) { return sameName(v.name, run.name); });
        if (own != all.end())
            own->value = run.value;
        else
            all.append(run);
    }
    return all;
}

QString Report::variable(const QString& name) const {
    for (const VariableDef& v : variables())
        if (sameName(v.name, name))
            return v.value;
    return {};
}

// Gives one dataset for each query component, in their order. A query without a master runs here
// at once; a detail query only gets a function that runs it later. One with blank SQL keeps its
// name but has neither rows nor a function.
std::vector<NamedDataset> Report::openDatasets() {
    std::vector<NamedDataset> out;
    for (const auto& c : components_) {
        if (c->kind() != ReportComponent::Kind::Query)
            continue;
        auto* q = static_cast<QueryComponent*>(c.get());
        NamedDataset ds;
        ds.name = q->name();
        if (!q->sql().trimmed().isEmpty()) {
            // The name may belong to a component of another kind; the cast then gives null, as for
            // an unknown name.
            auto* database = dynamic_cast<DatabaseComponent*>(findObject(q->database()));
            if (!database) {
                // A query without a named database uses the report's only database object.
                for (const auto& d : components_)
                    if (d->kind() == ReportComponent::Kind::Database)
                        database = static_cast<DatabaseComponent*>(d.get());
            }
            if (!database)
                throw ReportError(QStringLiteral("%1: sorgunun veritabanı nesnesi yok").arg(q->name()));
            database->setConnected(true);
            db::Connection connection = database->connection();
            const QString name = q->name();
            // Holds its own copies of the connection and the name, because a detail query calls it
            // after this method has returned.
            auto run = [connection, name](const QString& sql, const db::Params& params) mutable {
                try {
                    return connection.query(sql, params);
                } catch (const db::Error& e) {
                    throw ReportError(
                        QStringLiteral("%1: veritabanı sorguyu çalıştıramadı: %2").arg(name, e.text()));
                }
            };
            if (q->master().isEmpty()) {
                ds.rows = run(q->sql(), {});
            } else {
                // A detail query runs when the layout binds it to a row of its master.
                DetailStatement detail = parseDetailStatement(q->sql());
                ds.master = q->master();
                ds.parameters = detail.names;
                ds.fetch = [run, sql = detail.sql](const db::Params& params) mutable {
                    return run(sql, params);
                };
            }
        }
        out.push_back(std::move(ds));
    }
    return out;
}

// Returns false with the reason in lastError_ when a report, database or memory error stops the
// run. With `clearPrevious` false, the pages prepared before remain after such a failure.
bool Report::prepare(bool clearPrevious) {
    lastError_.clear();
    if (clearPrevious)
        prepared_.reset();
    try {
        // Works on a copy, so run variables and the page setup shape this run without changing the
        // definition.
        ReportDefinition run = def_;
        run.variables = variables();
        if (pageSetup_)
            for (PageDef& page : run.pages)
                pageSetup_->applyTo(page);
        auto result = std::make_unique<PreparedReport>(layoutReport(run, openDatasets(), templateFolder()));
        // Reached only once the layout is complete, so a half-made report never replaces the
        // former pages.
        prepared_ = std::move(result);
        return true;
    } catch (const ReportError& e) {
        lastError_ = e.message();
    } catch (const db::Error& e) {
        lastError_ = e.message();
    } catch (const std::bad_alloc&) {
        // What was laid out so far is gone with the exception; the program goes on.
        lastError_ = outOfMemory();
    }
    return false;
}

// Before anything is prepared this is a shared empty report, so callers need no null check. A
// reference to prepared pages ends with the next prepare(), setPrepared() or clear() that replaces
// them.
const PreparedReport& Report::prepared() const {
    static const PreparedReport empty;
    return prepared_ ? *prepared_ : empty;
}

void Report::setPrepared(PreparedReport prepared) {
    prepared_ = std::make_unique<PreparedReport>(std::move(prepared));
}

ReportDefinition Report::definition() const {
    return def_;
}

// Opens all datasets, so every query without a master is run, not just the one asked for. A
// failing query gives an empty list, the same as an unknown name.
QStringList Report::fieldNames(const QString& query) {
    try {
        for (NamedDataset& ds : openDatasets())
            if (sameName(ds.name, query))
                // A detail query runs once with empty parameters for the names of its fields.
                return ds.fetch ? ds.fetch(db::Params(static_cast<size_t>(ds.parameters.size()))).fieldNames()
                                : ds.rows.fieldNames();
    } catch (const ReportError&) {
    } catch (const db::Error&) {
    }
    return {};
}

// Takes over the layout, queries and variables of `d` but keeps this report's databases. Database
// and query components are the same objects afterwards, so pointers to them and open connections
// survive. Prepared pages are left as they are.
void Report::applyDefinition(const ReportDefinition& d) {
    // Copied first, as the next assignment overwrites them.
    const QList<DatabaseDef> databases = def_.databases;
    def_ = d;
    def_.databases = databases;
    for (const QueryDef& q : d.queries)
        if (auto* c = dynamic_cast<QueryComponent*>(findObject(q.name)))
            c->setTemplateSql(q.sql);
    // Names of pages, bands and objects may have changed; data objects keep their state.
    std::vector<std::unique_ptr<ReportComponent>> keep;
    // Moving leaves null entries in components_, so nothing may look up a component by name until
    // the list is replaced below.
    for (auto& c : components_)
        if (c->kind() == ReportComponent::Kind::Database || c->kind() == ReportComponent::Kind::Query)
            keep.push_back(std::move(c));
    components_ = std::move(keep);
    addLayoutComponents();
}

} // namespace report

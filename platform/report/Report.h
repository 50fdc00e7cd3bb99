#pragma once
// A report at run time: its definition loaded from a template, its data objects (database and
// query objects that work over platform/db), its variables, the preview and print options, and the
// prepared pages. Preparing is the engine's; printing (Printing.h) and showing it in the preview
// (PreviewWindow.h) are the windows' operations on a prepared report.

#include "platform/db/Connection.h"
#include "platform/report/Errors.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Template.h"

#include <memory>
#include <optional>
#include <QObject>
#include <QPointer>
#include <vector>

namespace report {

class DotMatrixExport;
class ExportFilter;
class MailExport;
struct NamedDataset;

// An object of a report that can be found by name.
class ReportComponent {
public:
    enum class Kind { Database, Query, Page, Band, View };
    ReportComponent(Kind kind, const QString& name) : kind_(kind), name_(name) {}
    virtual ~ReportComponent() = default;
    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }

private:
    Kind kind_;
    QString name_;
};

// A database object: a connection text and a connection opened from it. The connection is always
// opened read-only: a report only reads.
class DatabaseComponent : public ReportComponent {
public:
    explicit DatabaseComponent(const DatabaseDef& def);

    bool connected() const { return connection_.isOpen(); }
    // Opens (read-only) or closes the connection. Throws ReportError naming the object and the cause
    // when the database cannot be opened.
    void setConnected(bool connected);
    const QString& connectionText() const { return connectionText_; }
    void setConnectionText(const QString& text);
    bool loginPrompt() const { return loginPrompt_; }
    void setLoginPrompt(bool prompt) { loginPrompt_ = prompt; }
    // The text as the template stores it (never the text set at run time).
    const QString& storedConnectionText() const { return stored_; }
    db::Connection& connection() { return connection_; }

private:
    QString connectionText_;
    QString stored_;
    bool loginPrompt_ = false;
    db::Connection connection_;
};

// A query object: SQL text run on a database object when the report is prepared. A detail query
// names a master query; its statement's parameters (":FIELD") take the fields of the master's
// current row, and it runs again for each of them. Both kinds only read. The statement a caller
// sets for the run takes the place of the template's own, which stays what the template keeps.
class QueryComponent : public ReportComponent {
public:
    explicit QueryComponent(const QueryDef& def)
        : ReportComponent(Kind::Query, def.name), sql_(def.sql), database_(def.database),
          master_(def.master) {}
    // The statement that runs.
    const QString& sql() const { return sql_; }
    // The caller's statement for this run.
    void setSql(const QString& sql) {
        sql_ = sql;
        setForRun_ = true;
    }
    // The template's own statement changed (in the designer): it runs unless the caller set one.
    void setTemplateSql(const QString& sql) {
        if (!setForRun_)
            sql_ = sql;
    }
    const QString& database() const { return database_; }
    const QString& master() const { return master_; }

private:
    QString sql_;
    QString database_;
    QString master_;
    bool setForRun_ = false;
};

// A detail query's statement with its parameters: each ":NAME" (or ":\"qualified.name\"") outside
// quotes, brackets and date literals becomes "?", and `names` lists the master's fields in order.
struct DetailStatement {
    QString sql;
    QStringList names;
};
DetailStatement parseDetailStatement(const QString& sql);

class Report : public QObject {
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // Empties the report, then reads the template. A missing file leaves the report empty and
    // returns false without an error; a file that cannot be read (or not in the memory there is)
    // throws TemplateError.
    bool loadFromFile(const QString& path);
    void clear();
    const QString& fileName() const { return fileName_; }
    bool isEmpty() const { return def_.isEmpty(); }

    // Finds an object (database, query, page, band, view object) by name, comparing without regard
    // to the case of A to Z; nullptr when there is none.
    ReportComponent* findObject(QStringView name) const;

    // Sets a variable by name (without regard to case) for this run; a name the template does not
    // define is added. The value takes the place of the template's own, which stays what the
    // template keeps.
    void setVariable(const QString& name, const QString& value);
    QString variable(const QString& name) const;
    // The variables of this run: the template's, with the values set for the run.
    QList<VariableDef> variables() const;

    // The page set-up of this run (the preview's): every page takes its paper, orientation and
    // margins when the report is prepared; the definition keeps the template's own.
    void setPageSetup(const PageSetup& setup) { pageSetup_ = setup; }
    const std::optional<PageSetup>& pageSetup() const { return pageSetup_; }

    unsigned previewButtons() const { return def_.preview.buttons; }
    void setPreviewButtons(unsigned buttons) { def_.preview.buttons = buttons; }
    PreviewOptions& previewOptions() { return def_.preview; }
    PrintOptions& printOptions() { return def_.print; }
    const PrintOptions& printOptions() const { return def_.print; }

    // Lays the report out anew over its data (clearing the previous result when asked). Returns
    // whether it succeeded; lastError() tells why not (also when the memory ran out).
    bool prepare(bool clearPrevious = true);
    const QString& lastError() const { return lastError_; }
    bool isPrepared() const { return prepared_ != nullptr; }
    const PreparedReport& prepared() const;
    // Takes pages prepared elsewhere (a prepared-report file opened in the preview).
    void setPrepared(PreparedReport prepared);

    // The definition for the designer, as the template keeps it: layout, options, the template's own
    // variables and statements (never those set for the run), database objects with the
    // connection text the template stores.
    ReportDefinition definition() const;
    // Takes a definition back from the designer: layout, variables, options and query texts. The
    // database objects and their connections stay; statements and variable values set for the run
    // keep taking the place of the template's.
    void applyDefinition(const ReportDefinition& definition);
    // The field names of a query's rows (the query runs); empty when it cannot run.
    QStringList fieldNames(const QString& query);

    // Export filters the preview offers; owned by the caller, which keeps them while the report
    // lives.
    void addExportFilter(ExportFilter* filter) { filters_.push_back(filter); }
    const std::vector<ExportFilter*>& exportFilters() const { return filters_; }

    // The e-mail and dot-matrix exports the preview offers (owned by the caller); none when null.
    const MailExport* mailExport = nullptr;
    const DotMatrixExport* dotMatrixExport = nullptr;

    // The folder relative picture paths are read from (the template's folder).
    QString templateFolder() const;

private:
    void rebuildComponents();
    // Adds a component for each page, band and object of the layout.
    void addLayoutComponents();
    std::vector<NamedDataset> openDatasets();

    ReportDefinition def_;
    QList<VariableDef> runVariables_; // set for this run; take the place of the template's
    std::optional<PageSetup> pageSetup_; // chosen for this run; takes the place of the template's
    QString fileName_;
    std::vector<std::unique_ptr<ReportComponent>> components_;
    std::unique_ptr<PreparedReport> prepared_;
    QString lastError_;
    std::vector<ExportFilter*> filters_;
};

} // namespace report

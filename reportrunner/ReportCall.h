#pragma once
// The program's side of the report runner: calls RAPOR_GORUNTULE of libTarvolin_Rapor.so.
//
// The library is loaded by name from the program folder at the first call that any part of the
// program makes, and the function's address is kept until the process ends; nothing checks for
// the file before that. The call blocks until the preview window is closed or printing has
// finished; the library shares the program's running application.

#include <functional>
#include <QList>
#include <QString>
#include <stdexcept>

namespace reportrunner {

// The library file that cannot be loaded, or that lacks RAPOR_GORUNTULE.
class ReportLibraryError : public std::runtime_error {
public:
    explicit ReportLibraryError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The seven texts of one call, in the order of the export.
struct ReportCall {
    QString TemplatePath;
    QString ConnectionString;
    QString SqlText;
    QString HideEditButton;
    QString PrintDirect;
    QString VariableNames;
    QString VariableValues;
    bool operator==(const ReportCall&) const = default;
};

// The library's file name in the program folder.
constexpr const char* LibraryFileName = "libTarvolin_Rapor.so";

// Passes the seven texts as UTF-8 to RAPOR_GORUNTULE and returns its (always empty) result.
// Throws ReportLibraryError when the library cannot be loaded or lacks the function.
QString RAPOR_GORUNTULE(const QString& TemplatePath, const QString& ConnectionString, const QString& SqlText,
                        const QString& HideEditButton, const QString& PrintDirect, const QString& VariableNames,
                        const QString& VariableValues);

// Test seam: while a stand-in lives, calls go to it instead of the library (which is then not
// loaded). Stand-ins nest; the newest is used.
class ScopedReportStandIn {
public:
    explicit ScopedReportStandIn(std::function<void(const ReportCall&)> standIn);
    ~ScopedReportStandIn();
    ScopedReportStandIn(const ScopedReportStandIn&) = delete;
    ScopedReportStandIn& operator=(const ScopedReportStandIn&) = delete;

private:
    std::function<void(const ReportCall&)> previous_;
};

// A stand-in that records every call.
class RecordingReportStandIn {
public:
    RecordingReportStandIn() : scope_([this](const ReportCall& c) { calls.append(c); }) {}
    QList<ReportCall> calls;

private:
    ScopedReportStandIn scope_;
};

} // namespace reportrunner

#include "reportrunner/ReportCall.h"

#include "platform/sys/ProgramFolder.h"

#include <dlfcn.h>
#include <QFile>

namespace reportrunner {

namespace {

using ExportFunction = const char* (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                                       const char*);

// The bound function, kept for the life of the process (the library is never unloaded).
ExportFunction boundFunction = nullptr;
std::function<void(const ReportCall&)> standIn;

// A failure leaves boundFunction null, so the next call tries the load again.
ExportFunction bind() {
    if (boundFunction)
        return boundFunction;
    const QString path = sys::programPath(QString::fromLatin1(LibraryFileName));
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw ReportLibraryError(QStringLiteral("Rapor kitaplığı yüklenemedi: %1").arg(QString::fromLocal8Bit(dlerror())));
    void* symbol = dlsym(handle, "RAPOR_GORUNTULE");
    if (!symbol) {
        // Read before dlclose, which may replace or clear the error text.
        const QString why = QString::fromLocal8Bit(dlerror());
        dlclose(handle);
        throw ReportLibraryError(QStringLiteral("Rapor kitaplığında RAPOR_GORUNTULE yok: %1 (%2)").arg(path, why));
    }
    boundFunction = reinterpret_cast<ExportFunction>(symbol);
    return boundFunction;
}

} // namespace

QString RAPOR_GORUNTULE(const QString& TemplatePath, const QString& ConnectionString, const QString& SqlText,
                        const QString& HideEditButton, const QString& PrintDirect, const QString& VariableNames,
                        const QString& VariableValues) {
    if (standIn) {
        standIn({TemplatePath, ConnectionString, SqlText, HideEditButton, PrintDirect, VariableNames, VariableValues});
        return {};
    }
    const ExportFunction function = bind();
    // Named arrays keep the bytes alive until the function returns; constData() of a temporary
    // would dangle.
    const QByteArray a[7] = {TemplatePath.toUtf8(),   ConnectionString.toUtf8(), SqlText.toUtf8(),
                             HideEditButton.toUtf8(), PrintDirect.toUtf8(),      VariableNames.toUtf8(),
                             VariableValues.toUtf8()};
    const char* result = function(a[0].constData(), a[1].constData(), a[2].constData(), a[3].constData(),
                                  a[4].constData(), a[5].constData(), a[6].constData());
    return result ? QString::fromUtf8(result) : QString();
}

ScopedReportStandIn::ScopedReportStandIn(std::function<void(const ReportCall&)> s) : previous_(std::move(standIn)) {
    standIn = std::move(s);
}

ScopedReportStandIn::~ScopedReportStandIn() { standIn = std::move(previous_); }

} // namespace reportrunner

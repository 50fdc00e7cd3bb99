#include "platform/report/ExportFile.h"

#include "platform/report/Export.h"

#include <new>

namespace report {

void ExportFilter::exportTo(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    // What the user's killed exports, copies and backups left goes first, as far as their records
    // prove it.
    sys::removeProvedLeftovers();
    try {
        write(report, path, progress);
    } catch (const std::bad_alloc&) {
        // What the export held is given back on the way here; the program goes on.
        throw ExportMemoryError(cannotWrite(path, outOfMemory()));
    }
}

// --- One file ---------------------------------------------------------------------------------

ExportFile::ExportFile(const QString& path) : file_(path), out_(file_.device()) {
    if (!out_)
        fail();
}

ExportFile::~ExportFile() = default; // not committed: the file goes with its work folder

QIODevice* ExportFile::device() {
    return out_;
}

void ExportFile::fail() const {
    throw ReportError(file_.failure());
}

void ExportFile::write(const QByteArray& bytes) {
    if (!file_.write(bytes))
        fail();
}

void ExportFile::check() const {
    if (!file_.ok())
        fail();
}

void ExportFile::commit() {
    if (!file_.commit())
        fail();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    ExportFile file(path);
    file.write(bytes);
    file.commit();
}

// --- Several files ----------------------------------------------------------------------------

ExportFileSet::ExportFileSet(const QStringList& paths) : files_(paths) {
    if (!files_.ok())
        throw ReportError(files_.failure());
}

void ExportFileSet::write(int index, const QByteArray& bytes) {
    if (!files_.write(index, bytes) || !files_.finish(index))
        throw ReportError(files_.failure());
}

void ExportFileSet::commit() {
    if (!files_.commit())
        throw ReportError(files_.failure());
}

} // namespace report

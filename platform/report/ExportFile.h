#pragma once
// The files an export writes, whole or not at all, and the one way their failures are said; both
// place their files through the system layer's one way (sys::WholeFiles, WholeFiles.h): each file made
// new in a recorded work folder of the program's beside its place, a link at the place written where it
// leads, the modes of a file written over kept, a read-only file or a folder at the name refused before
// anything is drawn. Where no work folder can be made beside the place (a folder the user may not
// write), the export is refused with the folder's cause and the file standing there is not touched.
//
// ExportFile: one file, streamed (a small buffer, a short write on a full disk named as a full disk),
// given its name by commit(). Until then the name keeps what it held; a file not committed (a failed or
// cancelled export) leaves nothing.
//
// ExportFileSet: the files of an export of several (a picture per page), each written whole in its
// work folder; commit() gives them their names only when every one was written, and when any name
// cannot be taken, every name keeps (or gets back) what it held.
//
// What a killed export left in its work folder goes before the next export (ExportFilter::exportTo)
// and at the program's next start, as its record proves (sys/TemporaryRecords.h).
//
// Every failure throws ReportError "<file>: dosya yazılamıyor (<cause>)".

#include "platform/report/Errors.h"
#include "platform/sys/SaveFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace report {

class ExportFile {
public:
    // Makes the file in its work folder; throws ReportError when it cannot be.
    explicit ExportFile(const QString& path);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // The device the format's writer streams into (a failure there is seen by check() and commit()).
    QIODevice* device();
    // Writes `bytes`; throws when the file could not take them.
    void write(const QByteArray& bytes);
    void write(const QString& text) { write(text.toUtf8()); }
    // Throws when anything written so far did not reach the file.
    void check() const;
    // Writes out the rest and gives the file its name; throws when it cannot.
    void commit();
    // A folder of the export's own, beside the file's place: what the format writes on the side (a
    // drawn first version, rows that wait) goes there, and goes with the export.
    QString workFolder() const { return file_.workFolder(); }

private:
    [[noreturn]] void fail() const;
    sys::SaveFile file_;
    QIODevice* out_ = nullptr;
};

class ExportFileSet {
public:
    // Makes the work folders; throws ReportError when a file cannot be written at one of `paths`.
    explicit ExportFileSet(const QStringList& paths);
    ExportFileSet(const ExportFileSet&) = delete;
    ExportFileSet& operator=(const ExportFileSet&) = delete;

    // Writes file `index` (of the paths) whole in its work folder.
    void write(int index, const QByteArray& bytes);
    // Gives every file its name; throws (and leaves every name as it was) when one cannot take it.
    void commit();

private:
    sys::WholeFiles files_;
};

// Writes `bytes` into the file `path` whole; throws ReportError when it cannot.
void writeFileBytes(const QString& path, const QByteArray& bytes);

// The message of a failure of the file `path` for `cause`: the system layer's one form.
using sys::cannotWrite;

} // namespace report

#pragma once
// The files an export writes, whole or not at all, and the one way their failures are said.
//
// ExportFile: one file, streamed: written under a temporary name beside its place through
// sys::FileWriter (a small buffer, a short write on a full disk named as a full disk) and given its
// name by commit(). Until then the name keeps what it held; a file not committed leaves nothing.
//
// ExportFileSet: the files of an export of several (a picture per page): each written whole under a
// temporary name beside its place; commit() gives them their names only when every one was written,
// and takes back the names it gave when one of them cannot take its own.
//
// Every failure throws ReportError "<file>: dosya yazılamıyor (<cause>)".

#include "platform/report/Errors.h"

#include <memory>
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace sys {
class FileWriter;
}

namespace report {

class ExportFile {
public:
    // Opens the file under its temporary name; throws ReportError when it cannot be.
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

private:
    [[noreturn]] void fail(const QString& cause) const;
    QString path_;
    QSaveFile file_;
    std::unique_ptr<sys::FileWriter> out_;
};

class ExportFileSet {
public:
    explicit ExportFileSet(const QStringList& paths);
    ~ExportFileSet();
    ExportFileSet(const ExportFileSet&) = delete;
    ExportFileSet& operator=(const ExportFileSet&) = delete;

    // Writes file `index` (of the paths) whole under its temporary name.
    void write(int index, const QByteArray& bytes);
    // Gives every file its name; throws (and leaves none of them) when one cannot take it.
    void commit();

private:
    struct Made {
        QString temporary;
        unsigned long long device = 0, inode = 0;
    };
    QStringList paths_;
    std::vector<Made> made_;
};

// Writes `bytes` into the file `path` whole; throws ReportError when it cannot.
void writeFileBytes(const QString& path, const QByteArray& bytes);

// The message of a failure of the file `path` for `cause`.
QString cannotWrite(const QString& path, const QString& cause);

} // namespace report

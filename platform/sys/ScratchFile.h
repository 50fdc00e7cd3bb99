#pragma once
// A scratch file: what a writer keeps on the side while it writes a file (a drawn first version that is
// read back, rows that wait for their place), made new in a folder, the work folder of the file being
// written (WholeFiles.h), under a name of its own. The folder's name is taken as the file system has it
// (FileNames.h), whatever its encoding; the file follows no link and takes no name that exists. Open
// for reading and writing, private to the user; removed when the object goes (and, after a kill, with
// its work folder).
//
//     sys::ScratchFile scratch(file.workFolder(), ".xls-");
//     if (!scratch.isOpen())
//         throw ...(scratch.why());
//     sys::FileWriter out(scratch.file());

#include <QFile>
#include <QString>

namespace sys {

class ScratchFile {
public:
    // Makes the file in `folder`, named `prefix` and eight random hex digits.
    ScratchFile(const QString& folder, const QString& prefix);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool isOpen() const { return file_.isOpen(); }
    // The cause (sys::causeText) when it could not be made.
    QString why() const { return why_; }
    // The open file (its handle() for reading at a place).
    QFile& file() { return file_; }

private:
    QByteArray path_;
    QFile file_;
    QString why_;
};

} // namespace sys

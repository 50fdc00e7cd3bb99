#pragma once
// One file written whole or not at all, streamed: the one-file face of WholeFiles (WholeFiles.h), whose
// rules it follows (a recorded work folder beside the target, a new file that follows no link, the
// modes of the file it replaces kept, a read-only file refused, a link written where it leads, the
// name taken in one step), and the one way its failures are said: "<file>: dosya yazılamıyor
// (<cause>)".
//
//     sys::SaveFile file(path);
//     if (!file.write(bytes) || !file.commit())
//         throw ...(file.failure());

#include "platform/sys/WholeFiles.h"

#include <QString>

namespace sys {

class SaveFile {
public:
    // Makes the work folder for `target`; a failure is kept for ok() and failure(). `modes` and the
    // work folder's `ending` as WholeFiles has them.
    explicit SaveFile(const QString& target, WholeFiles::Modes modes = WholeFiles::Modes::Usual,
                      const QString& ending = QStringLiteral(".part"))
        : files_({target}, modes, ending) {}

    // The device a format's writer streams into, the file opened for writing on first use; nullptr
    // when it cannot be. What fails there is seen by ok() and commit().
    QIODevice* device() { return files_.device(0); }
    // Writes `bytes`; false when the file could not take them.
    bool write(const QByteArray& bytes) { return files_.write(0, bytes); }
    // Makes the file empty and closed at madePath(), for a writer that opens it by name.
    bool create() { return files_.create(0); }
    // Writes out what is buffered, makes the file durable and gives it the target's name; false when
    // any of it failed (the target then keeps what it held).
    bool commit() { return files_.commit(); }

    // True while nothing has failed.
    bool ok() const { return files_.ok(); }
    // The cause of the first failure, in the program's words; empty when none.
    QString cause() const { return files_.cause(); }
    // cannotWrite(the target, the cause).
    QString failure() const { return files_.failure(); }

    // The work folder: what the writing needs on the side (a drawn first version, a scratch file) is
    // made here, and goes with it.
    QString workFolder() const { return files_.workFolder(0); }
    // Where the file is made before commit() gives it its name. A library that writes a file by name
    // itself (a package writer) makes it here, and device() is not used.
    QString madePath() const { return files_.madePath(0); }

private:
    WholeFiles files_;
};

// Writes `bytes` into `target` whole through a SaveFile; the failure's message, empty when none.
QString saveWhole(const QString& target, const QByteArray& bytes);

} // namespace sys

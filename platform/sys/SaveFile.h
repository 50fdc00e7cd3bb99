#pragma once
// Files written whole or not at all, and the one way their failures are said:
// "<file>: dosya yazılamıyor (<cause>)".
//
// SaveFile: the file is made under the target's name inside a work folder of the program's beside the
// target (a RecordedFolder, TemporaryRecords.h: what a kill leaves is cleared later as its record
// proves), written through a FileWriter (a short write on a full disk named as a full disk), made
// durable, and given the target's name in one step by commit(). Until then the target keeps what it
// held; a file not committed leaves nothing, its work folder going with the object. Where no work
// folder can be made beside the target (a folder the user may not write, holding a file he may),
// nothing is written and the folder's cause is said: a file written in place would be cut by a full
// disk or a kill. A new file gets the user's usual modes; a file written over keeps the modes of the
// one it replaces, and one the user may not write is not replaced. A target that is a link is written
// where the link leads.
//
//     sys::SaveFile file(path);
//     if (!file.write(bytes) || !file.commit())
//         throw ...(file.failure());

#include "platform/sys/FileWriter.h"
#include "platform/sys/TemporaryRecords.h"

#include <memory>
#include <QFile>
#include <QString>

class QSaveFile;

namespace sys {

// The message of a file `file` that cannot be written for `cause` (in the program's words).
QString cannotWrite(const QString& file, const QString& cause);

class SaveFile {
public:
    // Makes the work folder for `target`; a failure is kept for ok() and failure().
    explicit SaveFile(const QString& target);
    // Not committed: the file and whatever else is in the work folder go.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // The device a format's writer streams into, the file opened for writing on first use; nullptr
    // when it cannot be. What fails there is seen by ok() and commit().
    QIODevice* device();
    // Writes `bytes`; false when the file could not take them.
    bool write(const QByteArray& bytes);
    // Writes out what is buffered, makes the file durable and gives it the target's name; false when
    // any of it failed (the target then keeps what it held).
    bool commit();

    // True while nothing has failed.
    bool ok() const { return failed_.isEmpty(); }
    // The cause of the first failure, in the program's words; empty when none.
    QString cause() const { return failed_; }
    // cannotWrite(the target, the cause).
    QString failure() const { return cannotWrite(name_, failed_); }

    // The work folder: what the writing needs on the side (a drawn first version, a scratch file) is
    // made here, and goes with it.
    QString workFolder() const { return folder_.path(); }
    // Where the file is made before commit() gives it its name. A library that writes a file by name
    // itself (a package writer) makes it here, and device() is not used.
    QString madePath() const { return folder_.inside(); }

private:
    bool fail(const QString& cause);

    QString name_;   // the target as it was given
    QString target_; // where the file goes: the end of a link given as the target
    RecordedFolder folder_;
    int keptMode_ = -1; // the modes of the file written over
    QFile file_;
    std::unique_ptr<FileWriter> out_;
    QString failed_;
};

// Writes `bytes` into `target` whole through a SaveFile; the failure's message, empty when none.
QString saveWhole(const QString& target, const QByteArray& bytes);

// Flushes and commits `file`, which is open for writing. True when the whole content took the
// target's name; false when any of it could not be written: the file's errorString() gives the
// cause, and the target stays as it was (the QSaveFile discards its temporary when it goes).
bool commitWhole(QSaveFile& file);

} // namespace sys

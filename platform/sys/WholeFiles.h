#pragma once
// Files placed whole: the one way the program writes a file that the user names (an export of one file
// or of a picture per page, a saved report, template or picture, a backup, a print to a file), one
// file or several together. Until the commit, every name keeps what it held; after it, every name
// holds its new file; and never anything in between that a reader could take for a file of the user's.
//
//   Work folder   Each file is made in a recorded work folder of the program's beside the place it goes
//                 to (TemporaryRecords.h: ".<name>.<8 hex digits>.part", mode 0700; what a kill leaves
//                 is cleared later as its record proves), one work folder for the files of one folder.
//                 Where none can be made (a folder the user may not write, holding a file he may),
//                 nothing is written and the folder's cause is said: a file written in place would be
//                 cut by a full disk or a kill.
//   Creation      A file is made new in its work folder: it follows no link and takes no name that
//                 exists (O_CREAT | O_EXCL | O_NOFOLLOW). Written through a FileWriter (a short write
//                 on a full disk named as a full disk), then made durable (fsync).
//   Links         A target that is a link is written where the link leads, the link staying as it is;
//                 a link that leads nowhere is replaced by the file.
//   Modes         A new file gets the user's usual modes (0666 less the umask); a file written over
//                 keeps the modes of the one it replaces. A private file (Modes::Private: a backup,
//                 the settings) is the user's alone (0600) from its first byte, whatever it replaces.
//   Refused       Before anything is written: a target that is a folder (or a link to one) and a file
//                 the user may not write (a read-only file; another account's), each with its cause.
//   Commit        One file takes its name in one step (rename). Several: each file the commit
//                 replaces is first moved into its work folder (in the same step as the new file takes
//                 the name where the file system can exchange two names; otherwise just before it);
//                 when any name cannot be taken, every name placed so far gets back what it held, the
//                 files that stood there and no new one, and the commit fails. The replaced files go
//                 with the work folders once all names are taken.
//
// Names are taken as the file system has them (FileNames.h), and any name it takes fits: a long one is
// shortened in the work folder's name and inside it (TemporaryRecords.h). A failure is said as
// "<file>: dosya yazılamıyor (<cause>)" (cannotWrite), naming the target that failed.
//
//     sys::WholeFiles pages(names);              // one or several targets
//     for (int i = 0; i < names.size(); ++i)
//         if (!pages.write(i, bytes[i]) || !pages.finish(i))
//             throw ...(pages.failure());
//     if (!pages.commit())
//         throw ...(pages.failure());
//
// A file that a library writes by name (a package writer, SQLite, a print engine) is made at
// madePath(); create() makes it first where the writer opens only a file that exists. A file resumed
// across runs (a download's part file) is no such save and keeps its own rules.

#include "platform/sys/FileWriter.h"
#include "platform/sys/TemporaryRecords.h"

#include <memory>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace sys {

// The message of a file `file` that cannot be written for `cause` (in the program's words).
QString cannotWrite(const QString& file, const QString& cause);

class WholeFiles {
public:
    enum class Modes {
        Usual,   // a new file's usual modes; a replaced file's kept
        Private, // 0600 from the first byte
    };

    // Makes the work folders for `targets` and looks at what stands at their places; a failure is kept
    // for ok() and failure(). `ending` is the work folders' (TemporaryRecords.h).
    explicit WholeFiles(const QStringList& targets, Modes modes = Modes::Usual,
                        const QString& ending = QStringLiteral(".part"));
    // Not committed: every file made, and whatever else is in the work folders, goes.
    ~WholeFiles();
    WholeFiles(const WholeFiles&) = delete;
    WholeFiles& operator=(const WholeFiles&) = delete;

    int count() const { return static_cast<int>(files_.size()); }
    // The target `index` as it was given.
    const QString& target(int index) const;

    // The device the writer of file `index` streams into, the file made and opened on first use;
    // nullptr when it cannot be. What fails there is seen by ok(), finish() and commit().
    QIODevice* device(int index = 0);
    // Writes `bytes` into file `index`; false when it could not take them.
    bool write(int index, const QByteArray& bytes);
    bool write(const QByteArray& bytes) { return write(0, bytes); }
    // Writes out what is buffered for file `index`, makes it durable and closes it, so that a writer of
    // many files keeps one open at a time; false when any of it failed.
    bool finish(int index);
    // Makes file `index` empty and closed at madePath(), for a writer that opens it by name.
    bool create(int index);
    // Gives every file its name, as the commit rules above say; false when any could not take it
    // (every name then holds what it held).
    bool commit();

    // True while nothing has failed.
    bool ok() const { return failed_.isEmpty(); }
    // The cause of the first failure, in the program's words; empty when none.
    QString cause() const { return failed_; }
    // cannotWrite(the target that failed, the cause).
    QString failure() const { return cannotWrite(failedTarget_, failed_); }

    // The work folder of file `index`: what its writing needs on the side (a drawn first version, a
    // scratch file: ScratchFile.h) is made there, and goes with it.
    QString workFolder(int index = 0) const;
    // Where file `index` is made before the commit gives it its name.
    QString madePath(int index = 0) const;

private:
    struct File;
    bool fail(int index, const QString& cause);
    bool open(int index);
    bool madeDurable(int index);
    bool place(int index);
    void takeBack(int placed);

    Modes modes_;
    std::vector<std::unique_ptr<RecordedFolder>> folders_;
    std::vector<std::unique_ptr<File>> files_;
    QString failed_;
    QString failedTarget_;
};

} // namespace sys

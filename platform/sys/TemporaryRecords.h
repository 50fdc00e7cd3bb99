#pragma once
// The program's own temporaries and their records: one rule for everything the program makes under a
// name of its own before the work is done (a copy or move of the file tree, a backup of the database,
// an export's files, a print job's pages).
//
// Such work is done in a work folder beside its target, ".<target's name>.<8 hex digits><ending>"
// (mode 0700): everything the work makes is made inside it, and what is done takes its name from
// there in one step. A target's long name (up to the 255 bytes the file system takes) is shortened
// there to its first letters and a hash of the whole name (FileNames.h: fittedName), in the work
// folder's name and in the name of what is made inside it, so that a work folder can be made for any
// name and its paths are never much longer than the target's; the record keeps the work folder's whole
// path. Each work folder has a record, a small file of the user's in the program's record
// folder ("<data folder>/tarvolin-senet-takip/unfinished", mode 0700), held locked (flock) while the
// work runs, which holds:
//   place <device> <inode>   the folder the work folder is made in, written before it is made;
//   path <absolute path>     the work folder, its bytes percent-encoded;
//   made <device> <inode>    the work folder itself, written as soon as it is made.
// A kill at any step leaves either no work folder, or one that its record proves.
//
// What a record proves is removed, and nothing else: the entry at the recorded path, when the path is
// absolute and normal (no "." or ".." in it), its name has a work folder's form, and it is a folder of
// the user's with the recorded device and inode inside the folder with the recorded place, with
// everything in it (links removed as links). Each file in it goes only while a lease proves that no
// other process holds it open (FolderRemoval.h); the first file that another process holds or opens
// (a file indexer, a backup tool, a virus scanner reading it) keeps the rest of that work folder and
// its record for a later time. However many files and folders a work folder holds, its removal keeps
// a few descriptors open at a time. A record without "made" proves only an empty folder at its path
// (the moment between making the folder and noting it); a record without "place", with any other
// path, or one that cannot be read proves nothing. Nothing is ever removed by the look of its name
// alone.
//
// Records are read and written only as regular files of the user, opened without following links and
// without blocking, and read up to a bound; anything else that stands in the record folder (a link, a
// FIFO, a device, another account's file) is removed as a name, never followed or waited on. Without a
// record folder the user can have (a folder of another account stands at its name), work goes on
// unrecorded.

#include "platform/sys/FileIdentity.h"

#include <QString>

namespace sys {

class RecordedFolder {
public:
    // Makes, records and locks a new work folder beside `target`; isValid() tells whether it could be
    // made, why() why not. `ending` is a dot and one to eight small letters (".part", ".tmp").
    RecordedFolder(const QString& target, const QString& ending);
    // Removes the work folder with whatever is still in it, then its record.
    ~RecordedFolder();
    RecordedFolder(const RecordedFolder&) = delete;
    RecordedFolder& operator=(const RecordedFolder&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    // The cause (sys::causeText) when the folder could not be made.
    QString why() const { return why_; }
    // The work folder.
    const QString& path() const { return path_; }
    // The place for the work's result inside the work folder: the target's own name there (a long one
    // shortened, as above).
    QString inside() const;
    // The same for another file of the work, named `name` where it goes.
    QString inside(const QString& name) const;

private:
    QString targetName_;
    QString path_;
    QString why_;
    FileIdentity made_; // the work folder's
    int parentFd_ = -1;
    int recordDirFd_ = -1;
    int recordFd_ = -1; // holds the lock while the work runs
    QByteArray recordName_;
};

// Removes what the user's work that no longer runs left: every work folder a record proves (see
// above), then the record. A record whose work folder cannot be reached now (its medium is not
// mounted) or cannot be removed now (a file in it is held open) stays for a later time. An operation
// that makes work folders (a copy, a move, a backup, an export) calls it once, before its work.
void removeProvedLeftovers();

} // namespace sys

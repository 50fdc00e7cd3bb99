#pragma once
// Files, folders and links moved, copied and removed as entries of a folder tree, losing nothing on
// the way and telling what could not be done:
//   - a link is handled as the link itself: moved, copied (a new link to the same place) or removed,
//     never followed, inside a folder or given by name;
//   - a move never replaces anything, and moves all of an entry or nothing of it;
//   - what is written under a name (a copied file, a new folder copy, an entry moved to another file
//     system) is made in a recorded work folder beside it, ".<name>.<random>.part" (TemporaryRecords.h),
//     and then takes its name in one step, so a kill in the middle never leaves half a file or folder
//     under that name. Copied folders stay open to their owner alone until they have their name; then
//     they get the original's modes. A file is copied whole or not at all.
//   - what the user's killed work left is removed by the caller, once for each operation, before its
//     copies and moves (removeProvedLeftovers, TemporaryRecords.h); an entry that merely looks like a
//     temporary stays;
//   - names are taken as the file system has them, whatever their encoding (FileNames.h): an entry
//     inside a folder is copied, moved and removed under its own name, byte for byte;
//   - an entry that cannot be taken (a folder or file that cannot be read, a file that cannot be
//     written whole, a FIFO, socket or device) is named in the outcome by its path from the name of
//     the entry given ("klasor/gizli" for the folder "gizli" in the folder "klasor" given); a message
//     shows such a path through shownName (FileNames.h).

#include <QString>
#include <QStringList>

namespace sys {

// Copies the regular file `from` into the new file `to`; true when the copy is whole, and then
// nothing but the whole copy stands at `to`. The caller decides how (the program passes the data
// layer's, which copies an open database through SQLite); without one, copyFileBytes.
using FileCopier = bool (*)(const QString& from, const QString& to);

enum class MoveResult {
    Moved,
    TargetExists, // something stands at the new name; nothing was moved
    Failed,       // nothing was moved; the original is as it was
};

struct MoveOutcome {
    MoveResult result = MoveResult::Failed;
    // Failed: what kept the entry from being moved (the entries that could not be copied, or the
    // entry's own name). Moved: what could not be removed from the old place after the whole copy
    // had taken the new name.
    QStringList stayed;
};

// Moves the entry at `from` (a file, a folder with everything in it, or a link) to the new name `to`.
// Within one file system the entry is renamed; across two it is copied to a temporary name beside
// `to`, and only when every entry was copied is the copy renamed to `to` and the original removed;
// otherwise everything the copy made is removed again. An entry moved onto itself, or a folder into
// one of its own folders, stays where it is (Failed).
MoveOutcome moveEntry(const QString& from, const QString& to, FileCopier copier = nullptr);

// Copies the entry at `from` to `to` and returns the entries that could not be copied (empty when
// the copy is whole). A file replaces a file or link of that name only once the copy is whole; a
// folder is copied entry by entry into a folder of that name, or made new, and takes its place with
// what could be copied; a link is copied as a link. A folder is never copied into itself, and never
// through a link standing at `to`. An entry copied onto itself changes nothing and misses nothing.
QStringList copyEntry(const QString& from, const QString& to, FileCopier copier = nullptr);

// Copies the regular file `from` byte for byte into the new file `to`, with its mode. Nothing stays
// at `to` unless the copy is whole.
bool copyFileBytes(const QString& from, const QString& to);

// Removes the entry at `path`: a file, a link (the link alone) or a folder with everything in it (the
// links inside removed as links), however many entries and levels it holds. Returns false when
// anything remains.
bool removeEntry(const QString& path);

// Whether the entry at `path` is a file or folder, not a link, that the user may not write.
bool isReadOnlyFile(const QString& path);

// Whether anything (a link included, also one that leads nowhere) stands at `path`.
bool entryExists(const QString& path);

// Whether a folder stands at `path`, or a link that leads to one.
bool isFolder(const QString& path);

// Whether `a` and `b` name the same entry, a link being an entry of its own.
bool sameEntry(const QString& a, const QString& b);

} // namespace sys

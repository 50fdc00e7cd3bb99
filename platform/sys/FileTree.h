#pragma once
// Files, folders and links moved, copied and removed as entries of a folder tree, losing nothing on
// the way:
//   - a link is handled as the link itself: moved, copied (a new link to the same place) or removed,
//     never followed, inside a folder or given by name;
//   - a move never replaces anything;
//   - what is written under a name (a copied file, a new folder copy, an entry moved to another file
//     system) is made under a temporary name beside it, ".<name>.<random>.part", and then takes its
//     name in one step, so a kill in the middle never leaves half a file or folder under that name.
//     A move takes the name only once the copy is whole; a copy that failed part-way puts in place
//     what it could copy and says that it failed.

#include <QString>

namespace sys {

// Copies the regular file `from` into the new file `to`; true when the copy is whole. The caller
// decides how (the program passes the data layer's db::copyFile, which copies an open database
// through SQLite); without one, the bytes are copied.
using FileCopier = bool (*)(const QString& from, const QString& to);

enum class MoveResult {
    Moved,
    TargetExists, // something stands at the new name; nothing was moved
    Failed,       // nothing was moved (a part of a folder may remain at the old name after a copy)
};

// Moves the entry at `from` (a file, a folder with everything in it, or a link) to the new name `to`.
// Within one file system the entry is renamed; across two it is copied to a temporary name beside
// `to`, renamed to `to`, and only then removed from `from` (Moved also when a part of the original
// could not be removed). An entry moved onto itself, or a folder into one of its own folders, stays
// where it is (Failed).
MoveResult moveEntry(const QString& from, const QString& to, FileCopier copyFile = nullptr);

// Copies the entry at `from` to `to`. A file replaces a file or link of that name only once the copy is
// whole; a folder is copied entry by entry into a folder of that name, or made new; a link is copied as
// a link. A folder is never copied into itself, and never through a link standing at `to`. An entry
// copied onto itself changes nothing. Returns false when anything could not be copied.
bool copyEntry(const QString& from, const QString& to, FileCopier copyFile = nullptr);

// Removes the entry at `path`: a file, a link (the link alone) or a folder with everything in it (the
// links inside removed as links). Returns false when anything remains.
bool removeEntry(const QString& path);

// Whether anything (a link included, also one that leads nowhere) stands at `path`.
bool entryExists(const QString& path);

// A new name beside `target` for what is made before it takes that name:
// ".<name>.<8 random hex digits><ending>".
QString temporaryNameBeside(const QString& target, const QString& ending);

// Whether `a` and `b` name the same entry, a link being an entry of its own.
bool sameEntry(const QString& a, const QString& b);

} // namespace sys

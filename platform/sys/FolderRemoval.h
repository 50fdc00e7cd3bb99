#pragma once
// Removing everything a folder holds, whatever its size and depth, with a few descriptors open at a
// time, never one for each file or level: the walk goes down into one folder at a time and back up
// through "..", checking at each step up that it is back in the folder it came from, and lists a
// folder afresh after each folder inside it. Links are removed as links, never followed.
//
// The program's own leftovers are removed only with a proof, for each file, that no other process
// holds it open: a write lease, which the kernel gives only while no other descriptor is open on the
// file anywhere, held while the file's name is removed. Another process that opens the file meanwhile
// breaks the lease, and the kernel tells this process with a signal: SIGURG, whose default action is
// to do nothing, never the default SIGIO, which would end the program. Where a handler of the
// program's own takes SIGURG, no lease is taken and nothing held that way is removed.

#include <QByteArray>
#include <vector>

namespace sys {

enum class FileProof {
    None,        // every entry is removed as it stands
    NotHeldOpen, // a regular file goes only while no other process holds it open; the first file that
                 // is held (or cannot be told to be free) ends the removal, leaving the rest
};

struct FolderRemoval {
    // Nothing remains in the folder.
    bool whole = false;
    // What remains, by its path from the folder (the bytes of the names joined by "/"): the entries
    // that could not be removed and the folders emptied but not removed; a folder that keeps
    // something of its own is told by what it keeps. A walk that cannot go on (a folder that cannot
    // be read, a folder moved away under it, a file held open) adds the folder it stopped in (the
    // empty path: the folder given).
    std::vector<QByteArray> stayed;
};

// Removes everything in the open folder `dirFd`, which stays open and the caller's.
FolderRemoval emptyFolderAt(int dirFd, FileProof proof);

} // namespace sys

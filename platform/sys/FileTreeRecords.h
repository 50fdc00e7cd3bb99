#pragma once
// The records of the temporaries that the file tree (FileTree.h) makes beside a target: one small file
// for each, in a folder of the user's own ("<data folder>/tarvolin-senet-takip/unfinished", mode 0700),
// holding the temporary's path and, once it is made, its device and inode. A record is written
// before anything is made under its name, is held locked (flock) while its copy or move runs, and goes
// once the temporary took its final name or was removed again. What a killed copy or move left behind
// is found by these records alone, never by the look of a name.

#include <QString>

struct stat;

namespace sys::filetree {

class TemporaryRecord {
public:
    // Records `temporary`, which nothing stands at yet. Without a data folder that takes the record
    // the work goes on unrecorded.
    explicit TemporaryRecord(const QString& temporary);
    // The record goes (the temporary itself is the owner's to remove or to place first).
    ~TemporaryRecord();
    TemporaryRecord(const TemporaryRecord&) = delete;
    TemporaryRecord& operator=(const TemporaryRecord&) = delete;

    // Adds the identity of the entry just made under the temporary name.
    void made(const struct stat& st);

private:
    QString file_;
    int fd_ = -1; // holds the lock while the work runs
    qint64 pathBytes_ = 0;
};

// Removes what the records name whose copy or move no longer runs: the temporary, when the entry at
// its name is still the one that was made (a name no identity was added for yet is removed when
// something stands there, as it was made under that name only a moment before), and then the record.
// A record whose temporary cannot be removed now stays for a later try.
void removeUnfinished();

} // namespace sys::filetree

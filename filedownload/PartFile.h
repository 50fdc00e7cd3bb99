#pragma once
// The local file a download writes: "<target>.part", created anew without following a link in its
// place, written piece by piece, and renamed over the target only when it is complete, so that the
// target never holds half a file and an earlier file of that name stays until the new one is whole.
//
// It keeps rules of its own rather than the program's one way of placing a file whole
// (sys::WholeFiles): it is a resumable file, not a save. It lies at a name known beforehand beside the
// target, outlives the process that wrote it (a stopped or broken download resumes from it in a later
// run), and is written as the bytes arrive; a work folder of the program's, cleared when its work ends
// or after a kill, would throw away what a resume needs.
//
// Failures are given as the forms runtime's file error numbers (HostErrors.h), 0 for success.

#include <QString>

namespace korvabel {

class PartFile {
public:
    PartFile() = default;
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile() { close(); }

    // Creates "<target>.part" new and empty (an existing regular file of that name is emptied; a link,
    // a FIFO, a device or a folder there is refused without waiting on it) and opens it for writing.
    int open(const QString& target);
    bool isOpen() const { return fd_ >= 0; }
    QString target() const { return target_; }
    QString partPath() const { return target_ + QStringLiteral(".part"); }

    // Appends all of `bytes` at the current position.
    int write(const char* bytes, qint64 size);
    // The file's length and the next write position (0-based), -1 when they cannot be read.
    qint64 length() const;
    qint64 position() const;
    // Moves the write position to the end of the file (where a resumed download continues).
    int seekToEnd();
    // Cuts the file back to its first `length` bytes and writes on from there.
    int truncate(qint64 length);
    // Empties the file and writes from its start again.
    int restart() { return truncate(0); }
    // Flushes the file to disk, closes it and renames it over the target.
    int commit();
    // Closes the file and leaves it as it is.
    void close();

private:
    int fd_ = -1;
    QString target_;
};

// The forms runtime's number for a failed file operation's errno.
int fileErrorNumber(int errnoValue);

} // namespace korvabel

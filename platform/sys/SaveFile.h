#pragma once
// A file written whole or not at all through QSaveFile. QSaveFile::commit() flushes what is still
// buffered on its own, but a write that the disk refuses there (a full disk) goes unseen: commit()
// reports success and puts an empty or cut file in the target's place. commitWhole() writes the buffer
// out first and commits only when it all reached the file.

class QSaveFile;

namespace sys {

// Flushes and commits `file`, which is open for writing. True when the whole content took the
// target's name; false when any of it could not be written: the file's errorString() gives the
// cause, and the target stays as it was (the QSaveFile discards its temporary when it goes).
bool commitWhole(QSaveFile& file);

} // namespace sys

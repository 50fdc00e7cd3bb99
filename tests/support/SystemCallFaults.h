#pragma once
// Failures of the disk made to happen in a test program. A program that links SystemCallFaults.cpp
// (and exports its symbols: ENABLE_EXPORTS) has its own write(), pwrite(), pwrite64(), mkdir() and
// renameat2(), which the C library's and every loaded library's calls reach; they fail, while a fault
// is set, as a full or refusing disk makes them fail, and otherwise do what the C library does.

namespace testing_support {

// Every write to a file whose name ends in `suffix` fails with `error` (ENOSPC: the disk is full).
void failWrites(const char* suffix, int error);
// Every write to a file that has not taken its name yet fails with `error`: a file without a name
// (a QSaveFile's or QTemporaryFile's, whose name ends in " (deleted)") or one in a work folder of the
// program's (".<name>.<random>.part/...", sys/TemporaryRecords.h).
void failWritesBeforeNamed(int error);
// Every folder made whose path begins with `prefix` fails with `error` (EACCES, EROFS...).
void failFolderCreation(const char* prefix, int error);
// Two names are no longer exchanged in one step (renameat2 with RENAME_EXCHANGE fails with EINVAL), as on
// a file system that cannot do it (exFAT, NFS).
void refuseNameExchange();
// The disk works again.
void clearFaults();

} // namespace testing_support

#pragma once
// A file's identity: the device and inode that name an entry whatever path leads to it, so that the
// files routines can tell whether what stands at a name is still what they made, opened or placed.

#include <QtGlobal>
#include <sys/stat.h>

namespace sys {

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity identityOf(const struct stat& st) {
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

} // namespace sys

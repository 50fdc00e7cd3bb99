#include "platform/db/BackupTemporary.h"

#include "platform/db/Errors.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/PrivateFiles.h"

#include <cerrno>
#include <unistd.h>

namespace db {

BackupTemporary::BackupTemporary(const QString& target)
    : target_(target), folder_(target, QStringLiteral(".tmp")) {
    QString why = folder_.why();
    if (folder_.isValid()) {
        const int fd = sys::openNewPrivateFile(path(), &why);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
    }
    throw Error(QStringLiteral("'%1' yazılamadı: %2.").arg(target, why));
}

int BackupTemporary::commit() {
    if (::rename(sys::encodeName(path()).constData(), sys::encodeName(target_).constData()) != 0)
        return errno;
    return 0;
}

} // namespace db

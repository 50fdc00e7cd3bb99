/*
 * Creates a uniquely named file with open() and hands its descriptor to a QFile, which the
 * destructor closes before unlinking the name.
 */
#include "platform/sys/ScratchFile.h"

#include "platform/sys/FileNames.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <fcntl.h>
#include <QUuid>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

ScratchFile::ScratchFile(const QString& folder, const QString& prefix) {
    constexpr int Tries = 8;
    for (int i = 0; i < Tries; ++i) {
        path_ = encodeName(folder + QLatin1Char('/') + prefix +
                           QUuid::createUuid().toString(QUuid::Id128).left(8));
        const int fd =
            ::open(path_.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            file_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle);
            return;
        }
        // Only a taken name leads to another try; any other error ends the loop with errno intact
        // for causeText.
        if (errno != EEXIST)
            break;
    }
    why_ = causeText(errno);
    // An empty path_ tells the destructor that there is nothing to unlink.
    path_.clear();
}

ScratchFile::~ScratchFile() {
    file_.close();
    if (!path_.isEmpty())
        ::unlink(path_.constData());
}

} // namespace sys

#include "platform/sys/SaveFile.h"

#include "platform/sys/FileNames.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <fcntl.h>
#include <QSaveFile>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

// Where a file written to `target` goes: where a link standing there leads, the target itself
// otherwise.
QString placeOf(const QString& target) {
    struct stat st {};
    if (::lstat(encodeName(target).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return target;
    const QString place = realPath(target);
    return place.isEmpty() ? target : place; // a link that leads nowhere is replaced by the file
}

// Makes the open file `fd` durable; the errno of a failure, 0 when it is (or when the file system
// keeps nothing to make durable).
int syncFile(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

} // namespace

QString cannotWrite(const QString& file, const QString& cause) {
    return QStringLiteral("%1: dosya yazılamıyor (%2)").arg(shownName(file), cause);
}

SaveFile::SaveFile(const QString& target)
    : name_(target), target_(placeOf(target)), folder_(target_, QStringLiteral(".part")) {
    if (!folder_.isValid()) {
        fail(folder_.why());
        return;
    }
    struct stat st {};
    if (::stat(encodeName(target_).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return; // a new file; a folder at its name refuses the rename
    if (::faccessat(AT_FDCWD, encodeName(target_).constData(), W_OK, AT_EACCESS) != 0) {
        fail(causeText(errno));
        return;
    }
    keptMode_ = static_cast<int>(st.st_mode & 07777);
}

SaveFile::~SaveFile() = default; // the file, when not committed, goes with the work folder

bool SaveFile::fail(const QString& cause) {
    if (failed_.isEmpty())
        failed_ = cause.isEmpty() ? causeText(EIO) : cause;
    return false;
}

QIODevice* SaveFile::device() {
    if (out_ || !ok())
        return out_.get();
    const int fd =
        ::open(encodeName(madePath()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               keptMode_ >= 0 ? S_IRUSR | S_IWUSR : 0666);
    if (fd < 0) {
        fail(causeText(errno));
        return nullptr;
    }
    if (keptMode_ >= 0)
        ::fchmod(fd, static_cast<mode_t>(keptMode_));
    file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    out_ = std::make_unique<FileWriter>(file_);
    if (!out_->open())
        fail(out_->cause());
    return out_.get();
}

bool SaveFile::write(const QByteArray& bytes) {
    QIODevice* out = device();
    if (!out || out->write(bytes) != bytes.size())
        return fail(out_ ? out_->cause() : QString());
    return true;
}

bool SaveFile::commit() {
    if (!ok())
        return false;
    if (out_) {
        if (!out_->finish())
            return fail(out_->cause());
    } else {
        // Made by a library that writes by name: made durable here.
        const int fd = ::open(encodeName(madePath()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return fail(causeText(errno));
        if (keptMode_ >= 0)
            ::fchmod(fd, static_cast<mode_t>(keptMode_));
        const int error = syncFile(fd);
        ::close(fd);
        if (error)
            return fail(causeText(error));
    }
    if (::rename(encodeName(madePath()).constData(), encodeName(target_).constData()) != 0)
        return fail(causeText(errno));
    return true;
}

QString saveWhole(const QString& target, const QByteArray& bytes) {
    SaveFile file(target);
    if (!file.write(bytes) || !file.commit())
        return file.failure();
    return {};
}

bool commitWhole(QSaveFile& file) {
    // Not committed, the file's temporary goes with the QSaveFile.
    return file.flush() && file.commit();
}

} // namespace sys

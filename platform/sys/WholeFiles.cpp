#include "platform/sys/WholeFiles.h"

#include "platform/sys/FileIdentity.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <fcntl.h>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

// Where a file written to `target` goes: where a link standing there leads, the target itself
// otherwise (a link that leads nowhere is replaced by the file).
QString placeOf(const QString& target) {
    struct stat st {};
    if (::lstat(encodeName(target).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return target;
    const QString place = realPath(target);
    return place.isEmpty() ? target : place;
}

// Makes the open file `fd` durable; the errno of a failure, 0 when it is (or when the file system
// keeps nothing to make durable).
int syncFile(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

// Renames `from` to `to` unless something stands at `to` (errno EEXIST then).
bool renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse by itself: look first.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

// The identity of the entry at `path` (not followed), into `id`; false when nothing stands there.
bool identityAt(const QByteArray& path, FileIdentity& id) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    id = identityOf(st);
    return true;
}

} // namespace

QString cannotWrite(const QString& file, const QString& cause) {
    return QStringLiteral("%1: dosya yazılamıyor (%2)").arg(shownName(file), cause);
}

struct WholeFiles::File {
    QString target; // as given
    QString place;  // where it goes: the end of a link given as the target
    int folder = -1;
    QString made;
    int keptMode = -1; // the modes of the file written over
    enum class State { Unmade, Open, Finished, ByName } state = State::Unmade;
    QFile file;
    std::unique_ptr<FileWriter> out;
    // Once it has its name: what stood there before, moved into the work folder (empty: nothing),
    // and the placed file.
    QString earlier;
    FileIdentity placed;
};

WholeFiles::WholeFiles(const QStringList& targets, Modes modes, const QString& ending) : modes_(modes) {
    for (const QString& target : targets) {
        files_.push_back(std::make_unique<File>());
        files_.back()->target = target;
    }
    std::vector<QString> folderPaths;
    for (int i = 0; i < count() && ok(); ++i) {
        File& f = *files_[static_cast<size_t>(i)];
        f.place = placeOf(f.target);
        struct stat st {};
        const QByteArray place = encodeName(f.place);
        if (::stat(place.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                fail(i, causeText(EISDIR));
                break;
            }
            if (::faccessat(AT_FDCWD, place.constData(), W_OK, AT_EACCESS) != 0) {
                fail(i, causeText(errno));
                break;
            }
            f.keptMode = static_cast<int>(st.st_mode & 07777);
        }
        // One work folder for the files of one folder.
        const QString folder = QFileInfo(f.place).absolutePath();
        for (size_t k = 0; k < folderPaths.size() && f.folder < 0; ++k)
            if (folderPaths[k] == folder)
                f.folder = static_cast<int>(k);
        if (f.folder < 0) {
            auto made = std::make_unique<RecordedFolder>(f.place, ending);
            if (!made->isValid()) {
                fail(i, made->why());
                break;
            }
            folders_.push_back(std::move(made));
            folderPaths.push_back(folder);
            f.folder = static_cast<int>(folders_.size() - 1);
        }
        f.made = folders_[static_cast<size_t>(f.folder)]->inside(QFileInfo(f.place).fileName());
    }
}

WholeFiles::~WholeFiles() = default; // the files go before their work folders (declared first)

const QString& WholeFiles::target(int index) const {
    return files_[static_cast<size_t>(index)]->target;
}

QString WholeFiles::workFolder(int index) const {
    const File& f = *files_[static_cast<size_t>(index)];
    return f.folder < 0 ? QString() : folders_[static_cast<size_t>(f.folder)]->path();
}

QString WholeFiles::madePath(int index) const {
    return files_[static_cast<size_t>(index)]->made;
}

bool WholeFiles::fail(int index, const QString& cause) {
    if (failed_.isEmpty()) {
        failed_ = cause.isEmpty() ? causeText(EIO) : cause;
        failedTarget_ = target(index);
    }
    return false;
}

bool WholeFiles::open(int index) {
    File& f = *files_[static_cast<size_t>(index)];
    const bool ownModes = modes_ == Modes::Private || f.keptMode >= 0;
    const int fd = ::open(encodeName(f.made).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          ownModes ? S_IRUSR | S_IWUSR : 0666);
    if (fd < 0)
        return fail(index, causeText(errno));
    if (modes_ == Modes::Usual && f.keptMode >= 0)
        ::fchmod(fd, static_cast<mode_t>(f.keptMode));
    f.file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    f.state = File::State::Open;
    return true;
}

QIODevice* WholeFiles::device(int index) {
    File& f = *files_[static_cast<size_t>(index)];
    if (f.state == File::State::Open || !ok() || f.state != File::State::Unmade)
        return f.out.get();
    if (!open(index))
        return nullptr;
    f.out = std::make_unique<FileWriter>(f.file);
    if (!f.out->open())
        fail(index, f.out->cause());
    return f.out.get();
}

bool WholeFiles::write(int index, const QByteArray& bytes) {
    QIODevice* out = device(index);
    const File& f = *files_[static_cast<size_t>(index)];
    if (!out || out->write(bytes) != bytes.size())
        return fail(index, f.out ? f.out->cause() : QString());
    return true;
}

bool WholeFiles::finish(int index) {
    File& f = *files_[static_cast<size_t>(index)];
    if (f.state != File::State::Open)
        return ok();
    const bool written = f.out->finish();
    if (!written)
        fail(index, f.out->cause());
    f.out.reset();
    f.file.close();
    f.state = File::State::Finished;
    return written && ok();
}

bool WholeFiles::create(int index) {
    File& f = *files_[static_cast<size_t>(index)];
    if (!ok() || f.state != File::State::Unmade || !open(index))
        return false;
    f.file.close();
    f.state = File::State::ByName;
    return true;
}

// A file written by name is made durable here, with the modes it is to have.
bool WholeFiles::madeDurable(int index) {
    File& f = *files_[static_cast<size_t>(index)];
    if (f.state == File::State::Open)
        return finish(index);
    if (f.state == File::State::Finished)
        return true;
    const int fd = ::open(encodeName(f.made).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(index, causeText(errno));
    if (modes_ == Modes::Private)
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    else if (f.keptMode >= 0)
        ::fchmod(fd, static_cast<mode_t>(f.keptMode));
    const int error = syncFile(fd);
    ::close(fd);
    if (error)
        return fail(index, causeText(error));
    f.state = File::State::Finished;
    return true;
}

// Gives file `index` of several its name: where something stands there, that first goes into the work
// folder, in the same step where the file system can exchange two names. False, with every name as
// it was, when the name cannot be taken.
bool WholeFiles::place(int index) {
    File& f = *files_[static_cast<size_t>(index)];
    const QByteArray made = encodeName(f.made);
    const QByteArray place = encodeName(f.place);
    for (int tries = 0; tries < 2; ++tries) {
        struct stat st {};
        if (::lstat(place.constData(), &st) != 0) {
            if (errno != ENOENT)
                return fail(index, causeText(errno));
            if (renameNoReplace(made, place)) {
                identityAt(place, f.placed);
                return true;
            }
            if (errno == EEXIST)
                continue; // made there meanwhile: replaced like any other
            return fail(index, causeText(errno));
        }
        if (S_ISDIR(st.st_mode))
            return fail(index, causeText(EISDIR));
        QByteArray earlier = made;
        const bool exchanged =
            ::renameat2(AT_FDCWD, made.constData(), AT_FDCWD, place.constData(), RENAME_EXCHANGE) == 0;
        if (!exchanged) {
            if (errno != EINVAL && errno != ENOSYS)
                return fail(index, causeText(errno));
            // No exchange on this file system: what stands there goes into the work folder just
            // before the new file takes the name.
            for (int n = 1;; ++n) {
                earlier = encodeName(QFileInfo(f.made).path()) + "/.earlier-" + QByteArray::number(index) + '-' +
                          QByteArray::number(n);
                if (renameNoReplace(place, earlier))
                    break;
                if (errno != EEXIST)
                    return fail(index, causeText(errno));
            }
            if (!renameNoReplace(made, place)) {
                const int error = errno;
                ::rename(earlier.constData(), place.constData());
                return fail(index, causeText(error));
            }
        }
        // A folder put at the name a moment before is never taken into the work folder: it goes back.
        struct stat taken {};
        if (::lstat(earlier.constData(), &taken) == 0 && S_ISDIR(taken.st_mode)) {
            if (exchanged) {
                ::renameat2(AT_FDCWD, made.constData(), AT_FDCWD, place.constData(), RENAME_EXCHANGE);
            } else {
                ::rename(place.constData(), made.constData());
                ::rename(earlier.constData(), place.constData());
            }
            return fail(index, causeText(EISDIR));
        }
        f.earlier = decodeName(earlier);
        identityAt(place, f.placed);
        return true;
    }
    return fail(index, causeText(EEXIST));
}

// Gives the names of the files before `placed` back what they held.
void WholeFiles::takeBack(int placed) {
    for (int i = placed - 1; i >= 0; --i) {
        File& f = *files_[static_cast<size_t>(i)];
        const QByteArray place = encodeName(f.place);
        if (!f.earlier.isEmpty()) {
            // The earlier file over the new one, in one step.
            ::rename(encodeName(f.earlier).constData(), place.constData());
            continue;
        }
        // A name that was free is free again, as long as it still holds the file placed there.
        FileIdentity now;
        if (identityAt(place, now) && now == f.placed)
            ::rename(place.constData(), encodeName(f.made).constData());
    }
}

bool WholeFiles::commit() {
    if (!ok())
        return false;
    for (int i = 0; i < count(); ++i)
        if (!madeDurable(i))
            return false;
    if (count() == 1) {
        const File& f = *files_.front();
        if (::rename(encodeName(f.made).constData(), encodeName(f.place).constData()) != 0)
            return fail(0, causeText(errno));
        return true;
    }
    for (int i = 0; i < count(); ++i)
        if (!place(i)) {
            takeBack(i);
            return false;
        }
    return true;
}

} // namespace sys

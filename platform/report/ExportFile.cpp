#include "platform/report/ExportFile.h"

#include "platform/report/Export.h"
#include "platform/sys/FileWriter.h"
#include "platform/sys/SaveFile.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

QString cannotWrite(const QString& path, const QString& cause) {
    return QStringLiteral("%1: dosya yazılamıyor (%2)").arg(path, cause);
}

void ExportFilter::exportTo(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    try {
        write(report, path, progress);
    } catch (const std::bad_alloc&) {
        // What the export held is given back on the way here; the program goes on.
        throw ExportMemoryError(cannotWrite(path, outOfMemory()));
    }
}

// --- One file ---------------------------------------------------------------------------------

ExportFile::ExportFile(const QString& path) : path_(path), file_(path) {
    file_.setDirectWriteFallback(true); // a file the user may write in a folder he may not: in place
    out_ = std::make_unique<sys::FileWriter>(file_);
    if (!out_->open())
        fail(out_->cause());
}

ExportFile::~ExportFile() = default; // not committed: the temporary goes with the QSaveFile

QIODevice* ExportFile::device() {
    return out_.get();
}

void ExportFile::fail(const QString& cause) const {
    throw ReportError(cannotWrite(path_, cause));
}

void ExportFile::write(const QByteArray& bytes) {
    if (out_->write(bytes) != bytes.size())
        fail(out_->cause());
}

void ExportFile::check() const {
    if (!out_->ok())
        fail(out_->cause());
}

void ExportFile::commit() {
    if (!out_->finish())
        fail(out_->cause());
    if (!sys::commitWhole(file_))
        fail(sys::causeText(file_.errorString()));
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    ExportFile file(path);
    file.write(bytes);
    file.commit();
}

// --- Several files ----------------------------------------------------------------------------

ExportFileSet::ExportFileSet(const QStringList& paths)
    : paths_(paths), made_(static_cast<size_t>(paths.size())) {}

ExportFileSet::~ExportFileSet() {
    for (const Made& m : made_)
        if (!m.temporary.isEmpty())
            ::unlink(QFile::encodeName(m.temporary).constData());
}

namespace {

// A hidden name beside `target` that nothing holds yet.
QString hiddenNameBeside(const QFileInfo& target) {
    return target.path() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
           QString::number(QRandomGenerator::global()->generate(), 36);
}

} // namespace

void ExportFileSet::write(int index, const QByteArray& bytes) {
    const QString& path = paths_[index];
    const QFileInfo target(path);
    // Written as a file without a name in the target's folder, with the user's usual permissions;
    // named (a hidden name) only once it is whole. Where the file system has no such files, under
    // the hidden name from the start.
    QString temporary;
    int fd = ::open(QFile::encodeName(target.path()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    if (!unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throw ReportError(cannotWrite(path, sys::causeText(errno)));
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = hiddenNameBeside(target);
        fd = ::open(QFile::encodeName(temporary).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            throw ReportError(cannotWrite(path, sys::causeText(errno)));
    }
    if (fd < 0)
        throw ReportError(cannotWrite(path, sys::causeText(EEXIST)));
    Made& made = made_[static_cast<size_t>(index)];
    made.temporary = temporary; // removed when the set goes uncommitted
    QFile file;
    file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        made.device = st.st_dev;
        made.inode = st.st_ino;
    }
    const QString cause = sys::writeWhole(file, bytes);
    if (!cause.isEmpty())
        throw ReportError(cannotWrite(path, cause));
    if (unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        for (int attempt = 0; attempt < 100 && made.temporary.isEmpty(); ++attempt) {
            temporary = hiddenNameBeside(target);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(temporary).constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                made.temporary = temporary;
            else if (errno != EEXIST)
                throw ReportError(cannotWrite(path, sys::causeText(errno)));
        }
        if (made.temporary.isEmpty())
            throw ReportError(cannotWrite(path, sys::causeText(EEXIST)));
    }
}

void ExportFileSet::commit() {
    for (int i = 0; i < paths_.size(); ++i) {
        Made& m = made_[static_cast<size_t>(i)];
        if (::rename(QFile::encodeName(m.temporary).constData(), QFile::encodeName(paths_[i]).constData()) ==
            0) {
            m.temporary.clear();
            continue;
        }
        const int error = errno;
        // Takes back the names given so far: only the files this export made stand there.
        for (int j = 0; j < i; ++j) {
            const Made& placed = made_[static_cast<size_t>(j)];
            const QByteArray name = QFile::encodeName(paths_[j]);
            struct stat st {};
            if (::lstat(name.constData(), &st) == 0 && st.st_dev == placed.device &&
                st.st_ino == placed.inode)
                ::unlink(name.constData());
        }
        throw ReportError(cannotWrite(paths_[i], sys::causeText(error)));
    }
}

} // namespace report

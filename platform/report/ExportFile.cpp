#include "platform/report/ExportFile.h"

#include "platform/report/Export.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

void ExportFilter::exportTo(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    // What the user's killed exports, copies and backups left goes first, as far as their records
    // prove it.
    sys::removeProvedLeftovers();
    try {
        write(report, path, progress);
    } catch (const std::bad_alloc&) {
        // What the export held is given back on the way here; the program goes on.
        throw ExportMemoryError(cannotWrite(path, outOfMemory()));
    }
}

// --- One file ---------------------------------------------------------------------------------

ExportFile::ExportFile(const QString& path) : file_(path), out_(file_.device()) {
    if (!out_)
        fail();
}

ExportFile::~ExportFile() = default; // not committed: the file goes with its work folder

QIODevice* ExportFile::device() {
    return out_;
}

void ExportFile::fail() const {
    throw ReportError(file_.failure());
}

void ExportFile::write(const QByteArray& bytes) {
    if (!file_.write(bytes))
        fail();
}

void ExportFile::check() const {
    if (!file_.ok())
        fail();
}

void ExportFile::commit() {
    if (!file_.commit())
        fail();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    ExportFile file(path);
    file.write(bytes);
    file.commit();
}

// --- Several files ----------------------------------------------------------------------------

ExportFileSet::ExportFileSet(const QStringList& paths)
    : paths_(paths), folder_(paths.value(0), QStringLiteral(".part")),
      made_(static_cast<size_t>(paths.size())) {}

ExportFileSet::~ExportFileSet() = default; // what was not given its name goes with the work folder

QString ExportFileSet::madePath(int index) const {
    return folder_.path() + QLatin1Char('/') + QFileInfo(paths_[index]).fileName();
}

void ExportFileSet::write(int index, const QByteArray& bytes) {
    const QString& path = paths_[index];
    if (!folder_.isValid())
        throw ReportError(cannotWrite(path, folder_.why()));
    const int fd = ::open(sys::encodeName(madePath(index)).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        throw ReportError(cannotWrite(path, sys::causeText(errno)));
    QFile file;
    file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    Made& made = made_[static_cast<size_t>(index)];
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        made.device = st.st_dev;
        made.inode = st.st_ino;
    }
    const QString cause = sys::writeWhole(file, bytes);
    if (!cause.isEmpty())
        throw ReportError(cannotWrite(path, cause));
    made.written = true;
}

void ExportFileSet::commit() {
    for (int i = 0; i < paths_.size(); ++i) {
        if (!made_[static_cast<size_t>(i)].written)
            throw ReportError(cannotWrite(paths_[i], sys::causeText(ENOENT)));
    }
    for (int i = 0; i < paths_.size(); ++i) {
        if (::rename(sys::encodeName(madePath(i)).constData(), sys::encodeName(paths_[i]).constData()) == 0)
            continue;
        const int error = errno;
        // Takes back the names given so far: only the files this export made stand there.
        for (int j = 0; j < i; ++j) {
            const Made& placed = made_[static_cast<size_t>(j)];
            const QByteArray name = sys::encodeName(paths_[j]);
            struct stat st {};
            if (::lstat(name.constData(), &st) == 0 && st.st_dev == placed.device &&
                st.st_ino == placed.inode)
                ::unlink(name.constData());
        }
        throw ReportError(cannotWrite(paths_[i], sys::causeText(error)));
    }
}

} // namespace report

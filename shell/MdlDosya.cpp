#include "shell/MdlDosya.h"

#include "platform/sys/Desktop.h"

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

const QChar MdlDosya::ListSeparator = QChar(1);

namespace {

bool isFolderRow(const FileBrowserRow& row) {
    return row.subItem2.endsWith(QStringLiteral("  "));
}

// Whether `path` names `folder` itself or an entry inside it; `path` need not exist yet.
bool isInside(const QString& path, const QString& folder) {
    const QString inside = QFileInfo(folder).canonicalFilePath();
    const QFileInfo entry(path);
    const QString parent = QFileInfo(entry.absolutePath()).canonicalFilePath();
    if (inside.isEmpty() || parent.isEmpty())
        return false;
    const QString where =
        entry.exists() ? entry.canonicalFilePath() : parent + QLatin1Char('/') + entry.fileName();
    return where == inside || where.startsWith(inside + QLatin1Char('/'));
}

// Whether `a` and `b` name one entry (also through links).
bool sameEntry(const QString& a, const QString& b) {
    const QString target = QFileInfo(b).canonicalFilePath();
    return !target.isEmpty() && QFileInfo(a).canonicalFilePath() == target;
}

// Copies a file over `to`: the copy is made whole beside it first and then takes the place of an
// earlier file of that name in one step, so a failed copy leaves that file as it was. A copy onto
// itself changes nothing.
bool copyFile(const QString& from, const QString& to) {
    if (sameEntry(from, to))
        return false;
    const QFileInfo target(to);
    const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                         QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".part");
    if (!QFile::copy(from, temp)) {
        QFile::remove(temp);
        return false;
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

// Copies a folder with everything in it into `to`, replacing files of the same names. A folder
// copied onto itself or into one of its own folders changes nothing.
bool copyFolder(const QString& from, const QString& to) {
    if (isInside(to, from) || !QDir().mkpath(to))
        return false;
    bool ok = true;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            ok = copyFolder(entry.absoluteFilePath(), target) && ok;
        else
            ok = copyFile(entry.absoluteFilePath(), target) && ok;
    }
    return ok;
}

// Moves an entry to `to`. An entry moved onto itself, or a folder into one of its own folders,
// stays where it is; an existing file of the target name is never replaced.
bool moveEntry(const QString& from, const QString& to) {
    const bool folder = QFileInfo(from).isDir();
    if (sameEntry(from, to) || (folder && isInside(to, from)))
        return false;
    if (QFile::rename(from, to))
        return true;
    // Another file system: copy, then remove the original once the copy is whole.
    if (folder)
        return copyFolder(from, to) && QDir(from).removeRecursively();
    return QFile::copy(from, to) && QFile::remove(from);
}

} // namespace

void MdlDosya::ShellOpen(const QString& path, QWidget* owner) {
    Q_UNUSED(owner);
    try {
        sys::openLocalPath(path);
    } catch (const sys::LaunchError&) {
    }
}

QString MdlDosya::selectedPaths(bool folders) const {
    QStringList paths;
    const QString folder = owner_.selectedNodeKey();
    for (int i = 0; i < owner_.rowCount(); ++i) {
        const FileBrowserRow r = owner_.row(i);
        if (r.selected && isFolderRow(r) == folders)
            paths << folder + QLatin1Char('/') + r.text;
    }
    return paths.join(ListSeparator);
}

QString MdlDosya::SelectedPaths1() const {
    return selectedPaths(true);
}

QString MdlDosya::SelectedPaths2() const {
    return selectedPaths(false);
}

void MdlDosya::DeleteSelectedItems() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!destination.endsWith(QLatin1Char('/')))
        destination += QLatin1Char('/');
    const QStringList folders = folderList.split(ListSeparator, Qt::SkipEmptyParts);
    const QStringList files = fileList.split(ListSeparator, Qt::SkipEmptyParts);
    auto target = [this](const QString& path) {
        return destination + QFileInfo(path).fileName();
    };
    switch (operation) {
    case Move:
        for (const QString& f : folders)
            moveEntry(f, target(f));
        for (const QString& f : files)
            moveEntry(f, target(f));
        break;
    case Copy:
        for (const QString& f : folders)
            copyFolder(f, target(f));
        for (const QString& f : files)
            copyFile(f, target(f));
        break;
    case Delete:
        for (int i = 0; i < folders.size(); ++i) {
            QDir(folders[i]).removeRecursively();
            owner_.setStatusText(QStringLiteral("Deleting folder(s): %1/%2").arg(i + 1).arg(folders.size()));
            QCoreApplication::processEvents();
        }
        for (int i = 0; i < files.size(); ++i) {
            // A read-only file is not forced.
            if (QFileInfo(files[i]).isWritable())
                QFile::remove(files[i]);
            owner_.setStatusText(QStringLiteral("Deleting file(s): %1/%2").arg(i + 1).arg(files.size()));
            QCoreApplication::processEvents();
        }
        break;
    default:
        break;
    }
    owner_.osvjezi_11();
    QApplication::restoreOverrideCursor();
}

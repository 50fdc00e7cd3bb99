#include "shell/MdlDosya.h"

#include "platform/sys/Desktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

const QChar MdlDosya::ListSeparator = QChar(1);

namespace {

bool isFolderRow(const FileBrowserRow& row) {
    return row.subItem2.endsWith(QStringLiteral("  "));
}

bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            ok = copyFolder(entry.absoluteFilePath(), target) && ok;
        } else {
            QFile::remove(target);
            ok = QFile::copy(entry.absoluteFilePath(), target) && ok;
        }
    }
    return ok;
}

bool moveEntry(const QString& from, const QString& to) {
    if (QFile::rename(from, to))
        return true;
    // Another file system: copy, then remove the original.
    if (QFileInfo(from).isDir())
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
        for (const QString& f : files) {
            QFile::remove(target(f));
            QFile::copy(f, target(f));
        }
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

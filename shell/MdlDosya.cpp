#include "shell/MdlDosya.h"

#include "platform/db/DatabaseFiles.h"
#include "platform/forms/MessageBox.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/FileTree.h"

#include <QApplication>
#include <QFileInfo>

const QChar MdlDosya::ListSeparator = QChar(1);

namespace {

bool isFolderRow(const FileBrowserRow& row) {
    return row.subItem2.endsWith(QStringLiteral("  "));
}

// The message of a move that found `names` in the destination already.
QString collisionMessage(const QStringList& names, bool nothingMoved) {
    return (nothingMoved ? QStringLiteral("Hedef klasörde aynı adı taşıyan öğeler var; hiçbir şey taşınmadı:")
                         : QStringLiteral("Hedef klasörde aynı adı taşıyan öğeler var; bunlar taşınmadı:")) +
           QStringLiteral("\n\n") + names.join(QLatin1Char('\n'));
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

QString MdlDosya::targetOf(const QString& path) const {
    return destination + QFileInfo(path).fileName();
}

QString MdlDosya::moveAll(const QStringList& entries) const {
    // Nothing is moved while any name stands in the destination already (an entry "moved" onto
    // itself stays where it is without a word).
    QStringList collisions;
    for (const QString& e : entries) {
        if (sys::entryExists(targetOf(e)) && !sys::sameEntry(e, targetOf(e)))
            collisions << QFileInfo(e).fileName();
    }
    if (!collisions.isEmpty())
        return collisionMessage(collisions, true);
    // A name that appears in the destination meanwhile is still never replaced.
    for (const QString& e : entries) {
        if (sys::moveEntry(e, targetOf(e), db::copyFile) == sys::MoveResult::TargetExists)
            collisions << QFileInfo(e).fileName();
    }
    return collisions.isEmpty() ? QString() : collisionMessage(collisions, false);
}

void MdlDosya::DeleteSelectedItems() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!destination.endsWith(QLatin1Char('/')))
        destination += QLatin1Char('/');
    const QStringList folders = folderList.split(ListSeparator, Qt::SkipEmptyParts);
    const QStringList files = fileList.split(ListSeparator, Qt::SkipEmptyParts);
    QString collisions;
    switch (operation) {
    case Move:
        collisions = moveAll(folders + files);
        break;
    case Copy:
        for (const QString& f : folders + files)
            sys::copyEntry(f, targetOf(f), db::copyFile);
        break;
    case Delete:
        for (int i = 0; i < folders.size(); ++i) {
            sys::removeEntry(folders[i]);
            owner_.setStatusText(QStringLiteral("Deleting folder(s): %1/%2").arg(i + 1).arg(folders.size()));
            QCoreApplication::processEvents();
        }
        for (int i = 0; i < files.size(); ++i) {
            // A read-only file is not forced; a link goes whatever it leads to.
            const QFileInfo file(files[i]);
            if (file.isSymLink() || file.isWritable())
                sys::removeEntry(files[i]);
            owner_.setStatusText(QStringLiteral("Deleting file(s): %1/%2").arg(i + 1).arg(files.size()));
            QCoreApplication::processEvents();
        }
        break;
    default:
        break;
    }
    owner_.osvjezi_11();
    QApplication::restoreOverrideCursor();
    if (!collisions.isEmpty())
        forms::msgBox(collisions, forms::Buttons::Ok, forms::Icon::Exclamation, QStringLiteral("Taşıma"));
}

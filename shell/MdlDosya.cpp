#include "shell/MdlDosya.h"

#include "platform/db/DatabaseFiles.h"
#include "platform/forms/MessageBox.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/FileTree.h"
#include "platform/sys/TemporaryRecords.h"

#include <QApplication>
#include <QFileInfo>

const QChar MdlDosya::ListSeparator = QChar(1);

namespace {

bool isFolderRow(const FileBrowserRow& row) {
    return row.subItem2.endsWith(QStringLiteral("  "));
}

// A message's heading over the names it is about, one on each line (a name with a line break in it
// still one line).
QString listing(const QString& heading, const QStringList& names) {
    QStringList shown;
    for (const QString& name : names)
        shown << sys::shownName(name);
    return heading + QStringLiteral("\n\n") + shown.join(QLatin1Char('\n'));
}

// The message of a move that found `names` in the destination already.
QString collisionMessage(const QStringList& names, bool nothingMoved) {
    return listing(nothingMoved ? QStringLiteral("Hedef klasörde aynı adı taşıyan öğeler var; hiçbir şey taşınmadı:")
                                : QStringLiteral("Hedef klasörde aynı adı taşıyan öğeler var; bunlar taşınmadı:"),
                   names);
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
    // A name that appears in the destination meanwhile is still never replaced; an entry that cannot
    // be moved whole stays as it is, and one whose original cannot be removed is said to be so.
    QStringList notMoved, notCopied, notRemoved;
    for (const QString& e : entries) {
        if (sys::sameEntry(e, targetOf(e)))
            continue;
        const QString name = QFileInfo(e).fileName();
        const sys::MoveOutcome outcome = sys::moveEntry(e, targetOf(e), db::copyFile);
        switch (outcome.result) {
        case sys::MoveResult::Moved:
            notRemoved << outcome.stayed;
            break;
        case sys::MoveResult::TargetExists:
            collisions << name;
            break;
        case sys::MoveResult::Failed:
            notMoved << name;
            if (outcome.stayed != QStringList{name})
                notCopied << outcome.stayed;
            break;
        }
    }
    QStringList message;
    if (!collisions.isEmpty())
        message << collisionMessage(collisions, false);
    if (!notMoved.isEmpty())
        message << listing(QStringLiteral("Şu öğeler taşınamadı; eski yerlerinde olduğu gibi duruyorlar:"), notMoved);
    if (!notCopied.isEmpty())
        message << listing(QStringLiteral("Kopyalanamayanlar:"), notCopied);
    if (!notRemoved.isEmpty())
        message << listing(QStringLiteral("Şu öğeler taşındı, ancak eski yerlerinden silinemedi:"), notRemoved);
    return message.join(QStringLiteral("\n\n"));
}

QString MdlDosya::copyAll(const QStringList& entries) const {
    QStringList missed;
    for (const QString& e : entries)
        missed << sys::copyEntry(e, targetOf(e), db::copyFile);
    return missed.isEmpty() ? QString() : listing(QStringLiteral("Şu öğeler kopyalanamadı:"), missed);
}

void MdlDosya::DeleteSelectedItems() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!destination.endsWith(QLatin1Char('/')))
        destination += QLatin1Char('/');
    const QStringList folders = folderList.split(ListSeparator, Qt::SkipEmptyParts);
    const QStringList files = fileList.split(ListSeparator, Qt::SkipEmptyParts);
    // What the user's killed copies, moves and backups left goes first, as far as their records prove
    // it, also when this move or copy is refused.
    if (operation == Move || operation == Copy)
        sys::removeProvedLeftovers();
    QString failure;
    switch (operation) {
    case Move:
        failure = moveAll(folders + files);
        break;
    case Copy:
        failure = copyAll(folders + files);
        break;
    case Delete:
        for (int i = 0; i < folders.size(); ++i) {
            sys::removeEntry(folders[i]);
            owner_.setStatusText(QStringLiteral("Deleting folder(s): %1/%2").arg(i + 1).arg(folders.size()));
            QCoreApplication::processEvents();
        }
        for (int i = 0; i < files.size(); ++i) {
            // A read-only file is not forced; a link goes whatever it leads to.
            if (!sys::isReadOnlyFile(files[i]))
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
    if (!failure.isEmpty())
        forms::msgBox(failure, forms::Buttons::Ok, forms::Icon::Exclamation,
                      operation == Move ? QStringLiteral("Taşıma") : QStringLiteral("Kopyalama"));
}

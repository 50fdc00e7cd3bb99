/*
 * Picks a starting folder for dialogs, checking the remembered and documents folders on disk at
 * each call, so a deleted one is passed over.
 */
#include "platform/report/FileFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace report {

QString FileFolder::path() const {
    if (!last_.isEmpty() && QFileInfo(last_).isDir())
        return last_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void FileFolder::remember(const QString& chosenFile) {
    // The file need not exist yet: /a/b/c.txt leaves /a/b.
    if (!chosenFile.isEmpty())
        last_ = QFileInfo(chosenFile).absolutePath();
}

} // namespace report

/*
 * Settles the folder the program's files are found in and builds paths below it. The environment
 * variable is read at each call and goes before the executable's own folder.
 */
#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace sys {

QString programFolder() {
    const QString overridden = qEnvironmentVariable("TARVOLIN_PROGRAM_FOLDER");
    QString folder = !overridden.isEmpty() ? overridden : QCoreApplication::applicationDirPath();
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    // The length test keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString programPath(const QString& relative) {
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "\data\x" has become "/data/x" and now loses its first slash, so the join adds just one.
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    return programFolder() + QLatin1Char('/') + r;
}

} // namespace sys

/*
 * Wraps a whole-file save for backups: failing to create the temporary throws, while a failed
 * commit returns its cause.
 */
#include "platform/db/BackupTemporary.h"

#include "platform/db/Errors.h"

namespace db {

BackupTemporary::BackupTemporary(const QString& target)
    : file_(target, sys::WholeFiles::Modes::Private, QStringLiteral(".tmp")) {
    if (!file_.create())
        throw Error(file_.failure());
}

QString BackupTemporary::commit() {
    return file_.commit() ? QString() : file_.cause();
}

} // namespace db

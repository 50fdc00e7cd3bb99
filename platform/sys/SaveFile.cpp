/*
 * Runs one SaveFile through write, then commit, which is skipped when write fails.
 */
#include "platform/sys/SaveFile.h"

namespace sys {

QString saveWhole(const QString& target, const QByteArray& bytes) {
    SaveFile file(target);
    if (!file.write(bytes) || !file.commit())
        return file.failure();
    return {};
}

} // namespace sys

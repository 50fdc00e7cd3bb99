#include "platform/sys/SaveFile.h"

#include <QSaveFile>

namespace sys {

bool commitWhole(QSaveFile& file) {
    // Not committed, the file's temporary goes with the QSaveFile.
    return file.flush() && file.commit();
}

} // namespace sys

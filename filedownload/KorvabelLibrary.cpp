/*
 * Names the one control class the library holds and builds it, running initProperties() on a new
 * control before the host receives the pointer.
 */
#include "filedownload/KorvabelLibrary.h"

#include "filedownload/FileDownload.h"

namespace korvabel {

QStringList KorvabelLibrary::classNames() const {
    return {QStringLiteral("FileDownload")};
}

QWidget* KorvabelLibrary::createControl(const QString& className, QWidget* parent) {
    if (className != QLatin1String("FileDownload"))
        return nullptr;
    auto* control = new FileDownload(parent);
    control->initProperties();
    return control;
}

} // namespace korvabel

/*
 * Keeps one style sheet's text in memory and hands it to windows on request; loading another skin
 * does not restyle windows already given the earlier one.
 */
#include "platform/commandbars/SkinFramework.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace commandbars {

bool SkinFramework::loadSkin(const QString& folder, const QString& scheme) {
    // Only the last extension goes: "Blue.v2.ini" gives "Blue.v2.qss".
    const QString file =
        folder + QLatin1Char('/') + QFileInfo(scheme).completeBaseName() + QStringLiteral(".qss");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    style_ = QString::fromUtf8(f.readAll());
    return true;
}

void SkinFramework::applyWindow(QWidget* window) const {
    if (window && isLoaded())
        window->setStyleSheet(style_);
}

} // namespace commandbars

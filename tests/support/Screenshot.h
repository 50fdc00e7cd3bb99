#pragma once
// Pictures of windows for a person to look at.

#include <QDir>
#include <QString>
#include <QWidget>

namespace testing_support {

// Saves a picture of `window` as <TARVOLIN_SCREENSHOT_DIR>/<name>.png when that folder is named;
// otherwise does nothing.
inline void saveScreenshot(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("TARVOLIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    window.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace testing_support

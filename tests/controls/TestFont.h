#pragma once
// The font shipped with the tests (DejaVu Sans), so that text metrics and pixels do not depend on
// the fonts of the machine.

#include <gtest/gtest.h>
#include <QFont>
#include <QFontDatabase>
#include <QString>

inline QString testFontFamily() {
    static const QString family = [] {
        const QString path =
            qEnvironmentVariable("TARVOLIN_SOURCE_DIR") + QStringLiteral("/tests/fonts/DejaVuSans.ttf");
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            return QString();
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

inline QFont testFont(double points) {
    QFont f(testFontFamily());
    f.setPointSizeF(points);
    return f;
}

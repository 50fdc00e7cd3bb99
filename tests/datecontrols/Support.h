#pragma once
// Helpers of the date-control tests: English names (month and weekday names come from the
// locale), the shipped test font, mouse events sent straight to a widget, and a double click in
// the order the windowing system gives it (press, release, double click, release).

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace datetest {

inline QString testFontFamily() {
    static const QString family = [] {
        const QString path =
            qEnvironmentVariable("TARVOLIN_SOURCE_DIR") + QStringLiteral("/tests/fonts/DejaVuSans.ttf");
        const int id = QFontDatabase::addApplicationFont(path);
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

inline QFont testFont(double points) {
    QFont f(testFontFamily());
    f.setPointSizeF(points);
    return f;
}

// Names and date forms of the tests are the English (United States) ones.
struct EnglishLocale {
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

inline void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton,
                 Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

inline void click(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    send(w, QEvent::MouseButtonPress, pos, button, button);
    send(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void moveTo(QWidget* w, QPoint pos);

// A double click where the pointer has come to rest.
inline void doubleClick(QWidget* w, QPoint pos) {
    moveTo(w, pos);
    click(w, pos);
    send(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

inline void moveTo(QWidget* w, QPoint pos) {
    send(w, QEvent::MouseMove, pos);
}

} // namespace datetest

#pragma once
// Typing into widgets as a user does.

#include <QString>
#include <QTest>
#include <QWidget>

namespace testing_support {

// Types `text` into `widget` key by key; unlike QTest::keyClicks it takes letters beyond ASCII ("İ", "ş").
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace testing_support

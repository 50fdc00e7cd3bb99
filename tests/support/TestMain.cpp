// Main of every test binary: a QApplication (tests run on the offscreen platform at 96 DPI), then
// GoogleTest.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvolin Senet Takip"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

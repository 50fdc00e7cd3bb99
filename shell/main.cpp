// Start procedure of Tarvolin Senet Takip.
//
// Until the start-up and login windows are in place, the program opens the note database and shows
// an empty main window.

#include "shell/Module1.h"

#include "platform/db/Errors.h"
#include "platform/sys/InstallConfig.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvolin Senet Takip"));
    try {
        OpenMainConnection();
    } catch (const sys::ConfigError& e) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), e.message());
        return 1;
    } catch (const db::Error& e) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), e.text());
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarvolin Senet Takip"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

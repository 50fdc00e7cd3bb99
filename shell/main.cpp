// Tarvolin Senet Takip: runs the start procedure, then the windows' event loop.

#include "shell/Main.h"

#include "platform/forms/Failure.h"

#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    forms::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvolin Senet Takip"));
    // The standard buttons and dialogs of the toolkit speak Turkish, as the windows do.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    ProgramInstance instance;
    switch (Main(instance)) {
    case StartResult::AlreadyRunning:
        return 0;
    case StartResult::Failed:
        return 1;
    case StartResult::Running:
        break;
    }
    return QApplication::exec();
}

/*
 * Loads Qt's own Turkish translation from the toolkit's translations folder and installs it in the
 * application.
 */
#include "platform/forms/ToolkitTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace forms {

TurkishToolkitTexts::TurkishToolkitTexts() {
    // A failed load skips the installation; loaded_ is true only when both steps succeed.
    loaded_ = translator_.load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&translator_);
}

} // namespace forms

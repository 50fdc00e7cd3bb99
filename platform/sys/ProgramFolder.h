#pragma once
// The folder of the installation: the program, its database, templates, pictures and settings.

#include <QString>

namespace sys {

// The folder that holds the running program, without a trailing separator. The environment variable
// TARVOLIN_PROGRAM_FOLDER, when set, names another folder (tests and relocated installations).
QString programFolder();

// A path under the program folder; `relative` is written with "/" ("database/Tarvolin.mdb").
QString programPath(const QString& relative);

} // namespace sys

#pragma once
// The start procedure of Tarvolin Senet Takip.

#include "platform/sys/SingleInstance.h"

#include <exception>
#include <QString>

// The program's lock: one running copy per installation and user, kept in the installation's private
// "database" folder, whatever the environment the copy starts in.
class ProgramInstance : public sys::SingleInstance {
public:
    ProgramInstance();
};

enum class StartResult {
    Running,        // the start-up login window is up; the program runs in the event loop
    AlreadyRunning, // another copy of the user runs on this installation; the program ends
    Failed,         // the lock, the settings or the database cannot be had; the program ends
};

// Lets only one copy of the program run on the installation for the user (`instance` holds the lock
// for the rest of the run), closes the settings file and the data to other accounts, then shows the
// start-up login window. A second copy shows the legal-trademark text followed by " is Already Runnig
// on this system!" and ends without opening a window; a lock file, settings file or database that
// cannot be had ends with one message naming the file and the cause. A write past the process's
// file-size limit fails as a write from then on, instead of ending the program. Before the login
// window, what the user's backups, copies and moves killed in an earlier run left goes, as far as
// their records prove it (sys::removeProvedLeftovers).
StartResult Main(sys::SingleInstance& instance);

// The one message of a start that cannot go on ("Tarvolin Senet Takip başlatılamadı.", the cause and
// what to check): a settings file names itself, a database error names the database and the cause.
void ShowStartFailure(const std::exception& error);

// The legal-trademark text of the program's version information (empty).
QString LegalTrademarks();

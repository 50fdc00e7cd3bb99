#pragma once
// The start procedure of Tarvolin Senet Takip.

#include <exception>
#include <QString>

namespace sys {
class SingleInstance;
}

enum class StartResult {
    Running,        // the start-up login window is up; the program runs in the event loop
    AlreadyRunning, // another copy runs in this session; the program ends
    Failed,         // the settings or the database cannot be opened; the program ends
};

// Lets only one copy of the program run in the user's session (`instance` holds the lock for the
// rest of the run), then shows the start-up login window. A second copy shows the legal-trademark
// text followed by " is Already Runnig on this system!" and ends without opening a window; a
// settings file or database that cannot be opened ends with one message naming the file and the
// cause.
StartResult Main(sys::SingleInstance& instance);

// The one message of a start that cannot go on ("Tarvolin Senet Takip cannot start." and the cause):
// a settings file names itself, a database error names the database and the cause.
void ShowStartFailure(const std::exception& error);

// The legal-trademark text of the program's version information (empty).
QString LegalTrademarks();

#pragma once
// The note windows' messages: a warning and a failure.

#include <exception>
#include <QString>

namespace notes {

// Shows a failure in one message: what could not be done (`what`), then the error's number and
// description, then what the user can do.
void ShowFailure(const QString& what, const std::exception& error);

// A warning of the note windows: an information box titled "Uyarı".
void Warn(const QString& text);

} // namespace notes

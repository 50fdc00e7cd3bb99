#pragma once
// Handing addresses and programs to the desktop, and the folders of this computer.
//
// Only what is plainly harmless leaves the program: web addresses with the http or https scheme, and
// e-mail links to one plain address (nothing that could add recipients, headers or attachments).
// Programs are started only from the program folder.

#include <QList>
#include <QString>
#include <stdexcept>

namespace sys {

// What could not be opened or started, in one Turkish sentence naming the address or file; a window
// shows it after a sentence of its own.
class LaunchError : public std::runtime_error {
public:
    explicit LaunchError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Whether `address` is an absolute http or https address with a host.
bool isWebAddress(const QString& address);
// Whether `address` is one plain e-mail address ("ad@alan.com.tr"): one "@", no blanks, none of
// ? & # % < > " , ; : / \ and no control characters.
bool isMailAddress(const QString& address);

// Opens the web address in the user's browser. Throws LaunchError for an address that is not http(s),
// or when the desktop takes none.
void openWebAddress(const QString& address);
// Opens a new message to `address` in the user's e-mail program ("mailto:" + address). Throws
// LaunchError for an address that is not one plain address, or when the desktop takes none.
void openMailTo(const QString& address);
// Opens a local file or folder with the program the desktop associates with it. Throws LaunchError
// when it does not exist or the desktop takes none.
void openLocalPath(const QString& path);

// Starts `fileName`, a file of the program folder (a plain name: no folder part), as a program of its
// own that outlives this one. Throws LaunchError naming the file when the name has a folder part,
// the file is missing or not executable, or it does not start.
void startProgramInProgramFolder(const QString& fileName, const QStringList& arguments = {});

// A folder that a folder list starts from: the user's home and the mounted volumes.
struct Place {
    QString name; // as listed ("Ev klasörü (/home/ali)", "USB (/media/ali/USB)")
    QString path; // the root folder
    bool ready = false;
};
// The user's home first, then the mounted volumes that hold real file systems (not /proc, /sys,
// /run, /dev, snap images and other pseudo file systems), each once.
QList<Place> places();
// Whether the volume that holds `path` is mounted and readable.
bool isPlaceReady(const QString& path);

} // namespace sys

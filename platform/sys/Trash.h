#pragma once
// The user's trash as the desktop's shared trash layout (freedesktop.org) has it. An entry on the disk of the
// user's data folder goes to the home trash ("<data folder>/Trash", made when missing); an entry on
// another disk goes to that disk's trash at its top folder: "<top>/.Trash/<uid>" where "<top>/.Trash"
// is a real folder with the sticky bit, otherwise "<top>/.Trash-<uid>" (made when missing). The entry
// is noted in "info/<name>.trashinfo" (made new, never replaced) and then renamed into "files/<name>";
// a name that is taken gets ".2", ".3" and so on, up to a bound. A name too long for its note's name
// ("<name>.trashinfo" beyond the longest name the disk takes) is shortened there, with a hash of the
// whole name (FileNames.h: fittedName); the note's path keeps it whole. Every step is tried once: what cannot
// be done ends the attempt at once, with the entry where it was. Names are taken as the file system
// has them, whatever their encoding (FileNames.h), and noted byte for byte.

#include <QString>

namespace sys {

// Moves the entry at `path` (a file, a folder, a link as the link itself) into the trash; an empty
// text when it went there, otherwise why it could not, in the program's words (the entry stays).
QString moveToTrash(const QString& path);

} // namespace sys

#pragma once
// Names of files as the file system has them: any bytes but "/" and NUL, in whatever encoding wrote
// them (an older system's ISO-8859-9 on a USB stick, say). The program carries paths as texts; these
// routines turn a name into a text and back without losing a byte, so that an entry is always found
// again under its own name:
//   - bytes that are UTF-8 become their letters;
//   - every other byte b becomes the lone surrogate U+DC00 + b, which no UTF-8 name holds and which
//     turns back into that byte.
// Qt's own QFile::encodeName and decodeName put U+FFFD in place of such bytes, which names no file.
//
// A text given to a person goes through shownName(): a byte that was no letter shows as U+FFFD, and a
// control character (a line break in a name, say) as its visible symbol, so that a name is one
// readable entry of a message.

#include <QByteArray>
#include <QString>

namespace sys {

// The bytes of the name or path `path` as the file system has them.
QByteArray encodeName(const QString& path);
// The name or path `bytes` as the program carries it.
QString decodeName(const QByteArray& bytes);
// `name` (a name or path as the program carries it) as a message shows it.
QString shownName(const QString& name);
// The name `name` (one entry's, as the program carries it) in at most `room` bytes (at least 16), for
// a name the program makes from another (a work folder's, a trashed entry's): `name` itself when its
// bytes fit; otherwise as much of its beginning as leaves room for "~" and eight hex digits of a hash
// of the whole name, cut between letters, then those. Long names that begin alike stay apart.
QString fittedName(const QString& name, int room);
// The longest name, in bytes, that the folder open as `dirFd` takes (255 where it does not say).
int longestName(int dirFd);
// The path of the existing entry `path` with every link followed and no "." or ".." in it; empty when
// it cannot be told (nothing stands there, a link leads nowhere).
QString realPath(const QString& path);

} // namespace sys

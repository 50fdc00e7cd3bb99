#pragma once
// The cause of a failed system call as the program's messages give it: in Turkish for the causes an
// office meets (no permission, disk full, no such file, read-only disk and a few more), in the
// system's own words for the rest. Messages put it after their own sentence, as in
// "'/yedek/Tarvolin.mdb' yazılamadı: erişim izni yok".

#include <QString>

namespace sys {

// The cause behind the error number `errorNumber` (an errno value).
QString causeText(int errorNumber);

// The same for a cause that a library already gave in the system's words (strerror's text, which
// Qt's file classes give as errorString()): a text that names one of the causes above becomes its
// Turkish form, any other text stays as it is.
QString causeText(const QString& systemText);

} // namespace sys

#pragma once
// Dates of HTTP headers ("Last-modified") and the OLE dates the control reports them as.

#include <optional>
#include <QDateTime>
#include <QString>

namespace korvabel {

// Reads an HTTP date in any of its three forms, as a moment in UTC:
//   Sun, 06 Nov 1994 08:49:37 GMT     (the preferred form)
//   Sunday, 06-Nov-94 08:49:37 GMT    (the obsolete long form; a two-digit year more than 50 years
//                                      ahead is taken as the past century's)
//   Sun Nov  6 08:49:37 1994          (the C library's form)
// Gives nothing for a text in no such form or naming no valid date and time.
std::optional<QDateTime> parseHttpDate(const QString& text);

// An OLE date (days since 30 December 1899, the fraction the time of day) for a local date and time,
// and back. Whole seconds.
double toOleDate(const QDateTime& local);
QDateTime fromOleDate(double oleDate);

// The file date the control reports for a "Last-modified" header: the moment in local time as an
// OLE date, or 0 when the header is empty or unreadable.
double fileDateFromHeader(const QString& header);

} // namespace korvabel

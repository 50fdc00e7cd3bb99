#pragma once
// The note database's connection text and the two connections that every window shares.

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

// "Provider = Microsoft.Jet.OLEDB.4.0;Data Source = <program folder>/database/Tarvolin.mdb;Persist
// Security Info=False;Jet OLEDB:Database Password=<password> ", built anew from the program folder
// and the installation's settings on every call. Throws sys::ConfigError when the settings file is
// missing, unreadable or without the database password.
QString DbConnectionString();

// Replace the shared connection by a newly opened one. On failure the error propagates and the
// shared connection is left closed.
void OpenMainConnection();
void OpenLoginConnection();

// The shared connections (closed until opened).
db::Connection& MainConnection();
db::Connection& LoginConnection();

// The result of the last login check; each attempt replaces it.
db::Recordset& LoginRecordset();

// The date as a date literal of the program's SQL: "#   MM/DD/YYYY  #" (three blanks after the
// first "#", two before the last; month and day with two digits, the year unpadded).
QString JetDateLiteral(QDate date);

// A setting of the installation (sys::InstallConfig key) as Tarvolin.conf holds it, or its default
// when the file lacks it or cannot be read.
QString InstallationSetting(const char* key);

// The institution's name, which the main window's status bar shows and the notes carry as their
// creditor: KOOP_AD of row 1 of TBLKOOPERATIF_TANIMLA, as the institution record keeps it; empty
// when the row, its name or the table cannot be read.
QString InstitutionName();

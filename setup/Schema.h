#pragma once
// The note database as the installation creates it: every table with its fields, and the rows the
// program expects to find (settings row, amount-in-words row, error catalogue, provinces and
// districts, the first login account).

#include "platform/db/Connection.h"

#include <QString>

#include <stdexcept>

namespace setup {

class SetupError : public std::runtime_error {
public:
    explicit SetupError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Creates the tables and indexes.
void createSchema(db::Connection& connection);
// Brings a database made by an earlier set-up to the tables and indexes that createSchema makes now,
// in one transaction; a database that has them already is left as it is.
void upgradeSchema(db::Connection& connection);
// Adds the seed rows: TBLSENET_AYAR row 1, TBLTUTARYAZILI row 1, TblHataTur, TblIl, TblIlce.
void seedDatabase(db::Connection& connection);
// Adds a login account under the next UserID, its password stored as a hash.
void addLoginAccount(db::Connection& connection, const QString& userName, const QString& password);

// Creates "database/Tarvolin.mdb" and "Tarvolin.conf" (mode 0600) in `programFolder`, with a newly
// generated database password and the first login account; the folder "database" gets the mode 0700,
// also when it existed already. Refuses (SetupError) when the database exists already; nothing is
// changed then. Nothing half-made stays behind on failure.
void createInstallation(const QString& programFolder, const QString& adminUser, const QString& adminPassword);


} // namespace setup

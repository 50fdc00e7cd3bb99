#pragma once
// The note database as the installation creates it: every table with its fields, and the rows the
// program expects to find (settings row, amount-in-words row, error catalogue, provinces and
// districts, the first login account).

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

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

// The institution that runs the installation, as row 1 of TBLKOOPERATIF_TANIMLA holds it: its name
// (KOOP_AD), which every note prints as its payee, and its short name (KISA_AD), which may be empty.
struct Institution {
    QString name;
    QString shortName;
};
// Writes row 1 of TBLKOOPERATIF_TANIMLA: KOOP_AD the name, KISA_AD the short name when one is given,
// both trimmed; the other columns stay empty. Refuses (SetupError) an empty name.
void addInstitution(db::Connection& connection, const Institution& institution);

// Files in the folder "database" that SQLite would take into a database created there: the -wal,
// -shm and -journal files of "Tarvolin.mdb", and a database an interrupted set-up left under its
// temporary name with its own companions. A removed database's rows live on in its -wal or
// -journal, and a new file of the same name would read them back.
QStringList leftOverDatabaseFiles(const QString& programFolder);

// Moves `file` aside within its folder, whole, to a new name that says what it is
// ("Tarvolin.mdb-wal.left-over-20250131-142500"), and returns that name. Replaces and deletes
// nothing; throws SetupError naming the file when it cannot be moved.
QString moveAsideLeftOverFile(const QString& file);

// Creates "database/Tarvolin.mdb" and "Tarvolin.conf" (mode 0600) in `programFolder`, with a newly
// generated database password and the first login account; the folder "database" gets the mode 0700,
// also when it existed already. Refuses (SetupError) when the database exists already, or when
// left-over files (leftOverDatabaseFiles) lie where the new database would take them in, naming
// them; nothing is changed then. Nothing half-made stays behind on failure. With an institution whose
// name is not empty, row 1 of TBLKOOPERATIF_TANIMLA is written (addInstitution).
void createInstallation(const QString& programFolder, const QString& adminUser, const QString& adminPassword,
                        const Institution& institution = {});


} // namespace setup

/*
 * Creates the note database and the configuration file of a new installation, and brings older
 * databases to the present tables and indexes. createInstallation drives most of it: it checks
 * that nothing is in the way, fills a database under a temporary name, saves the generated
 * password in the configuration, and then renames the database into place. The tables must exist
 * before the seed rows, the login account and the institution can be written. Left-over files make
 * it refuse; moving them aside is a separate call that its caller makes beforehand. Refusals and
 * failed steps are reported as SetupError with a text for the user.
 */
#include "schema/Schema.h"

#include "platform/db/DatabaseFiles.h"
#include "platform/db/Errors.h"
#include "platform/sys/FileTree.h"
#include "platform/sys/InstallConfig.h"
#include "platform/sys/LoginPassword.h"
#include "platform/sys/PrivateFiles.h"
#include "schema/SeedData.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace setup {
namespace {

// Field types as the data layer reads them: INTEGER whole number, CURRENCY exact money, DATETIME
// date (ISO text), YESNO 0/1, TEXT compared without regard to case by Turkish rules.
constexpr const char* Text = "TEXT COLLATE TRNOCASE";

// Builds one CREATE TABLE statement; for TblIl it gives CREATE TABLE TblIl ("Kod" INTEGER PRIMARY
// KEY, "Ad" TEXT COLLATE TRNOCASE). Names and types are inserted without escaping, so they must be
// fixed texts from this code.
QString table(const char* name, std::initializer_list<std::pair<const char*, const char*>> fields) {
    QString sql = QStringLiteral("CREATE TABLE %1 (").arg(QLatin1String(name));
    bool first = true;
    for (const auto& [field, type] : fields) {
        // The quotes around the field name are needed because the column "Not" would otherwise be
        // read as the SQL keyword NOT.
        sql += (first ? QString() : QStringLiteral(", ")) + QLatin1Char('"') + QString::fromUtf8(field) +
               QStringLiteral("\" ") + QLatin1String(type);
        first = false;
    }
    return sql + QLatin1Char(')');
}

QString randomPassword() {
    // Leaves out I, O, l, 0 and 1, which are easily mistaken for one another when read or typed.
    // The 57 characters that remain give 32 places about 186 bits.
    static constexpr char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // sodium_init returns 1 when the library is ready already, so only a negative result is a
    // failure.
    if (sodium_init() < 0)
        throw SetupError(QStringLiteral("The cryptography library could not be initialised"));
    QString out;
    for (int i = 0; i < 32; ++i)
        out += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return out;
}

// Inserts one row for each data line, matching the tab-separated parts to `fields` by position. It
// opens no transaction itself and relies on the caller's, so that a bad line does not follow rows
// already committed.
void loadTsv(db::Connection& c, const char* tsv, const QString& tableName, const QStringList& fields) {
    const QStringList lines = QString::fromUtf8(tsv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // Empty parts are kept here, unlike in the split into lines, so an empty field still
        // counts and the number of parts can be compared with the number of fields.
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != fields.size())
            throw SetupError(QStringLiteral("Malformed seed line for %1: %2").arg(tableName, line));
        db::Fields row;
        for (qsizetype i = 0; i < fields.size(); ++i)
            row.emplace_back(fields[i], parts[i]);
        c.insertRow(tableName, row);
    }
}

} // namespace

void createSchema(db::Connection& c) {
    // The statements run in this order, so an index has to stand after its table. Users.Password
    // has the plain type TEXT because a hash must be compared exactly, without the case folding of
    // the other text columns.
    const QString statements[] = {
        table("TBLSENETKIMLIK",
              {{"ID", "INTEGER PRIMARY KEY"}, {"B_ADI", Text}, {"B_ADRES", Text}, {"B_ADRES_DEVAMI", Text},
               {"B_TC", Text}, {"B_VERGI_DAIRESI", Text}, {"B_VERGI_NO", Text}, {"B_TEL1", Text}, {"B_TEL2", Text},
               {"B_EK_BILGI", Text}, {"B_OZEL_KOD", Text}, {"K_ADI", Text}, {"K_ADRES", Text},
               {"K_ADRES_DEVAMI", Text}, {"K_TC", Text}, {"K_TEL1", Text}, {"K_TEL2", Text},
               {"K_VERGI_DAIRESI", Text}, {"K_VERGI_NO", Text}, {"K1_ADI", Text}, {"K1_ADRES", Text},
               {"K1_ADRES_DEVAMI", Text}, {"K1_TC", Text}, {"K1_TEL1", Text}, {"K1_TEL2", Text},
               {"K1_VERGI_DAIRESI", Text}, {"K1_VERGI_NO", Text}}),
        // ID numbers a note within its series and is not unique.
        table("TBLSENETLER",
              {{"GENEL_ID", "INTEGER"}, {"ID", "INTEGER"}, {"TAKIP_NO", "INTEGER"}, {"SENET_THR", "DATETIME"},
               {"VEDE_THR", "DATETIME"}, {"PARA_BIRIMI", Text}, {"TUTAR", "CURRENCY"}, {"Not", Text},
               {"ODEME_DURUM", "YESNO"}, {"TAHSILAT_NO", "INTEGER"}, {"TUTAR_YAZILI", Text}, {"IL", Text},
               {"Com1", Text}, {"Com2", Text}, {"Com3", Text}, {"Com4", Text}, {"DUZENLEME_THR", "DATETIME"},
               {"ALACAKLI", Text}, {"Senet_No", "INTEGER"}}),
        QStringLiteral("CREATE INDEX TBLSENETLER_GENEL_ID ON TBLSENETLER (GENEL_ID)"),
        QStringLiteral("CREATE INDEX TBLSENETLER_TAKIP_NO ON TBLSENETLER (TAKIP_NO)"),
        // No index on the due date: the due list, the only statement that selects by it, takes
        // every note due by a day, a large part of the table, which one pass over the table reads
        // far faster than an index that fetches each note on its own.
        table("TBLSENET_ODENEN",
              {{"GENEL_ID", "INTEGER"}, {"ID", "INTEGER PRIMARY KEY"}, {"TASILAT_NO", "INTEGER"},
               {"ODEME_TARIH", "DATETIME"}, {"PARA_BIRIMI", Text}, {"TUTAR", "CURRENCY"}, {"Not", Text},
               {"TUTARYAZILI", Text}}),
        QStringLiteral("CREATE INDEX TBLSENET_ODENEN_GENEL_ID ON TBLSENET_ODENEN (GENEL_ID)"),
        QStringLiteral("CREATE INDEX TBLSENET_ODENEN_TASILAT_NO ON TBLSENET_ODENEN (TASILAT_NO)"),
        table("TBLSENET_AYAR", {{"ID", "INTEGER PRIMARY KEY"}, {"TAKIP_NO", "INTEGER"}, {"TAHSILAT_NO", "INTEGER"}}),
        table("TBLTUTARYAZILI", {{"ID", "INTEGER PRIMARY KEY"}, {"TUTARYAZILI", Text}, {"PARA_BIRIMI", Text}}),
        table("Users", {{"UserID", "INTEGER PRIMARY KEY"}, {"Username", Text}, {"Password", "TEXT"}}),
        table("TBLKOOPERATIF_TANIMLA",
              {{"ID", "INTEGER PRIMARY KEY"}, {"KISA_AD", Text}, {"KOOP_AD", Text}, {"YETKILI_KISI", Text},
               {"TEL1", Text}, {"TEL2", Text}, {"FAX", Text}, {"ADRES", Text}, {"WEB", Text}, {"EMAIL", Text},
               {"NOT1", Text}, {"NOT2", Text}}),
        table("TblHatalar", {{"ErrNo", "DOUBLE"}, {"UserID", "INTEGER"}, {"FrmName", Text}, {"ProName", Text},
                             {"Trh", "DATETIME"}}),
        table("TblHataTur", {{"ErrNo", "INTEGER"}, {"ACK", Text}}),
        QStringLiteral("CREATE UNIQUE INDEX TblHataTur_ErrNo ON TblHataTur (ErrNo)"),
        table("TBLFIRMA",
              {{"ID", "INTEGER PRIMARY KEY"}, {"OZEL_KOD", Text}, {"CARI_ADI", Text}, {"DURUM", Text},
               {"YETKILI", Text}, {"TELEFON", Text}, {"FAX", Text}, {"CEP_TEL", Text}, {"ACIKLAMA", Text},
               {"UYARI", Text}, {"ADRES", Text}, {"IL", Text}, {"ILCE", Text}, {"E_MAIL", Text}, {"WEB", Text},
               {"FATURA_ADRES", Text}, {"VERGI_DAIRE", Text}, {"VERGI_NO", Text}, {"FATURA_UNVAN", Text}}),
        table("TblIl", {{"Kod", "INTEGER PRIMARY KEY"}, {"Ad", Text}}),
        table("TblIlce", {{"Kod", "INTEGER PRIMARY KEY"}, {"Ad", Text}, {"SehKod", "INTEGER"}}),
        QStringLiteral("CREATE INDEX TblIlce_SehKod ON TblIlce (SehKod)"),
    };
    // One transaction covers all the statements, and the commit is reached only when each has
    // succeeded. There is no IF NOT EXISTS, so a database that has these tables already makes the
    // first statement fail.
    db::Transaction tx(c);
    for (const QString& sql : statements)
        c.execute(sql);
    tx.commit();
}

namespace {

bool hasColumn(db::Connection& c, const QString& tableName, const QString& column) {
    return c.scalar(QStringLiteral("SELECT Count(*) FROM pragma_table_info(?) WHERE name = ?"), {tableName, column})
               .toInt() > 0;
}

} // namespace

// Each step can be repeated: SQLite's ADD COLUMN has no IF NOT EXISTS, so the column is looked up
// first, and the index is dropped only if it is there. Existing rows get NULL in the new column. A
// later change to createSchema needs a matching step here, or older databases will lack it.
void upgradeSchema(db::Connection& c) {
    db::Transaction tx(c);
    // The amounts in words of a contract, one row for each currency.
    if (!hasColumn(c, QStringLiteral("TBLTUTARYAZILI"), QStringLiteral("PARA_BIRIMI")))
        c.execute(QStringLiteral("ALTER TABLE TBLTUTARYAZILI ADD COLUMN PARA_BIRIMI ") + QLatin1String(Text));
    // The due-date index of earlier set-ups (see createSchema).
    c.execute(QStringLiteral("DROP INDEX IF EXISTS TBLSENETLER_VEDE_THR"));
    tx.commit();
}

// Meant for a database fresh from createSchema: the fixed ID 1 rows would break the primary key on
// a second run.
void seedDatabase(db::Connection& c) {
    db::Transaction tx(c);
    // Both counters of the settings row start at 0.
    c.insertRow(QStringLiteral("TBLSENET_AYAR"), {{"ID", 1}, {"TAKIP_NO", 0}, {"TAHSILAT_NO", 0}});
    c.insertRow(QStringLiteral("TBLTUTARYAZILI"), {{"ID", 1}, {"TUTARYAZILI", QString()}});
    // TblHataTur has a unique index on ErrNo, so a number listed twice in the catalogue makes the
    // seeding fail.
    for (const ErrorDescription& e : errorCatalogue())
        c.insertRow(QStringLiteral("TblHataTur"), {{"ErrNo", static_cast<long long>(e.number)}, {"ACK", QString::fromUtf8(e.text)}});
    loadTsv(c, provincesTsv(), QStringLiteral("TblIl"), {QStringLiteral("Kod"), QStringLiteral("Ad")});
    // The field names follow the column order of the seed text; changing one without the other
    // would put values in the wrong columns.
    loadTsv(c, districtsTsv(), QStringLiteral("TblIlce"),
            {QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("SehKod")});
    tx.commit();
}

void addLoginAccount(db::Connection& c, const QString& userName, const QString& password) {
    // The name is stored in the form loginUserName returns, and the test for emptiness is made on
    // that form. The password is taken as typed, without trimming.
    const QString name = sys::loginUserName(userName);
    if (name.isEmpty() || password.isEmpty())
        throw SetupError(QStringLiteral("A login account needs a user name and a password"));
    const std::int64_t id = c.nextKey(QStringLiteral("Users"), QStringLiteral("UserID"), 0);
    c.insertRow(QStringLiteral("Users"), {{"UserID", static_cast<long long>(id)},
                                          {"Username", name},
                                          {"Password", sys::hashLoginPassword(password)}});
}

// Writes with the fixed key 1, so a second call on the same database fails on the primary key and
// does not replace the row.
void addInstitution(db::Connection& c, const Institution& institution) {
    const QString name = institution.name.trimmed();
    if (name.isEmpty())
        throw SetupError(QStringLiteral("The institution needs a name"));
    db::Fields row{{"ID", 1}, {"KOOP_AD", name}};
    // Without a short name the column is left out of the insert and stays NULL.
    if (const QString shortName = institution.shortName.trimmed(); !shortName.isEmpty())
        row.emplace_back(QStringLiteral("KISA_AD"), shortName);
    c.insertRow(QStringLiteral("TBLKOOPERATIF_TANIMLA"), row);
}

namespace {

// In spite of its ending the file is an SQLite database.
const QLatin1String DatabaseName("Tarvolin.mdb");
// The name the database is built under until it is complete.
const QLatin1String TemporaryName(".Tarvolin.mdb.setup");

QString databaseFolderOf(const QString& programFolder) {
    return programFolder + QStringLiteral("/database");
}

// Removes the files of a database that the set-up made itself.
void removeOwnDatabase(const QString& file) {
    QFile::remove(file);
    for (const char* ending : db::CompanionEndings)
        QFile::remove(file + QLatin1String(ending));
}

} // namespace

// Collects the companions of the final name, then the temporary database, then its companions.
// Tarvolin.mdb itself is not in the list; createInstallation tests for it separately.
QStringList leftOverDatabaseFiles(const QString& programFolder) {
    const QString folder = databaseFolderOf(programFolder) + QLatin1Char('/');
    QStringList found;
    for (const char* ending : db::CompanionEndings) {
        if (const QString f = folder + DatabaseName + QLatin1String(ending); sys::entryExists(f))
            found << f;
    }
    if (const QString f = folder + TemporaryName; sys::entryExists(f))
        found << f;
    for (const char* ending : db::CompanionEndings) {
        if (const QString f = folder + TemporaryName + QLatin1String(ending); sys::entryExists(f))
            found << f;
    }
    return found;
}

QString moveAsideLeftOverFile(const QString& file) {
    const QString base = file + QStringLiteral(".left-over-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename never replaces an existing file: a name taken meanwhile is passed over.
    for (int n = 1;; ++n) {
        // The first try uses the plain time stamp, later ones add -2, -3 and so on, so several
        // files moved in the same second still get names of their own.
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (sys::entryExists(target))
            continue;
        QFile f(file);
        if (f.rename(target))
            return target;
        // A failed rename with no file at the target is a real error and ends the loop. If the
        // target exists now, something took the name between the check and the rename, and the
        // next number is tried.
        if (!sys::entryExists(target))
            throw SetupError(QStringLiteral("The left-over file '%1' cannot be moved aside: %2")
                                 .arg(file, f.errorString()));
    }
}

void createInstallation(const QString& folder, const QString& adminUser, const QString& adminPassword,
                        const Institution& institution) {
    const QString databaseFolder = databaseFolderOf(folder);
    const QString databaseFile = databaseFolder + QLatin1Char('/') + DatabaseName;
    // The checks down to the account test come before the first write, so a refusal leaves the
    // disk as it was.
    if (QFileInfo::exists(databaseFile))
        throw SetupError(QStringLiteral("The database '%1' exists already; nothing was changed.").arg(databaseFile));
    if (const QStringList leftOver = leftOverDatabaseFiles(folder); !leftOver.isEmpty())
        throw SetupError(
            QStringLiteral("Files of an earlier database lie where the new one would be created: "
                           "%1. A new database beside them would take in their data; move them "
                           "away first. Nothing was changed.")
                .arg(leftOver.join(QStringLiteral(", "))));
    // addLoginAccount tests this too, but only after the folder and the temporary database have
    // been made.
    if (adminUser.trimmed().isEmpty() || adminPassword.isEmpty())
        throw SetupError(QStringLiteral("A login account needs a user name and a password"));
    // Only the installation's account reads the database: the folder is 0700, the file 0600.
    QString why;
    if (!sys::makePrivateFolder(databaseFolder, &why))
        throw SetupError(QStringLiteral("The folder '%1' cannot be created: %2").arg(databaseFolder, why));

    // The database is built under a temporary name and moved into place only when it is complete.
    const QString temp = databaseFolder + QLatin1Char('/') + TemporaryName;
    // The same password opens the database and goes into the configuration below; without that
    // saved copy the database could not be opened again.
    const QString password = randomPassword();
    // Turns true once create has returned, so the handler below removes only a database that this
    // call made.
    bool made = false;
    try {
        {
            // The inner block closes the connection before the file is renamed.
            db::Connection c = db::Connection::create(temp, password);
            made = true;
            createSchema(c);
            seedDatabase(c);
            addLoginAccount(c, adminUser, adminPassword);
            // A name of blanks alone counts as no institution, so addInstitution's refusal does
            // not stop the set-up.
            if (!institution.name.trimmed().isEmpty())
                addInstitution(c, institution);
            // Brings what is still in the write-ahead log into the main file and empties the log,
            // because the rename below moves the main file alone.
            c.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        sys::InstallConfig config;
        if (QFileInfo::exists(sys::InstallConfig::path(folder))) {
            // Keep the other settings of an earlier installation whose database is gone.
            try {
                // If the old file cannot be read, load throws before the assignment, and the
                // set-up goes on with the fresh configuration.
                config = sys::InstallConfig::load(folder);
            } catch (const sys::ConfigError&) {
            }
        }
        // Replaces a password kept from the earlier installation, which belonged to a database
        // that is gone.
        config.setValue(QLatin1String(sys::InstallConfig::DatabasePassword), password);
        // The supplier's addresses and the support program, where the file does not name them yet.
        for (const QString& key : sys::InstallConfig::defaultKeys()) {
            // Only missing keys get their default, so a value that was changed by hand in the
            // earlier file survives.
            if (!config.contains(key))
                config.setValue(key, sys::InstallConfig::defaultValue(key));
        }
        // Saved before the rename, so the database does not appear under its final name until the
        // password that opens it is on record.
        config.save(folder);
        // Does not replace an existing file: if Tarvolin.mdb has appeared since the first check,
        // the rename fails and that file is left alone.
        if (!QFile::rename(temp, databaseFile))
            throw SetupError(QStringLiteral("The database cannot be moved to '%1'").arg(databaseFile));
    } catch (...) {
        if (made)
            removeOwnDatabase(temp);
        // Passes the original exception on unchanged, whatever its type, after the clean-up.
        throw;
    }
    // What the closed connection of the temporary database may have left of its own.
    for (const char* ending : db::CompanionEndings)
        QFile::remove(temp + QLatin1String(ending));
}

} // namespace setup

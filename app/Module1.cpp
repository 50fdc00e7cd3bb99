/*
 * Holds the state the windows share, two database connections and the login result, and reads the
 * installation's settings. Opening a connection composes the text from the program folder and the
 * configured password, upgrades the schema and only then fills the shared object. The open
 * functions must run before the connections are used.
 */
#include "app/Module1.h"

#include "platform/db/ConnectionText.h"
#include "platform/db/Errors.h"
#include "platform/sys/InstallConfig.h"
#include "platform/sys/ProgramFolder.h"
#include "schema/Schema.h"

namespace {

// Both objects are created on the first call and last until the program ends, so a reference taken
// earlier still names the shared connection after it is reopened.
db::Connection& sharedConnection(int which) {
    static db::Connection main;
    static db::Connection login;
    return which == 0 ? main : login;
}

// The old connection is dropped first and the new one moved in last, so a throw while composing,
// opening or upgrading leaves the target closed, never open on a half-upgraded database.
void openInto(db::Connection& target) {
    target = db::Connection();
    db::Connection opened = db::Connection::open(DbConnectionString());
    // A database made by an earlier set-up gains what the program now expects of it.
    setup::upgradeSchema(opened);
    target = std::move(opened);
}

} // namespace

QString DbConnectionString() {
    const QString folder = sys::programFolder();
    const sys::InstallConfig config = sys::InstallConfig::load(folder);
    return db::ConnectionText::compose(folder + QStringLiteral("/database/Tarvolin.mdb"),
                                       config.required(QLatin1String(sys::InstallConfig::DatabasePassword)));
}

db::Connection& MainConnection() {
    return sharedConnection(0);
}
db::Connection& LoginConnection() {
    return sharedConnection(1);
}

db::Recordset& LoginRecordset() {
    static db::Recordset records;
    return records;
}

void OpenMainConnection() {
    openInto(MainConnection());
}
void OpenLoginConnection() {
    openInto(LoginConnection());
}

// The month comes first: 5 March 2024 gives "#   03/05/2024  #". An invalid date is not rejected;
// its parts are all 0.
QString JetDateLiteral(QDate date) {
    const QString month = QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
    const QString day = QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("#   ") + month + QLatin1Char('/') + day + QLatin1Char('/') +
           QString::number(date.year()) + QStringLiteral("  #");
}

QString InstallationSetting(const char* key) {
    const QString name = QLatin1String(key);
    try {
        return sys::InstallConfig::load(sys::programFolder()).valueOrDefault(name);
    } catch (const sys::ConfigError&) {
        // Only a ConfigError leads to the default; other exceptions reach the caller.
        return sys::InstallConfig::defaultValue(name);
    }
}

QString InstitutionName() {
    try {
        return MainConnection()
            .scalar(QStringLiteral("SELECT KOOP_AD FROM TBLKOOPERATIF_TANIMLA WHERE ID = 1"))
            .toString();
    } catch (const db::Error& e) {
        // A database error is only logged, so callers cannot tell it from an empty name.
        qWarning("The institution record could not be read: %s", qPrintable(e.text()));
        return QString();
    }
}

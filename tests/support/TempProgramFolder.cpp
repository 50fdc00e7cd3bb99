/*
 * Gives a test its own installation and points the process-wide TARVOLIN_PROGRAM_FOLDER at it,
 * restoring the earlier state at the end. Fixtures that overlap must therefore end in reverse
 * order of their start.
 */
#include "tests/support/TempProgramFolder.h"

#include "platform/db/ConnectionText.h"
#include "platform/sys/InstallConfig.h"
#include "schema/Schema.h"

#include <stdexcept>

namespace testing_support {

TempProgramFolder::TempProgramFolder(const QString& user, const QString& password) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // An unset variable and an empty one both read as an empty array; only this flag distinguishes
    // them on restore.
    hadPrevious_ = qEnvironmentVariableIsSet("TARVOLIN_PROGRAM_FOLDER");
    previous_ = qgetenv("TARVOLIN_PROGRAM_FOLDER");
    setup::createInstallation(path(), user, password);
    // Set last: when the setup throws, the destructor does not run and could not restore the
    // variable.
    qputenv("TARVOLIN_PROGRAM_FOLDER", path().toUtf8());
}

TempProgramFolder::~TempProgramFolder() {
    if (hadPrevious_)
        qputenv("TARVOLIN_PROGRAM_FOLDER", previous_);
    else
        qunsetenv("TARVOLIN_PROGRAM_FOLDER");
}

QString TempProgramFolder::connectionText() const {
    const sys::InstallConfig config = sys::InstallConfig::load(path());
    return db::ConnectionText::compose(databaseFile(),
                                       config.value(QLatin1String(sys::InstallConfig::DatabasePassword)));
}

db::Connection TempProgramFolder::connect() const { return db::Connection::open(connectionText()); }

} // namespace testing_support

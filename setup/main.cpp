// tarvolin-setup: creates the note database and the installation settings of a program folder.
//
//   tarvolin-setup [PROGRAM_FOLDER]
//
// The folder defaults to the one that holds this program. The first login account's name and
// password are asked on the terminal, or taken from TARVOLIN_ADMIN_USER and TARVOLIN_ADMIN_PASSWORD.
// The institution's name, which every note prints as its payee, is asked on the terminal too (with
// an optional short name), or taken from TARVOLIN_INSTITUTION_NAME (and TARVOLIN_INSTITUTION_SHORT_NAME);
// it becomes row 1 of TBLKOOPERATIF_TANIMLA.
// An existing database is never touched; files an earlier database left beside it (its -wal, -shm or
// -journal) are moved aside, never deleted, and the user is told where they are.

#include "platform/db/Errors.h"
#include "platform/sys/InstallConfig.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Asks on the terminal. A secret answer is never echoed: the echo is off before the question shows,
// so that an answer typed the moment it shows is neither shown nor thrown away (switching the echo
// off discards what was typed before the question, as password prompts do).
QString ask(const char* prompt, bool secret) {
    termios old {};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (secret && tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    std::string line;
    const bool answered = static_cast<bool>(std::getline(std::cin, line));
    if (secret && tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fputs("\n", stderr);
    }
    // A terminal that ends gives no answer: asking again would never end.
    if (!answered)
        throw setup::SetupError(QStringLiteral("The terminal ended before the question was answered; nothing was changed."));
    return QString::fromStdString(line);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: tarvolin-setup [PROGRAM_FOLDER]\n");
        return 2;
    }
    const QString folder = QDir(args.size() == 2 ? args[1] : QCoreApplication::applicationDirPath()).absolutePath();

    QString user = qEnvironmentVariable("TARVOLIN_ADMIN_USER");
    QString password = qEnvironmentVariable("TARVOLIN_ADMIN_PASSWORD");
    setup::Institution institution{qEnvironmentVariable("TARVOLIN_INSTITUTION_NAME"),
                                   qEnvironmentVariable("TARVOLIN_INSTITUTION_SHORT_NAME")};
    try {
        if (QFileInfo::exists(folder + QStringLiteral("/database/Tarvolin.mdb")))
            throw setup::SetupError(QStringLiteral("The database '%1/database/Tarvolin.mdb' exists already; nothing was changed.").arg(folder));
        if (user.isEmpty() || password.isEmpty()) {
            if (!isatty(STDIN_FILENO))
                throw setup::SetupError(QStringLiteral(
                    "No terminal to ask for the first login account: set TARVOLIN_ADMIN_USER and TARVOLIN_ADMIN_PASSWORD."));
            std::fprintf(stderr, "Creating the Tarvolin Senet Takip database in %s\n", qPrintable(folder));
            while (user.trimmed().isEmpty())
                user = ask("First login account, user name: ", false);
            for (;;) {
                password = ask("Password: ", true);
                if (password.isEmpty())
                    continue;
                if (ask("Password again: ", true) == password)
                    break;
                std::fputs("The two passwords differ; once more.\n", stderr);
            }
        }
        if (institution.name.trimmed().isEmpty()) {
            if (!isatty(STDIN_FILENO))
                throw setup::SetupError(QStringLiteral(
                    "No terminal to ask for the institution's name: set TARVOLIN_INSTITUTION_NAME."));
            while (institution.name.trimmed().isEmpty())
                institution.name = ask("Institution's name (printed as the payee on every note): ", false);
            if (institution.shortName.isEmpty())
                institution.shortName = ask("Institution's short name (optional, Enter for none): ", false);
        }
        // Files an earlier database left (its -wal holds rows it committed) would pass into the new
        // database: they are kept, under names that say what they are, where the new one cannot read them.
        for (const QString& file : setup::leftOverDatabaseFiles(folder)) {
            const QString aside = setup::moveAsideLeftOverFile(file);
            std::fprintf(stderr,
                         "tarvolin-setup: '%s' was left over from an earlier database; it was moved aside, "
                         "unchanged, to '%s'.\n",
                         qPrintable(file), qPrintable(aside));
        }
        setup::createInstallation(folder, user, password, institution);
    } catch (const setup::SetupError& e) {
        std::fprintf(stderr, "tarvolin-setup: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const sys::ConfigError& e) {
        std::fprintf(stderr, "tarvolin-setup: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "tarvolin-setup: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "tarvolin-setup: created %s/database/Tarvolin.mdb and %s/Tarvolin.conf\n", qPrintable(folder),
                 qPrintable(folder));
    return 0;
}

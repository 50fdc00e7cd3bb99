// A process of its own that uses the program folder's database as the program does after a login, for
// the tests that put other programs beside it and kill it:
//
//   database-user        (the program folder is TARVOLIN_PROGRAM_FOLDER's, as for the program)
//
// It opens the login connection, checks the login table, opens the main connection and writes
// "ready". Then it reads commands, one a line, and answers each with one line:
//   card ID NAME   stores a debtor card through the note store: "saved", or "failed: <message>"
// It ends at the end of its input, or when it is killed.

#include "app/Module1.h"
#include "notes/store/NoteStore.h"
#include "platform/db/Errors.h"

#include <cstdio>
#include <iostream>
#include <QCoreApplication>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        OpenLoginConnection();
        LoginRecordset() = LoginConnection().query(QStringLiteral("SELECT * FROM Users WHERE UserID = 1"));
        OpenMainConnection();
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        if (words.size() != 3 || words[0] != QLatin1String("card")) {
            std::printf("failed: unknown command\n");
        } else {
            notes::DebtorCard card;
            card.id = words[1].toLongLong();
            card.texts[0] = words[2];
            try {
                notes::NoteStore(MainConnection()).saveDebtorCard(card);
                std::printf("saved\n");
            } catch (const std::exception& e) {
                std::printf("failed: %s\n", e.what());
            }
        }
        std::fflush(stdout);
    }
    return 0;
}

#pragma once
// A program folder of its own for one test: a temporary folder with a freshly set-up database and
// settings file, named by TARVOLIN_PROGRAM_FOLDER while the fixture lives.

#include "platform/db/Connection.h"

#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class TempProgramFolder {
public:
    // Sets up the database with one login account (`user`, `password`).
    explicit TempProgramFolder(const QString& user = QStringLiteral("admin"),
                               const QString& password = QStringLiteral("admin-secret"));
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString databaseFile() const { return path() + QStringLiteral("/database/Tarvolin.mdb"); }
    // The program's connection text for this folder.
    QString connectionText() const;
    // A new connection to this folder's database.
    db::Connection connect() const;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

} // namespace testing_support

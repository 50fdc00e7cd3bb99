#pragma once
// Where a window's file dialogs open: the folder the user last chose a file in through that window,
// at first the user's documents folder (the home folder when there is none). Never the process's
// working folder, which is wherever the program happened to be started.

#include <QString>

namespace report {

class FileFolder {
public:
    // The folder the next dialog opens in.
    QString path() const;
    // Notes the folder of a file the user chose (nothing for an empty path, as of a cancel).
    void remember(const QString& chosenFile);

private:
    QString last_;
};

} // namespace report

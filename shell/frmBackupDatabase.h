#pragma once
// The database backup dialog: copies the note database, whole and consistent as of the moment of the
// copy, to a folder and a file name the user chooses, then shows a short progress display and
// confirms the backup.
//
// The copy is made from the open database with SQLite's online backup into a temporary file that is
// renamed into place, so a backup file is always complete; an existing file of that name is replaced
// and the live database itself is never a target. A failure (a full disk, the file-size limit of the
// process among them) leaves no file of the backup behind, says what failed and ends the progress
// display of an earlier backup, so the success message always belongs to the last attempt. Each backup,
// a refused one too, first removes what the user's killed work left as far as its records prove it;
// no other file is ever touched (db::BackupTemporary, sys::removeProvedLeftovers).
//
// One shared instance (forms::shared<frmBackupDatabase>()); the accounts page shows it modally.
// "Kapat" unloads it.

#include <QDialog>
#include <QString>

class DriveList;
class FolderList;
class ProgressBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmBackupDatabase : public QDialog {
    Q_OBJECT
public:
    frmBackupDatabase();
    void formLoad();

    // The file the backup is written to: folder, "/", name and ".mdb".
    QString destination() const;
    // The progress count of the display (0 after each successful copy).
    qint16 progressCount() const { return count_; }

    void Drive_Change();
    void Dir_Click();
    void BackstageButton7_Click(); // "Yedek  Al"
    void timPrgBar_Timer();

    // Closing the dialog (Escape, the window's close box) unloads it as "Kapat" does.
    void reject() override;

private:
    DriveList* Drive;
    FolderList* Dir;
    QLineEdit* txtPath;            // destination folder
    QLineEdit* txtFile;            // destination file name without extension
    QPushButton* BackstageButton7; // "Yedek  Al"
    QPushButton* BackstageButton1; // "Kapat"
    ProgressBar* prgbar;
    QTimer* timPrgBar;
    QLabel* picture;

    void stopProgress();
    qint16 count_ = 0;
};

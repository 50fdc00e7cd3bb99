#pragma once
// The user accounts page: the backstage view's page under "Seçenekler". It lists the login accounts
// of the table Users, adds an account, changes an account's name and password, deletes an account,
// and opens the database backup dialog ("Yedek Al").
//
// Passwords never leave the database: the list does not load them and picking an account leaves the
// password box empty. Saving stores a new password as a hash; saving an existing account with an
// empty password box keeps its password. A new account needs a user name and a password; user names
// are unique without regard to case. "Sil" deletes the account of the selected row, never the last
// account nor the account in use.
//
// One shared instance (forms::shared<FrmYardım>()), loaded when the backstage view is first built and
// kept for the rest of the run.

#include "platform/commandbars/BackstageView.h"
#include "platform/commandbars/SkinFramework.h"

#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace grid {
class Grid;
}

class FrmYardım : public QWidget {
public:
    FrmYardım();
    void formLoad();

    // The handlers.
    void btnProtectDocument_Click();
    void Command1_Click(); // "Vazgeç"
    void Command4_Click(); // "Yeni"
    void Command2_Click(); // "Kaydet"
    void Command3_Click(); // "Sil"
    void Sg1_DblClick();
    void Timer1_Timer();
    void btnManageVersions_Click();

    // Refills the list from the table.
    void fillList();
    // The next free key into the key box.
    void nextKey();

private:
    QLineEdit* EC_BIL_KODU;                           // key of the account being edited (read-only)
    QLineEdit* Kullanici;                             // user name
    QLineEdit* Sifre;                                 // password
    grid::Grid* Sg1;                                  // the accounts
    QPushButton* Command4;                            // "Yeni"
    QPushButton* Command2;                            // "Kaydet"
    QPushButton* Command3;                            // "Sil"
    QPushButton* Command1;                            // "Vazgeç"
    commandbars::BackstageButton* btnProtectDocument; // "Kullanıcı  Tanımları": opens the editing panel
    commandbars::BackstageButton* btnCheckForIssues;  // "Kullanıcı Yetkileri": no action
    commandbars::BackstageButton* btnManageVersions;  // "Yedek Al": the backup dialog
    QWidget* PnlFrame1;                               // the editing panel
    QLabel* ShortcutCaption3;                         // its caption bar
    QGroupBox* GroupBox4;
    QLabel* picFile1;
    QFrame* fraCM; // the picture panel
    QLabel* picFile;
    QTimer* Timer1; // the count caption, every second
    QFrame* lblBackstageSeparator4;
    QStackedWidget* panels; // picture panel or editing panel
    commandbars::SkinFramework SkinFramework;

    // Says what failed (`what`), the cause and what the user can do.
    void warnOnFailure(const QString& what, const std::exception& e);
};

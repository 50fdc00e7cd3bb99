#pragma once
// The support page: the backstage view's page under "Yardım". It starts the remote-assistance
// program, opens three pages of the supplier's web site and an e-mail to the supplier, and shows the
// supplier's contact lines and the version of the command bars.
//
// The addresses, the contact lines and the support program are settings of the installation
// (Tarvolin.conf). Only http(s) addresses and plain e-mail addresses are handed to the desktop; the
// support program is started only from the program folder, and a missing one is reported.
//
// One shared instance (forms::shared<FrmYardımDestek>()), loaded when the backstage view is first
// built and kept for the rest of the run.

#include "platform/commandbars/BackstageView.h"
#include "platform/commandbars/SkinFramework.h"

#include <QWidget>

class QFrame;
class QLabel;

class FrmYardımDestek : public QWidget {
public:
    FrmYardımDestek();
    void formLoad();

    commandbars::BackstageButton* BackstageButton4; // "Yardım": no action
    commandbars::BackstageButton* BackstageButton1; // "Uzaktan Yardım"
    commandbars::BackstageButton* BackstageButton2; // the home page
    commandbars::BackstageButton* BackstageButton3; // "Tarvolin Referanslar"
    commandbars::BackstageButton* BackstageButton5; // "Yazılımlarımız"
    commandbars::BackstageButton* btnTab0;          // "Tarvolin Yazılıma E-mail Gönder"
    QLabel* lblVersion;
    QLabel* picAbout;
    QFrame* lblBackstageSeparator4;
    commandbars::SkinFramework SkinFramework;

    void BackstageButton1_Click(); // starts the support program
    void BackstageButton2_Click(); // the home page
    void BackstageButton3_Click(); // the references page
    void BackstageButton5_Click(); // the products page
    void btnTab_Click(int Index);  // e-mail

private:
    void openPage(const char* setting);
};

// Opens a new e-mail to `address` in the user's e-mail program. A refused address (anything but one
// plain address) or a desktop without an e-mail program does nothing visible.
void OpenMailTo(const QString& address);

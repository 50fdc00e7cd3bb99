#pragma once
// The lock window: shown modally by the main window's "Kitle"; the program stays locked until a user
// logs in again. A successful login closes it (with the fade-out). Its count of failed attempts goes
// on from one locking to the next, so its sixth failure ends the program.
//
// "Kitle" shows it with forms::shared<FrmGiris>().exec(): the access loads it afresh after the last
// login closed it, and exec() returns once a login has closed it again.

#include "shell/LoginWindow.h"

class FrmGiris : public LoginWindow {
    Q_OBJECT
public:
    FrmGiris();

    // The window class's count of failed attempts for the run.
    static quint8& FailedLoginCount();

protected:
    void loginSucceeded() override;
};

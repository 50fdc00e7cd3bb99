#pragma once
// The start-up login window. After a successful login it hides itself and stays loaded for the rest
// of the run: its user-name box holds the session's user name, which the main window shows.

#include "shell/LoginWindow.h"

class FrmGiris1 : public LoginWindow {
    Q_OBJECT
public:
    FrmGiris1();

    // The window class's count of failed attempts for the run.
    static quint8& FailedLoginCount();

protected:
    void loginSucceeded() override;
};

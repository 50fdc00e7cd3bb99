#include "shell/FrmGiris.h"

#include "platform/forms/SharedWindow.h"
#include "shell/FrmMenu1.h"

#include <QComboBox>

FrmGiris::FrmGiris() : LoginWindow(FailedLoginCount(), 50, 0) {
    setObjectName(QStringLiteral("FrmGiris"));
    setModal(true);
}

quint8& FrmGiris::FailedLoginCount() {
    static quint8 count = 0;
    return count;
}

void FrmGiris::loginSucceeded() {
    closeWithFade();
    FrmMenu1& menu = forms::shared<FrmMenu1>();
    // The user who unlocked the program is the session's user from now on.
    menu.setSessionUser(loggedInUserId(), userName());
    menu.show();
    menu.raise();
    menu.activateWindow();
}

#include "shell/FrmGiris.h"

#include "platform/forms/SharedWindow.h"
#include "shell/FrmMenu1.h"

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
    menu.show();
    menu.raise();
    menu.activateWindow();
}

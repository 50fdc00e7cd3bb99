#include "shell/FrmGiris1.h"

#include "platform/forms/SharedWindow.h"
#include "shell/FrmMenu1.h"

#include <QComboBox>

FrmGiris1::FrmGiris1() : LoginWindow(FailedLoginCount(), 5, 2) {
    setObjectName(QStringLiteral("FrmGiris1"));
}

quint8& FrmGiris1::FailedLoginCount() {
    static quint8 count = 0;
    return count;
}

void FrmGiris1::loginSucceeded() {
    hide();
    FrmMenu1& menu = forms::shared<FrmMenu1>();
    menu.setSessionUser(loggedInUserId(), cmbUser->currentText());
    menu.show();
}

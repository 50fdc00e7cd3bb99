#include "shell/FrmGiris1.h"

#include "platform/forms/ProgramEnd.h"
#include "platform/forms/SharedWindow.h"
#include "shell/FrmMenu1.h"
#include "shell/Main.h"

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
    FrmMenu1* menu = nullptr;
    try {
        menu = &forms::shared<FrmMenu1>();
    } catch (const std::exception& e) {
        // The main window cannot load (its database cannot be opened): one message, then the end.
        ShowStartFailure(e);
        forms::endProgram(1);
        return;
    }
    menu->setSessionUser(loggedInUserId(), userName());
    menu->show();
}

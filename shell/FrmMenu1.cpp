#include "shell/FrmMenu1.h"

#include "platform/forms/Placement.h"
#include "platform/forms/ProgramEnd.h"
#include "shell/Module1.h"

#include <QCloseEvent>

FrmMenu1::FrmMenu1() {
    setObjectName(QStringLiteral("FrmMenu1"));
    setWindowTitle(QStringLiteral("Tarvolin Senet Takip"));
    setCentralWidget(new QWidget(this));
    resize(1024, 700);
}

void FrmMenu1::formLoad() {
    forms::placeOnScreen(*this, 0.5, 0.5, 0.5, 0.5);
    OpenMainConnection();
}

void FrmMenu1::closeEvent(QCloseEvent* event) {
    event->accept();
    forms::endProgram(0);
}

/*
 * Builds the modal error dialog, a read-only message above three buttons. Each button stores its
 * number in GeriDonus and closes the dialog through accept(). The caller fills Text1, runs exec()
 * and then reads GeriDonus, because the result of exec() is the same for all three buttons.
 */
#include "app/FrmHata.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Without a parent the active window takes its place, so the dialog opens over the window in use;
// with no active window it has no parent.
FrmHata::FrmHata(QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), Text1(new QPlainTextEdit(this)),
      CmdTekrar(new QPushButton(QStringLiteral("Tekrar Dene"), this)),
      CmdAtla(new QPushButton(QStringLiteral("Atla"), this)),
      CmdCik(new QPushButton(QStringLiteral("Çık"), this)) {
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" - Hata"));
    setModal(true);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setMinimumSize(420, 90);
    CmdTekrar->setObjectName(QStringLiteral("CmdTekrar"));
    CmdAtla->setObjectName(QStringLiteral("CmdAtla"));
    CmdCik->setObjectName(QStringLiteral("CmdCik"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdTekrar);
    buttons->addWidget(CmdAtla);
    buttons->addWidget(CmdCik);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("İşlem sırasında bir hata oluştu:"), this));
    layout->addWidget(Text1, 1);
    layout->addLayout(buttons);

    auto choose = [this](int choice) {
        GeriDonus = choice;
        accept();
    };
    connect(CmdTekrar, &QPushButton::clicked, this, [choose] { choose(0); });
    connect(CmdAtla, &QPushButton::clicked, this, [choose] { choose(1); });
    connect(CmdCik, &QPushButton::clicked, this, [choose] { choose(2); });
    // As the default button it makes Enter give 2, the same choice as closing the dialog without a
    // button.
    CmdCik->setDefault(true);
}

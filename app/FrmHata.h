#pragma once
// The error dialog of the error log: the number and description of an error, and the user's choice
// of how the failing routine goes on.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class FrmHata : public QDialog {
    Q_OBJECT
public:
    explicit FrmHata(QWidget* parent = nullptr);

    QPlainTextEdit* Text1;  // the message
    QPushButton* CmdTekrar; // "Tekrar Dene": run the failing statement again (0)
    QPushButton* CmdAtla;   // "Atla": go on after it (1)
    QPushButton* CmdCik;    // "Çık": leave the failing routine (2)
    // The choice; closing the dialog otherwise leaves the routine.
    int GeriDonus = 2;
};

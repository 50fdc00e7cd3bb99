#pragma once
// The institution record: the name and contact data of the institution that runs the program, kept
// in row 1 of TBLKOOPERATIF_TANIMLA.
//
// One shared instance (forms::shared<FrmKoopTanıtım>()), created and loaded hidden by the first read
// of its box TxtKOOP_AD; the other windows read the institution name from that box. The load reads
// the row once; a missing row, Null columns or a database error leave the boxes at their design
// texts (the name is then empty). "Kaydet" writes the boxes back into the row (adding it when it is
// missing), "Kapat" unloads the window.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class FrmKoopTanıtım : public QWidget {
public:
    FrmKoopTanıtım();
    void formLoad();

    QTabWidget* TabControl1;
    QLineEdit* TxtID;           // key, design text "1"
    QLineEdit* TxtKISA_AD;      // short name
    QLineEdit* TxtKOOP_AD;      // institution name
    QLineEdit* TxtYETKILI_KISI; // responsible person
    QLineEdit* TxtTEL1;
    QLineEdit* TxtTEL2;
    QLineEdit* TxtFAX;
    QPlainTextEdit* TxtADRES;
    QLineEdit* TxtWEB;
    QLineEdit* TxtEMAIL;
    QPlainTextEdit* TxtNOT1;
    QPlainTextEdit* TxtNOT2;
    QPushButton* BackstageButton7; // "Kaydet"
    QPushButton* BackstageButton1; // "Kapat"

    // Save ("Kaydet").
    void Kaydet();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* label(const QString& caption, int x, int y, int w, QWidget* page);
};

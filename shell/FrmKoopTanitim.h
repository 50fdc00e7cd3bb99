#pragma once
// The institution record: the name and contact data of the institution that runs the program, kept
// in row 1 of TBLKOOPERATIF_TANIMLA.
//
// One shared instance (forms::shared<FrmKoopTanıtım>()). The load reads the row once; a missing row,
// Null columns or a database error leave the boxes at their design texts (the name is then empty).
// "Kaydet" writes the boxes back into the row (adding it when it is missing), "Kapat" unloads the
// window. Its boxes are its own; the institution name it shows is read through institutionName().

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

    // The institution name as its box shows it (KOOP_AD).
    QString institutionName() const;

    // Save ("Kaydet").
    void Kaydet();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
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

    QLabel* label(const QString& caption, int x, int y, int w, QWidget* page);
};

#pragma once
// The program's main window. Its load opens the main connection; closing it ends the program.

#include <QMainWindow>

class FrmMenu1 : public QMainWindow {
    Q_OBJECT
public:
    FrmMenu1();
    void formLoad();

protected:
    void closeEvent(QCloseEvent* event) override;
};

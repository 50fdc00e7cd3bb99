#pragma once
// The column chooser "Sütun Ayarları": lists the columns of a grid of the note form with a
// visibility box each; the user moves rows up and down, ticks or clears the boxes and confirms
// with "Tamam", which gives the grid's columns the list's order and visibility. "Çıkış" (or the
// close box) leaves the grid as it was. Nothing is stored beyond the grid's window.
//
// The list shows the columns in the order the grid shows them; its hidden column "No" keeps each
// column's place in the grid's column collection, which handlers read cells by and which never
// changes.

#include <QDialog>
#include <QPointer>

class QFrame;
class QPushButton;

namespace grid {
class Grid;
}

class FrmClmSet : public QDialog {
    Q_OBJECT
public:
    FrmClmSet();
    void formLoad();

    // Keeps the calling window's name and the grid, and lists the grid's columns.
    void DtSet(const QString& ProFormAd, grid::Grid* PrmDtObject);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CmdYuk_Click();
    void CmdAs_Click();
    void CmdTamam_Click();
    void moveRow(int step);
    int rowAtPosition(int position) const;

    QFrame* Frame1;
    grid::Grid* Dt1;       // "Sütun Adı", "Görüntüle", and the hidden "No"
    QPushButton* CmdYuk;   // "Yukarı Taşı"
    QPushButton* CmdAs;    // "Aşağı Taşı"
    QPushButton* CmdGor;   // "Göster"
    QPushButton* CmdGorme; // "Gizli"
    QPushButton* CmdTamam; // "Tamam"
    QPushButton* CmdKapat; // "Çıkış"

    QString ProFormAd;
    QPointer<grid::Grid> PrmDtObject;
};

// Shows the column chooser for `PrmDtObject` modally; returns when it closes. A failure ends it
// silently.
void ShowColumnSettings(const QString& ProFormAd, grid::Grid* PrmDtObject);

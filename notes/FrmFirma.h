#pragma once
// The company card ("Firma Hesapları"): the company record, the row of TBLFIRMA whose ID stands in
// the key box, with its province and district lists (TblIl, TblIlce) and its logo, the picture
// "Resimler/<key>.jpeg" in the program folder.
//
// One shared instance. The main window's "Yeni Kurum Kayıt" opens it with FrmFirma::ShowModal().
// Its load places it, fills the province list and shows the empty picture "Resimler/Bos.jpeg";
// each activation (see notes/FormActivation.h) loads the row of the key box into the boxes and the
// key's logo into the picture (VeriGetir). "Ekle" shows a chosen picture, "Temizle" the empty one;
// "Kaydet" stores every box into the row (adding it when it is missing, DURUM and UYARI untouched),
// then writes the shown picture as the key's logo in JPEG form, and closes the window; "Kapat"
// closes it without saving. A failed save is shown and leaves the window open with its contents.
//
// The key box takes only a positive whole number; the row and the logo file are found by that
// number. Pictures are read by their content, whatever their file name says.

#include "notes/store/NoteValues.h"

#include <array>
#include <functional>
#include <optional>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <utility>
#include <vector>

class DataCombo;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// A picture box that shows its picture stretched over its whole face.
class PictureBox : public QFrame {
public:
    explicit PictureBox(QWidget* parent = nullptr);
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// The open-file dialog of a window: a filter in the form "Text|*.a;*.b|Text|*.c" and the current
// file name, where the dialog starts and where it leaves the chosen file.
class CommonDialog {
public:
    QString Filter;
    QString FileName;

    // Shows the open-file dialog; true when the user chose a file (now FileName), false when the
    // user cancelled (FileName unchanged).
    bool ShowOpen(QWidget* parent);

    // The dialog's filter in the file dialog's own form: "Text (*.a *.A *.b *.B);;...". Patterns
    // match without regard to case, as they always did.
    QString fileDialogFilter() const;

    // Stands in for the user in tests: returns the chosen file, or the empty text for a cancel.
    std::function<QString(const CommonDialog&)> chooser;
};

class FrmFirma : public QDialog {
public:
    FrmFirma();
    void formLoad();

    // Loads the card and shows it modally; returns when it is closed. What the card's load throws
    // (the province list cannot be read) reaches the caller, and the card is then not shown.
    static void ShowModal();

    // Loads the row of the key box into the window: every box whose column is not Null, the
    // province and district, and the key's logo. A key with no row changes nothing.
    void VeriGetir();

    // The file dialog of "Ekle" (tests put their own chooser into it).
    CommonDialog cd;

    // The folder of the logos and of the empty picture.
    static QString picturesFolder();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The buttons' handlers.
    void Kaydet();
    void Kapat();
    void Ekle();
    void Temizle();

    QTabWidget* TabControl2; // "Genel Bilgileri"
    QTabWidget* TabControl3; // "İletişim Bilgileri", the contact tab control
    QTabWidget* TabControl5; // "Telefon Bilgileri", "Adres Bilgileri", "Fatura Bilgileri"
    QLineEdit* TXTBIL_KOD;   // the key, "1" when the window opens
    QLineEdit* CARI_ADI;
    QLineEdit* OZEL_KOD;
    QLineEdit* YETKILI;
    QLineEdit* TELEFON;
    QLineEdit* FAX;
    QLineEdit* CEP_TEL;
    QPlainTextEdit* ADRES;
    DataCombo* IL;
    DataCombo* ILCE;
    QLineEdit* E_MAIL;
    QLineEdit* WEB;
    QLineEdit* FATURA_UNVAN;
    QLineEdit* VERGI_DAIRE;
    QLineEdit* VERGI_NO;
    QPlainTextEdit* FATURA_ADRES;
    QPlainTextEdit* ACIKLAMA;
    QFrame* SSPanel1; // the logo panel
    PictureBox* picFile;
    QPushButton* Command1;         // "Ekle"
    QPushButton* Command2;         // "Temizle"
    QPushButton* BackstageButton7; // "Kaydet"
    QPushButton* BackstageButton1; // "Kapat"

    void IL_Change(int row);
    void ResimGetir();
    void BosResimGetir();
    bool loadPicture(const QString& path);
    // The key box's number; none when the box holds no positive whole number.
    std::optional<qint64> key() const;
    // The text boxes, each named by the column of the card it shows, in the order of the card's
    // texts (notes::CompanyCard::TextFields).
    std::array<QWidget*, notes::CompanyCard::TextCount> textBoxes() const;
    void showFailure(const QString& text);
    QLabel* caption(const QString& text, QWidget* buddy);
};

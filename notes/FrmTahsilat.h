#pragma once
// The collection dialog "Tahsilat": records one payment received from the note form's selected
// debtor. Loading proposes the next collection key and number (the largest stored ones plus one),
// today's date and the amount "0,00"; "Kaydet" stores the collection, refills the note form's
// collections grid, previews its receipt when "Makbuzu Yazdır" is ticked and closes; "İptal"
// closes without storing. It refuses to store a collection while the note form has no stored
// debtor selected.
//
// One shared instance (forms::shared<FrmTahsilat>()): a write into one of its boxes loads it first,
// so an amount the caller puts into TxtTutar before showing it stands. collectionSaved tells the
// caller which collection was stored.

#include <cstdint>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace notes {
class CurrencyEdit;
}

class FrmTahsilat : public QDialog {
    Q_OBJECT
public:
    FrmTahsilat();
    void formLoad();

    QLineEdit* TxtTahsilat_Numarasi;          // collection number
    QDateEdit* DateTimePicker1;               // date
    QLineEdit* Txt7;                          // currency, "TL"
    notes::CurrencyEdit* TxtTutar;            // amount
    QPlainTextEdit* TxtTahsilat_Not;          // remark
    QCheckBox* ChcYazdir;                     // "Makbuzu Yazdır", ticked
    QPushButton* Command10;                   // "Kaydet"
    QPushButton* Command9;                    // "İptal"
    QLineEdit* Odenen_TxtBil_Kod;             // key (hidden)
    QLineEdit* TxtYaz3;                       // amount in words (hidden)
    QLineEdit *Text4, *Text5, *Text6, *Text7; // the report runner's last four arguments (hidden)
    QLineEdit* ODEMEDURUMU;                   // hidden, "0"

    void Command10_Click();

signals:
    // A collection was stored under the key `id` with the number `number`.
    void collectionSaved(std::int64_t id, std::int64_t number);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

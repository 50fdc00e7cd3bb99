#pragma once
// The collection dialog "Tahsilat": records one payment received from the note form's selected
// debtor. Loading proposes the next collection key and number (the largest stored ones plus one),
// today's date and the amount "0,00"; "Kaydet" stores the collection, refills the note form's
// collections grid, previews its receipt when "Makbuzu Yazdır" is ticked and closes; "İptal"
// closes without storing. It refuses to store a collection while the note form has no stored
// debtor selected, or while the amount box holds no amount.
//
// A collection that pays a note (payNote) is stored together with the note's paid mark in one
// transaction, committed before the receipt preview opens: both are stored, or neither is and the
// dialog says so and stays open. Once the collection is stored the dialog closes, also when the note
// form's lists cannot be refreshed afterwards (it says so).
//
// One shared instance (forms::shared<FrmTahsilat>()): a write into one of its boxes loads it first,
// so an amount the caller puts into TxtTutar before showing it stands. collectionSaved tells the
// caller which collection was stored.

#include "notes/MdlSenet.h"

#include <cstdint>
#include <optional>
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

    // The collection about to be entered pays `note`: saving marks it paid along with the collection.
    void payNote(const notes::NoteKey& note) { paidNote_ = note; }

    void Command10_Click();

signals:
    // A collection was stored under the key `id` with the number `number`.
    void collectionSaved(std::int64_t id, std::int64_t number);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Stores the collection, and the paid mark of the note it pays, in one transaction.
    void storeCollection(std::int64_t debtor, std::int64_t key, std::int64_t number);

    std::optional<notes::NoteKey> paidNote_;
};

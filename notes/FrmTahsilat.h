#pragma once
// The collection dialog "Tahsilat": records one payment received from the debtor its caller names
// (setDebtor). Loading proposes the next collection key (NoteStore::nextCollectionKey), the next
// collection number (one above every number given so far, NoteStore::nextCollectionNumber), today's
// date and the amount "0,00"; "Kaydet" stores the collection, tells its caller (collectionSaved),
// previews its receipt when "Makbuzu Yazdır" is ticked and closes; "İptal" closes without storing. It
// refuses to store a collection for a debtor whose card is not stored, under a number given before
// (the numbers are one sequence for the installation, each given once; the focus goes to the number),
// or while the amount box holds no amount.
//
// A collection that pays a note (payNote) is stored together with the note's paid mark in one
// transaction, committed before the receipt preview opens: both are stored, or neither is and the
// dialog says so and stays open. Once the collection is stored the dialog closes.
//
// One shared instance (forms::shared<FrmTahsilat>()); what the caller gives it after the load stands
// when it is shown.

#include "notes/store/NoteValues.h"
#include "platform/db/Money.h"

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

    // The debtor the collection is for; without one the collection is not stored.
    void setDebtor(std::optional<std::int64_t> debtor) { debtor_ = debtor; }
    // The collection about to be entered pays `note`, whose amount and currency it proposes: saving
    // marks the note paid along with the collection.
    void payNote(const notes::NoteKey& note, db::Money amount, const QString& currency);

signals:
    // A collection was stored under the key `id` with the number `number`.
    void collectionSaved(std::int64_t id, std::int64_t number);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Command10_Click();

    QLineEdit* TxtTahsilat_Numarasi; // collection number
    QDateEdit* DateTimePicker1;      // date
    QLineEdit* Txt7;                 // currency, "TL"
    notes::CurrencyEdit* TxtTutar;   // amount
    QPlainTextEdit* TxtTahsilat_Not; // remark
    QCheckBox* ChcYazdir;            // "Makbuzu Yazdır", ticked
    QPushButton* Command10;          // "Kaydet"
    QPushButton* Command9;           // "İptal"

    // The key the collection is stored under, proposed when the window loads (the window's hidden
    // key box Odenen_TxtBil_Kod). Its amount in words is the store's to write.
    std::int64_t key_ = 0;
    std::optional<std::int64_t> debtor_;
    std::optional<notes::NoteKey> paidNote_;
};

#pragma once
// The note tables' rows as values: a debtor card, a note, a collection, the numbering settings, and
// the address of one stored note. The windows fill them from their boxes and show them as the note
// store reads them; the note store writes them.

#include "platform/db/Money.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <QDate>
#include <QString>
#include <QStringView>

namespace notes {

// A debtor card of TBLSENETKIMLIK: its key and its 26 texts, the empty text included.
struct DebtorCard {
    // The text columns after ID in the table's column order: borrower B_ADI … B_OZEL_KOD, first
    // guarantor K_ADI … K_VERGI_NO, second guarantor K1_ADI … K1_VERGI_NO.
    static constexpr std::size_t TextCount = 26;
    static constexpr std::array<QStringView, TextCount> TextFields = {
        u"B_ADI",           u"B_ADRES",         u"B_ADRES_DEVAMI", u"B_TC",       u"B_VERGI_DAIRESI",
        u"B_VERGI_NO",      u"B_TEL1",          u"B_TEL2",         u"B_EK_BILGI", u"B_OZEL_KOD",
        u"K_ADI",           u"K_ADRES",         u"K_ADRES_DEVAMI", u"K_TC",       u"K_TEL1",
        u"K_TEL2",          u"K_VERGI_DAIRESI", u"K_VERGI_NO",     u"K1_ADI",     u"K1_ADRES",
        u"K1_ADRES_DEVAMI", u"K1_TC",           u"K1_TEL1",        u"K1_TEL2",    u"K1_VERGI_DAIRESI",
        u"K1_VERGI_NO"};

    std::int64_t id = 0;
    std::array<QString, TextCount> texts; // in the order of TextFields

    // Whether the card names its borrower (B_ADI); the store keeps no card that does not.
    bool hasBorrower() const { return !texts[0].isEmpty(); }
};

// One promissory note of TBLSENETLER. Its amount in words is not a field: the store writes the words
// of `amount` in `currency` (PaddedWords, WordsPlace::Stored), so that they can never tell another
// amount.
struct Note {
    std::int64_t debtor = 0;         // GENEL_ID
    std::int64_t id = 0;             // ID: the note's place in its series, not unique
    std::int64_t tracking = 0;       // TAKIP_NO
    QDate noteDate;                  // SENET_THR
    QDate dueDate;                   // VEDE_THR
    QDate issueDate;                 // DUZENLEME_THR
    QString currency;                // PARA_BIRIMI
    db::Money amount;                // TUTAR
    QString remark;                  // Not
    QString place;                   // IL
    std::array<QString, 4> suffixes; // Com1 … Com4
    QString creditor;                // ALACAKLI
    std::int64_t seriesNumber = 1;   // Senet_No
};

// One collection (a payment received from a debtor) of TBLSENET_ODENEN; its words, as a note's, are
// written by the store.
struct Collection {
    std::int64_t id = 0;     // ID, the key
    std::int64_t number = 0; // TASILAT_NO, the number the user sees and the receipt prints
    std::int64_t debtor = 0; // GENEL_ID
    QDate date;              // ODEME_TARIH
    QString currency;        // PARA_BIRIMI
    db::Money amount;        // TUTAR
    QString remark;          // Not
};

// The numbering settings row of TBLSENET_AYAR.
struct NumberSettings {
    std::int64_t id = 1;         // ID
    std::int64_t tracking = 0;   // TAKIP_NO: where the series dialog starts its tracking numbers
    std::int64_t collection = 0; // TAHSILAT_NO: where the collection dialog starts its numbers
};

// A numbering settings row as the store reads it: a column without a value reads as none.
struct StoredNumberSettings {
    std::int64_t id = 1;
    std::optional<std::int64_t> tracking;   // TAKIP_NO
    std::optional<std::int64_t> collection; // TAHSILAT_NO
};

// A row of TBLTUTARYAZILI: the amount in words of a contract's notes in one currency.
struct ContractWords {
    std::int64_t id = 1; // ID
    QString currency;    // PARA_BIRIMI: the currency's code (CurrencyCode), empty for no notes
    db::Money total;     // not stored: the total the words tell
    QString words;       // TUTARYAZILI: one blank, the total in words naming the currency, one blank
};

// The company record of TBLFIRMA (the company card's row); its columns DURUM and UYARI are no part
// of it, neither read nor written. A text whose column holds no value reads as a null text.
struct CompanyCard {
    // The text columns the card's boxes show, each box named by its column, in the table's order.
    static constexpr std::size_t TextCount = 14;
    static constexpr std::array<QStringView, TextCount> TextFields = {
        u"OZEL_KOD", u"CARI_ADI", u"YETKILI", u"TELEFON",      u"FAX",         u"CEP_TEL",  u"ACIKLAMA",
        u"ADRES",    u"E_MAIL",   u"WEB",     u"FATURA_ADRES", u"VERGI_DAIRE", u"VERGI_NO", u"FATURA_UNVAN"};

    std::int64_t id = 0;                  // ID
    std::array<QString, TextCount> texts; // in the order of TextFields
    QString province;                     // IL: the province's name
    QString district;                     // ILCE: the district's name
};

// Exactly one stored note: its row identity (notes share IDs and tracking numbers) and its debtor.
struct NoteKey {
    std::int64_t row = 0;    // the database's row identity of the note
    std::int64_t debtor = 0; // GENEL_ID
};

// A note as the store reads it back: the note, where it is stored, and what its collection left on
// it. `note.debtor` is `key.debtor`.
struct StoredNote {
    NoteKey key;
    Note note;
    bool paid = false;                            // ODEME_DURUM
    std::optional<std::int64_t> collectionNumber; // TAHSILAT_NO: the collection that paid it, if any
};

// A note as the store writes a new one: unpaid, without a collection, at no place yet.
inline StoredNote NewNote(const Note& n) {
    return {{0, n.debtor}, n, false, std::nullopt};
}

} // namespace notes

#pragma once
// The note store: every read and write of the note tables — debtor cards (TBLSENETKIMLIK), notes
// (TBLSENETLER), collections (TBLSENET_ODENEN), the numbering settings (TBLSENET_AYAR), the
// contracts' amounts in words (TBLTUTARYAZILI) and the company record (TBLFIRMA) with the province
// and district lists it names — as functions on values, by the tables' columns of Columns.h. It
// proposes the next keys and numbers and gives the debtors' totals. The note windows call it and
// reach the database no other way; it uses no widget.
//
// Each operation runs in one transaction: it stores all it was given or nothing. What an operation
// refuses comes as a notes::StoreError (StoreErrors.h) whose sentence the window shows; a failure of
// the database comes as db::Error.

#include "notes/store/NoteValues.h"
#include "notes/store/StoredList.h"
#include "notes/store/Totals.h"
#include "platform/db/Connection.h"

#include <optional>
#include <vector>

namespace notes {

// What cancelling a note's collection did besides setting the note unpaid.
enum class CancelOutcome {
    CollectionDeleted,   // the note's collection was deleted
    NoCollection,        // the debtor has no collection of the note's number: nothing was deleted
    CollectionKept,      // other paid notes of the debtor name that collection: it was kept for them
    OneOfSeveralDeleted, // several collections of the debtor carry the number: only one was deleted
};

// The province and district a company card's lists have picked; none where the user picked none.
struct PickedPlace {
    std::optional<QString> province;
    std::optional<QString> district;
};

class NoteStore {
public:
    // The store writes through `connection` (a handle sharing the open database).
    explicit NoteStore(db::Connection connection);

    // Whether a debtor card is stored under `debtor`.
    bool isStoredDebtor(std::int64_t debtor);

    // --- Reads. Rows come by key, notes in the order they were stored. ------------------------
    // The first `limit` debtor cards.
    DebtorList debtors(int limit = 100);
    // The debtor cards whose borrower's name (B_ADI), identity number (B_TC) and special code
    // (B_OZEL_KOD) begin with the given texts, compared as Turkish text without regard to case; "%",
    // "_" and "\" in a text are taken literally. An empty text asks only that the column holds a value.
    DebtorList findDebtors(const QString& name, const QString& identity, const QString& code);
    // The debtor card stored under `debtor`, if any.
    std::optional<DebtorCard> debtorCard(std::int64_t debtor);
    // The debtor's notes, or only its unpaid ones.
    enum class Notes { All, Unpaid };
    NoteList notesOf(std::int64_t debtor, Notes which = Notes::All);
    // The debtor's collections.
    CollectionList collectionsOf(std::int64_t debtor);
    // The numbering settings row stored under `id`, if any.
    std::optional<StoredNumberSettings> settings(std::int64_t id = 1);
    // The debtor's totals in each currency (DebtorTotals).
    std::vector<CurrencyTotals> totalsOf(std::int64_t debtor);

    // --- Proposals: the largest stored value plus one (the key rule), nothing reserved. ----------
    // The key of a new debtor card; 1 while no card is stored.
    std::int64_t nextDebtorKey();
    // The key of a new collection; 1 while no collection is stored.
    std::int64_t nextCollectionKey();
    // The tracking number of the first note of a new series: one above the largest stored one, or
    // above the settings row's TAKIP_NO while no note is stored (0 without a value).
    std::int64_t nextTrackingNumber();

    // Adds the card, or overwrites the card stored under its key. A card whose borrower's name
    // (B_ADI) is empty is not stored: returns false.
    bool saveDebtorCard(const DebtorCard& card);

    // Adds the notes of a series, every one unpaid. Throws DebtorNotStored when a note's debtor card
    // is not stored.
    void storeSeries(const std::vector<Note>& series);

    // Adds the note, unpaid; or, given the stored note `stored` (one of the note's debtor), overwrites
    // that note's columns, a paid note staying paid with its collection (its ODEME_DURUM, TAHSILAT_NO
    // and `Not` are kept). Throws DebtorNotStored, NoteNotStored when the stored note is gone.
    void saveNote(const Note& note, const std::optional<NoteKey>& stored = std::nullopt);

    // The collection number to propose for the next collection: one above every number given so far,
    // to any debtor, those of deleted collections included (the largest stored TASILAT_NO, the largest
    // number a note names, and the settings row's TAHSILAT_NO, which every stored collection raises to
    // its number).
    std::int64_t nextCollectionNumber();

    // Adds the collection, or overwrites the collection of the same debtor stored under its key; when
    // it pays a note (`pays`), marks that note paid by it: ODEME_DURUM "1", `Not` "Tahsilat:" and the
    // number, TAHSILAT_NO the number. Raises the settings row's TAHSILAT_NO to the number when it is
    // below it. The numbers are one sequence for the installation: a stored collection keeps its own
    // number; any other number must be above every number given (nextCollectionNumber).
    // Throws DebtorNotStored; CollectionKeyTaken when the key is another debtor's collection's;
    // CollectionNumberInUse when the number was given before, to whichever debtor, deleted
    // collections included; NoteNotStored when the note to pay is gone.
    void storeCollection(const Collection& collection, const std::optional<NoteKey>& pays = std::nullopt);

    // Cancels the collection of a paid note: the note becomes unpaid with `Not` "Tahsilat Silindi"
    // (its TAHSILAT_NO stays) and its collection — the debtor's collection with the note's
    // TAHSILAT_NO, which no other collection can take (storeCollection) — is deleted,
    // unless other paid notes of the debtor name it. When stored data holds
    // several collections of the debtor with that number, only one is deleted, the note's own: the one
    // of the note's amount, the latest of them, while enough remain for the other notes that name the
    // number. Throws NoteNotStored, NoteNotPaid.
    CancelOutcome cancelCollection(const NoteKey& note);

    // Deletes the debtor's collection with key `id`; notes that name it keep their paid mark.
    void deleteCollection(std::int64_t debtor, std::int64_t id);

    // Deletes exactly one note; its collection stays.
    void deleteNote(const NoteKey& note);
    // Deletes every note of the debtor; the card and its collections stay.
    void deleteNotesOf(std::int64_t debtor);

    // Adds the settings row, or overwrites the row stored under its key. The collection number of
    // row 1 is a counter of the numbers given: throws CollectionCounterLowered when `settings` would
    // put it below the largest number given (a stored TASILAT_NO or the stored counter).
    void saveSettings(const NumberSettings& settings);

    // Makes TBLTUTARYAZILI hold the amounts in words of a contract of the debtor's notes in the paid
    // state `paid` (0 unpaid, 1 paid): one row per currency (Currency.h), ID 1 to n in the order of
    // DebtorTotals, PARA_BIRIMI the currency's code, TUTARYAZILI the words of that currency's total,
    // as the contract's statement (notes::ContractStatement) finds a note's row. Without notes, one
    // row ID 1 with empty words and an empty code. Returns the rows' totals and words, in that order
    // (none without notes).
    std::vector<ContractWords> fillContractWords(std::int64_t debtor, int paid);

    // --- The company record (CompanyCards.cpp). -------------------------------------------------
    // The company card stored under `id`, if any; a text whose column holds no value reads as a
    // null text.
    std::optional<CompanyCard> companyCard(std::int64_t id);
    // Adds the card, or overwrites the card stored under its key, its DURUM and UYARI kept. Its
    // province and district are those `picked` (the card's own are not read): a new card takes the
    // empty text for one not picked; a stored card keeps the stored name of one not picked (a name
    // the lists do not hold included), except that a district not picked goes when the province
    // changes.
    void saveCompanyCard(const CompanyCard& card, const PickedPlace& picked);
    // The provinces (Kod, Ad) and the districts (Kod, Ad) of the province with the code `province`.
    db::Recordset provinces();
    db::Recordset districtsOf(const db::Value& province);

private:
    void requireStoredDebtor(std::int64_t debtor);
    // The largest collection number given: the settings row's counter, the largest stored TASILAT_NO or
    // the largest number a note names.
    std::int64_t largestCollectionNumber();

    db::Connection db_;
};

} // namespace notes

#include "notes/store/NoteStore.h"

#include "notes/store/AmountInWords.h"
#include "notes/store/StoreErrors.h"

#include <set>

namespace notes {

namespace {

// Exactly the stored note, opened for update; no row when it is gone.
db::Recordset openNote(db::Connection& c, const NoteKey& note) {
    return c.openForUpdate(NoteTable().name(), QStringLiteral("rowid = ? AND GENEL_ID = ?"),
                           {WholeValue(note.row), WholeValue(note.debtor)});
}

// Sets the fields of an updatable row.
void setFields(db::Recordset& row, const db::Fields& fields) {
    for (const auto& [field, value] : fields)
        row.setValue(field, value);
}

// The paid mark of the note `row`, as a collection numbered `number` sets it (none: as a cancel
// clears it), with the remark that tells it.
void markPaid(db::Recordset& row, std::optional<std::int64_t> number) {
    StoredNote mark;
    mark.paid = number.has_value();
    mark.note.remark =
        number ? QStringLiteral("Tahsilat:") + QString::number(*number) : QStringLiteral("Tahsilat Silindi");
    mark.collectionNumber = number;
    if (number)
        setFields(row, NoteTable().fields(
                           mark, {NoteColumn::Paid, NoteColumn::Remark, NoteColumn::CollectionNumber}));
    else // the note keeps the number of the collection it had
        setFields(row, NoteTable().fields(mark, {NoteColumn::Paid, NoteColumn::Remark}));
    row.update();
}

} // namespace

NoteStore::NoteStore(db::Connection connection) : db_(std::move(connection)) {}

bool NoteStore::isStoredDebtor(std::int64_t debtor) {
    return db_.scalar(QStringLiteral("SELECT Count(*) FROM TBLSENETKIMLIK WHERE ID = ?"),
                      {WholeValue(debtor)})
               .toInt() > 0;
}

void NoteStore::requireStoredDebtor(std::int64_t debtor) {
    if (!isStoredDebtor(debtor))
        throw DebtorNotStored();
}

bool NoteStore::saveDebtorCard(const DebtorCard& card) {
    if (!card.hasBorrower())
        return false;
    const Table<DebtorCard>& table = DebtorTable();
    db::Transaction tx(db_);
    db_.upsertRow(table.name(), table.columnName(DebtorColumn::Id), WholeValue(card.id),
                  table.fieldsBut(card));
    tx.commit();
    return true;
}

void NoteStore::storeSeries(const std::vector<Note>& series) {
    db::Transaction tx(db_);
    std::set<std::int64_t> debtors;
    for (const Note& n : series)
        debtors.insert(n.debtor);
    for (const std::int64_t debtor : debtors)
        requireStoredDebtor(debtor);
    for (const Note& n : series)
        db_.insertRow(NoteTable().name(), NoteTable().fieldsBut(NewNote(n)));
    tx.commit();
}

void NoteStore::saveNote(const Note& note, const std::optional<NoteKey>& stored) {
    db::Transaction tx(db_);
    requireStoredDebtor(note.debtor);
    if (!stored) {
        db_.insertRow(NoteTable().name(), NoteTable().fieldsBut(NewNote(note)));
        tx.commit();
        return;
    }
    db::Recordset row = openNote(db_, {stored->row, note.debtor});
    if (row.isEmpty())
        throw NoteNotStored();
    // The note's columns; a paid note keeps its paid mark and the remark that tells it, and every
    // note the number of the collection it had.
    if (NoteList(row, NoteTable())[0].paid)
        setFields(row, NoteTable().fieldsBut(NewNote(note), {NoteColumn::Paid, NoteColumn::Remark,
                                                             NoteColumn::CollectionNumber}));
    else
        setFields(row, NoteTable().fieldsBut(NewNote(note), {NoteColumn::CollectionNumber}));
    row.update();
    tx.commit();
}

std::int64_t NoteStore::largestCollectionNumber() {
    // Every number given is at most the largest of: the counter, which every stored collection raises
    // to its number; the stored collections' numbers; the numbers that notes name (their collections
    // may be deleted). Numbers given before the counter kept count are known only so.
    const db::Value largest = db_.scalar(QStringLiteral(
        "SELECT Max(Coalesce((SELECT Max(TASILAT_NO) FROM TBLSENET_ODENEN), 0),"
        " Coalesce((SELECT Max(TAHSILAT_NO) FROM TBLSENETLER), 0),"
        " Coalesce((SELECT TAHSILAT_NO FROM TBLSENET_AYAR WHERE ID = 1), 0))"));
    return largest.isNull() ? 0 : largest.toInt();
}

std::int64_t NoteStore::nextCollectionNumber() {
    return largestCollectionNumber() + 1;
}

void NoteStore::storeCollection(const Collection& c, const std::optional<NoteKey>& pays) {
    db::Transaction tx(db_);
    requireStoredDebtor(c.debtor);
    // The key may name this debtor's collection (which is overwritten), never another debtor's.
    const db::Value owner =
        db_.scalar(QStringLiteral("SELECT GENEL_ID FROM TBLSENET_ODENEN WHERE ID = ?"), {WholeValue(c.id)});
    if (!owner.isNull() && owner.toInt() != c.debtor)
        throw CollectionKeyTaken();
    // The numbers are one sequence for the installation, each given once: a collection keeps its own
    // number when it is stored again; any other number must lie beyond every number given so far, to
    // whichever debtor, deleted collections included. So no other collection carries it, and no note
    // names it, and a cancel of the note it pays can only ever find this collection.
    const bool ownNumber =
        !owner.isNull() &&
        db_.scalar(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE ID = ? AND TASILAT_NO = ?"),
                   {WholeValue(c.id), WholeValue(c.number)})
                .toInt() > 0;
    if (!ownNumber) {
        const std::int64_t largest = largestCollectionNumber();
        if (c.number <= largest)
            throw CollectionNumberInUse(c.number, largest + 1);
    }
    db_.upsertRow(CollectionTable().name(), CollectionTable().columnName(CollectionColumn::Id),
                  WholeValue(c.id), CollectionTable().fieldsBut(c));
    // The counter of the numbers given follows the largest one; without a settings row, the row is
    // made for it.
    if (db_.execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAHSILAT_NO = ? WHERE ID = 1 AND "
                                   "(TAHSILAT_NO IS NULL OR TAHSILAT_NO < ?)"),
                    {WholeValue(c.number), WholeValue(c.number)}) == 0 &&
        db_.scalar(QStringLiteral("SELECT Count(*) FROM TBLSENET_AYAR WHERE ID = 1")).toInt() == 0)
        db_.insertRow(SettingsTable().name(), SettingsTable().fieldsBut({1, std::nullopt, c.number}));
    if (pays) {
        // The note paid is one of the collection's debtor.
        db::Recordset note = openNote(db_, {pays->row, c.debtor});
        if (note.isEmpty())
            throw NoteNotStored();
        markPaid(note, c.number);
    }
    tx.commit();
}

CancelOutcome NoteStore::cancelCollection(const NoteKey& key) {
    db::Transaction tx(db_);
    db::Recordset note = openNote(db_, key);
    if (note.isEmpty())
        throw NoteNotStored();
    const StoredNote stored = NoteList(note, NoteTable())[0];
    if (!stored.paid)
        throw NoteNotPaid();

    CancelOutcome outcome = CancelOutcome::NoCollection;
    if (stored.collectionNumber) {
        const db::Value number = WholeValue(*stored.collectionNumber);
        // The debtor's collections of that number, the note's own first: of the note's amount, then
        // the latest.
        const db::Recordset collections =
            db_.query(QStringLiteral("SELECT ID FROM TBLSENET_ODENEN WHERE GENEL_ID = ? AND TASILAT_NO = ? "
                                     "ORDER BY (TUTAR = ?) DESC, ID DESC"),
                      {WholeValue(key.debtor), number, stored.note.amount});
        // The other paid notes of the debtor that name the number keep a collection each.
        const std::int64_t others =
            db_.scalar(
                   QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE GENEL_ID = ? AND TAHSILAT_NO = ? "
                                  "AND ODEME_DURUM <> 0 AND rowid <> ?"),
                   {WholeValue(key.debtor), number, WholeValue(key.row)})
                .toInt();
        const std::int64_t count = collections.recordCount();
        if (count > 0 && count <= others) {
            outcome = CancelOutcome::CollectionKept;
        } else if (count > 0) {
            db_.execute(QStringLiteral("DELETE FROM TBLSENET_ODENEN WHERE GENEL_ID = ? AND ID = ?"),
                        {WholeValue(key.debtor), collections.valueAt(0, 0)});
            outcome = count == 1 ? CancelOutcome::CollectionDeleted : CancelOutcome::OneOfSeveralDeleted;
        }
    }
    markPaid(note, std::nullopt);
    tx.commit();
    return outcome;
}

void NoteStore::deleteCollection(std::int64_t debtor, std::int64_t id) {
    db::Transaction tx(db_);
    db_.execute(QStringLiteral("DELETE FROM TBLSENET_ODENEN WHERE GENEL_ID = ? AND ID = ?"),
                {WholeValue(debtor), WholeValue(id)});
    tx.commit();
}

void NoteStore::deleteNote(const NoteKey& note) {
    db::Transaction tx(db_);
    db_.execute(QStringLiteral("DELETE FROM TBLSENETLER WHERE rowid = ? AND GENEL_ID = ?"),
                {WholeValue(note.row), WholeValue(note.debtor)});
    tx.commit();
}

void NoteStore::deleteNotesOf(std::int64_t debtor) {
    db::Transaction tx(db_);
    db_.execute(QStringLiteral("DELETE FROM TBLSENETLER WHERE GENEL_ID = ?"), {WholeValue(debtor)});
    tx.commit();
}

void NoteStore::saveSettings(const NumberSettings& s) {
    db::Transaction tx(db_);
    if (s.id == 1) {
        const std::int64_t largest = largestCollectionNumber();
        if (s.collection < largest)
            throw CollectionCounterLowered(largest);
    }
    db_.upsertRow(SettingsTable().name(), SettingsTable().columnName(SettingsColumn::Id), WholeValue(s.id),
                  SettingsTable().fieldsBut({s.id, s.tracking, s.collection}));
    tx.commit();
}

std::vector<ContractWords> NoteStore::fillContractWords(std::int64_t debtor, int paid) {
    db::Transaction tx(db_);
    // The contract's notes' total in each currency: the unpaid ones, or the paid ones.
    std::vector<ContractWords> rows;
    for (const CurrencyTotals& t : DebtorTotals(db_, debtor)) {
        const int count = paid == 0 ? t.unpaidCount : t.noteCount - t.unpaidCount;
        if (count == 0)
            continue;
        ContractWords w;
        w.id = static_cast<std::int64_t>(rows.size()) + 1;
        w.currency = t.currency;
        w.total = paid == 0 ? t.unpaid : t.notes - t.unpaid;
        w.words = PaddedWords(w.total, w.currency, WordsPlace::Contract);
        rows.push_back(std::move(w));
    }
    db_.execute(QStringLiteral("DELETE FROM TBLTUTARYAZILI"));
    // Without notes, one row with empty words and an empty code.
    const std::vector<ContractWords> stored = rows.empty() ? std::vector<ContractWords>(1) : rows;
    for (const ContractWords& w : stored)
        db_.insertRow(ContractWordsTable().name(), ContractWordsTable().fieldsBut(w));
    tx.commit();
    return rows;
}

} // namespace notes

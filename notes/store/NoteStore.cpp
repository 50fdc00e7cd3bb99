#include "notes/store/NoteStore.h"

#include "notes/store/AmountInWords.h"
#include "notes/store/StoreErrors.h"
#include "notes/store/Totals.h"

#include <set>

namespace notes {

const std::array<QStringView, DebtorCard::TextCount> DebtorCard::TextFields = {
    u"B_ADI",           u"B_ADRES",         u"B_ADRES_DEVAMI", u"B_TC",       u"B_VERGI_DAIRESI",
    u"B_VERGI_NO",      u"B_TEL1",          u"B_TEL2",         u"B_EK_BILGI", u"B_OZEL_KOD",
    u"K_ADI",           u"K_ADRES",         u"K_ADRES_DEVAMI", u"K_TC",       u"K_TEL1",
    u"K_TEL2",          u"K_VERGI_DAIRESI", u"K_VERGI_NO",     u"K1_ADI",     u"K1_ADRES",
    u"K1_ADRES_DEVAMI", u"K1_TC",           u"K1_TEL1",        u"K1_TEL2",    u"K1_VERGI_DAIRESI",
    u"K1_VERGI_NO"};

std::optional<std::size_t> DebtorCard::fieldIndex(QStringView name) {
    for (std::size_t i = 0; i < TextFields.size(); ++i) {
        if (name.compare(TextFields[i], Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

namespace {

db::Value whole(std::int64_t n) {
    return db::Value(static_cast<long long>(n));
}

// A note's columns as every write stores them: written unpaid, with the words of its amount.
db::Fields noteFields(const Note& n) {
    return {{QStringLiteral("GENEL_ID"), whole(n.debtor)},
            {QStringLiteral("ID"), whole(n.id)},
            {QStringLiteral("TAKIP_NO"), whole(n.tracking)},
            {QStringLiteral("SENET_THR"), n.noteDate},
            {QStringLiteral("VEDE_THR"), n.dueDate},
            {QStringLiteral("PARA_BIRIMI"), n.currency},
            {QStringLiteral("TUTAR"), n.amount},
            {QStringLiteral("Not"), n.remark},
            {QStringLiteral("ODEME_DURUM"), QStringLiteral("0")},
            {QStringLiteral("TUTAR_YAZILI"), PaddedWords(n.amount, n.currency, WordsPlace::Stored)},
            {QStringLiteral("IL"), n.place},
            {QStringLiteral("Com1"), n.suffixes[0]},
            {QStringLiteral("Com2"), n.suffixes[1]},
            {QStringLiteral("Com3"), n.suffixes[2]},
            {QStringLiteral("Com4"), n.suffixes[3]},
            {QStringLiteral("DUZENLEME_THR"), n.issueDate},
            {QStringLiteral("ALACAKLI"), n.creditor},
            {QStringLiteral("Senet_No"), whole(n.seriesNumber)}};
}

// Exactly the stored note, opened for update; no row when it is gone.
db::Recordset openNote(db::Connection& c, const NoteKey& note) {
    return c.openForUpdate(QStringLiteral("TBLSENETLER"), QStringLiteral("rowid = ? AND GENEL_ID = ?"),
                           {whole(note.row), whole(note.debtor)});
}

} // namespace

NoteStore::NoteStore(db::Connection connection) : db_(std::move(connection)) {}

bool NoteStore::isStoredDebtor(std::int64_t debtor) {
    return db_.scalar(QStringLiteral("SELECT Count(*) FROM TBLSENETKIMLIK WHERE ID = ?"), {whole(debtor)})
               .toInt() > 0;
}

void NoteStore::requireStoredDebtor(std::int64_t debtor) {
    if (!isStoredDebtor(debtor))
        throw DebtorNotStored();
}

bool NoteStore::saveDebtorCard(const DebtorCard& card) {
    if (!card.hasBorrower())
        return false;
    db::Fields fields;
    fields.reserve(card.texts.size() + 1);
    fields.emplace_back(QStringLiteral("ID"), whole(card.id));
    for (size_t i = 0; i < card.texts.size(); ++i)
        fields.emplace_back(DebtorCard::TextFields[i].toString(), card.texts[i]);
    db::Transaction tx(db_);
    db_.upsertRow(QStringLiteral("TBLSENETKIMLIK"), QStringLiteral("ID"), whole(card.id), fields);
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
        db_.insertRow(QStringLiteral("TBLSENETLER"), noteFields(n));
    tx.commit();
}

void NoteStore::saveNote(const Note& note, const std::optional<NoteKey>& stored) {
    db::Transaction tx(db_);
    requireStoredDebtor(note.debtor);
    if (!stored) {
        db_.insertRow(QStringLiteral("TBLSENETLER"), noteFields(note));
        tx.commit();
        return;
    }
    db::Recordset row = openNote(db_, {stored->row, note.debtor});
    if (row.isEmpty())
        throw NoteNotStored();
    // A paid note keeps its paid mark and the number of its collection.
    const bool paid = row.value(u"ODEME_DURUM").toBool();
    for (const auto& [field, value] : noteFields(note)) {
        if (paid && (field == u"ODEME_DURUM" || field == u"Not"))
            continue;
        row.setValue(field, value);
    }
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
        db_.scalar(QStringLiteral("SELECT GENEL_ID FROM TBLSENET_ODENEN WHERE ID = ?"), {whole(c.id)});
    if (!owner.isNull() && owner.toInt() != c.debtor)
        throw CollectionKeyTaken();
    // The numbers are one sequence for the installation, each given once: a collection keeps its own
    // number when it is stored again; any other number must lie beyond every number given so far, to
    // whichever debtor, deleted collections included. So no other collection carries it, and no note
    // names it, and a cancel of the note it pays can only ever find this collection.
    const bool ownNumber =
        !owner.isNull() &&
        db_.scalar(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE ID = ? AND TASILAT_NO = ?"),
                   {whole(c.id), whole(c.number)})
                .toInt() > 0;
    if (!ownNumber) {
        const std::int64_t largest = largestCollectionNumber();
        if (c.number <= largest)
            throw CollectionNumberInUse(c.number, largest + 1);
    }
    db_.upsertRow(QStringLiteral("TBLSENET_ODENEN"), QStringLiteral("ID"), whole(c.id),
                  {{QStringLiteral("ID"), whole(c.id)},
                   {QStringLiteral("TASILAT_NO"), whole(c.number)},
                   {QStringLiteral("PARA_BIRIMI"), c.currency},
                   {QStringLiteral("ODEME_TARIH"), c.date},
                   {QStringLiteral("Not"), c.remark},
                   {QStringLiteral("TUTAR"), c.amount},
                   {QStringLiteral("GENEL_ID"), whole(c.debtor)},
                   {QStringLiteral("TUTARYAZILI"), PaddedWords(c.amount, c.currency, WordsPlace::Stored)}});
    // The counter of the numbers given follows the largest one; without a settings row, the row is
    // made for it.
    if (db_.execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAHSILAT_NO = ? WHERE ID = 1 AND "
                                   "(TAHSILAT_NO IS NULL OR TAHSILAT_NO < ?)"),
                    {whole(c.number), whole(c.number)}) == 0 &&
        db_.scalar(QStringLiteral("SELECT Count(*) FROM TBLSENET_AYAR WHERE ID = 1")).toInt() == 0)
        db_.insertRow(QStringLiteral("TBLSENET_AYAR"),
                      {{QStringLiteral("ID"), 1}, {QStringLiteral("TAHSILAT_NO"), whole(c.number)}});
    if (pays) {
        // The note paid is one of the collection's debtor.
        db::Recordset note = openNote(db_, {pays->row, c.debtor});
        if (note.isEmpty())
            throw NoteNotStored();
        note.setValue(u"ODEME_DURUM", QStringLiteral("1"));
        note.setValue(u"Not", QStringLiteral("Tahsilat:") + QString::number(c.number));
        note.setValue(u"TAHSILAT_NO", whole(c.number));
        note.update();
    }
    tx.commit();
}

CancelOutcome NoteStore::cancelCollection(const NoteKey& key) {
    db::Transaction tx(db_);
    db::Recordset note = openNote(db_, key);
    if (note.isEmpty())
        throw NoteNotStored();
    if (!note.value(u"ODEME_DURUM").toBool())
        throw NoteNotPaid();

    CancelOutcome outcome = CancelOutcome::NoCollection;
    const db::Value number = note.value(u"TAHSILAT_NO");
    if (!number.isNull()) {
        // The debtor's collections of that number, the note's own first: of the note's amount, then
        // the latest.
        const db::Recordset collections =
            db_.query(QStringLiteral("SELECT ID FROM TBLSENET_ODENEN WHERE GENEL_ID = ? AND TASILAT_NO = ? "
                                     "ORDER BY (TUTAR = ?) DESC, ID DESC"),
                      {whole(key.debtor), number, note.value(u"TUTAR")});
        // The other paid notes of the debtor that name the number keep a collection each.
        const std::int64_t others =
            db_.scalar(
                   QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE GENEL_ID = ? AND TAHSILAT_NO = ? "
                                  "AND ODEME_DURUM <> 0 AND rowid <> ?"),
                   {whole(key.debtor), number, whole(key.row)})
                .toInt();
        const std::int64_t count = collections.recordCount();
        if (count > 0 && count <= others) {
            outcome = CancelOutcome::CollectionKept;
        } else if (count > 0) {
            db_.execute(QStringLiteral("DELETE FROM TBLSENET_ODENEN WHERE GENEL_ID = ? AND ID = ?"),
                        {whole(key.debtor), collections.valueAt(0, 0)});
            outcome = count == 1 ? CancelOutcome::CollectionDeleted : CancelOutcome::OneOfSeveralDeleted;
        }
    }
    note.setValue(u"ODEME_DURUM", QStringLiteral("0"));
    note.setValue(u"Not", QStringLiteral("Tahsilat Silindi"));
    note.update();
    tx.commit();
    return outcome;
}

void NoteStore::deleteCollection(std::int64_t debtor, std::int64_t id) {
    db::Transaction tx(db_);
    db_.execute(QStringLiteral("DELETE FROM TBLSENET_ODENEN WHERE GENEL_ID = ? AND ID = ?"),
                {whole(debtor), whole(id)});
    tx.commit();
}

void NoteStore::deleteNote(const NoteKey& note) {
    db::Transaction tx(db_);
    db_.execute(QStringLiteral("DELETE FROM TBLSENETLER WHERE rowid = ? AND GENEL_ID = ?"),
                {whole(note.row), whole(note.debtor)});
    tx.commit();
}

void NoteStore::deleteNotesOf(std::int64_t debtor) {
    db::Transaction tx(db_);
    db_.execute(QStringLiteral("DELETE FROM TBLSENETLER WHERE GENEL_ID = ?"), {whole(debtor)});
    tx.commit();
}

void NoteStore::saveSettings(const NumberSettings& s) {
    db::Transaction tx(db_);
    if (s.id == 1) {
        const std::int64_t largest = largestCollectionNumber();
        if (s.collection < largest)
            throw CollectionCounterLowered(largest);
    }
    db_.upsertRow(QStringLiteral("TBLSENET_AYAR"), QStringLiteral("ID"), whole(s.id),
                  {{QStringLiteral("ID"), whole(s.id)},
                   {QStringLiteral("TAKIP_NO"), whole(s.tracking)},
                   {QStringLiteral("TAHSILAT_NO"), whole(s.collection)}});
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
        w.currency = t.currency;
        w.total = paid == 0 ? t.unpaid : t.notes - t.unpaid;
        w.words = PaddedWords(w.total, w.currency, WordsPlace::Contract);
        rows.push_back(std::move(w));
    }
    db_.execute(QStringLiteral("DELETE FROM TBLTUTARYAZILI"));
    if (rows.empty())
        db_.insertRow(QStringLiteral("TBLTUTARYAZILI"), {{QStringLiteral("ID"), 1},
                                                         {QStringLiteral("TUTARYAZILI"), QString()},
                                                         {QStringLiteral("PARA_BIRIMI"), QString()}});
    for (size_t i = 0; i < rows.size(); ++i)
        db_.insertRow(QStringLiteral("TBLTUTARYAZILI"),
                      {{QStringLiteral("ID"), static_cast<long long>(i + 1)},
                       {QStringLiteral("TUTARYAZILI"), rows[i].words},
                       {QStringLiteral("PARA_BIRIMI"), rows[i].currency}});
    tx.commit();
    return rows;
}

} // namespace notes

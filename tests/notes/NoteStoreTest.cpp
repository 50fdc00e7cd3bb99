// The note store on a real database without any window: series computed and stored whole or not
// at all, cards, single notes, collections with the paid mark of the note they pay, cancels,
// deletions and the numbering settings, each one transaction.

#include "notes/store/NoteStore.h"

#include "notes/store/Currency.h"
#include "notes/store/NoteSeries.h"
#include "notes/store/StoreErrors.h"
#include "notes/store/Totals.h"
#include "platform/db/Errors.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

using notes::Collection;
using notes::NoteKey;
using notes::NoteStore;

class Store : public ::testing::Test {
protected:
    Store() : db(folder.connect()), store(db) {}

    qint64 count(const QString& sql, const db::Params& params = {}) { return db.scalar(sql, params).toInt(); }

    void addDebtor(qint64 id, const QString& name = QStringLiteral("Ayşe Demir")) {
        db.insertRow(QStringLiteral("TBLSENETKIMLIK"),
                     {{QStringLiteral("ID"), id}, {QStringLiteral("B_ADI"), name}});
    }

    // A note of the debtor (ID 1 of a series), unpaid or paid by collection `paidBy`; its row identity.
    NoteKey addNote(qint64 debtor, qint64 tracking, qint64 amount,
                    std::optional<qint64> paidBy = std::nullopt) {
        db.insertRow(
            QStringLiteral("TBLSENETLER"),
            {{QStringLiteral("GENEL_ID"), debtor},
             {QStringLiteral("ID"), 1},
             {QStringLiteral("TAKIP_NO"), tracking},
             {QStringLiteral("PARA_BIRIMI"), QStringLiteral("TL")},
             {QStringLiteral("TUTAR"), db::Money::fromWhole(amount)},
             {QStringLiteral("ODEME_DURUM"), paidBy ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("TAHSILAT_NO"), paidBy ? db::Value(*paidBy) : db::Value()},
             {QStringLiteral("Not"), paidBy ? QStringLiteral("Tahsilat:%1").arg(*paidBy) : QString()}});
        return {db.scalar(QStringLiteral("SELECT Max(rowid) FROM TBLSENETLER")).toInt(), debtor};
    }

    void addCollection(qint64 debtor, qint64 id, qint64 number, qint64 amount) {
        db.insertRow(QStringLiteral("TBLSENET_ODENEN"),
                     {{QStringLiteral("GENEL_ID"), debtor},
                      {QStringLiteral("ID"), id},
                      {QStringLiteral("TASILAT_NO"), number},
                      {QStringLiteral("TUTAR"), db::Money::fromWhole(amount)}});
    }

    static Collection collection(qint64 debtor, qint64 id, qint64 number, qint64 amount) {
        Collection c;
        c.debtor = debtor;
        c.id = id;
        c.number = number;
        c.amount = db::Money::fromWhole(amount);
        c.currency = QStringLiteral("TL");
        c.date = QDate(2025, 3, 1);
        return c;
    }

    db::Value noteField(const NoteKey& note, const char* field) {
        return db.scalar(
            QStringLiteral("SELECT [%1] FROM TBLSENETLER WHERE rowid = ?").arg(QLatin1String(field)),
            {note.row});
    }

    // The database refuses every further change of a note.
    void refuseNoteWrites() {
        db.execute(QStringLiteral(
            "CREATE TRIGGER dolu BEFORE UPDATE ON TBLSENETLER BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    }

    testing_support::TempProgramFolder folder;
    db::Connection db;
    NoteStore store;
};

notes::SeriesTerms terms(qint64 total, int count, int days) {
    notes::SeriesTerms t;
    t.debtor = 1;
    t.firstTracking = 58;
    t.noteDate = QDate(2025, 3, 1);
    t.issueDate = QDate(2025, 2, 28);
    t.total = db::Money::fromUnits(total);
    t.count = count;
    t.intervalDays = days;
    t.currency = QStringLiteral("TL");
    t.place = QStringLiteral("SAMSUN");
    t.suffixes = {QStringLiteral("izin"), QStringLiteral("m"), QStringLiteral("m"), QStringLiteral("Malen")};
    t.creditor = QStringLiteral("Tarvolin Kooperatifi");
    return t;
}

TEST(Series, NotesFollowEachOtherWithWholeKurusAddingUpToTheTotal) {
    const std::vector<notes::Note> s = notes::PlanSeries(terms(10000000, 4, 30));
    ASSERT_EQ(s.size(), 4u);
    const QDate due[] = {QDate(2025, 3, 31), QDate(2025, 4, 30), QDate(2025, 5, 30), QDate(2025, 6, 29)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i].id, i + 1);
        EXPECT_EQ(s[i].seriesNumber, i + 1);
        EXPECT_EQ(s[i].tracking, 58 + i);
        EXPECT_EQ(s[i].noteDate, QDate(2025, 3, 1));
        EXPECT_EQ(s[i].dueDate, due[i]);
        EXPECT_EQ(s[i].amount, db::Money::fromWhole(250));
        EXPECT_EQ(s[i].suffixes[0], QStringLiteral("izin"));
    }
    const std::vector<notes::Note> uneven = notes::PlanSeries(terms(1000000, 3, 0));
    ASSERT_EQ(uneven.size(), 3u);
    EXPECT_EQ(uneven[0].amount, db::Money::fromUnits(333300));
    EXPECT_EQ(uneven[2].amount, db::Money::fromUnits(333400));
    EXPECT_EQ(uneven[2].dueDate, QDate(2025, 3, 1));
    EXPECT_TRUE(notes::PlanSeries(terms(1000000, 0, 30)).empty());
}

TEST(Series, ATotalThatLeavesANoteWithoutAKurusMakesNoSeries) {
    const std::pair<qint64, int> refused[] = {{0, 1}, {-50000, 2}, {200, 3}};
    for (const auto& [total, count] : refused)
        EXPECT_THROW(notes::PlanSeries(terms(total, count, 30)), notes::SeriesRefused) << total;
}

TEST_F(Store, ASeriesIsStoredWhollyOrNotAtAllAndOnlyForAStoredCard) {
    const std::vector<notes::Note> series = notes::PlanSeries(terms(10000000, 4, 30));
    EXPECT_THROW(store.storeSeries(series), notes::DebtorNotStored);
    addDebtor(1);
    db.execute(QStringLiteral("CREATE TRIGGER ucuncu BEFORE INSERT ON TBLSENETLER WHEN NEW.ID = 3 "
                              "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    EXPECT_THROW(store.storeSeries(series), db::Error);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")), 0);
    db.execute(QStringLiteral("DROP TRIGGER ucuncu"));
    store.storeSeries(series);
    db::Recordset rows = db.query(QStringLiteral("SELECT * FROM TBLSENETLER ORDER BY ID"));
    ASSERT_EQ(rows.recordCount(), 4);
    rows.setPosition(3);
    EXPECT_EQ(rows.value(u"TAKIP_NO").toInt(), 61);
    EXPECT_EQ(rows.value(u"VEDE_THR").toDate(), QDate(2025, 6, 29));
    EXPECT_EQ(rows.value(u"DUZENLEME_THR").toDate(), QDate(2025, 2, 28));
    EXPECT_EQ(rows.value(u"TUTAR_YAZILI").toString(), QStringLiteral("  İkiYüzElli.TL "));
    EXPECT_EQ(rows.value(u"ODEME_DURUM").toInt(), 0);
    EXPECT_TRUE(rows.value(u"TAHSILAT_NO").isNull());
    EXPECT_EQ(rows.value(u"Com4").toString(), QStringLiteral("Malen"));
    EXPECT_EQ(rows.value(u"ALACAKLI").toString(), QStringLiteral("Tarvolin Kooperatifi"));
}

TEST_F(Store, ACardIsAddedOrOverwrittenButNeverWithoutAName) {
    notes::DebtorCard card;
    card.id = 4;
    card.texts[0] = QStringLiteral("Şükrü Işıkoğlu");
    card.texts[25] = QStringLiteral("987");
    EXPECT_TRUE(store.saveDebtorCard(card));
    card.texts[0] = QStringLiteral("Şükrü Işık");
    EXPECT_TRUE(store.saveDebtorCard(card));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETKIMLIK")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT B_ADI FROM TBLSENETKIMLIK WHERE ID = 4")).toString(),
              QStringLiteral("Şükrü Işık"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT K1_VERGI_NO FROM TBLSENETKIMLIK WHERE ID = 4")).toString(),
              QStringLiteral("987"));
    card.id = 5;
    card.texts[0].clear();
    EXPECT_FALSE(store.saveDebtorCard(card));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETKIMLIK")), 1);
}

TEST_F(Store, ACollectionAndThePaidMarkOfItsNoteAreStoredTogether) {
    addDebtor(1);
    const NoteKey note = addNote(1, 10, 250);
    EXPECT_THROW(store.storeCollection(collection(2, 1, 7, 250), note), notes::DebtorNotStored);
    refuseNoteWrites();
    EXPECT_THROW(store.storeCollection(collection(1, 1, 7, 250), note), db::Error);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 0);
    db.execute(QStringLiteral("DROP TRIGGER dolu"));

    store.storeCollection(collection(1, 1, 7, 250), note);
    EXPECT_EQ(noteField(note, "ODEME_DURUM").toInt(), 1);
    EXPECT_EQ(noteField(note, "Not").toString(), QStringLiteral("Tahsilat:7"));
    EXPECT_EQ(noteField(note, "TAHSILAT_NO").toInt(), 7);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TUTARYAZILI FROM TBLSENET_ODENEN WHERE ID = 1")).toString(),
              QStringLiteral("  İkiYüzElli.TL "));
    // A note that is gone is not marked, and its collection is not stored either.
    db.execute(QStringLiteral("DELETE FROM TBLSENETLER"));
    EXPECT_THROW(store.storeCollection(collection(1, 2, 8, 10), note), notes::NoteNotStored);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 1);
}

TEST_F(Store, CancellingACollectionSetsTheNoteUnpaidAndDeletesItsCollectionTogether) {
    addDebtor(1);
    const NoteKey note = addNote(1, 10, 250, 7);
    addCollection(1, 1, 7, 250);
    EXPECT_THROW(store.cancelCollection(addNote(1, 11, 100)), notes::NoteNotPaid);
    refuseNoteWrites();
    EXPECT_THROW(store.cancelCollection(note), db::Error);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 1);
    db.execute(QStringLiteral("DROP TRIGGER dolu"));
    EXPECT_EQ(store.cancelCollection(note), notes::CancelOutcome::CollectionDeleted);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 0);
    EXPECT_EQ(noteField(note, "ODEME_DURUM").toInt(), 0);
    EXPECT_EQ(noteField(note, "Not").toString(), QStringLiteral("Tahsilat Silindi"));
    EXPECT_EQ(noteField(note, "TAHSILAT_NO").toInt(), 7);
}

// The numbers are one sequence for the installation: a number given to one debtor's collection, or
// to a collection deleted since, is not given again; a collection keeps its own number.
TEST_F(Store, ACollectionNumberIsGivenOnceWhateverTheDebtorDeletedCollectionsIncluded) {
    addDebtor(1);
    addDebtor(2);
    const NoteKey note = addNote(2, 10, 50);
    db.execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAHSILAT_NO = 0 WHERE ID = 1"));
    store.storeCollection(collection(1, 1, 1, 100));
    store.storeCollection(collection(1, 2, 5, 100));
    store.deleteCollection(1, 2);
    ASSERT_EQ(store.nextCollectionNumber(), 6);
    // The first debtor's number, a deleted collection's number, one never given below the largest, and
    // no number at all: each refused, naming the next free number; the note stays unpaid.
    for (const qint64 number : {1, 5, 3, 0, -1}) {
        SCOPED_TRACE(number);
        try {
            store.storeCollection(collection(2, 3, number, 50), note);
            ADD_FAILURE() << "stored";
        } catch (const notes::CollectionNumberInUse& e) {
            EXPECT_EQ(e.next(), 6);
            EXPECT_EQ(e.message(), QStringLiteral("%1 numaralı tahsilat numarası daha önce verilmiş; bir "
                                                  "tahsilat numarası yalnız bir kez verilir. Sıradaki boş "
                                                  "numara: 6.")
                                       .arg(number));
        }
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE GENEL_ID = 2")), 0);
        EXPECT_EQ(noteField(note, "ODEME_DURUM").toInt(), 0);
    }
    store.storeCollection(collection(2, 3, 6, 50), note);
    EXPECT_EQ(noteField(note, "TAHSILAT_NO").toInt(), 6);
    // A collection stored again keeps its number; it may not take another one given before.
    store.storeCollection(collection(1, 1, 1, 120));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TUTAR FROM TBLSENET_ODENEN WHERE ID = 1")).toMoney(),
              db::Money::fromWhole(120));
    EXPECT_THROW(store.storeCollection(collection(1, 1, 5, 120)), notes::CollectionNumberInUse);
    EXPECT_THROW(store.storeCollection(collection(2, 3, 1, 50)), notes::CollectionNumberInUse);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TASILAT_NO FROM TBLSENET_ODENEN WHERE ID = 1")).toInt(), 1);
    // Where the counter was never kept, the stored rows are what is known: the numbers that notes name
    // count too.
    db.execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAHSILAT_NO = 0"));
    db.execute(QStringLiteral("UPDATE TBLSENETLER SET TAHSILAT_NO = 9"));
    EXPECT_EQ(store.nextCollectionNumber(), 10);
    EXPECT_THROW(store.storeCollection(collection(1, 4, 8, 10)), notes::CollectionNumberInUse);
    store.storeCollection(collection(1, 4, 10, 10));
}

// A cancel takes the note's own collection only, and never one that another paid note still names.
TEST_F(Store, ACancelNeverTakesACollectionThatAnotherNoteStillNames) {
    struct Case {
        const char* name;
        std::vector<std::pair<qint64, qint64>> collections; // ID and amount, all numbered 7
        bool otherNoteNamesIt;
        notes::CancelOutcome outcome;
        std::vector<qint64> remaining; // the debtor's collection IDs afterwards
    };
    using O = notes::CancelOutcome;
    const Case cases[] = {
        {"its own collection", {{1, 250}}, false, O::CollectionDeleted, {}},
        {"a collection another note names", {{1, 100}}, true, O::CollectionKept, {1}},
        {"the number twice, another note names it", {{1, 100}, {2, 250}}, true, O::OneOfSeveralDeleted, {1}},
        {"the number twice, the note's own the earlier",
         {{1, 250}, {2, 100}},
         true,
         O::OneOfSeveralDeleted,
         {2}},
        {"the number twice, no other note", {{1, 250}, {2, 250}}, false, O::OneOfSeveralDeleted, {1}},
        {"no collection of the number", {}, false, O::NoCollection, {}},
    };
    addDebtor(1);
    addDebtor(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute(QStringLiteral("DELETE FROM TBLSENETLER"));
        db.execute(QStringLiteral("DELETE FROM TBLSENET_ODENEN"));
        addCollection(2, 9, 7, 250); // another debtor's collection of the same number
        for (const auto& [id, amount] : c.collections)
            addCollection(1, id, 7, amount);
        const NoteKey other =
            addNote(1, 10, 100, c.otherNoteNamesIt ? std::optional<qint64>(7) : std::nullopt);
        const NoteKey note = addNote(1, 11, 250, 7);
        EXPECT_EQ(store.cancelCollection(note), c.outcome);
        std::vector<qint64> remaining;
        const db::Recordset rows =
            db.query(QStringLiteral("SELECT ID FROM TBLSENET_ODENEN WHERE GENEL_ID = 1 ORDER BY ID"));
        for (int r = 0; r < rows.recordCount(); ++r)
            remaining.push_back(rows.valueAt(r, 0).toInt());
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE GENEL_ID = 2")), 1);
        EXPECT_EQ(noteField(note, "ODEME_DURUM").toInt(), 0);
        EXPECT_EQ(noteField(other, "ODEME_DURUM").toInt(), c.otherNoteNamesIt ? 1 : 0);
    }
}

TEST_F(Store, DeletionsNameOneNoteOneDebtorOrOneCollection) {
    addDebtor(1);
    addDebtor(2);
    const NoteKey first = addNote(1, 11, 100);
    const NoteKey twin = addNote(1, 11, 200); // the same tracking number
    addNote(2, 20, 300);
    addCollection(1, 1, 5, 100);
    addCollection(2, 2, 5, 100);
    store.deleteNote(first);
    EXPECT_TRUE(noteField(first, "TUTAR").isNull());
    EXPECT_FALSE(noteField(twin, "TUTAR").isNull());
    store.deleteNotesOf(1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")), 1);
    store.deleteCollection(1, 2); // collection 2 is not debtor 1's
    store.deleteCollection(1, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETKIMLIK")), 2);
}

// A promissory note is a legal document: its amount in words names its own currency.
TEST_F(Store, NotesAndCollectionsStoreTheirWordsInTheirOwnCurrency) {
    addDebtor(1);
    notes::SeriesTerms t = terms(5000000, 1, 30);
    t.currency = QStringLiteral("USD");
    store.storeSeries(notes::PlanSeries(t));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TUTAR_YAZILI FROM TBLSENETLER")).toString(),
              QStringLiteral("  BeşYüz.USD "));
    Collection c = collection(1, 1, 5, 0);
    c.amount = db::Money::fromUnits(1205000);
    c.currency = QStringLiteral("EUR");
    store.storeCollection(c);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TUTARYAZILI FROM TBLSENET_ODENEN")).toString(),
              QStringLiteral("  YüzYirmi.EUR Elli/100.EUR "));
}

// The contracts' words: one row per currency, never a sum across currencies.
TEST_F(Store, AContractsWordsNameEachCurrencysTotal) {
    addDebtor(1);
    addDebtor(2);
    const std::pair<const char*, qint64> notesOfDebtor1[] = {{"TL", 100},  {" TL", 200}, {"USD", 500},
                                                             {"USD ", 20}, {"EUR", 7},   {"", 30},
                                                             {"tl", 20}};
    for (const auto& [currency, amount] : notesOfDebtor1) {
        addNote(1, 1, amount);
        db.execute(
            QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = ? WHERE rowid = (SELECT Max(rowid) FROM "
                           "TBLSENETLER)"),
            {QString::fromUtf8(currency)});
    }
    addNote(1, 2, 1000, 4); // paid: not in a contract of unpaid notes
    addNote(2, 3, 9000);    // another debtor's
    const std::vector<notes::ContractWords> words = store.fillContractWords(1, 0);
    ASSERT_EQ(words.size(), 3u);
    db::Recordset rows =
        db.query(QStringLiteral("SELECT ID, PARA_BIRIMI, TUTARYAZILI FROM TBLTUTARYAZILI ORDER BY ID"));
    // "TL", " TL", "tl" and the blank code are one currency, the Turkish lira, listed first.
    const std::tuple<int, const char*, const char*> expected[] = {
        {1, "TL", " ÜçYüzElli.TL "}, {2, "EUR", " Yedi.EUR "}, {3, "USD", " BeşYüzYirmi.USD "}};
    ASSERT_EQ(rows.recordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const auto& [id, currency, text] = expected[r];
        EXPECT_EQ(rows.valueAt(r, 0).toInt(), id);
        EXPECT_EQ(rows.valueAt(r, 1).toString(), QString::fromUtf8(currency));
        EXPECT_EQ(rows.valueAt(r, 2).toString(), QString::fromUtf8(text));
        EXPECT_EQ(words[r].words, QString::fromUtf8(text));
    }
    EXPECT_EQ(words[0].total, db::Money::fromWhole(350));

    // Without notes: one row with empty words.
    EXPECT_TRUE(store.fillContractWords(1, 1).size() == 1); // the one paid note, in TL
    EXPECT_TRUE(store.fillContractWords(3, 0).empty());
    rows = db.query(QStringLiteral("SELECT ID, PARA_BIRIMI, TUTARYAZILI FROM TBLTUTARYAZILI"));
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.valueAt(0, 0).toInt(), 1);
    EXPECT_EQ(rows.valueAt(0, 1).toString(), QString());
    EXPECT_EQ(rows.valueAt(0, 2).toString(), QString());
}

// A number given once is never proposed again, also after its collection was deleted; the settings
// cannot take the counter back.
TEST_F(Store, CollectionNumbersOnlyGrowDeletedCollectionsIncluded) {
    addDebtor(1);
    db.execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAHSILAT_NO = 3 WHERE ID = 1"));
    EXPECT_EQ(store.nextCollectionNumber(), 4); // no collection yet: the setting plus one
    store.storeCollection(collection(1, 1, 4, 100));
    EXPECT_EQ(store.nextCollectionNumber(), 5);
    store.deleteCollection(1, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 0);
    EXPECT_EQ(store.nextCollectionNumber(), 5);
    EXPECT_THROW(store.saveSettings({1, 0, 3}), notes::CollectionCounterLowered);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TAHSILAT_NO FROM TBLSENET_AYAR WHERE ID = 1")).toInt(), 4);
    store.saveSettings({1, 0, 10});
    EXPECT_EQ(store.nextCollectionNumber(), 11);
    // A database without a settings row gets one for the counter.
    db.execute(QStringLiteral("DELETE FROM TBLSENET_AYAR"));
    store.storeCollection(collection(1, 2, 12, 100));
    store.deleteCollection(1, 2);
    EXPECT_EQ(store.nextCollectionNumber(), 13);
}

// The store keeps its rules whoever calls it: a key of another debtor's collection is refused, and a
// number that a note names stays that note's, also when its collection was deleted.
TEST_F(Store, ACollectionTakesNeitherAnotherDebtorsKeyNorANumberANoteNames) {
    addDebtor(1);
    addDebtor(2);
    store.storeCollection(collection(2, 1, 1, 100));
    EXPECT_THROW(store.storeCollection(collection(1, 1, 2, 50)), notes::CollectionKeyTaken);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT GENEL_ID FROM TBLSENET_ODENEN WHERE ID = 1")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TUTAR FROM TBLSENET_ODENEN WHERE ID = 1")).toMoney(),
              db::Money::fromWhole(100));

    // Note 4 paid by collection 3, whose row was deleted since: the note still names 3.
    const NoteKey paid = addNote(1, 4, 250, 3);
    EXPECT_THROW(store.storeCollection(collection(1, 2, 3, 50)), notes::CollectionNumberInUse);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE GENEL_ID = 1")), 0);
    // The note's cancel finds no collection of its number, and deletes nothing.
    store.storeCollection(collection(1, 2, 5, 50));
    EXPECT_EQ(store.cancelCollection(paid), notes::CancelOutcome::NoCollection);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE GENEL_ID = 1")), 1);
    // Paying that same note again gives it a new number: the old one was given.
    EXPECT_THROW(store.storeCollection(collection(1, 3, 3, 250), paid), notes::CollectionNumberInUse);
    store.storeCollection(collection(1, 3, 6, 250), paid);
    EXPECT_EQ(noteField(paid, "TAHSILAT_NO").toInt(), 6);
}

// Saving a note addresses exactly that note (notes of two series share debtor and ID) and keeps a
// paid note paid with its collection.
TEST_F(Store, SavingANoteKeepsItsPaidMarkAndTouchesNoOtherNote) {
    addDebtor(1);
    const NoteKey paid = addNote(1, 10, 250, 7);
    const NoteKey twin = addNote(1, 20, 300); // ID 1 as well, of another series
    notes::Note edited;
    edited.debtor = 1;
    edited.id = 1;
    edited.tracking = 10;
    edited.amount = db::Money::fromWhole(260);
    edited.currency = QStringLiteral("TL");
    edited.remark = QStringLiteral("düzeltildi");
    store.saveNote(edited, paid);
    EXPECT_EQ(noteField(paid, "TUTAR").toMoney(), db::Money::fromWhole(260));
    EXPECT_EQ(noteField(paid, "ODEME_DURUM").toInt(), 1);
    EXPECT_EQ(noteField(paid, "TAHSILAT_NO").toInt(), 7);
    EXPECT_EQ(noteField(paid, "Not").toString(), QStringLiteral("Tahsilat:7"));
    EXPECT_EQ(noteField(twin, "TUTAR").toMoney(), db::Money::fromWhole(300));
    EXPECT_EQ(noteField(twin, "TAKIP_NO").toInt(), 20);
    // An unpaid note takes the remark; a new note is added unpaid; a note of another debtor is not found.
    store.saveNote(edited, twin);
    EXPECT_EQ(noteField(twin, "Not").toString(), QStringLiteral("düzeltildi"));
    store.saveNote(edited);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")), 3);
    addDebtor(2);
    edited.debtor = 2;
    EXPECT_THROW(store.saveNote(edited, twin), notes::NoteNotStored);
}

TEST_F(Store, SettingsAreWrittenUnderTheirKey) {
    store.saveSettings({1, 500, 60});
    store.saveSettings({2, 7, 8});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TAKIP_NO FROM TBLSENET_AYAR WHERE ID = 1")).toInt(), 500);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TAHSILAT_NO FROM TBLSENET_AYAR WHERE ID = 1")).toInt(), 60);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_AYAR")), 2);
}

} // namespace

namespace {

// One rule for currency codes, in C++ and in SQL alike: trimmed of every blank, in Latin capitals
// whatever the case typed, blank and "TL" the lira.
TEST(CurrencyCode, OneCodeWhateverItsBlanksAndCaseInCppAndSql) {
    testing_support::TempProgramFolder folder;
    db::Connection db = folder.connect();
    const std::pair<db::Value, const char*> cases[] = {
        {QStringLiteral("TL"), "TL"},     {QStringLiteral(" tl\t"), "TL"},  {QStringLiteral(""), "TL"},
        {QStringLiteral("  "), "TL"},     {db::Value(), "TL"},              {QStringLiteral("USD"), "USD"},
        {QStringLiteral(" USD "), "USD"}, {QStringLiteral("usd"), "USD"},   {QStringLiteral(" Usd "), "USD"},
        {QStringLiteral("T L"), "T L"},   {QStringLiteral("\nEUR\r"), "EUR"}, {QStringLiteral("TRY"), "TRY"},
        {QStringLiteral("usd\u00a0"), "USD"}, {QStringLiteral("\u2003eur\u3000"), "EUR"},
        {QStringLiteral("\u00a0Tl\u202f"), "TL"}, {QStringLiteral("inr"), "INR"}, {QStringLiteral("İNR"), "INR"},
        {QStringLiteral("ınr"), "INR"},   {QStringLiteral("Chf"), "CHF"},   {QStringLiteral("çğöşüâîû"), "ÇĞÖŞÜÂÎÛ"},
        {QStringLiteral("€ 1"), "€ 1"},   {QStringLiteral("ré"), "Ré"}};
    for (const auto& [stored, code] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        EXPECT_EQ(notes::CurrencyCode(stored.toString()), QString::fromUtf8(code));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT %1 FROM (SELECT ? AS CODE)")
                                .arg(notes::CurrencyCodeSql(QStringLiteral("CODE"))),
                            {stored})
                      .toString(),
                  QString::fromUtf8(code));
    }
    // Around a code, every character of the first planes gives the same code in both; the blanks that
    // C++ trims (QChar::isSpace, as the templates' TRIM) are trimmed, and no other.
    for (char16_t c = 1; c < 0x3100; ++c) {
        const QString stored = QChar(c) + QStringLiteral("EUR") + QChar(c);
        const QString sql = db.scalar(QStringLiteral("SELECT %1 FROM (SELECT ? AS CODE)")
                                          .arg(notes::CurrencyCodeSql(QStringLiteral("CODE"))),
                                      {stored})
                                .toString();
        EXPECT_EQ(sql, notes::CurrencyCode(stored)) << int(c);
        EXPECT_EQ(notes::CurrencyCode(stored) == QStringLiteral("EUR"), QChar(c).isSpace()) << int(c);
    }
}

TEST_F(Store, ADebtorsTotalsArePerCurrencyNeverSummedAcross) {
    addDebtor(1);
    addDebtor(2);
    // 1.000 TL in three notes (one paid, codes "TL", blank and " tl"), 2.500,50 USD in two notes.
    const std::tuple<const char*, qint64, bool> notesOfDebtor1[] = {
        {"TL", 5000000, false}, {"", 3000000, true}, {" tl", 2000000, false},
        {"USD", 20000000, false}, {"USD ", 5005000, false}};
    for (const auto& [currency, units, paid] : notesOfDebtor1) {
        addNote(1, 1, 1, paid ? std::optional<qint64>(9) : std::nullopt);
        db.execute(QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = ?, TUTAR = ? WHERE rowid = "
                                  "(SELECT Max(rowid) FROM TBLSENETLER)"),
                   {QString::fromUtf8(currency), db::Money::fromUnits(units)});
    }
    addCollection(1, 1, 9, 300);
    db.execute(QStringLiteral("UPDATE TBLSENET_ODENEN SET PARA_BIRIMI = NULL"));
    addCollection(1, 2, 10, 40);
    db.execute(QStringLiteral("UPDATE TBLSENET_ODENEN SET PARA_BIRIMI = 'EUR' WHERE ID = 2"));
    addNote(2, 1, 900); // another debtor's
    const std::vector<notes::CurrencyTotals> totals = notes::DebtorTotals(db, 1);
    ASSERT_EQ(totals.size(), 3u);
    EXPECT_EQ(totals[0].currency, QStringLiteral("TL"));
    EXPECT_EQ(totals[0].notes, db::Money::fromWhole(1000));
    EXPECT_EQ(totals[0].noteCount, 3);
    EXPECT_EQ(totals[0].unpaid, db::Money::fromWhole(700));
    EXPECT_EQ(totals[0].collections, db::Money::fromWhole(300));
    EXPECT_EQ(totals[0].balance(), db::Money::fromWhole(700));
    EXPECT_EQ(totals[1].currency, QStringLiteral("EUR"));
    EXPECT_EQ(totals[1].noteCount, 0);
    EXPECT_EQ(totals[1].balance(), -db::Money::fromWhole(40));
    EXPECT_EQ(totals[2].currency, QStringLiteral("USD"));
    EXPECT_EQ(totals[2].notes, db::Money::fromUnits(25005000));
    EXPECT_EQ(totals[2].collectionCount, 0);
    EXPECT_TRUE(notes::DebtorTotals(db, 3).empty());
}

} // namespace

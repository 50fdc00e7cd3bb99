// The note store's reads on a real database: what the note form shows comes back as the values the
// store writes, in a fixed order, names compared as Turkish text, notes with their paid state.

#include "notes/store/Columns.h"
#include "notes/store/NoteStore.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

using notes::NoteStore;

// The fixture puts a store on a real database in a temporary folder, made anew for each test.
// Debtor cards mostly go in as plain rows through the connection, while notes and collections go
// through the store's own writes, so their tests check that writing and reading agree. A debtor
// has to be in before its notes or collections, because the store refuses them otherwise. The
// results are then compared field by field, or cut down to one value per row so that a single
// comparison covers both membership and order. The last test reads no rows and compares column
// names only.
class Reads : public ::testing::Test {
protected:
    Reads() : db(folder.connect()), store(db) {}

    // Inserts the row directly, so a search or read is tested without relying on the store's save.
    // Only these five columns get a value; the card test counts on B_ADRES being left out.
    void addDebtor(qint64 id, const QString& name, const QString& identity = QStringLiteral("1"),
                   const QString& code = QStringLiteral("A")) {
        db.insertRow(QStringLiteral("TBLSENETKIMLIK"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("B_ADI"), name},
                      {QStringLiteral("B_TC"), identity},
                      {QStringLiteral("B_OZEL_KOD"), code},
                      {QStringLiteral("K1_VERGI_NO"), QStringLiteral("99")}});
    }

    // The list keeps the order of the cards, and texts[0] is B_ADI, so comparing it checks the
    // sorting too.
    static QStringList names(const notes::DebtorList& cards) {
        QStringList n;
        for (size_t i = 0; i < cards.size(); ++i)
            n << cards[i].texts[0];
        return n;
    }

    // Tracking numbers stand for the notes here because every note built below has the same id, 1.
    static std::vector<qint64> trackings(const notes::NoteList& notes) {
        std::vector<qint64> t;
        for (size_t i = 0; i < notes.size(); ++i)
            t.push_back(notes[i].note.tracking);
        return t;
    }

    // The due date follows from the tracking number, which lets a test tell which note's dates it
    // got: tracking 10 gives 1 April plus 10 days, 11 April 2025.
    notes::Note note(qint64 debtor, qint64 tracking, qint64 amount, const char* currency = "TL") {
        notes::Note n;
        n.debtor = debtor;
        n.id = 1;
        n.tracking = tracking;
        n.noteDate = QDate(2025, 3, 1);
        n.dueDate = QDate(2025, 4, 1).addDays(static_cast<int>(tracking));
        n.issueDate = QDate(2025, 2, 28);
        n.currency = QString::fromLatin1(currency);
        n.amount = db::Money::fromWhole(amount);
        n.place = QStringLiteral("SAMSUN");
        n.suffixes = {QStringLiteral("izin"), QStringLiteral("m"), QStringLiteral("m"),
                      QStringLiteral("Malen")};
        n.creditor = QStringLiteral("Örnek Kooperatifi");
        n.seriesNumber = 2;
        return n;
    }

    // Members are built in this order and destroyed in reverse: the connection needs the folder,
    // and the store needs the connection. Reordering them would break the constructor.
    testing_support::TempProgramFolder folder;
    db::Connection db;
    NoteStore store;
};

TEST_F(Reads, DebtorsComeByKeyTheFirstHundredAndACardWithEveryField) {
    // Inserted out of order, so a list in insertion order would fail the comparison below.
    for (qint64 id : {3, 1, 2})
        addDebtor(id, QStringLiteral("Borçlu %1").arg(id));
    EXPECT_EQ(names(store.debtors()), (QStringList{QStringLiteral("Borçlu 1"), QStringLiteral("Borçlu 2"),
                                                   QStringLiteral("Borçlu 3")}));
    ASSERT_TRUE(store.debtorCard(1).has_value());
    const notes::DebtorCard card = *store.debtorCard(1);
    EXPECT_EQ(card.id, 1);
    // ID is not among the texts, so texts[i] is the table's column i + 1, counting ID as column 0.
    EXPECT_EQ(card.texts[3], QStringLiteral("1"));   // B_TC
    EXPECT_EQ(card.texts[25], QStringLiteral("99")); // K1_VERGI_NO
    // QString equality treats null and empty alike, so this only shows that the field has no text.
    EXPECT_EQ(card.texts[1], QString());             // B_ADRES, never written

    // Makes 105 cards, five more than the list returns; keys 101 to 105 must be cut off.
    for (qint64 id = 4; id <= 105; ++id)
        addDebtor(id, QStringLiteral("Borçlu %1").arg(id));
    const notes::DebtorList first = store.debtors();
    ASSERT_EQ(first.size(), 100u);
    EXPECT_EQ(first[99].id, 100);
    EXPECT_EQ(first[99].texts[0], QStringLiteral("Borçlu 100"));

    // An unknown key gives no value rather than a blank card.
    EXPECT_FALSE(store.debtorCard(500).has_value());
}

// The card's field list is the debtor table's: its columns after ID, in their order, so that a card
// saved with a text in every field reads back the same from a list and on its own.
TEST_F(Reads, TheCardsFieldsAreTheDebtorTablesColumns) {
    QStringList fields{QStringLiteral("ID")};
    for (QStringView f : notes::DebtorCard::TextFields)
        fields << f.toString();
    EXPECT_EQ(db.columns(QStringLiteral("TBLSENETKIMLIK")), fields);

    notes::DebtorCard card;
    card.id = 7;
    // Each field gets a different text, Ş0, Ş1 and so on, so two swapped columns cannot pass
    // unnoticed.
    for (size_t i = 0; i < card.texts.size(); ++i)
        card.texts[i] = QStringLiteral("Ş%1").arg(i);
    ASSERT_TRUE(store.saveDebtorCard(card));
    // The lower-case ş0 has to find the stored Ş0. The empty identity and code put no condition on
    // the search, although the card has texts in both.
    const notes::DebtorList list = store.findDebtors(QStringLiteral("ş0"), QString(), QString());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, 7);
    EXPECT_EQ(list[0].texts, card.texts);
    EXPECT_EQ(store.debtorCard(7)->texts, card.texts);
}

TEST_F(Reads, ASearchComparesNamesAsTurkishTextWithoutRegardToCase) {
    addDebtor(1, QStringLiteral("ŞAHİN İLKER"), QStringLiteral("111"), QStringLiteral("K1"));
    addDebtor(2, QStringLiteral("şahin ılgaz"), QStringLiteral("112"), QStringLiteral("K2"));
    addDebtor(3, QStringLiteral("Işık Çelik"), QStringLiteral("211"), QStringLiteral("K1"));
    addDebtor(4, QStringLiteral("İnci Öztürk"), QStringLiteral("311"), QStringLiteral("K1"));
    addDebtor(5, QStringLiteral("%50 Ortak"), QStringLiteral("411"), QStringLiteral("K1"));
    struct Case {
        const char *name, *identity, *code;
        QStringList found;
    };
    // Dotted and dotless i stay apart: "ŞAHİN İ" misses "şahin ılgaz", whose ı has the capital I.
    // Identity "11" finds 111 and 112 but not 211, so it matches from the start. As wildcards, "%"
    // and "_" would each have returned all five cards.
    const Case cases[] = {
        {"şah", "", "", {QStringLiteral("ŞAHİN İLKER"), QStringLiteral("şahin ılgaz")}},
        {"ŞAHİN İ", "", "", {QStringLiteral("ŞAHİN İLKER")}},
        {"ış", "", "", {QStringLiteral("Işık Çelik")}},
        {"inci ö", "", "", {QStringLiteral("İnci Öztürk")}},
        {"", "11", "", {QStringLiteral("ŞAHİN İLKER"), QStringLiteral("şahin ılgaz")}},
        {"",
         "",
         "k1",
         {QStringLiteral("ŞAHİN İLKER"), QStringLiteral("Işık Çelik"), QStringLiteral("İnci Öztürk"),
          QStringLiteral("%50 Ortak")}},
        {"%", "", "", {QStringLiteral("%50 Ortak")}}, // taken literally
        {"_", "", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(store.findDebtors(QString::fromUtf8(c.name), QString::fromUtf8(c.identity),
                                          QString::fromUtf8(c.code))),
                  c.found)
            << c.name << " " << c.identity << " " << c.code;
}

TEST_F(Reads, NotesComeInTheOrderStoredWithTheirPaidState) {
    addDebtor(1, QStringLiteral("Ayşe"));
    addDebtor(2, QStringLiteral("Ali"));
    // Debtor 1's tracking numbers run 30, 10, 20, so sorting by tracking or due date in either
    // direction would fail. Debtor 2's note sits between them to show that it is filtered out.
    store.storeSeries({note(1, 30, 100), note(1, 10, 200, "usd"), note(2, 5, 1), note(1, 20, 300)});
    notes::NoteList all = store.notesOf(1);
    EXPECT_EQ(trackings(all), (std::vector<qint64>{30, 10, 20}));
    const notes::StoredNote second = all[1];
    EXPECT_EQ(second.key.debtor, 1);
    EXPECT_EQ(second.note.debtor, 1);
    EXPECT_EQ(second.note.amount, db::Money::fromWhole(200));
    EXPECT_EQ(second.note.currency, QStringLiteral("usd"));
    EXPECT_EQ(second.note.dueDate, QDate(2025, 4, 11));
    EXPECT_EQ(second.note.issueDate, QDate(2025, 2, 28));
    EXPECT_EQ(second.note.creditor, QStringLiteral("Örnek Kooperatifi"));
    EXPECT_EQ(second.note.suffixes[3], QStringLiteral("Malen"));
    EXPECT_EQ(second.note.seriesNumber, 2);
    EXPECT_FALSE(second.paid);
    EXPECT_FALSE(second.collectionNumber.has_value());

    // Paying the second note: it reads paid by its collection, and the unpaid list leaves it out.
    notes::Collection c;
    c.id = 1;
    c.number = 7;
    c.debtor = 1;
    c.date = QDate(2025, 5, 2);
    c.currency = QStringLiteral("USD");
    c.amount = db::Money::fromWhole(200);
    // Passing the note's key makes the store mark that note paid along with storing the
    // collection.
    store.storeCollection(c, second.key);
    all = store.notesOf(1);
    EXPECT_TRUE(all[1].paid);
    EXPECT_EQ(all[1].collectionNumber, 7);
    EXPECT_EQ(all[1].note.remark, QStringLiteral("Tahsilat:7"));
    EXPECT_EQ(trackings(store.notesOf(1, NoteStore::Notes::Unpaid)), (std::vector<qint64>{30, 20}));

    // Its collection cancelled, it reads unpaid again and keeps the number it had.
    store.cancelCollection(all[1].key);
    all = store.notesOf(1);
    EXPECT_FALSE(all[1].paid);
    // The number outlives the collection, so only the paid flag tells whether a note is paid;
    // having a collection number does not.
    EXPECT_EQ(all[1].collectionNumber, 7);
    EXPECT_EQ(trackings(store.notesOf(1, NoteStore::Notes::Unpaid)), (std::vector<qint64>{30, 10, 20}));
    // A debtor that does not exist gives an empty list, not an error.
    EXPECT_TRUE(store.notesOf(3).empty());
}

TEST_F(Reads, CollectionsComeByKeyAndSettingsByTheirRow) {
    addDebtor(1, QStringLiteral("Ayşe"));
    addDebtor(2, QStringLiteral("Ali"));
    // The keys 5, 2, 3 are unsorted to test the order, but the numbers must rise, as the store
    // refuses one not above the largest given. The id also serves as the day in June. The later
    // braces take their type from the first tuple.
    for (const auto& [id, number, debtor] : {std::tuple{5, 11, 1}, {2, 12, 1}, {3, 13, 2}}) {
        notes::Collection c;
        c.id = id;
        c.number = number;
        c.debtor = debtor;
        c.date = QDate(2025, 6, id);
        c.currency = QStringLiteral("EUR");
        // Ten thousand units make one whole, so this is 1.2345 and checks that all four decimals
        // survive.
        c.amount = db::Money::fromUnits(12345);
        c.remark = QStringLiteral("Peşin ödeme");
        store.storeCollection(c);
    }
    const notes::CollectionList of1 = store.collectionsOf(1);
    ASSERT_EQ(of1.size(), 2u);
    EXPECT_EQ(of1[0].id, 2);
    EXPECT_EQ(of1[0].number, 12);
    EXPECT_EQ(of1[0].date, QDate(2025, 6, 2));
    EXPECT_EQ(of1[0].amount, db::Money::fromUnits(12345));
    EXPECT_EQ(of1[0].remark, QStringLiteral("Peşin ödeme"));
    EXPECT_EQ(of1[1].id, 5);
    EXPECT_EQ(store.collectionsOf(2).size(), 1u);

    // The settings row the set-up writes, as the collections raised its counter.
    const auto settings = store.settings();
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->id, 1);
    EXPECT_EQ(settings->tracking, 0);
    // The counter holds the largest number given, 13, not the count of collections.
    EXPECT_EQ(settings->collection, 13);
    EXPECT_FALSE(store.settings(2).has_value());
    // A NULL counter must read as no value, distinct from the 0 seen above.
    db.execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAKIP_NO = NULL"));
    EXPECT_FALSE(store.settings()->tracking.has_value());
}

// The store's tables are the database's as the set-up creates it: each names the table's columns in
// their order (the notes after their row identity), the company card all but DURUM and UYARI.
TEST_F(Reads, TheStoresTablesNameTheDatabasesColumns) {
    // Starting at a given column lets the note table skip its leading row identity, which the
    // database's column list does not contain.
    const auto names = [](const auto& table, int from = 0) {
        QStringList n;
        for (int c = from; c < table.size(); ++c)
            n << table.columnName(c);
        return n;
    };
    EXPECT_EQ(names(notes::DebtorTable()), db.columns(notes::DebtorTable().name()));
    EXPECT_EQ(names(notes::NoteTable(), notes::NoteColumn::Debtor), db.columns(notes::NoteTable().name()));
    EXPECT_EQ(names(notes::CollectionTable()), db.columns(notes::CollectionTable().name()));
    EXPECT_EQ(names(notes::SettingsTable()), db.columns(notes::SettingsTable().name()));
    EXPECT_EQ(names(notes::ContractWordsTable()), db.columns(notes::ContractWordsTable().name()));
    QStringList company = db.columns(notes::CompanyTable().name());
    company.removeAll(QStringLiteral("DURUM"));
    company.removeAll(QStringLiteral("UYARI"));
    QStringList card = names(notes::CompanyTable());
    // Both lists are sorted because only the set of names has to agree for the company card, not
    // their order.
    company.sort();
    card.sort();
    EXPECT_EQ(card, company);
}

} // namespace

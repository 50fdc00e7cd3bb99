/*
 * Describes how the stored values map to their database tables, one array of columns per table. A
 * column pairs a database name with a function that reads its value out of the C++ object and one
 * that puts a database value back. Text groups get their columns from textColumns, and joined sets
 * them beside the hand-written ones. The accessor functions at the end wrap each array in a Table
 * that is built once and shared by its callers.
 */
#include "notes/store/Columns.h"

#include "notes/store/AmountInWords.h"

#include <array>
#include <utility>

namespace notes {
namespace {

// Keeps "no number" apart from the number 0: an empty optional becomes a database null, while 0 is
// written as 0. wholeOrNone is the inverse.
db::Value wholeOrNull(const std::optional<std::int64_t>& n) {
    return n ? WholeValue(*n) : db::Value();
}

std::optional<std::int64_t> wholeOrNone(const db::Value& v) {
    return v.isNull() ? std::nullopt : std::optional<std::int64_t>(v.toInt());
}

// The columns of a value's texts, the text `I` of `texts` named `names[I]` each.
template <class Value, std::size_t Count, std::array<QString, Count> Value::*Texts,
          const std::array<QStringView, Count>* Names, std::size_t... I>
constexpr std::array<Column<Value>, Count> textColumns(std::index_sequence<I...>) {
    // The pack expands to one column per index, so name 0 goes with text 0, name 1 with text 1,
    // and so on; the two arrays must keep the same order. The lambdas need no captures because the
    // member, the names and the index are all template arguments.
    return {Column<Value>{(*Names)[I], [](const Value& v) { return db::Value((v.*Texts)[I]); },
                          [](Value& v, const db::Value& x) {
                              (v.*Texts)[I] = x.toString();
                          }}...};
}

// A table's columns: those given first, then those given after them.
template <class Value, std::size_t N, std::size_t M>
constexpr std::array<Column<Value>, N + M> joined(const std::array<Column<Value>, N>& first,
                                                  const std::array<Column<Value>, M>& then) {
    // Value-initialised first because the elements are assigned afterwards, so Column must be
    // default-constructible.
    std::array<Column<Value>, N + M> all{};
    for (std::size_t i = 0; i < N; ++i)
        all[i] = first[i];
    for (std::size_t i = 0; i < M; ++i)
        all[N + i] = then[i];
    return all;
}

// A one-element array rather than a single column, so that joined can put it in front of the
// texts.
constexpr std::array<Column<DebtorCard>, 1> DebtorKey = {{
    {u"ID", [](const DebtorCard& c) { return WholeValue(c.id); },
     [](DebtorCard& c, const db::Value& v) {
         c.id = v.toInt();
     }},
}};
// ID takes position 0, which moves text i to position i + 1.
constexpr auto DebtorColumns = joined(
    DebtorKey, textColumns<DebtorCard, DebtorCard::TextCount, &DebtorCard::texts, &DebtorCard::TextFields>(
                   std::make_index_sequence<DebtorCard::TextCount>()));

// A column's position here has to match its NoteColumn constant, so a new column needs its
// constant at the same place.
constexpr Column<StoredNote> NoteColumns[] = {
    {u"SATIR_NO", [](const StoredNote& s) { return WholeValue(s.key.row); },
     [](StoredNote& s, const db::Value& v) { s.key.row = v.toInt(); }, false},
    {u"GENEL_ID", [](const StoredNote& s) { return WholeValue(s.note.debtor); },
     [](StoredNote& s, const db::Value& v) {
         // The debtor is held twice, in the note and in its key, and reading fills both. Writing
         // takes the note's copy, so code that changes the debtor must keep the two equal.
         s.note.debtor = s.key.debtor = v.toInt();
     }},
    {u"ID", [](const StoredNote& s) { return WholeValue(s.note.id); },
     [](StoredNote& s, const db::Value& v) {
         s.note.id = v.toInt();
     }},
    {u"TAKIP_NO", [](const StoredNote& s) { return WholeValue(s.note.tracking); },
     [](StoredNote& s, const db::Value& v) {
         s.note.tracking = v.toInt();
     }},
    {u"SENET_THR", [](const StoredNote& s) { return db::Value(s.note.noteDate); },
     [](StoredNote& s, const db::Value& v) {
         s.note.noteDate = v.toDate();
     }},
    {u"VEDE_THR", [](const StoredNote& s) { return db::Value(s.note.dueDate); },
     [](StoredNote& s, const db::Value& v) {
         s.note.dueDate = v.toDate();
     }},
    {u"PARA_BIRIMI", [](const StoredNote& s) { return db::Value(s.note.currency); },
     [](StoredNote& s, const db::Value& v) {
         // The words column further down also depends on this code: TL gives ".TL" and ".Kr", USD
         // gives ".USD" and "/100.USD".
         s.note.currency = v.toString();
     }},
    {u"TUTAR", [](const StoredNote& s) { return db::Value(s.note.amount); },
     [](StoredNote& s, const db::Value& v) {
         // Stays a Money value rather than a double, so the words are worked out from the exact
         // amount.
         s.note.amount = v.toMoney();
     }},
    {u"Not", [](const StoredNote& s) { return db::Value(s.note.remark); },
     [](StoredNote& s, const db::Value& v) {
         s.note.remark = v.toString();
     }},
    {u"ODEME_DURUM", [](const StoredNote& s) { return db::Value(s.paid); },
     [](StoredNote& s, const db::Value& v) {
         s.paid = v.toBool();
     }},
    {u"TAHSILAT_NO", [](const StoredNote& s) { return wholeOrNull(s.collectionNumber); },
     [](StoredNote& s, const db::Value& v) {
         // A null becomes an empty optional, not collection number 0. The paid flag is a separate
         // column, and neither is derived from the other here.
         s.collectionNumber = wholeOrNone(v);
     }},
    {u"TUTAR_YAZILI",
     [](const StoredNote& s) {
         // Computed from the amount and currency at each write, with no setter to read it back, so
         // the words follow the figures. 1250.50 TL has 125050 hundredths, split into 1250 and 50,
         // and gives "  BinİkiYüzElli.TL Elli.Kr " with two blanks before and one after. An amount
         // of 0 has no words and leaves just the three blanks.
         return db::Value(PaddedWords(s.note.amount, s.note.currency, WordsPlace::Stored));
     },
     nullptr},
    {u"IL", [](const StoredNote& s) { return db::Value(s.note.place); },
     [](StoredNote& s, const db::Value& v) {
         s.note.place = v.toString();
     }},
    {u"Com1", [](const StoredNote& s) { return db::Value(s.note.suffixes[0]); },
     [](StoredNote& s, const db::Value& v) {
         // The database counts these from 1 and the array from 0, so Com1 is suffixes[0] and Com4
         // is suffixes[3].
         s.note.suffixes[0] = v.toString();
     }},
    {u"Com2", [](const StoredNote& s) { return db::Value(s.note.suffixes[1]); },
     [](StoredNote& s, const db::Value& v) {
         s.note.suffixes[1] = v.toString();
     }},
    {u"Com3", [](const StoredNote& s) { return db::Value(s.note.suffixes[2]); },
     [](StoredNote& s, const db::Value& v) {
         s.note.suffixes[2] = v.toString();
     }},
    {u"Com4", [](const StoredNote& s) { return db::Value(s.note.suffixes[3]); },
     [](StoredNote& s, const db::Value& v) {
         s.note.suffixes[3] = v.toString();
     }},
    {u"DUZENLEME_THR", [](const StoredNote& s) { return db::Value(s.note.issueDate); },
     [](StoredNote& s, const db::Value& v) {
         s.note.issueDate = v.toDate();
     }},
    {u"ALACAKLI", [](const StoredNote& s) { return db::Value(s.note.creditor); },
     [](StoredNote& s, const db::Value& v) {
         s.note.creditor = v.toString();
     }},
    {u"Senet_No", [](const StoredNote& s) { return WholeValue(s.note.seriesNumber); },
     [](StoredNote& s, const db::Value& v) {
         s.note.seriesNumber = v.toInt();
     }},
};

// As with the notes, the order must match the CollectionColumn constants, and the closing words
// column is computed from amount and currency without a setter.
constexpr Column<Collection> CollectionColumns[] = {
    {u"GENEL_ID", [](const Collection& c) { return WholeValue(c.debtor); },
     [](Collection& c, const db::Value& v) {
         c.debtor = v.toInt();
     }},
    {u"ID", [](const Collection& c) { return WholeValue(c.id); },
     [](Collection& c, const db::Value& v) {
         c.id = v.toInt();
     }},
    {u"TASILAT_NO", [](const Collection& c) { return WholeValue(c.number); },
     [](Collection& c, const db::Value& v) {
         // Spelled TASILAT_NO in this table but TAHSILAT_NO in the notes and the settings, so a
         // search for one spelling misses the other.
         c.number = v.toInt();
     }},
    {u"ODEME_TARIH", [](const Collection& c) { return db::Value(c.date); },
     [](Collection& c, const db::Value& v) {
         c.date = v.toDate();
     }},
    {u"PARA_BIRIMI", [](const Collection& c) { return db::Value(c.currency); },
     [](Collection& c, const db::Value& v) {
         c.currency = v.toString();
     }},
    {u"TUTAR", [](const Collection& c) { return db::Value(c.amount); },
     [](Collection& c, const db::Value& v) {
         c.amount = v.toMoney();
     }},
    {u"Not", [](const Collection& c) { return db::Value(c.remark); },
     [](Collection& c, const db::Value& v) {
         c.remark = v.toString();
     }},
    {u"TUTARYAZILI",
     [](const Collection& c) { return db::Value(PaddedWords(c.amount, c.currency, WordsPlace::Stored)); },
     nullptr},
};

// Both numbers may be null, and they stay empty optionals on reading, so users of the settings
// must handle a missing number as well as 0.
constexpr Column<StoredNumberSettings> SettingsColumns[] = {
    {u"ID", [](const StoredNumberSettings& s) { return WholeValue(s.id); },
     [](StoredNumberSettings& s, const db::Value& v) {
         s.id = v.toInt();
     }},
    {u"TAKIP_NO", [](const StoredNumberSettings& s) { return wholeOrNull(s.tracking); },
     [](StoredNumberSettings& s, const db::Value& v) {
         s.tracking = wholeOrNone(v);
     }},
    {u"TAHSILAT_NO", [](const StoredNumberSettings& s) { return wholeOrNull(s.collection); },
     [](StoredNumberSettings& s, const db::Value& v) {
         s.collection = wholeOrNone(v);
     }},
};

// Here the words are ordinary stored text, read and written as they stand. There is no amount
// column to compute them from, so whoever fills the value supplies them.
constexpr Column<ContractWords> ContractWordsColumns[] = {
    {u"ID", [](const ContractWords& w) { return WholeValue(w.id); },
     [](ContractWords& w, const db::Value& v) {
         w.id = v.toInt();
     }},
    {u"TUTARYAZILI", [](const ContractWords& w) { return db::Value(w.words); },
     [](ContractWords& w, const db::Value& v) {
         w.words = v.toString();
     }},
    {u"PARA_BIRIMI", [](const ContractWords& w) { return db::Value(w.currency); },
     [](ContractWords& w, const db::Value& v) {
         w.currency = v.toString();
     }},
};

constexpr std::array<Column<CompanyCard>, 1> CompanyKey = {{
    {u"ID", [](const CompanyCard& c) { return WholeValue(c.id); },
     [](CompanyCard& c, const db::Value& v) {
         c.id = v.toInt();
     }},
}};
constexpr std::array<Column<CompanyCard>, 2> CompanyPlace = {{
    {u"IL", [](const CompanyCard& c) { return db::Value(c.province); },
     [](CompanyCard& c, const db::Value& v) {
         c.province = v.toString();
     }},
    {u"ILCE", [](const CompanyCard& c) { return db::Value(c.district); },
     [](CompanyCard& c, const db::Value& v) {
         c.district = v.toString();
     }},
}};
// joined takes two arrays at a time, hence the nesting. ID is at 0, the texts run from 1 to
// TextCount, the province is at TextCount + 1 and the district at TextCount + 2.
constexpr auto CompanyColumns = joined(
    joined(CompanyKey,
           textColumns<CompanyCard, CompanyCard::TextCount, &CompanyCard::texts, &CompanyCard::TextFields>(
               std::make_index_sequence<CompanyCard::TextCount>())),
    CompanyPlace);

// Ties each array's length to its last constant: 20 note columns need SeriesNumber to be 19, and 8
// collection columns need Words to be 7. An added or dropped column stops the build, but two
// swapped ones pass unnoticed.
static_assert(std::size(NoteColumns) == NoteColumn::SeriesNumber + 1);
static_assert(std::size(CollectionColumns) == CollectionColumn::Words + 1);
static_assert(CompanyColumns.size() == CompanyColumn::District + 1);

} // namespace

// The local static is built on the first call, whatever the order in which other files' globals
// start, and C++ makes that first call thread-safe. The reference stays valid until the program's
// statics are destroyed. The other accessors work the same way.
const Table<DebtorCard>& DebtorTable() {
    static const Table<DebtorCard> table(u"TBLSENETKIMLIK", DebtorColumns);
    return table;
}

const Table<StoredNote>& NoteTable() {
    static const Table<StoredNote> table(u"TBLSENETLER", NoteColumns);
    return table;
}

const Table<Collection>& CollectionTable() {
    static const Table<Collection> table(u"TBLSENET_ODENEN", CollectionColumns);
    return table;
}

const Table<StoredNumberSettings>& SettingsTable() {
    static const Table<StoredNumberSettings> table(u"TBLSENET_AYAR", SettingsColumns);
    return table;
}

const Table<ContractWords>& ContractWordsTable() {
    static const Table<ContractWords> table(u"TBLTUTARYAZILI", ContractWordsColumns);
    return table;
}

const Table<CompanyCard>& CompanyTable() {
    static const Table<CompanyCard> table(u"TBLFIRMA", CompanyColumns);
    return table;
}

} // namespace notes

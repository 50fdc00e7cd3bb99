// The note store's reads: the note tables' rows as values, the proposals of new keys and numbers,
// and the totals.

#include "notes/store/Columns.h"
#include "notes/store/NoteStore.h"

#include <QStringList>

namespace notes {
namespace {

// A LIKE pattern, with "\" as its escape, for the texts that begin with `text`.
QString prefixPattern(const QString& text) {
    QString p;
    p.reserve(text.size() + 1);
    for (const QChar c : text) {
        // The escape character is escaped as well: "a_b\" becomes "a\_b\\%", in which only the
        // last % is a wildcard.
        if (c == u'\\' || c == u'%' || c == u'_')
            p += u'\\';
        p += c;
    }
    return p + u'%';
}

} // namespace

// The cards with the smallest keys come first; a limit of 0 gives none, and SQLite takes a
// negative one as no limit.
DebtorList NoteStore::debtors(int limit) {
    return DebtorList(db_.query(QStringLiteral("SELECT * FROM TBLSENETKIMLIK ORDER BY ID LIMIT ?"), {limit}),
                      DebtorTable());
}

// A card must meet all three conditions, and an empty text still asks for a value: a card with
// Null in one of the three columns is not found even when all the texts are empty.
DebtorList NoteStore::findDebtors(const QString& name, const QString& identity, const QString& code) {
    QStringList conditions;
    db::Params params;
    const std::pair<const char*, const QString*> fields[] = {
        {"B_ADI", &name}, {"B_TC", &identity}, {"B_OZEL_KOD", &code}};
    // Each field adds exactly one condition, so the WHERE below is never left bare. The texts go
    // in as parameters, added in the order of their question marks; only the fixed column names
    // become part of the SQL.
    for (const auto& [field, text] : fields) {
        if (text->isEmpty()) {
            // LIKE '%' matches every value that is not Null; said directly, it needs no pattern match.
            conditions << QStringLiteral("%1 IS NOT NULL").arg(QLatin1String(field));
            continue;
        }
        // Without a wildcard or a backslash in the text, the plain pattern finds the same cards,
        // so only these texts take the ESCAPE form.
        if (text->contains(u'%') || text->contains(u'_') || text->contains(u'\\')) {
            conditions << QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(QLatin1String(field));
            params.emplace_back(prefixPattern(*text));
        } else {
            conditions << QStringLiteral("%1 LIKE ?").arg(QLatin1String(field));
            params.emplace_back(*text + u'%');
        }
    }
    return DebtorList(db_.query(QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ") +
                                    conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ID"),
                                params),
                      DebtorTable());
}

std::optional<DebtorCard> NoteStore::debtorCard(std::int64_t debtor) {
    return DebtorList(
               db_.query(QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ID = ?"), {WholeValue(debtor)}),
               DebtorTable())
        .first();
}

// SELECT * leaves out rowid, so it is named beside it; the store's later updates and deletes find
// the note by it. A note whose paid mark is Null does not equal 0 and is left out of the unpaid
// ones.
NoteList NoteStore::notesOf(std::int64_t debtor, Notes which) {
    return NoteList(
        db_.query(QStringLiteral("SELECT rowid AS SATIR_NO, * FROM TBLSENETLER WHERE GENEL_ID = ?") +
                      (which == Notes::Unpaid ? QStringLiteral(" AND ODEME_DURUM = 0") : QString()) +
                      QStringLiteral(" ORDER BY rowid"),
                  {WholeValue(debtor)}),
        NoteTable());
}

CollectionList NoteStore::collectionsOf(std::int64_t debtor) {
    return CollectionList(
        db_.query(QStringLiteral("SELECT * FROM TBLSENET_ODENEN WHERE GENEL_ID = ? ORDER BY ID"),
                  {WholeValue(debtor)}),
        CollectionTable());
}

std::optional<StoredNumberSettings> NoteStore::settings(std::int64_t id) {
    return StoredList<StoredNumberSettings>(
               db_.query(QStringLiteral("SELECT * FROM TBLSENET_AYAR WHERE ID = ?"), {WholeValue(id)}),
               SettingsTable())
        .first();
}

std::vector<CurrencyTotals> NoteStore::totalsOf(std::int64_t debtor) {
    return DebtorTotals(db_, debtor);
}

std::int64_t NoteStore::nextDebtorKey() {
    return db_.nextKey(DebtorTable().name(), DebtorTable().columnName(DebtorColumn::Id), 0);
}

std::int64_t NoteStore::nextCollectionKey() {
    return db_.nextKey(CollectionTable().name(), CollectionTable().columnName(CollectionColumn::Id), 0);
}

std::int64_t NoteStore::nextTrackingNumber() {
    // Without a settings row, or with no tracking number in it, 0 is passed on, as for the two
    // keys above.
    const std::optional<StoredNumberSettings> row = settings();
    return db_.nextKey(NoteTable().name(), NoteTable().columnName(NoteColumn::Tracking),
                       row ? row->tracking.value_or(0) : 0);
}

} // namespace notes

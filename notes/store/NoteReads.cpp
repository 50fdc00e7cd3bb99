// The note store's reads: the note tables' rows as values.

#include "notes/store/Columns.h"
#include "notes/store/NoteStore.h"

#include <QStringList>

namespace notes {
namespace {

db::Value whole(std::int64_t n) {
    return db::Value(static_cast<long long>(n));
}

// A LIKE pattern, with "\" as its escape, for the texts that begin with `text`.
QString prefixPattern(const QString& text) {
    QString p;
    p.reserve(text.size() + 1);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            p += u'\\';
        p += c;
    }
    return p + u'%';
}

std::optional<std::int64_t> wholeOrNone(const db::Value& v) {
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

} // namespace

DebtorList NoteStore::debtors(int limit) {
    return DebtorList(db_.query(QStringLiteral("SELECT * FROM TBLSENETKIMLIK ORDER BY ID LIMIT ?"), {limit}));
}

DebtorList NoteStore::findDebtors(const QString& name, const QString& identity, const QString& code) {
    QStringList conditions;
    db::Params params;
    const std::pair<const char*, const QString*> fields[] = {
        {"B_ADI", &name}, {"B_TC", &identity}, {"B_OZEL_KOD", &code}};
    for (const auto& [field, text] : fields) {
        if (text->isEmpty()) {
            // LIKE '%' matches every value that is not Null; said directly, it needs no pattern match.
            conditions << QStringLiteral("%1 IS NOT NULL").arg(QLatin1String(field));
            continue;
        }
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
                                params));
}

std::optional<DebtorCard> NoteStore::debtorCard(std::int64_t debtor) {
    const DebtorList card(db_.query(QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ID = ?"), {whole(debtor)}));
    if (card.empty())
        return std::nullopt;
    return card[0];
}

std::vector<StoredNote> NoteStore::notesOf(std::int64_t debtor, Notes which) {
    const db::Recordset rows =
        db_.query(QStringLiteral("SELECT rowid AS SATIR_NO, * FROM TBLSENETLER WHERE GENEL_ID = ?") +
                      (which == Notes::Unpaid ? QStringLiteral(" AND ODEME_DURUM = 0") : QString()) +
                      QStringLiteral(" ORDER BY rowid"),
                  {whole(debtor)});
    return NotesFromRows(rows);
}

std::vector<Collection> NoteStore::collectionsOf(std::int64_t debtor) {
    const db::Recordset rows = db_.query(
        QStringLiteral("SELECT * FROM TBLSENET_ODENEN WHERE GENEL_ID = ? ORDER BY ID"), {whole(debtor)});
    return CollectionsFromRows(rows);
}

std::optional<StoredNumberSettings> NoteStore::settings(std::int64_t id) {
    const db::Recordset row =
        db_.query(QStringLiteral("SELECT * FROM TBLSENET_AYAR WHERE ID = ?"), {whole(id)});
    if (row.isEmpty())
        return std::nullopt;
    return StoredNumberSettings{id, wholeOrNone(row.value(u"TAKIP_NO")),
                                wholeOrNone(row.value(u"TAHSILAT_NO"))};
}

} // namespace notes

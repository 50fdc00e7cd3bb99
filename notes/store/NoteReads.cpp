// The note store's reads: the note tables' rows as values, and the debtor list as the rows a grid
// shares.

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

std::vector<DebtorCard> cardsOf(db::Recordset rows) {
    std::vector<DebtorCard> cards;
    cards.reserve(static_cast<size_t>(rows.recordCount()));
    const int id = rows.fieldIndex(u"ID");
    std::array<int, 26> fields{};
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = rows.fieldIndex(DebtorCard::TextFields[i]);
    for (int r = 0; r < rows.recordCount(); ++r) {
        DebtorCard card;
        card.id = rows.valueAt(r, id).toInt();
        for (size_t i = 0; i < fields.size(); ++i)
            card.texts[i] = rows.valueAt(r, fields[i]).toString();
        cards.push_back(std::move(card));
    }
    return cards;
}

} // namespace

db::Recordset NoteStore::debtors(int limit) {
    return db_.query(QStringLiteral("SELECT * FROM TBLSENETKIMLIK ORDER BY ID LIMIT ?"), {limit});
}

db::Recordset NoteStore::findDebtors(const QString& name, const QString& identity, const QString& code) {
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
    return db_.query(QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ") +
                         conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ID"),
                     params);
}

std::optional<DebtorCard> NoteStore::debtorCard(std::int64_t debtor) {
    std::vector<DebtorCard> cards =
        cardsOf(db_.query(QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ID = ?"), {whole(debtor)}));
    if (cards.empty())
        return std::nullopt;
    return std::move(cards.front());
}

std::vector<StoredNote> NoteStore::notesOf(std::int64_t debtor, Notes which) {
    const db::Recordset rows =
        db_.query(QStringLiteral("SELECT rowid AS SATIR_NO, * FROM TBLSENETLER WHERE GENEL_ID = ?") +
                      (which == Notes::Unpaid ? QStringLiteral(" AND ODEME_DURUM = 0") : QString()) +
                      QStringLiteral(" ORDER BY rowid"),
                  {whole(debtor)});
    std::vector<StoredNote> notes;
    notes.reserve(static_cast<size_t>(rows.recordCount()));
    auto field = [&rows](int r, QStringView name) {
        return rows.valueAt(r, rows.fieldIndex(name));
    };
    for (int r = 0; r < rows.recordCount(); ++r) {
        StoredNote s;
        s.key = {field(r, u"SATIR_NO").toInt(), debtor};
        Note& n = s.note;
        n.debtor = debtor;
        n.id = field(r, u"ID").toInt();
        n.tracking = field(r, u"TAKIP_NO").toInt();
        n.noteDate = field(r, u"SENET_THR").toDate();
        n.dueDate = field(r, u"VEDE_THR").toDate();
        n.issueDate = field(r, u"DUZENLEME_THR").toDate();
        n.currency = field(r, u"PARA_BIRIMI").toString();
        n.amount = field(r, u"TUTAR").toMoney();
        n.remark = field(r, u"Not").toString();
        n.place = field(r, u"IL").toString();
        n.suffixes = {field(r, u"Com1").toString(), field(r, u"Com2").toString(),
                      field(r, u"Com3").toString(), field(r, u"Com4").toString()};
        n.creditor = field(r, u"ALACAKLI").toString();
        n.seriesNumber = field(r, u"Senet_No").toInt();
        s.paid = field(r, u"ODEME_DURUM").toBool();
        s.collectionNumber = wholeOrNone(field(r, u"TAHSILAT_NO"));
        notes.push_back(std::move(s));
    }
    return notes;
}

std::vector<Collection> NoteStore::collectionsOf(std::int64_t debtor) {
    const db::Recordset rows = db_.query(
        QStringLiteral("SELECT * FROM TBLSENET_ODENEN WHERE GENEL_ID = ? ORDER BY ID"), {whole(debtor)});
    std::vector<Collection> collections;
    collections.reserve(static_cast<size_t>(rows.recordCount()));
    auto field = [&rows](int r, QStringView name) {
        return rows.valueAt(r, rows.fieldIndex(name));
    };
    for (int r = 0; r < rows.recordCount(); ++r) {
        Collection c;
        c.id = field(r, u"ID").toInt();
        c.number = field(r, u"TASILAT_NO").toInt();
        c.debtor = debtor;
        c.date = field(r, u"ODEME_TARIH").toDate();
        c.currency = field(r, u"PARA_BIRIMI").toString();
        c.amount = field(r, u"TUTAR").toMoney();
        c.remark = field(r, u"Not").toString();
        collections.push_back(std::move(c));
    }
    return collections;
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

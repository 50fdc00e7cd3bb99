#include "notes/NoteGrids.h"

namespace notes {
namespace {

db::Value whole(std::int64_t n) {
    return db::Value(static_cast<long long>(n));
}

// A text as the table holds it: Null for a text never written.
db::Value text(const QString& s) {
    return s.isNull() ? db::Value() : db::Value(s);
}

db::Value date(const QDate& d) {
    return d.isValid() ? db::Value(d) : db::Value();
}

} // namespace

std::optional<db::Value> FieldOf(const DebtorCard& card, QStringView key) {
    if (key == u"ID")
        return whole(card.id);
    for (size_t i = 0; i < DebtorCard::TextFields.size(); ++i) {
        if (DebtorCard::TextFields[i] == key)
            return text(card.texts[i]);
    }
    return std::nullopt;
}

std::optional<db::Value> FieldOf(const StoredNote& stored, QStringView key) {
    const Note& n = stored.note;
    if (key == u"GENEL_ID")
        return whole(n.debtor);
    if (key == u"ID")
        return whole(n.id);
    if (key == u"TAKIP_NO")
        return whole(n.tracking);
    if (key == u"SENET_THR")
        return date(n.noteDate);
    if (key == u"VEDE_THR")
        return date(n.dueDate);
    if (key == u"PARA_BIRIMI")
        return text(n.currency);
    if (key == u"TUTAR")
        return db::Value(n.amount);
    if (key == u"Not")
        return text(n.remark);
    if (key == u"ODEME_DURUM")
        return db::Value(stored.paid);
    if (key == u"TAHSILAT_NO")
        return stored.collectionNumber ? whole(*stored.collectionNumber) : db::Value();
    return std::nullopt;
}

std::optional<db::Value> FieldOf(const Collection& c, QStringView key) {
    if (key == u"GENEL_ID")
        return whole(c.debtor);
    if (key == u"ID")
        return whole(c.id);
    if (key == u"TASILAT_NO")
        return whole(c.number);
    if (key == u"ODEME_TARIH")
        return date(c.date);
    if (key == u"PARA_BIRIMI")
        return text(c.currency);
    if (key == u"TUTAR")
        return db::Value(c.amount);
    if (key == u"Not")
        return text(c.remark);
    return std::nullopt;
}

} // namespace notes

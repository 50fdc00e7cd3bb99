#include "notes/store/Columns.h"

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

template <class Value> struct Column {
    QStringView name;
    db::Value (*get)(const Value&);
    void (*set)(Value&, const db::Value&);
};

const Column<StoredNote> NoteColumns[] = {
    {u"SATIR_NO", [](const StoredNote& s) { return whole(s.key.row); },
     [](StoredNote& s, const db::Value& v) {
         s.key.row = v.toInt();
     }},
    {u"GENEL_ID", [](const StoredNote& s) { return whole(s.note.debtor); },
     [](StoredNote& s, const db::Value& v) {
         s.note.debtor = s.key.debtor = v.toInt();
     }},
    {u"ID", [](const StoredNote& s) { return whole(s.note.id); },
     [](StoredNote& s, const db::Value& v) {
         s.note.id = v.toInt();
     }},
    {u"TAKIP_NO", [](const StoredNote& s) { return whole(s.note.tracking); },
     [](StoredNote& s, const db::Value& v) {
         s.note.tracking = v.toInt();
     }},
    {u"SENET_THR", [](const StoredNote& s) { return date(s.note.noteDate); },
     [](StoredNote& s, const db::Value& v) {
         s.note.noteDate = v.toDate();
     }},
    {u"VEDE_THR", [](const StoredNote& s) { return date(s.note.dueDate); },
     [](StoredNote& s, const db::Value& v) {
         s.note.dueDate = v.toDate();
     }},
    {u"PARA_BIRIMI", [](const StoredNote& s) { return text(s.note.currency); },
     [](StoredNote& s, const db::Value& v) {
         s.note.currency = v.toString();
     }},
    {u"TUTAR", [](const StoredNote& s) { return db::Value(s.note.amount); },
     [](StoredNote& s, const db::Value& v) {
         s.note.amount = v.toMoney();
     }},
    {u"Not", [](const StoredNote& s) { return text(s.note.remark); },
     [](StoredNote& s, const db::Value& v) {
         s.note.remark = v.toString();
     }},
    {u"ODEME_DURUM", [](const StoredNote& s) { return db::Value(s.paid); },
     [](StoredNote& s, const db::Value& v) {
         s.paid = v.toBool();
     }},
    {u"TAHSILAT_NO",
     [](const StoredNote& s) { return s.collectionNumber ? whole(*s.collectionNumber) : db::Value(); },
     [](StoredNote& s, const db::Value& v) {
         s.collectionNumber = v.isNull() ? std::nullopt : std::optional<std::int64_t>(v.toInt());
     }},
    {u"IL", [](const StoredNote& s) { return text(s.note.place); },
     [](StoredNote& s, const db::Value& v) {
         s.note.place = v.toString();
     }},
    {u"Com1", [](const StoredNote& s) { return text(s.note.suffixes[0]); },
     [](StoredNote& s, const db::Value& v) {
         s.note.suffixes[0] = v.toString();
     }},
    {u"Com2", [](const StoredNote& s) { return text(s.note.suffixes[1]); },
     [](StoredNote& s, const db::Value& v) {
         s.note.suffixes[1] = v.toString();
     }},
    {u"Com3", [](const StoredNote& s) { return text(s.note.suffixes[2]); },
     [](StoredNote& s, const db::Value& v) {
         s.note.suffixes[2] = v.toString();
     }},
    {u"Com4", [](const StoredNote& s) { return text(s.note.suffixes[3]); },
     [](StoredNote& s, const db::Value& v) {
         s.note.suffixes[3] = v.toString();
     }},
    {u"DUZENLEME_THR", [](const StoredNote& s) { return date(s.note.issueDate); },
     [](StoredNote& s, const db::Value& v) {
         s.note.issueDate = v.toDate();
     }},
    {u"ALACAKLI", [](const StoredNote& s) { return text(s.note.creditor); },
     [](StoredNote& s, const db::Value& v) {
         s.note.creditor = v.toString();
     }},
    {u"Senet_No", [](const StoredNote& s) { return whole(s.note.seriesNumber); },
     [](StoredNote& s, const db::Value& v) {
         s.note.seriesNumber = v.toInt();
     }},
};

const Column<Collection> CollectionColumns[] = {
    {u"GENEL_ID", [](const Collection& c) { return whole(c.debtor); },
     [](Collection& c, const db::Value& v) {
         c.debtor = v.toInt();
     }},
    {u"ID", [](const Collection& c) { return whole(c.id); },
     [](Collection& c, const db::Value& v) {
         c.id = v.toInt();
     }},
    {u"TASILAT_NO", [](const Collection& c) { return whole(c.number); },
     [](Collection& c, const db::Value& v) {
         c.number = v.toInt();
     }},
    {u"ODEME_TARIH", [](const Collection& c) { return date(c.date); },
     [](Collection& c, const db::Value& v) {
         c.date = v.toDate();
     }},
    {u"PARA_BIRIMI", [](const Collection& c) { return text(c.currency); },
     [](Collection& c, const db::Value& v) {
         c.currency = v.toString();
     }},
    {u"TUTAR", [](const Collection& c) { return db::Value(c.amount); },
     [](Collection& c, const db::Value& v) {
         c.amount = v.toMoney();
     }},
    {u"Not", [](const Collection& c) { return text(c.remark); },
     [](Collection& c, const db::Value& v) {
         c.remark = v.toString();
     }},
};

template <class Value, size_t N>
ColumnGetter<Value> getterOf(const Column<Value> (&columns)[N], QStringView name) {
    for (const Column<Value>& c : columns) {
        if (c.name == name)
            return c.get;
    }
    return nullptr;
}

template <class Value, size_t N>
std::vector<Value> fromRows(const Column<Value> (&columns)[N], const db::Recordset& rows) {
    // Each column's place in the rows, found once.
    std::vector<std::pair<const Column<Value>*, int>> present;
    for (const Column<Value>& c : columns) {
        if (const int at = rows.fieldIndex(c.name); at >= 0)
            present.emplace_back(&c, at);
    }
    std::vector<Value> values;
    values.reserve(static_cast<size_t>(rows.recordCount()));
    for (int r = 0; r < rows.recordCount(); ++r) {
        Value value;
        for (const auto& [column, at] : present)
            column->set(value, rows.valueAt(r, at));
        values.push_back(std::move(value));
    }
    return values;
}

} // namespace

ColumnGetter<StoredNote> GetterOf(QStringView name, const StoredNote*) {
    return getterOf(NoteColumns, name);
}

ColumnGetter<Collection> GetterOf(QStringView name, const Collection*) {
    return getterOf(CollectionColumns, name);
}

std::vector<StoredNote> NotesFromRows(const db::Recordset& rows) {
    return fromRows(NoteColumns, rows);
}

std::vector<Collection> CollectionsFromRows(const db::Recordset& rows) {
    return fromRows(CollectionColumns, rows);
}

} // namespace notes

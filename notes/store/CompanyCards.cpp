// The note store's company record (TBLFIRMA) and the province and district lists the record names.

#include "notes/store/Columns.h"
#include "notes/store/NoteStore.h"
#include "platform/db/TurkishText.h"

namespace notes {

std::optional<CompanyCard> NoteStore::companyCard(std::int64_t id) {
    return StoredList<CompanyCard>(
               db_.query(QStringLiteral("SELECT * FROM TBLFIRMA WHERE ID = ?"), {WholeValue(id)}),
               CompanyTable())
        .first();
}

void NoteStore::saveCompanyCard(const CompanyCard& card, const PickedPlace& picked) {
    const Table<CompanyCard>& table = CompanyTable();
    db::Transaction tx(db_);
    db::Recordset row = db_.openForUpdate(table.name(), QStringLiteral("ID = ?"), {WholeValue(card.id)});
    const bool added = row.isEmpty();
    if (added)
        row.addNew();
    const CompanyCard stored = added ? CompanyCard() : StoredList<CompanyCard>(row, table)[0];
    CompanyCard written = card;
    written.province = picked.province.value_or(stored.province);
    written.district = picked.district.value_or(stored.district);
    // A district that was not picked goes with its province.
    const bool districtGoes = !picked.district && !db::turkish::equal(written.province, stored.province);
    if (districtGoes)
        written.district = QString();
    // What the user did not pick stays as it was stored, a name the lists do not hold included.
    std::vector<int> left;
    if (!added && !picked.province)
        left.push_back(CompanyColumn::Province);
    if (!added && !picked.district && !districtGoes)
        left.push_back(CompanyColumn::District);
    for (const auto& [field, value] : table.fieldsBut(written, left))
        row.setValue(field, value);
    row.update();
    tx.commit();
}

db::Recordset NoteStore::provinces() {
    return db_.query(QStringLiteral("select Kod,Ad from TblIl"));
}

db::Recordset NoteStore::districtsOf(const db::Value& province) {
    return db_.query(QStringLiteral("select Kod,Ad from TblIlce where SehKod = ?"), {province});
}

} // namespace notes

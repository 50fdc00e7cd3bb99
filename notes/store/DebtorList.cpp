/*
 * Looks up the place of the key and of each text column once, when the list is made; cards, keys
 * and texts are then read from the shared rows by those places.
 */
#include "notes/store/DebtorList.h"

namespace notes {

// rows_ is declared before idField_, so it already holds the rows when the key's column is looked
// up.
DebtorList::DebtorList(db::Recordset rows) : rows_(std::move(rows)), idField_(rows_.fieldIndex(u"ID")) {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i] = rows_.fieldIndex(DebtorCard::TextFields[i]);
}

DebtorCard DebtorList::operator[](std::size_t place) const {
    DebtorCard card;
    card.id = id(place);
    for (std::size_t i = 0; i < card.texts.size(); ++i)
        card.texts[i] = text(place, i);
    return card;
}

std::int64_t DebtorList::id(std::size_t place) const {
    return idField_ < 0 ? 0 : rows_.valueAt(static_cast<int>(place), idField_).toInt();
}

QString DebtorList::text(std::size_t place, std::size_t field) const {
    const int at = fields_[field];
    return at < 0 ? QString() : rows_.valueAt(static_cast<int>(place), at).toString();
}

} // namespace notes

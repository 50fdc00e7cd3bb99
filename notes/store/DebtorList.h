#pragma once
// A list of debtor cards as the note store reads it (NoteStore::debtors, findDebtors): each card is a
// DebtorCard value, read from the database's rows when it is asked for. The rows stay as the
// database gave them, a few bytes a text, and a copy of the list shares them, so that a list of every
// debtor is held once however many hold it (the note form and its debtor grid).

#include "notes/store/NoteValues.h"
#include "platform/db/Recordset.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <QString>

namespace notes {

class DebtorList {
public:
    // No card.
    DebtorList() = default;
    // The cards of rows read from TBLSENETKIMLIK (`SELECT *`), in the rows' order. A column the rows
    // lack leaves its field as a new card has it.
    explicit DebtorList(db::Recordset rows);

    std::size_t size() const { return static_cast<std::size_t>(rows_.recordCount()); }
    bool empty() const { return size() == 0; }
    // The card at `place` (below size()).
    DebtorCard operator[](std::size_t place) const;
    // One part of the card at `place`, read without the others: its key, and its text of the field
    // DebtorCard::TextFields[field] (a null text for a column that holds no value).
    std::int64_t id(std::size_t place) const;
    QString text(std::size_t place, std::size_t field) const;

private:
    db::Recordset rows_;
    int idField_ = -1;
    std::array<int, DebtorCard::TextCount> fields_{}; // -1: the rows lack the column
};

} // namespace notes

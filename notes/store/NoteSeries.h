#pragma once
// A series of instalment notes computed from a total, a count and a day interval: the values the
// series dialog shows and the note store stores, the same ones.

#include "notes/store/NoteValues.h"

#include <vector>

namespace notes {

// What a series is made of.
struct SeriesTerms {
    std::int64_t debtor = 0;        // the debtor of every note; 0 while no debtor is selected
    std::int64_t firstTracking = 0; // tracking number of the first note; the others follow it
    QDate noteDate;                 // the date of every note; the due dates count from it
    QDate issueDate;                // the issue date of every note
    db::Money total;
    int count = 0;        // number of notes
    int intervalDays = 0; // days from one due date to the next, and from the note date to the first
    QString currency;
    QString remark;
    QString place;
    std::array<QString, 4> suffixes;
    QString creditor;
};

// The notes of the series, in series order: note i (1 to count) has ID and Senet_No i, the tracking
// number firstTracking + i − 1 and the due date noteDate + i × intervalDays. The amounts are whole
// kuruş: each note takes the total divided by the count cut to the kuruş, the last one what remains,
// so that the series adds up to the total (rounded to the kuruş, halves away from zero).
// A count of 0 or less gives no note. Throws SeriesRefused when the total is not above 0, or leaves a
// note without a kuruş.
std::vector<Note> PlanSeries(const SeriesTerms& terms);

} // namespace notes

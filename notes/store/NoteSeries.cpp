/*
 * Splits the total into whole kuruş and refuses bad terms before it builds a note, then fills the
 * notes in one loop. A count of 0 or less returns first, so its total is never checked.
 */
#include "notes/store/NoteSeries.h"

#include "notes/store/StoreErrors.h"
#include "platform/db/Money.h"

namespace notes {

std::vector<Note> PlanSeries(const SeriesTerms& t) {
    if (t.count <= 0)
        return {};
    // Whole kuruş: every note the quotient cut to the kuruş, the last one the rest; no note of a
    // series is for nothing.
    const std::int64_t totalKurus = db::roundUnits(t.total.units(), 100, false);
    if (totalKurus <= 0)
        throw SeriesRefused(QStringLiteral("Senetlerin toplam tutarı sıfırdan büyük olmalıdır."));
    if (totalKurus < t.count)
        throw SeriesRefused(
            QStringLiteral("Toplam tutar, her senete en az 0,01 düşecek kadar büyük olmalıdır."));
    // 100,00 in 3 notes is 10000 kuruş: two notes of 3333 and a last one of 3334. The check above
    // keeps the quotient at 1 or more.
    const std::int64_t eachKurus = totalKurus / t.count;
    const db::Money each = db::Money::fromUnits(eachKurus * 100);
    const db::Money last = db::Money::fromUnits((totalKurus - eachKurus * (t.count - 1)) * 100);

    std::vector<Note> series;
    series.reserve(static_cast<size_t>(t.count));
    QDate due = t.noteDate;
    for (int i = 1; i <= t.count; ++i) {
        // Moved on before it is used, so the first note falls due one interval after the note
        // date.
        due = due.addDays(t.intervalDays);
        Note n;
        n.debtor = t.debtor;
        n.id = i;
        n.tracking = t.firstTracking + i - 1;
        n.noteDate = t.noteDate;
        n.dueDate = due;
        n.issueDate = t.issueDate;
        n.currency = t.currency;
        n.amount = i == t.count ? last : each;
        n.remark = t.remark;
        n.place = t.place;
        n.suffixes = t.suffixes;
        n.creditor = t.creditor;
        n.seriesNumber = i;
        series.push_back(std::move(n));
    }
    return series;
}

} // namespace notes

/*
 * Builds typed cells and derives what the writers need from a finished model: used width, serial
 * days and tab names. Each cell factory starts from an empty cell and sets the type last known to
 * be valid, so input it rejects simply stays empty. Date cells take their numeric value from
 * serialDay, which the binary writer stores as a plain number. xlsBytes calls sheetNames once for
 * the whole book, since uniqueness depends on the earlier sheets.
 */
#include "platform/spreadsheet/Workbook.h"

#include <algorithm>
#include <cmath>
#include <QLocale>
#include <QSet>

namespace spreadsheet {

Cell Cell::text(const QString& text) {
    Cell c;
    c.type_ = CellType::Text;
    c.text_ = text;
    return c;
}

Cell Cell::number(double value) {
    Cell c;
    if (!std::isfinite(value))
        return c;
    c.type_ = CellType::Number;
    c.number_ = value;
    // The shortest digits that read back as the same double, so 0.1 gives "0.1".
    c.text_ = QString::number(value, 'g', QLocale::FloatingPointShortest);
    return c;
}

Cell Cell::integer(qint64 value) {
    Cell c;
    c.type_ = CellType::Number;
    // Beyond 2^53 the double may round; the text keeps every digit.
    c.number_ = static_cast<double>(value);
    c.text_ = QString::number(value);
    return c;
}

Cell Cell::money(db::Money amount) {
    Cell c;
    c.type_ = CellType::Money;
    c.number_ = amount.toDouble();
    c.text_ = amount.toPlainString();
    return c;
}

Cell Cell::date(QDate day) {
    Cell c;
    if (!day.isValid())
        return c;
    c.type_ = CellType::Date;
    // Midnight in UTC: a local midnight may not exist on a day the clocks went forward.
    c.moment_ = QDateTime(day, QTime(0, 0), Qt::UTC);
    c.number_ = serialDay(c.moment_);
    return c;
}

Cell Cell::dateTime(const QDateTime& moment) {
    Cell c;
    if (!moment.isValid())
        return c;
    c.type_ = CellType::DateTime;
    c.moment_ = moment;
    c.number_ = serialDay(moment);
    return c;
}

Cell Cell::yesNo(bool yes) {
    Cell c;
    c.type_ = CellType::YesNo;
    c.number_ = yes ? 1 : 0;
    return c;
}

Cell Cell::bold(bool on) const {
    Cell c = *this;
    c.bold_ = on;
    return c;
}

void Sheet::addHeadingRow(const QStringList& captions) {
    Row row;
    row.reserve(static_cast<size_t>(captions.size()));
    for (const QString& caption : captions)
        row.push_back(Cell::text(caption).bold());
    rows.push_back(std::move(row));
}

int Sheet::usedColumns() const {
    size_t n = 0;
    for (const Row& r : rows) {
        size_t used = r.size();
        // Only trailing empty cells are dropped: text, empty, number, empty counts as 3.
        while (used > 0 && r[used - 1].isEmpty())
            --used;
        n = std::max(n, used);
    }
    return static_cast<int>(n);
}

double serialDay(const QDateTime& moment) {
    static const QDate origin(1899, 12, 30);
    const QTime t = moment.time();
    // Uses the moment's own clock reading, without converting zones: noon on 1 January 1900 gives
    // 2.5.
    return static_cast<double>(origin.daysTo(moment.date())) +
           (t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0);
}

QStringList sheetNames(const Workbook& book) {
    constexpr qsizetype MaxLength = 31;
    QStringList names;
    QSet<QString> taken; // compared without case, as spreadsheet programs compare sheet names
    // At least one name, because xlsBytes takes the first even for a book without sheets.
    const size_t count = std::max<size_t>(1, book.sheets.size());
    for (size_t i = 0; i < count; ++i) {
        QString name = i < book.sheets.size() ? book.sheets[i].name : QString();
        for (QChar& ch : name) {
            if (QStringView(u"[]:*?/\\").contains(ch) || ch.unicode() < 0x20)
                ch = QLatin1Char('_');
        }
        name = name.trimmed().left(MaxLength);
        if (name.isEmpty())
            name = QStringLiteral("Sayfa%1").arg(i + 1);
        const QString base = name;
        // Numbering starts at 2 and always extends the base: "Rapor", "rapor" become "Rapor",
        // "rapor (2)". A 31-character base keeps 27 characters before " (2)".
        for (int n = 2; taken.contains(name.toLower()); ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            name = base.left(MaxLength - suffix.size()) + suffix;
        }
        taken.insert(name.toLower());
        names << name;
    }
    return names;
}

} // namespace spreadsheet

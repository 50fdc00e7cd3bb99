/*
 * Builds one SQL statement that brings notes and collections to a common row shape and lets the
 * database sum them, then turns the result into values. DebtorTotals reads each cell by the alias
 * the statement gives it, so an alias must change in both places together. Sorting happens after
 * reading, since the grouping promises no sequence.
 */
#include "notes/store/Totals.h"

#include "notes/store/Currency.h"

#include <algorithm>

namespace notes {

// A row fills the columns of its own table and puts 0 in the other's, so the sums stay apart.
// UNION ALL keeps equal rows, where UNION would count two like notes once. With TL notes of 100
// unpaid and 50 paid and a TL collection of 50, the row holds 150, 50 and 100 with the counts 2, 1
// and 1.
QString CurrencyTotalsStatement(std::optional<std::int64_t> debtor) {
    const QString only = debtor ? QStringLiteral(" WHERE GENEL_ID = %1").arg(*debtor) : QString();
    // Notes and collections put under one another, then summed per debtor and currency.
    return QStringLiteral(
               "SELECT HAREKET.GENEL_ID, HAREKET.PARA_BIRIMI, Sum(HAREKET.SENET_TUTAR) AS ToplaTUTAR,"
               " Sum(HAREKET.ODENEN_TUTAR) AS ToplaTUTAR1, Sum(HAREKET.ODENMEMIS_TUTAR) AS ODENMEMIS,"
               " Sum(HAREKET.SENET) AS SENET_ADET, Sum(HAREKET.ODENEN) AS ODENEN_ADET,"
               " Sum(HAREKET.ODENMEMIS) AS ODENMEMIS_ADET"
               " FROM (SELECT GENEL_ID, %1 AS PARA_BIRIMI, TUTAR AS SENET_TUTAR, 0 AS ODENEN_TUTAR,"
               " CASE WHEN ODEME_DURUM = 0 THEN TUTAR ELSE 0 END AS ODENMEMIS_TUTAR, 1 AS SENET, 0 AS ODENEN,"
               " CASE WHEN ODEME_DURUM = 0 THEN 1 ELSE 0 END AS ODENMEMIS FROM TBLSENETLER%3"
               " UNION ALL SELECT GENEL_ID, %2, 0, TUTAR, 0, 0, 1, 0 FROM TBLSENET_ODENEN%3) AS HAREKET"
               " GROUP BY HAREKET.GENEL_ID, HAREKET.PARA_BIRIMI")
        .arg(CurrencyCodeSql(QStringLiteral("TBLSENETLER.PARA_BIRIMI")),
             CurrencyCodeSql(QStringLiteral("TBLSENET_ODENEN.PARA_BIRIMI")), only);
}

std::vector<CurrencyTotals> DebtorTotals(db::Connection& connection, std::int64_t debtor) {
    const db::Recordset rows = connection.query(CurrencyTotalsStatement(debtor));
    std::vector<CurrencyTotals> totals;
    totals.reserve(static_cast<size_t>(rows.recordCount()));
    const auto field = [&rows](int r, QStringView name) { return rows.valueAt(r, rows.fieldIndex(name)); };
    for (int r = 0; r < rows.recordCount(); ++r) {
        CurrencyTotals t;
        t.currency = field(r, u"PARA_BIRIMI").toString();
        t.notes = field(r, u"ToplaTUTAR").toMoney();
        t.collections = field(r, u"ToplaTUTAR1").toMoney();
        t.unpaid = field(r, u"ODENMEMIS").toMoney();
        t.noteCount = static_cast<int>(field(r, u"SENET_ADET").toInt());
        t.collectionCount = static_cast<int>(field(r, u"ODENEN_ADET").toInt());
        t.unpaidCount = static_cast<int>(field(r, u"ODENMEMIS_ADET").toInt());
        totals.push_back(std::move(t));
    }
    // When just one of the two is TL it goes first; otherwise the codes decide, so USD, TL, EUR
    // becomes TL, EUR, USD.
    std::sort(totals.begin(), totals.end(), [](const CurrencyTotals& a, const CurrencyTotals& b) {
        const bool aLira = a.currency == u"TL", bLira = b.currency == u"TL";
        return aLira != bLira ? aLira : a.currency < b.currency;
    });
    return totals;
}

} // namespace notes

/*
 * Writes the SQL text for the note reports and passes it with a template path to the report
 * runner. Each statement function fills numbered placeholders and returns the text without
 * touching the database; RunReport() then supplies the connection string and opens the preview.
 * Debtor cards are tied to notes and collections by TBLSENETKIMLIK.ID = GENEL_ID through inner
 * joins, so a debtor without matching rows yields an empty report.
 */
#include "notes/MdlRapor.h"

#include "app/Module1.h"
#include "notes/FormActivation.h"
#include "notes/store/Currency.h"
#include "notes/store/Totals.h"
#include "platform/sys/ProgramFolder.h"
#include "reportrunner/ReportCall.h"

namespace notes {
namespace {

// QString::number() ignores the locale, so 1234567 stays 1234567 with no group separators that
// would break the SQL.
QString number(std::int64_t n) {
    return QString::number(n);
}

// Every nonzero value counts as paid: 1, 2 and -1 all give the digit 1.
QString digit(int paid) {
    return paid == 0 ? QStringLiteral("0") : QStringLiteral("1");
}

} // namespace

// For debtor 7 and paid 0 the condition reads ID = 7 and ODEME_DURUM = 0.
QString NoteStatement(std::int64_t debtor, int paid) {
    return QStringLiteral(
               "SELECT TBLSENETKIMLIK.*, TBLSENETLER.*, TBLSENETKIMLIK.ID, TBLSENETLER.ODEME_DURUM"
               " FROM TBLSENETKIMLIK INNER JOIN TBLSENETLER ON TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID"
               " WHERE (((TBLSENETKIMLIK.ID)=%1) AND ((TBLSENETLER.ODEME_DURUM)=%2));")
        .arg(number(debtor), digit(paid));
}

QString ContractStatement(std::int64_t debtor, int paid) {
    // The note statement with, on each note, the words of its currency's total: the row of
    // TBLTUTARYAZILI whose currency is the note's (Currency.h), written by the contract's print
    // command just before. A note whose currency has no row there carries no words.
    return QStringLiteral(
               "SELECT TBLSENETKIMLIK.*, TBLSENETLER.*, TBLSENETKIMLIK.ID, TBLSENETLER.ODEME_DURUM,"
               " TBLTUTARYAZILI.TUTARYAZILI"
               " FROM (TBLSENETKIMLIK INNER JOIN TBLSENETLER ON TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID)"
               " LEFT JOIN TBLTUTARYAZILI ON %3 = %4"
               " WHERE (((TBLSENETKIMLIK.ID)=%1) AND ((TBLSENETLER.ODEME_DURUM)=%2));")
        .arg(number(debtor), digit(paid), CurrencyCodeSql(QStringLiteral("TBLTUTARYAZILI.PARA_BIRIMI")),
             CurrencyCodeSql(QStringLiteral("TBLSENETLER.PARA_BIRIMI")));
}

QString BalanceStatement() {
    // One row for each debtor and currency of its notes and collections, the totals of the statement
    // that the note form's captions take theirs from; the debtor's card is joined to the totals.
    return QStringLiteral(
               "SELECT TBLSENETKIMLIK.B_ADI, TBLSENETKIMLIK.K_ADI, TOPLAM.ToplaTUTAR, TOPLAM.ToplaTUTAR1,"
               " TBLSENETKIMLIK.B_OZEL_KOD, TBLSENETKIMLIK.B_TEL1, TBLSENETKIMLIK.ID, TOPLAM.PARA_BIRIMI"
               " FROM TBLSENETKIMLIK INNER JOIN (%1) AS TOPLAM ON TBLSENETKIMLIK.ID = TOPLAM.GENEL_ID;")
        .arg(CurrencyTotalsStatement());
}

// The cut-off day itself is included. A note without a due date is left out, because a comparison
// with Null is not true.
QString DueStatement(QDate cutOff, int paid) {
    return QStringLiteral(
               "SELECT TBLSENETLER.ODEME_DURUM, TBLSENETLER.VEDE_THR, TBLSENETKIMLIK.*, TBLSENETLER.*"
               " FROM TBLSENETKIMLIK INNER JOIN TBLSENETLER ON TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID"
               " WHERE (((TBLSENETLER.ODEME_DURUM)=%1) AND ((TBLSENETLER.VEDE_THR)<=%2));")
        .arg(digit(paid), JetDateLiteral(cutOff));
}

QString WarningStatement(std::int64_t debtor, int paid) {
    // The same expression must stand in both the select list and GROUP BY, or the query is
    // rejected for selecting an ungrouped column. Notes of 100 and 50 in one currency for one
    // creditor give one row of 150; a note in another currency gives a second row.
    const QString currency = CurrencyCodeSql(QStringLiteral("TBLSENETLER.PARA_BIRIMI"));
    return QStringLiteral(
               "SELECT TBLSENETKIMLIK.ID, TBLSENETLER.ODEME_DURUM, Sum(TBLSENETLER.TUTAR) AS ToplaTUTAR,"
               " TBLSENETLER.ALACAKLI, TBLSENETKIMLIK.B_ADI, %3 AS PARA_BIRIMI"
               " FROM TBLSENETKIMLIK INNER JOIN TBLSENETLER ON TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID"
               " GROUP BY TBLSENETKIMLIK.ID, TBLSENETLER.ODEME_DURUM, TBLSENETLER.ALACAKLI,"
               " TBLSENETKIMLIK.B_ADI, %3"
               " HAVING (((TBLSENETKIMLIK.ID)=%1) AND ((TBLSENETLER.ODEME_DURUM)=%2));")
        .arg(number(debtor), digit(paid), currency);
}

// Notes and collections meet only through the debtor, so 2 notes and 3 collections give 6 rows.
// Summing a note column over these rows would count each note three times.
QString AnalysisStatement(std::int64_t debtor) {
    return QStringLiteral("SELECT TBLSENETKIMLIK.ID, TBLSENETKIMLIK.*, TBLSENETLER.*, TBLSENET_ODENEN.*"
                          " FROM TBLSENETKIMLIK INNER JOIN (TBLSENETLER INNER JOIN TBLSENET_ODENEN"
                          " ON TBLSENETLER.GENEL_ID = TBLSENET_ODENEN.GENEL_ID)"
                          " ON TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID"
                          " WHERE (((TBLSENETKIMLIK.ID)=%1));")
        .arg(number(debtor));
}

// The inner join means that a collection whose debtor card is gone returns no row.
QString ReceiptStatement(std::int64_t collection) {
    return QStringLiteral("SELECT TBLSENET_ODENEN.*, TBLSENETKIMLIK.*, TBLSENET_ODENEN.ID"
                          " FROM TBLSENETKIMLIK INNER JOIN TBLSENET_ODENEN ON TBLSENETKIMLIK.ID = "
                          "TBLSENET_ODENEN.GENEL_ID"
                          " WHERE (((TBLSENET_ODENEN.ID)=%1));")
        .arg(number(collection));
}

void RunReport(const QString& name, const QString& sql) {
    const QString templatePath =
        sys::programPath(QStringLiteral("raporlar/Senet/") + name + QStringLiteral(".rapor"));
    const QString connection = DbConnectionString();
    // The guard needs a name to live until the function ends. Its destructor then runs after the
    // preview closes, and also when the runner throws.
    ReturnActivation back;
    reportrunner::RAPOR_GORUNTULE(templatePath, connection, sql, {}, {}, {}, {});
}

} // namespace notes

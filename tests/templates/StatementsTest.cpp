// The statements the note form hands the report runner, on a real database with notes and
// collections in two currencies: no statement adds up amounts of different currencies, the
// contract statement carries each note's words of its currency's total, and the due statement
// reads the note table in one pass.

#include "notes/MdlRapor.h"
#include "notes/store/Totals.h"
#include "platform/db/Connection.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

class Statements : public ::testing::Test {
protected:
    void SetUp() override {
        conn = folder.connect();
        db::Transaction tx(conn);
        for (int debtor : {1, 2})
            conn.insertRow(QStringLiteral("TBLSENETKIMLIK"),
                           {{QStringLiteral("ID"), debtor}, {QStringLiteral("B_ADI"), QStringLiteral("Borçlu %1").arg(debtor)}});
        // Debtor 1: 100 and 200 TL, 50 USD (written with blanks), a paid note of 1.000 TL; a collection
        // in each currency. Debtor 2: a collection of 5 EUR only.
        addNote(1, 1, QStringLiteral("TL"), 100, false, QStringLiteral("A"));
        addNote(1, 2, QStringLiteral("TL"), 200, false, QStringLiteral("A"));
        addNote(1, 3, QStringLiteral(" USD "), 50, false, QStringLiteral("A"));
        addNote(1, 4, QStringLiteral("TL"), 1000, true, QStringLiteral("A"));
        addCollection(1, 1, QStringLiteral("TL"), 30);
        addCollection(1, 2, QStringLiteral("USD"), 7);
        addCollection(2, 3, QStringLiteral("EUR"), 5);
        tx.commit();
    }

    void addNote(int debtor, int id, const QString& currency, int amount, bool paid, const QString& creditor) {
        conn.insertRow(QStringLiteral("TBLSENETLER"),
                       {{QStringLiteral("GENEL_ID"), debtor},
                        {QStringLiteral("ID"), id},
                        {QStringLiteral("TAKIP_NO"), 10 * debtor + id},
                        {QStringLiteral("VEDE_THR"), QDate(2024, 3, id)},
                        {QStringLiteral("PARA_BIRIMI"), currency},
                        {QStringLiteral("TUTAR"), db::Money::fromWhole(amount)},
                        {QStringLiteral("ODEME_DURUM"), paid ? QStringLiteral("1") : QStringLiteral("0")},
                        {QStringLiteral("ALACAKLI"), creditor}});
    }
    void addCollection(int debtor, int id, const QString& currency, int amount) {
        conn.insertRow(QStringLiteral("TBLSENET_ODENEN"), {{QStringLiteral("GENEL_ID"), debtor},
                                                           {QStringLiteral("ID"), id},
                                                           {QStringLiteral("TASILAT_NO"), id},
                                                           {QStringLiteral("PARA_BIRIMI"), currency},
                                                           {QStringLiteral("TUTAR"), db::Money::fromWhole(amount)}});
    }

    // The rows of a statement, each as the texts of `columns` joined with "|", sorted.
    QStringList rows(const QString& sql, const QStringList& columns) {
        const db::Recordset rs = conn.query(sql);
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList values;
            for (const QString& c : columns) {
                const int field = rs.fieldIndex(c);
                EXPECT_GE(field, 0) << c.toStdString();
                values << (field < 0 ? QString() : rs.valueAt(r, field).toString());
            }
            out << values.join(QLatin1Char('|'));
        }
        out.sort();
        return out;
    }

    testing_support::TempProgramFolder folder;
    db::Connection conn;
};

TEST_F(Statements, EachContractNoteCarriesTheWordsOfItsCurrencysTotal) {
    // As the print command leaves the table: a row for each currency of the notes, trimmed.
    conn.execute(QStringLiteral("DELETE FROM TBLTUTARYAZILI"));
    conn.execute(QStringLiteral("INSERT INTO TBLTUTARYAZILI (ID, TUTARYAZILI, PARA_BIRIMI) VALUES "
                                "(1, ' ÜçYüz.TL ', 'TL'), (2, ' Elli.USD ', 'USD')"));
    const QStringList columns{QStringLiteral("TAKIP_NO"), QStringLiteral("TUTARYAZILI"), QStringLiteral("B_ADI")};
    EXPECT_EQ(rows(notes::ContractStatement(1, 0), columns),
              (QStringList{QStringLiteral("11| ÜçYüz.TL |Borçlu 1"), QStringLiteral("12| ÜçYüz.TL |Borçlu 1"),
                           QStringLiteral("13| Elli.USD |Borçlu 1")}));
    // The rows of the note statement, no more: a currency without words carries none.
    conn.execute(QStringLiteral("DELETE FROM TBLTUTARYAZILI WHERE PARA_BIRIMI = 'USD'"));
    EXPECT_EQ(rows(notes::ContractStatement(1, 0), columns),
              (QStringList{QStringLiteral("11| ÜçYüz.TL |Borçlu 1"), QStringLiteral("12| ÜçYüz.TL |Borçlu 1"),
                           QStringLiteral("13||Borçlu 1")}));
    EXPECT_EQ(rows(notes::ContractStatement(1, 1), columns), (QStringList{QStringLiteral("14| ÜçYüz.TL |Borçlu 1")}));
    EXPECT_EQ(conn.query(notes::ContractStatement(1, 0)).fieldNames().mid(0, 48),
              conn.query(notes::NoteStatement(1, 0)).fieldNames());
}

// A note stored without a currency, or with a blank or small-letter one, is a note in Turkish lira,
// as the print command groups it when it writes the words.
TEST_F(Statements, ANoteWithoutACurrencyCarriesTheWordsOfTheLira) {
    addNote(2, 1, QStringLiteral("TL"), 40, false, QStringLiteral("A"));
    addNote(2, 2, QStringLiteral(" tl "), 10, false, QStringLiteral("A"));
    addNote(2, 3, QStringLiteral(""), 5, false, QStringLiteral("A"));
    conn.execute(QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = NULL WHERE GENEL_ID = 2 AND ID = 1"));
    conn.execute(QStringLiteral("DELETE FROM TBLTUTARYAZILI"));
    conn.execute(QStringLiteral("INSERT INTO TBLTUTARYAZILI (ID, TUTARYAZILI, PARA_BIRIMI) VALUES (1, ' ElliBeş.TL ', 'TL')"));
    EXPECT_EQ(rows(notes::ContractStatement(2, 0), {QStringLiteral("TAKIP_NO"), QStringLiteral("TUTARYAZILI")}),
              (QStringList{QStringLiteral("21| ElliBeş.TL "), QStringLiteral("22| ElliBeş.TL "),
                           QStringLiteral("23| ElliBeş.TL ")}));
}

TEST_F(Statements, NoStatementAddsUpAmountsOfDifferentCurrencies) {
    // The balance: a row for each debtor and currency, each total over its own table.
    EXPECT_EQ(rows(notes::BalanceStatement(), {QStringLiteral("ID"), QStringLiteral("B_ADI"),
                                               QStringLiteral("PARA_BIRIMI"), QStringLiteral("ToplaTUTAR"),
                                               QStringLiteral("ToplaTUTAR1")}),
              (QStringList{QStringLiteral("1|Borçlu 1|TL|1300|30"), QStringLiteral("1|Borçlu 1|USD|50|7"),
                           QStringLiteral("2|Borçlu 2|EUR|0|5")}));
    // The balance list and the note form's captions give the same totals.
    for (const int debtor : {1, 2}) {
        QStringList listed = rows(notes::BalanceStatement() .chopped(1) +
                                      QStringLiteral(" WHERE TBLSENETKIMLIK.ID = %1").arg(debtor),
                                  {QStringLiteral("PARA_BIRIMI"), QStringLiteral("ToplaTUTAR"),
                                   QStringLiteral("ToplaTUTAR1")});
        QStringList captions;
        for (const notes::CurrencyTotals& t : notes::DebtorTotals(conn, debtor))
            captions << QStringLiteral("%1|%2|%3").arg(t.currency, t.notes.toPlainString(), t.collections.toPlainString());
        captions.sort();
        EXPECT_EQ(listed, captions) << debtor;
    }
    // The warning letter: a row for each creditor text and currency of the unpaid notes.
    EXPECT_EQ(rows(notes::WarningStatement(1, 0),
                   {QStringLiteral("ALACAKLI"), QStringLiteral("PARA_BIRIMI"), QStringLiteral("ToplaTUTAR")}),
              (QStringList{QStringLiteral("A|TL|300"), QStringLiteral("A|USD|50")}));
}

TEST_F(Statements, TheDueStatementReadsTheNotesInOnePass) {
    // A large part of all notes is due by the day: one pass over the table, not an index that
    // fetches each note on its own.
    const db::Recordset plan = conn.query(QStringLiteral("EXPLAIN QUERY PLAN ") +
                                          notes::DueStatement(QDate(2024, 3, 2), 0));
    QStringList steps;
    for (int r = 0; r < plan.recordCount(); ++r)
        steps << plan.valueAt(r, plan.fieldIndex(u"detail")).toString();
    EXPECT_TRUE(steps.contains(QStringLiteral("SCAN TBLSENETLER"))) << steps.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(notes::DueStatement(QDate(2024, 3, 2), 0), {QStringLiteral("TAKIP_NO")}),
              (QStringList{QStringLiteral("11"), QStringLiteral("12")}));
}

} // namespace

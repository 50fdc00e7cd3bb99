/*
 * Runs Jet SQL through translateJetSql and compares the SQLite text character by character, so
 * spacing outside the rewritten parts is checked too. Statements that cannot be translated must
 * throw UnsupportedSql, which carries both a message naming the construct and the statement as it
 * was given. Both tests walk a table of cases and need no database.
 */
#include "platform/db/Errors.h"
#include "platform/db/JetSql.h"

#include <gtest/gtest.h>

using db::translateJetSql;

TEST(JetSql, Translations) {
    struct Case {
        const char* jet;
        const char* sqlite;
    };
    // Slashed dates are month first, so 03/05/2011 is 5 March. Years are padded to four digits,
    // 12:05 AM becomes 00:05:00, and a date without a time stays a plain date. A LIMIT goes before
    // the closing parenthesis, semicolon or trailing blank of the SELECT it belongs to. Inside
    // quoted text, # and True are left alone, as is True after a dot.
    const Case cases[] = {
        // Date literals in both spacings, with and without a time.
        {"SELECT * FROM T WHERE D <= #   03/05/2011  #", "SELECT * FROM T WHERE D <= '2011-03-05'"},
        {"WHERE D=#12/31/2011#", "WHERE D='2011-12-31'"},
        {"WHERE D=#1/2/2011 10:30:00 PM#", "WHERE D='2011-01-02 22:30:00'"},
        {"WHERE D=#1/2/2011 12:05 AM#", "WHERE D='2011-01-02 00:05:00'"},
        {"WHERE D=#   10/09/999  #", "WHERE D='0999-10-09'"},
        {"WHERE D=#1/1/99#", "WHERE D='1999-01-01'"},
        {"WHERE D=#2024-02-29#", "WHERE D='2024-02-29'"},
        // TOP n becomes LIMIT n at the end of its own SELECT.
        {"Select top 100 *  from  TBLSENETKIMLIK ", "Select *  from  TBLSENETKIMLIK LIMIT 100 "},
        {"SELECT DISTINCT TOP 5 A FROM T ORDER BY A;", "SELECT DISTINCT A FROM T ORDER BY A LIMIT 5;"},
        {"SELECT * FROM T WHERE X IN (SELECT TOP 1 Y FROM U ORDER BY Y) AND Z=1",
         "SELECT * FROM T WHERE X IN (SELECT Y FROM U ORDER BY Y LIMIT 1) AND Z=1"},
        // True/False, brackets, strings.
        {"WHERE P = True OR Q = false", "WHERE P = 1 OR Q = 0"},
        {"SELECT [Not], [My Field] FROM [TBLSENETLER]", "SELECT \"Not\", \"My Field\" FROM \"TBLSENETLER\""},
        {"WHERE A = \"it's\" AND B = 'x''y'", "WHERE A = 'it''s' AND B = 'x''y'"},
        {"WHERE A = '#1/1/2000#' AND B = 'True'", "WHERE A = '#1/1/2000#' AND B = 'True'"},
        {"WHERE T.True = 1", "WHERE T.True = 1"},
        // What passes unchanged.
        {"      SELECT Max(ID) AS EnÇokID   FROM TBLSENETKIMLIK;", "      SELECT Max(ID) AS EnÇokID   FROM TBLSENETKIMLIK;"},
        {"SELECT a || b, c <> 1.5 FROM t -- note\n", "SELECT a || b, c <> 1.5 FROM t -- note\n"},
        {"  SELECT A FROM (T INNER JOIN U ON T.ID = U.GENEL_ID) INNER JOIN V ON U.GENEL_ID = V.GENEL_ID",
         "  SELECT A FROM (T INNER JOIN U ON T.ID = U.GENEL_ID) INNER JOIN V ON U.GENEL_ID = V.GENEL_ID"},
    };
    for (const Case& c : cases) {
        // The trace prints the Jet text with a failure, since the rows share one assertion.
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(translateJetSql(QString::fromUtf8(c.jet)), QString::fromUtf8(c.sqlite));
    }
}

TEST(JetSql, UnsupportedConstructsAreNamed) {
    struct Case {
        const char* jet;
        const char* named;
    };
    // The second field is a fragment the message must contain. An unclosed date or string has no
    // keyword to quote, so those rows look for the Turkish words for a date value and for text.
    const Case cases[] = {
        {"SELECT A & B FROM T", "&"},
        {"TRANSFORM Sum(X) SELECT A FROM T GROUP BY A PIVOT B", "TRANSFORM"},
        {"SELECT DISTINCTROW A FROM T", "DISTINCTROW"},
        {"SELECT TOP 10 PERCENT A FROM T", "PERCENT"},
        {"SELECT TOP 2 A FROM T UNION SELECT B FROM U", "UNION"},
        {"WHERE D = #13/45/2011#", "#13/45/2011#"},
        {"WHERE D = #tomorrow#", "#tomorrow#"},
        {"WHERE D = #1/1/2011", "tarih değeri"},
        {"WHERE A = 'open", "metin"},
        {"SELECT TOP X FROM T", "TOP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            translateJetSql(QString::fromUtf8(c.jet));
            // Reached only when the translation wrongly succeeds. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const db::UnsupportedSql& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.what();
            // The exception must hold the whole input, not just the part that was refused.
            EXPECT_EQ(e.statement(), QString::fromUtf8(c.jet));
        }
    }
}

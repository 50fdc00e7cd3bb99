/*
 * Feeds literal connection strings to ConnectionText::parse and compares the provider, data
 * source, password and flags it returns. Malformed text has to end in ConnectionTextError rather
 * than in a half-filled result. The tests share no state, so they can run in any order.
 */
#include "platform/db/ConnectionText.h"
#include "platform/db/Errors.h"

#include <gtest/gtest.h>

using db::ConnectionText;

TEST(ConnectionText, ReadsTheProgramsOwnForm) {
    const auto c = ConnectionText::parse(QStringLiteral(
        "Provider = Microsoft.Jet.OLEDB.4.0;Data Source = /opt/Tarvolin/database/Tarvolin.mdb;"
        "Persist Security Info=False;Jet OLEDB:Database Password=s3cr3t "));
    EXPECT_EQ(c.provider, QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(c.dataSource, QStringLiteral("/opt/Tarvolin/database/Tarvolin.mdb"));
    EXPECT_EQ(c.password, QStringLiteral("s3cr3t")); // the trailing blank is not part of it
    EXPECT_FALSE(c.persistSecurityInfo);
    EXPECT_FALSE(c.readOnly);
}

TEST(ConnectionText, BlanksCaseQuotesAndBackslashes) {
    // An empty password here means the text has none; parse gives an empty string for it.
    struct Case {
        const char* text;
        const char* source;
        const char* password;
    };
    // Keys match in any case, and blanks around keys and unquoted values are dropped. Quotes
    // protect a semicolon, and a doubled quote inside them stands for one, so 'p;w ''x''' gives
    // p;w 'x'. Backslashes in the path become forward slashes.
    const Case cases[] = {
        {"Data Source=a.mdb", "a.mdb", ""},
        {"  data source   =   /x y/a.mdb  ;  JET OLEDB:DATABASE PASSWORD =  pw  ", "/x y/a.mdb", "pw"},
        {"Data Source = C:\\Prog\\database\\Tarvolin.mdb", "C:/Prog/database/Tarvolin.mdb", ""},
        {"Data Source=\"/a;b/c.mdb\";Jet OLEDB:Database Password='p;w ''x'''", "/a;b/c.mdb", "p;w 'x'"},
        {";;Data Source=a.mdb;;", "a.mdb", ""},
        {"Data Source=a.mdb;Password=pw2", "a.mdb", "pw2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const auto c = ConnectionText::parse(QString::fromUtf8(k.text));
        EXPECT_EQ(c.dataSource, QString::fromUtf8(k.source));
        EXPECT_EQ(c.password, QString::fromUtf8(k.password));
    }
}

TEST(ConnectionText, RejectsMalformedTexts) {
    // Two texts lack a data source; the others have a key without an equals sign, an unclosed
    // quote, an empty value, an empty key, and text after a closing quote.
    for (const char* text : {"", "Provider=x", "Data Source", "Data Source=\"open", "Data Source=", "=x;Data Source=a",
                             "Data Source=\"a\" junk"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ConnectionText::parse(QString::fromUtf8(text)), db::ConnectionTextError);
    }
}

TEST(ConnectionText, ReadOnlyMode) {
    EXPECT_TRUE(ConnectionText::parse(QStringLiteral("Data Source=a;Mode=Read")).readOnly);
}

/*
 * Reads the program's connection text into a ConnectionText and writes such a text from a file
 * name and a password. parse() makes one pass with a single index: each turn of its loop takes a
 * key, the "=" and the value, then stores the value by the lower-cased key. Malformed input leaves
 * through malformed(), which throws, so a caller gets either a complete result or an exception. A
 * key given twice keeps its last value, and an unknown key must still be well formed although its
 * value is dropped.
 */
#include "platform/db/ConnectionText.h"

#include "platform/db/Errors.h"

namespace db {
namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

[[noreturn]] void malformed(const QString& why) {
    throw ConnectionTextError(QStringLiteral("Bağlantı metni geçersiz: %1.").arg(why));
}

} // namespace

ConnectionText ConnectionText::parse(const QString& text) {
    ConnectionText result;
    bool haveSource = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Empty pairs are skipped here, so ";;" and a ";" or blank at the end are accepted.
        while (i < n && (isBlank(text[i]) || text[i] == QLatin1Char(';')))
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && text[i] != QLatin1Char('=') && text[i] != QLatin1Char(';'))
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).trimmed();
        // The key scan also stops at ";", so "Mode;Password=x" is refused instead of giving a key
        // "Mode;Password".
        if (i >= n || text[i] != QLatin1Char('='))
            malformed(QStringLiteral("\"%1\" için değer yok").arg(key));
        ++i; // '='
        while (i < n && isBlank(text[i]))
            ++i;
        QString value;
        // A quote counts only as the first character of the value; pwd=a'b keeps it as plain text.
        if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
            const QChar quote = text[i++];
            for (;;) {
                if (i >= n)
                    malformed(QStringLiteral("\"%1\" değerinin kapanış tırnağı yok").arg(key));
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) { // doubled quote stands for itself
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            while (i < n && isBlank(text[i]))
                ++i;
            if (i < n && text[i] != QLatin1Char(';'))
                malformed(QStringLiteral("\"%1\" değerinin tırnağından sonra metin var").arg(key));
        } else {
            // Only ";" ends an unquoted value, so pwd=a=b gives "a=b".
            const qsizetype valueStart = i;
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
            value = text.mid(valueStart, i - valueStart).trimmed();
        }
        if (key.isEmpty())
            malformed(QStringLiteral("adı olmayan bir değer var"));

        const QString k = key.toLower();
        if (k == QLatin1String("provider")) {
            result.provider = value;
        } else if (k == QLatin1String("data source")) {
            result.dataSource = QString(value).replace(QLatin1Char('\\'), QLatin1Char('/'));
            haveSource = true;
        } else if (k == QLatin1String("jet oledb:database password") || k == QLatin1String("password") ||
                   k == QLatin1String("pwd")) {
            // Three spellings share one field: Password=a;Pwd=b leaves "b".
            result.password = value;
        } else if (k == QLatin1String("persist security info")) {
            result.persistSecurityInfo = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (k == QLatin1String("mode")) {
            result.readOnly = value.compare(QLatin1String("read"), Qt::CaseInsensitive) == 0;
        }
        // Other settings of the old provider (user id, locking modes...) have no meaning here.
    }
    // An empty Data Source is refused like a missing one, and so is an empty text, for which the
    // loop never runs.
    if (!haveSource || result.dataSource.isEmpty())
        malformed(QStringLiteral("Data Source yok"));
    return result;
}

QString ConnectionText::compose(const QString& dataSource, const QString& password) {
    return QStringLiteral("Provider = Microsoft.Jet.OLEDB.4.0;Data Source = ") + dataSource +
           QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") + password +
           QLatin1Char(' ');
}

} // namespace db

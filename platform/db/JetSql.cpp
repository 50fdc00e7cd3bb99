/*
 * Rewrites a statement of the old engine's SQL dialect for SQLite. translateJetSql() walks the
 * text once and copies it to the output, changing literals, quoted names, TRUE/FALSE and TOP n on
 * the way. A stack of Level records, one for each open parenthesis plus the statement itself,
 * holds a TOP count until its level ends, where closeLevel() writes it as LIMIT. Constructs that
 * are recognised but not translated, and literals left open, throw UnsupportedSql with the whole
 * statement.
 */
#include "platform/db/JetSql.h"

#include "platform/db/Errors.h"

#include <optional>
#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <vector>

namespace db {
namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

[[noreturn]] void unsupported(const QString& what, const QString& sql) {
    throw UnsupportedSql(QStringLiteral("SQL komutunda desteklenmeyen bir yapı var: %1.").arg(what), sql);
}

// Body of a date literal without its "#" delimiters, e.g. "   03/05/2011  " or "3/5/2011 10:30:00 PM".
QString translateDateLiteral(const QString& body, const QString& sql) {
    // Month comes first: 03/05/2011 is 5 March. Both patterns put hour, minute and second in
    // groups 4 to 6, which lets the code below serve either; only this one has a group 7, for AM
    // or PM.
    static const QRegularExpression us(QStringLiteral(
        R"(^(\d{1,2})/(\d{1,2})/(\d{1,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?(?:\s*([AaPp][Mm]))?)?$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[\sT]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QString t = body.trimmed();
    int year = 0, month = 0, day = 0;
    QRegularExpressionMatch m = us.match(t);
    int timeGroup = 4;
    if (m.hasMatch()) {
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        year = m.captured(3).toInt();
        // The number of digits decides, not the value: 29 becomes 2029 and 30 becomes 1930, while
        // 0029 stays the year 29.
        if (m.capturedLength(3) <= 2) // two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999
            year += year < 30 ? 2000 : 1900;
    } else if ((m = iso.match(t)).hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        unsupported(QStringLiteral("tarih değeri #%1#").arg(body), sql);
    }
    // The patterns check only the layout of the digits; a day such as 2/30/2011 is refused here.
    const QDate date(year, month, day);
    if (!date.isValid())
        unsupported(QStringLiteral("geçersiz tarih değeri #%1#").arg(body), sql);
    QString out = QStringLiteral("%1-%2-%3")
                      .arg(year, 4, 10, QLatin1Char('0'))
                      .arg(month, 2, 10, QLatin1Char('0'))
                      .arg(day, 2, 10, QLatin1Char('0'));
    // A date without a time gets none in the output: '2011-03-05', with no midnight added.
    if (m.capturedLength(timeGroup) > 0) {
        int hour = m.captured(timeGroup).toInt();
        const int minute = m.captured(timeGroup + 1).toInt();
        const int second = m.captured(timeGroup + 2).toInt();
        const QString ampm = m.lastCapturedIndex() >= 7 ? m.captured(7).toUpper() : QString();
        // 10 PM gives 22, 12 PM stays 12 and 12 AM gives 0.
        if (ampm == QLatin1String("PM") && hour < 12)
            hour += 12;
        else if (ampm == QLatin1String("AM") && hour == 12)
            hour = 0;
        if (!QTime(hour, minute, second).isValid())
            unsupported(QStringLiteral("#%1# tarih değerinde geçersiz saat").arg(body), sql);
        out += QStringLiteral(" %1:%2:%3")
                   .arg(hour, 2, 10, QLatin1Char('0'))
                   .arg(minute, 2, 10, QLatin1Char('0'))
                   .arg(second, 2, 10, QLatin1Char('0'));
    }
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Doubles the quote character inside the text, so that O'Brien becomes 'O''Brien'. Serves text
// literals and names alike, each with its own quote.
QString quoted(const QString& text, QChar quote) {
    QString out = quote;
    for (QChar c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

// One level of parentheses: whether a SELECT of this level has asked for TOP n.
struct Level {
    // While this is set, the word TOP is the row limit; later in the statement it is an ordinary
    // name.
    bool expectTop = false;       // just after SELECT (and DISTINCT/ALL)
    std::optional<QString> limit; // the n of TOP n
};

} // namespace

QString translateJetSql(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    // The first entry is the statement itself and is never popped, so back() and front() are valid
    // even after a surplus ")".
    std::vector<Level> levels(1);
    QString lastWord;      // last significant word, upper-cased
    // Blanks and comments leave it alone, so a name after "." is known as qualified even with
    // blanks between.
    QChar lastSignificant; // last significant character written
    const qsizetype n = sql.size();
    qsizetype i = 0;

    // Writes the held count at the end of the level, because LIMIT must follow ORDER BY: "SELECT
    // TOP 5 a FROM t;" becomes "SELECT a FROM t LIMIT 5;".
    auto closeLevel = [&](Level& level) {
        if (level.limit) {
            // Keep the statement's own trailing blanks and semicolons after the limit.
            qsizetype end = out.size();
            while (end > 0 && (out[end - 1].isSpace() || out[end - 1] == QLatin1Char(';')))
                --end;
            out.insert(end, QStringLiteral(" LIMIT ") + *level.limit);
            level.limit.reset();
        }
    };

    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            out += c;
            ++i;
            continue;
        }
        // Comments are copied unread, so that a quote or "#" in them does not open a literal.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                unsupported(QStringLiteral("kapanmamış açıklama"), sql);
            out += QStringView(sql).mid(i, end + 2 - i);
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
            c == QLatin1Char('`') || c == QLatin1Char('#')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString body;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (sql[j] == close) {
                    // Only text quotes are escaped by doubling; a name in brackets ends at the
                    // first "]".
                    if ((c == QLatin1Char('\'') || c == QLatin1Char('"')) && j + 1 < n &&
                        sql[j + 1] == close) {
                        body += close;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                body += sql[j++];
            }
            if (!closed) {
                if (c == QLatin1Char('#'))
                    unsupported(QStringLiteral("kapanmamış tarih değeri"), sql);
                unsupported(
                    QStringLiteral("kapanmamış %1")
                        .arg(c == QLatin1Char('[') ? QStringLiteral("[ad]") : QStringLiteral("metin")),
                    sql);
            }
            // The body is held without its escapes and quoted anew. Text in either quote comes out
            // in single quotes, since SQLite takes double quotes for a name first; [Order Date]
            // comes out as "Order Date".
            if (c == QLatin1Char('#'))
                out += translateDateLiteral(body, sql);
            else if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                out += quoted(body, QLatin1Char('\''));
            else
                out += quoted(body, QLatin1Char('"'));
            i = j + 1;
            lastSignificant = QLatin1Char('\'');
            lastWord.clear();
            levels.back().expectTop = false;
            continue;
        }
        if (isWordChar(c)) {
            qsizetype j = i;
            // A dot joins the word only inside a number: 1.5 is one word, while t1.a splits at the
            // dot, so that a is seen as qualified.
            while (j < n && (isWordChar(sql[j]) || (sql[j] == QLatin1Char('.') && j + 1 < n &&
                                                    sql[j + 1].isDigit() && sql[i].isDigit())))
                ++j;
            const QString word = sql.mid(i, j - i);
            const QString upper = word.toUpper();
            Level& level = levels.back();
            const bool qualified = lastSignificant == QLatin1Char('.');
            i = j;

            if (level.expectTop && upper == QLatin1String("TOP")) {
                qsizetype k = i;
                while (k < n && sql[k].isSpace())
                    ++k;
                qsizetype e = k;
                while (e < n && sql[e].isDigit())
                    ++e;
                if (e == k)
                    unsupported(QStringLiteral("ardından tam sayı gelmeyen TOP"), sql);
                qsizetype after = e;
                while (after < n && sql[after].isSpace())
                    ++after;
                qsizetype wordEnd = after;
                while (wordEnd < n && isWordChar(sql[wordEnd]))
                    ++wordEnd;
                if (sql.mid(after, wordEnd - after).compare(QLatin1String("PERCENT"), Qt::CaseInsensitive) ==
                    0)
                    unsupported(QStringLiteral("TOP … PERCENT"), sql);
                level.limit = sql.mid(k, e - k);
                level.expectTop = false;
                // Drop "TOP n" and the blanks after it.
                i = after;
                continue;
            }
            if (!qualified && (upper == QLatin1String("TRANSFORM") || upper == QLatin1String("PIVOT") ||
                               upper == QLatin1String("DISTINCTROW")))
                unsupported(upper, sql);
            // The LIMIT would land behind the last SELECT and cut the whole union, not just the
            // SELECT that had the TOP.
            if (!qualified && upper == QLatin1String("UNION") && level.limit)
                unsupported(QStringLiteral("UNION içinde TOP"), sql);

            // DISTINCT and ALL keep the expectation alive, as in SELECT DISTINCT TOP 5; any other
            // word ends it.
            level.expectTop =
                upper == QLatin1String("SELECT") ||
                (level.expectTop && (upper == QLatin1String("DISTINCT") || upper == QLatin1String("ALL")));

            // Paid = True becomes Paid = 1. A qualified name, or one followed by "(" or ".", is
            // left as it stands, being a column, function or table.
            if (!qualified && (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"))) {
                qsizetype k = i;
                while (k < n && sql[k].isSpace())
                    ++k;
                if (k >= n || (sql[k] != QLatin1Char('(') && sql[k] != QLatin1Char('.'))) {
                    out += upper == QLatin1String("TRUE") ? QLatin1Char('1') : QLatin1Char('0');
                    lastWord = upper;
                    lastSignificant = QLatin1Char('0');
                    continue;
                }
            }
            out += word;
            lastWord = upper;
            lastSignificant = word.back();
            continue;
        }
        // Punctuation and operators.
        levels.back().expectTop = false;
        // SQLite reads & as bitwise AND and would quietly compute a number, so it is refused. An &
        // inside a literal or comment never reaches this point.
        if (c == QLatin1Char('&'))
            unsupported(QStringLiteral("& işleci (eski motorun metin birleştirmesi); yerine || kullanın"),
                        sql);
        if (c == QLatin1Char('(')) {
            levels.emplace_back();
        } else if (c == QLatin1Char(')')) {
            if (levels.size() > 1) {
                // Closed before the ")" is written, so that a subquery's LIMIT stays inside its
                // own parentheses.
                closeLevel(levels.back());
                levels.pop_back();
            }
        }
        out += c;
        lastSignificant = c;
        lastWord.clear();
        ++i;
    }
    closeLevel(levels.front());
    return out;
}

} // namespace db

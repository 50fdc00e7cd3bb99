#include "notes/store/Currency.h"

#include <QStringList>

namespace notes {
namespace {

// The letters beyond a–z that a code is written in capitals by: the Turkish letters, and the three
// forms of i, all as the Latin I. SQLite's Upper() writes a–z in capitals and nothing else, so the SQL
// form replaces these one by one.
constexpr std::pair<char16_t, char16_t> Capitals[] = {
    {u'ı', u'I'}, {u'İ', u'I'}, {u'ç', u'Ç'}, {u'ğ', u'Ğ'}, {u'ö', u'Ö'},
    {u'ş', u'Ş'}, {u'ü', u'Ü'}, {u'â', u'Â'}, {u'î', u'Î'}, {u'û', u'Û'}};

// The blanks that QChar::isSpace names (and QString::trimmed and the templates' TRIM trim), for
// SQL's Trim.
constexpr int Blanks[] = {9,      10,     11,     12,     13,     32,     0x85,   0xA0,   0x1680,
                          0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                          0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

QString inCapitals(const QString& code) {
    QString out = code;
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        else
            for (const auto& [small, capital] : Capitals)
                if (c == QChar(small))
                    c = QChar(capital);
    }
    return out;
}

} // namespace

QString CurrencyCode(const QString& stored) {
    const QString code = inCapitals(stored.trimmed());
    return code.isEmpty() ? QStringLiteral("TL") : code;
}

bool IsTurkishLira(const QString& stored) {
    return CurrencyCode(stored) == u"TL";
}

QString CurrencyCodeSql(const QString& column) {
    QStringList blanks;
    for (const int b : Blanks)
        blanks << QString::number(b);
    QString code = QStringLiteral("Upper(Trim(Coalesce(%1, ''), char(%2)))").arg(column, blanks.join(u','));
    for (const auto& [small, capital] : Capitals)
        code = QStringLiteral("Replace(%1, '%2', '%3')").arg(code, QChar(small), QChar(capital));
    return QStringLiteral("Coalesce(NullIf(%1, ''), 'TL')").arg(code);
}

} // namespace notes

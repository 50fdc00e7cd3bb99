#include "notes/store/Currency.h"

namespace notes {
namespace {

// The blanks trimmed around a code; the SQL form trims the same characters.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

QString trimmed(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

} // namespace

bool IsTurkishLira(const QString& stored) {
    const QString code = trimmed(stored);
    return code.isEmpty() || code.compare(QLatin1String("TL"), Qt::CaseInsensitive) == 0;
}

QString CurrencyCode(const QString& stored) {
    return IsTurkishLira(stored) ? QStringLiteral("TL") : trimmed(stored);
}

QString CurrencyCodeSql(const QString& column) {
    const QString code =
        QStringLiteral("Trim(Coalesce(%1, ''), ' ' || char(9) || char(10) || char(11) || char(12) || char(13))")
            .arg(column);
    return QStringLiteral("(CASE WHEN Upper(%1) IN ('', 'TL') THEN 'TL' ELSE %1 END)").arg(code);
}

} // namespace notes

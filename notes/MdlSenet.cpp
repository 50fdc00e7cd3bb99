#include "notes/MdlSenet.h"

#include "app/Mdlgnl.h"
#include "app/Module1.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/TurkishText.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/grid/Grid.h"

#include <QLineEdit>
#include <QLocale>
#include <vector>

namespace notes {
namespace {

QDate& todayOverride() {
    static QDate day;
    return day;
}

// A LIKE pattern for the texts that begin with `text` ("\" escapes).
QString prefixPattern(const QString& text) {
    QString p;
    p.reserve(text.size() + 1);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            p += u'\\';
        p += c;
    }
    return p + u'%';
}

// Fills the grid and keys each row with the recordset's row identity field.
void fillKeyed(grid::Grid& g, db::Recordset& rows, QStringView keyField) {
    FillGridFromRecordset(g, rows);
    std::vector<db::Value> keys;
    keys.reserve(static_cast<size_t>(rows.recordCount()));
    const int field = rows.fieldIndex(keyField);
    for (int r = 0; r < rows.recordCount(); ++r)
        keys.push_back(rows.valueAt(r, field));
    g.setRowKeys(std::move(keys));
}

} // namespace

QDate Today() {
    return todayOverride().isValid() ? todayOverride() : QDate::currentDate();
}

ScopedToday::ScopedToday(QDate day) : previous_(todayOverride()) {
    todayOverride() = day;
}

ScopedToday::~ScopedToday() {
    todayOverride() = previous_;
}

std::optional<std::int64_t> WholeNumber(const QString& text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<std::int64_t> KeyNumber(const QString& text) {
    const auto n = WholeNumber(text);
    if (!n || *n <= 0)
        return std::nullopt;
    return n;
}

void ShowFailure(const QString& what, const std::exception& error) {
    const forms::ErrorInfo info = forms::describeError(error);
    forms::msgBox(forms::failureMessage(
                      what, QStringLiteral("Hata Numarası : %1\n%2").arg(info.number).arg(info.description),
                      forms::retryAdvice()),
                  forms::Buttons::Ok, forms::Icon::Critical);
}

void Warn(const QString& text) {
    forms::msgBox(text, forms::Buttons::Ok, forms::Icon::Information, QStringLiteral("Uyarı"));
}

std::optional<std::int64_t> RequireWholeNumber(QLineEdit* box, const QString& what) {
    if (const auto n = WholeNumber(box->text()))
        return n;
    Warn(what + QStringLiteral(" bir sayı olmalıdır."));
    box->setFocus();
    return std::nullopt;
}

NoteStore MainNoteStore() {
    return NoteStore(MainConnection());
}

NumberSettings StoredNumberSettings() {
    NumberSettings settings;
    const db::Recordset row =
        MainConnection().query(QStringLiteral("SELECT * FROM TBLSENET_AYAR WHERE ID = 1"));
    if (row.isEmpty())
        return settings;
    settings.tracking = row.value(u"TAKIP_NO").toInt();
    settings.collection = row.value(u"TAHSILAT_NO").toInt();
    return settings;
}

void FillFirstDebtors(grid::Grid& debtors) {
    db::Recordset rows = MainConnection().query(QStringLiteral("Select top 100 *  from  TBLSENETKIMLIK "));
    FillGridFromRecordset(debtors, rows);
}

void SearchDebtors(grid::Grid& debtors, const QString& name, const QString& identity, const QString& code) {
    QStringList conditions;
    db::Params params;
    const std::pair<const char*, const QString*> fields[] = {
        {"B_ADI", &name}, {"B_TC", &identity}, {"B_OZEL_KOD", &code}};
    for (const auto& [field, text] : fields) {
        if (text->isEmpty()) {
            // LIKE '%' matches every value that is not Null; said directly, it needs no pattern match.
            conditions << QStringLiteral("%1 IS NOT NULL").arg(QLatin1String(field));
            continue;
        }
        if (text->contains(u'%') || text->contains(u'_') || text->contains(u'\\')) {
            // Wildcard characters in the text are taken literally.
            conditions << QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(QLatin1String(field));
            params.emplace_back(prefixPattern(*text));
        } else {
            conditions << QStringLiteral("%1 LIKE ?").arg(QLatin1String(field));
            params.emplace_back(*text + u'%');
        }
    }
    // The rows shown until now are let go before the search fetches, so that a search over every
    // debtor needs the memory of one list, not two.
    debtors.setRowCount(0);
    db::Recordset rows = MainConnection().query(QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ") +
                                                    conditions.join(QStringLiteral(" AND ")),
                                                params);
    FillGridFromRecordset(debtors, rows);
}

void FillNoteGrids(grid::Grid& notes, grid::Grid& unpaid, std::optional<std::int64_t> debtor) {
    if (!debtor) {
        notes.setRowCount(0);
        unpaid.setRowCount(0);
        return;
    }
    db::Connection& c = MainConnection();
    db::Recordset all =
        c.query(QStringLiteral("SELECT rowid AS SATIR_NO, * FROM TBLSENETLER WHERE GENEL_ID = ?"),
                {db::Value(static_cast<long long>(*debtor))});
    db::Recordset open = c.query(
        QStringLiteral("SELECT rowid AS SATIR_NO, * FROM TBLSENETLER WHERE GENEL_ID = ? AND ODEME_DURUM = 0"),
        {db::Value(static_cast<long long>(*debtor))});
    fillKeyed(notes, all, u"SATIR_NO");
    fillKeyed(unpaid, open, u"SATIR_NO");
}

void FillCollectionGrid(grid::Grid& collections, std::optional<std::int64_t> debtor) {
    if (!debtor) {
        collections.setRowCount(0);
        return;
    }
    db::Recordset rows =
        MainConnection().query(QStringLiteral("SELECT * FROM TBLSENET_ODENEN WHERE GENEL_ID = ?"),
                               {db::Value(static_cast<long long>(*debtor))});
    FillGridFromRecordset(collections, rows);
}

double ColumnTotal(grid::Grid& grid, int column, bool range, int first, int last) {
    db::Money total;
    const int from = range ? first : 1;
    const int to = range ? last : grid.rowCount();
    for (int row = from; row <= to; ++row) {
        for (;;) {
            try {
                const db::Value v = grid.cell(row, column);
                switch (v.type()) {
                case db::Value::Type::Money:
                case db::Value::Type::Int:
                case db::Value::Type::Double:
                    total += v.toMoney();
                    break;
                case db::Value::Type::Text:
                    if (const auto m = db::Money::parse(v.toString()))
                        total += *m;
                    break;
                default:
                    break; // empty, a date, yes/no: not a number
                }
                break;
            } catch (const std::exception& e) {
                const int choice = LogError(e, 0, QStringLiteral("Mdlgnl"), QStringLiteral("SgColumnTotal"));
                if (choice == LogErrorRetry)
                    continue;
                if (choice == LogErrorSkip)
                    break;
                return 0;
            }
        }
    }
    return total.toDouble();
}

QString TotalText(db::Money value) {
    QString text = value.toPlainString();
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

namespace {

QString joined(const std::vector<CurrencyAmount>& amounts) {
    QStringList parts;
    for (const CurrencyAmount& a : amounts)
        parts << a.amount.toTurkishString() + u' ' + a.currency;
    return parts.join(QStringLiteral(" + "));
}

} // namespace

QString CaptionAmounts(const std::vector<CurrencyAmount>& amounts) {
    if (amounts.empty())
        return QStringLiteral("0 TL");
    QStringList parts;
    for (const CurrencyAmount& a : amounts)
        parts << TotalText(a.amount) + u' ' + a.currency;
    return parts.join(QStringLiteral(" + "));
}

QString BoxAmounts(const std::vector<CurrencyAmount>& amounts) {
    if (amounts.empty())
        return db::Money().toTurkishString();
    if (amounts.size() == 1 && amounts.front().currency == u"TL")
        return amounts.front().amount.toTurkishString();
    return joined(amounts);
}

} // namespace notes

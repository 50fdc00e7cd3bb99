#include "app/Mdlgnl.h"

#include "app/FrmHata.h"
#include "app/Module1.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/forms/Failure.h"
#include "platform/grid/Grid.h"

#include <cmath>
#include <QDateTime>
#include <QPlainTextEdit>
#include <vector>

void FillGridFromRecordset(grid::Grid& grid, db::Recordset& records) {
    std::vector<grid::GridModel::Row> rows;
    if (!records.eof()) {
        std::vector<int> fieldOf;
        fieldOf.reserve(static_cast<size_t>(grid.columnCount()));
        for (int c = 1; c <= grid.columnCount(); ++c) {
            const QString& key = grid.column(c).key;
            const int field = records.fieldIndex(key);
            if (field < 0)
                throw db::FieldNotFound(
                    QStringLiteral("Item cannot be found in the collection: the result has no field '%1'")
                        .arg(key));
            fieldOf.push_back(field);
        }
        const int first = records.position();
        const int end = records.recordCount();
        rows.reserve(static_cast<size_t>(end - first));
        for (int r = first; r < end; ++r) {
            grid::GridModel::Row& row = rows.emplace_back();
            row.reserve(fieldOf.size());
            for (int field : fieldOf)
                row.push_back(records.valueAt(r, field));
        }
        records.moveLast();
        records.moveNext();
    }
    grid.setRows(std::move(rows));
}

QString LogErrorMessage(double errorNumber, const std::optional<QString>& catalogueText,
                        const QString& description) {
    const QString number = std::floor(errorNumber) == errorNumber && std::abs(errorNumber) < 9.0e15
                               ? QString::number(static_cast<qint64>(errorNumber))
                               : QString::number(errorNumber, 'g', 15);
    QString text = QStringLiteral("Hata Numarası   : ") + number + QStringLiteral("\r\n") +
                   QStringLiteral("Hata Açıklaması : ");
    if (catalogueText)
        text += *catalogueText + QLatin1Char('(') + description + QLatin1Char(')');
    else
        text += description;
    return text;
}

int LogError(double errorNumber, qint16 userId, const QString& formName, const QString& procedureName,
             const QString& description) {
    db::Connection& connection = MainConnection();
    {
        db::Recordset log = connection.openForAppend(QStringLiteral("TblHatalar"));
        log.addNew();
        log.setValue(u"ErrNo", errorNumber);
        log.setValue(u"UserID", static_cast<int>(userId));
        log.setValue(u"FrmName", formName);
        log.setValue(u"ProName", procedureName);
        log.setValue(u"Trh", QDateTime::currentDateTime());
        log.update();
    }
    const db::Recordset catalogue = connection.query(
        QStringLiteral("SELECT * FROM TblHataTur WHERE ErrNo = ?"), {db::Value(errorNumber)});
    std::optional<QString> known;
    if (!catalogue.isEmpty())
        known = catalogue.value(u"ACK").toString();

    FrmHata dialog;
    dialog.Text1->setPlainText(LogErrorMessage(errorNumber, known, description)
                                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    dialog.exec();
    return dialog.GeriDonus;
}

int LogError(const std::exception& error, qint16 userId, const QString& formName,
             const QString& procedureName) {
    const forms::ErrorInfo info = forms::describeError(error);
    return LogError(static_cast<double>(info.number), userId, formName, procedureName, info.description);
}

/*
 * Logs an error and asks the user how to go on, and hands result sets to grids. The LogError
 * overload for exceptions reduces the error to a number and a description and passes them to the
 * main one. That one stores the log row, looks up the catalogue text and shows what
 * LogErrorMessage composes in a FrmHata. The main connection must be open by then.
 */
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
    grid.fillFrom(records);
}

QString LogErrorMessage(double errorNumber, const std::optional<QString>& catalogueText,
                        const QString& description) {
    // Whole numbers below 9.0e15, which a double and a qint64 both hold exactly, are printed
    // without an exponent: 3021.0 gives 3021. Fractions, larger values and infinities take up to
    // 15 significant digits, so 1.5 stays 1.5.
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
        // The row is stored before the dialog opens, so the entry exists whatever the user
        // chooses; if storing throws, no dialog appears.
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
    // Stays unset when the catalogue has no such number, which drops the brackets from the
    // message; an empty ACK text still keeps them.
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

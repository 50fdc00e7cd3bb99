/*
 * Checks that logging an error stores a row in TblHatalar, shows the error dialog and returns the
 * choice made there. The logging call blocks in a modal dialog, so a helper is armed beforehand
 * that polls for the dialog, keeps its text and clicks the chosen button. The tests read the
 * stored rows back through the fixture's main connection. Further cases check the message text
 * without a dialog and the call's behaviour once the log table is gone.
 */
#include "app/FrmHata.h"
#include "app/Mdlgnl.h"
#include "platform/db/Errors.h"
#include "tests/shell/ShellFixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Answers the error dialog when it comes up: remembers its text and presses the button.
class DialogAnswer {
public:
    // The timer fires inside the dialog's own event loop, which is why the answer has to be armed
    // before the blocking call. The callback writes into this object, so the object must outlive
    // the answer.
    explicit DialogAnswer(QPushButton* FrmHata::*button) {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [this, poll, button] {
            auto* dialog = qobject_cast<FrmHata*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->stop();
            // Deletion is deferred because the timer is still emitting the signal that runs this
            // callback.
            poll->deleteLater();
            text = dialog->Text1->toPlainText();
            (dialog->*button)->click();
        });
        poll->start();
    }
    QString text;
};

class LogErrorTest : public shell_test::ShellTest {
protected:
    LogErrorTest() { OpenMainConnection(); }
    qint64 logRows() {
        return MainConnection().scalar(QStringLiteral("SELECT Count(*) FROM TblHatalar")).toInt();
    }
};

TEST_F(LogErrorTest, EachCallLogsOneRowAndReturnsTheChoice) {
    // A second of slack here and at the upper bound below lets a time pass that was stored without
    // its fraction.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    {
        DialogAnswer skip(&FrmHata::CmdAtla);
        EXPECT_EQ(LogError(13, 0, QStringLiteral("Mdlgnl"), QStringLiteral("SgColumnTotal"),
                           QStringLiteral("Type mismatch")),
                  LogErrorSkip);
        // A plain text edit reports line ends as a bare line feed, so the carriage return that
        // LogErrorMessage puts in the text is absent here.
        EXPECT_EQ(skip.text,
                  QStringLiteral("Hata Numarası   : 13\nHata Açıklaması : Tür uyuşmazlığı: değer bu alana "
                                 "yazılamaz(Type mismatch)"));
    }
    EXPECT_EQ(logRows(), 1);
    {
        DialogAnswer leave(&FrmHata::CmdCik);
        EXPECT_EQ(LogError(4711, 0, QStringLiteral("Mdlgnl"), QStringLiteral("SgColumnTotal"),
                           QStringLiteral("Odd")),
                  LogErrorLeave);
        // A number the catalogue lacks: the description alone, without brackets.
        EXPECT_EQ(leave.text, QStringLiteral("Hata Numarası   : 4711\nHata Açıklaması : Odd"));
    }
    EXPECT_EQ(logRows(), 2);
    {
        DialogAnswer retry(&FrmHata::CmdTekrar);
        EXPECT_EQ(LogError(db::StatementError(QStringLiteral("no such column: X")), 0,
                           QStringLiteral("Mdlgnl"), QStringLiteral("SgColumnTotal")),
                  LogErrorRetry);
        EXPECT_TRUE(retry.text.startsWith(QStringLiteral("Hata Numarası   : -2147217900\n")));
        EXPECT_TRUE(retry.text.endsWith(QStringLiteral("(no such column: X)")));
    }
    EXPECT_EQ(logRows(), 3);

    const db::Recordset rows = MainConnection().query(QStringLiteral("SELECT * FROM TblHatalar"));
    EXPECT_DOUBLE_EQ(rows.valueAt(0, rows.fieldIndex(u"ErrNo")).toDouble(), 13);
    EXPECT_EQ(rows.valueAt(0, rows.fieldIndex(u"UserID")).toInt(), 0);
    EXPECT_EQ(rows.valueAt(0, rows.fieldIndex(u"FrmName")).toString(), QStringLiteral("Mdlgnl"));
    EXPECT_EQ(rows.valueAt(0, rows.fieldIndex(u"ProName")).toString(), QStringLiteral("SgColumnTotal"));
    const QDateTime when = rows.valueAt(0, rows.fieldIndex(u"Trh")).toDateTime();
    EXPECT_GE(when, before);
    EXPECT_LE(when, QDateTime::currentDateTime().addSecs(1));
    EXPECT_DOUBLE_EQ(rows.valueAt(2, rows.fieldIndex(u"ErrNo")).toDouble(), -2147217900.0);
}

TEST_F(LogErrorTest, MessageTextUsesCarriageReturnLineFeed) {
    EXPECT_EQ(LogErrorMessage(3021, QStringLiteral("Geçerli kayıt yok"), QStringLiteral("EOF")),
              QStringLiteral("Hata Numarası   : 3021\r\nHata Açıklaması : Geçerli kayıt yok(EOF)"));
    EXPECT_EQ(LogErrorMessage(-5, std::nullopt, QStringLiteral("x")),
              QStringLiteral("Hata Numarası   : -5\r\nHata Açıklaması : x"));
}

TEST_F(LogErrorTest, AFailingLogReachesTheCaller) {
    // No dialog answer is armed in this test, so the exception has to arrive before a dialog
    // opens; otherwise the call would wait for a click.
    MainConnection().execute(QStringLiteral("DROP TABLE TblHatalar"));
    EXPECT_THROW(
        LogError(13, 0, QStringLiteral("Mdlgnl"), QStringLiteral("SgColumnTotal"), QStringLiteral("x")),
        db::Error);
}

} // namespace

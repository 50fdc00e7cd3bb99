/*
 * Turns exceptions into numbered, readable errors and keeps them from unwinding through Qt's event
 * dispatch. Application::notify wraps event delivery and hands what it catches to
 * handleEscapedFailure. That either shows the busy message and lets the program run on, or reports
 * number and text and then ends the program.
 */
#include "platform/forms/Failure.h"

#include "platform/db/Errors.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ProgramEnd.h"
#include "platform/sys/InstallConfig.h"

#include <new>

namespace forms {

ErrorInfo describeError(const std::exception& error) {
    if (const auto* e = dynamic_cast<const db::Error*>(&error)) {
        qint64 number = -2147467259; // a data-layer failure without a more precise number
        if (dynamic_cast<const db::TypeMismatch*>(e))
            number = 13;
        else if (dynamic_cast<const db::FieldNotFound*>(e))
            number = 3265;
        else if (dynamic_cast<const db::RecordsetStateError*>(e))
            number = 3021;
        else if (dynamic_cast<const db::StatementError*>(e) || dynamic_cast<const db::UnsupportedSql*>(e))
            number = -2147217900;
        else if (dynamic_cast<const db::ConnectionTextError*>(e))
            number = 3706;
        // Takes text(), where describeCause takes message() for the same error.
        return {number, e->text()};
    }
    if (const auto* e = dynamic_cast<const sys::ConfigError*>(&error))
        return {75, e->message()};
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return {7, QStringLiteral("Bellek yetmedi.")};
    // what() yields bytes, which are read in the system's local 8-bit encoding.
    return {5, QString::fromLocal8Bit(error.what())};
}

QString describeCause(const std::exception& error) {
    if (const auto* e = dynamic_cast<const db::Error*>(&error))
        return e->message();
    return describeError(error).description;
}

// Empty parts leave no gap: "A" with an empty cause and the advice "C" gives "A", one blank line,
// "C".
QString failureMessage(const QString& what, const QString& cause, const QString& advice) {
    QString text = what;
    for (const QString& part : {cause, advice})
        if (!part.isEmpty())
            text += QStringLiteral("\n\n") + part;
    return text;
}

QString retryAdvice() {
    return QStringLiteral("İşlemi biraz sonra yeniden deneyin; hata sürerse programı yeniden başlatın.");
}

void reportUnhandledFailure(const std::exception& error) {
    const ErrorInfo info = describeError(error);
    // The description is inserted last, so a percent sequence inside it is not taken for a place
    // marker.
    msgBox(QStringLiteral("Çalışma zamanı hatası '%1':\n\n%2\n\nProgram kapanacak. Programı yeniden başlatıp "
                          "işlemi tekrar deneyin.")
               .arg(info.number)
               .arg(info.description),
           Buttons::Ok, Icon::Critical);
}

void handleEscapedFailure(const std::exception& error) {
    // Has to come before the general report, which would end the program for a busy database too.
    if (const auto* busy = dynamic_cast<const db::DatabaseBusy*>(&error)) {
        msgBox(busy->message(), Buttons::Ok, Icon::Exclamation);
        return;
    }
    reportUnhandledFailure(error);
    endProgram(1);
}

// QApplication keeps the reference to argc, so argc and argv must outlive this object.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handleEscapedFailure(e);
    }
    // Reached after a caught failure: the event counts as not handled, and if the program is not
    // ending the event loop goes on.
    return false;
}

} // namespace forms

/*
 * Turns errors and warnings into the note windows' message boxes: a failure gets its number and
 * description from forms::describeError and a critical icon, a warning an information icon and its
 * own title.
 */
#include "notes/Messages.h"

#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"

namespace notes {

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

} // namespace notes

/*
 * Asks the user a question through a QMessageBox, or through a replacement function when one is
 * set. msgBox first builds the request, then looks at the shared answerer; if that is empty it
 * shows a real box and translates the pressed Qt button back to an Answer. ScopedAnswerer swaps
 * the shared answerer in and out.
 */
#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>
#include <vector>

namespace forms {
namespace {

// The one answerer all boxes share; an empty function means that boxes go to the screen.
Answerer& currentAnswerer() {
    static Answerer answerer;
    return answerer;
}

QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    // Reached for Icon::None, and for a value outside the enumeration.
    return QMessageBox::NoIcon;
}

// Pairs an answer with its Qt button, so that one table serves both for adding the buttons and for
// reading the result.
struct ButtonSpec {
    Answer answer;
    QMessageBox::StandardButton button;
};

// Standard buttons, so that the labels follow the translations the program loads.
std::vector<ButtonSpec> buttonsOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return {{Answer::Ok, QMessageBox::Ok}};
    case Buttons::OkCancel:
        return {{Answer::Ok, QMessageBox::Ok}, {Answer::Cancel, QMessageBox::Cancel}};
    case Buttons::AbortRetryIgnore:
        return {{Answer::Abort, QMessageBox::Abort},
                {Answer::Retry, QMessageBox::Retry},
                {Answer::Ignore, QMessageBox::Ignore}};
    case Buttons::YesNoCancel:
        return {{Answer::Yes, QMessageBox::Yes},
                {Answer::No, QMessageBox::No},
                {Answer::Cancel, QMessageBox::Cancel}};
    case Buttons::YesNo:
        return {{Answer::Yes, QMessageBox::Yes}, {Answer::No, QMessageBox::No}};
    case Buttons::RetryCancel:
        return {{Answer::Retry, QMessageBox::Retry}, {Answer::Cancel, QMessageBox::Cancel}};
    }
    return {{Answer::Ok, QMessageBox::Ok}};
}

// The fallback when no button was clicked: the refusing answer of the set, which is Abort for
// Abort/Retry/Ignore, and Ok where nothing can be refused.
Answer closedAnswer(Buttons buttons) {
    switch (buttons) {
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::Ok:
        break;
    }
    return Answer::Ok;
}

} // namespace

Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    // The title is settled before the answerer is asked, so a test sees the same title as a user
    // would.
    MessageRequest request{text, title.isEmpty() ? QCoreApplication::applicationName() : title, icon,
                           buttons};
    if (const Answerer& answerer = currentAnswerer())
        return answerer(request);

    QMessageBox box(toQt(icon), request.title, text, QMessageBox::NoButton, QApplication::activeWindow());
    const std::vector<ButtonSpec> specs = buttonsOf(buttons);
    for (const ButtonSpec& spec : specs)
        box.addButton(spec.button);
    // The first button of the set is the default, so Enter answers Ok, Yes, Abort or Retry;
    // buttonsOf never returns an empty list.
    box.setDefaultButton(specs.front().button);
    const int pressed = box.exec();
    for (const ButtonSpec& spec : specs) {
        if (pressed == spec.button && box.clickedButton())
            return spec.answer;
    }
    return closedAnswer(buttons);
}

// Keeps the answerer it replaces, so scopes can nest; they must end in reverse order, or a stale
// answerer comes back.
ScopedAnswerer::ScopedAnswerer(Answerer answerer)
    : previous_(std::exchange(currentAnswerer(), std::move(answerer))) {}

ScopedAnswerer::~ScopedAnswerer() {
    currentAnswerer() = std::move(previous_);
}

} // namespace forms

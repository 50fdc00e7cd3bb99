#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

namespace forms {
namespace {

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
    return QMessageBox::NoIcon;
}

struct ButtonSpec {
    Answer answer;
    const char* label;
    QMessageBox::ButtonRole role;
};

std::vector<ButtonSpec> buttonsOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return {{Answer::Ok, "OK", QMessageBox::AcceptRole}};
    case Buttons::OkCancel:
        return {{Answer::Ok, "OK", QMessageBox::AcceptRole},
                {Answer::Cancel, "Cancel", QMessageBox::RejectRole}};
    case Buttons::AbortRetryIgnore:
        return {{Answer::Abort, "&Abort", QMessageBox::RejectRole},
                {Answer::Retry, "&Retry", QMessageBox::AcceptRole},
                {Answer::Ignore, "&Ignore", QMessageBox::ActionRole}};
    case Buttons::YesNoCancel:
        return {{Answer::Yes, "&Yes", QMessageBox::YesRole},
                {Answer::No, "&No", QMessageBox::NoRole},
                {Answer::Cancel, "Cancel", QMessageBox::RejectRole}};
    case Buttons::YesNo:
        return {{Answer::Yes, "&Yes", QMessageBox::YesRole}, {Answer::No, "&No", QMessageBox::NoRole}};
    case Buttons::RetryCancel:
        return {{Answer::Retry, "&Retry", QMessageBox::AcceptRole},
                {Answer::Cancel, "Cancel", QMessageBox::RejectRole}};
    }
    return {{Answer::Ok, "OK", QMessageBox::AcceptRole}};
}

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
    MessageRequest request{text, title.isEmpty() ? QCoreApplication::applicationName() : title, icon,
                           buttons};
    if (const Answerer& answerer = currentAnswerer())
        return answerer(request);

    QMessageBox box(toQt(icon), request.title, text, QMessageBox::NoButton, QApplication::activeWindow());
    std::vector<std::pair<QAbstractButton*, Answer>> added;
    for (const ButtonSpec& spec : buttonsOf(buttons))
        added.emplace_back(box.addButton(QString::fromUtf8(spec.label), spec.role), spec.answer);
    box.setDefaultButton(qobject_cast<QPushButton*>(added.front().first));
    box.exec();
    for (const auto& [button, answer] : added) {
        if (box.clickedButton() == button)
            return answer;
    }
    return closedAnswer(buttons);
}

ScopedAnswerer::ScopedAnswerer(Answerer answerer)
    : previous_(std::exchange(currentAnswerer(), std::move(answerer))) {}

ScopedAnswerer::~ScopedAnswerer() {
    currentAnswerer() = std::move(previous_);
}

} // namespace forms

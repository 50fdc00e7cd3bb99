#pragma once
// Activation of a program window, as the program's windows have always known it: a form is
// activated when it becomes the program's active form, that is
// - when it is shown, and
// - when it becomes the active window again after another form of the program was the active one
//   (a dialog window opened from it has closed, or the user turns to it from another window of the
//   program, also from another child window of the main window).
// Message boxes and the standard dialogs (file, colour, font, input, print, progress), pop-ups and
// tool tips are no forms: closing one does not activate the window below. Coming back from another
// program does not activate it either, nor does a form that was hidden by a shared-instance load.
// A main window that holds child windows stands for its current child window.

#include <functional>
#include <QPointer>

class QDialog;
class QWidget;

// Runs `handler` at each activation of `form` (a top-level window, or a child window of the main
// window) for as long as the form lives.
void OnFormActivate(QWidget* form, std::function<void()> handler);

namespace notes {

// The program's active form (null before any form was active, or after the active one was hidden).
QWidget* activeForm();

// Makes `window` (a form, or a main window standing for its current child window) the program's
// active form now, running its activation when it was not the active form. A child window calls it
// when it is being shown, so that its activation has run when show() returns.
void activateNow(QWidget* window);

// Gives the activation back: on destruction, makes the window that was the active window at
// construction the active window (and its form the active form) again when it still exists and is
// shown. Desktop window managers differ in whether they do so after a modal window closes; the
// program does not leave it to them, and the form's activation has run when the destructor returns.
class ReturnActivation {
public:
    ReturnActivation();
    ~ReturnActivation();
    ReturnActivation(const ReturnActivation&) = delete;
    ReturnActivation& operator=(const ReturnActivation&) = delete;

private:
    QPointer<QWidget> previous_;
};

// Shows `dialog` modally and returns when it closes (it may unload itself meanwhile); then the
// window that was active before becomes active again.
void showModal(QDialog* dialog);

} // namespace notes

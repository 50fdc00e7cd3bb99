#pragma once
// Activation of a program window, as the program's windows have always known it: a form is
// activated when it becomes the program's active form, that is
// - when it is shown, and
// - when it becomes the active window again after another form of the program was the active one
//   (a dialog window opened from it has closed).
// Message boxes and the standard dialogs (file, colour, font, input, print, progress), pop-ups and
// tool tips are no forms: closing one does not activate the window below. Coming back from another
// program does not activate it either, nor does a form that was hidden by a shared-instance load.

#include <functional>

class QWidget;

// Runs `handler` at each activation of `form` (a top-level window) for as long as the form lives.
void OnFormActivate(QWidget* form, std::function<void()> handler);

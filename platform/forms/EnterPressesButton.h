#pragma once
// Enter presses the focused button: in a window, Enter (or the keypad's Enter) on the push button or
// tool button that has the focus presses it, as Space does, whether or not it is the window's default
// button. Enter elsewhere in the window does what it did (a default button, a box's own use).

class QWidget;

namespace forms {

// Installs the rule on `window`; it lives as long as the window. Not for a window with Enter as Tab
// (EnterAsTab.h), where Enter moves the focus on from every control.
void pressFocusedButtonWithEnter(QWidget* window);

} // namespace forms

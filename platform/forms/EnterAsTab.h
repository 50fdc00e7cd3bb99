#pragma once
// Enter as Tab: in a window that sees its keys before its controls, the Enter key moves the focus to
// the next control in tab order, as Tab does, and the carriage return never reaches the control (no
// line break, no default button).

class QWidget;

namespace forms {

// Installs the rule on `window` and every control in it, also on controls added later. The rule
// lives as long as the window.
void installEnterAsTab(QWidget* window);

} // namespace forms

#pragma once
// Pointer and key event values as the forms runtime passes them to a control's events: Button
// 1 left, 2 right, 4 middle (a bit mask); Shift 1 Shift, 2 Ctrl, 4 Alt; KeyCode the virtual key code
// of the key (letters and digits as their upper-case ASCII codes, F1 = 112, Enter = 13...).

#include <Qt>

class QKeyEvent;

namespace host::keys {

int buttonMask(Qt::MouseButtons buttons);
int buttonOf(Qt::MouseButton button);
int shiftMask(Qt::KeyboardModifiers modifiers);
int keyCode(const QKeyEvent& event);

} // namespace host::keys

#pragma once
// A window's controls as a user finds them: by their names. A window keeps its controls to itself;
// a test looks them up by the names the window gives them.

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace testing_support {

// The control of `window` named `name`, of the kind `Control`. Throws (failing the test) when the
// window has none.
template <class Control>
Control* ui(const QObject& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromUtf8(name));
    if (!control)
        throw std::logic_error(std::string("no control ") + name + " in " + window.objectName().toStdString());
    return control;
}

} // namespace testing_support

using testing_support::ui;

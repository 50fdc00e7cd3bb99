#pragma once
// Shared window instances: each window class the program addresses by name has one instance for the
// whole run.
//
//   forms::shared<FrmX>()   the first access creates the window and runs its load (a member
//                           `void formLoad()`, when the class has one) without showing it; later
//                           accesses find the same window.
//   forms::unload(window)   discards the window and its controls' contents; the next access creates
//                           it again and runs its load again.
//
// A load that throws leaves no instance behind; the error goes to the caller of the access.

#include <QPointer>
#include <QWidget>

namespace forms {
namespace detail {

struct SlotBase {
    virtual ~SlotBase() = default;
    virtual QWidget* window() const = 0;
    virtual void forget() = 0;
};
void registerSlot(SlotBase* slot);

template <class W> struct Slot final : SlotBase {
    QPointer<W> instance;
    Slot() { registerSlot(this); }
    QWidget* window() const override { return instance.data(); }
    void forget() override { instance = nullptr; }
};

template <class W> Slot<W>& slot() {
    static Slot<W> s;
    return s;
}

} // namespace detail

template <class W> W& shared() {
    auto& s = detail::slot<W>();
    if (s.instance)
        return *s.instance;
    auto* window = new W();
    s.instance = window; // the load may reach its own window through shared<W>()
    try {
        if constexpr (requires { window->formLoad(); })
            window->formLoad();
    } catch (...) {
        if (s.instance == window)
            s.instance = nullptr;
        delete window;
        throw;
    }
    return *window;
}

template <class W> bool isLoaded() {
    return !detail::slot<W>().instance.isNull();
}

// Discards a window: hides it, forgets it as a shared instance and deletes it once control returns
// to the event loop (so that a window may unload itself from one of its own handlers).
void unload(QWidget* window);

template <class W> void unload() {
    if (W* w = detail::slot<W>().instance.data())
        unload(w);
}

// Discards every shared window (end of the program, tests).
void unloadAll();

} // namespace forms

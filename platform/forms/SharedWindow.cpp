/*
 * Keeps a list of the slots that hold shared windows, so that a window can be discarded without
 * knowing its class.
 */
#include "platform/forms/SharedWindow.h"

#include <vector>

namespace forms {
namespace detail {
namespace {

// Being local to the function, the list exists before the first slot registers, whatever the order
// of initialisation.
std::vector<SlotBase*>& registeredSlots() {
    static std::vector<SlotBase*> all;
    return all;
}

} // namespace

void registerSlot(SlotBase* slot) {
    registeredSlots().push_back(slot);
}

} // namespace detail

void unload(QWidget* window) {
    if (!window)
        return;
    for (detail::SlotBase* slot : detail::registeredSlots()) {
        // The slot is emptied before the window is hidden and deleted, so an access in between
        // creates a new window. A window that no slot holds is discarded all the same.
        if (slot->window() == window)
            slot->forget();
    }
    window->hide();
    window->deleteLater();
}

void unloadAll() {
    for (detail::SlotBase* slot : detail::registeredSlots()) {
        if (QWidget* w = slot->window())
            unload(w);
    }
}

} // namespace forms

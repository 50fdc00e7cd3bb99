/*
 * Lays panes out from the left ahead of a stretching filler and keeps the lock-key panes in step
 * with the keyboard by polling. Adding a key pane refreshes the states at once and, if they can be
 * read, starts a 300 ms timer; each tick asks the X server again and passes the result to the key
 * panes through setLit. Without XKB or an X11 display the read gives nullopt, which leaves those
 * panes unlit.
 */
#include "platform/commandbars/StatusBar.h"

#include <QGuiApplication>
#include <QStyle>
#include <QTimer>

#if __has_include(<X11/XKBlib.h>)
#include <X11/XKBlib.h>
#define TARVOLIN_HAVE_XKB 1
#endif

namespace commandbars {

// ---- StatusPane ----

StatusPane::StatusPane(int id, QWidget* parent) : QLabel(parent), id_(id) {
    setObjectName(QStringLiteral("StatusPane"));
    setProperty("lit", false);
    setTextFormat(Qt::PlainText);
    if (isKeyPane()) {
        setText(id == StatusBar::CapsLockPane  ? QStringLiteral("CAPS")
                : id == StatusBar::NumLockPane ? QStringLiteral("NUM")
                                               : QStringLiteral("SCRL"));
        setAlignment(Qt::AlignCenter);
        // The three key panes share one minimum width, measured from "CAPS".
        setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("CAPS")) + 14);
        // Has to agree with the initial lit_ = false: setLit(false) returns early on a new pane
        // and would not disable it.
        setEnabled(false);
    }
}

bool StatusPane::isKeyPane() const {
    return id_ == StatusBar::CapsLockPane || id_ == StatusBar::NumLockPane ||
           id_ == StatusBar::ScrollLockPane;
}

void StatusPane::setShowBorders(bool on) {
    borders_ = on;
    setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
    setFrameShadow(QFrame::Sunken);
}

void StatusPane::setPadding(int left, int top, int right, int bottom) {
    setContentsMargins(left, top, right, bottom);
}

void StatusPane::setLit(bool on) {
    // Spares the restyling below on timer ticks that find the key unchanged.
    if (lit_ == on)
        return;
    lit_ = on;
    setEnabled(on);
    setProperty("lit", on);
    // Changing a property does not make Qt evaluate style sheet rules on "lit" again; polishing
    // the pane anew does.
    style()->unpolish(this);
    style()->polish(this);
}

// ---- StatusBar ----

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent), filler_(new QWidget(this)), keyTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(true);
    addWidget(filler_, 1);
    keyTimer_->setInterval(300);
    connect(keyTimer_, &QTimer::timeout, this, &StatusBar::refreshKeyStates);
}

StatusPane* StatusBar::addPane(int id) {
    auto* pane = new StatusPane(id, this);
    // The filler keeps the panes together at the left; it stays the last widget.
    removeWidget(filler_);
    addWidget(pane);
    addWidget(filler_, 1);
    // removeWidget hid the filler, and adding it back does not show it.
    filler_->show();
    panes_.append(pane);
    if (pane->isKeyPane()) {
        refreshKeyStates();
        if (readKeyStates())
            keyTimer_->start();
    }
    return pane;
}

StatusPane* StatusBar::findPane(int id) const {
    for (StatusPane* p : panes_) {
        if (p->id() == id)
            return p;
    }
    return nullptr;
}

void StatusBar::refreshKeyStates() {
    const std::optional<KeyStates> states = readKeyStates();
    for (StatusPane* p : std::as_const(panes_)) {
        if (!p->isKeyPane())
            continue;
        bool on = false;
        if (states) {
            on = p->id() == CapsLockPane  ? states->capsLock
                 : p->id() == NumLockPane ? states->numLock
                                          : states->scrollLock;
        }
        p->setLit(on);
    }
}

std::optional<KeyStates> readKeyStates() {
#ifdef TARVOLIN_HAVE_XKB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    auto named = [display](const char* name) {
        // True looks up an existing atom without creating one, so an indicator name unknown to the
        // server counts as off.
        const Atom atom = XInternAtom(display, name, True);
        if (atom == None)
            return false;
        Bool state = False;
        if (!XkbGetNamedIndicator(display, atom, nullptr, &state, nullptr, nullptr))
            return false;
        return state == True;
    };
    return KeyStates{named("Caps Lock"), named("Num Lock"), named("Scroll Lock")};
#else
    return std::nullopt;
#endif
}

} // namespace commandbars

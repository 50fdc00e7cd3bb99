#pragma once
// Keys pressed as a keyboard presses them, on a real X server (Xvfb, started for the test by
// xvfb-run): through the X test extension, the server set to the Turkish layout, so that what a key
// types is the layout's word, as on a clerk's desk. For the tests that link Xlib and the X test
// extension (pkg-config xtst x11).

#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
// Xlib's macros of these names would hide the toolkit's.
#undef None
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose

namespace testing_support {

class XKeyboard {
public:
    // Opens the display and sets its layout; `ok()` says whether both succeeded.
    XKeyboard() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            return;
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            return;
        QProcess layout;
        layout.setProcessChannelMode(QProcess::ForwardedChannels);
        layout.start(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("tr")});
        ok_ = layout.waitForFinished(30000) && layout.exitCode() == 0;
    }
    ~XKeyboard() {
        if (display_)
            XCloseDisplay(display_);
    }
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    bool ok() const { return ok_; }
    Display* display() const { return display_; }

    // Presses and releases the key that types `keysym` in the server's layout, the keys of `held`
    // held down around it.
    void press(KeySym keysym, std::initializer_list<KeySym> held = {}) {
        for (KeySym h : held)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, h), True, CurrentTime);
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        EXPECT_NE(code, 0) << keysym;
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        for (auto h = std::rbegin(held); h != std::rend(held); ++h)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *h), False, CurrentTime);
        XSync(display_, False);
    }

    // Types digits and the separators "." and "," with the keys of the main block.
    void type(const QString& text) {
        for (const QChar c : text) {
            if (c.isDigit())
                press(XK_0 + c.digitValue());
            else if (c == u'.')
                press(XK_period);
            else if (c == u',')
                press(XK_comma);
            else
                ADD_FAILURE() << "no key for " << QString(c).toStdString();
        }
    }

private:
    Display* display_ = nullptr;
    bool ok_ = false;
};

} // namespace testing_support

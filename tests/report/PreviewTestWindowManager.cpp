// The preview's long work under a real window manager: openbox on an X server of the test's own
// (Xvfb, started by xvfb-run), the pointer moved and pressed through the X test extension, the windows'
// order read from the window manager's stacking list on the root window, as a clerk's desk shows it.

#include "platform/report/Export.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ProgressWindow.h"
#include "platform/report/Report.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/XKeyboard.h"

#include <functional>
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    return QTest::qWaitFor(done, timeoutMs);
}

// The progress window of the preview's export, once it shows; nullptr before.
report::ProgressWindow* shownProgress(QWidget* over) {
    for (auto* p : over->findChildren<report::ProgressWindow*>())
        if (p->isVisible())
            return p;
    return nullptr;
}

class UnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "runs on an X server (xvfb-run)";
        ASSERT_TRUE(keys_.ok()) << "no X display with the Turkish layout";
        display_ = keys_.display();
        root_ = DefaultRootWindow(display_);
        wm_.setProcessChannelMode(QProcess::ForwardedChannels);
        wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(wm_.waitForStarted(30000)) << "openbox is not installed";
        ASSERT_TRUE(waitFor([this] { return windowProperty(root_, "_NET_SUPPORTING_WM_CHECK").size() == 1; }))
            << "openbox did not take the screen";
    }

    void TearDown() override {
        if (wm_.state() != QProcess::NotRunning) {
            wm_.terminate();
            if (!wm_.waitForFinished(10000)) {
                wm_.kill();
                wm_.waitForFinished();
            }
        }
    }

    // The windows that a window property of type WINDOW names.
    QList<Window> windowProperty(Window w, const char* name) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        QList<Window> windows;
        if (XGetWindowProperty(display_, w, XInternAtom(display_, name, False), 0, 4096, False, XA_WINDOW,
                               &type, &format, &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* ids = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                windows << Window(ids[i]);
        }
        if (data)
            XFree(data);
        return windows;
    }

    // The program's windows from the bottom up, as the window manager stacks them.
    QList<Window> stacking() { return windowProperty(root_, "_NET_CLIENT_LIST_STACKING"); }

    // Whether `upper` shows, stacked above `lower`.
    bool above(QWidget* upper, QWidget* lower) {
        const QList<Window> order = stacking();
        const auto u = order.indexOf(Window(upper->winId())), l = order.indexOf(Window(lower->winId()));
        return u >= 0 && l >= 0 && u > l && viewable(upper);
    }

    // The stacking list by the windows' class names, for a failure's message.
    QString stackingText() {
        QStringList names;
        for (Window w : stacking()) {
            QString name = QString::number(w, 16);
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->internalWinId() == WId(w))
                    name = QString::fromLatin1(top->metaObject()->className());
            names << name;
        }
        return names.join(QStringLiteral(" < "));
    }

    // Moves the pointer to `at` of `w`, through the X server as a mouse does.
    void moveTo(QWidget* w, QPoint at) {
        const QPoint global = w->mapToGlobal(at);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), global.x(), global.y(), CurrentTime);
        XSync(display_, False);
    }

    // A click of the first button at `at` of `w`.
    void click(QWidget* w, QPoint at) {
        moveTo(w, at);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }

    void press(KeySym keysym) { keys_.press(keysym); }

    // Asks the window manager to show and activate `w`, as a task bar does.
    void activate(QWidget* w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = Window(w->winId());
        e.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2; // from a pager
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(display_, False);
    }

    bool viewable(QWidget* w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(display_, Window(w->winId()), &a) && a.map_state == IsViewable;
    }

    // Exports the preview's report to PDF and, once the progress window shows, hands it to `stop`,
    // which is to stop the work (a run that fails to ends at once): the export ends stopped, and says
    // so once.
    void exportStoppedBy(report::PreviewWindow& w, const std::function<void(report::ProgressWindow*)>& stop) {
        QStringList messages;
        w.setMessageSink([&](const QString&, const QString& text) { messages << text; });
        bool ran = false;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            report::ProgressWindow* progress = shownProgress(&w);
            if (!progress)
                return;
            driver.stop();
            ran = true;
            stop(progress);
            if (!progress->cancelled())
                progress->reject();
        });
        driver.start();
        report::PdfExport pdf;
        QTemporaryDir dir;
        EXPECT_FALSE(w.exportTo(pdf, dir.filePath(QStringLiteral("uzun.pdf"))));
        w.setMessageSink([](const QString&, const QString&) {});
        EXPECT_TRUE(ran);
        EXPECT_EQ(messages, QStringList{report::exportStoppedMessage()});
    }

    testing_support::XKeyboard keys_;
    Display* display_ = nullptr;
    Window root_ = 0;
    QProcess wm_;
};

// Counts the keys pressed in a window.
struct KeyCounter : QObject {
    explicit KeyCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(target);
        if (e->type() == QEvent::KeyPress && w && w->window() == window_)
            ++pressed;
        return false;
    }
    int pressed = 0;

private:
    QWidget* window_;
};

// An export under way from a maximised modal preview over the program's window: whatever is clicked on
// the preview, and after the preview is minimised and shown again, the progress window stands above it
// with the keyboard, and its stop is in reach of the pointer.
TEST_F(UnderWindowManager, TheProgressWindowStaysAboveThePreviewWhateverIsClicked) {
    report::Report r;
    r.setPrepared(report_tests::linesOfText(3000));
    QWidget program; // the program's window, over which the preview opens
    program.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program));
    report::PreviewWindow w(r, &program);
    w.setWindowModality(Qt::ApplicationModal);
    w.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* bar = w.findChild<QToolBar*>(QStringLiteral("toolBar"));
    ASSERT_NE(bar, nullptr);

    // While the export waits (its pages go on once the events have run), the test clicks around.
    const auto clickAround = [&](report::ProgressWindow* progress) {
        const auto onTop = [&] {
            return above(progress, &w) && progress->isActiveWindow();
        };
        ASSERT_TRUE(waitFor(onTop)) << stackingText().toStdString();
        // On the tool bar, at its end, on the page beside the progress window.
        const QPoint places[] = {bar->geometry().center(), QPoint(w.width() - 5, bar->height() / 2),
                                 QPoint(w.width() / 6, w.height() / 2)};
        for (const QPoint& at : places) {
            click(&w, at);
            EXPECT_TRUE(waitFor(onTop))
                << "after a click at " << at.x() << "," << at.y() << ": " << stackingText().toStdString();
        }
        // Minimised, with the progress window, it stays so; shown again.
        XIconifyWindow(display_, Window(w.winId()), DefaultScreen(display_));
        XSync(display_, False);
        EXPECT_TRUE(waitFor([&] { return !viewable(&w) && !viewable(progress); }));
        QTest::qWait(300);
        EXPECT_FALSE(viewable(&w));
        activate(&w);
        EXPECT_TRUE(waitFor([&] { return viewable(&w) && onTop(); }))
            << "after the preview was shown again: " << stackingText().toStdString();
        // The stop, under the pointer, stops the work.
        const QPoint stop = progress->btnIptal->rect().center();
        moveTo(progress->btnIptal, stop);
        ASSERT_TRUE(waitFor([&] { return progress->btnIptal->underMouse(); }));
        click(progress->btnIptal, stop);
        EXPECT_TRUE(waitFor([&] { return progress->cancelled(); }));
    };
    exportStoppedBy(w, clickAround);
}

// A clerk goes on typing as the progress window appears: letters, Space and Enter stop nothing. Tab
// moves to İptal, and Enter there stops the work.
TEST_F(UnderWindowManager, KeysTypedAsTheProgressWindowAppearsStopNothing) {
    report::Report r;
    r.setPrepared(report_tests::linesOfText(3000));
    report::PreviewWindow w(r);
    w.setWindowModality(Qt::ApplicationModal);
    w.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    const auto typeAlong = [&](report::ProgressWindow* progress) {
        ASSERT_TRUE(waitFor([&] { return progress->isActiveWindow(); }));
        KeyCounter keys(progress);
        const KeySym typed[] = {XK_a, XK_b, XK_c, XK_space, XK_Return, XK_KP_Enter};
        for (KeySym k : typed)
            press(k);
        EXPECT_TRUE(waitFor([&] { return keys.pressed == int(std::size(typed)); })) << keys.pressed;
        EXPECT_FALSE(progress->cancelled());
        EXPECT_TRUE(progress->btnIptal->isEnabled());
        press(XK_Tab);
        ASSERT_TRUE(waitFor([&] { return progress->btnIptal->hasFocus(); }));
        EXPECT_FALSE(progress->cancelled());
        press(XK_Return);
        EXPECT_TRUE(waitFor([&] { return progress->cancelled(); }));
        EXPECT_EQ(progress->lblSayfa->text(), QStringLiteral("Durduruluyor..."));
    };
    exportStoppedBy(w, typeAlong);
}

} // namespace

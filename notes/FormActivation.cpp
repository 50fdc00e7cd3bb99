#include "notes/FormActivation.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QHash>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace {

// Watches every window of the program and remembers which form is the active one.
class ActivationTracker : public QObject {
public:
    static ActivationTracker& instance() {
        static QPointer<ActivationTracker> tracker;
        if (!tracker) {
            tracker = new ActivationTracker(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(tracker);
        }
        return *tracker;
    }

    void add(QWidget* form, std::function<void()> handler) {
        handlers_.insert(form, std::move(handler));
        connect(form, &QObject::destroyed, this, [this, form] { handlers_.remove(form); });
    }

    QWidget* active() const { return active_.data(); }

    // A window became the active one (or is being shown): its form becomes the active form.
    void windowActivated(QWidget* window) {
        if (!isForm(window))
            return; // a message box: the active form stays
        if (window->isWindow()) {
            // A main window with child windows stands for its current child window.
            if (auto* area = window->findChild<QMdiArea*>(); area && area->window() == window) {
                if (QMdiSubWindow* sub = area->currentSubWindow(); sub && sub->widget()) {
                    becameActive(sub->widget());
                    return;
                }
            }
        }
        becameActive(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A child window of the main window becomes the active child.
        if (type == QEvent::WindowStateChange) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
                const auto* change = static_cast<QWindowStateChangeEvent*>(event);
                if (!(change->oldState() & Qt::WindowActive) && (sub->windowState() & Qt::WindowActive) &&
                    sub->widget())
                    becameActive(sub->widget());
            }
            return false;
        }
        if (type != QEvent::WindowActivate && type != QEvent::Show && type != QEvent::Hide)
            return false;
        // Showing and hiding by the program count; the window system's own (minimising and
        // restoring a window) do not.
        if (type != QEvent::WindowActivate && event->spontaneous())
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow())
            return false;
        // A form that the program hides is no longer the active one: it is activated when it
        // comes back.
        if (type == QEvent::Hide) {
            if (window == active_)
                active_ = nullptr;
            return false;
        }
        // A shown form becomes the active form at once; the window system's activation, which
        // follows, then finds it active already.
        windowActivated(window);
        return false;
    }

private:
    explicit ActivationTracker(QObject* parent) : QObject(parent) {}

    static bool isForm(const QWidget* w) {
        if (!w)
            return false;
        switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
            return false;
        default:
            break;
        }
        return !qobject_cast<const QMessageBox*>(w) && !qobject_cast<const QFileDialog*>(w) &&
               !qobject_cast<const QColorDialog*>(w) && !qobject_cast<const QFontDialog*>(w) &&
               !qobject_cast<const QInputDialog*>(w) && !qobject_cast<const QProgressDialog*>(w) &&
               !qobject_cast<const QAbstractPrintDialog*>(w) && !qobject_cast<const QPageSetupDialog*>(w);
    }

    void becameActive(QWidget* form) {
        if (form == active_)
            return; // back from a message box or from another program
        active_ = form;
        const auto found = handlers_.constFind(form);
        if (found != handlers_.constEnd()) {
            const std::function<void()> handler = found.value();
            handler();
        }
    }

    QHash<QWidget*, std::function<void()>> handlers_;
    QPointer<QWidget> active_;
};

} // namespace

void OnFormActivate(QWidget* form, std::function<void()> handler) {
    ActivationTracker::instance().add(form, std::move(handler));
}

namespace notes {

QWidget* activeForm() {
    return ActivationTracker::instance().active();
}

void activateNow(QWidget* window) {
    if (window)
        ActivationTracker::instance().windowActivated(window);
}

ReturnActivation::ReturnActivation() : previous_(QApplication::activeWindow()) {}

ReturnActivation::~ReturnActivation() {
    if (!previous_ || !previous_->isVisible())
        return;
    if (QApplication::activeWindow() != previous_)
        previous_->activateWindow();
    activateNow(previous_);
}

void showModal(QDialog* dialog) {
    ReturnActivation back;
    QPointer<QDialog> guard(dialog);
    if (guard)
        guard->exec();
}

} // namespace notes

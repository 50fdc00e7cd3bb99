#include "notes/FormActivation.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QHash>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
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
        if (!isForm(window) || window == active_)
            return false;
        // A shown form becomes the active form at once; the window system's activation, which
        // follows, then finds it active already.
        active_ = window;
        const auto found = handlers_.constFind(window);
        if (found != handlers_.constEnd()) {
            const std::function<void()> handler = found.value();
            handler();
        }
        return false;
    }

private:
    explicit ActivationTracker(QObject* parent) : QObject(parent) {}

    static bool isForm(const QWidget* w) {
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

    QHash<QWidget*, std::function<void()>> handlers_;
    QPointer<QWidget> active_;
};

} // namespace

void OnFormActivate(QWidget* form, std::function<void()> handler) {
    ActivationTracker::instance().add(form, std::move(handler));
}

/*
 * Lets a control act on the form around it. formOf walks up to that form, FormSite::of finds or
 * makes the form's one site, and the site turns the form's events into signals through an event
 * filter, while show, state, move and close requests go to the frame, looked up afresh on each
 * call. Three flags carry the first show: loaded_ lets the signal out once, inShow_ marks its
 * handlers as running, and hideAfterShow_ holds a hide requested by them until the event loop
 * turns.
 */
#include "platform/host/FormSite.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace host {

namespace {

// The frame's opacity, 0..1: the window's own for a top-level window, an opacity effect for a child
// window (no effect at full opacity).
void applyOpacity(QWidget* frame, double opacity) {
    if (frame->isWindow()) {
        frame->setWindowOpacity(opacity);
        return;
    }
    // A widget owns its graphics effect and deletes the one it replaces, so setting nullptr at
    // full opacity also frees it. An effect of another class casts to null here and is replaced
    // below.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(frame->graphicsEffect());
    if (opacity >= 1.0) {
        if (effect)
            frame->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(frame);
        frame->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

double opacityOf(const QWidget* frame) {
    if (frame->isWindow())
        return frame->windowOpacity();
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(frame->graphicsEffect()))
        return effect->opacity();
    return 1.0;
}

// Moves a frame with the pointer until the left button is released; the pointer events meanwhile
// belong to the move and reach no widget. Deletes itself at the end.
class PointerMove : public QObject {
public:
    PointerMove(QWidget* frame, const QPoint& globalPos)
        : QObject(frame), frame_(frame), startGlobal_(globalPos), startPos_(frame->pos()) {
        // Filters on the application rather than the frame, so the move goes on whichever widget
        // the pointer is over.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // On a release, buttons() no longer includes the released button, so letting go of the
        // left one ends the move here. A mouse move without the left button means the release was
        // missed; it ends the move too but is passed on.
        if (!frame_ || !(mouse->buttons() & Qt::LeftButton)) {
            finish();
            return type == QEvent::MouseButtonRelease;
        }
        // Works from the start positions, so rounding and skipped events do not add up: pressed at
        // (100, 100) with the frame at (20, 30), a pointer at (110, 95) puts the frame at (30,
        // 25).
        if (type == QEvent::MouseMove)
            frame_->move(startPos_ + (mouse->globalPosition().toPoint() - startGlobal_));
        return true;
    }

private:
    void finish() {
        qApp->removeEventFilter(this);
        // Deletion is deferred because the object is still inside its own eventFilter.
        deleteLater();
    }

    QPointer<QWidget> frame_;
    QPoint startGlobal_;
    QPoint startPos_;
};

} // namespace

QWidget* formOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w) ||
            qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return w;
    return nullptr;
}

QWidget* frameOf(QWidget* form) {
    if (!form)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return sub;
    return form;
}

FormSite* FormSite::of(QWidget* widget) {
    QWidget* form = formOf(widget);
    if (!form)
        return nullptr;
    // Searches direct children only, since the site of a child form deeper down must not be taken
    // for this form's.
    if (auto* site = form->findChild<FormSite*>(QString(), Qt::FindDirectChildrenOnly))
        return site;
    return new FormSite(form);
}

FormSite::FormSite(QWidget* form) : QObject(form), form_(form) {
    // A form already on screen counts as loaded, so a site created late emits no loaded() for it.
    loaded_ = form->isVisible();
    form->installEventFilter(this);
}

QWidget* FormSite::frame() const {
    return frameOf(form_);
}

bool FormSite::isMdiForm() const {
    if (!form_ || !form_->isWindow())
        return false;
    if (auto* main = qobject_cast<QMainWindow*>(form_.data()))
        return qobject_cast<QMdiArea*>(main->centralWidget()) != nullptr;
    return form_->findChild<QMdiArea*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

bool FormSite::isMdiChild() const {
    // The second test covers a walk in formOf that began in the sub-window's own parts and stopped
    // at the sub-window itself.
    return frame() != form_.data() || qobject_cast<QMdiSubWindow*>(form_.data()) != nullptr;
}

bool FormSite::isVisible() const {
    // A form waiting for its deferred hide already reads as hidden, although Qt still shows it.
    return form_ && form_->isVisible() && !hideAfterShow_;
}

void FormSite::setVisible(bool visible) {
    QWidget* f = frame();
    if (!f)
        return;
    if (inShow_ && !visible) {
        // Hidden while it is being shown: keep it transparent until the show has been handled.
        hideAfterShow_ = true;
        applyOpacity(f, 0.0);
        return;
    }
    hideAfterShow_ = false;
    f->setVisible(visible);
    // A form that was hidden explicitly does not come back with its sub-window, so it is shown as
    // well.
    if (visible && f != form_ && form_->isHidden())
        form_->show();
}

int FormSite::windowState() const {
    QWidget* f = frame();
    if (!f)
        return 0;
    const Qt::WindowStates s = f->windowState();
    // Tested first because a window minimised from the maximised state can carry both flags; it
    // reads as 1.
    if (s & Qt::WindowMinimized)
        return 1;
    if (s & Qt::WindowMaximized)
        return 2;
    return 0;
}

void FormSite::setWindowState(int state) {
    QWidget* f = frame();
    if (!f)
        return;
    // Clears both flags first, so 0 or any unlisted number gives normal, while other flags such as
    // full screen are kept.
    Qt::WindowStates s = f->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 1)
        s |= Qt::WindowMinimized;
    else if (state == 2)
        s |= Qt::WindowMaximized;
    f->setWindowState(s);
}

void FormSite::unload() {
    // A child window asks its form first and closes with it.
    if (QWidget* f = frame())
        f->close();
}

void FormSite::beginMove(const QPoint& globalPos) {
    QWidget* f = frame();
    if (!f)
        return;
    if (f->isWindow() && f->windowHandle() && f->windowHandle()->startSystemMove())
        return;
    new PointerMove(f, globalPos);
}

bool FormSite::eventFilter(QObject* watched, QEvent* event) {
    if (watched != form_)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!loaded_) {
            // Set before the signal, so that another Show event caused by a handler does not emit
            // loaded() again.
            loaded_ = true;
            inShow_ = true;
            emit loaded();
            inShow_ = false;
            if (hideAfterShow_) {
                // The show is still being handled here, so the hide is queued. The flag is tested
                // again when the timer fires, because a setVisible call in between clears it and
                // has already decided the matter.
                QPointer<FormSite> self(this);
                QTimer::singleShot(0, this, [self] {
                    if (self && self->hideAfterShow_ && self->frame()) {
                        self->hideAfterShow_ = false;
                        self->frame()->hide();
                    }
                });
            }
        }
        break;
    case QEvent::Close: {
        bool cancel = false;
        // The flag comes back through the reference only from directly connected handlers, which
        // run before emit returns. Returning true then keeps the event from the form's own close
        // handling.
        emit queryUnload(cancel);
        if (cancel) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys without text, such as the arrows, pass with no signal. A handler that sets 0
        // swallows the key.
        if (!isMdiForm() && !key->text().isEmpty()) {
            int keyAscii = key->text().at(0).unicode();
            emit keyPress(keyAscii);
            if (keyAscii == 0)
                return true;
        }
        break;
    }
    case QEvent::Resize:
        emit resized();
        break;
    default:
        break;
    }
    return false;
}

static const char* kLayered = "_tarvolin_layered";

// The mark is a dynamic property of the window itself, so it goes away with the widget and needs
// no table here.
bool isWindowLayered(const QWidget* window) {
    return window && window->property(kLayered).toBool();
}

void setWindowLayered(QWidget* window, bool layered) {
    if (!window)
        return;
    window->setProperty(kLayered, layered);
    if (!layered)
        applyOpacity(window, 1.0);
}

void setLayeredOpacity(QWidget* window, int alpha) {
    if (!window || !isWindowLayered(window))
        return;
    // Clamps before scaling: 300 counts as 255 and gives 1.0, while 128 gives about 0.502, which
    // layeredOpacity rounds back to 128.
    applyOpacity(window, qBound(0, alpha, 255) / 255.0);
}

int layeredOpacity(const QWidget* window) {
    if (!window)
        return 255;
    return qRound(opacityOf(window) * 255.0);
}

} // namespace host

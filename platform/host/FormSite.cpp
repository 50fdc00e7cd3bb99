#include "platform/host/FormSite.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>

namespace host {

FormSite* FormSite::of(QWidget* window) {
    if (!window)
        return nullptr;
    window = window->window();
    if (auto* site = window->findChild<FormSite*>(QString(), Qt::FindDirectChildrenOnly))
        return site;
    return new FormSite(window);
}

FormSite::FormSite(QWidget* window) : QObject(window), window_(window) {
    loaded_ = window->isVisible();
    window->installEventFilter(this);
}

bool FormSite::isMdiForm() const {
    if (!window_)
        return false;
    if (auto* main = qobject_cast<QMainWindow*>(window_.data()))
        return qobject_cast<QMdiArea*>(main->centralWidget()) != nullptr;
    return window_->findChild<QMdiArea*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

bool FormSite::isVisible() const {
    return window_ && window_->isVisible() && !hideAfterShow_;
}

void FormSite::setVisible(bool visible) {
    if (!window_)
        return;
    if (inShow_ && !visible) {
        // Hidden while it is being shown: keep it transparent until the show has been handled.
        hideAfterShow_ = true;
        window_->setWindowOpacity(0.0);
        return;
    }
    hideAfterShow_ = false;
    window_->setVisible(visible);
}

int FormSite::windowState() const {
    if (!window_)
        return 0;
    const Qt::WindowStates s = window_->windowState();
    if (s & Qt::WindowMinimized)
        return 1;
    if (s & Qt::WindowMaximized)
        return 2;
    return 0;
}

void FormSite::setWindowState(int state) {
    if (!window_)
        return;
    Qt::WindowStates s = window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 1)
        s |= Qt::WindowMinimized;
    else if (state == 2)
        s |= Qt::WindowMaximized;
    window_->setWindowState(s);
}

void FormSite::unload() {
    if (window_)
        window_->close();
}

bool FormSite::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!loaded_) {
            loaded_ = true;
            inShow_ = true;
            emit loaded();
            inShow_ = false;
            if (hideAfterShow_) {
                QPointer<FormSite> self(this);
                QTimer::singleShot(0, this, [self] {
                    if (self && self->hideAfterShow_ && self->window_) {
                        self->hideAfterShow_ = false;
                        self->window_->hide();
                    }
                });
            }
        }
        break;
    case QEvent::Close: {
        bool cancel = false;
        emit queryUnload(cancel);
        if (cancel) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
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

bool isWindowLayered(const QWidget* window) {
    return window && window->property(kLayered).toBool();
}

void setWindowLayered(QWidget* window, bool layered) {
    if (!window)
        return;
    window->setProperty(kLayered, layered);
    if (!layered)
        window->setWindowOpacity(1.0);
}

void setLayeredOpacity(QWidget* window, int alpha) {
    if (!window || !isWindowLayered(window))
        return;
    window->setWindowOpacity(qBound(0, alpha, 255) / 255.0);
}

int layeredOpacity(const QWidget* window) {
    if (!window)
        return 255;
    return qRound(window->windowOpacity() * 255.0);
}

} // namespace host

/*
 * Fades the form that hosts the control in when it loads and out before it closes, by changing the
 * window's opacity on timer ticks. Reading the stored properties at run time attaches the control
 * to the form; from then on the form's signals start a fade, and the fade timer moves it one step
 * per tick in the direction fadingIn_ gives. closing_ links two close requests: the first is
 * cancelled and starts the fade-out, the second, from the unload at its end, passes. With
 * AutoClose the pause timer starts the fade-out instead.
 */
#include "controls/fader/ucTransparency.h"

#include "platform/host/FormSite.h"
#include "platform/host/Units.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSessionManager>

namespace {
// 360 twips are a quarter of an inch, 24 pixels at 96 dpi.
constexpr int kSizeTwips = 360;
constexpr int kFullOpacity = 255;

// The 48 × 48 picture the control shows in the form designer.
host::Picture faderPicture() {
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(40, 90, 160, 60 + i * 60));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4 + i * 6, 4 + i * 6, 28, 28), 4, 4);
    }
    return host::Picture::fromImage(img, host::Picture::Icon);
}
} // namespace

ucTransparency::ucTransparency(QWidget* parent) : gdi::SurfaceControl(parent) {
    tmrFade_.setInterval(5);
    connect(&tmrFade_, &QTimer::timeout, this, &ucTransparency::tmrFade_Timer);
    tmrPause_.setSingleShot(true);
    connect(&tmrPause_, &QTimer::timeout, this, &ucTransparency::tmrPause_Timer);
    // Without a GUI application object the cast gives null and the answer is false, so a close
    // request fades.
    sessionEnding_ = [] {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        return app && app->isSavingSession();
    };
    setWidthTwips(kSizeTwips);
    setHeightTwips(kSizeTwips);
    surface().setBackColor(host::systemColor(host::sys::ButtonFace));
}

ucTransparency::~ucTransparency() = default;

void ucTransparency::resizeEvent(QResizeEvent* event) {
    gdi::SurfaceControl::resizeEvent(event);
    // Any other size is set back, and the drawing is left to the resize event which that brings.
    if (widthTwips() != kSizeTwips || heightTwips() != kSizeTwips) {
        setWidthTwips(kSizeTwips);
        setHeightTwips(kSizeTwips);
        return;
    }
    // The designer face: the control's picture scaled into its fixed size.
    static const host::Picture picture = faderPicture();
    surface().cls();
    surface().drawState(picture, 0, 0, width(), height(), gdi::DST_ICON);
    present();
}

void ucTransparency::initProperties() {
    autoClose_ = false;
    stepSize_ = 5;
    sleepInterval_ = 0;
    unloadOnComplete_ = false;
    setWidthTwips(kSizeTwips);
    setHeightTwips(kSizeTwips);
}

void ucTransparency::readProperties(const host::PropertyBag& bag) {
    autoClose_ = bag.readBoolean(QStringLiteral("AutoClose"), false);
    sleepInterval_ = bag.readLong(QStringLiteral("SleepInterval"), 0);
    stepSize_ = bag.readLong(QStringLiteral("StepSize"), 5);
    // A bag without this value gives true, while initProperties starts a new control with false.
    unloadOnComplete_ = bag.readBoolean(QStringLiteral("UnloadOnComplete"), true);
    // In the designer the control stays unattached, so the form being edited is neither hidden nor
    // faded.
    if (ambient().userMode)
        attach();
}

void ucTransparency::writeProperties(host::PropertyBag& bag) const {
    bag.writeBoolean(QStringLiteral("AutoClose"), autoClose_, false);
    bag.writeLong(QStringLiteral("SleepInterval"), sleepInterval_, 0);
    bag.writeLong(QStringLiteral("StepSize"), stepSize_, 5);
    bag.writeBoolean(QStringLiteral("UnloadOnComplete"), unloadOnComplete_, true);
}

void ucTransparency::setAutoClose(bool v) {
    autoClose_ = v;
    notifyChanged(QStringLiteral("AutoClose"));
}
void ucTransparency::setSleepInterval(std::int32_t v) {
    sleepInterval_ = v;
    notifyChanged(QStringLiteral("SleepInterval"));
}
void ucTransparency::setStepSize(std::int32_t v) {
    stepSize_ = v;
    notifyChanged(QStringLiteral("StepSize"));
}
void ucTransparency::setUnloadOnComplete(bool v) {
    unloadOnComplete_ = v;
    notifyChanged(QStringLiteral("UnloadOnComplete"));
}

// ---- Window functions -------------------------------------------------------------------------

bool ucTransparency::isTransparent(QWidget* hWnd) {
    return hWnd && host::isWindowLayered(hWnd);
}

std::int32_t ucTransparency::MakeOpaque(QWidget* hWnd) {
    if (!hWnd)
        return 2;
    host::setWindowLayered(hWnd, false);
    host::setLayeredOpacity(hWnd, 0); // no effect on a window that is no longer layered
    return 0;
}

std::int32_t ucTransparency::MakeTransparent(QWidget* hWnd, std::int16_t iValue) {
    if (iValue < 0 || iValue > 255)
        return 1;
    if (!hWnd)
        return 2;
    // Layering comes first, since an opacity has no effect on a window that is not layered.
    host::setWindowLayered(hWnd, true);
    host::setLayeredOpacity(hWnd, iValue);
    return 0;
}

// ---- Fading -----------------------------------------------------------------------------------

void ucTransparency::attach() {
    host::FormSite* form = parentForm();
    if (!form)
        return;
    parent_ = form;
    mdiParent_ = form->isMdiForm();
    connect(form, &host::FormSite::loaded, this, &ucTransparency::onParentLoad);
    connect(form, &host::FormSite::queryUnload, this, &ucTransparency::onParentQueryUnload);
    if (!mdiParent_)
        connect(form, &host::FormSite::keyPress, this, &ucTransparency::onParentKeyPress);
    // A form already shown has had its load.
    if (form->isLoaded())
        onParentLoad();
}

// At least 1, or the opacity would never move. At most 254, because the form is shown on a tick
// that finds opacity_ at or above the step: with 255 the first tick would reach full opacity with
// the form still hidden, and the second would stop the timer.
int ucTransparency::step() const {
    return qBound(1, stepSize_, 254);
}

void ucTransparency::onParentLoad() {
    if (!parent_)
        return;
    parent_->setVisible(false);
    fadingIn_ = true;
    opacity_ = 0;
    tmrFade_.setInterval(5);
    tmrFade_.start();
}

void ucTransparency::startFadeOut() {
    fadingIn_ = false;
    opacity_ = kFullOpacity;
    tmrFade_.setInterval(5);
    tmrFade_.start();
}

void ucTransparency::onParentQueryUnload(bool& cancel) {
    // The fade-out has begun already, so this request passes: it is the unload at the end of the
    // fade or a further request during it.
    if (closing_)
        return;
    if (sessionEnding_ && sessionEnding_())
        return; // the session ends: the form closes now, without a fade
    closing_ = true;
    tmrPause_.stop();
    cancel = true;
    startFadeOut();
}

void ucTransparency::onParentKeyPress(int&) {
    if (parent_)
        parent_->unload();
}

void ucTransparency::tmrFade_Timer() {
    if (!parent_) {
        tmrFade_.stop();
        return;
    }
    QWidget* window = parent_->frame();
    const int s = step();
    if (fadingIn_) {
        if (opacity_ >= kFullOpacity) {
            tmrFade_.stop();
            if (autoClose_)
                tmrPause_.start(qMax(0, sleepInterval_));
            return;
        }
        // Still hidden on the first tick, so the window is layered and nearly transparent before
        // it appears. With a step of 5 it shows on the second tick, reaches 255 on the 51st, and
        // the timer stops on the 52nd.
        parent_->setVisible(opacity_ >= s);
        opacity_ = static_cast<std::int16_t>(qMin(opacity_ + s, kFullOpacity));
        MakeTransparent(window, opacity_);
        return;
    }
    // Ends when another step would reach 0 or less: from 255 by 5, fifty ticks bring 5 and the
    // next one ends the fade.
    if (opacity_ <= s) {
        tmrFade_.setInterval(0);
        tmrFade_.stop();
        if (unloadOnComplete_) {
            parent_->setVisible(false);
            parent_->unload();
        }
        return;
    }
    opacity_ = static_cast<std::int16_t>(opacity_ - s);
    MakeTransparent(window, opacity_);
}

void ucTransparency::tmrPause_Timer() {
    if (!parent_ || closing_)
        return;
    // A splash form has to go away after its pause, so the fade-out must end in an unload whatever
    // the property held.
    setUnloadOnComplete(true);
    closing_ = true; // the fade-out ends in the unload, whose close request then passes
    startFadeOut();
}

/*
 * Draws a push button on its own surface and turns mouse events into MouseDown, MouseMove, MouseUp
 * and Click. The property setters store a value, announce it with notifyChanged and have the
 * button repainted. Whatever goes through resizeHandling also gets the minimum size enforced and
 * the caption measured again, because DrawCaption only uses the stored rectangle and format.
 * PaintButton is the one place where a picture of the button is put together: face, picture,
 * caption, then the pressed shift, and finally present(). The pointer handlers steer it through
 * pressState_, which is 3 while pressed and 1 after release.
 */
#include "controls/button/EC_Button.h"

#include "controls/button/MButon.h"
#include "platform/host/Errors.h"
#include "platform/host/Keys.h"
#include "platform/host/Units.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using host::OleColor;
using host::units::nint;

namespace {
constexpr int kMarginPixels = 20;
// 300 twips are 300/1440 of an inch, or 20 pixels at 96 dpi.
constexpr int kMinimumTwips = 300;
// Defaults handed to writeProperties. They have to equal the fallbacks in readProperties: if a bag
// leaves out a value equal to its default, a mismatch would change the property on the next load.
constexpr int kStoredAngle = 125;
constexpr OleColor kStoredGradient1 = 0x00E0E0E0;
constexpr OleColor kStoredGradient2 = 0x00404040;
constexpr OleColor kStoredMaskColor = 0x00C0C0C0;
constexpr OleColor kAppWorkspace = host::systemColor(host::sys::AppWorkspace);
} // namespace

OleColor EC_Button::disabledCaptionColor() {
    return host::sysColor(host::sys::GrayText);
}

EC_Button::EC_Button(QWidget* parent) : gdi::SurfaceControl(parent) {
    // Without tracking, Qt sends move events only while a button is held, and MouseMove would be
    // silent during hovering.
    setMouseTracking(true);
    surface().setFont(font());
}

int EC_Button::W() const {
    return nint(scaleWidth());
}
int EC_Button::H() const {
    return nint(scaleHeight());
}

// Sets the fields directly, without notifications or painting. The format 17 is centred (1) plus
// word break (16), the same as the Top case of layoutCaption.
void EC_Button::initProperties() {
    captionFormat_ = 17;
    enabled_ = true;
    QWidget::setEnabled(true);
    captionAlign_ = 0;
    pictureAlign_ = 1;
    margin_ = kMarginPixels;
}

void EC_Button::readProperties(const host::PropertyBag& bag) {
    pictureAlign_ = bag.readLong(QStringLiteral("PictureAlign"), 1);
    caption_ = bag.readString(QStringLiteral("Caption"), QString());
    captionAlign_ = bag.readLong(QStringLiteral("CaptionAlign"), 0);
    fontColor_ = static_cast<OleColor>(bag.readLong(QStringLiteral("FontColor"), disabledCaptionColor()));
    surface().setFont(bag.readFont(QStringLiteral("Font"), surface().font()));
    shadowText_ = bag.readBoolean(QStringLiteral("ShadowText"), false);
    angle_ =
        bag.readInteger(QStringLiteral("Angle"), static_cast<int>(host::toLongValue(QStringLiteral("125"))));
    gradientColor1_ = static_cast<OleColor>(
        bag.readLong(QStringLiteral("GradientColor1"), host::toLongValue(QStringLiteral("&H00E0E0E0"))));
    gradientColor2_ = static_cast<OleColor>(
        bag.readLong(QStringLiteral("GradientColor2"), host::toLongValue(QStringLiteral("&H00404040"))));
    picture_ = bag.readPicture(QStringLiteral("Picture"));
    // These three go through their setters, so each one notifies and repaints; setEnabledProperty
    // also passes the state on to the widget. The caption, font, gradient and picture are read
    // above, so these paints already use them.
    setEnabledProperty(bag.readBoolean(QStringLiteral("Enabled"), true));
    setStretch(bag.readBoolean(QStringLiteral("Stretch"), false));
    setGradientButton(bag.readBoolean(QStringLiteral("GradientButton"), true));
    useMaskColor_ = bag.readBoolean(QStringLiteral("UseMaskColor"), false);
    maskColor_ = static_cast<OleColor>(bag.readLong(QStringLiteral("MaskColor"), kStoredMaskColor));
    // A bag without BackColor makes the button take its parent's colour. If the parent offers
    // none, loading ends here with an error and Style is not read.
    if (bag.contains(QStringLiteral("BackColor"))) {
        backColor_ = static_cast<OleColor>(bag.readLong(QStringLiteral("BackColor"), 0));
    } else {
        const std::optional<OleColor> formBack = parentBackColor();
        if (!formBack)
            throw host::notSupportedError(QStringLiteral("Parent.BackColor"));
        backColor_ = *formBack;
    }
    style_ = bag.readLong(QStringLiteral("Style"), 1);
}

void EC_Button::writeProperties(host::PropertyBag& bag) const {
    bag.writeLong(QStringLiteral("PictureAlign"), pictureAlign_, 1);
    bag.writeString(QStringLiteral("Caption"), caption_, QString());
    bag.writeLong(QStringLiteral("CaptionAlign"), captionAlign_, 0);
    bag.writeLong(QStringLiteral("FontColor"), fontColor_, disabledCaptionColor());
    bag.writeFont(QStringLiteral("Font"), surface().font());
    bag.writeBoolean(QStringLiteral("ShadowText"), shadowText_);
    bag.writeInteger(QStringLiteral("Angle"), angle_, kStoredAngle);
    bag.writeLong(QStringLiteral("GradientColor1"), static_cast<std::int32_t>(gradientColor1_),
                  kStoredGradient1);
    bag.writeLong(QStringLiteral("GradientColor2"), static_cast<std::int32_t>(gradientColor2_),
                  kStoredGradient2);
    bag.writePicture(QStringLiteral("Picture"), picture_);
    bag.writeBoolean(QStringLiteral("Enabled"), enabled_, true);
    bag.writeBoolean(QStringLiteral("Stretch"), stretch_, false);
    bag.writeBoolean(QStringLiteral("GradientButton"), gradientButton_, true);
    bag.writeBoolean(QStringLiteral("UseMaskColor"), useMaskColor_, false);
    bag.writeLong(QStringLiteral("MaskColor"), static_cast<std::int32_t>(maskColor_), kStoredMaskColor);
    // Written without a default, since readProperties tells a stored colour from a missing one by
    // whether the key is there.
    bag.writeLong(QStringLiteral("BackColor"), static_cast<std::int32_t>(backColor_));
    bag.writeLong(QStringLiteral("Style"), style_, 1);
}

// ---- Property setters ------------------------------------------------------------------------

void EC_Button::setAngle(int vValue) {
    // Kept to 16 bits, so a value outside -32768 to 32767 wraps: 70000 is stored as 4464.
    angle_ = static_cast<std::int16_t>(vValue);
    notifyChanged(QStringLiteral("Angle"));
    PaintButton();
}

void EC_Button::setBackColor(qint64 vNewValue) {
    backColor_ = static_cast<OleColor>(vNewValue);
    notifyChanged(QStringLiteral("BackColor"));
    PaintButton();
}

void EC_Button::setCaption(const QString& NewCaption) {
    caption_ = NewCaption;
    notifyChanged(QStringLiteral("Caption"));
    // The caption rectangle is measured from the text, so new text needs a new layout before it is
    // painted.
    resizeHandling();
    PaintButton();
}

void EC_Button::setCaptionAlign(int NewCaptionAlign) {
    captionAlign_ = NewCaptionAlign;
    notifyChanged(QStringLiteral("CaptionAlign"));
    // Paints as well, since resizeHandling ends in PaintButton.
    resizeHandling();
}

void EC_Button::setEnabledProperty(bool vData) {
    enabled_ = vData;
    notifyChanged(QStringLiteral("Enabled"));
    QWidget::setEnabled(vData);
    PaintButton();
}

void EC_Button::setStretch(bool vData) {
    stretch_ = vData;
    notifyChanged(QStringLiteral("Stretch"));
    PaintButton();
}

void EC_Button::setStyle(int eVal) {
    // Unlike the other setters, this one does nothing for an unchanged value: no notification and
    // no repaint.
    if (eVal == style_)
        return;
    style_ = eVal;
    notifyChanged(QStringLiteral("Style"));
    PaintButton();
}

void EC_Button::setFontProperty(const QFont& newFont) {
    surface().setFont(newFont);
    notifyChanged(QStringLiteral("Font"));
    PaintButton();
}

void EC_Button::setFontColor(qint64 lFontColor) {
    fontColor_ = static_cast<OleColor>(lFontColor);
    notifyChanged(QStringLiteral("FontColor"));
    PaintButton();
}

void EC_Button::setGradientButton(bool newValue) {
    gradientButton_ = newValue;
    notifyChanged(QStringLiteral("GradientButton"));
    PaintButton();
}

void EC_Button::setGradientColor1(qint64 vData) {
    gradientColor1_ = static_cast<OleColor>(vData);
    notifyChanged(QStringLiteral("GradientColor1"));
    PaintButton();
}

void EC_Button::setGradientColor2(qint64 vData) {
    gradientColor2_ = static_cast<OleColor>(vData);
    notifyChanged(QStringLiteral("GradientColor2"));
    PaintButton();
}

void EC_Button::setPicture(const host::Picture& Value) {
    picture_ = Value;
    notifyChanged(QStringLiteral("Picture"));
    PaintButton();
}

void EC_Button::setPictureAlign(int NewIconAlign) {
    pictureAlign_ = NewIconAlign;
    notifyChanged(QStringLiteral("PictureAlign"));
    PaintButton();
}

void EC_Button::setShadowText(bool vValue) {
    shadowText_ = vValue;
    notifyChanged(QStringLiteral("ShadowText"));
    resizeHandling();
    PaintButton();
}

void EC_Button::setUseMaskColor(bool newValue) {
    useMaskColor_ = newValue;
    notifyChanged(QStringLiteral("UseMaskColor"));
    PaintButton();
}

// ---- Pointer ---------------------------------------------------------------------------------

void EC_Button::mousePressEvent(QMouseEvent* event) {
    const int button = host::keys::buttonOf(event->button());
    const int shift = host::keys::shiftMask(event->modifiers());
    if (button == 1) {
        // Only button 1 changes the face; MouseDown goes out for the other buttons too. The
        // pressed face is painted first, so a handler of MouseDown already finds it in place.
        pressState_ = 3;
        PaintButton();
    }
    emit MouseDown(button, shift, static_cast<float>(event->position().x()),
                   static_cast<float>(event->position().y()));
}

// The second press of a double click arrives as DblClick, which the button does not handle: no
// MouseDown and no pressed face. Its release is an ordinary release.
void EC_Button::mouseDoubleClickEvent(QMouseEvent*) {}

void EC_Button::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(host::keys::buttonMask(event->buttons()), host::keys::shiftMask(event->modifiers()),
                   static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void EC_Button::mouseReleaseEvent(QMouseEvent* event) {
    const int button = host::keys::buttonOf(event->button());
    const int shift = host::keys::shiftMask(event->modifiers());
    const float x = static_cast<float>(event->position().x());
    const float y = static_cast<float>(event->position().y());
    // Code run by processEvents or by a handler of MouseUp may delete the button. The guarded
    // pointer turns null then, and no member may be touched after that.
    QPointer<EC_Button> self(this);
    if (button == 1) {
        pressState_ = 1;
        QCoreApplication::processEvents(); // host code may run here; PressState is already 1
        if (!self)
            return;
    }
    PaintButton();
    emit MouseUp(button, shift, x, y);
    // Click follows MouseUp, for button 1 alone, and only if the button outlived the MouseUp
    // handlers.
    if (self && button == 1)
        emit Click();
}

// ---- Resize handling and caption layout ------------------------------------------------------

void EC_Button::resizeEvent(QResizeEvent* event) {
    gdi::SurfaceControl::resizeEvent(event);
    resizeHandling();
}

void EC_Button::resizeHandling() {
    // Setting the width or height below can raise a resize event that leads back here. The nested
    // call returns at once, and the outer one goes on with the corrected size.
    if (inResize_)
        return;
    inResize_ = true;
    if (widthTwips() < kMinimumTwips)
        setWidthTwips(kMinimumTwips);
    if (heightTwips() < kMinimumTwips)
        setHeightTwips(kMinimumTwips);
    // The surface has to have the new size before the layout measures on it and PaintButton draws
    // on it.
    surface().resize(width(), height());
    const int w = W(), h = H();
    layoutCaption(w, h);
    gdi::setWindowRegion(this, QRegion(0, 0, w, h));
    PaintButton();
    inResize_ = false;
}

// Measures the wrapped caption and stores where and how DrawCaption puts it. Example for Centre
// with a 100 × 40 button and a text of 60 × 16: left 20, top 12, right 83 (3 pixels to spare),
// bottom 28. The side cases keep the full margin from the edge, Top and Bottom half of it.
void EC_Button::layoutCaption(int W, int H) {
    QRect measured(0, 0, W, H);
    surface().selectFont(surface().font());
    // With DT_CALCRECT nothing is drawn; the rectangle is fitted to the text, wrapped at the
    // button's width.
    surface().drawText(measured, caption_, gdi::DT_CALCRECT | gdi::DT_WORDBREAK);
    const double tw = measured.width(), th = measured.height();
    const double m = margin_;
    switch (captionAlign_) {
    case Centre:
        captionRect_ = {nint((W - tw) / 2), nint((H - th) / 2), nint((W + tw) / 2 + 3), nint((H + th) / 2)};
        // The formats are sums of DrawText flags: centre 1, right 2, vertical centre 4, bottom 8,
        // word break 16. So 21 = 16 + 4 + 1, 20 = 16 + 4, 22 = 16 + 4 + 2, 17 = 16 + 1 and 25 = 16
        // + 8 + 1.
        captionFormat_ = 21;
        break;
    case Left:
        captionRect_ = {nint(m), nint((H - th) / 2), nint(tw + m), nint((H + th) / 2 + 3)};
        captionFormat_ = 20;
        break;
    case Right:
        captionRect_ = {nint(W - tw - m), nint((H - th) / 2), nint(W - m), nint((H + th) / 2)};
        captionFormat_ = 22;
        break;
    case Top:
        captionRect_ = {nint((W - tw) / 2), nint(m / 2), nint((W + tw) / 2), nint(m / 2 + th)};
        captionFormat_ = 17;
        break;
    case Bottom:
        captionRect_ = {nint((W - tw) / 2), nint(H - th - m / 2), nint((W + tw) / 2 + 3), nint(H - m / 2)};
        captionFormat_ = 25;
        break;
    default:
        // An unknown alignment gets the whole button and keeps the format set last.
        captionRect_ = {0, 0, W, H};
        break;
    }
}

// ---- Painting --------------------------------------------------------------------------------

void EC_Button::PaintButton() {
    gdi::Surface& s = surface();
    if (s.width() <= 0 || s.height() <= 0)
        return;
    if (style_ == 0) {
        paintClassicFace();
    } else {
        // Bevel colours: the top row of a 10 × 10 sample of the gradient (system colours resolved).
        s.cls();
        // The angle is 0 whatever angle_ says, so the bevel colours do not depend on the angle of
        // the face. The second cls() below removes the sample before the real face is drawn.
        DrawAngledGradient(s, 0, 0, 10, 10, static_cast<std::int32_t>(host::realColor(gradientColor1_)),
                           static_cast<std::int32_t>(host::realColor(gradientColor2_)), 0.0f);
        OleColor bevel[10] = {};
        // Columns 1 to 3 colour the top and left bevel lines, 7 to 9 the bottom and right ones.
        // The other entries stay 0 and are not used.
        for (int k : {1, 2, 3, 7, 8, 9})
            bevel[k] = s.pixel(k, 0).value_or(0);
        s.cls();
        // The flat face needs both a picture and GradientButton switched off; a button without a
        // picture gets the gradient either way.
        if (picture_.isNull() || gradientButton_)
            paintGradientFace(bevel);
        else
            paintFlatFace();
    }
    if (!picture_.isNull() && picture_.handle() != 0)
        paintPicture();
    DrawCaption();
    // Pressed look: the finished face is copied onto itself one pixel right and down, which is why
    // this comes after the picture and the caption. At a width of 100, 97 columns move to 1 to 97,
    // so the frame at columns 0 and 99 stays in place.
    if (pressState_ == 3)
        s.bitBlt(1, 1, nint(W() - 3.0), nint(H() - 3.0), s, 0, 0);
    present();
}

namespace {
// Here w1 and h1 are the last column and row, not sizes: 99 for a width of 100.
void drawBorder(gdi::Surface& s, int w1, int h1) {
    s.line(0, 0, w1, 0, host::rgb(41, 48, 54));
    s.line(0, 0, 0, h1, host::rgb(41, 48, 54));
    s.line(w1, 0, w1, h1, host::rgb(52, 51, 49));
    s.line(0, h1, w1, h1, host::rgb(14, 29, 32));
}
} // namespace

void EC_Button::paintGradientFace(const OleColor bevel[10]) {
    gdi::Surface& s = surface();
    const int w1 = nint(W() - 1.0), h1 = nint(H() - 1.0);
    DrawAngledGradient(s, 0, 0, w1, h1, static_cast<std::int32_t>(host::realColor(gradientColor1_)),
                       static_cast<std::int32_t>(host::realColor(gradientColor2_)), angle_);
    drawBorder(s, w1, h1);
    // Three nested rings, from the outside in. Ring k takes bevel[k] at the top and left and
    // bevel[10 - k] at the bottom and right: ring 1 pairs 1 with 9, ring 3 pairs 3 with 7.
    for (int k = 1; k <= 3; ++k) {
        s.line(k, k, w1 - k, k, bevel[k]);
        s.line(k, k, k, h1 - k, bevel[k]);
        s.line(w1 - k, k, w1 - k, h1 - k, bevel[10 - k]);
        s.line(k, h1 - k, w1 - k, h1 - k, bevel[10 - k]);
    }
    s.line(4, 4, 4, h1 - 4, bevel[2]);
    s.line(4, 4, w1 - 4, 4, bevel[2]);
}

void EC_Button::paintFlatFace() {
    gdi::Surface& s = surface();
    const int w1 = nint(W() - 1.0), h1 = nint(H() - 1.0);
    // The colour stays set on the surface, where PaintPictureMasked later reads it as the ground
    // for its source image.
    s.setBackColor(backColor_);
    drawBorder(s, w1, h1);
    s.line(1, 1, w1 - 1, 1, kAppWorkspace);
    s.line(1, 1, 1, h1 - 1, kAppWorkspace);
    s.line(w1 - 1, 1, w1 - 1, h1 - 1, kAppWorkspace);
    s.line(1, h1 - 1, w1 - 1, h1 - 1, kAppWorkspace);
}

void EC_Button::paintClassicFace() {
    gdi::Surface& s = surface();
    const int w1 = nint(W() - 1.0), h1 = nint(H() - 1.0);
    if (const std::optional<OleColor> formBack = parentBackColor())
        s.box(0, 0, w1, h1, *formBack, false);
    // Row by row from white to (236, 235, 230). The test on h1 - 3 avoids a division by zero when
    // a single row is left.
    for (int i = 0; i <= h1 - 3; ++i) {
        const double t = h1 - 3 > 0 ? static_cast<double>(i) / (h1 - 3) : 0.0;
        s.line(1, i, w1, i, host::rgb(nint(255 - 19 * t), nint(255 - 20 * t), nint(255 - 25 * t)));
    }
    // Four darker rows, h1 - 4 to h1 - 1, start at the colour the first gradient ended with and go
    // down to (214, 208, 197). They cover its last two rows, so they have to be drawn after it.
    for (int i = 0; i <= 3; ++i) {
        const double t = i / 3.0;
        s.line(0, h1 + i - 4, w1, h1 + i - 4,
               host::rgb(nint(236 - 22 * t), nint(235 - 27 * t), nint(230 - 33 * t)));
    }
    const OleColor light = host::rgb(122, 149, 168), corner = host::rgb(37, 87, 131),
                   edge = host::rgb(0, 60, 116);
    // The outline runs clockwise from the top left and is drawn over the gradients. Each corner is
    // cut by a short diagonal with a lighter pixel on either side.
    s.pset(0, 1, light);
    s.pset(1, 0, light);
    s.line(0, 2, 2, 0, corner);
    s.line(2, 0, w1 - 2, 0, edge);
    s.pset(w1 - 1, 0, light);
    s.pset(w1, 1, light);
    s.line(w1 - 2, 0, w1, 2, corner);
    s.line(w1, 2, w1, h1 - 2, edge);
    s.pset(w1, h1 - 1, light);
    s.pset(w1 - 1, h1, light);
    s.line(w1, h1 - 2, w1 - 2, h1, corner);
    s.line(w1 - 2, h1, 2, h1, edge);
    s.pset(1, h1, light);
    s.pset(0, h1 - 1, light);
    s.line(2, h1, 0, h1 - 2, corner);
    s.line(0, h1 - 2, 0, 2, edge);
}

void EC_Button::paintPicture() {
    const double pw = host::units::himetricToPixelsF(picture_.widthHimetric());
    const double ph = host::units::himetricToPixelsF(picture_.heightHimetric());
    // Bitmaps and icons are placed by DrawIconWCaption with its own fixed insets; margin_ counts
    // only for the other kinds. With a width of 100, a picture 30 wide and a margin of 20, Left
    // gives 20 and Right gives 50.
    if (picture_.type() == host::Picture::Bitmap || picture_.type() == host::Picture::Icon) {
        DrawIconWCaption();
        return;
    }
    const double w = W(), h = H(), m = margin_;
    int left = 0, top = 0;
    switch (pictureAlign_) {
    case Centre:
        left = nint((w - pw) / 2);
        top = nint((h - ph) / 2);
        break;
    case Left:
        left = nint(m);
        top = nint((h - ph) / 2);
        break;
    case Right:
        left = nint(w - pw - m);
        top = nint((h - ph) / 2);
        break;
    case Top:
        left = nint((w - pw) / 2);
        top = nint(m);
        break;
    case Bottom:
        left = nint((w - pw) / 2);
        top = nint(h - ph - m);
        break;
    default:
        break;
    }
    // This comes on top of the one-pixel shift PaintButton gives the whole pressed face.
    if (pressState_ == 3) {
        ++left;
        ++top;
    }
    // A mask colour forces the pixel-by-pixel path, greyed if the button is disabled. Without one,
    // an enabled picture is painted directly, and a disabled one takes the same path with -1,
    // which matches no pixel, just to be greyed.
    if (useMaskColor_)
        PaintPictureMasked(left, top, nint(pw), nint(ph), picture_, maskColor_, !enabled_);
    else if (enabled_)
        surface().paintPicture(picture_, left, top, pw, ph);
    else
        PaintPictureMasked(left, top, nint(pw), nint(ph), picture_, -1, true);
}

void EC_Button::DrawIconWCaption() {
    if (picture_.isNull() ||
        (picture_.type() != host::Picture::Bitmap && picture_.type() != host::Picture::Icon))
        return;
    const int iw = nint(host::units::himetricToPixelsF(picture_.widthHimetric()));
    const int ih = nint(host::units::himetricToPixelsF(picture_.heightHimetric()));
    const int w = W(), h = H();
    int left = 0, top = 0;
    switch (pictureAlign_) {
    // Whole-number halves, rounded toward zero: a width of 101 and an icon 32 wide give 69 / 2 + 1
    // = 35.
    case Centre:
        left = (w - iw) / 2 + 1;
        top = (h - ih) / 2 + 1;
        break;
    case Left:
        left = 4;
        top = (h - ih) / 2 + 1;
        break;
    case Right:
        left = w - 4 - iw;
        top = (h - ih) / 2 + 1;
        break;
    case Top:
        left = (w - iw) / 2 + 1;
        top = 6;
        break;
    case Bottom:
        left = (w - iw) / 2;
        top = (h - ih) / 2 + 1;
        break;
    default:
        break;
    }
    // The state drawing has to be told the kind of picture; a disabled button adds the flag that
    // asks for the disabled look.
    unsigned flags = picture_.type() == host::Picture::Bitmap ? gdi::DST_BITMAP : gdi::DST_ICON;
    if (!enabled_)
        flags |= gdi::DSS_DISABLED;
    surface().drawState(picture_, left, top, iw, ih, flags);
}

void EC_Button::DrawCaption() {
    gdi::Surface& s = surface();
    s.selectFont(s.font());
    s.setBkModeTransparent(true);
    const Rect& r = captionRect_;
    // The shadow is the same text in black, 2 pixels right and down. It is drawn first so that the
    // caption covers it, and its box has the same size so that both wrap alike. A disabled button
    // has none.
    if (shadowText_ && enabled_) {
        QRect shadow(r.left + 2, r.top + 2, r.right - r.left, r.bottom - r.top);
        s.setTextColor(0);
        s.drawText(shadow, caption_, static_cast<unsigned>(captionFormat_));
    }
    s.setTextColor(enabled_ ? fontColor_ : disabledCaptionColor());
    QRect box(r.left, r.top, r.right - r.left, r.bottom - r.top);
    s.drawText(box, caption_, static_cast<unsigned>(captionFormat_));
}

// Copies a picture onto the surface pixel by pixel, leaving out those of the mask colour and
// greying the rest if asked. It works on two images of equal size: the source, and a copy of what
// the surface shows at that place.
void EC_Button::PaintPictureMasked(int left, int top, int width, int height, const host::Picture& picture,
                                   std::int64_t maskColor, bool grey) {
    if (width <= 0 || height <= 0 || picture.isNull())
        return;
    // Source image: a bitmap as it is; any other picture drawn over a solid fill of the back colour
    // (an icon at its own size, a metafile scaled to the rectangle).
    QImage source(width, height, QImage::Format_RGB32);
    source.fill(gdi::toRgb(surface().backColor()));
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter p(&source);
        if (picture.type() == host::Picture::Bitmap || picture.type() == host::Picture::Icon)
            p.drawImage(0, 0, picture.image());
        else
            p.drawImage(QRect(0, 0, width, height), picture.image());
    }
    QImage target(width, height, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter p(&target);
        // Starting from the present face lets it show through wherever a masked pixel is skipped
        // below.
        p.drawImage(QPoint(0, 0), surface().image(), QRect(left, top, width, height));
    }
    const std::int64_t transparent = useMaskColor_ ? maskColor : -1;
    for (int y = 0; y < height; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = qRed(src[x]), g = qGreen(src[x]), b = qBlue(src[x]);
            // Red is in the lowest byte, the order of the control's colours and the reverse of
            // QRgb. A pixel (192, 192, 192) gives 12632256, which is 0x00C0C0C0. The result is
            // never negative, so -1 masks nothing.
            const std::int64_t c = r + g * 256 + b * 65536;
            if (c == transparent)
                continue;
            if (grey) {
                // Weighted brightness: (200, 100, 100) becomes 60 + 59 + 11 = 130 in all three
                // channels.
                const int v = qBound(0, nint(nint(0.3 * r) + 0.59 * g + 0.11 * b), 255);
                dst[x] = qRgb(v, v, v);
            } else {
                // Format_RGB32 expects the top byte to be 0xFF.
                dst[x] = src[x] | 0xFF000000u;
            }
        }
    }
    surface().putImage(left, top, target);
}

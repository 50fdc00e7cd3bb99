/*
 * Draws a title bar with a two-part gradient, a picture, a caption with depth and outline, and
 * three window buttons, and turns pointer input into button actions, a window move or events.
 * Refresh is the full painting pass: it places the buttons, then lays gradient, picture, caption
 * and border over each other, and later steps use positions worked out by earlier ones. Mouse
 * events are first sorted by elementAt into button or surface. Hovering over the surface is
 * tracked by hoverTracking_ (255 idle, 1 active), a mouse capture and a timer that notices when
 * the pointer has left.
 */
#include "controls/titlebar/TitelBar.h"

#include "platform/host/FormSite.h"
#include "platform/host/Keys.h"
#include "platform/host/Units.h"

#include <cmath>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using host::OleColor;
using host::units::nint;

namespace {

// Both colours have the high bit set, which marks a system colour index instead of red, green and
// blue values, so they must go through GetRealColor before any arithmetic on components.
constexpr OleColor kStoredBackColor = 0x8000000F; // button face, for reading and writing alike
constexpr OleColor kStoredForeColor = 0x80000012; // button text

// rnd of the painting: nearest, halves to even, held as a 16-bit integer.
std::int16_t rnd(double v) {
    return static_cast<std::int16_t>(nint(v));
}
// Cuts towards zero, unlike rnd: 4.9 gives 4 and -0.5 gives 0.
int truncToInt(double v) {
    return static_cast<int>(v);
}

// One component colour pair, red/green/blue.
struct Rgb {
    int r, g, b;
};
// Red is the lowest byte: 0x8C6E5A splits into 90, 110, 140. The blue part is not masked, so the
// argument must be a plain colour with an empty top byte.
Rgb split(OleColor c) {
    return {static_cast<int>(c % 256), static_cast<int>((c / 256) % 256), static_cast<int>(c / 256 / 256)};
}
// Clamping each component keeps an overshoot from carrying into the next one; without it a red of
// 256 would become a green of 1.
OleColor compose(int r, int g, int b) {
    auto clamp = [](int v) {
        return v > 255 ? 255 : (v < 0 ? 0 : v);
    };
    return static_cast<OleColor>(clamp(r) + 256 * clamp(g) + 65536 * clamp(b));
}

// A gradient from A to B over n steps: step d = (A − B) / n in single precision per component,
// colour i = rnd(A − i × d).
class Gradient {
public:
    // n must not be 0, as it divides; SetVerlauf makes sure of that. From red 230 to red 90 over
    // 31 steps the step is about 4.516, so colour 1 has red 225 and colour 31 has red 90.
    Gradient(OleColor a, OleColor b, int n) : a_(split(a)) {
        const Rgb bb = split(b);
        const float steps = static_cast<float>(n);
        dr_ = static_cast<float>(a_.r - bb.r) / steps;
        dg_ = static_cast<float>(a_.g - bb.g) / steps;
        db_ = static_cast<float>(a_.b - bb.b) / steps;
    }
    // An index above n continues the same slope past B, and compose stops it at 0 or 255. The
    // filler rows of SetVerlauf may ask for such an index when the height is not a whole number.
    OleColor operator()(int i) const {
        const float fi = static_cast<float>(i);
        return compose(nint(a_.r - fi * dr_), nint(a_.g - fi * dg_), nint(a_.b - fi * db_));
    }

private:
    Rgb a_;
    float dr_, dg_, db_;
};

// ---- Button artwork: three states in three sizes for each of the three buttons ----------------

enum class Glyph { Minimise, Maximise, Close };

// style must be 0 to 2, as it indexes the size table. state is 1 for hover and 3 for disabled; any
// other value draws the normal look, for which fillPictureSets uses 2. Style 0 has a transparent
// ground and becomes an icon, the other two are opaque bitmaps.
host::Picture buttonPicture(Glyph glyph, int style, int state) {
    static const QSize sizes[3] = {{16, 16}, {26, 18}, {20, 14}};
    const QSize size = sizes[style];
    QImage img(size, style == 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const bool hover = state == 1, disabled = state == 3;
    if (style == 0)
        img.fill(Qt::transparent);
    else
        img.fill(QColor(79, 48, 38)); // the bar's dark end colour, for the 24-bit styles
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF frame(0.5, 0.5, size.width() - 1, size.height() - 1);
    QColor face =
        hover ? (glyph == Glyph::Close ? QColor(200, 60, 50) : QColor(120, 150, 190)) : QColor(90, 110, 140);
    if (disabled)
        face = QColor(150, 150, 150);
    p.setPen(QColor(30, 30, 30));
    p.setBrush(face);
    p.drawRoundedRect(frame, 2, 2);
    const QColor ink = disabled ? QColor(205, 205, 205) : Qt::white;
    p.setPen(QPen(ink, style == 1 ? 2 : 1.6));
    const double w = size.width(), h = size.height();
    // The glyph reaches a quarter of the shorter side from the centre: 4 for 16 by 16, 4.5 for 26
    // by 18 and 3.5 for 20 by 14.
    const double cx = w / 2, cy = h / 2, r = qMin(w, h) * 0.25;
    switch (glyph) {
    case Glyph::Minimise:
        p.drawLine(QPointF(cx - r, cy + r), QPointF(cx + r, cy + r));
        break;
    case Glyph::Maximise:
        // The brush still holds the face colour, so it is switched off to draw an outline instead
        // of a filled square.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(cx - r, cy - r, 2 * r, 2 * r));
        break;
    case Glyph::Close:
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawLine(QPointF(cx - r, cy - r), QPointF(cx + r, cy + r));
        p.drawLine(QPointF(cx - r, cy + r), QPointF(cx + r, cy - r));
        break;
    }
    // The painter has to finish before the image is handed on, since it is still drawing into it
    // until then.
    p.end();
    return host::Picture::fromImage(img, style == 0 ? host::Picture::Icon : host::Picture::Bitmap);
}

} // namespace

TitelBar::TitelBar(QWidget* parent) : gdi::SurfaceControl(parent) {
    // Without tracking, Qt sends move events only while a button is held, and the hover pictures
    // would not react.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QFont design(QStringLiteral("Tahoma"));
    design.setPointSizeF(14.25);
    design.setWeight(QFont::Normal);
    surface().setFont(design);
    surface().setBackColor(0x4F3026);
    surface().setForeColor(0xFFFFFF);
    fillPictureSets();
    // The timer is only set up here; surfaceMouseMove starts it when the pointer comes in.
    Timer1.setInterval(25);
    connect(&Timer1, &QTimer::timeout, this, &TitelBar::Timer1_Timer);
    setElements({&TBAR_, &TBARMax, &TBARX});
    hoverTracking_ = 255;
}

// The key is style * 10 + state, giving 1 to 3, 11 to 13 and 21 to 23. SetTBX_ and the two mouse
// move methods compute the same key, so the formula must change in all of them together.
void TitelBar::fillPictureSets() {
    for (int style = 0; style < 3; ++style)
        for (int state = 1; state <= 3; ++state) {
            const int index = style * 10 + state;
            imgMin.insert(index, buttonPicture(Glyph::Minimise, style, state));
            imgMax.insert(index, buttonPicture(Glyph::Maximise, style, state));
            imgClose.insert(index, buttonPicture(Glyph::Close, style, state));
        }
}

// ---- Lifecycle and persistence ----------------------------------------------------------------

void TitelBar::initProperties() {
    setAlign(AlignTop);
    setHeightTwips(31);
    caption_ = QStringLiteral("TitelBar");
    style_ = 8;
    backColorCover_ = 3;
    v1Begin_ = 0xE6E6E6;
    v1End_ = 0x8C6E5A;
    v2Begin_ = 0x8C6E5A;
    v2End_ = 0x4F3026;
    surface().setBackColor(0x4F3026);
    surface().setForeColor(0xFFFFFF);
    captionColor_ = 0xFFFFFF;
    captionColorBack_ = 0x3C3C3C;
    captionShadowColor_ = 0x3C3C3C;
    captionBorder_ = false;
    captionBorderColor_ = 0;
    caption3DWidth_ = 2;
    caption3DTop_ = false;
    caption3DBottom_ = true;
    caption3DLeft_ = false;
    caption3DRight_ = true;
    captionPosX_ = 0;
    captionPosY_ = 2;
    dashBack_ = false;
    borderNormal_ = 2;
    borderHigh_ = 0xFFFFFF;
    borderDark_ = 0;
    iconStyle_ = 0;
    showClose_ = true;
    showMinimized_ = true;
    showMaximized_ = false;
    showCloseEnabled_ = true;
    showMinimizedEnabled_ = true;
    showMaximizedEnabled_ = true;
    pictureButton_ = {};
    picturePosMode_ = 0;
    picturePosX_ = 6;
    picturePosY_ = 4;
    autoRedraw_ = false;
    toolTipText_.clear();
    hoverTracking_ = 255;
    Refresh();
}

// A missing key takes the default given here, so each default has to equal the one writeProperties
// passes for the same key. The fields are mostly set directly, without the setters' range limits
// and change notices; the closing Refresh draws the result once.
void TitelBar::readProperties(const host::PropertyBag& bag) {
    const QString name = QStringLiteral("TitelBar");
    surface().setBackColor(
        static_cast<OleColor>(bag.readLong(QStringLiteral("BackColor"), kStoredBackColor)));
    autoRedraw_ = bag.readBoolean(QStringLiteral("AutoRedraw"), false);
    dashBack_ = bag.readBoolean(QStringLiteral("DashBack"), false);
    style_ = bag.readInteger(QStringLiteral("Style"), 8);
    backColorCover_ = bag.readSingle(QStringLiteral("BackColorCover"), 0);
    v2Begin_ = static_cast<OleColor>(bag.readLong(QStringLiteral("BackColorV2Begin"), 0x8C6E5A));
    v2End_ = static_cast<OleColor>(bag.readLong(QStringLiteral("BackColorV2End"), 0x4F3026));
    v1Begin_ = static_cast<OleColor>(bag.readLong(QStringLiteral("BackColorV1Begin"), 0xE6E6E6));
    v1End_ = static_cast<OleColor>(bag.readLong(QStringLiteral("BackColorV1End"), 0x8C6E5A));
    surface().setForeColor(
        static_cast<OleColor>(bag.readLong(QStringLiteral("ForeColor"), kStoredForeColor)));
    captionColorBack_ = static_cast<OleColor>(bag.readLong(QStringLiteral("CaptionColorBack"), 0x3C3C3C));
    captionColor_ = static_cast<OleColor>(bag.readLong(QStringLiteral("CaptionColor"), 0xFFFFFF));
    showClose_ = bag.readBoolean(QStringLiteral("ShowClose"), true);
    showMinimized_ = bag.readBoolean(QStringLiteral("ShowMinimized"), true);
    showMaximized_ = bag.readBoolean(QStringLiteral("ShowMaximized"), false);
    showCloseEnabled_ = bag.readBoolean(QStringLiteral("ShowCloseEnabled"), true);
    showMinimizedEnabled_ = bag.readBoolean(QStringLiteral("ShowMinimizedEnabled"), true);
    showMaximizedEnabled_ = bag.readBoolean(QStringLiteral("ShowMaximizedEnabled"), false);
    surface().setFont(bag.readFont(QStringLiteral("Font"), ambient().font));
    // This goes through the setter, which already notifies and draws. pictureButton_ is loaded
    // further down, so the final Refresh is what brings the drawn picture up to date.
    setPicture(bag.readPicture(QStringLiteral("Picture")));
    surface().setPersistent(bag.readBoolean(QStringLiteral("AutoRedraw"), false));
    toolTipText_ = bag.readString(QStringLiteral("ToolTipText"), QString());
    caption_ = bag.readString(QStringLiteral("Caption"), name);
    picturePosMode_ = bag.readLong(QStringLiteral("PicturePosMode"), 0);
    picturePosX_ = bag.readInteger(QStringLiteral("PicturePosX"), 6);
    picturePosY_ = bag.readInteger(QStringLiteral("PicturePosY"), 4);
    captionPosX_ = bag.readLong(QStringLiteral("CaptionPosX"), 0);
    captionPosY_ = bag.readLong(QStringLiteral("CaptionPosY"), 2);
    borderNormal_ = bag.readByte(QStringLiteral("BorderNormal"), 0);
    // A stored style above 2 names a picture set that does not exist: it is taken as 2.
    iconStyle_ = qMin<std::uint8_t>(bag.readByte(QStringLiteral("IconStyle"), 0), 2);
    borderHigh_ = static_cast<OleColor>(bag.readLong(QStringLiteral("BorderColorHighLight"), 0xFFFFFF));
    borderDark_ = static_cast<OleColor>(bag.readLong(QStringLiteral("BorderColorDarkLight"), 0));
    caption3DWidth_ = bag.readByte(QStringLiteral("Caption3DWidth"), 2);
    caption3DTop_ = bag.readBoolean(QStringLiteral("Caption3DTop"), false);
    caption3DLeft_ = bag.readBoolean(QStringLiteral("Caption3DLeft"), false);
    caption3DRight_ = bag.readBoolean(QStringLiteral("Caption3DRight"), true);
    caption3DBottom_ = bag.readBoolean(QStringLiteral("Caption3DBottom"), true);
    captionBorder_ = bag.readBoolean(QStringLiteral("CaptionBorder"), false);
    captionBorderColor_ = static_cast<OleColor>(bag.readLong(QStringLiteral("CaptionBorderColor"), 0));
    captionShadowColor_ = static_cast<OleColor>(bag.readLong(QStringLiteral("CaptionShadowColor"), 0x3C3C3C));
    pictureButton_ = bag.readPicture(QStringLiteral("PictureButton"));
    Refresh();
}

// The last argument of each write is the default that readProperties uses for that key; changing
// it on one side only would alter controls saved earlier.
void TitelBar::writeProperties(host::PropertyBag& bag) const {
    const QString name = QStringLiteral("TitelBar");
    bag.writeLong(QStringLiteral("BackColor"), static_cast<std::int32_t>(surface().backColor()),
                  static_cast<std::int32_t>(kStoredBackColor));
    bag.writeBoolean(QStringLiteral("AutoRedraw"), autoRedraw_, false);
    bag.writeBoolean(QStringLiteral("DashBack"), dashBack_, false);
    bag.writeInteger(QStringLiteral("Style"), style_, 8);
    bag.writeSingle(QStringLiteral("BackColorCover"), backColorCover_, 0);
    bag.writeLong(QStringLiteral("BackColorV2Begin"), static_cast<std::int32_t>(v2Begin_), 0x8C6E5A);
    bag.writeLong(QStringLiteral("BackColorV2End"), static_cast<std::int32_t>(v2End_), 0x4F3026);
    bag.writeLong(QStringLiteral("BackColorV1Begin"), static_cast<std::int32_t>(v1Begin_), 0xE6E6E6);
    bag.writeLong(QStringLiteral("BackColorV1End"), static_cast<std::int32_t>(v1End_), 0x8C6E5A);
    bag.writeLong(QStringLiteral("ForeColor"), static_cast<std::int32_t>(surface().foreColor()),
                  static_cast<std::int32_t>(kStoredForeColor));
    bag.writeLong(QStringLiteral("CaptionColorBack"), static_cast<std::int32_t>(captionColorBack_), 0x3C3C3C);
    bag.writeLong(QStringLiteral("CaptionColor"), static_cast<std::int32_t>(captionColor_), 0xFFFFFF);
    bag.writeBoolean(QStringLiteral("ShowClose"), showClose_, true);
    bag.writeBoolean(QStringLiteral("ShowMinimized"), showMinimized_, true);
    bag.writeBoolean(QStringLiteral("ShowMaximized"), showMaximized_, false);
    bag.writeBoolean(QStringLiteral("ShowCloseEnabled"), showCloseEnabled_, true);
    bag.writeBoolean(QStringLiteral("ShowMinimizedEnabled"), showMinimizedEnabled_, true);
    bag.writeBoolean(QStringLiteral("ShowMaximizedEnabled"), showMaximizedEnabled_, false);
    bag.writeFont(QStringLiteral("Font"), surface().font());
    bag.writePicture(QStringLiteral("Picture"), surface().picture());
    // The surface's persistent-image mode under the same key (off after every redraw).
    bag.writeBoolean(QStringLiteral("AutoRedraw"), surface().persistent(), false);
    bag.writeString(QStringLiteral("ToolTipText"), toolTipText_, QString());
    bag.writeString(QStringLiteral("Caption"), caption_, name);
    bag.writeLong(QStringLiteral("PicturePosMode"), picturePosMode_, 0);
    bag.writeInteger(QStringLiteral("PicturePosX"), picturePosX_, 6);
    bag.writeInteger(QStringLiteral("PicturePosY"), picturePosY_, 4);
    bag.writeLong(QStringLiteral("CaptionPosX"), captionPosX_, 0);
    bag.writeLong(QStringLiteral("CaptionPosY"), captionPosY_, 2);
    bag.writePicture(QStringLiteral("PictureButton"), pictureButton_);
    bag.writeByte(QStringLiteral("BorderNormal"), borderNormal_, 0);
    bag.writeByte(QStringLiteral("IconStyle"), iconStyle_, 0);
    bag.writeLong(QStringLiteral("BorderColorHighLight"), static_cast<std::int32_t>(borderHigh_), 0xFFFFFF);
    bag.writeLong(QStringLiteral("BorderColorDarkLight"), static_cast<std::int32_t>(borderDark_), 0);
    bag.writeByte(QStringLiteral("Caption3DWidth"), caption3DWidth_, 2);
    bag.writeBoolean(QStringLiteral("Caption3DTop"), caption3DTop_, false);
    bag.writeBoolean(QStringLiteral("Caption3DLeft"), caption3DLeft_, false);
    bag.writeBoolean(QStringLiteral("Caption3DRight"), caption3DRight_, true);
    bag.writeBoolean(QStringLiteral("Caption3DBottom"), caption3DBottom_, true);
    bag.writeBoolean(QStringLiteral("CaptionBorder"), captionBorder_, false);
    bag.writeLong(QStringLiteral("CaptionBorderColor"), static_cast<std::int32_t>(captionBorderColor_), 0);
    bag.writeLong(QStringLiteral("CaptionShadowColor"), static_cast<std::int32_t>(captionShadowColor_),
                  0x3C3C3C);
}

// ---- Property setters -------------------------------------------------------------------------

#define TB_SETTER(Name, field, Type)                                                                         \
    void TitelBar::set##Name(Type v) {                                                                       \
        field = v;                                                                                           \
        notifyChanged(QStringLiteral(#Name));                                                                \
        redraw();                                                                                            \
    }

void TitelBar::setStyle(qint64 v) {
    // Keeps the low 16 bits: 65544 becomes 8, and 65535 becomes -1. A number that SetVerlauf has
    // no case for paints no gradient.
    style_ = static_cast<std::int16_t>(v & 0xFFFF);
    notifyChanged(QStringLiteral("Style"));
    redraw();
}

// Limits the share of the width, in tenths, that the first gradient covers. Values from 10 up
// become 10, while 0 and below become 1, not 0; 0.5 stays as it is. Refresh turns 3 into 30
// percent of the width.
void TitelBar::setBackColorCover(float v) {
    if (v >= 10)
        v = 10;
    if (v <= 0)
        v = 1;
    backColorCover_ = v;
    notifyChanged(QStringLiteral("BackColorCover"));
    redraw();
}

// These setters share one pattern: store, notify, redraw. The macro also builds the notified name
// from its first argument, so that argument has to be the property's public name.
TB_SETTER(BackColorV1Begin, v1Begin_, OleColor)
TB_SETTER(BackColorV1End, v1End_, OleColor)
TB_SETTER(BackColorV2Begin, v2Begin_, OleColor)
TB_SETTER(BackColorV2End, v2End_, OleColor)
TB_SETTER(CaptionColorBack, captionColorBack_, OleColor)
TB_SETTER(CaptionShadowColor, captionShadowColor_, OleColor)
TB_SETTER(CaptionBorder, captionBorder_, bool)
TB_SETTER(CaptionBorderColor, captionBorderColor_, OleColor)
TB_SETTER(Caption, caption_, const QString&)
TB_SETTER(CaptionPosX, captionPosX_, int)
TB_SETTER(CaptionPosY, captionPosY_, int)
TB_SETTER(DashBack, dashBack_, bool)
TB_SETTER(BorderColorHighLight, borderHigh_, OleColor)
TB_SETTER(BorderColorDarkLight, borderDark_, OleColor)
TB_SETTER(PicturePosMode, picturePosMode_, int)
TB_SETTER(PicturePosX, picturePosX_, int)
TB_SETTER(PicturePosY, picturePosY_, int)
TB_SETTER(PictureButton, pictureButton_, const host::Picture&)
#undef TB_SETTER

void TitelBar::setCaption3DWidth(int v) {
    // The width is held in one byte, so 256 would be stored as 0. Shadow uses it as the number of
    // caption layers, and 0 means no depth effect.
    caption3DWidth_ = static_cast<std::uint8_t>(v);
    notifyChanged(QStringLiteral("Caption3DWidth"));
    redraw();
}

void TitelBar::setBorderNormal(int v) {
    // Zero means no border and any other value draws the same one-pixel lines. The number itself
    // still counts elsewhere: it shortens the gradient in some styles and shifts the caption.
    borderNormal_ = static_cast<std::uint8_t>(v);
    notifyChanged(QStringLiteral("BorderNormal"));
    redraw();
}

void TitelBar::setBackColor(OleColor v) {
    surface().setBackColor(v);
    notifyChanged(QStringLiteral("BackColor"));
    redraw();
}

void TitelBar::setForeColor(OleColor v) {
    surface().setForeColor(v);
    notifyChanged(QStringLiteral("ForeColor"));
    redraw();
}

void TitelBar::setCaptionColor(OleColor v) {
    captionColor_ = v;
    notifyChanged(QStringLiteral("CaptionColor"));
    // Shadow draws the caption in the surface's fore colour, so the two are kept equal here as
    // well as in Refresh.
    surface().setForeColor(v);
    redraw();
}

// The four sides report their change under another name than they are stored under.
void TitelBar::setCaption3DTop(bool v) {
    caption3DTop_ = v;
    notifyChanged(QStringLiteral("Caption3DappTop"));
    redraw();
}
void TitelBar::setCaption3DBottom(bool v) {
    caption3DBottom_ = v;
    notifyChanged(QStringLiteral("Caption3DappBottom"));
    redraw();
}
void TitelBar::setCaption3DLeft(bool v) {
    caption3DLeft_ = v;
    notifyChanged(QStringLiteral("Caption3DappLeft"));
    redraw();
}
void TitelBar::setCaption3DRight(bool v) {
    caption3DRight_ = v;
    notifyChanged(QStringLiteral("Caption3DappRight"));
    redraw();
}

void TitelBar::setFontProperty(const QFont& v) {
    // The caption takes only family, size and bold from this font; Shadow builds its own fonts
    // from them.
    surface().setFont(v);
    notifyChanged(QStringLiteral("Font"));
    redraw();
}

void TitelBar::setIconStyle(int v) {
    // The limit keeps the picture key valid: style 3 would ask for key 32, for which the map
    // returns a default Picture.
    iconStyle_ = static_cast<std::uint8_t>(qBound(0, v, 2));
    notifyChanged(QStringLiteral("IconStyle"));
    redraw();
}

// A button switch changes only the elements, not the painted ground, so these setters lay the
// buttons out again and present, without a call to redraw.
#define TB_BUTTONS_SETTER(Name, field)                                                                       \
    void TitelBar::set##Name(bool v) {                                                                       \
        field = v;                                                                                           \
        notifyChanged(QStringLiteral(#Name));                                                                \
        SetTBX_();                                                                                           \
        present();                                                                                           \
    }
TB_BUTTONS_SETTER(ShowClose, showClose_)
TB_BUTTONS_SETTER(ShowMinimized, showMinimized_)
TB_BUTTONS_SETTER(ShowMaximized, showMaximized_)
TB_BUTTONS_SETTER(ShowCloseEnabled, showCloseEnabled_)
TB_BUTTONS_SETTER(ShowMinimizedEnabled, showMinimizedEnabled_)
TB_BUTTONS_SETTER(ShowMaximizedEnabled, showMaximizedEnabled_)
#undef TB_BUTTONS_SETTER

void TitelBar::setPicture(const host::Picture& v) {
    // This is the surface's own picture. The image that SetImageI draws next is a separate
    // property, pictureButton_.
    surface().setPicture(v);
    notifyChanged(QStringLiteral("Picture"));
    SetImageI();
    present();
}

void TitelBar::setAutoRedraw(bool v) {
    autoRedraw_ = v;
    notifyChanged(QStringLiteral("AutoRedraw"));
}

void TitelBar::setToolTipText(const QString& v) {
    toolTipText_ = v;
    notifyChanged(QStringLiteral("ToolTipText"));
}

// ---- Painting pass ----------------------------------------------------------------------------

void TitelBar::Refresh() {
    // The order matters. SetTBX_ runs before SetVerlauf because styles 13 and 14 start from the
    // button positions; SetVerlauf comes before picture and caption so it does not cover them;
    // SetImageI comes before Shadow, which places the caption beside Image1; the border goes last,
    // over the edges of everything else.
    gdi::Surface& s = surface();
    s.setPersistent(true);
    s.cls();
    // Shadow reads the caption colour from the surface, so a colour set through setForeColor is
    // replaced here by captionColor_.
    s.setForeColor(captionColor_);
    SetTBX_();
    SetVerlauf(v1Begin_, v1End_, v2Begin_, v2End_);
    SetImageI();
    Shadow();
    BSetBorder(borderNormal_);
    s.setPersistent(false);
    present();
}

void TitelBar::SetTBX_() {
    // m is the extra margin to the right of the outermost button and t a shift below the vertical
    // centre.
    double m = 3, t = 0;
    if (style_ == 13) {
        m = TBARX.width();
        t = 2;
    } else if (style_ == 14) {
        m = 6;
        t = 2;
    }
    TBARX.visible = showClose_;
    TBAR_.visible = showMinimized_;
    TBARMax.visible = showMaximized_;

    const int s = iconStyle_ * 10;
    // Comparing handles avoids assigning a picture that is already shown. A button that still
    // shows its hover picture goes back to the normal or disabled one.
    auto givePicture = [](gdi::ImageElement& e, const host::Picture& p) {
        if (e.picture.handle() != p.handle())
            e.picture = p;
    };
    givePicture(TBARX, imgClose.value(s + (showCloseEnabled_ ? 2 : 3)));
    givePicture(TBARMax, imgMax.value(s + (showMaximizedEnabled_ ? 2 : 3)));
    givePicture(TBAR_, imgMin.value(s + (showMinimizedEnabled_ ? 2 : 3)));

    const double SW = scaleWidth(), SH = scaleHeight();
    // w is the left edge of what has been placed so far, and buttons are set from right to left.
    // With a width of 300, 16-pixel buttons and m = 3, close lands at 278, maximise at 256 and
    // minimise at 234; a hidden button takes no room.
    double w = rnd(SW);
    if (showClose_) {
        TBARX.left = w - TBARX.width() - 3 - m;
        TBARX.top = (SH - TBARX.height()) / 2 + t;
        w = rnd(TBARX.left);
        // The wider margin of styles 13 and 14 is for the close button at the edge; the gap to its
        // neighbour is the usual one.
        m = 3;
    }
    if (showMaximized_) {
        TBARMax.left = w - TBARMax.width() - 3 - m;
        TBARMax.top = (SH - TBARMax.height()) / 2 + t;
        w = rnd(TBARMax.left);
    }
    if (showMinimized_) {
        TBAR_.left = w - TBAR_.width() - 6;
        TBAR_.top = (SH - TBAR_.height()) / 2 + t;
    }
}

void TitelBar::SetImageI() {
    // Image1 is set even when there is nothing to draw, because Shadow tests it to decide where
    // the caption starts.
    Image1 = pictureButton_;
    if (Image1.isNull() || Image1.handle() == 0)
        return;
    unsigned flags = Image1.type() == host::Picture::Icon ? gdi::DST_ICON : gdi::DST_BITMAP;
    flags |= gdi::DSS_RIGHT;
    const double SW = scaleWidth(), SH = scaleHeight();
    const int iw = Image1.image().width(), ih = Image1.image().height();
    // Mode 1 centres across, 2 centres down and 3 does both. The result replaces the stored
    // position, so Shadow and writeProperties see the computed value. For a 16 by 16 picture on
    // 300 by 31 it is 142 and, from 7.5 rounded to even, 8.
    if (picturePosMode_ == 1 || picturePosMode_ == 3)
        picturePosX_ = rnd((SW - iw) / 2);
    if (picturePosMode_ == 2 || picturePosMode_ == 3)
        picturePosY_ = rnd((SH - ih) / 2);
    surface().drawState(Image1, picturePosX_, picturePosY_, iw, ih, flags);
}

// Dark lines at the bottom and right, light ones at the top and left. The light lines come second
// and so win at the top right and bottom left corners, where they cross the dark ones.
void TitelBar::BSetBorder(const std::uint8_t& Flag) {
    gdi::Surface& s = surface();
    s.setDrawWidth(1);
    if (Flag == 0)
        return;
    const double SW = scaleWidth(), SH = scaleHeight();
    s.line(0, SH - 1, SW, SH - 1, borderDark_);
    s.line(SW - 1, 0, SW - 1, SH - 1, borderDark_);
    s.line(0, 0, SW, 0, borderHigh_);
    s.line(0, 0, 0, SH, borderHigh_);
}

void TitelBar::SetVerlauf(const OleColor& v1Begin, const OleColor& v1End, const OleColor& v2Begin,
                          const OleColor& v2End) {
    gdi::Surface& s = surface();
    s.setDrawWidth(1);
    const double SW = scaleWidth(), SH = scaleHeight();

    // H0 is the number of gradient steps. Style 14 stacks two gradients, so each gets half the
    // height: 31 gives 15.5, rounded to 16.
    std::int16_t H0 = rnd(SH);
    if (style_ == 14)
        H0 = rnd(H0 / 2.0);
    // A control without height would give 0 steps and a division by zero in Gradient; any count
    // from 1 up would do.
    if (H0 < 1)
        H0 = 25;
    const Gradient G1(GetRealColor(v1Begin), GetRealColor(v1End), H0);
    const Gradient G2(GetRealColor(v2Begin), GetRealColor(v2End), H0);
    const Gradient G3(GetRealColor(borderHigh_), GetRealColor(borderDark_),
                      static_cast<std::int16_t>(2 * H0));
    const float cover = backColorCover_ / 10.0f;
    // c is the x where the first colour pair gives way to the second: at width 300 and a cover of
    // 3 it is 90.
    const int c = truncToInt(SW * cover);

    std::int16_t H = H0;
    // H is the last row of the shaped part; the reduced styles leave a strip for plain rows. At
    // height 31 with a border of 2, style 8 gets 31 - 2 - 1 = 28. The gradients keep H0 steps, so
    // colours do not shift with H.
    switch (style_) {
    case 3:
    case 4:
    case 7:
    case 8:
        H = static_cast<std::int16_t>(H0 - borderNormal_ - 1);
        break;
    case 10:
        H = static_cast<std::int16_t>(H0 - borderNormal_ - 2);
        break;
    case 11:
        H = static_cast<std::int16_t>(H0 - borderNormal_ - 5);
        break;
    case 12:
        H = static_cast<std::int16_t>(H0 - borderNormal_ - 7);
        break;
    default:
        break;
    }

    auto row = [&](int y, double from, double to, OleColor colour) {
        s.line(from, y, to, y, colour);
    };
    auto wholeRow = [&](int y, OleColor colour) {
        row(y, 0, SW, colour);
    };
    // Three short marks in the first gradient's colour, placed just inside the second one's area.
    // They must be drawn after the row they lie on, or that row would cover them.
    auto stripes = [&](int i, double x) {
        row(i, x + 2, x + 1, G1(i));
        row(i, x + 6, x + 5, G1(i));
        row(i, x + 11, x + 10, G1(i));
    };
    // Fills from H to the lower edge across the full width, which also overwrites row H of the
    // slanted part.
    auto fillRest = [&] {
        if (H != SH)
            for (int i = H; i <= rnd(SH); ++i)
                wholeRow(i, G1(i));
    };

    switch (style_) {
    case 0:
        for (int i = 0; i <= H; ++i)
            wholeRow(i, G1(i));
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        for (int i = 0; i <= H; ++i) {
            // The edge moves one pixel left per row, a 45 degree slant. Where c is smaller than i,
            // x is negative and the second row, drawn later, covers the full width.
            const double x = c - i;
            row(i, 0, x, G1(i));
            row(i, x, SW, G2(i));
            if (style_ == 2 || style_ == 4)
                stripes(i, x);
        }
        fillRest();
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        for (int i = 0; i <= H; ++i) {
            // The mirror case: the edge moves right as the rows go down.
            const double x = c + i;
            row(i, 0, x, G1(i));
            row(i, x, SW, G2(i));
        }
        if (style_ == 6 || style_ == 8)
            for (int i = 0; i <= H; ++i)
                stripes(i, c + i);
        fillRest();
        break;
    case 9:
    case 10:
    case 11:
    case 12: {
        const double step = 2.0 / H; // H = 0 gives an infinite step: one curve row
        // The curve is centred vertically. At height 31 and H = 27, top is 2: rows 0 to 2 are
        // plain, the curve starts at row 2, and plain rows resume at 29.
        const int top = rnd((SH - H) / 2.0);
        if (H != SH)
            for (int i = 0; i <= top; ++i)
                wholeRow(i, G2(i));
        int y = top;
        // t runs from -1 to 1 in steps of 2 / H, about one row per step, and its tangent bends the
        // edge into an S. With H = 27 the edge goes from about 32 pixels left of c to 32 right of
        // it. A negative H gives a negative step, and the loop ends before its first row.
        for (double t = -1; step > 0 ? t <= 1 : t >= 1; t += step) {
            const double w = std::tan(t) * H / 1.3;
            const float x = static_cast<float>(c + w);
            row(y, 0, x, G1(y));
            row(y, x, SW, G2(y));
            ++y;
            if (!std::isfinite(step))
                break;
        }
        if (H != SH)
            for (int i = rnd(SH - top); i <= rnd(SH); ++i)
                wholeRow(i, G1(i));
        break;
    }
    case 13: {
        // The shape is built around the minimise and close buttons, so without both of them this
        // style paints no gradient.
        if (!(showClose_ && showMinimized_))
            break;
        const float x0 = static_cast<float>(TBAR_.left - 1.2f * H);
        const int half = truncToInt(H / 2.0);
        for (int i = 0; i <= H; ++i) {
            row(i, 0, x0 + i, G1(i));
            // The second band starts below the dark line drawn at row 4; rows 0 to 4 right of the
            // slant are left unpainted here.
            if (i > 4)
                row(i, x0 + i, SW - half + i, G2(i));
        }
        s.line(x0 + 4, 4, SW - half + 4, 4, borderDark_);
        s.line(SW - half + 4, 4, SW + half + 4, H + 4, borderDark_);
        s.line(x0, 0, x0 + H, H, borderDark_);
        // p is the row distance of the dots, chosen to spread four rows over the close button: a
        // height of 16 gives 14 / 4, cut to 3.
        const int p = truncToInt((TBARX.height() - 2) / 4.0);
        const OleColor dot = host::rgb(90, 90, 90), shine = host::rgb(255, 255, 255);
        // Row k has 4 - k dots left of the minimise button and k + 1 right of the close button, so
        // both groups lean the same way as the slanted edges. Each dark dot has a light one a
        // pixel lower.
        for (int k = 0; k <= 3; ++k) {
            const double y = TBARX.top + 2 + k * p;
            for (int j = 0; j <= 3 - k; ++j) {
                s.pset(TBAR_.left - 5 - 3 * j, y, dot);
                s.pset(TBAR_.left - 6 - 3 * j, y + 1, shine);
            }
            for (int j = 0; j <= k; ++j) {
                s.pset(TBARX.left + TBARX.width() + 3 + 3 * j, y, dot);
                s.pset(TBARX.left + TBARX.width() + 4 + 3 * j, y + 1, shine);
            }
        }
        break;
    }
    case 14: {
        for (int i = 0; i <= H; ++i)
            wholeRow(i, G1(i));
        // Row H belongs to both halves and ends up in the first colour of the lower gradient,
        // which is drawn second.
        for (int i = 0; i <= H; ++i)
            wholeRow(H + i, G2(i));
        // The third gradient lies over both halves from a slanted edge to the right border. It
        // starts 2.2 times H left of the minimise button and spans 2 * H rows, matching the step
        // count of G3.
        const float x0 = static_cast<float>(TBAR_.left - H - 1.2f * H);
        for (int i = 0; i <= 2 * H - 1; ++i)
            row(i, x0 + i, SW, G3(i));
        if (borderNormal_ >= 1) {
            s.line(0, SH - 1, SW, SH - 1, borderDark_);
            s.line(SW - 1, 0, SW - 1, SH - 1, borderDark_);
            s.line(0, 0, SW, 0, borderHigh_);
            s.line(0, 0, 0, SH, borderHigh_);
        }
        break;
    }
    default:
        break;
    }

    // Paints a plate behind the caption from a one-pixel column of the gradient at x = 3. The
    // negative source height turns that column upside down, so the plate shades against its
    // surroundings. The targets start at x = 4, so the source column stays intact for all five
    // copies.
    if (dashBack_) {
        const int tw = rnd(1.2 * s.textWidth(caption_));
        const int y0 = borderNormal_ + 2;
        // At height 31 with a border of 2, y0 is 4 and h is 23. The side columns are 2 and then 4
        // pixels shorter, which rounds the plate's ends.
        const int h = rnd(SH - y0 - y0);
        s.stretchBlt(6, y0, tw, h, s, 3, h + 2, 1, -h);
        s.stretchBlt(5, y0 + 1, 1, h - 2, s, 3, h + 2, 1, 2 - h);
        s.stretchBlt(4, y0 + 2, 1, h - 4, s, 3, h + 2, 1, 4 - h);
        s.stretchBlt(tw + 6, y0 + 1, 1, h - 2, s, 3, h + 2, 1, 2 - h);
        s.stretchBlt(tw + 7, y0 + 2, 1, h - 4, s, 3, h + 2, 1, 4 - h);
    }
}

gdi::LogFont TitelBar::CreateCaptionFont(const QString& FaceName, int Size, int Width, bool Smoothing,
                                         bool Bold) {
    gdi::LogFont lf;
    // The height is one and a half times the point size, so 14 gives 21.
    lf.height = nint(Size * 1.5);
    lf.width = Width;
    lf.weight = Bold ? 800 : 0;
    // In Win32 terms 4 is antialiased and 3 is not antialiased quality.
    lf.quality = Smoothing ? 4 : 3;
    // A Win32 LOGFONT holds 32 characters for the face name, including the closing zero.
    lf.faceName = FaceName.left(31);
    return lf;
}

// Draws the caption in layers: depth copies from the farthest to the nearest, then the outline,
// then the text itself. It relies on Image1 and picturePosX_ from SetImageI and on the fore colour
// set by Refresh.
void TitelBar::Shadow() {
    gdi::Surface& s = surface();
    const double SW = scaleWidth(), SH = scaleHeight();
    // Zero stands for no outline, so a set bit keeps a black outline from being taken for none;
    // black becomes 0x10000, which is barely different to the eye.
    const OleColor o = captionBorder_ ? (GetRealColor(captionBorderColor_) | 0x10000u) : 0u;
    // The outline covers one pixel around the text, so the depth grows by one to stay visible: a
    // width of 2 with an outline gives 3. A width of 0 stays 0.
    const int depth = caption3DWidth_ + (caption3DWidth_ != 0 && o != 0 ? 1 : 0);
    const Rgb B = split(GetRealColor(captionColorBack_));
    const Rgb S = split(GetRealColor(captionShadowColor_));

    int x = 6;
    // The caption starts 6 pixels after the picture: a 16-pixel picture at 6 puts it at 28.
    if (!Image1.isNull())
        x = rnd(picturePosX_ + 6 + Image1.image().width());

    const bool persistent = s.persistent();
    s.setPersistent(true);

    const QFont& surfaceFont = s.font();
    // A font set in pixels reports a negative point size; the factor converts at 96 dots per inch,
    // so 20 pixels count as 15 points.
    const double points =
        surfaceFont.pointSizeF() > 0 ? surfaceFont.pointSizeF() : surfaceFont.pixelSize() * 0.75;
    const int size = rnd(points);
    const QString face = surfaceFont.family();

    QFont previous = s.selectFont(gdi::fontFromLogFont(CreateCaptionFont(face, size, 0, false, false)));
    s.setBkModeTransparent(true);
    // Measured with the plain face selected above, so the caption's position does not depend on
    // the bold setting.
    const QSize extent = s.textExtent(caption_);
    const int cx = extent.width(), cy = extent.height();

    int y = 0;
    // For height 31, text height 21 and a border of 2, mode 0 gives 5, mode 2 gives 4 and mode 3
    // gives 8. Mode 1 and unknown modes put the text at the top.
    switch (captionPosY_) {
    case 0:
        y = rnd((SH - cy) / 2);
        break;
    case 2:
        y = truncToInt((SH - cy - borderNormal_) / 2);
        break;
    case 3:
        y = rnd(SH - cy - borderNormal_);
        break;
    default:
        y = 0;
        break;
    }
    // Mode 0 keeps the place beside the picture. Mode 3 also leaves room for the depth layers:
    // width 300, text 100, border 2 and depth 2 give 195.
    switch (captionPosX_) {
    case 1:
        x = borderNormal_ + 1;
        break;
    case 2:
        x = rnd((SW - cx) / 2);
        break;
    case 3:
        x = rnd(SW - cx - borderNormal_ - 1 - depth);
        break;
    default:
        break;
    }
    captionPos_ = QPoint(x, y);

    // Runs from the outermost layer inwards so that nearer layers cover farther ones. A depth of 0
    // skips the loop, which also keeps mix from dividing by zero.
    for (int k = depth; k >= 1; --k) {
        const int j = depth - k;
        auto mix = [&](int b, int sh) {
            // The outermost layer has the full back colour and each inner one moves towards the
            // shadow colour. At depth 2, from 200 to 100, the layers are 200 and 150.
            return nint(static_cast<double>(b) / depth * k + static_cast<double>(sh) / depth * j);
        };
        s.setTextColor(compose(mix(B.r, S.r), mix(B.g, S.g), mix(B.b, S.b)));
        // With all four sides on, the copies trace a square ring at distance k. Otherwise right
        // with bottom, or left with top, makes one diagonal copy; any three sides contain such a
        // pair and are drawn as that pair. Remaining combinations draw each side separately.
        if (caption3DTop_ && caption3DBottom_ && caption3DLeft_ && caption3DRight_) {
            for (int m = -k; m <= k; ++m) {
                s.textOut(x + m, y + k, caption_);
                s.textOut(x + m, y - k, caption_);
                s.textOut(x + k, y + m, caption_);
                s.textOut(x - k, y - m, caption_);
            }
        } else if (caption3DRight_ && caption3DBottom_) {
            s.textOut(x + k, y + k, caption_);
        } else if (caption3DLeft_ && caption3DTop_) {
            s.textOut(x - k, y - k, caption_);
        } else {
            if (caption3DBottom_)
                s.textOut(x, y + k, caption_);
            if (caption3DTop_)
                s.textOut(x, y - k, caption_);
            if (caption3DRight_)
                s.textOut(x + k, y, caption_);
            if (caption3DLeft_)
                s.textOut(x - k, y, caption_);
        }
    }
    s.selectFont(previous);

    previous = s.selectFont(gdi::fontFromLogFont(CreateCaptionFont(face, size, 0, true, surfaceFont.bold())));
    // The outline is made of eight copies shifted by one pixel, and the text drawn afterwards
    // covers their inner part.
    if (o != 0) {
        s.setTextColor(o);
        const QPoint around[8] = {{1, 0}, {1, 1}, {1, -1}, {-1, 0}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}};
        for (const QPoint& d : around)
            s.textOut(x + d.x(), y + d.y(), caption_);
    }
    s.setTextColor(GetRealColor(s.foreColor()));
    s.textOut(x, y, caption_);
    s.selectFont(previous);
    // Put back as found, since the method may be called with the mode on or off.
    s.setPersistent(persistent);
}

// ---- Pointer, keys and resizing ---------------------------------------------------------------

void TitelBar::resizeEvent(QResizeEvent* event) {
    gdi::SurfaceControl::resizeEvent(event);
    // Raised before the painting, so property changes made by a listener are already in the
    // picture that Refresh draws.
    emit Resize();
    Refresh();
}

TitelBar::Part TitelBar::elementAt(double x, double y) const {
    // The elements' own events: a shown element under the pointer (the top-most first).
    auto over = [&](const gdi::ImageElement& e) {
        // The right and lower edges are excluded: a button at 278 with width 16 takes 278 to 293.
        return e.visible && x >= e.left && x < e.left + e.width() && y >= e.top && y < e.top + e.height();
    };
    if (over(TBARX))
        return Part::Close;
    if (over(TBARMax))
        return Part::Maximise;
    if (over(TBAR_))
        return Part::Minimise;
    return Part::Surface;
}

// captured_ records the control's wish for the mouse; the real grab happens only while it is
// visible. releaseCapture therefore checks the actual grabber before letting go.
void TitelBar::setCapture() {
    if (!captured_) {
        captured_ = true;
        if (isVisible())
            grabMouse();
    }
}

void TitelBar::releaseCapture() {
    if (captured_) {
        captured_ = false;
        if (QWidget::mouseGrabber() == this)
            releaseMouse();
    }
}

bool TitelBar::isCursorInside() const {
    const QPoint p = mapFromGlobal(QCursor::pos());
    return p.x() >= 0 && p.x() <= scaleWidth() && p.y() >= 0 && p.y() <= scaleHeight();
}

// Leaving the control is found by polling the cursor. Resetting hoverTracking_ to 255 lets the
// next move inside start the tracking again.
void TitelBar::Timer1_Timer() {
    if (!isCursorInside()) {
        Timer1.stop();
        hoverTracking_ = 255;
        if (captured_)
            releaseCapture();
    }
}

void TitelBar::buttonMouseMove(Part button) {
    // Over a button the surface's tracking ends. It starts afresh on the next move over the
    // surface, which also restores the normal pictures.
    Timer1.stop();
    releaseCapture();
    hoverTracking_ = 255;
    const int hoverIndex = iconStyle_ * 10 + 1;
    auto hover = [&](gdi::ImageElement& e, bool enabled, const QMap<int, host::Picture>& set) {
        const host::Picture p = set.value(hoverIndex);
        // A disabled button keeps its picture, and the handle test stops a repaint on each further
        // move over the same button.
        if (enabled && e.picture.handle() != p.handle()) {
            e.picture = p;
            present();
        }
    };
    switch (button) {
    case Part::Close:
        hover(TBARX, showCloseEnabled_, imgClose);
        break;
    case Part::Maximise:
        hover(TBARMax, showMaximizedEnabled_, imgMax);
        break;
    case Part::Minimise:
        hover(TBAR_, showMinimizedEnabled_, imgMin);
        break;
    case Part::Surface:
        break;
    }
}

void TitelBar::buttonMouseDown(Part button) {
    if (button == Part::Maximise)
        return; // the maximise button has no action
    // The buttons act on the press, not on the release. Tracking and capture end first, so the
    // control does not hold the mouse while the form minimises or unloads.
    Timer1.stop();
    releaseCapture();
    hoverTracking_ = 255;
    host::FormSite* form = parentForm();
    if (button == Part::Minimise) {
        if (form)
            form->setWindowState(1);
    } else if (button == Part::Close) {
        if (form)
            form->unload();
    }
    // Nothing after the form calls uses a member of this control, and it should stay that way,
    // because the form that holds it may have been unloaded.
    QCoreApplication::processEvents();
}

void TitelBar::surfaceMouseMove(int button, int shift, float x, float y, const QPoint& globalPos) {
    auto strictlyOver = [&](const gdi::ImageElement& e) {
        return e.left < x && x < e.left + e.width() && e.top < y && y < e.top + e.height();
    };
    if (strictlyOver(TBARX) || strictlyOver(TBAR_) || strictlyOver(TBARMax)) {
        releaseCapture();
        return;
    }
    const int normalIndex = iconStyle_ * 10 + 2;
    auto normal = [&](gdi::ImageElement& e, bool enabled, const QMap<int, host::Picture>& set) {
        const host::Picture p = set.value(normalIndex);
        if (enabled && e.picture.handle() != p.handle()) {
            e.picture = p;
            present();
        }
    };
    normal(TBARX, showCloseEnabled_, imgClose);
    normal(TBARMax, showMaximizedEnabled_, imgMax);
    normal(TBAR_, showMinimizedEnabled_, imgMin);

    // Only the first move after an idle state takes the capture and starts the timer; the value 1
    // keeps later moves from doing it again.
    if (hoverTracking_ == 255 && isCursorInside()) {
        setCapture();
        hoverTracking_ = 1;
        Timer1.start();
    }
    // The mask must be exactly 1, so a second button held at the same time prevents the move.
    // Timer and capture are given up first, leaving the mouse free for the form's own move.
    if (button == 1) {
        hoverTracking_ = 255;
        Timer1.stop();
        releaseCapture();
        // The host window moves with the pointer until the button is released.
        if (host::FormSite* form = parentForm())
            form->beginMove(globalPos);
    }
    emit MouseMove(button, shift, x, y);
}

void TitelBar::mouseMoveEvent(QMouseEvent* event) {
    const float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
    const Part part = elementAt(x, y);
    if (part != Part::Surface) {
        buttonMouseMove(part);
        return;
    }
    surfaceMouseMove(host::keys::buttonMask(event->buttons()), host::keys::shiftMask(event->modifiers()), x,
                     y, event->globalPosition().toPoint());
}

void TitelBar::mousePressEvent(QMouseEvent* event) {
    const float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
    const Part part = elementAt(x, y);
    if (part != Part::Surface) {
        // Marks the coming release as belonging to a button, so mouseReleaseEvent raises neither
        // MouseUp nor Click for it.
        pressOnSurface_ = false;
        buttonMouseDown(part);
        return;
    }
    pressOnSurface_ = true;
    clickOnRelease_ = true;
    setCapture();
    hoverTracking_ = 255;
    emit MouseDown(host::keys::buttonOf(event->button()), host::keys::shiftMask(event->modifiers()), x, y);
}

void TitelBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressOnSurface_)
        return;
    // Cleared before the signals, so a second release without a new press is ignored.
    pressOnSurface_ = false;
    const float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
    hoverTracking_ = 255;
    releaseCapture();
    emit MouseUp(host::keys::buttonOf(event->button()), host::keys::shiftMask(event->modifiers()), x, y);
    // Click follows MouseUp, and only if the pointer is still within the control; a press dragged
    // outside ends with MouseUp alone.
    if (clickOnRelease_ && rect().contains(event->position().toPoint()))
        emit Click();
}

// The second press of a double click arrives as DblClick alone (no MouseDown, no capture); its
// release raises MouseUp without a second Click.
void TitelBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // Over a button nothing happens here, since the first press has already acted in
    // mousePressEvent.
    if (elementAt(event->position().x(), event->position().y()) == Part::Surface) {
        pressOnSurface_ = true;
        clickOnRelease_ = false;
        emit DblClick();
    }
}

void TitelBar::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(host::keys::keyCode(*event), host::keys::shiftMask(event->modifiers()));
    // KeyDown is raised for each key press, KeyPress only for those that produce text, so an arrow
    // key gives KeyDown alone. Of a longer text only the first UTF-16 unit is passed on.
    if (!event->text().isEmpty())
        emit KeyPress(event->text().at(0).unicode());
}

void TitelBar::keyReleaseEvent(QKeyEvent* event) {
    emit KeyUp(host::keys::keyCode(*event), host::keys::shiftMask(event->modifiers()));
}

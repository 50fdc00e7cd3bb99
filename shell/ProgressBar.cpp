/*
 * Draws a progress bar into an off-screen image and copies that image to the widget when Qt asks
 * for a paint. Each property setter stores its value, clamped where the range matters, then
 * announces the property by name and rebuilds the whole image. The image is built in layers, each
 * over the last: background, track, bar, border, caption. A control gets its properties either
 * from the values for a new one or from a property bag, and in both cases the maximum, the minimum
 * and the value must be set in that order, because each is clamped against the ones already held.
 */
#include "shell/ProgressBar.h"

#include <cmath>
#include <QBitmap>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPalette>

namespace {

// lrint follows the current rounding mode, by default to the nearest whole number with halves
// going to the even one: 147.5 gives 148, but 2.5 gives 2.
long nearest(double x) {
    return std::lrint(x);
}

// Property names and stored defaults.
constexpr int DefaultValue = 50;
constexpr int DefaultMax = 100;
constexpr int DefaultMin = 0;
constexpr int DefaultRoundedValue = 5;
constexpr bool DefaultEnabled = true;
constexpr int DefaultTheme = 1;
constexpr int DefaultTextStyle = 1;
constexpr int DefaultOrientations = 1;
constexpr int DefaultTextAlignment = 5;
constexpr OleColor DefaultTextEffectColor = OleRgb(200, 200, 200);
constexpr int DefaultTextEffect = 1;
constexpr OleColor DefaultTextForeColor = OleRgb(0, 0, 0);
constexpr OleColor DefaultCustomColor = OleRgb(0, 0, 0);
// The second shade of caption effects 2 and 3. It is drawn as it stands in a disabled control too,
// while the other two caption colours pass through Grey().
constexpr OleColor FixedGrey = OleRgb(128, 128, 128);

} // namespace

// Given by initProperties only; a control read from a bag without a text falls back to the ambient
// display name.
const QString ProgressBar::NewInstanceText = QStringLiteral("Lütfen bekleyiniz...");

// Opaque painting stops Qt from erasing the widget first, so paintEvent has to cover the whole
// area itself.
ProgressBar::ProgressBar(QWidget* parent) : host::Control(parent) {
    resize(295, 20);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The setters call this after storing the field, so a listener and the redraw both meet the new
// value. There is no test for an unchanged value: setting the same one again also notifies and
// redraws.
void ProgressBar::changed(const char* name) {
    notifyChanged(QString::fromLatin1(name));
    repaintSurface();
}

void ProgressBar::setValue(int newValue) {
    int v = newValue;
    if (v > max_)
        v = max_;
    if (v < min_)
        v = min_;
    value_ = v;
    changed("Value");
}

// Keeps the maximum at 1 or more and above the minimum: with a minimum of 20, a maximum of 10
// becomes 21. A value now too high is brought down afterwards through setValue, so "Max" is
// announced before "Value"; a value of 50 would end at 21 here.
void ProgressBar::setMax(int newValue) {
    int m = newValue < 1 ? 1 : newValue;
    if (m <= min_)
        m = min_ + 1;
    max_ = m;
    changed("Max");
    if (value_ > max_)
        setValue(max_);
}

// Keeps the minimum below the maximum and never negative: with a maximum of 100, a minimum of 150
// becomes 99, and a value of 50 is then raised to 99 with its own "Value" notice. The test against
// zero comes last, so it has the final word.
void ProgressBar::setMin(int newValue) {
    int m = newValue;
    if (m >= max_)
        m = max_ - 1;
    if (m < 0)
        m = 0;
    min_ = m;
    changed("Min");
    if (value_ < min_)
        setValue(min_);
}

// The number is the diameter of the corners, halved for drawing: 5 gives a radius of 2.5 pixels.
// Zero or less gives square corners.
void ProgressBar::setRoundedValue(int newValue) {
    roundedValue_ = newValue;
    changed("RoundedValue");
}

// Sets the bar's own flag, which greys its colours; it does not call QWidget::setEnabled.
void ProgressBar::setColourEnabled(bool newValue) {
    enabled_ = newValue;
    changed("Enabled");
}

void ProgressBar::setTheme(int newValue) {
    theme_ = newValue;
    changed("Theme");
}

void ProgressBar::setTextStyle(int newValue) {
    textStyle_ = newValue;
    changed("TextStyle");
}

// The number is stored unchecked. 1 fills from the left and 2 from the top; with another number
// neither track nor bar is drawn, only background, border and caption.
void ProgressBar::setOrientations(int newValue) {
    orientations_ = newValue;
    changed("Orientations");
}

void ProgressBar::setTextAlignment(int newValue) {
    textAlignment_ = newValue;
    changed("TextAlignment");
}

void ProgressBar::setText(const QString& newValue) {
    text_ = newValue;
    changed("Text");
}

void ProgressBar::setTextEffectColor(OleColor newValue) {
    textEffectColor_ = newValue;
    changed("TextEffectColor");
}

void ProgressBar::setTextEffect(int newValue) {
    textEffect_ = newValue;
    changed("TextEffect");
}

void ProgressBar::setTextForeColor(OleColor newValue) {
    textForeColor_ = newValue;
    changed("TextForeColor");
}

// The font is kept twice: the caption is measured and drawn with textFont_, while setFont gives
// the widget the same one.
void ProgressBar::setTextFont(const QFont& newValue) {
    textFont_ = newValue;
    setFont(newValue);
    changed("TextFont");
}

void ProgressBar::setPbsCustomeColor1(OleColor newValue) {
    custom1_ = newValue;
    changed("PBSCustomeColor1");
}

void ProgressBar::setPbsCustomeColor2(OleColor newValue) {
    custom2_ = newValue;
    changed("PBSCustomeColor2");
}

// The share is counted from zero, not from the minimum: a value of 50 in the range 50 to 100 is 50
// %. The cast comes before the multiplication, so a large value times 100 cannot overflow an int.
double ProgressBar::percentage() const {
    return max_ == 0 ? 0.0 : static_cast<double>(value_) * 100.0 / max_;
}

QString ProgressBar::captionText() const {
    switch (textStyle_) {
    case 1:
        return QString::number(value_);
    case 2:
        // Up to 15 significant digits with the default locale's decimal sign: 1 of 3 shows as
        // 33.3333333333333% where that sign is a point.
        return QLocale().toString(percentage(), 'g', 15) + QLatin1Char('%');
    case 3:
        return text_;
    default:
        return {};
    }
}

// The leading :: picks the free function of the same name; without it the method would call
// itself.
void ProgressBar::GradientTwoColour(QPainter& hdc, int Direction, OleColor StartColor, OleColor EndColor,
                                    int Left, int top, int Width, int Height) {
    ::GradientTwoColour(hdc, Direction, StartColor, EndColor, Left, top, Width, Height);
}

void ProgressBar::DrawGradientFourColour(QPainter& ObjectHDC, int Left, int top, int Width, int Height,
                                         OleColor TopLeftColour, OleColor TopRightColour,
                                         OleColor BottomLeftColour, OleColor BottomRightColour) {
    ::DrawGradientFourColour(ObjectHDC, Left, top, Width, Height, TopLeftColour, TopRightColour,
                             BottomLeftColour, BottomRightColour);
}

// The values of a new control. Caption style 3, effect 5 and a white effect colour differ on
// purpose of use from the stored defaults (1, 1 and light grey), so the constants above cannot
// stand in for them.
void ProgressBar::initProperties() {
    setMax(DefaultMax);
    setMin(DefaultMin);
    setValue(DefaultValue);
    setRoundedValue(DefaultRoundedValue);
    setColourEnabled(true);
    setTheme(DefaultTheme);
    setTextForeColor(OleRgb(0, 0, 0));
    setText(NewInstanceText);
    setTextAlignment(5);
    setTextEffect(5);
    setTextEffectColor(OleRgb(255, 255, 255));
    setTextStyle(3);
    setOrientations(1);
    setTextFont(ambient().font);
}

void ProgressBar::readProperties(const host::PropertyBag& bag) {
    // A value that cannot be read keeps the current one.
    auto readInt = [&bag](const char* key, int fallback, auto setter) {
        bool ok = false;
        const int v = bag.read(QString::fromLatin1(key), fallback).toInt(&ok);
        if (ok)
            setter(v);
    };
    auto readColour = [&bag](const char* key, OleColor fallback, auto setter) {
        bool ok = false;
        const qint64 v = bag.read(QString::fromLatin1(key), static_cast<int>(fallback)).toLongLong(&ok);
        // Only the low 24 bits, the three colour bytes, are kept: a stored -1 becomes 0xFFFFFF,
        // white.
        if (ok)
            setter(static_cast<OleColor>(v & 0xFFFFFF));
    };
    // Max goes first, then Min, then Value. For a stored 500, 200 and 300 read into a control at 0
    // to 100, Min first would be cut to 99 and Value first to 100.
    readInt("Max", DefaultMax, [this](int v) { setMax(v); });
    readInt("Min", DefaultMin, [this](int v) { setMin(v); });
    readInt("Value", DefaultValue, [this](int v) { setValue(v); });
    readInt("RoundedValue", DefaultRoundedValue, [this](int v) { setRoundedValue(v); });
    {
        const QVariant v = bag.read(QStringLiteral("Enabled"), DefaultEnabled);
        // canConvert looks at the type, not the content: a text passes, and toBool then takes it
        // as true unless it is empty, "0" or "false".
        if (v.canConvert<bool>())
            setColourEnabled(v.toBool());
    }
    readInt("Theme", DefaultTheme, [this](int v) { setTheme(v); });
    readInt("TextStyle", DefaultTextStyle, [this](int v) { setTextStyle(v); });
    readInt("Orientations", DefaultOrientations, [this](int v) { setOrientations(v); });
    {
        const QVariant v = bag.read(QStringLiteral("Text"), ambient().displayName);
        if (v.canConvert<QString>())
            setText(v.toString());
    }
    readColour("TextEffectColor", DefaultTextEffectColor, [this](OleColor c) { setTextEffectColor(c); });
    readInt("TextEffect", DefaultTextEffect, [this](int v) { setTextEffect(v); });
    readInt("TextAlignment", DefaultTextAlignment, [this](int v) { setTextAlignment(v); });
    {
        const QVariant v = bag.read(QStringLiteral("TextFont"), ambient().font);
        if (v.canConvert<QFont>())
            setTextFont(v.value<QFont>());
    }
    readColour("TextForeColor", DefaultTextForeColor, [this](OleColor c) { setTextForeColor(c); });
    readColour("PBSCustomeColor2", DefaultCustomColor, [this](OleColor c) { setPbsCustomeColor2(c); });
    readColour("PBSCustomeColor1", DefaultCustomColor, [this](OleColor c) { setPbsCustomeColor1(c); });
}

// Colours go out as plain ints, the form readColour turns back into a colour. Each entry is handed
// over with its default, for most the same constant that readProperties falls back to.
void ProgressBar::writeProperties(host::PropertyBag& bag) const {
    auto colour = [](OleColor c) {
        return static_cast<int>(c);
    };
    bag.write(QStringLiteral("Orientations"), orientations_, DefaultOrientations);
    bag.write(QStringLiteral("Max"), max_, DefaultMax);
    bag.write(QStringLiteral("Min"), min_, DefaultMin);
    bag.write(QStringLiteral("Value"), value_, DefaultValue);
    bag.write(QStringLiteral("RoundedValue"), roundedValue_, DefaultRoundedValue);
    bag.write(QStringLiteral("Enabled"), enabled_, DefaultEnabled);
    bag.write(QStringLiteral("Theme"), theme_, DefaultTheme);
    bag.write(QStringLiteral("TextStyle"), textStyle_, DefaultTextStyle);
    bag.write(QStringLiteral("TextFont"), textFont_, ambient().font);
    bag.write(QStringLiteral("TextForeColor"), colour(textForeColor_), colour(DefaultTextForeColor));
    bag.write(QStringLiteral("TextAlignment"), textAlignment_, DefaultTextAlignment);
    bag.write(QStringLiteral("Text"), text_, QString());
    bag.write(QStringLiteral("TextEffectColor"), colour(textEffectColor_), colour(DefaultTextEffectColor));
    bag.write(QStringLiteral("TextEffect"), textEffect_, DefaultTextEffect);
    bag.write(QStringLiteral("PBSCustomeColor2"), colour(custom2_), colour(DefaultCustomColor));
    bag.write(QStringLiteral("PBSCustomeColor1"), colour(custom1_), colour(DefaultCustomColor));
}

// Rebuilds the mask and the image from the current fields. With no area it returns early and
// leaves the previous mask and image in place.
void ProgressBar::repaintSurface() {
    const double sw = width();
    const double sh = height();
    const int w = static_cast<int>(nearest(sw));
    const int h = static_cast<int>(nearest(sh));
    if (w <= 0 || h <= 0)
        return;

    // 1. The window's shape: a rectangle with rounded corners.
    QBitmap shape(w, h);
    shape.fill(Qt::color0);
    {
        // The inner block ends this painter before setMask reads the bitmap. Pixels set to color1
        // stay visible; those left at color0 are cut off the widget.
        QPainter m(&shape);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::color1);
        if (roundedValue_ > 0)
            m.drawRoundedRect(QRectF(0, 0, w, h), roundedValue_ / 2.0, roundedValue_ / 2.0);
        else
            m.drawRect(0, 0, w, h);
    }
    setMask(shape);

    // 2. The bar's length.
    const double p = percentage();
    // At 295 pixels wide and 50 %, 147.5 rounds to a bar of 148 pixels; a vertical bar takes its
    // share of the height instead.
    const int length = static_cast<int>(nearest((orientations_ == 2 ? sh : sw) * p / 100.0));

    // 3. The colours of the scheme, grey when disabled.
    LoadColourScheme(theme_, custom1_, custom2_, scheme_);
    // Greying works on a copy, so scheme_ keeps the full colours. Entries 0 to 3 colour the two
    // halves of the track, 4 to 7 those of the bar, and 8 the border.
    ColourScheme c = scheme_;
    if (!enabled_) {
        for (OleColor& colour : c.colours)
            colour = Grey(colour);
    }

    // 4. Clear.
    if (surface_.size() != QSize(w, h))
        surface_ = QImage(w, h, QImage::Format_RGB32);
    surface_.fill(palette().color(QPalette::Button));
    QPainter painter(&surface_);

    // 5. Track and bar.
    const int halfH = static_cast<int>(nearest(sh / 2));
    const int halfW = static_cast<int>(nearest(sw / 2));
    if (orientations_ == 1) {
        ::GradientTwoColour(painter, 1, c[0], c[1], 0, 0, w, halfH);
        ::GradientTwoColour(painter, 1, c[2], c[3], 0, halfH, w, h);
        // The bar covers the start of the track just drawn, so it must come second. At zero it is
        // left out and the track stays whole.
        if (value_ >= 1) {
            ::GradientTwoColour(painter, 1, c[4], c[5], 0, 0, length, halfH);
            ::GradientTwoColour(painter, 1, c[6], c[7], 0, halfH, length, h);
        }
    } else if (orientations_ == 2) {
        ::GradientTwoColour(painter, 0, c[0], c[1], 0, 0, halfW, h);
        ::GradientTwoColour(painter, 0, c[2], c[3], halfW, 0, w, h);
        if (value_ >= 1) {
            ::GradientTwoColour(painter, 0, c[4], c[5], 0, 0, halfW, length);
            ::GradientTwoColour(painter, 0, c[6], c[7], halfW, 0, w, length);
        }
    }

    // 6. Border.
    painter.setPen(QPen(ToQColor(c[8]), 1));
    // Without a fill, the outline leaves the track and bar inside it visible.
    painter.setBrush(Qt::NoBrush);
    // The 1-pixel pen adds a column and a row to the rectangle's size: a 295 × 20 control gets a
    // rectangle of 293 × 18, outlined over columns 0 to 293 and rows 0 to 18.
    const int right = static_cast<int>(nearest(sw - 1));
    const int bottom = static_cast<int>(nearest(sh - 1));
    const QRectF border(0, 0, right - 1, bottom - 1);
    if (roundedValue_ > 0)
        painter.drawRoundedRect(border, roundedValue_ / 2.0, roundedValue_ / 2.0);
    else
        painter.drawRect(border);

    // 7. Caption.
    const QString caption = captionText();
    if (textStyle_ >= 1 && textStyle_ <= 3)
        drawCaption(painter, caption);
    // Painting on the image ends before update() queues the paintEvent that copies it to the
    // screen.
    painter.end();
    update();
}

void ProgressBar::drawCaption(QPainter& painter, const QString& caption) {
    OleColor textColour = textForeColor_;
    OleColor effectColour = textEffectColor_;
    if (!enabled_) {
        textColour = Grey(textColour);
        effectColour = Grey(effectColour);
    }
    painter.setFont(textFont_);
    const QFontMetrics fm(textFont_);
    const double tw = fm.horizontalAdvance(caption);
    const double th = fm.height();
    const double sw = width();
    const double sh = height();
    double x = 0;
    double y = 0;
    // 1 to 3 stand at the left, 4 to 6 in the centre, 7 to 9 at the right, each group running top,
    // middle, bottom; another number leaves the caption at the top left. A caption wider than the
    // control gets a negative x when centred and loses both ends: 315 pixels in 295 start at -11.
    switch (textAlignment_) {
    case 1:
        x = 1;
        y = 0;
        break;
    case 2:
        x = 1;
        y = sh / 2 - th / 2 - 1;
        break;
    case 3:
        x = 1;
        y = sh - th - 1;
        break;
    case 4:
        x = sw / 2 - tw / 2 - 1;
        y = 0;
        break;
    case 5:
        x = sw / 2 - tw / 2 - 1;
        y = sh / 2 - th / 2 - 1;
        break;
    case 6:
        x = sw / 2 - tw / 2 - 1;
        y = sh - th - 1;
        break;
    case 7:
        x = sw - tw - 3;
        y = 0;
        break;
    case 8:
        x = sw - tw - 3;
        y = sh / 2 - th / 2 - 1;
        break;
    case 9:
        x = sw - tw - 3;
        y = sh - th - 1;
        break;
    default:
        break;
    }
    const int px = static_cast<int>(nearest(x));
    // drawText takes the baseline, not the top edge, hence the ascent: in a height of 20, a font
    // 16 high with an ascent of 13 has its top at 1 and its baseline at 14.
    const int py = static_cast<int>(nearest(y)) + fm.ascent();
    auto pass = [&](OleColor colour, int dx, int dy) {
        painter.setPen(ToQColor(colour));
        painter.drawText(QPoint(px + dx, py + dy), caption);
    };
    // Effects are made by drawing the caption several times, shifted by a pixel; the text colour
    // goes last so that the shades show only around it. 2 and 3 use two shades, 4 outlines the
    // text on four sides, 5 casts one shadow to the lower right. A number outside 1 to 5 draws no
    // caption at all.
    switch (textEffect_) {
    case 1:
        pass(textColour, 0, 0);
        break;
    case 2:
        pass(effectColour, -1, -1);
        pass(FixedGrey, 1, 1);
        pass(textColour, 0, 0);
        break;
    case 3:
        pass(effectColour, 1, 1);
        pass(FixedGrey, -1, 0);
        pass(textColour, 0, 0);
        break;
    case 4:
        pass(effectColour, 1, 0);
        pass(effectColour, -1, 0);
        pass(effectColour, 0, -1);
        pass(effectColour, 0, 1);
        pass(textColour, 0, 0);
        break;
    case 5:
        pass(effectColour, 1, 1);
        pass(textColour, 0, 0);
        break;
    default:
        break;
    }
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Until a setter or a resize has built the image there is nothing to copy, so the plain button
    // colour covers the area.
    if (surface_.isNull())
        p.fillRect(rect(), palette().color(QPalette::Button));
    else
        p.drawImage(0, 0, surface_);
}

// The mask, the bar's length and the image depend on the size, so all are rebuilt here.
void ProgressBar::resizeEvent(QResizeEvent* event) {
    host::Control::resizeEvent(event);
    repaintSurface();
}

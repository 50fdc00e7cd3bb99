#pragma once
// EC_Button: a push button that draws its own face: a classic look with fixed colours (Style 0) or
// a two-colour gradient at an angle with a dark border and a bevel taken from the same gradient; an
// optional picture and a caption with an optional drop shadow; the whole face shifts one pixel right
// and down while the left button is held.
//
// The face is painted only by the property setters, the pointer handlers and the resize handling;
// window repaints show the last painted image.

#include "platform/gdi/SurfaceControl.h"

#include <cstdint>
#include <QRect>

class EC_Button : public gdi::SurfaceControl {
    Q_OBJECT
    Q_PROPERTY(int Angle READ Angle WRITE setAngle)
    Q_PROPERTY(qint64 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int CaptionAlign READ CaptionAlign WRITE setCaptionAlign)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
    Q_PROPERTY(int Style READ Style WRITE setStyle)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(qint64 FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(bool GradientButton READ GradientButton WRITE setGradientButton)
    Q_PROPERTY(qint64 GradientColor1 READ GradientColor1 WRITE setGradientColor1)
    Q_PROPERTY(qint64 GradientColor2 READ GradientColor2 WRITE setGradientColor2)
    Q_PROPERTY(int PictureAlign READ PictureAlign WRITE setPictureAlign)
    Q_PROPERTY(bool ShadowText READ ShadowText WRITE setShadowText)
    Q_PROPERTY(bool UseMaskColor READ UseMaskColor WRITE setUseMaskColor)

public:
    // Placement values of CaptionAlign and PictureAlign.
    enum Placement { Centre = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };
    // The colour of a disabled caption and the stored default of FontColor: the grey-text system colour.
    static host::OleColor disabledCaptionColor();

    // A rectangle of four Longs as the text drawing takes it (right and bottom exclusive).
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Rect&) const = default;
    };

    explicit EC_Button(QWidget* parent = nullptr);

    void initProperties() override;
    void readProperties(const host::PropertyBag& bag) override;
    void writeProperties(host::PropertyBag& bag) const override;

    // Properties.
    int Angle() const { return angle_; }
    void setAngle(int vValue);
    host::OleColor BackColor() const { return backColor_; }
    void setBackColor(qint64 vNewValue);
    QString Caption() const { return caption_; }
    void setCaption(const QString& NewCaption);
    int CaptionAlign() const { return captionAlign_; }
    void setCaptionAlign(int NewCaptionAlign);
    bool Enabled() const { return enabled_; }
    void setEnabledProperty(bool vData);
    bool Stretch() const { return stretch_; }
    void setStretch(bool vData);
    int Style() const { return style_; }
    void setStyle(int eVal);
    QFont Font() const { return surface().font(); }
    void setFontProperty(const QFont& newFont);
    host::OleColor FontColor() const { return fontColor_; }
    void setFontColor(qint64 lFontColor);
    bool GradientButton() const { return gradientButton_; }
    void setGradientButton(bool newValue);
    host::OleColor GradientColor1() const { return gradientColor1_; }
    void setGradientColor1(qint64 vData);
    host::OleColor GradientColor2() const { return gradientColor2_; }
    void setGradientColor2(qint64 vData);
    host::Picture Picture() const { return picture_; }
    void setPicture(const host::Picture& Value);
    int PictureAlign() const { return pictureAlign_; }
    void setPictureAlign(int NewIconAlign);
    bool ShadowText() const { return shadowText_; }
    void setShadowText(bool vValue);
    bool UseMaskColor() const { return useMaskColor_; }
    void setUseMaskColor(bool newValue);
    // The "MaskColor" bag value: no property reads or sets it.
    host::OleColor maskColor() const { return maskColor_; }

    // Internal state, visible for tests and the gallery.
    int pressState() const { return pressState_; }
    int margin() const { return margin_; }
    Rect captionRect() const { return captionRect_; }
    int captionFormat() const { return captionFormat_; }

    // Draws Picture at its PictureAlign position (bitmaps and icons only).
    Q_INVOKABLE void DrawIconWCaption();
    // One complete paint of the face.
    void PaintButton();

signals:
    void MouseUp(int Button, int Shift, float x, float Y);
    void MouseDown(int Button, int Shift, float x, float Y);
    void MouseMove(int Button, int Shift, float x, float Y);
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void resizeHandling();
    void layoutCaption(int W, int H);
    void paintClassicFace();
    void paintGradientFace(const host::OleColor bevel[10]);
    void paintFlatFace();
    void paintPicture();
    void DrawCaption();
    void PaintPictureMasked(int left, int top, int width, int height, const host::Picture& picture,
                            std::int64_t maskColor, bool grey);
    int W() const;
    int H() const;

    std::int16_t angle_ = 0;
    host::OleColor backColor_ = 0;
    QString caption_;
    int captionAlign_ = 0;
    bool enabled_ = false;
    bool stretch_ = false;
    int style_ = 0;
    host::OleColor fontColor_ = 0;
    bool gradientButton_ = false;
    host::OleColor gradientColor1_ = 0;
    host::OleColor gradientColor2_ = 0;
    host::Picture picture_;
    int pictureAlign_ = 0;
    bool shadowText_ = false;
    bool useMaskColor_ = false;
    host::OleColor maskColor_ = 0;

    int pressState_ = 0;
    int margin_ = 20;
    Rect captionRect_;
    int captionFormat_ = 0;
    bool inResize_ = false;
};

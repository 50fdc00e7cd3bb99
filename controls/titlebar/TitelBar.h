/*
 * Declares a title bar control whose settings are reachable as C++ accessors or by name through
 * Qt's meta-object. Back and fore colour, font and picture are held by the inherited surface; the
 * other writable settings are private members with their defaults given here. Mouse events arrive
 * for the control as a whole, elementAt sorts a position into a Part, and separate helpers deal
 * with the buttons and the free surface. Hover, grab and press state lives in members because one
 * gesture spans several handler calls.
 */
#pragma once
// TitelBar: a drawn title bar that a host window places along its top edge in place of the
// system caption. It paints a background in one of fifteen styles, a caption with shadow layers and
// an optional outline, an optional picture, a one-pixel frame, and three picture buttons (minimise,
// maximise, close) whose pictures change while the pointer is over them. A left-button drag on the
// free part of the bar moves the host window; the minimise button minimises it and the close button
// unloads it.
//
// One painting pass, Refresh, redraws the whole face into the surface's image; window repaints show
// that image with the picture buttons above it.

#include "platform/gdi/SurfaceControl.h"

#include <cstdint>
#include <QMap>
#include <QTimer>

// Property and invokable names are looked up as strings at run time. Renaming one still compiles,
// but a host that asks for the old name no longer finds it.
class TitelBar : public gdi::SurfaceControl {
    Q_OBJECT
    // What a host reaches by name: the properties and the methods.
    Q_PROPERTY(int Style READ Style WRITE setStyle)
    Q_PROPERTY(float BackColorCover READ BackColorCover WRITE setBackColorCover)
    Q_PROPERTY(qint64 BackColorV1Begin READ BackColorV1Begin WRITE setBackColorV1Begin)
    Q_PROPERTY(qint64 BackColorV1End READ BackColorV1End WRITE setBackColorV1End)
    Q_PROPERTY(qint64 BackColorV2Begin READ BackColorV2Begin WRITE setBackColorV2Begin)
    Q_PROPERTY(qint64 BackColorV2End READ BackColorV2End WRITE setBackColorV2End)
    Q_PROPERTY(qint64 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint64 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(qint64 CaptionColor READ CaptionColor WRITE setCaptionColor)
    Q_PROPERTY(qint64 CaptionColorBack READ CaptionColorBack WRITE setCaptionColorBack)
    Q_PROPERTY(qint64 CaptionShadowColor READ CaptionShadowColor WRITE setCaptionShadowColor)
    Q_PROPERTY(bool CaptionBorder READ CaptionBorder WRITE setCaptionBorder)
    Q_PROPERTY(qint64 CaptionBorderColor READ CaptionBorderColor WRITE setCaptionBorderColor)
    Q_PROPERTY(int Caption3DWidth READ Caption3DWidth WRITE setCaption3DWidth)
    Q_PROPERTY(bool Caption3DTop READ Caption3DTop WRITE setCaption3DTop)
    Q_PROPERTY(bool Caption3DBottom READ Caption3DBottom WRITE setCaption3DBottom)
    Q_PROPERTY(bool Caption3DLeft READ Caption3DLeft WRITE setCaption3DLeft)
    Q_PROPERTY(bool Caption3DRight READ Caption3DRight WRITE setCaption3DRight)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int CaptionPosX READ CaptionPosX WRITE setCaptionPosX)
    Q_PROPERTY(int CaptionPosY READ CaptionPosY WRITE setCaptionPosY)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(bool DashBack READ DashBack WRITE setDashBack)
    Q_PROPERTY(int BorderNormal READ BorderNormal WRITE setBorderNormal)
    Q_PROPERTY(qint64 BorderColorHighLight READ BorderColorHighLight WRITE setBorderColorHighLight)
    Q_PROPERTY(qint64 BorderColorDarkLight READ BorderColorDarkLight WRITE setBorderColorDarkLight)
    Q_PROPERTY(int IconStyle READ IconStyle WRITE setIconStyle)
    Q_PROPERTY(bool ShowClose READ ShowClose WRITE setShowClose)
    Q_PROPERTY(bool ShowMinimized READ ShowMinimized WRITE setShowMinimized)
    Q_PROPERTY(bool ShowMaximized READ ShowMaximized WRITE setShowMaximized)
    Q_PROPERTY(bool ShowCloseEnabled READ ShowCloseEnabled WRITE setShowCloseEnabled)
    Q_PROPERTY(bool ShowMinimizedEnabled READ ShowMinimizedEnabled WRITE setShowMinimizedEnabled)
    Q_PROPERTY(bool ShowMaximizedEnabled READ ShowMaximizedEnabled WRITE setShowMaximizedEnabled)
    Q_PROPERTY(host::Picture Picture READ Picture WRITE setPicture)
    Q_PROPERTY(host::Picture PictureButton READ PictureButton WRITE setPictureButton)
    Q_PROPERTY(int PicturePosMode READ PicturePosMode WRITE setPicturePosMode)
    Q_PROPERTY(int PicturePosX READ PicturePosX WRITE setPicturePosX)
    Q_PROPERTY(int PicturePosY READ PicturePosY WRITE setPicturePosY)
    Q_PROPERTY(bool AutoRedraw READ AutoRedraw WRITE setAutoRedraw)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)
    Q_PROPERTY(quintptr hWnd READ hWnd)
    Q_PROPERTY(quintptr hdc READ hdcHandle)
    Q_PROPERTY(bool HasDC READ HasDC)
    Q_PROPERTY(QWidget* ActiveControl READ ActiveControl)
public:
    // The in-class defaults below are in place before the constructor body runs. As with any
    // QWidget, a parent that is passed in owns the control and deletes it.
    explicit TitelBar(QWidget* parent = nullptr);

    // While the SurfaceControl constructor runs, a virtual call does not yet reach this override,
    // so it has to be called after that point to take effect for a TitelBar.
    void initProperties() override;
    void readProperties(const host::PropertyBag& bag) override;
    // Being const, it can save the settings but not adjust them. Its keys and value types have to
    // agree with those readProperties looks for, or a saved setting does not come back.
    void writeProperties(host::PropertyBag& bag) const override;

    // ---- Properties -------------------------------------------------------------------------
    int Style() const { return style_; }
    // The parameter is far wider than the 16-bit style_, so a value has to be judged as qint64,
    // before the conversion; 65544 cut to 16 bits would read as 8, a different and plausible
    // style.
    void setStyle(qint64 v);
    float BackColorCover() const { return backColorCover_; }
    void setBackColorCover(float v);
    host::OleColor BackColorV1Begin() const { return v1Begin_; }
    void setBackColorV1Begin(host::OleColor v);
    host::OleColor BackColorV1End() const { return v1End_; }
    void setBackColorV1End(host::OleColor v);
    host::OleColor BackColorV2Begin() const { return v2Begin_; }
    void setBackColorV2Begin(host::OleColor v);
    host::OleColor BackColorV2End() const { return v2End_; }
    void setBackColorV2End(host::OleColor v);
    // Read straight from the surface, as are ForeColor, Font and Picture. No second copy is kept
    // in this class, so there is nothing here that could drift from what the surface holds.
    host::OleColor BackColor() const { return surface().backColor(); }
    void setBackColor(host::OleColor v);
    host::OleColor ForeColor() const { return surface().foreColor(); }
    void setForeColor(host::OleColor v);
    host::OleColor CaptionColor() const { return captionColor_; }
    void setCaptionColor(host::OleColor v);
    host::OleColor CaptionColorBack() const { return captionColorBack_; }
    void setCaptionColorBack(host::OleColor v);
    host::OleColor CaptionShadowColor() const { return captionShadowColor_; }
    void setCaptionShadowColor(host::OleColor v);
    bool CaptionBorder() const { return captionBorder_; }
    void setCaptionBorder(bool v);
    host::OleColor CaptionBorderColor() const { return captionBorderColor_; }
    void setCaptionBorderColor(host::OleColor v);
    int Caption3DWidth() const { return caption3DWidth_; }
    // caption3DWidth_ holds eight unsigned bits, so only 0 to 255 fits: 300 converted to it
    // becomes 44 and -1 becomes 255. The same limit applies to BorderNormal and IconStyle.
    void setCaption3DWidth(int v);
    bool Caption3DTop() const { return caption3DTop_; }
    void setCaption3DTop(bool v);
    bool Caption3DBottom() const { return caption3DBottom_; }
    void setCaption3DBottom(bool v);
    bool Caption3DLeft() const { return caption3DLeft_; }
    void setCaption3DLeft(bool v);
    bool Caption3DRight() const { return caption3DRight_; }
    void setCaption3DRight(bool v);
    QString Caption() const { return caption_; }
    void setCaption(const QString& v);
    int CaptionPosX() const { return captionPosX_; }
    void setCaptionPosX(int v);
    int CaptionPosY() const { return captionPosY_; }
    void setCaptionPosY(int v);
    QFont Font() const { return surface().font(); }
    // Named apart from QWidget::setFont because the two are different fonts: Font() reports the
    // surface's font, not the widget's.
    void setFontProperty(const QFont& v);
    bool DashBack() const { return dashBack_; }
    void setDashBack(bool v);
    int BorderNormal() const { return borderNormal_; }
    void setBorderNormal(int v);
    host::OleColor BorderColorHighLight() const { return borderHigh_; }
    void setBorderColorHighLight(host::OleColor v);
    host::OleColor BorderColorDarkLight() const { return borderDark_; }
    void setBorderColorDarkLight(host::OleColor v);
    int IconStyle() const { return iconStyle_; }
    void setIconStyle(int v);
    bool ShowClose() const { return showClose_; }
    void setShowClose(bool v);
    bool ShowMinimized() const { return showMinimized_; }
    void setShowMinimized(bool v);
    bool ShowMaximized() const { return showMaximized_; }
    void setShowMaximized(bool v);
    bool ShowCloseEnabled() const { return showCloseEnabled_; }
    void setShowCloseEnabled(bool v);
    bool ShowMinimizedEnabled() const { return showMinimizedEnabled_; }
    void setShowMinimizedEnabled(bool v);
    bool ShowMaximizedEnabled() const { return showMaximizedEnabled_; }
    void setShowMaximizedEnabled(bool v);
    host::Picture Picture() const { return surface().picture(); }
    void setPicture(const host::Picture& v);
    host::Picture PictureButton() const { return pictureButton_; }
    void setPictureButton(const host::Picture& v);
    int PicturePosMode() const { return picturePosMode_; }
    void setPicturePosMode(int v);
    int PicturePosX() const { return picturePosX_; }
    // Unlike CaptionPosX, which is a full int, this position is stored in 16 bits. It holds -32768
    // to 32767, and 40000 converted to it would turn into -25536.
    void setPicturePosX(int v);
    int PicturePosY() const { return picturePosY_; }
    void setPicturePosY(int v);
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool v);
    QString ToolTipText() const { return toolTipText_; }
    void setToolTipText(const QString& v);

    // Read-only properties of the surface.
    quintptr hWnd() const { return effectiveWinId(); }
    // Points at the surface object itself, so the pointer must not be used after the control is
    // gone.
    const gdi::Surface* hdc() const { return &surface(); }
    // This number is the address of the gdi::Surface object, not a Windows device context handle.
    // It can identify the surface, but passing it to a GDI function would be meaningless.
    quintptr hdcHandle() const { return reinterpret_cast<quintptr>(hdc()); }
    bool HasDC() const { return true; }
    // QWidget::focusWidget gives the child that last took the focus inside this control, whether
    // or not it has the keyboard now, and null if there has been none.
    QWidget* ActiveControl() const { return focusWidget(); }

    // ---- Methods ----------------------------------------------------------------------------
    Q_INVOKABLE static host::OleColor GetRealColor(host::OleColor Color) { return host::realColor(Color); }
    // Goes to the surface directly and then presents it, without a Refresh. What Refresh paints
    // therefore does not return until the next Refresh.
    Q_INVOKABLE void Cls() {
        surface().cls();
        present();
    }
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void SetTBX_();
    Q_INVOKABLE void SetImageI();
    Q_INVOKABLE void SetVerlauf(const host::OleColor& v1Begin, const host::OleColor& v1End,
                                const host::OleColor& v2Begin, const host::OleColor& v2End);
    // A direct C++ call converts an int argument to eight bits, so 256 arrives as 0. A call by
    // name has to supply a std::uint8_t, since Qt matches the argument type and does not convert
    // an int.
    Q_INVOKABLE void BSetBorder(const std::uint8_t& Flag);
    Q_INVOKABLE void Shadow();

    // The font a caption is drawn with (CreateCaptionFont's LOGFONT).
    static gdi::LogFont CreateCaptionFont(const QString& FaceName, int Size, int Width, bool Smoothing,
                                          bool Bold);

    // ---- Internal state, visible for tests --------------------------------------------------
    int hoverTracking() const { return hoverTracking_; }
    // Reports the class's own flag, not Qt's view of the grab. Qt also keeps sending mouse events
    // to a pressed widget until release, and this flag says nothing about that.
    bool hasCapture() const { return captured_; }
    // Returned by mutable reference so that a test can start, stop or inspect the timer without
    // waiting for real pointer movement.
    QTimer& timer1() { return Timer1; }
    const gdi::ImageElement& minimiseButton() const { return TBAR_; }
    const gdi::ImageElement& maximiseButton() const { return TBARMax; }
    const gdi::ImageElement& closeButton() const { return TBARX; }
    // The picture of a set (close, maximise, minimise) at index IconStyle × 10 + state.
    host::Picture closePicture(int index) const { return imgClose.value(index); }
    // For icon style 2 and state 1 the key is 21. QMap::value returns a default-constructed
    // Picture for a key that is absent and does not insert it.
    host::Picture maximisePicture(int index) const { return imgMax.value(index); }
    host::Picture minimisePicture(int index) const { return imgMin.value(index); }
    // Separate from CaptionPosX and CaptionPosY: before anything is written this reads (0, 0),
    // while the two properties read 0 and 2.
    QPoint captionPosition() const { return captionPos_; }
    bool isCursorInside() const;
    // The timer's tick (every 25 ms while tracking).
    void Timer1_Timer();

signals:
    // Slots connected directly run inside the emit, before the handler continues. State that a
    // slot may read or change should be settled before a signal is raised.
    void Click();
    void DblClick();
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Qt delivers the second press of a double click here instead of to mousePressEvent, so the
    // sequence is press, release, double click, release. The last release must find
    // clickOnRelease_ false, or one double click would raise Click twice.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Surface stands for whatever is not one of the three buttons, so each position has a part.
    enum class Part { Surface, Minimise, Maximise, Close };
    Part elementAt(double x, double y) const;
    void buttonMouseMove(Part button);
    void buttonMouseDown(Part button);
    // Takes the global position as well as the local one because the local x and y are relative to
    // the bar. When the host window follows the pointer 10 pixels to the right, x stays the same
    // and only the global position shows the movement.
    void surfaceMouseMove(int button, int shift, float x, float y, const QPoint& globalPos);
    void setCapture();
    void releaseCapture();
    // Calls Refresh unconditionally; autoRedraw_ is not consulted here.
    void redraw() { Refresh(); }
    // Keys must follow IconStyle × 10 + state, with states kept below 10. State 10 of style 0
    // would share key 10 with state 0 of style 1.
    void fillPictureSets();

    // Elements.
    gdi::ImageElement TBAR_, TBARMax, TBARX;
    QMap<int, host::Picture> imgMin, imgMax, imgClose;
    QTimer Timer1;
    host::Picture Image1;

    // Properties.
    std::int16_t style_ = 8;
    float backColorCover_ = 3;
    // By default the first pair ends on the colour the second begins with, 0x8C6E5A, so the two
    // meet without a step. Changing just one of these two values breaks that match.
    host::OleColor v1Begin_ = 0xE6E6E6, v1End_ = 0x8C6E5A, v2Begin_ = 0x8C6E5A, v2End_ = 0x4F3026;
    host::OleColor captionColor_ = 0xFFFFFF, captionColorBack_ = 0x3C3C3C, captionShadowColor_ = 0x3C3C3C;
    bool captionBorder_ = false;
    host::OleColor captionBorderColor_ = 0;
    std::uint8_t caption3DWidth_ = 2;
    bool caption3DTop_ = false, caption3DBottom_ = true, caption3DLeft_ = false, caption3DRight_ = true;
    QString caption_ = QStringLiteral("TitelBar");
    int captionPosX_ = 0, captionPosY_ = 2;
    bool dashBack_ = false;
    std::uint8_t borderNormal_ = 2;
    host::OleColor borderHigh_ = 0xFFFFFF, borderDark_ = 0;
    std::uint8_t iconStyle_ = 0;
    // Shown and enabled are independent: by default the maximise button is enabled but not shown.
    bool showClose_ = true, showMinimized_ = true, showMaximized_ = false;
    bool showCloseEnabled_ = true, showMinimizedEnabled_ = true, showMaximizedEnabled_ = true;
    host::Picture pictureButton_;
    int picturePosMode_ = 0;
    std::int16_t picturePosX_ = 6, picturePosY_ = 4;
    bool autoRedraw_ = false;
    QString toolTipText_;

    // State.
    std::uint8_t hoverTracking_ = 255;
    bool captured_ = false;
    bool pressOnSurface_ = false;
    bool clickOnRelease_ = false; // the release of a single press raises Click, that of a double click not
    QPoint captionPos_;
};

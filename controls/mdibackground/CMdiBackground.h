#pragma once
// CMdiBackground: paints the client area of an MDI form: a solid colour or a vertical two-colour
// gradient of 64 bands, with an optional picture on top (centred, tiled or stretched). It draws into
// a hidden surface that it adds to the form under the name "mdiBackPicture", hands the finished
// image to the form's MDI area as its background, and paints again whenever the form is resized
// (unless it is minimised).
//
// The surface covers the client area plus the room of one scroll bar in each direction; a centred
// graphic is centred in the client area and stays there across resizes. A tiled graphic that is
// less than a twip wide or high draws nothing.

#include "platform/gdi/Surface.h"
#include "platform/host/OleColor.h"
#include "platform/host/Picture.h"

#include <cstdint>
#include <QObject>
#include <QPointer>

class QMdiArea;
namespace host {
class FormSite;
}

class CMdiBackground : public QObject {
    Q_OBJECT
public:
    explicit CMdiBackground(QObject* parent = nullptr);
    ~CMdiBackground() override;

    bool AutoRefresh() const { return autoRefresh_; }
    void setAutoRefresh(bool NewVal);
    std::int32_t BackStyle() const { return backStyle_; }
    void setBackStyle(std::int32_t NewVal);
    std::int32_t Color(std::int32_t Which) const;
    void setColor(std::int32_t Which, std::int32_t NewVal);
    host::Picture Graphic() const { return graphic_; }
    void setGraphic(const host::Picture& NewPict);
    std::int32_t GraphicPosition() const { return graphicPosition_; }
    void setGraphicPosition(std::int32_t NewVal);
    // The MDI form (a window whose client area is a QMdiArea), or nullptr.
    QWidget* Client() const { return client_; }
    void setClient(QWidget* NewClient);
    void Refresh() { PaintBackground(); }

    // The 64 band colours of a gradient from a to b (indexes 1..n in the result's 0..n−1).
    static QList<host::OleColor> BandColors(int n, std::int32_t a, std::int32_t b);
    static host::OleColor ResolveColor(std::int32_t c);

    // For tests and the gallery: the surface's last painted image, or a null image without one.
    QImage surfaceImage() const;
    // The frame sizes measured when the surface was attached (twips).
    int frameWidthTwips() const { return fw_; }
    int frameHeightTwips() const { return fh_; }

private:
    void AttachSurface();
    void DetachSurface();
    void SizeSurface();
    void PaintBackground();
    void DrawBandGradient(gdi::Surface& surface, std::int32_t first, std::int32_t second);
    void onClientResized();
    QMdiArea* mdiArea() const;
    int formWidthTwips() const;
    int formHeightTwips() const;

    bool autoRefresh_ = false;
    std::int32_t backStyle_ = 0;
    std::int32_t colors_[2] = {static_cast<std::int32_t>(0x8000000C), static_cast<std::int32_t>(0x8000000C)};
    host::Picture graphic_;
    std::int32_t graphicPosition_ = 0;

    QPointer<QWidget> client_;
    QPointer<host::FormSite> site_;
    QPointer<QWidget> surfaceWidget_; // the hidden "mdiBackPicture" element
    gdi::Surface surface_;
    std::int16_t fw_ = 0, fh_ = 0;
};

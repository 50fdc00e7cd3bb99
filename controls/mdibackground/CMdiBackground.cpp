/*
 * Paints a backdrop for a form and hands it to the form's QMdiArea, or asks the form itself to
 * repaint when it has none. Setting a client drops the old form, adds a hidden holder widget to
 * the new one, measures its frame and sizes the surface, which ends in a paint; later resizes join
 * the same path at SizeSurface. The colour, style and graphic setters store their value and
 * repaint if autoRefresh_ is on, while attaching, resizing and Refresh paint regardless.
 */
#include "controls/mdibackground/CMdiBackground.h"

#include "platform/host/FormSite.h"
#include "platform/host/Units.h"

#include <cmath>
#include <QMainWindow>
#include <QMdiArea>
#include <QStyle>

using host::OleColor;
using host::units::nint;

namespace {
constexpr int kBands = 64;
constexpr int kTwips = host::units::kTwipsPerPixel;
} // namespace

CMdiBackground::CMdiBackground(QObject* parent) : QObject(parent) {}

CMdiBackground::~CMdiBackground() {
    graphic_ = {};
    DetachSurface();
}

void CMdiBackground::setAutoRefresh(bool NewVal) {
    autoRefresh_ = NewVal;
    // Switching on repaints at once, so values stored while it was off show up without a call to
    // Refresh.
    if (NewVal)
        PaintBackground();
}

void CMdiBackground::setBackStyle(std::int32_t NewVal) {
    backStyle_ = NewVal;
    if (autoRefresh_)
        PaintBackground();
}

std::int32_t CMdiBackground::Color(std::int32_t Which) const {
    return Which == 0 || Which == 1 ? colors_[Which] : 0;
}

void CMdiBackground::setColor(std::int32_t Which, std::int32_t NewVal) {
    if (Which == 0 || Which == 1)
        colors_[Which] = NewVal;
    if (autoRefresh_)
        PaintBackground();
}

void CMdiBackground::setGraphic(const host::Picture& NewPict) {
    graphic_ = NewPict;
    if (autoRefresh_)
        PaintBackground();
}

void CMdiBackground::setGraphicPosition(std::int32_t NewVal) {
    graphicPosition_ = NewVal;
    if (autoRefresh_)
        PaintBackground();
}

void CMdiBackground::setClient(QWidget* NewClient) {
    // Must come before client_ is replaced: DetachSurface works on the old form and returns early
    // when client_ is null.
    DetachSurface();
    client_ = NewClient ? NewClient->window() : nullptr;
    if (client_)
        AttachSurface();
}

QMdiArea* CMdiBackground::mdiArea() const {
    if (!client_)
        return nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(client_.data()))
        if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget()))
            return area;
    return client_->findChild<QMdiArea*>();
}

int CMdiBackground::formWidthTwips() const {
    return client_ ? client_->frameGeometry().width() * kTwips : 0;
}
int CMdiBackground::formHeightTwips() const {
    return client_ ? client_->frameGeometry().height() * kTwips : 0;
}

void CMdiBackground::AttachSurface() {
    auto* holder = new QWidget(client_);
    holder->setObjectName(QStringLiteral("mdiBackPicture"));
    holder->hide();
    surfaceWidget_ = holder;
    surface_ = gdi::Surface();
    surface_.setPersistent(true);

    // Frame sizes: the form's outer size less its client area.
    QWidget* inner = mdiArea() ? mdiArea()->viewport() : client_.data();
    // Measured here, before SizeSurface, which subtracts these values from each later outer size
    // to get the client area. With an outer width of 816 pixels and a viewport of 800, fw_ is 16 *
    // kTwips.
    fh_ = static_cast<std::int16_t>(formHeightTwips() - inner->height() * kTwips);
    fw_ = static_cast<std::int16_t>(formWidthTwips() - inner->width() * kTwips);

    site_ = host::FormSite::of(client_);
    connect(site_, &host::FormSite::resized, this, &CMdiBackground::onClientResized);
    SizeSurface();
}

void CMdiBackground::DetachSurface() {
    if (!client_)
        return;
    if (surfaceWidget_) {
        delete surfaceWidget_.data();
        surfaceWidget_ = nullptr;
    }
    surface_ = gdi::Surface();
    // Stops a site that outlives this attachment from calling onClientResized for the old form.
    if (site_)
        disconnect(site_, nullptr, this, nullptr);
    site_ = nullptr;
    client_ = nullptr;
}

void CMdiBackground::onClientResized() {
    if (site_ && site_->windowState() != 1)
        SizeSurface();
}

void CMdiBackground::SizeSurface() {
    if (!surfaceWidget_ || !client_)
        return;
    const int scroll = client_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // An outer width of 816 pixels, a frame of 16 and a scroll bar of 17 give a surface 817 pixels
    // wide.
    const int widthTwips = nint(formWidthTwips() - fw_ + scroll * kTwips);
    const int heightTwips = nint(formHeightTwips() - fh_ + scroll * kTwips);
    surface_.resize(host::units::twipsToPixels(widthTwips), host::units::twipsToPixels(heightTwips));
    surfaceWidget_->setGeometry(0, 0, surface_.width(), surface_.height());
    PaintBackground();
}

void CMdiBackground::PaintBackground() {
    if (!surfaceWidget_ || !client_)
        return;
    if (backStyle_ == 0)
        surface_.setBackColor(static_cast<OleColor>(colors_[0]));
    else
        DrawBandGradient(surface_, colors_[0], colors_[1]);

    if (!graphic_.isNull()) {
        const int gw = nint(host::units::himetricToTwipsF(graphic_.widthHimetric()));
        const int gh = nint(host::units::himetricToTwipsF(graphic_.heightHimetric()));
        const int innerW = surface_.width() * kTwips, innerH = surface_.height() * kTwips;
        auto draw = [&](double xTwips, double yTwips, double wTwips, double hTwips) {
            surface_.paintPicture(graphic_, xTwips / kTwips, yTwips / kTwips, wTwips / kTwips,
                                  hTwips / kTwips);
        };
        switch (graphicPosition_) {
        case 1: {
            // A graphic wider than the client area gets a negative x, so both sides are cut alike:
            // 800 less 1000, halved, is -100.
            const int x = nint(formWidthTwips() - fw_ - gw) / 2;
            const int y = nint(formHeightTwips() - fh_ - gh) / 2;
            draw(x, y, gw, gh);
            break;
        }
        // The <= in the loops adds the partly visible tile at the far edges: a width of 817 with
        // tiles of 100 gives columns 0 to 8, the last starting at 800.
        case 2:
            if (gw > 0 && gh > 0) // a graphic of no size has nothing to tile
                for (int c = 0; c <= innerW / gw; ++c)
                    for (int r = 0; r <= innerH / gh; ++r)
                        draw(static_cast<double>(c) * gw, static_cast<double>(r) * gh, gw, gh);
            break;
        case 3:
            draw(0, 0, innerW, innerH);
            break;
        default:
            break;
        }
    }

    if (QMdiArea* area = mdiArea()) {
        area->setBackground(QBrush(surface_.image()));
        area->viewport()->update();
    } else {
        client_->update();
    }
}

// Each band ends where the next begins and the last ends exactly at h, so rounding leaves no gaps.
// At h = 100 the first two bands run from 0 to 1 and from 1 to 3; at h = 30 the first runs from 0
// to 0 and is skipped.
void CMdiBackground::DrawBandGradient(gdi::Surface& surface, std::int32_t first, std::int32_t second) {
    const QList<OleColor> bands = BandColors(kBands, first, second);
    const int h = surface.height();
    for (int i = 1; i <= kBands; ++i) {
        const int top = static_cast<int>(static_cast<long long>(i - 1) * h / kBands);
        const int bottom = static_cast<int>(static_cast<long long>(i) * h / kBands);
        if (bottom > top)
            surface.fillRect(QRect(0, top, surface.width(), bottom - top), bands[i - 1]);
    }
}

// The step is truncated toward zero and is negative where b is the brighter, so subtracting it
// climbs. From 128 to 0 over 64 bands the step is 2 and the last band holds 128 - 63 * 2 = 2.
QList<OleColor> CMdiBackground::BandColors(int n, std::int32_t a, std::int32_t b) {
    QList<OleColor> out;
    if (n < 1)
        return out;
    const OleColor ca = ResolveColor(a), cb = ResolveColor(b);
    const int stepR = (host::redOf(ca) - host::redOf(cb)) / n;
    const int stepG = (host::greenOf(ca) - host::greenOf(cb)) / n;
    const int stepB = (host::blueOf(ca) - host::blueOf(cb)) / n;
    for (int i = 1; i <= n; ++i)
        out << host::rgb(host::redOf(ca) - (i - 1) * stepR, host::greenOf(ca) - (i - 1) * stepG,
                         host::blueOf(ca) - (i - 1) * stepB);
    return out;
}

// A negative value has its top bit set and names a system colour by its remaining bits: the
// default 0x8000000C resolves to sysColor(12).
OleColor CMdiBackground::ResolveColor(std::int32_t c) {
    if (c < 0)
        return host::sysColor(static_cast<int>(static_cast<std::uint32_t>(c) & 0x7FFFFFFFu));
    return static_cast<OleColor>(c);
}

QImage CMdiBackground::surfaceImage() const {
    return surfaceWidget_ ? surface_.image() : QImage();
}

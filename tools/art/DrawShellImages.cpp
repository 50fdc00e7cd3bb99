// Draws the images of the main window and its pages into the program folder:
//   res/*            the ribbon's image strips (one cell per command identifier, in the order the main
//                    window loads them), the system button's gear, the quick access toolbar's empty
//                    image, the backstage images, the shape gallery's 135 shapes and the two icon files
//   Resimler/*       the logo of the background panel (1.jpg), the pictures of the accounts page
//                    (Yardım.JPG, Sifre.JPG and its three buttons), the support page's buttons and
//                    picture, the backup dialog's picture and the program's icon
//
// Every glyph is drawn on a 32 × 32 grid and scaled to the strip's cell size. Not part of the build;
// run it again after changing a drawing:
//   g++ -std=c++20 -fPIC DrawShellImages.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-shell-images
//   QT_QPA_PLATFORM=offscreen /tmp/draw-shell-images ../../programfolder

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <vector>

namespace {

using Glyph = std::function<void(QPainter&)>;

// ---- Colours ----
const QColor Ink(0x1e, 0x39, 0x5b);
// Changing one of these colours reaches only the drawings that use it by name. gNote's signature
// and gIdCard's band, for instance, spell out the values of Ink and Red as literals and have to be
// edited separately.
const QColor Blue(0x2f, 0x6f, 0xc4);
const QColor LightBlue(0x8c, 0xb8, 0xea);
const QColor Green(0x2e, 0x9a, 0x3c);
const QColor Red(0xd2, 0x3a, 0x2a);
const QColor Orange(0xf0, 0x8c, 0x1e);
const QColor Yellow(0xf6, 0xc8, 0x3c);
const QColor Paper(0xff, 0xff, 0xff);
const QColor PaperEdge(0x7d, 0x8c, 0xa0);
const QColor Grey(0x8a, 0x93, 0x9e);
const QColor Purple(0x7b, 0x4f, 0xb8);
const QColor Teal(0x1f, 0x95, 0x9a);

// Both ends of the gradient have x = 0, so the colour depends on y alone. The coordinates are
// those of the painter, not of the shape, so callers pass the top and bottom of what they are
// about to fill. Above y0 and below y1 the end colours simply continue.
QLinearGradient vgrad(double y0, double y1, const QColor& top, const QColor& bottom) {
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// The width is in the painter's current units: in a glyph 1.6 becomes 1.6 pixels in a 32 pixel
// cell and 0.8 in a 16 pixel one. Round caps add half the width beyond both ends of a line. The
// pen stays set after the call, so a drawing that needs another pen, or none, must set it before
// its next shape.
void pen(QPainter& p, const QColor& c, double w = 1.6) {
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// ---- Building blocks ----

void page(QPainter& p, QRectF r = QRectF(6, 3, 20, 26), const QColor& fill = Paper) {
    // The folded corner takes 32 % of the width. The default page is 20 wide, so the fold is 6.4:
    // the slanted edge runs from (19.6, 3) to (26, 9.4). Content placed to the right of 19.6 and
    // above 9.4 lands on the fold.
    const double fold = r.width() * 0.32;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(vgrad(r.top(), r.bottom(), fill, fill.darker(108)));
    pen(p, PaperEdge, 1.3);
    p.drawPath(path);
    // This path is left open on purpose. Filling closes it by itself, while the stroke covers just
    // the two inner edges; the slanted edge already has its stroke from the page outline.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(0xdd, 0xe4, 0xee));
    p.drawPath(corner);
}

// Draws n lines downwards from y, with every third one cut to 70 % so that the block reads as
// text. With n = 4 and w = 10 the lengths are 10, 10, 7 and 10; with n = 2 none is shortened. The
// pen keeps the line colour afterwards.
void lines(QPainter& p, double x, double y, double w, int n, double gap = 4, const QColor& c = QColor(0x9f, 0xb2, 0xca)) {
    pen(p, c, 1.6);
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x, y + i * gap), QPointF(x + w * (i % 3 == 2 ? 0.7 : 1.0), y + i * gap));
}

// The callers choose centre and radius so that the badge ends at 31 on the grid: 24 + 7, 24.5 +
// 6.5 or 25 + 6. Half of the 1.2 pen brings it to 31.6, still inside the 32 units of the cell;
// anything further out would be cut off.
void badgePlus(QPainter& p, QPointF c = QPointF(24, 24), double r = 7) {
    p.setBrush(vgrad(c.y() - r, c.y() + r, QColor(0x6c, 0xd0, 0x62), QColor(0x24, 0x8a, 0x2c)));
    pen(p, QColor(0x1c, 0x6a, 0x22), 1.2);
    p.drawEllipse(c, r, r);
    pen(p, Qt::white, 2.4);
    p.drawLine(QPointF(c.x() - r * 0.5, c.y()), QPointF(c.x() + r * 0.5, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r * 0.5), QPointF(c.x(), c.y() + r * 0.5));
}

void magnifier(QPainter& p, QPointF c = QPointF(20, 20), double r = 6.5) {
    pen(p, QColor(0x6b, 0x4a, 0x24), 3.6);
    p.drawLine(QPointF(c.x() + r * 0.7, c.y() + r * 0.7), QPointF(c.x() + r * 1.7, c.y() + r * 1.7));
    // The centre of the gradient is moved up and left to look like a reflection. The glass is
    // slightly transparent (alpha 235 down to 220), so what was drawn earlier shines through a
    // little.
    QRadialGradient glass(c.x() - r * 0.3, c.y() - r * 0.3, r * 1.2);
    glass.setColorAt(0, QColor(255, 255, 255, 235));
    glass.setColorAt(1, QColor(0xb8, 0xd8, 0xf4, 220));
    p.setBrush(glass);
    pen(p, QColor(0x44, 0x55, 0x66), 2.0);
    p.drawEllipse(c, r, r);
}

// Centres s in r. The pixel size is meant in grid units, because the painter of a glyph is already
// scaled, so 26 is about 13 real pixels in a 16 pixel cell. Text is coloured by the pen, which is
// therefore replaced here; a later outline needs its own pen() call.
void text(QPainter& p, const QString& s, QRectF r, const QColor& c, double px, bool bold = true, bool italic = false,
          bool underline = false) {
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(static_cast<int>(px));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, s);
}

void sans(QPainter& p, const QString& s, QRectF r, const QColor& c, double px, bool bold = true) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // The size is cut to a whole number, not rounded: gNote asks for half of its height, so a note
    // 15 high wants 7.5 and gets 7. A result of zero is not a valid font size, so very small boxes
    // must be avoided.
    f.setPixelSize(static_cast<int>(px));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, s);
}

// Draws the shaft and then a filled triangle whose tip lies exactly on `to`. Both the pen and the
// brush are left in the arrow's colour, so a shape drawn afterwards is filled with it unless the
// caller sets the brush again.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double w = 2.4) {
    pen(p, c, w);
    p.drawLine(from, to);
    // atan2 copes with vertical arrows, where a plain division would have a zero divisor. The two
    // rear corners lie h behind the tip, turned by 0.5 radians (about 29 degrees) to either side.
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    // The head grows with the line but never falls below 5.5, which keeps it recognisable in small
    // cells. A width of 2 would give 4.8 and is raised to 5.5, 3 gives 7.2, and the 6 of the
    // backup picture gives 14.4.
    const double h = std::max(5.5, w * 2.4);
    QPolygonF head;
    head << to << QPointF(to.x() - h * std::cos(a - 0.5), to.y() - h * std::sin(a - 0.5))
         << QPointF(to.x() - h * std::cos(a + 0.5), to.y() - h * std::sin(a + 0.5));
    p.setBrush(c);
    pen(p, c, 1);
    p.drawPolygon(head);
}

// The usual body of a glyph: vertical gradient, thin edge, rounded corners. The edge is centred on
// r, so 0.65 of it lies inside. Bands that are painted over a box later are inset by about that
// much to leave the edge visible.
void roundBox(QPainter& p, QRectF r, const QColor& top, const QColor& bottom, const QColor& edge, double radius = 3) {
    p.setBrush(vgrad(r.top(), r.bottom(), top, bottom));
    pen(p, edge, 1.3);
    p.drawRoundedRect(r, radius, radius);
}

// ---- Glyphs ----

void gNewDoc(QPainter& p) {
    page(p);
    lines(p, 10, 12, 10, 4);
    p.setBrush(Yellow);
    pen(p, QColor(0xc8, 0x8a, 0x10), 1);
    // Ten corners, 36 degrees apart, alternate between radius 7 and radius 3 and form a
    // five-pointed star. The y axis points down, so starting at -90 degrees puts the first tip at
    // the top: i = 0 gives (7, 0).
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 3 : 7;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(7 + r * std::cos(a), 7 + r * std::sin(a));
    }
    p.drawPolygon(star);
}

void gOpen(QPainter& p) {
    roundBox(p, QRectF(3, 8, 24, 18), QColor(0xf7, 0xd7, 0x7a), QColor(0xe0, 0xa8, 0x2e), QColor(0xa8, 0x74, 0x14), 2);
    QPainterPath front;
    front.moveTo(6, 14);
    front.lineTo(30, 14);
    front.lineTo(26, 27);
    front.lineTo(3, 27);
    front.closeSubpath();
    p.setBrush(vgrad(14, 27, QColor(0xfd, 0xe9, 0xa6), QColor(0xf2, 0xc2, 0x4a)));
    pen(p, QColor(0xa8, 0x74, 0x14), 1.3);
    p.drawPath(front);
}

void gSave(QPainter& p) {
    roundBox(p, QRectF(4, 4, 24, 24), QColor(0x4f, 0x86, 0xd6), QColor(0x1f, 0x4f, 0x9a), QColor(0x17, 0x3c, 0x75), 2.5);
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    pen(p, QColor(0x9a, 0xae, 0xc6), 1);
    p.drawRect(QRectF(9, 5, 14, 9));
    p.setBrush(QColor(0x2a, 0x3d, 0x58));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(10, 19, 12, 8));
    p.setBrush(QColor(0xdd, 0xe6, 0xf2));
    p.drawRect(QRectF(12, 20, 3, 6));
}

void gSaveAs(QPainter& p) {
    gSave(p);
    pen(p, QColor(0x6b, 0x4a, 0x24), 1);
    p.setBrush(Yellow);
    QPolygonF pencil;
    pencil << QPointF(18, 30) << QPointF(20, 24) << QPointF(29, 15) << QPointF(31, 17) << QPointF(22, 26);
    p.drawPolygon(pencil);
}

void gPrint(QPainter& p) {
    // The order builds the depth: the sheet going in reaches down to 15 and its lower part is
    // hidden by the body, which starts at 12; the printed sheet is drawn last and lies over the
    // body's front.
    page(p, QRectF(9, 3, 14, 12));
    roundBox(p, QRectF(3, 12, 26, 12), QColor(0xe8, 0xec, 0xf1), QColor(0x9c, 0xa7, 0xb4), QColor(0x5f, 0x6a, 0x77), 2.5);
    p.setBrush(Paper);
    pen(p, PaperEdge, 1.2);
    p.drawRect(QRectF(8, 20, 16, 9));
    lines(p, 10, 23, 12, 2, 3);
    p.setBrush(Green);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
}

void gPrintSetup(QPainter& p) {
    gPrint(p);
    pen(p, QColor(0x44, 0x55, 0x66), 2);
    p.setBrush(QColor(0xc8, 0xd2, 0xde));
    p.drawEllipse(QPointF(25, 25), 4.5, 4.5);
    // The middle of the wheel is painted in the paper colour, not cut out, so it stays white on a
    // coloured background. gGear in contrast has a real hole.
    p.setBrush(Paper);
    p.drawEllipse(QPointF(25, 25), 1.6, 1.6);
}

void gPreview(QPainter& p) {
    page(p, QRectF(4, 3, 18, 24));
    lines(p, 7, 11, 9, 4);
    magnifier(p, QPointF(20, 19), 6);
}

void gCut(QPainter& p) {
    pen(p, QColor(0x70, 0x7a, 0x86), 2.2);
    p.drawLine(QPointF(9, 3), QPointF(20, 21));
    p.drawLine(QPointF(23, 3), QPointF(12, 21));
    // Without a brush the two ellipses stay rings through which the background shows.
    p.setBrush(Qt::NoBrush);
    pen(p, Red, 2.6);
    p.drawEllipse(QPointF(10, 24), 4.5, 4.5);
    p.drawEllipse(QPointF(22, 24), 4.5, 4.5);
}

void gCopy(QPainter& p) {
    page(p, QRectF(3, 3, 16, 20));
    lines(p, 6, 10, 8, 3);
    // Drawn second, so the front page and its filled area hide the overlapping part of the page
    // behind it, including that page's text lines.
    page(p, QRectF(12, 9, 16, 20));
    lines(p, 15, 17, 8, 3);
}

void gPaste(QPainter& p) {
    roundBox(p, QRectF(4, 5, 20, 24), QColor(0xd9, 0xa4, 0x62), QColor(0xa8, 0x6c, 0x2a), QColor(0x7a, 0x4c, 0x1a), 2);
    roundBox(p, QRectF(9, 2, 10, 6), QColor(0xdc, 0xe2, 0xea), QColor(0x9c, 0xa7, 0xb4), QColor(0x5f, 0x6a, 0x77), 1.5);
    page(p, QRectF(13, 11, 16, 19));
    lines(p, 16, 18, 8, 3);
}

void gBrush(QPainter& p) {
    roundBox(p, QRectF(4, 4, 22, 9), QColor(0xfb, 0xe0, 0x7c), QColor(0xe8, 0xb2, 0x22), QColor(0xa8, 0x74, 0x14), 2);
    pen(p, QColor(0x6b, 0x4a, 0x24), 2);
    p.drawLine(QPointF(15, 13), QPointF(15, 19));
    p.setBrush(QColor(0x8a, 0x5c, 0x2c));
    p.drawRoundedRect(QRectF(12.5, 19, 5, 10), 2, 2);
}

void gLetter(QPainter& p, const QString& s, bool bold, bool italic, bool underline, const QColor& c = Ink) {
    // The box is 30 high, not 32, which moves the centre from 16 to 15 and so lifts the letter by
    // one unit.
    text(p, s, QRectF(0, 0, 32, 30), c, 26, bold, italic, underline);
}

void gStrike(QPainter& p) {
    gLetter(p, QStringLiteral("ab"), false, false, false);
    pen(p, Red, 2.2);
    p.drawLine(QPointF(3, 17), QPointF(29, 17));
}

void gScript(QPainter& p, bool sub) {
    text(p, QStringLiteral("x"), QRectF(0, 2, 20, 26), Ink, 24, false);
    // The two boxes have the same size and differ only in their top: the centre of the digit lies
    // at 22 for the lower position and at 8 for the raised one, against 15 for the x.
    sans(p, QStringLiteral("2"), sub ? QRectF(17, 14, 14, 16) : QRectF(17, 0, 14, 16), Blue, 13);
}

void gFontSize(QPainter& p, bool grow) {
    text(p, QStringLiteral("A"), QRectF(0, 4, 22, 26), Ink, 24);
    p.setBrush(Blue);
    pen(p, Blue, 1);
    // The tip of the triangle points up for a larger font (y = 4 above a base at 10) and down for
    // a smaller one (y = 11 below a base at 5).
    QPolygonF tri;
    if (grow)
        tri << QPointF(22, 10) << QPointF(30, 10) << QPointF(26, 4);
    else
        tri << QPointF(22, 5) << QPointF(30, 5) << QPointF(26, 11);
    p.drawPolygon(tri);
}

void gClearFormat(QPainter& p) {
    text(p, QStringLiteral("A"), QRectF(0, 0, 24, 26), Ink, 24);
    roundBox(p, QRectF(15, 18, 14, 8), QColor(0xf6, 0xa0, 0xb8), QColor(0xd8, 0x5a, 0x80), QColor(0x9a, 0x2a, 0x4c), 2);
}

void gChangeCase(QPainter& p) {
    text(p, QStringLiteral("Aa"), QRectF(0, 0, 32, 30), Ink, 20);
}

void gHighlight(QPainter& p) {
    text(p, QStringLiteral("ab"), QRectF(0, -2, 32, 26), Ink, 18, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xf0, 0x1a));
    p.drawRect(QRectF(3, 23, 26, 6));
}

void gFontColour(QPainter& p) {
    text(p, QStringLiteral("A"), QRectF(0, -2, 32, 26), Ink, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(Red);
    p.drawRect(QRectF(4, 23, 24, 6));
}

// Three rows at y = 7, 16 and 25. Style 0 draws dots, style 1 the numbers 1 to 3, and style 2 the
// numbers with text lines that start 0, 3 and 6 units further in, like the levels of an outline.
void gBullets(QPainter& p, int style) {
    for (int i = 0; i < 3; ++i) {
        const double y = 7 + i * 9;
        p.setPen(Qt::NoPen);
        p.setBrush(style == 0 ? Blue : Paper);
        if (style == 0)
            p.drawEllipse(QPointF(6, y), 2.6, 2.6);
        else
            sans(p, QString::number(i + 1), QRectF(1, y - 6, 10, 12), Blue, 10);
        // Has to be set again in each round, because the dot removed the pen or the number changed
        // it to the text colour. Set once before the loop, it would be lost by the first row.
        pen(p, Ink, 2);
        const double indent = style == 2 ? i * 3 : 0;
        p.drawLine(QPointF(12 + indent, y), QPointF(29, y));
    }
}

void gIndent(QPainter& p, bool increase) {
    pen(p, Ink, 2);
    // Lines at 5, 10.5, 16, 21.5 and 27. The first and the last use the full width; the three in
    // between start at 15 and leave room on the left for the arrow at y = 16.
    for (int i = 0; i < 5; ++i) {
        const double y = 5 + i * 5.5;
        const double x = (i == 0 || i == 4) ? 3 : 15;
        p.drawLine(QPointF(x, y), QPointF(29, y));
    }
    arrow(p, increase ? QPointF(3, 16) : QPointF(12, 16), increase ? QPointF(12, 16) : QPointF(3, 16), Blue, 2);
}

// Mode 0 aligns left, 1 centres, 2 aligns right and 3 justifies, between the margins 3 and 29. The
// second line, 18 wide, therefore runs from 3 to 21, from 7 to 25 or from 11 to 29; in mode 3 the
// width table is ignored and all five lines are 26 wide.
void gAlign(QPainter& p, int mode) {
    pen(p, Ink, 2.2);
    const double widths[] = {26, 18, 26, 14, 22};
    for (int i = 0; i < 5; ++i) {
        const double w = mode == 3 ? 26 : widths[i];
        const double x = mode == 0 || mode == 3 ? 3 : mode == 1 ? 16 - w / 2 : 29 - w;
        p.drawLine(QPointF(x, 5 + i * 5.5), QPointF(x + w, 5 + i * 5.5));
    }
}

void gSort(QPainter& p) {
    sans(p, QStringLiteral("A"), QRectF(0, 0, 18, 15), Blue, 12);
    sans(p, QStringLiteral("Z"), QRectF(0, 15, 18, 15), Ink, 12);
    arrow(p, QPointF(24, 4), QPointF(24, 28), Ink, 2);
}

void gPilcrow(QPainter& p) {
    sans(p, QStringLiteral("¶"), QRectF(0, 0, 32, 32), Ink, 26);
}

void gLineSpacing(QPainter& p) {
    pen(p, Ink, 2);
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(13, 6 + i * 7), QPointF(29, 6 + i * 7));
    arrow(p, QPointF(6, 16), QPointF(6, 3), Blue, 2);
    arrow(p, QPointF(6, 16), QPointF(6, 29), Blue, 2);
}

void gShading(QPainter& p) {
    // The rotation must not reach the drop below, which is given in upright grid coordinates.
    // restore() takes back the transformation and also the pen and brush that roundBox has set.
    p.save();
    p.translate(14, 16);
    p.rotate(-30);
    roundBox(p, QRectF(-8, -8, 16, 16), QColor(0xf4, 0xf6, 0xf9), QColor(0xc4, 0xcc, 0xd8), QColor(0x5f, 0x6a, 0x77), 2);
    p.restore();
    p.setBrush(QColor(0x3a, 0x8d, 0xde));
    p.setPen(Qt::NoPen);
    // Both curves run between the tip at (26, 16) and the bottom at (26, 27), with control points
    // mirrored about x = 26, so the drop is symmetrical.
    QPainterPath drop;
    drop.moveTo(26, 16);
    drop.cubicTo(30, 22, 30, 26, 26, 27);
    drop.cubicTo(22, 26, 22, 22, 26, 16);
    p.drawPath(drop);
}

void gBorders(QPainter& p) {
    pen(p, QColor(0xa8, 0xb4, 0xc4), 1);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(16, 4), QPointF(16, 28));
    p.drawLine(QPointF(4, 16), QPointF(28, 16));
    // The strong frame comes after the thin cross, so it covers the places where the two come
    // close.
    pen(p, Ink, 2.4);
    p.drawRect(QRectF(4, 4, 24, 24));
}

void gReplace(QPainter& p) {
    sans(p, QStringLiteral("ab"), QRectF(0, 0, 20, 16), Ink, 12);
    sans(p, QStringLiteral("ac"), QRectF(12, 16, 20, 16), Blue, 12);
    arrow(p, QPointF(6, 18), QPointF(12, 25), Orange, 1.8);
}

void gGoto(QPainter& p) {
    page(p, QRectF(4, 3, 18, 24));
    arrow(p, QPointF(12, 17), QPointF(29, 17), Blue, 3);
}

void gSelect(QPainter& p) {
    p.setBrush(Paper);
    pen(p, Ink, 1.5);
    QPolygonF cursor;
    cursor << QPointF(8, 3) << QPointF(8, 25) << QPointF(13, 20) << QPointF(17, 29) << QPointF(20, 27) << QPointF(16, 19)
           << QPointF(23, 19);
    p.drawPolygon(cursor);
}

// The promissory note of the program: a ruled paper with a lira sign and a signature line.
void gNote(QPainter& p, const QRectF& r) {
    // The layout is mostly given as fractions of r, so the same note serves at 27 × 18 in gNewNote
    // and at 23 × 15 in gNoteList. Fixed parts, such as the inner frame at 1.8 and the pen widths,
    // do not shrink with it.
    roundBox(p, r, QColor(0xff, 0xfb, 0xec), QColor(0xf1, 0xe3, 0xbc), QColor(0x9a, 0x7a, 0x3a), 1.5);
    pen(p, QColor(0x3c, 0x6e, 0xa0), 1);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(1.8, 1.8, -1.8, -1.8));
    sans(p, QStringLiteral("₺"), QRectF(r.left() + 1, r.top() + 1, r.width() * 0.42, r.height() * 0.7), Green,
         r.height() * 0.5);
    pen(p, QColor(0x9f, 0xb2, 0xca), 1.3);
    p.drawLine(QPointF(r.left() + r.width() * 0.48, r.top() + r.height() * 0.34),
               QPointF(r.right() - 3, r.top() + r.height() * 0.34));
    p.drawLine(QPointF(r.left() + r.width() * 0.48, r.top() + r.height() * 0.55),
               QPointF(r.right() - 3, r.top() + r.height() * 0.55));
    pen(p, QColor(0x1e, 0x39, 0x5b), 1.2);
    // Across the note the signature follows the width, but its heights are fixed distances from
    // the bottom. A cubic curve stays within the hull of its points, so the stroke never rises
    // more than 9 units above the bottom edge, whatever the height of the note.
    QPainterPath sign;
    sign.moveTo(r.left() + r.width() * 0.45, r.bottom() - 4);
    sign.cubicTo(r.left() + r.width() * 0.55, r.bottom() - 9, r.left() + r.width() * 0.62, r.bottom() - 1,
                 r.left() + r.width() * 0.7, r.bottom() - 6);
    sign.cubicTo(r.left() + r.width() * 0.76, r.bottom() - 9, r.left() + r.width() * 0.82, r.bottom() - 2,
                 r.right() - 3, r.bottom() - 5);
    p.drawPath(sign);
}

void gNewNote(QPainter& p) {
    gNote(p, QRectF(2, 7, 27, 18));
    badgePlus(p, QPointF(24.5, 24.5), 6.5);
}

void gNoteList(QPainter& p) {
    gNote(p, QRectF(7, 2, 23, 15));
    gNote(p, QRectF(4, 7, 23, 15));
    // Drawn from back to front: two notes shifted against each other, then the list sheet, which
    // covers the lower part of both.
    roundBox(p, QRectF(2, 14, 22, 16), QColor(0xfd, 0xfe, 0xff), QColor(0xe2, 0xea, 0xf5), PaperEdge, 1.5);
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == 1 ? Green : Blue);
        p.drawRect(QRectF(5, 17.5 + i * 4, 2.6, 2.6));
        pen(p, QColor(0x6f, 0x86, 0xa6), 1.6);
        p.drawLine(QPointF(10, 19 + i * 4), QPointF(21, 19 + i * 4));
    }
}

void gLock(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    pen(p, QColor(0x7c, 0x86, 0x92), 3.4);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 and
    // 180 * 16 give the upper half. It ends at y = 11, the middle of its box, where the two
    // straight lines take over down to 15. The body starts at 14 and is drawn afterwards, hiding
    // their ends.
    p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
    p.drawLine(QPointF(9, 11), QPointF(9, 15));
    p.drawLine(QPointF(23, 11), QPointF(23, 15));
    roundBox(p, QRectF(5, 14, 22, 16), QColor(0xfb, 0xd8, 0x62), QColor(0xd8, 0x96, 0x16), QColor(0x9a, 0x68, 0x0c), 3);
    p.setBrush(QColor(0x5a, 0x3c, 0x0a));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 20.5), 2.4, 2.4);
    p.drawRect(QRectF(15, 21, 2, 5));
}

void gBuilding(QPainter& p) {
    roundBox(p, QRectF(4, 4, 17, 25), QColor(0xdb, 0xe6, 0xf3), QColor(0x9d, 0xb5, 0xd3), QColor(0x4f, 0x6a, 0x8c), 1);
    roundBox(p, QRectF(18, 12, 10, 17), QColor(0xc8, 0xd6, 0xe8), QColor(0x8c, 0xa4, 0xc4), QColor(0x4f, 0x6a, 0x8c), 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x6c, 0xb0));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(6.5 + c * 4.5, 7 + r * 5, 2.6, 3));
    // The door is painted after the windows because it overlaps one of them: the lowest window of
    // the middle column spans y = 22 to 25 and the door starts at 24.
    p.setBrush(QColor(0x6b, 0x4a, 0x24));
    p.drawRect(QRectF(10, 24, 5, 5));
    badgePlus(p, QPointF(24.5, 24.5), 6.5);
}

void gIdCard(QPainter& p) {
    roundBox(p, QRectF(2, 6, 27, 19), QColor(0xf2, 0xf8, 0xff), QColor(0xc9, 0xdc, 0xf3), QColor(0x3f, 0x6a, 0xa0), 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd2, 0x3a, 0x2a));
    // The band is inset by 0.7 from the card, a little more than the 0.65 that the card's edge
    // takes up inside, so the edge remains visible around it.
    p.drawRect(QRectF(2.7, 6.7, 25.6, 3.3));
    p.setBrush(QColor(0x7d, 0x95, 0xb6));
    p.drawEllipse(QPointF(9, 15), 3, 3);
    // Half an ellipse closed by a straight line: the shoulders below the head. As in gLock, the
    // angles are sixteenths of a degree.
    p.drawChord(QRectF(4.5, 17.5, 9, 8), 0, 180 * 16);
    lines(p, 16, 14, 9, 3, 3.4, QColor(0x6f, 0x86, 0xa6));
    magnifier(p, QPointF(22, 21), 5);
}

void gHelp(QPainter& p) {
    // The bright point at (13, 10) lies up and left of the disc's centre at (16, 16), which makes
    // the disc look like a ball lit from above. Points further than 16 from it keep the dark end
    // colour.
    QRadialGradient g(13, 10, 16);
    g.setColorAt(0, QColor(0x8e, 0xc2, 0xff));
    g.setColorAt(1, QColor(0x1d, 0x5c, 0xbc));
    p.setBrush(g);
    pen(p, QColor(0x15, 0x45, 0x90), 1.4);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    sans(p, QStringLiteral("?"), QRectF(0, 1, 32, 30), Qt::white, 21);
}

void gChevron(QPainter& p, bool up) {
    p.setBrush(Qt::NoBrush);
    QPolygonF v;
    if (up)
        v << QPointF(7, 20) << QPointF(16, 11) << QPointF(25, 20);
    else
        v << QPointF(7, 12) << QPointF(16, 21) << QPointF(25, 12);
    // A light halo keeps the mark visible on the dark looks.
    pen(p, QColor(255, 255, 255, 200), 6.4);
    p.drawPolyline(v);
    pen(p, Ink, 3.2);
    p.drawPolyline(v);
}

void gGear(QPainter& p) {
    QPainterPath gear;
    const QPointF c(16, 16);
    // Sixteen corners, 22.5 degrees apart, alternate between radius 14.5 and 11, which makes eight
    // pointed teeth. i = 0 lies at three o'clock and opens the outline; the others extend it.
    for (int i = 0; i < 16; ++i) {
        const double a0 = i * M_PI / 8;
        const double r = i % 2 ? 11 : 14.5;
        const QPointF pt(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 5, 5);
    // The hole is taken out of the path itself, so the background stays transparent there and the
    // pen outlines the inner rim as well as the teeth.
    gear = gear.subtracted(hole);
    QRadialGradient metal(11, 9, 20);
    metal.setColorAt(0, QColor(0xff, 0xff, 0xff));
    metal.setColorAt(0.45, QColor(0xd9, 0xe3, 0xee));
    metal.setColorAt(1, QColor(0x7f, 0x93, 0xab));
    p.setBrush(metal);
    pen(p, QColor(0x4f, 0x62, 0x78), 1.2);
    p.drawPath(gear);
}

void gEmptyQat(QPainter& p) {
    p.setBrush(vgrad(8, 24, QColor(0x9f, 0xd8, 0x7c), QColor(0x3e, 0x9a, 0x3a)));
    pen(p, QColor(0x2c, 0x6e, 0x28), 1.4);
    p.drawEllipse(QPointF(16, 16), 8, 8);
}

void gClose(QPainter& p) {
    QRadialGradient g(13, 10, 16);
    g.setColorAt(0, QColor(0xff, 0x9a, 0x86));
    g.setColorAt(1, QColor(0xc0, 0x2a, 0x18));
    p.setBrush(g);
    pen(p, QColor(0x8a, 0x1a, 0x0c), 1.4);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    pen(p, Qt::white, 3.4);
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

void gCalendar(QPainter& p, const QColor& band, int day) {
    roundBox(p, QRectF(4, 5, 24, 24), Paper, QColor(0xe6, 0xec, 0xf3), PaperEdge, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    // Inset by 0.6 so that the sheet's edge stays visible. The two rings are drawn after it
    // because they reach down to y = 8, onto the band.
    p.drawRoundedRect(QRectF(4.6, 5.6, 22.8, 7), 1.5, 1.5);
    pen(p, Grey, 2);
    p.drawLine(QPointF(10, 3), QPointF(10, 8));
    p.drawLine(QPointF(22, 3), QPointF(22, 8));
    sans(p, QString::number(day), QRectF(4, 12, 24, 17), Ink, 12);
}

void gClock(QPainter& p) {
    p.setBrush(vgrad(3, 29, Paper, QColor(0xdc, 0xe6, 0xf2)));
    pen(p, Blue, 2.2);
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    pen(p, Ink, 2.2);
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
}

// The gradient ends at y = 14 and the body starts at 17, so the head shades from light to c while
// the body is filled with plain c.
void gPerson(QPainter& p, const QColor& c) {
    p.setBrush(vgrad(4, 14, c.lighter(150), c));
    pen(p, c.darker(150), 1.2);
    p.drawEllipse(QPointF(16, 10), 6, 6);
    p.drawRoundedRect(QRectF(6, 17, 20, 12), 6, 6);
}

void gEnvelope(QPainter& p) {
    roundBox(p, QRectF(3, 8, 26, 17), Paper, QColor(0xe2, 0xea, 0xf4), PaperEdge, 1.5);
    pen(p, PaperEdge, 1.4);
    p.drawLine(QPointF(3.5, 8.5), QPointF(16, 18));
    p.drawLine(QPointF(28.5, 8.5), QPointF(16, 18));
}

void gCheckTask(QPainter& p) {
    roundBox(p, QRectF(5, 5, 22, 22), Paper, QColor(0xe6, 0xec, 0xf3), PaperEdge, 2);
    pen(p, Green, 3.2);
    // The two strokes are separate lines that share the point (14, 21); their round caps overlap
    // there and make the corner look joined.
    p.drawLine(QPointF(10, 16), QPointF(14, 21));
    p.drawLine(QPointF(14, 21), QPointF(23, 10));
}

void gTable(QPainter& p) {
    roundBox(p, QRectF(4, 5, 24, 22), Paper, Paper, QColor(0x4f, 0x6a, 0x8c), 1);
    p.setPen(Qt::NoPen);
    p.setBrush(LightBlue);
    // The header band ends at 10.6, practically on the first row line at 5 + 5.5 = 10.5. The grid
    // is drawn after it, so the column lines at 12 and 20 also cross the header.
    p.drawRect(QRectF(4.6, 5.6, 22.8, 5));
    pen(p, QColor(0x7d, 0x95, 0xb6), 1);
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(4 + i * 8, 5), QPointF(4 + i * 8, 27));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(4, 5 + i * 5.5), QPointF(28, 5 + i * 5.5));
}

void gPicture(QPainter& p) {
    roundBox(p, QRectF(3, 6, 26, 20), QColor(0xcf, 0xe6, 0xff), QColor(0xe9, 0xf4, 0xff), QColor(0x5f, 0x6a, 0x77), 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Yellow);
    p.drawEllipse(QPointF(22, 12), 2.8, 2.8);
    p.setBrush(Green);
    QPolygonF hills;
    hills << QPointF(4, 25) << QPointF(12, 14) << QPointF(18, 21) << QPointF(22, 17) << QPointF(28, 25);
    p.drawPolygon(hills);
}

void gChart(QPainter& p) {
    pen(p, Ink, 1.6);
    p.drawLine(QPointF(4, 28), QPointF(29, 28));
    p.drawLine(QPointF(4, 28), QPointF(4, 4));
    const QColor colours[] = {Blue, Orange, Green};
    const double heights[] = {12, 20, 15};
    // The bars stand on the axis at y = 28, and since y grows downwards their tops are 28 minus
    // the height: 16, 8 and 13. They start at x = 7, 14.5 and 22. Both arrays must keep as many
    // entries as the loop has rounds.
    for (int i = 0; i < 3; ++i)
        roundBox(p, QRectF(7 + i * 7.5, 28 - heights[i], 5.5, heights[i]), colours[i].lighter(130), colours[i],
                 colours[i].darker(140), 0.8);
}

void gShapes(QPainter& p) {
    p.setBrush(vgrad(4, 18, QColor(0x8e, 0xc2, 0xff), Blue));
    pen(p, Blue.darker(140), 1.3);
    p.drawEllipse(QRectF(3, 4, 15, 15));
    p.setBrush(vgrad(12, 28, QColor(0xff, 0xc8, 0x80), Orange));
    pen(p, Orange.darker(140), 1.3);
    p.drawRect(QRectF(13, 13, 15, 15));
}

void gLink(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    pen(p, Blue, 3);
    // A radius of 4.5 is half of the height 9, so the ends are full half circles. The grey link is
    // drawn second and lies over the blue one where they cross, between x = 14 and 18.
    p.drawRoundedRect(QRectF(3, 11, 15, 9), 4.5, 4.5);
    pen(p, Grey, 3);
    p.drawRoundedRect(QRectF(14, 12, 15, 9), 4.5, 4.5);
}

void gBookmark(QPainter& p) {
    page(p);
    p.setBrush(Red);
    p.setPen(Qt::NoPen);
    QPolygonF ribbon;
    ribbon << QPointF(16, 3) << QPointF(23, 3) << QPointF(23, 17) << QPointF(19.5, 14) << QPointF(16, 17);
    p.drawPolygon(ribbon);
}

void gTextBox(QPainter& p) {
    roundBox(p, QRectF(3, 6, 26, 20), Paper, Paper, Ink, 1);
    sans(p, QStringLiteral("A"), QRectF(3, 6, 12, 20), Blue, 13);
    lines(p, 15, 12, 10, 3, 4);
}

void gHeaderFooter(QPainter& p, bool header) {
    page(p);
    p.setPen(Qt::NoPen);
    p.setBrush(LightBlue);
    // The header band is narrower than the footer because of the folded corner. At y = 7 the
    // slanted edge of the page is at x = 23.6; a band of 18 would end at 25 and stick out, while
    // 15 ends at 22.
    p.drawRect(header ? QRectF(7, 7, 15, 5) : QRectF(7, 22, 18, 5));
    lines(p, 9, header ? 16 : 10, 12, 3);
}

void gSymbol(QPainter& p) {
    text(p, QStringLiteral("Ω"), QRectF(0, 0, 32, 32), Ink, 24);
}

void gPageNumber(QPainter& p) {
    page(p);
    sans(p, QStringLiteral("#"), QRectF(6, 12, 20, 16), Blue, 13);
}

void gMargins(QPainter& p) {
    page(p, QRectF(5, 3, 22, 26));
    pen(p, Blue, 1);
    p.setBrush(Qt::NoBrush);
    // pen() makes solid lines only, so a dashed pen is built here directly.
    QPen dashed(Blue, 1, Qt::DashLine);
    p.setPen(dashed);
    p.drawRect(QRectF(9, 8, 14, 17));
}

void gOrientation(QPainter& p) {
    page(p, QRectF(3, 3, 14, 20));
    page(p, QRectF(10, 15, 20, 14));
    arrow(p, QPointF(22, 5), QPointF(27, 11), Blue, 1.8);
}

void gColumns(QPainter& p) {
    page(p, QRectF(4, 3, 24, 26));
    lines(p, 7, 10, 7, 4);
    lines(p, 17, 10, 7, 4);
}

void gBreaks(QPainter& p) {
    // The two half pages leave a gap from y = 14 to 18, and the dashed line runs through its
    // middle at 16.
    page(p, QRectF(6, 2, 20, 12));
    page(p, QRectF(6, 18, 20, 12));
    QPen dashed(Blue, 1.4, Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
}

void gWatermark(QPainter& p) {
    page(p);
    text(p, QStringLiteral("A"), QRectF(6, 6, 20, 22), QColor(0xc8, 0xd2, 0xde), 20);
}

void gPageColour(QPainter& p) {
    // The fill replaces the white of the page only; edge and folded corner keep their usual
    // colours.
    page(p, QRectF(6, 3, 20, 26), QColor(0xd6, 0xea, 0xff));
}

void gReport(QPainter& p, const QColor& accent) {
    page(p, QRectF(5, 3, 22, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRect(QRectF(8, 8, 10, 3));
    const double heights[] = {6, 10, 8};
    // Bars on a common base at y = 26, starting at x = 9, 14 and 19. The middle one is the tallest
    // and carries the full accent colour, its neighbours a lighter shade.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i == 1 ? accent : accent.lighter(140));
        p.drawRect(QRectF(9 + i * 5, 26 - heights[i], 3.5, heights[i]));
    }
}

// The picture for identifiers without a drawing of their own. It depends on the number alone, so
// an identifier looks the same in every strip that contains it: 5000 leaves 2 when divided by 6
// and 0 by 4, an orange box, and 5001 gives a purple circle. Consecutive numbers differ in both
// colour and form; the combinations repeat after 12. The number must not be negative, as it
// indexes the palette.
void gGeneric(QPainter& p, int seed) {
    const QColor palette[] = {Blue, Green, Orange, Purple, Teal, Red};
    const QColor c = palette[seed % 6];
    switch (seed % 4) {
    case 0:
        roundBox(p, QRectF(5, 5, 22, 22), c.lighter(160), c, c.darker(150), 4);
        break;
    case 1:
        p.setBrush(vgrad(5, 27, c.lighter(160), c));
        pen(p, c.darker(150), 1.3);
        p.drawEllipse(QPointF(16, 16), 11, 11);
        break;
    case 2: {
        p.setBrush(vgrad(4, 28, c.lighter(160), c));
        pen(p, c.darker(150), 1.3);
        QPolygonF d;
        d << QPointF(16, 3) << QPointF(29, 16) << QPointF(16, 29) << QPointF(3, 16);
        p.drawPolygon(d);
        break;
    }
    default:
        page(p);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(9, 13, 12, 10));
        break;
    }
}

void gWarning(QPainter& p) {
    p.setBrush(vgrad(3, 29, QColor(0xff, 0xe2, 0x6a), QColor(0xf2, 0xa6, 0x10)));
    pen(p, QColor(0xa8, 0x6a, 0x08), 1.5);
    QPolygonF tri;
    tri << QPointF(16, 3) << QPointF(30, 28) << QPointF(2, 28);
    p.drawPolygon(tri);
    sans(p, QStringLiteral("!"), QRectF(0, 8, 32, 22), QColor(0x3a, 0x2a, 0x08), 18);
}

void gGroupPopup(QPainter& p) {
    roundBox(p, QRectF(4, 6, 24, 20), QColor(0xf5, 0xf9, 0xfe), QColor(0xc9, 0xdc, 0xf2), QColor(0x5f, 0x86, 0xbc), 2.5);
    p.setBrush(Ink);
    p.setPen(Qt::NoPen);
    QPolygonF tri;
    tri << QPointF(11, 14) << QPointF(21, 14) << QPointF(16, 20);
    p.drawPolygon(tri);
}

// The glyph of every command identifier that has a drawing of its own.
std::map<int, Glyph> glyphs() {
    std::map<int, Glyph> g;
    // Stores one drawing under one or more identifiers; setting an identifier again would replace
    // the earlier drawing. Functions that take just the painter are passed by name. Those with
    // further parameters need a lambda, even page() and magnifier(), because default arguments are
    // not part of a function's type and are lost when it is stored in a Glyph.
    auto set = [&g](std::initializer_list<int> ids, Glyph f) {
        for (int id : ids)
            g[id] = f;
    };
    set({4008}, gNewDoc);
    set({4009}, gOpen);
    set({4010}, gSave);
    set({57604}, gSaveAs);
    set({4011}, gPrint);
    set({57606}, gPrintSetup);
    set({57609}, gPreview);
    set({4004}, gCut);
    set({4003}, gCopy);
    set({4001}, gPaste);
    set({7616}, gBrush);
    set({7608}, [](QPainter& p) { gLetter(p, QStringLiteral("B"), true, false, false); });
    set({7610}, [](QPainter& p) { gLetter(p, QStringLiteral("I"), true, true, false); });
    set({7611}, [](QPainter& p) { gLetter(p, QStringLiteral("U"), true, false, true); });
    set({7620}, gStrike);
    set({7621}, [](QPainter& p) { gScript(p, true); });
    set({7622}, [](QPainter& p) { gScript(p, false); });
    set({2792}, [](QPainter& p) { gFontSize(p, true); });
    set({2793}, [](QPainter& p) { gFontSize(p, false); });
    set({2794}, gClearFormat);
    set({2795}, gChangeCase);
    set({7623}, gHighlight);
    set({2806}, gFontColour);
    set({32777}, [](QPainter& p) { gBullets(p, 0); });
    set({2796}, [](QPainter& p) { gBullets(p, 1); });
    set({2797}, [](QPainter& p) { gBullets(p, 2); });
    set({2798}, [](QPainter& p) { gIndent(p, false); });
    set({2799}, [](QPainter& p) { gIndent(p, true); });
    set({2800}, gSort);
    set({2802}, gPilcrow);
    set({32803}, [](QPainter& p) { gAlign(p, 0); });
    set({32804}, [](QPainter& p) { gAlign(p, 1); });
    set({32805}, [](QPainter& p) { gAlign(p, 2); });
    set({2801}, [](QPainter& p) { gAlign(p, 3); });
    set({2803}, gLineSpacing);
    set({2804}, gShading);
    set({2805}, gBorders);
    set({57636}, [](QPainter& p) { magnifier(p, QPointF(13, 13), 8); });
    set({4006}, gReplace);
    set({7612}, gGoto);
    set({7614}, gSelect);
    set({12003}, gNewNote);
    set({12044}, gNoteList);
    set({12019}, gLock);
    set({1235}, gBuilding);
    set({2780}, gIdCard);
    set({4000}, gHelp);
    set({300}, [](QPainter& p) { gChevron(p, true); });
    set({301}, [](QPainter& p) { gChevron(p, false); });
    set({1200}, gGear);
    set({302}, gEmptyQat);
    set({57665}, gClose);
    set({12002}, [](QPainter& p) { gCalendar(p, Blue, 1); });
    set({12006}, [](QPainter& p) { gCalendar(p, Green, 7); });
    set({12007}, [](QPainter& p) { gCalendar(p, Orange, 30); });
    set({12009}, gClock);
    set({12010}, [](QPainter& p) { gPerson(p, Blue); });
    set({12011}, [](QPainter& p) { gPerson(p, Green); });
    set({12012}, gEnvelope);
    set({12013}, gCheckTask);
    set({12014}, [](QPainter& p) { gCalendar(p, Purple, 14); });
    set({12015}, [](QPainter& p) { gCalendar(p, Red, 21); });
    set({12016}, [](QPainter& p) { gPerson(p, Orange); });
    set({12017}, gTable);
    set({12018}, gGoto);
    set({2774, 2810}, gTable);
    set({2781}, gPicture);
    set({2782}, gShapes);
    set({2784}, gShapes);
    set({2786}, gChart);
    set({2777}, gLink);
    set({2778}, gBookmark);
    set({2790}, gTextBox);
    set({2772}, [](QPainter& p) { page(p); });
    set({2789}, gBreaks);
    set({2712}, [](QPainter& p) { gHeaderFooter(p, true); });
    set({2713}, [](QPainter& p) { gHeaderFooter(p, false); });
    set({2714}, gPageNumber);
    set({2715}, gSymbol);
    set({32808, 32812}, gMargins);
    set({32809, 32813}, gOrientation);
    set({32810, 32814}, [](QPainter& p) { page(p, QRectF(7, 2, 18, 28)); });
    set({32815, 32818}, gColumns);
    set({32816, 32819}, gBreaks);
    set({32817, 32820}, gWatermark);
    set({32821, 32827}, gPageColour);
    set({32822, 32828}, gBorders);
    set({7765, 7771}, [](QPainter& p) { gReport(p, Blue); });
    set({7766, 7772}, [](QPainter& p) { gReport(p, Green); });
    set({7773, 7778}, [](QPainter& p) { gReport(p, Orange); });
    set({7775, 7779}, [](QPainter& p) { gReport(p, Purple); });
    set({7776, 7780}, [](QPainter& p) { gReport(p, Teal); });
    set({7777, 7785}, [](QPainter& p) { gReport(p, Red); });
    set({7782}, gPreview);
    set({7783}, gPrint);
    set({1230}, [](QPainter& p) { gPerson(p, Teal); });
    set({1231}, gEnvelope);
    set({1233}, [](QPainter& p) { gPerson(p, Blue); });
    set({1234}, gLock);
    set({1236}, gHelp);
    set({2004}, gGroupPopup);
    set({32988}, gWarning);
    return g;
}

// ---- The shape gallery: 135 shapes in six groups, each drawn on the 32 × 32 grid ----

const QColor ShapeFill(0x9c, 0xc3, 0xee);

// The first corner lies at the angle `turn` and the rest follow clockwise on the screen. The
// default puts a corner at the top. The hexagon passes 0 for corners at the left and right, and
// the octagon M_PI / 8, half of its 45 degree step, which makes its top and sides straight.
QPolygonF regular(int corners, double radius, double turn = -M_PI / 2, QPointF c = QPointF(16, 16)) {
    QPolygonF poly;
    for (int i = 0; i < corners; ++i) {
        const double a = turn + 2 * M_PI * i / corners;
        poly << QPointF(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
    }
    return poly;
}

// Twice as many corners as points, alternating between the two radii and starting with an outer
// one at the top. For 5 points the step is 36 degrees. The closer the radii, the flatter the
// points: the star with 32 points uses 13 and 11.
QPolygonF star(int points, double outer, double inner, QPointF c = QPointF(16, 16)) {
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -M_PI / 2 + M_PI * i / points;
        const double r = i % 2 ? inner : outer;
        poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return poly;
}

// Allows the shapes below to be written as plain lists of coordinates. The first point is not
// repeated at the end, since drawPolygon closes the outline; drawPolyline leaves it open.
QPolygonF poly(std::initializer_list<QPointF> points) {
    return QPolygonF(QList<QPointF>(points));
}

// A block arrow pointing right, turned by `degrees` about the middle.
QPolygonF blockArrowShape(double degrees, bool notched = false) {
    QPolygonF a = poly({{4, 11}, {18, 11}, {18, 5}, {28, 16}, {18, 27}, {18, 21}, {4, 21}});
    // The seven corners end at the lower left of the tail, so a point put in at index 7 becomes
    // the last one. It lies between (4, 21) and (4, 11) and pulls the rear edge in to x = 8.
    if (notched)
        a.insert(7, QPointF(8, 16));
    // The steps apply to a point in reverse order: move the middle to the origin, turn, move back.
    // As y points down, positive angles turn clockwise: at 90 degrees the tip moves from (28, 16)
    // to (16, 28) and points down, 180 points left and 270 up.
    QTransform t;
    t.translate(16, 16).rotate(degrees).translate(-16, -16);
    return t.map(a);
}

// Handles 0 to 11, with 11 in the default branch. The brush is switched off first because an open
// path would otherwise be filled along the straight line between its ends.
void shapeLine(QPainter& p, int i) {
    p.setBrush(Qt::NoBrush);
    pen(p, Ink, 2.0);
    QPainterPath path;
    switch (i) {
    case 0: p.drawLine(QPointF(5, 27), QPointF(27, 5)); return;
    case 1: arrow(p, QPointF(5, 27), QPointF(27, 5), Ink, 2.0); return;
    case 2:
        arrow(p, QPointF(16, 16), QPointF(27, 5), Ink, 2.0);
        arrow(p, QPointF(16, 16), QPointF(5, 27), Ink, 2.0);
        return;
    // The elbow connector in three forms: plain, with an arrow at the end, and with arrows at both
    // ends. With an arrow the line stops at 22 and not at 27, and the arrow takes over from 21, so
    // the line does not show beyond the tip at 28.
    case 3:
    case 4:
    case 5:
        path.moveTo(5, 26);
        path.lineTo(16, 26);
        path.lineTo(16, 6);
        path.lineTo(i == 3 ? 27 : 22, 6);
        p.drawPath(path);
        if (i >= 4)
            arrow(p, QPointF(21, 6), QPointF(28, 6), Ink, 2.0);
        if (i == 5)
            arrow(p, QPointF(10, 26), QPointF(4, 26), Ink, 2.0);
        return;
    // The same three forms for the curved connector. It arrives horizontally at y = 6, since its
    // last control point has that height too, and so meets the arrow without a bend.
    case 6:
    case 7:
    case 8:
        path.moveTo(5, 26);
        path.cubicTo(18, 26, 14, 6, i == 6 ? 27 : 22, 6);
        p.drawPath(path);
        if (i >= 7)
            arrow(p, QPointF(21, 6), QPointF(28, 6), Ink, 2.0);
        if (i == 8)
            arrow(p, QPointF(10, 26), QPointF(4, 26), Ink, 2.0);
        return;
    case 9:
        path.moveTo(4, 24);
        path.cubicTo(10, 2, 20, 30, 28, 8);
        p.drawPath(path);
        return;
    case 10:
        p.drawPolyline(poly({{5, 25}, {9, 8}, {17, 14}, {22, 5}, {27, 22}, {14, 27}}));
        return;
    default:
        path.moveTo(4, 20);
        path.cubicTo(8, 4, 12, 30, 16, 14);
        path.cubicTo(19, 4, 24, 28, 28, 10);
        p.drawPath(path);
        return;
    }
}

// Handles 0 to 31, with 31, the heart, in the default branch. Fill and pen are set once for all
// cases, and the few that need others change them just before drawing.
void shapeBasic(QPainter& p, int i) {
    p.setBrush(ShapeFill);
    pen(p, Ink, 1.6);
    const QRectF box(5, 7, 22, 18);
    QPainterPath path;
    switch (i) {
    case 0: p.drawRect(box); return;
    case 1: p.drawRoundedRect(box, 5, 5); return;
    case 2: p.drawEllipse(box); return;
    case 3: p.drawPolygon(poly({{16, 5}, {28, 27}, {4, 27}})); return;
    case 4: p.drawPolygon(poly({{5, 5}, {27, 27}, {5, 27}})); return;
    case 5: p.drawPolygon(poly({{10, 7}, {28, 7}, {22, 25}, {4, 25}})); return;
    case 6: p.drawPolygon(poly({{10, 7}, {22, 7}, {28, 25}, {4, 25}})); return;
    case 7: p.drawPolygon(poly({{16, 4}, {28, 16}, {16, 28}, {4, 16}})); return;
    case 8: p.drawPolygon(regular(5, 12)); return;
    case 9: p.drawPolygon(regular(6, 12, 0)); return;
    case 10: p.drawPolygon(regular(7, 12)); return;
    case 11: p.drawPolygon(regular(8, 12, M_PI / 8)); return;
    case 12: p.drawPolygon(regular(10, 12)); return;
    case 13: p.drawPolygon(regular(12, 12)); return;
    // Angles are in sixteenths of a degree, anticlockwise from three o'clock. The pie starts at
    // the top and covers 270 degrees, so the upper right quarter is missing.
    case 14: p.drawPie(QRectF(4, 4, 24, 24), 90 * 16, 270 * 16); return;
    case 15: p.drawChord(QRectF(4, 4, 24, 24), 30 * 16, 240 * 16); return;
    case 16:
        path.moveTo(16, 28);
        path.arcTo(QRectF(4, 6, 24, 22), 180, 180);
        path.lineTo(28, 4);
        path.closeSubpath();
        p.drawPath(path);
        return;
    // Two outlines in one path: with the default odd-even rule the area inside both counts as
    // outside, so the inner rectangle is a real hole. The ring in case 26 works the same way.
    // Drawn as two separate shapes, as in case 25, the inner one would be filled.
    case 17:
        path.addRect(box);
        path.addRect(box.adjusted(4, 4, -4, -4));
        p.drawPath(path);
        return;
    case 18: p.drawPolygon(poly({{5, 5}, {27, 5}, {22, 10}, {10, 10}, {10, 22}, {5, 27}})); return;
    case 19: p.drawPolygon(poly({{6, 4}, {13, 4}, {13, 21}, {27, 21}, {27, 28}, {6, 28}})); return;
    case 20: p.drawPolygon(poly({{4, 18}, {18, 4}, {28, 4}, {4, 28}})); return;
    case 21: p.drawPolygon(poly({{12, 4}, {20, 4}, {20, 12}, {28, 12}, {28, 20}, {20, 20}, {20, 28}, {12, 28}, {12, 20}, {4, 20}, {4, 12}, {12, 12}})); return;
    // A rectangle whose corners are cut by quarter circles of radius 4 curving inwards. The box of
    // each arc is centred on a corner of the rectangle: (23, 3, 8, 8) has its middle at (27, 7),
    // and 180 to 270 degrees leads from (23, 7) to (27, 11). Each arc begins where the line before
    // it ends; otherwise arcTo would add a connecting line.
    case 22:
        path.moveTo(9, 7);
        path.lineTo(23, 7);
        path.arcTo(QRectF(23, 3, 8, 8), 180, 90);
        path.lineTo(27, 21);
        path.arcTo(QRectF(23, 21, 8, 8), 90, 90);
        path.lineTo(9, 25);
        path.arcTo(QRectF(1, 21, 8, 8), 0, 90);
        path.lineTo(5, 11);
        path.arcTo(QRectF(1, 3, 8, 8), 270, 90);
        p.drawPath(path);
        return;
    // The ellipses go over the body's upper and lower edge. The top one comes last and stays fully
    // visible as the lid.
    case 23:
        path.addRect(QRectF(7, 8, 18, 17));
        p.drawPath(path);
        p.drawEllipse(QRectF(7, 21, 18, 7));
        p.drawEllipse(QRectF(7, 4, 18, 7));
        return;
    // The outline of the whole cube first, then the three edges that meet in the front corner at
    // (21, 11).
    case 24:
        p.drawPolygon(poly({{5, 11}, {11, 5}, {27, 5}, {27, 21}, {21, 27}, {5, 27}}));
        p.drawPolyline(poly({{5, 11}, {21, 11}, {27, 5}}));
        p.drawLine(QPointF(21, 11), QPointF(21, 27));
        return;
    case 25:
        p.drawRect(QRectF(4, 4, 24, 24));
        p.drawRect(QRectF(9, 9, 14, 14));
        return;
    case 26:
        path.addEllipse(QRectF(4, 4, 24, 24));
        path.addEllipse(QRectF(10, 10, 12, 12));
        p.drawPath(path);
        return;
    case 27:
        path.addEllipse(QRectF(4, 4, 24, 24));
        path.addEllipse(QRectF(9, 9, 14, 14));
        p.drawPath(path);
        pen(p, Ink, 4);
        p.drawLine(QPointF(10, 22), QPointF(22, 10));
        return;
    // The outer arc runs anticlockwise from the right end to the left; the inner one starts at 180
    // degrees and runs back with a negative sweep. arcTo joins the two with a line at the left
    // foot, and closeSubpath does so at the right.
    case 28:
        path.arcMoveTo(QRectF(4, 6, 24, 24), 0);
        path.arcTo(QRectF(4, 6, 24, 24), 0, 180);
        path.arcTo(QRectF(10, 12, 12, 12), 180, -180);
        path.closeSubpath();
        p.drawPath(path);
        return;
    case 29:
        p.drawPolygon(poly({{5, 5}, {27, 5}, {27, 20}, {20, 27}, {5, 27}}));
        p.drawPolyline(poly({{27, 20}, {20, 20}, {20, 27}}));
        return;
    // The mouth spans 200 to 340 degrees and so passes the lowest point at 270, which makes it a
    // smile. The eyes need the ink brush, hence the changes of brush in between.
    case 30:
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.setBrush(Ink);
        p.drawEllipse(QPointF(12, 13), 1.5, 1.5);
        p.drawEllipse(QPointF(20, 13), 1.5, 1.5);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(10, 12, 12, 10), 200 * 16, 140 * 16);
        return;
    default:
        path.moveTo(16, 27);
        path.cubicTo(2, 17, 4, 5, 16, 11);
        path.cubicTo(28, 5, 30, 17, 16, 27);
        p.setBrush(QColor(0xe0, 0x5a, 0x5a));
        p.drawPath(path);
        return;
    }
}

// Handles 0 to 26, with 26 in the default branch. The simple arrows share blockArrowShape and
// differ in the angle; those with another outline are listed point by point.
void shapeBlockArrow(QPainter& p, int i) {
    p.setBrush(ShapeFill);
    pen(p, Ink, 1.4);
    QPainterPath path;
    switch (i) {
    case 0: p.drawPolygon(blockArrowShape(0)); return;
    case 1: p.drawPolygon(blockArrowShape(180)); return;
    case 2: p.drawPolygon(blockArrowShape(270)); return;
    case 3: p.drawPolygon(blockArrowShape(90)); return;
    case 4: p.drawPolygon(poly({{3, 16}, {10, 8}, {10, 12}, {22, 12}, {22, 8}, {29, 16}, {22, 24}, {22, 20}, {10, 20}, {10, 24}})); return;
    case 5: p.drawPolygon(poly({{16, 3}, {24, 10}, {20, 10}, {20, 22}, {24, 22}, {16, 29}, {8, 22}, {12, 22}, {12, 10}, {8, 10}})); return;
    case 6:
    case 7: {
        QPolygonF quad = poly({{16, 2}, {21, 7}, {18, 7}, {18, 14}, {25, 14}, {25, 11}, {30, 16}, {25, 21}, {25, 18}, {18, 18}, {18, 25}, {21, 25}, {16, 30}, {11, 25}, {14, 25}, {14, 18}, {7, 18}, {7, 21}, {2, 16}, {7, 11}, {7, 14}, {14, 14}, {14, 7}, {11, 7}});
        if (i == 7) // left, right and up
            quad = poly({{16, 4}, {21, 9}, {18, 9}, {18, 18}, {25, 18}, {25, 15}, {30, 20}, {25, 25}, {25, 22}, {7, 22}, {7, 25}, {2, 20}, {7, 15}, {7, 18}, {14, 18}, {14, 9}, {11, 9}});
        p.drawPolygon(quad);
        return;
    }
    case 8: p.drawPolygon(poly({{5, 28}, {5, 14}, {20, 14}, {20, 8}, {28, 16}, {20, 24}, {20, 20}, {11, 20}, {11, 28}})); return;
    // An arrow that turns back. The outer arc has radius 8 and the inner one 2 around the same
    // centre (14, 12), so the band is 6 wide, the same as its legs from 6 to 12 and from 16 to 22.
    // The sweeps have opposite signs because the outline passes the bend once on the outside and
    // once on the inside.
    case 9:
        path.moveTo(6, 28);
        path.lineTo(6, 12);
        path.arcTo(QRectF(6, 4, 16, 16), 180, -180);
        path.lineTo(22, 16);
        path.lineTo(26, 16);
        path.lineTo(19, 24);
        path.lineTo(12, 16);
        path.lineTo(16, 16);
        path.lineTo(16, 12);
        path.arcTo(QRectF(12, 10, 4, 4), 0, 180);
        path.lineTo(12, 28);
        path.closeSubpath();
        p.drawPath(path);
        return;
    case 10: p.drawPolygon(poly({{4, 20}, {10, 14}, {10, 17}, {17, 17}, {17, 10}, {14, 10}, {20, 4}, {26, 10}, {23, 10}, {23, 23}, {10, 23}, {10, 26}})); return;
    case 11: p.drawPolygon(poly({{4, 22}, {18, 22}, {18, 10}, {14, 10}, {21, 3}, {28, 10}, {24, 10}, {24, 28}, {4, 28}})); return;
    // One curved arrow in four directions: the case number gives 0, 90, 180 or 270 degrees,
    // clockwise about the middle. The path is mapped instead of the painter being rotated, so the
    // painter's scale and position stay as they are.
    case 12:
    case 13:
    case 14:
    case 15: {
        path.moveTo(6, 26);
        path.cubicTo(6, 12, 14, 8, 22, 8);
        path.lineTo(22, 4);
        path.lineTo(29, 11);
        path.lineTo(22, 18);
        path.lineTo(22, 14);
        path.cubicTo(16, 14, 12, 18, 12, 26);
        path.closeSubpath();
        QTransform t;
        t.translate(16, 16).rotate((i - 12) * 90).translate(-16, -16);
        p.drawPath(t.map(path));
        return;
    }
    // The stripes are white boxes laid over the shaft, exactly as high as it is (y = 11 to 21),
    // and therefore must be drawn after the arrow.
    case 16:
        p.drawPolygon(blockArrowShape(0));
        p.setBrush(Paper);
        p.drawRect(QRectF(5, 11, 2, 10));
        p.drawRect(QRectF(9, 11, 2, 10));
        return;
    case 17: p.drawPolygon(blockArrowShape(0, true)); return;
    case 18: p.drawPolygon(poly({{4, 8}, {20, 8}, {28, 16}, {20, 24}, {4, 24}})); return;
    case 19: p.drawPolygon(poly({{4, 8}, {20, 8}, {28, 16}, {20, 24}, {4, 24}, {12, 16}})); return;
    // An arrow with a box at its tail. The angles in the table follow the order of cases 0 to 3:
    // right, left, up, down.
    case 20:
    case 21:
    case 22:
    case 23: {
        QPolygonF c = poly({{3, 6}, {15, 6}, {15, 12}, {20, 12}, {20, 8}, {29, 16}, {20, 24}, {20, 20}, {15, 20}, {15, 26}, {3, 26}});
        QTransform t;
        t.translate(16, 16).rotate(std::array<int, 4>{0, 180, 270, 90}[static_cast<size_t>(i - 20)]).translate(-16, -16);
        p.drawPolygon(t.map(c));
        return;
    }
    case 24:
        p.drawPolygon(poly({{1, 16}, {6, 11}, {6, 14}, {10, 14}, {10, 9}, {22, 9}, {22, 14}, {26, 14}, {26, 11}, {31, 16}, {26, 21}, {26, 18}, {22, 18}, {22, 23}, {10, 23}, {10, 18}, {6, 18}, {6, 21}}));
        return;
    case 25:
        p.drawPolygon(poly({{16, 1}, {20, 5}, {18, 5}, {18, 10}, {22, 10}, {22, 14}, {27, 14}, {27, 12}, {31, 16}, {27, 20}, {27, 18}, {22, 18}, {22, 22}, {18, 22}, {18, 27}, {20, 27}, {16, 31}, {12, 27}, {14, 27}, {14, 22}, {10, 22}, {10, 18}, {5, 18}, {5, 20}, {1, 16}, {5, 12}, {5, 14}, {10, 14}, {10, 10}, {14, 10}, {14, 5}, {12, 5}}));
        return;
    // The outer arc sweeps 220 degrees clockwise from 200 to -20, and the inner one returns over
    // the same angles, so together they bound a band 6 wide that ends in the arrowhead.
    default:
        path.arcMoveTo(QRectF(4, 4, 24, 24), 200);
        path.arcTo(QRectF(4, 4, 24, 24), 200, -220);
        path.lineTo(30, 14);
        path.lineTo(24, 22);
        path.lineTo(18, 14);
        path.lineTo(22, 14);
        path.arcTo(QRectF(10, 10, 12, 12), -20, 220);
        path.closeSubpath();
        p.drawPath(path);
        return;
    }
}

// Handles 0 to 27, with 27 in the default branch. The shapes mostly share a box of 24 × 16 around
// the middle of the grid.
void shapeFlowchart(QPainter& p, int i) {
    p.setBrush(ShapeFill);
    pen(p, Ink, 1.4);
    const QRectF box(4, 8, 24, 16);
    QPainterPath path;
    switch (i) {
    case 0: p.drawRect(box); return;
    case 1: p.drawRoundedRect(box, 4, 4); return;
    case 2: p.drawPolygon(poly({{16, 6}, {29, 16}, {16, 26}, {3, 16}})); return;
    case 3: p.drawPolygon(poly({{9, 8}, {29, 8}, {23, 24}, {3, 24}})); return;
    case 4:
        p.drawRect(box);
        p.drawLine(QPointF(8, 8), QPointF(8, 24));
        p.drawLine(QPointF(24, 8), QPointF(24, 24));
        return;
    case 5:
        p.drawRect(box);
        p.drawLine(QPointF(9, 8), QPointF(9, 24));
        p.drawLine(QPointF(4, 13), QPointF(28, 13));
        return;
    // A sheet with a wavy lower edge. For the pile of sheets two plain rectangles, each shifted up
    // and to the right, are drawn first and are then partly covered by the front sheet.
    case 6:
    case 7:
        if (i == 7) {
            p.drawRect(QRectF(10, 4, 18, 14));
            p.drawRect(QRectF(7, 7, 18, 14));
        }
        path.moveTo(4, 10);
        path.lineTo(22, 10);
        path.lineTo(22, 24);
        path.cubicTo(16, 20, 10, 30, 4, 25);
        path.closeSubpath();
        p.drawPath(path);
        return;
    case 8: p.drawRoundedRect(box, 8, 8); return;
    case 9: p.drawPolygon(poly({{9, 8}, {23, 8}, {29, 16}, {23, 24}, {9, 24}, {3, 16}})); return;
    case 10: p.drawPolygon(poly({{4, 13}, {28, 7}, {28, 25}, {4, 25}})); return;
    case 11: p.drawPolygon(poly({{3, 8}, {29, 8}, {23, 24}, {9, 24}})); return;
    case 12: p.drawEllipse(QRectF(8, 8, 16, 16)); return;
    case 13: p.drawPolygon(poly({{8, 5}, {24, 5}, {24, 20}, {16, 27}, {8, 20}})); return;
    case 14: p.drawPolygon(poly({{10, 8}, {28, 8}, {28, 24}, {4, 24}, {4, 14}})); return;
    case 15:
        path.moveTo(4, 10);
        path.cubicTo(10, 4, 16, 14, 28, 8);
        path.lineTo(28, 22);
        path.cubicTo(22, 28, 16, 18, 4, 24);
        path.closeSubpath();
        p.drawPath(path);
        return;
    // The ends of the diagonal cross lie 7 units from the centre in both directions, √98 ≈ 9.9
    // away, which is just on the circle of radius 10. The upright cross uses the full 10.
    case 16:
    case 17:
        p.drawEllipse(QRectF(6, 6, 20, 20));
        if (i == 16) {
            p.drawLine(QPointF(9, 9), QPointF(23, 23));
            p.drawLine(QPointF(23, 9), QPointF(9, 23));
        } else {
            p.drawLine(QPointF(16, 6), QPointF(16, 26));
            p.drawLine(QPointF(6, 16), QPointF(26, 16));
        }
        return;
    // The second and third corner are swapped against a rectangle's order, so the outline crosses
    // itself at (16, 16) and gives two triangles standing tip to tip.
    case 18: p.drawPolygon(poly({{7, 5}, {25, 5}, {7, 27}, {25, 27}})); return;
    case 19:
        p.drawPolygon(poly({{16, 4}, {27, 16}, {16, 28}, {5, 16}}));
        p.drawLine(QPointF(5, 16), QPointF(27, 16));
        return;
    case 20: p.drawPolygon(poly({{16, 6}, {27, 26}, {5, 26}})); return;
    case 21: p.drawPolygon(poly({{5, 6}, {27, 6}, {16, 26}})); return;
    // The right edge curves inwards and the left one outwards. The first arc goes from the top
    // over the left side of its ellipse, so it reaches in to x = 24; the second goes from the
    // bottom over its left side out to x = 4. It ends at (9, 8), the starting point, so nothing
    // has to be closed.
    case 22:
        path.moveTo(9, 8);
        path.lineTo(28, 8);
        path.arcTo(QRectF(24, 8, 8, 16), 90, 180);
        path.lineTo(9, 24);
        path.arcTo(QRectF(4, 8, 10, 16), 270, -180);
        p.drawPath(path);
        return;
    // The sweep of -180 from the top passes the right side of the circle and bulges out to x = 25;
    // +180 would cut into the shape instead.
    case 23:
        path.moveTo(5, 8);
        path.lineTo(17, 8);
        path.arcTo(QRectF(9, 8, 16, 16), 90, -180);
        path.lineTo(5, 24);
        path.closeSubpath();
        p.drawPath(path);
        return;
    case 24:
        p.drawEllipse(QRectF(5, 5, 22, 22));
        p.drawLine(QPointF(16, 27), QPointF(29, 27));
        return;
    case 25:
        p.drawRect(QRectF(7, 8, 18, 17));
        p.drawEllipse(QRectF(7, 21, 18, 7));
        p.drawEllipse(QRectF(7, 4, 18, 7));
        return;
    case 26:
        p.drawRect(QRectF(7, 8, 17, 16));
        p.drawEllipse(QRectF(3, 8, 8, 16));
        p.drawEllipse(QRectF(20, 8, 8, 16));
        return;
    default:
        path.moveTo(4, 16);
        path.lineTo(10, 8);
        path.lineTo(24, 8);
        path.arcTo(QRectF(20, 8, 8, 16), 90, -180);
        path.lineTo(10, 24);
        path.closeSubpath();
        p.drawPath(path);
        return;
    }
}

// Handles 0 to 19. The first four are speech bubbles, the default branch covers the 16 line
// callouts from i = 4 on.
void shapeCallout(QPainter& p, int i) {
    p.setBrush(ShapeFill);
    pen(p, Ink, 1.4);
    QPainterPath path;
    switch (i) {
    case 0: p.drawPolygon(poly({{4, 5}, {28, 5}, {28, 20}, {16, 20}, {8, 28}, {10, 20}, {4, 20}})); return;
    // Bubble and tail are added as overlapping outlines. simplified() merges them into one, so no
    // line crosses the place where they meet and the overlap does not turn into a hole under the
    // odd-even rule. The ellipse and the cloud rely on the same step.
    case 1:
        path.addRoundedRect(QRectF(4, 5, 24, 15), 4, 4);
        path.addPolygon(poly({{10, 19}, {8, 28}, {16, 19}}));
        p.drawPath(path.simplified());
        return;
    case 2:
        path.addEllipse(QRectF(4, 4, 24, 17));
        path.addPolygon(poly({{10, 18}, {7, 28}, {16, 20}}));
        p.drawPath(path.simplified());
        return;
    case 3:
        for (const QRectF& puff : {QRectF(4, 8, 10, 10), QRectF(10, 4, 12, 11), QRectF(18, 7, 10, 10), QRectF(8, 12, 18, 9)})
            path.addEllipse(puff);
        p.drawPath(path.simplified());
        p.drawEllipse(QPointF(8, 25), 2, 2);
        p.drawEllipse(QPointF(5, 28.5), 1.2, 1.2);
        return;
    default: {
        // Line callouts: a box (with or without a border, with or without an accent bar) and a leader
        // of one to three segments.
        const int kind = (i - 4) % 4;
        // The kind changes with every item and the number of segments after each four. For i = 13,
        // i - 4 is 9: kind 9 % 4 = 1, no border, and 1 + 9 / 4 % 3 = 1 + 2 = 3 segments, that is a
        // leader through (13, 11), (8, 11), (8, 20) and (4, 27).
        const int segments = 1 + (i - 4) / 4 % 3;
        const QRectF box(13, 5, 15, 13);
        if (kind == 1)
            p.setPen(Qt::NoPen);
        p.drawRect(box);
        // Brings the pen back after the borderless box, as the accent bar and the leader are drawn
        // with it.
        pen(p, Ink, 1.4);
        if (kind >= 2)
            p.drawLine(QPointF(11, 5), QPointF(11, 18));
        // The leader starts at the accent bar (x = 11) if there is one and otherwise at the left
        // edge of the box (x = 13). It always ends at (4, 27); the points in between depend on the
        // number of segments.
        QPolygonF leader;
        leader << QPointF(kind >= 2 ? 11 : 13, 11);
        if (segments >= 2)
            leader << QPointF(8, 11);
        if (segments >= 3)
            leader << QPointF(8, 20);
        leader << QPointF(4, 27);
        // Needed for the open leader and also for the second border of kind 3, which would
        // otherwise paint over the accent box.
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(leader);
        if (kind == 3)
            p.drawRect(box.adjusted(-1, -1, 1, 1));
        return;
    }
    }
}

// Handles 0 to 15: eight stars, four ribbons, two scrolls and two waves, with both waves in the
// default branch.
void shapeStarOrBanner(QPainter& p, int i) {
    p.setBrush(QColor(0xf6, 0xd8, 0x6c));
    pen(p, Ink, 1.3);
    QPainterPath path;
    switch (i) {
    case 0: p.drawPolygon(star(10, 14, 7)); return;
    case 1: p.drawPolygon(star(12, 14, 8.5)); return;
    case 2: p.drawPolygon(star(4, 13, 5)); return;
    case 3: p.drawPolygon(star(5, 13, 5.5)); return;
    case 4: p.drawPolygon(star(8, 13, 7)); return;
    case 5: p.drawPolygon(star(16, 13, 9)); return;
    case 6: p.drawPolygon(star(24, 13, 10)); return;
    case 7: p.drawPolygon(star(32, 13, 11)); return;
    case 8:
    case 9:
    case 10:
    case 11: {
        // Odd cases are turned upside down, 10 and 11 are curved. The mirror maps y to 32 - y, so
        // the upper edge at 10 becomes 22. The bend is worked into the points before that, so the
        // curve is mirrored along with the ribbon.
        const bool down = i % 2 == 1;
        const bool curved = i >= 10;
        QPolygonF band = poly({{1, 14}, {7, 14}, {7, 10}, {25, 10}, {25, 14}, {31, 14}, {27, 19}, {31, 24}, {21, 24}, {21, 20}, {11, 20}, {11, 24}, {1, 24}, {5, 19}});
        QTransform t;
        if (down)
            t.translate(0, 32).scale(1, -1);
        if (curved)
            for (QPointF& pt : band)
                pt.setY(pt.y() + 3 * std::cos((pt.x() - 16) / 10.0) - 3);
        p.drawPolygon(t.map(band));
        return;
    }
    case 12:
        p.drawRoundedRect(QRectF(8, 4, 16, 24), 3, 3);
        p.drawEllipse(QRectF(6, 2, 20, 5));
        p.drawEllipse(QRectF(6, 25, 20, 5));
        return;
    case 13:
        p.drawRoundedRect(QRectF(4, 8, 24, 16), 3, 3);
        p.drawEllipse(QRectF(2, 6, 5, 20));
        p.drawEllipse(QRectF(25, 6, 5, 20));
        return;
    default: {
        // One or two full waves over the 26 units from x = 3 to 29. Control points at a third and
        // two thirds of a wave, 6 above and 6 below the base line, give each S-shaped piece; with
        // one wave they lie at about 11.7 and 20.3.
        const int waves = i == 14 ? 1 : 2;
        path.moveTo(3, 9);
        for (int w = 0; w < waves; ++w) {
            const double x0 = 3 + 26.0 * w / waves;
            const double x1 = 3 + 26.0 * (w + 1) / waves;
            path.cubicTo((x0 * 2 + x1) / 3, 3, (x0 + x1 * 2) / 3, 15, x1, 9);
        }
        path.lineTo(29, 23);
        // The lower edge is followed from right to left to keep the outline continuous, so the
        // control heights are in the opposite order: 29 first, then 17. It thereby runs parallel
        // to the upper edge, 14 units below it.
        for (int w = waves; w > 0; --w) {
            const double x0 = 3 + 26.0 * w / waves;
            const double x1 = 3 + 26.0 * (w - 1) / waves;
            path.cubicTo((x0 * 2 + x1) / 3, 29, (x0 + x1 * 2) / 3, 17, x1, 23);
        }
        path.closeSubpath();
        p.drawPath(path);
        return;
    }
    }
}

// The shape of the gallery item `id` (6000 to 6134).
void gShape(QPainter& p, int id) {
    // The groups have 12, 32, 27, 28, 20 and 16 members, 135 in all, and each function receives
    // its index within the group: 6050 becomes block arrow 6. The limits must match the cases of
    // those functions, since an index too large would end up in their default branch. The range
    // itself is checked in glyphImage, not here.
    if (id <= 6011)
        shapeLine(p, id - 6000);
    else if (id <= 6043)
        shapeBasic(p, id - 6012);
    else if (id <= 6070)
        shapeBlockArrow(p, id - 6044);
    else if (id <= 6098)
        shapeFlowchart(p, id - 6071);
    else if (id <= 6118)
        shapeCallout(p, id - 6099);
    else
        shapeStarOrBanner(p, id - 6119);
}

// Every glyph gets an image and a painter of its own, so pens, brushes and fonts left behind by
// one drawing cannot affect the next cell. The scale maps the 32 units to the cell: 0.5 for 16
// pixels, 1.5 for the 48 of the gear.
QImage render(const Glyph& glyph, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 32.0, size / 32.0);
    glyph(p);
    return img;
}

QImage glyphImage(int id, int size) {
    // Built at the first call and kept, because this function runs once for every cell of every
    // strip.
    static const std::map<int, Glyph> all = glyphs();
    const auto it = all.find(id);
    if (it != all.end())
        return render(it->second, size);
    // The table is asked first, then the gallery range; whatever is left gets the generic picture.
    // An identifier without an entry therefore never leaves an empty cell, but it also gives no
    // warning.
    if (id >= 6000 && id <= 6134)
        return render([id](QPainter& p) { gShape(p, id); }, size);
    return render([id](QPainter& p) { gGeneric(p, id); }, size);
}

// A strip: one cell per identifier. A .bmp strip has no alpha channel: its background is magenta,
// which the image manager takes as transparent.
void writeStrip(const QString& folder, const QString& file, const std::vector<int>& ids, int size) {
    // The file name decides the format. The comparison is case-sensitive, so an ending in capitals
    // would be written as PNG data.
    const bool bmp = file.endsWith(QStringLiteral(".bmp"));
    // The cell with index i starts at x = i * size, so the order of ids is the order in the image;
    // 16 identifiers at 32 pixels give 512 × 32. The list must not be empty, as an image without
    // width cannot be painted on.
    QImage strip(size * static_cast<int>(ids.size()), size, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    {
        // The block around this painter ends it before the strip is read and drawn from below.
        QPainter p(&strip);
        int i = 0;
        for (int id : ids)
            p.drawImage(i++ * size, 0, glyphImage(id, size));
    }
    if (bmp) {
        // Two versions are prepared: `flat` starts as pure background colour, and `over` holds the
        // strip blended over white. The loop then copies the visible pixels from one into the
        // other.
        QImage flat(strip.size(), QImage::Format_RGB32);
        flat.fill(QColor(255, 0, 255));
        // Half-transparent edge pixels are blended over white, so that no magenta fringe remains.
        QImage over(strip.size(), QImage::Format_RGB32);
        over.fill(Qt::white);
        {
            QPainter p(&over);
            p.drawImage(0, 0, strip);
        }
        // 96 of 255 is the limit between shown and transparent. A black edge pixel with alpha 128
        // is copied as a medium grey, one with alpha 95 keeps the background colour and
        // disappears. A lower limit would make the outlines thicker and paler, a higher one would
        // let thin lines break up.
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                if (qAlpha(strip.pixel(x, y)) >= 96)
                    flat.setPixel(x, y, over.pixel(x, y));
        flat.convertToFormat(QImage::Format_RGB888).save(folder + QLatin1Char('/') + file, "BMP");
        return;
    }
    strip.save(folder + QLatin1Char('/') + file, "PNG");
}

void writeIcon(const QString& path, int id) {
    QImageWriter writer(path, "ico");
    // The icon plug-in writes one image per file; the largest is kept, the bars scale it down.
    writer.write(glyphImage(id, 32).convertToFormat(QImage::Format_ARGB32));
}

// ---- Pictures of the windows ----

// The supplier's emblem: a blue rounded square with a folded note and a check mark.
void emblem(QPainter& p, const QRectF& r) {
    // All measures here are fractions of r, including pen widths and corner radii, so the emblem
    // looks alike at 150, 64 and 60 pixels. It works in the coordinates of the target image, not
    // on the 32 unit grid.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x3f, 0x86, 0xd8));
    g.setColorAt(1, QColor(0x17, 0x3f, 0x7e));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, r.width() * 0.22, r.width() * 0.22);
    // For the logo, with r at (96, 92) and 150 wide, the note is at (123, 134) and measures 96 ×
    // 66.
    const QRectF note(r.left() + r.width() * 0.18, r.top() + r.height() * 0.28, r.width() * 0.64, r.height() * 0.44);
    // Turns the note by 8 degrees anticlockwise about its own centre: the last translate applies
    // first and brings the centre to the origin. Everything up to restore() is tilted with it, the
    // currency sign and the lines included.
    p.save();
    p.translate(note.center());
    p.rotate(-8);
    p.translate(-note.center());
    p.setBrush(QColor(0xff, 0xfb, 0xec));
    p.setPen(QPen(QColor(0xe6, 0xd2, 0x9a), r.width() * 0.01));
    p.drawRoundedRect(note, r.width() * 0.03, r.width() * 0.03);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(static_cast<int>(note.height() * 0.62));
    p.setFont(f);
    p.setPen(QColor(0x2e, 0x9a, 0x3c));
    p.drawText(QRectF(note.left(), note.top(), note.width() * 0.45, note.height()), Qt::AlignCenter, QStringLiteral("₺"));
    p.setPen(QPen(QColor(0x9f, 0xb2, 0xca), r.width() * 0.025, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double y = note.top() + note.height() * (0.3 + i * 0.2);
        p.drawLine(QPointF(note.left() + note.width() * 0.48, y), QPointF(note.right() - note.width() * 0.1, y));
    }
    // The check mark must come after this, as it stands upright and lies over the lower right of
    // the note.
    p.restore();
    p.setPen(QPen(QColor(0xff, 0xc8, 0x3c), r.width() * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF tick;
    tick << QPointF(r.left() + r.width() * 0.5, r.top() + r.height() * 0.78)
         << QPointF(r.left() + r.width() * 0.62, r.top() + r.height() * 0.88)
         << QPointF(r.left() + r.width() * 0.86, r.top() + r.height() * 0.62);
    p.drawPolyline(tick);
}

QImage logo() {
    // No alpha channel, because the picture is saved as JPEG, which has none; the white fill is
    // the background. The other JPEG pictures are set up likewise. Coordinates are real pixels
    // from here on.
    QImage img(768, 460, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A soft band across the top and a thin line above the clock's corner.
    QLinearGradient band(0, 0, 0, 460);
    band.setColorAt(0, QColor(0xf2, 0xf7, 0xfd));
    band.setColorAt(0.55, Qt::white);
    p.fillRect(img.rect(), band);
    // The curve forms the upper edge of a tinted area that is closed along the bottom of the
    // image. It is filled before the emblem and the texts, which lie on top of it.
    QPainterPath wave;
    wave.moveTo(0, 330);
    wave.cubicTo(220, 280, 460, 390, 768, 300);
    wave.lineTo(768, 460);
    wave.lineTo(0, 460);
    wave.closeSubpath();
    QLinearGradient sea(0, 300, 0, 460);
    sea.setColorAt(0, QColor(0xe4, 0xee, 0xf9));
    sea.setColorAt(1, QColor(0xf7, 0xfa, 0xfe));
    p.fillPath(wave, sea);
    emblem(p, QRectF(96, 92, 150, 150));
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setBold(true);
    name.setPixelSize(62);
    p.setFont(name);
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    // With a point instead of a rectangle, drawText takes the left end of the baseline, so 168 is
    // the foot of the letters and not their top. The text starts 30 pixels to the right of the
    // emblem, which ends at 246.
    p.drawText(QPointF(276, 168), QStringLiteral("Tarvolin"));
    QFont product(QStringLiteral("DejaVu Sans"));
    product.setPixelSize(34);
    p.setFont(product);
    p.setPen(QColor(0x3f, 0x6a, 0xa0));
    p.drawText(QPointF(280, 214), QStringLiteral("Senet Takip"));
    QFont slogan(QStringLiteral("DejaVu Sans"));
    slogan.setPixelSize(16);
    p.setFont(slogan);
    p.setPen(QColor(0x7a, 0x8a, 0x9c));
    p.drawText(QPointF(282, 246), QStringLiteral("Borçlu kartları · senet serileri · tahsilatlar · raporlar"));
    p.setPen(QPen(QColor(0xd5, 0xe1, 0xef), 1));
    // Keeps 96 pixels of margin on both sides: 768 - 672 = 96, the same as the emblem's left edge.
    p.drawLine(QPointF(96, 280), QPointF(672, 280));
    QFont brand(QStringLiteral("DejaVu Sans"));
    brand.setPixelSize(15);
    brand.setBold(true);
    p.setFont(brand);
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    p.drawText(QPointF(96, 306), QStringLiteral("Tarvolin Yazılım"));
    return img;
}

// The accounts page's picture panel: people behind a shield with a key hole.
QImage helpPicture() {
    QImage img(420, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The glow has radius 190 around the middle, so it fades to white 20 pixels before the left
    // and right edges and leaves no visible border there.
    QRadialGradient glow(210, 150, 190);
    glow.setColorAt(0, QColor(0xe8, 0xf1, 0xfb));
    glow.setColorAt(1, Qt::white);
    p.fillRect(img.rect(), glow);
    // (x, y) is the centre of the head and s scales the whole figure. With s = 42 the head has a
    // radius of about 23 and the body is 84 wide, starting 29 below the head's centre. The
    // gradient spans head and body together, unlike the one in gPerson.
    auto person = [&p](double x, double y, double s, const QColor& c) {
        p.setBrush(vgrad(y - s, y + s * 1.6, c.lighter(140), c));
        p.setPen(QPen(c.darker(140), 2));
        p.drawEllipse(QPointF(x, y), s * 0.55, s * 0.55);
        p.drawRoundedRect(QRectF(x - s, y + s * 0.7, s * 2, s * 1.3), s * 0.6, s * 0.6);
    };
    person(130, 110, 42, QColor(0x6f, 0x95, 0xc8));
    person(290, 110, 42, QColor(0x6f, 0xb0, 0x8c));
    // The outline is symmetrical about x = 210, reaching 80 to both sides. When a point on one
    // side is moved, its partner has to move too.
    QPainterPath shield;
    shield.moveTo(210, 70);
    shield.cubicTo(240, 90, 270, 92, 290, 92);
    shield.cubicTo(292, 170, 260, 222, 210, 250);
    shield.cubicTo(160, 222, 128, 170, 130, 92);
    shield.cubicTo(150, 92, 180, 90, 210, 70);
    p.setBrush(vgrad(70, 250, QColor(0x4f, 0x8f, 0xdc), QColor(0x1b, 0x48, 0x8c)));
    p.setPen(QPen(QColor(0x14, 0x36, 0x6a), 3));
    p.drawPath(shield);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // Circle and trapezium overlap and have no outline, so they merge into a single key hole.
    p.drawEllipse(QPointF(210, 145), 16, 16);
    QPolygonF hole;
    hole << QPointF(202, 150) << QPointF(218, 150) << QPointF(224, 195) << QPointF(196, 195);
    p.drawPolygon(hole);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    p.drawText(QRectF(0, 262, 420, 30), Qt::AlignCenter, QStringLiteral("Kullanıcılar ve Şifreler"));
    return img;
}

// The editing panel's small picture: a key over password stars.
QImage passwordPicture() {
    QImage img(150, 96, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The helpers of the glyphs work here too, but without the scaling, so their numbers, pen
    // width included, are pixels.
    roundBox(p, QRectF(10, 48, 130, 34), QColor(0xf6, 0xf9, 0xfd), QColor(0xdc, 0xe7, 0xf4), QColor(0x8e, 0xb0, 0xd8), 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1e, 0x39, 0x5b));
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(30 + i * 18, 65), 5, 5);
    p.setBrush(vgrad(8, 40, QColor(0xfb, 0xd8, 0x62), QColor(0xd8, 0x96, 0x16)));
    p.setPen(QPen(QColor(0x9a, 0x68, 0x0c), 2));
    p.drawEllipse(QPointF(40, 24), 16, 16);
    // The shaft starts at 52, inside the bow, which reaches to 56, so the parts look connected.
    // The two teeth of different length hang from it near the right end.
    p.drawRoundedRect(QRectF(52, 19, 70, 10), 3, 3);
    p.drawRect(QRectF(104, 28, 6, 10));
    p.drawRect(QRectF(114, 28, 6, 8));
    // The hole of the key is painted in the white of the background instead of being cut out,
    // which works because the picture is not transparent.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(36, 24), 5, 5);
    return img;
}

QImage backupPicture() {
    QImage img(120, 250, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // h is the height of the straight side; the rounded ends add 9 above and below. The first
    // cylinder (y = 30, h = 70) thus covers 21 to 109 and the second (170, 44) 161 to 223, and the
    // arrow from 118 to 152 keeps 9 pixels of distance to both.
    auto cylinder = [&p](double x, double y, double w, double h, const QColor& c) {
        // The gradient runs across the width: dark at both edges and light at 40 %, which makes
        // the flat outline look round.
        QLinearGradient g(x, 0, x + w, 0);
        g.setColorAt(0, c.darker(120));
        g.setColorAt(0.4, c.lighter(150));
        g.setColorAt(1, c.darker(140));
        p.setBrush(g);
        p.setPen(QPen(c.darker(170), 1.5));
        // The outline goes down the left side, along the lower half of an ellipse and up the right
        // side, and stays open at the top. The lid drawn afterwards covers that edge, so no
        // straight line shows there.
        QPainterPath body;
        body.moveTo(x, y);
        body.lineTo(x, y + h);
        body.arcTo(QRectF(x, y + h - 9, w, 18), 180, 180);
        body.lineTo(x + w, y);
        p.drawPath(body);
        p.setBrush(c.lighter(160));
        p.drawEllipse(QRectF(x, y - 9, w, 18));
        p.setBrush(Qt::NoBrush);
        // Rings at a third and two thirds of the height. Only the front half of each ellipse is
        // drawn, from 180 over 270 degrees to the right edge, since the back half would be hidden.
        for (double ly : {y + h * 0.33, y + h * 0.66}) {
            QPainterPath band;
            band.arcMoveTo(QRectF(x, ly - 9, w, 18), 180);
            band.arcTo(QRectF(x, ly - 9, w, 18), 180, 180);
            p.drawPath(band);
        }
    };
    cylinder(22, 30, 76, 70, QColor(0x3f, 0x7c, 0xc8));
    arrow(p, QPointF(60, 118), QPointF(60, 152), QColor(0x2e, 0x9a, 0x3c), 6);
    cylinder(22, 170, 76, 44, QColor(0x5a, 0xa8, 0x5a));
    return img;
}

QImage tile(const Glyph& glyph) {
    return render(glyph, 32);
}

// The format is passed explicitly and not taken from the file name. If writing fails, qFatal ends
// the whole run with the path and the reason: files written up to then remain, the later ones are
// not made.
void save(const QImage& img, const QString& path, const char* format) {
    QImageWriter w(path, format);
    w.setQuality(92);
    if (!w.write(img))
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(w.errorString()));
}

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before fonts and text can be used, so it must come before
    // the first strip.
    QGuiApplication app(argc, argv);
    // The target folder is the first argument. Without one, the default is relative to the working
    // directory, not to the program.
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("../../programfolder");
    const QString res = root + QStringLiteral("/res");
    const QString pictures = root + QStringLiteral("/Resimler");
    // Creates missing parent folders as well and does nothing if the folder exists. It has to come
    // before the first image, because saving does not create folders.
    QDir().mkpath(res);
    QDir().mkpath(pictures);

    writeStrip(res, QStringLiteral("outlookcalicons.png"),
               {12002, 12003, 12044, 12006, 12007, 12009, 12010, 12011, 12012, 12013, 12014, 12015, 12016, 12017,
                12018, 12019},
               32);
    // None of these four has a drawing of its own, so gGeneric supplies them: purple circle, teal
    // diamond, orange box and red page. The order is that of the cells, not of the numbers.
    writeStrip(res, QStringLiteral("GroupIcons.bmp"), {5001, 5002, 5000, 5003}, 32);
    writeStrip(res, QStringLiteral("GroupParagraph.bmp"),
               {32777, 2796, 2797, 2798, 2799, 2800, 2802, 32803, 32804, 32805, 2801, 2803, 2804, 2805}, 16);
    writeStrip(res, QStringLiteral("GroupClipboard.bmp"), {4001, 4004, 4003, 7616}, 16);
    writeStrip(res, QStringLiteral("GroupFont.bmp"), {2792, 2793, 2794, 7608, 7610, 7611, 7620, 7621, 7622, 2795, 7623, 2806},
               16);
    writeStrip(res, QStringLiteral("GroupFind.bmp"), {57636, 4006, 7612, 7614}, 16);
    // 2790 is listed twice and takes two cells with the same picture. Removing one of them would
    // shift all cells after it by 16 pixels.
    writeStrip(res, QStringLiteral("InsertTab.bmp"),
               {2772, 2789, 2774, 2780, 2781, 2782, 2784, 2785, 2786, 2777, 2790, 2790, 2778, 2710, 2791, 2712, 2713, 2714,
                2715},
               16);
    writeStrip(res, QStringLiteral("SmallIcons.bmp"), {4008, 4009, 4010, 4004, 4003, 4001, 4011, 4000}, 16);
    writeStrip(res, QStringLiteral("LargeIcons.bmp"),
               {4001, 57636, 2772, 2789, 2774, 2775, 2776, 2777, 2778, 2780, 2781, 2782, 2783, 2784, 2785, 2786, 2787, 2788},
               32);
    writeStrip(res, QStringLiteral("LayoutTabLarge.png"), {32827, 32828, 32812, 32813, 32814, 32818, 32819, 32820, 32829, 32831},
               32);
    writeStrip(res, QStringLiteral("LayoutTab.bmp"),
               {32808, 32809, 32810, 32812, 32813, 32814, 32815, 32816, 32817, 32818, 32819, 32820, 32821, 32822, 32823,
                32824, 32825, 32826},
               16);
    writeStrip(res, QStringLiteral("reporticonslarge.png"), {7765, 7766, 7773, 7775, 7776, 7777, 7782, 7783}, 32);
    writeStrip(res, QStringLiteral("SystemMenuLarge.png"),
               {4008, 4009, 4010, 57604, 4011, 57606, 57609, 1230, 1235, 1233, 1231, 1234}, 32);
    writeStrip(res, QStringLiteral("reporticonssmall.png"),
               {7771, 7772, 7778, 7779, 7780, 7785, 7786, 7787, 7790, 7791, 7782, 7783}, 16);
    writeStrip(res, QStringLiteral("shiny-gear.png"), {1200}, 48);
    // The repeated 1 fills two cells with the same generic picture, a green circle. What counts
    // here is that the strip has four cells.
    writeStrip(res, QStringLiteral("GroupOptionToolTip.png"), {13400, 13401, 1, 1}, 16);
    writeStrip(res, QStringLiteral("GroupPageParagraph.png"), {4500, 4501, 4502, 4503}, 16);
    writeStrip(res, QStringLiteral("RibbonMinimize.png"), {300, 301}, 16);
    writeStrip(res, QStringLiteral("QuickAccessEmptyIcon.png"), {302}, 16);
    writeStrip(res, QStringLiteral("BackstageIcons.png"), {4010, 57604, 4009, 1233, 1236, 57665}, 16);
    // The list follows the same range that glyphImage tests, 135 identifiers in rising order,
    // which gives a strip of 2160 × 16 pixels.
    std::vector<int> shapes;
    for (int id = 6000; id <= 6134; ++id)
        shapes.push_back(id);
    writeStrip(res, QStringLiteral("GalleryShapes.bmp"), shapes, 16);
    writeIcon(res + QStringLiteral("/GroupPopup.ico"), 2004);
    writeIcon(res + QStringLiteral("/Warning.ico"), 32988);

    save(logo(), pictures + QStringLiteral("/1.jpg"), "jpg");
    save(helpPicture(), pictures + QStringLiteral("/Yardım.JPG"), "jpg");
    save(passwordPicture(), pictures + QStringLiteral("/Sifre.JPG"), "jpg");
    save(backupPicture(), pictures + QStringLiteral("/yedekleme.png"), "png");
    // Further pictures are put together from existing glyphs; the badge comes second so that it
    // lies over the person.
    save(tile([](QPainter& p) { gPerson(p, Blue); badgePlus(p, QPointF(25, 25), 6); }),
         pictures + QStringLiteral("/kullanici_tanim.png"), "png");
    save(tile(gLock), pictures + QStringLiteral("/kullanici_yetki.png"), "png");
    save(tile([](QPainter& p) { gSave(p); }), pictures + QStringLiteral("/yedek_al.png"), "png");
    save(tile(gHelp), pictures + QStringLiteral("/destek_yardim.png"), "png");
    save(tile([](QPainter& p) {
             gPerson(p, Teal);
             arrow(p, QPointF(18, 26), QPointF(30, 14), Orange, 2.4);
         }),
         pictures + QStringLiteral("/destek_uzaktan.png"), "png");
    // A globe: the narrow ellipse has the full height of the disc and serves as meridian, the two
    // lines as equator and axis. The light pen is slightly transparent, so the blue shows through.
    save(tile([](QPainter& p) {
             p.setBrush(vgrad(3, 29, QColor(0x9f, 0xd0, 0xff), Blue));
             pen(p, Blue.darker(140), 1.4);
             p.drawEllipse(QPointF(16, 16), 13, 13);
             pen(p, QColor(255, 255, 255, 200), 1.4);
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(16, 16), 6, 13);
             p.drawLine(QPointF(3, 16), QPointF(29, 16));
             p.drawLine(QPointF(16, 3), QPointF(16, 29));
         }),
         pictures + QStringLiteral("/destek_web.png"), "png");
    save(tile([](QPainter& p) { gBuilding(p); }), pictures + QStringLiteral("/destek_referans.png"), "png");
    save(tile([](QPainter& p) { gReport(p, Blue); }), pictures + QStringLiteral("/destek_yazilim.png"), "png");
    save(tile(gEnvelope), pictures + QStringLiteral("/destek_eposta.png"), "png");
    {
        // Kept transparent, unlike the photographs saved as JPEG, so that the background of the
        // page shows around emblem and text.
        QImage about(220, 80, QImage::Format_ARGB32_Premultiplied);
        about.fill(Qt::transparent);
        QPainter p(&about);
        p.setRenderHint(QPainter::Antialiasing);
        emblem(p, QRectF(4, 8, 64, 64));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(24);
        p.setFont(f);
        p.setPen(QColor(0x1f, 0x4e, 0x8c));
        p.drawText(QPointF(78, 40), QStringLiteral("Tarvolin"));
        f.setBold(false);
        f.setPixelSize(15);
        // The painter works with its own copy of the font, so the changes to f take effect only
        // through this second call.
        p.setFont(f);
        p.setPen(QColor(0x3f, 0x6a, 0xa0));
        p.drawText(QPointF(80, 62), QStringLiteral("Yazılım"));
        // The painter is still in scope here, so it is ended by hand before the image is saved.
        // The program's icon below does the same.
        p.end();
        save(about, pictures + QStringLiteral("/destek_hakkinda.png"), "png");
    }
    {
        QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        // A margin of 2 pixels on each side keeps the emblem's smoothed edge inside the 64 × 64
        // image.
        emblem(p, QRectF(2, 2, 60, 60));
        p.end();
        save(icon, pictures + QStringLiteral("/Tarvolin.png"), "png");
    }
    return 0;
}

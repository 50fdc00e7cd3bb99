// Draws the two pictures of the login windows into programfolder/Resimler:
//   giris_senet.png  142 × 91  a promissory note with a pen
//   giris_hata.png    33 × 32  the failure mark
//
// Not part of the build; run it again after changing the drawing:
//   g++ -std=c++20 -fPIC DrawLoginPictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/draw-login-pictures QT_QPA_PLATFORM=offscreen /tmp/draw-login-pictures ../../programfolder/Resimler

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints back to front in two coordinate systems: everything on the paper uses tilted paper
// coordinates, then the transform is reset and the pen is placed in plain image pixels. Later
// shapes cover earlier ones, so the drawing order matters.
QImage note() {
    QImage img(142, 91, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before painting.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Shadow and paper, slightly turned.
    p.translate(71, 47);
    // Qt applies the last transform to a point first, so paper point (62, 36) is the pivot and
    // lands on pixel (71, 47).
    p.rotate(-6);
    p.translate(-62, -36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // Offset by (3, 4) and drawn before the paper, so only a rim at the right and bottom stays
    // visible.
    p.drawRoundedRect(QRectF(3, 4, 118, 70), 3, 3);
    QLinearGradient paper(0, 0, 0, 70);
    paper.setColorAt(0, QColor(255, 253, 240));
    paper.setColorAt(1, QColor(241, 231, 200));
    p.setBrush(paper);
    p.setPen(QPen(QColor(150, 120, 70), 1));
    p.drawRoundedRect(QRectF(0, 0, 118, 70), 3, 3);

    // Decorative border, heading band and amount box.
    p.setPen(QPen(QColor(60, 110, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4, 4, 110, 62));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 110, 160));
    p.drawRect(QRectF(4, 4, 110, 11));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 4, 110, 11), Qt::AlignCenter, QStringLiteral("SENET"));
    p.setPen(QPen(QColor(60, 110, 160), 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(72, 19, 38, 10));
    f.setPixelSize(7);
    // The painter keeps its own copy of the font, so the new size takes effect only when it is set
    // again.
    p.setFont(f);
    p.setPen(QColor(40, 60, 90));
    p.drawText(QRectF(72, 19, 38, 10), Qt::AlignCenter, QStringLiteral("1.000 TL"));

    // Lines of text and the signature.
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int y = 34; y <= 50; y += 5)
        p.drawLine(QPointF(9, y), QPointF(y == 50 ? 60 : 108, y));
    p.setPen(QPen(QColor(20, 40, 120), 1.2));
    QPainterPath sign;
    sign.moveTo(70, 58);
    sign.cubicTo(74, 50, 78, 62, 82, 54);
    sign.cubicTo(85, 50, 88, 60, 92, 55);
    sign.cubicTo(95, 52, 98, 57, 104, 55);
    p.drawPath(sign);
    p.resetTransform();

    // The pen, lying across the note towards the signature.
    p.translate(104, 66);
    // In this frame x runs along the pen: the nib tip at (-12, 0) lands near pixel (95, 74) and
    // the barrel end at (44, 0) near (138, 38), just inside the 142 width.
    p.rotate(-40);
    // Runs across the barrel's thickness, not its length, which makes it look round.
    QLinearGradient barrel(0, -4, 0, 4);
    barrel.setColorAt(0, QColor(70, 90, 140));
    barrel.setColorAt(0.5, QColor(30, 45, 90));
    barrel.setColorAt(1, QColor(10, 20, 50));
    p.setPen(QPen(QColor(10, 15, 40), 0.8));
    p.setBrush(barrel);
    p.drawRoundedRect(QRectF(0, -4, 44, 8), 3, 3);
    p.setBrush(QColor(200, 170, 60));
    p.drawRect(QRectF(30, -4.5, 4, 9));
    QPainterPath nib;
    nib.moveTo(0, -4);
    nib.lineTo(-12, 0);
    nib.lineTo(0, 4);
    nib.closeSubpath();
    p.setBrush(QColor(215, 190, 90));
    p.drawPath(nib);
    p.setPen(QPen(QColor(60, 50, 20), 0.6));
    p.drawLine(QPointF(-11, 0), QPointF(-3, 0));
    return img;
}

QImage failureMark() {
    QImage img(33, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The bright spot sits up and left of the disc's centre (16.5, 16), as if lit from there.
    QRadialGradient disc(QPointF(13, 11), 18);
    disc.setColorAt(0, QColor(255, 120, 110));
    disc.setColorAt(1, QColor(180, 20, 20));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(disc);
    // With half the 2-wide outline added, the disc spans 1.5 to 31.5 by 1 to 31, so its edge is
    // not clipped.
    p.drawEllipse(QRectF(2.5, 2, 28, 28));
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 10), QPointF(22, 22));
    p.drawLine(QPointF(22, 10), QPointF(11, 22));
    return img;
}

} // namespace

int main(int argc, char** argv) {
    // Drawing text needs the application object, so it must exist before note() runs.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // QImage::save reports failure, for instance when the folder does not exist, and the second
    // picture is then skipped.
    const bool ok = note().save(folder + QStringLiteral("/giris_senet.png")) &&
                    failureMark().save(folder + QStringLiteral("/giris_hata.png"));
    return ok ? 0 : 1;
}

// Draws the picture beside the note form's note preview into programfolder/Resimler:
//   Senet.jpg  178 × 642  an upright strip of a promissory note: a guilloche border, the lira
//                          sign, "SENET" written upwards and a round stamp
//
// Not part of the build; run it again after changing the drawing:
//   g++ -std=c++20 -fPIC DrawNotePicture.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-note-picture
//   QT_QPA_PLATFORM=offscreen /tmp/draw-note-picture ../../programfolder/Resimler

#include <cmath>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr int W = 178, H = 642;

void guilloche(QPainter& p, const QRectF& r, const QColor& colour) {
    // Interlaced waves along the four edges.
    p.setPen(QPen(colour, 0.8));
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 3; ++k) {
        QPainterPath top, side;
        const double phase = k * 2.1;
        for (double x = r.left(); x <= r.right(); x += 1.0) {
            const double y = 5.0 * std::sin((x - r.left()) / 7.0 + phase);
            if (x == r.left()) {
                top.moveTo(x, r.top() + 8 + y);
            } else {
                top.lineTo(x, r.top() + 8 + y);
            }
        }
        p.drawPath(top);
        p.drawPath(top.translated(0, r.height() - 16));
        for (double y = r.top(); y <= r.bottom(); y += 1.0) {
            const double x = 5.0 * std::sin((y - r.top()) / 7.0 + phase);
            if (y == r.top())
                side.moveTo(r.left() + 8 + x, y);
            else
                side.lineTo(r.left() + 8 + x, y);
        }
        p.drawPath(side);
        p.drawPath(side.translated(r.width() - 16, 0));
    }
}

QImage picture() {
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Paper.
    QLinearGradient paper(0, 0, W, H);
    paper.setColorAt(0, QColor(0xf7, 0xf1, 0xdc));
    paper.setColorAt(1, QColor(0xe9, 0xdf, 0xbf));
    p.fillRect(img.rect(), paper);

    // Fine background lines, like the security print of a note.
    p.setPen(QPen(QColor(0xc9, 0xb8, 0x8a, 90), 0.6));
    for (int y = -W; y < H; y += 6)
        p.drawLine(QPointF(0, y), QPointF(W, y + W * 0.6));

    const QRectF frame(6, 6, W - 12, H - 12);
    guilloche(p, frame, QColor(0x3a, 0x5f, 0x8a));
    p.setPen(QPen(QColor(0x2b, 0x47, 0x6b), 2));
    p.drawRect(frame.adjusted(18, 18, -18, -18));
    p.setPen(QPen(QColor(0x2b, 0x47, 0x6b), 0.8));
    p.drawRect(frame.adjusted(22, 22, -22, -22));

    // The lira sign in a medallion.
    const QPointF centre(W / 2.0, 110);
    QRadialGradient medal(centre, 46);
    medal.setColorAt(0, QColor(0xfb, 0xf7, 0xea));
    medal.setColorAt(1, QColor(0xd9, 0xc7, 0x93));
    p.setBrush(medal);
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x2a), 2));
    p.drawEllipse(centre, 44, 44);
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x2a), 0.8));
    p.drawEllipse(centre, 38, 38);
    QFont sign(QStringLiteral("DejaVu Serif"));
    sign.setPixelSize(52);
    sign.setBold(true);
    p.setFont(sign);
    p.setPen(QColor(0x2b, 0x47, 0x6b));
    p.drawText(QRectF(centre.x() - 40, centre.y() - 40, 80, 80), Qt::AlignCenter, QString(QChar(0x20BA)));

    // "SENET" written upwards.
    QFont word(QStringLiteral("DejaVu Serif"));
    word.setPixelSize(44);
    word.setBold(true);
    word.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    p.save();
    p.translate(W / 2.0 + 16, 470);
    p.rotate(-90);
    p.setFont(word);
    p.setPen(QColor(0x1f, 0x3a, 0x5f));
    p.drawText(QRectF(0, -40, 300, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SENET"));
    p.restore();

    // A round stamp near the foot, slightly turned.
    p.save();
    p.translate(W / 2.0, 545);
    p.rotate(-14);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xa3, 0x1f, 0x2a, 200), 3));
    p.drawEllipse(QPointF(0, 0), 40, 40);
    p.setPen(QPen(QColor(0xa3, 0x1f, 0x2a, 200), 1.2));
    p.drawEllipse(QPointF(0, 0), 32, 32);
    QFont stamp(QStringLiteral("DejaVu Sans"));
    stamp.setPixelSize(15);
    stamp.setBold(true);
    p.setFont(stamp);
    p.drawText(QRectF(-32, -12, 64, 24), Qt::AlignCenter, QStringLiteral("BONO"));
    p.restore();
    return img;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    return picture().save(dir + QStringLiteral("/Senet.jpg"), "JPEG", 92) ? 0 : 1;
}

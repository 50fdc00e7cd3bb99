// Makes the empty picture that the company card shows when a company has no logo: a light grey face
// with a picture sign (a frame with a sun and two hills), written as JPEG.
//
//   make-empty-picture <file>

#include <cstdio>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-empty-picture <file>\n");
        return 2;
    }
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(0xf3, 0xf4, 0xf6));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xc9, 0xcc, 0xd1), 2));
        p.drawRect(QRectF(1, 1, 318, 238));

        const QColor sign(0xb4, 0xb9, 0xc2);
        const QRectF frame(110, 80, 100, 80);
        p.setPen(QPen(sign, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(sign);
        p.drawEllipse(QPointF(184, 104), 9, 9);
        QPainterPath hills;
        hills.moveTo(118, 152);
        hills.lineTo(146, 114);
        hills.lineTo(166, 138);
        hills.lineTo(178, 126);
        hills.lineTo(202, 152);
        hills.closeSubpath();
        p.drawPath(hills);
    }
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "jpeg");
    writer.setQuality(92);
    if (!writer.write(image)) {
        std::fprintf(stderr, "make-empty-picture: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}

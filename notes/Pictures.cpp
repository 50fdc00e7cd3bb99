#include "notes/Pictures.h"

#include "platform/sys/SaveFile.h"
#include "platform/sys/SystemCause.h"

#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

QImage LoadPicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

void SavePictureAsJpeg(const QImage& picture, const QString& path, int quality) {
    if (picture.isNull())
        throw PictureError(QStringLiteral("%1: kaydedilecek resim yok").arg(path));
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PictureError(QStringLiteral("%1: %2").arg(path, sys::causeText(file.errorString())));
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(flat)) {
        file.cancelWriting();
        throw PictureError(QStringLiteral("%1: %2").arg(path, writer.errorString()));
    }
    if (!sys::commitWhole(file))
        throw PictureError(QStringLiteral("%1: %2").arg(path, sys::causeText(file.errorString())));
}

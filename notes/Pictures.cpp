/*
 * Loads pictures by content and writes them as JPEG through a save file that is committed last.
 */
#include "notes/Pictures.h"

#include "platform/sys/SaveFile.h"

#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

QImage LoadPicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

void SavePictureAsJpeg(const QImage& picture, const QString& path, int quality) {
    if (picture.isNull())
        throw PictureError(QStringLiteral("%1: kaydedilecek resim yok").arg(path));
    // JPEG holds no transparency, so the picture is painted onto an opaque white image first.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    sys::SaveFile file(path);
    QIODevice* out = file.device();
    if (!out)
        throw PictureError(file.failure());
    QImageWriter writer(out, "jpeg");
    writer.setQuality(quality);
    // With the file still ok, the encoder failed; otherwise the file's own failure is reported.
    if (!writer.write(flat))
        throw PictureError(file.ok() ? sys::cannotWrite(path, QStringLiteral("resim JPEG olarak yazılamadı"))
                                     : file.failure());
    // An exception thrown above leaves before this commit.
    if (!file.commit())
        throw PictureError(file.failure());
}

/*
 * Turns bytes, files and images into shared picture data and writes that data out again. fromFile
 * passes its bytes to fromData, which tells icons from other images by signature, decodes them and
 * keeps the original bytes beside a 32-bit image; fromImage goes the other way and encodes an
 * image into bytes. Both fill a Data block completely before it goes behind the pointer to const,
 * so copies can share it without changing each other's content.
 */
#include "platform/host/Picture.h"

#include "platform/host/Errors.h"
#include "platform/host/Units.h"
#include "platform/sys/SaveFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

namespace host {

namespace {

// The picture kind told by the first bytes of the content.
enum class Content { Unknown, Icon, Metafile, Raster };

Content sniff(const QByteArray& b) {
    auto u = [&](int i) {
        return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
    };
    if (b.size() >= 6 && u(0) == 0 && u(1) == 0 && (u(2) == 1 || u(2) == 2) && u(3) == 0)
        return Content::Icon; // ICONDIR: reserved 0, type 1 icon / 2 cursor
    if (b.size() >= 4 && u(0) == 0xD7 && u(1) == 0xCD && u(2) == 0xC6 && u(3) == 0x9A)
        return Content::Metafile; // placeable WMF
    if (b.size() >= 44 && u(0) == 1 && u(1) == 0 && u(2) == 0 && u(3) == 0 && b.mid(40, 4) == " EMF")
        return Content::Metafile; // EMF header record
    // Anything unrecognised is left for the image reader to accept or refuse.
    return Content::Raster;
}

} // namespace

Picture Picture::fromData(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    const Content kind = sniff(bytes);
    if (kind == Content::Metafile)
        throw HostError(HostError::InvalidPicture, QStringLiteral("Invalid picture"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kind == Content::Icon ? QByteArray("ico") : QByteArray());
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw HostError(HostError::InvalidPicture, QStringLiteral("Invalid picture"));
    auto d = QSharedPointer<Data>::create();
    // The type follows the signature found by sniff, so a cursor counts as an icon.
    d->type = kind == Content::Icon ? Icon : Bitmap;
    d->image = image.convertToFormat(QImage::Format_ARGB32);
    d->bytes = bytes;
    d->widthHimetric = units::pixelsToHimetric(image.width());
    d->heightHimetric = units::pixelsToHimetric(image.height());
    Picture p;
    p.d_ = d;
    return p;
}

Picture Picture::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HostError(HostError::FileNotFound, QStringLiteral("File not found"));
    return fromData(file.readAll());
}

Picture Picture::fromImage(const QImage& image, Type type) {
    if (image.isNull() || type == None)
        return {};
    auto d = QSharedPointer<Data>::create();
    d->type = type;
    d->image = image.convertToFormat(QImage::Format_ARGB32);
    // The writer fills d->bytes through this buffer, so data() and save() work as they do for a
    // loaded picture.
    QBuffer buffer(&d->bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, type == Icon ? QByteArray("ico") : QByteArray("png"));
    writer.write(d->image);
    d->widthHimetric = units::pixelsToHimetric(image.width());
    d->heightHimetric = units::pixelsToHimetric(image.height());
    Picture p;
    p.d_ = d;
    return p;
}

quintptr Picture::handle() const {
    // The address of the shared data is the handle, so it means something only while a copy of the
    // picture lives; a later picture may get the same number.
    return reinterpret_cast<quintptr>(d_.data());
}

const QImage& Picture::image() const {
    // The function returns a reference, so a null picture needs an empty image that outlives the
    // call.
    static const QImage empty;
    return d_ ? d_->image : empty;
}

bool Picture::save(const QString& path) const {
    // An empty result from saveWhole counts as success.
    return sys::saveWhole(path, data()).isEmpty();
}

} // namespace host

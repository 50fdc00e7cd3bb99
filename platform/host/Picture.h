#pragma once
// Picture objects of the component host: a picture loaded from a file's content (the format is
// told by the bytes, not by the file name), with a handle, a type and a size in HIMETRIC.
//
// Types as the forms runtime numbers them: 1 bitmap (BMP, PNG, JPEG, GIF: every raster image that is
// not an icon), 3 icon (ICO, CUR), 4 enhanced metafile. The program cannot read Windows metafiles
// (WMF, EMF): loading one fails with error 481 "Invalid picture", like any content that is no
// picture. A metafile-type picture can still be made in code from a drawing (fromImage with type 4),
// which is how the components' "other picture" paths are exercised.
//
// The handle identifies one loaded picture: copies of a Picture share the handle (the same picture
// object), a picture loaded twice has two handles; 0 is no picture. Sizes: the HIMETRIC size is the
// pixel size at 96 dots per inch, rounded to whole HIMETRIC units (16 pixels give 423).

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace host {

class Picture {
public:
    enum Type { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, EnhancedMetafile = 4 };

    Picture() = default;

    // Loads by content; throws HostError 481 when the bytes are no readable picture. Empty bytes give
    // no picture.
    static Picture fromData(const QByteArray& bytes);
    // Reads a file and loads it by content; throws HostError 53 (file not found) or 481.
    static Picture fromFile(const QString& path);
    // A picture made in code (no file content; saved as PNG, or ICO for an icon).
    static Picture fromImage(const QImage& image, Type type = Bitmap);

    bool isNull() const { return !d_; }
    quintptr handle() const;
    Type type() const { return d_ ? d_->type : None; }
    const QImage& image() const;
    // The file content the picture was loaded from (or its PNG/ICO form for a picture made in code).
    QByteArray data() const { return d_ ? d_->bytes : QByteArray(); }
    int widthHimetric() const { return d_ ? d_->widthHimetric : 0; }
    int heightHimetric() const { return d_ ? d_->heightHimetric : 0; }
    // Saves the picture's content to a file, whole or not at all (sys::SaveFile): false, with the
    // file that stood at `path` as it was, when it cannot be written.
    bool save(const QString& path) const;

    bool operator==(const Picture& o) const { return handle() == o.handle(); }

private:
    struct Data {
        Type type = None;
        QImage image;
        QByteArray bytes;
        int widthHimetric = 0;
        int heightHimetric = 0;
    };
    QSharedPointer<const Data> d_;
};

} // namespace host

Q_DECLARE_METATYPE(host::Picture)

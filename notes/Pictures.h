#pragma once
// Reading and writing the pictures that lie beside the program (logos, the empty picture).

#include <QImage>
#include <QString>
#include <stdexcept>

// A picture file that cannot be written; the message names the file and the cause.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Reads a picture by its content (JPEG, GIF, BMP, PNG...), whatever its file name says; a null
// image when the file is missing or holds no picture.
QImage LoadPicture(const QString& path);

// Writes `picture` as a JPEG file, replacing the file only once the new one is complete. Transparent
// parts are laid on white. Throws PictureError.
void SavePictureAsJpeg(const QImage& picture, const QString& path, int quality = 90);

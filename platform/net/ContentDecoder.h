#pragma once
// Decodes a reply body's content coding as its bytes come, with zlib:
//   gzip (also "x-gzip")  one or more gzip members one after the other; each member's CRC and length
//                         are checked, and the stream may end only where a member ends;
//   deflate               one zlib stream (with its Adler-32 check); nothing may follow it.
// The output is bounded by the caller at every step, so that a small body that unpacks to a great
// deal is decoded only as fast as the reader takes it. Pure: no sockets, no signals.

#include <memory>
#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace net {

class ContentDecoder {
public:
    enum class Coding { Gzip, Deflate };

    // The coding a Content-Encoding element names (matched without regard to case), or nothing for a
    // coding that cannot be decoded here.
    static std::optional<Coding> codingNamed(QByteArrayView name);

    explicit ContentDecoder(Coding coding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // Decodes from the start of `input`, appending at most `maxOutput` bytes to `output`; gives the
    // number of input bytes used (the rest waits for the next call), or -1 when the input is no valid
    // stream of the coding (errorText() says why; the decoder then takes nothing more).
    qsizetype decode(QByteArrayView input, QByteArray& output, qsizetype maxOutput);
    // The stream ended where it may: after a whole gzip member or at the end of the zlib stream.
    bool ended() const { return ended_; }
    bool failed() const { return !error_.isEmpty(); }
    QString errorText() const { return error_; }

private:
    struct Stream;
    void fail(const QString& why);

    Coding coding_;
    std::unique_ptr<Stream> stream_;
    bool ended_ = false;
    QString error_;
};

} // namespace net

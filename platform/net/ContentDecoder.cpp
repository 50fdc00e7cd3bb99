/*
 * Unpacks gzip or zlib data piece by piece through one zlib stream that lives as long as the
 * decoder. Each decode() call lends zlib the caller's input and a stretch of the output array,
 * runs inflate until the room is full or the input gives no more, and clears the pointers before
 * it returns. The end flag and the error text carry over between calls: the first lets a further
 * gzip member start, the second makes every later call return -1.
 */
#include "platform/net/ContentDecoder.h"

#include <limits>
#include <zlib.h>

namespace net {

struct ContentDecoder::Stream {
    z_stream z{};
    bool open = false;
    ~Stream() {
        if (open)
            inflateEnd(&z);
    }
};

std::optional<ContentDecoder::Coding> ContentDecoder::codingNamed(QByteArrayView name) {
    if (name.compare("gzip", Qt::CaseInsensitive) == 0 || name.compare("x-gzip", Qt::CaseInsensitive) == 0)
        return Coding::Gzip;
    if (name.compare("deflate", Qt::CaseInsensitive) == 0)
        return Coding::Deflate;
    return std::nullopt;
}

ContentDecoder::ContentDecoder(Coding coding) : coding_(coding), stream_(std::make_unique<Stream>()) {
    // 16 + the window bits: a gzip wrapper; the window bits alone: a zlib wrapper.
    const int windowBits = coding == Coding::Gzip ? 16 + MAX_WBITS : MAX_WBITS;
    stream_->open = inflateInit2(&stream_->z, windowBits) == Z_OK;
    if (!stream_->open)
        fail(QStringLiteral("The reply's content cannot be unpacked (no memory)"));
}

// Defined here because unique_ptr needs the complete Stream type to delete it.
ContentDecoder::~ContentDecoder() = default;

void ContentDecoder::fail(const QString& why) {
    error_ = why;
}

qsizetype ContentDecoder::decode(QByteArrayView input, QByteArray& output, qsizetype maxOutput) {
    if (failed())
        return -1;
    const qsizetype inputBytes = qMin<qsizetype>(input.size(), std::numeric_limits<uInt>::max());
    const qsizetype room = qBound<qsizetype>(0, maxOutput, std::numeric_limits<uInt>::max());
    const qsizetype start = output.size();
    // Grows by the whole room first so that zlib can write in place; the resize after the loop
    // cuts off what it left unused.
    output.resize(start + room);
    z_stream& z = stream_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.avail_in = static_cast<uInt>(inputBytes);
    z.next_out = reinterpret_cast<Bytef*>(output.data() + start);
    z.avail_out = static_cast<uInt>(room);
    while (z.avail_out > 0) {
        // The end flag is dropped only when more input is at hand, so a body that stops right
        // after a member still counts as ended.
        if (ended_) {
            if (z.avail_in == 0)
                break;
            if (coding_ != Coding::Gzip) {
                fail(QStringLiteral("Bytes follow the end of the reply's deflate content"));
                break;
            }
            // Another gzip member follows the one that ended.
            inflateReset(&z);
            ended_ = false;
        }
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            ended_ = true;
        } else if (result == Z_BUF_ERROR) {
            break; // nothing more can be done until more input comes
        } else if (result != Z_OK) {
            fail(QStringLiteral("The reply's %1 content cannot be unpacked (%2)")
                     .arg(coding_ == Coding::Gzip ? QLatin1String("gzip") : QLatin1String("deflate"),
                          QString::fromLatin1(z.msg ? z.msg : "not a valid stream")));
            break;
        }
    }
    output.resize(start + room - z.avail_out);
    const qsizetype used = inputBytes - z.avail_in;
    z.next_in = z.next_out = nullptr;
    return failed() ? -1 : used;
}

} // namespace net

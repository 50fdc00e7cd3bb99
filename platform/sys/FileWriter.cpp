/*
 * Bytes written to the device gather in one buffer and go to the descriptor through write(), in
 * the order given. The first failure is kept and stops later writes. Call open(), write, then
 * finish(); the destructor writes nothing out, so without finish() buffered bytes are lost.
 */
#include "platform/sys/FileWriter.h"

#include "platform/sys/SystemCause.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace sys {

FileWriter::FileWriter(QFileDevice& file, qint64 bufferSize)
    : file_(file), capacity_(std::max<qint64>(bufferSize, 1)) {}

FileWriter::~FileWriter() = default;

bool FileWriter::open() {
    if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly)) {
        fail(causeText(file_.errorString()));
        return false;
    }
    if (file_.handle() < 0) {
        fail(causeText(EBADF));
        return false;
    }
    buffer_.reserve(capacity_);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void FileWriter::fail(const QString& cause) {
    // An empty cause becomes EIO's text, because ok() takes an empty failed_ for success.
    if (failed_.isEmpty())
        failed_ = cause.isEmpty() ? causeText(EIO) : cause;
    setErrorString(failed_);
}

bool FileWriter::drain() {
    const bool written = put(buffer_.constData(), buffer_.size());
    buffer_.resize(0); // keeps its room
    return written;
}

bool FileWriter::put(const char* at, qint64 left) {
    while (left > 0 && ok()) {
        const ssize_t n = ::write(file_.handle(), at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that took nothing says why; one that took part of the bytes goes on with the rest.
            fail(causeText(n < 0 ? errno : EIO));
            break;
        }
        at += n;
        left -= n;
    }
    return ok();
}

qint64 FileWriter::writeData(const char* data, qint64 size) {
    if (!ok())
        return -1;
    total_ += size;
    // With capacity 65536 and 65000 bytes held, 1000 more send the 65000 out first, then wait in
    // the buffer.
    if (buffer_.size() + size > capacity_ && !drain())
        return -1;
    // The buffer is empty here: a single held byte would have pushed the sum past capacity_ and
    // drained it.
    if (size >= capacity_)
        return put(data, size) ? size : -1;
    buffer_.append(data, size);
    return size;
}

bool FileWriter::finish() {
    if (!drain())
        return false;
    // EINVAL and EROFS come from descriptors that cannot be synced, such as a pipe, and do not
    // count as failures.
    if (::fsync(file_.handle()) != 0 && errno != EINVAL && errno != EROFS)
        fail(causeText(errno));
    return ok();
}

QString writeWhole(QFileDevice& file, const QByteArray& data) {
    FileWriter out(file);
    if (!out.open() || out.write(data) != data.size() || !out.finish())
        return out.cause();
    return {};
}

} // namespace sys

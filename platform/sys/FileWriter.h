#pragma once
// Writing into a file that is open for writing (a file made by WholeFiles, a scratch file), through
// its descriptor, with the cause of a failure as the program's messages name it. Qt's file classes go on
// after a short write (a disk that fills part-way takes part of a block) without an error number and
// call the failure "Unknown error"; this writer writes the rest again, so that the system says why
// (ENOSPC: "diskte yer kalmadı").
//
// A QIODevice, so that text and XML writers (QTextStream, QXmlStreamWriter, QPdfWriter) stream into
// it; it keeps a small buffer of its own and nothing else:
//
//     sys::FileWriter out(file);
//     if (!out.open() || out.write(bytes) != bytes.size() || !out.finish())
//         throw ...(out.cause());

#include <QFileDevice>
#include <QIODevice>

namespace sys {

class FileWriter : public QIODevice {
public:
    // `file` is written through its descriptor; it is opened for writing by open() when it is not
    // open yet, and must outlive the writer.
    explicit FileWriter(QFileDevice& file, qint64 bufferSize = 64 * 1024);
    ~FileWriter() override;

    // Opens `file` (when it is not open) and the writer. False with the cause when it cannot be.
    bool open();
    using QIODevice::open;
    // Writes out what is buffered and makes the file's data durable (fsync). False with the cause
    // when any of what was written did not reach the disk.
    bool finish();
    // True while nothing has failed.
    bool ok() const { return failed_.isEmpty(); }
    // The cause of the first failure, in the program's words ("diskte yer kalmadı"); empty when none.
    QString cause() const { return failed_; }
    // The bytes handed to the writer so far.
    qint64 written() const { return total_; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool drain();
    bool put(const char* data, qint64 size);
    void fail(const QString& cause);

    QFileDevice& file_;
    QByteArray buffer_;
    qint64 capacity_;
    qint64 total_ = 0;
    QString failed_;
};

// Writes `data` whole into `file` (opened when it is not open) through a FileWriter; the cause of a
// failure when it could not be, an empty text when it was.
QString writeWhole(QFileDevice& file, const QByteArray& data);

} // namespace sys

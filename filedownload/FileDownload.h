#pragma once
// FileDownload: the control that fetches one file over HTTP into a local file, in pieces of at most
// 1024 bytes, with a progress bar filling its face; it asks for a file's size and date, cancels,
// resumes by a byte-range request and reports to its host through four events.
//
// Hosts reach it by name through its meta-object (properties, invokable methods, signals as events),
// as a form reaches a control through its dispatch interface; the member order below is the order of
// that interface.
//
// How a download goes:
//   Download        GET; the first reply's "Content-length" and "Last-modified" fill FileSize and
//                   FileDate, "<DownloadtoFile>.part" is created, and the body is written piece by
//                   piece, one ChunkCompleted and one turn of the host's event loop per piece. When
//                   every byte is in, the part file is renamed over DownloadtoFile, DownloadComplete
//                   follows and the bar returns to 0. A reply without a length is written to its end.
//                   A 206 reply is taken only when its range begins the file; its total (not its
//                   length) is the file's size, and the rest is for ResumeDownload. The reply that
//                   begins the part file names its version ("ETag", "Last-Modified").
//   Cancel          stops the request; the part file stays open and the counts stay, no event.
//   ResumeDownload  asks for the rest with "Range: bytes=N-", N being the bytes really in the part
//                   file, and "If-Range" with the version the part file holds: its strong ETag, else
//                   its date when that is a strong validator (at least a second older than the
//                   reply's own "Date"). A part file whose version is named only weakly (a weak ETag,
//                   a date of the second the reply was sent), or whose reply came packed, cannot be
//                   continued without joining another version to it: the resume starts it again
//                   from nothing. A 206 reply whose range starts at N and that names no other version is
//                   appended, never past the range's end; a 200 reply (the whole file, or a changed
//                   one) starts the part file again from its beginning; a 206 reply for any other
//                   range, or whose body is longer than its range, is refused with DownloadBroken(0),
//                   and what it brought is taken back; a 206 reply of another version (other
//                   validators, or another total) is refused with DownloadBroken(0) too, and the
//                   part file, which holds the old version, is given up with that version's size
//                   (the reply's total is the new version's). A 416 reply ("bytes */N") saying the
//                   file has just the N bytes the part file holds completes the download
//                   when the range was asked of the part file's version (named in If-Range by a
//                   strong validator, or of a server that names no version at all) and the reply
//                   names no other version nor contradicts a size known for it; any other 416 is a
//                   failure. With nothing pending it raises DownloadComplete.
//   complete        only when the file is proven whole: its size is known and every byte is in, a
//                   whole-file reply without a length or a size known ended without a failure, or a
//                   resume's 416 reply proved the part file whole (see ResumeDownload). The size is
//                   known from a length or a range's total; the size query before the download or an
//                   earlier reply of it gives the size that a whole-file reply of the same version
//                   must reach, whatever frames its body (a length, chunks or the close): one that
//                   ends short of it breaks, and one that runs past it breaks before a byte past it
//                   is written, and the part file starts again. That size outlives every restart of
//                   the part file for as long as the version is the same (the same strong validator,
//                   or none and nothing that says the file changed); it goes only when the server
//                   says the file changed (another validator, a 206 reply of another total, a 200
//                   reply to If-Range that does not name the version asked for again), and the new
//                   version's size is then taken from that reply. A reset of the connection, and
//                   over TLS a close without the server's close_notify, is never an end (the body
//                   breaks; a resume that finds nothing missing completes it). The end of a range
//                   whose total is "*" is never taken for the file's end. A reply in a content
//                   coding (gzip, deflate) is written unpacked, and is whole only when the transfer
//                   ended it complete, its packed stream whole (its check and length read and
//                   right), whatever size is known; its length counts packed bytes and tells
//                   nothing of the file's size.
//   failures        every failed request, an error status (but a 416 that proves the part file
//                   whole), a reply that ends before its length, and an error while writing raise
//                   DownloadBroken (11 for the request, otherwise the forms runtime's error number)
//                   and restore the screen cursor; a failed size query raises DownloadBroken(11) too.

#include "filedownload/PartFile.h"
#include "platform/host/Control.h"

#include <QString>

namespace net {
class HttpTransfer;
}

namespace korvabel {

class ProgressBar;

class FileDownload : public host::Control {
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{E63DE344-7B48-4C2D-B665-016FB7D9B10B}")
    Q_CLASSINFO("InterfaceID", "{1870E3FD-1FBA-474B-9340-466809F34DC6}")
    Q_CLASSINFO("EventsID", "{AA102E33-A3B9-4ECB-961B-B11B51F74B77}")
    Q_CLASSINFO("TypeLibID", "{19B0AB15-7AFE-4F5D-9802-A8FBD2DED958}")
    Q_CLASSINFO("TypeLib", "Korvabel")

    // Public fields.
    Q_PROPERTY(int Mode READ Mode WRITE setMode)
    Q_PROPERTY(int RetryCount READ RetryCount WRITE setRetryCount)
    Q_PROPERTY(int ChunkSize READ ChunkSize WRITE setChunkSize)
    // Properties.
    Q_PROPERTY(int Align READ Align WRITE setAlign)
    Q_PROPERTY(int Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(int Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(QString Password READ Password WRITE setPassword)
    Q_PROPERTY(int RemotePort READ RemotePort WRITE setRemotePort)
    Q_PROPERTY(int Scrolling READ Scrolling WRITE setScrolling)
    Q_PROPERTY(bool StillExecuting READ StillExecuting WRITE setStillExecuting)
    Q_PROPERTY(QString URL READ URL WRITE setURL)
    Q_PROPERTY(int RequestTimeout READ RequestTimeout WRITE setRequestTimeout)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(QString UserName READ UserName WRITE setUserName)
    Q_PROPERTY(QString DownloadtoFile READ DownloadtoFile WRITE setDownloadtoFile)
    Q_PROPERTY(double FileDate READ FileDate WRITE setFileDate)
    Q_PROPERTY(int FileSize READ FileSize WRITE setFileSize)
    Q_PROPERTY(int DownloadedSize READ DownloadedSize WRITE setDownloadedSize)

public:
    // Values of Mode.
    enum : int { Idle = 0, Started = 1, Resumed = 2, Cancelled = 4 };
    static constexpr int kPieceBytes = 1024;
    // Codes of DownloadBroken besides the forms runtime's error numbers.
    static constexpr int kBrokenRequestFailed = 11; // the request failed or its reply ended early
    static constexpr int kBrokenFileMismatch = 0;   // the file and the count disagreed; resume from the file

    explicit FileDownload(QWidget* parent = nullptr);
    ~FileDownload() override;

    // host::Control
    void initProperties() override;
    void readProperties(const host::PropertyBag& bag) override;
    void writeProperties(host::PropertyBag& bag) const override;

    // Public fields. Mode 4 or more stops a running download before its next piece.
    int Mode() const { return mode_; }
    void setMode(int value);
    int RetryCount() const { return retryCount_; }
    void setRetryCount(int value);
    int ChunkSize() const { return chunkSize_; }
    void setChunkSize(int value);

    // Pass-through properties (progress bar, transfer).
    int Align() const;
    void setAlign(int value);
    int Appearance() const;
    void setAppearance(int value);
    int BorderStyle() const;
    void setBorderStyle(int value);
    int Orientation() const;
    void setOrientation(int value);
    QString Password() const;
    void setPassword(const QString& value);
    int RemotePort() const;
    void setRemotePort(int value);
    int Scrolling() const;
    void setScrolling(int value);
    bool StillExecuting() const;
    void setStillExecuting(bool value); // refused: read-only
    QString URL() const;
    void setURL(const QString& value);
    int RequestTimeout() const;
    void setRequestTimeout(int value);
    int MousePointer() const;
    void setMousePointer(int value);
    QString UserName() const;
    void setUserName(const QString& value);

    // The control's own properties.
    QString DownloadtoFile() const { return downloadtoFile_; }
    void setDownloadtoFile(const QString& value);
    double FileDate() const { return fileDate_; } // OLE date, local time; 0 when the server gave none
    void setFileDate(double value);               // refused: read-only
    int FileSize() const;                         // kilobytes, rounded half to even
    void setFileSize(int value);                  // refused: read-only
    int DownloadedSize() const;                   // kilobytes, rounded half to even
    void setDownloadedSize(int value);            // refused: read-only

    // Methods; each returns at once and the work goes on as replies arrive. An error starting the
    // request is the method's error (HostError): 70 for credentials over plain http, 5 for anything
    // else (an address that is not http or https, a request still running).
    Q_INVOKABLE void Getinfo();
    Q_INVOKABLE void Download();
    Q_INVOKABLE void ResumeDownload();
    Q_INVOKABLE void Cancel();

    // State the host does not see through the interface.
    qint32 fileSizeBytes() const { return fileSizeBytes_; }
    qint32 downloadedBytes() const { return downloadedBytes_; }
    int fileNumber() const { return fileNumber_; }
    QString requestVerb() const { return requestVerb_; }
    int progressValue() const;

signals:
    void GetinfoCompleted();
    void DownloadComplete();
    void DownloadBroken(int ErrCode);
    void ChunkCompleted();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Inet1_StateChanged(int state);
    void ProcessResponse();
    void processSizeReply();
    // What names one version of the remote file: a reply's validators as given.
    struct FileVersion {
        QString etag;
        QString lastModified;
        QString date;       // the reply's own "Date", which tells whether lastModified is strong
        bool coded = false; // the reply came in a content coding and was unpacked
        bool strongEtag() const { return !etag.isEmpty() && !etag.startsWith(QLatin1String("W/")); }
        // The file had not changed for a second when the reply was sent: no other version can carry
        // the same date.
        bool strongDate() const;
        // The validator a resume names in "If-Range": the strong ETag, else a strong date; empty for
        // none.
        QString ifRange() const;
        // An ETag or a date names the version, strongly or weakly.
        bool named() const;
        // The part file that holds this version may be continued by a range: the version is named by
        // a strong validator, or by none at all (the server then tells its versions apart by
        // nothing), and the bytes on disk are the file's own, not unpacked from another encoding.
        bool resumable() const;
        // A validator that both give differs.
        bool differsFrom(const FileVersion& other) const;
        // This version's validators, and the other's where this one gives none.
        FileVersion joinedWith(const FileVersion& other) const;
        // A part of the file continues this version: nothing differs, and this version's strong
        // ETag is given again (a 206 reply carries the ETag a whole reply would).
        bool continuedBy(const FileVersion& part) const;
    };
    FileVersion replyVersion() const;
    void takeEarlierSize(qint32 size, bool known, const FileVersion& version);
    void forgetSize();
    void restartPartFile();
    void giveUpVersion(qint64 newTotal);
    // A 206 reply's "Content-Range", valid when it begins where the request asked and its body is
    // no longer than the range.
    struct PartialReply {
        bool valid = false;
        qint64 first = -1;
        qint64 last = -1;
        qint64 total = -1; // -1 for "*"
    };
    bool beginDownloadReply();
    bool beginResumedReply();
    bool resumeFoundNothingMissing() const;
    PartialReply readPartialReply(qint64 asked) const;
    int takeFileSize(const PartialReply& range);
    int readReplyHeaders();
    void step(quint64 serial);
    bool writePiece(const QByteArray& piece);
    void afterLoop();
    void completeDownload();
    void stopWithError(int errCode);
    void breakWithMismatch();
    void startRequest(const QByteArray& verb, const QByteArray& extraHeaders = {});
    void endLoop();
    void syncCountWithFile();
    void showWaitCursor();
    void restoreCursor();
    static int roundHalfEven(double value);

    net::HttpTransfer* Inet1;
    ProgressBar* ProgressBar1;

    // Control state.
    QString downloadtoFile_;
    double fileDate_ = 0;
    qint32 fileSizeBytes_ = 0;
    qint32 downloadedBytes_ = 0;
    qint16 fileNumber_ = 0;
    QString requestVerb_;
    quint8 mode_ = Idle;
    qint16 retryCount_ = 0;
    qint16 chunkSize_ = 0;

    PartFile file_;
    bool sizeKnown_ = false; // the reply gave a length (else the body is written to its end)
    // The size came from the size query or an earlier reply, not from this reply's own framing.
    bool sizeFromEarlier_ = false;
    // The version whose size is known, as every answer that gave or kept that size named it; the size
    // outlives a restart of the part file and goes only when the server says the file changed.
    FileVersion sizeVersion_;
    bool codedBody_ = false; // the reply being written came in a content coding and is unpacked
    FileVersion version_;    // of the reply that began the part file
    // The last size query's answer, for the download that follows it: its size (-1 for none), the
    // version it named and the address it was asked of.
    qint64 queriedSize_ = -1;
    FileVersion queriedVersion_;
    QString queriedUrl_;
    // The byte range a 206 reply to a resume stated, [rangeStart_, rangeEnd_); rangeEnd_ -1 for a
    // reply that is no range.
    qint64 rangeStart_ = 0;
    qint64 rangeEnd_ = -1;

    // The piece loop: one request's body, one piece per turn of the event loop.
    quint64 serial_ = 0;         // changes whenever a request starts or is cancelled
    bool looping_ = false;       // a download reply's body is being written
    bool havePiece_ = false;     // piece_ was read and not yet written (empty: the body ended)
    bool chunkEventDue_ = false; // a piece was written; ChunkCompleted follows once the next is read
    bool continuationQueued_ = false;
    bool inStep_ = false;
    QByteArray piece_;
    bool waitCursor_ = false;
};

} // namespace korvabel

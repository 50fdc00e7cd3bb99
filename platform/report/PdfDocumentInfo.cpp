/*
 * Rewrites a PDF with a new author and subject through qpdf, streaming the result to a callback.
 * The input is read through a duplicate of the caller's descriptor, the information dictionary is
 * changed in memory, and QPDFWriter then pushes the output through CallbackPipeline. System errors
 * that qpdf reports while reading or writing become std::system_error; its other exceptions pass
 * through.
 */
#include "platform/report/PdfDocumentInfo.h"

#include <cerrno>
#include <cstdio>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>
#include <system_error>
#include <unistd.h>

namespace report {

namespace {

// Hands what the PDF rewriter writes on.
class CallbackPipeline : public Pipeline {
public:
    explicit CallbackPipeline(const std::function<void(const unsigned char*, size_t)>& write)
        : Pipeline("PDF", nullptr), write_(write) {}
    void write(unsigned char const* data, size_t length) override { write_(data, length); }
    void finish() override {}

private:
    // Held by reference, so the function must outlive the pipeline.
    const std::function<void(const unsigned char*, size_t)>& write_;
};

} // namespace

void writePdfWithInformation(int fd, const std::string& author, const std::string& subject,
                             const std::function<void(const unsigned char*, size_t)>& write) {
    // qpdf closes the FILE it is given, so it gets a duplicate; both descriptors share one file
    // offset, so reading moves the caller's too.
    const int own = ::dup(fd);
    FILE* file = own < 0 ? nullptr : ::fdopen(own, "rb");
    if (!file) {
        // Saved first, because close() may change errno.
        const int error = errno;
        if (own >= 0)
            ::close(own);
        throw std::system_error(error, std::generic_category());
    }
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    try {
        pdf.processFile("PDF", file, true); // the PDF closes the file
    } catch (const QPDFSystemError& error) {
        throw std::system_error(error.getErrno(), std::generic_category());
    }
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // A PDF without this dictionary gets a new one; an existing one is changed in place, which
    // keeps its other keys.
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(author));
    info.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(subject));
    CallbackPipeline pipeline(write);
    QPDFWriter writer(pdf);
    writer.setDecodeLevel(qpdf_dl_none); // the pages' streams go out as they were drawn
    writer.setOutputPipeline(&pipeline);
    try {
        writer.write();
    } catch (const QPDFSystemError& error) {
        throw std::system_error(error.getErrno(), std::generic_category());
    }
}

} // namespace report

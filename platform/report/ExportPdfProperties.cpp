/*
 * Copies a finished PDF through qpdf while changing two entries of its document information.
 * QPDFWriter accepts only a Pipeline as its target, so SinkPipeline passes its output on to the
 * caller's function.
 */
#include "platform/report/ExportPdfProperties.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace report {

namespace {

// Hands what the writer writes to the sink.
class SinkPipeline : public Pipeline {
public:
    explicit SinkPipeline(const std::function<void(const unsigned char*, std::size_t)>& sink)
        : Pipeline("PDF", nullptr), sink_(sink) {}
    void write(unsigned char const* data, size_t length) override { sink_(data, length); }
    void finish() override {}

private:
    // Held by reference, so the caller's function must outlive the pipeline; here both last until
    // write() returns.
    const std::function<void(const unsigned char*, std::size_t)>& sink_;
};

} // namespace

void rewriteWithDocumentInformation(const std::string& drawnFile, const std::string& author,
                                    const std::string& subject,
                                    const std::function<void(const unsigned char*, std::size_t)>& sink) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(drawnFile.c_str());
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // A PDF need not have this dictionary. A missing one is created and hung into the trailer; an
    // existing one is changed in place, keeping its other entries.
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(author));
    info.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(subject));
    SinkPipeline pipeline(sink);
    QPDFWriter writer(pdf);
    writer.setDecodeLevel(qpdf_dl_none); // the pages' streams go out as they were drawn
    writer.setOutputPipeline(&pipeline);
    writer.write();
}

} // namespace report

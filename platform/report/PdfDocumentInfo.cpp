#include "platform/report/PdfDocumentInfo.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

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
    const std::function<void(const unsigned char*, size_t)>& write_;
};

} // namespace

void writePdfWithInformation(const std::string& file, const std::string& author, const std::string& subject,
                             const std::function<void(const unsigned char*, size_t)>& write) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.c_str());
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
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
    writer.write();
}

} // namespace report

#pragma once
// The document information of a PDF export (the properties readers show: author, subject), which
// the PDF painter has no setting for, set by rewriting the drawn PDF with qpdf: read from its file
// and written out as it goes, so that the PDF is never held in memory whole.
//
// Kept apart from the rest of the engine: qpdf's headers are compiled in C++17 (their JSON classes
// do not build under every compiler's C++20), so this header holds nothing of qpdf nor of C++20.

#include <cstddef>
#include <functional>
#include <string>

namespace report {

// Reads the PDF file `drawnFile`, sets /Author and /Subject (UTF-8) in its document information and
// hands the rewritten PDF to `sink` piece by piece; the page streams go out as they were drawn.
// Throws std::exception (qpdf's, or what `sink` throws) when the file cannot be read or written.
void rewriteWithDocumentInformation(const std::string& drawnFile, const std::string& author,
                                    const std::string& subject,
                                    const std::function<void(const unsigned char*, std::size_t)>& sink);

} // namespace report

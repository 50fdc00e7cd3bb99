#pragma once
// A PDF's document information, written with qpdf. This unit is built as C++17 and its header
// holds no qpdf: qpdf's headers do not build as C++20 with every compiler (clang 14 with the GNU
// standard library stops in qpdf's JSON.hh).

#include <cstddef>
#include <functional>
#include <string>

namespace report {

// Reads the PDF file open as `fd` (from its start; the descriptor stays open) and writes it again with
// `author` and `subject` (UTF-8) in its document information, beside the title and the creator it
// holds, its pages' streams as they were; hands what it writes to `write`, piece by piece, the first
// only once the PDF was read. The PDF is read from its file as it is written, never held whole. Throws
// std::system_error with the errno when the file cannot be read, another std::exception when it is no
// PDF it can read (what `write` throws passes through).
void writePdfWithInformation(int fd, const std::string& author, const std::string& subject,
                             const std::function<void(const unsigned char*, size_t)>& write);

} // namespace report

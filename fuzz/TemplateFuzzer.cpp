// A template file: whatever it holds, it is read or refused with a TemplateError; a template that
// reads is written and reads back.

#include "fuzz/ReportInputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    report_fuzz::readTemplateInput(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}

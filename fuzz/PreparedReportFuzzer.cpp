// A prepared-report file: read or refused with a TemplateError naming what is wrong; one that
// reads is written and reads back.

#include "fuzz/ReportInputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    report_fuzz::readPreparedInput(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}

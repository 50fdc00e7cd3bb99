// An expression text: parsed and evaluated, or refused with an ExpressionError (an arithmetic
// overflow among them); never undefined behaviour.

#include "fuzz/ReportInputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    report_fuzz::evaluateExpressionInput(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}

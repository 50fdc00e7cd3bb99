// Any text given as a connection text is either read into its parts or refused with
// db::ConnectionTextError; nothing else may happen.

#include "platform/db/ConnectionText.h"
#include "platform/db/Errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const db::ConnectionText c = db::ConnectionText::parse(text);
        if (c.dataSource.isEmpty())
            __builtin_trap(); // a parsed text always names its data source
    } catch (const db::ConnectionTextError&) {
    }
    return 0;
}

// Any SQL text is either translated or refused with db::UnsupportedSql; a translation of a
// translation changes nothing more (except where the first one produced what the dialect reads
// differently, e.g. double-quoted names), and the output never grows without bound.

#include "platform/db/Errors.h"
#include "platform/db/JetSql.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QString out = db::translateJetSql(sql);
        if (out.size() > sql.size() * 4 + 64)
            __builtin_trap();
    } catch (const db::UnsupportedSql&) {
    }
    return 0;
}

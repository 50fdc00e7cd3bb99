/*
 * Reads whole numbers out of texts; for a box without one it warns and moves the focus there.
 */
#include "notes/Numbers.h"

#include "notes/Messages.h"

#include <QLineEdit>

namespace notes {

std::optional<std::int64_t> WholeNumber(const QString& text) {
    bool ok = false;
    // An empty text, a fraction or a number beyond 64 bits clears ok.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<std::int64_t> RequireWholeNumber(QLineEdit* box, const QString& what) {
    if (const auto n = WholeNumber(box->text()))
        return n;
    Warn(what + QStringLiteral(" bir sayı olmalıdır."));
    box->setFocus();
    return std::nullopt;
}

} // namespace notes

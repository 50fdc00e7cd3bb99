#pragma once
// The whole numbers the note windows' boxes hold (keys, tracking and collection numbers).

#include <cstdint>
#include <optional>
#include <QString>

class QLineEdit;

namespace notes {

// The whole number a box or cell holds ("58", " 58 "); nothing for any other text.
std::optional<std::int64_t> WholeNumber(const QString& text);

// The whole number in `box`; otherwise warns "<what> bir sayı olmalıdır.", puts the focus into the
// box and gives nothing.
std::optional<std::int64_t> RequireWholeNumber(QLineEdit* box, const QString& what);

} // namespace notes

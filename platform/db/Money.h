#pragma once
// Exact money amounts: a 64-bit count of ten-thousandths, as a Currency column holds them.

#include <compare>
#include <cstdint>
#include <optional>
#include <QString>

namespace db {

// `units` divided by `step` (above 0), rounded to a whole number, exactly whatever its size: an exact
// half goes to the even neighbour when `halfEven`, away from zero otherwise.
std::int64_t roundUnits(std::int64_t units, std::int64_t step, bool halfEven);

class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { return Money(tenThousandths); }
    // Throws std::range_error when the amount does not fit (beyond about 922 trillion).
    static Money fromWhole(std::int64_t lira);
    // Rounds to the nearest ten-thousandth (halves away from zero). Throws std::range_error when the
    // value is not finite or does not fit.
    static Money fromDouble(double value);
    // Parses "1234.5", "1234,5", "1.234,56", "-12" and the like. A text with a comma takes the comma
    // as the decimal sign and dots as thousands separators; otherwise a dot is the decimal sign.
    // Blanks and a trailing "TL" are ignored. More than four decimals are rounded.
    static std::optional<Money> parse(QStringView text);

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return static_cast<double>(units_) / Scale; }
    // The amount rounded to `decimals` (0 to 4), an exact half going to the even neighbour: the one
    // rounding of an amount that is shown, printed or written in words, so that a note's figures
    // and its words name the same kuruş (1.250,125 is 1.250,12; 1.250,135 is 1.250,14). Throws
    // std::range_error when the rounded amount does not fit.
    Money rounded(int decimals) const;
    // The amount in whole hundredths (kuruş), rounded as `rounded(2)`; never out of range.
    std::int64_t hundredths() const;

    // Plain form for storage and SQL: "-1234.5", no thousands separators, no trailing zeros.
    QString toPlainString() const;
    // Turkish display form with two decimals, rounded as `rounded(2)`: "1.234,56".
    QString toTurkishString() const;

    constexpr Money operator+(Money o) const { return Money(units_ + o.units_); }
    constexpr Money operator-(Money o) const { return Money(units_ - o.units_); }
    constexpr Money operator-() const { return Money(-units_); }
    Money& operator+=(Money o) {
        units_ += o.units_;
        return *this;
    }
    Money& operator-=(Money o) {
        units_ -= o.units_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t u) : units_(u) {}
    std::int64_t units_ = 0;
};

} // namespace db

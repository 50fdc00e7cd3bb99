#pragma once
// Decimal rounding of doubles as the program has always rounded: amounts before they are written in
// words, and the date picker's centring.

#include <cstdint>

// Rounds to `digits` decimals after pre-rounding to 7 decimals (halves away from zero); then halves
// go to the even neighbour when `bankers` is true, away from zero otherwise.
double DecimalRound(double value, std::int32_t digits, bool bankers);

// One rounding step without the pre-rounding.
double DecimalRoundStep(double value, std::int32_t digits, bool bankers);

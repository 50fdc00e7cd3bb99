#pragma once
// The program's rounding, in one place. Where a value lies exactly halfway between its two
// neighbours, the caller says which way it goes: `bankers` true sends it to the even neighbour,
// false away from zero. The rules the program keeps:
// - an exact amount shown, printed or written in words is rounded to the kuruş with halves to the
//   even neighbour, on its exact ten-thousandths (db::Money::hundredths, whose figures and words
//   thus always name the same kuruş);
// - an amount written in words from a double is rounded to the kuruş with halves to the even
//   neighbour, after a pre-rounding to 7 decimals with halves away from zero (DecimalRound(amount,
//   2, true)), and each group of three digits of the words is taken with halves to the even
//   neighbour (DecimalRoundStep(group, 0, true));
// - a series of notes divides its total rounded to the kuruş with halves away from zero
//   (db::roundUnits(total, 100, false) on exact ten-thousandths).

#include <cstdint>

// Rounds to `digits` decimals after pre-rounding to 7 decimals (halves away from zero); then halves
// go to the even neighbour when `bankers` is true, away from zero otherwise.
double DecimalRound(double value, std::int32_t digits, bool bankers);

// One rounding step without the pre-rounding.
double DecimalRoundStep(double value, std::int32_t digits, bool bankers);

#pragma once
// Money amounts in Turkish words as notes, receipts and contracts print them. Their rounding is the
// program's (app/Rounding.h).

#include "app/Rounding.h"
#include "platform/db/Money.h"

#include <QString>

// The amount in words: the lira part run together followed by ".TL", then, when there are kuruş,
// one blank, the kuruş in words and ".Kr" ("BinİkiYüzElli.TL Elli.Kr", " Elli.Kr", "" for 0). The
// amount is first rounded to two decimals, halves to even. A negative amount is written as "Eksi"
// followed by the words of its magnitude; amounts of 10^18 and more, and values that are not
// finite, give the empty text.
QString AmountInWords(double amount);

// The amount in words naming its currency `currency`, a code as stored ("TL", "USD", "EUR"). The
// Turkish lira (notes::IsTurkishLira) is written as AmountInWords(amount) writes it. Any other
// currency: the whole part in words followed by "." and the code (notes::CurrencyCode), then, when
// there are hundredths, one
// blank, the hundredths in words followed by "/100." and the code: 500 USD "BeşYüz.USD", 1.250,50 EUR
// "BinİkiYüzElli.EUR Elli/100.EUR", 0,29 USD " YirmiDokuz/100.USD". Rounding, negative amounts and
// limits as for AmountInWords(amount).
QString AmountInWords(double amount, const QString& currency);

// The same for an exact amount, on its exact ten-thousandths: rounded to the kuruş (the hundredth)
// as its figures are shown (db::Money::hundredths: halves to the even neighbour), whatever its size.
QString AmountInWords(db::Money amount, const QString& currency);

// A whole number from 0 to below 10^18 in Turkish words ("Bin", "BirMilyon", "" for 0). The value
// may carry rounding noise; each group of three digits is rounded to the nearest whole number.
QString NumberInWords(double value);

namespace notes {

// Where the words of an amount stand, each place with its padding.
enum class WordsPlace {
    Stored,   // beside a note's or a collection's amount in its table: two blanks before, one after
    Contract, // in a contract's amount row: one blank before and after
    Preview,  // on the note preview's line: "# " before, " #" after
};

// The exact amount in words naming its currency (AmountInWords), padded as `place` pads it.
QString PaddedWords(db::Money amount, const QString& currency, WordsPlace place);

} // namespace notes

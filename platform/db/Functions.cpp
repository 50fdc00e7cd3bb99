// SQL functions and the collation that every connection of the program registers.

#include "platform/db/ConnectionImpl.h"
#include "platform/db/TurkishText.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace db {
namespace {

// sqlite3_value_text() must run first: it may convert the value to UTF-8, and
// sqlite3_value_bytes() then gives the length of that form. The view borrows SQLite's buffer, so
// it must not outlive the SQL function's call; NULL gives an empty view.
std::string_view textOf(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

int collateTurkish(void*, int aLen, const void* a, int bLen, const void* b) {
    return turkish::compare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(aLen)),
                            std::string_view(static_cast<const char*>(b), static_cast<size_t>(bLen)));
}

// like(pattern, text [, escape]): the arguments come in this order for "text LIKE pattern".
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL ||
        (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const std::string_view e = textOf(argv[2]);
        const QString es = QString::fromUtf8(e.data(), static_cast<qsizetype>(e.size()));
        const QList<uint> ucs = es.toUcs4();
        // Counting in UCS-4 lets a character that takes two UTF-16 units pass as one; an empty
        // ESCAPE or one of two characters is an error.
        if (ucs.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE ifadesi tek bir karakter olmalı", -1);
            return;
        }
        escape = ucs.front();
    }
    sqlite3_result_int(ctx, turkish::like(textOf(argv[0]), textOf(argv[1]), escape) ? 1 : 0);
}

// Exact sums. Integers add exactly as integers; anything with a fraction adds as whole
// ten-thousandths (the precision of a Currency amount), so that a total of money never drifts the
// way adding doubles one by one does.
struct SumState {
    // SQLite hands out this state as zeroed memory and no constructor runs, so all-zero must
    // remain a valid empty sum; a new field cannot rely on another start value.
    std::int64_t integerSum = 0;
    std::int64_t units = 0; // ten-thousandths
    double fallback = 0.0;  // plain double sum, used only if the exact sums would overflow
    std::int64_t count = 0;
    bool anyFraction = false;
    bool integerOverflow = false;
    bool unitsOverflow = false;
};

// Adds a value to the sums (sign +1) or takes it out again (sign -1, for a moving window frame).
void accumulate(SumState& s, sqlite3_value* value, int sign) {
    // Text that reads as a number is taken as that number, so '12' goes the integer way; other
    // text goes the way of fractions.
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_NULL)
        return;
    s.count += sign;
    // Returns true on overflow. Subtracting has its own builtin because negating the smallest
    // int64 would itself overflow.
    const auto add = [sign](std::int64_t& sum, std::int64_t v) {
        return sign > 0 ? __builtin_add_overflow(sum, v, &sum) : __builtin_sub_overflow(sum, v, &sum);
    };
    if (type == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_value_int64(value);
        s.integerOverflow |= add(s.integerSum, v);
        std::int64_t scaled = 0;
        // Integers go into both sums, since a fraction may still follow: 2 and then 0.5 give 20000
        // + 5000 = 25000 units, or 2.5. A failed multiplication leaves units untouched, as "||"
        // stops there.
        s.unitsOverflow |= __builtin_mul_overflow(v, std::int64_t{10000}, &scaled) || add(s.units, scaled);
        s.fallback += sign * static_cast<double>(v);
    } else {
        const double v = sqlite3_value_double(value);
        s.anyFraction = true;
        // Each value is rounded to four decimals before it is added: 0.1 and 0.2 become 1000 and
        // 2000 units. The bound 9.0e18 lies below the int64 limit of about 9.22e18, so llround()
        // stays in range; 1e15 scales to 1e19 and switches the result to the plain sum.
        const double scaled = v * 10000.0;
        if (!std::isfinite(scaled) || std::fabs(scaled) > 9.0e18)
            s.unitsOverflow = true;
        else
            s.unitsOverflow |= add(s.units, std::llround(scaled));
        s.fallback += sign * v;
    }
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    accumulate(*s, argv[0], +1);
}

void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    accumulate(*s, argv[0], -1);
}

double exactDouble(const SumState& s) {
    return s.unitsOverflow ? s.fallback : static_cast<double>(s.units) / 10000.0;
}

// Serves as both the final result and the running result of a window, so it must not change the
// state. Size 0 asks for the context without creating it: null means that no row was added.
void sumResult(sqlite3_context* ctx) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (!s->anyFraction) {
        if (s->integerOverflow)
            return sqlite3_result_error(ctx, "toplam, tam sayı sınırını aştı", -1);
        return sqlite3_result_int64(ctx, s->integerSum);
    }
    sqlite3_result_double(ctx, exactDouble(*s));
}

// Unlike sum(), gives 0.0 for no values, and a double instead of an error where the integers
// overflow.
void totalResult(sqlite3_context* ctx) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_double(ctx, 0.0);
    if (!s->anyFraction && !s->integerOverflow)
        return sqlite3_result_double(ctx, static_cast<double>(s->integerSum));
    sqlite3_result_double(ctx, exactDouble(*s));
}

} // namespace

void registerFunctions(sqlite3* db) {
    const int text = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_collation_v2(db, "TRNOCASE", SQLITE_UTF8, nullptr, collateTurkish, nullptr);
    // Replacing like() changes the LIKE operator itself; with ESCAPE it passes three arguments, so
    // both counts are registered.
    sqlite3_create_function_v2(db, "like", 2, text, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, text, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_window_function(db, "sum", 1, text, nullptr, sumStep, sumResult, sumResult, sumInverse,
                                   nullptr);
    sqlite3_create_window_function(db, "total", 1, text, nullptr, sumStep, totalResult, totalResult,
                                   sumInverse, nullptr);
}

} // namespace db

/*
 * Parses the small expression language of report templates into a tree of nodes and evaluates that
 * tree against values supplied by an EvalContext. Expression::parse runs a recursive-descent
 * Parser that puts nodes, aggregate calls and flags into one Data object; evaluate then walks the
 * tree, asking the context for fields, names and aggregate results. Operators and functions
 * convert their operands through toNumber, truth and formatValue, so the types of the values
 * decide what an operator does. TextTemplate cuts a text with bracketed expressions into segments.
 * Whole numbers and amounts that do not fit raise ArithmeticOverflow instead of wrapping.
 */
#include "platform/report/Expression.h"

#include "platform/db/Errors.h"
#include "platform/db/TurkishText.h"

#include <cmath>
#include <deque>
#include <QLocale>
#include <stdexcept>

namespace report {

// One node of the parsed tree; `kind` decides which of the other fields carry meaning. Child
// pointers lead into the node deque of the same Data and own nothing, so a node must not be used
// after that Data is gone.
struct Node {
    enum Kind { Literal, Field, Name, Negate, Not, Binary, Call, Aggregate } kind = Literal;
    db::Value value; // Literal
    QString first;   // Field: dataset; Name: the name; Call: the function
    QString second;  // Field: field name
    QString op;      // Binary: the operator (upper case for words)
    // Operands in written order. For an aggregate these are the value arguments only, because
    // parseCall takes the band name off the end.
    std::vector<const Node*> args;
    AggregateFunction aggregate = AggregateFunction::Sum;
    const QString* expression = nullptr; // the text of the expression the node belongs to
};

struct Expression::Data {
    // The nodes point at this string for their overflow messages and the parser reads it through a
    // view, so it must stay unchanged once parsing starts.
    QString source;
    // A deque, because appending to it never moves existing elements: the parser holds Node
    // references and child pointers while it adds more nodes, and a growing vector would leave
    // them dangling.
    std::deque<Node> nodes;
    std::vector<AggregateCall> aggregates;
    bool totalPages = false;
};

namespace {

// Limit on the parser's recursion, counted in parseOr, parseNot and parseUnary. A pair of
// parentheses passes through all three, so a number in 32 nested pairs reaches 99 and parses,
// while a 33rd pair exceeds 100 and is refused.
constexpr int MaxDepth = 100;

const QLocale& turkish() {
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

struct FunctionInfo {
    const char* name;
    int minArgs, maxArgs;
};
// The counts include an aggregate's band name: SUM(x, Band) has two arguments and COUNT(Band) one.
// A name added here must also be handled in parseCall or callFunction, otherwise it parses but
// throws when evaluated.
const FunctionInfo Functions[] = {
    {"SUM", 1, 2},        {"COUNT", 0, 1},        {"MIN", 1, 2},   {"JOIN", 2, 3}, {"MAX", 1, 2},
    {"IIF", 3, 3},        {"UPPER", 1, 1},        {"LOWER", 1, 1}, {"TRIM", 1, 1}, {"FORMATMONEY", 1, 1},
    {"FORMATDATE", 1, 2}, {"FORMATNUMBER", 2, 2}, {"ROUND", 2, 2}, {"REPLACE", 3, 3}};

// Recursive descent with a method for each precedence level, from loosest to tightest: OR, AND,
// NOT, comparison, + and -, then * / MOD DIV, sign, and primary. `pos_` only moves forward; a
// token test that does not match skips blanks at most, so the alternatives can be tried one after
// another.
class Parser {
public:
    Parser(QStringView text, Expression::Data& data) : s_(text), d_(data) {}

    // A blank text gives a null root, which evaluate turns into Null. Text left over after a
    // complete expression is an error; this is also what rejects a chained comparison such as a <
    // b < c, at its second <.
    const Node* parseAll() {
        skip();
        if (pos_ >= s_.size())
            return nullptr;
        const Node* n = parseOr();
        skip();
        if (pos_ < s_.size())
            fail(QStringLiteral("beklenmeyen \"%1\"").arg(s_.mid(pos_, 1).toString()));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) const {
        throw ExpressionError(
            QStringLiteral("\"%1\" ifadesi, %2. karakter: %3").arg(s_.toString()).arg(pos_ + 1).arg(what));
    }
    void skip() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    bool peek(QStringView t) {
        skip();
        return s_.mid(pos_).startsWith(t);
    }
    bool accept(QStringView t) {
        if (!peek(t))
            return false;
        pos_ += t.size();
        return true;
    }
    // A word operator (AND, OR, NOT, MOD, DIV), not the start of a longer identifier.
    bool acceptWord(const char* word) {
        skip();
        const QLatin1String w(word);
        if (pos_ + w.size() > s_.size() || !sameWord(s_.mid(pos_, w.size()), w))
            return false;
        if (pos_ + w.size() < s_.size() && isIdentChar(s_[pos_ + w.size()]))
            return false;
        pos_ += w.size();
        return true;
    }
    static bool sameWord(QStringView a, QLatin1String b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
    static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    Node& make(Node::Kind kind) {
        d_.nodes.emplace_back();
        d_.nodes.back().kind = kind;
        d_.nodes.back().expression = &d_.source;
        return d_.nodes.back();
    }
    // Holds one level of recursion for as long as the guard lives. If the constructor throws, the
    // destructor does not run and the count stays raised, which does no harm because the error
    // ends the whole parse.
    struct Depth {
        Depth(Parser& p) : p_(p) {
            if (++p_.depth_ > MaxDepth)
                p_.fail(QStringLiteral("ifade çok derin"));
        }
        ~Depth() { --p_.depth_; }
        Parser& p_;
    };

    const Node* binary(const QString& op, const Node* l, const Node* r) {
        Node& n = make(Node::Binary);
        n.op = op;
        n.args = {l, r};
        return &n;
    }
    const Node* parseOr() {
        Depth guard(*this);
        const Node* l = parseAnd();
        while (acceptWord("OR"))
            l = binary(QStringLiteral("OR"), l, parseAnd());
        return l;
    }
    const Node* parseAnd() {
        const Node* l = parseNot();
        while (acceptWord("AND"))
            l = binary(QStringLiteral("AND"), l, parseNot());
        return l;
    }
    // NOT binds more loosely than a comparison, so NOT a = b means NOT (a = b). The call to itself
    // allows NOT NOT a.
    const Node* parseNot() {
        Depth guard(*this);
        if (acceptWord("NOT")) {
            Node& n = make(Node::Not);
            n.args = {parseNot()};
            return &n;
        }
        return parseCompare();
    }
    const Node* parseCompare() {
        const Node* l = parseAdd();
        // The two-character operators come first; otherwise <= would be read as < and the right
        // operand would start at the =.
        for (const char16_t* op : {u"<>", u"<=", u">=", u"=", u"<", u">"})
            if (accept(QStringView(op)))
                return binary(QString::fromUtf16(op), l, parseAdd());
        return l;
    }
    // Each finished pair becomes the left operand of the next, so operators of one level group
    // from the left: 10 - 4 - 3 is (10 - 4) - 3 = 3. The other loops of this kind work the same
    // way.
    const Node* parseAdd() {
        const Node* l = parseMul();
        for (;;) {
            if (accept(u"+"))
                l = binary(QStringLiteral("+"), l, parseMul());
            else if (accept(u"-"))
                l = binary(QStringLiteral("-"), l, parseMul());
            else
                return l;
        }
    }
    const Node* parseMul() {
        const Node* l = parseUnary();
        for (;;) {
            if (accept(u"*"))
                l = binary(QStringLiteral("*"), l, parseUnary());
            else if (accept(u"/"))
                l = binary(QStringLiteral("/"), l, parseUnary());
            else if (acceptWord("MOD"))
                l = binary(QStringLiteral("MOD"), l, parseUnary());
            else if (acceptWord("DIV"))
                l = binary(QStringLiteral("DIV"), l, parseUnary());
            else
                return l;
        }
    }
    // A sign binds tighter than * and / and may be repeated, so - -2 is 2. A leading + adds no
    // node and converts nothing: +'abc' is still the text abc.
    const Node* parseUnary() {
        Depth guard(*this);
        if (accept(u"-")) {
            Node& n = make(Node::Negate);
            n.args = {parseUnary()};
            return &n;
        }
        if (accept(u"+"))
            return parseUnary();
        return parsePrimary();
    }

    QString quoted(QChar quote) {
        // pos_ stands on the opening quote; a doubled quote stands for one.
        QString out;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size())
                fail(QStringLiteral("kapanmayan tırnak"));
            if (s_[pos_] == quote) {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == quote) {
                    out += quote;
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return out;
            }
            out += s_[pos_++];
        }
    }
    QString identifier() {
        skip();
        if (pos_ >= s_.size() || !isIdentStart(s_[pos_]))
            fail(QStringLiteral("ad bekleniyor"));
        const qsizetype start = pos_;
        while (pos_ < s_.size() && isIdentChar(s_[pos_]))
            ++pos_;
        return s_.mid(start, pos_ - start).toString();
    }
    // After "dataset.": a field name, bare or in double quotes.
    QString fieldName() {
        skip();
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('"'))
            return quoted(QLatin1Char('"'));
        return identifier();
    }

    const Node* parsePrimary() {
        skip();
        if (pos_ >= s_.size())
            fail(QStringLiteral("ifade eksik"));
        const QChar c = s_[pos_];
        // The point may come first or last, so .5 and 5. are both doubles. A minus is never part
        // of the literal; parseUnary makes a node of its own for it.
        if (c.isDigit() || (c == QLatin1Char('.') && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit())) {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
            bool real = false;
            if (pos_ < s_.size() && s_[pos_] == QLatin1Char('.')) {
                real = true;
                ++pos_;
                while (pos_ < s_.size() && s_[pos_].isDigit())
                    ++pos_;
            }
            const QString digits = s_.mid(start, pos_ - start).toString();
            Node& n = make(Node::Literal);
            bool ok = false;
            if (!real) {
                const qlonglong v = digits.toLongLong(&ok);
                // Digits beyond 9223372036854775807 do not fit a whole number and become a double
                // instead of an error.
                n.value = ok ? db::Value(v) : db::Value(digits.toDouble());
            } else {
                n.value = digits.toDouble(&ok);
            }
            return &n;
        }
        if (c == QLatin1Char('\'')) {
            Node& n = make(Node::Literal);
            n.value = quoted(QLatin1Char('\''));
            return &n;
        }
        if (c == QLatin1Char('(')) {
            ++pos_;
            const Node* inner = parseOr();
            if (!accept(u")"))
                fail(QStringLiteral("\")\" bekleniyor"));
            return inner;
        }
        if (c == QLatin1Char('[')) {
            // A variable by its exact name, which may hold blanks.
            const qsizetype close = s_.indexOf(QLatin1Char(']'), pos_ + 1);
            if (close < 0)
                fail(QStringLiteral("\"]\" bekleniyor"));
            Node& n = make(Node::Name);
            n.first = s_.mid(pos_ + 1, close - pos_ - 1).trimmed().toString();
            pos_ = close + 1;
            return &n;
        }
        // This meaning of < applies only where an operand is expected; after a complete operand,
        // parseCompare has already taken the < as an operator.
        if (c == QLatin1Char('<')) {
            // <Dataset."Field">, the field reference form of older templates.
            ++pos_;
            Node& n = make(Node::Field);
            n.first = identifier();
            if (!accept(u"."))
                fail(QStringLiteral("\".\" bekleniyor"));
            n.second = fieldName();
            if (!accept(u">"))
                fail(QStringLiteral("\">\" bekleniyor"));
            return &n;
        }
        if (!isIdentStart(c))
            fail(QStringLiteral("beklenmeyen \"%1\"").arg(c));
        const QString name = identifier();
        // The dot is tested before TRUE, FALSE and calls, so a dataset may be called True or Sum:
        // Sum.Price is a field reference.
        if (accept(u".")) {
            Node& n = make(Node::Field);
            n.first = name;
            n.second = fieldName();
            return &n;
        }
        if (sameWord(name, QLatin1String("TRUE")) || sameWord(name, QLatin1String("FALSE"))) {
            Node& n = make(Node::Literal);
            n.value = sameWord(name, QLatin1String("TRUE"));
            return &n;
        }
        if (accept(u"("))
            return parseCall(name);
        Node& n = make(Node::Name);
        n.first = name;
        if (sameWord(name, QLatin1String("TOTALPAGES")))
            d_.totalPages = true;
        return &n;
    }

    const Node* parseCall(const QString& name) {
        // Plain toUpper follows no locale, so iif becomes IIF on a Turkish system too. Turkish
        // casing would give İİF, which the table does not hold.
        const QString upper = name.toUpper();
        const FunctionInfo* info = nullptr;
        for (const auto& f : Functions)
            if (upper == QLatin1String(f.name))
                info = &f;
        if (!info)
            fail(QStringLiteral("bilinmeyen işlev \"%1\"").arg(name));
        std::vector<const Node*> args;
        if (!accept(u")")) {
            do
                args.push_back(parseOr());
            while (accept(u","));
            if (!accept(u")"))
                fail(QStringLiteral("\")\" bekleniyor"));
        }
        if (static_cast<int>(args.size()) < info->minArgs || static_cast<int>(args.size()) > info->maxArgs)
            fail(QStringLiteral("%1 işlevine yanlış sayıda değer verilmiş").arg(upper));
        const bool isCount = upper == QLatin1String("COUNT");
        const bool isJoin = upper == QLatin1String("JOIN");
        if (isCount || isJoin || upper == QLatin1String("SUM") || upper == QLatin1String("MIN") ||
            upper == QLatin1String("MAX")) {
            // An aggregate is both a node in the tree and an entry in d_.aggregates, so that its
            // rows can be gathered apart from evaluation. Arguments are parsed before this point,
            // so an aggregate nested in another is listed ahead of the outer one.
            Node& n = make(Node::Aggregate);
            n.first = upper;
            n.aggregate = isCount                         ? AggregateFunction::Count
                          : isJoin                        ? AggregateFunction::Join
                          : upper == QLatin1String("SUM") ? AggregateFunction::Sum
                          : upper == QLatin1String("MIN") ? AggregateFunction::Min
                                                          : AggregateFunction::Max;
            // JOIN(x, 'separator'): the separator is a text written in the template.
            QString separator;
            if (isJoin) {
                if (args[1]->kind != Node::Literal || args[1]->value.type() != db::Value::Type::Text)
                    fail(QStringLiteral("JOIN işlevinin ikinci değeri tırnak içinde bir metin olmalı"));
                separator = args[1]->value.toString();
            }
            // The last argument of SUM(x, Band), MIN(x, Band), MAX(x, Band), JOIN(x, 'sep', Band) and
            // COUNT(Band) names the data band whose rows the call takes.
            QString band;
            // The number of leading arguments that are values; one beyond them is the band. SUM(x)
            // has one argument and no band, SUM(x, Band) gives up its second, and the single
            // argument of COUNT(Band) is itself the band.
            const size_t valueArgs = isCount ? 0 : isJoin ? 2 : 1;
            if (args.size() > valueArgs) {
                // A bare or bracketed name arrives as a Name node and a quoted one as a text
                // literal. Any other expression leaves `band` empty and is refused below.
                const Node* b = args.back();
                if (b->kind == Node::Name)
                    band = b->first;
                else if (b->kind == Node::Literal && b->value.type() == db::Value::Type::Text)
                    band = b->value.toString();
                if (band.trimmed().isEmpty())
                    fail(QStringLiteral("%1 işlevinin son değeri bir bant adı olmalı").arg(upper));
                args.pop_back();
            }
            n.args = args;
            // The entry stores the node's address, the same pointer that evaluateNode later passes
            // to the context's aggregate, so a result can be found by it. The argument is null
            // only for COUNT, which counts rows and has no value to evaluate.
            d_.aggregates.push_back(
                {n.aggregate, &n, args.empty() ? nullptr : args[0], band.trimmed(), d_.source, separator});
            return &n;
        }
        Node& n = make(Node::Call);
        n.first = upper;
        n.args = args;
        return &n;
    }

    QStringView s_;
    Expression::Data& d_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

// The null case serves callers that have no node at hand, such as the money format in formatValue.
[[noreturn]] void overflow(const Node* n) {
    if (!n || !n->expression)
        throw ArithmeticOverflow(QStringLiteral("sayı taşması"));
    throw ArithmeticOverflow(QStringLiteral("\"%1\" ifadesinde sayı taşması").arg(*n->expression));
}

// An amount of a double; one that no amount can hold is an overflow of `n`.
db::Money moneyOf(double d, const Node* n) {
    try {
        return db::Money::fromDouble(d);
    } catch (const std::range_error&) {
        overflow(n);
    }
}

// Numbers of the language: whole numbers, exact money and doubles.
struct Number {
    // `kind` tells which of i, m and d holds the value; the others must not be read as a result.
    enum Kind { Int, Money, Double } kind = Int;
    std::int64_t i = 0;
    db::Money m;
    double d = 0;
    double asDouble() const { return kind == Int ? double(i) : kind == Money ? m.toDouble() : d; }
    // As an exact amount; throws ArithmeticOverflow naming the expression of `n` when none holds it.
    db::Money asMoney(const Node* n) const {
        std::int64_t units = 0;
        switch (kind) {
        case Money:
            return m;
        case Int:
            // A whole number is scaled to ten-thousandths, so 3 becomes 30000 units. Whole numbers
            // beyond about 922 trillion do not fit after scaling and are reported as an overflow.
            if (__builtin_mul_overflow(i, db::Money::Scale, &units))
                overflow(n);
            return db::Money::fromUnits(units);
        case Double:
            break;
        }
        return moneyOf(d, n);
    }
};

// Null and Bool count as numbers, with Null as 0 and true as 1. Text does not, even when it is all
// digits; each caller decides whether to try toNumber on it.
bool isNumeric(const db::Value& v) {
    using T = db::Value::Type;
    return v.type() == T::Int || v.type() == T::Double || v.type() == T::Money || v.type() == T::Bool ||
           v.type() == T::Null;
}

Number toNumber(const db::Value& v) {
    using T = db::Value::Type;
    Number n;
    switch (v.type()) {
    case T::Null:
        return n;
    case T::Bool:
        n.i = v.toBool() ? 1 : 0;
        return n;
    case T::Int:
        n.i = v.toInt();
        return n;
    case T::Money:
        n.kind = Number::Money;
        n.m = v.toMoney();
        return n;
    case T::Double:
        n.kind = Number::Double;
        n.d = v.toDouble();
        return n;
    case T::Text: {
        // The text is read as an amount first. A whole one such as '12' becomes Int and stays
        // exact; one with a fraction becomes Double, not Money, so arithmetic with it is done in
        // doubles.
        if (const auto money = db::Money::parse(v.toString())) {
            // A text of digits counts as the number it writes.
            if (money->units() % db::Money::Scale == 0) {
                n.i = money->units() / db::Money::Scale;
            } else {
                n.kind = Number::Double;
                n.d = money->toDouble();
            }
            return n;
        }
        break;
    }
    default:
        break;
    }
    throw ExpressionError(QStringLiteral("\"%1\" bir sayı değil").arg(v.toString()));
}

db::Value fromNumber(const Number& n) {
    switch (n.kind) {
    case Number::Int:
        return db::Value(static_cast<long long>(n.i));
    case Number::Money:
        return db::Value(n.m);
    case Number::Double:
        return db::Value(n.d);
    }
    return {};
}

// A double that a whole number holds, or an overflow of `n`.
std::int64_t wholeOf(double d, const Node* n) {
    // Written as a negation so that NaN, for which both comparisons are false, is refused as well.
    // Casting a double outside the 64-bit range would be undefined behaviour.
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0))
        overflow(n);
    return static_cast<std::int64_t>(d);
}

// + - * / DIV MOD of the binary node `n`. Whole numbers and amounts are exact; a result that does
// not fit them is an ArithmeticOverflow naming the expression, never a wrapped value.
db::Value arithmetic(const Node* n, const db::Value& l, const db::Value& r) {
    const QString& op = n->op;
    const Number a = toNumber(l), b = toNumber(r);
    const QChar o = op[0];
    // Both operators cut toward zero: -7 DIV 2 is -3 and -7 MOD 2 is -1. When a side is a double
    // or an amount, trunc applies the same rule: 7.5 DIV 2 is trunc(3.75) = 3, and 7.5 MOD 2 is
    // 7.5 - 3 * 2 = 1.5.
    if (op == QLatin1String("DIV") || op == QLatin1String("MOD")) {
        const bool div = op == QLatin1String("DIV");
        if (a.kind == Number::Int && b.kind == Number::Int) {
            if (b.i == 0)
                throw ExpressionError(QStringLiteral("sıfıra bölme"));
            if (b.i == -1) { // the smallest whole number divided by -1 does not fit
                // The remainder by -1 is 0 for every whole number. Answering it here avoids
                // INT64_MIN % -1, which is undefined in C++ just as the division is.
                if (!div)
                    return db::Value(0);
                if (a.i == INT64_MIN)
                    overflow(n);
            }
            return div ? db::Value(a.i / b.i) : db::Value(a.i % b.i);
        }
        const double bd = b.asDouble();
        if (bd == 0)
            throw ExpressionError(QStringLiteral("sıfıra bölme"));
        const double q = std::trunc(a.asDouble() / bd);
        if (div)
            return db::Value(wholeOf(q, n));
        return db::Value(a.asDouble() - q * bd);
    }
    // Division always gives a double, also for two whole numbers or two amounts: 7 / 2 is 3.5. A
    // Null divisor counts as 0 and is therefore an error.
    if (o == QLatin1Char('/')) {
        if (b.asDouble() == 0)
            throw ExpressionError(QStringLiteral("sıfıra bölme"));
        return db::Value(a.asDouble() / b.asDouble());
    }
    Number out;
    bool overflowed = false;
    // The wider kind decides: a double on either side makes the result a double, otherwise an
    // amount on either side brings in exact amounts, and only two whole numbers stay whole.
    if (a.kind == Number::Double || b.kind == Number::Double) {
        out.kind = Number::Double;
        out.d = o == QLatin1Char('+')   ? a.asDouble() + b.asDouble()
                : o == QLatin1Char('-') ? a.asDouble() - b.asDouble()
                                        : a.asDouble() * b.asDouble();
    } else if (a.kind == Number::Money || b.kind == Number::Money) {
        out.kind = Number::Money;
        std::int64_t units = 0;
        if (o == QLatin1Char('*')) {
            // Units are already scaled, so multiplying two amounts would scale the product twice;
            // they go through doubles instead. With a whole number the units are simply
            // multiplied: 2.50 times 3 is 25000 * 3 = 75000 units, or 7.50.
            if (a.kind == Number::Money && b.kind == Number::Money) {
                out.kind = Number::Double;
                out.d = a.asDouble() * b.asDouble();
            } else {
                const db::Money m = a.kind == Number::Money ? a.m : b.m;
                const std::int64_t k = a.kind == Number::Money ? b.i : a.i;
                overflowed = __builtin_mul_overflow(m.units(), k, &units);
            }
        } else {
            // A whole number must be brought to units before it meets an amount: 2.50 plus 1 is
            // 25000 + 10000 units, or 3.50.
            const std::int64_t x = a.asMoney(n).units(), y = b.asMoney(n).units();
            overflowed = o == QLatin1Char('+') ? __builtin_add_overflow(x, y, &units)
                                               : __builtin_sub_overflow(x, y, &units);
        }
        out.m = db::Money::fromUnits(units);
    } else {
        overflowed = o == QLatin1Char('+')   ? __builtin_add_overflow(a.i, b.i, &out.i)
                     : o == QLatin1Char('-') ? __builtin_sub_overflow(a.i, b.i, &out.i)
                                             : __builtin_mul_overflow(a.i, b.i, &out.i);
    }
    if (overflowed)
        overflow(n);
    return fromNumber(out);
}

// Decides the conditions of IIF, AND, OR and NOT, and serves isTrue. Among texts, blank ones, 0
// and false in any letter case are false; all others are true, even '0.0' or 'no'. Dates are true
// whatever their value.
bool truth(const db::Value& v) {
    using T = db::Value::Type;
    switch (v.type()) {
    case T::Null:
        return false;
    case T::Text: {
        const QString t = v.toString().trimmed();
        return !t.isEmpty() && t != QLatin1String("0") &&
               t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }
    case T::Date:
    case T::DateTime:
        return true;
    default:
        return toNumber(v).asDouble() != 0;
    }
}

// Negative, zero or positive as `l` comes before, with or after `r`; the types choose between
// days, moments, numbers and texts. Two texts are compared as texts, so '10' comes before '9',
// while the text '10' against the number 9 compares as 10 > 9.
int compare(const db::Value& l, const db::Value& r) {
    using T = db::Value::Type;
    const bool ld = l.type() == T::Date || l.type() == T::DateTime;
    const bool rd = r.type() == T::Date || r.type() == T::DateTime;
    if (l.type() == T::Date && r.type() == T::Date) {
        // Days against days need no time of day: a local one looks up the zone's rules each time.
        const QDate a = l.toDate(), b = r.toDate();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    // One date is enough to come here, and the other side is then converted to a moment. A value
    // that cannot be converted raises a db::Error, which evaluate and compareForSort turn into an
    // ExpressionError.
    if (ld || rd) {
        const QDateTime a = l.toDateTime(), b = r.toDateTime();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    if (isNumeric(l) && isNumeric(r)) {
        const Number a = toNumber(l), b = toNumber(r);
        // Doubles hold every whole number only up to 2^53, so 9007199254740992 and
        // 9007199254740993 would come out equal on the double path below.
        if (a.kind != Number::Double && b.kind != Number::Double) {
            // Exact, in ten-thousandths; 128 bits hold every whole number so scaled.
            const __int128 x =
                a.kind == Number::Money ? __int128{a.m.units()} : __int128{a.i} * db::Money::Scale;
            const __int128 y =
                b.kind == Number::Money ? __int128{b.m.units()} : __int128{b.i} * db::Money::Scale;
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = a.asDouble(), y = b.asDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (isNumeric(l) != isNumeric(r)) {
        // Text against a number: as numbers when the text writes one.
        try {
            const double x = toNumber(l).asDouble(), y = toNumber(r).asDouble();
            return x < y ? -1 : x > y ? 1 : 0;
        } catch (const ExpressionError&) {
        }
    }
    // This compares by character code and respects letter case, without Turkish alphabetical
    // order; compareForSort orders two texts by its own rule before it gets here.
    return QString::compare(formatValue(l, {}), formatValue(r, {}));
}

db::Value roundValue(const db::Value& v, double digitsValue, const Node* call) {
    // The negated test also refuses NaN. A fraction in the digit count is cut by the cast that
    // follows, so 2.9 rounds to two digits.
    if (!(digitsValue >= 0 && digitsValue < 5))
        throw ExpressionError(QStringLiteral("ROUND: basamak sayısı 0 ile 4 arasında olmalı"));
    const int digits = static_cast<int>(digitsValue);
    const Number n = toNumber(v);
    // Null and Bool arrive here as whole numbers, so ROUND of a Null gives 0 and not Null.
    if (n.kind == Number::Int)
        return fromNumber(n);
    if (n.kind == Number::Money) {
        // Half to even on whole ten-thousandths, as every amount is shown.
        try {
            return db::Value(n.m.rounded(digits));
        } catch (const std::range_error&) {
            overflow(call);
        }
    }
    // In the default rounding mode nearbyint takes halves to the even neighbour, as amounts do:
    // ROUND(0.125, 2) turns 12.5 into 12 and gives 0.12, while ROUND(0.375, 2) turns 37.5 into 38
    // and gives 0.38.
    const double p = std::pow(10.0, static_cast<double>(digits));
    return db::Value(std::nearbyint(n.d * p) / p);
}

// Arguments are evaluated when `arg` asks for them, not all in advance. IIF therefore evaluates
// only the branch it returns, and IIF(d.n = 0, 0, d.x / d.n) does not fail when d.n is 0.
db::Value callFunction(const Node* n, EvalContext& ctx) {
    const QString& f = n->first;
    auto arg = [&](int i) {
        return Expression::evaluateNode(n->args[i], ctx);
    };
    if (f == QLatin1String("IIF"))
        return truth(arg(0)) ? arg(1) : arg(2);
    // Data is cased by Turkish rules, where i pairs with İ and ı with I, unlike the function names
    // in parseCall.
    if (f == QLatin1String("UPPER"))
        return turkish().toUpper(formatValue(arg(0), {}));
    if (f == QLatin1String("LOWER"))
        return turkish().toLower(formatValue(arg(0), {}));
    if (f == QLatin1String("TRIM"))
        return formatValue(arg(0), {}).trimmed();
    if (f == QLatin1String("REPLACE")) {
        // Every occurrence of the second text in the first, left to right, by the third; an empty
        // second text replaces nothing.
        const QString from = formatValue(arg(1), {});
        QString text = formatValue(arg(0), {});
        return from.isEmpty() ? text : text.replace(from, formatValue(arg(2), {}));
    }
    if (f == QLatin1String("FORMATMONEY"))
        return formatValue(arg(0), QStringLiteral("money"));
    if (f == QLatin1String("FORMATDATE"))
        return formatValue(arg(0), n->args.size() > 1 ? QStringLiteral("date:") + formatValue(arg(1), {})
                                                      : QStringLiteral("date"));
    // The digit count is passed as part of the format string: 2 gives number:2, while 2.5 gives
    // number:2.5, which formatValue rejects.
    if (f == QLatin1String("FORMATNUMBER"))
        return formatValue(arg(0), QStringLiteral("number:") + QString::number(toNumber(arg(1)).asDouble()));
    if (f == QLatin1String("ROUND"))
        return roundValue(arg(0), toNumber(arg(1)).asDouble(), n);
    throw ExpressionError(QStringLiteral("bilinmeyen işlev \"%1\"").arg(f));
}

} // namespace

Expression Expression::parse(QStringView text) {
    auto data = std::make_shared<Data>();
    data->source = text.toString();
    // The parser works on the copy inside Data and not on the caller's view, so `text` need not
    // outlive this call. Moving the shared pointer below leaves Data at its address, which keeps
    // root_ and the nodes' pointers valid.
    Parser parser(data->source, *data);
    Expression e;
    e.root_ = parser.parseAll();
    e.data_ = std::move(data);
    return e;
}

const std::vector<AggregateCall>& Expression::aggregates() const {
    // An Expression that was never parsed has no data_ and reports no aggregates, fields or page
    // total; the literal segments of a TextTemplate rely on this.
    static const std::vector<AggregateCall> none;
    return data_ ? data_->aggregates : none;
}

bool Expression::usesTotalPages() const {
    return data_ && data_->totalPages;
}

// Goes through all nodes instead of walking the tree, so fields inside aggregates and in both
// branches of an IIF are found. Dataset names are dropped: a.Price and b.Price give Price once.
QStringList Expression::fieldNames() const {
    QStringList out;
    if (data_)
        for (const Node& n : data_->nodes)
            if (n.kind == Node::Field && !out.contains(n.second))
                out << n.second;
    return out;
}

db::Value Expression::evaluate(EvalContext& context) const {
    if (!root_)
        return {};
    // Fields and conversions may fail with the database layer's own error; callers get it as an
    // ExpressionError carrying the same message.
    try {
        return evaluateNode(root_, context);
    } catch (const db::Error& e) {
        throw ExpressionError(e.message());
    }
}

db::Value Expression::evaluateNode(const Node* n, EvalContext& ctx) {
    switch (n->kind) {
    case Node::Literal:
        return n->value;
    case Node::Field:
        return ctx.field(n->first, n->second);
    case Node::Name: {
        bool found = true;
        db::Value v = ctx.name(n->first, &found);
        if (!found)
            throw ExpressionError(QStringLiteral("bilinmeyen ad \"%1\"").arg(n->first));
        return v;
    }
    case Node::Negate: {
        Number x = toNumber(evaluateNode(n->args[0], ctx));
        // INT64_MIN has no positive counterpart, so negating it would overflow. All three members
        // are then negated, and fromNumber picks the one that counts.
        if (x.i == INT64_MIN || x.m.units() == INT64_MIN)
            overflow(n);
        x.i = -x.i;
        x.m = -x.m;
        x.d = -x.d;
        return fromNumber(x);
    }
    case Node::Not:
        return !truth(evaluateNode(n->args[0], ctx));
    case Node::Binary: {
        const QString& op = n->op;
        // && and || stop as soon as the left side decides, so the right side may never be
        // evaluated and its errors never raised. The result is a Bool, not one of the operands.
        if (op == QLatin1String("AND"))
            return truth(evaluateNode(n->args[0], ctx)) && truth(evaluateNode(n->args[1], ctx));
        if (op == QLatin1String("OR"))
            return truth(evaluateNode(n->args[0], ctx)) || truth(evaluateNode(n->args[1], ctx));
        const db::Value l = evaluateNode(n->args[0], ctx), r = evaluateNode(n->args[1], ctx);
        // + joins as text unless both sides count as numbers: '1' + 2 is 12, and a date plus 1 is
        // the date's text followed by 1. Other arithmetic operators convert instead, so '3' * 2 is
        // 6. A Null next to a text adds nothing.
        if (op == QLatin1String("+") &&
            (l.type() == db::Value::Type::Text || r.type() == db::Value::Type::Text ||
             (!isNumeric(l) || !isNumeric(r))))
            return formatValue(l, {}) + formatValue(r, {});
        if (op == QLatin1String("="))
            return compare(l, r) == 0;
        if (op == QLatin1String("<>"))
            return compare(l, r) != 0;
        if (op == QLatin1String("<"))
            return compare(l, r) < 0;
        if (op == QLatin1String(">"))
            return compare(l, r) > 0;
        if (op == QLatin1String("<="))
            return compare(l, r) <= 0;
        if (op == QLatin1String(">="))
            return compare(l, r) >= 0;
        return arithmetic(n, l, r);
    }
    case Node::Call:
        return callFunction(n, ctx);
    case Node::Aggregate:
        // The value has to come from the context, as a single evaluation sees no rows beyond the
        // current one.
        return ctx.aggregate(n);
    }
    return {};
}

// Cuts the text into literal and expression segments in order: Total: [SUM(d.x)] TL becomes a
// literal, the source SUM(d.x) and a literal. Only the sources are stored here; nothing is parsed,
// so a malformed expression goes unnoticed at this step.
void TextTemplate::split(const QString& text) {
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Find the matching "]", stepping over quoted texts and inner brackets.
        int depth = 0;
        // Starts at the opening bracket itself, so depth becomes 1 at once. [[Customer Name]]
        // reaches depth 2 and yields the source [Customer Name], a variable reference for the
        // parser. A bracket inside quotes is not counted, and quotes outside brackets are ordinary
        // text.
        qsizetype j = i;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        if (j >= text.size()) { // no closing bracket: the rest is plain text
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty()) {
            Segment s;
            s.literal = literal;
            segments_.append(s);
            literal.clear();
        }
        Segment s;
        s.source = text.mid(i + 1, j - i - 1);
        // A null source marks a literal segment, as isConstant reads it. For [] the source must
        // therefore be empty but not null, or the segment would pass for a literal.
        if (s.source.isNull())
            s.source = QLatin1String("");
        segments_.append(s);
        i = j + 1;
    }
    if (!literal.isEmpty()) {
        Segment s;
        s.literal = literal;
        segments_.append(s);
    }
}

bool TextTemplate::isConstant() const {
    for (const Segment& s : segments_)
        if (!s.source.isNull())
            return false;
    return true;
}

// Reads the segments' parsed expressions, so it finds names only once those have been filled in;
// after split alone it returns nothing. The same holds for usesTotalPages.
QStringList TextTemplate::fieldNames() const {
    QStringList out;
    for (const Segment& s : segments_)
        for (const QString& name : s.expression.fieldNames())
            if (!out.contains(name))
                out << name;
    return out;
}

bool TextTemplate::usesTotalPages() const {
    for (const Segment& s : segments_)
        if (s.expression.usesTotalPages())
            return true;
    return false;
}

bool isTrue(const db::Value& value) {
    return truth(value);
}

int compareForSort(const db::Value& a, const db::Value& b) {
    using T = db::Value::Type;
    // Null sorts before every value and equal to another Null. Without this step compare would
    // treat it as 0 and place it among the numbers, after the negative ones.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    if (a.type() == T::Text && b.type() == T::Text)
        return db::turkish::compare(a.toString(), b.toString());
    try {
        return compare(a, b);
    } catch (const db::Error&) { // a date against a value that is none
        throw ExpressionError(QStringLiteral("\"%1\" ile \"%2\" karşılaştırılamıyor")
                                  .arg(formatValue(a, {}), formatValue(b, {})));
    }
}

// Formatting a Null is enough to test a format, because formatValue throws on an unknown name or a
// bad digit count before it returns the Null's empty text. A date pattern is accepted as it is.
void checkFormat(const QString& format) {
    formatValue(db::Value(), format);
}

// Turns a value into the text shown for it: an empty `format` gives the default form of its type,
// otherwise money, date, date:pattern or number:digits applies. A value that does not suit a known
// format falls back to its own text, while an unknown format throws.
QString formatValue(const db::Value& v, const QString& format) {
    using T = db::Value::Type;
    const QLocale& tr = turkish();
    if (format.isEmpty()) {
        switch (v.type()) {
        case T::Null:
            return {};
        case T::Bool:
            return v.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
        case T::Money:
            return v.toMoney().toTurkishString();
        case T::Double: {
            // The locale is copied so that switching off grouping affects this text alone: 1234.5
            // gives 1234,5 here but 1.234,50 under number:2. The shortest form prints no more
            // digits than the double needs.
            QLocale l = tr;
            l.setNumberOptions(QLocale::OmitGroupSeparator);
            return l.toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        }
        case T::Date:
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        case T::DateTime: {
            const QDateTime dt = v.toDateTime();
            // A moment at exactly midnight is shown as a plain day, without 00:00:00.
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd.MM.yyyy"))
                                            : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        }
        case T::Blob:
            return {};
        default:
            return v.toString();
        }
    }
    if (format == QLatin1String("money")) {
        if (v.isNull())
            return {};
        // A blank text stays blank instead of going through toNumber as a value.
        if (v.type() == T::Text && v.toString().trimmed().isEmpty())
            return {};
        try {
            const Number n = toNumber(v);
            return n.asMoney(nullptr).toTurkishString();
        } catch (const ExpressionError&) {
            return v.toString();
        }
    }
    if (format == QLatin1String("date") || format.startsWith(QLatin1String("date:"))) {
        // Both date and date: with nothing after the colon take the default pattern, since neither
        // is longer than five characters.
        const QString pattern = format.size() > 5 ? format.mid(5) : QStringLiteral("dd.MM.yyyy");
        QDateTime dt;
        if (v.type() == T::Date && !pattern.contains(QLatin1Char('t')))
            // A day has no zone of its own: only a pattern that shows the zone needs the local
            // time's (whose rules the C library looks up again for every value).
            dt = QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
        else if (v.type() == T::Date || v.type() == T::DateTime)
            dt = v.toDateTime();
        else if (v.type() == T::Text)
            dt = db::parseDateTimeText(v.toString());
        // A Null, a number or a text that is no date ends up here and is shown in its default form
        // instead of raising an error.
        if (!dt.isValid())
            return v.isNull() ? QString() : formatValue(v, {});
        return tr.toString(dt, pattern);
    }
    if (format.startsWith(QLatin1String("number:"))) {
        bool ok = false;
        const int decimals = format.mid(7).toInt(&ok);
        // Checked before the Null test below, so that checkFormat, which passes a Null, still
        // reports a digit count outside 0 to 10.
        if (!ok || decimals < 0 || decimals > 10)
            throw ExpressionError(QStringLiteral("geçersiz görüntü biçimi \"%1\"").arg(format));
        if (v.isNull())
            return {};
        try {
            return tr.toString(toNumber(v).asDouble(), 'f', decimals);
        } catch (const ExpressionError&) {
            return v.toString();
        }
    }
    throw ExpressionError(QStringLiteral("geçersiz görüntü biçimi \"%1\"").arg(format));
}

} // namespace report

#pragma once
// The expression language of templates: literals, arithmetic, comparison, field references of
// datasets, report variables, page numbers and a fixed set of pure functions (FORMAT.md lists
// them). An expression computes a value and nothing else: it cannot call out, touch files or
// change anything.

#include "platform/db/Value.h"
#include "platform/report/Errors.h"

#include <memory>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

struct Node;

// What an expression can ask of the report while it is evaluated.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // The current row's value of a field; throws ExpressionError for an unknown dataset or field.
    virtual db::Value field(const QString& dataset, const QString& field) = 0;
    // A report variable by name, or a built-in value (Page, TotalPages, Line, Date, Time); sets
    // *found to false when there is none.
    virtual db::Value name(const QString& name, bool* found) = 0;
    // The current value of an aggregate call (SUM, COUNT) of an expression.
    virtual db::Value aggregate(const Node* call) = 0;
};

enum class AggregateFunction { Sum, Count, Min, Max, Join };

struct AggregateCall {
    AggregateFunction function;
    const Node* node;     // identifies the call
    const Node* argument; // nullptr for COUNT()
    QString band;         // the data band whose rows it takes; empty: the rows of every master band
    QString expression;   // the text of the expression that holds the call
    QString separator;    // JOIN: the text between two values
};

class Expression {
public:
    Expression() = default;
    // Throws ExpressionError naming the fault and its position.
    static Expression parse(QStringView text);

    bool isEmpty() const { return !root_; }
    // Throws ExpressionError; arithmetic whose result does not fit throws ArithmeticOverflow.
    db::Value evaluate(EvalContext& context) const;
    // The aggregate calls in this expression, in order.
    const std::vector<AggregateCall>& aggregates() const;
    // Evaluates one argument node of this expression (for the accumulation of an aggregate).
    static db::Value evaluateNode(const Node* node, EvalContext& context);
    // The expression names TotalPages.
    bool usesTotalPages() const;
    // The names of the fields it reads, in order, each once.
    QStringList fieldNames() const;

    struct Data;

private:
    std::shared_ptr<const Data> data_;
    const Node* root_ = nullptr;
};

// A text with [expression] references, compiled once and evaluated per row.
class TextTemplate {
public:
    struct Segment {
        QString literal; // when expression is empty
        QString source;  // the text between the brackets
        Expression expression;
        bool variableName = false; // [X] where X names a variable exactly
    };

    TextTemplate() = default;
    // `isVariable` tells whether a bracketed text names a report variable as a whole. Throws
    // ExpressionError.
    template <typename IsVariable> static TextTemplate compile(const QString& text, IsVariable isVariable) {
        TextTemplate t;
        t.split(text);
        for (Segment& s : t.segments_)
            if (!s.source.isNull()) {
                if (isVariable(s.source.trimmed()))
                    s.variableName = true;
                else
                    s.expression = Expression::parse(s.source);
            }
        return t;
    }

    const QList<Segment>& segments() const { return segments_; }
    bool isConstant() const;
    bool usesTotalPages() const;
    // The names of the fields its references read, in order, each once.
    QStringList fieldNames() const;
    // A single reference and nothing else around it: the value stays typed for spreadsheets.
    bool isSingleReference() const { return segments_.size() == 1 && !segments_[0].source.isNull(); }

private:
    void split(const QString& text);
    QList<Segment> segments_;
};

// The truth of a value as conditions take it: false for an empty value, zero, an empty text, "0"
// and "false".
bool isTrue(const db::Value& value);

// Orders two values for sorting: numbers as numbers, dates as dates, texts by the Turkish
// alphabet without regard to case; an empty value comes first. Throws ExpressionError for a date
// against a value that is no date.
int compareForSort(const db::Value& a, const db::Value& b);

// Display text of a value with a display format ("", "money", "date", "date:PATTERN",
// "number:N"). Throws ExpressionError for an unknown format.
QString formatValue(const db::Value& value, const QString& format);
// Checks a display format without a value.
void checkFormat(const QString& format);

} // namespace report

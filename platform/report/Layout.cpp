#include "platform/report/Layout.h"

#include "platform/db/Errors.h"
#include "platform/db/TurkishText.h"
#include "platform/report/Expression.h"
#include "platform/report/Renderer.h"
#include "platform/sys/SystemCause.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace report {
namespace {

constexpr double MeasureDpi = 1200;
// How far a text's lines may run past the bottom of its box before the box grows, in millimetres.
constexpr double FitTolerance = 0.05;
// Placeholder of the page count while pages are still being laid out.
const QChar TotalPagesMark(0xE000);

// The signs that join the digits of a figure.
bool isJoiner(QChar c) {
    static const QString Joiners = QStringLiteral("+-\u2212.,/:%()");
    return Joiners.contains(c);
}

// A number, an amount, a date and the like: digits and the signs that join them ("-1.234,56",
// "31.12.2024", "128/14"). The layout breaks one inside itself only when it fits its line at no
// size, and then only after a sign that joins groups of its digits (see Measurer::breakLines).
bool isFigure(QStringView word) {
    bool digit = false;
    for (const QChar c : word) {
        if (c.isDigit())
            digit = true;
        else if (!isJoiner(c))
            return false;
    }
    return digit;
}

// Whether a figure may be broken before `at`: after a sign that joins groups of its digits (the
// thousands dot of an amount, the dot or slash of a date; its decimal comma only with `comma`), with
// a digit on the line before it (from `lineStart`) and one after it.
bool isFigureJoint(QStringView para, qsizetype lineStart, qsizetype at, bool comma) {
    if (at <= lineStart || at >= para.size())
        return false;
    const QChar sign = para[at - 1];
    if (!isJoiner(sign) || (sign == QLatin1Char(',') && !comma) || !para[at].isDigit())
        return false;
    for (qsizetype i = lineStart; i < at; ++i)
        if (para[i].isDigit())
            return true;
    return false;
}

// Whether a line break at `at` falls inside a word of `para` (rather than at a blank).
bool breaksWord(QStringView para, qsizetype at) {
    return at > 0 && at < para.size() && !para[at - 1].isSpace() && !para[at].isSpace();
}

// The word of a paragraph that a line break fell in, and whether it is a figure.
struct BrokenWord {
    qsizetype from = 0, to = 0;
    bool figure = false;
};

// Whether a line break at `at` falls inside a figure of `para`. `last` is the word the paragraph's
// previous break fell in: a long word broken over many lines is looked at once, not once a line.
bool breaksFigure(QStringView para, qsizetype at, BrokenWord& last) {
    if (!breaksWord(para, at))
        return false;
    if (at > last.from && at < last.to)
        return last.figure;
    qsizetype from = at, to = at;
    while (from > 0 && !para[from - 1].isSpace())
        --from;
    while (to < para.size() && !para[to].isSpace())
        ++to;
    last = {from, to, isFigure(para.sliced(from, to - from))};
    return last.figure;
}

class Measurer {
    static constexpr double PxToMm = 25.4 / MeasureDpi;

public:
    struct Entry {
        Entry(const QFont& f, QPaintDevice* device)
            : font(f, device), metrics(font, device), lineHeight(metrics.lineSpacing() * PxToMm) {
            advances_.fill(std::numeric_limits<double>::quiet_NaN());
        }

        QFont font;
        QFontMetricsF metrics;
        double lineHeight; // mm

        // The width of one line in pixels of the measuring device. The fonts neither kern nor
        // shape (makeFont), so a line of characters below U+0300 (the Latin scripts, Turkish
        // among them) is as wide as the sum of its characters' advances, each measured once;
        // any other line is measured whole.
        double width(QStringView line) const {
            double sum = 0;
            for (const QChar c : line) {
                const char16_t u = c.unicode();
                if (u >= advances_.size() || u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad)
                    return metrics.horizontalAdvance(line.toString());
                sum += advance(c);
            }
            return sum;
        }

        // The advance of one character, in pixels of the measuring device.
        double advance(QChar c) const {
            const char16_t u = c.unicode();
            if (u >= advances_.size())
                return metrics.horizontalAdvance(c);
            double& a = advances_[u];
            if (std::isnan(a))
                a = metrics.horizontalAdvance(c);
            return a;
        }

    private:
        mutable std::array<double, 0x300> advances_; // NaN: not measured yet
    };

    Measurer() : device_(1, 1, QImage::Format_Mono) {
        const int dpm = qRound(MeasureDpi / 0.0254);
        device_.setDotsPerMeterX(dpm);
        device_.setDotsPerMeterY(dpm);
    }

    // The font of a spec, made once: a report uses a handful, asked for once or more per text.
    const Entry& entry(const FontSpec& spec) {
        if (last_ && last_->spec == spec)
            return last_->entry;
        for (Cached& c : cache_)
            if (c.spec == spec) {
                last_ = &c;
                return c.entry;
            }
        last_ = &cache_.emplace_back(spec, makeFont(spec), &device_);
        return last_->entry;
    }

    // Whether one line fits `widthMm` as it stands.
    bool fitsWidth(QStringView line, const Entry& e, double widthMm) const {
        return e.width(line) <= std::max(widthMm, 0.1) / PxToMm;
    }

    struct Broken {
        TextLines lines;           // pieces of the text
        bool splitsWord = false;   // inside a word (one wider than the width, or at a hyphen)
        bool splitsFigure = false; // inside a number
    };

    // The lines of `text`: its paragraphs (parted by line breaks, a carriage return at their end
    // left out), each broken at word boundaries into lines that fit `widthMm` when `wrap` is set.
    // With `atJoints`, a figure wider than a line is broken only after the signs that join groups
    // of its digits (isFigureJoint), and such breaks do not count as breaking a figure. The lines
    // are pieces of the text: no line is a text of its own.
    Broken breakLines(const QString& text, const Entry& e, double widthMm, bool wrap, bool atJoints = false) {
        Broken broken;
        const double widthPx = std::max(widthMm, 0.1) / PxToMm;
        // Most texts are one line that fits as it stands.
        if (!text.contains(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')) &&
            (!wrap || text.isEmpty() || e.width(text) <= widthPx)) {
            broken.lines = TextLines::line(text);
            return broken;
        }
        QList<TextLines::Piece> pieces;
        const QStringView whole(text);
        qsizetype from = 0;
        for (;;) {
            qsizetype to = text.indexOf(QLatin1Char('\n'), from);
            const bool last = to < 0;
            if (last)
                to = text.size();
            qsizetype length = to - from;
            if (length > 0 && whole[from + length - 1] == QLatin1Char('\r'))
                --length;
            const QStringView para = whole.sliced(from, length);
            if (!wrap || para.isEmpty() || e.width(para) <= widthPx) {
                pieces.push_back(piece(from, length));
            } else {
                if (atJoints || longestWord(para) > LongWord)
                    breakAlong(para, from, e, widthPx, broken, pieces, atJoints);
                else
                    breakWithToolkit(para, from, e, widthPx, broken, pieces);
            }
            if (last)
                break;
            from = to + 1;
        }
        broken.lines = TextLines(text, std::move(pieces));
        return broken;
    }

private:
    static TextLines::Piece piece(qsizetype start, qsizetype length) {
        return {static_cast<qint32>(start), static_cast<qint32>(length)};
    }

    // The piece of `para` (which begins at `offset` in its text) from `start` to `end`, without
    // the blanks it ends with.
    static TextLines::Piece pieceOf(QStringView para, qsizetype offset, qsizetype start, qsizetype end) {
        while (end > start && para[end - 1].isSpace())
            --end;
        return piece(offset + start, end - start);
    }

    // Breaks a paragraph as the toolkit does (after the last blank that fits, or else inside the
    // word that does not fit).
    void breakWithToolkit(QStringView para, qsizetype offset, const Entry& e, double widthPx, Broken& broken,
                          QList<TextLines::Piece>& pieces) {
        QTextLayout layout(para.toString(), e.font, &device_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        BrokenWord word;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(widthPx);
            const qsizetype end = line.textStart() + line.textLength();
            broken.splitsWord = broken.splitsWord || breaksWord(para, end);
            broken.splitsFigure = broken.splitsFigure || breaksFigure(para, end, word);
            pieces.push_back(pieceOf(para, offset, line.textStart(), end));
        }
        layout.endLayout();
    }

    // Words longer than this are broken by breakAlong: the toolkit's line breaking looks at the
    // whole rest of a word for each line it breaks inside it, so that a word of a megabyte in a
    // narrow box would take hours.
    static constexpr qsizetype LongWord = 256;

    static qsizetype longestWord(QStringView para) {
        qsizetype longest = 0, run = 0;
        for (const QChar c : para) {
            run = c.isSpace() ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        return longest;
    }

    // Breaks a paragraph as the toolkit does (after the last blank that fits, or else after the last
    // character that fits, one character a line at the least; blanks at the end of a line overhang
    // it), in one pass over its characters. With `atJoints`, a figure is broken after the last joint
    // of its digits that fits the line (isFigureJoint; its decimal comma only when the line holds no
    // other) rather than after its last character that does.
    static void breakAlong(QStringView para, qsizetype offset, const Entry& e, double widthPx, Broken& broken,
                           QList<TextLines::Piece>& pieces, bool atJoints = false) {
        BrokenWord word;
        const qsizetype n = para.size();
        qsizetype start = 0;
        while (start < n) {
            double width = 0;
            qsizetype end = start, afterBlank = -1;
            while (end < n) {
                const QChar c = para[end];
                if (c.isSpace()) {
                    width += e.advance(c);
                    afterBlank = ++end;
                    continue;
                }
                const qsizetype length =
                    c.isHighSurrogate() && end + 1 < n && para[end + 1].isLowSurrogate() ? 2 : 1;
                const double advance =
                    length == 1 ? e.advance(c) : e.metrics.horizontalAdvance(para.sliced(end, 2).toString());
                if (width + advance > widthPx && end > start)
                    break;
                width += advance;
                end += length;
            }
            bool atJoint = false;
            if (end < n && afterBlank > start) {
                end = afterBlank; // the word that does not fit goes to the next line whole
            } else if (atJoints && breaksFigure(para, end, word)) {
                for (const bool comma : {false, true})
                    for (qsizetype at = end; at > start && !atJoint; --at)
                        if (isFigureJoint(para, start, at, comma)) {
                            end = at;
                            atJoint = true;
                        }
            }
            broken.splitsWord = broken.splitsWord || breaksWord(para, end);
            broken.splitsFigure = broken.splitsFigure || (!atJoint && breaksFigure(para, end, word));
            pieces.push_back(pieceOf(para, offset, start, end));
            start = end;
        }
    }

    struct Cached {
        Cached(const FontSpec& s, const QFont& f, QPaintDevice* device) : spec(s), entry(f, device) {}
        FontSpec spec;
        Entry entry;
    };
    QImage device_;
    std::deque<Cached> cache_; // entries stay where they are as others are added
    Cached* last_ = nullptr;
};

struct CompiledObject {
    const ViewObject* def = nullptr;
    // A text this object printed lately: the same text printed again shares its characters, as a
    // list prints the same dates, codes and currencies row after row, and the same amounts in rows
    // far apart (a list of a million rows prints some thousands of different amounts).
    QString shared(const QString& text) const {
        constexpr qsizetype Kept = 4096;
        if (const auto known = recentTexts.constFind(text); known != recentTexts.cend())
            return *known;
        if (recentTexts.size() == Kept)
            recentTexts.clear();
        recentTexts.insert(text);
        return text;
    }
    mutable QSet<QString> recentTexts;
    TextTemplate text;
    TextTemplate file;
    Expression field;
    Expression visible;
    int style = 0;
    bool totalPages = false;
    QSharedDataPointer<ItemLook> look; // its frame, fill and picture fitting, shared by its items
};

struct CompiledBand {
    const Band* def = nullptr;
    std::vector<CompiledObject> objects;
    Expression condition;
    Expression outline;
    std::vector<std::pair<Expression, bool>> sortKeys; // expression, descending
    Expression distinct;
    Expression visible;
    Expression totalsBy;
    Expression rowCaption;
    std::vector<AggregateCall> aggregates;
    int groupLevel = -1; // group header and footer
    double footerReserve = 0;
    std::vector<CompiledBand*> details; // master data: the detail bands printed after each of its rows
};

// The running value of one aggregate call.
struct Accumulator {
    AggregateFunction function = AggregateFunction::Sum;
    QString separator; // JOIN
    bool isMoney = false, isDouble = false;
    std::int64_t count = 0;
    std::int64_t whole = 0;
    db::Money money;
    double real = 0;
    db::Value extreme;  // MIN and MAX
    QStringList texts;  // JOIN
    QString expression; // the text of the expression that holds the call

    void reset() {
        isMoney = isDouble = false;
        count = whole = 0;
        money = db::Money();
        real = 0;
        extreme = db::Value();
        texts.clear();
    }
    void add(const db::Value& v) {
        ++count;
        if (function == AggregateFunction::Count || v.isNull())
            return;
        if (function == AggregateFunction::Join) {
            const QString t = formatValue(v, {});
            if (!t.trimmed().isEmpty())
                texts << t;
            return;
        }
        if (function == AggregateFunction::Min || function == AggregateFunction::Max) {
            if (v.type() == db::Value::Type::Text && v.toString().trimmed().isEmpty())
                return;
            const int c = extreme.isNull() ? 0 : compareForSort(v, extreme);
            if (extreme.isNull() || (function == AggregateFunction::Min ? c < 0 : c > 0))
                extreme = v;
            return;
        }
        using T = db::Value::Type;
        switch (v.type()) {
        case T::Money:
            isMoney = true;
            addMoney(v.toMoney());
            break;
        case T::Double:
            isDouble = true;
            real += v.toDouble();
            break;
        case T::Int:
        case T::Bool:
            if (__builtin_add_overflow(whole, v.toInt(), &whole))
                overflow();
            break;
        case T::Text: {
            const auto m = db::Money::parse(v.toString());
            if (!m)
                throw ExpressionError(QStringLiteral("SUM: \"%1\" bir sayı değil").arg(v.toString()));
            isMoney = true;
            addMoney(*m);
            break;
        }
        default:
            throw ExpressionError(QStringLiteral("SUM: \"%1\" toplanamaz").arg(v.toString()));
        }
    }
    db::Value value() const {
        if (function == AggregateFunction::Count)
            return static_cast<long long>(count);
        if (function == AggregateFunction::Join)
            return texts.join(separator);
        if (function == AggregateFunction::Min || function == AggregateFunction::Max)
            return extreme;
        if (isDouble)
            return real + money.toDouble() + static_cast<double>(whole);
        if (isMoney) {
            std::int64_t units = 0;
            if (__builtin_mul_overflow(whole, db::Money::Scale, &units) ||
                __builtin_add_overflow(units, money.units(), &units))
                overflow();
            return db::Money::fromUnits(units);
        }
        return static_cast<long long>(whole);
    }

private:
    [[noreturn]] void overflow() const {
        throw ArithmeticOverflow(QStringLiteral("\"%1\" ifadesinde toplam taşıyor").arg(expression));
    }
    void addMoney(db::Money m) {
        std::int64_t units = 0;
        if (__builtin_add_overflow(money.units(), m.units(), &units))
            overflow();
        money = db::Money::fromUnits(units);
    }
};

// The running values of one aggregate call: over all its rows and, for the calls of a band that
// splits its totals, over the rows of each value of their band's totalsBy.
struct Totals {
    bool split = false; // a call of a band that splits its totals
    Accumulator all;
    std::vector<std::pair<db::Value, Accumulator>> byValue;

    void reset() {
        all.reset();
        byValue.clear();
    }
    Accumulator& of(const db::Value& key) {
        for (auto& [k, acc] : byValue)
            if (k == key)
                return acc;
        Accumulator acc = all;
        acc.reset();
        byValue.emplace_back(key, acc);
        return byValue.back().second;
    }
};

// Geometry of the objects of one band while the texts that grew push the others down.
bool overlapsAcross(const QRectF& a, const QRectF& b) {
    constexpr double Eps = 0.01;
    return a.left() < b.right() - Eps && b.left() < a.right() - Eps;
}

// Whether a template has anything to print: a band that holds an object.
bool printsAnything(const ReportDefinition& def) {
    for (const PageDef& page : def.pages)
        for (const Band& band : page.bands)
            if (!band.objects.isEmpty())
                return true;
    return false;
}

// Reads a picture, or says in `problem` why it cannot be shown: no picture the program can read, a
// damaged one, or one too large for the memory a picture may take.
QImage readPicture(QIODevice& device, QString* problem) {
    QImageReader reader(&device);
    const QSize size = reader.size(); // from the picture's header, before any point is read
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limit > 0 && qint64(size.width()) * size.height() * 4 > limit) {
        *problem = QStringLiteral("resim çok büyük (%1 × %2 nokta; en çok %3 MB'lık resim açılır)")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(QImageReader::allocationLimit());
        return {};
    }
    QImage picture = reader.read();
    if (picture.isNull())
        *problem = QStringLiteral("resim dosyası değil ya da bozuk");
    return picture;
}

// The same for a picture file. A missing file is no problem: it prints nothing, as a template may
// name a picture that only some rows have.
QImage readPictureFile(const QString& path, QString* problem) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Nothing but a regular file is opened: a FIFO or a device would hold the report up.
    if (!info.isFile()) {
        *problem = info.isDir() ? sys::causeText(EISDIR) : QStringLiteral("düz bir dosya değil");
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("dosya okunamadı: %1").arg(sys::causeText(file.errorString()));
        return {};
    }
    return readPicture(file, problem);
}

class Engine : public EvalContext {
public:
    Engine(const ReportDefinition& def, std::vector<NamedDataset> datasets, const QString& folder)
        : def_(def), datasets_(std::move(datasets)), folder_(folder) {
        resolveMasters();
    }

    PreparedReport run() {
        out_.title = def_.title;
        compileVariables();
        for (const PageDef& page : def_.pages)
            layoutPage(page);
        if (current_)
            finishPage();
        if (!faults_.empty())
            throw TextFitError(faultMessage());
        // A template that prints nothing is said to, as the other refusals of the template are (they
        // come first); a report whose rows are none still shows its empty page.
        if (!printsAnything(def_))
            throw ReportError(
                QStringLiteral("şablon hiçbir şey basmıyor: sayfalarında nesne taşıyan bir bant yok"));
        if (out_.pages.empty()) {
            // An empty report still has one empty page to show.
            PreparedPage p;
            p.size = def_.pages.isEmpty() ? QSizeF(210, 297) : def_.pages.first().size;
            out_.pages.push_back(p);
        }
        const QString total = QString::number(out_.pageCount());
        for (auto [page, item] : totalPageItems_)
            out_.pages[page].items[item].lines.replace(TotalPagesMark, total);
        return std::move(out_);
    }

    // EvalContext
    db::Value field(const QString& dataset, const QString& fieldName) override {
        NamedDataset* ds = findDataset(dataset);
        if (!ds)
            throw ExpressionError(QStringLiteral("\"%1\" adlı bir veri kümesi yok").arg(dataset));
        bind(*ds);
        const int index = ds->rows.fieldIndex(fieldName);
        if (index < 0)
            throw ExpressionError(
                QStringLiteral("%1 veri kümesinde \"%2\" alanı yok").arg(dataset, fieldName));
        if (ds->rows.isEmpty() || ds->rows.eof() || ds->rows.bof())
            return {};
        return ds->rows.value(index);
    }

    db::Value name(const QString& n, bool* found) override {
        *found = true;
        for (auto& v : variables_)
            if (sameName(v.name, n))
                return variableValue(v);
        if (sameName(n, u"Page"))
            return static_cast<long long>(pageNumber_);
        if (sameName(n, u"TotalPages"))
            return QString(TotalPagesMark);
        if (sameName(n, u"Line"))
            return static_cast<long long>(line_);
        if (sameName(n, u"DetailLine"))
            return static_cast<long long>(detailLine_);
        if (sameName(n, u"GroupLine"))
            return static_cast<long long>(groupLine_);
        if (sameName(n, u"GroupNumber"))
            return static_cast<long long>(groupNumber_);
        if (sameName(n, u"PageLine"))
            return static_cast<long long>(pageLine_);
        if (sameName(n, u"SplitValue"))
            return split_ ? *split_ : db::Value();
        if (sameName(n, u"SplitCount"))
            return static_cast<long long>(splitCount_);
        if (sameName(n, u"Date"))
            return QDate::currentDate();
        if (sameName(n, u"Time"))
            return QTime::currentTime().toString(QStringLiteral("HH:mm"));
        *found = false;
        return {};
    }

    db::Value aggregate(const Node* call) override {
        const auto it = accumulators_.find(call);
        if (it == accumulators_.end())
            throw ExpressionError(QStringLiteral("SUM, COUNT, MIN, MAX ve JOIN yalnız grup altlığı, sayfa "
                                                 "altlığı ve özet bantlarında kullanılabilir"));
        return split_ ? it->second.of(*split_).value() : it->second.all.value();
    }

private:
    struct Variable {
        QString name;
        QString text;
        bool literal = false;
        Expression expression;
        bool busy = false;
    };

    db::Value variableValue(Variable& v) {
        if (v.literal)
            return v.text;
        if (v.busy)
            throw ExpressionError(QStringLiteral("\"%1\" değişkeni kendisine başvuruyor").arg(v.name));
        v.busy = true;
        try {
            db::Value r = v.expression.evaluate(*this);
            v.busy = false;
            return r;
        } catch (...) {
            v.busy = false;
            throw;
        }
    }

    void compileVariables() {
        for (const VariableDef& d : def_.variables) {
            Variable v;
            v.name = d.name;
            v.text = d.value;
            // A value that holds a line break is text as it stands; any other is an expression.
            v.literal = d.value.contains(QLatin1Char('\n')) || d.value.contains(QLatin1Char('\r'));
            if (!v.literal) {
                try {
                    v.expression = Expression::parse(d.value);
                } catch (const ExpressionError& e) {
                    throw ExpressionError(QStringLiteral("\"%1\" değişkeni: %2").arg(d.name, e.message()));
                }
            }
            variables_.push_back(std::move(v));
        }
    }

    bool isVariable(const QString& n) const {
        for (const auto& v : variables_)
            if (sameName(v.name, n))
                return true;
        return false;
    }

    NamedDataset* findDataset(const QString& n) {
        for (auto& d : datasets_)
            if (sameName(d.name, n))
                return &d;
        return nullptr;
    }

    // Each detail query names its master; following the masters must end at a query without one.
    void resolveMasters() {
        bindings_.assign(datasets_.size(), Binding());
        for (size_t i = 0; i < datasets_.size(); ++i) {
            const NamedDataset& d = datasets_[i];
            if (d.master.isEmpty())
                continue;
            const NamedDataset* m = findDataset(d.master);
            if (!m)
                throw ReportError(QStringLiteral("%1: \"%2\" adlı bir ana sorgu yok").arg(d.name, d.master));
            bindings_[i].master = static_cast<int>(m - datasets_.data());
        }
        for (size_t i = 0; i < datasets_.size(); ++i) {
            size_t steps = 0;
            for (int m = bindings_[i].master; m >= 0; m = bindings_[static_cast<size_t>(m)].master)
                if (++steps > datasets_.size())
                    throw ReportError(QStringLiteral("%1: sorgunun ana sorguları bir döngü oluşturuyor")
                                          .arg(datasets_[i].name));
        }
    }

    // Brings a detail query's rows to its master's current row: runs its statement again with the
    // parameters taken from that row, unless the rows are those of that row already.
    void bind(NamedDataset& ds) {
        const size_t i = static_cast<size_t>(&ds - datasets_.data());
        const int masterIndex = bindings_[i].master;
        if (masterIndex < 0 || !ds.fetch)
            return;
        NamedDataset& master = datasets_[static_cast<size_t>(masterIndex)];
        bind(master);
        const db::Recordset& m = master.rows;
        const int row = m.isEmpty() || m.eof() || m.bof() ? -1 : m.position();
        const std::uint64_t masterFetches = bindings_[static_cast<size_t>(masterIndex)].fetches;
        Binding& b = bindings_[i];
        if (b.fetches > 0 && b.row == row && b.masterFetch == masterFetches)
            return;
        db::Params params;
        for (const QString& p : ds.parameters) {
            const int index = m.fieldIndex(p);
            if (index < 0 && m.fieldCount() > 0)
                throw ReportError(
                    QStringLiteral("%1: ana sorgu %2 \"%3\" alanını vermiyor").arg(ds.name, master.name, p));
            params.push_back(row < 0 || index < 0 ? db::Value() : m.value(index));
        }
        ds.rows = ds.fetch(params);
        b.row = row;
        b.masterFetch = masterFetches;
        ++b.fetches;
    }

    static QString objectLabel(const Band& band, const ViewObject& o) {
        return o.name.isEmpty() ? bandLabel(band) : o.name;
    }

    CompiledBand compileBand(const Band& band) {
        CompiledBand cb;
        cb.def = &band;
        const QString label = bandLabel(band);
        auto isVar = [this](const QString& n) {
            return isVariable(n);
        };
        try {
            if (!band.condition.isEmpty())
                cb.condition = Expression::parse(band.condition);
            if (!band.outline.isEmpty())
                cb.outline = Expression::parse(band.outline);
            for (const QString& key : splitSortKeys(band.sort)) {
                QString k = key;
                bool descending = false;
                static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"),
                                                          QRegularExpression::CaseInsensitiveOption);
                if (const auto m = direction.match(k); m.hasMatch()) {
                    descending = m.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
                    k.chop(m.capturedLength());
                }
                cb.sortKeys.emplace_back(Expression::parse(k), descending);
            }
            if (!band.distinct.isEmpty())
                cb.distinct = Expression::parse(band.distinct);
            if (!band.visible.trimmed().isEmpty())
                cb.visible = Expression::parse(band.visible);
            if (!band.totalsBy.trimmed().isEmpty())
                cb.totalsBy = Expression::parse(band.totalsBy);
            if (!band.rowCaption.trimmed().isEmpty())
                cb.rowCaption = Expression::parse(band.rowCaption);
        } catch (const ExpressionError& e) {
            throw ExpressionError(label + QStringLiteral(": ") + e.message());
        }
        for (const ViewObject& o : band.objects) {
            CompiledObject co;
            co.def = &o;
            ItemLook look;
            look.frameWidth = o.frameWidth;
            look.frameColor = o.frameColor;
            look.fill = o.fill;
            look.keepAspect = o.kind != ObjectKind::Picture || o.keepAspect;
            if (!look.isPlain())
                co.look = new ItemLook(look);
            try {
                if (!o.visible.trimmed().isEmpty())
                    co.visible = Expression::parse(o.visible);
                if (o.kind == ObjectKind::Text) {
                    checkFormat(o.format);
                    co.text = TextTemplate::compile(o.text, isVar);
                    co.totalPages = co.text.usesTotalPages();
                    TextStyle st;
                    st.font = o.font;
                    st.color = o.color;
                    st.align = o.align;
                    st.valign = o.valign;
                    st.lineHeight = measurer_.entry(o.font).lineHeight;
                    st.padding = o.padding;
                    st.format = o.format;
                    co.style = out_.styleIndex(st);
                } else if (o.kind == ObjectKind::Picture) {
                    co.file = TextTemplate::compile(o.file, isVar);
                    if (!o.field.isEmpty())
                        co.field = Expression::parse(o.field);
                }
            } catch (const ExpressionError& e) {
                throw ExpressionError(objectLabel(band, o) + QStringLiteral(": ") + e.message());
            }
            for (const auto& seg : co.text.segments())
                for (const AggregateCall& a : seg.expression.aggregates())
                    cb.aggregates.push_back(a);
            cb.objects.push_back(std::move(co));
        }
        const bool aggregating = band.type == BandType::GroupFooter || band.type == BandType::PageFooter ||
                                 band.type == BandType::Summary;
        for (const AggregateCall& a : cb.aggregates) {
            if (!aggregating)
                throw ExpressionError(
                    label + QStringLiteral(": SUM, COUNT, MIN, MAX ve JOIN yalnız grup altlığı, sayfa "
                                           "altlığı ve özet bantlarında kullanılabilir"));
            Totals t;
            t.all.function = a.function;
            t.all.separator = a.separator;
            t.all.expression = a.expression;
            t.split = band.splitTotals;
            accumulators_[a.node] = t;
        }
        if (band.splitTotals && band.type != BandType::GroupFooter && band.type != BandType::Summary)
            throw ReportError(
                label +
                QStringLiteral(": splitTotals yalnız grup altlığı ve özet bantlarında kullanılabilir"));
        if (!cb.totalsBy.isEmpty() && band.type != BandType::MasterData && band.type != BandType::DetailData)
            throw ReportError(label + QStringLiteral(": totalsBy yalnız veri bantlarında kullanılabilir"));
        return cb;
    }

    // --- evaluation of a band into items ---------------------------------------------------

    struct Content {
        double height = 0;
        std::vector<PreparedItem> items; // tops relative to the band
        std::vector<size_t> totalPageItems;
    };

    QString evaluateText(const CompiledObject& co, db::Value* single) {
        auto valueOf = [&](const TextTemplate::Segment& seg) {
            db::Value v;
            if (seg.variableName) {
                bool found = false;
                v = name(seg.source.trimmed(), &found);
            } else {
                v = seg.expression.evaluate(*this);
            }
            if (single)
                *single = v;
            return formatValue(v, co.def->format);
        };
        if (!co.def->hideEmptyLines) {
            QString out;
            for (const TextTemplate::Segment& seg : co.text.segments())
                out += seg.source.isNull() ? seg.literal : valueOf(seg);
            return out;
        }
        // The lines of the content, each with whether it holds references and whether one of them
        // printed anything: the lines whose references all print empty are left out.
        struct Line {
            QString text;
            bool references = false, filled = false;
        };
        QList<Line> lines(1);
        for (const TextTemplate::Segment& seg : co.text.segments()) {
            if (seg.source.isNull()) {
                const QStringList parts = seg.literal.split(QLatin1Char('\n'));
                lines.back().text += parts.front();
                for (qsizetype i = 1; i < parts.size(); ++i)
                    lines.append(Line{parts[i]});
                continue;
            }
            const QString text = valueOf(seg);
            lines.back().text += text;
            lines.back().references = true;
            lines.back().filled = lines.back().filled || !text.trimmed().isEmpty();
        }
        QStringList out;
        for (const Line& l : lines)
            if (!l.references || l.filled)
                out << l.text;
        return out.join(QLatin1Char('\n'));
    }

    struct Fitted {
        FontSpec font;
        TextLines lines;
        double lineHeight = 0;
        bool splitsWord = false;   // one of those breaks falls inside a word
        bool splitsFigure = false; // inside a number
        bool fits = true;          // no number broken between digits, and in a fixed band all inside the box
    };

    // Lays a text out in its box (FORMAT.md, "Fitting the text"): at its own size when it fits;
    // with shrinkToFit, and always in a fixed band, at the largest quarter-point size down to
    // minSize that fits, breaking a word only when it is wider than the box even at minSize. An
    // unwrapped text that fits no size on its lines is then broken at word boundaries and fitted
    // again. A number is not broken inside itself while a smaller size holds it; one that fits its
    // line at no size is broken after the joints of its digits at the smallest. What still does not
    // fit the height makes the box grow (evaluateBand), except in a fixed band, where `fits` tells
    // that the text fits its box in no way.
    Fitted fitText(const ViewObject& o, const QString& text, bool fixed) {
        const double width = o.rect.width() - 2 * o.padding;
        const double room = o.rect.height() - 2 * TextGapY + FitTolerance;
        const bool keepsBox = fixed || o.shrinkToFit;
        auto layOut = [&](double size, bool wrap, bool atJoints = false) {
            Fitted f;
            f.font = o.font;
            f.font.size = size;
            const Measurer::Entry& e = measurer_.entry(f.font);
            Measurer::Broken broken = measurer_.breakLines(text, e, width, wrap, atJoints);
            f.lines = std::move(broken.lines);
            f.splitsWord = broken.splitsWord;
            f.splitsFigure = broken.splitsFigure;
            f.lineHeight = e.lineHeight;
            return f;
        };
        auto fitsWidth = [&](const Fitted& f) {
            const Measurer::Entry& e = measurer_.entry(f.font);
            for (qsizetype i = 0; i < f.lines.size(); ++i)
                if (!measurer_.fitsWidth(f.lines.view(i), e, width))
                    return false;
            return true;
        };
        auto fits = [&](const Fitted& f, bool wrap, bool wholeWords) {
            return !f.splitsFigure && !(wholeWords && f.splitsWord) && (wrap || fitsWidth(f)) &&
                   (!keepsBox || f.lines.size() * f.lineHeight <= room);
        };
        // The largest size that fits, or the smallest allowed when none does.
        auto largestFitting = [&](bool wrap, bool wholeWords) {
            Fitted best = layOut(o.font.size, wrap);
            if (fits(best, wrap, wholeWords) || !(keepsBox || best.splitsFigure) || o.minSize >= o.font.size)
                return best;
            const int steps = static_cast<int>(std::ceil((o.font.size - o.minSize) / 0.25 - 1e-9));
            auto sizeAt = [&](int k) {
                return std::max(o.minSize, o.font.size - 0.25 * k);
            };
            best = layOut(sizeAt(steps), wrap);
            if (!fits(best, wrap, wholeWords))
                return best;
            int lo = 1, hi = steps; // the size at hi fits
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                Fitted f = layOut(sizeAt(mid), wrap);
                if (fits(f, wrap, wholeWords)) {
                    hi = mid;
                    best = std::move(f);
                } else {
                    lo = mid + 1;
                }
            }
            return best;
        };
        // A box that keeps its size takes a smaller font before it breaks a word.
        auto bestFit = [&](bool wrap) {
            Fitted best = largestFitting(wrap, keepsBox);
            return keepsBox && !fits(best, wrap, true) ? largestFitting(wrap, false) : best;
        };
        if (o.hideEmptyLines && text.isEmpty()) { // every line was left out
            Fitted none;
            none.font = o.font;
            none.lineHeight = measurer_.entry(o.font).lineHeight;
            return none;
        }
        bool wrap = o.wordWrap;
        Fitted best = bestFit(wrap);
        if (!wrap && !fitsWidth(best)) {
            wrap = true;
            best = bestFit(wrap);
        }
        if (best.splitsFigure) {
            // A figure wider than its line even at the smallest size: over as many lines as it
            // needs at that size, broken after the joints of its digits ("999.999.|999.999,99").
            Fitted joined = layOut(best.font.size, true, true);
            if (!joined.splitsFigure) {
                best = std::move(joined);
                wrap = true;
            }
        }
        best.fits = fixed ? fits(best, wrap, false) : !best.splitsFigure;
        return best;
    }

    // Texts that grew push down the objects that lie wholly below them (a form's labels with its
    // values, a list's further columns), and the rectangles, lines and pictures that enclose them
    // grow with them; the band grows as far as the objects it holds moved. `origin` holds the
    // rectangles as designed, `grown` how much each text grew.
    static void makeRoom(Content& c, const std::vector<QRectF>& origin, const std::vector<double>& grown) {
        constexpr double Eps = 0.01;
        const size_t n = c.items.size();
        std::vector<double> shift(n, 0), stretch(n, 0);
        auto moved = [&](size_t i) {
            return shift[i] + grown[i] + stretch[i]; // how far the bottom of item i moved down
        };
        for (size_t pass = 0; pass <= n; ++pass) {
            bool changed = false;
            for (size_t j = 0; j < n; ++j) {
                const bool container = c.items[j].kind != PreparedItem::Text;
                double down = shift[j], longer = stretch[j];
                for (size_t i = 0; i < n; ++i) {
                    if (i == j || moved(i) <= 0)
                        continue;
                    if (origin[i].bottom() <= origin[j].top() + Eps)
                        down = std::max(down, moved(i));
                    else if (container && overlapsAcross(origin[i], origin[j]) &&
                             origin[j].top() <= origin[i].top() + Eps &&
                             origin[i].bottom() <= origin[j].bottom() + Eps)
                        longer = std::max(longer, moved(i) - shift[j]);
                }
                if (down > shift[j] + 1e-9 || longer > stretch[j] + 1e-9) {
                    shift[j] = down;
                    stretch[j] = longer;
                    changed = true;
                }
            }
            if (!changed)
                break;
        }
        for (size_t j = 0; j < n; ++j) {
            QRectF& r = c.items[j].rect;
            r.translate(0, shift[j]);
            if (stretch[j] > 0) {
                if (r.height() >= 0)
                    r.setBottom(r.bottom() + stretch[j]);
                else
                    r.setTop(r.top() + stretch[j]);
            }
            if (moved(j) > 0)
                c.height = std::max(c.height, r.normalized().bottom());
        }
    }

    // The picture file of a picture object. A missing file prints nothing; a file that is there but
    // cannot be shown prints nothing either and is named, with the reason, among the report's notices
    // (once, however often it is printed).
    QImage loadPicture(const QString& path, const QString& object) {
        if (path.isEmpty())
            return {};
        const QString full = QFileInfo(path).isRelative() ? QDir(folder_).filePath(path) : path;
        auto it = pictures_.find(full);
        if (it == pictures_.end()) {
            QString problem;
            it = pictures_.insert(full, readPictureFile(full, &problem));
            if (!problem.isEmpty())
                notice(QStringLiteral("%1: '%2' resmi gösterilmiyor: %3").arg(object, full, problem));
        }
        return it.value();
    }

    // The picture a field gives as bytes; bytes that are no picture it can show are named like a file.
    QImage blobPicture(const QByteArray& bytes, const QString& object, const QString& field) {
        QBuffer buffer;
        buffer.setData(bytes);
        QString problem;
        QImage picture = readPicture(buffer, &problem);
        if (!problem.isEmpty())
            notice(QStringLiteral("%1: %2 alanındaki resim gösterilmiyor: %3").arg(object, field, problem));
        return picture;
    }

    void notice(const QString& text) {
        if (!out_.notices.contains(text))
            out_.notices.append(text);
    }

    Content evaluateBand(const CompiledBand& cb) {
        Content c;
        c.height = cb.def->height;
        const bool fixed = cb.def->fixed;
        std::vector<QRectF> origin;
        std::vector<double> grown;
        const bool pageBand = cb.def->type == BandType::PageHeader || cb.def->type == BandType::PageFooter;
        for (const CompiledObject& co : cb.objects) {
            const ViewObject& o = *co.def;
            if (!co.visible.isEmpty()) {
                bool shown = true;
                try {
                    shown = isTrue(co.visible.evaluate(*this));
                } catch (const ReportError& e) {
                    throw ReportError(objectLabel(*cb.def, o) + QStringLiteral(": ") + e.message());
                }
                if (!shown)
                    continue;
            }
            PreparedItem it;
            it.rect = o.rect;
            it.fromPageBand = pageBand;
            it.frame = static_cast<quint8>(o.frame);
            it.lineStyle = static_cast<quint8>(o.lineStyle);
            it.setLook(co.look);
            try {
                switch (o.kind) {
                case ObjectKind::Text: {
                    it.kind = PreparedItem::Text;
                    db::Value single;
                    const bool isSingle = co.text.isSingleReference();
                    const QString text = co.shared(evaluateText(co, isSingle ? &single : nullptr));
                    Fitted fitted = fitText(o, text, fixed);
                    if (!fitted.fits)
                        addFault(cb, co, text);
                    it.style = co.style;
                    if (fitted.font.size != o.font.size) {
                        TextStyle st = out_.styles[static_cast<size_t>(co.style)];
                        st.font = fitted.font;
                        st.lineHeight = fitted.lineHeight;
                        it.style = out_.styleIndex(st);
                    }
                    it.lines = std::move(fitted.lines);
                    if (isSingle)
                        it.setValue(single);
                    // No line is ever left out: a text that does not fit grows, except in a fixed
                    // band, whose faults stop the report.
                    const double needed = it.lines.size() * fitted.lineHeight + 2 * TextGapY;
                    if (!fixed && needed > it.rect.height() + FitTolerance)
                        it.rect.setHeight(needed);
                    if (co.totalPages)
                        c.totalPageItems.push_back(c.items.size());
                    break;
                }
                case ObjectKind::Picture: {
                    it.kind = PreparedItem::Picture;
                    QImage picture;
                    const QString object = objectLabel(*cb.def, o);
                    if (!co.field.isEmpty()) {
                        const db::Value v = co.field.evaluate(*this);
                        if (v.type() == db::Value::Type::Blob)
                            picture = blobPicture(v.toBlob(), object, o.field);
                        else
                            picture = loadPicture(formatValue(v, {}), object);
                    }
                    if (picture.isNull() && !co.file.segments().isEmpty()) {
                        QString path;
                        for (const auto& seg : co.file.segments())
                            path += seg.source.isNull() ? seg.literal
                                    : seg.variableName ? formatValue(variableByName(seg.source.trimmed()), {})
                                                       : formatValue(seg.expression.evaluate(*this), {});
                        picture = loadPicture(path, object);
                    }
                    if (!picture.isNull())
                        it.setPicture(picture);
                    break;
                }
                case ObjectKind::Line:
                    it.kind = PreparedItem::Line;
                    it.frame = 0;
                    break;
                case ObjectKind::Rect:
                    it.kind = PreparedItem::Rect;
                    break;
                }
            } catch (const ReportError& e) {
                throw ReportError(objectLabel(*cb.def, o) + QStringLiteral(": ") + e.message());
            } catch (const db::Error& e) {
                throw ReportError(objectLabel(*cb.def, o) + QStringLiteral(": ") + e.message());
            }
            origin.push_back(o.rect.normalized());
            grown.push_back(it.rect.normalized().height() - origin.back().height());
            if (cb.def->stretch && !fixed)
                c.height = std::max(c.height, it.rect.normalized().bottom());
            c.items.push_back(std::move(it));
        }
        if (std::any_of(grown.begin(), grown.end(), [](double g) { return g > 0; }))
            makeRoom(c, origin, grown);
        return c;
    }

    // Notes a text that fits its box in no way. A text with a caption is named as the user knows
    // it: the band's row by its caption (the debtor of a note), the text by its own (the field as
    // the card calls it), with how many of its letters its box holds; the same fault of another
    // row with the same caption (the notes of one debtor) is not named again. Any other text is
    // named where it stands (the band and, for a row of data, its number), by the object with the
    // fields it prints, and by how its text begins. The page is the one being filled; placeOnce
    // corrects it when the band moves on.
    void addFault(const CompiledBand& cb, const CompiledObject& co, const QString& text) {
        constexpr qsizetype Shown = 60;
        auto shortened = [](QString s) {
            s = s.simplified();
            s.remove(TotalPagesMark);
            return s.size() > Shown ? s.left(Shown) + QChar(0x2026) : s;
        };
        const bool dataBand = cb.def->type == BandType::MasterData || cb.def->type == BandType::DetailData;
        QString where = bandLabel(*cb.def);
        if (dataBand)
            where +=
                QStringLiteral(" %1. kayıt").arg(cb.def->type == BandType::DetailData ? detailLine_ : line_);
        if (!co.def->caption.isEmpty()) {
            if (!cb.rowCaption.isEmpty()) {
                try {
                    where = shortened(formatValue(cb.rowCaption.evaluate(*this), {}));
                } catch (const ReportError&) {
                    // named where it stands
                }
            }
            const QString fault = QStringLiteral("%1: %2 çok uzun (%3 harf); kutusuna en çok %4 harf sığıyor")
                                      .arg(where, co.def->caption)
                                      .arg(text.size())
                                      .arg(lettersThatFit(*co.def, text, cb.def->fixed));
            if (std::none_of(faults_.begin(), faults_.end(), [&](const Fault& f) { return f.text == fault; }))
                faults_.push_back({out_.pageCount(), fault, false});
            return;
        }
        QString what = objectLabel(*cb.def, *co.def);
        if (const QStringList fields = co.text.fieldNames(); !fields.isEmpty())
            what += QStringLiteral(" (%1)").arg(fields.join(QStringLiteral(", ")));
        faults_.push_back(
            {out_.pageCount(),
             where + QStringLiteral(": ") + what + QStringLiteral(" \"") + shortened(text) + QLatin1Char('"'),
             true});
    }

    // How many letters of `text`, from its start, the text's box holds as the layout fits it.
    qsizetype lettersThatFit(const ViewObject& o, const QString& text, bool fixed) {
        qsizetype fits = 0, fitsNot = text.size(); // the whole text does not fit
        while (fitsNot - fits > 1) {
            const qsizetype mid = fits + (fitsNot - fits) / 2;
            (fitText(o, text.left(mid), fixed).fits ? fits : fitsNot) = mid;
        }
        return fits;
    }

    // The faults of the report in one message.
    QString faultMessage() const {
        constexpr size_t Listed = 10;
        QStringList lines;
        lines << QStringLiteral("şu alanlar en küçük yazı boyutunda da kutularına sığmıyor:");
        for (size_t i = 0; i < std::min(faults_.size(), Listed); ++i)
            lines << (faults_[i].paged
                          ? QStringLiteral("%1. sayfa, %2").arg(faults_[i].page).arg(faults_[i].text)
                          : faults_[i].text);
        if (faults_.size() > Listed)
            lines << QStringLiteral("ve %1 alan daha").arg(faults_.size() - Listed);
        return lines.join(QLatin1Char('\n'));
    }

    db::Value variableByName(const QString& n) {
        bool found = false;
        return name(n, &found);
    }

    // --- pages ------------------------------------------------------------------------------

    void startPage() {
        SplitScope outside(*this, 0);
        if (current_)
            finishPage();
        out_.pages.emplace_back();
        current_ = &out_.pages.back();
        current_->size = page_->size;
        ++pageNumber_;
        y_ = page_->marginTop;
        limit_ = page_->size.height() - page_->marginBottom - (pageFooter_ ? pageFooter_->def->height : 0);
        hasBody_ = false;
        for (const CompiledBand* b : pageBands_)
            for (const AggregateCall& a : b->aggregates)
                accumulators_[a.node].reset();
        // The report title comes first on the first page, above the page header.
        const std::vector<CompiledBand*> titles = std::move(titles_);
        titles_.clear();
        for (CompiledBand* t : titles)
            placeBand(*t);
        if (pageHeader_ && (pageNumber_ > 1 || pageHeader_->def->printOnFirstPage) && shown(*pageHeader_)) {
            Content c = evaluateBand(*pageHeader_);
            put(c, y_);
            y_ += c.height;
        }
    }

    void finishPage() {
        SplitScope outside(*this, 0);
        if (pageFooter_ && (pageNumber_ > 1 || pageFooter_->def->printOnFirstPage) && shown(*pageFooter_)) {
            Content c = evaluateBand(*pageFooter_);
            put(c, page_->size.height() - page_->marginBottom - pageFooter_->def->height);
        }
        compact(*current_);
        current_ = nullptr;
    }

    // A finished page keeps no room to grow: a long list holds hundreds of thousands of items.
    // Texts shared with the data (a field printed as it is) are left as they are.
    static void compact(PreparedPage& page) {
        page.items.shrink_to_fit();
        for (PreparedItem& it : page.items)
            it.lines.squeeze();
    }

    void put(Content& c, double top) {
        const int pageIndex = out_.pageCount() - 1;
        for (size_t i = 0; i < c.items.size(); ++i) {
            PreparedItem& it = c.items[i];
            it.rect.translate(page_->marginLeft, top);
            if (std::find(c.totalPageItems.begin(), c.totalPageItems.end(), i) != c.totalPageItems.end())
                totalPageItems_.emplace_back(pageIndex, current_->items.size());
            current_->items.push_back(std::move(it));
        }
    }

    // Places a body band at the cursor: on this page when it fits, otherwise on the next; a band
    // taller than a whole page runs over onto as many pages as it needs.
    // Whether a band prints for the current row (its visible expression).
    bool shown(const CompiledBand& cb) {
        if (cb.visible.isEmpty())
            return true;
        try {
            return isTrue(cb.visible.evaluate(*this));
        } catch (const ReportError& e) {
            throw ReportError(bandLabel(*cb.def) + QStringLiteral(": ") + e.message());
        }
    }

    // Places a band; one that splits its totals once for each value of them, in their order.
    void placeBand(const CompiledBand& cb) {
        if (!cb.def->splitTotals) {
            placeOnce(cb);
            return;
        }
        std::vector<db::Value> values;
        for (const AggregateCall& a : cb.aggregates)
            for (const auto& [value, acc] : accumulators_[a.node].byValue)
                if (acc.count > 0 && std::find(values.begin(), values.end(), value) == values.end())
                    values.push_back(value);
        std::stable_sort(values.begin(), values.end(),
                         [](const db::Value& a, const db::Value& b) { return compareForSort(a, b) < 0; });
        SplitScope scope(*this, static_cast<int>(values.size()));
        if (values.empty())
            placeOnce(cb);
        for (const db::Value& v : values) {
            split_ = &v;
            placeOnce(cb);
        }
    }

    // Sets and clears the value a splitting band prints with; page bands print without it.
    struct SplitScope {
        SplitScope(Engine& e, int count) : e_(e), value_(e.split_), count_(e.splitCount_) {
            e.split_ = nullptr;
            e.splitCount_ = count;
        }
        ~SplitScope() {
            e_.split_ = value_;
            e_.splitCount_ = count_;
        }
        Engine& e_;
        const db::Value* value_;
        int count_;
    };

    void placeOnce(const CompiledBand& cb) {
        if (!shown(cb))
            return;
        if (cb.def->startNewPage && hasBody_) {
            startPage();
            if (cb.def->type == BandType::MasterData)
                pageLine_ = 1;
        }
        const size_t faultsBefore = faults_.size();
        Content c = evaluateBand(cb);
        if (!cb.outline.isEmpty()) {
            OutlineEntry e;
            e.text = formatValue(cb.outline.evaluate(*this), {});
            e.page = out_.pageCount() - 1;
            e.top = y_;
            e.level = cb.groupLevel < 0 ? static_cast<int>(groupHeaders_.size()) : cb.groupLevel;
            pendingOutline_ = e;
        }
        if (c.height > limit_ - y_ + 1e-6 && hasBody_) {
            startPage();
            // What the band prints is that of the page it moved to: its page number, and a master
            // row the first of its band there (a list's row that names its group again).
            if (cb.def->type == BandType::MasterData)
                pageLine_ = 1;
            faults_.resize(faultsBefore);
            c = evaluateBand(cb);
        }
        for (size_t i = faultsBefore; i < faults_.size(); ++i)
            faults_[i].page = out_.pageCount();
        if (pendingOutline_) {
            pendingOutline_->page = out_.pageCount() - 1;
            pendingOutline_->top = y_;
            out_.outline.append(*pendingOutline_);
            pendingOutline_.reset();
        }
        if (cb.def->fixed && c.height > limit_ - y_ + 1e-6)
            throw ReportError(QStringLiteral("%1: sabit bant sayfanın yazılabilir alanından yüksek")
                                  .arg(bandLabel(*cb.def)));
        int guard = 0;
        while (c.height > limit_ - y_ + 1e-6) {
            const double cut = limit_ - y_;
            if (cut <= 1 || ++guard > 10000)
                throw ReportError(
                    QStringLiteral("%1: bant sayfaya sığmıyor (sayfa üst ve alt bantları yer bırakmıyor)")
                        .arg(bandLabel(*cb.def)));
            Content now, later;
            later.height = c.height - cut;
            now.height = cut;
            // The items carried to the next page as they lay before the break, and how far the
            // bottom of each moved down there: the rest of a text no longer has the room its
            // first lines left unused above the break, an object that crossed it moves whole.
            // What lay below them moves down as far, and the band grows (makeRoom).
            std::vector<QRectF> before;
            std::vector<double> grown;
            for (size_t i = 0; i < c.items.size(); ++i) {
                PreparedItem& it = c.items[i];
                const bool tp =
                    std::find(c.totalPageItems.begin(), c.totalPageItems.end(), i) != c.totalPageItems.end();
                const QRectF r = it.rect.normalized();
                auto keep = [&](Content& into, PreparedItem&& item) {
                    if (tp)
                        into.totalPageItems.push_back(into.items.size());
                    into.items.push_back(std::move(item));
                };
                auto carry = [&](PreparedItem&& item) {
                    const QRectF was = r.translated(0, -cut);
                    before.push_back(was);
                    grown.push_back(std::max(0.0, item.rect.normalized().bottom() - was.bottom()));
                    keep(later, std::move(item));
                };
                if (r.bottom() <= cut + 1e-6) {
                    keep(now, std::move(it));
                } else if (r.top() >= cut - 1e-6) {
                    it.rect.translate(0, -cut);
                    carry(std::move(it));
                } else if (it.kind == PreparedItem::Text && it.lines.size() > 1) {
                    const double lineHeight = out_.styles[static_cast<size_t>(it.style)].lineHeight;
                    const int fit = static_cast<int>(std::floor((cut - r.top() - 2 * TextGapY) / lineHeight));
                    if (fit <= 0) {
                        it.rect.moveTop(0);
                        carry(std::move(it));
                        continue;
                    }
                    auto [head, rest] = splitText(std::move(it), fit);
                    head.rect = QRectF(r.left(), r.top(), r.width(), cut - r.top());
                    rest.rect =
                        QRectF(r.left(), 0, r.width(),
                               std::max(r.bottom() - cut, rest.lines.size() * lineHeight + 2 * TextGapY));
                    keep(now, std::move(head));
                    carry(std::move(rest));
                } else if (r.height() <= limit_ - page_->marginTop) {
                    it.rect.moveTop(0);
                    carry(std::move(it));
                } else {
                    keep(now, std::move(it));
                }
            }
            if (std::any_of(grown.begin(), grown.end(), [](double g) { return g > 0; }))
                makeRoom(later, before, grown);
            put(now, y_);
            hasBody_ = true;
            startPage();
            c = std::move(later);
        }
        put(c, y_);
        y_ += c.height;
        hasBody_ = true;
    }

    // Splits a text before its line `fit` (from 1; all its lines stay when it has no more): the
    // first lines and the rest, each with its part of the whole text, so that a text running over
    // many pages is split in time proportional to its length.
    static std::pair<PreparedItem, PreparedItem> splitText(PreparedItem&& text, qsizetype fit) {
        std::pair<PreparedItem, PreparedItem> parts{PreparedItem(), std::move(text)};
        auto& [head, rest] = parts;
        head = rest;
        head.lines = rest.lines.first(fit);
        rest.lines.removeFirst(fit);
        return parts;
    }

    // Adds the current row of a data band to the aggregates that take its rows: those that name
    // the band and, for a master band, those that name none. The calls of a band that splits its
    // totals add the row to the totals of the row's totalsBy value as well.
    void accumulate(const CompiledBand& band) {
        const bool master = band.def->type == BandType::MasterData;
        std::optional<db::Value> key;
        for (const AggregateCall& a : allAggregates_) {
            if (a.band.isEmpty() ? !master : !sameName(a.band, band.def->name))
                continue;
            const db::Value v = a.argument ? Expression::evaluateNode(a.argument, *this) : db::Value();
            Totals& t = accumulators_[a.node];
            t.all.add(v);
            if (!t.split)
                continue;
            if (!key) {
                try {
                    key = band.totalsBy.evaluate(*this);
                } catch (const ReportError& e) {
                    throw ReportError(bandLabel(*band.def) + QStringLiteral(": ") + e.message());
                }
            }
            t.of(*key).add(v);
        }
    }

    // Prints the detail bands of a master band for its current row, each over the rows of its
    // dataset (those of a detail query for this master row).
    void runDetails(const CompiledBand& master) {
        for (const CompiledBand* detail : master.details) {
            NamedDataset* ds = findDataset(detail->def->dataset);
            if (!ds)
                throw ReportError(QStringLiteral("%1: \"%2\" adlı bir veri kümesi yok")
                                      .arg(bandLabel(*detail->def), detail->def->dataset));
            try {
                bind(*ds);
            } catch (const ReportError& e) {
                throw ReportError(bandLabel(*detail->def) + QStringLiteral(": ") + e.message());
            }
            const std::vector<int> order = rowOrder(*detail, ds, bandLabel(*detail->def));
            int lines = 0;
            for (const int r : order) {
                ds->rows.setPosition(r);
                detailLine_ = lines + 1;
                if (!shown(*detail))
                    continue;
                placeBand(*detail);
                accumulate(*detail);
                ++lines;
            }
            detailLine_ = 0;
            if (!ds->rows.isEmpty())
                ds->rows.setPosition(0);
        }
    }

    void layoutPage(const PageDef& page) {
        page_ = &page;
        std::vector<CompiledBand> bands;
        bands.reserve(page.bands.size());
        for (const Band& b : page.bands)
            bands.push_back(compileBand(b));
        pageHeader_ = pageFooter_ = nullptr;
        pageBands_.clear();
        groupHeaders_.clear();
        std::vector<CompiledBand*> titles, masters, details, footers, summaries;
        for (CompiledBand& b : bands) {
            switch (b.def->type) {
            case BandType::ReportTitle:
                titles.push_back(&b);
                break;
            case BandType::PageHeader:
                if (!pageHeader_)
                    pageHeader_ = &b;
                pageBands_.push_back(&b);
                break;
            case BandType::PageFooter:
                if (!pageFooter_)
                    pageFooter_ = &b;
                pageBands_.push_back(&b);
                break;
            case BandType::GroupHeader:
                b.groupLevel = static_cast<int>(groupHeaders_.size());
                groupHeaders_.push_back(&b);
                break;
            case BandType::GroupFooter:
                footers.push_back(&b);
                break;
            case BandType::MasterData:
                masters.push_back(&b);
                break;
            case BandType::DetailData:
                // A detail band prints after each row of the master band above it.
                if (masters.empty() || b.def->dataset.isEmpty())
                    throw ReportError(
                        bandLabel(*b.def) +
                        QStringLiteral(": bir detay bandı bir veri bandının altında olmalı ve bir "
                                       "veri kümesi adlandırmalı"));
                masters.back()->details.push_back(&b);
                details.push_back(&b);
                break;
            case BandType::Summary:
                summaries.push_back(&b);
                break;
            }
            for (const AggregateCall& a : b.aggregates)
                allAggregates_.push_back(a);
        }
        // An aggregate that names a band takes the rows of a master band of this page.
        for (const AggregateCall& a : allAggregates_) {
            if (a.band.isEmpty())
                continue;
            auto named = [&](const CompiledBand* m) {
                return sameName(m->def->name, a.band);
            };
            const bool known = std::any_of(masters.begin(), masters.end(), named) ||
                               std::any_of(details.begin(), details.end(), named);
            if (!known)
                throw ReportError(
                    QStringLiteral("%1: \"%2\" adlı bir veri bandı yok")
                        .arg(page.name.isEmpty() ? QStringLiteral("sayfa") : page.name, a.band));
        }
        // Pair the group footers with their headers: by name (a name no header bears is refused),
        // otherwise innermost first.
        std::vector<CompiledBand*> groupFooters(groupHeaders_.size(), nullptr);
        std::vector<CompiledBand*> unnamed;
        for (CompiledBand* f : footers) {
            bool paired = false;
            if (!f->def->group.isEmpty())
                for (size_t k = 0; k < groupHeaders_.size(); ++k)
                    if (sameName(groupHeaders_[k]->def->name, f->def->group)) {
                        groupFooters[k] = f;
                        f->groupLevel = static_cast<int>(k);
                        paired = true;
                    }
            if (!paired && !f->def->group.isEmpty())
                throw ReportError(QStringLiteral("%1: \"%2\" adlı bir grup başlığı yok")
                                      .arg(bandLabel(*f->def), f->def->group));
            if (!paired)
                unnamed.push_back(f);
        }
        for (CompiledBand* f : unnamed)
            for (size_t k = groupHeaders_.size(); k-- > 0;)
                if (!groupFooters[k]) {
                    groupFooters[k] = f;
                    f->groupLevel = static_cast<int>(k);
                    break;
                }

        titles_ = titles;
        startPage();
        bool first = true;
        for (CompiledBand* m : masters) {
            runMaster(*m, first ? groupHeaders_ : std::vector<CompiledBand*>{},
                      first ? groupFooters : std::vector<CompiledBand*>{});
            first = false;
        }
        for (CompiledBand* s : summaries)
            placeBand(*s);
        finishPage();
        allAggregates_.clear();
    }

    void resetGroup(CompiledBand* footer) {
        if (footer)
            for (const AggregateCall& a : footer->aggregates)
                accumulators_[a.node].reset();
    }

    void runMaster(CompiledBand& master, const std::vector<CompiledBand*>& headers,
                   const std::vector<CompiledBand*>& footers) {
        NamedDataset* ds = nullptr;
        if (!master.def->dataset.isEmpty()) {
            ds = findDataset(master.def->dataset);
            if (!ds)
                throw ReportError(QStringLiteral("%1: \"%2\" adlı bir veri kümesi yok")
                                      .arg(bandLabel(*master.def), master.def->dataset));
            bind(*ds);
        }
        const QString masterLabel = bandLabel(*master.def);
        // The band's rows are taken in its order by their numbers, the query's rows staying as
        // they are: a sorted list holds its rows once.
        const std::vector<int> order = rowOrder(master, ds, masterLabel);
        std::vector<db::Value> keys(headers.size());
        auto evalKey = [&](size_t k) {
            try {
                return headers[k]->condition.evaluate(*this);
            } catch (const ReportError& e) {
                throw ReportError((headers[k]->def->name.isEmpty() ? QStringLiteral("groupHeader")
                                                                   : headers[k]->def->name) +
                                  QStringLiteral(": ") + e.message());
            }
        };
        auto closeGroups = [&](size_t from) {
            for (size_t k = headers.size(); k-- > from;)
                if (footers[k])
                    placeBand(*footers[k]);
        };
        // Distinct values are exact: "Ali" and "ALİ" are two values, however the sort orders them.
        auto seenBefore = [](const db::Value& a, const db::Value& b) {
            using T = db::Value::Type;
            if (a.type() == T::Text && b.type() == T::Text)
                return a.toString() < b.toString();
            return compareForSort(a, b) < 0;
        };
        std::set<db::Value, decltype(seenBefore)> printed(seenBefore);
        int previous = -1; // the row printed last
        int lines = 0;
        int groups = 0, groupLines = 0; // the innermost groups begun, the rows of the last of them
        int rowPage = -1;               // the page (counted from 1) the band's last row ended on
        for (const int r : order) {
            if (ds)
                ds->rows.setPosition(r);
            line_ = lines + 1;
            if (!shown(master))
                continue;
            if (!master.distinct.isEmpty()) {
                db::Value key;
                try {
                    key = master.distinct.evaluate(*this);
                } catch (const ReportError& e) {
                    throw ReportError(masterLabel + QStringLiteral(": ") + e.message());
                }
                if (!printed.insert(key).second)
                    continue;
            }
            line_ = lines + 1;
            std::vector<db::Value> now(headers.size());
            for (size_t k = 0; k < headers.size(); ++k)
                now[k] = evalKey(k);
            size_t changed = headers.size();
            if (previous < 0) {
                changed = 0;
            } else {
                for (size_t k = 0; k < headers.size(); ++k)
                    if (!(now[k] == keys[k])) {
                        changed = k;
                        break;
                    }
                if (changed < headers.size()) {
                    ds->rows.setPosition(previous);
                    line_ = lines;
                    closeGroups(changed);
                    ds->rows.setPosition(r);
                    line_ = lines + 1;
                }
            }
            // A band without group headers is one group.
            if (previous < 0 || changed < headers.size()) {
                ++groups;
                groupLines = 0;
            }
            groupNumber_ = groups;
            groupLine_ = groupLines + 1;
            for (size_t k = changed; k < headers.size(); ++k) {
                resetGroup(footers[k]);
                placeBand(*headers[k]);
            }
            keys = now;
            pageLine_ = rowPage == out_.pageCount() ? pageLine_ + 1 : 1;
            placeBand(master);
            rowPage = out_.pageCount();
            if (ds) // a band without a dataset prints once and is no row of data
                accumulate(master);
            runDetails(master);
            previous = r;
            ++lines;
            ++groupLines;
        }
        if (previous >= 0) {
            if (ds)
                ds->rows.setPosition(previous);
            closeGroups(0);
        }
        if (ds && !ds->rows.isEmpty())
            ds->rows.setPosition(0);
    }

    // The rows of a master band in the order it prints them: the query's order, or that of its
    // sort keys (rows with equal keys keep the query's order).
    std::vector<int> rowOrder(const CompiledBand& master, NamedDataset* ds, const QString& label) {
        const int rows = ds ? ds->rows.recordCount() : 1;
        std::vector<int> order(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            order[static_cast<size_t>(r)] = r;
        if (!ds || master.sortKeys.empty() || rows < 2)
            return order;
        const size_t n = master.sortKeys.size();
        // A text's key by the Turkish alphabet is made once for its row, not again at each of the
        // sort's comparisons (some twenty to a row in a list of a million); the keys lie one after
        // another in one buffer.
        struct Key {
            db::Value value;
            size_t from = 0, length = 0; // a text value's key in `texts`
        };
        std::vector<Key> keys(static_cast<size_t>(rows) * n);
        std::u32string texts;
        try {
            for (int r = 0; r < rows; ++r) {
                ds->rows.setPosition(r);
                for (size_t k = 0; k < n; ++k) {
                    Key& key = keys[static_cast<size_t>(r) * n + k];
                    key.value = master.sortKeys[k].first.evaluate(*this);
                    if (key.value.type() == db::Value::Type::Text) {
                        key.from = texts.size();
                        texts += db::turkish::sortKey(key.value.toString());
                        key.length = texts.size() - key.from;
                    }
                }
            }
        } catch (const ReportError& e) {
            throw ReportError(label + QStringLiteral(": ") + e.message());
        }
        const std::u32string_view all(texts);
        auto compareKeys = [all](const Key& a, const Key& b) {
            using T = db::Value::Type;
            if (a.value.type() == T::Text && b.value.type() == T::Text)
                return all.substr(a.from, a.length).compare(all.substr(b.from, b.length));
            return compareForSort(a.value, b.value);
        };
        auto compareRows = [&](int a, int b) {
            for (size_t k = 0; k < n; ++k) {
                const int c = compareKeys(keys[static_cast<size_t>(a) * n + k],
                                          keys[static_cast<size_t>(b) * n + k]);
                if (c != 0)
                    return master.sortKeys[k].second ? -c : c;
            }
            return 0;
        };
        // The sort moves each row's number together with a few letters of its first key (after
        // the letters every such key begins with), which decide most comparisons without reading
        // the keys of two rows from far apart in a large list.
        constexpr size_t HeadLength = 8;
        struct Entry {
            std::array<char32_t, HeadLength> head{}; // 0 after the key's end
            int row = 0;
            bool text = false;
        };
        size_t common = std::numeric_limits<size_t>::max();
        const Key* firstText = nullptr;
        for (int r = 0; r < rows && common > 0; ++r) {
            const Key& key = keys[static_cast<size_t>(r) * n];
            if (key.value.type() != db::Value::Type::Text)
                continue;
            if (!firstText) {
                firstText = &key;
                common = key.length;
                continue;
            }
            const std::u32string_view a = all.substr(firstText->from, common),
                                      b = all.substr(key.from, key.length);
            size_t same = 0;
            while (same < a.size() && same < b.size() && a[same] == b[same])
                ++same;
            common = same;
        }
        std::vector<Entry> entries(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            Entry& e = entries[static_cast<size_t>(r)];
            e.row = r;
            const Key& key = keys[static_cast<size_t>(r) * n];
            e.text = key.value.type() == db::Value::Type::Text;
            if (e.text)
                for (size_t i = common; i < key.length && i - common < HeadLength; ++i)
                    e.head[i - common] = all[key.from + i];
        }
        const bool descending = master.sortKeys[0].second;
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
            if (a.text && b.text && a.head != b.head)
                return descending ? b.head < a.head : a.head < b.head;
            return compareRows(a.row, b.row) < 0;
        });
        for (int r = 0; r < rows; ++r)
            order[static_cast<size_t>(r)] = entries[static_cast<size_t>(r)].row;
        return order;
    }

    // The expressions of a sort attribute: split at the commas outside quotes and parentheses.
    static QStringList splitSortKeys(const QString& text) {
        QStringList out;
        QString current;
        int depth = 0;
        QChar quote;
        for (const QChar c : text) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')')) {
                --depth;
            } else if (c == QLatin1Char(',') && depth == 0) {
                out << current.trimmed();
                current.clear();
                continue;
            }
            current += c;
        }
        if (!current.trimmed().isEmpty())
            out << current.trimmed();
        out.removeAll(QString());
        return out;
    }

    const ReportDefinition& def_;
    std::vector<NamedDataset> datasets_;
    QString folder_;
    PreparedReport out_;
    Measurer measurer_;
    std::vector<Variable> variables_;
    std::unordered_map<const Node*, Totals> accumulators_;
    std::vector<AggregateCall> allAggregates_;
    QHash<QString, QImage> pictures_;
    std::vector<std::pair<int, size_t>> totalPageItems_;
    // Texts that fit their boxes in no way, with the page (from 1) they fall on, and whether the
    // message names the page (a text named by its row's caption needs none).
    struct Fault {
        int page = 0;
        QString text;
        bool paged = true;
    };
    std::vector<Fault> faults_;

    const PageDef* page_ = nullptr;
    PreparedPage* current_ = nullptr;
    CompiledBand* pageHeader_ = nullptr;
    CompiledBand* pageFooter_ = nullptr;
    std::vector<CompiledBand*> pageBands_;
    std::vector<CompiledBand*> groupHeaders_;
    std::vector<CompiledBand*> titles_;
    std::optional<OutlineEntry> pendingOutline_;
    int pageNumber_ = 0;
    int line_ = 0;
    int detailLine_ = 0; // the row of a detail band within its master row
    int groupLine_ = 0;  // the master row within its innermost group
    int pageLine_ = 0;   // the master row among the rows of its band on its page
    int groupNumber_ = 0; // that group among the groups of its master band
    // While a band that splits its totals prints: the value of this print and how many there are.
    const db::Value* split_ = nullptr;
    int splitCount_ = 0;
    // Detail queries: the master dataset and the master row their rows were fetched for.
    struct Binding {
        int master = -1;
        int row = -2;
        std::uint64_t masterFetch = 0;
        std::uint64_t fetches = 0; // how often the dataset was fetched
    };
    std::vector<Binding> bindings_;
    double y_ = 0;
    double limit_ = 0;
    bool hasBody_ = false;
};

} // namespace

PreparedReport layoutReport(const ReportDefinition& definition, std::vector<NamedDataset> datasets,
                            const QString& templateFolder) {
    Engine engine(definition, std::move(datasets), templateFolder);
    try {
        return engine.run();
    } catch (const db::Error& e) {
        throw ReportError(e.message());
    }
}

TextLines breakText(const QString& text, const FontSpec& font, double widthMm, bool wordWrap) {
    Measurer m;
    return m.breakLines(text, m.entry(font), widthMm, wordWrap).lines;
}

double lineHeightMm(const FontSpec& font) {
    Measurer m;
    return m.entry(font).lineHeight;
}

} // namespace report

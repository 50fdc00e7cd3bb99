#pragma once
// A prepared report: the laid-out pages, each a list of placed items in millimetres, ready for the
// preview, the printer and every export. It can be saved to and read from a file of its own
// ("*.rph").

#include "platform/db/Value.h"
#include "platform/report/Template.h"

#include <iterator>
#include <QImage>
#include <QIODevice>
#include <QList>
#include <QRectF>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QStringList>
#include <vector>

namespace report {

// How the texts of an object are shown: their font, colour and alignment, the height of their lines
// and the room left and right of them, and the display format of their value. The texts of one
// object share it (those fitted at another size have their own).
struct TextStyle {
    FontSpec font;
    QColor color = Qt::black;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    double lineHeight = 0; // millimetres
    double padding = 0;    // millimetres
    QString format;        // the display format of a text's value (for spreadsheets)
    bool operator==(const TextStyle&) const = default;
};

// The lines of a laid-out text: pieces of one text, the text as its field gave it. A text of one
// line holds nothing more, and shares its characters with the value it shows; one of several
// lines (its own, or broken by the layout to fit its box) keeps where each begins and how long it
// is. No line holds a line break.
class TextLines {
public:
    struct Piece {
        qint32 start = 0, length = 0;
    };

    TextLines(); // no line
    // Lines of their own: their text is them joined by line breaks.
    TextLines(const QStringList& lines);
    // The pieces of `text` (each within it).
    TextLines(QString text, QList<Piece> pieces);
    // One line, the whole text (which holds no line break).
    static TextLines line(QString text);

    qsizetype size() const { return pieces_ ? static_cast<qsizetype>(pieces_->pieces.size()) : 1; }
    bool isEmpty() const { return size() == 0; }
    QStringView view(qsizetype i) const;
    QString at(qsizetype i) const;
    // Where line `i` begins (lines that follow each other in the text at no distance are one word
    // broken).
    qsizetype start(qsizetype i) const { return pieces_ ? pieces_->pieces[i].start : 0; }
    // The text the lines are pieces of.
    QString text() const;
    QString join(QStringView separator) const;
    QString join(QChar separator) const { return join(QStringView(&separator, 1)); }
    QStringList toList() const;
    // The first `n` lines (all when there are fewer), with the text up to the end of the last.
    TextLines first(qsizetype n) const;
    // Leaves out the first `n` lines and the text before the next.
    void removeFirst(qsizetype n);
    // Puts `by` in place of every `mark` of the text and its lines.
    void replace(QChar mark, const QString& by);
    // Gives back the room the text holds beyond its characters, unless it shares them, and the
    // part of it that lines left out held.
    void squeeze();

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;
        const_iterator(const TextLines* lines, qsizetype i) : lines_(lines), i_(i) {}
        QString operator*() const { return lines_->at(i_); }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const TextLines* lines_;
        qsizetype i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // The pieces of a text of several lines, in their order. When the first lines are left out
    // (a text running over onto the next page) the text stays whole and its part begins where the
    // first piece left does.
    struct Pieces : QSharedData {
        QList<Piece> pieces;
    };
    static QExplicitlySharedDataPointer<Pieces> none();

    QString text_;
    QExplicitlySharedDataPointer<Pieces> pieces_; // null: one line, the whole text
};

// What few items carry beyond their place and text: a frame's width and colour, a fill, a picture.
// The items of one object share it (the rows of a list have their object's look), and an item that
// changes its own gets a copy.
struct ItemLook : QSharedData {
    double frameWidth = 0;
    QColor frameColor;
    QColor fill;
    QImage picture;
    bool keepAspect = true; // picture

    bool sameAs(const ItemLook& o) const {
        return frameWidth == o.frameWidth && frameColor == o.frameColor && fill == o.fill &&
               keepAspect == o.keepAspect && picture.cacheKey() == o.picture.cacheKey();
    }
    // No frame, fill or picture: the look of an item without one.
    bool isPlain() const { return sameAs(ItemLook()); }
};

struct PreparedItem {
    // The fields are ordered by size so that a list's hundreds of thousands of items waste no
    // room on padding.
    enum Kind : quint8 { Text, Line, Rect, Picture };
    Kind kind = Text;
    quint8 frame : 4 = 0;          // frame of a text or rectangle (FrameSide)
    quint8 lineStyle : 2 = 0;      // LineStyle of the line or frame
    bool fromPageBand : 1 = false; // placed by a page header or footer
private:
    quint8 valueType_ : 4 = 0; // db::Value::Type of the value
public:
    int style = 0; // text: index into PreparedReport::styles
    QRectF rect;   // on the page, millimetres; a line runs from the top-left to the bottom-right corner

    // Text: the lines as laid out, pieces of the text as its field gave it.
    TextLines lines;

    // The typed value when the text is a single reference (for spreadsheets; Null otherwise): a
    // number, an amount, a date or a yes/no as it is, a text the item's own text (which shows it).
    db::Value value() const;
    db::Value::Type valueType() const { return static_cast<db::Value::Type>(valueType_); }
    void setValue(const db::Value& value);

    // The text as laid out, a line of the page a line.
    QString text() const { return lines.join(QLatin1Char('\n')); }
    // The text as its field gave it: without the breaks the layout made to fit it into its box.
    QString wholeText() const { return lines.text(); }

    // Frame, fill, line and picture.
    const ItemLook& look() const { return look_ ? *look_ : noLook(); }
    double frameWidth() const { return look().frameWidth; }
    const QColor& frameColor() const { return look().frameColor; }
    const QColor& fill() const { return look().fill; }
    const QImage& picture() const { return look().picture; }
    bool keepAspect() const { return look().keepAspect; }
    // Takes a look to share with other items (null: none).
    void setLook(QSharedDataPointer<ItemLook> look) { look_ = std::move(look); }
    void setFrame(double width, const QColor& color) {
        ownLook().frameWidth = width;
        ownLook().frameColor = color;
    }
    void setFill(const QColor& fill) { ownLook().fill = fill; }
    void setPicture(const QImage& picture) { ownLook().picture = picture; }
    void setKeepAspect(bool keep) { ownLook().keepAspect = keep; }

private:
    qint64 value_ = 0; // the number, the amount's ten-thousandths, the day, or the day and time
    static const ItemLook& noLook() {
        static const ItemLook none;
        return none;
    }
    ItemLook& ownLook() {
        if (!look_)
            look_ = new ItemLook;
        return *look_; // a copy of its own when shared
    }
    QSharedDataPointer<ItemLook> look_;
};

struct PreparedPage {
    QSizeF size; // millimetres
    std::vector<PreparedItem> items;
};

struct OutlineEntry {
    QString text;
    int page = 0; // from 0
    double top = 0;
    int level = 0;
};

class PreparedReport {
public:
    QString title;
    std::vector<TextStyle> styles;
    std::vector<PreparedPage> pages;
    QList<OutlineEntry> outline;
    // What the layout left out, each in a sentence naming it and why (a picture that cannot be
    // shown), for the preview to say; not kept in the prepared-report file.
    QStringList notices;

    int pageCount() const { return static_cast<int>(pages.size()); }
    int styleIndex(const TextStyle& style);

    // The prepared-report file. Reading checks every count, length, style, object and outline
    // entry and throws TemplateError naming what is wrong when the data is not such a file, or
    // when the report would take more memory than a file of its size may (FORMAT.md) or than
    // there is; a report without pages, or one that would be refused so, is not written.
    void save(QIODevice& device) const;
    static PreparedReport load(QIODevice& device);
    void saveToFile(const QString& path) const;
    static PreparedReport loadFromFile(const QString& path);
    // The most memory a report read from a file of `fileSize` bytes may take (FORMAT.md).
    static qint64 memoryAllowed(qint64 fileSize);

    static constexpr const char* FileSuffix = "rph";
};

// Vertical gap between a text object's frame and its first line, in millimetres.
constexpr double TextGapY = 0.3;

} // namespace report

#pragma once
// A prepared report: the laid-out pages, each a list of placed items in millimetres, ready for the
// preview, the printer and every export. It can be saved to and read from a file of its own
// ("*.rph").

#include "platform/db/Value.h"
#include "platform/report/Template.h"

#include <QImage>
#include <QIODevice>
#include <QList>
#include <QRectF>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QStringList>
#include <vector>

namespace report {

struct TextStyle {
    FontSpec font;
    QColor color = Qt::black;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool operator==(const TextStyle&) const = default;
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
    bool fromPageBand = false; // placed by a page header or footer
    quint8 frame = 0;          // frame of a text or rectangle
    quint8 lineStyle = 0;      // LineStyle of the line or frame
    int style = 0;             // text: index into PreparedReport::styles
    QRectF rect; // on the page, millimetres; a line runs from the top-left to the bottom-right corner

    // Text
    QStringList lines; // the text broken into lines as laid out
    // The text as its field gave it, when the layout broke lines of its own (empty otherwise: the
    // lines joined by line breaks are the text).
    QString unbroken;
    double lineHeight = 0;
    double padding = 0;
    db::Value value; // the typed value when the text is a single reference (for spreadsheets)
    QString format;  // its display format

    // The text as laid out, a line of the page a line.
    QString text() const { return lines.join(QLatin1Char('\n')); }
    // The text as its field gave it: without the breaks the layout made to fit it into its box.
    QString wholeText() const { return unbroken.isEmpty() ? text() : unbroken; }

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

// Where each of the first `count` laid-out `lines` begins in `whole`, the text they were broken
// from: each line is a piece of it, and a break between two took the blanks at its place, a line
// break, or nothing (inside a word). Positions stay within the text whatever the lines hold.
std::vector<qsizetype> lineStarts(const QString& whole, const QStringList& lines, qsizetype count);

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

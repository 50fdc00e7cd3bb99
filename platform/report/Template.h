#pragma once
// The definition of a report as a template file holds it: data objects, variables, preview and print
// options, and pages of bands with their objects. Plain value types: a designer edits a copy and
// hands it back. Lengths are millimetres; object positions are relative to their band.
//
// The file format (".rapor", versioned XML, never any executable script) is described in FORMAT.md
// beside this file.

#include "platform/report/Errors.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace report {

enum class BandType {
    ReportTitle,
    PageHeader,
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    PageFooter,
    Summary
};
enum class ObjectKind { Text, Picture, Line, Rect };
enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };
// How a line or a frame is drawn: solid, dashed (a cutting line) or dotted (a place to write on).
enum class LineStyle { Solid, Dash, Dot };

// The bounds of the numbers a template or a prepared report holds. Any number stays within
// ±MaxLength: ten metres, far beyond any paper, and small enough that no length overflows on its
// way to pixels. Font sizes are in points; copies are those a print may ask for.
constexpr double MaxLength = 10000;
constexpr double MinFontSize = 1, MaxFontSize = 1000;
constexpr int MaxCopies = 999;

// Sides of a frame, as flags.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

// One object of a band. Which fields matter depends on the kind.
struct ViewObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    // Position and size in the band. A line runs from the top-left to the bottom-right corner of
    // this rectangle (width or height may be 0 or negative).
    QRectF rect;

    // Text: literal text with [expression] references (FORMAT.md).
    QString text;
    FontSpec font;
    QColor color = Qt::black;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    // Fitting (FORMAT.md, "Fitting the text"): no word is ever lost and no line leaves its box.
    bool wordWrap = true;     // false: a line is broken only when it fits no other way
    bool autoHeight = false;  // grows with its text: the objects below move down, the band grows
    bool shrinkToFit = false; // a text that does not fit its box takes a smaller font first
    double minSize = 5;       // the smallest font shrinkToFit may take, in points
    // A line of the text whose references all print empty is left out, with the words around them.
    bool hideEmptyLines = false;
    QString format; // display format of the references: "", "money", "date", "date:PATTERN", "number:N"
    double padding = 0.5;
    // What the user calls the value the text prints (a field as the debtor card names it), for the
    // message that names a text that does not fit.
    QString caption;

    // Frame and fill (text and rectangle); a line uses frameWidth and frameColor.
    int frame = FrameNone;
    double frameWidth = 0.2; // millimetres
    QColor frameColor = Qt::black;
    LineStyle lineStyle = LineStyle::Solid; // of the line, or of the frame
    QColor fill;                            // invalid: no fill

    // Picture: a file (may hold [expression] references; relative to the template's folder) or a
    // field holding picture bytes or a file path.
    QString file;
    QString field;
    bool keepAspect = true;

    // Any kind: an expression; when it is given and false for the row, the object is not printed
    // (the band keeps its height).
    QString visible;

    bool operator==(const ViewObject&) const = default;
};

struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 10;
    QString dataset;   // master and detail data: the query whose rows it prints
    QString condition; // group header: the expression whose change starts a new group
    QString group;     // group footer: the name of its group header (empty: paired by nesting)
    QString outline;   // optional expression: an entry of the preview's outline
    // Master data: the order of the rows, expressions separated by commas, each optionally
    // followed by "desc" (empty: the order of the query).
    QString sort;
    // Master data: an expression; a row is printed only when its value differs from that of every
    // row this band printed before (one row per note of a join, for example).
    QString distinct;
    // Any band: an expression; when it is given and false, the band is left out and takes no room
    // (a master band then leaves the row out).
    QString visible;
    // Master and detail data: the value by which the totals of the band's rows are split (the
    // currency of an amount).
    QString totalsBy;
    // Group footer and summary: printed once for each value of the totalsBy of the rows it sums,
    // its sums taking only the rows of that value.
    bool splitTotals = false;
    // Any band: an expression naming what the band prints as the user knows it (the debtor of a
    // note), for the message that names a text that does not fit.
    QString rowCaption;
    bool stretch = false; // grows to fit objects that grow
    // Keeps its height and its objects their places whatever they print (notes on pre-cut or
    // pre-printed paper): each text is fitted into its own box, and a text that fits there in no
    // way stops the preparing of the report rather than move or lose anything.
    bool fixed = false;
    bool startNewPage = false;
    bool printOnFirstPage = true; // page header and footer
    QList<ViewObject> objects;
    bool operator==(const Band&) const = default;
};

struct PageDef {
    QString name;
    QString paper = QStringLiteral("A4"); // A3, A4, A5, B5, Letter, Legal or Custom
    bool landscape = false;
    QSizeF size = {210, 297}; // millimetres, in the page's orientation
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QList<Band> bands;
    bool operator==(const PageDef&) const = default;

    // Sets paper name and orientation and the size that follows from them (Custom keeps the size).
    void setPaper(const QString& name, bool landscape);
    QRectF printableRect() const {
        return {marginLeft, marginTop, size.width() - marginLeft - marginRight,
                size.height() - marginTop - marginBottom};
    }
};

// A page set-up chosen for one run (the preview's "Sayfa Yapısı"): the paper, orientation and
// margins that every page takes in place of the template's own while the report is prepared,
// previewed, printed and exported. The template keeps its own.
struct PageSetup {
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    QSizeF customSize; // the size of a Custom paper, in millimetres
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    bool operator==(const PageSetup&) const = default;

    void applyTo(PageDef& page) const;
};

struct DatabaseDef {
    QString name;
    QString connectionText; // as stored in the template; never holds a password when saved
    bool loginPrompt = false;
    bool operator==(const DatabaseDef&) const = default;
};

struct QueryDef {
    QString name;
    QString database;
    QString sql;
    // A detail query: the name of the query whose current row binds its parameters (":FIELD" in
    // the statement takes that row's FIELD); it runs again for each row of its master.
    QString master;
    bool operator==(const QueryDef&) const = default;
};

struct VariableDef {
    QString name;
    QString value; // an expression, or literal text when it holds a line break
    bool operator==(const VariableDef&) const = default;
};

// The buttons of the preview window.
enum PreviewButton : unsigned {
    PbPrint = 1u << 0,
    PbOpen = 1u << 1,
    PbSave = 1u << 2,
    PbExport = 1u << 3,
    PbZoom = 1u << 4,
    PbFind = 1u << 5,
    PbOutline = 1u << 6,
    PbPageSetup = 1u << 7,
    PbTools = 1u << 8,
    PbEdit = 1u << 9,
    PbNavigator = 1u << 10,
    PbQuickExport = 1u << 11,
    PbClose = 1u << 12,
    PbFullScreen = 1u << 13,
    PbEmail = 1u << 14,
    PbStandard = (1u << 12) - 1, // the twelve standard buttons
    PbAll = (1u << 15) - 1,
};

struct PreviewOptions {
    unsigned buttons = PbAll;
    double zoom = 1;
    bool modal = true;
    bool maximized = true;
    bool operator==(const PreviewOptions&) const = default;
};

struct PrintOptions {
    QString printer = QStringLiteral("Default"); // "Default": the system's default printer
    bool showDialog = true;
    int copies = 1;
    bool operator==(const PrintOptions&) const = default;
};

struct ReportDefinition {
    // Version 2 holds the attributes added after the first version (FORMAT.md lists them); version 1
    // templates are still read.
    static constexpr int FormatVersion = 2;

    QString title;
    QList<DatabaseDef> databases;
    QList<QueryDef> queries;
    QList<VariableDef> variables;
    PreviewOptions preview;
    PrintOptions print;
    QList<PageDef> pages;
    bool operator==(const ReportDefinition&) const = default;

    bool isEmpty() const { return databases.isEmpty() && queries.isEmpty() && pages.isEmpty(); }
};

// Names compare without regard to the case of the letters A to Z (and only those).
bool sameName(QStringView a, QStringView b);

// Reads a template file. Throws TemplateError naming the file and the cause.
ReportDefinition readTemplate(const QString& path);
ReportDefinition parseTemplate(const QByteArray& xml, const QString& sourceName = {});
// Writes a template; a password in a connection text is never written. Throws TemplateError.
QByteArray serializeTemplate(const ReportDefinition& definition);
// Writes a template file in one step. A definition whose file the reader would refuse is not
// written: the TemplateError names the file, line and cause, and an earlier file stays as it was.
void writeTemplate(const ReportDefinition& definition, const QString& path);

// The connection text without its password ("...Password=" followed by nothing).
QString withoutPassword(const QString& connectionText);

QString bandTypeName(BandType type);
// How messages name a band: by its name, or by its type's name when it has none.
QString bandLabel(const Band& band);

} // namespace report

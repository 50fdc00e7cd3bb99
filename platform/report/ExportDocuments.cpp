// Page-faithful exports: PDF, pictures, HTML, plain text, CSV and RTF.

#include "platform/report/Export.h"
#include "platform/report/ExportTable.h"
#include "platform/report/PdfDocumentInfo.h"
#include "platform/report/Renderer.h"
#include "platform/sys/FileWriter.h"
#include "platform/sys/ScratchFile.h"
#include "platform/sys/SystemCause.h"

#include <cmath>
#include <map>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <stdexcept>
#include <system_error>

namespace report {

// --- PDF ------------------------------------------------------------------------------------

namespace {

// The size is always handed over upright and the orientation turns it back: a page of 297 x 210 mm
// becomes 210 x 297 with Landscape. Without the swap a wide page would be turned twice. Margins
// are zero, so drawing starts at the paper's corner.
QPageLayout pageLayoutOf(const PreparedPage& page) {
    const bool landscape = page.size.width() > page.size.height();
    const QPageSize size(landscape ? page.size.transposed() : page.size, QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

QByteArray xmpPacket(const PdfExport& e, const QString& title) {
    const QString x = QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
        "xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
        "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
        "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%3</rdf:li></rdf:Alt></dc:description>"
        "<xmp:CreatorTool>%4</xmp:CreatorTool><pdf:Producer>%4</pdf:Producer>"
        "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>");
    // All four values go in with one arg() call, which does not look for placeholders in what it
    // inserts; a title containing "%2" stays as it is.
    return x.arg(xmlEscaped(title), xmlEscaped(e.author), xmlEscaped(e.subject), xmlEscaped(e.creator))
        .toUtf8();
}

} // namespace

void PdfExport::write(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    // Drawn into a file of its own in the export's work folder first, as the PDF painter writes it:
    // the painter has no author or subject, which a rewrite that reads the drawn file sets.
    ExportFile out(path);
    // Lies in the work folder of `out`, so `out` must be made before it, and is destroyed after
    // it.
    sys::ScratchFile drawn(out.workFolder(), QStringLiteral(".pdf-"));
    if (!drawn.isOpen())
        throw ReportError(cannotWrite(path, drawn.why()));
    sys::FileWriter draft(drawn.file());
    if (!draft.open())
        throw ReportError(cannotWrite(path, draft.cause()));
    {
        // The writer and painter live in a block of their own, so that both are gone, and have
        // written what they held, before finish() closes the draft.
        QPdfWriter writer(&draft);
        writer.setCreator(creator);
        writer.setTitle(report.title);
        writer.setResolution(600);
        // The metadata packet takes the author and subject, for which QPdfWriter has no plain
        // setting as it has for title and creator.
        writer.setDocumentXmpMetadata(xmpPacket(*this, report.title));
        if (!report.pages.empty())
            writer.setPageLayout(pageLayoutOf(report.pages.front()));
        QPainter painter;
        // begin() opens the first page, which is why the first layout is set before it. A failure
        // is put down to the draft if writing went wrong there, otherwise to the drawing.
        if (!painter.begin(&writer))
            throw ReportError(
                cannotWrite(path, draft.ok() ? QStringLiteral("PDF çizilemedi") : draft.cause()));
        PageRenderer renderer(report);
        // Report measures are millimetres: at 600 dots an inch this is about 23.62, so a width of
        // 210 mm spans about 4961 dots.
        const double pxPerMm = writer.resolution() / 25.4;
        // A failed write ends the drawing early instead of painting the remaining pages into a
        // broken file; the outcome is asked for after the block.
        for (int i = 0; i < report.pageCount() && draft.ok(); ++i) {
            if (i > 0) {
                // A layout takes effect with the next page begun, so it is set before newPage().
                // This lets upright and wide pages stand in one file.
                writer.setPageLayout(pageLayoutOf(report.pages[static_cast<size_t>(i)]));
                writer.newPage();
            }
            renderer.paint(painter, i, pxPerMm);
            progress.pageDone(i + 1, report.pageCount());
        }
        painter.end();
    }
    if (!draft.finish())
        throw ReportError(cannotWrite(path, draft.cause()));
    // A draft without a single byte counts as a failure even when no write reported one.
    if (draft.written() == 0)
        throw ReportError(cannotWrite(path, QStringLiteral("PDF çizilemedi")));

    // The drawn file is read back through its own descriptor, never again by its name.
    try {
        // The rewritten PDF arrives in pieces, each passed straight on to `out`. fromRawData()
        // wraps the bytes without copying them, so a piece must not be used after the callback
        // returns. Progress hears of each piece, which keeps a cancel possible during this stage.
        writePdfWithInformation(drawn.file().handle(), author.toStdString(), subject.toStdString(),
                                [&](const unsigned char* data, std::size_t length) {
                                    out.write(QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                                      static_cast<qsizetype>(length)));
                                    progress.pageDone(report.pageCount(), report.pageCount()); // finishing
                                });
    } catch (const ReportError&) {
        // ReportError is itself a std::exception; without this handler the last one would replace
        // its message, which already names the cause, with "could not be read".
        throw;
    } catch (const std::bad_alloc&) {
        // Passed on as it is, so that want of memory is not reported as an unreadable PDF.
        throw;
    } catch (const std::system_error& error) {
        // Must stand before the std::exception handler, which would catch it too and lose the
        // system's error code.
        throw ReportError(cannotWrite(path, sys::causeText(error.code().value())));
    } catch (const std::exception&) {
        throw ReportError(cannotWrite(path, QStringLiteral("çizilen PDF okunamadı")));
    }
    // Reached only when drawing and rewriting have both succeeded; each failure above leaves the
    // function before it.
    out.commit();
}

// --- Pictures --------------------------------------------------------------------------------

QStringList pageFileNames(const QString& path, int pageCount) {
    // A report of one page, or of none, keeps the name as given, without a number.
    if (pageCount <= 1)
        return {path};
    const QFileInfo fi(path);
    // completeBaseName() cuts at the last dot only: "a.b.png" with two pages gives "a.b_1.png" and
    // "a.b_2.png".
    const QString stem = fi.path() + QLatin1Char('/') + fi.completeBaseName();
    // A name without a suffix gets no dot either: "rapor" becomes "rapor_1".
    const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    QStringList out;
    for (int i = 1; i <= pageCount; ++i)
        out << stem + QLatin1Char('_') + QString::number(i) + ext;
    return out;
}

QStringList ImageExport::filesOf(const QString& path, int pageCount) const {
    return pageFileNames(path, pageCount);
}

QString ImageExport::name() const {
    switch (format_) {
    case Format::Bmp:
        return QStringLiteral("BMP resmi");
    case Format::Jpeg:
        return QStringLiteral("JPEG resmi");
    case Format::Png:
        return QStringLiteral("PNG resmi");
    case Format::Tiff:
        return QStringLiteral("TIFF resmi");
    }
    return {};
}

QString ImageExport::suffix() const {
    switch (format_) {
    case Format::Bmp:
        return QStringLiteral("bmp");
    case Format::Jpeg:
        return QStringLiteral("jpg");
    case Format::Png:
        return QStringLiteral("png");
    case Format::Tiff:
        return QStringLiteral("tif");
    }
    return {};
}

void ImageExport::write(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    // These are the names QImageWriter knows the formats by; suffix() differs for two of them
    // ("jpg", "tif").
    const char* fmt = format_ == Format::Bmp    ? "bmp"
                      : format_ == Format::Jpeg ? "jpeg"
                      : format_ == Format::Png  ? "png"
                                                : "tiff";
    // files[i] belongs to page i, the index that the loops, the set and the error message share.
    const QStringList files = filesOf(path, report.pageCount());
    // Every page is drawn within bounds, or no file is written.
    for (int i = 0; i < report.pageCount(); ++i)
        checkPageImageSize(report, i, dpi);
    ExportFileSet set(files);
    for (int i = 0; i < report.pageCount(); ++i) {
        QImage image = renderPageImage(report, i, dpi);
        // Encoded in memory first, so a picture that cannot be encoded is told apart from a file
        // that cannot be written.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, fmt);
        // Set for JPEG alone, since other formats can read the same setting differently; for PNG,
        // Qt takes it as the degree of compression.
        if (format_ == Format::Jpeg)
            writer.setQuality(jpegQuality);
        if (format_ == Format::Tiff)
            writer.setCompression(1); // LZW
        if (!writer.write(image))
            throw ReportError(cannotWrite(files[i], QStringLiteral("resim kodlanamadı")));
        set.write(i, buffer.data());
        progress.pageDone(i + 1, report.pageCount());
    }
    // The files are handed over together after the last page, so a failure on page 5 does not
    // leave pages 1 to 4 behind.
    set.commit();
}

// --- HTML ------------------------------------------------------------------------------------

namespace {

QString mm(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString cssColor(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// `frame` is a set of side flags, each side getting its own rule. The width is at least 0.1 mm, so
// that a frame of width 0 still shows.
QString borderCss(const PreparedItem& it) {
    if (!it.frame)
        return {};
    const QString b =
        QStringLiteral("%1 solid %2").arg(mm(std::max(it.frameWidth(), 0.1)), cssColor(it.frameColor()));
    QString css;
    if (it.frame & FrameLeft)
        css += QStringLiteral("border-left:") + b + QLatin1Char(';');
    if (it.frame & FrameTop)
        css += QStringLiteral("border-top:") + b + QLatin1Char(';');
    if (it.frame & FrameRight)
        css += QStringLiteral("border-right:") + b + QLatin1Char(';');
    if (it.frame & FrameBottom)
        css += QStringLiteral("border-bottom:") + b + QLatin1Char(';');
    return css;
}

// The picture is put into the page itself as base64, four characters for every three bytes, so the
// HTML needs no files beside it.
QString pngDataUrl(const QImage& image) {
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

// Each page becomes a positioned block, and its items are placed inside it in millimetres from its
// corner. The head is finished first, then `h` is reused for one page after another, so no more
// than one page's markup is held at a time.
void HtmlExport::write(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
         xmlEscaped(report.title.isEmpty() ? QStringLiteral("Rapor") : report.title) +
         QStringLiteral("</title>\n<style>\n");
    h += QStringLiteral("body{margin:0;padding:8px;background:%1}\n")
             .arg(background ? QStringLiteral("#e0e0e0") : QStringLiteral("#fff"));
    h += QStringLiteral(".page{position:relative;overflow:hidden;background:#fff;margin:0 %1 8px %1;"
                        "page-break-after:always;box-sizing:border-box}\n")
             .arg(centered ? QStringLiteral("auto") : QStringLiteral("0"));
    h += QStringLiteral(
        ".t{position:absolute;box-sizing:border-box;white-space:pre;overflow:hidden;line-height:1.15}\n"
        ".g{position:absolute;left:0;top:0}\n</style>\n</head>\n<body>\n");
    // Written a page at a time.
    ExportFile out(path);
    out.write(h);
    for (int pi = 0; pi < report.pageCount(); ++pi) {
        const PreparedPage& page = report.pages[static_cast<size_t>(pi)];
        // "%1" is filled first and the other two together in the last call, so the percent sign in
        // "100%" is not searched for placeholders.
        h = QStringLiteral("<div class=\"page\" id=\"sayfa%1\" style=\"width:%2;%3\">\n")
                .arg(pi + 1)
                .arg(fixedWidth ? mm(page.size.width()) : QStringLiteral("100%"),
                     QStringLiteral("height:") + mm(page.size.height()));
        QString svg;
        for (const PreparedItem& it : page.items) {
            const QRectF r = it.rect.normalized();
            switch (it.kind) {
            case PreparedItem::Text: {
                // Blank texts are left out only when they would show nothing: one with a frame or
                // a fill is still drawn. The `continue` goes on with the next item of the page,
                // not just out of the switch.
                if (!emptyLines && it.lines.join(QString()).trimmed().isEmpty() && !it.frame &&
                    !it.fill().isValid())
                    continue;
                const TextStyle& st = report.styles[static_cast<size_t>(it.style)];
                // The item's rectangle includes its padding, hence border-box in the ".t" rule:
                // the gap and the style's padding lie inside the given width and height instead of
                // adding to them.
                QString css = QStringLiteral("left:%1;top:%2;width:%3;height:%4;padding:%5 "
                                             "%6;font-family:'%7';font-size:%8pt;color:%9;")
                                  .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()), mm(TextGapY),
                                       mm(st.padding), st.font.family, QString::number(st.font.size),
                                       cssColor(st.color));
                if (st.font.bold)
                    css += QStringLiteral("font-weight:bold;");
                if (st.font.italic)
                    css += QStringLiteral("font-style:italic;");
                if (st.font.underline)
                    css += QStringLiteral("text-decoration:underline;");
                if (st.align != HAlign::Left)
                    css += QStringLiteral("text-align:") +
                           (st.align == HAlign::Center  ? QStringLiteral("center")
                            : st.align == HAlign::Right ? QStringLiteral("right")
                                                        : QStringLiteral("justify")) +
                           QLatin1Char(';');
                if (it.fill().isValid())
                    css += QStringLiteral("background:") + cssColor(it.fill()) + QLatin1Char(';');
                css += borderCss(it);
                // Each line is escaped before the joining, so that the <br> between them stays a
                // tag. With white-space:pre the browser keeps these breaks and does not wrap the
                // text anew.
                QStringList lines;
                for (const QString& l : it.lines)
                    lines << xmlEscaped(l);
                h += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n")
                         .arg(css, lines.join(QStringLiteral("<br>")));
                break;
            }
            case PreparedItem::Picture:
                // object-fit "contain" shrinks the picture into its box with its proportions kept;
                // "fill" stretches it to the box.
                if (!it.picture().isNull())
                    h += QStringLiteral("<img "
                                        "style=\"position:absolute;left:%1;top:%2;width:%3;height:%4;object-"
                                        "fit:%5;%6\" src=\"%7\" alt=\"\">\n")
                             .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()),
                                  it.keepAspect() ? QStringLiteral("contain") : QStringLiteral("fill"),
                                  borderCss(it), pngDataUrl(it.picture()));
                break;
            case PreparedItem::Rect:
                h += QStringLiteral("<div "
                                    "style=\"position:absolute;box-sizing:border-box;left:%1;top:%2;width:%3;"
                                    "height:%4;%5%6\"></div>\n")
                         .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()),
                              it.fill().isValid()
                                  ? QStringLiteral("background:") + cssColor(it.fill()) + QLatin1Char(';')
                                  : QString(),
                              borderCss(it));
                break;
            case PreparedItem::Line:
                // Uses the rectangle as stored, not the normalized `r`: a line rising from (0,10)
                // to (20,0) has a negative height, and normalizing would turn it into one falling
                // from (0,0) to (20,10). All lines of a page are gathered in one drawing.
                svg +=
                    QStringLiteral(
                        "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
                        .arg(it.rect.left())
                        .arg(it.rect.top())
                        .arg(it.rect.right())
                        .arg(it.rect.bottom())
                        .arg(cssColor(it.frameColor()))
                        .arg(std::max(it.frameWidth(), 0.1));
                break;
            }
        }
        // The viewBox has the page's millimetres as its units, so line coordinates need no
        // conversion. The drawing comes after the other items and therefore lies over them,
        // whatever their order in the page.
        if (!svg.isEmpty())
            h +=
                QStringLiteral("<svg class=\"g\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">%5</svg>\n")
                    .arg(mm(page.size.width()), mm(page.size.height()))
                    .arg(page.size.width())
                    .arg(page.size.height())
                    .arg(svg);
        h += QStringLiteral("</div>\n");
        out.write(h);
        progress.pageDone(pi + 1, report.pageCount());
    }
    out.write(QStringLiteral("</body>\n</html>\n"));
    out.commit();
}

// --- Plain text ------------------------------------------------------------------------------

namespace {

constexpr double CharWidth = 2.54;      // 10 characters an inch
constexpr double LineHeight = 25.4 / 6; // 6 lines an inch

// Collects a page's texts by row with the column each wants, and frames as lines already drawn.
// Nothing is placed until render(), because where a text ends up depends on the others in its row.
struct TextGrid {
    std::map<int, std::vector<std::pair<int, QString>>> rows;
    std::map<int, QString> frames;

    void put(int row, int col, const QString& s) {
        // An empty piece is not stored, so it cannot push later pieces aside or lengthen the page.
        if (!s.isEmpty())
            rows[row].push_back({col, s});
    }
    QString render(bool emptyLines) const {
        // A frame may reach below the last text, so both maps are searched. An empty grid leaves
        // -1, and the result is an empty text.
        int last = -1;
        for (const auto& [r, _] : rows)
            last = std::max(last, r);
        for (const auto& [r, _] : frames)
            last = std::max(last, r);
        QStringList out;
        for (int r = 0; r <= last; ++r) {
            QString line;
            auto fr = frames.find(r);
            if (fr != frames.end())
                line = fr->second;
            auto it = rows.find(r);
            if (it != rows.end()) {
                // A copy, since render() is const and has to sort. The stable sort keeps pieces of
                // the same column in the order they were put.
                auto pieces = it->second;
                std::stable_sort(pieces.begin(), pieces.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                int end = 0; // where the previous piece ended, so pieces never run into each other
                for (const auto& [col, text] : pieces) {
                    // A piece keeps its column unless the one before reaches into it; then it
                    // moves to one blank after that. With "Toplam" at column 0, `end` is 6, and a
                    // piece meant for column 4 goes to 7.
                    int at = std::max(col, end == 0 ? col : end + 1);
                    // The line is first lengthened to hold the piece, then exactly that many
                    // characters are replaced. Text thus covers the frame characters beneath it,
                    // and what stands to the right keeps its column.
                    if (line.size() < at + text.size())
                        line = line.leftJustified(at + text.size(), QLatin1Char(' '));
                    line.replace(at, text.size(), text);
                    end = at + static_cast<int>(text.size());
                }
            }
            // Done before the test for an empty line, so that a row of blanks alone counts as
            // empty.
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            if (!emptyLines && line.isEmpty())
                continue;
            out << line;
        }
        return out.join(QLatin1Char('\n'));
    }
};

// The laid-out lines of a text with each break the layout made inside a word undone: the line runs
// on with the rest of the word, so that no word, number or link is cut in two, and the row of the
// line it took stays empty.
QStringList wordsWhole(const PreparedItem& it) {
    QStringList lines = it.lines.toList();
    // Runs from the last line up, so a word broken over three lines gathers whole: the third joins
    // the second, then both join the first.
    for (qsizetype i = lines.size() - 1; i > 0; --i) {
        // Compares the untouched lines of the item, not the copy being changed. If a line starts
        // at 0 with 8 characters and the next starts at 8, nothing lay between them and the break
        // fell inside a word; a start at 9 means a character was passed over there, and the lines
        // stay apart.
        const bool insideAWord = !it.lines.view(i - 1).isEmpty() && !it.lines.view(i).isEmpty() &&
                                 it.lines.start(i - 1) + it.lines.view(i - 1).size() == it.lines.start(i);
        if (insideAWord) {
            lines[i - 1] += lines[i];
            lines[i].clear();
        }
    }
    return lines;
}

void drawTextFrame(TextGrid& g, int c1, int r1, int c2, int r2) {
    // Puts one frame character, creating or lengthening the row as needed. Where an edge crosses
    // one of the other direction, as with neighbouring boxes, the character becomes "+".
    auto set = [&](int r, int c, QChar ch) {
        QString& line = g.frames[r];
        if (line.size() <= c)
            line = line.leftJustified(c + 1, QLatin1Char(' '));
        const QChar old = line[c];
        line[c] = (old == QLatin1Char('-') && ch == QLatin1Char('|')) ||
                          (old == QLatin1Char('|') && ch == QLatin1Char('-'))
                      ? QLatin1Char('+')
                      : ch;
    };
    for (int c = c1; c <= c2; ++c) {
        set(r1, c, QLatin1Char('-'));
        set(r2, c, QLatin1Char('-'));
    }
    for (int r = r1; r <= r2; ++r) {
        set(r, c1, QLatin1Char('|'));
        set(r, c2, QLatin1Char('|'));
    }
    // The corners come last because the edges alone do not settle them: in a frame one column wide
    // both sides hit the same place, and the second "|" would replace the "+" made by the first.
    for (auto [r, c] : {std::pair{r1, c1}, {r1, c2}, {r2, c1}, {r2, c2}})
        set(r, c, QLatin1Char('+'));
}

} // namespace

QString TextExport::pageText(const PreparedReport& report, int pageIndex) const {
    const PreparedPage& page = report.pages[static_cast<size_t>(pageIndex)];
    {
        TextGrid g;
        for (const PreparedItem& it : page.items) {
            if (it.kind != PreparedItem::Text)
                continue;
            const TextStyle& st = report.styles[static_cast<size_t>(it.style)];
            // Rounded to the nearest column: a text at 50 mm with 1 mm of padding gives 51 / 2.54
            // = 20.08, so column 20.
            const int col = static_cast<int>(std::lround((it.rect.left() + st.padding) / CharWidth));
            const double first = it.rect.top() + TextGapY;
            const QStringList lines = wordsWhole(it);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // A row is about 4.23 mm high, so closely set lines can share one: from 10 mm with
                // a line height of 3 mm, the lines go to rows 2, 3, 4 and 4. render() then sets
                // the last two side by side instead of one over the other.
                const int row = static_cast<int>(std::lround((first + i * st.lineHeight) / LineHeight));
                g.put(row, col, lines[i].trimmed().isEmpty() ? QString() : lines[i]);
            }
            if (frames && it.frame) {
                const QRectF r = it.rect.normalized();
                // The left and top are rounded down, the right and bottom up, so the frame
                // encloses its box: 30 to 60 mm covers columns 11 to 24.
                drawTextFrame(g, static_cast<int>(std::floor(r.left() / CharWidth)),
                              static_cast<int>(std::floor(r.top() / LineHeight)),
                              static_cast<int>(std::ceil(r.right() / CharWidth)),
                              static_cast<int>(std::ceil(r.bottom() / LineHeight)));
            }
        }
        QString t = g.render(emptyLines);
        // U+E000 is a private-use character that has no place in the output; rtfText leaves it out
        // too.
        t.remove(QChar(0xE000));
        return t;
    }
}

QString TextExport::toText(const PreparedReport& report, WorkProgress& progress) const {
    QStringList pages;
    for (int i = 0; i < report.pageCount(); ++i) {
        pages << pageText(report, i);
        progress.pageDone(i + 1, report.pageCount());
    }
    // Pages are parted by a line end and a form feed, with one line end after the last page.
    // write() produces the same sequence without holding the whole text, so the two have to be
    // changed together.
    return pages.join(QStringLiteral("\n\f")) + QLatin1Char('\n');
}

void TextExport::write(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    // Written a page at a time.
    ExportFile out(path);
    for (int i = 0; i < report.pageCount(); ++i) {
        out.write((i > 0 ? QStringLiteral("\n\f") : QString()) + pageText(report, i));
        progress.pageDone(i + 1, report.pageCount());
    }
    out.write(QByteArray("\n"));
    out.commit();
}

// --- CSV -------------------------------------------------------------------------------------

namespace {

// A text cell that a spreadsheet would run as a formula (one that begins with "=", "+", "-" or "@",
// or with a tab or a carriage return) is written behind a single quote, so that it stays text. A
// number stays a number: a typed numeric value, or a text that is a number and nothing else
// ("-1.234,56").
QString spreadsheetSafe(const PreparedReport& report, const TableCell& cell) {
    static const QString FormulaStart = QStringLiteral("=+-@\t\r");
    // Reads numbers the Turkish way, with points between thousands and a comma before the
    // decimals. "-1.234,56" and "+12" match; "-1,234.56" and "+90 212" do not, and are quoted.
    static const QRegularExpression Number(QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    const QString& text = cell.text;
    if (text.isEmpty() || !FormulaStart.contains(text.front()))
        return text;
    // A cell need not have an item, so that is tested before its typed value is asked for.
    if ((cell.item && !numericCellValue(report, *cell.item).isNull()) || Number.match(text).hasMatch())
        return text;
    return QLatin1Char('\'') + text;
}

} // namespace

void CsvExport::write(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    const ReportTable table(report, false, progress);
    const int columns = static_cast<int>(table.columnLefts.size());
    // Quotes a field that would otherwise be misread, and doubles the quotes inside it: 12" boru
    // becomes "12"" boru". Blanks at either end are quoted too, since some readers trim them.
    auto field = [&](const QString& text) {
        if (text.contains(separator) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
            text.contains(QLatin1Char('\r')) || text.startsWith(QLatin1Char(' ')) ||
            text.endsWith(QLatin1Char(' ')))
            return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                   QLatin1Char('"');
        return text;
    };
    ExportFile out(path);
    // The UTF-8 byte order mark, by which spreadsheets recognise the encoding; without it Turkish
    // letters may be misread.
    out.write(QByteArray("\xEF\xBB\xBF"));
    for (int page = 0; page < table.pageCount(); ++page) {
        QString lines;
        for (const TableRow& row : table.rowsOfPage(page)) {
            QStringList fields(columns);
            // The formula guard comes first and the CSV quoting second, so that the single quote
            // becomes part of the field's content. Columns without a cell stay empty and hold the
            // place of those after them.
            for (const TableCell& c : row.cells)
                fields[c.column] = field(spreadsheetSafe(report, c));
            // Empty fields at the end of a row are dropped, so rows may differ in length, and a
            // row with no text is only a line end.
            while (!fields.isEmpty() && fields.back().isEmpty())
                fields.removeLast();
            lines += fields.join(separator) + QStringLiteral("\r\n");
        }
        out.write(lines);
        progress.pageDone(page + 1, table.pageCount());
    }
    out.commit();
}

// --- RTF -------------------------------------------------------------------------------------

namespace {

// RTF measures in twips, 1440 to the inch: 210 mm gives 11906.
int twips(double mmValue) {
    return static_cast<int>(std::lround(mmValue * 1440 / 25.4));
}

QString rtfText(const QString& s) {
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            out += QLatin1Char('\\') + c;
        else if (u == 0xE000)
            continue;
        else if (u < 0x80 && u >= 0x20)
            out += c;
        else if (u == '\t')
            out += QStringLiteral("\\tab ");
        else if (u >= 0x80)
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
    }
    return out;
}

} // namespace

void RtfExport::write(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    QStringList fonts;
    std::vector<QColor> colors{QColor(Qt::black)};
    auto fontIndex = [&](const QString& family) {
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts << family;
            i = fonts.size() - 1;
        }
        return static_cast<int>(i);
    };
    // Gives the number of a colour in the RTF table, adding it when new. Numbers start at 1,
    // because entry 0 is the automatic colour; black, put in first, is therefore 1. Transparency
    // plays no part in the comparison.
    auto colorIndex = [&](const QColor& c) {
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i].rgb() == c.rgb())
                return static_cast<int>(i) + 1;
        colors.push_back(c);
        return static_cast<int>(colors.size());
    };
    // Enters the fonts of all styles beforehand. pageBody takes fonts from these same styles only,
    // so the font table no longer grows after this loop.
    for (const TextStyle& st : report.styles) {
        fontIndex(st.font.family);
        colorIndex(st.color);
    }
    // A page's text; the colours it uses join the table as they come.
    auto pageBody = [&](int pi) {
        QString body;
        const PreparedPage& page = report.pages[static_cast<size_t>(pi)];
        if (pi > 0)
            body += QStringLiteral("\\pard\\plain\\par\\page\n");
        body += QStringLiteral("\\pard\\plain\\par\n");
        for (const PreparedItem& it : page.items) {
            if (suppressPageHeadersFooters && it.fromPageBand)
                continue;
            const QRectF r = it.rect.normalized();
            // Places the paragraph from the corner of the page. The minus in \absh makes the
            // height exact instead of a minimum, and both measures are at least 1, since 0 would
            // mean automatic size.
            const QString frame =
                QStringLiteral("\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4\\nowrap")
                    .arg(twips(r.left()))
                    .arg(twips(r.top()))
                    .arg(std::max(twips(r.width()), 1))
                    .arg(std::max(twips(r.height()), 1));
            // Border words for the given sides. The width is kept within 1 to 75 twips, the most
            // RTF allows: 0.5 mm gives 28, while 2 mm, which would be 113, is cut to 75.
            auto borders = [&](int sides) {
                QString b;
                const QString line =
                    QStringLiteral("\\brdrs\\brdrw%1\\brdrcf%2")
                        .arg(std::clamp(twips(it.frameWidth()), 1, 75))
                        .arg(colorIndex(it.frameColor().isValid() ? it.frameColor() : QColor(Qt::black)));
                if (sides & FrameTop)
                    b += QStringLiteral("\\brdrt") + line;
                if (sides & FrameLeft)
                    b += QStringLiteral("\\brdrl") + line;
                if (sides & FrameBottom)
                    b += QStringLiteral("\\brdrb") + line;
                if (sides & FrameRight)
                    b += QStringLiteral("\\brdrr") + line;
                return b;
            };
            // Shading counts in hundredths of a percent, so 10000 is the full colour.
            const QString shading = it.fill().isValid()
                                        ? QStringLiteral("\\cbpat%1\\shading10000").arg(colorIndex(it.fill()))
                                        : QString();
            switch (it.kind) {
            case PreparedItem::Text: {
                const TextStyle& st = report.styles[static_cast<size_t>(it.style)];
                // \fs counts half points, so that 9.5 pt can be written as 19.
                QString fmt = QStringLiteral("\\f%1\\fs%2\\cf%3")
                                  .arg(fontIndex(st.font.family))
                                  .arg(static_cast<int>(std::lround(st.font.size * 2)))
                                  .arg(colorIndex(st.color));
                if (st.font.bold)
                    fmt += QStringLiteral("\\b");
                if (st.font.italic)
                    fmt += QStringLiteral("\\i");
                if (st.font.underline)
                    fmt += QStringLiteral("\\ul");
                const QString align = st.align == HAlign::Center    ? QStringLiteral("\\qc")
                                      : st.align == HAlign::Right   ? QStringLiteral("\\qr")
                                      : st.align == HAlign::Justify ? QStringLiteral("\\qj")
                                                                    : QStringLiteral("\\ql");
                QStringList lines;
                for (const QString& l : it.lines)
                    lines << rtfText(l);
                // The negative \sl sets an exact line height, so the lines keep the spacing of the
                // layout. The text goes in with the last arg() call, so a "%1" in it is not taken
                // for a placeholder.
                body += QStringLiteral("{%1%2%3%4\\sl-%5\\slmult0 %6 %7\\par}\n")
                            .arg(frame, borders(it.frame), shading, align)
                            .arg(twips(st.lineHeight))
                            .arg(fmt, lines.join(QStringLiteral("\\line ")));
                break;
            }
            case PreparedItem::Picture: {
                if (it.picture().isNull())
                    break;
                QByteArray png;
                QBuffer b(&png);
                b.open(QIODevice::WriteOnly);
                it.picture().save(&b, "PNG");
                // The size to show the picture at: one of 200 x 100 pixels in a box of 40 x 40 mm
                // becomes 40 x 20 mm when its proportions are kept, and otherwise fills the box.
                QSizeF target = r.size();
                if (it.keepAspect())
                    target = QSizeF(it.picture().size()).scaled(r.size(), Qt::KeepAspectRatio);
                body += QStringLiteral(
                            "{%1%2 {\\pict\\pngblip\\picw%3\\pich%4\\picwgoal%5\\pichgoal%6 %7}\\par}\n")
                            .arg(frame, borders(it.frame))
                            .arg(it.picture().width())
                            .arg(it.picture().height())
                            .arg(twips(target.width()))
                            .arg(twips(target.height()))
                            .arg(QString::fromLatin1(png.toHex()));
                break;
            }
            case PreparedItem::Rect:
                // The paragraph is empty and only carries the border and shading; its 1-point font
                // keeps it from needing more height than a low box has.
                body += QStringLiteral("{%1%2%3\\fs2 \\par}\n").arg(frame, borders(it.frame), shading);
                break;
            case PreparedItem::Line: {
                // Straight lines as the border of a frame; a slanted line has no RTF form here.
                if (std::abs(it.rect.height()) < 0.01) {
                    // A level line is the top border of a flat frame at least 15 twips (about 0.26
                    // mm) high. The upright case below does the same with the left border and the
                    // width.
                    QString f =
                        QStringLiteral("\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4\\nowrap")
                            .arg(twips(r.left()))
                            .arg(twips(r.top()))
                            .arg(std::max(twips(r.width()), 1))
                            .arg(std::max(twips(it.frameWidth()), 15));
                    body += QStringLiteral("{%1%2\\fs2 \\par}\n").arg(f, borders(FrameTop));
                } else if (std::abs(it.rect.width()) < 0.01) {
                    QString f =
                        QStringLiteral("\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4\\nowrap")
                            .arg(twips(r.left()))
                            .arg(twips(r.top()))
                            .arg(std::max(twips(it.frameWidth()), 15))
                            .arg(std::max(twips(r.height()), 1));
                    body += QStringLiteral("{%1%2\\fs2 \\par}\n").arg(f, borders(FrameLeft));
                }
                break;
            }
            }
        }
        return body;
    };
    // The colour table comes before the pages: a first pass over them finds every colour, the
    // second writes them a page at a time.
    for (int pi = 0; pi < report.pageCount(); ++pi) {
        // The text is thrown away; what counts is that colorIndex() has met every colour. The
        // second pass asks for the same colours in the same order, so the numbers it writes agree
        // with the table already in the file.
        pageBody(pi);
        progress.pageDone(pi + 1, report.pageCount(), WorkProgress::Pass::Reading);
    }
    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0\\uc1\n{\\fonttbl");
    // Font numbers are positions in the list, as fontIndex() returns them.
    for (int i = 0; i < fonts.size(); ++i)
        head += QStringLiteral("{\\f%1\\fnil\\fcharset162 %2;}").arg(i).arg(rtfText(fonts[i]));
    // \deff0 names font 0 as the default, so the table needs one even when the report has no
    // styles.
    if (fonts.isEmpty())
        head += QStringLiteral("{\\f0\\fnil\\fcharset162 DejaVu Sans;}");
    // The semicolon right after \colortbl is the empty entry 0, the reason colorIndex() counts
    // from 1.
    head += QStringLiteral("}\n{\\colortbl;");
    for (const QColor& c : colors)
        head += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    head += QStringLiteral("}\n{\\info{\\title %1}{\\doccomm %2}}\n")
                .arg(rtfText(report.title), rtfText(creator));
    // The paper size is given once for the document, from the first page; a report without pages
    // gets A4.
    const QSizeF first = report.pages.empty() ? QSizeF(210, 297) : report.pages.front().size;
    head += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0%3\n")
                .arg(twips(first.width()))
                .arg(twips(first.height()))
                .arg(first.width() > first.height() ? QStringLiteral("\\landscape") : QString());
    // Opened after the first pass, so a cancel during that pass comes before any output is begun.
    ExportFile out(path);
    out.write(head.toLatin1());
    for (int pi = 0; pi < report.pageCount(); ++pi) {
        out.write(pageBody(pi).toLatin1());
        progress.pageDone(pi + 1, report.pageCount());
    }
    // Closes the group that the "{\rtf1" of the head opened.
    out.write(QByteArray("}\n"));
    out.commit();
}

} // namespace report

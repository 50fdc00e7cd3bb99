// OpenDocument exports: text (ODT, the pages as page-anchored frames) and spreadsheet (ODS).

#include "platform/report/Export.h"
#include "platform/report/ExportTable.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/SystemCause.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <QBuffer>
#include <QDateTime>
#include <vector>
#include <zip.h>

namespace report {

namespace {

// The cause of a failure of libzip: a failed system call's in the program's words, else libzip's.
QString zipCause(zip_error_t* error) {
    // The system code is an errno value only for errors of type ZIP_ET_SYS; for the other types it
    // is a zlib code or means nothing, so those take libzip's own text.
    if (zip_error_system_type(error) == ZIP_ET_SYS)
        return sys::causeText(zip_error_code_system(error));
    // fromUtf8 copies the text, which matters because libzip's string belongs to the error and
    // goes with it at zip_error_fini().
    return QString::fromUtf8(zip_error_strerror(error));
}

// Writes a ZIP package through libzip; the entries' data stays alive until close().
class ZipPackage {
public:
    // The package is made in the file's work folder (sys::SaveFile) and takes its name at close().
    explicit ZipPackage(const QString& path) : path_(path), file_(path) {
        // A constructor that throws gets no destructor call, but path_ and file_ are already built
        // and are destroyed as members; zip_ is still null here.
        if (!file_.ok())
            throw ReportError(file_.failure());
        int error = 0;
        // ZIP_CREATE accepts a file that does not exist yet and ZIP_TRUNCATE drops whatever an
        // existing one holds, so the package starts with no entries.
        zip_ = zip_open(sys::encodeName(file_.madePath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!zip_) {
            // A failed zip_open() leaves no handle to ask for an error, only the number, so an
            // error object is built from it for zipCause().
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            const QString why = zipCause(&e);
            zip_error_fini(&e);
            throw ReportError(cannotWrite(path, why));
        }
    }
    // zip_ is still set here only if close() was not reached or zip_close() failed; the package is
    // then dropped unwritten. This body runs before the members are destroyed, so the buffers and
    // streams that libzip's sources point to still exist while it lets go of them.
    ~ZipPackage() {
        if (zip_)
            zip_discard(zip_);
    }
    // Only registers the entry: libzip reads the bytes later, in zip_close(). The array is
    // therefore moved into data_ and the source points at that copy, not at the caller's.
    void add(const char* name, QByteArray data, bool compress = true) {
        data_.push_back(std::move(data));
        const QByteArray& d = data_.back();
        // The last argument 0 tells libzip not to free the buffer, which stays owned by data_.
        addSource(name, zip_source_buffer(zip_, d.constData(), static_cast<zip_uint64_t>(d.size()), 0),
                  compress);
    }
    // Adds an entry whose data `next` makes a piece at a time while the package is written (it puts
    // the next piece into its argument and returns false after the last), so that the entry is never
    // held whole.
    void addStream(const char* name, std::function<bool(QByteArray&)> next, bool compress = true) {
        // Each Stream has its own heap allocation because libzip keeps the raw pointer given to it
        // below; growing the vector moves the unique_ptrs but not the Streams.
        streams_.push_back(std::make_unique<Stream>(std::move(next)));
        addSource(name, zip_source_function(zip_, &Stream::callback, streams_.back().get()), compress);
    }
    // Does the real writing: zip_close() pulls every entry's data, so the makers given to
    // addStream() run inside this call and whatever they refer to must still be alive. Nothing can
    // be added afterwards.
    void close() {
        if (zip_close(zip_) != 0) {
            // What a stream's maker threw (out of memory) is what failed.
            for (const auto& s : streams_)
                if (s->thrown)
                    std::rethrow_exception(s->thrown);
            // zip_close() keeps the handle when it fails, so the error can still be read from it
            // here and the destructor discards it.
            fail();
        }
        // A successful zip_close() has freed the handle. It must be cleared before commit(), as a
        // throw from there would otherwise make the destructor discard it a second time.
        zip_ = nullptr;
        if (!file_.commit())
            throw ReportError(file_.failure());
    }

private:
    // Takes over `src`, which is null when libzip could not make the source; the reason is then in
    // the archive's error, where fail() looks.
    void addSource(const char* name, zip_source_t* src, bool compress) {
        if (!src)
            fail();
        // On success the archive owns the source; on failure it stays with the caller, hence the
        // zip_source_free() below. With ZIP_FL_OVERWRITE a second entry of the same name replaces
        // the first instead of failing.
        const zip_int64_t index = zip_file_add(zip_, name, src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            fail();
        }
        // Stored entries keep their bytes as given, which the package's mimetype entry needs and
        // which suits PNG data, already compressed. Level 0 means the default level of the method.
        zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index),
                                 compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // Needs a live zip_, so it must not be called after zip_close() has succeeded.
    [[noreturn]] void fail() { throw ReportError(cannotWrite(path_, zipCause(zip_get_error(zip_)))); }
    // An entry made while it is written: libzip reads it through callback().
    struct Stream {
        explicit Stream(std::function<bool(QByteArray&)> n) : next(std::move(n)) { zip_error_init(&error); }
        ~Stream() { zip_error_fini(&error); }
        std::function<bool(QByteArray&)> next;
        // The piece being handed out; its first `at` bytes have already gone to libzip.
        QByteArray piece;
        qsizetype at = 0;
        // Set once `next` has returned false, after which it is not called again.
        bool done = false;
        // What `next` threw, kept because an exception must not pass through libzip's C code;
        // close() throws it again once zip_close() has returned.
        std::exception_ptr thrown;
        zip_error_t error;

        // Answers libzip's requests for one entry. A negative result means failure, and libzip
        // then fetches the details with ZIP_SOURCE_ERROR.
        static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
            auto* s = static_cast<Stream*>(state);
            switch (command) {
            // Opening does not rewind, so the entry can be read through once only. Freeing does
            // nothing here because the Stream belongs to streams_, not to libzip.
            case ZIP_SOURCE_OPEN:
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_STAT: {
                if (length < sizeof(zip_stat_t))
                    return -1;
                zip_stat_init(static_cast<zip_stat_t*>(data)); // the size is not known beforehand
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&s->error, data, length);
            case ZIP_SOURCE_READ: {
                try {
                    // Fetches pieces until one has unread bytes or the maker is finished. It has
                    // to be a loop: a page without frames gives an empty piece, and returning 0
                    // bytes for it would tell libzip that the entry ends there.
                    while (s->at >= s->piece.size() && !s->done) {
                        s->piece.clear();
                        s->at = 0;
                        // `piece` was cleared just before, so a maker that returns false without
                        // touching it leaves nothing to read, and the 0 returned below marks the
                        // end of the entry.
                        s->done = !s->next(s->piece);
                    }
                } catch (...) {
                    s->thrown = std::current_exception();
                    // The code serves only to make zip_close() fail; close() looks for the kept
                    // exception before it reports libzip's error.
                    zip_error_set(&s->error, ZIP_ER_MEMORY, 0);
                    return -1;
                }
                // A piece may be larger than libzip's buffer. With 10000 bytes and reads of 8192,
                // the first read gives 8192, the second the remaining 1808, and the third fetches
                // the next piece.
                const auto n =
                    std::min<zip_uint64_t>(length, static_cast<zip_uint64_t>(s->piece.size() - s->at));
                std::memcpy(data, s->piece.constData() + s->at, n);
                s->at += static_cast<qsizetype>(n);
                return static_cast<zip_int64_t>(n);
            }
            // The list ends at -1. Seeking is not among the commands, so libzip treats the entry
            // as a stream to be read from front to back.
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
            }
        }
    };

    // The name the caller asked for, used in error messages; the writing itself goes to
    // file_.madePath().
    QString path_;
    sys::SaveFile file_;
    // Null once zip_close() has succeeded, which is how the destructor knows there is nothing to
    // discard.
    zip_t* zip_ = nullptr;
    // A list, since its elements stay where they are as more are added; the sources hold pointers
    // to their bytes.
    std::list<QByteArray> data_;
    std::vector<std::unique_ptr<Stream>> streams_;
};

// Attributes for the root element of each XML document made here. The text starts with a space and
// does not close the tag, so it follows the element's name directly and the user adds ">" or "/>".
const char* const Namespaces = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                               " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                               " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                               " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                               " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
                               " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                               " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                               " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                               " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
                               " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
                               " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
                               " office:version=\"1.2\"";

// Lengths are written with two decimals and a point whatever the locale, as XML needs: 210 gives
// "210.00mm". Anything under 0.005 would become "0.00mm", so callers set a lower bound where a
// size must not vanish.
QString mm(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// `mediaType` must be the same text as in the mimetype entry. The picture names go in unescaped,
// which holds for the plain "Pictures/resimN.png" names that OdtExport makes.
QByteArray manifest(const char* mediaType, const QStringList& pictures) {
    QString m =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
            "manifest:version=\"1.2\">\n"
            " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
            "manifest:media-type=\"%1\"/>\n"
            " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
            " <manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
            " <manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n")
            .arg(QLatin1String(mediaType));
    for (const QString& p : pictures)
        m += QStringLiteral(
                 " <manifest:file-entry manifest:full-path=\"%1\" manifest:media-type=\"image/png\"/>\n")
                 .arg(p);
    m += QStringLiteral("</manifest:manifest>\n");
    return m.toUtf8();
}

// The values go in through a single arg() call, which fills all places in one pass, so a title
// that itself contains "%2" is left as it is.
QByteArray meta(const QString& title, const QString& creator) {
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta") +
            QLatin1String(Namespaces) +
            QStringLiteral(
                "><office:meta><meta:generator>Tarvolin Rapor</meta:generator><dc:title>%1</dc:title>"
                "<meta:initial-creator>%2</meta:initial-creator><dc:creator>%2</dc:creator>"
                "<meta:creation-date>%3</meta:creation-date></office:meta></office:document-meta>\n")
                .arg(xmlEscaped(title), xmlEscaped(creator),
                     QDateTime::currentDateTime().toString(Qt::ISODate)))
        .toUtf8();
}

// Used for both the paragraph styles of the text export and the cell styles of the spreadsheet.
// The element is left open until the return, so that the optional attributes can be appended.
QString textProperties(const TextStyle& st) {
    QString p =
        QStringLiteral("<style:text-properties fo:font-family=\"%1\" fo:font-size=\"%2pt\" fo:color=\"%3\"")
            .arg(xmlEscaped(st.font.family), QString::number(st.font.size), st.color.name());
    if (st.font.bold)
        p += QStringLiteral(" fo:font-weight=\"bold\"");
    if (st.font.italic)
        p += QStringLiteral(" fo:font-style=\"italic\"");
    if (st.font.underline)
        p += QStringLiteral(" style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" "
                            "style:text-underline-color=\"font-color\"");
    return p + QStringLiteral("/>");
}

QString alignName(HAlign a) {
    switch (a) {
    case HAlign::Center:
        return QStringLiteral("center");
    case HAlign::Right:
        return QStringLiteral("end");
    case HAlign::Justify:
        return QStringLiteral("justify");
    // Left, and any value not named above, becomes "start".
    default:
        return QStringLiteral("start");
    }
}

QString borderAttrs(const PreparedItem& it) {
    auto side = [&](int flag) {
        return (it.frame & flag) ? QStringLiteral("%1 solid %2")
                                       .arg(mm(std::max(it.frameWidth(), 0.05)), it.frameColor().name())
                                 : QStringLiteral("none");
    };
    return QStringLiteral(
               " fo:border-left=\"%1\" fo:border-top=\"%2\" fo:border-right=\"%3\" fo:border-bottom=\"%4\"")
        .arg(side(FrameLeft), side(FrameTop), side(FrameRight), side(FrameBottom));
}

// A cell's text as paragraphs: one for each of its lines.
QString cellParagraphs(const QString& text) {
    // Splitting an empty text gives one empty line, so the result always has at least one
    // paragraph; "a\nb" gives two.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = xmlEscaped(line);
    return QStringLiteral("<text:p>") + lines.join(QStringLiteral("</text:p><text:p>")) +
           QStringLiteral("</text:p>");
}

// The pieces of an entry made a page at a time: `head`, the `pages` pages that `page` makes, `tail`;
// `progress` hears of each page made.
std::function<bool(QByteArray&)> pagesBetween(const QString& head, int pages,
                                              std::function<QString(int)> page, const QString& tail,
                                              WorkProgress& progress) {
    // `next` is the position in the entry: -1 is the head, 0 to pages-1 are the pages, `pages` is
    // the tail and anything above is the end. For two pages the calls give head, page 0, page 1,
    // tail, then false; for none, head and tail. `progress` is held by reference and must outlive
    // the function.
    return [head, pages, page = std::move(page), tail, &progress, next = -1](QByteArray& piece) mutable {
        if (next > pages)
            return false;
        piece = (next < 0 ? head : next < pages ? page(next) : tail).toUtf8();
        // Pages are counted from 0 here but reported from 1; the head and the tail are not
        // reported.
        if (next >= 0 && next < pages)
            progress.pageDone(next + 1, pages);
        ++next;
        return true;
    };
}

QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return png;
}

} // namespace

// Runs pageShapes over the report twice. The first run is for its side effects, the style and
// picture names, from which the head of content.xml and the manifest are built; the second happens
// inside zip.close(), when the streams are read. The lambdas refer to this call's locals, so
// close() has to come before they go out of scope.
void OdtExport::write(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    // Graphic styles, one per distinct frame, fill and line look.
    std::map<QString, QString> graphicStyles; // properties -> name
    // Equal property texts share one name: the first gets "gr1", the next different one "gr2". The
    // second pass builds the same texts and so finds each of them here; a text first seen then
    // would get a name that the already built head does not define.
    auto graphicStyle = [&](const QString& props) {
        auto it = graphicStyles.find(props);
        if (it == graphicStyles.end())
            it = graphicStyles.emplace(props, QStringLiteral("gr%1").arg(graphicStyles.size() + 1)).first;
        return it->second;
    };
    // Positions count from the page's edge, as the report's rectangles do, and frames may overlap
    // without pushing each other or the text aside.
    const QString placement = QStringLiteral(
        " style:wrap=\"run-through\" style:run-through=\"foreground\" style:vertical-pos=\"from-top\""
        " style:vertical-rel=\"page\" style:horizontal-pos=\"from-left\" style:horizontal-rel=\"page\"");
    // A page's frames; their graphic styles and pictures are named as they come. A first pass over
    // the pages names them all (the styles come before the pages), the second writes the pages a
    // page at a time.
    QStringList pictures;
    // Both run on across pages and are captured by reference. frameNumber is also the z-index, so
    // later items lie above earlier ones.
    int frameNumber = 0, pictureNumber = 0;
    // Keeps the second pass from listing the pictures again.
    bool firstPass = true;
    // Must be called for the pages in order from 0, in each pass, since the numbers it gives
    // continue from the page before.
    auto pageShapes = [&](int pi) {
        QString shapes;
        const PreparedPage& page = report.pages[static_cast<size_t>(pi)];
        // Anchor pages are counted from 1, so page index 0 is anchored to page 1.
        const QString anchor =
            QStringLiteral(" text:anchor-type=\"page\" text:anchor-page-number=\"%1\"").arg(pi + 1);
        for (const PreparedItem& it : page.items) {
            // The loop that adds the pictures to the package repeats this condition; if the two
            // differed, pictures would end up under the wrong names.
            if (suppressPageHeadersFooters && it.fromPageBand)
                continue;
            // A rectangle with negative width or height is turned so that left and top are its
            // smaller coordinates, as svg:x, svg:y and the sizes require.
            const QRectF r = it.rect.normalized();
            const QString fill =
                (background && it.fill().isValid())
                    ? QStringLiteral(" draw:fill=\"solid\" draw:fill-color=\"%1\"").arg(it.fill().name())
                    : QStringLiteral(" draw:fill=\"none\"");
            // Sizes have a lower bound of 0.1 mm, so a flat item still gets a frame with some
            // extent.
            const QString geometry =
                QStringLiteral(" svg:x=\"%1\" svg:y=\"%2\" svg:width=\"%3\" svg:height=\"%4\"")
                    .arg(mm(r.left()), mm(r.top()), mm(std::max(r.width(), 0.1)),
                         mm(std::max(r.height(), 0.1)));
            // Counted before the item's kind is looked at, so a blank text or null picture skipped
            // below leaves a gap in the numbers, which does no harm to the stacking order.
            ++frameNumber;
            switch (it.kind) {
            case PreparedItem::Text: {
                // Without emptyLines a text is left out when all its lines together are only white
                // space, and its fill and borders go with it.
                if (!emptyLines && it.lines.join(QString()).trimmed().isEmpty())
                    break;
                // Padding is part of the frame's style, so two texts with equal borders but
                // different padding get different styles.
                const QString gs = graphicStyle(
                    placement + fill + borderAttrs(it) +
                    QStringLiteral(" draw:stroke=\"none\" fo:padding-left=\"%1\" fo:padding-right=\"%1\" "
                                   "fo:padding-top=\"%2\" fo:padding-bottom=\"0mm\" "
                                   "draw:textarea-vertical-align=\"top\"")
                        .arg(mm(report.styles[static_cast<size_t>(it.style)].padding), mm(TextGapY)));
                QStringList lines;
                // OpenDocument readers collapse a run of spaces into one, so the second of each
                // pair is written as an element: "a  b" becomes "a <text:s/>b". Escaping comes
                // first, or it would turn the element itself into text.
                for (const QString& l : it.lines)
                    lines << xmlEscaped(l).replace(QStringLiteral("  "), QStringLiteral(" <text:s/>"));
                // The item's text is filled in by the last arg() of the chain; put in earlier, a
                // "%5" in the text would be taken for a place to fill.
                shapes += QStringLiteral(
                              "<draw:frame draw:style-name=\"%1\" draw:name=\"Metin%2\"%3%4 "
                              "draw:z-index=\"%2\"><draw:text-box>"
                              "<text:p text:style-name=\"P%5\">%6</text:p></draw:text-box></draw:frame>\n")
                              .arg(gs)
                              .arg(frameNumber)
                              .arg(anchor, geometry)
                              .arg(it.style)
                              .arg(lines.join(QStringLiteral("<text:line-break/>")));
                break;
            }
            case PreparedItem::Picture: {
                // A null picture takes no number, in step with the loop that adds the pictures.
                if (it.picture().isNull())
                    break;
                // Numbers start at 1, so the first picture is resim1 and stands at index 0 of
                // `pictures`.
                const QString name = QStringLiteral("Pictures/resim%1.png").arg(++pictureNumber);
                if (firstPass)
                    pictures << name;
                const QString gs = graphicStyle(
                    placement + QStringLiteral(" draw:fill=\"none\" draw:stroke=\"none\"") + borderAttrs(it));
                shapes +=
                    QStringLiteral(
                        "<draw:frame draw:style-name=\"%1\" draw:name=\"Resim%2\"%3%4 draw:z-index=\"%2\">"
                        "<draw:image xlink:href=\"%5\" xlink:type=\"simple\" xlink:show=\"embed\" "
                        "xlink:actuate=\"onLoad\"/></draw:frame>\n")
                        .arg(gs)
                        .arg(frameNumber)
                        .arg(anchor, geometry, name);
                break;
            }
            case PreparedItem::Rect: {
                // The stroke goes round the whole rectangle, so any side flag at all draws all
                // four sides.
                const QString stroke =
                    it.frame ? QStringLiteral(
                                   " draw:stroke=\"solid\" svg:stroke-width=\"%1\" svg:stroke-color=\"%2\"")
                                   .arg(mm(it.frameWidth()), it.frameColor().name())
                             : QStringLiteral(" draw:stroke=\"none\"");
                shapes += QStringLiteral("<draw:rect draw:style-name=\"%1\" draw:z-index=\"%2\"%3%4/>\n")
                              .arg(graphicStyle(placement + fill + stroke))
                              .arg(frameNumber)
                              .arg(anchor, geometry);
                break;
            }
            case PreparedItem::Line: {
                const QString gs = graphicStyle(
                    placement +
                    QStringLiteral(" draw:stroke=\"solid\" svg:stroke-width=\"%1\" svg:stroke-color=\"%2\"")
                        .arg(mm(it.frameWidth()), it.frameColor().name()));
                // Uses the item's own rectangle, not the normalized one, to keep the line's
                // direction. A line from (10, 50) to (60, 20) rises to the right; normalized, it
                // would run from (10, 20) to (60, 50) and fall.
                shapes += QStringLiteral("<draw:line draw:style-name=\"%1\" draw:z-index=\"%2\"%3 "
                                         "svg:x1=\"%4\" svg:y1=\"%5\" svg:x2=\"%6\" svg:y2=\"%7\"/>\n")
                              .arg(gs)
                              .arg(frameNumber)
                              .arg(anchor, mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.right()),
                                   mm(it.rect.bottom()));
                break;
            }
            }
        }
        return shapes;
    };
    // The returned text is dropped; the call is made for the names it registers.
    for (int pi = 0; pi < report.pageCount(); ++pi) {
        pageShapes(pi);
        progress.pageDone(pi + 1, report.pageCount(), WorkProgress::Pass::Reading);
    }
    // The counters go back to 0 so that the second pass gives each frame and picture the number it
    // had in the first.
    firstPass = false;
    frameNumber = 0;
    pictureNumber = 0;
    QString styles;
    // The index in the name is what a text item's `style` holds, so "P" with that number finds the
    // paragraph style.
    for (size_t i = 0; i < report.styles.size(); ++i)
        styles +=
            QStringLiteral(
                "<style:style style:name=\"P%1\" style:family=\"paragraph\"><style:paragraph-properties "
                "fo:text-align=\"%2\" fo:margin-top=\"0mm\" fo:margin-bottom=\"0mm\"/>%3</style:style>\n")
                .arg(i)
                .arg(alignName(report.styles[i].align), textProperties(report.styles[i]));
    for (const auto& [props, name] : graphicStyles)
        styles += QStringLiteral("<style:style style:name=\"%1\" "
                                 "style:family=\"graphic\"><style:graphic-properties%2/></style:style>\n")
                      .arg(name, props);
    // Starts a new page; the empty paragraphs at the end of the content use it.
    styles += QStringLiteral(
        "<style:style style:name=\"Sayfa\" style:family=\"paragraph\"><style:paragraph-properties "
        "fo:break-before=\"page\"/></style:style>\n");

    // Can be built only after the first pass, because `styles` includes the graphic styles found
    // there.
    const QString contentHead =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content") +
        QLatin1String(Namespaces) + QStringLiteral(">\n<office:automatic-styles>\n") + styles +
        QStringLiteral("</office:automatic-styles>\n<office:body><office:text>\n");
    // One empty paragraph per page, so that the document has every page its frames stand on.
    auto contentTail = [&] {
        QString tail;
        // The first paragraph stands on page 1 already, so only the others carry the break: three
        // pages give one plain paragraph and two with "Sayfa". A report without pages still gets
        // one.
        for (int pi = 0; pi < std::max(1, report.pageCount()); ++pi)
            tail += pi == 0 ? QStringLiteral("<text:p/>\n")
                            : QStringLiteral("<text:p text:style-name=\"Sayfa\"/>\n");
        return tail + QStringLiteral("</office:text></office:body></office:document-content>\n");
    };

    // The document has a single page layout, taken from the first page; with no pages it is A4 in
    // millimetres.
    const QSizeF size = report.pages.empty() ? QSizeF(210, 297) : report.pages.front().size;
    const QString stylesXml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles") +
        QLatin1String(Namespaces) +
        QStringLiteral(
            "><office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties"
            " fo:page-width=\"%1\" fo:page-height=\"%2\" style:print-orientation=\"%3\" fo:margin-top=\"0mm\""
            " fo:margin-bottom=\"0mm\" fo:margin-left=\"0mm\" fo:margin-right=\"0mm\"/></style:page-layout>"
            "</office:automatic-styles><office:master-styles><style:master-page style:name=\"Standard\""
            " style:page-layout-name=\"pm1\"/></office:master-styles></office:document-styles>\n")
            .arg(mm(size.width()), mm(size.height()),
                 size.width() > size.height() ? QStringLiteral("landscape") : QStringLiteral("portrait"));

    ZipPackage zip(path);
    // The OpenDocument package format wants this entry first and uncompressed, so that the file's
    // type can be read at its start.
    zip.add("mimetype", "application/vnd.oasis.opendocument.text", false);
    zip.add("META-INF/manifest.xml", manifest("application/vnd.oasis.opendocument.text", pictures));
    zip.add("meta.xml", meta(report.title, creator));
    zip.add("styles.xml", stylesXml.toUtf8());
    // The content a page at a time, and the pictures, while the package is written.
    zip.addStream("content.xml",
                  pagesBetween(contentHead, report.pageCount(), pageShapes, contentTail(), progress));
    // Walks the items in the order of the first pass and under the same conditions, so the n-th
    // picture met here belongs to pictures[n].
    int n = 0;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& it : page.items)
            if (it.kind == PreparedItem::Picture && !it.picture().isNull() &&
                !(suppressPageHeadersFooters && it.fromPageBand))
                zip.addStream(
                    pictures[n++].toUtf8().constData(),
                    [picture = it.picture(), done = false](QByteArray& piece) mutable {
                        if (done)
                            return false;
                        // The PNG is made only when libzip reads the entry, and goes out as one
                        // piece, which the stream clears on the read that follows. The encoded
                        // pictures are thus not all in memory together.
                        piece = pngOf(picture);
                        done = true;
                        return true;
                    },
                    false);
    zip.close();
}

// Needs no first pass of its own: style names follow from the style's index and the kind of value,
// so all of them can be written before any row is made. Rows are made page by page inside
// zip.close(), which reads `table` and `report` through references.
void OdsExport::write(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    const ReportTable table(report, suppressPageHeadersFooters, progress);
    // Cell styles: one per text style and kind of value (0 text, 1 number, 2 money, 3 date), named
    // beforehand, as they come before the rows.
    auto cellStyle = [](int style, int kind) {
        // For example "ce0_2" is text style 0 with a money value.
        return QStringLiteral("ce%1_%2").arg(style).arg(kind);
    };
    // N1 shows two decimals with digit grouping; N2 shows day, month and year separated by points,
    // day and month with two digits.
    QString styles =
        QStringLiteral("<number:number-style style:name=\"N1\"><number:number number:decimal-places=\"2\" "
                       "number:min-decimal-places=\"2\" number:min-integer-digits=\"1\" "
                       "number:grouping=\"true\"/></number:number-style>\n"
                       "<number:date-style style:name=\"N2\"><number:day "
                       "number:style=\"long\"/><number:text>.</number:text><number:month "
                       "number:style=\"long\"/><number:text>.</number:text><number:year "
                       "number:style=\"long\"/></number:date-style>\n");
    const std::vector<double> widths = table.columnWidths();
    // Widths are kept between 5 and 120 mm: 3 becomes 5 and 200 becomes 120. Names count from 1,
    // as in the column list below.
    for (size_t i = 0; i < widths.size(); ++i)
        styles += QStringLiteral("<style:style style:name=\"co%1\" "
                                 "style:family=\"table-column\"><style:table-column-properties "
                                 "style:column-width=\"%2\"/></style:style>\n")
                      .arg(i + 1)
                      .arg(mm(std::clamp(widths[i], 5.0, 120.0)));
    // At least one style is defined even if the report has none, because cells without an item
    // refer to style 0.
    const int styleCount = std::max(1, static_cast<int>(report.styles.size()));
    for (int style = 0; style < styleCount; ++style) {
        const TextStyle st = report.styles.empty() ? TextStyle() : report.styles[static_cast<size_t>(style)];
        for (int kind = 0; kind < 4; ++kind) {
            // Only money and dates get a data style; plain numbers and text are left to the
            // reader's default format.
            const QString data = kind == 2   ? QStringLiteral(" style:data-style-name=\"N1\"")
                                 : kind == 3 ? QStringLiteral(" style:data-style-name=\"N2\"")
                                             : QString();
            styles += QStringLiteral(
                          "<style:style style:name=\"%1\" style:family=\"table-cell\"%2>%3</style:style>\n")
                          .arg(cellStyle(style, kind), data, textProperties(st));
        }
    }
    QString columns;
    for (size_t i = 0; i < widths.size(); ++i)
        columns += QStringLiteral("<table:table-column table:style-name=\"co%1\"/>").arg(i + 1);
    // Opens the one table that takes the rows of all pages; the tail given to pagesBetween()
    // closes it.
    const QString head =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content") +
        QLatin1String(Namespaces) + QStringLiteral(">\n<office:automatic-styles>\n") + styles +
        QStringLiteral("</office:automatic-styles>\n<office:body><office:spreadsheet>\n<table:table "
                       "table:name=\"Rapor\">") +
        columns + QLatin1Char('\n');

    // The rows of one page.
    auto pageRows = [&](int page) {
        QString rows;
        for (const TableRow& row : table.rowsOfPage(page)) {
            rows += QStringLiteral("<table:table-row>");
            // The first column not written yet in this row.
            int col = 0;
            for (const TableCell& c : row.cells) {
                // Cells have no address in the file, so skipped columns must be filled in. With
                // col at 1 and the next cell in column 4, one empty cell repeated 3 times covers
                // columns 1 to 3. This relies on the row's cells coming in ascending column order.
                if (c.column > col)
                    rows += QStringLiteral("<table:table-cell table:number-columns-repeated=\"%1\"/>")
                                .arg(c.column - col);
                col = c.column + 1;
                // A cell without an item has a null value and so is written as text by the last
                // branch.
                const db::Value v = c.item ? numericCellValue(report, *c.item) : db::Value();
                const int style = c.item ? c.item->style : 0;
                using T = db::Value::Type;
                if (v.type() == T::Date || v.type() == T::DateTime) {
                    // A time of exactly midnight is written as a date alone, also for a DateTime
                    // value. The attribute carries the value to calculate with, while the
                    // paragraph keeps the text as the report shows it.
                    const QDateTime dt = v.toDateTime();
                    rows +=
                        QStringLiteral("<table:table-cell table:style-name=\"%1\" office:value-type=\"date\" "
                                       "office:date-value=\"%2\"><text:p>%3</text:p></table:table-cell>")
                            .arg(cellStyle(style, 3),
                                 dt.time() == QTime(0, 0)
                                     ? dt.date().toString(Qt::ISODate)
                                     : dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                                 xmlEscaped(c.text));
                } else if (!v.isNull()) {
                    // Money is written as a plain float too and differs from other numbers only in
                    // its style, kind 2, which brings the two-decimal format.
                    const bool money = v.type() == T::Money;
                    const QString number = money ? v.toMoney().toPlainString() : v.toString();
                    rows += QStringLiteral(
                                "<table:table-cell table:style-name=\"%1\" office:value-type=\"float\" "
                                "office:value=\"%2\"><text:p>%3</text:p></table:table-cell>")
                                .arg(cellStyle(style, money ? 2 : 1), number, xmlEscaped(c.text));
                } else {
                    rows += QStringLiteral("<table:table-cell table:style-name=\"%1\" "
                                           "office:value-type=\"string\">%2</table:table-cell>")
                                .arg(cellStyle(style, 0), cellParagraphs(c.text));
                }
            }
            rows += QStringLiteral("</table:table-row>\n");
        }
        return rows;
    };

    // The root element is closed at once: all the styles the sheet uses are in content.xml.
    const QString stylesXml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles") +
        QLatin1String(Namespaces) + QStringLiteral("/>\n");
    ZipPackage zip(path);
    zip.add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", false);
    // The spreadsheet carries no pictures, so the list is empty.
    zip.add("META-INF/manifest.xml", manifest("application/vnd.oasis.opendocument.spreadsheet", {}));
    zip.add("meta.xml", meta(report.title, creator));
    zip.add("styles.xml", stylesXml.toUtf8());
    // The content a page at a time, while the package is written.
    zip.addStream("content.xml",
                  pagesBetween(head, table.pageCount(), pageRows,
                               QStringLiteral("</table:table>\n</office:spreadsheet></office:body>"
                                              "</office:document-content>\n"),
                               progress));
    zip.close();
}

} // namespace report

/*
 * Draws a prepared report's pages as one scrolling column and gives a tree view its outline, or
 * its pages when it has none. The column's place is a double in pixels: the vertical bar is set
 * from it, and only a user's move of the bar goes the other way, with movingBar_ telling the two
 * apart. A new report, a zoom and a resize all go through relayout(), which sets the bars and
 * places the view again. Both classes keep the report by pointer, so it must live until another or
 * null is set.
 */
#include "platform/report/PreviewWindowPages.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

namespace report {

// --- The page column ---------------------------------------------------------------------------

namespace {

// The most steps the vertical scroll bar takes: well within its range, so that a page and a
// wheel's turn are steps of their own.
constexpr double MaxBarSteps = 1 << 30;

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Qt no longer clears the viewport before a paint, so paintEvent() has to fill the exposed
    // part itself, also with no report.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
}

// Defined here, where PageRenderer is complete: the header only declares it, and unique_ptr needs
// the whole type to delete it.
PageView::~PageView() = default;

void PageView::setReport(const PreparedReport* report) {
    report_ = report;
    renderer_ = report ? std::make_unique<PageRenderer>(*report) : nullptr;
    askedPage_ = -1;
    highlightPage_ = -1;
    highlight_ = nullptr;
    blockPaper_.clear();
    paper_ = 0;
    largest_ = QSizeF(210, 297);
    widest_ = 0;
    if (report) {
        blockPaper_.reserve(static_cast<size_t>(report->pageCount() / Block + 1));
        for (int i = 0; i < report->pageCount(); ++i) {
            if (i % Block == 0)
                blockPaper_.push_back(paper_);
            const QSizeF size = report->pages[static_cast<size_t>(i)].size;
            paper_ += size.height();
            largest_ = largest_.expandedTo(size);
            widest_ = std::max(widest_, size.width());
        }
    }
    relayout();
}

void PageView::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    relayout();
}

double PageView::pxPerMm() const {
    return zoom_ * logicalDpiX() / 25.4;
}

double PageView::paperAbove(int page) const {
    if (!report_ || page <= 0)
        return 0;
    page = std::min(page, report_->pageCount());
    const int block = std::min(page / Block, static_cast<int>(blockPaper_.size()) - 1);
    double mm = blockPaper_[static_cast<size_t>(block)];
    for (int i = block * Block; i < page; ++i)
        mm += report_->pages[static_cast<size_t>(i)].size.height();
    return mm;
}

double PageView::pageTop(int page) const {
    if (!report_ || report_->pages.empty())
        return 0;
    page = std::clamp(page, 0, report_->pageCount() - 1);
    // The gaps are pixels and do not grow with the zoom, so they are added apart from the paper.
    // Page 2 of an A4 report at 3.78 pixels per millimetre begins at 12 + 24 + 594 * 3.78, about
    // 2281.
    return Gap + double(page) * Gap + paperAbove(page) * pxPerMm();
}

int PageView::pageAt(double y) const {
    if (!report_ || report_->pages.empty())
        return 0;
    const double scale = pxPerMm();
    // The last block beginning above y, then the last page of it.
    const auto blockTop = [&](int b) {
        // Must give what pageTop() gives for the block's first page, or the page found and the
        // place it is drawn at part.
        return Gap + double(b) * Block * Gap + blockPaper_[size_t(b)] * scale;
    };
    int lo = 0, hi = static_cast<int>(blockPaper_.size()) - 1;
    while (lo < hi) {
        // Rounded up: with lo = 0 and hi = 1 a mid of 0 would set lo to itself and the search
        // would not end.
        const int mid = (lo + hi + 1) / 2;
        // The gap is added because the page before a top within y + Gap already ends at or above
        // y. It also makes the default place of showPage(), 6 pixels above the page, count as that
        // page.
        if (blockTop(mid) <= y + Gap)
            lo = mid;
        else
            hi = mid - 1;
    }
    int page = lo * Block;
    double top = blockTop(lo);
    const int end = std::min(report_->pageCount(), (lo + 1) * Block);
    for (int i = page + 1; i < end; ++i) {
        top += report_->pages[static_cast<size_t>(i - 1)].size.height() * scale + Gap;
        if (top > y + Gap)
            break;
        page = i;
    }
    return page;
}

double PageView::columnHeight() const {
    if (!report_)
        return 0;
    return Gap + double(report_->pageCount()) * Gap + paper_ * pxPerMm();
}

double PageView::pageLeft(double pageWidthPx) const {
    // Pages are centred on one axis: in a 1000-pixel view with no wider page, one of 600 pixels
    // begins at 200.
    const double column = std::max<double>(viewport()->width(), widest_ * pxPerMm() + 2 * Gap);
    return std::max<double>(Gap, (column - pageWidthPx) / 2) - horizontalScrollBar()->value();
}

void PageView::relayout() {
    const double most = std::max(0.0, columnHeight() - viewport()->height());
    // A step is one pixel until the way to scroll passes 2^30 pixels; at 2^32 it is 4.
    pixelsPerStep_ = std::max(1.0, most / MaxBarSteps);
    QScrollBar* bar = verticalScrollBar();
    // A new range can change the bar's value, which reaches scrollContentsBy(); without the flag
    // that would put the bar's rounded place into position_ and forget the asked page.
    movingBar_ = true;
    bar->setRange(0, static_cast<int>(std::ceil(most / pixelsPerStep_)));
    bar->setPageStep(std::max(1, static_cast<int>(viewport()->height() / pixelsPerStep_)));
    bar->setSingleStep(std::max(1, static_cast<int>(20 / pixelsPerStep_)));
    movingBar_ = false;
    const int width = static_cast<int>(std::ceil(widest_ * pxPerMm())) + 2 * Gap;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
    if (askedPage_ >= 0)
        showPage(askedPage_); // at the new zoom or size
    else
        scrollTo(position_);
}

void PageView::scrollTo(double y) {
    const double most = std::max(0.0, columnHeight() - viewport()->height());
    askedPage_ = -1;
    position_ = std::clamp(y, 0.0, most);
    showPosition();
}

void PageView::showPage(int page, std::optional<double> y) {
    if (!report_ || report_->pages.empty()) {
        scrollTo(0);
        return;
    }
    page = std::clamp(page, 0, report_->pageCount() - 1);
    const double most = std::max(0.0, columnHeight() - viewport()->height());
    askedPage_ = page;
    // Six pixels of the gap stay in sight above the page. Near the end the position stops at
    // `most` while askedPage_ still names the page, so Page Up and Page Down go page by page there
    // too.
    position_ = std::clamp(y.value_or(pageTop(page) - Gap / 2), 0.0, most);
    showPosition();
}

int PageView::currentPage() const {
    return askedPage_ >= 0 ? askedPage_ : pageAt(position_);
}

void PageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home:
        showPage(0);
        break;
    case Qt::Key_End:
        showPage(report_ ? report_->pageCount() - 1 : 0);
        break;
    case Qt::Key_PageUp:
        showPage(currentPage() - 1);
        break;
    case Qt::Key_PageDown:
        showPage(currentPage() + 1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PageView::showPosition() {
    movingBar_ = true;
    verticalScrollBar()->setValue(static_cast<int>(std::lround(position_ / pixelsPerStep_)));
    movingBar_ = false;
    // Asked for here as well: a move shorter than a step can leave the bar's value as it was, and
    // then scrollContentsBy() is not called.
    viewport()->update();
    if (moved)
        moved();
}

int PageView::scrollValue() const {
    return verticalScrollBar()->value();
}

// The item is kept by pointer and handed to the renderer when its page is painted, so it must live
// until the mark is changed or setReport() drops it.
void PageView::setHighlight(int page, const PreparedItem* item) {
    highlightPage_ = page;
    highlight_ = item;
    viewport()->update();
}

void PageView::scrollContentsBy(int, int dy) {
    if (dy != 0 && !movingBar_) {
        // Moved by the bar, the arrow keys or the wheel.
        askedPage_ = -1;
        // The bar's range is rounded up to whole steps: with 100.4 pixels to scroll it ends at
        // 101, and the cap brings the view back to 100.4.
        position_ = std::min(verticalScrollBar()->value() * pixelsPerStep_,
                             std::max(0.0, columnHeight() - viewport()->height()));
        if (moved)
            moved();
    }
    viewport()->update();
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    if (!report_ || report_->pages.empty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = pxPerMm();
    const QRectF exposed = event->rect();
    int i = pageAt(position_);
    for (double top = pageTop(i) - position_; i < report_->pageCount() && top < exposed.bottom(); ++i) {
        const QSizeF size = report_->pages[static_cast<size_t>(i)].size * scale;
        const QRectF r(QPointF(pageLeft(size.width()), top), size);
        // Moved on before the test, so that a page skipped still takes its place. The test widens
        // the page by the 3 pixels of its shadow.
        top += size.height() + Gap;
        if (!r.adjusted(0, 0, 3, 3).intersects(exposed))
            continue;
        p.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.fillRect(r, Qt::white);
        renderer_->paint(p, i, scale, r.topLeft(), i == highlightPage_ ? highlight_ : nullptr);
    }
}

// --- The outline panel -------------------------------------------------------------------------

void OutlineModel::setReport(const PreparedReport* report) {
    // Indexes carry positions in these vectors, so the change is bracketed as a reset, which tells
    // the views to drop those they hold.
    beginResetModel();
    report_ = report;
    parent_.clear();
    row_.clear();
    childStart_.clear();
    children_.clear();
    if (report && !report->outline.isEmpty()) {
        const auto n = static_cast<size_t>(report->outline.size());
        parent_.resize(n);
        row_.resize(n);
        // Counted first, those under entry e at e + 2 and those at the top at 1; summed, where
        // each one's begin (and the end of the one before).
        childStart_.assign(n + 2, 0);
        // The entries open above the one read: their levels rise from the bottom up.
        std::vector<qint32> open;
        // Levels 0, 1, 1, 0 give the parents -1, 0, 0, -1 and the rows 0, 0, 1, 1; childStart_
        // becomes 0, 2, 4, 4, 4, 4 and children_ 0, 3, 1, 2.
        for (size_t i = 0; i < n; ++i) {
            const int level = report->outline[static_cast<qsizetype>(i)].level;
            // An equal level is closed too, which makes the two siblings; a 2 straight after a 0
            // lies under it.
            while (!open.empty() && report->outline[open.back()].level >= level)
                open.pop_back();
            const qint32 parent = open.empty() ? -1 : open.back();
            parent_[i] = parent;
            row_[i] = childStart_[static_cast<size_t>(parent + 2)]++;
            open.push_back(static_cast<qint32>(i));
        }
        for (size_t k = 1; k < childStart_.size(); ++k)
            childStart_[k] += childStart_[k - 1];
        children_.resize(n);
        for (size_t i = 0; i < n; ++i)
            children_[static_cast<size_t>(childStart_[static_cast<size_t>(parent_[i] + 1)] + row_[i])] =
                static_cast<qint32>(i);
    }
    endResetModel();
}

bool OutlineModel::grouped() const {
    return report_ && report_->pageCount() > PageGroup;
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    // parent_ is filled only for a report with an outline, so an empty one selects the rows of
    // pages. An outline index carries its entry's number as internalId().
    if (!parent_.empty()) {
        const qint32 above = parent.isValid() ? static_cast<qint32>(parent.internalId()) : -1;
        return createIndex(row, 0,
                           quintptr(children_[static_cast<size_t>(childStart_[size_t(above + 1)] + row)]));
    }
    // Pages: those at the top carry 0, those of group g carry g + 1.
    return createIndex(row, 0, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
}

QModelIndex OutlineModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    if (!parent_.empty()) {
        const qint32 above = parent_[child.internalId()];
        return above < 0 ? QModelIndex() : createIndex(row_[size_t(above)], 0, quintptr(above));
    }
    return child.internalId() == 0 ? QModelIndex() : createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int OutlineModel::rowCount(const QModelIndex& parent) const {
    if (!report_ || parent.column() > 0)
        return 0;
    if (!parent_.empty()) {
        // The shift by one puts the top at slot 0 and entry e at e + 1.
        const size_t at = parent.isValid() ? parent.internalId() + 1 : 0;
        return childStart_[at + 1] - childStart_[at];
    }
    const int pages = report_->pageCount();
    if (!grouped())
        return parent.isValid() ? 0 : pages;
    // 2500 pages make 3 groups, and the last holds min(1000, 2500 - 2000) = 500.
    if (!parent.isValid())
        return (pages + PageGroup - 1) / PageGroup;
    if (parent.internalId() != 0)
        return 0;
    return std::min(PageGroup, pages - parent.row() * PageGroup);
}

QVariant OutlineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !report_)
        return {};
    if (!parent_.empty()) {
        const OutlineEntry& e = report_->outline[static_cast<qsizetype>(index.internalId())];
        switch (role) {
        case Qt::DisplayRole:
            return e.text;
        case PageRole:
            return e.page;
        case TopRole:
            return e.top;
        default:
            return {};
        }
    }
    const bool group = grouped() && index.internalId() == 0;
    // Of 2500 pages, group row 2 gives page 2000, shown as "Sayfa 2001 - 2500"; row 5 in it has id
    // 3 and gives 2 * 1000 + 5 = 2005, shown as "Sayfa 2006".
    const int page = index.internalId() == 0 ? (group ? index.row() * PageGroup : index.row())
                                             : int(index.internalId() - 1) * PageGroup + index.row();
    switch (role) {
    case Qt::DisplayRole:
        return group ? QStringLiteral("Sayfa %1 - %2")
                           .arg(page + 1)
                           .arg(std::min(page + PageGroup, report_->pageCount()))
                     : QStringLiteral("Sayfa %1").arg(page + 1);
    case PageRole:
        return page;
    case TopRole:
        return 0.0;
    default:
        return {};
    }
}

QVariant OutlineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Ana hat");
    return {};
}

} // namespace report

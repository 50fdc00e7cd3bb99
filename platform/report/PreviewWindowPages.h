#pragma once
// The preview window's page column and its outline panel. Both hold no more for a report than a
// few numbers for every few hundred pages or one for each outline entry: the column draws only
// the pages in sight, and the panel's rows are made when the tree asks for them.

#include <functional>
#include <memory>
#include <optional>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QSizeF>
#include <vector>

namespace report {

class PageRenderer;
class PreparedReport;
struct PreparedItem;

// The pages one below the other at the window's zoom, any number of them at any zoom: the column
// is measured in pixels as a floating-point number, and its scroll bar moves in steps of as many
// pixels as it takes for the column to fit the bar's range.
class PageView : public QAbstractScrollArea {
public:
    explicit PageView(QWidget* parent);
    ~PageView() override;

    void setReport(const PreparedReport* report);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    double pxPerMm() const;
    // The largest page's size in millimetres (an A4 page at least).
    QSizeF largestPage() const { return largest_; }

    // Where page `page` (from 0) begins in the column, in pixels from its top.
    double pageTop(int page) const;
    // The page shown at `y` pixels down the column: the last one beginning above y and the gap.
    int pageAt(double y) const;
    // The column's pixel at the top of the view, and moving it there (kept within the column).
    double position() const { return position_; }
    void scrollTo(double y);
    // Shows page `page` (from 0, kept within the report): the column's pixel `y` (by default the
    // page's top) at the top of the view, as far as the column's end lets it. The page is the
    // current one until the view moves elsewhere, also where several pages stand in the view at
    // the column's end.
    void showPage(int page, std::optional<double> y = {});
    // The page asked for last while the view stays where it was shown, else the page at the top.
    int currentPage() const;
    // The vertical scroll bar's value.
    int scrollValue() const;

    // Marks `item` of page `page` (the search hit); -1: none.
    void setHighlight(int page, const PreparedItem* item);

    // Called whenever the view moves up or down.
    std::function<void()> moved;

protected:
    // Home and End (with Ctrl or without) show the first and the last page, Page Up and Page Down
    // the previous and the next one.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static constexpr int Gap = 12;
    // Every Block-th page's distance from the column's top in millimetres of paper is kept; a
    // page's own is summed from there.
    static constexpr int Block = 256;
    double paperAbove(int page) const;
    double columnHeight() const;
    double pageLeft(double pageWidthPx) const;
    void relayout();
    void showPosition();

    const PreparedReport* report_ = nullptr;
    std::unique_ptr<PageRenderer> renderer_;
    std::vector<double> blockPaper_;
    double paper_ = 0; // millimetres of all pages
    QSizeF largest_{210, 297};
    double widest_ = 210;
    double zoom_ = 1;
    double position_ = 0;
    int askedPage_ = -1;       // the page shown last, while the view stays there; -1: none
    double pixelsPerStep_ = 1; // of the vertical scroll bar
    bool movingBar_ = false;
    int highlightPage_ = -1;
    const PreparedItem* highlight_ = nullptr;
};

// The outline panel's rows: the report's outline entries as a tree (an entry lies under the last
// entry before it of a lower level, or at the top when there is none), or, for a report without an
// outline, its pages ("Sayfa 5"), in groups of a thousand ("Sayfa 1 - 1000") when there are more.
// Each row gives its page (from 0) under PageRole and its place on the page (millimetres from the
// top) under TopRole.
class OutlineModel : public QAbstractItemModel {
public:
    enum Role { PageRole = Qt::UserRole, TopRole };
    static constexpr int PageGroup = 1000;

    explicit OutlineModel(QObject* parent) : QAbstractItemModel(parent) {}
    void setReport(const PreparedReport* report);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool grouped() const;
    // For the outline: each entry's parent (-1: the top) and row under it; the entries under each
    // entry in order, those under entry e from childStart_[e + 1] to childStart_[e + 2] (the top's
    // from childStart_[0]).
    std::vector<qint32> parent_, row_, childStart_, children_;
    const PreparedReport* report_ = nullptr;
};

} // namespace report

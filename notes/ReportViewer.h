#pragma once
// The report viewer control: shows the prepared pages of a report through the report engine's
// preview, without the preview's own tool bar, and offers the operations a window with a tool bar of
// its own drives it by: pages, zoom, search, print, refresh, the group tree and export.
//
// The viewer owns the report it is given. Without a report every operation throws ViewerError.
// Page numbers count from 1. The zoom level is a percentage, or 1 for the page width and 2 for the
// whole page; each change of it is reported by zoomLevelChanged().

#include "platform/report/FileFolder.h"

#include <functional>
#include <memory>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <vector>

namespace report {
class ExportFilter;
class PreviewWindow;
class Report;
} // namespace report

// What the viewer cannot do (no report, a report that cannot be prepared, printed or exported);
// the message says why, in Turkish.
class ViewerError : public std::runtime_error {
public:
    explicit ViewerError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Shows `report`, preparing it first when it has no pages yet; replaces the report shown before.
    // Throws ViewerError when preparing fails (the viewer then shows no report).
    void setReport(std::unique_ptr<report::Report> report);
    report::Report* report() const { return report_.get(); }

    void showFirstPage();
    void showPreviousPage();
    void showNextPage();
    void showLastPage();
    // Page `page`; below 1 the first, beyond the last page the last.
    void showNthPage(qint16 page);
    // The page at the top of the view.
    qint16 currentPageNumber() const;
    int pageCount() const;
    // True while the viewer prepares, prints or exports.
    bool isBusy() const { return busy_; }

    qint16 zoomLevel() const { return zoom_; }
    // Throws ViewerError for a level that is none (0 or below).
    void setZoom(qint16 level);

    // Finds the next occurrence of `text` (without regard to case) and shows it; false when the
    // report holds none.
    bool searchForText(const QString& text);
    // Prints the report through the print dialog.
    void printReport();
    // Prepares the report anew from its data and shows the new pages. With `clearPrevious` false a
    // failure keeps the pages shown before.
    void refresh(bool clearPrevious);

    bool isGroupTreeShown() const;
    void setGroupTreeShown(bool shown);

    // Writes the report to a file: asks for the file and its format (the engine's export formats).
    // A cancelled question writes nothing.
    void exportWithPrompts();
    // Asks for a file to write: (caption, filters, selected filter in/out) -> path, empty when
    // cancelled. Tests put their own in place of the file dialog.
    using FileChooser = std::function<QString(const QString&, const QString&, QString*)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    // The page area (for tests and screenshots); nullptr without a report.
    QWidget* pageView() const;

signals:
    void zoomLevelChanged(qint16 level);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    report::PreviewWindow& preview() const;
    int scrollValue() const;
    void goTo(int pageFromZero);
    // Runs `step`, turning what the preview reports in its messages into a ViewerError.
    void runReporting(const std::function<void()>& step);

    std::unique_ptr<report::Report> report_;
    report::PreviewWindow* preview_ = nullptr;
    std::vector<std::unique_ptr<report::ExportFilter>> filters_;
    FileChooser chooseFile_;
    report::FileFolder folder_;
    QStringList messages_;
    qint16 zoom_ = 100;
    bool busy_ = false;
    // The page the last move asked for, as long as the view stays where that move put it.
    int askedPage_ = 0;
    int askedScroll_ = -1;
};

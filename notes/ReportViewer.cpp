/*
 * Embeds the report engine's preview in a plain widget and drives it by calls, with the preview's
 * own tool bar hidden. setReport builds the preview, and the operations fetch it through
 * preview(), which throws while there is none. The page moves and the zoom end in goTo, which
 * notes the page asked for and the scroll position reached; currentPageNumber reads that pair
 * back. Printing and export run inside runReporting, which turns the messages collected from the
 * preview into a thrown ViewerError.
 */
#include "notes/ReportViewer.h"

#include "platform/report/Export.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
}

// Members are destroyed before the QWidget base deletes its children, so leaving the preview to
// Qt's parent ownership would free report_ while the preview still refers to it.
ReportViewer::~ReportViewer() {
    // The preview refers to the report: it goes first.
    delete preview_;
    preview_ = nullptr;
}

void ReportViewer::setReport(std::unique_ptr<report::Report> report) {
    delete preview_;
    preview_ = nullptr;
    report_.reset();
    setFocusProxy(nullptr);
    if (!report)
        return;
    if (!report->isPrepared()) {
        busy_ = true;
        const bool prepared = report->prepare(true);
        busy_ = false;
        if (!prepared)
            throw ViewerError(QStringLiteral("Rapor hazırlanamadı: %1").arg(report->lastError()));
    }
    // The engine's preview, laid into this control: its print and outline actions are used, its
    // own tool bar stays hidden.
    report->setPreviewButtons(report::PbPrint | report::PbOutline);
    report->previewOptions().modal = false;
    report->previewOptions().maximized = false;
    report->previewOptions().zoom = 1;
    // Ownership moves only after preparing has succeeded: a failure above leaves the viewer empty,
    // with the old report already gone.
    report_ = std::move(report);
    preview_ = new report::PreviewWindow(*report_, this);
    // A dialog stays a separate top-level window even with a parent; the plain widget flag lets
    // the layout place it inside this control.
    preview_->setWindowFlags(Qt::Widget);
    preview_->setMessageSink([this](const QString&, const QString& text) { messages_.append(text); });
    preview_->setToolBarShown(false);
    preview_->installEventFilter(this);
    layout()->addWidget(preview_);
    preview_->show();
    if (QWidget* view = preview_->pageView())
        setFocusProxy(view);
    zoom_ = 100;
    askedPage_ = 0;
    // -1 means no move has been asked for yet, so the current page comes from the preview itself.
    askedScroll_ = -1;
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event) {
    // The preview is a dialog of its own elsewhere: here Escape must not close it.
    if (watched == preview_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true;
    return QWidget::eventFilter(watched, event);
}

void ReportViewer::paintEvent(QPaintEvent*) {
    if (preview_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
}

report::PreviewWindow& ReportViewer::preview() const {
    if (!preview_)
        throw ViewerError(QStringLiteral("Görüntüleyicide rapor yok."));
    return *preview_;
}

QWidget* ReportViewer::pageView() const {
    return preview_ ? preview_->pageView() : nullptr;
}

int ReportViewer::scrollValue() const {
    return preview_ ? preview_->scrollPosition() : 0;
}

int ReportViewer::pageCount() const {
    return preview().pageCount();
}

void ReportViewer::goTo(int pageFromZero) {
    report::PreviewWindow& p = preview();
    // Callers rely on this clamp instead of checking the ends themselves. With no pages the upper
    // bound is max(0, -1) = 0, which keeps the range valid.
    const int page = std::clamp(pageFromZero, 0, std::max(0, p.pageCount() - 1));
    p.goToPage(page);
    // The view cannot always scroll a late page to its top (the last pages of a short report at a
    // small zoom): the page asked for counts as the current one until the view moves.
    askedPage_ = page;
    // Read after the move, since it must be the position the view really reached.
    askedScroll_ = scrollValue();
}

qint16 ReportViewer::currentPageNumber() const {
    report::PreviewWindow& p = preview();
    // If page 12 was asked for but the view stops with page 11 at its top, this still gives 12
    // until the scroll position changes. Otherwise "next" and "previous" would count from the
    // wrong page.
    const int page = askedScroll_ >= 0 && askedScroll_ == scrollValue() ? askedPage_ : p.currentPage();
    return static_cast<qint16>(std::min(page + 1, 32767));
}

void ReportViewer::showFirstPage() {
    goTo(0);
}

void ReportViewer::showPreviousPage() {
    // The current number counts from 1 and goTo from 0: on page 5 this passes 3, which is page 4.
    // On page 1 it passes -1, which goTo clamps to the first page.
    goTo(currentPageNumber() - 2);
}

void ReportViewer::showNextPage() {
    goTo(currentPageNumber());
}

void ReportViewer::showLastPage() {
    goTo(pageCount() - 1);
}

void ReportViewer::showNthPage(qint16 page) {
    goTo(page - 1);
}

void ReportViewer::setZoom(qint16 level) {
    report::PreviewWindow& p = preview();
    if (level <= 0)
        throw ViewerError(QStringLiteral("Geçersiz yakınlaştırma düzeyi: %1").arg(level));
    // Taken before the scale changes, because zooming can move the view and so lose the page asked
    // for; goTo restores it below.
    const int page = currentPageNumber() - 1;
    // 1: the page width, 2: the whole page, in the visible area.
    if (level == 1 || level == 2)
        p.zoomToFit(level == 2);
    else
        p.setZoom(level / 100.0);
    goTo(page);
    // Stored before the signal, so a slot that calls zoomLevel() gets the new level.
    zoom_ = level;
    emit zoomLevelChanged(level);
}

bool ReportViewer::searchForText(const QString& text) {
    report::PreviewWindow& p = preview();
    const bool found = p.findNext(text);
    if (found) {
        // The hit decides the page now. Without this reset, a hit that needs no scrolling would
        // still report the page asked for earlier.
        askedScroll_ = -1;
    }
    return found;
}

void ReportViewer::runReporting(const std::function<void()>& step) {
    // Drops messages left from earlier work, so that only those arriving during this step can make
    // it fail.
    messages_.clear();
    busy_ = true;
    try {
        step();
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
    if (!messages_.isEmpty())
        throw ViewerError(messages_.join(QLatin1Char('\n')));
}

void ReportViewer::printReport() {
    report::PreviewWindow& p = preview();
    QAction* print = p.action(report::PbPrint);
    if (!print)
        throw ViewerError(QStringLiteral("Bu rapor yazdırılamıyor."));
    runReporting([print] { print->trigger(); });
}

void ReportViewer::refresh(bool clearPrevious) {
    report::PreviewWindow& p = preview();
    const int page = currentPageNumber() - 1;
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool prepared = report_->prepare(clearPrevious);
    QApplication::restoreOverrideCursor();
    busy_ = false;
    // A failed run with clearPrevious false skips this, leaving the old pages on view; with it
    // true, the preview must follow the report even after a failure.
    if (prepared || clearPrevious)
        p.refresh();
    if (!prepared)
        throw ViewerError(QStringLiteral("Rapor hazırlanamadı: %1").arg(report_->lastError()));
    goTo(page);
}

bool ReportViewer::isGroupTreeShown() const {
    QAction* tree = preview().action(report::PbOutline);
    return tree && tree->isChecked();
}

void ReportViewer::setGroupTreeShown(bool shown) {
    if (QAction* tree = preview().action(report::PbOutline))
        tree->setChecked(shown);
}

void ReportViewer::exportWithPrompts() {
    report::PreviewWindow& p = preview();
    if (filters_.empty()) {
        filters_.push_back(std::make_unique<report::PdfExport>());
        filters_.push_back(std::make_unique<report::XlsExport>());
        filters_.push_back(std::make_unique<report::OdsExport>());
        filters_.push_back(std::make_unique<report::OdtExport>());
        filters_.push_back(std::make_unique<report::RtfExport>());
        filters_.push_back(std::make_unique<report::HtmlExport>());
        filters_.push_back(std::make_unique<report::CsvExport>());
        filters_.push_back(std::make_unique<report::TextExport>());
        filters_.push_back(std::make_unique<report::XmlExport>());
    }
    QStringList filterTexts;
    for (const auto& f : filters_)
        filterTexts << f->fileFilter();
    QString selected = filterTexts.front();
    const QString caption = QStringLiteral("Dosya Gönderme");
    const QString path =
        chooseFile_ ? chooseFile_(caption, filterTexts.join(QStringLiteral(";;")), &selected)
                    : QFileDialog::getSaveFileName(window(), caption, folder_.path(),
                                                   filterTexts.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return;
    folder_.remember(path);
    // The format the user chose; else the one the file name's suffix names; else the first.
    const report::ExportFilter* filter = nullptr;
    for (const auto& f : filters_)
        if (f->fileFilter() == selected)
            filter = f.get();
    const QString suffix = QFileInfo(path).suffix();
    if (!suffix.isEmpty() && (!filter || suffix.compare(filter->suffix(), Qt::CaseInsensitive) != 0)) {
        // A suffix that names a format overrides the one picked in the dialog: with the PDF filter
        // selected and a name ending in the CSV filter's suffix, CSV is written. An unknown suffix
        // keeps the picked format.
        for (const auto& f : filters_)
            if (suffix.compare(f->suffix(), Qt::CaseInsensitive) == 0)
                filter = f.get();
    }
    if (!filter)
        filter = filters_.front().get();
    runReporting([&] { p.exportTo(*filter, path); });
}

#pragma once
// The preview window of a report: its prepared pages on screen, with the buttons print, open,
// save, export, zoom, find, outline, page setup, tools, edit, navigator, quick export, e-mail,
// full screen and close (the report's preview options say which are shown). Modal and maximised
// as the options say. What the report leaves out (PreparedReport::notices) is said above the pages.

#include "platform/report/FileFolder.h"
#include "platform/report/Template.h"

#include <functional>
#include <optional>
#include <QDialog>
#include <vector>

class QAction;
class QComboBox;
class QIntValidator;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeView;
class QWidget;

namespace report {

class ExportFilter;
class OutlineModel;
class WorkProgress;
class PageView;
class PreparedReport;
class Report;
struct PreparedItem;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(Report& report, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Asks for a file name: (caption, filter, save) -> path, empty when cancelled. Tests put their
    // own in place of the file dialog.
    using FileChooser = std::function<QString(const QString&, const QString&, bool)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // Shows a message: (title, text). Tests put their own in place of the message box.
    using MessageSink = std::function<void(const QString&, const QString&)>;
    void setMessageSink(MessageSink sink) { showMessage_ = std::move(sink); }

    // The action of a button; nullptr when the button is not shown.
    QAction* action(PreviewButton button) const;

    int currentPage() const; // from 0
    void goToPage(int page);
    int pageCount() const;
    double zoom() const;
    void setZoom(double zoom);
    // Finds the next occurrence of `text` after the last hit (without regard to case, by Turkish
    // rules); shows it and returns true, or false when there is none.
    bool findNext(const QString& text);
    // Writes the report (or its `pages`, from 0; empty: all of them) through `filter` to `path`;
    // errors go to the message sink. While it runs, a progress window (when the filter shows its
    // progress) names the page reached and can stop it: then nothing is written, and the message
    // sink hears so.
    bool exportTo(const ExportFilter& filter, const QString& path, const std::vector<int>& pages = {});
    // Shows the prepared pages anew (after the report was prepared again).
    void refresh();

    // The page view (tests grab it).
    QWidget* pageView() const;

    // For a host that lays the preview into a window with a tool bar of its own: hides or shows the
    // preview's tool bar; zooms so that the largest page fills the visible width or, with
    // `wholePage`, fits whole; and tells the page view's vertical scroll position in pixels.
    void setToolBarShown(bool shown);
    void zoomToFit(bool wholePage);
    int scrollPosition() const;

    // Shows the report's prepared pages in a preview over `parent`; returns when it closes.
    static void showModal(Report& report, QWidget* parent);

protected:
    // Does not close the window while long work runs.
    void reject() override;

private:
    class Working;
    // Runs long work (an export, a print job), handing `work` the progress of a progress window
    // that names it `what` (none without `showProgress`). What `work` throws passes on once the
    // progress window is gone.
    void runWork(const QString& what, bool showProgress, const std::function<void(WorkProgress&)>& work);
    void buildToolBar(unsigned buttons);
    void buildExportMenu(QToolButton* button);
    void updateNavigator();
    // Takes the level typed into the zoom box.
    void typedZoom();
    void message(const QString& text);
    // Asks for a file; a save dialog asks before it names a file that exists, unless `confirmReplace`
    // is false (the caller asks about the names it writes).
    QString chooseFile(const QString& caption, const QString& filter, bool save, bool confirmReplace = true);
    // Asks whether the files among `files` that exist may be replaced; true when none does.
    bool mayReplace(const QStringList& files);
    // The pages an export writes: asks with the export's options dialog when `ask` (nothing when
    // the user cancels); otherwise all of them (empty).
    std::optional<std::vector<int>> exportPages(const QString& format, bool ask);
    // Asks for the options when the filter wants them, then for the file, then exports.
    void exportWithOptions(const ExportFilter& filter, const QString& caption);

    void printReport();
    void openPrepared();
    void savePrepared();
    void quickExport();
    void sendByMail();
    void printDotMatrix();
    void pageSetup();
    void editReport();
    void reprepare();
    void toggleFullScreen();
    void copyPage();

    Report& report_;
    FileChooser chooseFile_;
    MessageSink showMessage_;
    FileFolder folder_;

    QToolBar* toolBar = nullptr;
    QComboBox* cmbZoom = nullptr;
    QLineEdit* txtPage = nullptr;
    QIntValidator* pageNumbers_ = nullptr; // of txtPage: 1 to the page count
    QLabel* lblPageCount = nullptr;
    QWidget* findBar = nullptr;
    QLineEdit* txtFind = nullptr;
    QSplitter* splitter = nullptr;
    QTreeView* treeOutline = nullptr;
    OutlineModel* outline_ = nullptr;
    PageView* view = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblNotices = nullptr; // what the report leaves out

    QList<QPair<PreviewButton, QAction*>> actions_;
    int hitPage_ = 0;
    int hitItem_ = -1;
    bool working_ = false; // an export or a print job runs
};

// Prepares the report and shows it in a preview over the active window; returns when the window
// closes. Returns false when preparing failed (report.lastError()).
bool showReport(Report& report, bool clearPrevious = true);

} // namespace report

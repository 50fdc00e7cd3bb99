/*
 * Shows a prepared report page by page in a dialog and passes the user's commands on to printing,
 * exporting, mailing, page set-up and the designer. The toolbar is built from a bit mask, so
 * widgets such as the page box and the zoom list may be absent and are tested for null before use.
 * Whatever replaces the prepared pages must be followed by refresh(), which hands them to the page
 * view and the outline and drops the search position. Long work goes through runWork(), which
 * keeps the window open until it ends, and failures come back as exceptions turned into a message
 * with advice.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/db/TurkishText.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/DesignerWindow.h"
#include "platform/report/Export.h"
#include "platform/report/ExportDialog.h"
#include "platform/report/PageSetupDialog.h"
#include "platform/report/PreviewWindowPages.h"
#include "platform/report/Printing.h"
#include "platform/report/ProgressWindow.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/FileTree.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace report {

namespace {

// What the user can do when a file could not be written, or a printer did not print.
const QString FilePlaceAdvice = QStringLiteral(
    "Dosyanın yerini ve adını denetleyin ya da yazabildiğiniz, yeterli boş yeri olan başka bir yer "
    "seçip yeniden deneyin.");
// Used by exportTo() in place of the advice about the file's place when memory ran out, since
// another folder would not help then.
const QString MemoryAdvice =
    QStringLiteral("Daha az sayfa seçin ya da açık programlardan bazılarını kapatıp yeniden deneyin.");
const QString PrinterAdvice =
    QStringLiteral("Yazıcının açık, bağlı ve sistemde tanımlı olduğunu denetleyip yeniden yazdırın.");

// The page box's numbers: from 1 to the report's page count. What Enter takes beyond either end
// (0, or a larger number of as many digits as the page count) becomes that end.
class PageNumberValidator : public QIntValidator {
public:
    using QIntValidator::QIntValidator;
    // Called by the line edit when Enter finds the input not acceptable. With 12 pages "0" becomes
    // "1" and "99" becomes "12". Input that is no number, such as an empty box, stays as it is and
    // so remains refused. std::clamp needs bottom() not above top(), which refresh() ensures by
    // never setting a top below 1.
    void fixup(QString& input) const override {
        bool ok = false;
        const qlonglong number = input.toLongLong(&ok);
        if (ok)
            input = QString::number(std::clamp<qlonglong>(number, bottom(), top()));
    }
};

} // namespace

// Long work of the preview (an export, a print job) while it runs: the window does not close, and
// the progress window names the work over it; work that shows no progress has the wait cursor.
class PreviewWindow::Working {
public:
    // Meant to live on the stack around the work, as in runWork(): the constructor sets the state
    // and the destructor takes it back, so an exception thrown by the work cannot leave the window
    // locked or the wait cursor on.
    Working(PreviewWindow& preview, const QString& work, bool showProgress)
        : preview_(preview), progress_(work, &preview), showProgress_(showProgress) {
        preview_.working_ = true;
        if (!showProgress_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Override cursors form a stack in Qt, so the pop here must depend on the same flag as the
    // push in the constructor. showProgress_ is set once and not changed in between.
    ~Working() {
        if (!showProgress_)
            QApplication::restoreOverrideCursor();
        preview_.working_ = false;
    }
    // Without a progress display the work still gets an object to report to, so exporters and
    // printers need no test for null.
    WorkProgress& progress() { return showProgress_ ? static_cast<WorkProgress&>(progress_) : unwatched(); }

private:
    PreviewWindow& preview_;
    ProgressWindow progress_;
    bool showProgress_;
};

namespace {

// One toolbar button: its bit in the mask, the object name its action gets, its caption in UTF-8
// and its standard icon.
struct ButtonInfo {
    PreviewButton button;
    const char* objectName;
    const char* text;
    QStyle::StandardPixmap icon;
};

// The order here is the order on the toolbar, whatever the mask looks like, because buildToolBar()
// walks this table. The navigator's entry stands for a whole group that is built separately, and
// the zoom entry becomes a combo box that takes just the object name from here.
const ButtonInfo Buttons[] = {
    {PbPrint, "btnYazdir", "Yazdır", QStyle::SP_DialogApplyButton},
    {PbOpen, "btnAc", "Aç", QStyle::SP_DialogOpenButton},
    {PbSave, "btnKaydet", "Kaydet", QStyle::SP_DialogSaveButton},
    {PbExport, "btnDisaAktar", "Dışa Aktar", QStyle::SP_DriveFDIcon},
    {PbQuickExport, "btnHizliDisaAktar", "Hızlı PDF", QStyle::SP_FileDialogDetailedView},
    {PbEmail, "btnEposta", "E-posta", QStyle::SP_DirLinkIcon},
    {PbZoom, "btnYakinlastir", "Yakınlaştır", QStyle::SP_FileDialogContentsView},
    {PbFind, "btnBul", "Bul", QStyle::SP_FileDialogInfoView},
    {PbOutline, "btnAnaHat", "Ana Hat", QStyle::SP_FileDialogListView},
    {PbPageSetup, "btnSayfaYapisi", "Sayfa Yapısı", QStyle::SP_FileDialogDetailedView},
    {PbTools, "btnAraclar", "Araçlar", QStyle::SP_ComputerIcon},
    {PbEdit, "btnDuzenle", "Düzenle", QStyle::SP_FileIcon},
    {PbNavigator, "btnGezgin", "Gezgin", QStyle::SP_ArrowRight},
    {PbFullScreen, "btnTamEkran", "Tam Ekran", QStyle::SP_TitleBarMaxButton},
    {PbClose, "btnKapat", "Kapat", QStyle::SP_DialogCloseButton},
};

// A positive zoom is a factor, 1 being 100 %. The negative values are marks and must not reach
// setZoom(): the combo box's handler sends them to zoomToFit(), which works out the factor from
// the window's size.
const struct {
    const char* text;
    double zoom; // < 0: fit width (-1) or whole page (-2)
} Zooms[] = {{"%25", 0.25},           {"%50", 0.5},     {"%75", 0.75}, {"%100", 1},
             {"%150", 1.5},           {"%200", 2},      {"%300", 3},   {"%400", 4},
             {"Sayfa genişliği", -1}, {"Tüm sayfa", -2}};

} // namespace

// The order of the steps matters. The labels, the view and the outline must exist before refresh()
// fills them, and buildToolBar() must come before it too, so that the page box gets its range and
// number. The zoom is set last of these, when the view has its report and the combo box can show
// the level.
PreviewWindow::PreviewWindow(Report& report, QWidget* parent) : QDialog(parent), report_(report) {
    setObjectName(QStringLiteral("frmOnizleme"));
    setWindowTitle(report.prepared().title.isEmpty()
                       ? QStringLiteral("Önizleme")
                       : QStringLiteral("Önizleme - ") + report.prepared().title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(report.previewOptions().modal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(20, 20));
    layout->addWidget(toolBar);

    // What the report leaves out (a picture that cannot be shown) is said above the pages.
    lblNotices = new QLabel(this);
    lblNotices->setObjectName(QStringLiteral("lblNotices"));
    lblNotices->setWordWrap(true);
    lblNotices->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblNotices->setContentsMargins(8, 4, 8, 4);
    lblNotices->setStyleSheet(QStringLiteral("QLabel#lblNotices { background: #fff4c2; color: #5a4300; }"));
    layout->addWidget(lblNotices);

    splitter = new QSplitter(this);
    treeOutline = new QTreeView(splitter);
    treeOutline->setObjectName(QStringLiteral("treeOutline"));
    // setModel() does not take ownership of a model, so the tree is made its parent and deletes
    // it.
    outline_ = new OutlineModel(treeOutline);
    treeOutline->setModel(outline_);
    // Lets the tree measure one row instead of every row, which counts for a long outline.
    treeOutline->setUniformRowHeights(true);
    treeOutline->hide();
    view = new PageView(splitter);
    view->setObjectName(QStringLiteral("pageView"));
    // Index 1 is the page view: room gained by widening the window goes to the pages and the
    // outline keeps its width.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    findBar = new QWidget(this);
    auto* findLayout = new QHBoxLayout(findBar);
    findLayout->setContentsMargins(6, 3, 6, 3);
    findLayout->addWidget(new QLabel(QStringLiteral("Bul:"), findBar));
    txtFind = new QLineEdit(findBar);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    findLayout->addWidget(txtFind, 1);
    auto* btnFindNext = new QPushButton(QStringLiteral("Sonrakini Bul"), findBar);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    findLayout->addWidget(btnFindNext);
    auto* btnFindClose = new QPushButton(QStringLiteral("Kapat"), findBar);
    // Enter in the search box searches once; no button of the window takes it as well.
    btnFindNext->setAutoDefault(false);
    // In a dialog push buttons are auto-default, so Enter would otherwise press one of them
    // besides starting the search from the text box.
    btnFindClose->setAutoDefault(false);
    findLayout->addWidget(btnFindClose);
    findBar->hide();
    layout->addWidget(findBar);
    // Shared by the button and Enter. An empty box is ignored without a message; otherwise
    // repeated calls walk from hit to hit, because findNext() goes on from the last one.
    auto find = [this] {
        if (!txtFind->text().isEmpty() && !findNext(txtFind->text()))
            message(QStringLiteral("\"%1\" bulunamadı.").arg(txtFind->text()));
    };
    connect(btnFindNext, &QPushButton::clicked, this, find);
    connect(txtFind, &QLineEdit::returnPressed, this, find);
    connect(btnFindClose, &QPushButton::clicked, findBar, &QWidget::hide);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(lblStatus);

    buildToolBar(report.previewButtons());
    // The view calls this back when it has moved, so the page box and the status line follow
    // scrolling as well as the navigator's buttons.
    view->moved = [this] {
        updateNavigator();
    };
    // An entry's place is in millimetres from its page's top, while the view scrolls in pixels. At
    // 4 pixels a millimetre an entry 50 mm down lies 200 pixels below pageTop().
    auto showEntry = [this](const QModelIndex& index) {
        const int page = index.data(OutlineModel::PageRole).toInt();
        const double top = index.data(OutlineModel::TopRole).toDouble();
        view->showPage(page, view->pageTop(page) + top * view->pxPerMm());
    };
    connect(treeOutline, &QTreeView::activated, this, showEntry);
    connect(treeOutline, &QTreeView::clicked, this, showEntry);

    refresh();
    setZoom(report.previewOptions().zoom);
    resize(1000, 760);
    if (report.previewOptions().maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

PreviewWindow::~PreviewWindow() = default;

QWidget* PreviewWindow::pageView() const {
    return view;
}

// Adds the buttons whose bit is set in `buttons`. Those left out get no action, and their members
// (txtPage, pageNumbers_, lblPageCount, cmbZoom) are not created, which is why the other methods
// test them for null. Called once, from the constructor: a second call would add the buttons
// again.
void PreviewWindow::buildToolBar(unsigned buttons) {
    for (const ButtonInfo& b : Buttons) {
        if (!(buttons & b.button))
            continue;
        if (b.button == PbNavigator) {
            // Makes one of the navigator's four buttons. They show the icon alone, against the
            // toolbar's setting of text under the icon, to keep the group narrow; the caption
            // still names the action.
            auto add = [&](const char* name, const QString& text, QStyle::StandardPixmap icon, auto slot) {
                QAction* a = toolBar->addAction(style()->standardIcon(icon), text);
                a->setObjectName(QLatin1String(name));
                if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(a)))
                    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
                connect(a, &QAction::triggered, this, slot);
                return a;
            };
            QAction* first = add("btnIlkSayfa", QStringLiteral("İlk Sayfa"), QStyle::SP_MediaSkipBackward,
                                 [this] { goToPage(0); });
            // Of the whole group this is the one action registered, so action(PbNavigator) gives
            // the first-page button.
            actions_.append({PbNavigator, first});
            add("btnOncekiSayfa", QStringLiteral("Önceki Sayfa"), QStyle::SP_MediaSeekBackward,
                [this] { goToPage(currentPage() - 1); });
            txtPage = new QLineEdit(toolBar);
            txtPage->setObjectName(QStringLiteral("txtPage"));
            txtPage->setMaximumWidth(80);
            // The range 1 to 1 is a placeholder: refresh() raises the top to the report's page
            // count, and does so again when the report changes.
            pageNumbers_ = new PageNumberValidator(1, 1, txtPage);
            txtPage->setValidator(pageNumbers_);
            txtPage->setToolTip(QStringLiteral("Sayfa numarası"));
            toolBar->addWidget(txtPage);
            lblPageCount = new QLabel(toolBar);
            toolBar->addWidget(lblPageCount);
            connect(txtPage, &QLineEdit::returnPressed, this,
                    [this] { goToPage(txtPage->text().toInt() - 1); });
            add("btnSonrakiSayfa", QStringLiteral("Sonraki Sayfa"), QStyle::SP_MediaSeekForward,
                [this] { goToPage(currentPage() + 1); });
            add("btnSonSayfa", QStringLiteral("Son Sayfa"), QStyle::SP_MediaSkipForward,
                [this] { goToPage(pageCount() - 1); });
            toolBar->addSeparator();
            continue;
        }
        if (b.button == PbZoom) {
            cmbZoom = new QComboBox(toolBar);
            cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
            cmbZoom->setToolTip(QStringLiteral("Yakınlaştır: bir düzey seçin ya da yazın (%10 - %800)"));
            cmbZoom->setEditable(true);
            // Without this Enter would add the typed level to the list, and typedZoom() would then
            // find it there and take it for one already chosen.
            cmbZoom->setInsertPolicy(QComboBox::NoInsert);
            for (const auto& z : Zooms)
                cmbZoom->addItem(QString::fromUtf8(z.text), z.zoom);
            // A typed level: "150", "%150" or "150 %".
            connect(cmbZoom->lineEdit(), &QLineEdit::returnPressed, this, [this] { typedZoom(); });
            QAction* a = toolBar->addWidget(cmbZoom);
            a->setObjectName(QLatin1String(b.objectName));
            actions_.append({b.button, a});
            // Reacts to the user's choice alone. setZoom() changes the current index itself, and
            // with a signal that also fires for changes made by code it would be called again from
            // here.
            connect(cmbZoom, &QComboBox::activated, this, [this](int index) {
                const double z = cmbZoom->itemData(index).toDouble();
                if (z > 0) {
                    setZoom(z);
                    return;
                }
                zoomToFit(z == -2);
            });
            continue;
        }
        QAction* a = toolBar->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.text));
        a->setObjectName(QLatin1String(b.objectName));
        actions_.append({b.button, a});
        switch (b.button) {
        case PbPrint:
            a->setShortcut(QKeySequence::Print);
            connect(a, &QAction::triggered, this, &PreviewWindow::printReport);
            break;
        case PbOpen:
            connect(a, &QAction::triggered, this, &PreviewWindow::openPrepared);
            break;
        case PbSave:
            connect(a, &QAction::triggered, this, &PreviewWindow::savePrepared);
            break;
        case PbExport: {
            // Gives the button the toolbar made for the action, as the menu has to hang on a
            // button and not on the action.
            auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(a));
            buildExportMenu(button);
            // A click opens the menu by the button's popup mode; this covers the action being
            // triggered in another way, such as from code.
            connect(a, &QAction::triggered, this, [button] {
                if (button)
                    button->showMenu();
            });
            break;
        }
        case PbQuickExport:
            connect(a, &QAction::triggered, this, &PreviewWindow::quickExport);
            break;
        case PbEmail:
            connect(a, &QAction::triggered, this, &PreviewWindow::sendByMail);
            break;
        case PbFind:
            a->setShortcut(QKeySequence::Find);
            connect(a, &QAction::triggered, this, [this] {
                findBar->show();
                txtFind->setFocus();
                txtFind->selectAll();
            });
            break;
        case PbOutline:
            a->setCheckable(true);
            // A pane narrower than 50 pixels would show next to nothing of the outline, so it is
            // given 240 and the pages the rest, but no less than 200. In a splitter 1000 wide that
            // makes 240 and 760. A wider pane keeps the width the user gave it.
            connect(a, &QAction::toggled, this, [this](bool on) {
                treeOutline->setVisible(on);
                if (on && splitter->sizes().value(0) < 50)
                    splitter->setSizes({240, std::max(200, splitter->width() - 240)});
            });
            break;
        case PbPageSetup:
            connect(a, &QAction::triggered, this, &PreviewWindow::pageSetup);
            break;
        case PbTools: {
            auto* menu = new QMenu(this);
            menu->setObjectName(QStringLiteral("mnuAraclar"));
            menu->addAction(QStringLiteral("Raporu Yenile"), this, &PreviewWindow::reprepare)
                ->setObjectName(QStringLiteral("mnuYenile"));
            menu->addAction(QStringLiteral("Sayfayı Panoya Kopyala"), this, &PreviewWindow::copyPage)
                ->setObjectName(QStringLiteral("mnuKopyala"));
            a->setMenu(menu);
            if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(a)))
                button->setPopupMode(QToolButton::InstantPopup);
            break;
        }
        case PbEdit:
            connect(a, &QAction::triggered, this, &PreviewWindow::editReport);
            break;
        case PbFullScreen:
            a->setCheckable(true);
            a->setShortcut(Qt::Key_F11);
            connect(a, &QAction::triggered, this, &PreviewWindow::toggleFullScreen);
            break;
        case PbClose:
            connect(a, &QAction::triggered, this, &QDialog::accept);
            break;
        default:
            break;
        }
    }
}

// Fills the menu from the report's filters as they are now; a filter added to the report later
// does not appear. `button` may be null, in which case the menu is made but not attached.
void PreviewWindow::buildExportMenu(QToolButton* button) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuDisaAktar"));
    for (ExportFilter* f : report_.exportFilters()) {
        QAction* a = menu->addAction(f->name() + QStringLiteral("..."));
        a->setObjectName(QStringLiteral("export_") + f->suffix());
        // The filter is captured as a plain pointer, so it must live at least as long as this
        // window.
        connect(a, &QAction::triggered, this,
                [this, f] { exportWithOptions(*f, QStringLiteral("Dışa Aktar: ")); });
    }
    // printDotMatrix() uses dotMatrixExport without testing it and relies on its menu entry
    // existing just when it is set.
    if (report_.dotMatrixExport) {
        menu->addSeparator();
        QAction* a = menu->addAction(QStringLiteral("Nokta Vuruşlu Yazıcı..."));
        a->setObjectName(QStringLiteral("export_dotmatrix"));
        connect(a, &QAction::triggered, this, &PreviewWindow::printDotMatrix);
    }
    if (button) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
    }
}

// Returns null for a button the mask left out, so callers have to test the result.
QAction* PreviewWindow::action(PreviewButton button) const {
    for (const auto& [b, a] : actions_)
        if (b == button)
            return a;
    return nullptr;
}

// Must run after each change of the prepared report. The view and the outline work on it by
// pointer, and the search position is an index into the items of its pages, which means nothing in
// another report.
void PreviewWindow::refresh() {
    const QStringList& notices = report_.prepared().notices;
    lblNotices->setText(notices.join(QLatin1Char('\n')));
    lblNotices->setVisible(!notices.isEmpty());
    view->setReport(&report_.prepared());
    hitItem_ = -1;
    outline_->setReport(&report_.prepared());
    if (pageNumbers_)
        pageNumbers_->setTop(std::max(1, pageCount()));
    updateNavigator();
}

int PreviewWindow::pageCount() const {
    return report_.prepared().pageCount();
}

int PreviewWindow::currentPage() const {
    return view->currentPage();
}

void PreviewWindow::goToPage(int page) {
    view->showPage(page);
}

void PreviewWindow::setToolBarShown(bool shown) {
    toolBar->setVisible(shown);
}

// The zoom is the window's room divided by the largest page's size in pixels at 100 %, with 30
// pixels across and 24 down kept free for the margins. A 210 mm wide page at 96 dots an inch is
// about 794 pixels, so a viewport of 1000 gives 970 / 794, about 1.22. For a whole page the
// smaller of the two factors is taken, so that both directions fit.
void PreviewWindow::zoomToFit(bool wholePage) {
    const QSizeF page = view->largestPage();
    const double width = (view->viewport()->width() - 30) / (page.width() * logicalDpiX() / 25.4);
    const double height = (view->viewport()->height() - 24) / (page.height() * logicalDpiY() / 25.4);
    setZoom(wholePage ? std::min(width, height) : width);
}

int PreviewWindow::scrollPosition() const {
    return view->scrollValue();
}

double PreviewWindow::zoom() const {
    return view->zoom();
}

// The page is noted first because a new zoom changes the height of the pages and with it what the
// scroll position points at; afterwards the view goes back to that page.
void PreviewWindow::setZoom(double z) {
    const int page = currentPage();
    view->setZoom(z);
    goToPage(page);
    if (cmbZoom) {
        // A factor equal to one in the list selects that entry. Others, such as a fitted 1.22, are
        // written into the box as "%122": in the format the first percent sign stays and "%1" is
        // replaced.
        const int index = cmbZoom->findData(z);
        if (index >= 0)
            cmbZoom->setCurrentIndex(index);
        else
            cmbZoom->setEditText(QStringLiteral("%%1").arg(qRound(z * 100)));
    }
}

// Reads the level as a percentage: the percent sign may stand on either side and a comma counts as
// the decimal point, so "%112,5" gives 112.5 and a factor of 1.125.
void PreviewWindow::typedZoom() {
    const QString text = cmbZoom->currentText();
    if (cmbZoom->findText(text) >= 0)
        return; // a level of the list: taken when it was chosen
    bool ok = false;
    const double percent = QString(text)
                               .remove(QLatin1Char('%'))
                               .replace(QLatin1Char(','), QLatin1Char('.'))
                               .trimmed()
                               .toDouble(&ok);
    // The refused text is replaced by the level in force before the message, so that the box does
    // not go on showing a zoom the pages do not have.
    if (!ok || percent < 10 || percent > 800) {
        cmbZoom->setEditText(QStringLiteral("%%1").arg(qRound(zoom() * 100)));
        message(QStringLiteral("Yakınlaştırma %10 ile %800 arasında bir düzey olmalı."));
        return;
    }
    // Compared as whole percents, as the box shows them. With a fitted zoom of 1.2217 the box says
    // "%122", and pressing Enter on it must not shift the zoom to 1.22.
    if (qRound(percent) != qRound(zoom() * 100))
        setZoom(percent / 100);
}

void PreviewWindow::updateNavigator() {
    const int page = currentPage() + 1;
    if (txtPage)
        txtPage->setText(QString::number(page));
    if (lblPageCount)
        lblPageCount->setText(QStringLiteral(" / %1 ").arg(pageCount()));
    lblStatus->setText(QStringLiteral("Sayfa %1 / %2").arg(page).arg(pageCount()));
}

// Searches on from the last hit, or from the current page when there is none, and wraps round at
// the end. On a hit the item is highlighted and scrolled to; without one the highlight and the
// position are cleared and the result is false.
bool PreviewWindow::findNext(const QString& text) {
    const PreparedReport& r = report_.prepared();
    // The needle and each text go through the same lower-casing by Turkish rules, as plain
    // lower-casing treats the dotted and dotless i differently.
    const QString needle = db::turkish::toLower(text);
    const int pages = r.pageCount();
    if (pages == 0)
        return false;
    // After a hit the search resumes at the item behind it on the hit's page, even if the user has
    // scrolled elsewhere. With hitItem_ at -1 the start is item 0 of the current page.
    int page = hitItem_ < 0 ? currentPage() : std::clamp(hitPage_, 0, pages - 1);
    int start = hitItem_ + 1;
    // Runs one pass more than there are pages, so the starting page is visited again from its
    // first item. With 3 pages and a hit at item 4 of page 1, the order is page 1 from item 5,
    // page 2, page 0, then the whole of page 1, where a sole hit is found again.
    for (int n = 0; n <= pages; ++n, ++page, start = 0) {
        const int p = page % pages;
        const auto& items = r.pages[static_cast<size_t>(p)].items;
        for (int i = start; i < static_cast<int>(items.size()); ++i) {
            const PreparedItem& it = items[static_cast<size_t>(i)];
            if (it.kind == PreparedItem::Text && db::turkish::toLower(it.text()).contains(needle)) {
                hitPage_ = p;
                hitItem_ = i;
                // The view gets the address of an item inside the report's own list, which stays
                // valid just as long as the report's pages are not changed or replaced.
                view->setHighlight(p, &it);
                // The hit a third down the window, its page the current one.
                const double y = view->pageTop(p) + it.rect.top() * view->pxPerMm();
                // Near the top of a page a third of the window would reach into the page before,
                // which would then count as current. In a window 600 high, a hit 100 pixels down
                // would put the top 100 pixels above the page; the limit makes it 6.
                view->showPage(p, std::max(view->pageTop(p) - 6, y - view->viewport()->height() / 3.0));
                return true;
            }
        }
    }
    hitItem_ = -1;
    view->setHighlight(-1, nullptr);
    return false;
}

void PreviewWindow::message(const QString& text) {
    if (showMessage_)
        showMessage_(windowTitle(), text);
    else
        QMessageBox::warning(this, QStringLiteral("Rapor"), text);
}

QString PreviewWindow::chooseFile(const QString& caption, const QString& filter, bool save,
                                  bool confirmReplace) {
    // A chooser that has been set replaces the file dialogs altogether: its answer is returned as
    // it is and the remembered folder is left alone.
    if (chooseFile_)
        return chooseFile_(caption, filter, save);
    // Asking is turned off when the chosen name is not the one that will be written;
    // exportWithOptions() then asks through mayReplace().
    const QFileDialog::Options options =
        confirmReplace ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    const QString path =
        save ? QFileDialog::getSaveFileName(this, caption, folder_.path(), filter, nullptr, options)
             : QFileDialog::getOpenFileName(this, caption, folder_.path(), filter);
    folder_.remember(path);
    return path;
}

// Two results look alike and must be kept apart: nullopt means the user cancelled, an empty list
// means all pages. Without asking it is all pages.
std::optional<std::vector<int>> PreviewWindow::exportPages(const QString& format, bool ask) {
    if (!ask)
        return std::vector<int>{};
    ExportDialog dialog(format, pageCount(), currentPage(), this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.pages();
}

namespace {

// The file an export to `path` writes: with the filter's suffix when it has none.
QString exportTarget(const ExportFilter& filter, const QString& path) {
    // "rapor" gets the filter's suffix, while a name that has one already is kept. Applying this
    // twice therefore changes nothing more, which matters because exportWithOptions() and
    // exportTo() both do it and must arrive at the same name.
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + filter.suffix() : path;
}

} // namespace

// True when none of the files exists or the user agrees to replace them. With 13 existing files
// the question lists 10 names and adds that there are 3 more.
bool PreviewWindow::mayReplace(const QStringList& files) {
    constexpr int Named = 10; // the names listed; the rest counted
    QStringList existing;
    for (const QString& file : files)
        if (sys::entryExists(file))
            existing << sys::shownName(QFileInfo(file).fileName());
    if (existing.isEmpty())
        return true;
    QString names = existing.mid(0, Named).join(QLatin1Char('\n'));
    if (existing.size() > Named)
        names += QStringLiteral("\nve %1 dosya daha").arg(existing.size() - Named);
    return forms::msgBox(
               QStringLiteral("Şu dosyalar zaten var:\n\n%1\n\nYerlerine yenileri yazılsın mı?").arg(names),
               forms::Buttons::YesNo, forms::Icon::Question, windowTitle()) == forms::Answer::Yes;
}

void PreviewWindow::exportWithOptions(const ExportFilter& filter, const QString& caption) {
    const auto pages = exportPages(filter.name(), filter.showExportDialog);
    if (!pages)
        return;
    // An export of a file a page writes other names than the one chosen: those are asked about.
    const int count = pages->empty() ? pageCount() : static_cast<int>(pages->size());
    // The filter is asked with a sample name and the real number of pages whether it writes
    // several files; the name itself does not matter, just how many come back. It has to be known
    // before the file dialog opens, as it decides who asks about replacing.
    const bool filePerPage = filter.filesOf(QStringLiteral("rapor"), count).size() > 1;
    const QString path = chooseFile(caption + filter.name(), filter.fileFilter(), true, !filePerPage);
    if (!path.isEmpty() && (!filePerPage || mayReplace(filter.filesOf(exportTarget(filter, path), count))))
        exportTo(filter, path, *pages);
}

// An empty `pages` exports the whole report directly; otherwise a copy with just the chosen pages
// is made, which lasts until the filter returns. Returns true when the export is complete; after a
// stop or a failure the user has been told and the result is false.
bool PreviewWindow::exportTo(const ExportFilter& filter, const QString& path, const std::vector<int>& pages) {
    const QString target = exportTarget(filter, path);
    try {
        runWork(filter.name() + QStringLiteral(" dışa aktarılıyor"), filter.showProgress,
                [&](WorkProgress& progress) {
                    if (pages.empty())
                        filter.exportTo(report_.prepared(), target, progress);
                    else
                        filter.exportTo(selectPages(report_.prepared(), pages), target, progress);
                });
        return true;
    } catch (const WorkCancelled&) {
        message(exportStoppedMessage());
    } catch (const ReportError& e) {
        // An error of memory arrives as a kind of ReportError, so it is told apart here to give
        // advice that fits it.
        const bool memory = dynamic_cast<const ExportMemoryError*>(&e) != nullptr;
        message(forms::failureMessage(QStringLiteral("Rapor dışa aktarılamadı."), e.message(),
                                      memory ? MemoryAdvice : FilePlaceAdvice));
    } catch (const std::bad_alloc&) { // the chosen pages' copy
        message(
            forms::failureMessage(QStringLiteral("Rapor dışa aktarılamadı."), outOfMemory(), MemoryAdvice));
    }
    return false;
}

void PreviewWindow::runWork(const QString& what, bool showProgress,
                            const std::function<void(WorkProgress&)>& work) {
    // Lives until the work returns or throws. On an exception it is gone before the caller's
    // handler runs, so the message appears with the normal cursor and the window can be closed
    // again.
    Working working(*this, what, showProgress);
    work(working.progress());
}

// Escape and the window's close button both end here, as QDialog answers a close request by
// calling reject(). Closing during work would destroy the window and the report view while the
// work still uses them.
void PreviewWindow::reject() {
    if (!working_)
        QDialog::reject();
}

// As the direct print does: on the template's printer with its copies, with the print dialog when
// the template asks for it.
void PreviewWindow::printReport() {
    try {
        // The namespace must be written out: inside this method the bare name means the method
        // itself, which hides the free function.
        runWork(QStringLiteral("Rapor yazdırılıyor"), true,
                [this](WorkProgress& progress) { report::printReport(report_, this, progress); });
    } catch (const WorkCancelled&) {
        message(printStoppedMessage());
    } catch (const ReportError& e) {
        message(forms::failureMessage(QStringLiteral("Rapor yazdırılamadı."), e.message(), PrinterAdvice));
    }
}

void PreviewWindow::openPrepared() {
    const QString path =
        chooseFile(QStringLiteral("Hazır Rapor Aç"), QStringLiteral("Hazır rapor (*.rph)"), false);
    if (path.isEmpty())
        return;
    try {
        // The file is read completely before the report is touched. If reading throws, the pages
        // shown until now stay in place and refresh() is not needed.
        report_.setPrepared(PreparedReport::loadFromFile(path));
        refresh();
    } catch (const ReportError& e) {
        message(
            forms::failureMessage(QStringLiteral("Hazır rapor açılamadı."), e.message(),
                                  QStringLiteral("Bu programla kaydedilmiş bir hazır rapor dosyası (.rph) "
                                                 "seçin; dosya bozuk ya da bu bilgisayar için çok büyükse "
                                                 "raporu yeniden hazırlayın.")));
    }
}

void PreviewWindow::savePrepared() {
    QString path =
        chooseFile(QStringLiteral("Hazır Rapor Kaydet"), QStringLiteral("Hazır rapor (*.rph)"), true);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rph");
    try {
        report_.prepared().saveToFile(path);
    } catch (const ReportError& e) {
        message(forms::failureMessage(QStringLiteral("Hazır rapor kaydedilemedi."), e.message(),
                                      FilePlaceAdvice));
    }
}

void PreviewWindow::quickExport() {
    for (ExportFilter* f : report_.exportFilters())
        if (auto* pdf = dynamic_cast<PdfExport*>(f)) {
            // The report's own PDF filter is used, with the settings it carries, and the path from
            // here on is that of the export menu; the caption alone differs.
            exportWithOptions(*pdf, QStringLiteral("Hızlı Dışa Aktar: "));
            return;
        }
    message(forms::failureMessage(
        QStringLiteral("PDF dışa aktarımı bu raporda yok."), {},
        QStringLiteral("Raporu \"Dışa Aktar\" düğmesinden başka bir biçimde dışa aktarın.")));
}

void PreviewWindow::sendByMail() {
    const PdfExport* pdf = nullptr;
    for (ExportFilter* f : report_.exportFilters())
        if (auto* p = dynamic_cast<PdfExport*>(f))
            pdf = p;
    // Stand in when the report brings no PDF filter or no mail settings of its own, so that
    // mailing works with the defaults. Both are declared outside the work because the references
    // to them are used during it.
    const PdfExport fallback;
    const MailExport defaultMail;
    const MailExport& mail = report_.mailExport ? *report_.mailExport : defaultMail;
    const auto pages = exportPages(QStringLiteral("E-posta"), mail.showExportDialog);
    if (!pages)
        return;
    try {
        runWork(QStringLiteral("Rapor e-posta için hazırlanıyor"), true, [&](WorkProgress& progress) {
            mail.send(pages->empty() ? report_.prepared() : selectPages(report_.prepared(), *pages),
                      pdf ? *pdf : fallback, progress);
        });
    } catch (const WorkCancelled&) {
        message(mailStoppedMessage());
    } catch (const ReportError& e) {
        message(
            forms::failureMessage(QStringLiteral("Rapor e-postayla gönderilemedi."), e.message(),
                                  QStringLiteral("Bilgisayarda bir e-posta programının kurulu olduğunu "
                                                 "denetleyin ya da raporu dışa aktarıp e-postaya kendiniz "
                                                 "ekleyin.")));
    }
}

// The dot-matrix printer's options: the printer and the pages.
void PreviewWindow::printDotMatrix() {
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) {
        message(forms::failureMessage(QStringLiteral("Sistemde yazıcı yok."), {},
                                      QStringLiteral("Yazıcıyı sisteme tanıtıp yeniden deneyin.")));
        return;
    }
    // Kept for the whole method, since the chosen printer is read from it when the work starts,
    // after the dialog has closed.
    ExportDialog dialog(QStringLiteral("Nokta Vuruşlu Yazıcı"), pageCount(), currentPage(), this);
    dialog.setPrinters(printers, QPrinterInfo::defaultPrinterName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::vector<int> pages = dialog.pages();
    try {
        runWork(QStringLiteral("Rapor yazdırılıyor"), true, [&](WorkProgress& progress) {
            report_.dotMatrixExport->print(pages.empty() ? report_.prepared()
                                                         : selectPages(report_.prepared(), pages),
                                           dialog.printer(), progress);
        });
    } catch (const WorkCancelled&) {
        message(printStoppedMessage());
    } catch (const ReportError& e) {
        message(forms::failureMessage(QStringLiteral("Rapor yazdırılamadı."), e.message(), PrinterAdvice));
    }
}

void PreviewWindow::pageSetup() {
    // The set-up is this preview's (its printing and exports follow the pages): the template, which
    // the designer opens, keeps its own.
    const ReportDefinition def = report_.definition();
    if (def.pages.isEmpty())
        return;
    PageDef first = def.pages.first();
    // A set-up chosen earlier in this preview is laid over the template's first page, so the
    // dialog opens with what is in force and not with the template's values.
    if (report_.pageSetup())
        report_.pageSetup()->applyTo(first);
    PageSetupDialog dialog(first, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Must be stored before preparing again, because the pages are laid out anew from the report
    // and there is no other way for the choice to reach them.
    report_.setPageSetup(dialog.chosen());
    reprepare();
}

// Lays the report out again and shows the result. The cursor is restored before a failure is told,
// so the message does not appear under the wait cursor. refresh() runs after a failure too, since
// the view must match whatever pages the report holds by then.
void PreviewWindow::reprepare() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = report_.prepare(true);
    QApplication::restoreOverrideCursor();
    if (!ok)
        message(forms::failureMessage(QStringLiteral("Rapor hazırlanamadı."), report_.lastError(),
                                      QStringLiteral("Raporu kapatıp yeniden açın; hata sürerse rapor "
                                                     "şablonunu ve veritabanını denetleyin.")));
    refresh();
}

void PreviewWindow::editReport() {
    // The designer is handed the function that opens a preview, so it can show one without
    // depending on this class. The pages are prepared again just when it says the report was
    // changed.
    DesignerWindow designer(report_, this, &PreviewWindow::showModal);
    designer.exec();
    if (designer.changedReport())
        reprepare();
}

// Changes the one flag and leaves the others, so a window that was maximized before is maximized
// again when full screen ends.
void PreviewWindow::toggleFullScreen() {
    if (isFullScreen())
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    else
        setWindowState(windowState() | Qt::WindowFullScreen);
}

// Returns when the window is closed. exec() makes it modal whatever the report's modal option
// says, and the report must outlive the call.
void PreviewWindow::showModal(Report& report, QWidget* parent) {
    PreviewWindow window(report, parent);
    window.exec();
}

// False means the report could not be prepared and no window was opened; nothing is told to the
// user here, the reason is in the report's lastError(). True comes back after the preview has been
// closed.
bool showReport(Report& report, bool clearPrevious) {
    if (!report.prepare(clearPrevious))
        return false;
    PreviewWindow::showModal(report, QApplication::activeWindow());
    return true;
}

void PreviewWindow::copyPage() {
    // Without pages there is no current page to draw, so the clipboard keeps what it holds.
    if (pageCount() == 0)
        return;
    try {
        QApplication::clipboard()->setImage(renderPageImage(report_.prepared(), currentPage(), 150));
    } catch (const ReportError& e) {
        message(forms::failureMessage(QStringLiteral("Sayfa panoya kopyalanamadı."), e.message(),
                                      forms::retryAdvice()));
    }
}

} // namespace report

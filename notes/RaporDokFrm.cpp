/*
 * Shows a report in a viewer that fills the window, with a tool bar to turn pages, zoom, search,
 * print and export. Clicks and navigation keys meet in Toolbar_ButtonClick under fixed position
 * numbers; after a page change WaitForViewer polls until the viewer is idle and showPage writes
 * the page reached. A zoom choice goes through ZoomLevel to the viewer, whose signal comes back
 * through ShowZoomText. An application-wide event filter catches keys and lost focus, which start
 * the page jump and the search. Failures of button, zoom and page steps end in a message box;
 * those of loading and searching stay silent.
 */
#include "notes/RaporDokFrm.h"

#include "notes/ReportViewer.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/report/Errors.h"

#include <cmath>
#include <functional>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace {

// Viewer and report errors bring their own message; any other exception is described by
// forms::describeError.
QString descriptionOf(const std::exception& e) {
    if (const auto* viewer = dynamic_cast<const ViewerError*>(&e))
        return viewer->message();
    if (const auto* rep = dynamic_cast<const report::ReportError*>(&e))
        return rep->message();
    return forms::describeError(e).description;
}

// A failure of a zoom, page or waiting step: its description in an OK box under the program's title.
void showPlainFailure(const std::exception& e) {
    forms::msgBox(descriptionOf(e));
}

// A text the old forms runtime took for a number ("12", "-3", "2.5", "2,5").
bool readNumber(const QString& text, double* value) {
    // The C locale is tried first, so "2.5" is 2.5 and "1.500" is 1.5, not 1500. "2,5" fails there
    // and the Turkish locale reads it as 2.5.
    bool ok = false;
    *value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        *value = QLocale(QLocale::Turkish, QLocale::Turkey).toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(*value);
}

// Focus that leaves a box because the window loses the activation or a pop-up opens is no leaving.
bool leftTheBox(const QEvent* event) {
    // The cast needs a focus event; eventFilter calls this for FocusOut only.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// An image drawn at 20 by 20 units (twice as many pixels, for sharp scaling) with a grey outline
// over white.
QIcon drawnImage(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(QColor(0x55, 0x5b, 0x66), 1));
    p.setBrush(Qt::white);
    draw(p);
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

// The two images the style offers no fitting picture for.
QIcon printerImage() {
    return drawnImage([](QPainter& p) {
        p.drawRect(QRectF(6.5, 2.5, 7, 6));
        p.setBrush(QColor(0x8a, 0x93, 0xa0));
        p.drawRoundedRect(QRectF(2.5, 7.5, 15, 7), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 12.5, 9, 5));
        p.drawLine(QPointF(7, 14.5), QPointF(13, 14.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4c, 0xaf, 0x50));
        p.drawEllipse(QPointF(15, 9.8), 0.9, 0.9);
    });
}

QIcon exportImage() {
    return drawnImage([](QPainter& p) {
        QPolygonF page({QPointF(3.5, 1.5), QPointF(10.5, 1.5), QPointF(13.5, 4.5), QPointF(13.5, 18.5),
                        QPointF(3.5, 18.5)});
        p.drawPolygon(page);
        p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
        p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x7d, 0x32));
        p.drawPolygon(QPolygonF({QPointF(8, 9), QPointF(13, 9), QPointF(13, 6), QPointF(19, 11),
                                 QPointF(13, 16), QPointF(13, 13), QPointF(8, 13)}));
    });
}

// FillZoomList offers these in this order. ZoomLevel and ShowZoomText compare the last two texts
// literally, so a change of wording here must be made in both of them too.
const char* const ZoomEntries[] = {"400%", "300%", "200%", "150%",           "100%",
                                   "75%",  "50%",  "25%",  "Sayfa Genişlik", "Tek Sayfa"};

} // namespace

RaporDokFrm::RaporDokFrm() {
    setObjectName(QStringLiteral("RaporDokFrm"));
    setWindowTitle(QStringLiteral("Rapor"));
    resize(960, 720);

    RptViewer1 = new ReportViewer(this);
    RptViewer1->setObjectName(QStringLiteral("RptViewer1"));
    setCentralWidget(RptViewer1);

    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(20, 20));
    addToolBar(Qt::TopToolBarArea, Toolbar);

    cboZoom = new QComboBox(Toolbar);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    cboZoom->setEditable(true);
    // A typed text does not become an entry, so the list keeps its fixed levels.
    cboZoom->setInsertPolicy(QComboBox::NoInsert);
    cboZoom->setToolTip(QStringLiteral("Uzaklaştır/Yakınlaştır"));
    cboZoom->setMinimumContentsLength(12);
    txtCurPage = new QLineEdit(Toolbar);
    txtCurPage->setObjectName(QStringLiteral("txtCurPage"));
    txtCurPage->setToolTip(QStringLiteral("Sayfa Numarası"));
    txtCurPage->setFixedWidth(56);
    txtCurPage->setAlignment(Qt::AlignCenter);
    cboSearch = new QComboBox(Toolbar);
    cboSearch->setObjectName(QStringLiteral("cboSearch"));
    cboSearch->setEditable(true);
    cboSearch->setInsertPolicy(QComboBox::NoInsert);
    cboSearch->setToolTip(QStringLiteral("Arama Kutusu"));
    cboSearch->setMinimumContentsLength(16);

    // The tool bar's images.
    auto icon = [this](const char* theme, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QLatin1String(theme), style()->standardIcon(fallback));
    };
    // The position names the action, indexes buttons_ and selects the case in Toolbar_ButtonClick.
    // Separators and boxes use up numbers as well, so renumbering a button means changing those
    // cases, handleNavigationKey and the uses of buttons_[13] with it.
    auto add = [&](int position, const char* tip, const QIcon& image) {
        QAction* a = Toolbar->addAction(image, QString::fromUtf8(tip));
        a->setObjectName(QStringLiteral("Button%1").arg(position));
        a->setToolTip(QString::fromUtf8(tip));
        a->setData(position);
        buttons_[position] = a;
        connect(a, &QAction::triggered, this, [this, position] { Toolbar_ButtonClick(position); });
    };
    add(1, "İlk Sayfa", icon("go-first", QStyle::SP_MediaSkipBackward));
    add(2, "Önceki Sayfa", icon("go-previous", QStyle::SP_MediaSeekBackward));
    Toolbar->addSeparator();        // 3
    Toolbar->addWidget(txtCurPage); // 4 to 6
    Toolbar->addSeparator();        // 7
    add(8, "Sonraki Sayfa", icon("go-next", QStyle::SP_MediaSeekForward));
    add(9, "Son Sayfa", icon("go-last", QStyle::SP_MediaSkipForward));
    Toolbar->addSeparator(); // 10
    add(11, "Yazdır", QIcon::fromTheme(QStringLiteral("document-print"), printerImage()));
    add(12, "Yenile", icon("view-refresh", QStyle::SP_BrowserReload));
    add(13, "Ağaç Yapısı", icon("view-list-tree", QStyle::SP_FileDialogListView));
    // A checkable action flips itself on a click before it sends triggered; Toolbar_ButtonClick
    // then sets it to what the viewer really shows.
    buttons_[13]->setCheckable(true);
    Toolbar->addSeparator();       // 14
    Toolbar->addWidget(cboZoom);   // 15 to 19
    Toolbar->addWidget(cboSearch); // 20
    add(21, "Arama", icon("edit-find", QStyle::SP_FileDialogContentsView));
    add(22, "Dosya Gönderme", QIcon::fromTheme(QStringLiteral("document-export"), exportImage()));
    Toolbar->addSeparator(); // 23
    add(24, "Kapat", icon("window-close", QStyle::SP_DialogCloseButton));

    pbar = new QProgressBar(this);
    pbar->setObjectName(QStringLiteral("pbar"));
    pbar->setMaximumWidth(200);
    pbar->setTextVisible(false);
    pbar->hide();
    FormSizer1 = new QSizeGrip(this);
    FormSizer1->setObjectName(QStringLiteral("FormSizer1"));
    // FormSizer1 takes the place of the status bar's own grip; with both there would be two.
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addPermanentWidget(pbar);
    statusBar()->addPermanentWidget(FormSizer1);

    // activated is sent for the user's choice, not for setCurrentText or setCurrentIndex, so
    // ShowZoomText can update the box without sending the level back to the viewer.
    connect(cboZoom, &QComboBox::activated, this, [this] { cboZoom_Click(); });
    connect(RptViewer1, &ReportViewer::zoomLevelChanged, this,
            [this](qint16 level) { ShowZoomText(QString::number(level)); });
    // The window sees the keys and focus changes of its controls (also of those the viewer adds).
    qApp->installEventFilter(this);
}

QAction* RaporDokFrm::Button(int position) const {
    return position >= 1 && position <= 24 ? buttons_[position] : nullptr;
}

void RaporDokFrm::formLoad() {
    // Nothing the load does is shown when it fails.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The failure is swallowed here so that restoreOverrideCursor runs on either path; each
    // override needs its restore, or the wait cursor would stay.
    try {
        forms::placeOnScreen(*this, 0.5, 0.5, 0.5, 0.5);
        FillZoomList();
        txtCurPage->setText(QStringLiteral("1"));
    } catch (const std::exception&) {
    }
    QApplication::restoreOverrideCursor();
}

void RaporDokFrm::FillZoomList() {
    cboZoom->clear();
    for (const char* entry : ZoomEntries)
        cboZoom->addItem(QString::fromUtf8(entry));
    // The first entry added to an empty box becomes current, so without this line the box would
    // show "400%".
    cboZoom->setCurrentText(QStringLiteral("100%"));
}

// Gives the viewer's zoom number as text: "150%" becomes "150", page width "1" and whole page "2".
// Any other text without a percent sign, such as a typed "150", gives a null text, which
// cboZoom_Click reports as not a number.
QString RaporDokFrm::ZoomLevel() const {
    const QString text = cboZoom->currentText();
    const qsizetype percent = text.indexOf(QLatin1Char('%'));
    if (percent >= 0)
        return text.left(percent);
    if (text == QStringLiteral("Sayfa Genişlik"))
        return QStringLiteral("1");
    if (text == QStringLiteral("Tek Sayfa"))
        return QStringLiteral("2");
    return {};
}

// The way back from ZoomLevel: "1" and "2" are the two page fits, and a level of 150 selects the
// entry "150%".
void RaporDokFrm::ShowZoomText(const QString& level) {
    if (level == QLatin1String("1")) {
        cboZoom->setCurrentText(QStringLiteral("Sayfa Genişlik"));
        return;
    }
    if (level == QLatin1String("2")) {
        cboZoom->setCurrentText(QStringLiteral("Tek Sayfa"));
        return;
    }
    // The entry that names exactly this level; none leaves the box as it is.
    const int index = cboZoom->findText(level + QLatin1Char('%'));
    if (index >= 0)
        cboZoom->setCurrentIndex(index);
}

void RaporDokFrm::cboZoom_Click() {
    try {
        const QString level = ZoomLevel();
        bool ok = false;
        // toShort refuses an empty text, a fraction and anything above 32767, so "12.5%" and
        // "40000%" both end in the message below.
        const short value = level.trimmed().toShort(&ok);
        if (!ok)
            throw ViewerError(
                QStringLiteral("Yakınlaştırma düzeyi bir sayı değil: \"%1\"").arg(cboZoom->currentText()));
        RptViewer1->setZoom(value);
    } catch (const std::exception& e) {
        showPlainFailure(e);
    }
}

// Waits until the viewer is idle and returns its current page, or -1 after a failure has been
// shown; showPage ignores the -1.
int RaporDokFrm::WaitForViewer() {
    try {
        pbar->setRange(1, 100);
        pbar->show();
        int counter = 0;
        while (RptViewer1->isBusy()) {
            ++counter;
            // The bar counts passes of the loop, not real progress: it moves from 2 to 99 and then
            // stands still until the viewer is done.
            if (counter >= 2 && counter < pbar->maximum())
                pbar->setValue(counter);
            // Pending events run here, so the window keeps painting during the wait.
            QCoreApplication::processEvents();
        }
        // Read only after the loop, when the page change has finished.
        const int page = RptViewer1->currentPageNumber();
        pbar->hide();
        return page;
    } catch (const std::exception& e) {
        // Hidden before the message opens, so that the bar does not stay visible behind it.
        pbar->hide();
        showPlainFailure(e);
    }
    return -1;
}

void RaporDokFrm::showPage(int page) {
    if (page >= 0)
        txtCurPage->setText(QString::number(page));
}

void RaporDokFrm::Toolbar_ButtonClick(int position) {
    try {
        // The page buttons take the number for the page box from WaitForViewer, not from the page
        // asked for, so the box shows where the viewer ended up. Printing, refreshing and
        // exporting do not wait and leave the box alone.
        switch (position) {
        case 1:
            RptViewer1->showFirstPage();
            showPage(WaitForViewer());
            break;
        case 2:
            RptViewer1->showPreviousPage();
            showPage(WaitForViewer());
            break;
        case 8:
            RptViewer1->showNextPage();
            showPage(WaitForViewer());
            break;
        case 9:
            RptViewer1->showLastPage();
            showPage(WaitForViewer());
            break;
        case 11:
            RptViewer1->printReport();
            break;
        case 12:
            RptViewer1->refresh(false);
            break;
        case 13:
            RptViewer1->setGroupTreeShown(!RptViewer1->isGroupTreeShown());
            buttons_[13]->setChecked(RptViewer1->isGroupTreeShown());
            break;
        case 21:
            SearchReport();
            break;
        case 22:
            RptViewer1->exportWithPrompts();
            break;
        case 24:
            forms::unload(this);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // The tree button shows the viewer's setting, also when flipping it failed.
        if (position == 13)
            buttons_[13]->setChecked(RptViewer1->report() && RptViewer1->isGroupTreeShown());
        // The fixed ending, which asks the user to wait because the data is busy, follows the
        // description of whatever failed.
        forms::msgBox(descriptionOf(e) + QStringLiteral(" Lütfen Bekleyiniz Veri Meşgul"), forms::Buttons::Ok,
                      forms::Icon::Critical, QStringLiteral("Uyarı"));
    }
}

void RaporDokFrm::SearchReport() {
    // A failing step is skipped without a message.
    const QString text = cboSearch->currentText();
    // Stays false for an empty box, so the search button then reports that nothing was found
    // without asking the viewer.
    bool found = false;
    if (!text.isEmpty()) {
        try {
            found = RptViewer1->searchForText(text);
        } catch (const std::exception&) {
            // Returns before the message below: a search that failed is not reported as one that
            // found nothing.
            return;
        }
    }
    if (!found)
        forms::msgBox(QStringLiteral("Aranan Kayıt Bulunamadı"), forms::Buttons::Ok, forms::Icon::None,
                      QStringLiteral("Arama"));
}

void RaporDokFrm::txtCurPage_LostFocus() {
    try {
        double value = 0;
        if (!readNumber(txtCurPage->text(), &value)) {
            // The focus is still moving while FocusOut is handled, so the box takes it back only
            // once the event loop runs again. With the box as its context, the call is dropped if
            // the box is gone by then.
            QTimer::singleShot(0, txtCurPage, [box = txtCurPage] { box->setFocus(Qt::OtherFocusReason); });
            return;
        }
        // "0" and "-3" both lead to page 1, and the box is corrected to match.
        if (value < 1) {
            value = 1;
            txtCurPage->setText(QStringLiteral("1"));
        }
        // nearbyint rounds halves to the even number by default, so "2,5" goes to page 2 and "3,5"
        // to page 4. The cap comes before the cast, because "40000" does not fit a qint16; it
        // becomes 32767.
        RptViewer1->showNthPage(static_cast<qint16>(std::min(std::nearbyint(value), 32767.0)));
        // Replaces what was typed with the page the viewer reports.
        showPage(WaitForViewer());
    } catch (const std::exception& e) {
        showPlainFailure(e);
    }
}

void RaporDokFrm::cboSearch_LostFocus() {
    // Unlike the search button, leaving an empty or blank box does nothing; otherwise merely
    // passing through it would bring up the message.
    if (!cboSearch->currentText().trimmed().isEmpty())
        SearchReport();
}

bool RaporDokFrm::handleNavigationKey(QObject* watched, int key) {
    int position = 0;
    switch (key) {
    case Qt::Key_Home:
        position = 1;
        break;
    case Qt::Key_PageUp:
        position = 2;
        break;
    case Qt::Key_PageDown:
        position = 8;
        break;
    case Qt::Key_End:
        position = 9;
        break;
    default:
        return false;
    }
    // The key runs the same code as the matching button, including the wait and the page box.
    Toolbar_ButtonClick(position);
    // A text box also moves its cursor; elsewhere (the viewer) the key has done its work.
    const auto* combo = qobject_cast<QComboBox*>(watched);
    // True swallows the key. In the page box, Home turns to the first page and still moves the
    // cursor, because false lets the box have it.
    return !qobject_cast<QLineEdit*>(watched) && !(combo && combo->isEditable());
}

bool RaporDokFrm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The window sees each key before the control that has the focus, once.
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sits on the application, so it also sees keys of other windows, and a key its
        // control ignores is offered to the parents in turn. Only the focused control of this
        // window counts; otherwise one press could turn several pages.
        if (!widget || widget != QApplication::focusWidget() || widget->window() != this)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == txtCurPage && enter) {
            // Moving the focus away is what starts the jump: the FocusOut that follows calls
            // txtCurPage_LostFocus. Calling that here as well would jump twice.
            RptViewer1->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // A level typed into the zoom box counts as chosen when Enter confirms it (an entry of the
        // list is chosen through the list's own activation).
        if ((watched == cboZoom || watched == cboZoom->lineEdit()) && enter &&
            cboZoom->findText(cboZoom->currentText()) < 0) {
            cboZoom_Click();
            // The box still gets the Enter.
            return false;
        }
        // Combinations such as Ctrl+Home keep their meaning in the control and turn no page.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            break;
        return handleNavigationKey(watched, key->key());
    }
    case QEvent::FocusOut:
        // The event itself is passed on in either case, so the box finishes losing its focus
        // normally.
        if (watched == txtCurPage && leftTheBox(event))
            txtCurPage_LostFocus();
        else if ((watched == cboSearch || watched == cboSearch->lineEdit()) && leftTheBox(event))
            cboSearch_LostFocus();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Closing from the title bar ends in forms::unload, just as button 24 does.
void RaporDokFrm::closeEvent(QCloseEvent* event) {
    event->accept();
    forms::unload(this);
}

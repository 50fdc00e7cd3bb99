/*
 * Edits one company's card: its texts, province, district and logo. The constructor builds and
 * wires the widgets, formLoad fills the province list and shows the blank logo, and VeriGetir then
 * reads the card for the key in TXTBIL_KOD at each activation. Choosing a province refills the
 * district list through IL_Change. Kaydet stores the row first and the logo file second, then
 * unloads the window. The object names of the text boxes are part of the logic, because textBoxes
 * finds them by the card's field names.
 */
#include "notes/FrmFirma.h"

#include "notes/BindDataSource.h"
#include "notes/DataCombo.h"
#include "notes/FormActivation.h"
#include "notes/MainStore.h"
#include "notes/Pictures.h"
#include "platform/db/Errors.h"
#include "platform/forms/EnterAsTab.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/forms/TextProperty.h"
#include "platform/sys/ProgramFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The largest key the card takes: the ID column is a 32-bit whole number.
constexpr qint64 LargestKey = 2147483647;

QFont cardFont() {
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(8);
    return f;
}

QString describe(const std::exception& e) {
    const forms::ErrorInfo info = forms::describeError(e);
    // The cause is inserted last, so a percent sign inside it is not taken for a placeholder.
    return QStringLiteral("Hata Numarası : %1\n%2").arg(info.number).arg(forms::describeCause(e));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Picture box and file dialog

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // rectangle itself, also when there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before QFrame::paintEvent opens its own, since a
        // widget can have only one active painter at a time.
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        if (!picture_.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The picture is stretched to the area inside the frame without keeping its
            // proportions. Only the drawing is scaled; picture_ keeps its own size for saving.
            painter.drawImage(contentsRect(), picture_);
        }
    }
    QFrame::paintEvent(event);
}

// Turns a filter of "text|patterns" pairs into Qt's form. "Bitmap Files(*.bmp)|*.bmp" becomes
// "Bitmap Files(*.bmp) (*.bmp *.BMP)"; the upper-case twin finds such files where names are
// case-sensitive. Several patterns are split at semicolons, entries are joined with ";;", and a
// last part without a partner is dropped.
QString CommonDialog::fileDialogFilter() const {
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << pattern.trimmed();
            if (pattern.trimmed().toUpper() != pattern.trimmed())
                patterns << pattern.trimmed().toUpper();
        }
        entries << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

// A chooser, when set, supplies the path in place of the file dialog. The dialog opens at the
// current FileName, which changes only when something was chosen, so cancelling keeps the old
// path.
bool CommonDialog::ShowOpen(QWidget* parent) {
    const QString chosen =
        chooser ? chooser(*this)
                : QFileDialog::getOpenFileName(parent, QString(), FileName, fileDialogFilter());
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The window

FrmFirma::FrmFirma() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmFirma"));
    setWindowTitle(QStringLiteral("Firma Hesapları"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(cardFont());

    auto line = [](const char* name, QWidget* parent) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(QString::fromUtf8(name));
        return box;
    };
    auto multi = [](const char* name, QWidget* parent, int lines) {
        auto* box = new QPlainTextEdit(parent);
        box->setObjectName(QString::fromUtf8(name));
        // Tab moves on to the next box instead of entering a tab character, so the tab order set
        // below also holds for the multi-line boxes.
        box->setTabChangesFocus(true);
        // With a line spacing of 13 pixels, two lines give 13 * 2 + 10 = 36; the 10 leaves room
        // around the text.
        box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 10);
        return box;
    };
    auto button = [](const QString& text, const char* name, QWidget* parent) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
        return b;
    };
    auto tabs = [](const char* name, QWidget* parent) {
        auto* t = new QTabWidget(parent);
        t->setObjectName(QString::fromUtf8(name));
        t->tabBar()->setFocusPolicy(Qt::NoFocus);
        return t;
    };

    // General data, beside the logo panel.
    TabControl2 = tabs("TabControl2", this);
    // The pages are created without a parent; addTab hands them to their tab control, which then
    // owns them.
    auto* general = new QWidget;
    TXTBIL_KOD = line("TXTBIL_KOD", general);
    CARI_ADI = line("CARI_ADI", general);
    OZEL_KOD = line("OZEL_KOD", general);
    YETKILI = line("YETKILI", general);
    // The box starts with a valid key, so the first activation already looks for card 1.
    TXTBIL_KOD->setText(QStringLiteral("1"));
    // The pattern bars signs, blanks and a leading zero but still admits 9999999999, which is
    // above LargestKey. That is why key() checks the range again.
    TXTBIL_KOD->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,9}")), TXTBIL_KOD));
    TXTBIL_KOD->setMaximumWidth(90);
    {
        auto* grid = new QGridLayout(general);
        grid->setColumnStretch(1, 1);
        grid->addWidget(caption(QStringLiteral("Bil. Kod"), TXTBIL_KOD), 0, 0);
        grid->addWidget(TXTBIL_KOD, 0, 1);
        grid->addWidget(caption(QStringLiteral("Firma Ünvanı"), CARI_ADI), 1, 0);
        grid->addWidget(CARI_ADI, 1, 1);
        grid->addWidget(caption(QStringLiteral("Özel Kod"), OZEL_KOD), 2, 0);
        grid->addWidget(OZEL_KOD, 2, 1);
        grid->addWidget(caption(QStringLiteral("Yetkili"), YETKILI), 3, 0);
        grid->addWidget(YETKILI, 3, 1);
        grid->setRowStretch(4, 1);
    }
    TabControl2->addTab(general, QStringLiteral("Genel Bilgileri"));

    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    picFile = new PictureBox(SSPanel1);
    picFile->setObjectName(QStringLiteral("picFile"));
    picFile->setFixedSize(160, 120);
    Command1 = button(QStringLiteral("Ekle"), "Command1", SSPanel1);
    Command2 = button(QStringLiteral("Temizle"), "Command2", SSPanel1);
    Command1->setMinimumWidth(0);
    Command2->setMinimumWidth(0);
    {
        auto* panel = new QVBoxLayout(SSPanel1);
        panel->setContentsMargins(6, 6, 6, 6);
        panel->addWidget(picFile, 0, Qt::AlignHCenter);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(Command1);
        buttons->addWidget(Command2);
        panel->addLayout(buttons);
    }

    // Contact data: phones, address, invoice; remarks and the two buttons below.
    TabControl3 = tabs("TabControl3", this);
    auto* contact = new QWidget;
    TabControl5 = tabs("TabControl5", contact);
    auto* phones = new QWidget;
    TELEFON = line("TELEFON", phones);
    FAX = line("FAX", phones);
    CEP_TEL = line("CEP_TEL", phones);
    {
        auto* grid = new QGridLayout(phones);
        grid->setColumnStretch(1, 1);
        grid->addWidget(caption(QStringLiteral("Telefon"), TELEFON), 0, 0);
        grid->addWidget(TELEFON, 0, 1);
        grid->addWidget(caption(QStringLiteral("Fax"), FAX), 1, 0);
        grid->addWidget(FAX, 1, 1);
        grid->addWidget(caption(QStringLiteral("Cep "), CEP_TEL), 2, 0);
        grid->addWidget(CEP_TEL, 2, 1);
        grid->setRowStretch(3, 1);
    }
    auto* address = new QWidget;
    ADRES = multi("ADRES", address, 2);
    IL = new DataCombo(address);
    IL->setObjectName(QStringLiteral("IL"));
    ILCE = new DataCombo(address);
    ILCE->setObjectName(QStringLiteral("ILCE"));
    E_MAIL = line("E_MAIL", address);
    WEB = line("WEB", address);
    {
        auto* grid = new QGridLayout(address);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(2, 1);
        grid->addWidget(caption(QStringLiteral("Adres"), ADRES), 0, 0, Qt::AlignTop);
        grid->addWidget(ADRES, 0, 1, 1, 2);
        grid->addWidget(caption(QStringLiteral("İl/İlçe"), IL), 1, 0);
        grid->addWidget(IL, 1, 1);
        grid->addWidget(ILCE, 1, 2);
        grid->addWidget(caption(QStringLiteral("E-MAİL"), E_MAIL), 2, 0);
        grid->addWidget(E_MAIL, 2, 1, 1, 2);
        grid->addWidget(caption(QStringLiteral("Web"), WEB), 3, 0);
        grid->addWidget(WEB, 3, 1, 1, 2);
        grid->setRowStretch(4, 1);
    }
    auto* invoice = new QWidget;
    FATURA_UNVAN = line("FATURA_UNVAN", invoice);
    VERGI_DAIRE = line("VERGI_DAIRE", invoice);
    VERGI_NO = line("VERGI_NO", invoice);
    FATURA_ADRES = multi("FATURA_ADRES", invoice, 2);
    {
        auto* grid = new QGridLayout(invoice);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(2, 1);
        grid->addWidget(caption(QStringLiteral("Fatura Ünvanı"), FATURA_UNVAN), 0, 0);
        grid->addWidget(FATURA_UNVAN, 0, 1, 1, 2);
        grid->addWidget(caption(QStringLiteral("V.D. No"), VERGI_DAIRE), 1, 0);
        grid->addWidget(VERGI_DAIRE, 1, 1);
        grid->addWidget(VERGI_NO, 1, 2);
        grid->addWidget(caption(QStringLiteral("Fatura Adresi"), FATURA_ADRES), 2, 0, Qt::AlignTop);
        grid->addWidget(FATURA_ADRES, 2, 1, 1, 2);
        grid->setRowStretch(3, 1);
    }
    TabControl5->addTab(phones, QStringLiteral("Telefon Bilgileri"));
    TabControl5->addTab(address, QStringLiteral("Adres Bilgileri"));
    TabControl5->addTab(invoice, QStringLiteral("Fatura Bilgileri"));

    ACIKLAMA = multi("ACIKLAMA", contact, 2);
    BackstageButton7 = button(QStringLiteral("Kaydet"), "BackstageButton7", contact);
    BackstageButton1 = button(QStringLiteral("Kapat"), "BackstageButton1", contact);
    {
        auto* grid = new QGridLayout(contact);
        grid->setColumnStretch(1, 1);
        grid->addWidget(TabControl5, 0, 0, 1, 2);
        grid->addWidget(caption(QStringLiteral("Açıklama"), ACIKLAMA), 1, 0, Qt::AlignTop);
        grid->addWidget(ACIKLAMA, 1, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(BackstageButton7);
        buttons->addWidget(BackstageButton1);
        grid->addLayout(buttons, 2, 0, 1, 2);
    }
    TabControl3->addTab(contact, QStringLiteral("İletişim Bilgileri"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* top = new QHBoxLayout;
    top->addWidget(TabControl2, 1);
    top->addWidget(SSPanel1, 0);
    outer->addLayout(top);
    outer->addWidget(TabControl3, 1);

    // Tab order: the general data, the contact data page by page, the remarks, the buttons.
    QWidget* const order[] = {
        TXTBIL_KOD,       CARI_ADI,    OZEL_KOD, YETKILI,      TELEFON,  FAX,
        CEP_TEL,          ADRES,       IL,       ILCE,         E_MAIL,   WEB,
        FATURA_UNVAN,     VERGI_DAIRE, VERGI_NO, FATURA_ADRES, ACIKLAMA, BackstageButton7,
        BackstageButton1, Command1,    Command2};
    // Each call links one neighbouring pair, so the pairs must be taken from front to back. It has
    // to come after the pages are in their tab controls and the layouts are set, because Qt links
    // only widgets of the same window.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Taken once all widgets and layouts exist: the height is what they ask for, and the width is
    // at least 640.
    setFixedSize(sizeHint().expandedTo(QSize(640, 0)));

    // The signal comes only for a new row, so choosing the same province again leaves the district
    // list and its selection alone.
    connect(IL, &DataCombo::selectedRowChanged, this, [this](int row) { IL_Change(row); });
    connect(Command1, &QPushButton::clicked, this, [this] { Ekle(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Temizle(); });
    connect(BackstageButton7, &QPushButton::clicked, this, [this] { Kaydet(); });
    connect(BackstageButton1, &QPushButton::clicked, this, [this] { Kapat(); });
    // The contact tab control's page change hides the logo panel for as long as the window is open.
    connect(TabControl3, &QTabWidget::currentChanged, SSPanel1, &QWidget::hide);
    forms::installEnterAsTab(this);
    // The card is read again at each activation, not just at the first. The file dialog of Ekle
    // does not count as a form there, so coming back from it does not overwrite what the user has
    // typed.
    OnFormActivate(this, [this] {
        try {
            VeriGetir();
        } catch (const db::Error& e) {
            showFailure(QStringLiteral("Firma bilgileri okunamadı.\n\n") + describe(e));
        }
    });
}

// The label is placed on the buddy's own page, so the buddy must already have a parent when this
// is called.
QLabel* FrmFirma::caption(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

QString FrmFirma::picturesFolder() {
    return sys::programPath(QStringLiteral("Resimler"));
}

void FrmFirma::formLoad() {
    forms::placeOnScreen(*this, 1 / 1.74, 1 / 1.5, 1.2 / 3, 1.0 / 3);
    setWindowIcon(QApplication::windowIcon());
    TabControl3->setCurrentIndex(0);
    BindDataSource(*IL, notes::MainNoteStore().provinces());
    // The blank logo goes in first, so that a card whose own logo file cannot be loaded has
    // something to show.
    BosResimGetir();
}

// Blocks until the card closes. Closing unloads the window, so nothing may use the reference after
// exec() returns.
void FrmFirma::ShowModal() {
    FrmFirma& card = forms::shared<FrmFirma>();
    card.setWindowModality(Qt::ApplicationModal);
    card.exec();
}

// Gives the key as a number, or nothing when the text is not one in plain form. Outer blanks are
// dropped first: " 7 " gives 7, while "007", "+7", "0" and "2147483648" give nothing. The number
// also names the logo file, so one key must have one spelling.
std::optional<qint64> FrmFirma::key() const {
    bool ok = false;
    const QString text = TXTBIL_KOD->text().trimmed();
    const qint64 value = text.toLongLong(&ok);
    // Digits only: no sign, blank or other form of a number names a logo file.
    if (!ok || value < 1 || value > LargestKey || text != QString::number(value))
        return std::nullopt;
    return value;
}

// Finds the boxes by object name, in the order of CompanyCard::TextFields, so that boxes[i]
// belongs to texts[i] in both reading and saving. A renamed box gives a null entry, which the
// assertion catches only in debug builds. The result is QWidget because single-line and multi-line
// boxes are mixed.
std::array<QWidget*, notes::CompanyCard::TextCount> FrmFirma::textBoxes() const {
    std::array<QWidget*, notes::CompanyCard::TextCount> boxes{};
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = findChild<QWidget*>(notes::CompanyCard::TextFields[i].toString());
        Q_ASSERT(boxes[i]);
    }
    return boxes;
}

// Fills the window from the stored card. An empty or unusable key, or one without a card, leaves
// everything as it is, so a new card can be typed in under an unused key.
void FrmFirma::VeriGetir() {
    if (TXTBIL_KOD->text().isEmpty())
        return;
    const std::optional<qint64> id = key();
    if (!id)
        return;
    const std::optional<notes::CompanyCard> card = notes::MainNoteStore().companyCard(*id);
    if (!card)
        return;
    TXTBIL_KOD->setText(QString::number(card->id));
    const auto boxes = textBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!card->texts[i].isNull()) // a column without a value leaves its box as it was
            forms::setTextOf(boxes[i], card->texts[i]);
    }
    // The province first: selecting it fills the district list, in which the district is then
    // looked up.
    if (!card->province.isEmpty())
        IL->setSelectedRow(IL->findInColumn(card->province, 1));
    // IL_Change has already run inside the selection of the province, so the list searched here
    // belongs to it. A name that is not in the list gives -1 and clears the selection, whereas an
    // empty name leaves the selection as it was.
    if (!card->district.isEmpty())
        ILCE->setSelectedRow(ILCE->findInColumn(card->district, 1));
    ResimGetir();
}

// Refills the district list for the province in this row. Having no province selected leaves the
// district list unchanged.
void FrmFirma::IL_Change(int row) {
    if (row < 0)
        return;
    bool ok = false;
    // Column 0 holds the code and column 1 the name. A code such as "12" is passed on as a number,
    // and one such as "12A" as text.
    const qlonglong code = IL->columnText(row, 0).toLongLong(&ok);
    try {
        // Errors are caught here because this runs from a Qt signal, and an exception must not
        // travel through Qt's signal handling.
        BindDataSource(*ILCE, notes::MainNoteStore().districtsOf(ok ? db::Value(code)
                                                                    : db::Value(IL->columnText(row, 0))));
    } catch (const db::Error& e) {
        showFailure(QStringLiteral("İlçe listesi okunamadı.\n\n") + describe(e));
    }
}

// A file that cannot be read as a picture leaves the shown one in place, so callers need not
// restore it.
bool FrmFirma::loadPicture(const QString& path) {
    const QImage picture = LoadPicture(path);
    if (picture.isNull())
        return false;
    picFile->setPicture(picture);
    return true;
}

void FrmFirma::ResimGetir() {
    const std::optional<qint64> id = key();
    if (!id)
        return;
    // Key 12 looks for "12.jpeg" in the pictures folder. Keeping the path in cd also makes the
    // next file dialog open there.
    cd.FileName = picturesFolder() + QStringLiteral("/%1.jpeg").arg(*id);
    loadPicture(cd.FileName);
}

void FrmFirma::BosResimGetir() {
    cd.FileName = picturesFolder() + QStringLiteral("/Bos.jpeg");
    loadPicture(cd.FileName);
}

void FrmFirma::Ekle() {
    cd.Filter =
        QStringLiteral("JPG Files(*.jpeg)|*.jpg|JPEG Files(*.jpeg)|*.jpg") +
        QStringLiteral(
            "|GIF Files(*.gif)|*.gif|Bitmap Files(*.bmp)|*.bmp|All Supported Files|*.jpeg;*.jpg;*.gif;*.bmp");
    // A cancelled dialog leaves the picture as it is.
    if (!cd.ShowOpen(this))
        return;
    // Qt stacks override cursors, so this one needs its matching restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The chosen picture is only shown for now; Kaydet writes it under the card's key.
    loadPicture(cd.FileName);
    QApplication::restoreOverrideCursor();
}

// Changes the shown picture and no file. Once the blank picture is in the box, the next Kaydet
// writes it over the company's logo file like any other picture.
void FrmFirma::Temizle() {
    BosResimGetir();
}

// Saves in two steps, row and then logo, and closes the window only when both have succeeded. Each
// failure shows a message and returns with the window open and the entries intact.
void FrmFirma::Kaydet() {
    const std::optional<qint64> id = key();
    if (!id) {
        showFailure(
            QStringLiteral("Firma kaydı yapılamadı.\n\nBil. Kod 1 ile %1 arasında bir tam sayı olmalıdır.")
                .arg(LargestKey));
        // The cursor goes back to the key box, since nothing can be stored before the key is
        // valid.
        TXTBIL_KOD->setFocus();
        return;
    }
    try {
        notes::CompanyCard card;
        card.id = *id;
        const auto boxes = textBoxes();
        for (size_t i = 0; i < boxes.size(); ++i)
            card.texts[i] = forms::textOf(boxes[i]);
        // The names of the province and district picked in the lists.
        notes::PickedPlace picked;
        // The names are taken from the selected rows and travel in picked; the card's own province
        // and district are not filled here. Without a selection the matching member keeps its
        // initial value.
        if (IL->selectedRow() >= 0)
            picked.province = IL->columnText(IL->selectedRow(), 1);
        if (ILCE->selectedRow() >= 0)
            picked.district = ILCE->columnText(ILCE->selectedRow(), 1);
        notes::MainNoteStore().saveCompanyCard(card, picked);
    } catch (const db::Error& e) {
        showFailure(forms::failureMessage(QStringLiteral("Firma kaydı yapılamadı."), describe(e),
                                          forms::retryAdvice()));
        return;
    }
    // The logo goes to its file only once the row is stored.
    if (!picFile->picture().isNull()) {
        // This has its own handler because the row is stored by now, and the message has to say
        // so. Pressing "Kaydet" again repeats both steps.
        try {
            SavePictureAsJpeg(picFile->picture(), picturesFolder() + QStringLiteral("/%1.jpeg").arg(*id));
        } catch (const PictureError& e) {
            showFailure(forms::failureMessage(
                QStringLiteral("Firma kaydedildi, ancak logosu kaydedilemedi."), e.message(),
                QStringLiteral("Program klasöründeki \"Resimler\" klasörünün var olduğunu "
                               "ve ona yazabildiğinizi denetleyip yeniden kaydedin.")));
            return;
        }
    }
    forms::unload(this);
}

void FrmFirma::Kapat() {
    forms::unload(this);
}

void FrmFirma::showFailure(const QString& text) {
    forms::msgBox(text, forms::Buttons::Ok, forms::Icon::Critical);
}

void FrmFirma::reject() {
    // Escape does not close the card: only "Kaydet", "Kapat" and the close box do.
}

// QDialog's own handler closes through reject(), which does nothing in this class, so it would
// keep the window open. Accepting the event and unloading here is what lets the close box work.
void FrmFirma::closeEvent(QCloseEvent* event) {
    event->accept();
    forms::unload(this);
}

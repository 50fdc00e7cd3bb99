// The note form's frame: controls and their design values, the four grids, load, activation,
// resize, the collapsible card sections, the followers of the card's boxes, the amounts in words,
// the debtor selection and the one-second captions. The commands live in FrmSenetCommands.cpp.

#include "notes/FrmSenet.h"

#include "app/Module1.h"
#include "notes/AmountTexts.h"
#include "notes/CurrencyEdit.h"
#include "notes/DialogLook.h"
#include "notes/FormActivation.h"
#include "notes/MainStore.h"
#include "notes/Messages.h"
#include "notes/NoteGrids.h"
#include "notes/store/AmountInWords.h"
#include "notes/store/Columns.h"
#include "notes/store/Currency.h"
#include "notes/store/StoreErrors.h"
#include "platform/db/Errors.h"
#include "platform/forms/EnterPressesButton.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/grid/Grid.h"
#include "platform/sys/ProgramFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using grid::DisplayType;

// Positions and sizes given as doubles in this form are twips, 1440 to the inch. At 96 dots per
// inch 15 twips make a pixel, so the form's 15240 by 8880 twips come to 1016 by 592 pixels. The
// pixel examples below use that scale.
int px(double twips) {
    return forms::twipsToPixelsX(twips);
}

int py(double twips) {
    return forms::twipsToPixelsY(twips);
}

// The rectangle is relative to the widget's parent. Position and size are converted separately, so
// two boxes that touch in twips can end up a pixel apart after rounding.
void place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(px(left), py(top), px(width), py(height));
}

// The families are tried in the order given: Qt takes the first one installed, so the wanted face
// stands first and its substitutes after it. The names are read as Latin-1 and must stay within
// it.
QFont font(std::initializer_list<const char*> families, int points, bool bold = false) {
    QFont f;
    QStringList names;
    for (const char* n : families)
        names << QString::fromLatin1(n);
    f.setFamilies(names);
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QFont georgia(int points = 8, bool bold = false) {
    return font({"Georgia", "DejaVu Serif Condensed", "DejaVu Serif"}, points, bold);
}

using notes::tahoma;

QFont sansSerif(int points = 8) {
    return font({"MS Sans Serif", "DejaVu Sans Condensed", "DejaVu Sans"}, points);
}

// The parent owns the box. The object name is also the name by which a box can be found from
// outside, so it must match the field or control it stands for.
QLineEdit* box(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* box(QWidget* parent, const char* name, const QString& text = {}) {
    return box(parent, QString::fromUtf8(name), text);
}

// A negative `w` keeps the width the text needs; otherwise the given width applies even if the
// text is longer. The height is fixed by `h` in both cases.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = -1, int h = 20,
              const QFont* f = nullptr) {
    auto* l = new QLabel(text, parent);
    if (f)
        l->setFont(*f);
    // Measured after the font is set, because the natural width depends on it. A caller that
    // changes the font of a returned label must measure it again or have passed a width of its
    // own.
    l->adjustSize();
    l->setGeometry(x, y, w < 0 ? l->width() : w, h);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setFont(sansSerif());
    b->setAutoDefault(false);
    return b;
}

notes::CurrencyEdit* currencyBox(QWidget* parent, const char* name) {
    auto* c = new notes::CurrencyEdit(parent);
    c->setObjectName(QString::fromUtf8(name));
    return c;
}

grid::Grid* gridControl(QWidget* parent, const char* name) {
    auto* g = new grid::Grid(parent);
    g->setObjectName(QString::fromUtf8(name));
    return g;
}

// A text written upwards, as on the left edge of a printed note.
QPixmap upwardsText(const QString& text, const QFont& f, QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setFont(f);
    // The origin goes to the lower left corner before the turn. After a turn of -90 degrees the
    // painter's x axis runs up the strip and its y axis to the right, which is why the text
    // rectangle takes height and width exchanged. Without the shift the text would fall outside
    // the pixmap.
    p.translate(0, size.height());
    p.rotate(-90);
    p.drawText(QRect(0, 0, size.height(), size.width()), Qt::AlignCenter, text);
    return pm;
}

// The width comes before the type here, while ColumnLayout takes the type first; the defaults let
// a plain text column be written with three arguments.
grid::ColumnLayout col(const QString& key, const QString& caption, int width,
                       DisplayType type = DisplayType::Text, bool hidden = false) {
    // Every grid of the note form is read-only: its cells serve as keys of the commands.
    return {key, caption, type, width, hidden, true};
}

// The column keys come from the debtor table in the order of the card's text fields; the captions
// come from the two arrays below. The arrays must therefore keep the card's order, or a caption
// would stand over another field's values.
std::vector<grid::ColumnLayout> debtorColumns() {
    // A column for each column of the card: the borrower's with captions and widths of their own,
    // each guarantor's captioned by the guarantor's number and the field.
    const std::pair<const char*, int> borrower[] = {
        {"Borçlu Adı", 1200},    {"Adres", 1500},    {"Adres Devamı", 1995}, {"T.C.", 1200},
        {"Vergi Dairesi", 1200}, {"Vergi No", 1200}, {"Telefon 1", 1500},    {"Telefon 2", 1200},
        {"Ek Bilgi", 1500},      {"Özel Kod", 1005}};
    const char* const guarantor[] = {"Adı",       "Adres",     "Adres Devamı",  "T.C.",
                                     "Telefon 1", "Telefon 2", "Vergi Dairesi", "Vergi No"};
    constexpr size_t borrowerFields = std::size(borrower), guarantorFields = std::size(guarantor);
    // Ten borrower fields and twice eight guarantor fields must cover the card's 26 texts. A field
    // added to the card stops the build here until it has a caption.
    static_assert(borrowerFields + 2 * guarantorFields == notes::DebtorCard::TextCount);
    const notes::Table<notes::DebtorCard>& table = notes::DebtorTable();
    using notes::DebtorColumn;
    // The hidden ID column stands first, outside the loop, because the loop walks the card's text
    // fields and the ID is not one of them.
    std::vector<grid::ColumnLayout> c = {
        col(table.columnName(DebtorColumn::Id), QStringLiteral("ID"), 1200, DisplayType::Text, true)};
    for (size_t i = 0; i < notes::DebtorCard::TextCount; ++i) {
        const QString key = table.columnName(DebtorColumn::text(i));
        if (i < borrowerFields) {
            c.push_back(col(key, QString::fromUtf8(borrower[i].first), borrower[i].second));
            continue;
        }
        // Counts from the first guarantor field. Text 10 gives g = 0 and the caption "1 Kefil
        // Adı"; text 18 gives g = 8, which is past the first eight, so the number is "2" and 8 % 8
        // = 0 picks "Adı" again.
        const size_t g = i - borrowerFields;
        const QString number = g < guarantorFields ? QStringLiteral("1") : QStringLiteral("2");
        c.push_back(
            col(key, number + QStringLiteral(" Kefil ") + QString::fromUtf8(guarantor[g % guarantorFields]),
                1200));
    }
    return c;
}

// A column of a note grid showing the note's column `column`.
grid::ColumnLayout noteCol(int column, const QString& caption, int width,
                           DisplayType type = DisplayType::Text, bool hidden = false) {
    // The key is the store's own column name, so a grid column and the note value it shows are
    // tied by the table and not by a name typed twice.
    return col(notes::NoteTable().columnName(column), caption, width, type, hidden);
}

// The debtor, the ID, the currency and the collection number are present but hidden: their values
// stay in the row for code that reads it, without taking room. The amount column shows no currency
// by itself.
std::vector<grid::ColumnLayout> noteColumns() {
    using notes::NoteColumn;
    return {
        noteCol(NoteColumn::Debtor, QStringLiteral("GENEL ID"), 1200, DisplayType::Text, true),
        noteCol(NoteColumn::Id, QStringLiteral("ID"), 1200, DisplayType::Text, true),
        noteCol(NoteColumn::Tracking, QStringLiteral("Takip No"), 900),
        noteCol(NoteColumn::NoteDate, QStringLiteral("Tarihi"), 1095),
        noteCol(NoteColumn::DueDate, QStringLiteral("Vade Tarihi"), 1095),
        noteCol(NoteColumn::Currency, QStringLiteral("Birimi"), 705, DisplayType::Text, true),
        noteCol(NoteColumn::Amount, QStringLiteral("Tutar"), 1200, DisplayType::Currency),
        noteCol(NoteColumn::Remark, QStringLiteral("Not"), 1695),
        noteCol(NoteColumn::Paid, QStringLiteral("Ödendi\\Ödenmedi"), 1395, DisplayType::YesNo),
        noteCol(NoteColumn::CollectionNumber, QStringLiteral("TAHSILAT_NO"), 1200, DisplayType::Text, true),
    };
}

// The list for the second page. It differs from noteColumns in that the remark is hidden too and
// the collection number is left out; widths and the currency's caption are its own.
std::vector<grid::ColumnLayout> unpaidColumns() {
    using notes::NoteColumn;
    return {
        noteCol(NoteColumn::Debtor, QStringLiteral("GENEL ID"), 1200, DisplayType::Text, true),
        noteCol(NoteColumn::Id, QStringLiteral("ID"), 1200, DisplayType::Text, true),
        noteCol(NoteColumn::Tracking, QStringLiteral("Takip No"), 1005),
        noteCol(NoteColumn::NoteDate, QStringLiteral("Tarihi"), 1200),
        noteCol(NoteColumn::DueDate, QStringLiteral("Vade Tarihi"), 1200),
        noteCol(NoteColumn::Currency, QStringLiteral("Para Birimi"), 1005, DisplayType::Text, true),
        noteCol(NoteColumn::Amount, QStringLiteral("Tutar"), 1200, DisplayType::Currency),
        noteCol(NoteColumn::Remark, QStringLiteral("Not"), 1005, DisplayType::Text, true),
        noteCol(NoteColumn::Paid, QStringLiteral("Ödendi\\Ödenmedi"), 1500, DisplayType::YesNo),
    };
}

// Unlike in the two note lists, the currency is a visible column here, so a collection's amount
// can be read together with its currency.
std::vector<grid::ColumnLayout> collectionColumns() {
    using notes::CollectionColumn;
    const auto c = [](int column, const QString& caption, int width, DisplayType type = DisplayType::Text,
                      bool hidden = false) {
        return col(notes::CollectionTable().columnName(column), caption, width, type, hidden);
    };
    return {
        c(CollectionColumn::Debtor, QStringLiteral("GENEL ID"), 1200, DisplayType::Text, true),
        c(CollectionColumn::Id, QStringLiteral("ID"), 1200, DisplayType::Text, true),
        c(CollectionColumn::Number, QStringLiteral("Tahsilat No"), 1110),
        c(CollectionColumn::Date, QStringLiteral("Tarih"), 1200),
        c(CollectionColumn::Currency, QStringLiteral("Para Birimi"), 1005),
        c(CollectionColumn::Amount, QStringLiteral("Tutar"), 1200, DisplayType::Currency),
        c(CollectionColumn::Remark, QStringLiteral("Not"), 495),
    };
}

const QString GroupingPrompt = QStringLiteral("Sütunu Buraya Taşıyarak Gruplandırma Yapabilrsiniz...");

} // namespace

// ----------------------------------------------------------------------------------------------------
// Construction

FrmSenet::FrmSenet() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("FrmSenet"));
    setWindowTitle(QStringLiteral("Senet Takip İşlemleri"));
    // Closing must not let Qt delete the form; closeEvent hands it to forms::unload instead.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The size is set before the tab control is made, since the tab control takes the form's
    // rectangle as it is at that moment.
    resize(px(15240), py(8880));

    TabControl = new QTabWidget(this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->setFont(georgia(9));
    TabControl->setGeometry(rect());
    FlatEdit1 = new QWidget;
    FlatEdit1->setObjectName(QStringLiteral("FlatEdit1"));
    FlatEdit1->setFont(tahoma());
    TabControlPage3 = new QWidget;
    TabControlPage3->setObjectName(QStringLiteral("TabControlPage3"));
    TabControlPage3->setFont(tahoma());
    TabControl->addTab(FlatEdit1, QStringLiteral("Senet Bilgileri      "));
    TabControl->addTab(TabControlPage3, QStringLiteral("Senet Yazdır ve Raporlar"));

    // Both pages must exist before the steps that follow: setupGrids needs the four grids,
    // connectHandlers the boxes and buttons of both pages, and applyResize moves controls through
    // their pointers without testing them.
    buildFirstPage();
    buildSecondPage();
    setupGrids();
    forms::pressFocusedButtonWithEnter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    connectHandlers();
    applyResize();
    // Registered once the controls are built and wired, since the first activation fills the boxes
    // and grids and relies on the followers to carry the card into the preview. The activation
    // runs under guarded, so a store that cannot be read ends in a message.
    OnFormActivate(this, [this] { guarded([this] { Form_Activate(); }); });
    // The captions and totals are brought up to date by this tick, so a change of the selection
    // can take up to a second to show in them.
    Timer1->start();
}

// Every row position here is counted in a running `y`, which the row helpers advance; changing the
// order of the calls changes the layout. The tab order of the grids and their buttons is set at
// the end, when all of them exist.
void FrmSenet::buildFirstPage() {
    QWidget* page = FlatEdit1;

    ShortcutCaption1 = button(page, "ShortcutCaption1", QStringLiteral("Kesilen Senet Bilgileri"));
    ShortcutCaption2 = button(page, "ShortcutCaption2", QStringLiteral("Kefil Bilgileri 1"));
    for (QPushButton* header : {ShortcutCaption1, ShortcutCaption2}) {
        header->setFont(tahoma(9, true));
        header->setFlat(true);
        header->setStyleSheet(QStringLiteral(
            "QPushButton { text-align: left; padding-left: 6px; color: white; border: none;"
            " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5b87b5, stop:1 #36608c); }"
            "QPushButton:hover { background: #4a79aa; }"));
    }
    place(ShortcutCaption1, 0, 0, 3750, 360);
    place(ShortcutCaption2, 0, 4680, 3750, 360);

    // Borrower.
    GroupBox4 = new QFrame(page);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    GroupBox4->setFrameShape(QFrame::StyledPanel);
    place(GroupBox4, 0, 360, 3750, 4320);
    const QFont bold = tahoma(8, true);
    label(GroupBox4, QStringLiteral(" Borçlu Bilgileri :"), 4, 4, -1, 20, &bold);
    auto* explanation =
        label(GroupBox4,
              QStringLiteral("Senede ait borçlu ve kefil  bilgilerini ekleyebiir veya güncelleyebilirsiniz."),
              8, 22, px(3750) - 16, 28);
    explanation->setWordWrap(true);
    explanation->setStyleSheet(QStringLiteral("color: #555555;"));
    // The panel is 3750 twips or 250 pixels wide, so the boxes are 250 - 92 - 8 = 150 pixels wide
    // and end 8 pixels before the panel's edge.
    const int labelX = 6, boxX = 92, boxW = px(3750) - boxX - 8;
    int y = 54;
    // A row of the card: its caption and the box of the card's field `field` (an index into
    // DebtorCard::TextFields), named by the field and bound to it.
    auto cardRow = [&](QWidget* parent, const QString& caption, size_t field, int width) {
        label(parent, caption, labelX, y + 1, boxX - labelX - 2);
        QLineEdit* b = box(parent, notes::DebtorCard::TextFields[field].toString());
        // Boxes are 20 pixels high on a step of 23, which leaves a gap of 3 between rows.
        b->setGeometry(boxX, y, width, 20);
        y += 23;
        // Each index of cardBoxes_ must be filled by one of the cardRow calls below, because
        // shownCard and showCard go through the whole array without testing for an empty place.
        cardBoxes_[field] = b;
    };
    // The borrower's rows stand in the order of the card's fields; the search panel's button follows
    // the name.
    const QString borrower[] = {QStringLiteral("Borçlu Adı      :"),  QStringLiteral("Adres            :"),
                                QStringLiteral("Adres Devamı :"),     QStringLiteral("T.C. Numarası :"),
                                QStringLiteral("Vergi Dairesi   :"),  QStringLiteral("Vergi No        :"),
                                QStringLiteral("Telefon 1       :"),  QStringLiteral("Telefon 2       :"),
                                QStringLiteral("Ek Bilgiler        :"), QStringLiteral("Özel Kod         :")};
    // The captions array is indexed by the card's field number, so its order is the card's order.
    // The name's box is 30 pixels shorter than the others to make room for Command4.
    for (size_t field = 0; field < std::size(borrower); ++field) {
        cardRow(GroupBox4, borrower[field], field, field == 0 ? boxW - 30 : boxW);
        if (field == 0) {
            Command4 = button(GroupBox4, "Command4", QStringLiteral("---"));
            // Reads the row position back from the box that cardRow has just made, since `y` has
            // already moved on to the next row. The box ends at 92 + 120 = 212, the button runs
            // from 216 to 242, which is the right edge of the other boxes.
            Command4->setGeometry(boxX + boxW - 26, cardBoxes_[0]->y(), 26, 20);
        }
    }

    // Guarantors.
    GroupBox6 = new QFrame(page);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    GroupBox6->setFrameShape(QFrame::StyledPanel);
    place(GroupBox6, 30, 5040, 3735, 5775);
    y = 6;
    // A guarantor's rows, each a field counted from the guarantor's first (K_ADI, K1_ADI): the card's
    // order, except that the tax office and number stand before the telephones.
    const std::pair<QString, size_t> guarantor[] = {
        {QStringLiteral("Kefil Adı          :"), 0}, {QStringLiteral("Adres            :"), 1},
        {QStringLiteral("Adres Devamı :"), 2},       {QStringLiteral("T.C. Numarası :"), 3},
        {QStringLiteral("Vergi Dairesi   :"), 6},    {QStringLiteral("Vergi No        :"), 7},
        {QStringLiteral("Telefon 1       :"), 4},    {QStringLiteral("Telefon 2       :"), 5}};
    // The first guarantor's fields begin at 10 and the second's at 18. Adding the offset in the
    // table gives the card's field: the first guarantor's tax office is 10 + 6 = 16, although it
    // stands fifth on the screen.
    const size_t firstGuarantor = std::size(borrower), secondGuarantor = firstGuarantor + std::size(guarantor);
    static_assert(std::size(borrower) + 2 * std::size(guarantor) == notes::DebtorCard::TextCount);
    for (const auto& [caption, field] : guarantor)
        cardRow(GroupBox6, caption, firstGuarantor + field, boxW);
    auto* divider = label(GroupBox6, QStringLiteral("Kefil Bilgileri 2"), 4, y + 1, px(3735) - 8, 18);
    divider->setFont(tahoma(8, true));
    divider->setStyleSheet(QStringLiteral("border-bottom: 1px solid #7f9db9; color: #1f4e79;"));
    y += 22;
    for (const auto& [caption, field] : guarantor)
        cardRow(GroupBox6, caption, secondGuarantor + field, boxW);
    // The section holds its seventeen rows whole, the second guarantor's last box included.
    GroupBox6->resize(GroupBox6->width(), std::max(GroupBox6->height(), y + 4));

    Command2 = button(page, "Command2", QStringLiteral("Yeni Kayıt"));
    place(Command2, 240, 7140, 1680, 375);
    Command3 = button(page, "Command3", QStringLiteral("Kaydet"));
    place(Command3, 2040, 7140, 1500, 375);

    // Debtors, their search and the strip below them.
    sg3 = gridControl(page, "sg3");
    place(sg3, 3720, 0, 6930, 3045);
    SSPanel1 = new QFrame(page);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    // The search panel covers the left part of the debtor grid. It shows above it because siblings
    // made later are stacked higher, so it has to be made after sg3.
    place(SSPanel1, 3720, 0, 3975, 3255);
    y = 14;
    auto searchRow = [&](const QString& caption, const char* name) {
        label(SSPanel1, caption, 8, y + 1, 90);
        QLineEdit* b = box(SSPanel1, name);
        b->setGeometry(100, y, px(3975) - 110, 20);
        y += 28;
        return b;
    };
    Ara_Adi = searchRow(QStringLiteral("Borçlu Adı      :"), "Ara_Adi");
    Ara_TC = searchRow(QStringLiteral("T.C. Numarası :"), "Ara_TC");
    Ara_Ozel_Kod = searchRow(QStringLiteral("Özel Kod       :"), "Ara_Ozel_Kod");
    Command5 = button(SSPanel1, "Command5", QStringLiteral("Bul"));
    Command5->setGeometry(100, y + 6, 70, 26);
    Command6 = button(SSPanel1, "Command6", QStringLiteral("İptal"));
    Command6->setGeometry(176, y + 6, 70, 26);
    // Hidden until ShowSearch(true) is called by Command1 or by the button beside the borrower's
    // name; Command6 calls ShowSearch(false).
    SSPanel1->hide();
    // Gets no geometry here: applyResize puts it at the right end of the debtor grid's caption
    // bar, which moves with the window's width.
    Command1 = button(page, "Command1", QStringLiteral(" Borçlu Bilgilerini (Ara)"));

    PnlFrame4 = new QFrame(page);
    PnlFrame4->setObjectName(QStringLiteral("PnlFrame4"));
    PnlFrame4->setFrameShape(QFrame::StyledPanel);
    place(PnlFrame4, 3720, 3090, 11925, 465);
    Command13 = button(page, "Command13", QString());
    Command13->setFlat(true);
    Command13->setFocusPolicy(Qt::NoFocus);
    Command13->setStyleSheet(QStringLiteral("QPushButton { background: #36608c; border: none; }"));
    // A strip 2 pixels high along the top edge of PnlFrame4. Without a focus policy it stays out
    // of the Tab chain.
    place(Command13, 3720, 3090, 11925, 30);
    Command15 = button(page, "Command15", QStringLiteral("Yeni Senet Ekle"));
    Command14 = button(page, "Command14", QStringLiteral("Seçili Seneti Tahsilat Yap"));
    Command16 = button(page, "Command16", QStringLiteral("Seçili Senetin Tasilatını İptal "));
    // The three buttons belong to the page and not to PnlFrame4; they show over the strip because
    // they are made after it. Each takes its own text's width plus 12 pixels, with 6 pixels
    // between them.
    int x = px(3720) + 4;
    for (QPushButton* b : {Command15, Command14, Command16}) {
        b->adjustSize();
        b->setGeometry(x, py(3240) - 4, b->sizeHint().width() + 12, 24);
        x += b->width() + 6;
    }

    // Notes and collections, each with its tool bar above it.
    // Each tool bar takes the first 28 pixels of its grid's place.
    Sg1 = gridControl(page, "Sg1");
    place(Sg1, 3720, 3690, 8370, 4515);
    // The 28 pixels taken from the top must stay equal to `bar` in applyResize, which gives the
    // tool bar that height. Top and height change together, so the grid's lower edge stays where
    // it was.
    Sg1->setGeometry(Sg1->x(), Sg1->y() + 28, Sg1->width(), Sg1->height() - 28);
    // The numbers run against those of the grids: ToolBar22 belongs to Sg1, the notes, and
    // ToolBar21 to Sg2, the collections.
    ToolBar22 = new QToolBar(page);
    ToolBar22->setObjectName(QStringLiteral("ToolBar22"));
    Sg2 = gridControl(page, "Sg2");
    place(Sg2, 12240, 3690, 6150, 4335);
    Sg2->setGeometry(Sg2->x(), Sg2->y() + 28, Sg2->width(), Sg2->height() - 28);
    ToolBar21 = new QToolBar(page);
    ToolBar21->setObjectName(QStringLiteral("ToolBar21"));
    // The object name is what the tool bar's handler receives when a tool is pressed, so it acts
    // as the command's key; the caption is for display and can be changed freely.
    const auto addTool = [](QToolBar* bar, const char* name, const QString& caption,
                            QStyle::StandardPixmap icon) {
        QAction* a = bar->addAction(bar->style()->standardIcon(icon), caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(caption);
    };
    // Both bars share the new-entry, column and export tools. The paid and unpaid tools exist for
    // the notes alone, the print tool for the collections alone.
    for (QToolBar* bar : {ToolBar22, ToolBar21}) {
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        addTool(bar, "YKE", QStringLiteral("Yeni Kayıt Ekle"), QStyle::SP_FileIcon);
        bar->addSeparator();
        if (bar == ToolBar22) {
            addTool(bar, "Odendi", QStringLiteral("Ödendi"), QStyle::SP_DialogApplyButton);
            addTool(bar, "Odenmedi", QStringLiteral("Ödenmedi"), QStyle::SP_DialogCancelButton);
            bar->addSeparator();
        }
        addTool(bar, "Sutun", QStringLiteral("Sütun Ayarları"), QStyle::SP_FileDialogDetailedView);
        bar->addSeparator();
        addTool(bar, "Tool0", QStringLiteral("Excel Dosyasına Dönüştür"), QStyle::SP_DriveHDIcon);
        addTool(bar, "Tool1", QStringLiteral("XML Dosyasına Dönüştür"), QStyle::SP_FileDialogContentsView);
        addTool(bar, "Tool2", QStringLiteral("Text Dosyasına Dönüştür"), QStyle::SP_FileLinkIcon);
        if (bar == ToolBar21) {
            bar->addSeparator();
            addTool(bar, "Yazdir", QStringLiteral("Yazdır"), QStyle::SP_DialogSaveButton);
        }
    }
    // The delete buttons are placed in applyResize, at the right end of each tool bar's row.
    Command17 = button(page, "Command17", QStringLiteral("Seçili Seneti Sil"));
    Command18 = button(page, "Command18", QStringLiteral("Tüm Senetleri Sil"));
    Command19 = button(page, "Command19", QStringLiteral("Seçili Tahsilatı Sil"));
    for (QPushButton* b : {Command17, Command18, Command19})
        b->setStyleSheet(QStringLiteral("QPushButton { color: #8b0000; }"));

    // Tab leads from each grid to the buttons that act on its rows; the tools of a grid's tool bar
    // come before the grid, as they stand above it, and Space or Enter presses them. The tools that
    // the bar has no room for are in the menu of its extension button, which Tab reaches after the
    // tools shown.
    std::vector<QWidget*> order = {Command1, sg3->view(), Command15, Command14, Command16};
    const auto addGrid = [&order](QToolBar* bar, grid::Grid* g) {
        std::vector<QWidget*> tools;
        for (QAction* a : bar->actions()) {
            // Separators have widgets too, so they are left out by the action's own flag;
            // otherwise Tab would stop at a dividing line.
            if (QWidget* tool = a->isSeparator() ? nullptr : bar->widgetForAction(a))
                tools.push_back(tool);
        }
        // The extension button is a child that Qt makes inside the tool bar and is found by Qt's
        // internal name for it. If that name is not found, the chain is simply built without it.
        if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            tools.push_back(more);
        for (QWidget* tool : tools) {
            // Tab focus without click focus: the tools can be reached with the keyboard, while a
            // mouse click on one leaves the focus in the grid or box where it was.
            tool->setFocusPolicy(Qt::TabFocus);
            order.push_back(tool);
        }
        order.push_back(g->view());
    };
    addGrid(ToolBar22, Sg1);
    order.insert(order.end(), {Command17, Command18});
    addGrid(ToolBar21, Sg2);
    order.push_back(Command19);
    // Each call puts the second widget right after the first, so the pairs must be linked from
    // front to back for the whole chain to hold.
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FrmSenet::buildSecondPage() {
    QWidget* page = TabControlPage3;
    sg4 = gridControl(page, "sg4");
    place(sg4, 0, 0, 7050, 3795);

    PnlFrame2 = new QGroupBox(QStringLiteral("Senet Yazdır "), page);
    PnlFrame2->setObjectName(QStringLiteral("PnlFrame2"));
    PnlFrame2->setFont(tahoma(8, true));
    place(PnlFrame2, 120, 3960, 6855, 1575);
    PnlFrame3 = new QGroupBox(QStringLiteral("Raporlar"), page);
    PnlFrame3->setObjectName(QStringLiteral("PnlFrame3"));
    PnlFrame3->setFont(tahoma(8, true));
    place(PnlFrame3, 120, 5640, 6855, 1455);
    // Lays buttons out row by row. In a frame 457 pixels wide with three to a row, w = (457 - 16 -
    // 8) / 3 = 144; the fifth button, i = 4, falls in column 1 of row 1, at x = 8 + 148 = 156 and
    // y = 18 + 28 = 46.
    const auto grid4 = [](QGroupBox* frame, std::initializer_list<QPushButton*> buttons, int perRow) {
        const int w = (frame->width() - 16 - (perRow - 1) * 4) / perRow;
        int i = 0;
        for (QPushButton* b : buttons) {
            b->setFont(sansSerif());
            b->setGeometry(8 + (i % perRow) * (w + 4), 18 + (i / perRow) * 28, w, 25);
            ++i;
        }
    };
    Senet_A4 = button(PnlFrame2, "Senet_A4", QStringLiteral("Senet A4"));
    Senet_A5 = button(PnlFrame2, "Senet_A5", QStringLiteral("Senet A5"));
    Senet_A4_Resimli = button(PnlFrame2, "Senet_A4_Resimli", QStringLiteral("Senet A4 Resimli"));
    Senet_A5_Resimli = button(PnlFrame2, "Senet_A5_Resimli", QStringLiteral("Senet A5 Resimli"));
    Senet_A4_3lu = button(PnlFrame2, "Senet_A4_3lu", QStringLiteral("Senet A4 Üçlü"));
    Senet_A4_3lu_Resimli = button(PnlFrame2, "Senet_A4_3lu_Resimli", QStringLiteral("Senet A4 Üçlü Resimli"));
    Sozlesme2 = button(PnlFrame2, "Sozlesme2", QStringLiteral("Sözleşme ve Tekli Senet"));
    Sozlesme1 = button(PnlFrame2, "Sozlesme1", QStringLiteral("Muacceliyet ve Gecikme Faizi Sözleşmesidir"));
    grid4(PnlFrame2,
          {Senet_A4, Senet_A5, Senet_A4_Resimli, Senet_A5_Resimli, Senet_A4_3lu, Senet_A4_3lu_Resimli}, 3);
    // The third row is set by hand because its buttons are unequal. In a frame of 457 pixels the
    // first takes 437 / 3 = 145, the second starts at 157 and takes two thirds, 291, which the
    // long caption needs.
    Sozlesme2->setGeometry(8, 18 + 2 * 28, (PnlFrame2->width() - 20) / 3, 25);
    Sozlesme1->setGeometry(12 + (PnlFrame2->width() - 20) / 3, 18 + 2 * 28, 2 * (PnlFrame2->width() - 20) / 3,
                           25);
    Sozlesme1->setFont(sansSerif());
    Sozlesme2->setFont(sansSerif());
    Tahsilat_Makbuzu = button(PnlFrame3, "Tahsilat_Makbuzu", QStringLiteral("Tahsilat Makbuzu"));
    Tahsilat_Analiz = button(PnlFrame3, "Tahsilat_Analiz", QStringLiteral("Tahsilat Analiz Raporu"));
    ihtarname = button(PnlFrame3, "ihtarname", QStringLiteral("İhtarneme"));
    Zarf = button(PnlFrame3, "Zarf", QStringLiteral("Zarf Yazdır"));
    Vadesi_Gelenler = button(PnlFrame3, "Vadesi_Gelenler", QStringLiteral("Vadesi Gelen Senetler"));
    Bakiye_Listesi = button(PnlFrame3, "Bakiye_Listesi", QStringLiteral("Bakiye Listesi"));
    grid4(PnlFrame3, {Tahsilat_Makbuzu, Tahsilat_Analiz, ihtarname, Zarf, Vadesi_Gelenler, Bakiye_Listesi},
          3);

    PnlFrame1 = new QGroupBox(QStringLiteral("Genel Ayarlar"), page);
    PnlFrame1->setObjectName(QStringLiteral("PnlFrame1"));
    PnlFrame1->setFont(tahoma(8, true));
    place(PnlFrame1, 7200, 5640, 3135, 1815);
    // The plain font is set on the labels and boxes because children inherit the group box's bold
    // one. The label's width is given, so changing the font afterwards does not call for a new
    // measurement.
    label(PnlFrame1, QStringLiteral("Senet Takip No :"), 8, 24, 92)->setFont(tahoma());
    TxtTakip_No = box(PnlFrame1, "TxtTakip_No");
    TxtTakip_No->setFont(tahoma());
    TxtTakip_No->setGeometry(102, 22, PnlFrame1->width() - 110, 20);
    label(PnlFrame1, QStringLiteral("Tahsilat No       :"), 8, 50, 92)->setFont(tahoma());
    TxtTahsilat_No = box(PnlFrame1, "TxtTahsilat_No");
    TxtTahsilat_No->setFont(tahoma());
    TxtTahsilat_No->setGeometry(102, 48, PnlFrame1->width() - 110, 20);
    Command11 = button(PnlFrame1, "Command11", QStringLiteral("Kaydet"));
    Command11->setGeometry(PnlFrame1->width() - 86, 76, 78, 26);

    picFile = new QLabel(page);
    picFile->setObjectName(QStringLiteral("picFile"));
    picFile->setAlignment(Qt::AlignCenter);
    // This size also limits the picture: formLoad scales the image to fit the label, so the label
    // must have its final geometry before the form is loaded.
    place(picFile, 7320, 240, 1335, 4815);

    // The unpaid total in each currency of the notes: one text, as the tick writes it. It stands under
    // the picture, at the picture's left, where the page has room for two currencies side by side.
    TxtOdenGerek2 = box(page, "TxtOdenGerek2", notes::BoxAmounts({}));
    TxtOdenGerek2->setReadOnly(true);
    TxtOdenGerek2->setAlignment(Qt::AlignRight);
    place(TxtOdenGerek2, 7350, 5340, 3900, 300);
    TxtOdenGerek2->setToolTip(QStringLiteral("Ödenmemiş senetlerin toplamı"));
    TxtOdenGerek2->raise();

    buildPreview(page);
}

void FrmSenet::buildPreview(QWidget* page) {
    QFont f = georgia(8);
    f.setPointSizeF(7.5);
    // The preview fills the part of the page from 592 to 1002 pixels. These bounds come from the
    // design width and do not follow the window when it is resized.
    const int left = px(8880);
    const int right = px(15240) - 14;
    // Places the pieces of one line from left to right: texts as labels, controls with their widths.
    struct Piece {
        QString text;
        QWidget* widget = nullptr;
        int width = 0;
    };
    // A negative `x` starts the line at the preview's left edge. Each piece moves `x` on by its
    // own width and 3 pixels, so the order in the list is the order on the screen.
    auto line = [&](double topTwips, std::initializer_list<Piece> pieces, int x = -1) {
        x = x < 0 ? left : x;
        const int y = py(topTwips);
        for (const Piece& piece : pieces) {
            if (piece.widget) {
                piece.widget->setFont(f);
                // A width of 0 takes the rest of the line up to the right edge. Such a control has
                // to be the last piece, since nothing after it would fit.
                const int w = piece.width > 0 ? piece.width : right - x;
                piece.widget->setGeometry(x, y, w, 20);
                x += w + 3;
            } else {
                auto* l = new QLabel(piece.text, page);
                l->setFont(f);
                l->adjustSize();
                // Labels sit 2 pixels lower and are 18 high, so they end level with the 20-pixel
                // controls of the same line.
                l->setGeometry(x, y + 2, l->width(), 18);
                x += l->width() + 3;
            }
        }
    };

    Txt5 = box(page, "Txt5");
    Txt6 = box(page, "Txt6");
    Text8 = currencyBox(page, "Text8");
    Text9 = box(page, "Text9", QStringLiteral("#"));
    Text11 = box(page, "Text11");
    // The four columns are (1002 - 592) / 4 = 102 pixels wide.
    const int quarter = (right - left) / 4;
    auto* h1 = label(page, QStringLiteral("Düzenleme  Tarihi      "), left, py(240), quarter);
    auto* h2 = label(page, QStringLiteral("Ödeme Günü"), left + quarter, py(240), quarter);
    Label28 = label(page, QStringLiteral("     Tutar     "), left + 2 * quarter, py(240), quarter);
    Label28->setObjectName(QStringLiteral("Label28"));
    auto* h4 = label(page, QStringLiteral("No                    "), left + 3 * quarter, py(240), quarter);
    for (QLabel* h : {h1, h2, Label28, h4})
        h->setFont(georgia(8));
    Txt5->setGeometry(left, py(480), quarter - 6, 20);
    Txt6->setGeometry(left + quarter, py(480), quarter - 6, 20);
    // The amount is 28 pixels narrower than its column, leaving 74, so that the small box Text9
    // fits between it and the note number.
    Text8->setGeometry(left + 2 * quarter, py(480), quarter - 28, 20);
    Text9->setGeometry(left + 3 * quarter - 26, py(480), 20, 20);
    Text11->setGeometry(left + 3 * quarter, py(480), quarter, 20);
    for (QWidget* w : {static_cast<QWidget*>(Txt5), static_cast<QWidget*>(Txt6), static_cast<QWidget*>(Text8),
                       static_cast<QWidget*>(Text9), static_cast<QWidget*>(Text11)})
        w->setFont(f);

    Com1 = new QComboBox(page);
    Com1->setObjectName(QStringLiteral("Com1"));
    Com2 = new QComboBox(page);
    Com2->setObjectName(QStringLiteral("Com2"));
    Com3 = new QComboBox(page);
    Com3->setObjectName(QStringLiteral("Com3"));
    Com4 = new QComboBox(page);
    Com4->setObjectName(QStringLiteral("Com4"));
    Text10 = box(page, "Text10");
    // Eight required digits with fixed dots. Because of the mask an untouched box does not read as
    // empty: its text is the two dots alone, which code testing for a missing date has to allow
    // for.
    Text10->setInputMask(QStringLiteral("99.99.9999;_"));
    TXTALACAKLI = box(page, "TXTALACAKLI");
    TxtYaz = box(page, "TxtYaz");
    TXTIL = box(page, "TXTIL", QStringLiteral("SAMSUN"));
    line(960, {{QStringLiteral("İş bu emre muharrer senedim")},
               {{}, Com1, 48},
               {QStringLiteral("mukabilinde")},
               {{}, Text10, 72},
               {QStringLiteral("tarihinde")}});
    line(1320, {{QStringLiteral("Sayın")},
                {{}, TXTALACAKLI, 170},
                {QStringLiteral("veyahut emrühavale")},
                {{}, Com2, 52}});
    line(1800, {{QStringLiteral("yukarıda yazılı yanlız")}, {{}, TxtYaz, 0}});
    line(2280, {{QStringLiteral("ödeyeceği")},
                {{}, Com3, 42},
                {QStringLiteral("Bedeli")},
                {{}, Com4, 60},
                {QStringLiteral("ahrolunmuştur. İş bu bono vadesinde ödenmediği")}});
    line(2640, {{QStringLiteral("taktirde müteakip bonoların da mucceliyet kesbedeğini , ihtilaf vukuunda")},
                {{}, TXTIL, 0}});
    line(3000, {{QStringLiteral("muhkemelerinin selahiyetini şimdiden kabul eylerim.")}});

    Text1 = new QLabel(page);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFrameShape(QFrame::Box);
    Text1->setGeometry(left, py(3360), 20, py(4320 + 300 - 3360));
    // The picture is drawn in the label's own size, so the geometry must be set first.
    Text1->setPixmap(upwardsText(QStringLiteral("ÖDEYECEK"), georgia(8, true), Text1->size()));
    const int blockX = left + 26;
    // Makes one caption with its value and returns the value's label, which the followers fill.
    // Values start 104 pixels after the caption; with more than one line the label wraps and grows
    // by 16 pixels a line.
    auto field = [&](const char* name, double topTwips, const QString& caption, int lines = 1) {
        auto* c = label(page, caption, blockX, py(topTwips));
        c->setFont(f);
        auto* l = new QLabel(page);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(f);
        l->setWordWrap(lines > 1);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setGeometry(blockX + 104, py(topTwips) + 2, right - blockX - 104, 16 * lines);
        l->setStyleSheet(QStringLiteral("color: #1f3a5f;"));
        return l;
    };
    Label31 = field("Label31", 3360, QStringLiteral("İsim                        :"));
    Label32 = field("Label32", 3600, QStringLiteral("Adres                     :"), 2);
    Label33 = field("Label33", 4080, QStringLiteral("T.C. Kimlik No  :"));
    Label34 = field("Label34", 4320, QStringLiteral("Vergi Da. No       :"));
    auto* guarantor = label(page, QStringLiteral("Kefil"), left, py(4560));
    guarantor->setFont(georgia(8, true));
    guarantor->hide();
    Label39 = field("Label39", 4560, QStringLiteral("İsim                        :"));
    Label40 = field("Label40", 4800, QStringLiteral("T.C. Kimlik No  :"));
    Label41 = field("Label41", 5040, QStringLiteral("Vergi Da. No       :"));
}

void FrmSenet::setupGrids() {
    sg3->setColumns(debtorColumns());
    Sg1->setColumns(noteColumns());
    sg4->setColumns(unpaidColumns());
    Sg2->setColumns(collectionColumns());
    for (grid::Grid* g : {sg3, Sg1, Sg2, sg4})
        g->setGroupingPrompt(GroupingPrompt);
    // The debtor grid's count stands at the right end of its caption bar, beside the search button.
    sg3->setCaption(QStringLiteral(" KAYIT SAYISI : 0"));
    sg3->view()->viewport()->installEventFilter(this);
    sg3->view()->installEventFilter(this);
    // Mouse events arrive at the view's viewport and key events at the view itself, so the filter
    // has to sit on both for eventFilter to see a click as well as a key.
    sg4->view()->viewport()->installEventFilter(this);
    sg4->view()->installEventFilter(this);
}

// ----------------------------------------------------------------------------------------------------
// Handlers' wiring

void FrmSenet::connectHandlers() {
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // Wraps a handler so that its exceptions end in guarded: an exception must not travel through
    // Qt's signal delivery into the event loop.
    auto click = [this](QPushButton* b, void (FrmSenet::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    // Both headers flip both flags. When one section is open and the other closed, a click on
    // either header exchanges them; if the flags were equal, both sections would open or close
    // together. The two handlers differ in the order of the flips, not in the result.
    connect(ShortcutCaption1, &QPushButton::clicked, this, [this] {
        expanded2_ = !expanded2_;
        UpdateLayout1();
        expanded1_ = !expanded1_;
        UpdateLayout1();
    });
    connect(ShortcutCaption2, &QPushButton::clicked, this, [this] {
        expanded1_ = !expanded1_;
        UpdateLayout1();
        expanded2_ = !expanded2_;
        UpdateLayout1();
    });
    click(Command2, &FrmSenet::Command2_Click);
    click(Command3, &FrmSenet::Command3_Click);
    click(Command5, &FrmSenet::Command5_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { ShowSearch(true); });
    connect(Command4, &QPushButton::clicked, this, [this] { ShowSearch(true); });
    connect(Command6, &QPushButton::clicked, this, [this] { ShowSearch(false); });
    click(Command14, &FrmSenet::Command14_Click);
    click(Command15, &FrmSenet::openSeriesDialog);
    click(Command16, &FrmSenet::Command16_Click);
    click(Command17, &FrmSenet::Command17_Click);
    click(Command18, &FrmSenet::Command18_Click);
    click(Command19, &FrmSenet::Command19_Click);
    click(Command11, &FrmSenet::Command11_Click);
    // The tool is passed on by its object name, as given in buildFirstPage.
    connect(ToolBar21, &QToolBar::actionTriggered, this, [this](QAction* a) {
        const QString tool = a->objectName();
        guarded([this, tool] { ToolBar21_ButtonClick(tool); });
    });
    connect(ToolBar22, &QToolBar::actionTriggered, this, [this](QAction* a) {
        const QString tool = a->objectName();
        guarded([this, tool] { ToolBar22_ButtonClick(tool); });
    });
    // These fourteen buttons share one handler, which tells them apart by object name; renaming a
    // button's object also changes the key that the handler receives.
    for (QPushButton* b : {Senet_A4, Senet_A5, Senet_A4_Resimli, Senet_A5_Resimli, Senet_A4_3lu,
                           Senet_A4_3lu_Resimli, Sozlesme1, Sozlesme2, Zarf, Bakiye_Listesi, Vadesi_Gelenler,
                           ihtarname, Tahsilat_Analiz, Tahsilat_Makbuzu}) {
        const QString name = b->objectName();
        connect(b, &QPushButton::clicked, this,
                [this, name] { guarded([this, name] { PrintButton_Click(name); }); });
    }

    // Followers: the preview's lines follow the card's boxes.
    connect(cardBox(u"B_ADI"), &QLineEdit::textChanged, Label31, &QLabel::setText);
    connect(cardBox(u"B_ADRES"), &QLineEdit::textChanged, Label32, &QLabel::setText);
    connect(cardBox(u"B_TC"), &QLineEdit::textChanged, Label33, &QLabel::setText);
    // Office and number share one label, so a change in either box rebuilds the whole line from
    // both. With both boxes empty the label holds a single space.
    const auto taxOffice = [this] {
        Label34->setText(cardBox(u"B_VERGI_DAIRESI")->text() + u' ' + cardBox(u"B_VERGI_NO")->text());
    };
    connect(cardBox(u"B_VERGI_DAIRESI"), &QLineEdit::textChanged, this, taxOffice);
    connect(cardBox(u"B_VERGI_NO"), &QLineEdit::textChanged, this, taxOffice);
    connect(cardBox(u"K_ADI"), &QLineEdit::textChanged, Label39, &QLabel::setText);
    connect(cardBox(u"K_TC"), &QLineEdit::textChanged, Label40, &QLabel::setText);
    // The preview has lines for the first guarantor alone; the fields of the second one have no
    // follower.
    const auto guarantorTax = [this] {
        Label41->setText(cardBox(u"K_VERGI_DAIRESI")->text() + u' ' + cardBox(u"K_VERGI_NO")->text());
    };
    connect(cardBox(u"K_VERGI_DAIRESI"), &QLineEdit::textChanged, this, guarantorTax);
    connect(cardBox(u"K_VERGI_NO"), &QLineEdit::textChanged, this, guarantorTax);
}

bool FrmSenet::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees an event before the grid does and passes it on through the base class, so
    // the grid still handles it. The mouse button is not tested, and a double-click runs the
    // selection several times, as its releases count as well.
    const QEvent::Type type = event->type();
    // The debtor grid: releasing the mouse button over it or double-clicking it selects the debtor
    // of the current row; moving the current row with the keyboard selects nobody.
    // The view has moved its current row on the press already.
    if (watched == sg3->view()->viewport() &&
        (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick))
        guarded([this] { SelectDebtor(); });
    // The unpaid notes: a key or a mouse button released over the grid fills the preview.
    if ((watched == sg4->view()->viewport() && type == QEvent::MouseButtonRelease) ||
        (watched == sg4->view() && type == QEvent::KeyRelease))
        guarded([this] { FillPreviewFromUnpaid(); });
    return QWidget::eventFilter(watched, event);
}

// ----------------------------------------------------------------------------------------------------
// Load, activation, resize, layout

void FrmSenet::formLoad() {
    forms::placeOnScreen(*this, 1 / 1.74, 1 / 1.5, 1.0 / 3, 1.0 / 3);
    setWindowIcon(QApplication::windowIcon());

    // The picture beside the preview; a missing or unreadable file leaves the image empty.
    {
        // Each setOverrideCursor needs its restoreOverrideCursor, as Qt keeps them on a stack; a
        // return added between the two would leave the wait cursor on for the whole program.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QImageReader reader(sys::programPath(QStringLiteral("Resimler/Senet.jpg")));
        // The format is found from the file's bytes, so a picture of another format saved under
        // the .jpg name is still shown.
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        if (!image.isNull())
            picFile->setPixmap(QPixmap::fromImage(
                image.scaled(picFile->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        QApplication::restoreOverrideCursor();
    }
    TabControl->setCurrentIndex(0);
    // The returned list is kept beside the grid because the grid's row keys are places in it.
    // Filling the one without replacing the other would make rows point at the wrong debtors.
    debtors_ = notes::FillFirstDebtors(*sg3);
    for (grid::Grid* g : {Sg1, Sg2, sg3, sg4})
        g->setHeadingStyle(tahoma(9, true), Qt::white);
    // Flips the guarantor section's flag and lays the sections out for the first time.
    Gizle();
}

void FrmSenet::readSettings() {
    const auto settings = notes::MainNoteStore().settings(SettingsKey);
    // Without a stored settings row both number boxes stay as they are.
    if (!settings)
        return;
    // A column without a value leaves its box as it stands.
    if (settings->tracking)
        TxtTakip_No->setText(QString::number(*settings->tracking));
    if (settings->collection)
        TxtTahsilat_No->setText(QString::number(*settings->collection));
}

void FrmSenet::resetPreviewLists() {
    // The order of these four entries is tied to `texts` below, which is read by position.
    const std::pair<QComboBox*, QStringList> lists[] = {
        {Com1, {QStringLiteral("in"), QStringLiteral("izin")}},
        {Com2, {QStringLiteral("m"), QStringLiteral("miz"), QStringLiteral("sine")}},
        {Com3, {QStringLiteral("m"), QStringLiteral("z"), QStringLiteral("miz")}},
        {Com4, {QStringLiteral("Nakten"), QStringLiteral("Malen")}},
    };
    // The starting choices, one for each list. The first three are the first item of their list;
    // the last, "Malen", is the second item of Com4, so the choice cannot be left to the default
    // of the first item.
    const QString texts[] = {QStringLiteral("in"), QStringLiteral("m"), QStringLiteral("m"),
                             QStringLiteral("Malen")};
    int i = 0;
    for (const auto& [list, items] : lists) {
        list->clear();
        list->addItems(items);
        // Selects by text after the items are in: in a list that is not editable, a text that
        // matches no item would change nothing.
        list->setCurrentText(texts[i++]);
    }
}

void FrmSenet::Form_Activate() {
    // The first activation fills the form. Later ones (a dialog of the form closed, the user turns
    // back to the form) only refresh lists that could not be refreshed after a store: a dialog that
    // stores something says so and the form refreshes what it stored, so that the card's unsaved
    // edits, the rows picked and the page shown stay.
    if (activated_) {
        refreshStaleGrids();
        return;
    }
    // Set before the work and not after it: if reading fails, or a message shown meanwhile brings
    // another activation, the filling is not started a second time and later activations take the
    // short way above.
    activated_ = true;
    readSettings();
    resetPreviewLists();
    // Selects the debtor of the grid's current row, which fills the card, the note and collection
    // grids and the preview.
    SelectDebtor();
}

void FrmSenet::showOnPage(int page) {
    // When the form stands inside the main window's work area, its parent is the sub-window; that
    // frame has to be shown and made active too, or the form would stay hidden or behind another
    // one.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    show();
    raise();
    // Comes after show, because showing the form can set off its first activation, and that ends
    // on page 0 through afterCardFilled. Set earlier, the wanted page would be lost.
    TabControl->setCurrentIndex(page);
    focusFirstInput();
}

void FrmSenet::focusFirstInput() {
    QWidget* shown = TabControl->currentWidget();
    // Leaves the focus alone if the user already works in a control of the shown page. With no
    // focused widget the test is false, so the first input gets the focus.
    if (shown->isAncestorOf(QApplication::focusWidget()))
        return;
    QWidget* first = shown == FlatEdit1 ? static_cast<QWidget*>(cardBox(u"B_ADI")) : sg4->view();
    // With the Tab reason a line edit selects its whole text on getting the focus, as if the user
    // had reached it with the Tab key.
    first->setFocus(Qt::TabFocusReason);
}

void FrmSenet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows that come from the window system, such as a restored minimised window, are left out;
    // those made by the program activate the form.
    if (!event->spontaneous())
        notes::activateNow(this);
}

void FrmSenet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyResize();
}

// Works in twips from the form's current size and runs at construction and after each resize. The
// order matters: the grids get their sizes first, then the buttons are placed at the grids' right
// edges, then the tool bars take what is left.
void FrmSenet::applyResize() {
    TabControl->setGeometry(rect());
    const double pxY = forms::twipsPerPixelY();
    const double sw = forms::pixelsToTwipsX(width()), sh = forms::pixelsToTwipsY(height());
    // Sizes that come out negative (a window narrower than a grid's left edge) are skipped.
    auto setSize = [](QWidget* w, double widthTwips, double heightTwips) {
        // A skipped widget keeps its last usable size until the window is large enough again.
        if (widthTwips <= 0 || heightTwips <= 0)
            return;
        w->resize(px(widthTwips), py(heightTwips));
    };
    const double twips2Left = forms::pixelsToTwipsX(Sg2->x()), twips2Top = forms::pixelsToTwipsY(Sg2->y());
    // At the design size, with Sg2 at 12240 from the left, the width is 15240 - 12240 - 30 - 80 =
    // 2890 twips. Its top is 3690 plus the 28 pixels of the tool bar, 4110, so the height is 8880
    // - 4110 - 15 - 590 = 4165.
    setSize(Sg2, sw - twips2Left - 2 * pxY - 80, sh - twips2Top - pxY - 590);
    const double twips1Top = forms::pixelsToTwipsY(Sg1->y());
    // The notes grid follows the window in height alone. Its fixed width ends at 3720 + 8355 =
    // 12075 twips, short of the collections grid at 12240.
    setSize(Sg1, 8355, sh - twips1Top - pxY - 590);
    // These three stretch to the right edge and keep their height, which goes through twips and
    // back because setSize takes twips.
    for (QWidget* w :
         {static_cast<QWidget*>(Command13), static_cast<QWidget*>(PnlFrame4), static_cast<QWidget*>(sg3)})
        setSize(w, sw - forms::pixelsToTwipsX(w->x()) - 2 * pxY, forms::pixelsToTwipsY(w->height()));

    // The tool bars and their delete buttons stand above the grids.
    constexpr int bar = 28;
    // Must match the top given to Sg1 and Sg2 in buildFirstPage, since the tool bars fill the
    // space cut off there.
    const int sg1Top = py(3690);
    // The delete buttons stand at the right end of the tool bars' row; a tool bar without room for
    // all its tools shows the rest behind its extension button.
    Command18->adjustSize();
    Command17->adjustSize();
    Command19->adjustSize();
    // Placed from right to left: Command17 needs the position of Command18, and the tool bar's
    // width below needs that of Command17.
    Command18->move(Sg1->x() + Sg1->width() - Command18->width(), sg1Top + 2);
    Command17->move(Command18->x() - Command17->width() - 4, sg1Top + 2);
    Command19->move(Sg2->x() + std::max(0, Sg2->width()) - Command19->width(), sg1Top + 2);
    // The bar ends 4 pixels before the first delete button. The lower limit of 0 matters when the
    // grid is narrower than its buttons.
    ToolBar22->setGeometry(Sg1->x(), sg1Top, std::max(0, Command17->x() - Sg1->x() - 4), bar);
    ToolBar21->setGeometry(Sg2->x(), sg1Top, std::max(0, Command19->x() - Sg2->x() - 4), bar);
    Command1->adjustSize();
    // Uses the grid's new width, so it has to follow the loop that resizes sg3.
    Command1->move(sg3->x() + sg3->width() - Command1->width() - 4, sg3->y() + 1);
    Command1->raise();
}

void FrmSenet::UpdateLayout1() {
    // Runs down the column as the next free position. With the borrower section open, the header's
    // 24 pixels, a gap of 3 and a height of 288 put the second header at 315; closed, it moves up
    // to 24.
    int y = ShortcutCaption1->y() + ShortcutCaption1->height();
    if (expanded1_) {
        GroupBox4->show();
        GroupBox4->move(GroupBox4->x(), y + py(50));
        y = GroupBox4->y() + GroupBox4->height();
    } else {
        GroupBox4->hide();
    }
    ShortcutCaption2->move(ShortcutCaption2->x(), y);
    y += ShortcutCaption2->height();
    // Needs the second header's new position, so this section is laid out last.
    if (expanded2_) {
        GroupBox6->show();
        GroupBox6->move(GroupBox6->x(), y + py(50));
    } else {
        GroupBox6->hide();
    }
}

void FrmSenet::Gizle() {
    // A switch and not a plain hide: calling it a second time would bring the section's earlier
    // state back.
    expanded2_ = !expanded2_;
    UpdateLayout1();
}

void FrmSenet::closeEvent(QCloseEvent* event) {
    event->accept();
    forms::unload(this);
}

// ----------------------------------------------------------------------------------------------------
// The debtor selection

int FrmSenet::debtorRow(std::int64_t debtor) const {
    // Rows count from 1. The row key, not the row number, gives the debtor's place in debtors_, so
    // the search does not rely on grid and list having the same order. Rows without a key are
    // passed over.
    for (int r = 1; r <= sg3->rowCount(); ++r) {
        const db::Value at = sg3->rowKey(r);
        if (!at.isNull() &&
            debtors_.cell(static_cast<size_t>(at.toInt()), notes::DebtorColumn::Id).toInt() == debtor)
            return r;
    }
    // 0 is free to mean "not shown in the grid", because no row has that number.
    return 0;
}

QLineEdit* FrmSenet::cardBox(QStringView field) const {
    // Turns a column name into a place among the card's boxes by subtracting the first text
    // column, so the ID in front of the texts does not count: K_ADI, the first guarantor's first
    // field, gives 10.
    const int column = notes::DebtorTable().indexOf(field);
    // The name has to be one of the card's text columns. The assertion checks this in debug
    // builds; release builds leave it out, so a new caller must be run in a debug build once.
    Q_ASSERT(column > notes::DebtorColumn::Id);
    return cardBoxes_[static_cast<size_t>(column - notes::DebtorColumn::text(0))];
}

notes::DebtorCard FrmSenet::shownCard() const {
    notes::DebtorCard card;
    // 0 stands for a card without a stored debtor; fillCardFromCurrentRow likewise accepts only
    // IDs above 0 as a selection.
    card.id = debtor_.value_or(0);
    for (size_t i = 0; i < cardBoxes_.size(); ++i)
        card.texts[i] = cardBoxes_[i]->text();
    return card;
}

// Overwrites whatever stands in the boxes, unsaved edits included, and moves the preview along
// through the boxes' textChanged signals. It leaves debtor_ alone, so a caller has to set the
// selection itself.
void FrmSenet::showCard(const notes::DebtorCard& card) {
    for (size_t i = 0; i < cardBoxes_.size(); ++i)
        cardBoxes_[i]->setText(card.texts[i]);
}

void FrmSenet::fillCardFromCurrentRow() {
    // A place in debtors_, not a row number; none when the grid has no usable current row.
    const std::optional<size_t> at = notes::CurrentPlace(*sg3, debtors_.size());
    if (!at) {
        // Without a row the cells read as the column captions: no debtor is selected, and the boxes
        // show the captions.
        debtor_ = std::nullopt;
        notes::DebtorCard captions;
        for (size_t i = 0; i < captions.texts.size(); ++i)
            captions.texts[i] =
                sg3->cellText(0, sg3->columnIndex(notes::DebtorCard::TextFields[i].toString()));
        showCard(captions);
        return;
    }
    const notes::DebtorCard card = debtors_[*at];
    // A row whose ID is not positive fills the boxes but selects nobody, so the grids that depend
    // on the debtor are emptied.
    debtor_ = card.id > 0 ? std::optional<std::int64_t>(card.id) : std::nullopt;
    showCard(card);
}

void FrmSenet::SelectDebtor() {
    fillCardFromCurrentRow();
    afterCardFilled();
}

void FrmSenet::afterCardFilled() {
    // Every selection of a debtor leads back to the first page, the first activation included.
    TabControl->setCurrentIndex(0);
    // Has to come before the preview is filled, which reads the unpaid grid and its list.
    refillGrids(true, true);
    TXTALACAKLI->setText(InstitutionName());
    fillPreviewFromFirstUnpaid();
}

std::optional<notes::StoredNote> FrmSenet::selectedNote() const {
    // Finds the value through the grid's current row, which works because refillGrids replaces
    // notes_ together with the rows of Sg1. Empty when no row is current.
    return notes::CurrentValue(*Sg1, notes_);
}

std::optional<notes::Collection> FrmSenet::selectedCollection() const {
    return notes::CurrentValue(*Sg2, collections_);
}

void FrmSenet::refillGrids(bool noteGrids, bool collectionGrid) {
    const auto debtor = selectedDebtor();
    notes::NoteStore store = notes::MainNoteStore();
    if (noteGrids) {
        // Without a selected debtor the lists stay empty, and showing them clears the grids
        // instead of leaving the last debtor's rows.
        notes::NoteList all, unpaid;
        if (debtor) {
            // Both lists are read before either grid is touched: if a read throws, the grids and
            // the lists kept for them still belong together.
            all = store.notesOf(*debtor);
            unpaid = store.notesOf(*debtor, notes::NoteStore::Notes::Unpaid);
        }
        // Each list is kept once its grid shows it, so that a grid's rows always name the values kept.
        notes::ShowValues(*Sg1, all);
        notes_ = std::move(all);
        notes::ShowValues(*sg4, unpaid);
        unpaid_ = std::move(unpaid);
    }
    if (collectionGrid) {
        notes::CollectionList collections;
        if (debtor)
            collections = store.collectionsOf(*debtor);
        notes::ShowValues(*Sg2, collections);
        collections_ = std::move(collections);
    }
    // Read again whichever grid was refilled, since notes and collections both enter the totals.
    refreshTotals();
}

void FrmSenet::refreshTotals() {
    const auto debtor = selectedDebtor();
    // Kept in memory so that the timer can write the captions each second without asking the
    // store. With no debtor the list is empty and the captions show no amounts.
    totals_ = debtor ? notes::MainNoteStore().totalsOf(*debtor) : std::vector<notes::CurrencyTotals>();
}

void FrmSenet::fillPreviewFromFirstUnpaid() {
    // Without an unpaid note the preview keeps the note it shows.
    if (const auto note = notes::CurrentValue(*sg4, unpaid_))
        showPreviewNote(*note);
    // Set even when no unpaid note was found, unlike in FillPreviewFromUnpaid, which then leaves
    // the box untouched.
    Text9->setText(QStringLiteral("#"));
}

void FrmSenet::FillPreviewFromUnpaid() {
    // Without an unpaid note there is nothing to show: the preview keeps what it shows.
    const auto note = notes::CurrentValue(*sg4, unpaid_);
    // A click or key in an empty grid ends here, so an amount typed into the preview by hand is
    // not lost.
    if (!note)
        return;
    showPreviewNote(*note);
    Text9->setText(QStringLiteral("#"));
}

void FrmSenet::showPreviewNote(const notes::StoredNote& stored) {
    const notes::Note& note = stored.note;
    // The dates as the grid shows them.
    const auto dateText = [](const QDate& d) {
        // A missing date gives an empty box; a valid one goes through the grid's own formatting,
        // so both places write it alike.
        return d.isValid() ? grid::GridModel::displayText(db::Value(d), DisplayType::Text) : QString();
    };
    Text11->setText(QString::number(note.tracking));
    Txt6->setText(dateText(note.dueDate));
    Txt5->setText(dateText(note.noteDate));
    const QString currency = notes::CurrencyCode(note.currency);
    Label28->setText(QStringLiteral("Tutar (") + currency + u')');
    Text8->setValue(note.amount);
    // The words are made from the same stored amount and currency as the figure. Editing Text8
    // afterwards does not change them here.
    TxtYaz->setText(notes::PaddedWords(note.amount, currency, notes::WordsPlace::Preview));
}

// ----------------------------------------------------------------------------------------------------
// Captions and totals

db::Money FrmSenet::SgColumnTotal(grid::Grid& PrmSg, qint16 ProCol, bool Bagimli, qint16 PrmBas,
                                  qint16 PrmBt) {
    return notes::ColumnTotal(PrmSg, ProCol, Bagimli, PrmBas, PrmBt);
}

void FrmSenet::Timer1_Timer() {
    // Each kind of amount in its own currency, never one sum of several.
    std::vector<notes::CurrencyAmount> notesTotal, collectionsTotal, balance, unpaid;
    // A currency is listed by the number of its entries and not by its sum, so notes adding up to
    // zero still appear. One that has collections but no notes is left out of the notes' total yet
    // still counts in the balance.
    for (const notes::CurrencyTotals& t : totals_) {
        if (t.noteCount > 0)
            notesTotal.push_back({t.currency, t.notes});
        if (t.collectionCount > 0)
            collectionsTotal.push_back({t.currency, t.collections});
        balance.push_back({t.currency, t.balance()});
        if (t.unpaidCount > 0)
            unpaid.push_back({t.currency, t.unpaid});
    }
    // The count is the number of rows in the grid at this moment, while the sums come from
    // totals_.
    Sg1->setCaption(QStringLiteral(" KAYIT SAYISI : ") + QString::number(Sg1->rowCount()) +
                    QStringLiteral("             KAYIT TUTAR : ") + notes::CaptionAmounts(notesTotal));
    Sg2->setCaption(QStringLiteral(" Bakiye : ") + notes::CaptionAmounts(balance) +
                    QStringLiteral("            KAYIT TUTAR : ") + notes::CaptionAmounts(collectionsTotal) +
                    QStringLiteral("                   "));
    sg3->setCaption(QStringLiteral(" KAYIT SAYISI : ") + QString::number(sg3->rowCount()));
    TxtOdenGerek2->setText(notes::BoxAmounts(unpaid));
}

// ----------------------------------------------------------------------------------------------------
// Messages and failures

void FrmSenet::guarded(const std::function<void()>& handler) {
    // Every handler passed in ends either normally or with a message, and the window stays usable.
    // What was done before the exception is not undone here, so a handler must order its steps
    // with that in mind.
    try {
        handler();
    } catch (const notes::StoreError& e) {
        // What the note store refuses is said in its own words.
        notes::Warn(e.message());
    } catch (const std::exception& e) {
        // Anything else derived from std::exception gets the general text together with the
        // exception. An exception of another kind is not caught and would leave the handler.
        notes::ShowFailure(QStringLiteral("İşlem tamamlanamadı."), e);
    }
}

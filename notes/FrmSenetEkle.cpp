/*
 * Plans a series of notes from one total and stores it for a debtor. The caller first hands over
 * the debtor, place, creditor and suffixes, and activation then reads the first tracking number
 * and sets the date boxes. Calculating turns the fields into series_ and shows it in the grid.
 * Confirming stores series_ as it was last calculated, so a field edited afterwards counts only
 * after another calculation. A successful store is announced through seriesStored before the
 * window unloads, and failures are shown in messages instead of leaving the handlers.
 */
#include "notes/FrmSenetEkle.h"

#include "notes/CurrencyEdit.h"
#include "notes/DialogLook.h"
#include "notes/FormActivation.h"
#include "notes/MainStore.h"
#include "notes/Messages.h"
#include "notes/NoteGrids.h"
#include "notes/store/NoteSeries.h"
#include "notes/store/StoreErrors.h"
#include "notes/Today.h"
#include "platform/forms/DateBoxKeys.h"
#include "platform/forms/EnterPressesButton.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/grid/Grid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using grid::DisplayType;

// A column of the preview: the note's column it shows, its key where the window gives the column
// one of its own (otherwise the column's name), its width, whether it shows.
struct PreviewColumn {
    int column;
    // Null takes the name the note table gives the column. The key also serves as the caption
    // wherever previewColumns() sets no other.
    const char* key;
    int width;
    // The grid's layout wants the opposite, hidden, so previewColumns() negates this.
    bool visible;
    DisplayType type = DisplayType::Text;
    // Set for the amount alone; the other rows of the table leave it out and get false.
    bool frozen = false;
};

// The preview's 18 columns in their fixed order: the note's columns as the table holds them, the
// collection's number left out.
const PreviewColumn Preview[] = {
    {notes::NoteColumn::Debtor, nullptr, 1200, false},
    {notes::NoteColumn::Id, nullptr, 1200, false},
    {notes::NoteColumn::Tracking, nullptr, 1005, true},
    {notes::NoteColumn::NoteDate, nullptr, 1200, true},
    {notes::NoteColumn::DueDate, nullptr, 1200, true},
    {notes::NoteColumn::Currency, nullptr, 1005, true},
    {notes::NoteColumn::Amount, nullptr, 1200, true, DisplayType::Currency, true},
    {notes::NoteColumn::Remark, nullptr, 1005, true},
    {notes::NoteColumn::Paid, nullptr, 1500, false},
    {notes::NoteColumn::Words, "Yazı İle", 1200, false},
    {notes::NoteColumn::Place, "il", 1200, false},
    {notes::NoteColumn::Suffix1, nullptr, 795, false},
    {notes::NoteColumn::Suffix2, nullptr, 795, false},
    {notes::NoteColumn::Suffix3, nullptr, 795, false},
    {notes::NoteColumn::Suffix4, nullptr, 795, false},
    {notes::NoteColumn::IssueDate, "Düzenleme trh", 1200, false},
    {notes::NoteColumn::Creditor, "Alacaklı", 1200, false},
    {notes::NoteColumn::SeriesNumber, "senet no", 1200, false},
};

// Turns the Preview table into the grid's layout, one column per row in the same order.
// previewShown() walks the same table, so position i means the same column in both.
std::vector<grid::ColumnLayout> previewColumns() {
    std::vector<grid::ColumnLayout> c;
    for (const PreviewColumn& p : Preview) {
        const QString key = p.key ? QString::fromUtf8(p.key) : notes::NoteTable().columnName(p.column);
        c.push_back({key, key, p.type, p.width, !p.visible, true, p.frozen});
    }
    // These captions are matched by position, not by key: index 2, "Takip No", lands on Tracking
    // and index 8 on Paid. Moving a row among the first nine of Preview means moving its caption
    // here too.
    const char* const captions[] = {"GENEL ID",    "ID",    "Takip No", "Tarihi",          "Vade Tarihi",
                                    "Para Birimi", "Tutar", "Not",      "Ödendi\\Ödenmedi"};
    // Only the first nine of the 18 columns are renamed; the rest keep their key as caption. The
    // indexing is unchecked, so Preview must not become shorter than this list.
    for (size_t i = 0; i < std::size(captions); ++i)
        c[i].caption = QString::fromUtf8(captions[i]);
    return c;
}

// The note's column that each of the preview's columns shows; the debtor's stays empty while no
// debtor is named.
notes::ShownColumns previewShown(bool withDebtor) {
    // One entry per grid column. Without a debtor the first entry is -1 and the other 17 are
    // unchanged, so the placeholder key 0 of such a plan is not shown.
    notes::ShownColumns shown;
    for (const PreviewColumn& p : Preview)
        shown.push_back(p.column == notes::NoteColumn::Debtor && !withDebtor ? -1 : p.column);
    return shown;
}

} // namespace

FrmSenetEkle::FrmSenetEkle() : QDialog(nullptr) {
    setObjectName(QStringLiteral("FrmSenetEkle"));
    setWindowTitle(QStringLiteral("Senet Giriş"));
    setFont(notes::tahoma());
    // The size is fixed before any control is placed, because the positions below are worked out
    // from width() and height() and nothing moves the controls later.
    setFixedSize(forms::twipsToPixelsX(8130), forms::twipsToPixelsY(6765));

    const notes::DialogHeader header = notes::addDialogHeader(this, 52);
    header.title->setGeometry(8, 6, 200, 18);
    header.line->setGeometry(12, 27, width() - 150, 18);
    DUZENLEME_THR = new QDateEdit(header.band);
    DUZENLEME_THR->setObjectName(QStringLiteral("DUZENLEME_THR"));
    forms::makeDateBox(DUZENLEME_THR);
    DUZENLEME_THR->setGeometry(width() - 112, 14, 100, 22);

    // A label is 18 high and starts 2 below its row, which centres it on the 22 high box beside it
    // (2 + 18 + 2).
    auto label = [this](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, y + 2, w, 18);
        return l;
    };
    // Left edges of the label and box in the left pair, then in the right pair. Rows start at 64
    // and advance by 28.
    const int lx = 12, bx = 100, rx = 280, rbx = 370;
    int y = 64;
    label(QStringLiteral("Senet Tarih"), lx, y, 86);
    Seneler_Thr = new QDateEdit(this);
    Seneler_Thr->setObjectName(QStringLiteral("Seneler_Thr"));
    Seneler_Thr->setGeometry(bx, y, 110, 22);
    label(QStringLiteral("Vade Tarihi"), rx, y, 86);
    Senetler_Vade_Thr = new QDateEdit(this);
    Senetler_Vade_Thr->setObjectName(QStringLiteral("Senetler_Vade_Thr"));
    Senetler_Vade_Thr->setGeometry(rbx, y, 110, 22);
    for (QDateEdit* d : {Seneler_Thr, Senetler_Vade_Thr})
        forms::makeDateBox(d);
    y += 28;
    label(QStringLiteral("Tutar"), lx, y, 86);
    Senetler_Tutar = new notes::CurrencyEdit(this);
    Senetler_Tutar->setObjectName(QStringLiteral("Senetler_Tutar"));
    Senetler_Tutar->setGeometry(bx, y, 110, 22);
    label(QStringLiteral("Para Birimi"), rx, y, 86);
    TxtSenetler_para_birim = new QLineEdit(QStringLiteral("TL"), this);
    TxtSenetler_para_birim->setObjectName(QStringLiteral("TxtSenetler_para_birim"));
    TxtSenetler_para_birim->setGeometry(rbx, y, 110, 22);
    y += 28;
    label(QStringLiteral("Taksit Sayısı"), lx, y, 86);
    TxtTaksitSayi = new QSpinBox(this);
    TxtTaksitSayi->setObjectName(QStringLiteral("TxtTaksitSayi"));
    // Zero can be entered; calculating then only empties the preview.
    TxtTaksitSayi->setRange(0, 9999);
    TxtTaksitSayi->setValue(1);
    TxtTaksitSayi->setGeometry(bx, y, 110, 22);
    label(QStringLiteral("Gün Sayısı"), rx, y, 86);
    TxtGunSayi = new QSpinBox(this);
    TxtGunSayi->setObjectName(QStringLiteral("TxtGunSayi"));
    TxtGunSayi->setRange(0, 3660);
    // Set before valueChanged is connected further down, so this first value does not run that
    // handler.
    TxtGunSayi->setValue(30);
    TxtGunSayi->setGeometry(rbx, y, 110, 22);
    y += 28;
    label(QStringLiteral("Not"), lx, y, 86);
    TxtSenetler_Not = new QPlainTextEdit(this);
    TxtSenetler_Not->setObjectName(QStringLiteral("TxtSenetler_Not"));
    TxtSenetler_Not->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the remark.
    TxtSenetler_Not->setTabChangesFocus(true);
    // The width comes to 370 + 110 - 100 = 380, so the box ends at 480 like the boxes of the right
    // column.
    TxtSenetler_Not->setGeometry(bx, y, rbx + 110 - bx, 40);
    TaksitHesapla = new QPushButton(QStringLiteral("Hesapla"), this);
    TaksitHesapla->setObjectName(QStringLiteral("TaksitHesapla"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
    // then press one of them. The other two buttons are set the same way.
    TaksitHesapla->setAutoDefault(false);
    // Spans the three rows above the remark: from 64 to 142, where the row starting at 120 ends.
    TaksitHesapla->setGeometry(width() - 58, 64, 50, 78);
    y += 48;

    TabControl1 = new QTabWidget(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    // y is 196 here, 8 below the remark box. The tab ends 44 above the bottom edge, leaving a gap
    // of 8 over the buttons, which start 36 above it.
    TabControl1->setGeometry(8, y, width() - 16, height() - y - 44);
    auto* page = new QWidget;
    TabControl1->addTab(page, QStringLiteral("Taksit Yapılandırma"));
    Sg1 = new grid::Grid(page);
    Sg1->setObjectName(QStringLiteral("Sg1"));
    Sg1->setColumns(previewColumns());
    Sg1->setGeometry(2, 2, TabControl1->width() - 8, TabControl1->height() - 30);

    ButTahsilat = new QPushButton(QStringLiteral("&Şimdi Onay Yap"), this);
    ButTahsilat->setObjectName(QStringLiteral("ButTahsilat"));
    ButTahsilat->setAutoDefault(false);
    ButTahsilat->setGeometry(width() - 236, height() - 36, 130, 28);
    PushButton1 = new QPushButton(QStringLiteral("Vazgec"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);
    PushButton1->setGeometry(width() - 100, height() - 36, 92, 28);

    // Wraps a click handler so that its exception ends in a message and does not travel into Qt's
    // event loop. The text is captured as a bare pointer, so pass string literals, which outlive
    // the connection.
    auto guarded = [this](void (FrmSenetEkle::*handler)(), const char* what) {
        return [this, handler, what] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                notes::ShowFailure(QString::fromUtf8(what), e);
            }
        };
    };
    connect(TaksitHesapla, &QPushButton::clicked, this,
            guarded(&FrmSenetEkle::TaksitHesapla_Click, "Taksitler hesaplanamadı."));
    connect(ButTahsilat, &QPushButton::clicked, this,
            guarded(&FrmSenetEkle::ButTahsilat_Click, "Senetler kaydedilemedi; hiçbir senet yazılmadı."));
    connect(PushButton1, &QPushButton::clicked, this, [this] { forms::unload(this); });
    Senetler_Tutar->allowLeavingTo(PushButton1);
    forms::pressFocusedButtonWithEnter(this);
    // Counts from today, not from the note date box: a change from 30 to 45 shows the day 45 days
    // from now.
    connect(TxtGunSayi, &QSpinBox::valueChanged, this,
            [this](int days) { Senetler_Vade_Thr->setDate(notes::Today().addDays(days)); });
    // Activation has its own catch, which shows the error's number and description, because the
    // wrapper above serves only the two click handlers.
    OnFormActivate(this, [this] {
        try {
            Form_Activate();
        } catch (const std::exception& e) {
            const forms::ErrorInfo info = forms::describeError(e);
            forms::msgBox(QStringLiteral("Hata Numarası : %1\n%2").arg(info.number).arg(info.description),
                          forms::Buttons::Ok, forms::Icon::Critical);
        }
    });
}

void FrmSenetEkle::formLoad() {
    forms::placeOnScreen(*this, 0.5, 0.5, 1.22 / 2, 0.5);
    setWindowIcon(QApplication::windowIcon());
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored. It is skipped here so that it does not reset the dates.
void FrmSenetEkle::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        notes::activateNow(this);
}

// The first tracking number is read here and not at each calculation, so calculating again before
// storing starts from the same number instead of leaving a gap.
void FrmSenetEkle::Form_Activate() {
    // While no note is stored the numbers start from the settings row's; a missing row or value reads as 0.
    firstTracking_ = notes::MainNoteStore().nextTrackingNumber();
    const QDate today = notes::Today();
    Seneler_Thr->setDate(today);
    Senetler_Vade_Thr->setDate(today.addDays(TxtGunSayi->value()));
    DUZENLEME_THR->setDate(today);
}

void FrmSenetEkle::TaksitHesapla_Click() {
    // The old plan goes first, from both the grid and series_. Whichever return below is taken,
    // confirming then finds an empty series and stores nothing.
    Sg1->setRowCount(0);
    series_.clear();
    // Read once so that both boxes agree even across midnight. The note date put into the terms is
    // therefore today's, while the issue date is whatever DUZENLEME_THR shows.
    const QDate today = notes::Today();
    Seneler_Thr->setDate(today);
    Senetler_Vade_Thr->setDate(today);
    if (TxtTaksitSayi->value() <= 0)
        return;
    if (!Senetler_Tutar->confirmAmount())
        return;

    notes::SeriesTerms terms;
    // A plan can be previewed without a debtor; it then carries key 0 and the debtor column stays
    // empty.
    terms.debtor = source_.debtor.value_or(0);
    terms.firstTracking = firstTracking_;
    terms.noteDate = Seneler_Thr->date();
    terms.issueDate = DUZENLEME_THR->date();
    terms.total = Senetler_Tutar->value();
    terms.count = TxtTaksitSayi->value();
    terms.intervalDays = TxtGunSayi->value();
    terms.currency = TxtSenetler_para_birim->text();
    terms.remark = TxtSenetler_Not->toPlainText();
    terms.place = source_.place;
    terms.suffixes = source_.suffixes;
    terms.creditor = source_.creditor;
    try {
        // When the terms are refused, the exception arrives before the assignment, so series_
        // stays empty. Exceptions of other kinds go on to the wrapper set up in the constructor.
        series_ = notes::PlanSeries(terms);
    } catch (const notes::SeriesRefused& e) {
        refuse(e.message());
        return;
    }
    // The grid shows stored notes, so each planned note is wrapped in one for display. series_
    // keeps the plain notes, which are what gets stored.
    std::vector<notes::StoredNote> planned;
    planned.reserve(series_.size());
    for (const notes::Note& n : series_)
        planned.push_back(notes::NewNote(n));
    notes::ShowList(*Sg1, notes::ValueList<notes::StoredNote>(std::move(planned), notes::NoteTable()),
                    previewShown(source_.debtor.has_value()));
    // Shows the due date of the last note in place of today's date set above. back() needs at
    // least one note; a count of zero has already returned.
    Senetler_Vade_Thr->setDate(series_.back().dueDate);
}

void FrmSenetEkle::refuse(const QString& text) {
    forms::msgBox(text, forms::Buttons::Ok, forms::Icon::Exclamation, QStringLiteral("Uyarı"));
    // Runs once the message has been closed, so the keyboard is in the amount box, ready for a
    // correction.
    Senetler_Tutar->setFocus();
}

void FrmSenetEkle::ButTahsilat_Click() {
    // Empty before the first calculation and after a refused one.
    if (series_.empty())
        return;
    if (!Senetler_Tutar->confirmAmount())
        return;
    try {
        // Only the missing debtor card is handled here. Other failures reach the wrapper, and in
        // both cases the window stays open with the plan intact, so confirming can be tried again.
        notes::MainNoteStore().storeSeries(series_);
    } catch (const notes::DebtorNotStored& e) {
        // The series belongs to a stored debtor card: a key proposed for a new card is not one yet.
        notes::Warn(e.message());
        return;
    }
    // The series stands from here on: the dialog closes whatever its caller does with the news, so
    // that it is not stored twice.
    emit seriesStored(series_.front().debtor);
    // Slots connected directly in this thread, such as the note form's refresh of its lists, have
    // finished inside the emit by now.
    forms::unload(this);
}

// QDialog calls this for the Escape key. It takes the same way out as the cancel button, and the
// base version is not called.
void FrmSenetEkle::reject() {
    forms::unload(this);
}

// The base handler would go through reject(); it is not called, so the unloading is requested here
// directly.
void FrmSenetEkle::closeEvent(QCloseEvent* event) {
    event->accept();
    forms::unload(this);
}

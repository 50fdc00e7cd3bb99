#pragma once
// The note form "Senet Takip İşlemleri": the working window of the program.
//
// First page "Senet Bilgileri": the debtor card (borrower and two guarantors), the debtor grid sg3
// with its search panel, the notes grid Sg1 and the collections grid Sg2 of the selected debtor
// with their tool bars and buttons. Second page "Senet Yazdır ve Raporlar": the unpaid notes grid
// sg4, a preview of the printed note, the print and report buttons and the numbering settings.
//
// One shared instance (forms::shared<FrmSenet>()). Its controls are its own: other windows give it
// and take from it values (the series and collection dialogs through their own value setters and
// signals), and tests find the controls by their names as users do. The selected debtor is the one
// picked in sg3 with the mouse; every command, dialog and report acts on it, whatever row of sg3 is
// current. The first activation (the first showing) reads the numbering settings and selects the
// debtor of the first row; a dialog opened from the window refreshes, when it closes, only what it
// stored (the lists of notes or collections), so that the card's unsaved edits, the rows picked and
// the page shown stay.
//
// The grids show the values the note store reads (NoteGrids.h): the debtor cards, the notes and the
// collections; the commands act on the value of the current row. Each list is shared between the form
// and its grid rather than copied, however many values it holds, and a value is read from it when a
// cell shows it. The selected debtor's card is a notes::DebtorCard shown in its boxes, one box a field.

#include "notes/store/NoteValues.h"
#include "notes/store/StoredList.h"
#include "notes/store/Totals.h"
#include "platform/db/Money.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <QWidget>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;

namespace grid {
class Grid;
}
namespace notes {
class CurrencyEdit;
}

class FrmSenet : public QWidget {
    Q_OBJECT
public:
    FrmSenet();
    void formLoad();

    // Shows the form modeless (as the main window's child window when the main window has taken it
    // in) and selects page `page` of its tab control; the activation has run before the page is
    // selected, so the page stays. The keyboard goes to the page's first input ("Borçlu Adı" on the
    // first page, the unpaid notes on the second) unless it is in the page already.
    void showOnPage(int page);
    // Lays out the debtor card's two collapsible sections.
    void UpdateLayout1();
    // Opens or closes the guarantors' section and lays the card out again.
    void Gizle();
    // The sum of the numeric cells of column `ProCol` of `PrmSg`, over all rows or rows PrmBas to PrmBt,
    // exact to the ten-thousandth.
    db::Money SgColumnTotal(grid::Grid& PrmSg, qint16 ProCol, bool Bagimli, qint16 PrmBas, qint16 PrmBt);

    // The key of the selected debtor, or of the new card begun with "Yeni Kayıt"; none while the
    // debtor grid has no row to select.
    std::optional<std::int64_t> selectedDebtor() const { return debtor_; }

protected:
    // Being shown makes the form the active form: its activation has run when show() returns.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The key of the numbering settings row of TBLSENET_AYAR (the form's hidden box
    // Senet_Ayar_TxtBil_Kod, which nothing changes).
    static constexpr std::int64_t SettingsKey = 1;
    // The paid state of the notes the note reports print: unpaid (the form's hidden box ODEMEDURUMU,
    // which nothing changes).
    static constexpr int PrintedPaidState = 0;

    void buildFirstPage();
    void buildSecondPage();
    void buildPreview(QWidget* page);
    void setupGrids();
    void connectHandlers();

    // --- Handlers -------------------------------------------------------------------------------
    void Form_Activate();
    // The one-second tick: the captions and the unpaid total, from the debtor's totals as the last
    // refill of its grids found them.
    void Timer1_Timer();
    void SelectDebtor(); // the debtor selection on the current row of sg3
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void ShowSearch(bool show);
    void Command14_Click();
    void Command16_Click();
    void Command17_Click();
    void Command18_Click();
    void Command19_Click();
    void Command11_Click();
    void ToolBar21_ButtonClick(const QString& tool);
    void ToolBar22_ButtonClick(const QString& tool);
    void FillPreviewFromUnpaid(); // the row events of sg4
    void PrintButton_Click(const QString& name);

    void applyResize();
    void focusFirstInput();
    // The card's box of the field named `field` (one of notes::DebtorCard::TextFields).
    QLineEdit* cardBox(QStringView field) const;
    // The card as its boxes show it, under the selected debtor's key (0 without one).
    notes::DebtorCard shownCard() const;
    void showCard(const notes::DebtorCard& card);
    // The note and the collection of the current rows of their grids; none without a row.
    std::optional<notes::StoredNote> selectedNote() const;
    std::optional<notes::Collection> selectedCollection() const;

    // Steps of the debtor selection.
    void fillCardFromCurrentRow();
    void afterCardFilled();
    void fillPreviewFromFirstUnpaid();
    int debtorRow(std::int64_t debtor) const;

    // Refills the notes grids, the collections grid or both for the selected debtor, then reads the
    // debtor's totals once.
    void refillGrids(bool noteGrids, bool collectionGrid);
    // Reads the selected debtor's totals in each currency again (none without a debtor).
    void refreshTotals();
    void resetPreviewLists();
    void readSettings();
    // Shows the unpaid note in the preview: its number, dates, and amount with its currency and in
    // words naming it.
    void showPreviewNote(const notes::StoredNote& note);
    void exportGrid(grid::Grid* grid, const QString& tool);
    // The receipt of the collection in the current row of the collections grid; without one, says so.
    void printCurrentReceipt();
    // The note-series dialog for the selected debtor; the notes grids follow a series it stores.
    void openSeriesDialog();
    // A note to pay, with its amount and currency, which the collection dialog proposes.
    struct NoteToPay {
        notes::NoteKey key;
        db::Money amount;
        QString currency;
    };
    // The collection dialog for the selected debtor, paying `note` when given; the lists and the
    // settings' collection number follow a collection it stores.
    void enterCollection(const std::optional<NoteToPay>& note);
    // Refreshes the lists after a dialog stored something (`stored` says what): the notes grids, the
    // collections grid or both. A failure says that what was stored stands.
    void refreshAfterStore(const QString& stored, bool noteGrids, bool collectionGrid);
    // Refills the lists that a store left unrefreshed.
    void refreshStaleGrids();

    // Runs a handler; a failure it does not catch itself is shown in one message (what the note
    // store refuses as a warning in the store's words) and the window stays usable.
    void guarded(const std::function<void()>& handler);

    // --- Controls -------------------------------------------------------------------------------
    QTabWidget* TabControl;
    QWidget* FlatEdit1;       // page "Senet Bilgileri"
    QWidget* TabControlPage3; // page "Senet Yazdır ve Raporlar"
    QTimer* Timer1;           // captions and totals, once a second

    // Debtor card.
    QPushButton* ShortcutCaption1; // "Kesilen Senet Bilgileri"
    QPushButton* ShortcutCaption2; // "Kefil Bilgileri 1"
    QFrame* GroupBox4;             // borrower
    QFrame* GroupBox6;             // guarantors
    // The card's boxes (B_ADI … B_OZEL_KOD, K_ADI … K_VERGI_NO, K1_ADI … K1_VERGI_NO) in the order of
    // notes::DebtorCard::TextFields, each named by its field.
    std::array<QLineEdit*, notes::DebtorCard::TextCount> cardBoxes_{};
    QPushButton* Command4; // "---": the search panel
    QPushButton* Command2; // "Yeni Kayıt"
    QPushButton* Command3; // "Kaydet"

    // Debtors and their search.
    grid::Grid* sg3;
    QFrame* SSPanel1; // search panel
    QLineEdit *Ara_Adi, *Ara_TC, *Ara_Ozel_Kod;
    QPushButton* Command5; // "Bul"
    QPushButton* Command6; // "İptal"
    QPushButton* Command1; // " Borçlu Bilgilerini (Ara)"

    // Notes and collections of the debtor.
    QPushButton* Command15; // "Yeni Senet Ekle"
    QPushButton* Command14; // "Seçili Seneti Tahsilat Yap"
    QPushButton* Command16; // "Seçili Senetin Tasilatını İptal "
    QPushButton* Command17; // "Seçili Seneti Sil"
    QPushButton* Command18; // "Tüm Senetleri Sil"
    QPushButton* Command19; // "Seçili Tahsilatı Sil"
    QFrame* PnlFrame4;
    QPushButton* Command13; // the thin bar under the debtor grid
    grid::Grid* Sg1;        // notes
    QToolBar* ToolBar22;    // notes tool bar
    grid::Grid* Sg2;        // collections
    QToolBar* ToolBar21;    // collections tool bar

    // Second page.
    grid::Grid* sg4;      // unpaid notes
    QGroupBox* PnlFrame2; // "Senet Yazdır "
    QPushButton *Senet_A4, *Senet_A5, *Senet_A4_Resimli, *Senet_A5_Resimli, *Senet_A4_3lu,
        *Senet_A4_3lu_Resimli, *Sozlesme2, *Sozlesme1;
    QGroupBox* PnlFrame3; // "Raporlar"
    QPushButton *Tahsilat_Makbuzu, *Tahsilat_Analiz, *ihtarname, *Zarf, *Vadesi_Gelenler, *Bakiye_Listesi;
    QGroupBox* PnlFrame1; // "Genel Ayarlar"
    QLineEdit* TxtTakip_No;
    QLineEdit* TxtTahsilat_No;
    QPushButton* Command11;   // "Kaydet"
    QLineEdit* TxtOdenGerek2; // the debtor's unpaid total, in each currency
    QLabel* picFile;

    // The note preview.
    QLabel* Label28; // "     Tutar     ", then "Tutar (TL)"
    QLineEdit *Txt5, *Txt6, *Text9, *Text11;
    notes::CurrencyEdit* Text8;
    QComboBox *Com1, *Com2, *Com3, *Com4;
    QLineEdit* Text10;
    QLineEdit* TXTALACAKLI;
    QLineEdit* TxtYaz;
    QLineEdit* TXTIL;
    QLabel *Label31, *Label32, *Label33, *Label34, *Label39, *Label40, *Label41;
    QLabel* Text1; // "ÖDEYECEK", written upwards

    // --- State ----------------------------------------------------------------------------------
    // The selected debtor's key (the form's hidden key box Senet_TxtBil_Kod).
    std::optional<std::int64_t> debtor_;
    // The debtor cards the debtor grid shows (sharing their memory with it), by the grid's row keys.
    notes::DebtorList debtors_;
    // What the grids of notes, unpaid notes and collections show (sharing their memory with them).
    notes::NoteList notes_, unpaid_;
    notes::CollectionList collections_;
    // The selected debtor's totals in each currency.
    std::vector<notes::CurrencyTotals> totals_;
    // Whether the first activation has filled the form.
    bool activated_ = false;
    // Lists that could not be refreshed after a store.
    bool staleNoteGrids_ = false;
    bool staleCollectionGrid_ = false;
    bool expanded1_ = true;
    bool expanded2_ = true;
    // The save dialog's file name stays from one export to the next.
    QString dlgFileName_;
};

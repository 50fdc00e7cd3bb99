#pragma once
// The note-series dialog "Senet Giriş": turns a total, a number of notes and a day interval into a
// series of instalment notes for the debtor its caller names (setSource). "Hesapla" computes the
// series (notes::PlanSeries) and shows it in the preview grid, "Şimdi Onay Yap" stores exactly the
// notes computed, all or none, tells its caller (seriesStored) and closes the dialog; "Vazgec" closes
// it without storing anything. A series is stored only for a stored debtor card; once it is stored
// the dialog closes, so that a retry cannot store it twice.
//
// The amounts are whole kuruş: each note takes the total divided by the count, cut to the kuruş,
// and the last note takes what remains, so that the series adds up to the total; each note carries
// the words of its own amount. A total that is no amount, or that leaves a note without a kuruş
// (zero or negative totals included), makes no series.
//
// One shared instance (forms::shared<FrmSenetEkle>()), loaded afresh for every series: it starts
// with one note every 30 days. Each activation proposes the first tracking number (the largest stored
// one plus one, or the stored setting plus one while no note is stored) and sets the dates to today.

#include "notes/store/NoteValues.h"

#include <array>
#include <cstdint>
#include <optional>
#include <QDialog>
#include <vector>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace grid {
class Grid;
}
namespace notes {
class CurrencyEdit;
}

class FrmSenetEkle : public QDialog {
    Q_OBJECT
public:
    FrmSenetEkle();
    void formLoad();

    // What the caller gives every note of the series: the debtor (none while no debtor is
    // selected: the series is then not stored), the place, the creditor and the four legal suffixes
    // (Com1 to Com4).
    struct Source {
        std::optional<std::int64_t> debtor;
        QString place;
        QString creditor;
        std::array<QString, 4> suffixes;
    };
    void setSource(const Source& source) { source_ = source; }

signals:
    // A series of notes of `debtor` was stored.
    void seriesStored(std::int64_t debtor);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void Form_Activate();
    void TaksitHesapla_Click();
    void ButTahsilat_Click();
    // Tells why the total cannot make a series and puts the focus into the total's box.
    void refuse(const QString& text);

    QDateEdit* Seneler_Thr;              // note date
    QDateEdit* Senetler_Vade_Thr;        // running due date
    QDateEdit* DUZENLEME_THR;            // issue date
    notes::CurrencyEdit* Senetler_Tutar; // total of the series
    QLineEdit* TxtSenetler_para_birim;
    QPlainTextEdit* TxtSenetler_Not;
    QSpinBox* TxtTaksitSayi;    // count of notes
    QSpinBox* TxtGunSayi;       // days between due dates
    QPushButton* TaksitHesapla; // "Hesapla"
    QTabWidget* TabControl1;    // "Taksit Yapılandırma"
    grid::Grid* Sg1;            // the preview, one row per note, each with its amount in words
    QPushButton* ButTahsilat;   // "Şimdi Onay Yap"
    QPushButton* PushButton1;   // "Vazgec"

    Source source_;
    // The tracking number of the series' first note, proposed at each activation (the window's
    // hidden box TxtTakip_Numarasi).
    std::int64_t firstTracking_ = 0;
    std::vector<notes::Note> series_; // the series computed, as the preview shows it
};

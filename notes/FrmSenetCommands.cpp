// The note form's commands: the debtor card (new, save, search), the notes and collections of the
// selected debtor, the two tool bars with their exports, the numbering settings and the print and
// report buttons. Every change of notes or collections ends by refilling the grids it touched.

#include "notes/FormActivation.h"
#include "notes/FrmClmSet.h"
#include "notes/FrmSenet.h"
#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "notes/MainStore.h"
#include "notes/MdlRapor.h"
#include "notes/Messages.h"
#include "notes/NoteGrids.h"
#include "notes/Numbers.h"
#include "notes/store/NoteStore.h"
#include "notes/store/StoreErrors.h"
#include "notes/Today.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

// What the note store says about a card that is not stored, also when no card is selected at all.
const QString NoDebtor = notes::DebtorNotStored().message();
const QString NoNote = QStringLiteral("Listede seçili bir senet bulunmuyor.");
const QString NoCollection = QStringLiteral("Listede seçili bir tahsilat bulunmuyor.");

// The deletion question: OK and Cancel, no icon; true only for OK.
bool confirmDeletion(const QString& question) {
    return forms::msgBox(question, forms::Buttons::OkCancel, forms::Icon::None,
                         QStringLiteral("Silme İşlemi Yapılacak...")) == forms::Answer::Ok;
}

} // namespace

// ----------------------------------------------------------------------------------------------------
// Debtor card

void FrmSenet::Command2_Click() {
    showCard(notes::DebtorCard());
    // The next debtor key, 1 while no card is stored.
    debtor_ = notes::MainNoteStore().nextDebtorKey();
    refillGrids(true, true);
}

void FrmSenet::Command3_Click() {
    const auto key = selectedDebtor();
    if (!key)
        return;
    if (!notes::MainNoteStore().saveDebtorCard(shownCard()))
        return; // no borrower's name: nothing to store
    // The first debtors again; the saved debtor's row is the current one when it is listed.
    debtors_ = notes::FillFirstDebtors(*sg3);
    if (const int row = debtorRow(*key); row > 0)
        sg3->setCurrentRow(row);
}

void FrmSenet::Command5_Click() {
    debtors_ = notes::DebtorList(); // let go before the search fetches
    debtors_ = notes::SearchDebtors(*sg3, Ara_Adi->text(), Ara_TC->text(), Ara_Ozel_Kod->text());
    Ara_Adi->clear();
    Ara_TC->clear();
    Ara_Ozel_Kod->clear();
    if (const auto key = selectedDebtor()) {
        if (const int row = debtorRow(*key); row > 0)
            sg3->setCurrentRow(row);
    }
}

void FrmSenet::ShowSearch(bool show) {
    // The grid keeps its width; the next resize of the window fits it again.
    sg3->move(forms::twipsToPixelsX(show ? 7680 : 3720), sg3->y());
    SSPanel1->setVisible(show);
    if (show)
        SSPanel1->raise();
    Command1->move(sg3->x() + sg3->width() - Command1->width() - 4, sg3->y() + 1);
}

// ----------------------------------------------------------------------------------------------------
// Notes

void FrmSenet::Command14_Click() {
    const auto note = selectedNote();
    if (!note) {
        notes::Warn(NoNote);
        return;
    }
    if (!selectedDebtor() || !shownCard().hasBorrower()) {
        notes::Warn(NoDebtor);
        return;
    }
    if (note->paid)
        return; // paid already

    // The collection window stores the collection and the note's paid mark together; closed without
    // saving, the note stays unpaid.
    enterCollection(NoteToPay{note->key, note->note.amount, note->note.currency});
}

void FrmSenet::openSeriesDialog() {
    FrmSenetEkle& dialog = forms::shared<FrmSenetEkle>();
    dialog.setSource({selectedDebtor(),
                      TXTIL->text(),
                      TXTALACAKLI->text(),
                      {Com1->currentText(), Com2->currentText(), Com3->currentText(), Com4->currentText()}});
    const QMetaObject::Connection stored = connect(&dialog, &FrmSenetEkle::seriesStored, this, [this] {
        refreshAfterStore(QStringLiteral("Senetler kaydedildi, ancak senet listesi yenilenemedi."), true,
                          false);
    });
    notes::showModal(&dialog);
    disconnect(stored);
}

void FrmSenet::enterCollection(const std::optional<NoteToPay>& note) {
    FrmTahsilat& dialog = forms::shared<FrmTahsilat>();
    dialog.setDebtor(selectedDebtor());
    if (note)
        dialog.payNote(note->key, note->amount, note->currency);
    const QMetaObject::Connection saved = connect(
        &dialog, &FrmTahsilat::collectionSaved, this,
        [this, paysNote = note.has_value()](std::int64_t, std::int64_t number) {
            // The settings' collection number counts the numbers given.
            if (notes::WholeNumber(TxtTahsilat_No->text()).value_or(0) < number)
                TxtTahsilat_No->setText(QString::number(number));
            refreshAfterStore(QStringLiteral("Tahsilat kaydedildi, ancak liste yenilenemedi."), paysNote,
                              true);
        });
    notes::showModal(&dialog);
    disconnect(saved);
}

void FrmSenet::refreshAfterStore(const QString& stored, bool noteGrids, bool collectionGrid) {
    // Lists that cannot be refreshed now are tried again at the form's next activation.
    staleNoteGrids_ = staleNoteGrids_ || noteGrids;
    staleCollectionGrid_ = staleCollectionGrid_ || collectionGrid;
    try {
        refreshStaleGrids();
    } catch (const std::exception& e) {
        notes::ShowFailure(stored, e);
    }
}

void FrmSenet::refreshStaleGrids() {
    if (!staleNoteGrids_ && !staleCollectionGrid_)
        return;
    refillGrids(staleNoteGrids_, staleCollectionGrid_);
    staleNoteGrids_ = false;
    staleCollectionGrid_ = false;
}

void FrmSenet::Command16_Click() {
    const auto note = selectedNote();
    if (!note) {
        notes::Warn(NoNote);
        return;
    }
    // An unpaid note has no collection to cancel; its old collection number may belong to a newer
    // collection by now.
    if (!note->paid) {
        notes::Warn(notes::NoteNotPaid().message());
        return;
    }
    if (!confirmDeletion(QStringLiteral("Seçili Tahsilat Kayıdını Silmek İstiyormusunuz ? ")))
        return;
    const notes::CancelOutcome outcome = notes::MainNoteStore().cancelCollection(note->key);
    refillGrids(true, true);
    // A collection that is not the note's alone stays for the notes that name it.
    const QString number = note->collectionNumber ? QString::number(*note->collectionNumber) : QString();
    if (outcome == notes::CancelOutcome::CollectionKept)
        notes::Warn(
            QStringLiteral("Senet ödenmedi olarak işaretlendi. %1 numaralı tahsilat başka senetlere de "
                           "ait olduğu için silinmedi.")
                .arg(number));
    else if (outcome == notes::CancelOutcome::OneOfSeveralDeleted)
        notes::Warn(QStringLiteral("Bu borçlunun %1 numaralı birden fazla tahsilatı var; yalnızca seçili "
                                   "senedin tahsilatı silindi.")
                        .arg(number));
}

void FrmSenet::Command17_Click() {
    const auto note = selectedNote();
    if (!note) {
        notes::Warn(NoNote);
        return;
    }
    if (!confirmDeletion(QStringLiteral("Seçili Kayıdı Silmek İstiyormusunuz ? ")))
        return;
    notes::MainNoteStore().deleteNote(note->key);
    refillGrids(true, false);
}

void FrmSenet::Command18_Click() {
    const auto debtor = selectedDebtor();
    if (!selectedNote() || !debtor) {
        notes::Warn(NoNote);
        return;
    }
    if (!confirmDeletion(QStringLiteral("Tüm Senet Kayıdı Silmek İstiyormusunuz ? ")))
        return;
    notes::MainNoteStore().deleteNotesOf(*debtor);
    refillGrids(true, false);
}

// ----------------------------------------------------------------------------------------------------
// Collections

void FrmSenet::Command19_Click() {
    const auto collection = selectedCollection();
    if (!collection) {
        notes::Warn(NoCollection);
        return;
    }
    if (!confirmDeletion(QStringLiteral("Seçili Tahsilat Kayıdını Silmek İstiyormusunuz ? ")))
        return;
    notes::MainNoteStore().deleteCollection(collection->debtor, collection->id);
    refillGrids(true, true);
}

void FrmSenet::ToolBar21_ButtonClick(const QString& tool) {
    if (tool == u"YKE") {
        if (!shownCard().hasBorrower() || !selectedDebtor()) {
            notes::Warn(NoDebtor);
            return;
        }
        try {
            enterCollection(std::nullopt);
        } catch (const std::exception&) {
            notes::Warn(NoDebtor);
        }
    } else if (tool == u"Sutun") {
        ShowColumnSettings(objectName(), Sg2);
    } else if (tool == u"Tool0" || tool == u"Tool1" || tool == u"Tool2") {
        exportGrid(Sg2, tool);
    } else if (tool == u"Yazdir") {
        printCurrentReceipt();
    }
}

void FrmSenet::ToolBar22_ButtonClick(const QString& tool) {
    if (tool == u"YKE")
        openSeriesDialog();
    else if (tool == u"Sutun")
        ShowColumnSettings(objectName(), Sg1);
    else if (tool == u"Tool0" || tool == u"Tool1" || tool == u"Tool2")
        exportGrid(Sg1, tool);
    // "Odendi" and "Odenmedi" have no action.
}

void FrmSenet::exportGrid(grid::Grid* target, const QString& tool) {
    struct Export {
        const char* tool;
        const char* filter;
        int format;
    };
    static constexpr Export exports[] = {
        {"Tool0", "Microsoft Excel Document (*.xls)|*.xls", 3},
        {"Tool1", "Microsoft Excel Document (*.XML)|*.XML", 1},
        {"Tool2", "Text Document (*.txt)|*.txt", 2},
    };
    const Export* e = nullptr;
    for (const Export& candidate : exports) {
        if (tool == QLatin1String(candidate.tool))
            e = &candidate;
    }
    if (!e)
        return;
    // The dialog's filter "description|pattern" shows as "description"; a name typed without an
    // extension gets the pattern's. The file name stays from the last export.
    const QString filter = QString::fromLatin1(e->filter).section(u'|', 0, 0);
    QFileDialog Dlg(this, QString(), QString(), filter);
    Dlg.setObjectName(QStringLiteral("Dlg"));
    Dlg.setAcceptMode(QFileDialog::AcceptSave);
    Dlg.setFileMode(QFileDialog::AnyFile);
    Dlg.setDefaultSuffix(QString::fromLatin1(e->filter).section(u'|', 1).section(u'.', 1));
    if (!dlgFileName_.isEmpty())
        Dlg.selectFile(dlgFileName_);
    if (Dlg.exec() != QDialog::Accepted)
        return; // cancelled: nothing is written
    const QStringList chosen = Dlg.selectedFiles();
    dlgFileName_ = chosen.isEmpty() ? QString() : chosen.first();
    if (dlgFileName_.trimmed().isEmpty()) {
        notes::Warn(QStringLiteral("Dosya Adını Giriniz."));
        return;
    }
    target->exportTo(dlgFileName_, e->format, grid::ExportHeadings | grid::ExportVisibleColumnsOnly);
}

// ----------------------------------------------------------------------------------------------------
// Settings

void FrmSenet::Command11_Click() {
    const auto tracking = notes::RequireWholeNumber(TxtTakip_No, QStringLiteral("Senet takip numarası"));
    const auto collection =
        tracking ? notes::RequireWholeNumber(TxtTahsilat_No, QStringLiteral("Tahsilat numarası"))
                 : std::nullopt;
    if (!collection)
        return;
    notes::MainNoteStore().saveSettings({SettingsKey, *tracking, *collection});
}

// ----------------------------------------------------------------------------------------------------
// Printing

void FrmSenet::printCurrentReceipt() {
    const auto collection = selectedCollection();
    if (!collection) {
        notes::Warn(NoCollection);
        return;
    }
    notes::RunReport(QStringLiteral("Tahsilat_Makbuzu"), notes::ReceiptStatement(collection->id));
}

void FrmSenet::PrintButton_Click(const QString& name) {
    const int paid = PrintedPaidState;
    if (name == u"Bakiye_Listesi") {
        notes::RunReport(name, notes::BalanceStatement());
        return;
    }
    if (name == u"Vadesi_Gelenler") {
        // The notes due by today.
        notes::RunReport(name, notes::DueStatement(notes::Today(), paid));
        return;
    }
    if (name == u"Tahsilat_Makbuzu") {
        printCurrentReceipt();
        return;
    }
    // The remaining reports are those of the selected debtor.
    const auto debtor = selectedDebtor();
    if (!debtor) {
        notes::Warn(NoDebtor);
        return;
    }
    if (name == u"ihtarname") {
        notes::RunReport(name, notes::WarningStatement(*debtor, paid));
    } else if (name == u"Tahsilat_Analiz") {
        notes::RunReport(name, notes::AnalysisStatement(*debtor));
    } else {
        if (name == u"Sozlesme1" || name == u"Sozlesme2") {
            // The totals of the notes the contract prints, as of now, in words, one for each
            // currency; the store keeps them for the contract's template.
            notes::MainNoteStore().fillContractWords(*debtor, paid);
            notes::RunReport(name, notes::ContractStatement(*debtor, paid));
            return;
        }
        notes::RunReport(name, notes::NoteStatement(*debtor, paid));
    }
}

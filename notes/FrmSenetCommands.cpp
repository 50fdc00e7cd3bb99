// The note form's commands: the debtor card (new, save, search), the notes and collections of the
// selected debtor, the two tool bars with their exports, the numbering settings and the print and
// report buttons. Every change of notes or collections ends by refilling the grids it touched.

#include "app/Module1.h"
#include "notes/AmountInWords.h"
#include "notes/CurrencyEdit.h"
#include "notes/FormActivation.h"
#include "notes/FrmClmSet.h"
#include "notes/FrmSenet.h"
#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "notes/MdlRapor.h"
#include "notes/MdlSenet.h"
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString NoDebtor = QStringLiteral(" Öncelikle Kişi Kartı Seçiniz");
const QString NoNote = QStringLiteral("Listede seçili bir senet bulunmuyor.");
const QString NoCollection = QStringLiteral("Listede seçili bir tahsilat bulunmuyor.");
const QString NoteNotPaid = QStringLiteral("Seçili senetin tahsilatı bulunmuyor.");

// The deletion question: OK and Cancel, no icon; true only for OK.
bool confirmDeletion(const QString& question) {
    return forms::msgBox(question, forms::Buttons::OkCancel, forms::Icon::None,
                         QStringLiteral("Silme İşlemi Yapılacak...")) == forms::Answer::Ok;
}

db::Value number(std::int64_t n) {
    return db::Value(static_cast<long long>(n));
}

// A box's text as the value of a whole-number column: the number, or the text itself, which the
// column then refuses with a clear error.
db::Value wholeNumberOf(const QString& text) {
    if (const auto n = notes::WholeNumber(text))
        return number(*n);
    return text;
}

// The note in the current row of the notes grid, as the commands name it.
struct NoteRow {
    db::Value rowKey;           // the stored row's identity
    db::Value debtor;           // GENEL_ID
    db::Value id;               // ID
    db::Value tracking;         // TAKIP_NO
    db::Money amount;           // TUTAR
    bool paid = false;          // ODEME_DURUM
    db::Value collectionNumber; // TAHSILAT_NO
};

std::optional<NoteRow> currentNote(const grid::Grid& notesGrid) {
    const int r = notesGrid.currentRow();
    if (r == 0)
        return std::nullopt;
    NoteRow n;
    n.rowKey = notesGrid.rowKey(r);
    n.debtor = notesGrid.cell(r, 1);
    n.id = notesGrid.cell(r, 2);
    n.tracking = notesGrid.cell(r, 3);
    n.amount = notesGrid.cell(r, 7).toMoney();
    n.paid = grid::GridModel::truthOf(notesGrid.cell(r, 9));
    n.collectionNumber = notesGrid.cell(r, 10);
    return n;
}

// The stored note of a grid row.
notes::NoteKey keyOf(const NoteRow& note) {
    return {note.rowKey, note.debtor};
}

} // namespace

// ----------------------------------------------------------------------------------------------------
// Debtor card

void FrmSenet::Command2_Click() {
    for (QLineEdit* b : cardBoxes())
        b->clear();
    Senet_TxtBil_Kod->setText(QStringLiteral("0"));
    notes::ProposeNextKey(Senet_TxtBil_Kod, QStringLiteral("TBLSENETKIMLIK"), QStringLiteral("ID"));
    refillNoteGrids();
    refillCollectionGrid();
}

void FrmSenet::Command3_Click() {
    const auto key = selectedDebtor();
    if (!key || B_ADI->text().isEmpty())
        return;
    {
        db::Recordset card = MainConnection().openForUpdate(QStringLiteral("TBLSENETKIMLIK"),
                                                            QStringLiteral("ID = ?"), {number(*key)});
        if (card.isEmpty()) {
            card.addNew();
            card.setValue(u"ID", number(*key));
        }
        card.setValue(u"ID", number(*key));
        const std::pair<const char16_t*, QLineEdit*> fields[] = {
            {u"B_ADI", B_ADI},
            {u"B_ADRES", B_ADRES},
            {u"B_ADRES_DEVAMI", B_ADRES_DEVAMI},
            {u"B_EK_BILGI", B_EK_BILGI},
            {u"B_OZEL_KOD", B_OZEL_KOD},
            {u"B_TC", B_TC},
            {u"B_TEL1", B_TEL1},
            {u"B_TEL2", B_TEL2},
            {u"B_VERGI_DAIRESI", B_VERGI_DAIRESI},
            {u"B_VERGI_NO", B_VERGI_NO},
            {u"K_ADI", K_ADI},
            {u"K_ADRES", K_ADRES},
            {u"K_ADRES_DEVAMI", K_ADRES_DEVAMI},
            {u"K_TC", K_TC},
            {u"K_TEL1", K_TEL1},
            {u"K_TEL2", K_TEL2},
            {u"K_VERGI_DAIRESI", K_VERGI_DAIRESI},
            {u"K_VERGI_NO", K_VERGI_NO},
            {u"K1_ADI", K1_ADI},
            {u"K1_ADRES", K1_ADRES},
            {u"K1_ADRES_DEVAMI", K1_ADRES_DEVAMI},
            {u"K1_TC", K1_TC},
            {u"K1_TEL1", K1_TEL1},
            {u"K1_TEL2", K1_TEL2},
            {u"K1_VERGI_DAIRESI", K1_VERGI_DAIRESI},
            {u"K1_VERGI_NO", K1_VERGI_NO},
        };
        for (const auto& [column, b] : fields)
            card.setValue(QStringView(column), b->text());
        card.update();
    }
    // The first debtors again; the saved debtor's row is the current one when it is listed.
    notes::FillFirstDebtors(*sg3);
    if (const int row = debtorRow(*key); row > 0)
        sg3->setCurrentRow(row);
}

void FrmSenet::Command5_Click() {
    notes::SearchDebtors(*sg3, Ara_Adi->text(), Ara_TC->text(), Ara_Ozel_Kod->text());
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
// Panels

void FrmSenet::Command7_Click() {
    SSPanel2->hide();
    TxtTakip_Numarasi->setText(TxtTakip_No->text());
    Senetler_TxtBil_Kod->setText(QStringLiteral("0"));
}

void FrmSenet::Command9_Click() {
    SSPanel3->hide();
    TxtTutar->setValue(db::Money());
    TxtTahsilat_Numarasi->setText(TxtTahsilat_No->text());
    Odenen_TxtBil_Kod->setText(QStringLiteral("0"));
}

void FrmSenet::Command8_Click() {
    const auto debtor = selectedDebtor();
    if (!debtor) {
        warn(NoDebtor);
        return;
    }
    if (!Senetler_Tutar->confirmAmount())
        return;
    {
        db::Recordset note = MainConnection().openForUpdate(
            QStringLiteral("TBLSENETLER"), QStringLiteral("GENEL_ID = ? AND ID = ?"),
            {number(*debtor), wholeNumberOf(Senetler_TxtBil_Kod->text())});
        if (note.isEmpty()) {
            note.addNew();
            note.setValue(u"ID", wholeNumberOf(Senetler_TxtBil_Kod->text()));
        }
        note.setValue(u"GENEL_ID", number(*debtor));
        note.setValue(u"ID", wholeNumberOf(Senetler_TxtBil_Kod->text()));
        note.setValue(u"DUZENLEME_THR", DUZENLEME_THR->date());
        note.setValue(u"SENET_THR", Seneler_Thr->date());
        note.setValue(u"VEDE_THR", Senetler_Vade_Thr->date());
        note.setValue(u"TUTAR", Senetler_Tutar->value());
        note.setValue(u"Senet_No", wholeNumberOf(TxtSENET_SIRA->text()));
        note.setValue(u"Com1", Com1->currentText());
        note.setValue(u"ALACAKLI", TXTALACAKLI->text());
        note.setValue(u"Com2", Com2->currentText());
        note.setValue(u"TUTAR_YAZILI", TxtYaz1->text());
        note.setValue(u"Com3", Com3->currentText());
        note.setValue(u"Com4", Com4->currentText());
        note.setValue(u"IL", TXTIL->text());
        note.setValue(u"TAKIP_NO", wholeNumberOf(TxtTakip_Numarasi->text()));
        note.setValue(u"PARA_BIRIMI", TxtSenetler_para_birim->text());
        note.setValue(u"Not", TxtSenetler_Not->text());
        note.setValue(u"ODEME_DURUM", QStringLiteral("0"));
        note.update();
    }
    refillNoteGrids();
}

void FrmSenet::Command10_Click() {
    const auto debtor = selectedDebtor();
    if (!debtor) {
        warn(NoDebtor);
        return;
    }
    if (!TxtTutar->confirmAmount())
        return;
    const db::Value key = wholeNumberOf(Odenen_TxtBil_Kod->text());
    {
        db::Recordset row = MainConnection().openForUpdate(QStringLiteral("TBLSENET_ODENEN"),
                                                           QStringLiteral("ID = ?"), {key});
        if (row.isEmpty())
            row.addNew();
        row.setValue(u"ID", key);
        row.setValue(u"TASILAT_NO", wholeNumberOf(TxtTahsilat_Numarasi->text()));
        row.setValue(u"PARA_BIRIMI", Txt7->text());
        row.setValue(u"ODEME_TARIH", DateTimePicker1->date());
        row.setValue(u"Not", TxtTahsil_Not->text());
        row.setValue(u"TUTAR", TxtTutar->value());
        row.setValue(u"GENEL_ID", number(*debtor));
        row.setValue(u"TUTARYAZILI", TxtYaz3->text());
        row.update();
    }
    refillCollectionGrid();
    SSPanel3->hide();
    if (ChcYazdir->isChecked()) {
        if (const auto collection = notes::WholeNumber(Odenen_TxtBil_Kod->text()))
            printCollectionReceipt(*collection);
    }
}

// ----------------------------------------------------------------------------------------------------
// Notes

void FrmSenet::Command14_Click() {
    const auto note = currentNote(*Sg1);
    if (!note) {
        warn(NoNote);
        return;
    }
    if (!selectedDebtor() || B_ADI->text().isEmpty()) {
        warn(NoDebtor);
        return;
    }
    if (note->paid)
        return; // paid already

    // The note's amount is written into the collection window, which the write loads; the window
    // stores the collection and the note's paid mark together and tells which collection it saved.
    FrmTahsilat& dialog = forms::shared<FrmTahsilat>();
    dialog.TxtTutar->setValue(note->amount);
    dialog.payNote(keyOf(*note));
    std::optional<std::int64_t> savedNumber;
    const QMetaObject::Connection saved = connect(
        &dialog, &FrmTahsilat::collectionSaved, this,
        [&savedNumber](std::int64_t, std::int64_t collectionNumber) { savedNumber = collectionNumber; });
    notes::showModal(&dialog);
    disconnect(saved);
    // Closed without saving, the note stays unpaid; saved, the window has refilled the grids.
    if (savedNumber)
        TxtTahsilat_Numarasi->setText(QString::number(*savedNumber));
}

void FrmSenet::Command15_Click() {
    notes::showModal(&forms::shared<FrmSenetEkle>());
}

void FrmSenet::Command16_Click() {
    const auto note = currentNote(*Sg1);
    if (!note) {
        warn(NoNote);
        return;
    }
    // An unpaid note has no collection to cancel; its old collection number may belong to a newer
    // collection by now.
    if (!note->paid) {
        warn(NoteNotPaid);
        return;
    }
    if (!confirmDeletion(QStringLiteral("Seçili Tahsilat Kayıdını Silmek İstiyormusunuz ? ")))
        return;
    {
        db::Connection& c = MainConnection();
        db::Transaction tx(c);
        c.execute(QStringLiteral("DELETE FROM TBLSENET_ODENEN WHERE GENEL_ID = ? AND TASILAT_NO = ?"),
                  {note->debtor, note->collectionNumber});
        if (selectedDebtor() && !B_ADI->text().isEmpty()) {
            db::Recordset row = notes::OpenNote(keyOf(*note));
            if (!row.isEmpty()) {
                row.setValue(u"ODEME_DURUM", QStringLiteral("0"));
                row.setValue(u"Not", QStringLiteral("Tahsilat Silindi"));
                row.update();
            }
        }
        tx.commit();
    }
    refillNoteGrids();
    refillCollectionGrid();
}

void FrmSenet::Command17_Click() {
    const auto note = currentNote(*Sg1);
    if (!note) {
        warn(NoNote);
        return;
    }
    if (!confirmDeletion(QStringLiteral("Seçili Kayıdı Silmek İstiyormusunuz ? ")))
        return;
    MainConnection().execute(QStringLiteral("DELETE FROM TBLSENETLER WHERE rowid = ? AND GENEL_ID = ?"),
                             {note->rowKey, note->debtor});
    refillNoteGrids();
}

void FrmSenet::Command18_Click() {
    const auto debtor = selectedDebtor();
    if (Sg1->currentRow() == 0 || !debtor) {
        warn(NoNote);
        return;
    }
    if (!confirmDeletion(QStringLiteral("Tüm Senet Kayıdı Silmek İstiyormusunuz ? ")))
        return;
    MainConnection().execute(QStringLiteral("DELETE FROM TBLSENETLER WHERE GENEL_ID = ?"), {number(*debtor)});
    refillNoteGrids();
}

// ----------------------------------------------------------------------------------------------------
// Collections

void FrmSenet::Command19_Click() {
    const int r = Sg2->currentRow();
    if (r == 0) {
        warn(NoCollection);
        return;
    }
    const db::Value debtor = Sg2->cell(r, 1);
    const db::Value id = Sg2->cell(r, 2);
    if (!confirmDeletion(QStringLiteral("Seçili Tahsilat Kayıdını Silmek İstiyormusunuz ? ")))
        return;
    MainConnection().execute(QStringLiteral("DELETE FROM TBLSENET_ODENEN WHERE GENEL_ID = ? AND ID = ?"),
                             {debtor, id});
    refillNoteGrids();
    refillCollectionGrid();
}

void FrmSenet::ToolBar21_ButtonClick(const QString& tool) {
    if (tool == u"YKE") {
        if (B_ADI->text().isEmpty() || !selectedDebtor()) {
            warn(NoDebtor);
            return;
        }
        try {
            notes::showModal(&forms::shared<FrmTahsilat>());
            // The collection panel is made ready for the next collection.
            notes::ProposeNextKey(Odenen_TxtBil_Kod, QStringLiteral("TBLSENET_ODENEN"), QStringLiteral("ID"));
            notes::ProposeNextKey(TxtTahsilat_Numarasi, QStringLiteral("TBLSENET_ODENEN"),
                                  QStringLiteral("TASILAT_NO"));
            DateTimePicker1->setDate(notes::Today());
            TxtTahsil_Not->clear();
            TxtTutar->setValueText(QStringLiteral("0,00"));
        } catch (const std::exception&) {
            warn(NoDebtor);
        }
    } else if (tool == u"Sutun") {
        ShowColumnSettings(objectName(), Sg2);
    } else if (tool == u"Tool0" || tool == u"Tool1" || tool == u"Tool2") {
        exportGrid(Sg2, tool);
    } else if (tool == u"Yazdir") {
        // The receipt of the collection in the current row of the collections grid.
        const int r = Sg2->currentRow();
        const auto collection = r > 0 ? notes::WholeNumber(Sg2->cellText(r, 2)) : std::nullopt;
        if (!collection) {
            warn(NoCollection);
            return;
        }
        printCollectionReceipt(*collection);
    }
}

void FrmSenet::ToolBar22_ButtonClick(const QString& tool) {
    if (tool == u"YKE")
        notes::showModal(&forms::shared<FrmSenetEkle>());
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
    // The dialog's filter "description|pattern" shows as "description"; the file name stays from the
    // last export.
    const QString filter = QString::fromLatin1(e->filter).section(u'|', 0, 0);
    QFileDialog Dlg(this, QString(), QString(), filter);
    Dlg.setObjectName(QStringLiteral("Dlg"));
    Dlg.setAcceptMode(QFileDialog::AcceptSave);
    Dlg.setFileMode(QFileDialog::AnyFile);
    if (!dlgFileName_.isEmpty())
        Dlg.selectFile(dlgFileName_);
    if (Dlg.exec() != QDialog::Accepted)
        return; // cancelled: nothing is written
    const QStringList chosen = Dlg.selectedFiles();
    dlgFileName_ = chosen.isEmpty() ? QString() : chosen.first();
    if (dlgFileName_.trimmed().isEmpty()) {
        warn(QStringLiteral("Dosya Adını Giriniz."));
        return;
    }
    target->exportTo(dlgFileName_, e->format, grid::ExportHeadings | grid::ExportVisibleColumnsOnly);
}

// ----------------------------------------------------------------------------------------------------
// Settings

void FrmSenet::Command11_Click() {
    const db::Value key = wholeNumberOf(Senet_Ayar_TxtBil_Kod->text());
    db::Recordset row =
        MainConnection().openForUpdate(QStringLiteral("TBLSENET_AYAR"), QStringLiteral("ID = ?"), {key});
    if (row.isEmpty())
        row.addNew();
    row.setValue(u"ID", key);
    row.setValue(u"TAKIP_NO", wholeNumberOf(TxtTakip_No->text()));
    row.setValue(u"TAHSILAT_NO", wholeNumberOf(TxtTahsilat_No->text()));
    row.update();
}

// ----------------------------------------------------------------------------------------------------
// Printing

void FrmSenet::runReport(const QString& name, const QString& sql) {
    notes::RunReport(name, sql, Text4->text(), Text5->text(), Text6->text(), Text7->text());
}

void FrmSenet::printCollectionReceipt(std::int64_t collection) {
    runReport(QStringLiteral("Tahsilat_Makbuzu"), notes::ReceiptStatement(collection));
}

QString FrmSenet::contractWords() {
    // The unpaid total of the debtor being printed, as of now, in words.
    const db::Value total = MainConnection().scalar(
        QStringLiteral("SELECT Sum(TUTAR) FROM TBLSENETLER WHERE GENEL_ID = ? AND ODEME_DURUM = 0"),
        {number(*selectedDebtor())});
    TxtOdenGerek2->setValue(total.isNull() ? db::Money() : total.toMoney());
    writeWords(TxtOdenGerek2, TxtYaz2, QStringLiteral(" "), QStringLiteral(" "));
    return TxtYaz2->text();
}

void FrmSenet::PrintButton_Click(const QString& name) {
    const int paid = notes::WholeNumber(ODEMEDURUMU->text()).value_or(0) == 1 ? 1 : 0;
    if (name == u"Bakiye_Listesi") {
        runReport(name, notes::BalanceStatement());
        return;
    }
    if (name == u"Vadesi_Gelenler") {
        Seneler_Thr->setDate(notes::Today());
        runReport(name, notes::DueStatement(Seneler_Thr->date(), paid));
        return;
    }
    if (name == u"Tahsilat_Makbuzu") {
        const int r = Sg2->currentRow();
        const auto collection = r > 0 ? notes::WholeNumber(Sg2->cellText(r, 2)) : std::nullopt;
        if (!collection) {
            warn(NoCollection);
            return;
        }
        printCollectionReceipt(*collection);
        return;
    }
    // The remaining reports are those of the selected debtor.
    const auto debtor = selectedDebtor();
    if (!debtor) {
        warn(NoDebtor);
        return;
    }
    if (name == u"ihtarname") {
        runReport(name, notes::WarningStatement(*debtor, paid));
    } else if (name == u"Tahsilat_Analiz") {
        runReport(name, notes::AnalysisStatement(*debtor));
    } else {
        if (name == u"Sozlesme1" || name == u"Sozlesme2") {
            const QString words = contractWords();
            db::Recordset row =
                MainConnection().openForUpdate(QStringLiteral("TBLTUTARYAZILI"), QStringLiteral("ID = 1"));
            if (row.isEmpty()) {
                row.addNew();
                row.setValue(u"ID", QStringLiteral("1"));
            }
            row.setValue(u"TUTARYAZILI", words);
            row.update();
            runReport(name, notes::ContractStatement(*debtor, paid));
            return;
        }
        runReport(name, notes::NoteStatement(*debtor, paid));
    }
}

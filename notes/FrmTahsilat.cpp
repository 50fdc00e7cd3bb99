/*
 * Builds the payment dialog, fills it with proposals and turns its boxes into one stored
 * collection. formLoad() fetches the key and number, and setDebtor() and payNote() then leave the
 * debtor and the paid note in members until Command10_Click() reads them together with the boxes.
 * payNote() has to follow formLoad(), which sets the amount back to zero. Saving, cancelling,
 * Escape and the window's close button all end in forms::unload().
 */
#include "notes/FrmTahsilat.h"

#include "notes/CurrencyEdit.h"
#include "notes/DialogLook.h"
#include "notes/MainStore.h"
#include "notes/MdlRapor.h"
#include "notes/Messages.h"
#include "notes/Numbers.h"
#include "notes/store/Currency.h"
#include "notes/store/StoreErrors.h"
#include "notes/Today.h"
#include "platform/forms/DateBoxKeys.h"
#include "platform/forms/EnterPressesButton.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

FrmTahsilat::FrmTahsilat() : QDialog(nullptr) {
    setObjectName(QStringLiteral("FrmTahsilat"));
    setWindowTitle(QStringLiteral("Tahsilat"));
    setFont(notes::tahoma());
    // Client area 3960 x 3765 twips, with room for the header band.
    setFixedSize(forms::twipsToPixelsX(3960) + 60, forms::twipsToPixelsY(3765) + 36);

    const notes::DialogHeader header = notes::addDialogHeader(this, 58);
    header.title->setGeometry(8, 4, 200, 18);
    header.line->setWordWrap(true);
    header.line->setGeometry(12, 22, width() - 20, 32);

    auto label = [this](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, y + 2, w, 18);
        return l;
    };
    // width() is already final here because setFixedSize() ran first. At 15 twips to a pixel the
    // window is 264 + 60 = 324 wide, which leaves the boxes 324 - 96 - 10 = 218.
    const int lx = 10, bx = 96, bw = width() - bx - 10;
    int y = 68;
    label(QStringLiteral("Tahsilat No"), lx, y, 84);
    TxtTahsilat_Numarasi = new QLineEdit(this);
    TxtTahsilat_Numarasi->setObjectName(QStringLiteral("TxtTahsilat_Numarasi"));
    TxtTahsilat_Numarasi->setGeometry(bx, y, bw, 22);
    y += 28;
    label(QStringLiteral("Tarih"), lx, y, 84);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    forms::makeDateBox(DateTimePicker1);
    DateTimePicker1->setGeometry(bx, y, bw, 22);
    y += 28;
    label(QStringLiteral("Para Birimi"), lx, y, 84);
    Txt7 = new QLineEdit(QStringLiteral("TL"), this);
    Txt7->setObjectName(QStringLiteral("Txt7"));
    Txt7->setGeometry(bx, y, bw, 22);
    y += 28;
    label(QStringLiteral("Tutar"), lx, y, 84);
    TxtTutar = new notes::CurrencyEdit(this);
    TxtTutar->setObjectName(QStringLiteral("TxtTutar"));
    TxtTutar->setGeometry(bx, y, bw, 22);
    y += 28;
    // The remark's caption line holds the receipt box at its right end.
    label(QStringLiteral("Not"), lx, y, 84);
    ChcYazdir = new QCheckBox(QStringLiteral("Makbuzu Yazdır"), this);
    ChcYazdir->setObjectName(QStringLiteral("ChcYazdir"));
    ChcYazdir->setLayoutDirection(Qt::RightToLeft);
    ChcYazdir->setGeometry(width() - 130, y, 120, 22);
    ChcYazdir->setChecked(true);
    y += 24;
    TxtTahsilat_Not = new QPlainTextEdit(this);
    TxtTahsilat_Not->setObjectName(QStringLiteral("TxtTahsilat_Not"));
    TxtTahsilat_Not->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Otherwise Tab would type a tab character into the remark instead of moving on.
    TxtTahsilat_Not->setTabChangesFocus(true);
    // The remark takes the height left over: with a window 251 + 36 = 287 high and y at 204, that
    // is 287 - 204 - 44 = 39, ending 8 pixels above the buttons.
    TxtTahsilat_Not->setGeometry(lx, y, width() - 2 * lx, height() - y - 44);
    Command10 = new QPushButton(QStringLiteral("Kaydet"), this);
    Command10->setObjectName(QStringLiteral("Command10"));
    // Push buttons in a QDialog are auto-default, so Enter in a line edit could otherwise press
    // this one and store the collection early.
    Command10->setAutoDefault(false);
    Command10->setGeometry(width() - 180, height() - 36, 82, 28);
    Command9 = new QPushButton(QStringLiteral("İptal"), this);
    Command9->setObjectName(QStringLiteral("Command9"));
    Command9->setAutoDefault(false);
    Command9->setGeometry(width() - 92, height() - 36, 82, 28);

    // An exception must not escape into Qt's event loop, so whatever Command10_Click() does not
    // handle itself ends in a message here.
    connect(Command10, &QPushButton::clicked, this, [this] {
        try {
            Command10_Click();
        } catch (const std::exception& e) {
            notes::ShowFailure(QStringLiteral("Tahsilat kaydedilemedi."), e);
        }
    });
    connect(Command9, &QPushButton::clicked, this, [this] { forms::unload(this); });
    TxtTutar->allowLeavingTo(Command9);
    forms::pressFocusedButtonWithEnter(this);
}

void FrmTahsilat::formLoad() {
    forms::placeOnScreen(*this, 1 / 1.44, 0.5, 1.22 / 2, 0.5);
    setWindowIcon(QApplication::windowIcon());
    notes::NoteStore store = notes::MainNoteStore();
    key_ = store.nextCollectionKey();
    TxtTahsilat_Numarasi->setText(QString::number(store.nextCollectionNumber()));
    DateTimePicker1->setDate(notes::Today());
    TxtTutar->setValueText(QStringLiteral("0,00"));
}

// Only remembers the key and fills the boxes. The user can still change both values, and saving
// takes what the boxes hold then.
void FrmTahsilat::payNote(const notes::NoteKey& note, db::Money amount, const QString& currency) {
    paidNote_ = note;
    TxtTutar->setValue(amount);
    Txt7->setText(notes::CurrencyCode(currency));
}

void FrmTahsilat::Command10_Click() {
    // RequireWholeNumber() has already warned and moved the focus when it returns nothing, so
    // leaving silently is enough.
    const auto number = notes::RequireWholeNumber(TxtTahsilat_Numarasi, QStringLiteral("Tahsilat numarası"));
    if (!number)
        return;
    if (!TxtTutar->confirmAmount())
        return;
    notes::Collection collection;
    collection.id = key_;
    collection.number = *number;
    // A missing debtor is passed on as 0 and not checked here; refusing it is left to the store.
    collection.debtor = debtor_.value_or(0);
    collection.date = DateTimePicker1->date();
    collection.currency = Txt7->text();
    collection.amount = TxtTutar->value();
    collection.remark = TxtTahsilat_Not->toPlainText();
    try {
        // With paidNote_ empty no note is marked. Each failure below returns before the signal and
        // the unload, so the entries stay in the boxes for another attempt.
        notes::MainNoteStore().storeCollection(collection, paidNote_);
    } catch (const notes::DebtorNotStored& e) {
        notes::Warn(e.message());
        return;
    } catch (const notes::CollectionNumberInUse& e) {
        notes::Warn(e.message());
        TxtTahsilat_Numarasi->setFocus();
        return;
    } catch (const std::exception& e) {
        // The wording depends on paidNote_, since only a payment for a note has to say that the
        // note is still unpaid.
        notes::ShowFailure(
            paidNote_ ? QStringLiteral("Tahsilat kaydedilemedi; tahsilat yazılmadı, senet ödenmemiş kaldı.")
                      : QStringLiteral("Tahsilat kaydedilemedi; hiçbir kayıt yazılmadı."),
            e);
        return;
    }
    // The collection stands from here on: the dialog closes whatever follows.
    emit collectionSaved(key_, *number);
    if (ChcYazdir->isChecked()) {
        // The receipt of the collection just stored; a receipt that cannot be shown leaves it stored.
        try {
            // The receipt is looked up by key_, not by the number typed. The call returns once the
            // preview is closed, so the dialog is unloaded only after that.
            notes::RunReport(QStringLiteral("Tahsilat_Makbuzu"), notes::ReceiptStatement(key_));
        } catch (const std::exception& e) {
            notes::ShowFailure(QStringLiteral("Tahsilat kaydedildi; makbuz gösterilemedi."), e);
        }
    }
    forms::unload(this);
}

// Escape arrives here. QDialog's own reject() would merely hide the window, while this unloads it
// as the cancel button does.
void FrmTahsilat::reject() {
    forms::unload(this);
}

// The base handler is not called because it would send a visible dialog through reject() as well.
void FrmTahsilat::closeEvent(QCloseEvent* event) {
    event->accept();
    forms::unload(this);
}

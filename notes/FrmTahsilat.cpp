#include "notes/FrmTahsilat.h"

#include "app/Module1.h"
#include "notes/AmountInWords.h"
#include "notes/CurrencyEdit.h"
#include "notes/DialogLook.h"
#include "notes/FrmSenet.h"
#include "notes/MdlRapor.h"
#include "notes/MdlSenet.h"
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/grid/Grid.h"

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
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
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
    TxtTahsilat_Not->setTabChangesFocus(true);
    TxtTahsilat_Not->setGeometry(lx, y, width() - 2 * lx, height() - y - 44);
    Command10 = new QPushButton(QStringLiteral("Kaydet"), this);
    Command10->setObjectName(QStringLiteral("Command10"));
    Command10->setAutoDefault(false);
    Command10->setGeometry(width() - 180, height() - 36, 82, 28);
    Command9 = new QPushButton(QStringLiteral("İptal"), this);
    Command9->setObjectName(QStringLiteral("Command9"));
    Command9->setAutoDefault(false);
    Command9->setGeometry(width() - 92, height() - 36, 82, 28);

    auto hidden = [this](const char* name, const QString& text = {}) {
        auto* b = new QLineEdit(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->hide();
        return b;
    };
    Odenen_TxtBil_Kod = hidden("Odenen_TxtBil_Kod", QStringLiteral("0"));
    TxtYaz3 = hidden("TxtYaz3");
    Text4 = hidden("Text4");
    Text5 = hidden("Text5");
    Text6 = hidden("Text6");
    Text7 = hidden("Text7");
    ODEMEDURUMU = hidden("ODEMEDURUMU", QStringLiteral("0"));

    connect(TxtTutar, &notes::CurrencyEdit::valueChanged, this, [this](db::Money amount) {
        TxtYaz3->setText(QStringLiteral("  ") + AmountInWords(amount.toDouble()) + QStringLiteral(" "));
    });
    connect(Command10, &QPushButton::clicked, this, [this] {
        try {
            Command10_Click();
        } catch (const std::exception& e) {
            notes::ShowFailure(QStringLiteral("Tahsilat kaydedilemedi."), e);
        }
    });
    connect(Command9, &QPushButton::clicked, this, [this] { forms::unload(this); });
    TxtTutar->allowLeavingTo(Command9);
}

void FrmTahsilat::formLoad() {
    forms::placeOnScreen(*this, 1 / 1.44, 0.5, 1.22 / 2, 0.5);
    setWindowIcon(QApplication::windowIcon());
    TxtTahsilat_Numarasi->setText(forms::shared<FrmSenet>().TxtTahsilat_No->text());
    notes::ProposeNextKey(Odenen_TxtBil_Kod, QStringLiteral("TBLSENET_ODENEN"), QStringLiteral("ID"));
    notes::ProposeNextKey(TxtTahsilat_Numarasi, QStringLiteral("TBLSENET_ODENEN"),
                          QStringLiteral("TASILAT_NO"));
    DateTimePicker1->setDate(notes::Today());
    TxtTutar->setValueText(QStringLiteral("0,00"));
    TxtYaz3->setText(QStringLiteral("  ") + AmountInWords(0) + QStringLiteral(" "));
}

void FrmTahsilat::Command10_Click() {
    FrmSenet& form = forms::shared<FrmSenet>();
    const auto debtor = form.selectedDebtor();
    if (!notes::IsStoredDebtor(debtor)) {
        forms::msgBox(QStringLiteral(" Öncelikle Kişi Kartı Seçiniz"), forms::Buttons::Ok,
                      forms::Icon::Information, QStringLiteral("Uyarı"));
        return;
    }
    const auto key = notes::WholeNumber(Odenen_TxtBil_Kod->text());
    const auto number = notes::WholeNumber(TxtTahsilat_Numarasi->text());
    if (!key || !number) {
        forms::msgBox(QStringLiteral("Tahsilat numarası bir sayı olmalıdır."), forms::Buttons::Ok,
                      forms::Icon::Information, QStringLiteral("Uyarı"));
        return;
    }
    if (!TxtTutar->confirmAmount())
        return;
    try {
        storeCollection(*debtor, *key, *number);
    } catch (const std::exception& e) {
        notes::ShowFailure(
            paidNote_ ? QStringLiteral("Tahsilat kaydedilemedi; tahsilat yazılmadı, senet ödenmemiş kaldı.")
                      : QStringLiteral("Tahsilat kaydedilemedi; hiçbir kayıt yazılmadı."),
            e);
        return;
    }
    emit collectionSaved(*key, *number);
    // The collection stands from here on: the dialog closes whatever follows.
    try {
        notes::FillCollectionGrid(*form.Sg2, debtor);
        if (paidNote_)
            notes::FillNoteGrids(*form.Sg1, *form.sg4, debtor);
    } catch (const std::exception& e) {
        notes::ShowFailure(QStringLiteral("Tahsilat kaydedildi, ancak liste yenilenemedi."), e);
    }
    if (ChcYazdir->isChecked()) {
        // The receipt of the collection just stored; a receipt that cannot be shown leaves it stored.
        try {
            notes::RunReport(QStringLiteral("Tahsilat_Makbuzu"), notes::ReceiptStatement(*key), Text4->text(),
                             Text5->text(), Text6->text(), Text7->text());
        } catch (const std::exception& e) {
            notes::ShowFailure(QStringLiteral("Tahsilat kaydedildi; makbuz gösterilemedi."), e);
        }
    }
    forms::unload(this);
}

void FrmTahsilat::storeCollection(std::int64_t debtor, std::int64_t key, std::int64_t number) {
    db::Connection& c = MainConnection();
    db::Transaction tx(c);
    {
        db::Recordset row = c.openForUpdate(QStringLiteral("TBLSENET_ODENEN"), QStringLiteral("ID = ?"),
                                            {static_cast<long long>(key)});
        if (row.isEmpty())
            row.addNew();
        row.setValue(u"ID", static_cast<long long>(key));
        row.setValue(u"TASILAT_NO", static_cast<long long>(number));
        row.setValue(u"PARA_BIRIMI", Txt7->text());
        row.setValue(u"ODEME_TARIH", DateTimePicker1->date());
        row.setValue(u"Not", TxtTahsilat_Not->toPlainText());
        row.setValue(u"TUTAR", TxtTutar->value());
        row.setValue(u"GENEL_ID", static_cast<long long>(debtor));
        row.setValue(u"TUTARYAZILI", TxtYaz3->text());
        row.update();
    }
    if (paidNote_)
        notes::MarkNotePaid(*paidNote_, number);
    tx.commit();
}

void FrmTahsilat::reject() {
    forms::unload(this);
}

void FrmTahsilat::closeEvent(QCloseEvent* event) {
    event->accept();
    forms::unload(this);
}

// The note form through its widgets on a real database: the debtor card and its search, a series
// of notes, a collection and its cancelling, the captions, the deletion questions, the commands on
// empty grids and the activation rules.

#include "app/FrmHata.h"
#include "notes/AmountTexts.h"
#include "notes/CurrencyEdit.h"
#include "notes/FrmClmSet.h"
#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "shell/FrmKoopTanitim.h"
#include "tests/notes/NotesFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionFrame>
#include <QTabWidget>

namespace {

using notes_test::clickRow;
using notes_test::retype;
using notes_test::typeText;
using notes_test::waitFor;

class NoteForm : public notes_test::NotesTest {
protected:
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // The data cells of a grid row as text.
    static QStringList rowText(grid::Grid* g, int row) {
        QStringList t;
        for (int c = 1; c <= g->columnCount(); ++c)
            t << g->cellText(row, c);
        return t;
    }
};

TEST_F(NoteForm, AnEmptyDatabaseShowsTheCaptionsInTheCardUntilANewCardIsStarted) {
    FrmSenet& f = openForm();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Senet Takip İşlemleri"));
    EXPECT_EQ(ui<QTabWidget>(f, "TabControl")->tabText(0), QStringLiteral("Senet Bilgileri      "));
    EXPECT_EQ(ui<QTabWidget>(f, "TabControl")->currentIndex(), 0);
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 0);
    EXPECT_EQ(f.selectedDebtor(), std::nullopt);
    EXPECT_EQ(ui<QLineEdit>(f, "B_ADI")->text(), QStringLiteral("Borçlu Adı"));
    EXPECT_EQ(ui<QLineEdit>(f, "K1_VERGI_NO")->text(), QStringLiteral("2 Kefil Vergi No"));
    EXPECT_EQ(ui<QLabel>(f, "Label31")->text(), QStringLiteral("Borçlu Adı")); // the preview follows the card
    // The borrower's section is open, the guarantors' closed; a click on a header swaps them.
    EXPECT_TRUE(ui<QFrame>(f, "GroupBox4")->isVisible());
    EXPECT_FALSE(ui<QFrame>(f, "GroupBox6")->isVisible());
    click(ui<QPushButton>(f, "ShortcutCaption1"));
    EXPECT_FALSE(ui<QFrame>(f, "GroupBox4")->isVisible());
    EXPECT_TRUE(ui<QFrame>(f, "GroupBox6")->isVisible());
    click(ui<QPushButton>(f, "ShortcutCaption2"));
    EXPECT_TRUE(ui<QFrame>(f, "GroupBox4")->isVisible());
    // Saving with the key "ID" does nothing.
    click(ui<QPushButton>(f, "Command3"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETKIMLIK")), 0);
    click(ui<QPushButton>(f, "Command2"));
    EXPECT_EQ(f.selectedDebtor(), 1);
    EXPECT_EQ(ui<QLineEdit>(f, "B_ADI")->text(), QString());
    EXPECT_TRUE(messages.empty());
}

// At the window's default size every box of the card lies whole within the window, in the section
// that shows it: the borrower's ten, and the two guarantors' sixteen down to the second one's
// "Telefon 2".
TEST_F(NoteForm, EveryBoxOfTheCardCanBeReachedAtTheDefaultSize) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    FrmSenet& f = openForm();
    const auto wholeInside = [&f](QFrame* section) {
        const QList<QLineEdit*> boxes = section->findChildren<QLineEdit*>();
        int shown = 0;
        for (QLineEdit* b : boxes) {
            if (b->isHidden())
                continue; // the hidden key box
            ++shown;
            EXPECT_TRUE(b->isVisible()) << b->objectName();
            EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect()) << b->objectName();
            EXPECT_TRUE(f.rect().contains(QRect(b->mapTo(&f, QPoint(0, 0)), b->size()))) << b->objectName();
        }
        return shown;
    };
    EXPECT_EQ(wholeInside(ui<QFrame>(f, "GroupBox4")), 10);
    click(ui<QPushButton>(f, "ShortcutCaption1")); // the guarantors' section
    ASSERT_TRUE(ui<QFrame>(f, "GroupBox6")->isVisible());
    EXPECT_EQ(wholeInside(ui<QFrame>(f, "GroupBox6")), 16);
    EXPECT_EQ(ui<QLineEdit>(f, "K1_TEL2")->visibleRegion().boundingRect(), ui<QLineEdit>(f, "K1_TEL2")->rect());
}

TEST_F(NoteForm, TheSearchFollowsTurkishCaseRulesForEveryLetter) {
    addDebtor(1, QStringLiteral("İlker Işık"), QStringLiteral("1"), QStringLiteral("ÇK-1"));
    addDebtor(2, QStringLiteral("Ilgın Öz"), QStringLiteral("2"), QStringLiteral("çk-2"));
    addDebtor(3, QStringLiteral("ilknur Can"), QStringLiteral("3"), QStringLiteral("X"));
    FrmSenet& f = openForm();
    struct Case {
        const char* name;
        const char* code;
        std::vector<const char*> found;
    };
    const Case cases[] = {
        {"ilk", "", {"İlker Işık", "ilknur Can"}},
        {"İLK", "", {"İlker Işık", "ilknur Can"}},
        {"ıl", "", {"Ilgın Öz"}},
        {"IL", "", {"Ilgın Öz"}},
        {"", "çk", {"İlker Işık", "Ilgın Öz"}},
        {"", "ÇK-2", {"Ilgın Öz"}},
        {"i", "x", {"ilknur Can"}},
    };
    for (const Case& c : cases) {
        typeText(ui<QLineEdit>(f, "Ara_Adi"), QString::fromUtf8(c.name));
        typeText(ui<QLineEdit>(f, "Ara_Ozel_Kod"), QString::fromUtf8(c.code));
        click(ui<QPushButton>(f, "Command5"));
        QStringList names;
        for (int r = 1; r <= ui<grid::Grid>(f, "sg3")->rowCount(); ++r)
            names << ui<grid::Grid>(f, "sg3")->cellText(r, 2);
        names.sort();
        QStringList expected;
        for (const char* n : c.found)
            expected << QString::fromUtf8(n);
        expected.sort();
        EXPECT_EQ(names, expected) << c.name << "/" << c.code;
    }
}

// The main window's command "Senet İşlem Listesi" shows the form, then turns to its second page.
TEST_F(NoteForm, ShowingTheFormActivatesItAtOnceSoThatAPageChosenAfterwardsStays) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    FrmSenet& f = forms::shared<FrmSenet>();
    EXPECT_EQ(ui<QLineEdit>(f, "B_ADI")->text(), QString()); // loaded, not yet activated
    f.showOnPage(1);
    EXPECT_EQ(ui<QLineEdit>(f, "B_ADI")->text(), QStringLiteral("Ayşe Demir"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::qWait(50);
    EXPECT_EQ(ui<QTabWidget>(f, "TabControl")->currentIndex(), 1);
}

TEST_F(NoteForm, ADebtorIsSavedFoundWithTurkishLettersInAnyCaseAndEdited) {
    addDebtor(1, QStringLiteral("Ahmet Yılmaz"), QStringLiteral("111"), QStringLiteral("A"));
    addDebtor(2, QStringLiteral("%50 İndirimli Mağaza"), QStringLiteral("222"), QStringLiteral("B"));
    MainConnection().execute(
        QStringLiteral("INSERT INTO TBLKOOPERATIF_TANIMLA (ID, KOOP_AD) VALUES (1, 'Örnek Kooperatif')"));
    FrmSenet& f = openForm();
    ASSERT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 2);
    EXPECT_EQ(f.selectedDebtor(), 1); // the first row, selected at the activation
    EXPECT_EQ(ui<QLineEdit>(f, "TXTALACAKLI")->text(), QStringLiteral("Örnek Kooperatif"));

    click(ui<QPushButton>(f, "Command2"));
    EXPECT_EQ(f.selectedDebtor(), 3);
    typeText(ui<QLineEdit>(f, "B_ADI"), QStringLiteral("Şükrü Işıkoğlu"));
    typeText(ui<QLineEdit>(f, "B_TC"), QStringLiteral("12345678901"));
    typeText(ui<QLineEdit>(f, "B_VERGI_DAIRESI"), QStringLiteral("Samsun"));
    typeText(ui<QLineEdit>(f, "B_VERGI_NO"), QStringLiteral("987"));
    typeText(ui<QLineEdit>(f, "K_ADI"), QStringLiteral("Çağrı Öztürk"));
    EXPECT_EQ(ui<QLabel>(f, "Label31")->text(), QStringLiteral("Şükrü Işıkoğlu"));
    EXPECT_EQ(ui<QLabel>(f, "Label34")->text(), QStringLiteral("Samsun 987"));
    EXPECT_EQ(ui<QLabel>(f, "Label39")->text(), QStringLiteral("Çağrı Öztürk"));
    click(ui<QPushButton>(f, "Command3"));
    db::Recordset card = db().query(QStringLiteral("SELECT * FROM TBLSENETKIMLIK WHERE ID = 3"));
    ASSERT_FALSE(card.isEmpty());
    EXPECT_EQ(card.value(u"B_ADI").toString(), QStringLiteral("Şükrü Işıkoğlu"));
    EXPECT_EQ(card.value(u"K_ADI").toString(), QStringLiteral("Çağrı Öztürk"));
    EXPECT_FALSE(card.value(u"K1_ADI").isNull()); // empty boxes store the empty text
    ASSERT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 3);
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->cellText(ui<grid::Grid>(f, "sg3")->currentRow(), 1), QStringLiteral("3")); // the saved debtor stays current

    // Found again in small letters, Turkish rules: "şükrü ışık" finds "Şükrü Işıkoğlu".
    click(ui<QPushButton>(f, "Command1"));
    EXPECT_TRUE(ui<QFrame>(f, "SSPanel1")->isVisible());
    typeText(ui<QLineEdit>(f, "Ara_Adi"), QStringLiteral("şükrü ışık"));
    click(ui<QPushButton>(f, "Command5"));
    ASSERT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 1);
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->cellText(1, 2), QStringLiteral("Şükrü Işıkoğlu"));
    EXPECT_EQ(ui<QLineEdit>(f, "Ara_Adi")->text(), QString());
    // "%" is a letter like any other.
    typeText(ui<QLineEdit>(f, "Ara_Adi"), QStringLiteral("%"));
    click(ui<QPushButton>(f, "Command5"));
    ASSERT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 1);
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->cellText(1, 2), QStringLiteral("%50 İndirimli Mağaza"));
    typeText(ui<QLineEdit>(f, "Ara_TC"), QStringLiteral("_"));
    click(ui<QPushButton>(f, "Command5"));
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 0);
    click(ui<QPushButton>(f, "Command5")); // all three empty: every debtor
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 3);
    click(ui<QPushButton>(f, "Command6"));
    EXPECT_FALSE(ui<QFrame>(f, "SSPanel1")->isVisible());

    // Picked with the mouse, edited and saved again: one row, overwritten.
    clickRow(ui<grid::Grid>(f, "sg3"), 3);
    EXPECT_EQ(f.selectedDebtor(), 3);
    EXPECT_EQ(ui<QLineEdit>(f, "B_TC")->text(), QStringLiteral("12345678901"));
    retype(ui<QLineEdit>(f, "B_ADRES"), QStringLiteral("Atatürk Bulvarı 5"));
    click(ui<QPushButton>(f, "Command3"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETKIMLIK")), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT B_ADRES FROM TBLSENETKIMLIK WHERE ID = 3")).toString(),
              QStringLiteral("Atatürk Bulvarı 5"));
    screenshot(&f, QStringLiteral("note-form-card"));
}

// The road of a series: 1000 TL in 4 notes every 30 days from 1 March, the stored tracking numbers
// reaching 57; one note paid through the collection dialog, its collection cancelled again.
TEST_F(NoteForm, ASeriesIsGeneratedANoteIsPaidAndItsCollectionCancelled) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    addDebtor(2, QStringLiteral("Başka Borçlu"));
    addNote(2, 1, 57, 10); // the largest stored tracking number
    db().execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAKIP_NO = 7, TAHSILAT_NO = 3 WHERE ID = 1"));
    MainConnection().execute(
        QStringLiteral("INSERT INTO TBLKOOPERATIF_TANIMLA (ID, KOOP_AD) VALUES (1, 'Tarvolin Kooperatifi')"));
    // The program folder's picture beside the preview.
    QDir().mkpath(folder.path() + QStringLiteral("/Resimler"));
    QFile::copy(qEnvironmentVariable("TARVOLIN_SOURCE_DIR") +
                    QStringLiteral("/programfolder/Resimler/Senet.jpg"),
                folder.path() + QStringLiteral("/Resimler/Senet.jpg"));
    FrmSenet& f = openForm();
    EXPECT_FALSE(ui<QLabel>(f, "picFile")->pixmap().isNull());
    ASSERT_EQ(f.selectedDebtor(), 1);
    EXPECT_EQ(ui<QLineEdit>(f, "TxtTakip_No")->text(), QStringLiteral("7")); // the settings row, read at the activation
    EXPECT_EQ(ui<QLineEdit>(f, "TxtTahsilat_No")->text(), QStringLiteral("3"));
    ui<QComboBox>(f, "Com1")->setCurrentText(QStringLiteral("izin"));

    modals.next([&](QWidget* w) {
        auto* d = qobject_cast<FrmSenetEkle*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Senet Giriş"));
        EXPECT_EQ(ui<QDateEdit>(*d, "Seneler_Thr")->date(), QDate(2025, 3, 1));
        typeText(ui<notes::CurrencyEdit>(*d, "Senetler_Tutar"), QStringLiteral("1000"));
        ui<QSpinBox>(*d, "TxtTaksitSayi")->setValue(4);
        EXPECT_EQ(ui<QSpinBox>(*d, "TxtGunSayi")->value(), 30);
        QTest::mouseClick(ui<QPushButton>(*d, "TaksitHesapla"), Qt::LeftButton);
        ASSERT_EQ(ui<grid::Grid>(*d, "Sg1")->rowCount(), 4);
        const QDate due[] = {QDate(2025, 3, 31), QDate(2025, 4, 30), QDate(2025, 5, 30), QDate(2025, 6, 29)};
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(ui<grid::Grid>(*d, "Sg1")->cell(i, 1).toInt(), 1);
            EXPECT_EQ(ui<grid::Grid>(*d, "Sg1")->cell(i, 2).toInt(), i);
            EXPECT_EQ(ui<grid::Grid>(*d, "Sg1")->cell(i, 3).toInt(), 57 + i);
            EXPECT_EQ(ui<grid::Grid>(*d, "Sg1")->cell(i, 4).toDate(), QDate(2025, 3, 1));
            EXPECT_EQ(ui<grid::Grid>(*d, "Sg1")->cell(i, 5).toDate(), due[i - 1]);
            EXPECT_EQ(ui<grid::Grid>(*d, "Sg1")->cellText(i, 7), QStringLiteral("250,00"));
            EXPECT_EQ(ui<grid::Grid>(*d, "Sg1")->cell(i, 10).toString(), QStringLiteral("  İkiYüzElli.TL "));
            EXPECT_EQ(ui<grid::Grid>(*d, "Sg1")->cell(i, 12).toString(), QStringLiteral("izin"));
            EXPECT_EQ(ui<grid::Grid>(*d, "Sg1")->cell(i, 17).toString(), QStringLiteral("Tarvolin Kooperatifi"));
        }
        EXPECT_EQ(ui<QDateEdit>(*d, "Senetler_Vade_Thr")->date(), QDate(2025, 6, 29));
        screenshot(d, QStringLiteral("series-dialog"));
        QTest::mouseClick(ui<QPushButton>(*d, "ButTahsilat"), Qt::LeftButton);
    });
    click(ui<QPushButton>(f, "Command15"));
    EXPECT_TRUE(modals.idle());
    EXPECT_FALSE(forms::isLoaded<FrmSenetEkle>() && forms::shared<FrmSenetEkle>().isVisible());

    db::Recordset stored =
        db().query(QStringLiteral("SELECT * FROM TBLSENETLER WHERE GENEL_ID = 1 ORDER BY ID"));
    ASSERT_EQ(stored.recordCount(), 4);
    EXPECT_EQ(stored.value(u"TAKIP_NO").toInt(), 58);
    EXPECT_EQ(stored.value(u"VEDE_THR").toDate(), QDate(2025, 3, 31));
    EXPECT_EQ(stored.value(u"TUTAR").toMoney(), db::Money::fromWhole(250));
    EXPECT_EQ(stored.value(u"TUTAR_YAZILI").toString(), QStringLiteral("  İkiYüzElli.TL "));
    EXPECT_EQ(stored.value(u"Senet_No").toInt(), 1);
    EXPECT_FALSE(stored.value(u"ODEME_DURUM").toBool());
    EXPECT_TRUE(stored.value(u"TAHSILAT_NO").isNull());
    EXPECT_EQ(stored.value(u"IL").toString(), QStringLiteral("SAMSUN"));
    ASSERT_EQ(ui<grid::Grid>(f, "Sg1")->rowCount(), 4);
    ASSERT_EQ(ui<grid::Grid>(f, "sg4")->rowCount(), 4);
    // The clerk's choice in the lists stays when the dialog closes.
    EXPECT_EQ(ui<QComboBox>(f, "Com1")->currentText(), QStringLiteral("izin"));
    EXPECT_TRUE(waitFor([&] {
        return ui<grid::Grid>(f, "Sg1")->caption() == QStringLiteral(" KAYIT SAYISI : 4             KAYIT TUTAR : 1000 TL");
    }));

    // The second note paid through the collection dialog, with the note's amount preset.
    clickRow(ui<grid::Grid>(f, "Sg1"), 2);
    modals.next([&](QWidget* w) {
        auto* d = qobject_cast<FrmTahsilat*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ui<notes::CurrencyEdit>(*d, "TxtTutar")->text(), QStringLiteral("250,00"));
        EXPECT_EQ(ui<QLineEdit>(*d, "TxtTahsilat_Numarasi")->text(), QStringLiteral("4")); // no collection yet: setting + 1
        EXPECT_TRUE(ui<QCheckBox>(*d, "ChcYazdir")->isChecked());
        screenshot(d, QStringLiteral("collection-dialog"));
        QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
    });
    click(ui<QPushButton>(f, "Command14"));
    EXPECT_TRUE(modals.idle());
    db::Recordset paid =
        db().query(QStringLiteral("SELECT * FROM TBLSENETLER WHERE GENEL_ID = 1 AND TAKIP_NO = 59"));
    EXPECT_TRUE(paid.value(u"ODEME_DURUM").toBool());
    EXPECT_EQ(paid.value(u"Not").toString(), QStringLiteral("Tahsilat:4"));
    EXPECT_EQ(paid.value(u"TAHSILAT_NO").toInt(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE ODEME_DURUM = 1")), 1);
    db::Recordset collection = db().query(QStringLiteral("SELECT * FROM TBLSENET_ODENEN"));
    ASSERT_EQ(collection.recordCount(), 1);
    EXPECT_EQ(collection.value(u"GENEL_ID").toInt(), 1);
    EXPECT_EQ(collection.value(u"TUTAR").toMoney(), db::Money::fromWhole(250));
    EXPECT_EQ(collection.value(u"TUTARYAZILI").toString(), QStringLiteral("  İkiYüzElli.TL "));
    ASSERT_EQ(reports->calls.size(), 1); // the receipt of the collection just stored
    EXPECT_TRUE(reports->calls[0].SqlText.endsWith(QStringLiteral("WHERE (((TBLSENET_ODENEN.ID)=1));")));
    EXPECT_EQ(ui<grid::Grid>(f, "sg4")->rowCount(), 3); // it left the unpaid notes
    ASSERT_EQ(ui<grid::Grid>(f, "Sg2")->rowCount(), 1);
    EXPECT_TRUE(waitFor([&] {
        return ui<grid::Grid>(f, "Sg2")->caption() ==
               QStringLiteral(" Bakiye : 750 TL            KAYIT TUTAR : 250 TL                   ");
    }));
    screenshot(&f, QStringLiteral("note-form-notes"));

    // A paid note is not paid twice: nothing opens.
    const int seen = modals.seen();
    for (int r = 1; r <= ui<grid::Grid>(f, "Sg1")->rowCount(); ++r) {
        if (ui<grid::Grid>(f, "Sg1")->cell(r, 3).toInt() == 59)
            clickRow(ui<grid::Grid>(f, "Sg1"), r);
    }
    click(ui<QPushButton>(f, "Command14"));
    EXPECT_EQ(modals.seen(), seen);

    // Its collection cancelled: Cancel changes nothing, OK deletes the collection and sets the note
    // unpaid with "Tahsilat Silindi", keeping its collection number.
    answer = forms::Answer::Cancel;
    click(ui<QPushButton>(f, "Command16"));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, QStringLiteral("Seçili Tahsilat Kayıdını Silmek İstiyormusunuz ? "));
    EXPECT_EQ(messages.back().title, QStringLiteral("Silme İşlemi Yapılacak..."));
    EXPECT_EQ(messages.back().buttons, forms::Buttons::OkCancel);
    EXPECT_EQ(messages.back().icon, forms::Icon::None);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 1);
    answer = forms::Answer::Ok;
    click(ui<QPushButton>(f, "Command16"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 0);
    db::Recordset cancelled =
        db().query(QStringLiteral("SELECT * FROM TBLSENETLER WHERE GENEL_ID = 1 AND TAKIP_NO = 59"));
    EXPECT_FALSE(cancelled.value(u"ODEME_DURUM").toBool());
    EXPECT_EQ(cancelled.value(u"Not").toString(), QStringLiteral("Tahsilat Silindi"));
    EXPECT_EQ(cancelled.value(u"TAHSILAT_NO").toInt(), 4);
    EXPECT_EQ(ui<grid::Grid>(f, "sg4")->rowCount(), 4);
    EXPECT_EQ(ui<grid::Grid>(f, "Sg2")->rowCount(), 0);
    ui<QTabWidget>(f, "TabControl")->setCurrentIndex(1);
    screenshot(&f, QStringLiteral("note-form-print-page"));
}

// Pictures are read by what they hold: a PNG picture under the name "Senet.jpg" shows; a file that
// is no picture leaves the image empty.
TEST_F(NoteForm, ThePictureIsReadByItsContent) {
    QDir().mkpath(folder.path() + QStringLiteral("/Resimler"));
    QImage png(20, 60, QImage::Format_RGB32);
    png.fill(Qt::darkBlue);
    ASSERT_TRUE(png.save(folder.path() + QStringLiteral("/Resimler/Senet.jpg"), "PNG"));
    EXPECT_FALSE(ui<QLabel>(forms::shared<FrmSenet>(), "picFile")->pixmap().isNull());
    forms::unloadAll();
    notes_test::flushDeletes();
    QFile broken(folder.path() + QStringLiteral("/Resimler/Senet.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("bu bir resim değil");
    broken.close();
    EXPECT_TRUE(ui<QLabel>(forms::shared<FrmSenet>(), "picFile")->pixmap().isNull());
    EXPECT_TRUE(messages.empty());
}

TEST_F(NoteForm, ACollectionDialogClosedWithoutSavingLeavesTheNoteUnpaid) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    addNote(1, 1, 1, 100);
    addDebtor(2, QStringLiteral("Başka Borçlu"));
    addCollection(2, 1, 1, 40); // an earlier collection of another debtor
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    modals.next(
        [](QWidget* w) { QTest::mouseClick(ui<QPushButton>(*qobject_cast<FrmTahsilat*>(w), "Command9"), Qt::LeftButton); });
    click(ui<QPushButton>(f, "Command14"));
    EXPECT_TRUE(modals.idle());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE ODEME_DURUM = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 1);
}

// "Seçili Seneti Tahsilat Yap" on a note in dollars: the collection window proposes dollars, and the
// stored collection, its words and the balance follow.
TEST_F(NoteForm, ANotesCollectionIsProposedAndStoredInTheNotesCurrency) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    addNote(1, 1, 1, 1250.25);
    db().execute(QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = 'USD'"));
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    modals.next([&](QWidget* w) {
        auto* d = qobject_cast<FrmTahsilat*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ui<QLineEdit>(*d, "Txt7")->text(), QStringLiteral("USD"));
        EXPECT_EQ(ui<notes::CurrencyEdit>(*d, "TxtTutar")->text(), QStringLiteral("1.250,25"));
        QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
    });
    click(ui<QPushButton>(f, "Command14"));
    EXPECT_TRUE(modals.idle());
    db::Recordset c = db().query(QStringLiteral("SELECT * FROM TBLSENET_ODENEN"));
    ASSERT_EQ(c.recordCount(), 1);
    EXPECT_EQ(c.value(u"PARA_BIRIMI").toString(), QStringLiteral("USD"));
    EXPECT_EQ(c.value(u"TUTARYAZILI").toString(), QStringLiteral("  BinİkiYüzElli.USD YirmiBeş/100.USD "));
    ASSERT_EQ(reports->calls.size(), 1); // the receipt prints the stored row
    EXPECT_TRUE(waitFor([&] {
        return ui<grid::Grid>(f, "Sg2")->caption() ==
               QStringLiteral(" Bakiye : 0 USD            KAYIT TUTAR : 1250,25 USD                   ");
    })) << ui<grid::Grid>(f, "Sg2")->caption();
}

TEST_F(NoteForm, CaptionsCountAndSumTheGridsOnceASecond) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    addNote(1, 1, 1, 1000);
    addNote(1, 2, 2, 500, QDate(2025, 4, 30), true); // paid: in the notes total, not in the unpaid total
    addCollection(1, 1, 1, 300);
    FrmSenet& f = openForm();
    EXPECT_TRUE(waitFor([&] {
        return ui<grid::Grid>(f, "Sg1")->caption() == QStringLiteral(" KAYIT SAYISI : 2             KAYIT TUTAR : 1500 TL");
    }));
    EXPECT_EQ(ui<grid::Grid>(f, "Sg2")->caption(),
              QStringLiteral(" Bakiye : 1200 TL            KAYIT TUTAR : 300 TL                   "));
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->caption(), QStringLiteral(" KAYIT SAYISI : 1"));
    EXPECT_EQ(ui<QLineEdit>(f, "TxtOdenGerek2")->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(notes::TotalText(db::Money::fromUnits(15005000)), QStringLiteral("1500,5"));
    EXPECT_EQ(notes::TotalText(db::Money::fromWhole(1000000)), QStringLiteral("1000000"));
    // A text cell that is no number is skipped; a range adds its rows only.
    ui<grid::Grid>(f, "Sg1")->setCell(2, 7, QStringLiteral("yok"));
    EXPECT_EQ(f.SgColumnTotal(*ui<grid::Grid>(f, "Sg1"), 7, false, 0, 0), db::Money::fromWhole(1000));
    // The captions tell the stored amounts, whatever a grid's cell holds.
    QTest::qWait(1100);
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->caption(), QStringLiteral(" KAYIT SAYISI : 2             KAYIT TUTAR : 1500 TL"));
    // Exact to the kuruş where adding doubles is not: a number cell of 0,1 and a text cell "0,2"
    // total 0,3, while 0.1 + 0.2 in doubles is 0.30000000000000004.
    ui<grid::Grid>(f, "Sg1")->setCell(1, 7, 0.1);
    ui<grid::Grid>(f, "Sg1")->setCell(2, 7, QStringLiteral("0,2"));
    EXPECT_EQ(f.SgColumnTotal(*ui<grid::Grid>(f, "Sg1"), 7, false, 0, 0), db::Money::fromUnits(3000));
    EXPECT_EQ(notes::TotalText(f.SgColumnTotal(*ui<grid::Grid>(f, "Sg1"), 7, false, 0, 0)),
              QStringLiteral("0,3"));
    EXPECT_EQ(f.SgColumnTotal(*ui<grid::Grid>(f, "Sg1"), 7, true, 2, 2), db::Money::fromUnits(2000));
}

// A debtor with 1.000 TL in three notes (one of them written without a code) and 2.500,50 USD in two
// written "usd" and " Usd ", and collections of 100 TL and 100 "usd": every total on the form stays in
// its own currency, one for each code whatever its case and blanks, each written as a single currency
// is; the print page's unpaid total shows both currencies whole; the print page's amount names the
// currency of the note it shows.
TEST_F(NoteForm, EveryTotalIsShownInItsOwnCurrency) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    addNote(1, 1, 1, 400);
    addNote(1, 2, 2, 350);
    addNote(1, 3, 3, 250);
    addNote(1, 4, 4, 1250.25);
    addNote(1, 5, 5, 1250.25);
    db().execute(QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = 'usd' WHERE TAKIP_NO = 4"));
    db().execute(QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = ' Usd ' WHERE TAKIP_NO = 5"));
    db().execute(QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = '' WHERE TAKIP_NO = 3"));
    addCollection(1, 1, 1, 100);
    addCollection(1, 2, 2, 100);
    db().execute(QStringLiteral("UPDATE TBLSENET_ODENEN SET PARA_BIRIMI = 'usd' WHERE ID = 2"));
    FrmSenet& f = openForm();
    EXPECT_TRUE(waitFor([&] {
        return ui<grid::Grid>(f, "Sg1")->caption() ==
               QStringLiteral(" KAYIT SAYISI : 5             KAYIT TUTAR : 1000 TL + 2500,5 USD");
    })) << ui<grid::Grid>(f, "Sg1")->caption();
    EXPECT_EQ(ui<grid::Grid>(f, "Sg2")->caption(), QStringLiteral(" Bakiye : 900 TL + 2400,5 USD            KAYIT TUTAR : "
                                               "100 TL + 100 USD                   "));
    auto* unpaid = ui<QLineEdit>(f, "TxtOdenGerek2");
    EXPECT_EQ(unpaid->text(), QStringLiteral("1.000,00 TL + 2.500,50 USD"));
    // The box shows two currencies whole, and covers nothing else of the page.
    QStyleOptionFrame frame;
    frame.initFrom(unpaid);
    frame.rect = unpaid->rect();
    frame.lineWidth = unpaid->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, unpaid);
    const int room = unpaid->style()->subElementRect(QStyle::SE_LineEditContents, &frame, unpaid).width() -
                     unpaid->textMargins().left() - unpaid->textMargins().right() - 4;
    for (const QString& text : {unpaid->text(), QStringLiteral("999.999,99 TL + 999.999,99 USD")})
        EXPECT_LE(unpaid->fontMetrics().horizontalAdvance(text), room) << text;
    for (QWidget* other : unpaid->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != unpaid && !other->isHidden())
            EXPECT_FALSE(other->geometry().intersects(unpaid->geometry()))
                << other->metaObject()->className() << " " << other->objectName() << " " << other->geometry().x()
                << "," << other->geometry().y() << " " << other->geometry().width() << "x" << other->geometry().height()
                << " box " << unpaid->geometry().x() << "," << unpaid->geometry().y();
    ui<QTabWidget>(f, "TabControl")->setCurrentIndex(1);
    const struct {
        int tracking;
        const char* label;
    } picks[] = {{4, "Tutar (USD)"}, {3, "Tutar (TL)"}, {5, "Tutar (USD)"}};
    for (const auto& pick : picks) {
        for (int r = 1; r <= ui<grid::Grid>(f, "sg4")->rowCount(); ++r) {
            if (ui<grid::Grid>(f, "sg4")->cell(r, 3).toInt() == pick.tracking)
                clickRow(ui<grid::Grid>(f, "sg4"), r);
        }
        EXPECT_EQ(ui<QLabel>(f, "Label28")->text(), QString::fromUtf8(pick.label)) << pick.tracking;
    }
}

// A cell that cannot be read (here a row beyond the grid's last) goes to the error log, which logs
// one row and asks the user: "Tekrar Dene" reads the cell again, "Atla" goes on without it, "Çık"
// ends the total with 0.
TEST_F(NoteForm, AColumnTotalThatFailsAsksHowToGoOn) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    addNote(1, 1, 1, 100);
    addNote(1, 2, 2, 200);
    FrmSenet& f = openForm();
    ASSERT_EQ(ui<grid::Grid>(f, "Sg1")->rowCount(), 2);
    struct Case {
        const char* name;
        QPushButton* FrmHata::*button;
        bool rowAppears; // the missing row is there by the time the user answers
        qint64 total;
    };
    const Case cases[] = {
        {"retry", &FrmHata::CmdTekrar, true, 600},
        {"skip", &FrmHata::CmdAtla, false, 300},
        {"end", &FrmHata::CmdCik, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui<grid::Grid>(f, "Sg1")->setRowCount(2);
        QString shown;
        modals.next([&](QWidget* w) {
            auto* dialog = qobject_cast<FrmHata*>(w);
            ASSERT_NE(dialog, nullptr);
            shown = dialog->Text1->toPlainText();
            if (c.rowAppears) {
                ui<grid::Grid>(f, "Sg1")->setRowCount(3);
                ui<grid::Grid>(f, "Sg1")->setCell(3, 7, db::Money::fromWhole(300));
            }
            QTest::mouseClick(dialog->*c.button, Qt::LeftButton);
        });
        const qint64 logged = count(QStringLiteral("SELECT Count(*) FROM TblHatalar"));
        EXPECT_EQ(f.SgColumnTotal(*ui<grid::Grid>(f, "Sg1"), 7, true, 1, 3), db::Money::fromWhole(c.total));
        EXPECT_TRUE(modals.idle());
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Hata Numarası   : "))) << shown;
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TblHatalar")), logged + 1);
        EXPECT_EQ(
            count(QStringLiteral("SELECT Count(*) FROM TblHatalar WHERE UserID = 0 AND FrmName = 'Mdlgnl' "
                                 "AND ProName = 'SgColumnTotal'")),
            logged + 1);
    }
}

// The debtor grid lists the first 100 debtors after loading and after every save of a card; a search
// lists every match.
TEST_F(NoteForm, TheDebtorGridShowsTheFirstHundredAfterLoadingAndAfterASave) {
    {
        db::Transaction tx(db());
        for (int id = 1; id <= 130; ++id)
            addDebtor(id, QStringLiteral("Borçlu %1").arg(id));
        tx.commit();
    }
    FrmSenet& f = openForm();
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 100);
    EXPECT_TRUE(waitFor([&] { return ui<grid::Grid>(f, "sg3")->caption() == QStringLiteral(" KAYIT SAYISI : 100"); }));
    typeText(ui<QLineEdit>(f, "Ara_Adi"), QStringLiteral("borçlu"));
    click(ui<QPushButton>(f, "Command5"));
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 130);
    EXPECT_TRUE(waitFor([&] { return ui<grid::Grid>(f, "sg3")->caption() == QStringLiteral(" KAYIT SAYISI : 130"); }));
    click(ui<QPushButton>(f, "Command2"));
    EXPECT_EQ(f.selectedDebtor(), 131);
    typeText(ui<QLineEdit>(f, "B_ADI"), QStringLiteral("Yeni Borçlu"));
    click(ui<QPushButton>(f, "Command3"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETKIMLIK")), 131);
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 100);
    EXPECT_EQ(f.selectedDebtor(), 131); // the card keeps the saved key
}

// Selecting a debtor puts its first unpaid note into the print page's preview; a debtor without an
// unpaid note leaves the amount, dates and number of the one before, while the borrower lines
// change.
TEST_F(NoteForm, ThePreviewShowsTheFirstUnpaidNoteAndKeepsItWhenThereIsNone) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    addNote(1, 1, 10, 100, QDate(2025, 3, 31), true); // paid: not in the preview
    addNote(1, 2, 11, 250, QDate(2025, 4, 30));
    addNote(1, 3, 12, 300, QDate(2025, 5, 30));
    db().execute(QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = 'EUR' WHERE TAKIP_NO = 11"));
    addDebtor(2, QStringLiteral("Başka Borçlu"));
    addNote(2, 1, 20, 700, QDate(2025, 3, 31), true);
    FrmSenet& f = openForm();
    ASSERT_EQ(f.selectedDebtor(), 1);
    const struct {
        QLineEdit* box;
        const char* text;
    } expected[] = {{ui<QLineEdit>(f, "Text11"), "11"}, {ui<QLineEdit>(f, "Txt5"), "01.03.2025"}, {ui<QLineEdit>(f, "Txt6"), "30.04.2025"}, {ui<QLineEdit>(f, "Text9"), "#"}};
    auto showsTheNote = [&] {
        for (const auto& e : expected)
            EXPECT_EQ(e.box->text(), QString::fromUtf8(e.text)) << e.box->objectName();
        EXPECT_EQ(ui<notes::CurrencyEdit>(f, "Text8")->value(), db::Money::fromWhole(250));
        EXPECT_EQ(ui<QLineEdit>(f, "TxtYaz")->text(), QStringLiteral("# İkiYüzElli.EUR #")); // the note's own currency
        EXPECT_EQ(ui<QLabel>(f, "Label28")->text(), QStringLiteral("Tutar (EUR)"));
    };
    showsTheNote();
    EXPECT_EQ(ui<QLabel>(f, "Label31")->text(), QStringLiteral("Ayşe Demir"));
    clickRow(ui<grid::Grid>(f, "sg3"), 2);
    ASSERT_EQ(f.selectedDebtor(), 2);
    EXPECT_EQ(ui<grid::Grid>(f, "sg4")->rowCount(), 0);
    showsTheNote();
    EXPECT_EQ(ui<QLabel>(f, "Label31")->text(), QStringLiteral("Başka Borçlu"));
}

// The settings row is read when the form is first shown; a Null tracking number leaves its box as it
// was, while the collection number is still copied. What the user types there stays until saved.
TEST_F(NoteForm, ASettingsRowWithoutATrackingNumberLeavesItsBox) {
    db().execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAKIP_NO = NULL, TAHSILAT_NO = 9 WHERE ID = 1"));
    FrmSenet& f = openForm();
    EXPECT_EQ(ui<QLineEdit>(f, "TxtTahsilat_No")->text(), QStringLiteral("9"));
    EXPECT_EQ(ui<QLineEdit>(f, "TxtTakip_No")->text(), QString());
    retype(ui<QLineEdit>(f, "TxtTakip_No"), QStringLiteral("7"));
    // A dialog of the form opened and closed again.
    modals.next([](QWidget* w) { QTest::mouseClick(ui<QPushButton>(*qobject_cast<FrmClmSet*>(w), "CmdKapat"), Qt::LeftButton); });
    notes_test::clickTool(ui<QToolBar>(f, "ToolBar22"), "Sutun");
    EXPECT_TRUE(modals.idle());
    EXPECT_EQ(ui<QLineEdit>(f, "TxtTakip_No")->text(), QStringLiteral("7"));
}

} // namespace

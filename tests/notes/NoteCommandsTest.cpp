// The note form's commands on notes and collections: deletion questions, commands on empty grids,
// one selected debtor whatever row of the debtor grid is current, what stays when a dialog closes,
// the tool bars (new collection, column chooser, exports) and the settings button.

#include "notes/CurrencyEdit.h"
#include "notes/FormActivation.h"
#include "notes/FrmClmSet.h"
#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "tests/notes/NotesFixture.h"
#include "tests/notes/SpreadsheetReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using notes_test::clickRow;
using notes_test::clickTool;
using notes_test::retype;
using notes_test::typeText;
using notes_test::waitFor;

class NoteCommands : public notes_test::NotesTest {
protected:
    // Two debtors: 1 with three notes (one paid by collection 5) and its collection; 2 with one note.
    void seed() {
        addDebtor(1, QStringLiteral("Ayşe Demir"));
        addDebtor(2, QStringLiteral("Mehmet Kaya"));
        addNote(1, 1, 10, 100);
        addNote(1, 2, 11, 200);
        addNote(1, 3, 12, 300, QDate(2025, 5, 30), true);
        db().execute(QStringLiteral(
            "UPDATE TBLSENETLER SET TAHSILAT_NO = 5, [Not] = 'Tahsilat:5' WHERE TAKIP_NO = 12"));
        addCollection(1, 1, 5, 300);
        addNote(2, 1, 20, 700);
    }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // The series dialog that opens next stores a series of `count` notes of `total`.
    void storeSeriesInNextDialog(const QString& total, int count) {
        modals.next([total, count](QWidget* w) {
            auto* d = qobject_cast<FrmSenetEkle*>(w);
            ASSERT_NE(d, nullptr);
            retype(ui<notes::CurrencyEdit>(*d, "Senetler_Tutar"), total);
            ui<QSpinBox>(*d, "TxtTaksitSayi")->setValue(count);
            QTest::mouseClick(ui<QPushButton>(*d, "TaksitHesapla"), Qt::LeftButton);
            QTest::mouseClick(ui<QPushButton>(*d, "ButTahsilat"), Qt::LeftButton);
        });
    }
    qint64 notesOf(int debtor) {
        return count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE GENEL_ID = ?"), {debtor});
    }
    int rowOf(grid::Grid* g, int column, qint64 value) {
        for (int r = 1; r <= g->rowCount(); ++r) {
            if (g->cell(r, column).toInt() == value)
                return r;
        }
        return 0;
    }
};

TEST_F(NoteCommands, EveryDeletionAsksFirstAndCancelChangesNothing) {
    seed();
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "Sg1"), rowOf(ui<grid::Grid>(f, "Sg1"), 3, 12));
    clickRow(ui<grid::Grid>(f, "Sg2"), 1);
    struct Case {
        QPushButton* button;
        const char* question;
    };
    const Case cases[] = {
        {ui<QPushButton>(f, "Command16"), "Seçili Tahsilat Kayıdını Silmek İstiyormusunuz ? "},
        {ui<QPushButton>(f, "Command17"), "Seçili Kayıdı Silmek İstiyormusunuz ? "},
        {ui<QPushButton>(f, "Command18"), "Tüm Senet Kayıdı Silmek İstiyormusunuz ? "},
        {ui<QPushButton>(f, "Command19"), "Seçili Tahsilat Kayıdını Silmek İstiyormusunuz ? "},
    };
    answer = forms::Answer::Cancel;
    for (const Case& c : cases) {
        messages.clear();
        click(c.button);
        ASSERT_EQ(messages.size(), 1u) << c.question;
        EXPECT_EQ(messages[0].text, QString::fromUtf8(c.question));
        EXPECT_EQ(messages[0].title, QStringLiteral("Silme İşlemi Yapılacak..."));
        EXPECT_EQ(messages[0].buttons, forms::Buttons::OkCancel);
        EXPECT_EQ(messages[0].icon, forms::Icon::None);
    }
    EXPECT_EQ(notesOf(1), 3);
    EXPECT_EQ(notesOf(2), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE ODEME_DURUM = 1")), 1);
}

TEST_F(NoteCommands, DeletionsNameOneNoteAndKeepCollectionsAndCards) {
    seed();
    addNote(1, 4, 11, 250); // a second note with tracking number 11
    FrmSenet& f = openForm();
    ASSERT_EQ(ui<grid::Grid>(f, "Sg1")->rowCount(), 4);
    // The note of 250 goes alone, though another note of the debtor has its tracking number.
    clickRow(ui<grid::Grid>(f, "Sg1"), rowOf(ui<grid::Grid>(f, "Sg1"), 2, 4));
    click(ui<QPushButton>(f, "Command17"));
    EXPECT_EQ(notesOf(1), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE TAKIP_NO = 11")), 1);
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->rowCount(), 3);
    // A collection deleted from the collections grid leaves the note that names it paid.
    clickRow(ui<grid::Grid>(f, "Sg2"), 1);
    click(ui<QPushButton>(f, "Command19"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT [Not] FROM TBLSENETLER WHERE TAKIP_NO = 12")).toString(),
              QStringLiteral("Tahsilat:5"));
    EXPECT_EQ(ui<grid::Grid>(f, "Sg2")->rowCount(), 0);
    // All notes of the debtor: the card and the other debtor's note stay.
    click(ui<QPushButton>(f, "Command18"));
    EXPECT_EQ(notesOf(1), 0);
    EXPECT_EQ(notesOf(2), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETKIMLIK")), 2);
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->rowCount(), 0);
    EXPECT_EQ(ui<grid::Grid>(f, "sg4")->rowCount(), 0);
}

TEST_F(NoteCommands, CommandsOnEmptyGridsWarnAndDoNothingElse) {
    FrmSenet& f = openForm(); // no debtor at all: every grid is empty
    struct Case {
        QPushButton* button;
        const char* warning;
    };
    const Case cases[] = {
        {ui<QPushButton>(f, "Command14"), "Listede seçili bir senet bulunmuyor."},
        {ui<QPushButton>(f, "Command16"), "Listede seçili bir senet bulunmuyor."},
        {ui<QPushButton>(f, "Command17"), "Listede seçili bir senet bulunmuyor."},
        {ui<QPushButton>(f, "Command18"), "Listede seçili bir senet bulunmuyor."},
        {ui<QPushButton>(f, "Command19"), "Listede seçili bir tahsilat bulunmuyor."},
        {ui<QPushButton>(f, "Senet_A4"), " Öncelikle Kişi Kartı Seçiniz"},
        {ui<QPushButton>(f, "Sozlesme1"), " Öncelikle Kişi Kartı Seçiniz"},
        {ui<QPushButton>(f, "Zarf"), " Öncelikle Kişi Kartı Seçiniz"},
        {ui<QPushButton>(f, "ihtarname"), " Öncelikle Kişi Kartı Seçiniz"},
        {ui<QPushButton>(f, "Tahsilat_Analiz"), " Öncelikle Kişi Kartı Seçiniz"},
        {ui<QPushButton>(f, "Tahsilat_Makbuzu"), "Listede seçili bir tahsilat bulunmuyor."},
    };
    for (const Case& c : cases) {
        messages.clear();
        c.button->click();
        ASSERT_EQ(messages.size(), 1u) << c.button->objectName();
        EXPECT_EQ(messages[0].text, QString::fromUtf8(c.warning)) << c.button->objectName();
        EXPECT_EQ(messages[0].title, QStringLiteral("Uyarı"));
        EXPECT_EQ(messages[0].icon, forms::Icon::Information);
    }
    messages.clear();
    clickTool(ui<QToolBar>(f, "ToolBar21"), "YKE");
    ASSERT_EQ(messageTexts(), QStringList{QStringLiteral(" Öncelikle Kişi Kartı Seçiniz")});
    clickTool(ui<QToolBar>(f, "ToolBar21"), "Yazdir");
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Listede seçili bir tahsilat bulunmuyor."));
    EXPECT_TRUE(reports->calls.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLTUTARYAZILI WHERE TUTARYAZILI <> ''")), 0);
    EXPECT_TRUE(endCodes.empty());
    EXPECT_EQ(modals.seen(), 0);
}

// The debtor grid's current row may move (keyboard, search, save) without selecting anybody; every
// command keeps acting on the debtor whose notes are on screen.
TEST_F(NoteCommands, CommandsActOnTheSelectedDebtorWhateverRowOfTheDebtorGridIsCurrent) {
    seed();
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "sg3"), 2);
    ASSERT_EQ(f.selectedDebtor(), 2);
    clickRow(ui<grid::Grid>(f, "sg3"), 1);
    ASSERT_EQ(f.selectedDebtor(), 1);
    // The keyboard moves the current row to debtor 2: nobody is selected.
    ui<grid::Grid>(f, "sg3")->view()->setFocus();
    QTest::keyClick(ui<grid::Grid>(f, "sg3")->view(), Qt::Key_Down);
    ASSERT_EQ(ui<grid::Grid>(f, "sg3")->currentRow(), 2);
    EXPECT_EQ(f.selectedDebtor(), 1);
    EXPECT_EQ(ui<QLineEdit>(f, "B_ADI")->text(), QStringLiteral("Ayşe Demir"));

    ui<QPushButton>(f, "Senet_A4")->click();
    ASSERT_EQ(reports->calls.size(), 1);
    EXPECT_TRUE(reports->calls[0].SqlText.contains(QStringLiteral("((TBLSENETKIMLIK.ID)=1)")));
    clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    ui<QPushButton>(f, "Command18")->click();
    EXPECT_EQ(notesOf(1), 0);
    EXPECT_EQ(notesOf(2), 1);

    // A series made meanwhile belongs to debtor 1 too; the debtor grid's current row stays where the
    // keyboard left it.
    storeSeriesInNextDialog(QStringLiteral("90"), 3);
    clickTool(ui<QToolBar>(f, "ToolBar22"), "YKE");
    EXPECT_EQ(notesOf(1), 3);
    EXPECT_EQ(notesOf(2), 1);
    EXPECT_EQ(ui<grid::Grid>(f, "sg3")->currentRow(), 2);
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->rowCount(), 3);

    // A search that does not list the selected debtor leaves it selected.
    ui<QPushButton>(f, "Command1")->click();
    typeText(ui<QLineEdit>(f, "Ara_Adi"), QStringLiteral("mehmet"));
    ui<QPushButton>(f, "Command5")->click();
    ASSERT_EQ(ui<grid::Grid>(f, "sg3")->rowCount(), 1);
    ui<QPushButton>(f, "Zarf")->click();
    EXPECT_TRUE(reports->calls.last().SqlText.contains(QStringLiteral("((TBLSENETKIMLIK.ID)=1)")));
}

// A dialog of the form closing, or the form becoming active again however late, keeps what the
// clerk typed and picked: the card's unsaved edits, the rows picked in the grids and the page shown;
// what a dialog stored is refreshed.
TEST_F(NoteCommands, ADialogClosingKeepsTheCardsEditsThePickedRowsAndThePage) {
    seed();
    FrmSenet& f = openForm();
    EXPECT_EQ(notes::activeForm(), &f);
    retype(ui<QLineEdit>(f, "B_ADRES"), QStringLiteral("Yazıldı ama saklanmadı"));
    clickRow(ui<grid::Grid>(f, "Sg1"), 2);

    // A warning, then a dialog closed without saving.
    ui<QPushButton>(f, "Command16")->click(); // the picked note is unpaid: a warning
    ASSERT_EQ(messageTexts(), QStringList{QStringLiteral("Seçili senetin tahsilatı bulunmuyor.")});
    modals.next(
        [](QWidget* w) { QTest::mouseClick(ui<QPushButton>(*qobject_cast<FrmSenetEkle*>(w), "PushButton1"), Qt::LeftButton); });
    ui<QPushButton>(f, "Command15")->click();
    EXPECT_TRUE(modals.idle());
    EXPECT_EQ(notes::activeForm(), &f);
    EXPECT_EQ(ui<QLineEdit>(f, "B_ADRES")->text(), QStringLiteral("Yazıldı ama saklanmadı"));
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->currentRow(), 2);

    // A series stored: the notes grid shows it, the card keeps its edits.
    storeSeriesInNextDialog(QStringLiteral("90"), 3);
    clickTool(ui<QToolBar>(f, "ToolBar22"), "YKE");
    EXPECT_TRUE(modals.idle());
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->rowCount(), 6);
    EXPECT_EQ(ui<QLineEdit>(f, "B_ADRES")->text(), QStringLiteral("Yazıldı ama saklanmadı"));

    // A row picked, then an activation that comes late (a display without a window manager
    // activates the form after the user's first click): the pick stays.
    clickRow(ui<grid::Grid>(f, "Sg1"), 3);
    QWidget other;
    other.show();
    notes::activateNow(&other);
    notes::activateNow(&f);
    EXPECT_EQ(notes::activeForm(), &f);
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->currentRow(), 3);

    // The print page stays on screen after a report's preview closes.
    ui<QTabWidget>(f, "TabControl")->setCurrentIndex(1);
    clickRow(ui<grid::Grid>(f, "sg4"), 2);
    ui<QPushButton>(f, "Zarf")->click();
    ASSERT_EQ(reports->calls.size(), 1);
    EXPECT_EQ(ui<QTabWidget>(f, "TabControl")->currentIndex(), 1);
    EXPECT_EQ(ui<grid::Grid>(f, "sg4")->currentRow(), 2);
    EXPECT_EQ(ui<QLineEdit>(f, "B_ADRES")->text(), QStringLiteral("Yazıldı ama saklanmadı"));
}

TEST_F(NoteCommands, InsideAMainWindowTheFormIsActivatedWhenTheUserTurnsBackToItAndKeepsWhatWasTyped) {
    seed();
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1200, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("FrmTMP"));
    area->addSubWindow(other)->show();
    FrmSenet& f = forms::shared<FrmSenet>();
    QMdiSubWindow* sub = area->addSubWindow(&f);
    f.showOnPage(1);
    EXPECT_EQ(notes::activeForm(), &f);
    EXPECT_EQ(ui<QTabWidget>(f, "TabControl")->currentIndex(), 1);
    EXPECT_EQ(f.selectedDebtor(), 1);
    retype(ui<QLineEdit>(f, "B_TC"), QStringLiteral("777"));
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
    EXPECT_TRUE(waitFor([&] { return notes::activeForm() == other; }));
    EXPECT_EQ(ui<QLineEdit>(f, "B_TC")->text(), QStringLiteral("777"));
    area->setActiveSubWindow(sub);
    EXPECT_TRUE(waitFor([&] { return notes::activeForm() == &f; }));
    EXPECT_EQ(ui<QLineEdit>(f, "B_TC")->text(), QStringLiteral("777"));
    EXPECT_EQ(ui<QTabWidget>(f, "TabControl")->currentIndex(), 1);
}

TEST_F(NoteCommands, ANewCollectionFromTheToolBarTakesTheNextKeyAndNumber) {
    seed();
    addCollection(2, 41, 120, 10);
    FrmSenet& f = openForm();
    modals.next([](QWidget* w) {
        auto* d = qobject_cast<FrmTahsilat*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ui<QLineEdit>(*d, "TxtTahsilat_Numarasi")->text(), QStringLiteral("121"));
        EXPECT_EQ(ui<notes::CurrencyEdit>(*d, "TxtTutar")->text(), QStringLiteral("0,00"));
        ui<QCheckBox>(*d, "ChcYazdir")->setChecked(false);
        retype(ui<notes::CurrencyEdit>(*d, "TxtTutar"), QStringLiteral("75,5"));
        QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
    });
    clickTool(ui<QToolBar>(f, "ToolBar21"), "YKE");
    EXPECT_TRUE(modals.idle());
    EXPECT_TRUE(reports->calls.isEmpty()); // no receipt asked for
    db::Recordset c = db().query(QStringLiteral("SELECT * FROM TBLSENET_ODENEN WHERE ID = 42"));
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(c.value(u"TASILAT_NO").toInt(), 121);
    EXPECT_EQ(c.value(u"GENEL_ID").toInt(), 1);
    EXPECT_EQ(c.value(u"TUTAR").toMoney(), db::Money::fromUnits(755000));
    EXPECT_EQ(c.value(u"TUTARYAZILI").toString(), QStringLiteral("  YetmişBeş.TL Elli.Kr "));
    EXPECT_EQ(ui<grid::Grid>(f, "Sg2")->rowCount(), 2);
    EXPECT_EQ(ui<QLineEdit>(f, "TxtTahsilat_No")->text(), QStringLiteral("121")); // the settings count the number given

    // The receipt tool prints the collection of the current row of the collections grid.
    clickRow(ui<grid::Grid>(f, "Sg2"), rowOf(ui<grid::Grid>(f, "Sg2"), 2, 42));
    clickTool(ui<QToolBar>(f, "ToolBar21"), "Yazdir");
    ASSERT_EQ(reports->calls.size(), 1);
    EXPECT_TRUE(reports->calls[0].SqlText.endsWith(QStringLiteral("WHERE (((TBLSENET_ODENEN.ID)=42));")));
    // The notes tool bar's "Ödendi" and "Ödenmedi" do nothing.
    clickTool(ui<QToolBar>(f, "ToolBar22"), "Odendi");
    clickTool(ui<QToolBar>(f, "ToolBar22"), "Odenmedi");
    EXPECT_EQ(reports->calls.size(), 1);
}

TEST_F(NoteCommands, TheCollectionDialogRefusesToSaveWithoutAStoredDebtor) {
    FrmSenet& f = openForm();
    ui<QPushButton>(f, "Command2")->click(); // a new card, not saved yet
    typeText(ui<QLineEdit>(f, "B_ADI"), QStringLiteral("Yeni Borçlu"));
    modals.next([this](QWidget* w) {
        auto* d = qobject_cast<FrmTahsilat*>(w);
        QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral(" Öncelikle Kişi Kartı Seçiniz")});
        EXPECT_TRUE(d->isVisible()); // the dialog stays open
        QTest::mouseClick(ui<QPushButton>(*d, "Command9"), Qt::LeftButton);
    });
    clickTool(ui<QToolBar>(f, "ToolBar21"), "YKE");
    EXPECT_TRUE(modals.idle());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 0);
}

// A collection number given before is refused; a cancel takes only what is the note's own.
TEST_F(NoteCommands, ACollectionNumberOfTheDebtorIsRefusedAndACancelKeepsOtherNotesCollections) {
    seed(); // note 12 paid by collection 5
    FrmSenet& f = openForm();
    auto inUse = [](int number) {
        return QStringLiteral("%1 numaralı tahsilat numarası daha önce verilmiş; bir tahsilat numarası yalnız "
                              "bir kez verilir. Sıradaki boş numara: 6.")
            .arg(number);
    };
    clickRow(ui<grid::Grid>(f, "Sg1"), rowOf(ui<grid::Grid>(f, "Sg1"), 3, 10));
    modals.next([&](QWidget* w) {
        auto* d = qobject_cast<FrmTahsilat*>(w);
        ASSERT_NE(d, nullptr);
        ui<QCheckBox>(*d, "ChcYazdir")->setChecked(false);
        retype(ui<QLineEdit>(*d, "TxtTahsilat_Numarasi"), QStringLiteral("5"));
        QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
        EXPECT_EQ(messageTexts(), QStringList{inUse(5)});
        EXPECT_EQ(messages.back().title, QStringLiteral("Uyarı"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(waitFor([&] { return ui<QLineEdit>(*d, "TxtTahsilat_Numarasi")->hasFocus(); }));
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE ODEME_DURUM = 1")), 1);
        retype(ui<QLineEdit>(*d, "TxtTahsilat_Numarasi"), QStringLiteral("6"));
        QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
    });
    ui<QPushButton>(f, "Command14")->click();
    EXPECT_TRUE(modals.idle());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE TASILAT_NO = 6")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT [Not] FROM TBLSENETLER WHERE TAKIP_NO = 10")).toString(),
              QStringLiteral("Tahsilat:6"));

    // Data stored before the rule: note 11 names collection 5 as well, of which there are two rows.
    addCollection(1, 3, 5, 200);
    db().execute(QStringLiteral(
        "UPDATE TBLSENETLER SET ODEME_DURUM = 1, TAHSILAT_NO = 5, [Not] = 'Tahsilat:5' WHERE TAKIP_NO = 11"));
    clickRow(ui<grid::Grid>(f, "sg3"), 1);
    clickRow(ui<grid::Grid>(f, "Sg1"), rowOf(ui<grid::Grid>(f, "Sg1"), 3, 11));
    messages.clear();
    ui<QPushButton>(f, "Command16")->click();
    ASSERT_EQ(messages.size(), 2u) << messageTexts().join(u'|'); // the question, then what was done
    EXPECT_EQ(messages[1].text, QStringLiteral("Bu borçlunun 5 numaralı birden fazla tahsilatı var; yalnızca "
                                               "seçili senedin tahsilatı silindi."));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE TASILAT_NO = 5")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TUTAR FROM TBLSENET_ODENEN WHERE TASILAT_NO = 5")).toMoney(),
              db::Money::fromWhole(300)); // note 12's collection stays
    EXPECT_EQ(
        count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE ODEME_DURUM = 1 AND TAHSILAT_NO = 5")),
        1);
}

// The trial's steps: the settings counter at 7, the first debtor's receipt number 1, a collection 5
// deleted; a new collection for the second debtor from the collections tool bar with the number typed
// over. Each number given before is refused naming the next free one, which is then stored.
TEST_F(NoteCommands, ACollectionNumberIsGivenOnceWhateverTheDebtorDeletedCollectionsIncluded) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    addDebtor(2, QStringLiteral("Mehmet Kaya"));
    addCollection(1, 1, 1, 100);
    addCollection(1, 2, 5, 100);
    db().execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAHSILAT_NO = 7 WHERE ID = 1"));
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "sg3"), 1);
    clickRow(ui<grid::Grid>(f, "Sg2"), rowOf(ui<grid::Grid>(f, "Sg2"), 3, 5));
    click(ui<QPushButton>(f, "Command19")); // collection 5 deleted
    ASSERT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE TASILAT_NO = 5")), 0);
    clickRow(ui<grid::Grid>(f, "sg3"), 2);
    ASSERT_EQ(f.selectedDebtor(), 2);
    messages.clear();
    modals.next([this](QWidget* w) {
        auto* d = qobject_cast<FrmTahsilat*>(w);
        ASSERT_NE(d, nullptr);
        ui<QCheckBox>(*d, "ChcYazdir")->setChecked(false);
        EXPECT_EQ(ui<QLineEdit>(*d, "TxtTahsilat_Numarasi")->text(), QStringLiteral("8"));
        retype(ui<notes::CurrencyEdit>(*d, "TxtTutar"), QStringLiteral("40"));
        for (const char* number : {"1", "5", "7"}) {
            retype(ui<QLineEdit>(*d, "TxtTahsilat_Numarasi"), QString::fromLatin1(number));
            QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
            ASSERT_FALSE(messages.empty()) << number;
            EXPECT_EQ(messages.back().text, QStringLiteral("%1 numaralı tahsilat numarası daha önce verilmiş; bir "
                                                           "tahsilat numarası yalnız bir kez verilir. Sıradaki "
                                                           "boş numara: 8.")
                                                .arg(QLatin1String(number)));
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE GENEL_ID = 2")), 0);
        }
        retype(ui<QLineEdit>(*d, "TxtTahsilat_Numarasi"), QStringLiteral("8"));
        QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
    });
    clickTool(ui<QToolBar>(f, "ToolBar21"), "YKE");
    EXPECT_TRUE(modals.idle());
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TASILAT_NO FROM TBLSENET_ODENEN WHERE GENEL_ID = 2")).toInt(), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN WHERE TASILAT_NO = 1")), 1);
}

// The trial's steps: note 4 paid by collection 1, that collection deleted, a new collection of
// 50 TL entered through the collections tool bar, then note 4's collection cancelled. The new
// collection gets a number never given before and stays.
TEST_F(NoteCommands, ACancelNeverTakesACollectionThatMerelySharesANumber) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    for (int n = 1; n <= 4; ++n)
        addNote(1, n, n, 100 * n);
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "Sg1"), rowOf(ui<grid::Grid>(f, "Sg1"), 3, 4));
    modals.next([](QWidget* w) {
        auto* d = qobject_cast<FrmTahsilat*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ui<QLineEdit>(*d, "TxtTahsilat_Numarasi")->text(), QStringLiteral("1"));
        ui<QCheckBox>(*d, "ChcYazdir")->setChecked(false);
        QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
    });
    click(ui<QPushButton>(f, "Command14"));
    ASSERT_EQ(db().scalar(QStringLiteral("SELECT TAHSILAT_NO FROM TBLSENETLER WHERE TAKIP_NO = 4")).toInt(), 1);
    clickRow(ui<grid::Grid>(f, "Sg2"), 1);
    click(ui<QPushButton>(f, "Command19"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE ODEME_DURUM = 1")), 1);
    modals.next([](QWidget* w) {
        auto* d = qobject_cast<FrmTahsilat*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ui<QLineEdit>(*d, "TxtTahsilat_Numarasi")->text(), QStringLiteral("2"));
        ui<QCheckBox>(*d, "ChcYazdir")->setChecked(false);
        retype(ui<notes::CurrencyEdit>(*d, "TxtTutar"), QStringLiteral("50"));
        QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
    });
    clickTool(ui<QToolBar>(f, "ToolBar21"), "YKE");
    EXPECT_TRUE(modals.idle());
    clickRow(ui<grid::Grid>(f, "Sg1"), rowOf(ui<grid::Grid>(f, "Sg1"), 3, 4));
    click(ui<QPushButton>(f, "Command16"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE ODEME_DURUM = 1")), 0);
    db::Recordset kept = db().query(QStringLiteral("SELECT * FROM TBLSENET_ODENEN"));
    ASSERT_EQ(kept.recordCount(), 1);
    EXPECT_EQ(kept.value(u"TUTAR").toMoney(), db::Money::fromWhole(50));
    EXPECT_EQ(kept.value(u"TASILAT_NO").toInt(), 2);
    EXPECT_EQ(ui<grid::Grid>(f, "Sg2")->rowCount(), 1);
}

TEST_F(NoteCommands, TheColumnChooserHidesAndOrdersTheColumnsOfItsToolBarsGrid) {
    seed();
    FrmSenet& f = openForm();
    modals.next([](QWidget* w) {
        auto* c = qobject_cast<FrmClmSet*>(w);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->windowTitle(), QStringLiteral("Sütun Ayarları"));
        ASSERT_EQ(ui<grid::Grid>(*c, "Dt1")->rowCount(), 10); // the notes grid's columns
        int notRow = 0;
        for (int r = 1; r <= 10; ++r) {
            if (ui<grid::Grid>(*c, "Dt1")->cellText(r, 1) == QStringLiteral("Not"))
                notRow = r;
        }
        ASSERT_GT(notRow, 0);
        EXPECT_TRUE(ui<grid::Grid>(*c, "Dt1")->cell(notRow, 2).toBool());
        EXPECT_EQ(ui<grid::Grid>(*c, "Dt1")->cell(notRow, 3).toInt(), 8);
        EXPECT_FALSE(ui<grid::Grid>(*c, "Dt1")->cell(1, 2).toBool()); // "GENEL ID" is hidden
        clickRow(ui<grid::Grid>(*c, "Dt1"), notRow);
        QTest::mouseClick(ui<QPushButton>(*c, "CmdGorme"), Qt::LeftButton);
        EXPECT_FALSE(ui<grid::Grid>(*c, "Dt1")->cell(notRow, 2).toBool());
        // "Takip No" (third) to the top.
        clickRow(ui<grid::Grid>(*c, "Dt1"), 3);
        QTest::mouseClick(ui<QPushButton>(*c, "CmdYuk"), Qt::LeftButton);
        QTest::mouseClick(ui<QPushButton>(*c, "CmdYuk"), Qt::LeftButton);
        QTest::mouseClick(ui<QPushButton>(*c, "CmdYuk"), Qt::LeftButton); // already first: nothing
        EXPECT_EQ(ui<grid::Grid>(*c, "Dt1")->rowDisplayPosition(3), 1);
        QTest::mouseClick(ui<QPushButton>(*c, "CmdTamam"), Qt::LeftButton);
    });
    clickTool(ui<QToolBar>(f, "ToolBar22"), "Sutun");
    EXPECT_TRUE(modals.idle());
    EXPECT_TRUE(ui<grid::Grid>(f, "Sg1")->isColumnHidden(8));
    EXPECT_TRUE(ui<grid::Grid>(f, "Sg1")->view()->isColumnHidden(8));
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->columnDisplayPosition(3), 1);
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->column(3).key, QStringLiteral("TAKIP_NO")); // cells keep their addresses
    EXPECT_FALSE(ui<grid::Grid>(f, "Sg2")->isColumnHidden(7));

    // Reopened, the list follows the grid as it is now; "Çıkış" changes nothing.
    modals.next([](QWidget* w) {
        auto* c = qobject_cast<FrmClmSet*>(w);
        ASSERT_EQ(ui<grid::Grid>(*c, "Dt1")->rowCount(), 10);
        EXPECT_EQ(ui<grid::Grid>(*c, "Dt1")->cellText(1, 1), QStringLiteral("Takip No"));
        clickRow(ui<grid::Grid>(*c, "Dt1"), 1);
        QTest::mouseClick(ui<QPushButton>(*c, "CmdGorme"), Qt::LeftButton);
        QTest::mouseClick(ui<QPushButton>(*c, "CmdKapat"), Qt::LeftButton);
    });
    clickTool(ui<QToolBar>(f, "ToolBar22"), "Sutun");
    EXPECT_FALSE(ui<grid::Grid>(f, "Sg1")->isColumnHidden(3));

    // The collections tool bar lists its own grid.
    modals.next([](QWidget* w) {
        auto* c = qobject_cast<FrmClmSet*>(w);
        EXPECT_EQ(ui<grid::Grid>(*c, "Dt1")->rowCount(), 7);
        QTest::mouseClick(ui<QPushButton>(*c, "CmdKapat"), Qt::LeftButton);
    });
    clickTool(ui<QToolBar>(f, "ToolBar21"), "Sutun");
    EXPECT_TRUE(modals.idle());
}

TEST_F(NoteCommands, TheColumnChooserMovesNothingInAListOfTwo) {
    grid::Grid two;
    two.setColumns(
        {{QStringLiteral("A"), QStringLiteral("Birinci"), grid::DisplayType::Text, 900, false, true},
         {QStringLiteral("B"), QStringLiteral("İkinci"), grid::DisplayType::Text, 900, false, true}});
    modals.next([](QWidget* w) {
        auto* c = qobject_cast<FrmClmSet*>(w);
        clickRow(ui<grid::Grid>(*c, "Dt1"), 1);
        QTest::mouseClick(ui<QPushButton>(*c, "CmdAs"), Qt::LeftButton);
        EXPECT_EQ(ui<grid::Grid>(*c, "Dt1")->rowDisplayPosition(1), 1);
        QTest::mouseClick(ui<QPushButton>(*c, "CmdTamam"), Qt::LeftButton);
    });
    ShowColumnSettings(QStringLiteral("FrmSenet"), &two);
    EXPECT_TRUE(modals.idle());
    EXPECT_EQ(two.columnDisplayPosition(1), 1);
}

TEST_F(NoteCommands, TheToolBarsExportTheirGridsAndACancelledDialogWritesNothing) {
    seed();
    FrmSenet& f = openForm();
    const QString dir = folder.path();
    // The user types the file's name into the dialog's name box and presses "Save".
    auto save = [](const QString& file) {
        return [file](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr) << w->metaObject()->className();
            d->setDirectory(QFileInfo(file).absolutePath());
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QFileInfo(file).fileName());
            static_cast<QDialog*>(d)->accept();
        };
    };
    modals.next(save(dir + QStringLiteral("/senetler.xls")));
    clickTool(ui<QToolBar>(f, "ToolBar22"), "Tool0");
    modals.next(save(dir + QStringLiteral("/tahsilat.XML")));
    clickTool(ui<QToolBar>(f, "ToolBar21"), "Tool1");
    modals.next(save(dir + QStringLiteral("/senetler.txt")));
    clickTool(ui<QToolBar>(f, "ToolBar22"), "Tool2");
    // A name typed without an extension gets the filter's.
    modals.next(save(dir + QStringLiteral("/exp1")));
    clickTool(ui<QToolBar>(f, "ToolBar22"), "Tool0");
    modals.next(save(dir + QStringLiteral("/exp2")));
    clickTool(ui<QToolBar>(f, "ToolBar21"), "Tool1");
    EXPECT_TRUE(modals.idle());
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/exp1.xls")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/exp2.XML")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/exp1")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/exp2")));
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(QFile::exists(dir + QStringLiteral("/senetler.xls")));
    ASSERT_TRUE(QFile::exists(dir + QStringLiteral("/tahsilat.XML")));
    QFile text(dir + QStringLiteral("/senetler.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Takip No\tTarihi\tVade Tarihi\tTutar\tNot\tÖdendi\\Ödenmedi"));
    EXPECT_EQ(lines[3], QStringLiteral("12\t01.03.2025\t30.05.2025\t300,00\tTahsilat:5\tEvet"));

    // Cancelled: nothing written, no message.
    modals.next([](QWidget* w) { qobject_cast<QFileDialog*>(w)->reject(); });
    QFile::remove(dir + QStringLiteral("/senetler.txt"));
    clickTool(ui<QToolBar>(f, "ToolBar22"), "Tool2");
    EXPECT_TRUE(modals.idle());
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/senetler.txt")));
    EXPECT_TRUE(messages.empty());

    if (!notes_test::haveSpreadsheetProgram())
        GTEST_SKIP() << "LibreOffice is not installed; the spreadsheet was not read back";
    QString error;
    const notes_test::SheetRows rows =
        notes_test::readSpreadsheet(dir + QStringLiteral("/senetler.xls"), &error);
    ASSERT_EQ(rows.size(), 4u) << error;
    EXPECT_EQ(rows[1][0].type, QStringLiteral("float"));
    EXPECT_EQ(rows[1][3].value, QStringLiteral("100"));
}

// The settings button writes row 1; the collection number counts the numbers given and cannot be
// taken back below the largest one.
TEST_F(NoteCommands, TheSettingsButtonWritesTheNumberingRow) {
    seed(); // collection number 5 given
    FrmSenet& f = openForm();
    retype(ui<QLineEdit>(f, "TxtTakip_No"), QStringLiteral("500"));
    retype(ui<QLineEdit>(f, "TxtTahsilat_No"), QStringLiteral("60"));
    ui<QPushButton>(f, "Command11")->click();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TAKIP_NO FROM TBLSENET_AYAR WHERE ID = 1")).toInt(), 500);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TAHSILAT_NO FROM TBLSENET_AYAR WHERE ID = 1")).toInt(), 60);
    EXPECT_TRUE(messages.empty());
    retype(ui<QLineEdit>(f, "TxtTahsilat_No"), QStringLiteral("4"));
    ui<QPushButton>(f, "Command11")->click();
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("Tahsilat No, verilmiş en büyük tahsilat numarasından (60) küçük olamaz.")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TAHSILAT_NO FROM TBLSENET_AYAR WHERE ID = 1")).toInt(), 60);
}

} // namespace

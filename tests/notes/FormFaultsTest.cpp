// The note form where things go wrong or sit at the edges: the one-second tick meets a failure
// (it stays inside the tick, is shown once while it repeats, and its error dialogs never stack), a
// collection stored under key 0 prints its receipt, and the series preview keeps its amount column
// in place when it scrolls sideways.

#include "app/FrmHata.h"
#include "notes/CurrencyEdit.h"
#include "notes/FrmSenetEkle.h"
#include "tests/notes/NotesFixture.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

namespace {

using notes_test::clickRow;
using notes_test::retype;
using notes_test::waitFor;

class FormFaults : public notes_test::NotesTest {
protected:
    FormFaults() {
        addDebtor(1, QStringLiteral("Ayşe Demir"));
        addNote(1, 1, 1, 100);
    }
    // An amount that no sum can hold, in the notes grid: every tick's notes total fails on it.
    static void breakNotesTotal(FrmSenet& f) { f.Sg1->setCell(1, 7, db::Value(1e300)); }
};

TEST_F(FormFaults, ATickFailureStaysInTheTickAndIsShownOnceWhileItRepeats) {
    FrmSenet& f = openForm();
    // The error log itself cannot be written, so the failure leaves the sum.
    db().execute(QStringLiteral("DROP TABLE TblHatalar"));
    breakNotesTotal(f);
    QTest::qWait(2500);
    ASSERT_EQ(messages.size(), 1u) << messageTexts().join(u'|');
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Kayıt sayıları ve toplamlar yazılamadı.")))
        << messages[0].text;
    // Ticks that succeed again forget it; when it comes back it is shown again.
    f.Sg1->setCell(1, 7, db::Money::fromWhole(100));
    EXPECT_TRUE(waitFor([&] { return f.Sg1->caption().contains(QStringLiteral("KAYIT TUTAR : 100 TL")); }));
    breakNotesTotal(f);
    EXPECT_TRUE(waitFor([&] { return messages.size() == 2; }));
    QTest::qWait(1500);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(FormFaults, TheTicksErrorDialogsDoNotStackAndTheAnswerStandsWhileTheErrorRepeats) {
    FrmSenet& f = openForm();
    breakNotesTotal(f);
    int seenWhileOpen = -1;
    // The error dialog stays open for two and a half seconds, then the user skips the cell.
    modals.next([&](QWidget* w) {
        auto* dialog = qobject_cast<FrmHata*>(w);
        ASSERT_NE(dialog, nullptr);
        QTimer::singleShot(2500, dialog, [&, dialog] {
            seenWhileOpen = modals.seen();
            QTest::mouseClick(dialog->CmdAtla, Qt::LeftButton);
        });
    });
    ASSERT_TRUE(waitFor([&] { return seenWhileOpen >= 0; }));
    EXPECT_EQ(seenWhileOpen, 1);
    QTest::qWait(2500);
    EXPECT_EQ(modals.seen(), 1);
    // The skipped cell is left out of the sum.
    EXPECT_TRUE(f.Sg1->caption().contains(QStringLiteral("KAYIT TUTAR : 0 TL"))) << f.Sg1->caption();
    EXPECT_TRUE(messages.empty());
}

TEST_F(FormFaults, ACollectionStoredUnderKeyZeroPrintsItsReceipt) {
    addCollection(1, 0, 5, 40);
    FrmSenet& f = openForm();
    clickRow(f.Sg2, 1);
    notes_test::clickTool(f.ToolBar21, "Yazdir");
    f.Tahsilat_Makbuzu->click();
    EXPECT_TRUE(messages.empty()) << messageTexts().join(u'|');
    ASSERT_EQ(reports->calls.size(), 2);
    for (const auto& call : reports->calls)
        EXPECT_TRUE(call.SqlText.endsWith(QStringLiteral("WHERE (((TBLSENET_ODENEN.ID)=0));")))
            << call.SqlText;
}

TEST_F(FormFaults, TheSeriesPreviewKeepsItsAmountColumnInPlaceWhenItScrollsSideways) {
    FrmSenet& f = openForm();
    inModalDialog<FrmSenetEkle>(f.Command15, &FrmSenetEkle::PushButton1, [&](FrmSenetEkle& dialog) {
        FrmSenetEkle* d = &dialog;
        retype(d->Senetler_Tutar, QStringLiteral("1000"));
        d->TxtTaksitSayi->setValue(4);
        QTest::mouseClick(d->TaksitHesapla, Qt::LeftButton);
        // A preview narrower than its columns.
        grid::Grid* g = d->Sg1;
        g->resize(430, g->height());
        QTableView* v = g->view();
        QApplication::processEvents();
        ASSERT_GT(v->horizontalScrollBar()->maximum(), 0);
        const int amountRight = v->columnViewportPosition(7) + v->columnWidth(7);
        const QRect frozen(0, 0, v->x() + v->viewport()->x() + amountRight,
                           v->y() + v->viewport()->y() + v->viewport()->height());
        const QImage before = g->grab(frozen).toImage();
        const int noteColumn = v->columnViewportPosition(8);
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_NE(v->columnViewportPosition(8), noteColumn); // the columns right of it scrolled
        EXPECT_TRUE(g->grab(frozen).toImage() == before);
    });
}

} // namespace

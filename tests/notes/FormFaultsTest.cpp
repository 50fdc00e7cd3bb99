// The note form where things go wrong or sit at the edges: the one-second tick meets a grid cell
// that no sum can hold (it reads none), a collection stored under key 0 prints its receipt, and the series preview keeps its amount column
// in place when it scrolls sideways.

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
    // An amount that no sum can hold, in the notes grid.
    static void breakNotesTotal(FrmSenet& f) { ui<grid::Grid>(f, "Sg1")->setCell(1, 7, db::Value(1e300)); }
};

// The captions' tick reads no cell of a grid: the totals are the stored ones, so that a cell that no
// sum could hold neither changes them nor raises anything.
TEST_F(FormFaults, TheTickReadsNoGridCell) {
    FrmSenet& f = openForm();
    EXPECT_TRUE(waitFor([&] { return ui<grid::Grid>(f, "Sg1")->caption().contains(QStringLiteral("KAYIT TUTAR : 100 TL")); }));
    breakNotesTotal(f);
    QTest::qWait(2500);
    EXPECT_TRUE(messages.empty()) << messageTexts().join(u'|');
    EXPECT_EQ(modals.seen(), 0);
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->caption(), QStringLiteral(" KAYIT SAYISI : 1             KAYIT TUTAR : 100 TL"));
}

TEST_F(FormFaults, ACollectionStoredUnderKeyZeroPrintsItsReceipt) {
    addCollection(1, 0, 5, 40);
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "Sg2"), 1);
    notes_test::clickTool(ui<QToolBar>(f, "ToolBar21"), "Yazdir");
    ui<QPushButton>(f, "Tahsilat_Makbuzu")->click();
    EXPECT_TRUE(messages.empty()) << messageTexts().join(u'|');
    ASSERT_EQ(reports->calls.size(), 2);
    for (const auto& call : reports->calls)
        EXPECT_TRUE(call.SqlText.endsWith(QStringLiteral("WHERE (((TBLSENET_ODENEN.ID)=0));")))
            << call.SqlText;
}

TEST_F(FormFaults, TheSeriesPreviewKeepsItsAmountColumnInPlaceWhenItScrollsSideways) {
    FrmSenet& f = openForm();
    inModalDialog<FrmSenetEkle>(ui<QPushButton>(f, "Command15"), "PushButton1", [&](FrmSenetEkle& dialog) {
        FrmSenetEkle* d = &dialog;
        retype(ui<notes::CurrencyEdit>(*d, "Senetler_Tutar"), QStringLiteral("1000"));
        ui<QSpinBox>(*d, "TxtTaksitSayi")->setValue(4);
        QTest::mouseClick(ui<QPushButton>(*d, "TaksitHesapla"), Qt::LeftButton);
        // A preview narrower than its columns.
        grid::Grid* g = ui<grid::Grid>(*d, "Sg1");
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

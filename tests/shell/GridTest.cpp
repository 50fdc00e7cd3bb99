/*
 * Checks a table widget addressed by row and column numbers that start at 1, and the routine that
 * fills it from a query result. The same column layout goes into every grid here, so column 3
 * means TUTAR throughout. The plain tests put rows in by hand and read them back through the grid,
 * its Qt model and its view; the fixture's tests take them from a small database table. Row 0
 * stands for the captions and column 0 for the selector.
 */
#include "platform/grid/Grid.h"

#include "app/Mdlgnl.h"
#include "platform/db/Errors.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QTableView>

namespace {

// The values after the display type are the width in twips, whether the column starts hidden and
// whether it refuses edits. ID is thus hidden, and TUTAR and ODEME_DURUM are read-only. An entry's
// place in the list gives its column number, so reordering the entries changes the addresses used
// in the tests.
std::vector<grid::ColumnLayout> layout() {
    return {
        {QStringLiteral("ID"), QStringLiteral("ID"), grid::DisplayType::Text, 1200, true, false},
        {QStringLiteral("AD"), QStringLiteral("Borçlu Adı"), grid::DisplayType::Text, 1500, false, false},
        {QStringLiteral("TUTAR"), QStringLiteral("Tutar"), grid::DisplayType::Currency, 1200, false, true},
        {QStringLiteral("ODEME_DURUM"), QStringLiteral("Ödendi\\Ödenmedi"), grid::DisplayType::YesNo, 1395,
         false, true},
    };
}

// Without rows the current row is 0, which holds the captions. Code that reads the current cell of
// an empty grid therefore gets a caption such as "Borçlu Adı", not an error.
TEST(Grid, AnEmptyGridReadsItsCaptionsFromTheCurrentRow) {
    grid::Grid g;
    g.setColumns(layout());
    EXPECT_EQ(g.columnCount(), 4); // the selector column is not counted
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(g.cell(g.currentRow(), 2).toString(), QStringLiteral("Borçlu Adı"));
    EXPECT_EQ(g.cell(g.currentRow(), 0).toString(), QString());
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), QString());
    EXPECT_EQ(g.view()->columnWidth(0), 22); // 330 twips
    // 1500 twips at 15 to the pixel are 100 pixels. The view has the selector as its column 0, so
    // a column has the same number in the view as in the grid.
    EXPECT_EQ(g.view()->columnWidth(2), 100);
    EXPECT_TRUE(g.view()->isColumnHidden(1));

    g.setRowCount(2);
    EXPECT_EQ(g.rowCount(), 2);
    // Rows added by count alone start with Null cells.
    EXPECT_TRUE(g.cell(2, 2).isNull());
    g.setCell(2, 2, QStringLiteral("Ali"));
    g.setCurrentRow(2);
    EXPECT_EQ(g.cell(g.currentRow(), 2).toString(), QStringLiteral("Ali"));
    // Removing the rows takes the current row from 2 back to 0, so it does not point at a row that
    // is gone.
    g.setRowCount(0);
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_EQ(g.currentRow(), 0);
}

TEST(Grid, CellsShowTheirDisplayType) {
    grid::Grid g;
    g.setColumns(layout());
    // A row's values start at column 1; the selector gets none. Money counts ten-thousandths, so
    // 123456789 units are 12345.6789, shown rounded to two decimals as 12.345,68.
    g.setRows({{1, QStringLiteral("Ali"), db::Money::fromUnits(123456789), QStringLiteral("1")},
               {2, QStringLiteral("Ayşe"), 1500.5, QStringLiteral("0")}});
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(g.cellText(1, 3), QStringLiteral("12.345,68"));
    EXPECT_EQ(g.cellText(2, 3), QStringLiteral("1.500,50"));
    EXPECT_EQ(g.cell(1, 3).toMoney(), db::Money::fromUnits(123456789)); // kept exact
    // Model rows count from 0 and grid rows from 1, so index(0, 4) is row 1, column 4. The texts
    // "1" and "0" show as a checked and an unchecked box.
    EXPECT_EQ(g.model()->data(g.model()->index(0, 4), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(g.model()->data(g.model()->index(1, 4), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Read-only columns refuse edits; editable ones announce them.
    int edited = 0;
    // Row and column are packed into one number: an edit of row 2, column 2 gives 2 * 10 + 2 = 22.
    QObject::connect(&g, &grid::Grid::cellEdited,
                     [&edited](int row, int column) { edited = row * 10 + column; });
    EXPECT_FALSE(g.model()->setData(g.model()->index(0, 3), QStringLiteral("5")));
    EXPECT_TRUE(g.model()->setData(g.model()->index(1, 2), QStringLiteral("Ayşe Nur")));
    EXPECT_EQ(edited, 22);
    EXPECT_EQ(g.cell(2, 2).toString(), QStringLiteral("Ayşe Nur"));
}

TEST(Grid, ColumnsAndRowsMoveAndHideWithoutChangingAddresses) {
    grid::Grid g;
    g.setColumns(layout());
    g.setRows({{1, QStringLiteral("Ali"), 10, 0}, {2, QStringLiteral("Veli"), 20, 1}});
    EXPECT_EQ(g.columnDisplayPosition(2), 2);
    // The order on screen goes from 1, 2, 3, 4 to 3, 1, 2, 4, so column 1 slides to the second
    // place.
    g.setColumnDisplayPosition(3, 1);
    EXPECT_EQ(g.columnDisplayPosition(3), 1);
    EXPECT_EQ(g.columnDisplayPosition(1), 2);
    EXPECT_EQ(g.view()->horizontalHeader()->visualIndex(0), 0); // the selector stays at the left
    EXPECT_EQ(g.column(3).key, QStringLiteral("TUTAR"));        // collection order unchanged
    EXPECT_EQ(g.cell(1, 3).toInt(), 10);

    g.setColumnHidden(2, true);
    EXPECT_TRUE(g.isColumnHidden(2));
    EXPECT_TRUE(g.view()->isColumnHidden(2));
    g.setColumnHidden(1, false);
    EXPECT_FALSE(g.view()->isColumnHidden(1));

    // Row 2 moves to the top and pushes row 1 down, yet address 2 still reads Veli's record.
    g.setRowDisplayPosition(2, 1);
    EXPECT_EQ(g.rowDisplayPosition(2), 1);
    EXPECT_EQ(g.rowDisplayPosition(1), 2);
    EXPECT_EQ(g.cell(2, 2).toString(), QStringLiteral("Veli"));
    // Keys are matched without regard to letter case. An unknown key gives 0, which is also the
    // selector's number, so a caller must test for 0 before using the result as a column.
    EXPECT_EQ(g.columnIndex(QStringLiteral("tutar")), 3);
    EXPECT_EQ(g.columnIndex(QStringLiteral("YOK")), 0);
}

TEST(Grid, CaptionBarAndGroupingArea) {
    grid::Grid g;
    g.setColumns(layout());
    EXPECT_FALSE(g.isGroupingAreaVisible());
    g.setGroupingPrompt(QStringLiteral("Sütunu Buraya Taşıyarak Gruplandırma Yapabilrsiniz..."));
    EXPECT_TRUE(g.isGroupingAreaVisible());
    EXPECT_EQ(g.groupingPrompt(), QStringLiteral("Sütunu Buraya Taşıyarak Gruplandırma Yapabilrsiniz..."));
    g.setCaption(QStringLiteral(" KAYIT SAYISI : 0"));
    EXPECT_EQ(g.caption(), QStringLiteral(" KAYIT SAYISI : 0"));
}

// Gives each test a fresh table of three people and an empty grid with its columns set. The second
// person's AD is Null.
class FillGrid : public ::testing::Test {
protected:
    FillGrid() : connection(folder.connect()) {
        connection.execute(QStringLiteral(
            "CREATE TABLE Kisiler (ID INTEGER, AD TEXT, SOYAD TEXT, TUTAR CURRENCY, ODEME_DURUM YESNO)"));
        connection.execute(
            QStringLiteral("INSERT INTO Kisiler VALUES (1, 'Ali', 'Kaya', 10.5, 0), (2, NULL, 'Ak', 20, 1), "
                           "(3, 'Can', 'Er', 30, 0)"));
        g.setColumns(layout());
    }
    // The order of these members matters: the connection is opened from the folder, so the folder
    // must be constructed first and destroyed last.
    testing_support::TempProgramFolder folder;
    db::Connection connection;
    grid::Grid g;
};

TEST_F(FillGrid, FillsByColumnKeyAndMakesTheFirstRowCurrent) {
    // The query's field order differs from the grid's and holds a field no column names.
    db::Recordset rs =
        connection.query(QStringLiteral("SELECT SOYAD, ODEME_DURUM, TUTAR, AD, ID FROM Kisiler ORDER BY ID"));
    FillGridFromRecordset(g, rs);
    EXPECT_TRUE(rs.eof());
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(g.cell(1, 1).toInt(), 1); // hidden columns are filled too
    EXPECT_EQ(g.cell(1, 2).toString(), QStringLiteral("Ali"));
    EXPECT_EQ(g.cellText(1, 3), QStringLiteral("10,50"));
    EXPECT_TRUE(g.cell(2, 2).isNull()); // a Null stays Null and shows empty
    EXPECT_EQ(g.cellText(2, 2), QString());

    // A refill with fewer records leaves only the new rows; an empty result leaves none.
    db::Recordset one = connection.query(QStringLiteral("SELECT * FROM Kisiler WHERE ID = ?"), {3});
    FillGridFromRecordset(g, one);
    ASSERT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.cell(1, 2).toString(), QStringLiteral("Can"));
    db::Recordset none = connection.query(QStringLiteral("SELECT * FROM Kisiler WHERE ID = 99"));
    FillGridFromRecordset(g, none);
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_EQ(g.cell(g.currentRow(), 2).toString(), QStringLiteral("Borçlu Adı"));
}

// Filling starts from the recordset's position, not from its first record. After one moveNext the
// records 2 and 3 remain, so the grid has two rows and its row 1 holds ID 2.
TEST_F(FillGrid, StartsAtTheCurrentRecord) {
    db::Recordset rs = connection.query(QStringLiteral("SELECT * FROM Kisiler ORDER BY ID"));
    rs.moveNext();
    FillGridFromRecordset(g, rs);
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(1, 1).toInt(), 2);
}

// The second query lacks TUTAR and ODEME_DURUM, which the layout names. The error has to come
// before the old rows are touched, so a failed refill still shows the earlier three.
TEST_F(FillGrid, AMissingFieldLeavesTheGridAsItWas) {
    db::Recordset all = connection.query(QStringLiteral("SELECT * FROM Kisiler ORDER BY ID"));
    FillGridFromRecordset(g, all);
    ASSERT_EQ(g.rowCount(), 3);
    db::Recordset partial = connection.query(QStringLiteral("SELECT ID, AD FROM Kisiler"));
    EXPECT_THROW(FillGridFromRecordset(g, partial), db::FieldNotFound);
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.cell(3, 2).toString(), QStringLiteral("Can"));
    EXPECT_EQ(g.cellText(3, 3), QStringLiteral("30,00"));
}

} // namespace

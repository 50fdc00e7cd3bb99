// A grid filled from a query or a row source shows the rows it is given: nothing is copied, the cells
// take a few bytes each until they are shown, and a grid's changes stay its own.

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "tests/support/AllocatedBytes.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QFile>
#include <QStringList>
#include <utility>

namespace {

using testing_support::allocatedBytes;

std::vector<grid::ColumnLayout> columns(const QStringList& keys) {
    std::vector<grid::ColumnLayout> layout;
    for (const QString& key : keys)
        layout.push_back({key, key, grid::DisplayType::Text, 1200, false, false});
    return layout;
}

class GridRows : public ::testing::Test {
protected:
    GridRows() : connection(folder.connect()) {
        connection.execute(QStringLiteral(
            "CREATE TABLE Kisiler (ID INTEGER, AD TEXT, TUTAR CURRENCY, ODEME_DURUM YESNO, VADE DATETIME)"));
        connection.execute(QStringLiteral("INSERT INTO Kisiler VALUES (1, 'Ali', 10.5, 0, '2025-03-01'), "
                                          "(2, NULL, 20, 1, NULL), (3, 'Şükrü', 30.25, 0, '2025-03-31')"));
    }
    testing_support::TempProgramFolder folder;
    db::Connection connection;
};

// Cells read as the query reads them; a change made in the grid (by a handler or by the user) and
// rows added or taken away stay the grid's own: the recordset and a second grid showing the same
// rows keep theirs.
TEST_F(GridRows, ChangesToSharedRowsStayTheGrids) {
    db::Recordset rs = connection.query(QStringLiteral("SELECT * FROM Kisiler ORDER BY ID"));
    grid::Grid g, other;
    for (grid::Grid* grid : {&g, &other}) {
        grid->setColumns(columns({QStringLiteral("AD"), QStringLiteral("TUTAR"), QStringLiteral("VADE"),
                                  QStringLiteral("ODEME_DURUM")}));
        rs.moveFirst();
        grid->fillFrom(rs);
        EXPECT_TRUE(rs.eof());
    }
    ASSERT_EQ(g.rowCount(), 3);
    const std::pair<int, int> fieldOfColumn[] = {{1, 1}, {2, 2}, {3, 4}, {4, 3}};
    for (int r = 1; r <= 3; ++r) {
        for (const auto& [column, field] : fieldOfColumn)
            EXPECT_EQ(g.cell(r, column), rs.valueAt(r - 1, field)) << r << ',' << column;
    }
    EXPECT_EQ(g.cell(1, 2), db::Value(db::Money::fromUnits(105000)));
    EXPECT_EQ(g.cell(3, 3), db::Value(QDate(2025, 3, 31)));
    EXPECT_TRUE(g.cell(2, 1).isNull());

    g.setCell(1, 1, QStringLiteral("Veli"));
    ASSERT_TRUE(g.model()->setData(g.model()->index(2, 1), QStringLiteral("Ayşe"), Qt::EditRole));
    EXPECT_EQ(g.cell(1, 1).toString(), QStringLiteral("Veli"));
    EXPECT_EQ(g.cell(1, 2), db::Value(db::Money::fromUnits(105000))); // the rest of the row stays
    EXPECT_EQ(g.cell(3, 1).toString(), QStringLiteral("Ayşe"));
    EXPECT_EQ(rs.valueAt(0, 1).toString(), QStringLiteral("Ali"));
    EXPECT_EQ(other.cell(1, 1).toString(), QStringLiteral("Ali"));
    EXPECT_EQ(other.cell(3, 1).toString(), QStringLiteral("Şükrü"));

    // Rows added after the shared ones, then taken away down into them.
    g.setRowCount(5);
    EXPECT_TRUE(g.cell(5, 1).isNull());
    g.setCell(5, 1, QStringLiteral("Yeni"));
    EXPECT_EQ(g.cell(5, 1).toString(), QStringLiteral("Yeni"));
    EXPECT_EQ(g.cell(3, 1).toString(), QStringLiteral("Ayşe"));
    g.setRowCount(2);
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(1, 1).toString(), QStringLiteral("Veli"));
    g.setRowCount(3); // a row back is an empty one, not the shared row taken away
    EXPECT_TRUE(g.cell(3, 1).isNull());
    EXPECT_EQ(other.rowCount(), 3);

    // A new layout keeps the cells by position; a column past the old ones is empty.
    g.setColumns(columns({QStringLiteral("AD"), QStringLiteral("TUTAR"), QStringLiteral("YOK")}));
    EXPECT_EQ(g.cell(2, 2), db::Value(db::Money::fromWhole(20)));
    EXPECT_TRUE(g.cell(2, 3).isNull());
}

// A row source's cells are read from it when they are read, none before; a change made in the grid
// stays the grid's own; the exports read the source's cells as the grid shows them.
TEST_F(GridRows, ARowSourceIsReadNotCopied) {
    struct Squares : grid::RowSource {
        mutable int reads = 0;
        int rowCount() const override { return 1000; }
        db::Value cell(int row, int column) const override {
            ++reads;
            return column == 1 ? db::Value(static_cast<long long>(row) * row)
                               : db::Value(QStringLiteral("Satır %1").arg(row));
        }
    };
    auto source = std::make_shared<Squares>();
    grid::Grid g;
    g.setColumns(columns({QStringLiteral("KARE"), QStringLiteral("AD")}));
    g.showRows(source);
    ASSERT_EQ(g.rowCount(), 1000);
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(source->reads, 0);
    // The source's rows and columns are the grid's: row 31 is the source's row 31.
    EXPECT_EQ(g.cell(31, 1), db::Value(961LL));
    EXPECT_EQ(g.cellText(1000, 2), QStringLiteral("Satır 1000"));
    EXPECT_EQ(source->reads, 2);

    g.setCell(2, 2, QStringLiteral("Değişti"));
    EXPECT_EQ(g.cell(2, 2).toString(), QStringLiteral("Değişti"));
    EXPECT_EQ(source->cell(2, 2).toString(), QStringLiteral("Satır 2"));

    const QString file = folder.path() + QStringLiteral("/kareler.txt");
    g.exportTo(file, 2, grid::ExportHeadings);
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(exported.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("998001"))) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Değişti")));
}

// An updatable recordset's rows may still change, so the grid keeps a copy of them.
TEST_F(GridRows, AnUpdatableRecordsetIsCopied) {
    db::Recordset rs = connection.openForUpdate(QStringLiteral("Kisiler"), QStringLiteral("ID >= 2"));
    grid::Grid g;
    g.setColumns(columns({QStringLiteral("ID"), QStringLiteral("AD")}));
    g.fillFrom(rs);
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(2, 2).toString(), QStringLiteral("Şükrü"));
    rs.moveFirst();
    rs.setValue(u"AD", QStringLiteral("Can"));
    EXPECT_TRUE(g.cell(1, 2).isNull());
}

// All debtors of a large result into a grid: the recordset holds them in a few bytes a cell (not a
// value slot and a string of its own each), the grid shows those very rows without a copy, and an
// emptied grid lets them go.
TEST_F(GridRows, AFullGridHoldsItsRowsOnceAndCompactly) {
    constexpr int Rows = 20000, Texts = 26, Cells = Rows * (Texts + 1);
    QStringList keys{QStringLiteral("ID")}, values{QStringLiteral("i")};
    for (int c = 1; c <= Texts; ++c) {
        keys << QStringLiteral("T%1").arg(c);
        values << QStringLiteral("'Ş%1 ' || i").arg(c);
    }
    connection.execute(QStringLiteral("CREATE TABLE Borclu (ID INTEGER, %1 TEXT)")
                           .arg(keys.mid(1).join(QStringLiteral(" TEXT, "))));
    connection.execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Borclu SELECT %2 FROM n")
            .arg(Rows)
            .arg(values.join(QStringLiteral(", "))));
    const QString all = QStringLiteral("SELECT * FROM Borclu");
    connection.query(all); // the statement prepared and the database's pages cached
    grid::Grid g;
    g.setColumns(columns(keys));

    const double start = allocatedBytes();
    auto rs = std::make_optional(connection.query(all));
    const double fetched = allocatedBytes();
    g.fillFrom(*rs);
    const double filled = allocatedBytes();
    ASSERT_EQ(g.rowCount(), Rows);
    EXPECT_EQ(g.cell(Rows, Texts + 1).toString(), QStringLiteral("Ş%1 %2").arg(Texts).arg(Rows));
    EXPECT_LT((fetched - start) / Cells, 16.0);
    EXPECT_LT((filled - fetched) / Cells, 2.0);

    rs.reset();
    g.setRowCount(0);
    EXPECT_LT((allocatedBytes() - start) / Cells, 1.0);
}

} // namespace

// A grid filled from a query shows the query's own rows: nothing is copied, the cells take a few
// bytes each until they are shown, and a grid's changes stay its own.

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/grid/Grid.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <optional>
#include <QStringList>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define GRID_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRID_TEST_ASAN 1
#endif
#endif
#ifdef GRID_TEST_ASAN
// The address sanitizer's count of the bytes in use (its allocator interface).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// The bytes the program has allocated and not yet freed.
double allocatedBytes() {
#ifdef GRID_TEST_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
#endif
}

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

// The note form's grids show the lists the note store reads, on a real database: each cell the value's
// column its key names, each row one value of the list, without a copy of the list's rows.

#include "notes/NoteGrids.h"
#include "notes/store/NoteStore.h"
#include "platform/grid/Grid.h"
#include "tests/support/AllocatedBytes.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <optional>
#include <QStringList>

namespace {

std::vector<grid::ColumnLayout> columns(const QStringList& keys) {
    std::vector<grid::ColumnLayout> layout;
    for (const QString& key : keys)
        layout.push_back({key, key, grid::DisplayType::Text, 1200, false, true});
    return layout;
}

class DebtorGrid : public ::testing::Test {
protected:
    DebtorGrid() : db(folder.connect()), store(db) {
        // Every text of a card written, the second guarantor's tax number (K1_VERGI_NO) left Null.
        QStringList values{QStringLiteral("i")};
        for (size_t f = 0; f + 1 < notes::DebtorCard::TextCount; ++f)
            values << QStringLiteral("'%1 ' || i").arg(notes::DebtorCard::TextFields[f]);
        values << QStringLiteral("NULL");
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO TBLSENETKIMLIK SELECT %2 FROM n")
                       .arg(Debtors)
                       .arg(values.join(QStringLiteral(", "))));
    }

    static constexpr int Debtors = 5000;
    testing_support::TempProgramFolder folder;
    db::Connection db;
    notes::NoteStore store;
};

TEST_F(DebtorGrid, ShowsTheListsCardsSharingItsRows) {
    QStringList keys{QStringLiteral("ID")};
    for (QStringView f : notes::DebtorCard::TextFields)
        keys << f.toString();
    grid::Grid g;
    g.setColumns(columns(keys));

    const double start = testing_support::allocatedBytes();
    std::optional<notes::DebtorList> debtors = store.findDebtors(QString(), QString(), QString());
    const double read = testing_support::allocatedBytes();
    notes::ShowValues(g, *debtors);
    const double shown = testing_support::allocatedBytes();
    ASSERT_EQ(g.rowCount(), Debtors);
    // The grid adds a key to each row, and no cell.
    EXPECT_LT(shown - read, Debtors * (sizeof(db::Value) + 16.0));
    EXPECT_LT(read - start, Debtors * notes::DebtorCard::TextCount * 40.0); // a few bytes a text

    EXPECT_EQ(g.cell(Debtors, 1), db::Value(static_cast<long long>(Debtors)));
    EXPECT_EQ(g.cellText(3, 2), QStringLiteral("B_ADI 3"));
    EXPECT_EQ(g.cellText(3, 26), QStringLiteral("K1_VERGI_DAIRESI 3"));
    EXPECT_TRUE(g.cell(3, 27).isNull());

    g.setCurrentRow(1234);
    const std::optional<size_t> at = notes::CurrentPlace(g, debtors->size());
    ASSERT_TRUE(at.has_value());
    const notes::DebtorCard card = (*debtors)[*at];
    EXPECT_EQ(card.id, 1234);
    EXPECT_EQ(card.texts[10], QStringLiteral("K_ADI 1234"));
    EXPECT_EQ(card.texts[25], QString());

    // The grid keeps the rows it shows when the list it came from is let go.
    debtors.reset();
    EXPECT_EQ(g.cellText(Debtors, 11), QStringLiteral("B_OZEL_KOD %1").arg(Debtors));
    g.setRowCount(0); // and an emptied grid lets them go
    EXPECT_LT(testing_support::allocatedBytes() - start, (read - start) / 10);
}

// A column naming no column of a card is refused, the grid keeping what it showed; an empty list
// shows no row whatever its columns.
TEST_F(DebtorGrid, AColumnNamingNoFieldIsRefused) {
    grid::Grid g;
    g.setColumns(columns({QStringLiteral("ID"), QStringLiteral("B_ADI")}));
    const notes::DebtorList first = store.debtors();
    notes::ShowValues(g, first);
    ASSERT_EQ(g.rowCount(), 100);

    g.setColumns(columns({QStringLiteral("ID"), QStringLiteral("B_SOYADI")}));
    EXPECT_THROW(notes::ShowValues(g, store.debtors(5)), db::FieldNotFound);
    EXPECT_EQ(g.rowCount(), 100);
    EXPECT_EQ(g.cellText(100, 1), QStringLiteral("100"));

    notes::ShowValues(g, store.findDebtors(QStringLiteral("yok"), QString(), QString()));
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_FALSE(notes::CurrentPlace(g, 0).has_value());
}

// A debtor's notes: each cell the note's column as the store gives it (an amount exact, the paid mark
// as yes or no, no collection number as an empty cell), the grid adding a key to each row and no cell;
// the current row's note is the list's.
TEST_F(DebtorGrid, ShowsTheNotesOfTheListSharingItsRows) {
    constexpr int Notes = 3000;
    db.execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO TBLSENETLER (GENEL_ID, ID, TAKIP_NO, VEDE_THR, TUTAR, ODEME_DURUM, "
                       "TAHSILAT_NO) SELECT 7, i, 100 + i, '2025-03-01', i + 0.25, i % 2, "
                       "CASE WHEN i % 2 = 1 THEN i END FROM n")
            .arg(Notes));
    grid::Grid g;
    g.setColumns(
        columns({QStringLiteral("TAKIP_NO"), QStringLiteral("VEDE_THR"), QStringLiteral("TUTAR"),
                 QStringLiteral("Not"), QStringLiteral("ODEME_DURUM"), QStringLiteral("TAHSILAT_NO")}));

    std::optional<notes::NoteList> notes = store.notesOf(7);
    const double read = testing_support::allocatedBytes();
    notes::ShowValues(g, *notes);
    const double shown = testing_support::allocatedBytes();
    ASSERT_EQ(g.rowCount(), Notes);
    EXPECT_LT(shown - read, Notes * (sizeof(db::Value) + 16.0));

    EXPECT_EQ(g.cell(10, 1), db::Value(110LL));
    EXPECT_EQ(g.cell(10, 2), db::Value(QDate(2025, 3, 1)));
    EXPECT_EQ(g.cell(10, 3), db::Value(db::Money::fromUnits(102500)));
    EXPECT_TRUE(g.cell(10, 4).isNull());
    EXPECT_EQ(g.cell(10, 5), db::Value(false));
    EXPECT_EQ(g.cell(11, 5), db::Value(true));
    EXPECT_TRUE(g.cell(10, 6).isNull());
    EXPECT_EQ(g.cell(11, 6), db::Value(11LL));

    g.setCurrentRow(2001);
    const std::optional<notes::StoredNote> current = notes::CurrentValue(g, *notes);
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->note.tracking, 2101);
    EXPECT_TRUE(current->paid);
    notes.reset(); // the grid keeps the rows it shows
    EXPECT_EQ(g.cellText(Notes, 1), QStringLiteral("%1").arg(100 + Notes));
}

} // namespace

#include <gtest/gtest.h>

#include "simpletransfer/SimpleTransferRows.h"

using namespace ordermgr;
using namespace ordermgr::simplecol;

namespace {

// A row of the grid: order, code, colour, quantity, blank stock, finished stock, blanks, finished.
SimpleTransferRow row(const QString& order, const QString& code, const QString& colour,
                      const QString& quantity, const QString& blankStock = "0",
                      const QString& finishedStock = "0", const QString& blanks = "0",
                      const QString& finished = "0") {
    SimpleTransferRow cells(Count);
    cells[Order] = order;
    cells[Code] = code;
    cells[Colour] = colour;
    cells[Quantity] = quantity;
    cells[BlankStock] = blankStock;
    cells[FinishedStock] = finishedStock;
    cells[Blanks] = blanks;
    cells[Finished] = finished;
    return cells;
}

// Equal codes end in their first row whatever colour or order they have, and every row without
// a code goes, however many stand together.
TEST(SimpleTransferRows, MergesEqualCodesAndDropsEveryEmptyRow) {
    QList<SimpleTransferRow> rows{row("A1", "P1", "红", "10", "0", "0", "1", "2")};
    for (int i = 0; i < 150; ++i)
        rows << SimpleTransferRow(Count);
    rows << row("A1", "P2", "", "3") << row("A2", "P1", "蓝", "5.5", "0", "0", "3", "4");
    for (int i = 0; i < 150; ++i)
        rows << SimpleTransferRow(Count);
    rows << row("A3", "P1", "", "1");

    MergeAndCompact(rows);

    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][Mark], "合并");
    EXPECT_EQ(rows[0][Order], "A1");
    EXPECT_EQ(rows[0][Quantity], "16.5");
    EXPECT_EQ(rows[0][Blanks], "4");
    EXPECT_EQ(rows[0][Finished], "6");
    EXPECT_EQ(rows[1][Code], "P2");
    EXPECT_EQ(rows[1][Mark], "");
}

// The counts are written back only where one of them is a whole number other than 0.
TEST(SimpleTransferRows, CountsWrittenWhereOneIsAWholeNumber) {
    const QList<SimpleTransferRow> rows{
        row("A1", "P1", "", "1", "0", "0", "12.5", "0.5"), row("A1", "P2", "", "1", "0", "0", "12", "0"),
        row("A2", "P3", "", "1", "0", "0", "0", "-3"), row("A2", "P4", "", "1", "0", "0", "0", "0")};
    const auto counts = productionCounts(rows);
    ASSERT_EQ(counts.value("A1").size(), 1);
    EXPECT_EQ(counts.value("A1")[0].code, "P2");
    EXPECT_EQ(counts.value("A1")[0].blanks, 12);
    ASSERT_EQ(counts.value("A2").size(), 1);
    EXPECT_EQ(counts.value("A2")[0].finished, -3);
    EXPECT_EQ(firstRowWithBadCounts(rows), -1);
    EXPECT_EQ(firstRowWithBadCounts({rows[0], row("A1", "P5", "", "1", "0", "0", "abc")}), 1);
    EXPECT_EQ(splitOrderList("A1;A2 ;A1;;"), (QStringList{"A1", "A2"}));
}

// A quantity or stock that is no number stops the working out before any row changes.
TEST(SimpleTransferRows, NoNumberChangesNothing) {
    QList<SimpleTransferRow> rows{row("A1", "P1", "", "100", "20"), row("A1", "P2", "", "x")};
    const QList<SimpleTransferRow> before = rows;
    EXPECT_EQ(FillProductionNeeds(rows, 10, false), 1);
    EXPECT_EQ(rows, before);
}

} // namespace

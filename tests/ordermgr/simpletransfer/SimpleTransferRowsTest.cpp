#include <gtest/gtest.h>

#include "ordermgr/transfer/SimpleTransferRows.h"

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
    for (const char* notFinite : {"nan", "inf", "-inf"}) {
        EXPECT_EQ(firstRowWithBadCounts({rows[0], row("A1", "P5", "", "1", "0", "0", "5", notFinite)}), 1)
            << notFinite;
        EXPECT_EQ(firstRowWithBadCounts({rows[0], row("A1", "P5", "", "1", "0", "0", notFinite, "5")}), 1)
            << notFinite;
    }
    EXPECT_EQ(splitOrderList("A1;A2 ;A1;;"), (QStringList{"A1", "A2"}));
}

// A quantity or stock that is no number stops the working out before any row changes.
TEST(SimpleTransferRows, NoNumberChangesNothing) {
    for (const char* typed : {"x", "nan", "inf"}) {
        QList<SimpleTransferRow> rows{row("A1", "P1", "", "100", "20"), row("A1", "P2", "", typed)};
        const QList<SimpleTransferRow> before = rows;
        EXPECT_EQ(FillProductionNeeds(rows, 10, false), 1) << typed;
        EXPECT_EQ(rows, before) << typed;
    }
}

// A cell reads as the general conversion of its trimmed text reads it, an empty one as 0, and a
// count is written back as the same text: also where the short whole numbers take their own road.
TEST(SimpleTransferRows, CellsReadAndCountsWrittenAsTheGeneralConversion) {
    const QStringList cells{"0",
                            "-0",
                            "007",
                            "12",
                            "-3",
                            " 5 ",
                            "999",
                            "1000",
                            "-",
                            "+4",
                            "1.5",
                            "-2.25",
                            "1e3",
                            "0x10",
                            "12a",
                            "１２",
                            "",
                            "   ",
                            "123456789012345",
                            "1234567890123456",
                            "9999999999999999999"};
    for (const QString& cell : cells) {
        double value = -1;
        const bool ok = cellNumber(cell, &value);
        bool expectedOk = true;
        const double expected = cell.trimmed().isEmpty() ? 0 : cell.trimmed().toDouble(&expectedOk);
        EXPECT_EQ(ok, expectedOk) << cell.toStdString();
        if (expectedOk)
            EXPECT_EQ(value, expected) << cell.toStdString();
    }
    const std::pair<double, QString> counts[] = {
        {0, "0"},     {-0.0, "0"},   {7, "7"},           {999, "999"},      {1000, "1000"},   {-3, "-3"},
        {2.5, "2.5"}, {-0.004, "0"}, {123456, "123456"}, {1.005e3, "1005"}, {12.345, "12.35"}};
    for (const auto& [count, text] : counts)
        EXPECT_EQ(countText(count), text) << count;
}

} // namespace

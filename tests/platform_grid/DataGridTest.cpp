#include <gtest/gtest.h>

#include <QHeaderView>

#include "DataGrid.h"
#include "Dataset.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        attachment.open(office.mainParams());
        for (const char* sql : {"insert into gysbiao(gysbn,gysgsm,wfk) values('G1','甲',1.5)",
                                "insert into gysbiao(gysbn,gysgsm,wfk) values('G2','乙',2)"}) {
            db::Statement statement(transaction, QString::fromUtf8(sql));
            statement.execute();
        }
        suppliers.setSql("select gysbn,gysgsm,wfk from gysbiao order by gysbn");
    }

    QString cell(const grid::DataGrid& grid, int row, int column) {
        return grid.model()->index(row, column).data().toString();
    }

    TestOffice office;
    db::Attachment attachment;
    db::Transaction transaction{attachment};
    db::Dataset suppliers{transaction};
};

TEST_F(DataGridTest, WithoutDesignColumnsEachFieldIsAColumn) {
    grid::DataGrid grid;
    grid.setDataset(&suppliers);
    suppliers.open();
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.column(1)->title(), "GYSGSM");
    suppliers.setDisplayFormat("wfk", "#0.00");
    EXPECT_EQ(cell(grid, 0, 2), "1.50");
    EXPECT_EQ(grid.model()->rowCount(), 2);
}

TEST_F(DataGridTest, DesignColumnsAreFoundByTitleAndRearranged) {
    grid::DataGrid grid;
    grid.addColumn("wfk", "未付款");
    grid.addColumn("gysbn", "编号");
    grid.addColumn("missing", "无此列");
    grid.addColumn("gysgsm", "公司");
    grid.setDataset(&suppliers);
    suppliers.open();
    EXPECT_EQ(cell(grid, 1, 1), "G2");
    EXPECT_EQ(cell(grid, 1, 2), "") << "a field the dataset lacks stays empty";

    grid::DataGridColumn* company = grid.columnByTitle("公司");
    ASSERT_TRUE(company);
    company->setIndex(0);
    EXPECT_EQ(company->index(), 0);
    EXPECT_EQ(cell(grid, 0, 0), "甲");
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "公司");

    company->setTitle("供应商");
    EXPECT_EQ(grid.columnByTitle("公司"), nullptr);
    EXPECT_EQ(grid.columnByTitle("供应商"), company);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "供应商");

    company->setIndex(99);
    EXPECT_EQ(company->index(), 3) << "a position past the end is the last";

    grid.columnByTitle("编号")->setVisible(false);
    EXPECT_TRUE(grid.isColumnHidden(grid.columnByTitle("编号")->index()));
    suppliers.open(); // reopening keeps the layout
    EXPECT_TRUE(grid.isColumnHidden(grid.columnByTitle("编号")->index()));
}

TEST_F(DataGridTest, WidthsStayWithinTheirBounds) {
    grid::DataGrid grid;
    grid::DataGridColumn* code = grid.addColumn("gysbn", "编号", 50);
    grid.setDataset(&suppliers);
    suppliers.open();
    code->setMinimumWidth(80);
    EXPECT_EQ(code->width(), 80);
    code->setMaximumWidth(80);
    grid.horizontalHeader()->resizeSection(0, 200); // dragged by the user
    EXPECT_EQ(code->width(), 80);
    EXPECT_EQ(grid.columnWidth(0), 80);
    grid.setRowHeight(33);
    EXPECT_EQ(grid.rowHeight(), 33);
    EXPECT_EQ(grid.rowViewportPosition(1), 33);
}

TEST_F(DataGridTest, CurrentRowFollowsTheDatasetBothWays) {
    grid::DataGrid grid;
    grid.setDataset(&suppliers);
    suppliers.open();
    suppliers.moveTo(1);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(suppliers.currentRow(), 0);
    grid.setDataset(nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

} // namespace

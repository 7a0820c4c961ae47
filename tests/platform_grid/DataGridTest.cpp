/*
 * Tests a data grid bound to a dataset that reads a test database. Columns come either from the
 * fields or from designed columns matched by field name, and the tests cover their order, titles,
 * visibility and width bounds. They also check that the current row is kept in step both ways and
 * that display masks apply. Further checks cover footers that follow every change of the rows,
 * typed edits that are taken or refused with signals, hints, double clicks and printing. The
 * fixture inserts suppliers G1 and G2 and sets the query that reads them ordered by code; each
 * test builds its own grid, attaches the dataset and opens it.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "GridFooter.h"
#include "GridPrinter.h"
#include "PreparedReport.h"

#include "DataGrid.h"
#include "Dataset.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The attachment must be open before the transaction and statements use it.
        attachment.open(office.mainParams());
        for (const char* sql : {"insert into gysbiao(gysbn,gysgsm,wfk) values('G1','甲',1.5)",
                                "insert into gysbiao(gysbn,gysgsm,wfk) values('G2','乙',2)"}) {
            // The dataset reads through this same transaction, so its query sees these inserted
            // rows.
            db::Statement statement(transaction, QString::fromUtf8(sql));
            statement.execute();
        }
        // Ordering by code makes row 0 G1 (1.5) and row 1 G2 (2).
        suppliers.setSql("select gysbn,gysgsm,wfk from gysbiao order by gysbn");
    }

    // A cell's text is read through the model's display role, after any mask.
    QString cell(const grid::DataGrid& grid, int row, int column) {
        return grid.model()->index(row, column).data().toString();
    }

    TestOffice office;
    db::Attachment attachment;
    // Members are built in declaration order and destroyed in reverse, so the attachment outlives
    // the transaction and the transaction outlives the dataset.
    db::Transaction transaction{attachment};
    db::Dataset suppliers{transaction};
};

TEST_F(DataGridTest, WithoutDesignColumnsEachFieldIsAColumn) {
    grid::DataGrid grid;
    grid.setDataset(&suppliers);
    suppliers.open();
    // With no designed columns, each of the three selected fields becomes a column.
    ASSERT_EQ(grid.columnCount(), 3);
    // The column's title is the field name in upper case.
    EXPECT_EQ(grid.column(1)->title(), "GYSGSM");
    // The dataset's format applies to the cell, so 1.5 shows as 1.50.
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
    // Designed columns keep their order: column 1 is gysbn, so row 1 shows G2.
    EXPECT_EQ(cell(grid, 1, 1), "G2");
    EXPECT_EQ(cell(grid, 1, 2), "") << "a field the dataset lacks stays empty";

    grid::DataGridColumn* company = grid.columnByTitle("公司");
    ASSERT_TRUE(company);
    // Moving the company column to position 0 moves its cells and its header with it.
    company->setIndex(0);
    EXPECT_EQ(company->index(), 0);
    EXPECT_EQ(cell(grid, 0, 0), "甲");
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "公司");

    // After a new title, only the new title finds the column.
    company->setTitle("供应商");
    EXPECT_EQ(grid.columnByTitle("公司"), nullptr);
    EXPECT_EQ(grid.columnByTitle("供应商"), company);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "供应商");

    // With four columns the last position is 3, so 99 is clamped to it.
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
    // A minimum of 80 widens the column from its 50 pixels.
    code->setMinimumWidth(80);
    EXPECT_EQ(code->width(), 80);
    code->setMaximumWidth(80);
    // A width dragged past the maximum is pulled back to 80 in both the column and the view.
    grid.horizontalHeader()->resizeSection(0, 200); // dragged by the user
    EXPECT_EQ(code->width(), 80);
    EXPECT_EQ(grid.columnWidth(0), 80);
    // Every row takes this height, so the second row starts at 33 pixels.
    grid.setRowHeight(33);
    EXPECT_EQ(grid.rowHeight(), 33);
    EXPECT_EQ(grid.rowViewportPosition(1), 33);
}

TEST_F(DataGridTest, CurrentRowFollowsTheDatasetBothWays) {
    grid::DataGrid grid;
    grid.setDataset(&suppliers);
    suppliers.open();
    // Moving the dataset moves the grid's current row.
    suppliers.moveTo(1);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    // Choosing a cell in the grid moves the dataset's current row the other way.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(suppliers.currentRow(), 0);
    // Detaching the dataset leaves the grid with no rows.
    grid.setDataset(nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST_F(DataGridTest, ColumnMaskOverridesTheDatasetFormat) {
    grid::DataGrid grid;
    grid::DataGridColumn* unpaid = grid.addColumn("wfk", "未付款");
    grid.setDataset(&suppliers);
    suppliers.setDisplayFormat("wfk", "#0.00");
    suppliers.open();
    EXPECT_EQ(cell(grid, 0, 0), "1.50");
    // The column's own mask replaces the dataset's: 1.5 shows as 1.5 and 2 as 2.
    unpaid->setDisplayFormat("#0.##");
    EXPECT_EQ(cell(grid, 0, 0), "1.5");
    EXPECT_EQ(cell(grid, 1, 0), "2");
}

TEST_F(DataGridTest, FootersFollowTheRows) {
    grid::DataGrid grid;
    grid::DataGridColumn* code = grid.addColumn("gysbn", "编号");
    grid::DataGridColumn* unpaid = grid.addColumn("wfk", "未付款");
    grid::DataGridColumn* company = grid.addColumn("gysgsm", "公司");
    grid.setDataset(&suppliers);
    suppliers.open();
    // No footers exist until a column is given one.
    EXPECT_FALSE(grid.hasFooters());
    code->setFooter(grid::DataGridColumn::Footer::Count);
    // The sum uses its own mask, so 3.5 shows as 3.50.
    unpaid->setFooter(grid::DataGridColumn::Footer::Sum, "#0.00");
    // A text footer shows its text whatever the rows hold.
    company->setFooter(grid::DataGridColumn::Footer::Text, "合计");
    EXPECT_TRUE(grid.hasFooters());

    struct Step {
        const char* what;
        std::function<void()> change;
        QString count, sum;
    };
    // The steps run in order on the rows the previous step left: 1.5+2 is 3.50; 10.25+2 is 12.25;
    // with row 1 null, 10.25; appending 0.5 gives 10.75 over three rows; removing row 0 leaves
    // 0.50; reopening reads the database again, giving 3.50; closing gives 0.
    const std::vector<Step> steps{
        {"as opened", [] {}, "2", "3.50"},
        {"an edited value", [&] { suppliers.setValue(0, 2, 10.25); }, "2", "12.25"},
        {"a null value counts as nothing", [&] { suppliers.setValue(1, 2, QVariant()); }, "2", "10.25"},
        {"an appended row",
         [&] {
             // Values are given in the query's field order: code, company, unpaid.
             suppliers.appendRow({"G3", "丙", 0.5});
         },
         "3", "10.75"},
        {"a removed row", [&] { suppliers.removeRow(0); }, "2", "0.50"},
        {"reopened", [&] { suppliers.open(); }, "2", "3.50"},
        {"closed", [&] { suppliers.close(); }, "0", "0.00"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(code->footerText(), step.count) << step.what;
        EXPECT_EQ(unpaid->footerText(), step.sum) << step.what;
        EXPECT_EQ(company->footerText(), "合计") << step.what;
    }
    suppliers.open();
    unpaid->setFooter(grid::DataGridColumn::Footer::Sum); // no mask of its own: the column's
    // Without a footer mask of its own, the footer takes the column's mask: 3.5 shows as 3.5.
    unpaid->setDisplayFormat("#0.###");
    EXPECT_EQ(unpaid->footerText(), "3.5");
    // The footer's numeric value is kept apart from its shown text.
    EXPECT_DOUBLE_EQ(unpaid->footerValue(), 3.5);

    grid.resize(400, 200);
    grid.show();
    // The footer row is a child widget of the grid, found once the grid is shown.
    auto* footerRow = grid.findChild<grid::GridFooter*>();
    ASSERT_TRUE(footerRow);
    EXPECT_TRUE(footerRow->isVisible());
    EXPECT_EQ(footerRow->geometry().top(), grid.viewport()->geometry().bottom() + 1)
        << "the footer row lies right under the cells";
    // The footer row is one grid row high.
    EXPECT_EQ(footerRow->height(), grid.rowHeight());
}

TEST_F(DataGridTest, EditableColumnsTakeTypedValues) {
    grid::DataGrid grid;
    grid::DataGridColumn* code = grid.addColumn("gysbn", "编号");
    grid::DataGridColumn* unpaid = grid.addColumn("wfk", "未付款");
    grid.addColumn("gysgsm", "公司");
    grid.setDataset(&suppliers);
    suppliers.open();
    // Only the unpaid amount and the code are editable; the company column stays read-only.
    unpaid->setEditable(true);
    code->setEditable(true);
    unpaid->setFooter(grid::DataGridColumn::Footer::Sum, "#0.00");
    QSignalSpy edited(&grid, &grid::DataGrid::cellEdited);
    QSignalSpy refused(&grid, &grid::DataGrid::editRefused);

    struct Case {
        int column;
        QString typed;
        bool taken;
        QVariant stored;
    };
    // Spaces around a number are dropped; text and a comma as decimal point are refused and leave
    // 1.5; an empty entry stores null; the read-only company refuses any value.
    const std::vector<Case> cases{
        {1, " 7.5 ", true, 7.5},   {1, "abc", false, 1.5}, {1, "1,5", false, 1.5},
        {1, "", true, QVariant()}, {0, "G9", true, "G9"},  {2, "丁", false, "甲"},
    };
    for (const Case& c : cases) {
        // Reopening before each case restores row 0 from the database.
        suppliers.open();
        edited.clear();
        refused.clear();
        const QModelIndex index = grid.model()->index(0, c.column);
        EXPECT_EQ(grid.model()->setData(index, c.typed), c.taken) << c.typed.toStdString();
        const QVariant now = suppliers.value(0, grid.column(c.column)->fieldName());
        EXPECT_EQ(now, c.stored) << c.typed.toStdString();
        // The null check is kept separate from the equality check, so an empty entry must store a
        // null value.
        EXPECT_EQ(now.isNull(), c.stored.isNull()) << c.typed.toStdString();
        EXPECT_EQ(edited.size(), c.taken ? 1 : 0) << c.typed.toStdString();
        if (c.taken) {
            // cellEdited carries the row and the field name of the edited cell.
            EXPECT_EQ(edited.at(0).at(0).toInt(), 0);
            EXPECT_EQ(edited.at(0).at(1).toString(), grid.column(c.column)->fieldName());
        }
        // editRefused is sent only for text refused by the editable amount column; the read-only
        // column refuses without it.
        EXPECT_EQ(refused.size(), !c.taken && c.column == 1 ? 1 : 0) << c.typed.toStdString();
    }
    suppliers.open();
    // Row 1 becomes 4, so the sum is 1.5 + 4 = 5.50.
    grid.model()->setData(grid.model()->index(1, 1), "4");
    EXPECT_EQ(unpaid->footerText(), "5.50") << "an edit recomputes the footer";

    // Through the in-place editor: the cell's value as plain text, the typed text back.
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(grid.model()->index(0, 1));
    grid.edit(grid.currentIndex());
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // The editor starts with the cell's value as plain text.
    EXPECT_EQ(editor->text(), "1.5");
    editor->setText("2.25");
    // Return commits the editor's text.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits by a queued call
    EXPECT_EQ(suppliers.value(0, "wfk").toDouble(), 2.25);
}

// A page answers an edit with boxes (a question, a refusal), which must not open over a live cell
// editor: a value typed into the editor is told once the editor is gone, taken or refused; a value
// set without an editor is told at once.
TEST_F(DataGridTest, EditsTypedInAnEditorAreToldOnceItIsGone) {
    grid::DataGrid grid;
    grid.addColumn("gysbn", "编号");
    grid::DataGridColumn* unpaid = grid.addColumn("wfk", "未付款");
    grid.setDataset(&suppliers);
    suppliers.open();
    unpaid->setEditable(true);
    QStringList told; // what was told, and whether an editor was open then
    // Records the field and whether an editor was still open when the signal came.
    QObject::connect(&grid, &grid::DataGrid::cellEdited, [&](int, const QString& field, const QVariant&) {
        told << field + (grid.isEditing() ? " while editing" : "");
    });
    QObject::connect(&grid, &grid::DataGrid::editRefused, [&](int, const QString&, const QString& text) {
        told << "refused " + text + (grid.isEditing() ? " while editing" : "");
    });
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    // A taken value is told as its field and a refused one as its text; neither may arrive while
    // the editor is still open.
    for (const auto& [typed, expected] :
         std::vector<std::pair<QString, QString>>{{"2.25", "wfk"}, {"abc", "refused abc"}}) {
        told.clear();
        grid.setCurrentIndex(grid.model()->index(0, 1));
        grid.edit(grid.currentIndex());
        QLineEdit* editor = nullptr;
        // The last visible line edit is taken as the open editor.
        for (QLineEdit* line : grid.findChildren<QLineEdit*>())
            if (line->isVisible())
                editor = line;
        ASSERT_TRUE(editor && grid.isEditing());
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the queued commit run before the signals are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(told, QStringList{expected}) << typed.toStdString();
    }
    told.clear();
    // Ends any edit, so the next value is set with no editor open and is told at once.
    grid.commitEdit();
    grid.model()->setData(grid.model()->index(1, 1), "4");
    EXPECT_EQ(told, QStringList{"wfk"});
}

TEST_F(DataGridTest, HintsAndDoubleClick) {
    grid::DataGrid grid;
    grid::DataGridColumn* code = grid.addColumn("gysbn", "编号");
    grid.addColumn("gysgsm", "公司");
    grid.setDataset(&suppliers);
    suppliers.open();
    // The column's hint is the tooltip of each of its cells that has no cell hint.
    code->setHint("供应商编号");
    // The cell hint is asked with the row and the field; a non-empty answer replaces the column's
    // hint, as row 1 shows.
    grid.setCellHint([](int row, const QString& field) {
        return row == 1 && field == "gysbn" ? QStringLiteral("第二家") : QString();
    });
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::ToolTipRole).toString(), "供应商编号");
    EXPECT_EQ(grid.model()->index(1, 0).data(Qt::ToolTipRole).toString(), "第二家");
    // A column with no hint and an empty cell hint gives an empty tooltip.
    EXPECT_EQ(grid.model()->index(1, 1).data(Qt::ToolTipRole).toString(), "");

    QSignalSpy enlarge(&grid, &grid::DataGrid::enlargeRequested);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QRect cellRect = grid.visualRect(grid.model()->index(0, 1));
    // A double click on a cell asks once for the grid to be enlarged.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellRect.center());
    EXPECT_EQ(enlarge.size(), 1);
}

TEST_F(DataGridTest, PrintShowsTheVisibleColumnsAndFooters) {
    grid::DataGrid grid;
    grid.addColumn("gysbn", "编号", 80);
    grid.addColumn("gysgsm", "公司", 120)->setVisible(false);
    grid::DataGridColumn* unpaid = grid.addColumn("wfk", "未付款", 80);
    unpaid->setDisplayFormat("#0.00");
    unpaid->setFooter(grid::DataGridColumn::Footer::Sum, "#0.00");
    grid.setDataset(&suppliers);
    suppliers.open();
    // The amount is moved first after opening, so the printed order must follow the grid's present
    // order.
    unpaid->setIndex(0);

    grid::GridPrinter printer(grid, "供应商[全部]");
    const report::PreparedReport& prepared = printer.report().prepared();
    ASSERT_EQ(prepared.pageCount(), 1);
    const QStringList texts = prepared.pages.first().texts();
    const QString all = texts.join('\n');
    for (const char* expected :
         {"未付款", "编号", "1.50", "2.00", "G1", "G2", "未付款：3.50", "供应商［全部］"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
    EXPECT_FALSE(all.contains("公司")) << "hidden columns are not printed";
    EXPECT_FALSE(all.contains("甲"));
    // The amount column is printed before the code column because it was moved to position 0.
    EXPECT_LT(all.indexOf("1.50"), all.indexOf("G1")) << "columns in the grid's order";
}

} // namespace

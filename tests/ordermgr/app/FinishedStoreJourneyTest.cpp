/*
 * Walks a product through the finished-goods store tab. The test seeds a product in bombiao and
 * the fee rates in fuzuxinxi, then adds two stores on the settings tab. Next it receives 10 units
 * into the first store, transfers 4 to the second and issues those 4. Finally it lists the stock
 * and writes the receipt report. Each step is confirmed through a one-time responder answer, and
 * stock levels are read back on a separate connection through stock().
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QListWidget>
#include <QRadioButton>

#include "CellTyping.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "StringGrid.h"
#include "ordermgr/core/OrderDataModule.h"

namespace {

class FinishedStoreJourneyTest : public OrderJourneyTest {
protected:
    // Fails when the text is not among the items; otherwise the item is chosen by index, not
    // typed.
    void choose(const char* name, const QString& text) {
        auto* list = form->pageSheet(PageHost::FinishedStorePage)->findChild<QComboBox*>(name);
        ASSERT_TRUE(list) << name;
        ASSERT_GE(list->findText(text), 0) << text.toStdString();
        list->setCurrentIndex(list->findText(text));
    }
    // A product row typed as a clerk does: the code part, Enter, the pick list's first line by
    // Enter, the quantity and Enter.
    void typeRow(int row, const QString& code, const QString& quantity) {
        // The partial code "cp001" must bring up the pick list, and Enter takes its first line;
        // bombiao holds only CP0012345678901.
        auto* grid =
            form->pageSheet(PageHost::FinishedStorePage)->findChild<grid::StringGrid*>("StringGrid7");
        typeIntoCell(grid, 1, row, code);
        auto* list = form->pageSheet(PageHost::FinishedStorePage)->findChild<QListWidget*>("ListBox7");
        ASSERT_TRUE(list->isVisible());
        QTest::keyClick(list, Qt::Key_Return);
        settle();
        typeIntoCell(grid, 2, row, quantity);
    }
    // The store name is spliced into the SQL text. A missing stock row reads as an invalid
    // QVariant, which converts to 0.
    int stock(const QString& store) {
        return stored("select fb_sl from tb_cpzkb where fb_cph = 'CP0012345678901' and fb_ckh = '" + store +
                      "'")
            .toInt();
    }
};

// The administrator adds two stores on the settings tab, receives ten of a product typed into
// the tab 成品仓 into the first, transfers four into the second and issues them from there, lists
// the stock and writes the receipt vouchers to temp.txt.
TEST_F(FinishedStoreJourneyTest, ReceiveTransferIssueAndList) {
    OrderDataModule& data = form->data();
    testsql::exec(data.IBTransaction3,
                  "insert into bombiao(id, cpbh, qtft, zong) values(1, 'CP0012345678901', 10, 2)");
    for (const auto& [name, rate] :
         {std::pair{"xiaosoufei", "10"}, {"guanlifei", "5"}, {"caiwufei", "3"}, {"shuiwufei", "17"}})
        testsql::exec(data.IBTransaction3, "update fuzuxinxi set text = :t where name = :n",
                      {{"n", name}, {"t", rate}});
    // commitRetaining makes the seeded rows visible to the program's other queries and to
    // stored(), while keeping the transaction open.
    data.IBTransaction3.commitRetaining();

    clickTab(OrderMainWindow::SettingsPage);
    // Each store gets one name prompt and one success message, and once() keeps the first answers
    // from serving the second store.
    for (const QString store : {"一号仓", "二号仓"}) {
        responder.onInput("仓库名称", store).once();
        responder.onMessage("仓库添加成功。", ui::Button::Ok).once();
        clickButton(form->pageSheet(PageHost::SettingsPage), "Button42");
    }

    clickTab(OrderMainWindow::FinishedStorePage);
    // The first store added is preselected as the receiving store.
    EXPECT_EQ(form->pageSheet(PageHost::FinishedStorePage)->findChild<QComboBox*>("ComboBox3")->currentText(),
              "一号仓");
    typeRow(1, "cp001", "10");
    responder.onMessage("是否入库到一号仓?", ui::Button::Yes).once();
    clickButton(form->pageSheet(PageHost::FinishedStorePage), "Button37");
    EXPECT_EQ(stock("一号仓"), 10);

    // In transfer mode ComboBox2 is the source and ComboBox3 the target, as the stock moving from
    // 10 to 6 and from 0 to 4 shows.
    QTest::mouseClick(form->pageSheet(PageHost::FinishedStorePage)->findChild<QRadioButton*>("RadioButton4"),
                      Qt::LeftButton);
    choose("ComboBox2", "一号仓");
    choose("ComboBox3", "二号仓");
    typeRow(1, "cp001", "4");
    responder.onMessage("现在进行调拨操作，是否继续?", ui::Button::Yes).once();
    clickButton(form->pageSheet(PageHost::FinishedStorePage), "Button37");
    EXPECT_EQ(stock("一号仓"), 6);
    EXPECT_EQ(stock("二号仓"), 4);

    // The issue draws from 二号仓, whose stock drops from 4 to 0.
    QTest::mouseClick(form->pageSheet(PageHost::FinishedStorePage)->findChild<QRadioButton*>("RadioButton3"),
                      Qt::LeftButton);
    typeRow(1, "cp001", "4");
    responder.onMessage("现在进行出库操作，是否继续?", ui::Button::Yes).once();
    clickButton(form->pageSheet(PageHost::FinishedStorePage), "Button40");
    EXPECT_EQ(stock("二号仓"), 0);
    // The three moves leave two rows in each of these two tables.
    EXPECT_EQ(stored("select count(*) from tb_cpcckb").toInt(), 2);
    EXPECT_EQ(stored("select count(*) from tb_cpcrkb").toInt(), 2);

    // Button38 lists the stock in DBGridEh3; after these moves the list has two rows.
    clickButton(form->pageSheet(PageHost::FinishedStorePage), "Button38");
    auto* result = form->pageSheet(PageHost::FinishedStorePage)->findChild<grid::DataGrid*>("DBGridEh3");
    ASSERT_TRUE(result->dataset() && result->dataset()->isOpen());
    EXPECT_EQ(result->dataset()->rowCount(), 2);

    // With RadioButton6 the same button writes temp.txt and opens it as one document. The file
    // starts with the title 入库单查询 and carries two lines with the product code between tabs.
    QTest::mouseClick(form->pageSheet(PageHost::FinishedStorePage)->findChild<QRadioButton*>("RadioButton6"),
                      Qt::LeftButton);
    clickButton(form->pageSheet(PageHost::FinishedStorePage), "Button38");
    ASSERT_EQ(recorder.documents().size(), 1);
    const QStringList report = lines("temp.txt");
    ASSERT_GE(report.size(), 8);
    EXPECT_EQ(report.first(), "入库单查询");
    EXPECT_EQ(report.filter("\tCP0012345678901\t").size(), 2);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace

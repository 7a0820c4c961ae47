#include "OrderEntryFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>

#include "Gbk.h"
#include "GbkTextFile.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/editor/OrderEditors.h"

// The aids of the order header: the pick list under a cell with the list files it learns into,
// the worked-out total, opening the order editor docked, the custom reports and the parts order.

namespace {

class HeaderPickListTest : public OrderEntryTest {
protected:
    QListWidget* pickList() const { return page->findChild<QListWidget*>("ListBox6"); }
    QStringList pickItems() const {
        QStringList items;
        for (int row = 0; row < pickList()->count(); ++row)
            items << pickList()->item(row)->text();
        return items;
    }
    bool pickShown() const { return pickList()->isVisible(); }
    void choose(int item) {
        QListWidget* box = pickList();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(item)).center());
        settle();
    }
    void selectCell(int column, int row) {
        activate();
        cells->setFocus();
        ASSERT_TRUE(cells->selectCell(column, row));
        settle();
    }
    // Types into the cell and leaves it open, as a user who goes on by choosing another cell.
    void typeOnly(int column, int row, const QString& text) {
        selectCell(column, row);
        QTest::keyClick(cells, Qt::Key_F2);
        settle();
        if (auto* line = qobject_cast<QLineEdit*>(cellKeyTarget(cells)))
            line->selectAll();
        // The first key may open the cell's editor anew: each key goes where the keyboard's would.
        for (const QChar c : text)
            QTest::keyClicks(cellKeyTarget(cells), QString(c));
        settle();
    }
    QString listFile(const char* name) const { return office.office.path(name); }
    QStringList fileLines(const char* name) const {
        QStringList lines = gbktextfile::readLines(listFile(name)).value_or(QStringList{"<missing>"});
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

// An empty currency cell opens the list of the file with "编辑……" last, a filled one nothing. A
// currency typed there that the list lacks becomes the file's first line once another cell is
// chosen; one the list has adds nothing.
TEST_F(HeaderPickListTest, CurrencyListOpensEmptyAndLearns) {
    ASSERT_TRUE(gbktextfile::replace(listFile("Velk_currency.txt"), gbk::encode("USD\r\nHKD\r\n")));
    addCustomer("C1");
    addOrder("A1");
    openAs("li", AllRights);
    ASSERT_EQ(cell(1, 3), "");
    selectCell(1, 3);
    EXPECT_TRUE(pickShown());
    EXPECT_EQ(pickItems(), QStringList({"USD", "HKD", "编辑……"}));

    typeOnly(1, 3, "EUR");
    selectCell(1, 0);
    EXPECT_FALSE(pickShown());
    EXPECT_EQ(fileLines("Velk_currency.txt"), QStringList({"EUR", "USD", "HKD"}));
    selectCell(1, 3);
    EXPECT_FALSE(pickShown());

    click("SpeedButton9");
    typeOnly(1, 3, "USD");
    selectCell(1, 0);
    EXPECT_EQ(fileLines("Velk_currency.txt"), QStringList({"EUR", "USD", "HKD"}));

    // A missing file gives "编辑……" alone, which makes the file and opens it.
    click("SpeedButton9");
    selectCell(3, 1);
    EXPECT_EQ(pickItems(), QStringList({"编辑……"}));
    choose(0);
    EXPECT_TRUE(QFile::exists(listFile("Velk_31.txt")));
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_EQ(recorder.documents().first().toLocalFile(), listFile("Velk_31.txt"));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The confirmation list of a new header not yet saved says so and confirms nothing; a customer
// item writes the number before its first ":" and the name after it.
TEST_F(HeaderPickListTest, ConfirmationNeedsASavedOrderAndCustomerItemsSplit) {
    addCustomer("C1");
    office.exec("insert into customertable(cstid, cstnane, cstywy) values('C2', 'Li: Ltd', 'li')");
    openAs("li", SalesmanRights);
    click("SpeedButton9");
    selectCell(3, 7);
    ASSERT_EQ(pickItems(), QStringList({"客户确认", "强制确认", "取消确认", "编辑……"}));
    responder.onMessage("请先保存订单", ui::Button::Ok);
    choose(0);
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown().first().request.caption, "订单没保存");
    EXPECT_TRUE(pickShown());
    EXPECT_EQ(count("ordertable"), 0);

    selectCell(1, 1);
    ASSERT_EQ(pickItems(), QStringList({"C1:名C1", "C2:Li: Ltd"}));
    QTest::keyClick(cells, Qt::Key_Down);
    settle();
    QTest::keyClick(pickList(), Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(1, 1), "C2");
    EXPECT_EQ(cell(1, 2), "Li: Ltd");
    EXPECT_FALSE(pickShown());
    EXPECT_TRUE(saveEnabled());
    // Enter in the grid takes the first item.
    click("SpeedButton9");
    selectCell(1, 0);
    selectCell(1, 1);
    QTest::keyClick(cells, Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(1, 1), "C1");
    EXPECT_EQ(cell(1, 2), "名C1");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The confirmation list chosen from, and 审核 taken while it lies open: once the command and its
// questions are done the list is gone from over the cells below it.
TEST_F(HeaderPickListTest, ListClosesAfterConfirmationAndAudit) {
    addCustomer("C1");
    addOrder("A1");
    openAs("li", AllRights);
    selectCell(3, 7);
    ASSERT_TRUE(pickShown());
    responder.onMessage("是否确认订单？", ui::Button::Ok).once();
    choose(0);
    EXPECT_EQ(cell(3, 7), "客户确认");
    EXPECT_FALSE(pickShown());

    selectCell(1, 0);
    selectCell(3, 7);
    ASSERT_TRUE(pickShown());
    responder.onMessage("通过审核吗？", ui::Button::Yes).once();
    page->findChild<QAction*>("N56")->trigger();
    settle();
    EXPECT_TRUE(responder.wasShown("通过审核吗？"));
    EXPECT_FALSE(pickShown());
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// "=" in the total cell offers the text worked out; a double click on an empty total writes the
// order's total with its discount, and does nothing when the lines come to 0.
TEST_F(HeaderPickListTest, TotalCell) {
    addCustomer("C1");
    addOrder("A1", "li", 0, {{"odbdjy", QVariant()}, {"odzk", 95}});
    addOrder("A0", "li", 1, {{"odbdjy", QVariant()}});
    openAs("li", SalesmanRights);
    clickOrder("A1");
    typeOnly(5, 4, "100*95%");
    QTest::keyClicks(cellKeyTarget(cells), "=");
    settle();
    ASSERT_TRUE(pickShown());
    EXPECT_EQ(pickItems(), QStringList({"100*95%= 95"}));
    EXPECT_EQ(cell(5, 4), "100*95%=");
    choose(0);
    EXPECT_EQ(cell(5, 4), "100*95%= 95");

    click("SpeedButton10");
    clickOrder("A0");
    ASSERT_EQ(cell(5, 4), "");
    cells->cellDoubleClicked(5, 4);
    settle();
    EXPECT_EQ(cell(5, 4), "");
    EXPECT_FALSE(pickShown());
    EXPECT_FALSE(saveEnabled());

    office.exec("insert into orderdtltable(id, cpid, cpmc, cpdj, cpxj) values('A1', 'P1', 3, 10, 30)");
    clickOrder("A1");
    ASSERT_EQ(cell(5, 4), "");
    cells->cellDoubleClicked(5, 4);
    settle();
    EXPECT_EQ(cell(5, 4), "30.00 * 95% = 28.50");
    EXPECT_TRUE(saveEnabled());
    // A filled total offers both forms.
    cells->cellDoubleClicked(5, 4);
    settle();
    EXPECT_EQ(pickItems(), QStringList({"30.00", "30.00 * 95% = 28.50"}));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// With docked display on, "详细…" for an order open in its own window brings that window forward
// and shows the order docked as well; clearing the box ends docked display.
TEST_F(HeaderPickListTest, DockedDisplay) {
    addCustomer("C1");
    addOrder("A1");
    addOrder("A2", "li", 1);
    openAs("li", AllRights);
    OrderEditors* editors = OrderEditors::of(*form);
    clickOrder("A1");
    click("SpeedButton21");
    ASSERT_EQ(editors->ownWindows().size(), 1);
    EXPECT_EQ(editors->ownWindows().first()->windowTitle(), "A1-订单编辑器");

    auto* docked = page->findChild<QCheckBox*>("CheckBox12");
    auto* box = page->findChild<QGroupBox*>("GroupBox20");
    activate();
    QTest::mouseClick(docked, Qt::LeftButton);
    settle();
    ASSERT_TRUE(box->isVisible());
    ASSERT_TRUE(editors->docked());
    EXPECT_EQ(editors->docked()->orderId(), "A1");

    clickOrder("A2");
    click("SpeedButton21");
    EXPECT_EQ(editors->docked()->orderId(), "A2");
    clickOrder("A1");
    click("SpeedButton21");
    EXPECT_EQ(editors->ownWindows().size(), 1);
    EXPECT_EQ(editors->docked()->orderId(), "A1");

    QTest::mouseClick(docked, Qt::LeftButton);
    settle();
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(page->dockedDisplay());
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// Without a "自定义" folder the custom-report menu has "浏览" alone, which says so; with one, an
// entry per template and "浏览" opens the folder. Printing needs 订单录入 打印.
TEST_F(HeaderPickListTest, CustomReportsAndPrintRights) {
    addCustomer("C1");
    addOrder("A1");
    openAs("li", {"浏览", "录入"});
    auto* reports = page->findChild<QMenu*>("N52");
    ASSERT_TRUE(reports);
    ASSERT_EQ(reports->actions().size(), 1);
    responder.onMessage("自定义报表不存在", ui::Button::Ok);
    menu("N53");
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown().first().request.caption, "提示");
    responder.onMessage("权限不足，不能打印预览。", ui::Button::Ok)
        .onMessage("权限不足，不能打印。", ui::Button::Ok);
    click("SpeedButton13");
    click("SpeedButton14");
    menu("N37");
    EXPECT_EQ(responder.shown().size(), 4);

    const QString folder = office.office.path("打印模板/自定义");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(gbktextfile::replace(folder + "/发票.htm", "<html></html>"));
    ASSERT_TRUE(gbktextfile::replace(folder + "/notes.txt", "x"));
    openAs("wang", {"浏览", "录入"});
    reports = page->findChild<QMenu*>("N52");
    QStringList captions;
    for (QAction* action : reports->actions())
        captions << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(captions, QStringList({"浏览", "-", "发票"}));
    reports->actions().last()->trigger();
    EXPECT_EQ(responder.shown().last().request.text, "权限不足，不能打印预览。");
    menu("N53");
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_EQ(QDir(recorder.documents().first().toLocalFile()).canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The parts order of an order with two products that share a part: one line for that part with
// the quantities and amounts added up, a part name too long for its column cut on a whole
// character, all in one unit of work; a second run is refused and changes nothing.
TEST_F(HeaderPickListTest, PartsOrder) {
    addCustomer("C1");
    addOrder("A1", "li", 0, {{"odhblx", "USD"}, {"odddyq", "镀金"}});
    office.exec("insert into orderdtltable(id, cpid, cpmc) values('A1', 'P1', 2)");
    office.exec("insert into orderdtltable(id, cpid, cpmc) values('A1', 'P2', 3)");
    const auto part = [&](const QString& product, const QString& code, const QString& name, int quantity,
                          double price) {
        office.exec("insert into pjyyb(id, cpbh, pjbh, pjmc, shul, danjia, danwei, msxx) "
                    "values(1, :p, :c, :n, :q, :d, '个', 'm')",
                    {{"p", product}, {"c", code}, {"n", name}, {"q", quantity}, {"d", price}});
    };
    part("P1", "X", "扣", 1, 0.5);
    part("P1", "Y", "一二三四五六七八九十", 4, 1);
    part("P2", "X", "扣", 2, 0.5);
    openAs("li", SalesmanRights);
    clickOrder("A1");
    responder.onMessage("配件订单生成成功", ui::Button::Ok).once();
    menu("N64");
    EXPECT_EQ(stored("A1配件", "odddyq").toString(), "镀金");
    EXPECT_EQ(stored("A1配件", "odhblx").toString(), "USD");
    EXPECT_EQ(count("orderdtltable where id = 'A1配件'"), 2);
    const auto partValue = [&](const char* column, const char* code) {
        return office.value(
            QString("select %1 from orderdtltable where id = 'A1配件' and cpid = '%2'").arg(column, code));
    };
    EXPECT_DOUBLE_EQ(partValue("cpmc", "X").toDouble(), 8);
    EXPECT_DOUBLE_EQ(partValue("cpxj", "X").toDouble(), 4);
    EXPECT_DOUBLE_EQ(partValue("cpmc", "Y").toDouble(), 8);
    EXPECT_EQ(partValue("cpid2", "Y").toString(), "一二三四五六七八九");
    EXPECT_EQ(rows().find("A1配件") >= 0, true);

    clickOrder("A1");
    responder.onMessage("已经存在，不能再次生成。", ui::Button::Ok);
    menu("N64");
    EXPECT_EQ(responder.shown().last().request.text, "配件订单A1配件已经存在，不能再次生成。");
    EXPECT_EQ(count("orderdtltable where id = 'A1配件'"), 2);
    EXPECT_DOUBLE_EQ(partValue("cpmc", "X").toDouble(), 8);
    EXPECT_EQ(count("ordertable"), 2);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace

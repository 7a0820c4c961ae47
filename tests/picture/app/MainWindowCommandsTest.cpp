/*
 * Drives MainWindowCommands on a fully started CatalogueMainWindow that sits on a test office
 * database. Each test seeds tables with SQL through the form's own transaction, binds a page's
 * list dataset to its grid and enters a work area and sub-area. It then grants rights and runs a
 * command. Results are checked three ways: the notices the fixture collects, the message boxes the
 * Responder answers, and row counts read back by SQL. Rights are changed directly on the login
 * service's rights object, so no test logs in.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include "Attachment.h"
#include "DataGrid.h"
#include "OfficeInfIni.h"
#include "Recorder.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "Transaction.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/PageTable.h"
#include "picture/login/LoginPage.h"
#include "picture/materials/PartsPage.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/suppliers/SuppliersPage.h"
#include "picture/warehouse/WarehousePage.h"

using namespace picture;

namespace {

using picture::Command;

class MainWindowCommandsTest : public ::testing::Test {
protected:
    // The ini is written before create() so startUp() finds the test databases. The notice
    // connection is made only after startUp(), so notices shown during start-up are not collected.
    void SetUp() override {
        // Any box that no onMessage rule answers becomes a test failure carrying the box text,
        // instead of waiting for a click.
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        QString error;
        ASSERT_TRUE(writeOfficeInfIni(office, &error)) << error.toStdString();
        form = CatalogueMainWindow::create(nullptr);
        ASSERT_TRUE(form->startUp());
        // A raw pointer into the form, valid only while form lives.
        commands = form->Commands;
        // The rules are those of the session's rights; each test sets the ones it needs.
        rights = &form->Login->Service.rights();
        QObject::connect(form->noticeBox, &NoticeBox::noticeShown,
                         [this](const QString& text) { notices << text; });
    }

    // The page in view and the group entered on it.
    void enter(int workArea, int subArea) {
        // Both the form's WorkArea and the Areas state are set. SubAreaOfAnotherPageReachesNothing
        // shows that changing WorkArea alone leaves WorkSubArea() at 0.
        form->WorkArea = workArea;
        commands->Areas.enter(workArea, workArea, subArea);
    }

    // Reads the first column of a one-row result through the same transaction the tests insert
    // with.
    int count(const QString& sql) { return testsql::value(form->data->IBTransaction1, sql).toInt(); }
    CatalogueDataModule& data() { return *form->data; }

    TestOffice office;
    ui::Responder responder;
    ui::Recorder recorder;
    std::unique_ptr<CatalogueMainWindow> form;
    MainWindowCommands* commands = nullptr;
    // Points into the running login service, so setting a flag grants that right to the next
    // command at once.
    picture::UserRights* rights = nullptr;
    QStringList notices;
};

// Supplier G1 starts owing 100 in wfk. The list shows only the two A rows in id order, so the
// current row is the one with zong 30. Deleting it marks the row and lowers wfk by that amount:
// 100 − 30 = 70.
TEST_F(MainWindowCommandsTest, StockDeletesMarkOnceAndRemoveExactlyTheListedRows) {
    CatalogueDataModule& data = *form->data;
    testsql::exec(data.IBTransaction1, "insert into gysbiao(gysbn,gysgsm,wfk) values('G1','甲',100)");
    for (const char* sql : {"insert into ljckb(pjbh,zong,gysbh,ztai) values('A',30,'G1','入库')",
                            "insert into ljckb(pjbh,zong,gysbh,ztai) values('A',20,'G1','入库')",
                            "insert into ljckb(pjbh,zong,gysbh,ztai) values('B',5,'G1','入库')"})
        testsql::exec(data.IBTransaction1, QString::fromUtf8(sql));
    // The stock grid of the warehouse page; commands act on whatever dataset it is bound to.
    grid::DataGrid& stock = *form->warehousePage()->findChild<grid::DataGrid*>("DBGridEh12");
    db::Dataset& list = form->warehousePage()->stockList();
    list.setSql("select * from ljckb where pjbh='A' order by id");
    stock.setDataset(&list);
    list.open();
    // Area 11 with sub-area 2 is the stock group on the warehouse page; the delete commands check
    // this pair.
    enter(11, 2);

    // Without parts write: refused, nothing asked.
    commands->deleteCurrent();
    // Only the refusal notice appears. A confirmation box would have failed the test, because no
    // rule answers it yet.
    EXPECT_EQ(notices, QStringList{"您没有此权限！该操作被取消。"});

    rights->partsWrite = true;
    // Answers the confirmation Yes whenever it appears from here on.
    responder.onMessage("您真的要删除吗？这是无法恢复的。", ui::Button::Yes);
    notices.clear();
    commands->deleteCurrent();
    EXPECT_EQ(notices, QStringList{"删除成功"});
    // The row is marked as issued and deleted rather than removed, which is why later counts still
    // include it.
    EXPECT_EQ(count("select count(*) from ljckb where ztai='出库' and ckbz='删除'"), 1);
    EXPECT_EQ(count("select cast(wfk as integer) from gysbiao where gysbn='G1'"), 70);

    // The same record again: the supplier's unpaid amount is not lowered twice.
    list.open();
    // Reopening the list puts the cursor back on the row that was just marked.
    notices.clear();
    commands->deleteCurrent();
    // The second attempt on the marked row ends at this notice, so wfk stays at 70.
    EXPECT_EQ(notices, QStringList{"该记录已经删除过了。"});
    EXPECT_EQ(count("select cast(wfk as integer) from gysbiao where gysbn='G1'"), 70);

    // Delete all asks twice; No at the second question keeps everything.
    responder.onMessage("全部库存记录", ui::Button::Yes).onMessage("再次提醒您", ui::Button::No).once();
    commands->deleteAll();
    // All three rows are still present: the earlier delete only marked its row.
    EXPECT_EQ(count("select count(*) from ljckb"), 3);
    responder.onMessage("再次提醒您", ui::Button::Yes);
    notices.clear();
    commands->deleteAll();
    EXPECT_EQ(notices, QStringList{"删除完毕。"});
    // Delete-all removes exactly the rows the list showed, both A rows including the marked one.
    // Worked: 3 rows − 2 listed = 1 left, the B row.
    EXPECT_EQ(count("select count(*) from ljckb"), 1) << "the row the list did not show stays";
    EXPECT_EQ(count("select count(*) from ljckb where pjbh='B'"), 1);
    // The list is closed after the rows under it are gone.
    EXPECT_FALSE(list.isOpen());
}

// 删除全部 deletes the stock records as the list shows them: one issued from on another
// workstation since stops the whole delete, named with what it holds now.
TEST_F(MainWindowCommandsTest, StockDeleteAllRefusesARecordChangedSinceListed) {
    CatalogueDataModule& data = *form->data;
    for (const char* sql : {"insert into ljckb(pjbh,shul,zong,ztai) values('A',30,30,'入库')",
                            "insert into ljckb(pjbh,shul,zong,ztai) values('B',5,5,'入库')"})
        testsql::exec(data.IBTransaction1, QString::fromUtf8(sql));
    grid::DataGrid& stock = *form->warehousePage()->findChild<grid::DataGrid*>("DBGridEh12");
    db::Dataset& list = form->warehousePage()->stockList();
    list.setSql("select * from ljckb order by id");
    stock.setDataset(&list);
    list.open();
    enter(11, 2);
    rights->partsWrite = true;

    // A separate attachment to the same main database acts as the other workstation. Its update is
    // committed before the delete, while the open list still holds B at 5.
    db::Attachment other;
    other.open(office.mainParams());
    db::Transaction issue(other);
    db::Statement issued(issue, "update ljckb set shul=20, zong=20 where pjbh='B'");
    issued.execute();
    issue.commit();

    responder.onMessage("全部库存记录", ui::Button::Yes).onMessage("再次提醒您", ui::Button::Yes);
    // The box names the changed record with its values as they are now (20, not the listed 5) and
    // says that nothing was deleted.
    responder
        .onMessage("库存记录 B（库存 20，毛胚 0，预扣毛胚 0，预扣成品 0） "
                   "已被其他工作站修改。本次删除没有删除任何数据。",
                   ui::Button::Ok)
        .once();
    commands->deleteAll();
    EXPECT_TRUE(responder.wasShown("已被其他工作站修改。"));
    // Both rows remain: the one changed record stops the delete of the unchanged A row too.
    EXPECT_EQ(count("select count(*) from ljckb"), 2);
    EXPECT_FALSE(notices.contains("删除完毕。"));
}

TEST_F(MainWindowCommandsTest, SubAreaOfAnotherPageReachesNothing) {
    // These rights are granted so that any silence afterwards cannot come from a refusal.
    rights->cgxie = rights->ProductEditable = rights->bxie = rights->zkan = true;
    enter(5, 4); // the product list
    EXPECT_EQ(form->findChild<QLabel*>("StatusBar1Panel2")->text(), "工作区：5－4");
    // Only WorkArea changes here. The sub-area that was entered belongs to area 5, so on area 6 it
    // reads as 0.
    form->WorkArea = 6; // the suppliers page, no supplier group entered yet
    EXPECT_EQ(commands->WorkSubArea(), 0);
    commands->copyAsNew();
    commands->deleteAll();
    commands->deleteCurrent();
    // With no sub-area, none of the three commands shows a notice or a box.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(responder.shown().isEmpty());
}

TEST_F(MainWindowCommandsTest, FocusOfAGridSetsTheSubArea) {
    // Focus only changes in a shown, exposed window, so the test waits for exposure before setting
    // focus.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->WorkArea = 11;
    form->pageControl()->setCurrentWidget(form->warehousePage());
    form->activateWindow();
    form->warehousePage()->findChild<grid::DataGrid*>("DBGridEh12")->setFocus();
    // Delivers the focus events. The handler records sub-area 2 for the stock grid and rewrites
    // the status bar.
    QCoreApplication::processEvents();
    EXPECT_EQ(commands->WorkSubArea(), 2);
    EXPECT_EQ(form->findChild<QLabel*>("StatusBar1Panel2")->text(), "工作区：11－2");
}

TEST_F(MainWindowCommandsTest, ViewLevelIsStoredAndShowsTheStockReportMenus) {
    // Finds the stock-taking entry by caption. The cast gives both returns one type, so the lambda
    // yields null when the entry is missing.
    auto stockTaking = [this] {
        for (QAction* entry : commands->ContextMenu->actions())
            if (entry->text() == "盘点")
                return entry;
        return static_cast<QAction*>(nullptr);
    };
    // Without kxie the command stops at this notice, before any input box is shown.
    commands->setViewLevel();
    EXPECT_EQ(notices, QStringList{"您无权进行此操作！"});

    rights->kxie = true;
    struct Case {
        const char* typed;
        int level; // the view level afterwards
        bool menusShown;
    };
    // Worked cases: "5" is stored with a notice. "x" and "" keep the previous 5 without a notice.
    // "2号" stores 2, gives a notice and hides the stock report menus, which show at 5.
    const std::vector<Case> cases{{"5", 5, true}, {"x", 5, true}, {"", 5, true}, {"2号", 2, false}};
    for (const Case& c : cases) {
        notices.clear();
        ui::Responder answer;
        answer.onInput("输入视图名称", QString::fromUtf8(c.typed));
        commands->setViewLevel();
        EXPECT_EQ(form->Settings->ViewLevel, c.level) << c.typed;
        // A notice appears only when a level is stored: the "5" case, and the "2号" case whose
        // level becomes 2.
        EXPECT_EQ(notices.size(), c.typed == QStringLiteral("5") || c.level == 2 ? 1 : 0) << c.typed;
        EXPECT_EQ(
            testsql::value(form->data->IBTransaction1, "select text from fuzuxinxi where name='SV_hide'")
                .toString(),
            QString::number(c.level));
        // Exactly one SV_hide row exists after every case, so each save replaces the stored text
        // rather than adding a row.
        EXPECT_EQ(count("select count(*) from fuzuxinxi where name='SV_hide'"), 1);
        // Visibility is recomputed from ViewLevel only when the menu is prepared.
        commands->prepareContextMenu();
        EXPECT_EQ(stockTaking()->isVisible(), c.menusShown) << c.typed;
    }
}

TEST_F(MainWindowCommandsTest, ContextMenuFollowsTheWorkArea) {
    // A high view level, so that items gated by level are not hidden for that reason.
    form->Settings->ViewLevel = 9;
    struct Case {
        int area, sub;
        const char* caption;
        bool enabled, visible;
    };
    // Cases run in order against one menu. The "显示全部配件资料" entry at 7/1 checks that the 5/1 case
    // before it hid the item for good.
    const std::vector<Case> cases{
        {7, 1, "显示全部配件资料", true, true},   {5, 2, "查看最新价格", true, true},
        {5, 1, "查看最新价格", false, true},      {7, 2, "查看最新价格", false, true},
        {11, 2, "删除当前", false, true},         {7, 1, "删除当前", true, true},
        {11, 2, "仓库报表", true, true},          {5, 2, "仓库报表", false, true},
        {5, 3, "共享或排除", true, true},         {5, 4, "共享或排除", false, true},
        {7, 2, "入库明细……", true, true},         {7, 1, "入库明细……", false, true},
        {7, 1, "统计物料总数", true, true},       {5, 1, "统计样品总数", true, true},
        {7, 1, "统计样品总数", false, true},      {5, 1, "重算产品价格", true, true},
        {7, 1, "重算产品价格", false, false},     {7, 1, "更改编号", true, true},
        {6, 3, "更改编号", false, true},          {5, 1, "显示全部配件资料", false, false},
        {7, 1, "显示全部配件资料", false, false}, // once hidden, nothing shows it again
        {5, 1, "图片报价单", false, false},
    };
    for (const Case& c : cases) {
        enter(c.area, c.sub);
        commands->prepareContextMenu();
        QAction* found = nullptr;
        for (QAction* entry : commands->ContextMenu->actions())
            if (entry->text() == QString::fromUtf8(c.caption))
                found = entry;
        ASSERT_TRUE(found) << c.caption;
        if (c.visible) // a hidden item is disabled too
            EXPECT_EQ(found->isEnabled(), c.enabled) << c.caption << " " << c.area << "/" << c.sub;
        EXPECT_EQ(found->isVisible(), c.visible) << c.caption << " " << c.area << "/" << c.sub;
    }
}

TEST_F(MainWindowCommandsTest, PageChangesDetachTheGrids) {
    grid::DataGrid& stock = *form->warehousePage()->findChild<grid::DataGrid*>("DBGridEh12");
    stock.setDataset(&form->warehousePage()->stockList());
    // DetachGrids unbinds the stock grid. The same happens below when the tab changes to the
    // settings page.
    commands->DetachGrids();
    EXPECT_EQ(stock.dataset(), nullptr);
    stock.setDataset(&form->warehousePage()->stockList());
    form->pageControl()->setCurrentIndex(pageIndex(Page::Settings));
    EXPECT_EQ(stock.dataset(), nullptr);
}

TEST_F(MainWindowCommandsTest, SupplierAddressesOpenOnlyAsMailOrWeb) {
    struct Case {
        QString typed;
        QString opened; // empty: nothing opened
    };
    const std::vector<Case> web{
        {"www.example.com", "http://www.example.com"},
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"  ", ""},
        {"file:///usr/bin/xterm", ""},
        {"/usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
    };
    for (const Case& c : web) {
        // The recorder's document list only grows, so each case compares against its length before
        // the call.
        const int before = recorder.documents().size();
        notices.clear();
        form->suppliersPage()->findChild<QLineEdit*>("Edit100")->setText(c.typed);
        commands->openSupplierWebSite();
        if (c.opened.isEmpty()) {
            EXPECT_EQ(recorder.documents().size(), before) << c.typed.toStdString();
        } else {
            ASSERT_EQ(recorder.documents().size(), before + 1) << c.typed.toStdString();
            EXPECT_EQ(recorder.documents().last().toString(), c.opened);
        }
    }
    form->suppliersPage()->findChild<QLineEdit*>("Edit97")->clear();
    commands->mailSupplier();
    form->suppliersPage()->findChild<QLineEdit*>("Edit97")->setText("sales@example.com");
    commands->mailSupplier();
    // The mail address opens as a mailto: URL.
    EXPECT_EQ(recorder.documents().last().toString(), "mailto:sales@example.com");

    // The supplier code is the text after " ^ " in a list entry; an entry without that separator
    // yields an empty code.
    EXPECT_EQ(MainWindowCommands::supplierCodeOfEntry("甲公司 ^ G01"), "G01");
    EXPECT_EQ(MainWindowCommands::supplierCodeOfEntry("甲公司"), "");
}

TEST_F(MainWindowCommandsTest, ArrowKeysMoveBetweenFieldsAndIntoTheLookupList) {
    // Fields made one after the other follow each other in the focus chain.
    QWidget* page = form->loginPage();
    // Created in this order, so the focus chain runs first → second → lookup.
    auto* first = new QLineEdit(page);
    auto* second = new QLineEdit(page);
    auto* lookup = new QListWidget(page);
    // The widgets are moved apart so they do not overlap on the page.
    second->move(0, 40);
    lookup->move(0, 80);
    form->pageControl()->setCurrentWidget(page);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    // The arrow handling consults TypeAheadList. While the list is hidden, Down and Up only move
    // between the fields.
    commands->TypeAheadList = lookup;
    lookup->hide();

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), first);

    lookup->addItem("甲");
    lookup->show();
    // With an item in it and the list visible, Down from the field moves focus into the list
    // instead of to the next field.
    QTest::keyClick(first, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), lookup);
}

// Worked counts: the supplier list shows G1 and G2 but not H1, and the parts list shows P1 but not
// Q1. One row of each table is left after delete-all.
TEST_F(MainWindowCommandsTest, DeleteAllOfTheSupplierAndPartListsAsksTwiceAndDeletesTheListedRows) {
    CatalogueDataModule& data = *form->data;
    for (const char* sql : {"insert into gysbiao(gysbn,gysgsm) values('G1','甲')",
                            "insert into gysbiao(gysbn,gysgsm) values('G2','乙')",
                            "insert into gysbiao(gysbn,gysgsm) values('H1','丙')",
                            "insert into ljxinxib(ljbh,ljmc) values('P1','扣')",
                            "insert into ljxinxib(ljbh,ljmc) values('Q1','环')"})
        testsql::exec(data.IBTransaction1, QString::fromUtf8(sql));
    struct Case {
        int workArea;
        grid::DataGrid* grid;
        db::Dataset* list;
        const char* sql;
        // Pointers to members of UserRights, so one loop can grant or withhold each right a case
        // needs.
        std::vector<bool picture::UserRights::*> needs;
        const char* question;
        const char* table;
        int left;
        const char* done;
    };
    const std::vector<Case> cases{
        {6,
         form->suppliersPage()->findChild<grid::DataGrid*>("DBGridEh15"),
         &form->suppliersPage()->supplierList(),
         "select * from gysbiao where gysbn starting with 'G'",
         {&picture::UserRights::cgxie},
         "您要删除全部供应商？",
         "gysbiao",
         1,
         "这些供应商的资料已经被清理了。"},
        {7,
         form->partsPage()->findChild<grid::DataGrid*>("DBGridEh7"),
         &form->partsPage()->partsList(),
         "select * from ljxinxib where ljbh='P1'",
         {&picture::UserRights::partsWrite, &picture::UserRights::partsDelete},
         "全部配件",
         "ljxinxib",
         1,
         "删除完毕了。"},
    };
    for (const Case& c : cases) {
        c.list->setSql(c.sql);
        c.grid->setDataset(c.list);
        c.list->open();
        // On the suppliers page the list's group is sub-area 3; on the parts page it is 2.
        enter(c.workArea, c.workArea == 6 ? 3 : 2);
        const QString count = QStringLiteral("select count(*) from %1").arg(c.table);
        const int before = this->count(count);

        // Without one of its rights: refused.
        *rights = picture::UserRights{};
        // Only the first needed right is granted. The refusal is checked only where a case needs
        // two rights, because with one the command would not refuse.
        rights->*c.needs.front() = true;
        if (c.needs.size() > 1) {
            notices.clear();
            commands->deleteAll();
            EXPECT_EQ(notices, QStringList{"您没有此权限！该操作被取消。"}) << c.table;
        }
        for (auto flag : c.needs)
            rights->*flag = true;

        {
            // The No rules live in their own block, so they are gone before the Yes responder
            // below is made.
            ui::Responder no;
            no.onMessage(QString::fromUtf8(c.question), ui::Button::Yes)
                .onMessage("再次提醒您", ui::Button::No);
            commands->deleteAll();
            EXPECT_EQ(this->count(count), before) << c.table;
        }
        ui::Responder yes;
        yes.onMessage(QString::fromUtf8(c.question), ui::Button::Yes)
            .onMessage("再次提醒您", ui::Button::Yes);
        notices.clear();
        commands->deleteAll();
        EXPECT_EQ(notices, QStringList{QString::fromUtf8(c.done)}) << c.table;
        EXPECT_EQ(this->count(count), c.left) << c.table;
        // As with stock, the list is closed once its rows are deleted.
        EXPECT_FALSE(c.list->isOpen());
    }
}

TEST_F(MainWindowCommandsTest, PrintAsksFirst) {
    form->warehousePage()->stockList().setSql("select * from ljckb");
    form->warehousePage()
        ->findChild<grid::DataGrid*>("DBGridEh12")
        ->setDataset(&form->warehousePage()->stockList());
    form->warehousePage()->stockList().open();
    enter(11, 2);
    responder.onMessage("该操作将打印全部资料，是否继续？", ui::Button::No);
    // Runs Print through the router for area 11, sub-area 2. Answering No to the print-all
    // question gives RoutineStopped.
    EXPECT_EQ(commands->Router.run(Command::Print, 11, 2), picture::CommandRouter::Outcome::RoutineStopped);
    EXPECT_TRUE(responder.wasShown("该操作将打印全部资料"));
}

} // namespace

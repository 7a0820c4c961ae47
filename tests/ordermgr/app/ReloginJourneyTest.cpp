#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPlainTextEdit>

#include "CellTyping.h"
#include "OrderLinesGrid.h"
#include "StringGrid.h"
#include "StringGridModel.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/editor/OrderEditors.h"
#include "ordermgr/process/ProcessStepDialog.h"

namespace {

// 文件 › 换名登陆 opens the main connection again while the tabs' stores keep the statements they
// prepared on the old one. Every tab that saves is used before the login (so its statements are
// prepared) and saves again after it.
class ReloginJourneyTest : public OrderJourneyTest {
protected:
    void SetUp() override {
        OrderJourneyTest::SetUp();
        if (HasFatalFailure())
            return;
        program->messenger()->hide();
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        responder.onMessage("保存成功！", ui::Button::Ok).onMessage("信息已经保存！", ui::Button::Ok);
    }

    void activate() {
        QApplication::setActiveWindow(form);
        form->activateWindow();
        settle();
    }

    void typeInto(QWidget* tab, const char* gridName, int column, int row, const QString& text) {
        activate();
        auto* grid = tab->findChild<grid::StringGrid*>(gridName);
        ASSERT_TRUE(grid) << gridName;
        typeIntoCell(grid, column, row, text);
    }

    // 客户管理: a customer made by 新建, or the shown one changed.
    void saveCustomer(const QString& id, const QString& name, bool made) {
        clickTab(OrderMainWindow::CustomersPage);
        if (made)
            clickButton(form->pageSheet(PageHost::CustomersPage), "SpeedButton1");
        typeInto(form->pageSheet(PageHost::CustomersPage), "StringGrid1", 1, 1, id);
        typeInto(form->pageSheet(PageHost::CustomersPage), "StringGrid1", 1, 2, name);
        clickButton(form->pageSheet(PageHost::CustomersPage), "SpeedButton3");
    }

    // 订单录入: an order made by 新建 for a customer, or the selected one given other requirements.
    void saveOrder(const QString& id, const QString& requirements, bool made) {
        clickTab(OrderMainWindow::OrderEntryPage);
        if (made) {
            clickButton(form->pageSheet(PageHost::OrderEntryPage), "SpeedButton9");
            typeInto(form->pageSheet(PageHost::OrderEntryPage), "StringGrid2", 1, 0, id);
            typeInto(form->pageSheet(PageHost::OrderEntryPage), "StringGrid2", 1, 1, "C100");
        } else {
            clickButton(form->pageSheet(PageHost::OrderEntryPage), "SpeedButton10");
            clickOrder(id);
        }
        typeInto(form->pageSheet(PageHost::OrderEntryPage), "StringGrid2", 5, 5, requirements);
        clickButton(form->pageSheet(PageHost::OrderEntryPage), "SpeedButton11");
    }

    // 详细… on the selected order: a line typed and saved by Ctrl+S, the editor closed.
    void saveLine(const QString& order, const QString& code, const QString& quantity) {
        clickTab(OrderMainWindow::OrderEntryPage);
        clickButton(form->pageSheet(PageHost::OrderEntryPage), "SpeedButton10");
        clickOrder(order);
        clickButton(form->pageSheet(PageHost::OrderEntryPage), "SpeedButton21");
        OrderEditorWindow* editor = OrderEditors::of(*form)->current();
        ASSERT_TRUE(editor);
        grid::OrderLinesGrid* grid = editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1");
        int row = 1;
        while (row < grid->rowCount() && !grid->cell(2, row).trimmed().isEmpty())
            row += 5;
        if (row >= grid->rowCount()) {
            // A new line at the end, by Ctrl+I.
            QApplication::setActiveWindow(editor);
            grid->setFocus();
            QTest::keySequence(grid, QKeySequence("Ctrl+I"));
            settle();
        }
        ASSERT_LT(row, grid->rowCount());
        for (const auto& [column, text] : {std::pair{2, code}, std::pair{4, quantity},
                                           std::pair{5, QString("Pc")}, std::pair{6, QString("2")}}) {
            const QModelIndex index = grid->cellModel()->indexOf(column, row);
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            settle();
            auto* memo = editor->findChild<QPlainTextEdit*>("Memo1");
            memo->setFocus();
            memo->selectAll();
            QTest::keyClicks(memo, text);
            settle();
        }
        QApplication::setActiveWindow(editor);
        grid->setFocus();
        QTest::keySequence(grid, QKeySequence("Ctrl+S"));
        settle();
        EXPECT_FALSE(editor->saveEnabled()) << "saved";
        editor->close();
        settle();
    }

    // 系统设置: the company's name.
    void saveCompanyName(const QString& name) {
        clickTab(OrderMainWindow::SettingsPage);
        typeInto(form->pageSheet(PageHost::SettingsPage), "StringGrid6", 1, 0, name);
        clickButton(form->pageSheet(PageHost::SettingsPage), "Button6");
    }

    void logInAgain() {
        activate();
        whenModal([this](QWidget* window) { typeLogin(window, login.name, login.password); });
        auto* relogin = form->findChild<QAction*>("N8");
        ASSERT_TRUE(relogin);
        relogin->trigger();
        settle();
        ASSERT_EQ(quits, 0);
    }

    int count(const QString& sql) { return stored(sql).toInt(); }

    static void typeLine(QWidget* tab, const char* name, const QString& text) {
        auto* edit = tab->findChild<QLineEdit*>(name);
        ASSERT_TRUE(edit) << name;
        edit->setFocus();
        edit->clear();
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QApplication::sendEvent(edit, &typing);
    }

    // 用户管理: a clerk made by 添加用户 with 订单录入 浏览 ticked.
    void addUser(const QString& name) {
        clickTab(OrderMainWindow::UsersPage);
        QWidget* users = form->pageSheet(PageHost::UsersPage);
        typeLine(users, "Edit1", name);
        typeLine(users, "Edit2", "pw");
        typeLine(users, "Edit3", "pw");
        responder.onMessage("创建用户成功！", ui::Button::Ok).once();
        clickButton(users, "Button3");
        EXPECT_TRUE(responder.wasShown("创建用户成功！"));
    }

    // 用户管理: a user chosen in the list, a right ticked in the grid, 更改权限→.
    void changeRights(const QString& name, int column, int row) {
        clickTab(OrderMainWindow::UsersPage);
        QWidget* users = form->pageSheet(PageHost::UsersPage);
        auto* list = users->findChild<QListWidget*>("ListBox3");
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        settle();
        auto* rights = users->findChild<grid::StringGrid*>("StringGrid13");
        QTest::mouseClick(rights->viewport(), Qt::LeftButton, {},
                          rights->viewport()->mapFrom(rights, rights->cellRect(column, row).center()));
        settle();
        responder.onMessage("确定更改此用户的权限？", ui::Button::Yes).once();
        responder.onMessage("更改权限成功！", ui::Button::Ok).once();
        clickButton(users, "Button11");
        EXPECT_TRUE(responder.wasShown("更改权限成功！"));
    }

    // 系统设置: a process and a finished-goods store added.
    void addProcessAndStore(const QString& process, const QString& store) {
        clickTab(OrderMainWindow::SettingsPage);
        responder.onInput("工序名称", process).once();
        responder.onMessage("工序添加成功。", ui::Button::Ok).once();
        clickButton(form->pageSheet(PageHost::SettingsPage), "Button1");
        responder.onInput("仓库名称", store).once();
        responder.onMessage("仓库添加成功。", ui::Button::Ok).once();
        clickButton(form->pageSheet(PageHost::SettingsPage), "Button42");
    }

    // 计件工资: a worker's day typed and entered.
    void enterPieceWork(const QString& worker) {
        clickTab(OrderMainWindow::PieceRatePage);
        auto* grid = form->pageSheet(PageHost::PieceRatePage)->findChild<grid::StringGrid*>("StringGrid3");
        ASSERT_TRUE(grid);
        activate();
        for (const auto& [column, text] : {std::pair{2, worker}, std::pair{3, QString("抛光")},
                                           std::pair{4, QString("1.5")}, std::pair{5, QString("10")}})
            typeIntoCell(grid, column, 1, text);
        clickButton(form->pageSheet(PageHost::PieceRatePage), "Button31");
    }

    // 成品仓: a product typed, picked from the list and received into the chosen store.
    void receiveFinished(const QString& store, const QString& quantity) {
        clickTab(OrderMainWindow::FinishedStorePage);
        QWidget* tab = form->pageSheet(PageHost::FinishedStorePage);
        auto* stores = tab->findChild<QComboBox*>("ComboBox3");
        ASSERT_GE(stores->findText(store), 0) << store.toStdString();
        stores->setCurrentIndex(stores->findText(store));
        activate();
        auto* grid = tab->findChild<grid::StringGrid*>("StringGrid7");
        typeIntoCell(grid, 1, 1, "cp001");
        auto* list = tab->findChild<QListWidget*>("ListBox7");
        ASSERT_TRUE(list->isVisible());
        QTest::keyClick(list, Qt::Key_Return);
        settle();
        typeIntoCell(grid, 2, 1, quantity);
        responder.onMessage("是否入库到" + store + "?", ui::Button::Yes).once();
        clickButton(tab, "Button37");
    }

    // 工序管理: the process chosen by keys, the order's line double-clicked, and in the process
    // window 开始 (start) or 完成 (complete).
    void bookProcess(const QString& process, const QString& order, bool start) {
        clickTab(OrderMainWindow::ProcessPage);
        auto* grid = form->pageSheet(PageHost::ProcessPage)->findChild<grid::StringGrid*>("StringGrid5");
        auto* processes = form->pageSheet(PageHost::ProcessPage)->findChild<QComboBox*>("ComboBox1");
        ASSERT_TRUE(grid && processes);
        processes->setFocus();
        QTest::keyClick(processes, Qt::Key_Home);
        for (int i = 0; i < processes->count() && processes->currentText() != process; ++i)
            QTest::keyClick(processes, Qt::Key_Down);
        ASSERT_EQ(processes->currentText(), process);
        settle();
        int row = 1;
        while (row < grid->rowCount() && grid->cell(1, row) != order)
            ++row;
        ASSERT_LT(row, grid->rowCount()) << order.toStdString();
        bool booked = false;
        whenModal([start, &booked](QWidget* modal) {
            auto* window = qobject_cast<ProcessStepDialog*>(modal);
            ASSERT_TRUE(window);
            clickButton(window, start ? "Button5" : "Button1");
            booked = true;
        });
        const QRect cell = grid->visualRect(grid->cellModel()->indexOf(1, row));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
        EXPECT_TRUE(booked);
    }
};

TEST_F(ReloginJourneyTest, EveryTabSavesAfterLoggingInAgain) {
    saveCustomer("C100", "Zhang San", true);
    saveOrder("D100", "gold plated", true);
    saveLine("D100", "AB100", "3");
    saveCompanyName("Old Pearls");
    ASSERT_EQ(count("select count(*) from orderdtltable where id = 'D100'"), 1);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        logInAgain();
        const QString n = QString::number(round);
        saveCustomer("C100", "Zhang San " + n, false);
        EXPECT_EQ(stored("select cstnane from customertable where cstid = 'C100'").toString(),
                  "Zhang San " + n);
        saveCustomer("C2" + n, "Li Si", true);
        EXPECT_EQ(count("select count(*) from customertable where cstid = 'C2" + n + "'"), 1);

        saveOrder("D100", "silver " + n, false);
        EXPECT_EQ(stored("select odddyq from ordertable where odid = 'D100'").toString(), "silver " + n);
        saveOrder("D2" + n, "rush", true);
        EXPECT_EQ(count("select count(*) from ordertable where odid = 'D2" + n + "'"), 1);

        saveLine("D100", "AB2" + n, "4");
        EXPECT_EQ(count("select count(*) from orderdtltable where id = 'D100'"), round + 1);

        saveCompanyName("New Pearls " + n);
        EXPECT_EQ(stored("select rctext from rcinfo where rckey = 'main' and rcinteger = 1").toString(),
                  "New Pearls " + n);
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// The tabs the first case does not walk: 用户管理, 系统设置's lists, 计件工资, 成品仓 and the
// process tab with its process window, each used before the login again and after it.
TEST_F(ReloginJourneyTest, UsersPieceWorkStoreAndProcessesSaveAfterLoggingInAgain) {
    responder.onMessage("开始进入电镀工序", ui::Button::Yes)
        .onMessage("员工计件信息没有输入", ui::Button::Yes)
        .onMessage("工序已完成？", ui::Button::Yes);
    OrderDataModule& data = form->data();
    testsql::exec(data.IBTransaction3,
                  "insert into bombiao(id, cpbh, qtft, zong) values(1, 'CP0012345678901', 10, 2)");
    for (const QString order : {"W1", "W2"}) {
        testsql::exec(
            data.IBTransaction3,
            "insert into ordertable(odid, cstid, odywy, oddqzt) values(:o, 'C1', 'admin', '已转单')",
            {{"o", order}});
        testsql::exec(
            data.IBTransaction3,
            "insert into orderdtltable(id, cpid, cpmc, kuozhan9, cpdw) values(:o, 'P1', 50, 10, 'PC')",
            {{"o", order}});
        testsql::exec(data.IBTransaction3, "insert into m_gongxu(ddid, cpid) values(:o, 'P1')",
                      {{"o", order}});
    }
    data.IBTransaction3.commitRetaining();

    addUser("店员一");
    addProcessAndStore("电镀", "一号仓");
    enterPieceWork("A01");
    receiveFinished("一号仓", "10");
    bookProcess("电镀", "W1", true);
    ASSERT_EQ(count("select count(*) from musertable where userid = '店员一'"), 1);
    ASSERT_EQ(count("select count(*) from tb_jjgz where fd_gh = 'A01'"), 1);
    ASSERT_EQ(count("select fb_sl from tb_cpzkb where fb_cph = 'CP0012345678901' and fb_ckh = '一号仓'"), 10);
    ASSERT_EQ(stored("select oddqzt from ordertable where odid = 'W1'").toString().trimmed(), "电镀生产中");

    logInAgain();

    addUser("店员二");
    EXPECT_EQ(count("select count(*) from musertable where userid = '店员二'"), 1);
    changeRights("店员一", 1, 2); // 订单录入 浏览
    EXPECT_TRUE(
        stored("select MCK from musertable where userid = '店员一'").toString().contains("订单录入;"));

    addProcessAndStore("抛光", "二号仓");
    EXPECT_EQ(count("select count(*) from gxsdtable where gxm = '抛光'"), 1);
    EXPECT_EQ(count("select count(*) from cksdtable where ckm = '二号仓'"), 1);

    enterPieceWork("A02");
    EXPECT_EQ(count("select count(*) from tb_jjgz where fd_gh = 'A02' and fd_zj = 15"), 1);

    receiveFinished("一号仓", "5");
    receiveFinished("二号仓", "4");
    EXPECT_EQ(count("select fb_sl from tb_cpzkb where fb_cph = 'CP0012345678901' and fb_ckh = '一号仓'"), 15);
    EXPECT_EQ(count("select fb_sl from tb_cpzkb where fb_cph = 'CP0012345678901' and fb_ckh = '二号仓'"), 4);

    bookProcess("电镀", "W1", false);
    EXPECT_EQ(stored("select wcgx from m_gongxu where ddid = 'W1'").toString().trimmed(), "电镀;");
    bookProcess("电镀", "W2", true);
    EXPECT_EQ(stored("select oddqzt from ordertable where odid = 'W2'").toString().trimmed(), "电镀生产中");
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

} // namespace

#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "CellTyping.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "OrderLinesGrid.h"
#include "StringGrid.h"
#include "StringGridModel.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/customers/CustomersPage.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/editor/OrderEditors.h"
#include "ordermgr/login/LockScreenDialog.h"
#include "ordermgr/login/LoginDialog.h"
#include "ordermgr/orderentry/OrderEntryPage.h"
#include "ordermgr/orderentry/OrderHeaderSheet.h"
#include "ordermgr/orderentry/OrderListModel.h"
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

    void logInAgain() { logInAs(login.name, login.password); }

    void logInAs(const QString& name, const QString& password) {
        activate();
        whenModal([name, password](QWidget* window) { typeLogin(window, name, password); });
        auto* relogin = form->findChild<QAction*>("N8");
        ASSERT_TRUE(relogin);
        relogin->trigger();
        settle();
        ASSERT_EQ(quits, 0);
    }

    int count(const QString& sql) { return stored(sql).toInt(); }

    // A user of the office with the rights lists given (MCK .. MGL), made on a connection of its own.
    void addUserRow(const QString& name, const QString& password,
                    const std::array<QString, UserRights::Count>& lists) {
        db::Attachment attachment;
        attachment.open(mainDatabase());
        db::Transaction transaction(attachment);
        UserTable(transaction).add(name, password, UserRights(lists));
        transaction.commit();
    }

    // 详细… on the order: its editor with a line typed and not saved.
    OrderEditorWindow* editLineUnsaved(const QString& order, const QString& code) {
        clickTab(OrderMainWindow::OrderEntryPage);
        clickButton(form->pageSheet(PageHost::OrderEntryPage), "SpeedButton10");
        clickOrder(order);
        clickButton(form->pageSheet(PageHost::OrderEntryPage), "SpeedButton21");
        OrderEditorWindow* editor = OrderEditors::of(*form)->current();
        if (!editor)
            return nullptr;
        auto* grid = editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1");
        const QModelIndex index = grid->cellModel()->indexOf(2, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        settle();
        auto* memo = editor->findChild<QPlainTextEdit*>("Memo1");
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, code);
        settle();
        return editor;
    }

    static bool anEditorShows() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<OrderEditorWindow*>(window) && window->isVisible())
                return true;
        return false;
    }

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

// 换名登陆 as a clerk who may only browse 订单录入, while the administrator has an order editor
// with a typed line and the order tab's header changed, neither saved. The administrator is asked
// about each; 取消 keeps the administrator logged in with both. Afterwards nothing of the
// administrator's is left to the clerk: no editor, no header, none of the administrator's orders.
TEST_F(ReloginJourneyTest, ClerkLoggingInAfterTheAdministratorFindsNothingOfHis) {
    saveCustomer("C100", "Zhang San", true);
    saveOrder("D100", "gold plated", true);
    addUserRow("sales1", "pw1", {"订单录入;", "", "", "", "", "", ""});
    OrderEditorWindow* editor = editLineUnsaved("D100", "AB100");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->saveEnabled());
    QWidget* orderTab = form->pageSheet(PageHost::OrderEntryPage);
    OrderHeaderSheet& header = tabPageOf<OrderEntryPage>(*form)->sheet();
    typeInto(orderTab, "StringGrid2", 5, 5, "admin's unsaved");
    ASSERT_TRUE(header.saveEnabled());

    // 取消: nothing changes, no login window.
    responder.onMessage("D100 内容已更改，是否保存？", ui::Button::Cancel).once();
    activate();
    form->findChild<QAction*>("N8")->trigger();
    settle();
    EXPECT_TRUE(responder.wasShown("D100 内容已更改，是否保存？"));
    EXPECT_FALSE(program->loginWindow().isVisible());
    EXPECT_TRUE(editor->isVisible() && editor->saveEnabled());
    EXPECT_EQ(form->data().CurrentUserId().trimmed(), login.name);

    // 否 to both: the clerk logs in.
    responder.onMessage("D100 内容已更改，是否保存？", ui::Button::No).once();
    responder.onMessage("订单 D100 的表头已更改，是否保存？", ui::Button::No).once();
    logInAs("sales1", "pw1");
    EXPECT_TRUE(responder.wasShown("订单 D100 的表头已更改，是否保存？"));
    EXPECT_EQ(form->data().CurrentUserId().trimmed(), "sales1");
    EXPECT_FALSE(anEditorShows()) << "the administrator's editor stays open";
    EXPECT_FALSE(header.saveEnabled()) << "the administrator's header may still be saved";
    EXPECT_EQ(header.list().rowCount(), 0) << "the clerk sees the administrator's orders";
    EXPECT_TRUE(header.cell(5, 5).isEmpty());
    EXPECT_FALSE(header.auditVisible());
    // The clerk's save of the tab is refused, and nothing of the administrator's was written.
    responder.onMessage("权限不够，操作失败。", ui::Button::Ok).once();
    auto* save = orderTab->findChild<QAbstractButton*>("SpeedButton11");
    if (save->isEnabled())
        QTest::mouseClick(save, Qt::LeftButton);
    settle();
    EXPECT_EQ(stored("select odddyq from ordertable where odid = 'D100'").toString(), "gold plated");
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'D100'"), 0);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// Another workstation changed the logged-in administrator's rights: the re-login the bus starts
// asks about the unsaved editor but cannot be cancelled; 取消 drops the lines.
TEST_F(ReloginJourneyTest, ReloginForTheOwnUserChangedElsewhereCannotBeCancelled) {
    saveCustomer("C100", "Zhang San", true);
    saveOrder("D100", "gold plated", true);
    OrderEditorWindow* editor = editLineUnsaved("D100", "AB100");
    ASSERT_TRUE(editor && editor->saveEnabled());
    {
        db::Attachment attachment;
        attachment.open(mainDatabase());
        db::Transaction transaction(attachment);
        db::Statement(transaction, "update musertable set MDY = '' where userid = '" + login.name + "'")
            .execute();
        transaction.commit();
    }
    responder.onMessage("需要重新登陆", ui::Button::Ok).once();
    responder.onMessage("D100 内容已更改，是否保存？", ui::Button::Cancel).once();
    whenModal([this](QWidget* window) { typeLogin(window, login.name, login.password); });
    ASSERT_TRUE(program->messenger()->bus().dispatcher().DispatchBusEvent(
        {BUS_USER_CHANGED, login.name, "127.0.0.9"}));
    settle();
    EXPECT_TRUE(responder.wasShown("D100 内容已更改，是否保存？"));
    EXPECT_FALSE(anEditorShows());
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'D100'"), 0);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A re-login refused for too old a version ends the program (here the test's hook holds the end
// back). Shown again, the login window starts a new attempt: 登陆 enabled, no progress left.
TEST_F(ReloginJourneyTest, LoginWindowStartsAfreshAfterAnAttemptThatEndedTheProgram) {
    const QString required =
        stored("select rcflag from rcinfo where rckey = 'main' and rcinteger = 1203").toString();
    testsql::exec(form->data().IBTransaction3,
                  "update rcinfo set rcflag = '99' where rckey = 'main' and rcinteger = 1203");
    form->data().IBTransaction3.commitRetaining();
    responder.onMessage("您的软件当前版本过低", ui::Button::Ok).onMessage("升级", ui::Button::Ok);
    activate();
    whenModal([this](QWidget* window) { typeLogin(window, login.name, login.password); });
    form->findChild<QAction*>("N8")->trigger();
    settle();
    ASSERT_EQ(quits, 1);

    testsql::exec(form->data().IBTransaction3,
                  "update rcinfo set rcflag = :f where rckey = 'main' and rcinteger = 1203",
                  {{"f", required}});
    form->data().IBTransaction3.commitRetaining();
    bool ready = false;
    int progress = -1;
    whenModal([&](QWidget* window) {
        ready = window->findChild<QAbstractButton*>("Button1")->isEnabled();
        progress = window->findChild<QProgressBar*>("ProgressBar1")->value();
        typeLogin(window, login.name, login.password);
    });
    form->findChild<QAction*>("N8")->trigger();
    settle();
    EXPECT_TRUE(ready) << "登陆 stays disabled";
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(form->data().CurrentUserId().trimmed(), login.name);
}

// 换名登陆 to a user who may open no page: nothing of the administrator's customers shows, and
// Ctrl+F opens no customer search.
TEST_F(ReloginJourneyTest, UserWithoutPagesSeesNothingOfThePreviousUser) {
    saveCustomer("C100", "Zhang San", true);
    ASSERT_TRUE(form->pageControl()->isVisible());
    addUserRow("nopage", "pw", {"", "", "", "", "", "", ""});
    responder.onMessage("您的帐号没有开通，请联系管理员。", ui::Button::Ok).once();
    logInAs("nopage", "pw");
    EXPECT_EQ(form->data().CurrentUserId().trimmed(), "nopage");
    EXPECT_TRUE(responder.wasShown("您的帐号没有开通"));
    EXPECT_FALSE(form->pageControl()->isVisible());
    EXPECT_EQ(tabPageOf<CustomersPage>(*form)->customerList().rowCount(), 0);
    activate();
    QTest::keySequence(form, QKeySequence("Ctrl+F"));
    settle();
    bool searchShows = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        searchShows = searchShows || (window->objectName() == "TForm10" && window->isVisible());
    EXPECT_FALSE(searchShows);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// 计件工资 and 成品仓 are open to every user. What the administrator listed there (a worker's
// wages, the stock) and the rows typed and not booked are his: he is asked before they go, and
// the clerk logging in after him finds both tabs empty, so his rows are never booked in the
// clerk's name.
TEST_F(ReloginJourneyTest, WagesAndStockListedBeforeAreNotLeftToTheNextUser) {
    OrderDataModule& data = form->data();
    testsql::exec(data.IBTransaction3,
                  "insert into tb_jjgz(fd_sj, fd_gh, fd_gj, fd_hgs, fd_zs, fd_zj) values("
                  "current_timestamp, 'A07', 2, 100, 100, 200)");
    testsql::exec(data.IBTransaction3,
                  "insert into tb_cpzkb(fb_cph, fb_sl, fb_dw, fb_dj, fb_ckh) values('P1', 10, '个', 2, 'A')");
    data.IBTransaction3.commitRetaining();

    const auto listedRows = [&](PageHost::PageIndex index, const char* gridName) {
        auto* grid = form->pageSheet(index)->findChild<grid::DataGrid*>(gridName);
        return grid && grid->dataset() && grid->dataset()->isOpen() ? grid->dataset()->rowCount() : 0;
    };
    clickTab(OrderMainWindow::PieceRatePage);
    QWidget* wages = form->pageSheet(PageHost::PieceRatePage);
    clickButton(wages, "Button35");
    ASSERT_EQ(listedRows(PageHost::PieceRatePage, "DBGridEh2"), 1);
    auto* wageRows = wages->findChild<grid::StringGrid*>("StringGrid3");
    wageRows->setCell(2, 1, "A08");
    wageRows->setCell(5, 1, "10");

    clickTab(OrderMainWindow::FinishedStorePage);
    QWidget* store = form->pageSheet(PageHost::FinishedStorePage);
    clickButton(store, "Button38");
    ASSERT_EQ(listedRows(PageHost::FinishedStorePage, "DBGridEh3"), 1);
    auto* storeRows = store->findChild<grid::StringGrid*>("StringGrid7");
    storeRows->setCell(1, 1, "P1");
    storeRows->setCell(2, 1, "3");

    // The unbooked rows are asked for: 否 keeps the administrator logged in with them.
    const QString question = "计件工资、成品仓的录入表中有尚未录入的行";
    responder.onMessage(question, ui::Button::No).once();
    activate();
    form->findChild<QAction*>("N8")->trigger();
    settle();
    EXPECT_TRUE(responder.wasShown(question));
    EXPECT_FALSE(program->loginWindow().isVisible());
    EXPECT_EQ(form->data().CurrentUserId().trimmed(), login.name);
    EXPECT_EQ(wageRows->cell(2, 1), "A08");
    EXPECT_EQ(storeRows->cell(1, 1), "P1");

    addUserRow("clerk", "pw", {"订单录入;", "", "", "", "", "", ""});
    responder.onMessage(question, ui::Button::Yes).once();
    logInAs("clerk", "pw");
    ASSERT_EQ(form->data().CurrentUserId().trimmed(), "clerk");
    EXPECT_EQ(count("select count(*) from tb_jjgz where fd_gh = 'A08'"), 0);
    EXPECT_EQ(count("select count(*) from tb_cpcrkb"), 0);

    clickTab(OrderMainWindow::PieceRatePage);
    EXPECT_EQ(listedRows(PageHost::PieceRatePage, "DBGridEh2"), 0) << "the administrator's wage listing";
    EXPECT_TRUE(wageRows->cell(2, 1).isEmpty());
    EXPECT_FALSE(wageRows->cell(1, 1).isEmpty()) << "the rows keep their times";
    clickTab(OrderMainWindow::FinishedStorePage);
    EXPECT_EQ(listedRows(PageHost::FinishedStorePage, "DBGridEh3"), 0) << "the administrator's stock listing";
    EXPECT_TRUE(storeRows->cell(1, 1).isEmpty());
    EXPECT_TRUE(storeRows->cell(2, 1).isEmpty());
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// Unsaved typing of a customer (not the first of the list) is asked for at 换名登陆 as the order
// tab's is: 取消 keeps the user and the typing, 否 drops it.
TEST_F(ReloginJourneyTest, UnsavedCustomerTypingIsAskedForAtRelogin) {
    saveCustomer("C100", "Zhang San", true);
    saveCustomer("C200", "Li Si", true);
    CustomersPage* customers = tabPageOf<CustomersPage>(*form);
    ASSERT_GT(customers->customerList().currentRow(), 0);
    QWidget* tab = form->pageSheet(PageHost::CustomersPage);
    typeInto(tab, "StringGrid1", 3, 1, "Typed Co");
    ASSERT_TRUE(customers->hasUnsavedTyping());

    responder.onMessage("客户 C200 的资料已更改，是否保存？", ui::Button::Cancel).once();
    // A login window shown without the question is answered, so that the test ends.
    bool loginShown = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&, this] {
        if (auto* window = qobject_cast<LoginDialog*>(QApplication::activeModalWidget())) {
            loginShown = true;
            typeLogin(window, login.name, login.password);
        }
    });
    guard.start(3000);
    activate();
    form->findChild<QAction*>("N8")->trigger();
    settle();
    guard.stop();
    EXPECT_FALSE(loginShown);
    EXPECT_TRUE(responder.wasShown("客户 C200 的资料已更改，是否保存？"));
    EXPECT_FALSE(program->loginWindow().isVisible());
    EXPECT_EQ(tab->findChild<grid::StringGrid*>("StringGrid1")->cell(3, 1), "Typed Co");

    responder.onMessage("客户 C200 的资料已更改，是否保存？", ui::Button::No).once();
    logInAgain();
    EXPECT_FALSE(customers->hasUnsavedTyping());
    EXPECT_TRUE(
        stored("select cstcom from customertable where cstid = 'C200'").toString().trimmed().isEmpty());
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// Locked, then the office changes the user's rights: the re-login the bus starts takes the
// login window's password, and the lock screen of the user before does not stay over the program.
TEST_F(ReloginJourneyTest, ReloginForcedWhileLockedEndsTheLockScreen) {
    {
        db::Attachment attachment;
        attachment.open(mainDatabase());
        db::Transaction transaction(attachment);
        db::Statement(transaction, "update musertable set MDY = '' where userid = '" + login.name + "'")
            .execute();
        transaction.commit();
    }
    responder.onMessage("需要重新登陆", ui::Button::Ok).once();
    bool lockShown = false;
    bool stillLocked = false;
    // The login window of the re-login, once it is the modal one.
    std::function<void()> typeWhenLoginShows = [&, this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!qobject_cast<LoginDialog*>(modal)) {
            QTimer::singleShot(5, typeWhenLoginShows);
            return;
        }
        typeLogin(modal, login.name, login.password);
    };
    whenModal([&](QWidget* window) {
        lockShown = qobject_cast<LockScreenDialog*>(window) != nullptr;
        QTimer::singleShot(0, typeWhenLoginShows);
        program->messenger()->bus().dispatcher().DispatchBusEvent(
            {BUS_USER_CHANGED, login.name, "127.0.0.9"});
    });
    // A lock screen left over the program is opened by its password, so that the test ends.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&, this] {
        if (auto* lock = qobject_cast<LockScreenDialog*>(QApplication::activeModalWidget())) {
            stillLocked = true;
            lock->findChild<QLineEdit*>("Edit1")->setText(login.password);
            lock->unlock();
        }
    });
    guard.start(5000);
    activate();
    form->findChild<QAction*>("N16")->trigger();
    settle();
    EXPECT_TRUE(lockShown);
    EXPECT_FALSE(stillLocked) << "the lock screen stayed after the re-login";
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// The ends a re-login must lead to, walked on the program's own end: 退出 in the login window, and
// a login refused for too old a version. The program's event loop ends with no question asked
// and the main window gone; no hook stands in for the end.
class ReloginEndJourneyTest : public ReloginJourneyTest {
protected:
    void SetUp() override {
        realEnd = true;
        ReloginJourneyTest::SetUp();
    }

    // 文件 › 换名登陆 inside the program's event loop; the login window gets the step. True when
    // the loop ended by the program's own end.
    bool endsThroughRelogin(std::function<void(QWidget*)> step) {
        responder.onMessage("确认退出？", ui::Button::No);
        QTimer::singleShot(0, [this, step] {
            whenModal(step);
            form->findChild<QAction*>("N8")->trigger();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(30000);
        const int code = QApplication::exec();
        guard.stop();
        EXPECT_FALSE(responder.wasShown("确认退出？"));
        EXPECT_FALSE(form->isVisible());
        return code == 0;
    }
};

TEST_F(ReloginEndJourneyTest, QuitInTheLoginWindowEndsTheProgram) {
    EXPECT_TRUE(endsThroughRelogin([](QWidget* window) { clickButton(window, "Button2"); }));
}

TEST_F(ReloginEndJourneyTest, TooOldAVersionEndsTheProgram) {
    testsql::exec(form->data().IBTransaction3,
                  "update rcinfo set rcflag = '99' where rckey = 'main' and rcinteger = 1203");
    form->data().IBTransaction3.commitRetaining();
    ASSERT_EQ(
        stored("select rcflag from rcinfo where rckey = 'main' and rcinteger = 1203").toString().trimmed(),
        "99");
    responder.onMessage("您的软件当前版本过低", ui::Button::Ok).onMessage("升级", ui::Button::Ok);
    EXPECT_TRUE(
        endsThroughRelogin([this](QWidget* window) { typeLogin(window, login.name, login.password); }));
    EXPECT_TRUE(responder.wasShown("您的软件当前版本过低"));
}

} // namespace

/*
 * End-to-end journeys through the order program's main window, driven through its widgets by
 * object name: the find dialog of the customers and order tabs, the salesman-bound customer search
 * conditions, the memo dialog of customers, orders and the user, logging in under another name,
 * the personal information window and the decision reports. Each test seeds rows through the data
 * module's IBTransaction3 and commits them before touching the window, so the pages' own queries
 * see those rows. Message boxes and file dialogs are answered by the fixture's responder. Where a
 * test sets a failure handler, a box with no registered answer becomes a test failure, and the
 * test ends by checking the responder's unexpected list is empty.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "OrderLinesGrid.h"
#include "PasswordHash.h"
#include "StringGrid.h"
#include "ordermgr/common/PersonalSettings.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/customers/CustomersPage.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/editor/OrderEditors.h"
#include "ordermgr/orderentry/OrderEntryPage.h"
#include "ordermgr/orderentry/OrderHeaderSheet.h"
#include "ordermgr/orderentry/OrderListModel.h"
#include "ordermgr/search/DecisionReportDialog.h"
#include "ordermgr/search/FindDialog.h"
#include "ordermgr/search/MemoDialog.h"
#include "ordermgr/search/PersonalInfoDialog.h"
#include "ordermgr/search/SearchQuery.h"

namespace {

// A control of a window, found by its object name.
template <class Control> Control* control(QObject* window, const char* name) {
    // findChild searches the whole object tree below the window for a child of that type and name.
    // A missing control records a non-fatal failure that names it, and the null pointer is still
    // returned.
    auto* found = window->findChild<Control*>(name);
    EXPECT_TRUE(found) << name;
    return found;
}

// The box the find dialog shows for letters typed while "仅搜索文本字段" is off. It is kept in one place
// because it is both registered with the responder and checked by its full text.
const QString LetterRefused = QStringLiteral("要搜索中文，请勾选“仅搜索文本字段”选择框");

// Collects the caption of each row of the order list and sorts them, so checks do not depend on
// the order the query returns rows in: rows D2 then D1 give {"D1", "D2"}.
QStringList listed(OrderHeaderSheet& sheet) {
    QStringList orders;
    for (int row = 0; row < sheet.list().rowCount(); ++row)
        orders << sheet.list().caption(row);
    orders.sort();
    return orders;
}

// The search of the customers tab and of the order tab: a keyword holding a quote is found as it
// stands, a letter without "仅搜索文本字段" and a date that is no date are refused and run nothing,
// and the product-code search leaves the window open beside the docked editor.
TEST_F(OrderJourneyTest, SearchFindsCustomersOrdersAndLines) {
    // Any box without a registered answer adds a failure carrying the box's text, so an unplanned
    // message cannot pass silently.
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    // Both refusals are answered with OK in advance. The calls chain because onMessage returns the
    // responder.
    responder.onMessage(LetterRefused, ui::Button::Ok).onMessage("不是有效的日期", ui::Button::Ok);
    OrderDataModule& data = form->data();
    // The doubled quote is SQL escaping, so K1's name is stored as O'Brien 饰品. K2's name holds
    // "Brien" without the quote, which tells a search for the quote as typed from one that drops
    // it.
    testsql::exec(
        data.IBTransaction3,
        "insert into customertable(cstid, cstnane, cstywy, cstupdate) values('K1', 'O''Brien 饰品', "
        "'a', current_date)");
    testsql::exec(data.IBTransaction3,
                  "insert into customertable(cstid, cstnane, cstywy, cstupdate) values('K2', 'Brien', 'b', "
                  "current_date)");
    // The orders mirror the customers: D1 for O'Brien and D2 for Brien.
    testsql::exec(
        data.IBTransaction3,
        "insert into ordertable(odid, cstnane, odywy, odzdrq) values('D1', 'O''Brien', 'a', current_date)");
    testsql::exec(
        data.IBTransaction3,
        "insert into ordertable(odid, cstnane, odywy, odzdrq) values('D2', 'Brien', 'b', current_date)");
    // Only D2's line carries a code containing "P-7". D1's line is there so a product search that
    // matched every order would show up.
    testsql::exec(data.IBTransaction3, "insert into ORDERDTLTABLE(id, cpid) values('D2', 'XP-77')");
    testsql::exec(data.IBTransaction3, "insert into ORDERDTLTABLE(id, cpid) values('D1', 'YY-1')");
    // commitRetaining commits the inserts while keeping the transaction open for the later inserts
    // of the test.
    data.IBTransaction3.commitRetaining();

    clickTab(OrderMainWindow::CustomersPage);
    // The customers tab opens the find dialog in Customers mode. Its search button stays disabled
    // while the keyword box is empty.
    clickButton(form->pageSheet(PageHost::CustomersPage), "BitBtn1");
    auto* search = form->findChild<FindDialog*>("TForm10");
    ASSERT_TRUE(search && search->isVisible());
    EXPECT_EQ(search->searchMode(), FindDialog::Customers);
    EXPECT_EQ(control<QLabel>(search, "Label2")->text(), "更新日期大于等于");
    EXPECT_FALSE(control<QAbstractButton>(search, "BitBtn1")->isEnabled());
    control<QLineEdit>(search, "Edit1")->setText("O'Brien");
    // Return in the keyword box runs the search and hides the dialog. Only K1 matches "O'Brien",
    // so the quote reached the query as part of the keyword.
    QTest::keyClick(control<QLineEdit>(search, "Edit1"), Qt::Key_Return);
    settle();
    EXPECT_FALSE(search->isVisible());
    ASSERT_EQ(tabPageOf<CustomersPage>(*form)->customerList().rowCount(), 1);
    EXPECT_EQ(tabPageOf<CustomersPage>(*form)->customerList().value(0, "CSTID").toString(), "K1");

    clickTab(OrderMainWindow::OrderEntryPage);
    OrderEntryPage* page = tabPageOf<OrderEntryPage>(*form);
    ASSERT_TRUE(page);
    // The order tab reuses the same dialog object, so the pointer found on the customers tab is
    // still valid. The date label switches to the order date wording.
    clickButton(form->pageSheet(PageHost::OrderEntryPage), "BitBtn2");
    ASSERT_TRUE(search->isVisible());
    EXPECT_EQ(control<QLabel>(search, "Label2")->text(), "下单日期大于等于");
    control<QLineEdit>(search, "Edit1")->setText("Brien");
    clickButton(search, "BitBtn1");
    // "Brien" is contained in both order names, so both orders are listed. This is the list the
    // refused searches below must leave alone.
    EXPECT_EQ(listed(page->sheet()), QStringList({"D1", "D2"}));

    // A letter with "仅搜索文本字段" off, then a month that is none: refused, the list as it was.
    clickButton(form->pageSheet(PageHost::OrderEntryPage), "BitBtn2");
    // This click turns "仅搜索文本字段" off. In that state letters are refused, and a keyword shaped like
    // a date makes Label4 appear.
    control<QCheckBox>(search, "CheckBox2")->click();
    control<QLineEdit>(search, "Edit1")->setText("2026-1-5");
    EXPECT_TRUE(control<QLabel>(search, "Label4")->isVisible());
    control<QLineEdit>(search, "Edit1")->setText("O'Brien");
    clickButton(search, "BitBtn1");
    EXPECT_TRUE(responder.wasShown(LetterRefused));
    // Text-only is turned back on and the date condition (CheckBox3) is turned on, so the invalid
    // month typed into Edit2 is what gets refused.
    control<QCheckBox>(search, "CheckBox2")->click();
    control<QCheckBox>(search, "CheckBox3")->click();
    control<QLineEdit>(search, "Edit2")->setText("2026-13-01");
    clickButton(search, "BitBtn1");
    EXPECT_TRUE(responder.wasShown("日期“2026-13-01”不是有效的日期"));
    // After a refused search the dialog stays open and the order list keeps both orders.
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(listed(page->sheet()), QStringList({"D1", "D2"}));
    // With the date condition off again, the quoted keyword narrows the list to D1.
    control<QCheckBox>(search, "CheckBox3")->click();
    control<QLineEdit>(search, "Edit1")->setText("O'Brien");
    clickButton(search, "BitBtn1");
    EXPECT_EQ(listed(page->sheet()), QStringList({"D1"}));

    // The product code: the lines in the docked editor, the window still open for the next code.
    clickButton(form->pageSheet(PageHost::OrderEntryPage), "BitBtn2");
    // CheckBox4 switches the keyword to product codes. That search fills the docked editor instead
    // of closing the dialog.
    control<QCheckBox>(search, "CheckBox4")->click();
    control<QLineEdit>(search, "Edit1")->setText("P-7");
    clickButton(search, "BitBtn1");
    EXPECT_TRUE(search->isVisible());
    EXPECT_TRUE(page->dockedDisplay());
    OrderEditorWindow* docked = OrderEditors::of(*form)->docked();
    ASSERT_TRUE(docked);
    QStringList codes;
    // Row 0 of the lines grid is skipped. Column 2 holds the product code, and blank rows are
    // ignored, so only filled lines are collected.
    for (int row = 1; row < docked->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->rowCount(); ++row)
        if (!docked->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->cell(2, row).trimmed().isEmpty())
            codes << docked->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->cell(2, row).trimmed();
    // "P-7" is a part of "XP-77" but not of "YY-1", so only D2's line appears.
    EXPECT_EQ(codes, QStringList({"XP-77"}));
    search->close();
    // Every box shown during the journey had a registered answer.
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// A salesman's search of the customers finds his own customers only, the keyword bound as it is.
TEST_F(OrderJourneyTest, OwnCustomerSearchKeepsToTheSalesman) {
    OrderDataModule& data = form->data();
    testsql::exec(data.IBTransaction3,
                  "insert into customertable(cstid, cstnane, cstywy) values('K1', '甲 饰品', 'a')");
    testsql::exec(data.IBTransaction3,
                  "insert into customertable(cstid, cstnane, cstywy) values('K2', '乙 饰品', 'b')");
    // K3's name is stored as the text x' or '1'='1. A keyword pasted into the SQL would match
    // every row instead of K3 alone.
    testsql::exec(data.IBTransaction3,
                  "insert into customertable(cstid, cstnane, cstywy) values('K3', 'x'' or ''1''=''1', 'b')");
    data.IBTransaction3.commitRetaining();
    CustomersPage* page = tabPageOf<CustomersPage>(*form);
    ASSERT_TRUE(page);
    const struct {
        QString keyword;
        bool own;
        int found;
    } cases[] = {{"饰品", true, 1},
                 {"饰品", false, 2},
                 {"' or '1'='1", true, 1},
                 {"' or '1'='1", false, 1},
                 {"nothing", false, 0}};
    for (const auto& test : cases) {
        SearchRequest request;
        request.keyword = test.keyword;
        request.user = "b";
        // customerSearch builds two conditions from one request. own also restricts to
        // request.user, and all does not. The page runs whichever one is passed.
        const SearchConditions conditions = customerSearch(request);
        page->showSearch(test.own ? conditions.own : conditions.all);
        // The keyword and the own flag are streamed into the failure message, so a failing case
        // names itself.
        EXPECT_EQ(page->customerList().rowCount(), test.found) << test.keyword.toStdString() << test.own;
    }
}

// Memos of a customer, of an order and of the user: three typed lines stored as one, and a delete
// that removes only the memo chosen, though another owner's memo carries the same second.
TEST_F(OrderJourneyTest, MemosAddedJoinedAndDeletedByKey) {
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    // Answers the delete confirmation in advance for the user memo deletion further down.
    responder.onMessage("确认删除当前记录?", ui::Button::Yes);
    OrderDataModule& data = form->data();
    testsql::exec(data.IBTransaction3, "insert into customertable(cstid, cstnane) values('K1', '甲')");
    data.IBTransaction3.commitRetaining();

    clickTab(OrderMainWindow::CustomersPage);
    clickButton(form->pageSheet(PageHost::CustomersPage), "SpeedButton2"); // 刷新
    CustomersPage* page = tabPageOf<CustomersPage>(*form);
    auto* grid = page->findChild<grid::StringGrid*>("StringGrid1");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->cell(1, 1).trimmed(), "K1");
    // The click on this customer grid cell is what opens the memo dialog TForm2 for K1, titled as
    // customer memos.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->cellModel()->indexOf(3, 6)).center());
    settle();
    auto* memos = form->findChild<MemoDialog*>("TForm2");
    ASSERT_TRUE(memos && memos->isVisible());
    EXPECT_EQ(memos->windowTitle(), "客户备忘录");
    // Until "新建" is pressed, Memo1 shows the hint text instead of a memo.
    EXPECT_TRUE(
        control<QPlainTextEdit>(memos, "Memo1")->toPlainText().startsWith("点击“新建”按钮开始写备忘录。"));
    clickButton(memos, "SpeedButton2");
    control<QPlainTextEdit>(memos, "Memo1")->setFocus();
    // Three lines are typed. After saving, grid and table both hold them joined with no separator:
    // "第一行\n第二行\n第三行" becomes "第一行第二行第三行".
    control<QPlainTextEdit>(memos, "Memo1")->insertPlainText("第一行\n第二行\n第三行");
    clickButton(memos, "SpeedButton1");
    EXPECT_EQ(control<grid::StringGrid>(memos, "StringGrid1")->cell(2, 1), "第一行第二行第三行");
    EXPECT_EQ(stored("select memo from memotable where id = 'K1'").toString(), "第一行第二行第三行");
    memos->close();

    // An order's memos: the header's memo cell, kept apart from the customers' memos.
    testsql::exec(data.IBTransaction3, "insert into ordertable(odid, cstid) values('D1', 'K1')");
    data.IBTransaction3.commitRetaining();
    clickTab(OrderMainWindow::OrderEntryPage);
    clickButton(form->pageSheet(PageHost::OrderEntryPage), "SpeedButton10"); // 刷新
    clickOrder("D1");
    auto* header = form->pageSheet(PageHost::OrderEntryPage)->findChild<grid::StringGrid*>("StringGrid2");
    ASSERT_TRUE(header);
    // The memo cell of the order header opens the same memo dialog, now titled as order memos with
    // owner D1.
    const QPoint memoCell = header->visualRect(header->cellModel()->indexOf(5, 7)).center();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, memoCell);
    settle();
    ASSERT_TRUE(memos->isVisible());
    EXPECT_EQ(memos->windowTitle(), "订单备忘录");
    EXPECT_EQ(memos->owner(), "D1");
    EXPECT_EQ(control<grid::StringGrid>(memos, "StringGrid1")->cell(2, 1), "");
    clickButton(memos, "SpeedButton2");
    control<QPlainTextEdit>(memos, "Memo1")->setFocus();
    control<QPlainTextEdit>(memos, "Memo1")->insertPlainText("按时交货");
    clickButton(memos, "SpeedButton1");
    // Order memos go to memotableord. No row with id D1 appears in memotable.
    EXPECT_EQ(stored("select memo from memotableord where id = 'D1'").toString(), "按时交货");
    EXPECT_EQ(stored("select count(*) from memotable where id = 'D1'").toInt(), 0);
    memos->close();

    // The user's own memos, and another owner's memo of the very same second.
    form->findChild<QAction*>("N50")->trigger();
    settle();
    EXPECT_EQ(memos->windowTitle(), login.name + "的备忘录");
    EXPECT_EQ(memos->owner(), "$#" + login.name);
    // Two memos with the same timestamp but different owners. A delete keyed by time alone would
    // remove both.
    testsql::exec(data.IBTransaction3, "insert into memotable(id, m_datetime, memo) values('$#" + login.name +
                                           "', '2026-01-02 03:04:05', 'mine')");
    testsql::exec(
        data.IBTransaction3,
        "insert into memotable(id, m_datetime, memo) values('K9', '2026-01-02 03:04:05', 'theirs')");
    data.IBTransaction3.commitRetaining();
    // reload rereads the dialog's rows, so the memo inserted behind its back shows up.
    memos->reload();
    ASSERT_EQ(control<grid::StringGrid>(memos, "StringGrid1")->cell(2, 1), "mine");
    control<grid::StringGrid>(memos, "StringGrid1")->selectCell(0, 1);
    // The delete is confirmed by the answer registered at the start. Only "mine" goes; "theirs"
    // and K1's customer memo stay.
    clickButton(memos, "SpeedButton4");
    EXPECT_EQ(control<grid::StringGrid>(memos, "StringGrid1")->cell(2, 1), "");
    EXPECT_EQ(stored("select count(*) from memotable where memo = 'mine'").toInt(), 0);
    EXPECT_EQ(stored("select count(*) from memotable where memo = 'theirs'").toInt(), 1);
    EXPECT_EQ(stored("select count(*) from memotable where id = 'K1'").toInt(), 1);

    // "搜索(F3)": from the current row down; again without moving it stays; nothing found says so.
    for (const QString& text : {QStringLiteral("first note"), QStringLiteral("second note")}) {
        // Two memos are added. With the user's list empty after the delete, they land in rows 1
        // and 2.
        clickButton(memos, "SpeedButton2");
        control<QPlainTextEdit>(memos, "Memo1")->setFocus();
        control<QPlainTextEdit>(memos, "Memo1")->insertPlainText(text);
        clickButton(memos, "SpeedButton1");
    }
    control<grid::StringGrid>(memos, "StringGrid1")->selectCell(0, 1);
    control<QLineEdit>(memos, "Edit1")->setText("second");
    // F3 searches from the selected row downward. From row 1, "second" lands on row 2 and shows
    // that memo in Memo1.
    QTest::keyClick(memos, Qt::Key_F3);
    EXPECT_EQ(control<grid::StringGrid>(memos, "StringGrid1")->currentRow(), 2);
    EXPECT_EQ(control<QPlainTextEdit>(memos, "Memo1")->toPlainText(), "second note");
    // A second F3 on the matching row stays on row 2 and does not move past it.
    QTest::keyClick(memos, Qt::Key_F3);
    EXPECT_EQ(control<grid::StringGrid>(memos, "StringGrid1")->currentRow(), 2);
    // The not-found box is registered once. Searching "first" from row 2 downward finds nothing,
    // and the selection stays on row 2.
    responder.onMessage("资料没有找到。", ui::Button::Ok).once();
    control<QLineEdit>(memos, "Edit1")->setText("first");
    clickButton(memos, "Button1");
    EXPECT_TRUE(responder.wasShown("资料没有找到。"));
    EXPECT_EQ(control<grid::StringGrid>(memos, "StringGrid1")->currentRow(), 2);

    // Export: ".txt" added only when the name lacks it.
    for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("b")}) {
        // Each export asks for a file name, answered with a path in the test's home folder, and
        // then reports completion. Both answers are registered for one showing each.
        responder.onFile("导出", home() + name).once();
        responder.onMessage("导出完成。", ui::Button::Ok).once();
        clickButton(memos, "Button2");
    }
    // "a.txt" already ends in ".txt", so it is written as given. "b" gets ".txt" added, and each
    // memo becomes one line of the file.
    EXPECT_TRUE(QFile::exists(home() + "a.txt"));
    EXPECT_FALSE(QFile::exists(home() + "a.txt.txt"));
    EXPECT_EQ(lines("b.txt"), QStringList({"first note", "second note"}));
    memos->close();
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// A salesman logs in with "换名登陆" and searches the customers: he finds his own customers only,
// though the keyword fits another salesman's too.
TEST_F(OrderJourneyTest, SalesmanSearchFindsHisOwnCustomers) {
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    OrderDataModule& data = form->data();
    // Salesman yw1 is stored with a hashed password and the customer management right in both
    // right columns. K2 belongs to yw2, so a search scoped to yw1 must drop it.
    testsql::exec(data.IBTransaction3,
                  "insert into musertable(userid, mpasswords, userregdate, MCK, MSR) values('yw1', '" +
                      passwordhash::hash("Yw-pass1") + "', current_date, '客户管理;', '客户管理;')");
    testsql::exec(data.IBTransaction3,
                  "insert into customertable(cstid, cstnane, cstywy) values('K1', '甲 饰品', 'yw1')");
    testsql::exec(data.IBTransaction3,
                  "insert into customertable(cstid, cstnane, cstywy) values('K2', '乙 饰品', 'yw2')");
    data.IBTransaction3.commitRetaining();

    // whenModal types yw1's credentials into the next modal window. This is the login window that
    // the "换名登陆" action opens.
    whenModal([](QWidget* window) { typeLogin(window, "yw1", "Yw-pass1"); });
    form->findChild<QAction*>("N8")->trigger();
    settle();
    // The data module now reports yw1 as the current user, so the searches after this run for him.
    ASSERT_EQ(data.CurrentUserId(), "yw1");

    clickTab(OrderMainWindow::CustomersPage);
    clickButton(form->pageSheet(PageHost::CustomersPage), "BitBtn1");
    auto* search = form->findChild<FindDialog*>("TForm10");
    ASSERT_TRUE(search && search->isVisible());
    // "饰品" is contained in both customers' names. Only K1 comes back because the search is limited
    // to the logged-in salesman.
    control<QLineEdit>(search, "Edit1")->setText("饰品");
    QTest::keyClick(control<QLineEdit>(search, "Edit1"), Qt::Key_Return);
    settle();
    EXPECT_FALSE(search->isVisible());
    ASSERT_EQ(tabPageOf<CustomersPage>(*form)->customerList().rowCount(), 1);
    EXPECT_EQ(tabPageOf<CustomersPage>(*form)->customerList().value(0, "CSTID").toString(), "K1");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// "个人信息" from the file menu: the ten texts saved into the user's settings file, an emptied box
// keeping the text the file had, "放弃" writing nothing; "决策报表" of the status tab shows the
// analyses' descriptions.
TEST_F(OrderJourneyTest, PersonalInformationAndDecisionReports) {
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    // Only the file name is kept, because lines() reads it from the test's home folder.
    const QString file = QFileInfo(PersonalSettings::filePath(login.name)).fileName();
    // Keeps the settings lines starting with "个人", in file order. These are the lines the window
    // writes.
    const auto personal = [&] {
        QStringList kept;
        for (const QString& line : lines(file))
            if (line.startsWith("个人"))
                kept << line;
        return kept;
    };
    form->findChild<QAction*>("N54")->trigger();
    settle();
    auto* window = form->findChild<PersonalInfoDialog*>("TForm19");
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->windowTitle(), "个人信息");
    // The window holds exactly ten text boxes, one per personal entry.
    ASSERT_EQ(window->findChildren<QLineEdit*>().size(), 10);
    window->findChild<QLineEdit*>("Edit1")->setText("li@example.com");
    window->findChild<QLineEdit*>("Edit4")->setText("13900000000");
    clickButton(window, "Button1");
    EXPECT_FALSE(window->isVisible());
    // Only the two filled boxes produce lines, so the eight empty boxes write nothing.
    EXPECT_EQ(personal(), QStringList({"个人电子邮件=li@example.com", "个人手机=13900000000"}));

    form->findChild<QAction*>("N54")->trigger();
    settle();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<QLineEdit*>("Edit1")->text(), "li@example.com");
    // Clearing the first box does not remove its saved line. Only the newly filled box adds a
    // line.
    window->findChild<QLineEdit*>("Edit1")->clear();
    window->findChild<QLineEdit*>("Edit2")->setText("8800");
    clickButton(window, "Button1");
    EXPECT_EQ(personal(),
              QStringList({"个人电子邮件=li@example.com", "个人手机=13900000000", "个人总机=8800"}));

    form->findChild<QAction*>("N54")->trigger();
    settle();
    window->findChild<QLineEdit*>("Edit3")->setText("12");
    // "放弃" closes the window without writing, so the typed text never reaches the file and three
    // lines remain.
    clickButton(window, "Button2");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(personal().size(), 3);

    // A file that cannot be written: said in a box, the window open with what was typed.
    ASSERT_TRUE(QFile::remove(home() + file));
    ASSERT_TRUE(QDir(home()).mkdir(file));
    responder.onMessage("个人信息没有保存", ui::Button::Ok).once();
    form->findChild<QAction*>("N54")->trigger();
    settle();
    window->findChild<QLineEdit*>("Edit5")->setText("66");
    clickButton(window, "Button1");
    // The failure is shown in a box, and the window stays open with the typed text still there.
    EXPECT_TRUE(responder.wasShown("个人信息没有保存"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<QLineEdit*>("Edit5")->text(), "66");
    clickButton(window, "Button2");
    // Removing the folder puts the home folder back as it was before the failed save.
    ASSERT_TRUE(QDir(home()).rmdir(file));

    clickTab(OrderMainWindow::OrderStatusPage);
    // Button29 of the status tab opens the decision reports window maximized.
    clickButton(form->pageSheet(PageHost::OrderStatusPage), "Button29");
    auto* reports = form->findChild<DecisionReportDialog*>("TForm20");
    ASSERT_TRUE(reports && reports->isVisible());
    EXPECT_TRUE(reports->isMaximized());
    // Button1 fills the text with the diagnosis descriptions, headed by "异常诊断".
    clickButton(reports, "Button1");
    EXPECT_TRUE(control<QTextEdit>(reports, "RichEdit1")
                    ->toPlainText()
                    .startsWith("异常诊断\n客户未付款超过指定时间的"));
    clickButton(reports, "Button3");
    EXPECT_EQ(control<QTextEdit>(reports, "RichEdit1")->toPlainText(),
              "显示客户在全球的分布情况和累计下单总额");
    // Button3 replaces the text with its description, and Button4 appends its own on a new line.
    clickButton(reports, "Button4");
    EXPECT_EQ(control<QTextEdit>(reports, "RichEdit1")->toPlainText(),
              "显示客户在全球的分布情况和累计下单总额\n显示客户累计订货额从高到低排名");
    clickButton(reports, "Button2");
    // After Button2 the text holds exactly one line break.
    EXPECT_EQ(control<QTextEdit>(reports, "RichEdit1")->toPlainText().count('\n'), 1);
    reports->close();
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace

#include "JourneyFixture.h"
#include "TestSql.h"

#include <QCheckBox>
#include <QDate>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <tuple>

#include "CellTyping.h"
#include "StringGrid.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/orderentry/OrderEntryPage.h"
#include "ordermgr/orderentry/OrderHeaderSheet.h"
#include "ordermgr/orderentry/OrderListModel.h"
#include "ordermgr/orderview/OrderViewDialog.h"
#include "ordermgr/orderview/OrderViewRows.h"
#include "ordermgr/reminder/OrderReminderWindow.h"

namespace {

using namespace ordermgr::viewcol;

// The order program of a workstation whose 重定位.txt says what the test gives, with the colour
// list and a part AA1 stocked in 古青 and without colour.
class SimplifiedViewJourneyTest : public OrderJourneyTest {
protected:
    virtual QString relocation() const { return QStringLiteral("重定位到配件库=是\r\n简化按钮显示=是\r\n"); }

    void prepareOffice() override {
        ASSERT_TRUE(gbktextfile::replace(home() + "重定位.txt", gbk::encode(relocation())));
        ASSERT_TRUE(gbktextfile::replace(home() + "颜色.txt", gbk::encode("古青\r\n银色\r\n")));
    }

    void SetUp() override {
        OrderJourneyTest::SetUp();
        if (HasFatalFailure())
            return;
        OrderDataModule& data = form->data();
        testsql::exec(data.IBTransaction3, "insert into customertable(cstid, cstnane) values('C1', '甲')");
        testsql::exec(data.IBTransaction3, "insert into ljxinxib(ljbh, suxt) values('AA1', 'M-1')");
        testsql::exec(
            data.IBTransaction3,
            "insert into ljckb(pjbh, blgdd, shul, mpshul, beiyong5, beiyong6) values('AA1', '古青', 100, "
            "50, 0, 0)");
        testsql::exec(
            data.IBTransaction3,
            "insert into ljckb(pjbh, blgdd, shul, mpshul, beiyong5, beiyong6) values('AA1', '', 100, 50, "
            "0, 0)");
        data.IBTransaction3.commitRetaining();
    }

    // The simplified view once it waits modally, brought to the front with its grid focused.
    static void inView(std::function<void(OrderViewDialog*, grid::StringGrid*)> steps) {
        whenModal([steps](QWidget* window) {
            auto* view = qobject_cast<OrderViewDialog*>(window);
            if (!view) {
                ADD_FAILURE() << "another window is modal: " << window->objectName().toStdString();
                window->close();
                return;
            }
            QApplication::setActiveWindow(view);
            view->activateWindow();
            settle();
            steps(view, view->findChild<grid::StringGrid*>("StringGrid1"));
        });
    }

    // The cell chosen with the grid focused, as a click does.
    static void selectCell(grid::StringGrid* grid, int column, int row) {
        grid->setFocus();
        grid->selectCell(column, row);
        settle();
    }

    // An order of customer C1 with lines of part, quantity and price, amounts at that price.
    void addOrder(const QString& id, const QList<std::tuple<QString, double, double>>& lines) {
        OrderDataModule& data = form->data();
        testsql::exec(
            data.IBTransaction3,
            "insert into ordertable(odid, cstid, cstnane, odywy, odzdrq) values(:id, 'C1', '甲', :u, "
            "current_date)",
            {{"id", id}, {"u", login.name}});
        for (const auto& [code, quantity, price] : lines)
            testsql::exec(
                data.IBTransaction3,
                "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdj, cpxj) values(:id, :code, '', :q, "
                ":p, :x)",
                {{"id", id}, {"code", code}, {"q", quantity}, {"p", price}, {"x", quantity * price}});
        data.IBTransaction3.commitRetaining();
    }

    // The view opened on an order picked in the order-entry tab's list.
    void openViewOn(const QString& id, std::function<void(OrderViewDialog*, grid::StringGrid*)> steps) {
        clickTab(OrderMainWindow::OrderEntryPage);
        clickButton(form->pageSheet(PageHost::OrderEntryPage), "SpeedButton10");
        clickOrder(id);
        bool walked = false;
        inView([&](OrderViewDialog* view, grid::StringGrid* grid) {
            steps(view, grid);
            walked = true;
        });
        clickButton(form->pageSheet(PageHost::OrderEntryPage), "Button45");
        EXPECT_TRUE(walked);
    }
};

// 简化 on the order-entry tab: the clerk picks the customer from the drop-down (the order number
// is proposed), types the part, picks the colour, types the quantity and saves with F8, then
// closes the view. The order, its line and the reservation on the 古青 record are in the
// database, the other colour's record untouched, and the tab's list shows the new order.
TEST_F(SimplifiedViewJourneyTest, TypedLineIsSavedWithItsReservation) {
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    const QString order = "甲" + QDate::currentDate().toString("yyMMdd");
    clickTab(OrderMainWindow::OrderEntryPage);
    auto* simplified = form->pageSheet(PageHost::OrderEntryPage)->findChild<QAbstractButton*>("Button45");
    ASSERT_TRUE(simplified && simplified->isVisible());
    bool walked = false;
    inView([&](OrderViewDialog* view, grid::StringGrid* grid) {
        EXPECT_EQ(view->windowTitle(), "浏览订单明细 2.0");
        EXPECT_FALSE(view->findChild<QCheckBox*>("CheckBox1")->isChecked())
            << "a database on this machine gets the full view";
        EXPECT_EQ(grid->cell(Code, 0), "产品编号");
        EXPECT_EQ(grid->cell(Unit, 1), "个");

        selectCell(grid, Customer, 1);
        ASSERT_TRUE(view->findChild<QComboBox*>("ComboBox3")->isVisible())
            << "the customer names lie over the cell";
        EXPECT_EQ(view->findChild<QComboBox*>("ComboBox3")->geometry(),
                  grid->cellRect(Customer, 1).translated(-grid->viewport()->mapTo(grid, QPoint())));
        QTest::keyClick(view->findChild<QComboBox*>("ComboBox3"), Qt::Key_Down);
        settle();
        EXPECT_EQ(grid->cell(Customer, 1), "甲");
        EXPECT_EQ(grid->cell(Order, 1), order);

        typeIntoCell(grid, Code, 1, "aa1");
        EXPECT_EQ(grid->cell(Code, 1), "AA1") << "codes are typed in capitals";
        EXPECT_EQ(grid->cell(Mould, 1), "M-1");
        view->findChild<QListWidget*>("ListBox1")->hide();
        selectCell(grid, Colour, 1);
        ASSERT_TRUE(view->findChild<QComboBox*>("ComboBox4")->isVisible()) << "the colours lie over the cell";
        QTest::keyClick(view->findChild<QComboBox*>("ComboBox4"), Qt::Key_Down);
        settle();
        EXPECT_EQ(grid->cell(Colour, 1), "古青");
        typeIntoCell(grid, Quantity, 1, "10");
        EXPECT_EQ(grid->cell(FinishedFree, 1), "90");
        EXPECT_EQ(grid->cell(BlankFree, 1), "50");
        ASSERT_TRUE(view->findChild<QPushButton*>("Button4")->isEnabled());

        responder.onMessage("总计数据 2 行，本次保存 1 行", ui::Button::Ok).once();
        QTest::keyClick(grid, Qt::Key_F8);
        settle();
        EXPECT_FALSE(view->findChild<QPushButton*>("Button4")->isEnabled());
        EXPECT_EQ(grid->cell(Number, 1), "√");
        view->close();
        walked = true;
    });
    clickButton(form->pageSheet(PageHost::OrderEntryPage), "Button45");
    ASSERT_TRUE(walked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    EXPECT_EQ(stored("select cstid from ordertable where odid = '" + order + "'").toString().trimmed(), "C1");
    EXPECT_EQ(stored("select odywy from ordertable where odid = '" + order + "'").toString().trimmed(),
              login.name);
    const QString line = " from orderdtltable where id = '" + order + "' and cpid = 'AA1'";
    EXPECT_EQ(stored("select cpid2" + line).toString().trimmed(), "古青");
    EXPECT_EQ(stored("select cpmc" + line).toDouble(), 10.0);
    EXPECT_EQ(stored("select beiyong6 from ljckb where pjbh = 'AA1' and blgdd = '古青'").toDouble(), 10.0);
    EXPECT_EQ(stored("select beiyong6 + beiyong5 from ljckb where pjbh = 'AA1' and blgdd = ''").toDouble(),
              0.0);
    OrderEntryPage* page = tabPageOf<OrderEntryPage>(*form);
    ASSERT_TRUE(page);
    QStringList listed;
    for (int row = 0; row < page->sheet().list().rowCount(); ++row)
        listed << page->sheet().list().caption(row);
    EXPECT_TRUE(listed.contains(order)) << listed.join(',').toStdString();
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// A part whose stock record has no information row beside it: while the line is typed the view
// shows that record's stock (50 blanks, 100 finished, 20 of them withheld elsewhere), as it does
// once the line is saved and read again.
TEST_F(SimplifiedViewJourneyTest, TypedLineShowsTheStockOfItsRecord) {
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    OrderDataModule& data = form->data();
    testsql::exec(
        data.IBTransaction3,
        "insert into ljckb(pjbh, blgdd, shul, mpshul, beiyong5, beiyong6) values('BB2', '古青', 100, 50, "
        "0, 20)");
    data.IBTransaction3.commitRetaining();
    clickTab(OrderMainWindow::OrderEntryPage);
    bool walked = false;
    inView([&](OrderViewDialog* view, grid::StringGrid* grid) {
        selectCell(grid, Customer, 1);
        QTest::keyClick(view->findChild<QComboBox*>("ComboBox3"), Qt::Key_Down);
        settle();
        typeIntoCell(grid, Code, 1, "bb2");
        view->findChild<QListWidget*>("ListBox1")->hide();
        selectCell(grid, Colour, 1);
        QTest::keyClick(view->findChild<QComboBox*>("ComboBox4"), Qt::Key_Down);
        settle();
        ASSERT_EQ(grid->cell(Colour, 1), "古青");
        typeIntoCell(grid, Quantity, 1, "10");
        EXPECT_EQ(grid->cell(BlankStock, 1), "50");
        EXPECT_EQ(grid->cell(BlankFree, 1), "40");
        EXPECT_EQ(grid->cell(FinishedStock, 1), "100");
        EXPECT_EQ(grid->cell(FinishedFree, 1), "80");

        responder.onMessage("总计数据 2 行，本次保存 1 行", ui::Button::Ok).once();
        QTest::keyClick(grid, Qt::Key_F8);
        settle();
        EXPECT_FALSE(view->findChild<QPushButton*>("Button4")->isEnabled());
        view->close();
        walked = true;
    });
    clickButton(form->pageSheet(PageHost::OrderEntryPage), "Button45");
    ASSERT_TRUE(walked);
    EXPECT_EQ(stored("select beiyong5 from ljckb where pjbh = 'BB2' and blgdd = '古青'").toDouble(), 10.0);
}

// Every button of the view reaches its routine; none silently does nothing, and a button this
// census does not know fails it.
TEST_F(SimplifiedViewJourneyTest, ViewCensus) {
    OrderDataModule& data = form->data();
    testsql::exec(data.IBTransaction3,
                  "insert into ordertable(odid, cstid, cstnane, odywy, odzdrq) values('V2', 'C1', '甲', :u, "
                  "current_date)",
                  {{"u", login.name}});
    testsql::exec(data.IBTransaction3,
                  "insert into orderdtltable(id, cpid, cpid2, cpmc) values('V2', 'AA1', '古青', 3)");
    data.IBTransaction3.commitRetaining();
    clickTab(OrderMainWindow::OrderEntryPage);
    bool walked = false;
    inView([&](OrderViewDialog* view, grid::StringGrid* grid) {
        struct Entry {
            const char* name;
            std::function<void()> prepare;
            std::function<bool()> reached; // besides a box or an opened document
        };
        const auto none = [] { return false; };
        int rows = 0;
        const QList<Entry> census{
            {"Button1", [&] { view->findChild<QLineEdit*>("Edit1")->clear(); },
             [&] { return grid->cell(Code, 1) == "AA1"; }},
            {"Button2", [&] { rows = grid->rowCount(); }, [&] { return grid->rowCount() == rows + 10; }},
            {"Button3", [&] { responder.onMessage("是否删除当前行数据？", ui::Button::No).once(); }, none},
            {"Button4",
             [&] {
                 typeIntoCell(grid, Remark, 1, "rush");
                 selectCell(grid, Quantity, 1);
             },
             [&] {
                 return !view->findChild<QPushButton*>("Button4")->isEnabled() &&
                        grid->cell(Number, 1) == "√";
             }},
            {"Button5", [&] { typeIntoCell(grid, Remark, 1, "later"); },
             [&] { return !view->row(1).changed; }},
            {"Button6", [&] { responder.onMessage("是否清空数据，数据不会删除。", ui::Button::No).once(); },
             none},
            {"Button7", [&] { responder.onMessage("是否清空毛胚的预扣值", ui::Button::No).once(); }, none},
            {"Button8", [&] { responder.onMessage("是否清空成品的预扣值", ui::Button::No).once(); }, none},
            {"Button9", [] {}, none},
            {"Button10", [&] { view->findChild<QComboBox*>("ComboBox1")->clear(); },
             [&] { return view->findChild<QComboBox*>("ComboBox1")->count() >= 2; }},
        };
        QStringList actual, known;
        for (QPushButton* button : view->findChildren<QPushButton*>())
            actual << button->objectName();
        for (const Entry& entry : census)
            known << entry.name;
        actual.sort();
        known.sort();
        EXPECT_EQ(actual, known) << "the census and the view's buttons differ";
        for (const Entry& entry : census) {
            SCOPED_TRACE(entry.name);
            entry.prepare();
            const qsizetype boxes = responder.shown().size();
            const qsizetype documents = recorder.documents().size();
            clickButton(view, entry.name);
            EXPECT_TRUE(responder.shown().size() > boxes || recorder.documents().size() > documents ||
                        entry.reached())
                << "nothing happened";
        }
        responder.onMessage("当前订单没有保存，是否保存", ui::Button::No);
        view->close();
        walked = true;
    });
    clickButton(form->pageSheet(PageHost::OrderEntryPage), "Button45");
    ASSERT_TRUE(walked);
    EXPECT_EQ(stored("select cpms from orderdtltable where id = 'V2'").toString(), "rush");
    EXPECT_EQ(stored("select beiyong6 from ljckb where pjbh = 'AA1' and blgdd = '古青'").toDouble(), 0.0)
        << "a line stored elsewhere withheld nothing here, and a changed remark withholds nothing";
    EXPECT_TRUE(lines("pp.htm").join(' ').contains("待做订单"));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// 订单提醒 on the order-entry tab shows the reminder beside the main window; 刷新 lists the order
// due tomorrow and not the one due today.
TEST_F(SimplifiedViewJourneyTest, ReminderListsTheOrdersDueSoon) {
    OrderDataModule& data = form->data();
    testsql::exec(
        data.IBTransaction3,
        "insert into ordertable(odid, cstnane, odywy, odjhrq, oddqzt) values('R1', '甲', 'amy', :d, "
        "'生产中')",
        {{"d", QDate::currentDate().addDays(1)}});
    testsql::exec(
        data.IBTransaction3,
        "insert into ordertable(odid, cstnane, odywy, odjhrq, oddqzt) values('R0', '甲', 'amy', :d, "
        "'生产中')",
        {{"d", QDate::currentDate()}});
    data.IBTransaction3.commitRetaining();
    clickTab(OrderMainWindow::OrderEntryPage);
    clickButton(form->pageSheet(PageHost::OrderEntryPage), "Button48");
    OrderReminderWindow* reminder = OrderReminderWindow::instance();
    ASSERT_TRUE(reminder);
    EXPECT_TRUE(reminder->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the reminder is not modal";
    EXPECT_EQ(reminder->windowTitle(), "订单提醒");
    // The list shows as the window does, and again on 刷新; 关闭 closes it.
    for (const char* refresh : {"", "Button1"}) {
        if (*refresh)
            clickButton(reminder, refresh);
        const QString text = reminder->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
        EXPECT_TRUE(text.contains("订单号：R1客户名：甲业务员：amy交货日期：" +
                                  QDate::currentDate().addDays(1).toString("yyyy-MM-dd") +
                                  "当前状态：生产中"))
            << text.toStdString();
        EXPECT_FALSE(text.contains("R0"));
    }
    auto* closeButton = reminder->findChild<QPushButton*>("Button2");
    ASSERT_TRUE(closeButton);
    EXPECT_EQ(closeButton->text(), "关闭");
    clickButton(reminder, "Button2");
    EXPECT_FALSE(reminder->isVisible());
}

// A 重定位.txt that sends the program to the parts store but says nothing of 简化 hides the
// button; a double click on an order of the list opens the view on that order all the same.
class HiddenSimplifiedButtonJourneyTest : public SimplifiedViewJourneyTest {
protected:
    QString relocation() const override { return QStringLiteral("重定位到配件库=是\r\n"); }
};

TEST_F(HiddenSimplifiedButtonJourneyTest, ListDoubleClickOpensTheViewOnTheOrder) {
    OrderDataModule& data = form->data();
    testsql::exec(data.IBTransaction3,
                  "insert into ordertable(odid, cstid, cstnane, odywy, odzdrq) values('V1', 'C1', '甲', :u, "
                  "current_date)",
                  {{"u", login.name}});
    testsql::exec(data.IBTransaction3,
                  "insert into orderdtltable(id, cpid, cpid2, cpmc) values('V1', 'AA1', '古青', 4)");
    data.IBTransaction3.commitRetaining();
    clickTab(OrderMainWindow::OrderEntryPage);
    auto* simplified = form->pageSheet(PageHost::OrderEntryPage)->findChild<QAbstractButton*>("Button45");
    ASSERT_TRUE(simplified);
    EXPECT_FALSE(simplified->isVisible());
    clickButton(form->pageSheet(PageHost::OrderEntryPage), "SpeedButton10");
    clickOrder("V1");
    auto* list = form->pageSheet(PageHost::OrderEntryPage)->findChild<QTreeView*>("ListView1");
    ASSERT_TRUE(list);
    bool walked = false;
    inView([&](OrderViewDialog* view, grid::StringGrid* grid) {
        EXPECT_EQ(grid->cell(Code, 1), "AA1");
        EXPECT_EQ(grid->cell(Quantity, 1), "4");
        EXPECT_EQ(grid->cell(BlankStock, 1), "50") << "the parts store's stock beside the line";
        EXPECT_EQ(grid->cell(FinishedStock, 1), "100");
        EXPECT_EQ(grid->cell(Code, 2), "");
        view->close();
        walked = true;
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->currentIndex()).center());
    settle();
    EXPECT_TRUE(walked);
}

// A code typed again in another line of the same order is refused once the cell's editor is gone:
// while the code or the quantity is typed no box opens (a box taking the focus from a live editor
// ended the program), and when the code's editing ends it is cleared and the user told once.
TEST_F(SimplifiedViewJourneyTest, RepeatedCodeIsRefusedOnlyAfterItsEditorIsGone) {
    addOrder("B1", {{"B0002", 5, 1.0}});
    const QString repeated = "同一个订单内，相同的编号已经存在。";
    responder.onMessage(repeated, ui::Button::Ok);
    const auto boxesOfRule = [&] {
        int count = 0;
        for (const auto& shown : responder.shown())
            count += shown.request.text == repeated;
        return count;
    };
    openViewOn("B1", [&](OrderViewDialog* view, grid::StringGrid* grid) {
        ASSERT_EQ(grid->cell(Code, 1), "B0002");
        ASSERT_EQ(grid->cell(Order, 1), "B1");
        ASSERT_EQ(grid->cell(Code, 2), "");
        // Keys typed into an empty cell of row 2 (the first opens its editor), then Enter.
        const auto typeLive = [&](int column, const QString& text) {
            const int before = boxesOfRule();
            selectCell(grid, column, 2);
            for (const QChar c : text)
                QTest::keyClicks(cellKeyTarget(grid), QString(c));
            settle();
            auto* editor = qobject_cast<QLineEdit*>(cellKeyTarget(grid));
            ASSERT_TRUE(editor) << "the cell's editor is open";
            EXPECT_EQ(grid->cell(column, 2), text);
            EXPECT_EQ(boxesOfRule(), before) << "no box while the editor takes keys: " << text.toStdString();
            QTest::keyClick(editor, Qt::Key_Return);
            settle();
            EXPECT_EQ(cellKeyTarget(grid), grid) << "the editor is gone";
        };
        typeLive(Code, "B0002");
        EXPECT_EQ(boxesOfRule(), 1) << "the code is checked once its editing ended";
        EXPECT_EQ(grid->cell(Code, 2), "");
        typeLive(Quantity, "7");
        EXPECT_EQ(boxesOfRule(), 1) << "a quantity beside a refused code asks nothing more";

        // Another code in the row is taken as it is.
        typeLive(Code, "B0003");
        EXPECT_EQ(grid->cell(Code, 2), "B0003");
        EXPECT_EQ(boxesOfRule(), 1);
        responder.onMessage("当前订单没有保存，是否保存", ui::Button::No);
        view->close();
    });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A quantity changed in the view and saved keeps each line's amount at quantity × price, so the
// order's total follows.
TEST_F(SimplifiedViewJourneyTest, SavedQuantityKeepsAmountAtQuantityTimesPrice) {
    addOrder("B2", {{"B0002", 100, 1.0}, {"B0003", 50, 2.5}});
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    responder.onMessage("总计数据 2 行，本次保存 1 行", ui::Button::Ok);
    openViewOn("B2", [&](OrderViewDialog* view, grid::StringGrid* grid) {
        int row = 1;
        while (row < grid->rowCount() && grid->cell(Code, row) != "B0002")
            ++row;
        ASSERT_LT(row, grid->rowCount());
        typeIntoCell(grid, Quantity, row, "120");
        responder.onMessage("总计数据 2 行，本次保存 1 行", ui::Button::Ok).once();
        QTest::keyClick(grid, Qt::Key_F8);
        settle();
        EXPECT_FALSE(view->findChild<QPushButton*>("Button4")->isEnabled());
        view->close();
    });
    const QString line = " from orderdtltable where id = 'B2' and cpid = ";
    EXPECT_DOUBLE_EQ(stored("select cpmc" + line + "'B0002'").toDouble(), 120);
    EXPECT_DOUBLE_EQ(stored("select cpdj" + line + "'B0002'").toDouble(), 1.0) << "the price stays";
    EXPECT_DOUBLE_EQ(stored("select cpxj" + line + "'B0002'").toDouble(), 120);
    EXPECT_DOUBLE_EQ(stored("select cpxj" + line + "'B0003'").toDouble(), 125) << "an untouched line stays";
    EXPECT_DOUBLE_EQ(ordermgr::OrderBook::total("B2", form->data().IBTransaction3), 245);
}

// Another workstation saves 150 on a line this view shows as 130; the clerk types 140 and presses
// F8: the box says the line was changed elsewhere and that nothing was written, and offers to read
// it again; answered Yes, the view shows 150, which stays stored with no second reservation.
// A line changed on another workstation since the view showed it: the save refuses the row and
// asks whether to read the lines again. Read again, the row shows the other change under the
// typing, which stays unsaved on its own line (the second of the order), and the next save writes
// it with the reservation moved from what the other workstation stored.
TEST_F(SimplifiedViewJourneyTest, StaleLineIsRefusedWithItsBox) {
    addOrder("B3", {{"AA0", 5, 1.0}, {"AA1", 130, 1.0}});
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    responder.onMessage("订单 B3 的 AA1 已被其他工作站修改。该行没有写入任何数据。", ui::Button::Yes).once();
    openViewOn("B3", [&](OrderViewDialog* view, grid::StringGrid* grid) {
        ASSERT_EQ(grid->cell(Code, 1), "AA0");
        ASSERT_EQ(grid->cell(Code, 2), "AA1");
        {
            db::Attachment otherStation;
            otherStation.open(mainDatabase());
            db::Transaction theirs(otherStation);
            theirs.start();
            db::Statement line(theirs,
                               "update orderdtltable set cpmc = 150, cpms = 'theirs' where id = 'B3' and "
                               "cpid = 'AA1'");
            line.execute();
            db::Statement stock(theirs, "update ljckb set beiyong5 = 20 where pjbh = 'AA1' and blgdd = ''");
            stock.execute();
            theirs.commit();
        }
        typeIntoCell(grid, Quantity, 2, "140");
        QTest::keyClick(grid, Qt::Key_F8);
        settle();
        EXPECT_TRUE(responder.wasShown("是否重新读取？"));
        EXPECT_EQ(grid->cell(Quantity, 2), "140") << "the typing stays on its line";
        EXPECT_EQ(grid->cell(Remark, 2), "theirs") << "read again";
        EXPECT_EQ(grid->cell(Quantity, 1), "5");
        EXPECT_EQ(grid->cell(Number, 2), "*");
        EXPECT_TRUE(view->findChild<QPushButton*>("Button4")->isEnabled());
        EXPECT_DOUBLE_EQ(stored("select cpmc from orderdtltable where id = 'B3' and cpid = 'AA1'").toDouble(),
                         150);

        responder.onMessage("总计数据 2 行，本次保存 1 行", ui::Button::Ok).once();
        QTest::keyClick(grid, Qt::Key_F8);
        settle();
        EXPECT_FALSE(view->findChild<QPushButton*>("Button4")->isEnabled());
        view->close();
    });
    EXPECT_DOUBLE_EQ(stored("select cpmc from orderdtltable where id = 'B3' and cpid = 'AA1'").toDouble(),
                     140);
    EXPECT_EQ(stored("select cpms from orderdtltable where id = 'B3' and cpid = 'AA1'").toString(), "theirs");
    EXPECT_DOUBLE_EQ(stored("select beiyong5 from ljckb where pjbh = 'AA1' and blgdd = ''").toDouble(), 10);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace

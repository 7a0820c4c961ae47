#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../LoopbackCopies.h"
#include "../app/CellTyping.h"
#include "Responder.h"
#include "StringGrid.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/messenger/MessengerWindow.h"

using namespace ordermgr;

// Two copies of the order program on loopback, both showing the order-entry tab: this test
// program is the administrator's copy at 127.0.0.2; the same test program started again runs the
// worker's copy at 127.0.0.3 over the same database (SecondCopy below), which reports its order
// list on its standard output each time it changes.

namespace {

using SecondCopy = SecondCopyTest;

// The worker's copy: logs in, shows the order-entry tab, reports "ready", then "list " and its
// rows ("number|确认|补单单号", joined by ";") whenever they change, and every box ("box <text>").
TEST_F(SecondCopy, ShowsItsOrderList) {
    QWidget* sheet = logInShowing("worker", OrderMainWindow::OrderEntryPage);
    ASSERT_TRUE(sheet);
    auto* list = sheet->findChild<QTreeView*>("ListView1");
    ASSERT_TRUE(list);

    watchUntilTheEnd([&] {
        reportBoxes();
        QStringList rows;
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString() + '|' + model->index(row, 4).data().toString() +
                        '|' + model->index(row, 6).data().toString();
        reportChange("list", rows.join(';'));
    });
}

class OrderListLoopbackTest : public LoopbackCopiesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(addBossAndWorker());
        office.o.exec("insert into customertable(cstid, cstnane) values('C1', 'Zhang')");
        ASSERT_NO_FATAL_FAILURE(startSecondCopy("SecondCopy.ShowsItsOrderList"));
        ASSERT_EQ(secondOut.waitLine("list"), "list ");

        ASSERT_NO_FATAL_FAILURE(logInBoss(OrderMainWindow::OrderEntryPage));
        cells = form->pageSheet(PageHost::OrderEntryPage)->findChild<grid::StringGrid*>("StringGrid2");
        ASSERT_TRUE(cells);
    }

    void click(const char* name) {
        auto* button = form->pageSheet(PageHost::OrderEntryPage)->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        QApplication::setActiveWindow(form);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void type(int column, int row, const QString& text) {
        QApplication::setActiveWindow(form);
        form->activateWindow();
        typeIntoCell(cells, column, row, text);
    }

    grid::StringGrid* cells = nullptr;
};

// A header saved, changed, confirmed and deleted in the administrator's copy appears, changes and
// goes in the worker's list.
TEST_F(OrderListLoopbackTest, HeaderChangesReachTheOtherCopysList) {
    responder.onMessage("保存成功！", ui::Button::Ok)
        .onMessage("是否确认订单？", ui::Button::Ok)
        .onMessage("真的要删除这个订单资料吗？", ui::Button::Yes)
        .onMessage("删除成功。", ui::Button::Ok);
    click("SpeedButton9");
    type(1, 0, "L1");
    type(1, 1, "C1");
    click("SpeedButton11");
    EXPECT_EQ(secondOut.waitLine("list"), "list L1||");

    // The header shows what was stored after the first save: no confirmation state yet.
    type(5, 1, "B7");
    click("SpeedButton11");
    EXPECT_EQ(secondOut.waitLine("list"), "list L1||B7");

    form->pageSheet(PageHost::OrderEntryPage)->findChild<QAction*>("N59")->trigger();
    EXPECT_EQ(secondOut.waitLine("list"), "list L1|客户确认|B7");

    form->pageSheet(PageHost::OrderEntryPage)->findChild<QAction*>("N58")->trigger();
    EXPECT_EQ(secondOut.waitLine("list"), "list L1|未确认|B7");
    click("SpeedButton12");
    EXPECT_EQ(secondOut.waitLine("list"), "list ");
    EXPECT_TRUE(secondOut.waitLine("box", 300).isEmpty());
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace

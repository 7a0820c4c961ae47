#include <QEventLoop>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "../LoopbackCopies.h"
#include "Responder.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/messenger/MessengerWindow.h"
#include "ordermgr/prodmsg/ProductionMessageDialog.h"
#include "ordermgr/prodmsg/ProductionMessagesPage.h"

using namespace ordermgr;

// Two copies of the order program on loopback over one database: this test program is the
// administrator's copy at 127.0.0.2; the same test program started again runs the worker's copy
// at 127.0.0.3 (SecondCopy below) showing the tab 生产消息, which reports its list and the lines of
// its private pane on its standard output each time they change.

namespace {

using SecondCopy = SecondCopyTest;

// The worker's copy: logs in, shows 生产消息, reports "ready", then "list " and the lines of
// ListBox2 (joined by "|") and "pane " and the private pane's last line whenever they change.
TEST_F(SecondCopy, ShowsProductionMessages) {
    QWidget* sheet = logInShowing("worker", OrderMainWindow::ProductionMessagesPage);
    ASSERT_TRUE(sheet);
    auto* page = sheet->findChild<ProductionMessagesPage*>();
    ASSERT_TRUE(page);
    auto* pane = program->messenger()->findChild<QTextEdit*>("RichEdit2");
    ASSERT_TRUE(pane);

    QString lastPane = pane->toPlainText();
    watchUntilTheEnd([&] {
        QStringList lines;
        for (int row = 0; row < page->findChild<QListView*>("ListBox2")->model()->rowCount(); ++row)
            lines << page->findChild<QListView*>("ListBox2")->model()->index(row, 0).data().toString();
        reportChange("list", lines.join('|'));
        const QString now = pane->toPlainText();
        if (now != lastPane)
            reportLine("pane " + now.trimmed().split('\n').last());
        lastPane = now;
    });
}

class MessagesLoopbackTest : public LoopbackCopiesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(addBossAndWorker());
        ASSERT_NO_FATAL_FAILURE(startSecondCopy("SecondCopy.ShowsProductionMessages"));
        ASSERT_EQ(secondOut.waitLine("list").trimmed(), "list");

        ASSERT_NO_FATAL_FAILURE(logInBoss(OrderMainWindow::ProductionMessagesPage));
        page = tabPageOf<ProductionMessagesPage>(*form);
        ASSERT_TRUE(page);
    }

    ProductionMessagesPage* page = nullptr;
};

// A message added in the administrator's manager reaches the worker's private pane and list; a
// delete here makes the worker's copy list the messages again.
TEST_F(MessagesLoopbackTest, AddedAndDeletedMessagesReachTheOtherCopy) {
    ProductionMessageDialog& manager = ProductionMessageDialog::of(*form);
    manager.SetOrderId("W1");
    manager.SetProcessName("电镀");
    manager.SetProductId("P1");
    manager.prepareToShow();
    manager.findChild<QPlainTextEdit*>("Memo2")->setPlainText("颜色偏暗");
    manager.addMessage();
    ASSERT_EQ(page->findChild<QListView*>("ListBox2")->model()->rowCount(), 1);
    const QString line = page->findChild<QListView*>("ListBox2")->model()->index(0, 0).data().toString();
    ASSERT_TRUE(line.endsWith("订单号：W1产品编号：P1工序：电镀发送：boss消息：颜色偏暗"))
        << line.toStdString();

    // The pane puts the time of arrival before the text.
    const QString pane = secondOut.waitLine("pane ");
    EXPECT_TRUE(pane.endsWith(" 生产消息：" + line)) << pane.toStdString();
    EXPECT_EQ(secondOut.waitLine("list "), "list " + line);

    office.o.exec("insert into scinfo(SCDDH,SCGX,SCCP,SCFHR,SCI) values('W2','','来自主管','boss','其他')");
    responder.onMessage("是否删除当前的一条生产消息？", ui::Button::Yes);
    page->findChild<QListView*>("ListBox2")
        ->setCurrentIndex(page->findChild<QListView*>("ListBox2")->model()->index(0, 0));
    page->deleteOneMessage();
    const QString reloaded = secondOut.waitLine("list");
    EXPECT_TRUE(reloaded.contains("订单号：W2  ")) << reloaded.toStdString();
    EXPECT_FALSE(reloaded.contains("W1"));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace

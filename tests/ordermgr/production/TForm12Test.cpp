/*
 * Tests the messenger window by feeding it bus messages without any network. deliverFrom puts the
 * "<address>" prefix before the payload and sends it with its bus code as WM_BUS_INCOMING. It then
 * processes events, so the list, label and panes have updated before each check. The window sits
 * on a recording transport, a fake host and an authenticator over the data module's transaction.
 */
#include <QLabel>
#include <QListView>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "BusCodes.h"
#include "BusFixture.h"
#include "TForm12.h"

using namespace ordermgr;

// The messenger window as far as the bus fills it: the online list, the chat-target label and
// the two panes, driven through the window messages the transport delivers.

namespace {

class TForm12Test : public ::testing::Test {
protected:
    void deliverFrom(const QString& address, int code, const QString& payload) {
        ui::sendMessage(&form, ui::WM_BUS_INCOMING, code,
                        QVariant::fromValue(lanpost::IncomingText{"<" + address + ">" + payload, false}));
        QCoreApplication::processEvents();
    }

    TDataModule7 data;
    FakeHost host;
    RecordingTransport transport;
    AdminAuthenticator authenticator{data.IBTransaction3};
    BusSender sender{transport, &authenticator};
    TForm12 form{host, sender, authenticator};
    // Children are found by object name and come back null if a name differs, hence the assert
    // before any use.
    QListView* list = form.findChild<QListView*>("ListBox1");
    QTextEdit* publicPane = form.findChild<QTextEdit*>("RichEdit1");
    QTextEdit* privatePane = form.findChild<QTextEdit*>("RichEdit2");
    QLabel* target = form.findChild<QLabel*>("Label1");
};

TEST_F(TForm12Test, OnlineListPanesAndChatTargetFollowTheBus) {
    ASSERT_TRUE(list && publicPane && privatePane && target);
    EXPECT_EQ(form.windowTitle(), "通讯");
    EXPECT_TRUE(publicPane->isReadOnly());
    EXPECT_TRUE(privatePane->isReadOnly());
    form.show();
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "所有人");
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(target->text(), "对所有人说");

    deliverFrom("10.0.0.4", BUS_ONLINE, "李明");
    deliverFrom("10.0.0.5", BUS_ONLINE, "王芳");
    ASSERT_EQ(list->model()->rowCount(), 3);
    list->setCurrentIndex(list->model()->index(2, 0));
    // The label follows the current list row: row 2 is 王芳, who joined second.
    EXPECT_EQ(target->text(), "对王芳说：");

    // Texts from the network are shown as they are, never read as markup.
    deliverFrom("10.0.0.4", BUS_PUBLIC_CHAT, "<b>粗体</b>");
    EXPECT_EQ(publicPane->toPlainText(), "李明：<b>粗体</b>");

    deliverFrom("10.0.0.4", BUS_OFFLINE, "");
    // When 李明 (row 1) leaves, the selection on 王芳 shifts from row 2 to row 1 and the target label
    // is unchanged.
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(target->text(), "对王芳说：");
    deliverFrom("10.0.0.5", BUS_OFFLINE, "");
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->currentIndex().row(), 0);
    // When the selected user leaves, the selection falls back to row 0. The label then reads
    // 对大家说：, not the 对所有人说 shown before any selection change, and the departure notice goes to the
    // private pane.
    EXPECT_EQ(target->text(), "对大家说：");
    EXPECT_EQ(privatePane->toPlainText(), "{宋体,1,12,[Bold],[clBlack]}王芳 已下线。");
}

} // namespace

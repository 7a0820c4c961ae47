/*
 * Drives the messenger's receive side through BusCopy without a database. deliverFrom injects a
 * text as if sent from an address, deliver with true injects an own echo, and takeSent drains the
 * replies queued since the last call. After each delivery the online list, own address, chat panes
 * and flags are compared with expected values. Each test builds its own copy, so nothing listed or
 * learnt carries between tests.
 */
#include <gtest/gtest.h>

#include "BusFixture.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/OfficeTag.h"
#include "ordermgr/core/SystemSettings.h"

using namespace ordermgr;

// The receive path without a database: online list, own address, chat and the flags.

namespace {

class MessengerBusTest : public ::testing::Test {
protected:
    OrderDataModule data; // never opened: administrator codes cannot be checked and are dropped
    BusCopy copy{data};
};

// Each BUS_ONLINE draws one $2001$ reply carrying the own user "me", sent to that address only.
// Acks and identity replies list the sender but draw no reply.
TEST_F(MessengerBusTest, OnlineListFollowsLoginAnswersAndLeaving) {
    copy.deliverFrom("192.168.1.7", BUS_ONLINE, "李明");
    EXPECT_EQ(copy.online.entries(), QStringList({"所有人", "李明<192.168.1.7>"}));
    EXPECT_EQ(copy.takeSent(), QStringList({"192.168.1.7 $2001$me"}));

    // A copy restarted at the same workstation, now with another user, is listed once.
    copy.deliverFrom("192.168.1.7", BUS_ONLINE, "王芳");
    // An address already listed is updated in place, so the same address twice stays one entry.
    // Only the second login, from 王芳, was answered since the last takeSent.
    copy.deliverFrom("192.168.1.8", BUS_ONLINE_ACK, "张伟");
    copy.deliverFrom("192.168.1.9", BUS_IDENTITY_REPLY, "赵丽");
    copy.deliverFrom("192.168.1.8", BUS_ONLINE_ACK, "张伟");
    EXPECT_EQ(copy.online.entries(),
              QStringList({"所有人", "王芳<192.168.1.7>", "张伟<192.168.1.8>", "赵丽<192.168.1.9>"}));
    EXPECT_EQ(copy.takeSent(), QStringList({"192.168.1.7 $2001$me"}));

    // Leaving removes only a listed address; leaving from an unlisted one changes nothing.
    copy.deliverFrom("192.168.1.8", BUS_OFFLINE);
    copy.deliverFrom("192.168.1.50", BUS_OFFLINE);
    EXPECT_EQ(copy.online.entries(), QStringList({"所有人", "王芳<192.168.1.7>", "赵丽<192.168.1.9>"}));

    // A who-are-you question is answered with $2004$ and the own name, and nothing is shown in
    // either pane.
    copy.deliverFrom("192.168.1.9", BUS_WHO_ARE_YOU);
    EXPECT_EQ(copy.takeSent(), QStringList({"192.168.1.9 $2004$me"}));
    EXPECT_TRUE(copy.view.publicPane.isEmpty());
    EXPECT_TRUE(copy.view.privatePane.isEmpty());
}

// ".1" is a prefix of ".10" and ".100" but must match neither. Its chat is from an unknown user,
// and its leaving removes nobody.
TEST_F(MessengerBusTest, AddressesAreComparedWhole) {
    copy.deliverFrom("192.168.1.10", BUS_ONLINE, "李明");
    copy.deliverFrom("192.168.1.1", BUS_PUBLIC_CHAT, "你好");
    EXPECT_EQ(copy.view.publicPane, QStringList({"未知用户：你好"}));
    copy.deliverFrom("192.168.1.1", BUS_OFFLINE);
    copy.deliverFrom("192.168.1.100", BUS_ONLINE, "王芳");
    EXPECT_EQ(copy.online.entries(), QStringList({"所有人", "李明<192.168.1.10>", "王芳<192.168.1.100>"}));
    copy.deliverFrom("192.168.1.10", BUS_PRIVATE_CHAT, "在吗");
    EXPECT_EQ(copy.view.privatePane, QStringList({"李明：在吗"}));
}

// Chat from an unlisted address is shown under 未知用户 and draws one $2003$ question with an empty
// payload. Once the identity reply lists the sender, its private chat, version reply and module
// reply show its name, and no further question is sent.
TEST_F(MessengerBusTest, ChatFromAnUnknownAddressAsksWhoItIsAndTheAnswerListsIt) {
    copy.deliverFrom("10.1.1.2", BUS_PUBLIC_CHAT, "{宋体,1,12,[Bold],[clRed]}大家好");
    EXPECT_EQ(copy.view.publicPane, QStringList({"未知用户：{宋体,1,12,[Bold],[clRed]}大家好"}));
    EXPECT_EQ(copy.takeSent(), QStringList({"10.1.1.2 $2003$"}));

    copy.deliverFrom("10.1.1.2", BUS_IDENTITY_REPLY, "孙强");
    copy.deliverFrom("10.1.1.2", BUS_PRIVATE_CHAT, "收到");
    copy.deliverFrom("10.1.1.2", BUS_VERSION_REPLY, "1.6");
    copy.deliverFrom("10.1.1.2", BUS_MODULE_REPLY, "工序管理");
    EXPECT_EQ(copy.view.privatePane,
              QStringList({"孙强：收到", "孙强的客户端版本是：1.6", "孙强的当前使用模块是：工序管理"}));
    EXPECT_TRUE(copy.takeSent().isEmpty());
}

TEST_F(MessengerBusTest, LeavingUserKeepsTheSelectionOnTheSameEntry) {
    const struct {
        QString leaving;
        int selectedBefore;
        int selectedAfter;
        bool notice;
    } cases[] = {
        {"10.0.0.1", 2, 1, false}, // above the selection: the same user stays selected
        {"10.0.0.2", 2, 0, true},  // the selected user: back to everybody, with a notice
        {"10.0.0.3", 2, 2, false}, // below the selection
        {"10.0.0.1", 0, 0, false}, {"10.0.0.9", 3, 3, false}, // nobody there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaving.toStdString() + " selected " + std::to_string(c.selectedBefore));
        OrderDataModule data;
        BusCopy copy(data);
        for (int i = 1; i <= 3; ++i)
            copy.deliverFrom("10.0.0." + QString::number(i), BUS_ONLINE_ACK, "用户" + QString::number(i));
        copy.online.select(c.selectedBefore);
        // The entry expected to stay selected is taken before the removal: 所有人 when the selection
        // falls back to 0, otherwise the entry at the old index.
        const QString selectedEntry = copy.online.entry(c.selectedAfter == 0 ? 0 : c.selectedBefore);
        int changes = 0;
        QObject::connect(&copy.online, &OnlineList::selectedChanged, [&](int) { ++changes; });

        copy.deliverFrom(c.leaving, BUS_OFFLINE);
        EXPECT_EQ(copy.online.selected(), c.selectedAfter);
        EXPECT_EQ(copy.online.entry(copy.online.selected()), selectedEntry);
        EXPECT_EQ(copy.view.privatePane,
                  c.notice ? QStringList({"{宋体,1,12,[Bold],[clBlack]}用户2 已下线。"}) : QStringList());
        // selectedChanged fires once whenever a listed user leaves, even when the index stays the
        // same. It does not fire for an address not in the list.
        EXPECT_EQ(changes, c.leaving == "10.0.0.9" ? 0 : 1);
    }
}

// Only deliver with true, an own echo, sets the own address. An ordinary login naming "me" from
// another address never does.
TEST_F(MessengerBusTest, OwnAddressIsLearntFromTheOwnEchoOnly) {
    // Another workstation naming this user, before and after the echo, is that user elsewhere:
    // listed and answered, never the own address.
    copy.deliverFrom("10.0.0.66", BUS_ONLINE, "me");
    EXPECT_EQ(copy.bus.ownAddress(), "");
    copy.deliver(BUS_ONLINE, "<10.0.0.5>me", true);
    EXPECT_EQ(copy.bus.ownAddress(), "10.0.0.5");
    copy.deliverFrom("10.0.0.66", BUS_ONLINE, "me");
    EXPECT_EQ(copy.bus.ownAddress(), "10.0.0.5");
    EXPECT_EQ(copy.online.entries(), QStringList({"所有人", "me<10.0.0.66>"}));
    EXPECT_EQ(copy.takeSent(), QStringList({"10.0.0.66 $2001$me", "10.0.0.66 $2001$me"}));

    // Texts from the own address, and own echoes from anywhere, are dropped unread.
    copy.deliverFrom("10.0.0.5", BUS_PUBLIC_CHAT, "自己");
    copy.deliverFrom("10.0.0.5", BUS_ONLINE, "other");
    copy.deliver(BUS_PUBLIC_CHAT, "<10.0.1.5>自己", true);
    copy.deliver(BUS_ONLINE, "<10.0.1.5>me", true);
    EXPECT_TRUE(copy.view.publicPane.isEmpty());
    EXPECT_EQ(copy.online.count(), 2);
    EXPECT_EQ(copy.bus.ownAddress(), "10.0.0.5");
    EXPECT_TRUE(copy.takeSent().isEmpty());

    // Still empty, the own address drops only texts without a sender.
    OrderDataModule otherData;
    BusCopy fresh(otherData);
    fresh.deliver(BUS_PUBLIC_CHAT, "没有地址");
    fresh.deliverFrom("10.0.0.7", BUS_PUBLIC_CHAT, "有地址");
    EXPECT_EQ(fresh.view.publicPane, QStringList({"未知用户：有地址"}));
}

// A copy of an office marks what it sends with the office's tag and reads only texts so marked:
// those of another office, or unmarked, are dropped before anything is listed, shown or answered.
TEST_F(MessengerBusTest, TextsOfAnotherOfficeAreDropped) {
    // fromKey gives a 16-character text that is the same for the same key and differs between
    // these two keys. mark puts that text between '#' signs before the payload, as the reply at
    // the end shows.
    const OfficeTag ours = OfficeTag::fromKey(QByteArray(32, 'a'));
    const OfficeTag theirs = OfficeTag::fromKey(QByteArray(32, 'b'));
    ASSERT_EQ(ours.text().size(), 16);
    EXPECT_NE(ours.text(), theirs.text());
    EXPECT_EQ(ours.text(), OfficeTag::fromKey(QByteArray(32, 'a')).text());
    copy.sender.setOfficeTag(ours);

    copy.deliverFrom("10.0.0.2", BUS_ONLINE, theirs.mark("外人"));
    copy.deliverFrom("10.0.0.3", BUS_ONLINE, "无标记");
    // The own tag without its closing '#' is not a mark, so this login is dropped like an unmarked
    // one.
    copy.deliverFrom("10.0.0.3", BUS_ONLINE, "#" + ours.text() + "无标记");
    copy.deliverFrom("10.0.0.4", BUS_PUBLIC_CHAT, theirs.mark("大家好"));
    copy.deliverFrom("10.0.0.4", BUS_PRIVATE_CHAT, theirs.mark("悄悄话"));
    copy.deliverFrom("10.0.0.4", BUS_PRODUCTION_MESSAGE, theirs.mark("A1完成"));
    copy.deliverFrom("10.0.0.4", BUS_WHO_ARE_YOU, theirs.mark(""));
    // A count of 1 means only 所有人 is listed.
    EXPECT_EQ(copy.online.count(), 1);
    EXPECT_TRUE(copy.view.publicPane.isEmpty());
    EXPECT_TRUE(copy.view.privatePane.isEmpty());
    EXPECT_TRUE(copy.takeSent().isEmpty());

    copy.deliverFrom("10.0.0.5", BUS_ONLINE, ours.mark("李明"));
    copy.deliverFrom("10.0.0.5", BUS_PRIVATE_CHAT, ours.mark("在吗"));
    copy.deliverFrom("10.0.0.5", BUS_PRODUCTION_MESSAGE, ours.mark("A2完成"));
    EXPECT_EQ(copy.online.entries(), QStringList({"所有人", "李明<10.0.0.5>"}));
    EXPECT_EQ(copy.view.privatePane, QStringList({"李明：在吗", "生产消息：A2完成"}));
    // The answer to a marked login carries the own mark in front of the own name.
    EXPECT_EQ(copy.takeSent(), QStringList({"10.0.0.5 $2001$#" + ours.text() + "#me"}));
}

// loadFlags copies the Allow settings into flags(). Administrator codes then arrive both unsigned
// and in the signed form, and with the data module never opened none of them may change the flags,
// reach a receiver, send or show anything.
TEST_F(MessengerBusTest, FlagsComeFromTheSettingsAndUncheckedAdministratorCodesAreDropped) {
    SystemSettings settings;
    settings.AllowPublicChat = true;
    settings.AllowPrivateChat = false;
    settings.AllowFileTransfer = true;
    copy.bus.loadFlags(settings);
    EXPECT_TRUE(copy.bus.flags().publicChat);
    EXPECT_FALSE(copy.bus.flags().privateChat);
    EXPECT_TRUE(copy.bus.flags().fileTransfer);

    // Unsigned, or of the signed form while the database cannot be asked: dropped.
    QStringList exits;
    // The receiver for BUS_REMOTE_CLOSE records any payload that gets through, so an empty list
    // proves the code was dropped before dispatch.
    copy.bus.dispatcher().registerReceiver(BUS_REMOTE_CLOSE, BusDispatcher::ProgramModule,
                                           [&](const BusEvent& event) { exits.append(event.payload); });
    // This payload has the shape AdminSignature::read accepts: body, user, a 17-digit time and 64
    // lowercase hex characters. It therefore passes the form check and is dropped only because it
    // cannot be checked.
    const QString signedForm = "没有说明。^boss^20260304102030456^" + QString(64, 'a');
    for (int code : {BUS_FORBID_PUBLIC_CHAT, BUS_ALLOW_PRIVATE_CHAT, BUS_FORBID_FILES, BUS_REMOTE_CLOSE}) {
        copy.deliverFrom("10.0.0.8", code, "没有说明。");
        copy.deliverFrom("10.0.0.8", code, signedForm);
    }
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_TRUE(copy.takeSent().isEmpty());
    EXPECT_TRUE(copy.bus.flags().publicChat);
    EXPECT_FALSE(copy.bus.flags().privateChat);
    EXPECT_TRUE(copy.bus.flags().fileTransfer);
    EXPECT_TRUE(copy.view.publicPane.isEmpty());
    EXPECT_TRUE(copy.view.privatePane.isEmpty());
}

} // namespace

/*
 * Checks administrator codes on the bus against a real test office database. SetUp opens the main
 * database, adds boss with 系统设置 in MGL and clerk without it, builds a BusCopy on that data, and
 * registers a receiver that records the payload of every remote close it accepts. signedBy
 * produces payloads as a logged-in copy would, through its own AdminAuthenticator on the same
 * transaction, so each case can vary just the user, the code, the body or the clock. The last two
 * tests look at the shared key row in OFFICEKEY from a second data module and from a second
 * connection.
 */
#include <gtest/gtest.h>

#include "../OtherConnection.h"
#include "../core/OrdersOffice.h"
#include "BusFixture.h"
#include "Responder.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusText.h"

using namespace ordermgr;

// Administrator codes against a test office: signed with the office key, checked for time,
// replay and the sender's 系统设置 管理 right in musertable.

namespace {

class AdminCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the main database nothing can be signed or checked, so SetUp stops and prints
        // the connection error.
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
        addUser("boss", "系统设置;客户管理;");
        addUser("clerk", "客户管理;");
        copy = std::make_unique<BusCopy>(office.data);
        // boss is heard from AdminAddress first; takeSent then drops whatever the copy sent in
        // reply, so later takeSent results hold only each test's own traffic.
        copy->deliverFrom(AdminAddress, BUS_ONLINE_ACK, "boss");
        copy->takeSent();
        // Registered under ProgramModule so the recorded exits do not depend on which module the
        // fake host shows.
        copy->bus.dispatcher().registerReceiver(
            BUS_REMOTE_CLOSE, BusDispatcher::ProgramModule,
            [this](const BusEvent& event) { exits.append(event.payload); });
    }

    void addUser(const QString& user, const QString& manage) {
        office.exec(
            "insert into musertable(userid, mpasswords, userregdate, MGL) values(:u, '', current_date, :m)",
            {{"u", user}, {"m", manage}});
    }

    // The payload a copy logged in as the user sends, signed with the server's time moved by
    // the seconds given.
    QString signedBy(const QString& user, int code, const QString& body, int secondsMoved = 0) {
        AdminAuthenticator sender(office.data.IBTransaction3);
        // The timestamp is the server's time moved by secondsMoved, e.g. -61 signs as if 61
        // seconds before the server clock.
        const auto payload = sender.signAt(code, body, user, sender.serverTime().addSecs(secondsMoved));
        // On failure the helper returns an empty QString, which then travels on as an unsigned
        // payload.
        EXPECT_TRUE(payload) << sender.lastError().toStdString();
        return payload.value_or(QString());
    }

    const QString AdminAddress = "10.0.0.9";
    OrdersOffice office;
    std::unique_ptr<BusCopy> copy;
    QStringList exits;
};

TEST_F(AdminCommandTest, RemoteCloseCountsOnlyFromAnAdministratorOnceAndFresh) {
    ui::Responder responder;
    const QString fresh = signedBy("boss", BUS_REMOTE_CLOSE, "下班^关机");
    // Each entry must reach no receiver; the last two are copies of fresh with one field changed
    // after signing.
    const struct {
        QString what, payload;
    } dropped[] = {
        {"unsigned", "没有说明。"},
        {"clerk", signedBy("clerk", BUS_REMOTE_CLOSE, "没有说明。")},
        {"unknown user", signedBy("nobody", BUS_REMOTE_CLOSE, "没有说明。")},
        {"61 s old", signedBy("boss", BUS_REMOTE_CLOSE, "没有说明。", -61)},
        {"61 s ahead", signedBy("boss", BUS_REMOTE_CLOSE, "没有说明。", 61)},
        {"signed for the upgrade", signedBy("boss", BUS_REMOTE_UPGRADE, "没有说明。")},
        {"body changed", QString(fresh).replace("下班", "上班")},
        {"user changed", QString(fresh).replace("^boss^", "^clerk^")},
    };
    for (const auto& c : dropped) {
        copy->deliverFrom(AdminAddress, BUS_REMOTE_CLOSE, c.payload);
        EXPECT_TRUE(exits.isEmpty()) << c.what.toStdString();
    }
    // A dropped command neither closes the messenger nor shows any box.
    EXPECT_EQ(copy->view.closed, 0);
    EXPECT_TRUE(responder.shown().isEmpty());

    // Exact match: the box names the signing user and quotes the body unchanged, ^ included.
    responder.onMessage("收到boss的关闭指令，程序将立即关闭。理由：下班^关机", ui::Button::Ok,
                        ui::Responder::Match::Exact);
    copy->deliverFrom(AdminAddress, BUS_REMOTE_CLOSE, fresh);
    EXPECT_EQ(exits, QStringList({"下班^关机"}));
    EXPECT_EQ(copy->view.closed, 1);
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown().at(0).request.caption, "程序关闭");

    // The same text again, also from another address, is a replay.
    copy->deliverFrom(AdminAddress, BUS_REMOTE_CLOSE, fresh);
    // Accepted text is remembered whatever address it comes from, so it is not heard a second
    // time.
    copy->deliverFrom("10.0.0.10", BUS_REMOTE_CLOSE, fresh);
    EXPECT_EQ(exits.size(), 1);
    EXPECT_EQ(copy->view.closed, 1);

    // Two commands of one administrator are both heard.
    copy->deliverFrom(AdminAddress, BUS_REMOTE_CLOSE, signedBy("boss", BUS_REMOTE_CLOSE, "下班^关机"));
    EXPECT_EQ(exits.size(), 2);
}

TEST_F(AdminCommandTest, SignedSwitchesNoticesAndQuestionsAreActedOn) {
    SystemSettings settings;
    // Every switch starts on, so each forbid that is accepted shows as a flag turning off.
    settings.AllowPublicChat = settings.AllowPrivateChat = settings.AllowFileTransfer = true;
    copy->bus.loadFlags(settings);

    copy->deliverFrom(AdminAddress, BUS_FORBID_PUBLIC_CHAT, signedBy("boss", BUS_FORBID_PUBLIC_CHAT, "开会"));
    copy->deliverFrom(AdminAddress, BUS_FORBID_FILES, signedBy("boss", BUS_FORBID_FILES, "没有说明。"));
    // clerk lacks the right, so private chat stays allowed and neither pane gets a line for it.
    copy->deliverFrom(AdminAddress, BUS_FORBID_PRIVATE_CHAT, signedBy("clerk", BUS_FORBID_PRIVATE_CHAT, "x"));
    EXPECT_FALSE(copy->bus.flags().publicChat);
    EXPECT_TRUE(copy->bus.flags().privateChat);
    EXPECT_FALSE(copy->bus.flags().fileTransfer);
    EXPECT_EQ(copy->view.publicPane,
              QStringList({"{宋体,1,12,[Bold],[clRed]}管理员boss禁止了你的公共聊天，理由：开会"}));
    // The file-transfer forbid is written to the private pane, while the public-chat forbid goes
    // to the public pane.
    EXPECT_EQ(copy->view.privatePane,
              QStringList({"{宋体,1,12,[Bold],[clRed]}管理员boss禁止了你的文件传送功能，理由：没有说明。"}));

    copy->deliverFrom(AdminAddress, BUS_ALLOW_PUBLIC_CHAT, signedBy("boss", BUS_ALLOW_PUBLIC_CHAT, "好了"));
    EXPECT_TRUE(copy->bus.flags().publicChat);
    EXPECT_EQ(copy->view.publicPane.last(),
              "{宋体,1,12,[Bold],[clgreen]}管理员boss允许了你的公共聊天，理由：好了");

    ui::Responder responder;
    responder.onMessage("来自boss的消息：三点开会", ui::Button::Ok, ui::Responder::Match::Exact);
    copy->deliverFrom(AdminAddress, BUS_ADMIN_NOTICE, signedBy("boss", BUS_ADMIN_NOTICE, "三点开会"));
    // The unsigned notice shows no box, which is why exactly one box is expected.
    copy->deliverFrom(AdminAddress, BUS_ADMIN_NOTICE, "三点开会");
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown().at(0).request.caption, "管理员消息");

    // With module 5 shown, the module question is answered with 工序管理; the unsigned question gets
    // no reply.
    copy->host.module = 5;
    copy->deliverFrom(AdminAddress, BUS_ASK_VERSION, signedBy("boss", BUS_ASK_VERSION, "没有说明。"));
    copy->deliverFrom(AdminAddress, BUS_ASK_MODULE, signedBy("boss", BUS_ASK_MODULE, "没有说明。"));
    copy->deliverFrom(AdminAddress, BUS_ASK_MODULE, "没有说明。");
    EXPECT_EQ(copy->takeSent(), QStringList({"10.0.0.9 $1201$1.6", "10.0.0.9 $1202$工序管理"}));
}

TEST_F(AdminCommandTest, SenderSignsAdministratorCodesWithTheSharedOfficeKey) {
    // No key row exists yet; the first signing send creates it.
    EXPECT_FALSE(office.value("select count(*) from OFFICEKEY").toInt());
    copy->sender.setUserId("boss");
    ASSERT_TRUE(copy->sender.send(AdminAddress, BUS_REMOTE_CLOSE, "理由"));
    ASSERT_TRUE(copy->sender.broadcast(BUS_CUSTOMER_SAVED, "boss"));
    const QStringList sent = copy->takeSent();
    ASSERT_EQ(sent.size(), 2);
    // The customer broadcast is not an administrator code and goes out unsigned.
    EXPECT_EQ(sent.at(1), "* $2111$boss");
    // The signed close payload starts with the body and then the user, each followed by ^.
    ASSERT_TRUE(sent.at(0).startsWith("10.0.0.9 $2302$理由^boss^"));
    EXPECT_EQ(office.value("select count(*) from OFFICEKEY").toInt(), 1);

    // Another workstation reads the key the first one made and accepts the command once.
    OrderDataModule otherData;
    otherData.SetExeFolder(office.office.home());
    ASSERT_EQ(otherData.OpenDatabases(3), 1);
    AdminAuthenticator other(otherData.IBTransaction3);
    // section('$', 2) keeps what follows "$2302$", and the "<>" prefix gives SplitSender an empty
    // sender address to split off.
    const QString payload = SplitSender("<>" + sent.at(0).section('$', 2)).payload;
    const auto verified = other.verify(BUS_REMOTE_CLOSE, payload);
    ASSERT_TRUE(verified);
    EXPECT_EQ(verified->body, "理由");
    EXPECT_EQ(verified->user, "boss");
    // A second verify of the same payload fails, so this authenticator remembers what it has
    // accepted.
    EXPECT_FALSE(other.verify(BUS_REMOTE_CLOSE, payload));
    // Reading the key from the other workstation made no second row.
    EXPECT_EQ(office.value("select count(*) from OFFICEKEY").toInt(), 1);
}

// A damaged office key is replaced only while the row still holds the damaged text read: a key
// another copy stored meanwhile stays, and is the one handed back.
TEST_F(AdminCommandTest, ADamagedKeyIsReplacedOnlyWhileStillDamaged) {
    // 64 hex characters, which decode to the 32 bytes that key.size() is checked against.
    const QString good = QString(64, QLatin1Char('a'));
    for (const bool replacedElsewhere : {true, false}) {
        SCOPED_TRACE(replacedElsewhere ? "replaced elsewhere" : "still damaged");
        OtherConnection other(office.office.mainParams());
        // The row is damaged from a second connection before the store is created.
        other.exec("update or insert into OFFICEKEY(keyname, keyvalue) values('bus', 'damaged') "
                   "matching (keyname)");
        OfficeKeyStore store(office.data.IBTransaction3);
        if (replacedElsewhere)
            other.exec("update OFFICEKEY set keyvalue = :k where keyname = 'bus'", {{"k", good}});
        // The second argument is the damaged text read earlier; the row is replaced only if it
        // still holds exactly that.
        const QByteArray key = store.make("bus", QStringLiteral("damaged"));
        const QString stored = other.value("select keyvalue from OFFICEKEY where keyname = 'bus'").toString();
        // Whichever key is returned, the row holds its hex form, so the caller and the table
        // agree.
        EXPECT_EQ(QString::fromLatin1(key.toHex()), stored);
        EXPECT_EQ(stored == good, replacedElsewhere);
        EXPECT_EQ(key.size(), 32);
    }
}

} // namespace

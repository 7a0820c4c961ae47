/*
 * Drives the messenger's search box: each search types text into the line edit, presses Return and
 * returns only the lines the private pane gained. SetUp opens the test office, makes any dialog
 * the responder was not told to expect fail the test, and builds a MessengerWindow on fake hosts
 * and a recording transport. It then grants one right and stores four product codes, one of which
 * holds a quote. The tests check the found-count line, the numbered link lines, the key-length
 * warning, the 50-code cap and the refusal without the right.
 */
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>
#include <gtest/gtest.h>

#include "../bus/BusFixture.h"
#include "../core/OrdersOffice.h"
#include "Responder.h"
#include "ordermgr/messenger/MessengerHost.h"
#include "ordermgr/messenger/MessengerWindow.h"

#include <ostream>

using namespace ordermgr;

// Failures show the Chinese texts themselves.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The "F:" input of the messenger against a test office's bombiao.

namespace {

// Every setting has a fixed answer and every setter drops its value, so the window runs without a
// real main program behind it.
struct NoMessengerHost : MessengerHost {
    bool showMessengerSetting() const override { return true; }
    void setShowMessengerSetting(bool) override {}
    bool messengerOnTopSetting() const override { return false; }
    void setMessengerOnTopSetting(bool) override {}
    bool reportWindowShowing() const override { return false; }
    void showProductReport(int, const QString&) override {}
};

class ChatSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
        responder.setFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        form = std::make_unique<MessengerWindow>(host, sender, authenticator);
        form->attachHost(messengerHost, office.data.IBTransaction3);
        form->SetChatSuspended(true);
        host.rights.insert("转单/浏览");
        int id = 0;
        // The ids run 1 to 4. "XY'1234" puts a quote inside a stored code for the quoting case
        // below.
        for (const QString& code : {"AB12345", "AB12346", "XY'1234", "QQ99999"})
            addProduct(++id, code);
    }

    void addProduct(int id, const QString& code) {
        office.exec("insert into bombiao(id, cpbh) values(:id, :code)", {{"id", id}, {"code", code}});
    }

    // The private pane's text after the search typed.
    QString search(const QString& input) {
        auto* edit = form->findChild<QLineEdit*>("Edit1");
        auto* pane = form->findChild<QTextEdit*>("RichEdit2");
        // The block count is taken before typing, so findBlockByNumber(blocks) is the first block
        // this search adds. If nothing was added that block is invalid, the loop never runs, and
        // the result is "".
        const int blocks = pane->document()->blockCount();
        edit->setText(input);
        QTest::keyClick(edit, Qt::Key_Return);
        QStringList added;
        for (QTextBlock block = pane->document()->findBlockByNumber(blocks); block.isValid();
             block = block.next())
            added << block.text();
        // The pane's last block is empty, so a result that ends a line ends with '\n'.
        return added.join('\n');
    }

    OrdersOffice office;
    ui::Responder responder;
    FakeHost host;
    NoMessengerHost messengerHost;
    RecordingTransport transport;
    AdminAuthenticator authenticator{office.data.IBTransaction3};
    BusSender sender{transport, &authenticator};
    std::unique_ptr<MessengerWindow> form;
};

TEST_F(ChatSearchTest, FiveKeyCharactersSearchAndShowEachCodeAsALink) {
    // "B1234" lies inside AB12345 and AB12346 but not XY'1234 or QQ99999, so the count line says 2
    // and two numbered links follow.
    EXPECT_EQ(search("F:B1234"), "搜索B1234找到了2条记录\n1  Link:AB12345\n2  Link:AB12346\n");
    // The key is only text to look for: a quote finds the code that holds one.
    EXPECT_EQ(search("f:Y'123"), "搜索Y'123找到了1条记录\n1  Link:XY'1234\n");
    // Without a code the line has no link and so takes the time.
    const QString none = search("F:' or '1'='1");
    EXPECT_TRUE(none.endsWith(" 搜索' or '1'='1找到了0条记录\n")) << none.toStdString();
    // A finished search clears the input box.
    EXPECT_TRUE(form->findChild<QLineEdit*>("Edit1")->text().isEmpty());

    // The codes are link words: blue and underlined.
    auto* pane = form->findChild<QTextEdit*>("RichEdit2");
    // This finds the block that holds the first "Link:AB12345" in the pane, then walks its
    // fragments for the one whose whole text is that link.
    QTextBlock line = pane->document()->findBlock(pane->document()->toPlainText().indexOf("Link:AB12345"));
    bool linked = false;
    for (auto it = line.begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == "Link:AB12345")
            linked = it.fragment().charFormat().fontUnderline();
    EXPECT_TRUE(linked);

    // Four key characters warn and search nothing.
    responder.onMessage("为防止返回太多的结果", ui::Button::Ok);
    EXPECT_EQ(search("F:B123"), "");
    EXPECT_EQ(responder.shown().last().request.caption, "关键字太少");
}

TEST_F(ChatSearchTest, AtMostFiftyCodesAndOnlyWithAnOrderRight) {
    // These make 60 codes, ZZ00000 to ZZ00059, zero-padded to five digits, and every one holds
    // "ZZ000".
    for (int i = 0; i < 60; ++i)
        addProduct(100 + i, QStringLiteral("ZZ%1").arg(i, 5, 10, QLatin1Char('0')));
    const QString found = search("F:ZZ000");
    EXPECT_TRUE(found.startsWith("搜索ZZ000找到了50条记录，注意：最多返回50条\n1  Link:ZZ000"))
        << found.toStdString();
    EXPECT_EQ(found.count("Link:"), 50);

    // Swapping the right for an unrelated one turns the same kind of search into the refusal line.
    host.rights.clear();
    host.rights.insert("客户管理/管理");
    const QString refused = search("F:AB123");
    EXPECT_TRUE(refused.endsWith(" 系统提示：权限不足，不能搜索。")) << refused.toStdString();
}

} // namespace

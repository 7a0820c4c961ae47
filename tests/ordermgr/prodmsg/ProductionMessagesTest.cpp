#include <QApplication>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "../app/MainWindowFixture.h"
#include "StringGrid.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/UserRights.h"
#include "ordermgr/prodmsg/ProductionMessageDialog.h"
#include "ordermgr/prodmsg/ProductionMessageStore.h"
#include "ordermgr/prodmsg/ProductionMessagesPage.h"

namespace {

using Store = ProductionMessageStore;

// The tab 生产消息 in the main window over a test office, shown as the active page, and the
// message manager of that window; the user has 浏览 on 生产消息 and, unless told, 管理.
class ProductionMessagesTest : public MainWindowTest {
protected:
    ProductionMessagesPage* page = nullptr;
    QListView* list = nullptr;

    void openAs(const QString& user, bool manage = true) {
        const QStringList modules{QStringLiteral("生产消息")};
        messenger.reset();
        form.reset();
        logIn(user, modules, manage ? modules : QStringList());
        makeWindow();
        page = installTabPage<ProductionMessagesPage>(*form);
        attachBus();
        page->attachBus(messenger->bus().dispatcher(), *sender);
        list = page->findChild<QListView*>("ListBox2");
        form->show();
        form->ActivatePageNumber(OrderMainWindow::ProductionMessagesPage + 1);
        form->RefreshActivePage();
        settle();
        messenger->hide();
    }

    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openAs("clerk"));
    }

    void TearDown() override {
        EXPECT_TRUE(responder.unexpected().isEmpty()) << "a box nobody expected";
        MainWindowTest::TearDown();
    }

    // A message stored as the other programs store it (no key, no time), or with the time given.
    void store(const QString& order, const QString& process, const QString& product, const QString& text,
               const QDateTime& time = {}) {
        QVariantMap params{{"ddh", order}, {"gx", process}, {"cp", product}, {"i", text}};
        if (time.isValid()) {
            params.insert("t", time);
            office.exec("insert into scinfo(SCT,SCDDH,SCGX,SCCP,SCFHR,SCI) values(:t,:ddh,:gx,:cp,'u',:i)",
                        params);
        } else {
            office.exec("insert into scinfo(SCDDH,SCGX,SCCP,SCFHR,SCI) values(:ddh,:gx,:cp,'u',:i)", params);
        }
    }
    int stored(const QString& condition = "1=1", const QVariantMap& params = {}) {
        return office.value("select count(*) from scinfo where " + condition, params).toInt();
    }

    // The manager as an opener leaves it, shown without its modal loop.
    ProductionMessageDialog& manager(const QString& order, const QString& process, const QString& product) {
        ProductionMessageDialog& form6 = ProductionMessageDialog::of(*form);
        form6.SetOrderId(order);
        form6.SetProcessName(process);
        form6.SetProductId(product);
        form6.prepareToShow();
        return form6;
    }
    // The manager's rows below the titles: "order|product|sender|message".
    static QStringList rowsOf(const ProductionMessageDialog& form6) {
        QStringList rows;
        for (int row = 1; row < form6.findChild<grid::StringGrid*>("StringGrid1")->rowCount(); ++row)
            if (!form6.findChild<grid::StringGrid*>("StringGrid1")->cell(0, row).isEmpty())
                rows << QStringList{form6.findChild<grid::StringGrid*>("StringGrid1")->cell(1, row),
                                    form6.findChild<grid::StringGrid*>("StringGrid1")->cell(2, row),
                                    form6.findChild<grid::StringGrid*>("StringGrid1")->cell(3, row),
                                    form6.findChild<grid::StringGrid*>("StringGrid1")->cell(4, row)}
                            .join('|');
        return rows;
    }
    void add(ProductionMessageDialog& form6, const QString& text) {
        form6.findChild<QPlainTextEdit*>("Memo2")->setPlainText(text);
        form6.addMessage();
    }

    QStringList lines() const {
        QStringList texts;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            texts << list->model()->index(row, 0).data().toString();
        return texts;
    }
    void select(int row) {
        list->setCurrentIndex(list->model()->index(row, 0));
        settle();
    }
    int shownCount(const QString& text) const {
        int count = 0;
        for (const auto& shown : responder.shown())
            count += shown.request.text == text ? 1 : 0;
        return count;
    }
};

// A message added for 电镀 shows in the order's manager with its process and in the process view
// with its product; messages of the order header and the managers show in every process view.
TEST_F(ProductionMessagesTest, ManagerViewsOfOrderAndProcess) {
    ProductionMessageDialog& plating = manager("W1", "电镀", "P1");
    add(plating, "颜色偏暗");
    EXPECT_TRUE(plating.findChild<QPlainTextEdit*>("Memo2")->toPlainText().isEmpty());
    EXPECT_EQ(rowsOf(plating), QStringList{"W1|P1|clerk|颜色偏暗"});
    EXPECT_EQ(stored("SCDDH='W1' and SCGX='电镀' and SCCP='P1' and SCFHR='clerk' and SCI='颜色偏暗'"), 1);

    // The line on the tab and on the bus carries the stored time.
    const QDateTime time = office.value("select SCT from scinfo").toDateTime();
    const QString line =
        time.toString("yyyy-MM-dd hh:mm:ss") + "订单号：W1产品编号：P1工序：电镀发送：clerk消息：颜色偏暗";
    EXPECT_EQ(lines().value(0), line);
    EXPECT_EQ(sent(BUS_PRODUCTION_MESSAGE), QStringList{line});

    ProductionMessageDialog& header = manager("W1", "", Store::FromOrder);
    add(header, "客户催货");
    store("W1", "", Store::FromManager, "加急");
    store("W2", "电镀", "P1", "别的订单");
    EXPECT_EQ(rowsOf(manager("W1", "", Store::FromOrder)),
              (QStringList{"W1|P1|clerk|工序：电镀 颜色偏暗", "W1|来自订单|clerk|工序： 客户催货",
                           "W1|来自主管|u|工序： 加急"}));
    for (const QString& process : {"电镀", "抛光"}) {
        const QStringList rows = rowsOf(manager("W1", process, "P1"));
        EXPECT_TRUE(rows.contains("W1|来自订单|clerk|来自订单：客户催货")) << process.toStdString();
        EXPECT_TRUE(rows.contains("W1|来自主管|u|来自主管：加急")) << process.toStdString();
        EXPECT_EQ(rows.contains("W1|P1|clerk|颜色偏暗"), process == "电镀");
    }
}

// Of 150 messages the tab lists the newest 100, newest first, until 显示全部消息 lists all.
TEST_F(ProductionMessagesTest, NewestHundredUntilAllAreAsked) {
    const QDateTime start = QDateTime::currentDateTime().addDays(-1);
    for (int index = 0; index < 150; ++index)
        store(QString("O%1").arg(index), "", "P", "m", start.addSecs(index * 60));
    page->LoadProductionMessages();
    ASSERT_EQ(list->model()->rowCount(), 100);
    EXPECT_TRUE(lines().first().contains("订单号：O149  ")) << lines().first().toStdString();
    EXPECT_TRUE(lines().last().contains("订单号：O50  "));
    page->showAllMessages();
    ASSERT_EQ(list->model()->rowCount(), 150);
    EXPECT_TRUE(lines().last().contains("订单号：O0  "));
}

// Listed lines are made from the fetched rows only when shown or selected: after a line came over
// the bus on top and a listed one was deleted, each listed line still shows and acts on its own
// message.
TEST_F(ProductionMessagesTest, ListedLinesKeepTheirMessagesAsLinesComeAndGo) {
    const QDateTime start = QDateTime::currentDateTime().addSecs(-600);
    store("O1", "", "P1", "one", start);
    store("O2", "", "P2", "two", start.addSecs(60));
    store("O3", "", "P3", "three", start.addSecs(120));
    store("O1", "", "P4", "four", start.addSecs(180));
    page->showAllMessages();
    ASSERT_EQ(list->model()->rowCount(), 4);
    page->messageReceived(start.addSecs(240).toString("yyyy-MM-dd hh:mm:ss") +
                          "订单号：B1产品编号：P9工序：发送：u消息：bus");
    responder.onMessage("是否删除当前的一条生产消息？", ui::Button::Yes);
    select(2); // O3
    page->deleteOneMessage();
    ASSERT_EQ(stored(), 3);
    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[0].contains("订单号：B1"));
    EXPECT_TRUE(shown[1].contains("订单号：O1  产品编号：P4"));
    EXPECT_TRUE(shown[2].contains("订单号：O2  产品编号：P2"));
    EXPECT_TRUE(shown[3].contains("订单号：O1  产品编号：P1"));
    select(3);
    page->showCurrentProductMessages(); // the product of O1's first message
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_TRUE(lines().first().contains("消息：one"));
}

// The filters and 发消息到订单 use the line's stored order and product; texts with quotes are
// stored as typed; a text over 128 GBK bytes is refused in both places and nothing is stored.
TEST_F(ProductionMessagesTest, FiltersSendingAndLengths) {
    const QDateTime now = QDateTime::currentDateTime();
    store("O'1", "", "P'1", "a", now.addSecs(-30));
    store("O'1", "", "P2", "b", now.addSecs(-20));
    store("O2", "", "P'1", "c", now.addSecs(-10));
    page->LoadProductionMessages();
    ASSERT_EQ(list->model()->rowCount(), 3);
    select(2); // O'1 / P'1
    page->showCurrentOrderMessages();
    EXPECT_EQ(list->model()->rowCount(), 2);
    select(list->model()->rowCount() - 1);
    page->showCurrentProductMessages();
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_TRUE(lines().first().contains("订单号：O2  "));

    const QString tooLong = QString(QChar(0x4E2D)).repeated(65);
    responder.onMessage(Store::TooLongText, ui::Button::Ok);
    select(0);
    responder.onInput("输入内容", tooLong).once();
    page->sendMessageToOrder();
    ProductionMessageDialog& form6 = manager("O2", "", Store::FromManager);
    form6.findChild<QPlainTextEdit*>("Memo2")->setPlainText(tooLong);
    EXPECT_EQ(form6.findChild<QPlainTextEdit*>("Memo2")->toPlainText(), tooLong.left(64))
        << "the input holds 128 bytes";
    form6.findChild<QPlainTextEdit*>("Memo2")->blockSignals(true);
    form6.findChild<QPlainTextEdit*>("Memo2")->setPlainText(tooLong);
    form6.findChild<QPlainTextEdit*>("Memo2")->blockSignals(false);
    form6.addMessage();
    EXPECT_EQ(shownCount(Store::TooLongText), 2);
    EXPECT_EQ(stored(), 3);
    EXPECT_TRUE(sent(BUS_PRODUCTION_MESSAGE).isEmpty());

    responder.onInput("输入内容", "it's 'done'");
    select(0);
    page->sendMessageToOrder();
    EXPECT_EQ(stored("SCDDH='O2' and SCCP='来自生产消息' and SCI=:i", {{"i", "it's 'done'"}}), 1);
    EXPECT_EQ(lines().first(), "消息已发送到订单O2 内容：it's 'done'");
    EXPECT_TRUE(sent(BUS_PRODUCTION_MESSAGE).isEmpty());

    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    responder.onMessage("请先选择一个订单", ui::Button::Ok);
    page->sendMessageToOrder();
    EXPECT_TRUE(responder.wasShown("请先选择一个订单"));
}

// A typed message its column cannot hold is refused in both places that send one, nothing stored
// and the manager's input kept; one that just fits is stored as typed.
TEST_F(ProductionMessagesTest, TypedTextMustFitItsColumn) {
    store("O1", "", "P1", "a");
    page->LoadProductionMessages();
    const struct {
        const char* what;
        QString text;
        QString refusal; // empty: stored
    } cases[] = {
        {"128 bytes", QString(64, QChar(0x4E2D)), {}},
        {"130 bytes", QString(65, QChar(0x4E2D)), Store::TooLongText},
        {"a character GBK lacks", QString::fromUtf8("好😀"),
         QString::fromUtf8("消息内容含有数据库无法保存的字符“😀”，请删去或换成别的字再保存。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = stored();
        if (!c.refusal.isEmpty())
            for (int place = 0; place < 2; ++place)
                responder.onMessage(c.refusal, ui::Button::Ok).once();
        select(0);
        responder.onInput("输入内容", c.text).once();
        page->sendMessageToOrder();
        ProductionMessageDialog& form6 = manager("O1", "", Store::FromManager);
        auto* input = form6.findChild<QPlainTextEdit*>("Memo2");
        input->blockSignals(true); // as a paste past the input's cut would bring it
        input->setPlainText(c.text);
        input->blockSignals(false);
        form6.addMessage();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(stored("SCI=:i", {{"i", c.text}}), 2);
        } else {
            EXPECT_EQ(shownCount(c.refusal), 2);
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(input->toPlainText(), c.text);
            input->clear();
        }
    }
}

// 删除一条 deletes the line's message by its key: of two messages stored in one second the other
// stays; a message gone already is said so and 2601 goes out only after a delete that happened.
// A line that came over the bus is found by its parts.
TEST_F(ProductionMessagesTest, DeleteOneByKey) {
    const QDateTime second = QDateTime(QDate::currentDate(), QTime(8, 0, 0));
    store("W1", "", "P1", "first", second.addMSecs(100));
    store("W1", "", "P1", "second", second.addMSecs(100));
    page->LoadProductionMessages();
    ASSERT_EQ(list->model()->rowCount(), 2);
    const QString kept = list->model()->index(1, 0).data().toString();
    responder.onMessage("是否删除当前的一条生产消息？", ui::Button::Yes);
    select(0);
    page->deleteOneMessage();
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(lines(), QStringList{kept});
    EXPECT_EQ(sent(BUS_PRODUCTION_MESSAGES_DELETED), QStringList{"clerk"});

    office.exec("delete from scinfo");
    responder.onMessage("已经不存在", ui::Button::Ok);
    select(0);
    page->deleteOneMessage();
    EXPECT_TRUE(responder.wasShown("这条生产消息已经不存在。"));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(sent(BUS_PRODUCTION_MESSAGES_DELETED).size(), 1);

    // Another copy's line: two messages of that second, the line names one of them.
    store("W3", "电镀", "P3", "other", second.addMSecs(200));
    store("W3", "电镀", "P3", "mine", second.addMSecs(700));
    page->messageReceived(second.toString("yyyy-MM-dd hh:mm:ss") +
                          "订单号：W3产品编号：P3工序：电镀发送：u消息：mine");
    select(0);
    page->deleteOneMessage();
    EXPECT_EQ(office.value("select list(SCI) from scinfo").toString(), "other");
    EXPECT_EQ(sent(BUS_PRODUCTION_MESSAGES_DELETED).size(), 2);
}

// 删除30天以前 keeps the last 30 days; 删除全部 empties the table.
TEST_F(ProductionMessagesTest, DeleteOldAndAll) {
    const QDate today = QDate::currentDate();
    store("A", "", "P", "old", QDateTime(today.addDays(-31), QTime(23, 0)));
    store("B", "", "P", "day 30", QDateTime(today.addDays(-30), QTime(0, 0, 1)));
    store("C", "", "P", "now", QDateTime::currentDateTime());
    page->LoadProductionMessages();
    responder.onMessage("是否删除30天前的生产消息？", ui::Button::Yes)
        .onMessage("是否删除全部生产消息？", ui::Button::Yes);
    page->deleteOldMessages();
    EXPECT_EQ(office.value("select list(SCI, ';') from (select SCI from scinfo order by SCT)").toString(),
              "day 30;now");
    EXPECT_EQ(list->model()->rowCount(), 2);
    page->deleteAllMessages();
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(sent(BUS_PRODUCTION_MESSAGES_DELETED).size(), 2);
}

// A message another workstation stored after the list was read is not among those the user chose
// to delete: 删除全部 and 删除30天以前 leave it, and the list shows it with a word why.
TEST_F(ProductionMessagesTest, DeletesLeaveMessagesStoredAfterTheListWasRead) {
    store("A", "", "P", "seen", QDateTime::currentDateTime().addDays(-40));
    page->LoadProductionMessages();
    store("B", "", "P", "new elsewhere");
    responder.onMessage("是否删除30天前的生产消息？", ui::Button::Yes)
        .onMessage("是否删除全部生产消息？", ui::Button::Yes)
        .onMessage("列表显示之后新收到的 1 条生产消息没有删除。", ui::Button::Ok);
    page->deleteAllMessages();
    EXPECT_EQ(office.value("select list(SCI, ';') from scinfo").toString(), "new elsewhere");
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_TRUE(responder.wasShown("列表显示之后新收到的 1 条生产消息没有删除。"));

    // 删除30天以前 leaves an old message stored after the list was read; read again with the list,
    // it goes with the next delete.
    store("C", "", "P", "old, stored late", QDateTime::currentDateTime().addDays(-40));
    page->deleteOldMessages();
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(list->model()->rowCount(), 2);
    page->deleteOldMessages();
    EXPECT_EQ(office.value("select list(SCI, ';') from scinfo").toString(), "new elsewhere");
}

// Without 管理 on 生产消息 no delete runs.
TEST_F(ProductionMessagesTest, DeletingNeedsTheManageRight) {
    ASSERT_NO_FATAL_FAILURE(openAs("viewer", false));
    store("A", "", "P", "x", QDateTime::currentDateTime().addDays(-60));
    page->LoadProductionMessages();
    select(0);
    responder.onMessage(ProductionMessagesPage::NoRightText, ui::Button::Ok);
    page->deleteOneMessage();
    page->deleteOldMessages();
    page->deleteAllMessages();
    EXPECT_EQ(shownCount(ProductionMessagesPage::NoRightText), 3);
    EXPECT_EQ(stored(), 1);
    EXPECT_TRUE(sent(BUS_PRODUCTION_MESSAGES_DELETED).isEmpty());
}

// 2600 of another copy goes on top of the list while the tab shows; 2601 reloads it.
TEST_F(ProductionMessagesTest, BusReceivers) {
    BusDispatcher& dispatcher = messenger->bus().dispatcher();
    const QString line = "2026-01-02 03:04:05订单号：W9产品编号：P9工序：电镀发送：u消息：hi";
    EXPECT_TRUE(dispatcher.DispatchBusEvent({BUS_PRODUCTION_MESSAGE, line, "127.0.0.9"}));
    EXPECT_EQ(lines().value(0), line);
    EXPECT_TRUE(messenger->findChild<QTextEdit*>("RichEdit2")->toPlainText().contains("生产消息：" + line));
    store("W8", "", "P", "fresh");
    EXPECT_TRUE(dispatcher.DispatchBusEvent({BUS_PRODUCTION_MESSAGES_DELETED, "u", "127.0.0.9"}));
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_TRUE(lines().first().contains("订单号：W8  "));

    form->SetCurrentModule(4);
    EXPECT_FALSE(dispatcher.DispatchBusEvent({BUS_PRODUCTION_MESSAGE, line, "127.0.0.9"}));
    EXPECT_EQ(list->model()->rowCount(), 1);
}

} // namespace

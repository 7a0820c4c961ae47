// 生产消息 (the production messages tab).
#pragma once

#include <QList>
#include <QWidget>

#include "ordermgr/common/PageHost.h"
#include "ordermgr/prodmsg/ProductionMessageStore.h"

class QAbstractButton;
class QListView;

namespace ordermgr {

class BusDispatcher;
class BusSender;
class ProductionMessageList;

// The tab "生产消息" (TabSheet9, module 9): the production messages of all orders in ListBox2,
// newest first, the newest 100 or all, those of the selected line's order or product; a message
// sent to an order; deletion of one message, of those older than 30 days or of all (生产消息 管理).
// Each line keeps the message it shows, so the commands work on its stored order, product and key.
class ProductionMessagesPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int Module = 9;
    static const QString RightModule; // "生产消息"
    static const QString NoRightText;

    static constexpr PageHost::PageIndex sheetIndex = PageHost::ProductionMessagesPage;

    ProductionMessagesPage(PageHost& form, QWidget* parent = nullptr);
    ~ProductionMessagesPage() override;

    // Receives 2600 and 2601 while the tab is shown, and tells the others of what is added here
    // and deleted.
    void attachBus(BusDispatcher& dispatcher, BusSender& sender);

    void pageShown();
    void LoadProductionMessages(const ProductionMessageFilter& filter = {});

    // A message the manager stored: its line on top, and 2600 to the others.
    void messageAdded(const ProductionMessage& message);
    // 2600 of another copy: its line on top.
    void messageReceived(const QString& line);

    void showAllMessages();            // 显示全部消息
    void showCurrentOrderMessages();   // 仅当前订单
    void showCurrentProductMessages(); // 仅当前产品
    void sendMessage();                // 发送消息
    void sendMessageToOrder();         // 发消息到订单
    void deleteOneMessage();           // 删除一条
    void deleteOldMessages();          // 删除30天以前
    void deleteAllMessages();          // 删除全部

    // The lines of ListBox2, each with its message.
    const ProductionMessageList& lines() const { return *lines_; }

private:
    QListView* messageList_ = nullptr;

    void insertLine(const QString& text, const ProductionMessage& message);
    // The message of the selected line; null without one.
    const ProductionMessage* selected() const;
    bool mayDelete();
    void told();

    PageHost& main_;
    ProductionMessageStore store_;
    BusSender* sender_ = nullptr;
    ProductionMessageList* lines_ = nullptr;
    QAbstractButton* showAllButton_ = nullptr;
    QAbstractButton* currentOrderButton_ = nullptr;
    QAbstractButton* currentProductButton_ = nullptr;
    QAbstractButton* sendButton_ = nullptr;
    QAbstractButton* sendToOrderButton_ = nullptr;
    QAbstractButton* deleteOneButton_ = nullptr;
    QAbstractButton* deleteOldButton_ = nullptr;
    QAbstractButton* deleteAllButton_ = nullptr;
};

} // namespace ordermgr

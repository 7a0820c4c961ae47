/*
 * Builds the production messages tab: a list view over a ProductionMessageList model, with a row
 * of buttons that each call one member function. Loading asks the ProductionMessageStore for the
 * rows that match a filter and resets the model with them. Messages added here or received from
 * the bus are put on top without a reload, so the list stays newest first. The order, product,
 * send and delete-one commands act on the message kept with the selected line. Every deletion
 * checks the management right, asks for confirmation, changes the store and then broadcasts a
 * deletion event, which makes other copies reload.
 */
#include "ordermgr/prodmsg/ProductionMessagesPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "InputTextDialog.h"
#include "WaitCursor.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/prodmsg/ProductionMessageDialog.h"
#include "ordermgr/prodmsg/ProductionMessageList.h"

namespace ordermgr {

namespace {

// Auto-default is off, so the button never becomes the default button of a dialog that holds this
// page. The parent widget owns the button and deletes it.
QAbstractButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// mayDelete passes RightModule to HasRight together with the right named 管理. NoRightText is the
// error shown when that check fails.
const QString ProductionMessagesPage::RightModule = QStringLiteral("生产消息");
const QString ProductionMessagesPage::NoRightText = QStringLiteral("权限不足，需生产消息管理权限");

// main_ is a reference, so the host must outlive the page. The store is built from the host's
// order database connection.
ProductionMessagesPage::ProductionMessagesPage(PageHost& form, QWidget* parent)
    : QWidget(parent), main_(form), store_(form.data().IBDatabase3ord) {
    setObjectName("ProductionMessagesPage");
    auto* layout = new QVBoxLayout(this);
    // The model and the view are both parented to the page. The view only shows rows, and editing
    // is turned off.
    lines_ = new ProductionMessageList(this);
    messageList_ = new QListView(this);
    messageList_->setObjectName("ListBox2");
    // Uniform item sizes let the view skip measuring each row, which matters when every message is
    // loaded.
    messageList_->setUniformItemSizes(true);
    messageList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    messageList_->setModel(lines_);
    layout->addWidget(messageList_, 1);

    auto* commands = new QHBoxLayout;
    // Each call creates one button and stores it in the given member pointer. It then connects the
    // button's click to the given member function through a pointer-to-member, so every button is
    // wired the same way.
    const auto add = [&](QAbstractButton*& button, const char* name, const QString& caption,
                         void (ProductionMessagesPage::*click)()) {
        button = makeButton(this, name, caption);
        connect(button, &QAbstractButton::clicked, this, [this, click] { (this->*click)(); });
        commands->addWidget(button);
    };
    add(showAllButton_, "Button22", QStringLiteral("显示全部消息"), &ProductionMessagesPage::showAllMessages);
    add(currentOrderButton_, "Button49", QStringLiteral("仅当前订单"),
        &ProductionMessagesPage::showCurrentOrderMessages);
    add(currentProductButton_, "Button50", QStringLiteral("仅当前产品"),
        &ProductionMessagesPage::showCurrentProductMessages);
    add(sendButton_, "Button21", QStringLiteral("发送消息"), &ProductionMessagesPage::sendMessage);
    add(sendToOrderButton_, "Button56", QStringLiteral("发消息到订单"),
        &ProductionMessagesPage::sendMessageToOrder);
    // The stretch pushes the three delete buttons to the right, apart from the view and send
    // buttons.
    commands->addStretch();
    add(deleteOneButton_, "Button16", QStringLiteral("删除一条"), &ProductionMessagesPage::deleteOneMessage);
    add(deleteOldButton_, "Button15", QStringLiteral("删除30天以前"),
        &ProductionMessagesPage::deleteOldMessages);
    add(deleteAllButton_, "Button23", QStringLiteral("删除全部"), &ProductionMessagesPage::deleteAllMessages);
    layout->addLayout(commands);
}

ProductionMessagesPage::~ProductionMessagesPage() = default;

// Until this runs, sender_ is null and messageAdded and told send nothing. A received message line
// is put on top without a reload, while a deletion reported by another copy reloads the list with
// the default filter.
void ProductionMessagesPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    sender_ = &sender;
    dispatcher.registerReceiver(BUS_PRODUCTION_MESSAGE, Module,
                                [this](const BusEvent& event) { messageReceived(event.payload); });
    dispatcher.registerReceiver(BUS_PRODUCTION_MESSAGES_DELETED, Module,
                                [this](const BusEvent&) { LoadProductionMessages(); });
}

void ProductionMessagesPage::pageShown() {
    // When the host has page showing disabled, nothing happens, and the current module is not
    // recorded either.
    if (!main_.pageShowEnabled())
        return;
    main_.SetCurrentModule(Module);
    LoadProductionMessages();
}

void ProductionMessagesPage::LoadProductionMessages(const ProductionMessageFilter& filter) {
    // The wait cursor lasts until the function returns. The model is cleared before the query, so
    // a failing query leaves an empty list behind its error box.
    ui::WaitCursor hourglass;
    lines_->clear();
    try {
        lines_->reset(store_.listRows(filter));
    } catch (const db::Error& failure) {
        ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
        return;
    }
}

void ProductionMessagesPage::insertLine(const QString& text, const ProductionMessage& message) {
    // The list is newest first: a new message goes on top.
    lines_->prepend(text, message);
}

// The line text comes from the store's lineText with false as the second argument. The same text
// is broadcast, so a receiver's messageReceived inserts exactly what this copy shows.
void ProductionMessagesPage::messageAdded(const ProductionMessage& message) {
    store_.noteShown(message.id);
    const QString line = ProductionMessageStore::lineText(message, false);
    insertLine(line, message);
    if (sender_)
        sender_->broadcast(BUS_PRODUCTION_MESSAGE, line);
}

// A default ProductionMessage has id 0, so for such a line deleteOneMessage only looks for a key
// when the message's time is valid.
void ProductionMessagesPage::messageReceived(const QString& line) {
    // Its key is looked up when a command needs it; a line that is no message keeps only its text.
    insertLine(line, ProductionMessageStore::parseLine(line).value_or(ProductionMessage{}));
}

// A current index is not enough: the row must also be selected, so once the selection is cleared
// every command sees no line. The pointer points into the model's own storage.
const ProductionMessage* ProductionMessagesPage::selected() const {
    const QModelIndex current = messageList_->currentIndex();
    if (!current.isValid() || !messageList_->selectionModel()->isSelected(current))
        return nullptr;
    return &lines_->message(current.row());
}

void ProductionMessagesPage::showAllMessages() {
    // Unlike pageShown, this passes an explicit filter with its flag set and with neither an order
    // nor a product.
    LoadProductionMessages({true, std::nullopt, std::nullopt});
}

// Without a selected line nothing happens. Otherwise the list reloads with the selected message's
// order as the only restriction.
void ProductionMessagesPage::showCurrentOrderMessages() {
    if (const ProductionMessage* message = selected())
        LoadProductionMessages({true, message->order, std::nullopt});
}

// Works like the order filter, but keyed by the selected message's product.
void ProductionMessagesPage::showCurrentProductMessages() {
    if (const ProductionMessage* message = selected())
        LoadProductionMessages({true, std::nullopt, message->product});
}

// Opens the message dialog for the selected line's order with an empty second text and the
// FromManager source. This method stores nothing itself.
void ProductionMessagesPage::sendMessage() {
    const ProductionMessage* message = selected();
    if (!message)
        return;
    ProductionMessageDialog::open(main_, QStringLiteral("生产消息查看器"), message->order, QString(),
                                  ProductionMessageStore::FromManager);
}

void ProductionMessagesPage::sendMessageToOrder() {
    const ProductionMessage* line = selected();
    if (!line) {
        ui::information(QStringLiteral("请先选择一个订单"), {}, this);
        return;
    }
    // The order is copied before the input dialog opens, because messages received while it is
    // open are prepended to the model that line points into.
    const QString order = line->order;
    const std::optional<QString> text =
        ui::InputTextDialog(QStringLiteral("亲输入内容  "), QStringLiteral("输入内容   "), {}, false, this);
    // Cancelling the dialog or entering an empty text stops without any notice.
    if (!text || text->isEmpty())
        return;
    // refusalOf returns a reason when the text is refused. The reason is shown and nothing is
    // stored.
    if (const std::optional<QString> refusal = ProductionMessageStore::refusalOf(*text)) {
        ui::warning(*refusal, QStringLiteral("错误"), this);
        return;
    }
    ProductionMessage message;
    try {
        // The message is stored with FromMessages as its source and the current user's id. On a
        // database error the list is left unchanged.
        message = store_.add(order, QString(), ProductionMessageStore::FromMessages, *text,
                             main_.data().CurrentUserId());
    } catch (const db::Error& failure) {
        ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
        return;
    }
    // Unlike messageAdded, this shows a local confirmation line and broadcasts nothing.
    store_.noteShown(message.id);
    insertLine(QStringLiteral("消息已发送到订单") + order + QStringLiteral(" 内容：") + *text, message);
}

// Every delete command calls this first, so a user without the right sees the error before any
// confirmation is asked.
bool ProductionMessagesPage::mayDelete() {
    if (main_.data().HasRight(RightModule, QStringLiteral("管理")))
        return true;
    ui::error(NoRightText, QStringLiteral("错误"), this);
    return false;
}

// The deletion event carries the current user's id, and receivers reload their lists. Without
// attachBus, nothing is sent.
void ProductionMessagesPage::told() {
    if (sender_)
        sender_->broadcast(BUS_PRODUCTION_MESSAGES_DELETED, main_.data().CurrentUserId());
}

void ProductionMessagesPage::deleteOneMessage() {
    if (!mayDelete())
        return;
    const ProductionMessage* line = selected();
    if (!line)
        return;
    if (!ui::askYesNo(QStringLiteral("是否删除当前的一条生产消息？"), QStringLiteral("是否删除"),
                      ui::Icon::Question, this))
        return;
    const int row = messageList_->currentIndex().row();
    int deleted = 0;
    try {
        // A line from the bus may carry key 0. If its time is valid, the store looks the key up;
        // if no key is found, nothing is removed and deleted stays 0.
        qint64 id = line->id;
        if (id == 0 && line->time.isValid())
            id = store_.findKey(*line);
        if (id != 0)
            deleted = store_.removeOne(id);
    } catch (const db::Error& failure) {
        ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
        return;
    }
    // The line leaves the list even when no row was removed. Only a real deletion is broadcast.
    lines_->remove(row);
    if (deleted == 0) {
        ui::information(QStringLiteral("这条生产消息已经不存在。"), QStringLiteral("提示"), this);
        return;
    }
    told();
}

void ProductionMessagesPage::deleteOldMessages() {
    if (!mayDelete())
        return;
    if (!ui::askYesNo(QStringLiteral("是否删除30天前的生产消息？"), QStringLiteral("是否删除"),
                      ui::Icon::Question, this))
        return;
    try {
        // After the removal the list reloads and the event is broadcast. On a database error
        // neither happens.
        store_.removeOlderThan30Days();
    } catch (const db::Error& failure) {
        ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
        return;
    }
    LoadProductionMessages();
    told();
}

void ProductionMessagesPage::deleteAllMessages() {
    if (!mayDelete())
        return;
    if (!ui::askYesNo(QStringLiteral("是否删除全部生产消息？"), QStringLiteral("是否删除"),
                      ui::Icon::Question, this))
        return;
    try {
        store_.removeAll();
    } catch (const db::Error& failure) {
        ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
        return;
    }
    // Messages stored after the list was read were not shown, so they stay, and show now.
    LoadProductionMessages();
    // Any row the reload still finds is reported: with 3 rows the notice shows 3. The broadcast
    // goes out either way.
    if (const int kept = messageList_->model()->rowCount(); kept > 0)
        ui::information(QStringLiteral("列表显示之后新收到的 %1 条生产消息没有删除。").arg(kept),
                        QStringLiteral("提示"), this);
    told();
}

} // namespace ordermgr

/*
 * The messages tab: a newest-first list of production messages, with commands to filter, send and
 * delete them. Loads go through the store into the ProductionMessageList model. A message added in
 * the message dialog arrives through messageAdded and is broadcast on the bus; lines from other
 * copies arrive through messageReceived. Deleting needs the 管理 right of RightModule, and after a
 * delete the other copies are told to reload.
 */
#include "prodmsg/ProductionMessagesPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "BusCodes.h"
#include "BusDispatcher.h"
#include "BusSender.h"
#include "DbError.h"
#include "ErrorText.h"
#include "InputTextDialog.h"
#include "OrderDataModule.h"
#include "WaitCursor.h"
#include "common/PageHost.h"
#include "common/TabPage.h"
#include "prodmsg/ProductionMessageDialog.h"
#include "prodmsg/ProductionMessageList.h"

namespace ordermgr {

namespace {

QAbstractButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

const QString ProductionMessagesPage::RightModule = QStringLiteral("生产消息");
const QString ProductionMessagesPage::NoRightText = QStringLiteral("权限不足，需生产消息管理权限");

// Puts the page into its sheet and makes TabSheet9Show the sheet's show handler.
ProductionMessagesPage* ProductionMessagesPage::install(PageHost& form) {
    QWidget* sheet = form.pageSheet(PageHost::ProductionMessagesPage);
    auto* page = fillSheet(sheet, new ProductionMessagesPage(form, sheet));
    form.setPageShowHandler(PageHost::ProductionMessagesPage, [page] { page->TabSheet9Show(); });
    return page;
}

ProductionMessagesPage* ProductionMessagesPage::of(const PageHost& form) {
    return tabPageOf<ProductionMessagesPage>(form, PageHost::ProductionMessagesPage);
}

ProductionMessagesPage::ProductionMessagesPage(PageHost& form, QWidget* parent)
    : QWidget(parent), main_(form), store_(form.data()) {
    setObjectName("ProductionMessagesPage");
    auto* layout = new QVBoxLayout(this);
    lines_ = new ProductionMessageList(this);
    ListBox2 = new QListView(this);
    ListBox2->setObjectName("ListBox2");
    ListBox2->setUniformItemSizes(true);
    ListBox2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox2->setModel(lines_);
    layout->addWidget(ListBox2, 1);

    auto* commands = new QHBoxLayout;
    // Makes a named button, connects its click to the given member and adds it to the row. The
    // stretch splits the row into sending commands and deleting commands.
    const auto add = [&](QAbstractButton*& button, const char* name, const QString& caption,
                         void (ProductionMessagesPage::*click)()) {
        button = makeButton(this, name, caption);
        connect(button, &QAbstractButton::clicked, this, [this, click] { (this->*click)(); });
        commands->addWidget(button);
    };
    add(Button22, "Button22", QStringLiteral("显示全部消息"), &ProductionMessagesPage::Button22Click);
    add(Button49, "Button49", QStringLiteral("仅当前订单"), &ProductionMessagesPage::Button49Click);
    add(Button50, "Button50", QStringLiteral("仅当前产品"), &ProductionMessagesPage::Button50Click);
    add(Button21, "Button21", QStringLiteral("发送消息"), &ProductionMessagesPage::Button21Click);
    add(Button56, "Button56", QStringLiteral("发消息到订单"), &ProductionMessagesPage::Button56Click);
    commands->addStretch();
    add(Button16, "Button16", QStringLiteral("删除一条"), &ProductionMessagesPage::Button16Click);
    add(Button15, "Button15", QStringLiteral("删除30天以前"), &ProductionMessagesPage::Button15Click);
    add(Button23, "Button23", QStringLiteral("删除全部"), &ProductionMessagesPage::Button23Click);
    layout->addLayout(commands);
}

ProductionMessagesPage::~ProductionMessagesPage() = default;

void ProductionMessagesPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    // sender_ is kept for the broadcasts of messageAdded and told; before attachBus both broadcast
    // nothing.
    sender_ = &sender;
    dispatcher.registerReceiver(BUS_PRODUCTION_MESSAGE, Module,
                                [this](const BusEvent& event) { messageReceived(event.payload); });
    // A delete on any copy makes this page reload its whole list, whatever the payload.
    dispatcher.registerReceiver(BUS_PRODUCTION_MESSAGES_DELETED, Module,
                                [this](const BusEvent&) { LoadProductionMessages(); });
}

void ProductionMessagesPage::TabSheet9Show() {
    // Nothing is loaded while the host has page showing turned off.
    if (!main_.pageShowEnabled())
        return;
    main_.SetCurrentModule(Module);
    LoadProductionMessages();
}

void ProductionMessagesPage::LoadProductionMessages(const ProductionMessageFilter& filter) {
    ui::WaitCursor hourglass;
    // The list is cleared first, so a failed read leaves it empty behind the error box.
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

void ProductionMessagesPage::messageAdded(const ProductionMessage& message) {
    // The same line is shown here and broadcast, so each copy that receives it shows the same
    // text.
    const QString line = ProductionMessageStore::lineText(message, false);
    insertLine(line, message);
    if (sender_)
        sender_->broadcast(BUS_PRODUCTION_MESSAGE, line);
}

void ProductionMessagesPage::messageReceived(const QString& line) {
    // Its key is looked up when a command needs it; a line that is no message keeps only its text.
    insertLine(line, ProductionMessageStore::parseLine(line).value_or(ProductionMessage{}));
}

// Null unless the current row is also selected. The pointer refers into the list model and holds
// only until the list next changes.
const ProductionMessage* ProductionMessagesPage::selected() const {
    const QModelIndex current = ListBox2->currentIndex();
    if (!current.isValid() || !ListBox2->selectionModel()->isSelected(current))
        return nullptr;
    return &lines_->message(current.row());
}

void ProductionMessagesPage::Button22Click() {
    // The filter with neither an order nor a product set.
    LoadProductionMessages({true, std::nullopt, std::nullopt});
}

void ProductionMessagesPage::Button49Click() {
    // Reloads limited to the selected message's order; nothing happens without a selection.
    if (const ProductionMessage* message = selected())
        LoadProductionMessages({true, message->order, std::nullopt});
}

void ProductionMessagesPage::Button50Click() {
    if (const ProductionMessage* message = selected())
        LoadProductionMessages({true, std::nullopt, message->product});
}

void ProductionMessagesPage::Button21Click() {
    const ProductionMessage* message = selected();
    if (!message)
        return;
    // Opens the message dialog on the selected message's order, with an empty process and
    // FromManager as product.
    ProductionMessageDialog::open(main_, QStringLiteral("生产消息查看器"), message->order, QString(),
                                  ProductionMessageStore::FromManager);
}

void ProductionMessagesPage::Button56Click() {
    const ProductionMessage* line = selected();
    if (!line) {
        ui::information(QStringLiteral("请先选择一个订单"), {}, this);
        return;
    }
    const QString order = line->order;
    const std::optional<QString> text =
        ui::InputTextDialog(QStringLiteral("亲输入内容  "), QStringLiteral("输入内容   "), {}, false, this);
    // Cancel or empty input ends here, and too long input warns before anything is stored.
    if (!text || text->isEmpty())
        return;
    if (!ProductionMessageStore::fits(*text)) {
        ui::warning(ProductionMessageStore::TooLongText, QStringLiteral("错误"), this);
        return;
    }
    ProductionMessage message;
    try {
        // Stored with an empty process and FromMessages as product.
        message = store_.add(order, QString(), ProductionMessageStore::FromMessages, *text);
    } catch (const db::Error& failure) {
        ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
        return;
    }
    // The line is shown only here: unlike messageAdded, nothing is broadcast.
    insertLine(QStringLiteral("消息已发送到订单") + order + QStringLiteral(" 内容：") + *text, message);
}

// Returns false, after an error box, when the user lacks the 管理 right of RightModule.
bool ProductionMessagesPage::mayDelete() {
    if (main_.data().HasRight(RightModule, QStringLiteral("管理")))
        return true;
    ui::error(NoRightText, QStringLiteral("错误"), this);
    return false;
}

void ProductionMessagesPage::told() {
    if (sender_)
        sender_->broadcast(BUS_PRODUCTION_MESSAGES_DELETED, main_.data().CurrentUserId());
}

void ProductionMessagesPage::Button16Click() {
    if (!mayDelete())
        return;
    const ProductionMessage* line = selected();
    if (!line)
        return;
    if (!ui::askYesNo(QStringLiteral("是否删除当前的一条生产消息？"), QStringLiteral("是否删除"),
                      ui::Icon::Question, this))
        return;
    // The row is taken before any database call; line points into the model and is used only until
    // the remove.
    const int row = ListBox2->currentIndex().row();
    int deleted = 0;
    try {
        qint64 id = line->id;
        // An id of 0 with a valid time gets its key from findKey. An id of 0 without one deletes
        // nothing, and deleted stays 0.
        if (id == 0 && line->time.isValid())
            id = store_.findKey(*line);
        if (id != 0)
            deleted = store_.removeOne(id);
    } catch (const db::Error& failure) {
        ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
        return;
    }
    // The line leaves the list either way; the other copies are told only when a row was actually
    // deleted.
    lines_->remove(row);
    if (deleted == 0) {
        ui::information(QStringLiteral("这条生产消息已经不存在。"), QStringLiteral("提示"), this);
        return;
    }
    told();
}

void ProductionMessagesPage::Button15Click() {
    if (!mayDelete())
        return;
    if (!ui::askYesNo(QStringLiteral("是否删除30天前的生产消息？"), QStringLiteral("是否删除"),
                      ui::Icon::Question, this))
        return;
    try {
        store_.removeOlderThan30Days();
    } catch (const db::Error& failure) {
        ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
        return;
    }
    // Reloads to drop the deleted messages, then tells the other copies.
    LoadProductionMessages();
    told();
}

void ProductionMessagesPage::Button23Click() {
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
    // After everything is deleted the list is just cleared, without a read.
    lines_->clear();
    told();
}

} // namespace ordermgr

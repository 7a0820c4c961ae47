/*
 * Routes bus events to receivers registered by code and module through a fixed rule table.
 * DispatchBusEvent walks every rule for the event's code. A rule fires when its receiver is
 * registered, the module shown is allowed and its condition holds for the current user and rights.
 * One code can therefore reach several modules, as BUS_ORDER_STATUS reaches modules 4, 2 and 3.
 */
#include "ordermgr/bus/BusDispatcher.h"

#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusHost.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/bus/MessengerView.h"

namespace ordermgr {

void BusDispatcher::registerReceiver(int code, int module, BusReceiver receiver) {
    // Registering the same code and module again replaces the earlier receiver.
    if (receiver)
        receivers_.insert({code, module}, std::move(receiver));
    else
        receivers_.remove({code, module});
}

bool BusDispatcher::hasReceiver(int code, int module) const {
    return receivers_.contains({code, module});
}

bool BusDispatcher::callReceiver(int module, const BusEvent& event) const {
    // A copy: the receiver may register or remove receivers itself.
    const BusReceiver receiver = receivers_.value({event.code, module});
    if (!receiver)
        return false;
    receiver(event);
    return true;
}

const QList<BusDispatcher::Rule>& BusDispatcher::rules() {
    using C = Condition;
    // The table is built once, on the first call; rules run in this order, so for one code the
    // earlier modules are served first.
    static const QList<Rule> table = {
        {BUS_CUSTOMER_LIST_CHANGED, 1, {1}, C::PayloadOwnOrManage, u"客户管理"},
        {BUS_CUSTOMER_SAVED, 1, {1}, C::PayloadOwnOrManage, u"客户管理"},
        {BUS_CUSTOMER_DELETED, 1, {1}, C::PayloadOwnOrManage, u"客户管理"},
        {BUS_ORDER_ADDED, 2, {2}, C::Field9OwnOrManage, u"订单录入"},
        {BUS_ORDER_UPDATED, 2, {2}, C::Field9OwnOrManage, u"订单录入"},
        {BUS_ORDER_DELETED, 2, {2}, C::Field9EmptyOwnOrManage, u"订单录入"},
        {BUS_ORDER_STATUS, 4, {4}, C::None, nullptr},
        {BUS_ORDER_STATUS, 2, {2}, C::FromWorkflowOrField9, u"订单录入"},
        {BUS_ORDER_TRANSFERRED, 3, {3, 4, 5}, C::None, nullptr},
        {BUS_TRANSFER_CANCELLED, 3, {3, 4, 5}, C::None, nullptr},
        // The transfer lists in view follow every order change, as showing the tab does; the
        // order list of the order tab follows the transfers of its orders.
        {BUS_ORDER_UPDATED, 3, {3}, C::None, nullptr},
        {BUS_ORDER_DELETED, 3, {3}, C::None, nullptr},
        {BUS_ORDER_STATUS, 3, {3}, C::None, nullptr},
        {BUS_ORDER_TRANSFERRED, 2, {2}, C::None, nullptr},
        {BUS_TRANSFER_CANCELLED, 2, {2}, C::None, nullptr},
        {BUS_USER_ADDED, 7, {7}, C::None, nullptr},
        {BUS_USER_CHANGED, 7, {7}, C::PayloadNotOwn, nullptr},
        {BUS_USER_CHANGED, ProgramModule, {}, C::PayloadOwn, nullptr},
        {BUS_USER_DELETED, 7, {7}, C::PayloadNotOwn, nullptr},
        {BUS_USER_DELETED, ProgramModule, {}, C::PayloadOwn, nullptr},
        {BUS_PROCESS_STARTED, 5, {4, 5}, C::None, nullptr},
        {BUS_PROCESS_SKIPPED, 5, {4, 5}, C::None, nullptr},
        {BUS_PROCESS_COMPLETED, 5, {4, 5}, C::None, nullptr},
        {BUS_SHIPPING_IN_PROGRESS, 5, {4, 5}, C::None, nullptr},
        {BUS_SHIPPING_DONE, 5, {4, 5}, C::None, nullptr},
        {BUS_PAYMENT_IN_PROGRESS, 5, {4, 5}, C::None, nullptr},
        {BUS_PAYMENT_DONE, 5, {4, 5}, C::None, nullptr},
        {BUS_PROCESS_DATA_DELETED, 5, {5}, C::None, nullptr},
        {BUS_PRODUCTION_MESSAGE, 9, {9}, C::None, nullptr},
        {BUS_PRODUCTION_MESSAGES_DELETED, 9, {9}, C::None, nullptr},
    };
    return table;
}

bool BusDispatcher::ownOrManage(const QString& user, const char16_t* rightModule) const {
    return user == host_.currentUserId() ||
           host_.hasRight(QString::fromUtf16(rightModule), QStringLiteral("管理"));
}

bool BusDispatcher::holds(const Rule& rule, const BusEvent& event) const {
    // For example, the BUS_ORDER_ADDED rule needs module 2 shown and field 9 equal to the own id
    // or 管理 on 订单录入; with module 4 shown it fails here.
    if (!rule.shownIn.isEmpty() && !rule.shownIn.contains(host_.currentModule()))
        return false;
    switch (rule.condition) {
    case Condition::None:
        return true;
    case Condition::PayloadOwnOrManage:
        return ownOrManage(event.payload, rule.rightModule);
    case Condition::Field9OwnOrManage:
        return ownOrManage(NthField(event.payload, 9), rule.rightModule);
    case Condition::Field9EmptyOwnOrManage:
        return NthField(event.payload, 9).isEmpty() ||
               ownOrManage(NthField(event.payload, 9), rule.rightModule);
    case Condition::FromWorkflowOrField9:
        return NthField(event.payload, 4) == QStringLiteral("来自工序") ||
               ownOrManage(NthField(event.payload, 9), rule.rightModule);
    case Condition::PayloadNotOwn:
        return event.payload != host_.currentUserId();
    case Condition::PayloadOwn:
        // The own-user rule fires only when the host's ownUserChanged also agrees for this code.
        return event.payload == host_.currentUserId() && host_.ownUserChanged(event.code);
    }
    return false;
}

bool BusDispatcher::DispatchBusEvent(const BusEvent& event) {
    // The hourglass lasts for the whole dispatch and goes away when this pointer leaves scope.
    const std::unique_ptr<MessengerView::Busy> hourglass = view_.busy();
    if (event.code == BUS_PRODUCTION_MESSAGE)
        view_.ShowPrivateMessage(QStringLiteral("生产消息：") + event.payload);

    bool taken = false;
    for (const Rule& rule : rules()) {
        // Rules for other codes, with no receiver, or whose condition fails are skipped, so a code
        // without a matching rule is dropped and false is returned.
        if (rule.code != event.code || !hasReceiver(rule.code, rule.module) || !holds(rule, event))
            continue;
        if (rule.module == ProgramModule &&
            (event.code == BUS_USER_CHANGED || event.code == BUS_USER_DELETED)) {
            // The own user was changed or deleted elsewhere: the chat stops and the user logs in
            // again.
            view_.closeMessenger();
            // The warning is shown before the receiver is called.
            view_.warn(event.code == BUS_USER_CHANGED
                           ? QStringLiteral("您的权限或密码已经被更改，需要重新登陆。")
                           : QStringLiteral("您的当前用户名已经被删除，需要重新登陆。"),
                       {}, MessengerView::BoxOwner::MainWindow);
        }
        // The call comes before the ||, so every matching receiver runs even after another one has
        // already taken the event.
        taken = callReceiver(rule.module, event) || taken;
    }
    return taken;
}

} // namespace ordermgr

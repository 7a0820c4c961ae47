#pragma once

#include <QHash>
#include <QPair>

#include "ordermgr/bus/BusEvent.h"

namespace ordermgr {

class BusHost;
class MessengerView;

// The receivers of the bus codes that change what a tab shows, and the rules under which each
// code reaches them. Receivers are registered by code and by the module (tab) they belong to,
// ProgramModule for those of the program as a whole (log in again, exit, upgrade, file offers);
// a code whose receiver is not registered is dropped, like a code without a rule.
class BusDispatcher {
public:
    static constexpr int ProgramModule = 0;

    BusDispatcher(BusHost& host, MessengerView& view) : host_(host), view_(view) {}

    // An empty receiver removes the registration.
    void registerReceiver(int code, int module, BusReceiver receiver);
    bool hasReceiver(int code, int module) const;
    // Runs the registered receiver; false when there is none.
    bool callReceiver(int module, const BusEvent& event) const;

    // Applies a list or workflow code (2110 .. 2142, 2501 .. 2508, 2600, 2601) as the module
    // shown, the own id and the rights allow, under the hourglass. False when nothing took it.
    bool DispatchBusEvent(const BusEvent& event);

private:
    enum class Condition {
        None,
        PayloadOwnOrManage, // payload = own id, or 管理 on the module
        Field9OwnOrManage,  // field 9 = own id, or 管理 on the module
        // As Field9OwnOrManage, or field 9 empty: the sender knew no salesman (a delete on the
        // status tab); the receiver changes only an order it lists.
        Field9EmptyOwnOrManage,
        FromWorkflowOrField9, // field 4 "来自工序", or as Field9OwnOrManage
        PayloadNotOwn,        // another user
        PayloadOwn,           // this user
    };
    struct Rule {
        int code;
        int module;         // where the receiver belongs
        QList<int> shownIn; // modules that must be shown; empty: any
        Condition condition;
        const char16_t* rightModule; // the module whose 管理 right the condition asks, or null
    };
    static const QList<Rule>& rules();
    bool holds(const Rule& rule, const BusEvent& event) const;
    bool ownOrManage(const QString& user, const char16_t* rightModule) const;

    BusHost& host_;
    MessengerView& view_;
    QHash<QPair<int, int>, BusReceiver> receivers_;
};

} // namespace ordermgr

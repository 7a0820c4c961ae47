/*
 * Runs the messenger's receive side of the bus. WMBusIncoming strips the office tag, drops own
 * texts, and shows chat and reply lines at once. It applies verified administrator switches and
 * reposts other 2000 .. 2999 codes as a tag-free copy. WMBusDispatch then learns the own address,
 * keeps the OnlineList, answers online and identity questions, runs verified administrator
 * commands and passes the rest to the BusDispatcher. attach must come first: without a window the
 * 2000 .. 2999 codes are dropped.
 */
#include "ordermgr/bus/MessengerBus.h"

#include "IncomingText.h"
#include "WindowMessages.h"
#include "ordermgr/bus/AdminAuthenticator.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusHost.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/bus/MessengerView.h"
#include "ordermgr/bus/OnlineList.h"
#include "ordermgr/core/ClientVersion.h"
#include "ordermgr/core/SystemSettings.h"

namespace ordermgr {

namespace {

const QString RedPrefix = QStringLiteral("{宋体,1,12,[Bold],[clRed]}");
const QString GreenPrefix = QStringLiteral("{宋体,1,12,[Bold],[clgreen]}");

} // namespace

MessengerBus::MessengerBus(BusHost& host, MessengerView& view, OnlineList& online, BusSender& sender,
                           AdminAuthenticator& authenticator)
    : host_(host), view_(view), online_(online), sender_(sender), authenticator_(authenticator),
      dispatcher_(host, view) {
    // The incoming-text type is registered here, before attach installs the handlers that unpack
    // it from a QVariant.
    lanpost::IncomingText::registerType();
}

void MessengerBus::attach(QObject* window) {
    window_ = window;
    ui::setMessageHandler(window, ui::WM_BUS_INCOMING, [this](qintptr code, const QVariant& lParam) {
        WMBusIncoming(int(code), lParam.value<lanpost::IncomingText>());
        return qintptr(0);
    });
    ui::setMessageHandler(window, ui::WM_BUS_DISPATCH, [this](qintptr code, const QVariant& lParam) {
        WMBusDispatch(int(code), lParam.value<lanpost::IncomingText>());
        return qintptr(0);
    });
}

void MessengerBus::loadFlags(const SystemSettings& settings) {
    flags_ = {settings.AllowPublicChat, settings.AllowPrivateChat, settings.AllowFileTransfer};
}

bool MessengerBus::fromSelf(const QString& address, bool own) const {
    // An echo marked as own is always dropped; otherwise only the address is compared. So while
    // ownAddress_ is still empty, a text with an empty address is dropped too.
    if (own)
        return true;
    return address == ownAddress_;
}

void MessengerBus::WMBusIncoming(int code, const lanpost::IncomingText& received) {
    // A text of another office (or of none) is dropped before anything reads it.
    const SenderAndPayload marked = SplitSender(received.text);
    // unmark yields nullopt for a text without this office's tag. With an empty tag every payload
    // passes unchanged.
    const std::optional<QString> payload = sender_.officeTag().unmark(marked.payload);
    if (!payload)
        return;
    // The copy is rebuilt from the untagged payload so that WMBusDispatch can split it with
    // SplitSender like a plain text.
    const lanpost::IncomingText incoming{QLatin1Char('<') + marked.address + QLatin1Char('>') + *payload,
                                         received.own};
    const SenderAndPayload text{marked.address, *payload};
    // Until the own address is known, the copy's own online echo goes on to teach it.
    const bool learning = incoming.own && code == BUS_ONLINE && ownAddress_.isEmpty();
    // The learning echo only gets past this check; WMBusDispatch decides whether its payload
    // really is the current user.
    if (!learning && fromSelf(text.address, incoming.own))
        return;

    switch (code) {
    case BUS_PUBLIC_CHAT:
        // LookupOnlineName may send a who-are-you question to an unknown address. The line is
        // still shown, under the unknown-user name.
        view_.ShowPublicMessage(LookupOnlineName(text.address) + QStringLiteral("：") + text.payload);
        return;
    case BUS_PRIVATE_CHAT:
        view_.ShowPrivateMessage(LookupOnlineName(text.address) + QStringLiteral("：") + text.payload);
        return;
    case BUS_VERSION_REPLY:
        view_.ShowPrivateMessage(LookupOnlineName(text.address) + QStringLiteral("的客户端版本是：") +
                                 text.payload);
        return;
    case BUS_MODULE_REPLY:
        view_.ShowPrivateMessage(LookupOnlineName(text.address) + QStringLiteral("的当前使用模块是：") +
                                 text.payload);
        return;
    default:
        break;
    }
    // Any code outside both ranges ends here unread. So does any 2000 .. 2999 code when no window
    // is attached.
    if (code >= BUS_FORBID_PUBLIC_CHAT && code <= BUS_ALLOW_FILES) {
        administratorSwitch(code, text.address, text.payload);
    } else if (code >= 2000 && code <= 2999 && window_) {
        // The transport's text lives only as long as this message: the rest works on a copy.
        ui::postMessage(window_, ui::WM_BUS_DISPATCH, code, QVariant::fromValue(incoming));
    }
}

void MessengerBus::administratorSwitch(int code, const QString& address, const QString& payload) {
    // A text that fails verification changes no flag and shows nothing. Only the verified body is
    // shown as the reason.
    const std::optional<AdminAuthenticator::Verified> verified = authenticator_.verify(code, payload);
    if (!verified)
        return;
    const QString name = LookupOnlineName(address);
    const QString reason = QStringLiteral("，理由：") + verified->body;
    const QString admin = QStringLiteral("管理员") + name;
    switch (code) {
    case BUS_FORBID_PUBLIC_CHAT:
        flags_.publicChat = false;
        view_.ShowPublicMessage(RedPrefix + admin + QStringLiteral("禁止了你的公共聊天") + reason);
        break;
    case BUS_FORBID_PRIVATE_CHAT:
        flags_.privateChat = false;
        view_.ShowPrivateMessage(RedPrefix + admin + QStringLiteral("禁止了你的私人聊天") + reason);
        break;
    case BUS_ALLOW_PUBLIC_CHAT:
        flags_.publicChat = true;
        view_.ShowPublicMessage(GreenPrefix + admin + QStringLiteral("允许了你的公共聊天") + reason);
        break;
    case BUS_ALLOW_PRIVATE_CHAT:
        flags_.privateChat = true;
        view_.ShowPrivateMessage(GreenPrefix + admin + QStringLiteral("允许了你的私人聊天") + reason);
        break;
    case BUS_FORBID_FILES:
        flags_.fileTransfer = false;
        view_.ShowPrivateMessage(RedPrefix + admin + QStringLiteral("禁止了你的文件传送功能") + reason);
        break;
    case BUS_ALLOW_FILES:
        flags_.fileTransfer = true;
        view_.ShowPrivateMessage(GreenPrefix + admin + QStringLiteral("允许了你的文件传送功能") + reason);
        break;
    default:
        break;
    }
}

void MessengerBus::WMBusDispatch(int code, const lanpost::IncomingText& copy) {
    const SenderAndPayload text = SplitSender(copy.text);
    const QString& address = text.address;
    const QString& payload = text.payload;
    const QString ownId = host_.currentUserId();

    // Only this copy's own online echo, and only while the address is unknown, reaches this
    // branch. Its address is kept only when the payload is the logged-in user's id, and the echo
    // is consumed either way.
    if (code == BUS_ONLINE && copy.own && ownAddress_.isEmpty()) {
        if (payload == ownId)
            SetOwnAddress(address);
        return;
    }
    if (fromSelf(address, copy.own))
        return;

    switch (code) {
    case BUS_ONLINE:
        // The same user logged in on another workstation is listed like anyone else: only the
        // own address is this copy.
        if (address.isEmpty())
            return;
        // The newcomer is listed, or its entry is replaced. It gets this copy's user id back so
        // that it lists this copy in turn.
        online_.upsert(payload, address);
        sender_.send(address, BUS_ONLINE_ACK, ownId);
        return;
    case BUS_ONLINE_ACK:
    case BUS_IDENTITY_REPLY:
        if (!address.isEmpty())
            online_.upsert(payload, address);
        return;
    case BUS_OFFLINE:
        // RemoveOnlineUser ignores an address that is not listed. The view is still told for any
        // non-empty address.
        RemoveOnlineUser(address);
        if (!address.isEmpty())
            view_.onlineUserLeft(address);
        return;
    case BUS_WHO_ARE_YOU:
        sender_.send(address, BUS_IDENTITY_REPLY, ownId);
        return;
    case BUS_FILE_OFFER:
    case BUS_FILE_ACCEPT:
    case BUS_FILE_REFUSE:
    case BUS_FILE_REPLY_OTHER:
        // The file codes skip verification and the general dispatch and go straight to the
        // receiver registered for the program module.
        dispatcher_.callReceiver(BusDispatcher::ProgramModule, {code, payload, address});
        return;
    default:
        break;
    }
    if (code >= BUS_ADMIN_NOTICE && code <= BUS_ASK_MODULE) {
        administratorCommand(code, address, payload);
        return;
    }
    dispatcher_.DispatchBusEvent({code, payload, address});
}

void MessengerBus::administratorCommand(int code, const QString& address, const QString& payload) {
    if (code == BUS_REMOTE_CLOSE || code == BUS_REMOTE_UPGRADE) {
        // Without the program's exit or upgrade there is nothing to do: checked before the
        // signature is spent.
        if (!dispatcher_.hasReceiver(code, BusDispatcher::ProgramModule))
            return;
    }
    const std::optional<AdminAuthenticator::Verified> verified = authenticator_.verify(code, payload);
    if (!verified)
        return;
    // Receivers get the verified body, not the signed payload as it arrived.
    const BusEvent event{code, verified->body, address};
    switch (code) {
    case BUS_ADMIN_NOTICE:
        view_.inform(QStringLiteral("来自") + LookupOnlineName(address) + QStringLiteral("的消息：") +
                         verified->body,
                     QStringLiteral("管理员消息"), MessengerView::BoxOwner::MainWindow);
        return;
    case BUS_REMOTE_CLOSE: {
        // The name is looked up before the messenger closes. The box is shown before the program's
        // receiver is called.
        const QString name = LookupOnlineName(address);
        view_.closeMessenger();
        view_.fail(QStringLiteral("收到") + name + QStringLiteral("的关闭指令，程序将立即关闭。理由：") +
                       verified->body,
                   QStringLiteral("程序关闭"), MessengerView::BoxOwner::MainWindow);
        dispatcher_.callReceiver(BusDispatcher::ProgramModule, event);
        return;
    }
    case BUS_REMOTE_UPGRADE:
        dispatcher_.callReceiver(BusDispatcher::ProgramModule, event);
        return;
    case BUS_ASK_VERSION:
        sender_.send(address, BUS_VERSION_REPLY, ClientVersionText());
        return;
    case BUS_ASK_MODULE:
        // ModuleNameOf gives an empty text when the current module is outside 1 .. 9, and that
        // empty text is sent.
        sender_.send(address, BUS_MODULE_REPLY, ModuleNameOf(host_.currentModule()));
        return;
    default:
        return;
    }
}

QString MessengerBus::LookupOnlineName(const QString& address) {
    // The search runs from the end of the list and never matches row 0, the everybody entry.
    if (const std::optional<int> index = online_.indexOfAddress(address, true))
        return online_.OnlineEntryName(*index);
    if (!address.isEmpty())
        sender_.send(address, BUS_WHO_ARE_YOU);
    return QStringLiteral("未知用户");
}

void MessengerBus::RemoveOnlineUser(const QString& address) {
    const std::optional<int> index = online_.indexOfAddress(address);
    if (!index)
        return;
    const int selected = online_.selected();
    const QString name = online_.OnlineEntryName(*index);
    online_.removeAt(*index);
    int selection = selected;
    // Keeps the selection on the same user. With rows everybody, A, B, C and C selected (3),
    // removing A (1) selects 2, which is still C.
    if (*index < selected) {
        selection = selected - 1;
    } else if (*index == selected) {
        view_.ShowPrivateMessage(QStringLiteral("{宋体,1,12,[Bold],[clBlack]}") + name +
                                 QStringLiteral(" 已下线。"));
        // When the selected user leaves, the private pane says so and the selection goes back to
        // row 0.
        selection = 0;
    }
    online_.select(selection);
}

} // namespace ordermgr

#pragma once

#include <QString>

namespace ordermgr {

class BusHost;
class BusSender;
class MessengerBus;
class MessengerHost;
class MessengerView;
class OnlineList;
class ProductCodeSearch;
struct MessageFont;

// What the messenger's input line and menus do, without the window: sending chat (1011 to
// everybody, 1012 to the chosen user), the inputs "=" (a sum), "D:" (a lunar date) and "F:" (a
// product search), product links, and the administrator's items. Boxes are the view's.
class ChatCommands {
public:
    ChatCommands(BusHost& host, MessengerView& view, MessengerBus& bus, OnlineList& online,
                 BusSender& sender);

    void setMessengerHost(MessengerHost* host) { messengerHost_ = host; }
    void setProductSearch(ProductCodeSearch* search) { search_ = search; }

    // "发送消息" and Enter: acts on the input; true when the input line is to be cleared.
    bool sendInput(const QString& input, const MessageFont& font, bool chosenFont);

    void SearchProductsIfAllowed(const QString& key);
    void SearchProductCodes(const QString& key);
    void OpenProductLink(const QString& link);

    // Whether the user may use the administrator's items (系统设置 管理).
    bool mayAdminister() const;
    // 禁止/允许 公共/私人发言: the code (1101 .. 1104) with "没有说明。" to the selected user.
    void sendAdministratorSwitch(int code);
    // 踢出: after the question, the remote close (2302) to the selected user.
    void kickSelected();

private:
    void evaluate(const QString& input);
    void lunarDate(const QString& input);
    void productSearch(const QString& input);
    void chat(const QString& text);
    // The selected user's entry, 0 when none or everybody is selected.
    int selectedUser() const;

    BusHost& host_;
    MessengerView& view_;
    MessengerBus& bus_;
    OnlineList& online_;
    BusSender& sender_;
    MessengerHost* messengerHost_ = nullptr;
    ProductCodeSearch* search_ = nullptr;
};

} // namespace ordermgr

// 通讯 (the messenger window).
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "ordermgr/bus/BusEvent.h"
#include "ordermgr/bus/MessengerView.h"
#include "ordermgr/messenger/FileOfferBook.h"
#include "ordermgr/messenger/MessageFont.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;

namespace db {
class Transaction;
}

namespace ordermgr {

class AdminAuthenticator;
class BusHost;
class BusSender;
class ChatCommands;
class EmoticonMovies;
class FileReceiver;
class MessengerBus;
class MessengerHost;
class OnlineList;
class OwnerModality;
class ProductCodeSearch;
class RichMessagePane;
class EmoticonPicker;
class ChatLogViewer;

// The messenger window "通讯", a top-level window of its own: the public pane (RichEdit1), the
// private pane (RichEdit2), the online list (ListBox1), and the input group (GroupBox1) with the
// chat-target label, the font label "字体和颜色", the emoticon label "插入动画", the input line, the
// buttons "发送消息", "传文件…" and "…" and the tick boxes "窗口总在最前" and "消息提示"; the pop-up
// menu (PopupMenu1) of the panes and the list. It is the window the bus transport delivers to;
// what it does with a text is MessengerBus's, what its input and menus do is ChatCommands's.
class MessengerWindow : public QWidget, public MessengerView {
    Q_OBJECT
public:
    MessengerWindow(BusHost& host, BusSender& sender, AdminAuthenticator& authenticator,
                    QWidget* parent = nullptr);
    ~MessengerWindow() override;

    // The main window's settings, report window and database, once the main window exists.
    void attachHost(MessengerHost& host, db::Transaction& transaction);

    MessengerBus& bus() { return *bus_; }
    OnlineList& onlineList() { return *online_; }
    ChatCommands& commands() { return *commands_; }
    EmoticonMovies& emoticons() { return *movies_; }

    void ShowPublicMessage(const QString& text) override;
    void ShowPrivateMessage(const QString& text) override;
    void AppendPrivateLine(const QString& text) override;
    void closeMessenger() override { close(); }
    // Offers to a user who left the bus end: their windows hear that the peer is gone.
    void onlineUserLeft(const QString& address) override;
    void inform(const QString& text, const QString& caption, BoxOwner owner) override;
    void warn(const QString& text, const QString& caption, BoxOwner owner) override;
    void fail(const QString& text, const QString& caption, BoxOwner owner) override;
    bool confirm(const QString& text, const QString& caption) override;
    std::unique_ptr<Busy> busy() override;

    // While set (the program is locked) no message shows the window or flashes it.
    void SetChatSuspended(bool suspended) { suspended_ = suspended; }
    bool chatSuspended() const { return suspended_; }

    // A JPEG file offered to (sent) or received from another workstation, shown in the private
    // pane; the received one only when its extension is ".JPG" in any case.
    void ShowSentPicture(const QString& file);
    void ShowReceivedPicture(const QString& file);

    // --- Handlers ---

    void sendInput();
    void toggleTopmost();
    void toggleNotification();
    void chooseInputFont();
    void openEmoticonPicker();
    // 恢复默认字体 and a right-button release on the font label: the online list's font again.
    void restoreDefaultFont();
    // Sets the administrator's items for the selection, as the menu does when it opens.
    void prepareAdministratorItems();
    // WM_MESSENGER_EVENT: an emoticon number (the code replaces the selection of inputLine_).
    void WMMessengerEvent(int wParam, int lParam);
    // A press on a link word of a pane.
    void linkPressed(const QString& link);

    // The picker, once "插入动画" made it.
    EmoticonPicker* picker() const;

    // --- Chat logs ---

    // Appends the pane's non-empty lines (1 the public pane, 0 the private one) to the user's log;
    // false (with an error box) when the log cannot be written.
    bool WriteChatLog(int pane);
    // Writes each pane that has lines to its log, then clears the panes; a pane whose log cannot
    // be written is kept. Called on a new login, on exit and when the main window closes.
    void SaveAndClearChat();
    // 清空公共聊天内容 / 清空私人聊天内容: the pane to its log, then cleared.
    void clearPublicChat();
    void clearPrivateChat();
    // 另存公共聊天记录 / 另存私人聊天记录: the pane as an RTF file.
    void savePublicChat();
    void savePrivateChat();
    // "…": the login password again, then the log viewer.
    void showChatLog();
    ChatLogViewer* logViewer() const { return viewer_.get(); }

    // --- File transfer ---

    // "传文件…": a sending window for the selected user.
    void sendFile();
    // Offers the file of the sending window to the address (2200); the offer's id.
    QString offerFile(QObject* window, const QString& address, const QString& path);
    void withdrawFileOffer(const QString& id);
    // The ids of the offers not yet answered.
    QStringList pendingFileOffers() const { return fileOffers_.ids(); }
    // Expects the file of an accepted offer from the address, saved as path; false when the file
    // port cannot be listened on.
    bool SetPendingReceivePath(const QString& address, const QString& path, const QString& offerId = {});
    // The local address the bus is bound to, which file connections leave from and come in on.
    QString fileTransferBindAddress() const;
    int fileTransferPort() const;
    bool closeAfterFileSend() const;
    void setCloseAfterFileSend(bool close);
    FileReceiver& fileReceiver() { return *receiver_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildPopupMenu();
    QAction* addItem(const char* name, const QString& caption);
    void onlineSelectionChanged(int index);
    void setTopmost(bool topmost);
    void notify();
    void updateAnimations();
    void chooseBackground(RichMessagePane* pane, const QString& caption);
    void fileOffered(const BusEvent& event);
    void fileOfferAnswered(const BusEvent& event, int reply);
    void fileReceived(const QString& path);
    RichMessagePane* chatPane(int pane) const;
    QWidget* boxOwner(BoxOwner owner) const;
    void clearPane(int pane);
    void savePaneAsRtf(int pane);

    std::unique_ptr<OnlineList> online_;
    std::unique_ptr<MessengerBus> bus_;
    std::unique_ptr<ChatCommands> commands_;
    std::unique_ptr<ProductCodeSearch> search_;
    EmoticonMovies* movies_;
    OwnerModality* modality_;
    MessengerHost* host_ = nullptr;
    RichMessagePane* publicPane_;
    RichMessagePane* privatePane_;
    QListView* onlineView_;
    QGroupBox* inputGroup_;
    QLabel* chatTargetLabel_;
    QLabel* fontLabel_;
    QLabel* emoticonLabel_;
    QLineEdit* inputLine_;
    QPushButton* sendButton_;
    QPushButton* sendFileButton_;
    QPushButton* chatLogButton_;
    QCheckBox* topmostBox_;
    QCheckBox* notifyBox_;
    QMenu* paneMenu_;
    QAction* forbidPublicItem_ = nullptr;
    QAction* forbidPrivateItem_ = nullptr;
    QAction* kickItem_ = nullptr;
    QAction* allowPublicItem_ = nullptr;
    QAction* allowPrivateItem_ = nullptr;
    QPointer<EmoticonPicker> picker_;
    // The font chosen with fontLabel_, and whether it is in use (fontLabel_'s tag).
    MessageFont chosenFont_;
    bool fontChosen_ = false;
    bool suspended_ = false;
    BusSender& sender_;
    FileOfferBook fileOffers_;
    FileReceiver* receiver_;
    std::unique_ptr<ChatLogViewer> viewer_;
    // The logged-in user, whose chat logs the panes are written to.
    BusHost& busHost_;
};

} // namespace ordermgr

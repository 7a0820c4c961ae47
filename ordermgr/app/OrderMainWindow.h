// 订单流程管理 (the main window).
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "ordermgr/bus/BusHost.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/messenger/MessengerHost.h"

class QAction;
class QMenu;

namespace grid {
class StringGrid;
}
namespace ui {
class GatedPageControl;
}

namespace ordermgr {

class BusSender;
class ErrorHandler;
class OrderDataModule;
class UserRights;
class MessengerWindow;
class ProcessStepDialog;

// What the main window asks of the start-up and login side (login/). The one assembly fills it;
// an empty entry does nothing.
struct MainWindowServices {
    // "换名登陆": the re-login sequence. It ends the program itself when the login is cancelled,
    // and afterwards shows the new user's start page (startPageNumber, ActivatePageNumber,
    // RefreshActivePage).
    std::function<void()> relogin;
    // "更改密码": the change-password window ChangePasswordDialog.
    std::function<void()> changePassword;
    // "锁定": the lock screen LockScreenDialog.
    std::function<void()> lockScreen;
    // "在线升级……" and an administrator's remote upgrade: StartOnlineUpgrade.
    std::function<void()> startOnlineUpgrade;
    // Releases the messaging registration (Set_dll_handle with no window).
    std::function<void()> releaseMessaging;
    // Ends the application after the exit path has run; quits the event loop when empty.
    std::function<void()> quit;
};

// The main window of the order program: the page control pageControl_ with its eleven pages, the
// page gate, the main menu, the personal settings of the user, and the close and exit sequences.
// The content of each page is its feature's; the shell decides which page opens and who may
// enter which page.
class OrderMainWindow : public QMainWindow, public PageHost, public BusHost, public MessengerHost {
    Q_OBJECT
public:
    static constexpr int DesignedPage = OrderEntryPage;

    // Builds the main window with every page, menu entry and key over the logged-in data module
    // (with the workstation settings). Called by the login once the attempt passed the version gate; the
    // caller owns the window.
    static OrderMainWindow* create(OrderDataModule& data, MainWindowServices services,
                                   QWidget* parent = nullptr);
    ~OrderMainWindow() override;

    // --- PageHost ---

    OrderDataModule& data() const override { return data_; }
    // ApplicationEvents1: the handler of the errors that reach the message loop.
    ErrorHandler& errorHandler() const override { return *errorHandler_; }
    QWidget& hostWindow() const override { return const_cast<OrderMainWindow&>(*this); }
    QWidget* pageSheet(int index) const override;
    bool pageShowEnabled() const override { return pageShowEnabled_; }
    bool relocateToPartsStore() const override { return relocateToPartsStore_; }
    bool simplifiedButtonVisible() const override { return simplifiedButtonVisible_; }
    bool showAmounts() const override { return showAmounts_; }
    bool showPictures() const override { return showPictures_; }
    void setViewSettings(bool showAmounts, bool showPictures) override;
    void setStageListRefresher(std::function<void(int step)> refresher) override {
        stageListRefresher_ = std::move(refresher);
    }
    void refreshStageList(int step) override {
        if (stageListRefresher_)
            stageListRefresher_(step);
    }
    bool refreshTransferLists() override;
    void setSelectedOrderCaption(std::function<QString()> caption) override {
        selectedOrderCaption_ = std::move(caption);
    }

    // --- Start page and page gate ---

    // The page number (index + 1) the user starts on, 0 when the user may open no page; sets
    // startModule_ to -1 when it points at a page the user may not enter.
    int startPageNumber();
    // showStartPage: the start page of the first login, RefreshActivePage, the temp folder. False when
    // the user may open no page: the warning has been shown and the program ends.
    bool showStartPage();
    // While the login checks the password: makes the page that showStartPage will show to a user
    // with these rights, the window staying hidden. Changes nothing else.
    void prepareStartPage(const UserRights& rights);
    // Makes page number - 1 the active page without the gate (a login); 0 leaves no page active.
    void ActivatePageNumber(int pageNumber);
    // The index of the active page, -1 when none is (a user without any page after a re-login).
    int activePageIndex() const;
    // Enables the page show handlers, maximises the window, runs the show handler of the active
    // page and sets the captions.
    void RefreshActivePage();
    void SetCurrentModule(int module) override { currentModule_ = module; }
    // Whether the logged-in user may enter the page (pages 9 and 10 need no right).
    bool mayEnterPage(int index) const;
    // The gate of pageControl_: true lets the change to the page happen.
    bool allowPageChange(int targetIndex);
    // Runs when a page becomes the active one (its OnShow); registered by the pages' features.
    void setPageShowHandler(int index, std::function<void()> handler) override;
    // Makes the page's content (the feature's widgets in its sheet). The program offers a builder
    // for every page and a page is made the first time it becomes the current one or buildPage
    // asks for it: a login makes only the page it shows. A builder runs once.
    void setPageBuilder(int index, std::function<void()> builder);
    void buildPage(int index) override;

    // --- Personal settings (<user>.inf) and the workstation file 重定位.txt ---

    // Runs at every login: also notes the user's row as the login found it, so that a notice of
    // a changed or deleted user is checked against it.
    void LoadPersonalSettings();
    // The two halves of it: the settings of the user's file (also for a login that is still
    // checking the password), and the row of the login.
    void loadPersonalSettingsFile(const QString& user);
    void noteOwnUserRow();
    // False when the file could not be written (reported to the developer's log).
    bool SavePersonalSettings();
    void ReadRelocationFile();

    // --- Messaging ---

    // The messenger window and the bus sender, once the login made them: registers the program's
    // bus receivers (2141, 2142 naming the own user, 2302, 2303) and the messenger menu entries.
    void attachMessenger(MessengerWindow& messenger, BusSender& sender);
    // WM_RESTORE_INSTANCE: a second start asks the running copy to come back.
    void WMRestoreInstance();

    // --- Process steps ---

    // The process-step window, made on first use and owned by this window: it tells this window
    // of each step (WM_WORKFLOW_STEP) and the bus; its hand-over choice lists the processes of
    // the settings.
    ProcessStepDialog& processWindow() override;

    // --- Close and exit ---

    // The close query: the open order editors, then "确认退出？". True when the window may close.
    bool mayClose();
    void closeDown();
    // "退出" and an administrator's remote close: asks the open order editors (a veto keeps the
    // program), then leaves the bus and ends the application without the exit question.
    bool Exit();
    // The order editors (OrderEditorWindow) that close and exit ask with WM_ORDER_EDITOR_QUERY.
    void addOrderEditor(QObject* editor) override;
    // An end that must happen (a cancelled or refused re-login): nothing is asked and nothing can
    // keep the window; it hides and the program's end follows.
    void endWithoutQuestion();

    // --- Re-login ---

    // Before the login window shows for a re-login: each open order editor with unsaved lines and
    // the order tab's unsaved header ask 是 (save), 否 (discard) or 取消. False when the user
    // cancelled or a save failed: the re-login does not happen and nothing changed. A re-login the
    // bus asked for (the own user changed or deleted elsewhere) is said first and cannot be
    // cancelled: what is not saved then is dropped.
    bool mayChangeUser();
    // After a re-login: the order editors and the other windows over this one close, the order
    // tab forgets the previous user's list and header, and the new user's start page shows what
    // the new user may see. Every other page reads its content again when it next shows.
    void startNewUserSession();

    // --- The search window's results ---

    void showFoundCustomers(const SearchCondition& condition) override;
    void showFoundOrders(const SearchRequest& request) override;
    void showFoundOrderLines(const OrderLineQuery& query, const QString& caption) override;

    // --- Menu handlers ---

    void logInAgain();
    void changePassword();
    void showPersonalInfo();
    void clearPictureCache();
    void lockScreen();
    void exitProgram() { Exit(); }
    void openFind();
    void openCatalogueProgram();
    void openCatalogueProgramAndExit();
    void showMessengerWindow();
    void openOwnMemos();
    void upgradeOnline();
    void openHelp();

    // --- BusHost ---

    int currentModule() const override { return currentModule_; }
    QString currentUserId() const override;
    bool hasRight(const QString& module, const QString& right) const override;
    QWidget* mainWindow() const override { return const_cast<OrderMainWindow*>(this); }
    bool ownUserChanged(int code) const override;

    // --- MessengerHost ---

    bool showMessengerSetting() const override { return showMessenger_; }
    void setShowMessengerSetting(bool show) override;
    bool messengerOnTopSetting() const override { return messengerOnTop_; }
    void setMessengerOnTopSetting(bool onTop) override;
    bool reportWindowShowing() const override;
    void showProductReport(int kind, const QString& code) override;
    int fileTransferPort() const override;
    bool closeAfterFileSendSetting() const override { return closeAfterFileSend_; }
    void setCloseAfterFileSendSetting(bool close) override;
    bool verifyUserPassword(const QString& password) override;

    // --- Shell state ---

    // The tabs of the eleven pages.
    ui::GatedPageControl* pageControl() const { return pageControl_; }
    // The page the user starts on next time (an index), -1 for the default page.
    int startModule() const { return startModule_; }
    void setStartModule(int index) { startModule_ = index; }
    // Lets the page show handlers run without the rest of RefreshActivePage.
    void setPageShowEnabled(bool enabled) { pageShowEnabled_ = enabled; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    OrderMainWindow(OrderDataModule& data, MainWindowServices services, QWidget* parent);
    void loadWorkstationSettings();
    void buildPages();
    void buildMenu();
    void runPageShowHandler(int index);
    // Asks every open order editor to save before the program ends; false when one vetoed.
    bool askOrderEditors();
    // Broadcasts BUS_OFFLINE, releases the registration and ends the chat.
    void leaveMessaging();
    void startCatalogueProgram(bool thenExit);
    void endProgram();

    int currentModule_ = 0;
    int startModule_ = -1;
    int clickedPage_ = -1;
    bool pageShowEnabled_ = false;
    bool relocateToPartsStore_ = false;
    // "简化按钮显示" of 重定位.txt: whether the order entry shows its button "简化" (Button45).
    bool simplifiedButtonVisible_ = true;
    bool showPictures_ = true;
    bool showAmounts_ = false;
    bool showMessenger_ = true;
    bool messengerOnTop_ = false;
    bool closeAfterFileSend_ = true;

    // The order-status tab's answer to a workflow step while it is shown (module 4): re-runs the
    // stage list the step concerns. Set by that tab; the process tab's UpdateProcessView calls it.
    std::function<void(int step)> stageListRefresher_;
    // The caption of the selected item of the order list, sent with the close query.
    std::function<QString()> selectedOrderCaption_;

    ui::GatedPageControl* pageControl_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* findAction_ = nullptr; // hidden, reached by Ctrl+F

    OrderDataModule& data_;
    MainWindowServices services_;
    QList<std::function<void()>> pageShowHandlers_;
    QList<std::function<void()>> pageBuilders_;
    QList<QPointer<QObject>> orderEditors_;
    QPointer<MessengerWindow> messenger_;
    BusSender* sender_ = nullptr;
    ProcessStepDialog* processWindow_ = nullptr;
    std::unique_ptr<ErrorHandler> errorHandler_;
    // The user's row as the last login found it.
    QString ownPassword_;
    std::array<QString, 7> ownRights_;
    bool shown_ = false;
    bool exiting_ = false;
    // An end that must happen is under way: a close asks nothing.
    bool endForced_ = false;
    // The next re-login was asked for by the bus (the own user changed or deleted elsewhere).
    bool reloginForced_ = false;
    bool activatingByCode_ = false;
};

} // namespace ordermgr

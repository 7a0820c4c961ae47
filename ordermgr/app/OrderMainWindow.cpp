/*
 * Builds and runs the order program's main window: a tab control with one sheet per entry of the
 * mainpages table, the menus, and the handlers that gate page changes, fill pages lazily, keep
 * personal settings and tie the window to the messenger bus. Pages are built on first need by
 * builders registered per index. They are filled by show handlers only after RefreshActivePage has
 * enabled those handlers, so nothing is read while the window is made. The start page comes from
 * the remembered startModule_ and the user's rights. Closing, exit and a change of user all ask
 * the registered order editors first.
 */
#include "ordermgr/app/OrderMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QMetaObject>
#include <QScreen>
#include <QShowEvent>
#include <stdexcept>
#include <utility>

#include "AppFolder.h"
#include "Boxes.h"
#include "GatedPageControl.h"
#include "Launcher.h"
#include "PictureCache.h"
#include "Statement.h"
#include "WaitCursor.h"
#include "WindowMessages.h"
#include "WindowPlacement.h"
#include "ordermgr/app/ClearFolder.h"
#include "ordermgr/app/MainPages.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/common/ErrorHandler.h"
#include "ordermgr/common/PersonalSettings.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/ClientVersion.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/customers/CustomersPage.h"
#include "ordermgr/login/LockScreenDialog.h"
#include "ordermgr/login/LoginDialog.h"
#include "ordermgr/messenger/MessengerWindow.h"
#include "ordermgr/orderentry/OrderEntryPage.h"
#include "ordermgr/orderentry/OrderHeaderSheet.h"
#include "ordermgr/orderentry/OrderListFilters.h"
#include "ordermgr/orderstatus/OrderStatusPage.h"
#include "ordermgr/piecerate/PieceRatePage.h"
#include "ordermgr/process/ProcessStepDialog.h"
#include "ordermgr/processtab/ProcessTabPage.h"
#include "ordermgr/prodmsg/ProductionMessageDialog.h"
#include "ordermgr/report/ReportWindow.h"
#include "ordermgr/search/FindDialog.h"
#include "ordermgr/search/MemoDialog.h"
#include "ordermgr/search/PersonalInfoDialog.h"
#include "ordermgr/search/SearchQuery.h"
#include "ordermgr/settings/SettingsListStore.h"
#include "ordermgr/store/FinishedStorePage.h"

namespace ordermgr {

namespace {

// The catalogue program's name as given to ui::programPath and ui::startProgram, and as shown in
// the warning when its file is missing.
const QString CatalogueProgram = QStringLiteral("picture");
// The menu entry that starts it.
const QString CatalogueProgramCaption = QStringLiteral("产品目录程序");
// Codes sent with WM_ORDER_EDITOR_QUERY: askOrderEditors sends EditorSaveBeforeExit and treats a
// reply equal to EditorVetoes as a refusal; startNewUserSession sends EditorDiscard and ignores
// the reply.
constexpr qintptr EditorSaveBeforeExit = 32;
constexpr qintptr EditorVetoes = 2;
constexpr qintptr EditorDiscard = 64;

// The picture cache the catalogue program shares, found as the picture routines find it.
QString pictureCachePath() {
    return picturecache::folder();
}

} // namespace

// Two-step creation: the constructor builds the pages and menus, then the workstation settings are
// read on the finished object. The window comes back unshown, and its first showEvent picks the
// start page.
OrderMainWindow* OrderMainWindow::create(OrderDataModule& data, MainWindowServices services,
                                         QWidget* parent) {
    auto* form = new OrderMainWindow(data, std::move(services), parent);
    form->loadWorkstationSettings();
    return form;
}

// data is held by reference, and the error handler is given its address. The restore-instance
// message handler brings this window forward and always answers 0.
OrderMainWindow::OrderMainWindow(OrderDataModule& data, MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), data_(data), services_(std::move(services)),
      errorHandler_(std::make_unique<ErrorHandler>(&data)) {
    setObjectName("Form1");
    setWindowTitle(QStringLiteral("订单流程管理"));
    buildPages();
    buildMenu();
    ui::setMessageHandler(this, ui::WM_RESTORE_INSTANCE, [this](qintptr, const QVariant&) {
        WMRestoreInstance();
        return qintptr(0);
    });
}

OrderMainWindow::~OrderMainWindow() = default;

// Adds one empty sheet per table entry, in table order, so a tab index equals the table index and
// the page number minus one. DesignedPage is made current before the change handler and
// currentChanged are connected, so this first selection is neither gated nor built.
void OrderMainWindow::buildPages() {
    pageControl_ = new ui::GatedPageControl(this);
    pageControl_->setObjectName("PageControl1");
    for (const mainpages::Page& page : mainpages::pages()) {
        // The pages' features fill them; until then each is an empty sheet.
        auto* sheet = new QWidget(pageControl_);
        sheet->setObjectName(page.sheet);
        pageControl_->addTab(sheet, page.caption);
    }
    pageControl_->setCurrentIndex(DesignedPage);
    setCentralWidget(pageControl_);
    pageShowHandlers_.resize(PageCount);
    pageBuilders_.resize(PageCount);

    // Every tab change passes allowPageChange first. After the change the page is built, and its
    // show handler runs unless ActivatePageNumber is switching pages itself, in which case the
    // caller runs it through RefreshActivePage.
    pageControl_->setChangingHandler([this](int target) { return allowPageChange(target); });
    connect(pageControl_, &QTabWidget::currentChanged, this, [this](int index) {
        buildPage(index);
        if (!activatingByCode_)
            runPageShowHandler(index);
    });
}

void OrderMainWindow::buildMenu() {
    // Adds an action with an object name, caption, optional shortcut and a member slot; the action
    // is returned for later use.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             void (OrderMainWindow::*handler)(), const QKeySequence& keys = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    fileMenu_ = menuBar()->addMenu(QStringLiteral("文件"));
    item(fileMenu_, "N8", QStringLiteral("换名登陆"), &OrderMainWindow::logInAgain);
    item(fileMenu_, "N42", QStringLiteral("更改密码"), &OrderMainWindow::changePassword);
    item(fileMenu_, "N54", QStringLiteral("个人信息"), &OrderMainWindow::showPersonalInfo);
    item(fileMenu_, "N14", QStringLiteral("清空图片缓存"), &OrderMainWindow::clearPictureCache);
    item(fileMenu_, "N16", QStringLiteral("锁定"), &OrderMainWindow::lockScreen,
         QKeySequence(QStringLiteral("Ctrl+L")));
    item(fileMenu_, "N2", QStringLiteral("退出"), &OrderMainWindow::exitProgram);
    // Hidden from the menu and reached by its key: the window alone holds it (the key of a
    // hidden action would not work).
    findAction_ = new QAction(QStringLiteral("查找"), this);
    findAction_->setObjectName("N45");
    findAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(findAction_, &QAction::triggered, this, &OrderMainWindow::openFind);
    addAction(findAction_);

    QMenu* program = menuBar()->addMenu(QStringLiteral("程序"));
    item(program, "N4", CatalogueProgramCaption, &OrderMainWindow::openCatalogueProgram);
    item(program, "N40", QStringLiteral("启动并关闭"), &OrderMainWindow::openCatalogueProgramAndExit);

    QMenu* messaging = menuBar()->addMenu(QStringLiteral("通讯"));
    item(messaging, "N39", QStringLiteral("显示通讯窗口"), &OrderMainWindow::showMessengerWindow,
         QKeySequence(Qt::Key_F2));
    item(messaging, "N50", QStringLiteral("备忘录"), &OrderMainWindow::openOwnMemos);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
    item(help, "N6", QStringLiteral("在线升级……"), &OrderMainWindow::upgradeOnline);
    item(help, "N7", QStringLiteral("帮助"), &OrderMainWindow::openHelp, QKeySequence(Qt::Key_F1));
}

void OrderMainWindow::loadWorkstationSettings() {
    // Dates are written "yyyy-mm-dd" by the display format helpers everywhere, whatever the
    // desktop's regional settings say.
    ReadRelocationFile();
}

// --- Start page and page gate ---

int OrderMainWindow::startPageNumber() {
    // Also updates startModule_: a remembered page the user may no longer enter is set to -1 here,
    // and the window keeps that.
    return mainpages::startPageNumber(data_.rights(), startModule_);
}

// Runs once, on the first show the program causes. A start of 0 means no page may be entered: the
// user is warned, and false tells showEvent to end the program. Otherwise the page shown at once
// is the start page, or DesignedPage's number for a start outside 1..9 (10 becomes 2), and it is
// then filled.
bool OrderMainWindow::showStartPage() {
    shown_ = true;
    const int start = startPageNumber();
    if (start == 0) {
        ui::warning(QStringLiteral("您的帐号没有开通，请联系管理员。"), {}, this);
        return false;
    }
    ActivatePageNumber(mainpages::firstShownPageNumber(start));
    RefreshActivePage();
    const QString cache = pictureCachePath();
    // A failure to create the picture cache folder is passed to ErrorHandler::guard as an
    // exception; the start still goes on and returns true.
    if (!QDir().mkpath(cache))
        ErrorHandler::guard([&] {
            throw std::runtime_error(("I/O error: cannot create the folder " + cache).toStdString());
        });
    return true;
}

// Works on a copy of startModule_, so nothing remembered changes here. It only builds the page
// that will show first, ahead of time, and does nothing when the rights allow no page.
void OrderMainWindow::prepareStartPage(const UserRights& rights) {
    // The remembered page stays as it is: showStartPage decides again with the granted rights.
    int startModule = startModule_;
    const int start = mainpages::startPageNumber(rights, startModule);
    if (start != 0)
        buildPage(mainpages::firstShownPageNumber(start) - 1);
    ensurePolished();
    // Sized as it will show and laid out while the password is compared, so that showing it
    // only paints. A window that never shows is thrown away unshown.
    ui::maximise(this);
    if (QLayout* frame = layout())
        frame->activate();
}

// pageNumber is index + 1; 0 or a number past the last tab disables and hides the tabs.
// activatingByCode_ keeps the currentChanged handler from running the show handler, which the
// caller runs itself through RefreshActivePage.
void OrderMainWindow::ActivatePageNumber(int pageNumber) {
    const int index = pageNumber - 1;
    if (index < 0 || index >= pageControl_->count()) {
        // No page is active: the user may open none, nor read what a page shows.
        pageControl_->setEnabled(false);
        pageControl_->hide();
        return;
    }
    pageControl_->setEnabled(true);
    pageControl_->show();
    activatingByCode_ = true;
    pageControl_->setCurrentIndex(index);
    activatingByCode_ = false;
    // The page may have been the current one already, unmade.
    buildPage(index);
}

// -1 while the tabs are disabled, so runPageShowHandler and openFind treat the window as having no
// page.
int OrderMainWindow::activePageIndex() const {
    return pageControl_->isEnabled() ? pageControl_->currentIndex() : -1;
}

// From here on show handlers may run, and the first call fills the active page. The title joins
// the client version and the company name from the settings.
void OrderMainWindow::RefreshActivePage() {
    pageShowEnabled_ = true;
    ui::maximise(this);
    runPageShowHandler(activePageIndex());
    const QString company = data_.settings().CompanyName;
    setWindowTitle(QStringLiteral("订单流程管理") + ClientVersionText() + QStringLiteral("－") + company);
    ui::setApplicationTitle(QStringLiteral("订单流程管理－") + company);
}

bool OrderMainWindow::mayEnterPage(int index) const {
    return mainpages::mayEnter(data_.rights(), index);
}

// clickedPage_ holds the target even when the change is refused. Only an allowed target becomes
// the remembered start page, so a refusal leaves both the current page and startModule_ as they
// were.
bool OrderMainWindow::allowPageChange(int targetIndex) {
    // The page asked for, whether by a click on its tab or by the keyboard.
    clickedPage_ = targetIndex;
    if (mayEnterPage(targetIndex)) {
        startModule_ = targetIndex;
        return true;
    }
    ui::warning(QStringLiteral("您不能查看此页面。"), QStringLiteral("权限不足"), this);
    return false;
}

// An index outside the vectors is ignored; buildPages sized them to PageCount.
void OrderMainWindow::setPageShowHandler(int index, std::function<void()> handler) {
    if (index >= 0 && index < pageShowHandlers_.size())
        pageShowHandlers_[index] = std::move(handler);
}

void OrderMainWindow::setPageBuilder(int index, std::function<void()> builder) {
    if (index >= 0 && index < pageBuilders_.size())
        pageBuilders_[index] = std::move(builder);
}

// Called from the tab change, ActivatePageNumber, prepareStartPage and runPageShowHandler.
// Whichever comes first builds the page, and the others return at the empty slot.
void OrderMainWindow::buildPage(int index) {
    if (index < 0 || index >= pageBuilders_.size() || !pageBuilders_.at(index))
        return;
    // Taken out first: a builder may build the pages it depends on, never itself again.
    const std::function<void()> builder = std::exchange(pageBuilders_[index], nullptr);
    builder();
    // Widgets put into a sheet already on the screen would otherwise appear only after the next
    // pass of the event loop.
    QWidget* sheet = pageControl_->widget(index);
    // Children that were explicitly hidden or shown carry WA_WState_ExplicitShowHide and are left
    // as they are; top-level windows among the children are skipped too.
    if (sheet && sheet->isVisible())
        for (QWidget* content : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!content->isWindow() && !content->testAttribute(Qt::WA_WState_ExplicitShowHide))
                content->show();
}

void OrderMainWindow::runPageShowHandler(int index) {
    // Pages are not filled while the window is made, nor for a user who may not enter them.
    if (!pageShowEnabled_ || index < 0 || index >= pageShowHandlers_.size() || !mayEnterPage(index))
        return;
    // Built first so that the handler finds the page's widgets.
    buildPage(index);
    const int module = mainpages::pages().at(index).module;
    if (module != 0)
        SetCurrentModule(module);
    if (const std::function<void()> handler = pageShowHandlers_.at(index))
        handler();
}

// --- Personal settings ---

void OrderMainWindow::LoadPersonalSettings() {
    // The settings file is chosen by the current user's id. The user's stored password and rights
    // are then noted as the reference for ownUserChanged.
    loadPersonalSettingsFile(data_.CurrentUserId());
    noteOwnUserRow();
}

void OrderMainWindow::noteOwnUserRow() {
    const UserTable::Row& row = data_.currentUserRow();
    ownPassword_ = row.storedPassword;
    ownRights_ = row.rights.lists();
}

// StartModule is seeded with the window's current value before load; the other fields start from
// PersonalSettings' own values and the file.
void OrderMainWindow::loadPersonalSettingsFile(const QString& user) {
    PersonalSettings settings;
    settings.StartModule = startModule_;
    settings.load(PersonalSettings::filePath(user));
    startModule_ = settings.StartModule;
    showPictures_ = settings.ShowPictures;
    showAmounts_ = settings.ShowAmounts;
    showMessenger_ = settings.ShowMessenger;
    messengerOnTop_ = settings.MessengerOnTop;
    closeAfterFileSend_ = settings.CloseAfterFileSend;
}

// Every setter of a personal option calls this at once. A failure is only logged, and false is
// returned to the caller.
bool OrderMainWindow::SavePersonalSettings() {
    PersonalSettings settings;
    settings.StartModule = startModule_;
    settings.ShowPictures = showPictures_;
    settings.ShowAmounts = showAmounts_;
    settings.ShowMessenger = showMessenger_;
    settings.MessengerOnTop = messengerOnTop_;
    settings.CloseAfterFileSend = closeAfterFileSend_;
    QString error;
    if (settings.save(PersonalSettings::filePath(data_.CurrentUserId()), &error))
        return true;
    qWarning("The personal settings were not saved: %s", qUtf8Printable(error));
    return false;
}

// Workstation options read from loadWorkstationSettings, not per user, so a change of user keeps
// them.
void OrderMainWindow::ReadRelocationFile() {
    const RelocationSettings settings = RelocationSettings::read();
    relocateToPartsStore_ = settings.RelocateToPartsStore;
    simplifiedButtonVisible_ = settings.SimplifiedButtonVisible;
}

// --- Messaging ---

void OrderMainWindow::attachMessenger(MessengerWindow& messenger, BusSender& sender) {
    // A user change or deletion marks the re-login as forced before asking for it, so
    // mayChangeUser will not let the user cancel. A remote close goes through Exit, where an order
    // editor may still refuse.
    messenger_ = &messenger;
    sender_ = &sender;
    messenger.attachHost(*this, data_.IBTransaction3);
    BusDispatcher& dispatcher = messenger.bus().dispatcher();
    // The own user's row changed or went on another workstation: the login must happen again.
    const auto relogin = [this](const BusEvent&) {
        reloginForced_ = true;
        logInAgain();
    };
    dispatcher.registerReceiver(BUS_USER_CHANGED, BusDispatcher::ProgramModule, relogin);
    dispatcher.registerReceiver(BUS_USER_DELETED, BusDispatcher::ProgramModule, relogin);
    dispatcher.registerReceiver(BUS_REMOTE_CLOSE, BusDispatcher::ProgramModule,
                                [this](const BusEvent&) { Exit(); });
    dispatcher.registerReceiver(BUS_REMOTE_UPGRADE, BusDispatcher::ProgramModule, [this](const BusEvent&) {
        // Signed by an administrator, yet the user at this desk decides when the program goes.
        if (ui::askYesNo(QStringLiteral("管理员要求升级本程序，现在升级吗？"), QStringLiteral("在线升级"),
                         ui::Icon::Question, this) &&
            services_.startOnlineUpgrade)
            services_.startOnlineUpgrade();
    });
}

// True when the row is gone or cannot be read, or when the stored password or rights differ from
// those noted at login. For BUS_USER_DELETED an existing row means the user was not deleted:
// false.
bool OrderMainWindow::ownUserChanged(int code) const {
    try {
        db::Statement statement(data_.IBTransaction3);
        const std::optional<UserTable::Row> row = UserTable(statement).find(data_.CurrentUserId());
        if (!row)
            return true;
        if (code == BUS_USER_DELETED)
            return false;
        return row->storedPassword != ownPassword_ || row->rights.lists() != ownRights_;
    } catch (const db::Error& error) {
        // Without the row the rights cannot be confirmed: the user logs in again.
        qWarning("The user's row could not be read: %s", qUtf8Printable(error.message()));
        return true;
    }
}

// This setter and the two that follow write the whole personal settings file at once.
void OrderMainWindow::setShowMessengerSetting(bool show) {
    showMessenger_ = show;
    SavePersonalSettings();
}

void OrderMainWindow::setMessengerOnTopSetting(bool onTop) {
    messengerOnTop_ = onTop;
    SavePersonalSettings();
}

int OrderMainWindow::fileTransferPort() const {
    return data_.settings().TcpFilePort;
}

void OrderMainWindow::setCloseAfterFileSendSetting(bool close) {
    closeAfterFileSend_ = close;
    SavePersonalSettings();
}

// Checked against the database, not against the noted ownPassword_.
bool OrderMainWindow::verifyUserPassword(const QString& password) {
    return UserTable(data_.IBTransaction3).verifyPassword(data_.CurrentUserId(), password);
}

// Looks through every top-level window, whoever owns it, for a visible ReportWindow.
bool OrderMainWindow::reportWindowShowing() const {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<ReportWindow*>(window) && window->isVisible())
            return true;
    return false;
}

void OrderMainWindow::showProductReport(int kind, const QString& code) {
    ShowReport(data_, kind, code, false, {}, this);
}

QString OrderMainWindow::currentUserId() const {
    return data_.CurrentUserId();
}

bool OrderMainWindow::hasRight(const QString& module, const QString& right) const {
    return data_.HasRight(module, right);
}

// Clears only the minimised bit, so a maximised window comes back maximised.
void OrderMainWindow::WMRestoreInstance() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // The second copy cannot bring another program's window forward on every desktop; the
    // running copy does it itself.
    raise();
    activateWindow();
}

// The offline broadcast goes out before messaging is released, while the sender can still send.
void OrderMainWindow::leaveMessaging() {
    if (sender_)
        sender_->broadcast(BUS_OFFLINE);
    if (services_.releaseMessaging)
        services_.releaseMessaging();
}

// Null for an index outside the tabs or before buildPages has made the control.
QWidget* OrderMainWindow::pageSheet(int index) const {
    return pageControl_ && index >= 0 && index < pageControl_->count() ? pageControl_->widget(index)
                                                                       : nullptr;
}

void OrderMainWindow::setViewSettings(bool showAmounts, bool showPictures) {
    showAmounts_ = showAmounts;
    showPictures_ = showPictures;
    SavePersonalSettings();
}

// --- Close and exit ---

void OrderMainWindow::addOrderEditor(QObject* editor) {
    // Editors that have been destroyed (now null pointers) are dropped first; each editor is
    // listed once.
    orderEditors_.removeAll(nullptr);
    if (editor && !orderEditors_.contains(editor))
        orderEditors_.append(editor);
}

// true when module 4 or 5 is current; the page found for that module is refreshed when it exists.
bool OrderMainWindow::refreshTransferLists() {
    // The page classes, not the page indexes of the same names.
    if (currentModule_ == 4) {
        if (ordermgr::OrderStatusPage* status = tabPageOf<ordermgr::OrderStatusPage>(*this))
            status->RefreshTransferListsIfShown();
        return true;
    }
    if (currentModule_ == 5) {
        if (ProcessTabPage* processes = tabPageOf<ProcessTabPage>(*this))
            processes->TransferListChanged(isActiveWindow());
        return true;
    }
    return false;
}

// --- The search window's results ---

void OrderMainWindow::showFoundCustomers(const SearchCondition& condition) {
    // The page classes, not the page indexes of the same names.
    if (ordermgr::CustomersPage* page = tabPageOf<ordermgr::CustomersPage>(*this))
        page->showSearch(condition);
}

void OrderMainWindow::showFoundOrders(const SearchRequest& request) {
    if (ordermgr::OrderEntryPage* page = tabPageOf<ordermgr::OrderEntryPage>(*this))
        page->sheet().FillOrderList(orderSearch(request));
}

void OrderMainWindow::showFoundOrderLines(const OrderLineQuery& query, const QString& caption) {
    if (ordermgr::OrderEntryPage* page = tabPageOf<ordermgr::OrderEntryPage>(*this))
        page->ShowOrderEditorDocked(query, caption);
}

// The order caption comes from the callback when one is set, else it is empty. Each live editor
// gets the query in turn. The first one that answers EditorVetoes ends the walk with false, and
// later editors are not asked.
bool OrderMainWindow::askOrderEditors() {
    const QString order = selectedOrderCaption_ ? selectedOrderCaption_() : QString();
    orderEditors_.removeAll(nullptr);
    for (const QPointer<QObject>& editor : std::as_const(orderEditors_)) {
        if (editor &&
            ui::sendMessage(editor, ui::WM_ORDER_EDITOR_QUERY, EditorSaveBeforeExit, order) == EditorVetoes)
            return false;
    }
    return true;
}

// The inner block ends the wait cursor before any question box shows. Refusal by an editor ends
// the close without asking the user to confirm.
bool OrderMainWindow::mayClose() {
    ui::beep();
    bool vetoed = false;
    {
        ui::WaitCursor hourglass;
        vetoed = !askOrderEditors();
    }
    if (vetoed)
        return false;
    return ui::askYesNo(QStringLiteral("确认退出？"), QStringLiteral("询问"), ui::Icon::Question, this);
}

// Runs only after mayClose. Settings are saved while the current user id is still valid, then the
// program goes offline and the chat is saved.
void OrderMainWindow::closeDown() {
    SavePersonalSettings();
    leaveMessaging();
    // The chat panes go to the user's chat logs.
    if (messenger_)
        messenger_->SaveAndClearChat();
}

// Exit without the confirmation box, and a repeated call returns true at once. Unlike closeDown it
// closes the picture database and does not save personal settings. exiting_ makes closeEvent
// accept without asking.
bool OrderMainWindow::Exit() {
    if (exiting_)
        return true;
    // An editor with unsaved lines may still refuse; otherwise nothing is asked.
    if (!askOrderEditors())
        return false;
    exiting_ = true;
    if (messenger_)
        messenger_->SaveAndClearChat();
    if (sender_)
        sender_->broadcast(BUS_OFFLINE);
    data_.ClosePictureDatabase(0);
    if (services_.releaseMessaging)
        services_.releaseMessaging();
    endProgram();
    return true;
}

// Hides without asking; endForced_ makes any later close event accept at once.
void OrderMainWindow::endWithoutQuestion() {
    endForced_ = true;
    hide();
}

// Checks in order: the order editors, unbooked rows on the piece-rate and finished-goods pages,
// the order header and the customer form. When forced, the question about unbooked rows is
// skipped, and no veto, Cancel or failed save stops the change; the editors and the two save
// questions are still asked.
bool OrderMainWindow::mayChangeUser() {
    // A re-login the office asked for (the user was changed or deleted elsewhere) cannot be
    // cancelled: what is not saved now is dropped.
    // The bus receiver has said why.
    const bool forced = std::exchange(reloginForced_, false);
    if (!askOrderEditors() && !forced)
        return false;
    // Rows typed into 计件工资 or 成品仓 and not booked are the leaving user's: they go with him.
    QStringList unbooked;
    if (const auto* wages = tabPageOf<ordermgr::PieceRatePage>(*this); wages && wages->hasUnbookedRows())
        unbooked << QStringLiteral("计件工资");
    if (const auto* store = tabPageOf<ordermgr::FinishedStorePage>(*this); store && store->hasUnbookedRows())
        unbooked << QStringLiteral("成品仓");
    if (!unbooked.isEmpty() && !forced &&
        !ui::askYesNo(QStringLiteral("%1的录入表中有尚未录入的行，换名登陆后将被清除。是否继续换名登陆？")
                          .arg(unbooked.join(QStringLiteral("、"))),
                      QStringLiteral("更改"), ui::Icon::Warning, this))
        return false;
    ordermgr::OrderEntryPage* entry = tabPageOf<ordermgr::OrderEntryPage>(*this);
    // Asked only when the order header has unsaved changes. Yes saves it with save(false), and a
    // failed save stops the change unless it is forced.
    if (entry && entry->sheet().saveEnabled()) {
        OrderHeaderSheet& header = entry->sheet();
        // The trimmed text at cell (1, 0) names the order in the question; when it is empty the
        // plain word is used.
        const QString order = header.cell(1, 0).trimmed();
        switch (ui::question((order.isEmpty() ? QStringLiteral("订单") : QStringLiteral("订单 ") + order) +
                                 QStringLiteral(" 的表头已更改，是否保存？"),
                             QStringLiteral("更改"), ui::Buttons::YesNoCancel, ui::Icon::Warning, this)) {
        case ui::Button::Yes:
            if (!header.save(false) && !forced)
                return false;
            break;
        case ui::Button::No:
            break;
        default:
            if (!forced)
                return false;
        }
    }
    ordermgr::CustomersPage* customers = tabPageOf<ordermgr::CustomersPage>(*this);
    // No customers page, or no unsaved typing there: the change may go on.
    if (!customers || !customers->hasUnsavedTyping())
        return true;
    const QString customer = customers->shownCustomer();
    switch (ui::question((customer.isEmpty() ? QStringLiteral("客户") : QStringLiteral("客户 ") + customer) +
                             QStringLiteral(" 的资料已更改，是否保存？"),
                         QStringLiteral("更改"), ui::Buttons::YesNoCancel, ui::Icon::Warning, this)) {
    case ui::Button::Yes:
        return customers->saveForUserChange() || forced;
    case ui::Button::No:
        return true;
    default:
        return forced;
    }
}

// Clean-up after a login as another user. Editors are told to discard, windows are closed, and the
// pages forget the previous user. The start page is then chosen anew with the new rights; with
// start 0 the current module is reset before ActivatePageNumber hides the tabs.
void OrderMainWindow::startNewUserSession() {
    // The editors have been asked: whatever they still hold unsaved is dropped, and none may keep
    // the previous user's rights.
    orderEditors_.removeAll(nullptr);
    for (const QPointer<QObject>& editor : std::as_const(orderEditors_))
        if (editor)
            ui::sendMessage(editor, ui::WM_ORDER_EDITOR_QUERY, EditorDiscard, QVariant());
    // Whatever else the previous user had open (a search, a memo, a report, the piece-rate report,
    // which has no parent): only this window, the messenger and the login window stay.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window != messenger_.data() &&
            !(messenger_ && messenger_->isAncestorOf(window)) && !qobject_cast<LoginDialog*>(window))
            window->close();
    }
    // Windows owned by this one are looked through as well: a lock screen is ended rather than
    // closed, and any other visible owned window except the messenger is closed.
    for (QWidget* window : findChildren<QWidget*>()) {
        // The lock screen was the previous user's: the login just passed opens the program.
        if (auto* lock = qobject_cast<LockScreenDialog*>(window)) {
            lock->endForNewUser();
            continue;
        }
        if (window->isWindow() && window->isVisible() && window != messenger_.data())
            window->close();
    }
    if (ordermgr::OrderEntryPage* entry = tabPageOf<ordermgr::OrderEntryPage>(*this))
        entry->sheet().forgetUser();
    if (ordermgr::CustomersPage* customers = tabPageOf<ordermgr::CustomersPage>(*this))
        customers->forgetUser();
    // The wages and the finished goods listed, and rows typed there and not booked.
    if (ordermgr::PieceRatePage* wages = tabPageOf<ordermgr::PieceRatePage>(*this))
        wages->forgetUser();
    if (ordermgr::FinishedStorePage* store = tabPageOf<ordermgr::FinishedStorePage>(*this))
        store->forgetUser();
    const int start = startPageNumber();
    if (start == 0)
        SetCurrentModule(0);
    ActivatePageNumber(start);
    RefreshActivePage();
    if (start == 0)
        ui::warning(QStringLiteral("您的帐号没有开通，请联系管理员。"), {}, this);
}

// exiting_ is set before hide, so a close event arriving meanwhile is accepted. services_.quit,
// when set, takes the place of quitting the application.
void OrderMainWindow::endProgram() {
    exiting_ = true;
    hide();
    if (services_.quit)
        services_.quit();
    else
        // Queued, so that it holds also when the message loop has not started yet.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// A close asked for from outside the program's own exit paths is confirmed by mayClose, then
// followed by closeDown and endProgram. When exiting_ or endForced_ is set, an exit is already
// running and nothing is asked.
void OrderMainWindow::closeEvent(QCloseEvent* event) {
    if (exiting_ || endForced_) {
        event->accept();
        return;
    }
    if (!mayClose()) {
        event->ignore();
        return;
    }
    closeDown();
    event->accept();
    endProgram();
}

// Shows from the window system (spontaneous) and every show after the first skip this; shown_ is
// set inside showStartPage.
void OrderMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_ || event->spontaneous())
        return;
    if (!showStartPage())
        endProgram();
}

// --- Menu handlers ---

void OrderMainWindow::logInAgain() {
    if (services_.relogin)
        services_.relogin();
}

void OrderMainWindow::changePassword() {
    if (services_.changePassword)
        services_.changePassword();
}

void OrderMainWindow::showPersonalInfo() {
    PersonalInfoDialog::open(*this);
}

// The user is asked first; the wait cursor lasts until ClearFolder returns, and its result is not
// shown.
void OrderMainWindow::clearPictureCache() {
    if (!ui::askYesNo(
            QStringLiteral("图片缓存能有效的提高程序显示图片的速度，在显示图片时如果按住CTRL键可强制程序"
                           "从服务器读取图片，真的要清空图片缓存吗？"),
            QStringLiteral("清空缓存"), ui::Icon::Question, this))
        return;
    ui::WaitCursor hourglass;
    ClearFolder(pictureCachePath());
}

void OrderMainWindow::lockScreen() {
    // While locked, no message brings the messenger up.
    if (messenger_)
        messenger_->SetChatSuspended(true);
    // Chat is resumed as soon as the lockScreen service returns.
    if (services_.lockScreen)
        services_.lockScreen();
    if (messenger_)
        messenger_->SetChatSuspended(false);
}

void OrderMainWindow::openFind() {
    // The customer search and the order search belong to their pages; elsewhere the key does
    // nothing.
    if ((currentModule_ == 1 || currentModule_ == 2) && activePageIndex() == currentModule_ - 1 &&
        mayEnterPage(currentModule_ - 1))
        FindDialog::open(*this, currentModule_);
}

// The file is checked first, so a missing program gives a warning. With thenExit the program then
// exits, unless an order editor refuses.
void OrderMainWindow::startCatalogueProgram(bool thenExit) {
    const QFileInfo program(ui::programPath(CatalogueProgram));
    if (!program.exists()) {
        ui::warning(CatalogueProgram + QStringLiteral("模块不存在。"), {}, this);
        return;
    }
    ui::startProgram(CatalogueProgram);
    if (thenExit)
        Exit();
}

void OrderMainWindow::openCatalogueProgram() {
    startCatalogueProgram(false);
}

void OrderMainWindow::openCatalogueProgramAndExit() {
    startCatalogueProgram(true);
}

// When the messenger already has the focus, the focus goes back to the main window. Otherwise the
// messenger is shown, brought out of minimised state and raised.
void OrderMainWindow::showMessengerWindow() {
    if (!messenger_)
        return;
    if (messenger_->isActiveWindow()) {
        raise();
        activateWindow();
        return;
    }
    messenger_->show();
    if (messenger_->isMinimized())
        messenger_->setWindowState(messenger_->windowState() & ~Qt::WindowMinimized);
    messenger_->raise();
    messenger_->activateWindow();
}

// The memo key is "$#" followed by the user id, in the customer-memo kind.
void OrderMainWindow::openOwnMemos() {
    MemoDialog::open(*this, data_.CurrentUserId() + QStringLiteral("的备忘录"), MemoDialog::CustomerMemos,
                     QStringLiteral("$#") + data_.CurrentUserId());
}

void OrderMainWindow::upgradeOnline() {
    if (services_.startOnlineUpgrade)
        services_.startOnlineUpgrade();
}

// The help file is looked up through AppFolder; a missing file gives a warning instead of an
// attempt to open it.
void OrderMainWindow::openHelp() {
    const QString help = AppFolder::findFile(QStringLiteral("ordermgrhelp.chm"));
    if (!QFileInfo(help).isFile()) {
        ui::warning(QStringLiteral("帮助文件ordermgrhelp.chm不存在。"), {}, this);
        return;
    }
    ui::openFile(help);
}

// Created once, as a child of this window, and the process names are loaded only then. The bus
// sender and main window are set on every call, so a sender attached later still reaches the
// dialog.
ProcessStepDialog& OrderMainWindow::processWindow() {
    if (!processWindow_) {
        processWindow_ = new ProcessStepDialog(data_, this);
        // Reads the dialog's current order, process and product at the moment it runs, not when it
        // is set.
        processWindow_->openMessages = [this] {
            ProductionMessageDialog::open(*this, QStringLiteral("当前工序：") + processWindow_->processName(),
                                          processWindow_->orderId(), processWindow_->processName(),
                                          processWindow_->productId());
        };
        processWindow_->setProcessNames(SettingsListStore(data_.IBTransaction3).processes());
    }
    processWindow_->setBus(sender_);
    processWindow_->setMainWindow(this);
    return *processWindow_;
}

} // namespace ordermgr

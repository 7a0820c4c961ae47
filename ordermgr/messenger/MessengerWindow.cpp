/*
 * Implements the chat window: a public and a private message pane, the list of online users, and
 * an input group with font, emoticon, send, file and chat-log controls. Bus traffic is handled by
 * MessengerBus and ChatCommands, which call back into this window to show messages and boxes; file
 * offers leave through sender_ with ids kept in fileOffers_, and accepted incoming files are taken
 * by the FileReceiver. attachHost must be called to reach the main window's settings, password
 * check and product search; until then host_ is null and the file port, close-after-send and
 * topmost settings fall back to defaults, while the chat log stays closed.
 */
#include "ordermgr/messenger/MessengerWindow.h"

#include "AppFolder.h"
#include "Boxes.h"
#include "InputTextDialog.h"
#include "LanpostSettings.h"
#include "Launcher.h"
#include "RtfDocument.h"
#include "WaitCursor.h"
#include "WindowMessages.h"
#include "WorkstationSettings.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusHost.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/bus/OnlineList.h"
#include "ordermgr/messenger/ChatCommands.h"
#include "ordermgr/messenger/ChatLog.h"
#include "ordermgr/messenger/ChatLogViewer.h"
#include "ordermgr/messenger/ChatText.h"
#include "ordermgr/messenger/EmoticonMovies.h"
#include "ordermgr/messenger/EmoticonPicker.h"
#include "ordermgr/messenger/FileReceiver.h"
#include "ordermgr/messenger/MessengerHost.h"
#include "ordermgr/messenger/OwnerModality.h"
#include "ordermgr/messenger/ProductCodeSearch.h"
#include "ordermgr/messenger/RichMessagePane.h"
#include "ordermgr/messenger/SendFileWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ordermgr {

namespace {

// The input line refuses characters past this count.
constexpr int MaxInputLength = 900;
// The lParam value WMMessengerEvent ignores; every other value lets wParam be read as an emoticon
// number.
constexpr int FileReceivedEvent = 8001;
// The picker opens this far above the group of the input line.
constexpr int PickerLift = 236;

// The stamp that opens every file-transfer line written to the private pane.
QString DateTimeText() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The name of a path of either system: what follows its last "/" or "\".
QString FileNameOfPath(const QString& path) {
    // Both searches give -1 when the separator is absent, so a bare name is returned whole;
    // "D:\docs/plan.xls" has its last separator at index 7 and gives "plan.xls".
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

// The save dialog's filter for a received file: its own kind first, so that the name keeps its
// extension (a filter of "*.*" would make the dialog put "*" in its place), then every file.
QString ReceivedFileFilter(const QString& name) {
    // For "report.pdf" this gives "PDF文件|*.pdf|全部文件|*"; a suffix holding "*" or "|" would break
    // the filter's own syntax and so falls back to every file.
    const QString suffix = QFileInfo(name).suffix();
    const QString everything = QStringLiteral("全部文件|*");
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('|')))
        return everything;
    return suffix.toUpper() + QStringLiteral("文件|*.") + suffix + QLatin1Char('|') + everything;
}

} // namespace

// online_ is made in the initialiser list so that MessengerBus, and then ChatCommands, which takes
// the bus, can be built on it in the body; receiver_ is a child of the window and lives as long as
// it.
MessengerWindow::MessengerWindow(BusHost& host, BusSender& sender, AdminAuthenticator& authenticator,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), online_(std::make_unique<OnlineList>()), sender_(sender),
      receiver_(new FileReceiver(this)), busHost_(host) {
    setObjectName(QStringLiteral("TForm12"));
    setWindowTitle(QStringLiteral("通讯"));
    bus_ = std::make_unique<MessengerBus>(host, *this, *online_, sender, authenticator);
    commands_ = std::make_unique<ChatCommands>(host, *this, *bus_, *online_, sender);
    movies_ = new EmoticonMovies(this);
    modality_ = new OwnerModality(this);

    // Both panes draw their emoticons from the one movies_ object, so updateAnimations starts and
    // stops them together.
    publicPane_ = new RichMessagePane(*movies_, this);
    publicPane_->setObjectName(QStringLiteral("RichEdit1"));
    publicPane_->setToolTip(QStringLiteral("公共会议消息显示"));
    privatePane_ = new RichMessagePane(*movies_, this);
    privatePane_->setObjectName(QStringLiteral("RichEdit2"));
    privatePane_->setToolTip(QStringLiteral("部门和私人消息显示"));
    onlineView_ = new QListView(this);
    onlineView_->setObjectName(QStringLiteral("ListBox1"));
    onlineView_->setToolTip(QStringLiteral("在线员工"));
    onlineView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row 0 of the list is never treated as a single user: sendFile and the administrator items
    // only take rows 1 to count - 1.
    onlineView_->setModel(online_.get());

    inputGroup_ = new QGroupBox(this);
    inputGroup_->setObjectName(QStringLiteral("GroupBox1"));
    chatTargetLabel_ = new QLabel(inputGroup_);
    chatTargetLabel_->setObjectName(QStringLiteral("Label1"));
    fontLabel_ = new QLabel(QStringLiteral("字体和颜色"), inputGroup_);
    fontLabel_->setObjectName(QStringLiteral("Label2"));
    fontLabel_->setToolTip(QStringLiteral("左键点击更改字体，右键点击恢复。"));
    fontLabel_->setCursor(Qt::PointingHandCursor);
    emoticonLabel_ = new QLabel(QStringLiteral("插入动画"), inputGroup_);
    emoticonLabel_->setObjectName(QStringLiteral("Label3"));
    emoticonLabel_->setCursor(Qt::PointingHandCursor);
    inputLine_ = new QLineEdit(inputGroup_);
    inputLine_->setObjectName(QStringLiteral("Edit1"));
    inputLine_->setMaxLength(MaxInputLength);
    inputLine_->setToolTip(QStringLiteral("输入“F:产品编号”可以直接搜索产品。"));
    sendButton_ = new QPushButton(QStringLiteral("发送消息"), inputGroup_);
    sendButton_->setObjectName(QStringLiteral("Button1"));
    sendButton_->setToolTip(QStringLiteral("按 回车(ENTER) 键发送消息"));
    sendFileButton_ = new QPushButton(QStringLiteral("传文件…"), inputGroup_);
    sendFileButton_->setObjectName(QStringLiteral("Button2"));
    chatLogButton_ = new QPushButton(QStringLiteral("…"), inputGroup_);
    chatLogButton_->setObjectName(QStringLiteral("Button3"));
    chatLogButton_->setToolTip(QStringLiteral("查看聊天记录"));
    topmostBox_ = new QCheckBox(QStringLiteral("窗口总在最前"), inputGroup_);
    topmostBox_->setObjectName(QStringLiteral("CheckBox1"));
    notifyBox_ = new QCheckBox(QStringLiteral("消息提示"), inputGroup_);
    notifyBox_->setObjectName(QStringLiteral("CheckBox2"));
    // Checked until attachHost or showEvent loads the host's setting.
    notifyBox_->setChecked(true);

    auto* labels = new QHBoxLayout;
    labels->addWidget(chatTargetLabel_, 1);
    labels->addWidget(fontLabel_);
    labels->addWidget(emoticonLabel_);
    labels->addWidget(topmostBox_);
    labels->addWidget(notifyBox_);
    auto* input = new QHBoxLayout;
    input->addWidget(inputLine_, 1);
    input->addWidget(sendButton_);
    input->addWidget(sendFileButton_);
    input->addWidget(chatLogButton_);
    auto* group = new QVBoxLayout(inputGroup_);
    group->addLayout(labels);
    group->addLayout(input);

    auto* panes = new QVBoxLayout;
    panes->addWidget(publicPane_, 1);
    // The private pane gets twice the public pane's height, and the panes three quarters of the
    // width beside the list.
    panes->addWidget(privatePane_, 2);
    auto* top = new QHBoxLayout;
    top->addLayout(panes, 3);
    top->addWidget(onlineView_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(inputGroup_);
    resize(640, 520);

    buildPopupMenu();

    // Carries a click in the list into online_; the row check skips a select of the row that
    // already is the selection, as when onlineSelectionChanged has just moved the view to it.
    connect(onlineView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != online_->selected())
                    online_->select(current.row());
            });
    connect(online_.get(), &OnlineList::selectedChanged, this, &MessengerWindow::onlineSelectionChanged);
    connect(sendButton_, &QPushButton::clicked, this, &MessengerWindow::sendInput);
    connect(sendFileButton_, &QPushButton::clicked, this, &MessengerWindow::sendFile);
    connect(chatLogButton_, &QPushButton::clicked, this, &MessengerWindow::showChatLog);
    connect(inputLine_, &QLineEdit::returnPressed, this, &MessengerWindow::sendInput);
    connect(topmostBox_, &QCheckBox::clicked, this, &MessengerWindow::toggleTopmost);
    connect(notifyBox_, &QCheckBox::clicked, this, &MessengerWindow::toggleNotification);
    connect(publicPane_, &RichMessagePane::linkPressed, this, &MessengerWindow::linkPressed);
    connect(privatePane_, &RichMessagePane::linkPressed, this, &MessengerWindow::linkPressed);
    // The filters drop bracket keys, open the font and emoticon choices on a mouse release, and
    // keep a selection in the list; see eventFilter.
    inputLine_->installEventFilter(this);
    fontLabel_->installEventFilter(this);
    emoticonLabel_->installEventFilter(this);
    onlineView_->installEventFilter(this);

    // Emoticon choices arrive as this window message, with the emoticon number in wParam.
    ui::setMessageHandler(this, ui::WM_MESSENGER_EVENT, [this](qintptr wParam, const QVariant& lParam) {
        WMMessengerEvent(int(wParam), lParam.toInt());
        return qintptr(0);
    });
    bus_->attach(this);

    BusDispatcher& dispatcher = bus_->dispatcher();
    // The numbers passed for the three answers are posted as they are to the offering
    // SendFileWindow: 1 for an acceptance, 0 for a refusal and 2 for the other reply.
    dispatcher.registerReceiver(BUS_FILE_OFFER, BusDispatcher::ProgramModule,
                                [this](const BusEvent& event) { fileOffered(event); });
    dispatcher.registerReceiver(BUS_FILE_ACCEPT, BusDispatcher::ProgramModule,
                                [this](const BusEvent& event) { fileOfferAnswered(event, 1); });
    dispatcher.registerReceiver(BUS_FILE_REFUSE, BusDispatcher::ProgramModule,
                                [this](const BusEvent& event) { fileOfferAnswered(event, 0); });
    dispatcher.registerReceiver(BUS_FILE_REPLY_OTHER, BusDispatcher::ProgramModule,
                                [this](const BusEvent& event) { fileOfferAnswered(event, 2); });
    // The receiver's signals are queued from its own thread; failed and lapsed write the same
    // line, and only failed logs the reason.
    connect(receiver_, &FileReceiver::receiving, this, [this](const QString& path) {
        AppendPrivateLine(DateTimeText() + QStringLiteral(" 文件") + path + QStringLiteral("接收中……"));
    });
    connect(receiver_, &FileReceiver::received, this, &MessengerWindow::fileReceived);
    connect(receiver_, &FileReceiver::failed, this, [this](const QString& path, const QString& reason) {
        qWarning("file %s not received: %s", qUtf8Printable(path), qUtf8Printable(reason));
        AppendPrivateLine(DateTimeText() + QStringLiteral(" 文件") + path + QStringLiteral("接收失败"));
    });
    connect(receiver_, &FileReceiver::lapsed, this, [this](const QString& path) {
        AppendPrivateLine(DateTimeText() + QStringLiteral(" 文件") + path + QStringLiteral("接收失败"));
    });

    privatePane_->appendPlainLine(GreetingLine(QDate::currentDate()));
}

MessengerWindow::~MessengerWindow() = default;

// Each call replaces the product search with one on the given transaction and reloads both check
// boxes from the host's settings.
void MessengerWindow::attachHost(MessengerHost& host, db::Transaction& transaction) {
    host_ = &host;
    commands_->setMessengerHost(&host);
    search_ = std::make_unique<ProductCodeSearch>(transaction);
    commands_->setProductSearch(search_.get());
    notifyBox_->setChecked(host.showMessengerSetting());
    topmostBox_->setChecked(host.messengerOnTopSetting());
}

// One menu serves both panes and the online list; its administrator items are set up anew each
// time it is about to show.
void MessengerWindow::buildPopupMenu() {
    paneMenu_ = new QMenu(this);
    paneMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    connect(addItem("N1", QStringLiteral("改变公共聊天背景色")), &QAction::triggered, this,
            [this] { chooseBackground(publicPane_, QStringLiteral("改变公共聊天背景色")); });
    connect(addItem("N2", QStringLiteral("改变私人聊天背景色")), &QAction::triggered, this,
            [this] { chooseBackground(privatePane_, QStringLiteral("改变私人聊天背景色")); });
    paneMenu_->addSeparator();
    // The lines of a pane go to its chat log before it is cleared.
    connect(addItem("N4", QStringLiteral("清空公共聊天内容")), &QAction::triggered, this,
            &MessengerWindow::clearPublicChat);
    connect(addItem("N5", QStringLiteral("清空私人聊天内容")), &QAction::triggered, this,
            &MessengerWindow::clearPrivateChat);
    paneMenu_->addSeparator();
    connect(addItem("N7", QStringLiteral("另存公共聊天记录")), &QAction::triggered, this,
            &MessengerWindow::savePublicChat);
    connect(addItem("N8", QStringLiteral("另存私人聊天记录")), &QAction::triggered, this,
            &MessengerWindow::savePrivateChat);
    paneMenu_->addSeparator();
    connect(addItem("N17", QStringLiteral("恢复默认字体")), &QAction::triggered, this,
            &MessengerWindow::restoreDefaultFont);
    paneMenu_->addSeparator();
    forbidPublicItem_ = addItem("N10", QStringLiteral("禁止公共发言"));
    forbidPrivateItem_ = addItem("N11", QStringLiteral("禁止私人发言"));
    kickItem_ = addItem("N12", QStringLiteral("踢出"));
    paneMenu_->addSeparator();
    allowPublicItem_ = addItem("N14", QStringLiteral("允许公共发言"));
    allowPrivateItem_ = addItem("N15", QStringLiteral("允许私人发言"));
    connect(forbidPublicItem_, &QAction::triggered, this,
            [this] { commands_->sendAdministratorSwitch(BUS_FORBID_PUBLIC_CHAT); });
    connect(forbidPrivateItem_, &QAction::triggered, this,
            [this] { commands_->sendAdministratorSwitch(BUS_FORBID_PRIVATE_CHAT); });
    connect(allowPublicItem_, &QAction::triggered, this,
            [this] { commands_->sendAdministratorSwitch(BUS_ALLOW_PUBLIC_CHAT); });
    connect(allowPrivateItem_, &QAction::triggered, this,
            [this] { commands_->sendAdministratorSwitch(BUS_ALLOW_PRIVATE_CHAT); });
    connect(kickItem_, &QAction::triggered, this, [this] { commands_->kickSelected(); });
    connect(paneMenu_, &QMenu::aboutToShow, this, &MessengerWindow::prepareAdministratorItems);

    for (QWidget* owner : {static_cast<QWidget*>(publicPane_), static_cast<QWidget*>(privatePane_),
                           static_cast<QWidget*>(onlineView_)}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](const QPoint& point) { paneMenu_->popup(owner->mapToGlobal(point)); });
    }
}

QAction* MessengerWindow::addItem(const char* name, const QString& caption) {
    QAction* action = paneMenu_->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The five administrator items are hidden unless a user row (1 to count - 1) is selected and
// disabled unless the user may administer; their captions take the selected user's name only when
// both hold.
void MessengerWindow::prepareAdministratorItems() {
    const int selected = online_->selected();
    const bool user = selected >= 1 && selected < online_->count();
    const QList<QAction*> items{forbidPublicItem_, forbidPrivateItem_, kickItem_, allowPublicItem_,
                                allowPrivateItem_};
    for (QAction* item : items)
        item->setVisible(user);
    if (!user)
        return;
    const bool allowed = commands_->mayAdminister();
    for (QAction* item : items)
        item->setEnabled(allowed);
    if (!allowed)
        return;
    const QString name = online_->OnlineEntryName(selected);
    forbidPublicItem_->setText(QStringLiteral("禁止") + name + QStringLiteral("公共发言"));
    forbidPrivateItem_->setText(QStringLiteral("禁止") + name + QStringLiteral("私人发言"));
    kickItem_->setText(QStringLiteral("踢出") + name);
    allowPublicItem_->setText(QStringLiteral("允许") + name + QStringLiteral("公共发言"));
    allowPrivateItem_->setText(QStringLiteral("允许") + name + QStringLiteral("私人发言"));
}

// --- Chat logs ---

RichMessagePane* MessengerWindow::chatPane(int pane) const {
    // Any value other than Public selects the private pane.
    return pane == int(ChatPane::Public) ? publicPane_ : privatePane_;
}

// A ChatLog is built for each write from the program folder, the current user's id and the
// workstation's log key, and the pane's lines are appended to it; a failure is reported in a box
// and returns false.
bool MessengerWindow::WriteChatLog(int pane) {
    const ChatLog log(AppFolder::path(), busHost_.currentUserId(), ChatLogKey(WorkstationSettings()));
    QString error;
    if (log.append(pane == int(ChatPane::Public) ? ChatPane::Public : ChatPane::Private,
                   PaneLines(*chatPane(pane)->document()), &error))
        return true;
    ui::error(QStringLiteral("聊天记录写入失败：") + error, QStringLiteral("错误"), this);
    return false;
}

// The pane is cleared only after its lines are in the log, so a failed write loses nothing.
void MessengerWindow::clearPane(int pane) {
    if (WriteChatLog(pane))
        chatPane(pane)->clear();
}

// Each pane is handled on its own: a failed write of the public log does not stop the private pane
// from being written and cleared.
void MessengerWindow::SaveAndClearChat() {
    clearPane(int(ChatPane::Public));
    clearPane(int(ChatPane::Private));
}

void MessengerWindow::clearPublicChat() {
    clearPane(int(ChatPane::Public));
}

void MessengerWindow::clearPrivateChat() {
    clearPane(int(ChatPane::Private));
}

void MessengerWindow::savePublicChat() {
    savePaneAsRtf(int(ChatPane::Public));
}

void MessengerWindow::savePrivateChat() {
    savePaneAsRtf(int(ChatPane::Private));
}

// The offered name lies in the program folder's chat subfolder; an empty name from the dialog
// means it was cancelled.
void MessengerWindow::savePaneAsRtf(int pane) {
    const QString folder = AppFolder::path();
    const QString offered = folder + QStringLiteral("chat/") + ChatFileStamp(folder) + QStringLiteral(".rtf");
    const QString name = ui::saveFileName(pane == int(ChatPane::Public) ? QStringLiteral("另存公共聊天记录")
                                                                        : QStringLiteral("另存私人聊天记录"),
                                          QStringLiteral("RTF文件(*.rtf)|*.rtf"), offered, nullptr, this);
    if (name.isEmpty())
        return;
    QString error;
    if (!report::RtfDocument::write(*chatPane(pane)->document(), name, &error))
        ui::error(QStringLiteral("保存失败：") + name + QStringLiteral("：") + error, QStringLiteral("错误"),
                  this);
}

// A cancelled or empty password returns silently; without a host every password is refused. The
// viewer is made once and reused, and its owner is set on each opening from whoever is logged in
// now.
void MessengerWindow::showChatLog() {
    const auto password =
        ui::InputTextDialog(QStringLiteral("密码"), QStringLiteral("请输入登陆密码：    "), {}, true, this);
    if (!password || password->isEmpty())
        return;
    if (!host_ || !host_->verifyUserPassword(*password)) {
        ui::error(QStringLiteral("密码错误，您不能查看该聊天记录"), QStringLiteral("密码错误"), this);
        return;
    }
    if (!viewer_)
        viewer_ = std::make_unique<ChatLogViewer>(AppFolder::path(), ChatLogKey(WorkstationSettings()));
    viewer_->SetLogOwner(busHost_.currentUserId());
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
}

// --- Showing ---

void MessengerWindow::showEvent(QShowEvent* event) {
    // Nothing selected means the list has not been used since it filled, so "everybody" (row 0)
    // becomes the target.
    QWidget::showEvent(event);
    if (online_->selected() < 0) {
        online_->select(0);
        chatTargetLabel_->setText(QStringLiteral("对所有人说"));
    }
    // Read again on every show, so settings the host changed while the window was hidden take
    // effect.
    if (host_) {
        notifyBox_->setChecked(host_->showMessengerSetting());
        topmostBox_->setChecked(host_->messengerOnTopSetting());
    }
    if (topmostBox_->isChecked() && !(windowFlags() & Qt::WindowStaysOnTopHint))
        // Not while the window is being shown: changing the hint shows it again.
        QTimer::singleShot(0, this, [this] { setTopmost(topmostBox_->isChecked()); });
    updateAnimations();
}

void MessengerWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateAnimations();
}

void MessengerWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        updateAnimations();
}

// Emoticons animate only while the window can be seen, so a hidden or minimised window spends no
// time on them.
void MessengerWindow::updateAnimations() {
    movies_->setRunning(isVisible() && !isMinimized());
}

// In Qt, changing a window flag hides the window, so the place is saved and restored and a visible
// window shown again; the early return avoids that when nothing changes.
void MessengerWindow::setTopmost(bool topmost) {
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == topmost)
        return;
    const QRect place = geometry();
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    setGeometry(place);
    if (visible)
        show();
}

void MessengerWindow::toggleTopmost() {
    const bool topmost = topmostBox_->isChecked();
    // Written first: the window is shown again with the new hint and takes the setting then.
    if (host_)
        host_->setMessengerOnTopSetting(topmost);
    setTopmost(topmost);
}

void MessengerWindow::toggleNotification() {
    if (host_)
        host_->setShowMessengerSetting(notifyBox_->isChecked());
}

// A negative index means no selection and changes nothing; otherwise the view and the target label
// follow the model.
void MessengerWindow::onlineSelectionChanged(int index) {
    if (index < 0)
        return;
    onlineView_->setCurrentIndex(online_->index(index));
    chatTargetLabel_->setText(QStringLiteral("对") + online_->OnlineEntryName(index) +
                              QStringLiteral("说："));
}

// --- Panes ---

void MessengerWindow::ShowPublicMessage(const QString& text) {
    // Every rich message, public or private, may bring the window to the user's notice.
    publicPane_->AppendRichMessage(text);
    notify();
}

void MessengerWindow::ShowPrivateMessage(const QString& text) {
    privatePane_->AppendRichMessage(text);
    notify();
}

void MessengerWindow::AppendPrivateLine(const QString& text) {
    privatePane_->appendPlainLine(text);
}

// Boxes of the MainWindow owner sit over the main window, all others over this window.
QWidget* MessengerWindow::boxOwner(BoxOwner owner) const {
    return owner == BoxOwner::MainWindow ? busHost_.mainWindow() : const_cast<MessengerWindow*>(this);
}

void MessengerWindow::inform(const QString& text, const QString& caption, BoxOwner owner) {
    ui::information(text, caption, boxOwner(owner));
}

void MessengerWindow::warn(const QString& text, const QString& caption, BoxOwner owner) {
    ui::warning(text, caption, boxOwner(owner));
}

void MessengerWindow::fail(const QString& text, const QString& caption, BoxOwner owner) {
    ui::error(text, caption, boxOwner(owner));
}

bool MessengerWindow::confirm(const QString& text, const QString& caption) {
    return ui::askYesNo(text, caption, ui::Icon::Question, this);
}

// The hourglass lasts as long as the returned object: its WaitCursor goes with it.
std::unique_ptr<MessengerView::Busy> MessengerWindow::busy() {
    struct Hourglass : Busy {
        ui::WaitCursor cursor;
    };
    return std::make_unique<Hourglass>();
}

// Nothing is done while suspended_, while the window stays on top (it is already in sight) or with
// notification off. A hidden window is shown minimised without taking the focus and flashed; a
// visible but inactive one is only flashed.
void MessengerWindow::notify() {
    if (suspended_ || topmostBox_->isChecked() || !notifyBox_->isChecked())
        return;
    if (!isVisible()) {
        // Shown on the taskbar without taking the focus from the window the user works in.
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        showMinimized();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        QApplication::alert(this);
    } else if (!isActiveWindow()) {
        QApplication::alert(this);
    }
}

// The file is decoded as JPEG whatever its extension.
void MessengerWindow::ShowSentPicture(const QString& file) {
    QImageReader reader(file, QByteArray("jpeg"));
    privatePane_->insertPicture(reader.read());
}

// Only a ".jpg" suffix, in any case, is shown; "photo.jpeg" or a PNG is not.
void MessengerWindow::ShowReceivedPicture(const QString& file) {
    if (QFileInfo(file).suffix().toUpper() == QLatin1String("JPG"))
        ShowSentPicture(file);
}

// Sets the pane's Base colour, its text background; a cancelled dialog leaves the pane unchanged.
void MessengerWindow::chooseBackground(RichMessagePane* pane, const QString& caption) {
    const std::optional<QColor> colour =
        ui::chooseColour(pane->palette().color(QPalette::Base), caption, this);
    if (!colour)
        return;
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Base, *colour);
    pane->setPalette(palette);
}

// "LINK:" is tested first, so a link holding both words opens as a product; a FILE: link opens the
// folder of the file, anything else as a web address, and an empty result is ignored.
void MessengerWindow::linkPressed(const QString& link) {
    if (link.contains(QLatin1String("LINK:"), Qt::CaseInsensitive)) {
        commands_->OpenProductLink(link);
        return;
    }
    const QUrl target = link.contains(QLatin1String("FILE:"), Qt::CaseInsensitive) ? FolderOfFileLink(link)
                                                                                   : WebLinkUrl(link);
    if (!target.isEmpty())
        ui::openDocument(target);
}

// --- Input line ---

void MessengerWindow::sendInput() {
    // The line is cleared only when ChatCommands reports the input as taken; fontChosen_ tells it
    // whether chosenFont_ is to be sent with the text.
    if (commands_->sendInput(inputLine_->text(), chosenFont_, fontChosen_))
        inputLine_->clear();
}

void MessengerWindow::WMMessengerEvent(int wParam, int lParam) {
    // The file server's news comes with file transfer between workstations.
    if (lParam == FileReceivedEvent)
        return;
    // Only emoticon numbers 1 to 90 are taken; other values are ignored.
    if (wParam < 1 || wParam > 90)
        return;
    // As an edit of the user's, undoable and past the filter of typed characters.
    inputLine_->insert(EmoticonCode(wParam));
}

// The dialog starts from 宋体 at 10 points each time, not from the last choice. Cancelling the font
// changes nothing; cancelling the colour still applies the new font with the previous colour.
void MessengerWindow::chooseInputFont() {
    const std::optional<QFont> font =
        ui::chooseFont(QFont(QStringLiteral("宋体"), 10), QStringLiteral("字体和颜色"), this);
    if (!font)
        return;
    // The font dialog has no colour of its own: the colour is asked after it.
    const std::optional<QColor> colour =
        ui::chooseColour(chosenFont_.colour, QStringLiteral("字体颜色"), this);
    chosenFont_.font = *font;
    if (colour)
        chosenFont_.colour = *colour;
    QPalette palette = inputLine_->palette();
    palette.setColor(QPalette::Text, chosenFont_.colour);
    inputLine_->setPalette(palette);
    inputLine_->setFont(*font);
    QPalette labelPalette = fontLabel_->palette();
    labelPalette.setColor(QPalette::WindowText, chosenFont_.colour);
    fontLabel_->setPalette(labelPalette);
    fontLabel_->setFont(*font);
    fontChosen_ = true;
}

// The online list's font and palette stand for the window's defaults; chosenFont_ goes back to a
// black default and is no longer sent.
void MessengerWindow::restoreDefaultFont() {
    fontLabel_->setFont(onlineView_->font());
    fontLabel_->setPalette(onlineView_->palette());
    inputLine_->setFont(onlineView_->font());
    inputLine_->setPalette(onlineView_->palette());
    chosenFont_ = MessageFont{};
    fontChosen_ = false;
}

EmoticonPicker* MessengerWindow::picker() const {
    return picker_;
}

// The picker is made on first use and then kept; when the picture is missing a warning is shown
// and the next click tries again. It opens at the label's horizontal position, PickerLift pixels
// above the top of the input group.
void MessengerWindow::openEmoticonPicker() {
    if (!picker_) {
        ui::WaitCursor hourglass;
        const QString file = AppFolder::findFile(QStringLiteral("gif/gif.bmp"));
        const QPixmap picture(file);
        if (picture.isNull()) {
            ui::warning(QStringLiteral("找不到表情图片：") + file, QStringLiteral("插入动画"), this);
            return;
        }
        picker_ = new EmoticonPicker(picture, this);
    }
    picker_->move(pos().x() + emoticonLabel_->mapTo(this, QPoint()).x(),
                  pos().y() + inputGroup_->y() - PickerLift);
    picker_->show();
    picker_->activateWindow();
}

// Key presses of a single bracket or brace are swallowed; mouse releases on the two labels are
// always consumed, whichever button; the list getting no selection on losing focus falls back to
// row 0.
bool MessengerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inputLine_ && event->type() == QEvent::KeyPress) {
        // Brackets and braces are the codes of emoticons and fonts: typed, they are dropped.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed.size() == 1 && QStringLiteral("[]{}").contains(typed.at(0)))
            return true;
    } else if (watched == fontLabel_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            chooseInputFont();
        else if (mouse->button() == Qt::RightButton)
            restoreDefaultFont();
        return true;
    } else if (watched == emoticonLabel_ && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            openEmoticonPicker();
        return true;
    } else if (watched == onlineView_ && event->type() == QEvent::FocusOut) {
        if (online_->selected() < 0)
            online_->select(0);
    }
    return QWidget::eventFilter(watched, event);
}

// --- File transfer ---

void MessengerWindow::sendFile() {
    // Files go only to one user: row 0 and rows past the list are refused before a send window
    // opens.
    if (!bus_->flags().fileTransfer) {
        ui::warning(QStringLiteral("管理员禁止了文件传送功能。"), QStringLiteral("禁止"), this);
        return;
    }
    const int selected = online_->selected();
    if (selected < 1 || selected >= online_->count()) {
        ui::warning(QStringLiteral("只能向单个用户发送文件。"), QStringLiteral("文件发送"), this);
        return;
    }
    auto* window = new SendFileWindow(*this);
    window->SetPort(fileTransferPort());
    window->SetTargetAddress(online_->OnlineEntryAddress(selected));
    const QString name = online_->OnlineEntryName(selected);
    window->SetTargetName(name);
    window->setWindowTitle(QStringLiteral("传文件给：") + name);
    window->show();
}

// Returns the new offer id, or empty when the peer is gone. The id is recorded with the window and
// address before the offer leaves, so an answer arriving at once finds it; the payload is the id
// field followed by the path.
QString MessengerWindow::offerFile(QObject* window, const QString& address, const QString& path) {
    // A user who left since the window was opened hears nothing: the window says so at once.
    if (!online_->indexOfAddress(address)) {
        ui::postMessage(window, ui::WM_FILE_OFFER_REPLY, SendFileWindow::PeerLeft);
        return {};
    }
    const QString id = fileOffers_.add(window, address);
    sender_.send(address, BUS_FILE_OFFER, FileOfferBook::idField(id) + path);
    return id;
}

// Once removed, a late answer to the id no longer reaches a window and is handled by the other
// branches of fileOfferAnswered.
void MessengerWindow::withdrawFileOffer(const QString& id) {
    fileOffers_.remove(id);
}

// Every window with an offer pending to the address is told the peer left, and those offers are
// dropped.
void MessengerWindow::onlineUserLeft(const QString& address) {
    for (QObject* window : fileOffers_.takeAllTo(address))
        ui::postMessage(window, ui::WM_FILE_OFFER_REPLY, SendFileWindow::PeerLeft);
}

// An offer without a sender address is ignored, as no answer could reach it. The answer carries
// the offer's id; any path other than yes, a chosen name and a listening receiver ends in a
// refusal.
void MessengerWindow::fileOffered(const BusEvent& event) {
    const QString id = FileOfferBook::idOf(event.payload);
    const QString path = FileOfferBook::pathOf(event.payload);
    if (event.address.isEmpty())
        return;
    const QString answer = FileOfferBook::idField(id);
    if (ui::askYesNo(bus_->LookupOnlineName(event.address) + QStringLiteral("要发送文件") + path +
                         QStringLiteral("给你，是否接收？"),
                     QStringLiteral("文件接收"), ui::Icon::Question, this)) {
        const QString name = FileNameOfPath(path);
        const QString target =
            ui::saveFileName(QStringLiteral("保存文件"), ReceivedFileFilter(name), name, nullptr, this);
        if (!target.isEmpty() && SetPendingReceivePath(event.address, target, id)) {
            sender_.send(event.address, BUS_FILE_ACCEPT, answer);
            return;
        }
    }
    sender_.send(event.address, BUS_FILE_REFUSE, answer);
}

void MessengerWindow::fileOfferAnswered(const BusEvent& event, int reply) {
    // Only the copy the offer went to can answer it, and only once.
    const QString id = FileOfferBook::idOf(event.payload);
    // The reply number is passed on as is; take removes the record, so a second answer falls
    // through.
    if (QObject* window = fileOffers_.take(id, event.address)) {
        ui::postMessage(window, ui::WM_FILE_OFFER_REPLY, reply);
        return;
    }
    if (id.isEmpty() || event.address.isEmpty())
        return;
    if (reply == SendFileWindow::Accepted) {
        // An acceptance of an offer this copy no longer makes (its window closed, its time over):
        // the accepting copy is told, so that it saves no later file under the name it chose.
        sender_.send(event.address, BUS_FILE_REFUSE, FileOfferBook::idField(id));
        return;
    }
    // The sender took back an offer this copy accepted late: nothing comes for it.
    const QString path = receiver_->withdraw(event.address, id);
    // An empty path means the receiver held no such offer, and nothing is shown.
    if (!path.isEmpty())
        AppendPrivateLine(DateTimeText() + QStringLiteral(" ") + bus_->LookupOnlineName(event.address) +
                          QStringLiteral("已取消发送，文件") + path + QStringLiteral("没有接收。"));
}

// Port and bind address are read again at each acceptance, so changed settings apply to the next
// offer; a port that cannot be listened on is logged and reported in the private pane.
bool MessengerWindow::SetPendingReceivePath(const QString& address, const QString& path,
                                            const QString& offerId) {
    receiver_->setPort(fileTransferPort());
    receiver_->setBindAddress(fileTransferBindAddress());
    QString error;
    if (receiver_->accept(address, path, &error, offerId))
        return true;
    qWarning("the file port %d cannot be listened on: %s", fileTransferPort(), qUtf8Printable(error));
    AppendPrivateLine(DateTimeText() + QStringLiteral(" 文件") + path + QStringLiteral("接收失败"));
    return false;
}

void MessengerWindow::fileReceived(const QString& path) {
    // The line stands as it is, its FILE: word shown as the link it is.
    privatePane_->AppendRichMessage(DateTimeText() + QStringLiteral(" FILE:") + path +
                                    QStringLiteral(" 接收完成，点击打开目录。"));
    // A received JPEG is also shown in the pane.
    ShowReceivedPicture(path);
}

// The Lanpost section's BindAddress of the workstation settings, trimmed; empty lets the receiver
// listen on every address.
QString MessengerWindow::fileTransferBindAddress() const {
    return WorkstationSettings()
        .value(lanpost::LanpostSettings::section(), QStringLiteral("BindAddress"))
        .trimmed();
}

// Without a host the port comes straight from the system settings.
int MessengerWindow::fileTransferPort() const {
    return host_ ? host_->fileTransferPort() : SystemSettings().TcpFilePort;
}

// Without a host the send window closes after a send.
bool MessengerWindow::closeAfterFileSend() const {
    return host_ ? host_->closeAfterFileSendSetting() : true;
}

// Without a host the choice is not kept.
void MessengerWindow::setCloseAfterFileSend(bool close) {
    if (host_)
        host_->setCloseAfterFileSendSetting(close);
}

} // namespace ordermgr

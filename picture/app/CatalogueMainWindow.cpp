/*
 * Builds and runs the main window in fixed phases. The constructor makes the six tab pages, the
 * timers and the toolbar, then runs build() to read inf.ini. create() then adds the data module,
 * the settings loader, the login and the commands, and wires up the pages. startUp() connects the
 * databases, loads users and settings, and restores window state from cols1.dat; closing asks
 * first and writes cols1.dat back.
 */
#include "picture/app/CatalogueMainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "AppFolder.h"
#include "Boxes.h"
#include "ConversionError.h"
#include "DbError.h"
#include "ErrorText.h"
#include "Gbk.h"
#include "InfIni.h"
#include "KeyValueFile.h"
#include "Launcher.h"
#include "WindowPlacement.h"
#include "picture/app/ContextMenuSetup.h"
#include "picture/app/CostAndVariantSetup.h"
#include "picture/app/LabelOpeners.h"
#include "picture/app/LookupBoxSetup.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/app/PictureMenu.h"
#include "picture/app/RecordsSetup.h"
#include "picture/app/ReportMenus.h"
#include "picture/app/SearchSetup.h"
#include "picture/app/StartupSplash.h"
#include "picture/app/StockToolsSetup.h"
#include "picture/app/TemplatesSetup.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/MaterialPageContext.h"
#include "picture/login/LoginPage.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/ProductsPage.h"
#include "picture/settings/CompanyInfoPanel.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/settings/SettingsPage.h"
#include "picture/suppliers/SuppliersPage.h"
#include "picture/warehouse/WarehouseLayout.h"
#include "picture/warehouse/WarehousePage.h"

namespace picture {

namespace {

// The window caption until startUp puts the firm name in front of it.
const QString DesignCaption = QStringLiteral("Omrane 6.1.1");
// A user name read from cols1.dat is cut to this many bytes by gbk::limit before it becomes
// LoginName.
constexpr int LoginNameBytes = 255;
// Toolbar position when cols1.dat names none, and when the file has no such file at all.
constexpr int ToolbarBlankPosition = 200;
constexpr int ToolbarDefaultTop = 330;
constexpr int ToolbarDefaultLeft = 760;

QString cols1Path() {
    return AppFolder::findFile(QStringLiteral("cols1.dat"));
}

} // namespace

// Order matters here. data must exist before the settings loader takes its transaction and before
// attachMaterialPages copies the pointer. Commands must exist before the pages register on its
// Router and before setUpCostsAndVariants looks for its menu. The lambdas hold a raw pointer to
// the window and read Login, LoginName and RemoteServerMode only when called.
std::unique_ptr<CatalogueMainWindow> CatalogueMainWindow::create(StartupSplash* splash) {
    std::unique_ptr<CatalogueMainWindow> form(new CatalogueMainWindow(splash));
    // The template, withheld-stock and batch colour forms are made by the parts that build them.
    form->step(QStringLiteral("创建消息模块"));
    form->noticeBox = new NoticeBox(form.get());
    form->step(QStringLiteral("创建数据模块"));
    form->data = new CatalogueDataModule(form.get());
    form->Settings = new SettingsLoader(form->data->IBTransaction1, form->Prompts, form.get());
    // The login shares idleTimer_ and gets a callback that shows a new random login picture.
    form->Login =
        new MainWindowLogin(*form, form->idleTimer_, [window = form.get()] { window->loadLoginPicture(); });
    form->settingsPage_->companyPanel().setLoader(form->Settings);
    form->attachMaterialPages();
    form->connectRecordDisplay();
    form->productsPage_->attach(
        *form->data, form->Settings, [f = form.get()] { return f->Login->rights(); },
        [f = form.get()] { return f->LoginName; });
    form->productsPage_->RemoteServerMode = [f = form.get()] { return f->RemoteServerMode; };
    form->Commands = new MainWindowCommands(*form, [window = form.get()] { return window->Login->rights(); });
    form->productsPage_->registerCommands(form->Commands->Router);
    setUpCostsAndVariants(*form);
    form->partsPage_->registerCommands(form->Commands->Router);
    connect(form->partsPage_, &PartsPage::partsListOpened, form.get(),
            &CatalogueMainWindow::restartRecordDisplay);
    form->suppliersPage_->registerCommands(form->Commands->Router);
    setUpContextMenuEntries(*form);
    setUpLookupBoxes(*form);
    setUpTemplatesAndLists(*form);
    setUpSearch(*form);
    setUpPictureMenu(*form);
    setUpLabelOpeners(*form);
    new ReportMenus(*form);
    setUpStockTools(*form);
    setUpRecords(*form);
    return form;
}

// Only widgets, timers and signal connections are made here; data, Settings, Login and Commands
// are created by create() after this returns.
CatalogueMainWindow::CatalogueMainWindow(StartupSplash* splash) : splash_(splash) {
    setObjectName("Form1");
    setWindowTitle(DesignCaption);

    pageControl_ = new ui::GatedPageControl(this);
    pageControl_->setObjectName("PageControl1");
    loginPage_ = new LoginPage(pageControl_);
    partsPage_ = new PartsPage(pageControl_);
    productsPage_ = new ProductsPage(pageControl_);
    suppliersPage_ = new SuppliersPage(pageControl_);
    warehousePage_ = new WarehousePage(pageControl_);
    settingsPage_ = new SettingsPage(pageControl_);
    const std::pair<Page, QWidget*> tabs[] = {
        {Page::Login, loginPage_},         {Page::Parts, partsPage_},
        {Page::Products, productsPage_},   {Page::Suppliers, suppliersPage_},
        {Page::Warehouse, warehousePage_}, {Page::Settings, settingsPage_}};
    // The tab positions come from pageIndex, not from the order of this array.
    for (const auto& [page, sheet] : tabs)
        pageControl_->insertTab(pageIndex(page), sheet, pageCaption(page));
    setCentralWidget(pageControl_);

    // Made without a parent, so the destructor deletes it itself.
    quickToolBar_ = new QToolBar(QStringLiteral("快捷工具栏"));
    quickToolBar_->setObjectName("ToolBar1");

    QMenu* extras = menuBar()->addMenu(QStringLiteral("扩展功能"));
    showQuickToolBarAction_ = extras->addAction(QStringLiteral("显示快捷工具栏"));
    showQuickToolBarAction_->setObjectName("N15");
    showQuickToolBarAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    connect(showQuickToolBarAction_, &QAction::triggered, this, &CatalogueMainWindow::showQuickToolBar);

    recordDisplayTimer_ = new QTimer(this);
    recordDisplayTimer_->setObjectName("Timer1");
    // Ticks every 100 ms. showScrolledRecord acts on the third tick after ScrollTicks is reset,
    // about 300 ms after the last scroll.
    recordDisplayTimer_->setInterval(100);
    connect(recordDisplayTimer_, &QTimer::timeout, this, &CatalogueMainWindow::showScrolledRecord);
    idleTimer_ = new QTimer(this);
    idleTimer_->setObjectName("Timer2");
    // Every 2 s this timer lets the login check for idleness; startUp starts it only for a local
    // server.
    idleTimer_->setInterval(2000);
    connect(idleTimer_, &QTimer::timeout, this, &CatalogueMainWindow::checkIdle);

    connect(loginPage_, &LoginPage::loginAsked, this, &CatalogueMainWindow::logIn);
    connect(loginPage_, &LoginPage::passwordEntered, this, &CatalogueMainWindow::passwordEntered);
    connect(loginPage_, &LoginPage::userChosen, this, &CatalogueMainWindow::userChosen);
    connect(loginPage_, &LoginPage::loginAgainAsked, this, &CatalogueMainWindow::logInAgain);
    connect(loginPage_, &LoginPage::exitAsked, this, &CatalogueMainWindow::exitFromLoginPage);
    connect(loginPage_, &LoginPage::passwordChangeAsked, this, &CatalogueMainWindow::changeOwnPassword);
    connect(loginPage_, &LoginPage::passwordChangeCancelled, this,
            &CatalogueMainWindow::cancelPasswordChange);

    build();
}

// After finishClose, data is already null and this delete does nothing.
CatalogueMainWindow::~CatalogueMainWindow() {
    delete quickToolBar_;
    delete data;
    data = nullptr;
}

void CatalogueMainWindow::step(const QString& text) {
    if (splash_)
        splash_->ShowStartupStep(text);
}

// An unreadable connection setting stops build at once and leaves its message in settingsError_.
// startUp reports that message and then starts the setup tool.
void CatalogueMainWindow::build() {
    // Several copies may run on one workstation at once: nothing here limits the program to one.
    step(QStringLiteral("加载配置文件"));
    AppFolder = ::AppFolder::path();
    const InfIni ini = InfIni::read();
    try {
        Connection = ConnectionSettings::fromInfIni(ini);
    } catch (const ConversionError& error) {
        settingsError_ = error.message();
        return;
    }
    // Remote mode is decided from the main database path alone, and it steers the connection steps
    // in startUp.
    RemoteServerMode = isRemoteServerPath(Connection.MainDatabasePath);
    // Dates are shown "yyyy-mm-dd" by the display format helpers throughout the program.

    quickToolBar_->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    quickToolBar_->setWindowTitle(QStringLiteral("快捷工具栏"));
    quickToolBar_->setGeometry(ToolbarDefaultLeft, ToolbarDefaultTop, 300, 40);
    quickToolBar_->hide();

    loadWarehouseLayout();
    // The window filters GroupBox3's events in order to widen and narrow the variant box; see
    // variantBoxEvent.
    productsPage_->findChild<QWidget*>("GroupBox3")->installEventFilter(this);
}

// Each problem the layout loader returns is prefixed with the file name and kept for
// reportStartupProblems at the end of startUp.
void CatalogueMainWindow::loadWarehouseLayout() {
    const QString path = ::AppFolder::findFile(QStringLiteral("配件仓设置.txt"));
    for (const QString& problem : warehouselayout::LoadWarehouseLayout(path, *warehousePage_))
        StartupProblems << QStringLiteral("配件仓设置.txt %1").arg(problem);
}

// Returns false when inf.ini could not be read, when the main database cannot be opened, or, for a
// local server, when the picture database cannot be opened; each of these also starts the setup
// tool. It also returns false when loadAtStartup says the program must end. A db::Error while
// loading users or settings is shown, but startUp goes on and returns true.
bool CatalogueMainWindow::startUp() {
    if (!settingsError_.isEmpty()) {
        // Connecting with half-read settings would only fail later and less clearly.
        ui::error(QStringLiteral("inf.ini 中的数据库连接设置无法读取（%1），请重新设置服务器。")
                      .arg(settingsError_),
                  {}, this);
        startSetupTool();
        return false;
    }

    step(QStringLiteral("正在连接数据服务器……"));
    db::ConnectionParams mainParams;
    mainParams.database = Connection.MainDatabasePath;
    mainParams.user = Connection.MainUser;
    mainParams.password = Connection.MainPassword;
    db::ConnectionParams pictureParams;
    pictureParams.database = Connection.PictureDatabasePath;
    pictureParams.user = Connection.PictureUser;
    pictureParams.password = Connection.PicturePassword;

    step(QStringLiteral("正在连接数据库服务器……"));
    try {
        data->connectMain(mainParams);
    } catch (const std::exception&) {
        step(QStringLiteral("连接数据服务器失败"));
        ui::error(QStringLiteral("无法连接数据服务器！请检查网络！或者重新设置服务器地址"), {}, this);
        startSetupTool();
        return false;
    }
    // On a remote server the picture database opens when a picture is first needed.
    data->setPictureConnection(pictureParams);
    if (!RemoteServerMode) {
        try {
            data->connectPicture(pictureParams);
        } catch (const std::exception&) {
            step(QStringLiteral("连接图片服务器失败"));
            noticeBox->ShowNotice(QStringLiteral("图片数据库打开失败！"));
            startSetupTool();
            return false;
        }
    }

    try {
        step(QStringLiteral("读取用户数据"));
        // The same user names fill both the settings page list and the login page.
        const QStringList users = Login->Service.userNames();
        for (const QString& name : users)
            settingsPage_->userList()->addItem(name);
        loginPage_->setUsers(users);

        step(QStringLiteral("读取初始数据……"));
        // Returns at once, leaving the splash up and cols1.dat unread.
        if (!loadAtStartup())
            return false;

        ui::maximise(this);
        setWindowTitle(FirmName + ' ' + DesignCaption);
        step(QStringLiteral("载入用户界面……"));
        ApplicationTitle += '-' + FirmName;
        // What the task bar shows for the program, beside the window's own caption.
        setWindowIconText(ApplicationTitle);
        loadLoginPicture();

        if (RemoteServerMode) {
            // The login connects again; until then the server is left alone.
            data->disconnectMain();
        } else {
            // Only a local server counts as connected and gets idle checks.
            ServerConnected = true;
            idleTimer_->start();
        }
    } catch (const db::Error& error) {
        ui::error(errortext::databaseFailure(error), {}, this);
    }

    // The splash is deleted later, but the pointer is cleared at once, so step() no longer reaches
    // it.
    if (splash_)
        splash_->deleteLater();
    splash_ = nullptr;

    // When cols1.dat exists, its saved state is applied and the password box gets focus; without
    // the file, the toolbar keeps the default position.
    if (QFile::exists(cols1Path())) {
        applyCols1();
        loginPage_->focusPassword();
    } else {
        ToolbarTop = ToolbarDefaultTop;
        ToolbarLeft = ToolbarDefaultLeft;
    }
    // Reported last, so problems from the warehouse layout and from cols1.dat appear together in
    // one notice.
    reportStartupProblems();
    return true;
}

void CatalogueMainWindow::loadLoginPicture() {
    // A digit from 0 to 9 picks one of ten pictures; 7, for example, gives 06087.jpg. A missing or
    // unloadable file leaves the current picture in place.
    const int digit = QRandomGenerator::global()->bounded(10);
    const QString path = ::AppFolder::findFile(QStringLiteral("0608%1.jpg").arg(digit));
    if (!QFile::exists(path))
        return;
    QPixmap picture(path);
    if (!picture.isNull())
        loginPage_->setLoginPicture(picture);
}

void CatalogueMainWindow::startSetupTool() {
    // The programs of the system lie together in the program's own folder.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/serverset");
    // A failure to start the tool is only reported; the caller still returns false.
    if (!ui::startProgram(tool))
        ui::error(QStringLiteral("无法启动服务器设置程序：%1").arg(tool), {}, this);
}

void CatalogueMainWindow::reportStartupProblems() {
    if (StartupProblems.isEmpty())
        return;
    noticeBox->ShowNotice(QStringLiteral("以下设置有误，已按默认值处理：\n") + StartupProblems.join('\n'));
}

int CatalogueMainWindow::startPageIndex() const {
    return loginPage_->startPage();
}

void CatalogueMainWindow::setStartPageIndex(int index) {
    loginPage_->setStartPage(index);
}

// Applies cols1.dat to the login choice, the print-after-receipt box, the start page and the
// toolbar position. Each number goes through the lambda below. A blank value gives the fallback
// quietly; a value that is not an integer or is out of range gives the fallback and adds a line to
// StartupProblems.
void CatalogueMainWindow::applyCols1() {
    const QString fileName = QStringLiteral("cols1.dat");
    const KeyValueFile file = KeyValueFile::read(cols1Path());
    const auto number = [&](const QString& key, int blankValue, int low, int high) {
        const QString text = file.value(key).trimmed();
        if (text.isEmpty())
            return blankValue;
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok && value >= low && value <= high)
            return value;
        const QString reason =
            ok ? QStringLiteral("不在 %1 到 %2 之间").arg(low).arg(high) : QStringLiteral("不是整数");
        // For example, ActivePageIndex=9 with six tabs records a problem naming the key, the text
        // and the range 0 to 5, and the start page becomes 0.
        StartupProblems << QStringLiteral("%1 %2=%3：%4").arg(fileName, key, text, reason);
        return blankValue;
    };

    // The value under user_index is used as the user's name; a blank value leaves the login choice
    // and LoginName as they are.
    const QString user = file.value(QStringLiteral("user_index"));
    if (!user.trimmed().isEmpty()) {
        loginPage_->chooseUser(user);
        LoginName = gbk::limit(user, LoginNameBytes);
    }

    const QString printAfterReceipt = file.value(QStringLiteral("checkbox18")).trimmed();
    // Only the exact text yes ticks the box; any other non-blank text clears it, and a blank value
    // leaves it unchanged.
    if (!printAfterReceipt.isEmpty())
        warehousePage_->setPrintsAfterReceipt(printAfterReceipt == QStringLiteral("yes"));

    setStartPageIndex(number(QStringLiteral("ActivePageIndex"), 0, 0, pageControl_->count() - 1));
    // The full int range means only non-integers are reported here; a blank value puts the toolbar
    // at 200.
    ToolbarTop = number(QStringLiteral("tooltop"), ToolbarBlankPosition, INT_MIN, INT_MAX);
    ToolbarLeft = number(QStringLiteral("toolleft"), ToolbarBlankPosition, INT_MIN, INT_MAX);
}

// A new file is built, so only these five keys are written and any other lines of the old
// cols1.dat are lost.
void CatalogueMainWindow::writeCols1() {
    KeyValueFile file;
    file.set(QStringLiteral("user_index"), LoginName);
    file.set(QStringLiteral("checkbox18"),
             warehousePage_->printsAfterReceipt() ? QStringLiteral("yes") : QStringLiteral("no"));
    // On the login page, the chosen start page is saved instead of the login page's own index.
    const int page = pageControl_->currentIndex();
    file.set(QStringLiteral("ActivePageIndex"),
             QString::number(page == pageIndex(Page::Login) ? startPageIndex() : page));
    // The toolbar's frame position is what it is shown at again; it holds the caption above the
    // client area and the border beside it.
    const bool shown = quickToolBar_->isVisible();
    // A hidden toolbar keeps the position read at startup instead of its current geometry.
    file.set(QStringLiteral("tooltop"),
             QString::number(shown ? quickToolBar_->frameGeometry().top() : ToolbarTop));
    file.set(QStringLiteral("toolleft"),
             QString::number(shown ? quickToolBar_->frameGeometry().left() : ToolbarLeft));
    QString error;
    // A failed write only warns, and the close goes on.
    if (!file.write(cols1Path(), &error))
        ui::warning(QStringLiteral("无法保存界面设置：%1").arg(error), {}, this);
}

// Answering No cancels the close and changes nothing. Yes closes the product list while data still
// exists, then saves cols1.dat.
bool CatalogueMainWindow::confirmClose() {
    ui::beep();
    if (ui::question(QStringLiteral("真的要退出Omrane？"), QStringLiteral("询问"), ui::Buttons::YesNo,
                     ui::Icon::Question, this) != ui::Button::Yes)
        return false;
    if (data)
        productsPage_->closeProductList();
    writeCols1();
    return true;
}

void CatalogueMainWindow::finishClose() {
    // The timers stop before data is deleted, so neither fires after the data module is gone.
    recordDisplayTimer_->stop();
    idleTimer_->stop();
    quickToolBar_->hide();
    delete data;
    data = nullptr;
}

// Skips the question, and with it the cols1.dat write; finishClose still runs.
void CatalogueMainWindow::closeWithoutQuestion() {
    closingWithoutQuestion_ = true;
    close();
}

void CatalogueMainWindow::closeEvent(QCloseEvent* event) {
    if (!closingWithoutQuestion_ && !confirmClose()) {
        event->ignore();
        return;
    }
    finishClose();
    event->accept();
}

void CatalogueMainWindow::showQuickToolBar() {
    // Before login, only a warning is shown and the toolbar stays hidden.
    if (!loginPage_->loggedIn()) {
        ui::warning(QStringLiteral("请先登陆。"), {}, this);
        return;
    }
    quickToolBar_->show();
}

void CatalogueMainWindow::showScrolledRecord() {
    // ScrollTicks counts every tick, but only the tick that finds it at 2 shows the record, so
    // each reset gives one show. For example, after a reset to 0 the ticks see 0, then 1, then 2,
    // and the third tick shows the record. A work area other than products or parts shows nothing
    // and emits no signal.
    const int before = ScrollTicks++;
    if (before != 2)
        return;
    if (WorkArea == workAreaOf(Page::Products))
        showProductRecord();
    else if (WorkArea == workAreaOf(Page::Parts))
        showPartRecord();
    else
        return;
    emit currentRecordShown(WorkArea);
}

void CatalogueMainWindow::dropPendingRecord() {
    // Raising ScrollTicks to at least 3 means the count never meets 2 again until the next reset.
    // For example, 1 becomes 3 and the pending show is dropped, while 5 stays 5.
    ScrollTicks = qMax(ScrollTicks, 3);
}

bool CatalogueMainWindow::eventFilter(QObject* watched, QEvent* event) {
    // variantBoxEvent returns false in every case, so the box still receives every event.
    if (watched == productsPage_->findChild<QWidget*>("GroupBox3") && variantBoxEvent(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void CatalogueMainWindow::checkIdle() {
    Login->checkIdle();
}

// False when the program must end for the updater.
bool CatalogueMainWindow::loadAtStartup() {
    // The loader gets the remote mode and a step callback for the splash before it loads; FirmName
    // is taken only when loading succeeds.
    Settings->RemoteServerMode = RemoteServerMode;
    Settings->step = [this](const QString& text) { step(text); };
    if (!Settings->loadAtStartup())
        return false;
    FirmName = Settings->FirmName;
    return true;
}

void CatalogueMainWindow::showProductRecord() {
    productsPage_->showCurrentProduct();
}

void CatalogueMainWindow::attachMaterialPages() {
    // The context copies the data and settings pointers as they are now, and reads the login name,
    // rights and remote mode through lambdas whenever a page asks.
    MaterialPageContext context;
    context.data = data;
    context.settings = Settings;
    context.loginName = [this] { return LoginName; };
    context.rights = [this] { return Login->rights(); };
    context.setRecordDisplay = [this](bool enabled) { RecordDisplayEnabled = enabled; };
    context.remoteServerMode = [this] { return RemoteServerMode; };
    partsPage_->attach(context);
    suppliersPage_->attach(context);
    warehousePage_->attach(context);
}

void CatalogueMainWindow::connectRecordDisplay() {
    // The product and parts lists restart the pause after which the record is shown (recordDisplayTimer_);
    // the supplier and stock lists show their record at once.
    // A list that a page or the search reopens with the record display off keeps the shown record.
    const auto restart = [this] {
        // The counter is reset only while record display is on; with it off, the counter is left
        // as it is.
        if (RecordDisplayEnabled)
            ScrollTicks = 0;
    };
    connect(productsPage_, &ProductsPage::productListScrolled, this, restart);
    connect(&partsPage_->partsList(), &db::Dataset::afterScroll, this, restart);
    connect(&suppliersPage_->supplierList(), &db::Dataset::afterScroll, this, [this] {
        if (RecordDisplayEnabled)
            showSupplierRecord();
    });
    connect(&warehousePage_->stockList(), &db::Dataset::afterScroll, this, [this] {
        if (RecordDisplayEnabled)
            warehousePage_->showStockItem();
    });
}

void CatalogueMainWindow::showPartRecord() {
    partsPage_->showCurrentPart();
}

void CatalogueMainWindow::showSupplierRecord() {
    suppliersPage_->showCurrentSupplier();
}

// The variant box widens while the mouse is over it (the header gives way) and goes back once the
// mouse has left the widened box. The variant list stays where it is: the mouse reaches the box on
// its way to the list, and a list hidden then would leave the click to the picture beneath.
bool CatalogueMainWindow::variantBoxEvent(QEvent* event) {
    // Entering widens a narrower box to this width and tints it. Leaving restores minimum width 0
    // and the default style, but only when the cursor is outside the box's rectangle at that
    // moment.
    constexpr int WideWidth = 593;
    auto* box = productsPage_->findChild<QWidget*>("GroupBox3");
    if (!box)
        return false;
    if (event->type() == QEvent::Enter && box->minimumWidth() < WideWidth) {
        box->setMinimumWidth(WideWidth);
        box->setStyleSheet(QStringLiteral("#GroupBox3 { background-color: silver; }"));
    } else if (event->type() == QEvent::Leave && box->minimumWidth() == WideWidth &&
               !box->rect().contains(box->mapFromGlobal(QCursor::pos()))) {
        box->setMinimumWidth(0);
        box->setStyleSheet(QString());
    }
    return false;
}

// The login page's signals end in MainWindowLogin; these slots only forward them.
void CatalogueMainWindow::logIn() {
    Login->logIn();
}
void CatalogueMainWindow::logInAgain() {
    Login->logInAgain();
}
void CatalogueMainWindow::changeOwnPassword() {
    Login->changeOwnPassword();
}
void CatalogueMainWindow::cancelPasswordChange() {
    Login->cancelPasswordChange();
}

void CatalogueMainWindow::restartRecordDisplay() {
    // Starts the 100 ms ticks again; ScrollTicks is reset only by the scroll connections.
    recordDisplayTimer_->start();
}

void CatalogueMainWindow::passwordEntered() {
    // Entering the password starts the same login as loginAsked does.
    logIn();
}

void CatalogueMainWindow::userChosen() {
    loginPage_->focusPassword();
}

// Goes through closeEvent, so the exit question is asked here too.
void CatalogueMainWindow::exitFromLoginPage() {
    close();
}

} // namespace picture

#include "app/CatalogueMainWindow.h"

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
#include "app/CatalogueDataModule.h"
#include "app/ContextMenuSetup.h"
#include "app/CostAndVariantSetup.h"
#include "app/LookupBoxSetup.h"
#include "app/MainWindowCommands.h"
#include "app/MainWindowLogin.h"
#include "app/NoticeBox.h"
#include "app/RecordsSetup.h"
#include "app/StartupSplash.h"
#include "app/StockToolsSetup.h"
#include "app/TemplatesSetup.h"
#include "labels/LabelOpeners.h"
#include "login/LoginPage.h"
#include "materials/MaterialPageContext.h"
#include "materials/PartsPage.h"
#include "pictures/PictureMenu.h"
#include "products/ProductsPage.h"
#include "reports/ReportMenus.h"
#include "search/SearchSetup.h"
#include "settings/CompanyInfoPanel.h"
#include "settings/SettingsLoader.h"
#include "settings/SettingsPage.h"
#include "suppliers/SuppliersPage.h"
#include "warehouse/WarehouseLayout.h"
#include "warehouse/WarehousePage.h"

namespace picture {

namespace {

const QString DesignCaption = QStringLiteral("Omrane 6.1.1");
constexpr int LoginNameBytes = 255;
// Toolbar position when cols1.dat names none, and when the file has no such file at all.
constexpr int ToolbarBlankPosition = 200;
constexpr int ToolbarDefaultTop = 330;
constexpr int ToolbarDefaultLeft = 760;
const char* const StartPageProperty = "Tag";

QString cols1Path() {
    return AppFolder::findFile(QStringLiteral("cols1.dat"));
}

} // namespace

std::unique_ptr<CatalogueMainWindow> CatalogueMainWindow::create(StartupSplash* splash) {
    std::unique_ptr<CatalogueMainWindow> form(new CatalogueMainWindow(splash));
    // The template, withheld-stock and batch colour forms are made by the parts that build them.
    form->step(QStringLiteral("创建消息模块"));
    form->MDialoge = new NoticeBox(form.get());
    form->step(QStringLiteral("创建数据模块"));
    form->data2 = new CatalogueDataModule(form.get());
    form->Settings = new SettingsLoader(*form->data2, form.get());
    form->Login = new MainWindowLogin(*form, [window = form.get()] { window->loadLoginPicture(); });
    form->TabSheet10->companyPanel().setLoader(form->Settings);
    form->attachMaterialPages();
    form->connectRecordDisplay();
    form->TabSheet5->attach(
        *form->data2, form->Settings, [f = form.get()] { return f->Login->rights(); },
        [f = form.get()] { return f->LoginName; });
    form->TabSheet5->RemoteServerMode = [f = form.get()] { return f->RemoteServerMode; };
    form->Commands = new MainWindowCommands(*form, [window = form.get()] { return window->Login->rights(); });
    form->TabSheet5->registerCommands(form->Commands->Router);
    setUpCostsAndVariants(*form);
    form->TabSheet7->registerCommands(form->Commands->Router);
    connect(form->TabSheet7, &PartsPage::partsListOpened, form->Timer1, qOverload<>(&QTimer::start));
    form->TabSheet6->registerCommands(form->Commands->Router);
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

CatalogueMainWindow::CatalogueMainWindow(StartupSplash* splash) : splash_(splash) {
    setObjectName("Form1");
    setWindowTitle(DesignCaption);

    PageControl1 = new ui::GatedPageControl(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new LoginPage(PageControl1);
    TabSheet7 = new PartsPage(PageControl1);
    TabSheet5 = new ProductsPage(PageControl1);
    TabSheet6 = new SuppliersPage(PageControl1);
    TabSheet11 = new WarehousePage(PageControl1);
    TabSheet10 = new SettingsPage(PageControl1);
    const std::pair<Page, QWidget*> tabs[] = {{Page::Login, TabSheet1},      {Page::Parts, TabSheet7},
                                              {Page::Products, TabSheet5},   {Page::Suppliers, TabSheet6},
                                              {Page::Warehouse, TabSheet11}, {Page::Settings, TabSheet10}};
    for (const auto& [page, sheet] : tabs)
        PageControl1->insertTab(pageIndex(page), sheet, pageCaption(page));
    setCentralWidget(PageControl1);

    ToolBar1 = new QToolBar(QStringLiteral("快捷工具栏"));
    ToolBar1->setObjectName("ToolBar1");

    QMenu* extras = menuBar()->addMenu(QStringLiteral("扩展功能"));
    N15 = extras->addAction(QStringLiteral("显示快捷工具栏"));
    N15->setObjectName("N15");
    N15->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    connect(N15, &QAction::triggered, this, &CatalogueMainWindow::N15Click);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &CatalogueMainWindow::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(2000);
    connect(Timer2, &QTimer::timeout, this, &CatalogueMainWindow::Timer2Timer);

    connect(TabSheet1->loginButton, &QPushButton::clicked, this, &CatalogueMainWindow::BitBtn1Click);
    connect(TabSheet1->passwordEdit, &QLineEdit::returnPressed, this,
            &CatalogueMainWindow::mimaEdit1KeyPress);
    connect(TabSheet1->userBox, &QComboBox::activated, this, &CatalogueMainWindow::ComboBox7Select);
    connect(TabSheet1->reloginButton, &QPushButton::clicked, this, &CatalogueMainWindow::Button1Click);
    connect(TabSheet1->exitButton, &QPushButton::clicked, this, &CatalogueMainWindow::BitBtn2Click);
    connect(TabSheet1->changePasswordButton, &QPushButton::clicked, this, &CatalogueMainWindow::Button2Click);
    connect(TabSheet1->cancelPasswordButton, &QPushButton::clicked, this, &CatalogueMainWindow::Button3Click);

    FormCreate();
}

CatalogueMainWindow::~CatalogueMainWindow() {
    delete ToolBar1;
    delete data2;
    data2 = nullptr;
}

void CatalogueMainWindow::step(const QString& text) {
    if (splash_)
        splash_->ShowStartupStep(text);
}

void CatalogueMainWindow::FormCreate() {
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
    RemoteServerMode = isRemoteServerPath(Connection.MainDatabasePath);
    // Dates are shown "yyyy-mm-dd" by the display format helpers throughout the program.

    ToolBar1->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    ToolBar1->setWindowTitle(QStringLiteral("快捷工具栏"));
    ToolBar1->setGeometry(ToolbarDefaultLeft, ToolbarDefaultTop, 300, 40);
    ToolBar1->hide();

    LoadWarehouseLayout();
    TabSheet5->findChild<QWidget*>("GroupBox3")->installEventFilter(this);
}

void CatalogueMainWindow::LoadWarehouseLayout() {
    const QString path = ::AppFolder::findFile(QStringLiteral("配件仓设置.txt"));
    for (const QString& problem : warehouselayout::LoadWarehouseLayout(path, *TabSheet11))
        StartupProblems << QStringLiteral("配件仓设置.txt %1").arg(problem);
}

bool CatalogueMainWindow::FormShow() {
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
        data2->connectMain(mainParams);
    } catch (const std::exception&) {
        step(QStringLiteral("连接数据服务器失败"));
        ui::error(QStringLiteral("无法连接数据服务器！请检查网络！或者重新设置服务器地址"), {}, this);
        startSetupTool();
        return false;
    }
    // On a remote server the picture database opens when a picture is first needed.
    data2->setPictureConnection(pictureParams);
    if (!RemoteServerMode) {
        try {
            data2->connectPicture(pictureParams);
        } catch (const std::exception&) {
            step(QStringLiteral("连接图片服务器失败"));
            MDialoge->ShowNotice(QStringLiteral("图片数据库打开失败！"));
            startSetupTool();
            return false;
        }
    }

    try {
        step(QStringLiteral("读取用户数据"));
        for (const QString& name : Login->Service.userNames()) {
            TabSheet1->userBox->addItem(name);
            TabSheet10->userList()->addItem(name);
        }
        TabSheet1->userBox->setCurrentIndex(TabSheet1->userBox->count() > 0 ? 0 : -1);

        step(QStringLiteral("读取初始数据……"));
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
            data2->disconnectMain();
        } else {
            ServerConnected = true;
            Timer2->start();
        }
    } catch (const db::Error& error) {
        ui::error(errortext::databaseFailure(error), {}, this);
    }

    if (splash_)
        splash_->deleteLater();
    splash_ = nullptr;

    if (QFile::exists(cols1Path())) {
        applyCols1();
        TabSheet1->passwordEdit->setFocus();
    } else {
        ToolbarTop = ToolbarDefaultTop;
        ToolbarLeft = ToolbarDefaultLeft;
    }
    reportStartupProblems();
    return true;
}

void CatalogueMainWindow::loadLoginPicture() {
    const int digit = QRandomGenerator::global()->bounded(10);
    const QString path = ::AppFolder::findFile(QStringLiteral("0608%1.jpg").arg(digit));
    if (!QFile::exists(path))
        return;
    QPixmap picture(path);
    if (!picture.isNull())
        TabSheet1->loginPicture->setPixmap(picture);
}

void CatalogueMainWindow::startSetupTool() {
    // The programs of the system lie together in the program's own folder.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/serverset");
    if (!ui::startProgram(tool))
        ui::error(QStringLiteral("无法启动服务器设置程序：%1").arg(tool), {}, this);
}

void CatalogueMainWindow::reportStartupProblems() {
    if (StartupProblems.isEmpty())
        return;
    MDialoge->ShowNotice(QStringLiteral("以下设置有误，已按默认值处理：\n") + StartupProblems.join('\n'));
}

int CatalogueMainWindow::startPageIndex() const {
    return TabSheet1->userBox->property(StartPageProperty).toInt();
}

void CatalogueMainWindow::setStartPageIndex(int index) {
    TabSheet1->userBox->setProperty(StartPageProperty, index);
}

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
        StartupProblems << QStringLiteral("%1 %2=%3").arg(fileName, key, text);
        return blankValue;
    };

    const QString user = file.value(QStringLiteral("user_index"));
    if (!user.trimmed().isEmpty()) {
        const int index = TabSheet1->userBox->findText(user);
        if (index >= 0)
            TabSheet1->userBox->setCurrentIndex(index);
        LoginName = gbk::limit(user, LoginNameBytes);
    }

    const QString printAfterReceipt = file.value(QStringLiteral("checkbox18")).trimmed();
    if (!printAfterReceipt.isEmpty())
        TabSheet11->CheckBox18->setChecked(printAfterReceipt == QStringLiteral("yes"));

    setStartPageIndex(number(QStringLiteral("ActivePageIndex"), 0, 0, PageControl1->count() - 1));
    ToolbarTop = number(QStringLiteral("tooltop"), ToolbarBlankPosition, INT_MIN, INT_MAX);
    ToolbarLeft = number(QStringLiteral("toolleft"), ToolbarBlankPosition, INT_MIN, INT_MAX);
}

void CatalogueMainWindow::writeCols1() {
    KeyValueFile file;
    file.set(QStringLiteral("user_index"), LoginName);
    file.set(QStringLiteral("checkbox18"),
             TabSheet11->CheckBox18->isChecked() ? QStringLiteral("yes") : QStringLiteral("no"));
    const int page = PageControl1->currentIndex();
    file.set(QStringLiteral("ActivePageIndex"),
             QString::number(page == pageIndex(Page::Login) ? startPageIndex() : page));
    // The toolbar's frame position is what it is shown at again; it holds the caption above the
    // client area and the border beside it.
    const bool shown = ToolBar1->isVisible();
    file.set(QStringLiteral("tooltop"),
             QString::number(shown ? ToolBar1->frameGeometry().top() : ToolbarTop));
    file.set(QStringLiteral("toolleft"),
             QString::number(shown ? ToolBar1->frameGeometry().left() : ToolbarLeft));
    QString error;
    if (!file.write(cols1Path(), &error))
        ui::warning(QStringLiteral("无法保存界面设置：%1").arg(error), {}, this);
}

bool CatalogueMainWindow::FormCloseQuery() {
    ui::beep();
    if (ui::question(QStringLiteral("真的要退出Omrane？"), QStringLiteral("询问"), ui::Buttons::YesNo,
                     ui::Icon::Question, this) != ui::Button::Yes)
        return false;
    if (data2)
        TabSheet5->closeProductList();
    writeCols1();
    return true;
}

void CatalogueMainWindow::FormClose() {
    Timer1->stop();
    Timer2->stop();
    ToolBar1->hide();
    delete data2;
    data2 = nullptr;
}

void CatalogueMainWindow::closeWithoutQuestion() {
    closingWithoutQuestion_ = true;
    close();
}

void CatalogueMainWindow::closeEvent(QCloseEvent* event) {
    if (!closingWithoutQuestion_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void CatalogueMainWindow::N15Click() {
    if (TabSheet1->loginButton->isEnabled()) {
        ui::warning(QStringLiteral("请先登陆。"), {}, this);
        return;
    }
    ToolBar1->show();
}

void CatalogueMainWindow::Timer1Timer() {
    const int before = ScrollTicks++;
    if (before != 2)
        return;
    if (WorkArea == workAreaOf(Page::Products))
        bomxianshi();
    else if (WorkArea == workAreaOf(Page::Parts))
        peijianxinxixianshi();
    else
        return;
    emit currentRecordShown(WorkArea);
}

void CatalogueMainWindow::dropPendingRecord() {
    ScrollTicks = qMax(ScrollTicks, 3);
}

bool CatalogueMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TabSheet5->findChild<QWidget*>("GroupBox3") && GroupBox3WndProc(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void CatalogueMainWindow::Timer2Timer() {
    Login->Timer2Timer();
}

// False when the program must end for the updater.
bool CatalogueMainWindow::loadAtStartup() {
    Settings->RemoteServerMode = RemoteServerMode;
    Settings->step = [this](const QString& text) { step(text); };
    if (!Settings->loadAtStartup())
        return false;
    FirmName = Settings->FirmName;
    return true;
}

void CatalogueMainWindow::bomxianshi() {
    TabSheet5->bomxianshi();
}

void CatalogueMainWindow::attachMaterialPages() {
    MaterialPageContext context;
    context.data = data2;
    context.settings = Settings;
    context.loginName = [this] { return LoginName; };
    context.rights = [this] { return Login->rights(); };
    context.setRecordDisplay = [this](bool enabled) { RecordDisplayEnabled = enabled; };
    context.remoteServerMode = [this] { return RemoteServerMode; };
    TabSheet7->attach(context);
    TabSheet6->attach(context);
    TabSheet11->attach(context);
}

void CatalogueMainWindow::connectRecordDisplay() {
    // The product and parts lists restart the pause after which the record is shown (Timer1);
    // the supplier and stock lists show their record at once.
    // A list that a page or the search reopens with the record display off keeps the shown record.
    const auto restart = [this] {
        if (RecordDisplayEnabled)
            ScrollTicks = 0;
    };
    connect(TabSheet5, &ProductsPage::productListScrolled, this, restart);
    connect(&TabSheet7->partsList(), &db::Dataset::afterScroll, this, restart);
    connect(&TabSheet6->supplierList(), &db::Dataset::afterScroll, this, [this] {
        if (RecordDisplayEnabled)
            gysxinxixianshi();
    });
    connect(&TabSheet11->stockList(), &db::Dataset::afterScroll, this, [this] {
        if (RecordDisplayEnabled)
            TabSheet11->showStockItem();
    });
}

void CatalogueMainWindow::peijianxinxixianshi() {
    TabSheet7->peijianxinxixianshi();
}

void CatalogueMainWindow::gysxinxixianshi() {
    TabSheet6->gysxinxixianshi();
}

// The variant box widens while the mouse is over it (the header gives way) and goes back once the
// mouse has left the widened box. The variant list stays where it is: the mouse reaches the box on
// its way to the list, and a list hidden then would leave the click to the picture beneath.
bool CatalogueMainWindow::GroupBox3WndProc(QEvent* event) {
    constexpr int WideWidth = 593;
    auto* box = TabSheet5->findChild<QWidget*>("GroupBox3");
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

void CatalogueMainWindow::BitBtn1Click() {
    Login->BitBtn1Click();
}
void CatalogueMainWindow::Button1Click() {
    Login->Button1Click();
}
void CatalogueMainWindow::Button2Click() {
    Login->Button2Click();
}
void CatalogueMainWindow::Button3Click() {
    Login->Button3Click();
}

void CatalogueMainWindow::mimaEdit1KeyPress() {
    BitBtn1Click();
}

void CatalogueMainWindow::ComboBox7Select() {
    TabSheet1->passwordEdit->setFocus();
}

void CatalogueMainWindow::BitBtn2Click() {
    close();
}

} // namespace picture

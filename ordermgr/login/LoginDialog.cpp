#include "ordermgr/login/LoginDialog.h"

#include "AppFolder.h"
#include "Boxes.h"
#include "CostFormulas.h"
#include "InfIni.h"
#include "Launcher.h"
#include "WaitCursor.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/login/LoginHost.h"
#include "ordermgr/login/LoginStore.h"
#include "ordermgr/login/RecentUsers.h"
#include "ordermgr/login/VersionGate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ordermgr {

namespace {

const QString FirstUseCaption = QStringLiteral("初次使用？");

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

LoginDialog::LoginDialog(LoginHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("登陆"));

    userBox_ = new QComboBox(this);
    userBox_->setObjectName(QStringLiteral("ComboBox1"));
    userBox_->setEditable(true);
    userBox_->setInsertPolicy(QComboBox::NoInsert);
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("Edit2"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    loginButton_ = button(this, "Button1", QStringLiteral("登陆"));
    quitButton_ = button(this, "Button2", QStringLiteral("退出"));
    passwordButton_ = button(this, "Button3", QStringLiteral("获取密码"));
    serverButton_ = button(this, "Button4", QStringLiteral("重设服务器地址"));
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    statusLabel_ = new QLabel(QStringLiteral("1.5.0 版 请先登陆"), this);
    statusLabel_->setObjectName(QStringLiteral("Label4"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("用户名"), this), 0, 0);
    fields->addWidget(userBox_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("密码"), this), 1, 0);
    fields->addWidget(passwordEdit_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(loginButton_);
    buttons->addWidget(quitButton_);
    buttons->addStretch(1);
    buttons->addWidget(passwordButton_);
    buttons->addWidget(serverButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(progressBar_);
    layout->addWidget(statusLabel_);
    layout->addLayout(buttons);

    connect(loginButton_, &QPushButton::clicked, this, &LoginDialog::logIn);
    connect(quitButton_, &QPushButton::clicked, this, &LoginDialog::quit);
    connect(passwordButton_, &QPushButton::clicked, this, &LoginDialog::requestPassword);
    connect(serverButton_, &QPushButton::clicked, this, &LoginDialog::resetServerAddress);
    userBox_->installEventFilter(this);
    passwordEdit_->installEventFilter(this);
    loadRecentUsers();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::loadRecentUsers() {
    userBox_->addItems(RecentUsers::load(AppFolder::findFile(RecentUsers::fileName())));
    if (userBox_->count() > 0)
        userBox_->setCurrentIndex(0);
}

void LoginDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An attempt that ended the program leaves the button off; a window shown again (a re-login
    // whose end a test held back) starts a new attempt from the beginning.
    if (!event->spontaneous())
        readyForNextAttempt();
    // The connection is made, and the offered user's row read, while the user types; the login
    // takes them when "登陆" is pressed.
    if (QFile::exists(AppFolder::findFile(InfIni::fileName())))
        host_.dataModule().attachMainDatabaseAhead(userBox_->currentText());
    if (userBox_->count() > 0)
        passwordEdit_->setFocus();
}

bool LoginDialog::eventFilter(QObject* watched, QEvent* event) {
    if (isEnter(event)) {
        if (watched == userBox_) {
            if (userBox_->currentText().isEmpty())
                return false;
            passwordEdit_->setFocus();
            return true;
        }
        if (watched == passwordEdit_) {
            logIn();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QStringList LoginDialog::recentUsers() const {
    QStringList names;
    for (int i = 0; i < userBox_->count(); ++i)
        names.append(userBox_->itemText(i));
    return names;
}

void LoginDialog::setStatusText(const QString& text) {
    statusLabel_->setText(text);
}

void LoginDialog::showStep(int progress, const QString& status) {
    // After the password matched only local work of a few milliseconds is left: a step repaints
    // the window when its last repaint is 50 ms ago or more, and the others only note their
    // values, which the window shows when it next paints. A quick run goes to the main window
    // without a repaint per step; a slow one still moves on the screen.
    constexpr qint64 QuickStepMilliseconds = 50;
    if (quickSteps_ && stepShown_.isValid() && stepShown_.elapsed() < QuickStepMilliseconds) {
        // The bar would repaint itself at once for a new value.
        progressBar_->setUpdatesEnabled(false);
        progressBar_->setValue(progress);
        progressBar_->setUpdatesEnabled(true);
        statusLabel_->setText(status);
        return;
    }
    progressBar_->setValue(progress);
    statusLabel_->setText(status);
    // The window repaints between the steps; the disabled button keeps a second attempt out.
    QCoreApplication::processEvents();
    stepShown_.start();
}

void LoginDialog::readyForNextAttempt() {
    loginButton_->setEnabled(true);
    progressBar_->setValue(0);
}

bool LoginDialog::startSetupTool() {
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/serverset");
    return ui::startProgram(tool);
}

void LoginDialog::endProgram() {
    endRequested_ = true;
    reject();
}

void LoginDialog::logIn() {
    // Enter in the password box arrives here too; an attempt under way, or one that ended the
    // program, leaves the button disabled and nothing starts.
    if (!loginButton_->isEnabled())
        return;
    const QString user = userBox_->currentText();
    const QString password = passwordEdit_->text();
    if (user.isEmpty() || password.isEmpty()) {
        ui::information(QStringLiteral("需要输入用户名和密码才能登陆\r\n"
                                       "如果您不知道用户名和密码，请咨询网络管理员\r\n"
                                       "或在光盘包装，软件的使用教程等地方查找初始化用户名和密码。"),
                        FirstUseCaption, this);
        return;
    }

    loginButton_->setEnabled(false);
    ui::WaitCursor wait;
    loginCompleted_ = false;
    endRequested_ = false;
    quickSteps_ = false;
    statusLabel_->setText(QStringLiteral("载入服务器信息……"));
    bool attemptOver = false;
    // Whatever a step throws (a database gone in the middle), the window is ready for the next
    // attempt before the error reaches the program's handler.
    struct Ready {
        LoginDialog* form;
        bool* over;
        ~Ready() {
            if (!*over)
                form->readyForNextAttempt();
        }
    } ready{this, &attemptOver};

    if (!QFile::exists(AppFolder::findFile(InfIni::fileName()))) {
        startSetupTool();
        statusLabel_->setText(QStringLiteral("服务器信息不存在，请先配置。"));
        return;
    }

    OrderDataModule& data = host_.dataModule();
    // The password comparison starts at once when the connection made while the user typed read
    // this user's row. With that connection at hand, the window shows the comparison's step while
    // it runs; otherwise each step shows before its work, so that a slow server is waited for
    // under "正在连接数据库……".
    data.compareAhead(user, password);
    const bool connectionAtHand = data.mainConnectionAtHand();
    if (!connectionAtHand) {
        showStep(10, QStringLiteral("创建数据模块……"));
        showStep(20, QStringLiteral("正在连接数据库……"));
    }
    if (data.OpenDatabases(3) != 1) {
        ui::error(QStringLiteral("连接数据库失败，请检查网络设置或者重新配置服务器地址。"), {}, this);
        statusLabel_->setText(QStringLiteral("连接失败，请检测网络设置。"));
        startSetupTool();
        return;
    }

    const auto comparingStep = [this] { showStep(30, QStringLiteral("验证用户名和密码……")); };
    if (!connectionAtHand)
        comparingStep();
    // The password comparison takes a while on purpose and runs on a thread of its own; meanwhile
    // the login reads what it needs and the program makes its windows, unshown. Whatever ends the
    // attempt before the program is entered takes those windows away again.
    struct Prepared {
        LoginHost& host;
        bool entered = false;
        ~Prepared() {
            if (!entered)
                host.discardPreparedProgram();
        }
    } prepared{host_};
    const std::unique_ptr<PendingLogin> pending = data.beginLogin(user, password);
    if (connectionAtHand)
        comparingStep();
    QList<QPair<QString, QString>> formulaRows;
    if (pending->userFound()) {
        formulaRows = LoginStore(data.IBTransaction3).costFormulaRows();
        host_.prepareProgram(user, pending->rights());
    }
    if (!data.finishLogin(*pending)) {
        host_.discardPreparedProgram();
        ui::warning(QStringLiteral("用户名或密码错误，您无法登陆。"), {}, this);
        statusLabel_->setText(QStringLiteral("密码错误。"));
        passwordEdit_->selectAll();
        passwordEdit_->setFocus();
        return;
    }

    quickSteps_ = true;
    costformulas::LoadStoredFormulas(formulaRows);
    rememberUser(user);

    if (NeedsUpgrade(data.settings().RequiredClientVersion)) {
        host_.discardPreparedProgram();
        ui::information(QStringLiteral("您的软件当前版本过低，需要先升级才能运行。"),
                        QStringLiteral("需要升级"), this);
        host_.startOnlineUpgrade();
        attemptOver = true; // the button stays disabled: the program ends
        endProgram();
        return;
    }

    passwordEdit_->clear();
    loginCompleted_ = true;
    showStep(60, QStringLiteral("创建主模块……"));
    prepared.entered = true;
    if (!host_.enterProgram([this](int progress, const QString& status) { showStep(progress, status); })) {
        attemptOver = true;
        endProgram();
        return;
    }
    accept();
}

void LoginDialog::rememberUser(const QString& user) {
    const RecentUsers::Update update = RecentUsers::afterLogin(recentUsers(), user);
    if (!update.changed)
        return;
    if (update.names.size() > userBox_->count())
        showStep(40, QStringLiteral("正在保存用户配置……"));
    userBox_->clear();
    userBox_->addItems(update.names);
    userBox_->setCurrentIndex(0);
    QString error;
    if (!RecentUsers::save(AppFolder::findFile(RecentUsers::fileName()), update.names, &error))
        qWarning("User.txt not written: %s", qPrintable(error));
    showStep(50, QStringLiteral("用户配置保存完成。"));
}

void LoginDialog::quit() {
    reject();
}

void LoginDialog::requestPassword() {
    ui::information(QStringLiteral("请在光盘包装，软件的使用教程等地方查找初始用户名和密码。"),
                    FirstUseCaption, this);
}

void LoginDialog::resetServerAddress() {
    startSetupTool();
}

} // namespace ordermgr

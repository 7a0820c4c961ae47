/*
 * Dialog for the set-up tool. It fills its fields from the existing inf.ini, lets the user test
 * both logins, and saves through ServerSetup::save. settings() and setSettings() map between the
 * widgets and ServerSettings; the picture fields count only while the own-login box is ticked, and
 * otherwise the picture database takes the main user name and password. Errors are shown in a
 * message box and leave the dialog open, while a successful save accepts it.
 */
#include "ServerSetupWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "InfIni.h"
#include "ServerSetup.h"
#include "SetupError.h"
#include "WaitCursor.h"

namespace {

const QString caption = QStringLiteral("服务器设置");

// Both address fields share a placeholder that explains the two address forms, and a minimum
// width.
QLineEdit* addressEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(QStringLiteral("服务器:路径，或本机的数据库文件路径"));
    edit->setMinimumWidth(360);
    return edit;
}

QLineEdit* passwordEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

ServerSetupWindow::ServerSetupWindow(const QString& infIniPath, QWidget* parent)
    : QDialog(parent), infIniPath_(infIniPath) {
    setWindowTitle(caption);
    mainAddressEdit_ = addressEdit(this);
    pictureAddressEdit_ = addressEdit(this);
    userEdit_ = new QLineEdit(this);
    passwordEdit_ = passwordEdit(this);
    ownPictureLoginCheck_ = new QCheckBox(QStringLiteral("图片数据库另用用户名和密码"), this);
    pictureUserEdit_ = new QLineEdit(this);
    picturePasswordEdit_ = passwordEdit(this);
    createCheck_ = new QCheckBox(QStringLiteral("创建数据库（从空白建起主数据库和图片数据库）"), this);
    testButton_ = new QPushButton(QStringLiteral("测试连接"), this);
    saveButton_ = new QPushButton(QStringLiteral("保存"), this);
    saveButton_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("主数据库地址"), mainAddressEdit_);
    form->addRow(QStringLiteral("图片数据库地址"), pictureAddressEdit_);
    form->addRow(QStringLiteral("用户名"), userEdit_);
    form->addRow(QStringLiteral("密码"), passwordEdit_);
    form->addRow(ownPictureLoginCheck_);
    form->addRow(QStringLiteral("图片数据库用户名"), pictureUserEdit_);
    form->addRow(QStringLiteral("图片数据库密码"), picturePasswordEdit_);
    form->addRow(createCheck_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(testButton_, QDialogButtonBox::ActionRole);
    buttons->addButton(saveButton_, QDialogButtonBox::AcceptRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(ownPictureLoginCheck_, &QCheckBox::toggled, this, &ServerSetupWindow::updatePictureLogin);
    connect(testButton_, &QPushButton::clicked, this, &ServerSetupWindow::testConnections);
    connect(saveButton_, &QPushButton::clicked, this, &ServerSetupWindow::save);

    // Loading from inf.ini comes last, after the fields and the connection are made, so
    // setSettings can set the check box and the enabled state of the picture fields.
    setSettings(ServerSettings::fromInfIni(InfIni::read(infIniPath_)));
}

ServerSettings ServerSetupWindow::settings() const {
    ServerSettings settings;
    settings.mainAddress = mainAddressEdit_->text();
    settings.pictureAddress = pictureAddressEdit_->text();
    settings.mainUser = userEdit_->text();
    settings.mainPassword = passwordEdit_->text();
    const bool own = ownPictureLoginCheck_->isChecked();
    // With the box unticked, the picture fields are ignored even if they hold text, so the picture
    // login follows the main login.
    settings.pictureUser = own ? pictureUserEdit_->text() : settings.mainUser;
    settings.picturePassword = own ? picturePasswordEdit_->text() : settings.mainPassword;
    return settings;
}

void ServerSetupWindow::setSettings(const ServerSettings& settings) {
    mainAddressEdit_->setText(settings.mainAddress);
    pictureAddressEdit_->setText(settings.pictureAddress);
    userEdit_->setText(settings.mainUser);
    passwordEdit_->setText(settings.mainPassword);
    pictureUserEdit_->setText(settings.pictureUser);
    picturePasswordEdit_->setText(settings.picturePassword);
    // A picture login of its own stays what it was when the window is saved again.
    const bool samePictureLogin =
        settings.pictureUser == settings.mainUser && settings.picturePassword == settings.mainPassword;
    // For example, a pictureUser equal to mainUser with a different picture password ticks the
    // box; an empty picture login next to a non-empty main one ticks it too.
    ownPictureLoginCheck_->setChecked(!samePictureLogin);
    // Called directly because setChecked emits toggled only when the state changes; without this
    // call the picture fields could keep a stale enabled state.
    updatePictureLogin();
}

bool ServerSetupWindow::createDatabases() const {
    return createCheck_->isChecked();
}

void ServerSetupWindow::setCreateDatabases(bool create) {
    createCheck_->setChecked(create);
}

void ServerSetupWindow::updatePictureLogin() {
    const bool own = ownPictureLoginCheck_->isChecked();
    pictureUserEdit_->setEnabled(own);
    picturePasswordEdit_->setEnabled(own);
}

bool ServerSetupWindow::testConnections() {
    try {
        // Declared inside the try block so that it goes out of scope before either message box is
        // shown.
        ui::WaitCursor wait;
        const ServerSettings typed = settings().trimmed();
        ServerSetup::validate(typed);
        // Uses the default timeout that Options declares, ten seconds.
        ServerSetup::checkConnections(typed, ServerSetup::Options().connectTimeoutSeconds);
    } catch (const SetupError& error) {
        ui::error(error.message(), caption, this);
        return false;
    }
    ui::information(QStringLiteral("主数据库和图片数据库都连接成功。"), caption, this);
    return true;
}

bool ServerSetupWindow::save() {
    officesetup::OfficeReport report;
    ServerSetup::Options options;
    options.createDatabases = createDatabases();
    try {
        ui::WaitCursor wait;
        // settings() is passed untrimmed because ServerSetup::save trims it; the databases are
        // created only when the create box is ticked.
        report = ServerSetup::save(settings(), infIniPath_, options);
    } catch (const SetupError& error) {
        ui::error(error.message(), caption, this);
        return false;
    }
    QString text = QStringLiteral("设置已保存到 %1。").arg(infIniPath_);
    // The administrator's password is shown this once: it is stored as a hash only.
    if (options.createDatabases)
        text += QStringLiteral("\n\n") + report.summary();
    ui::information(text, caption, this);
    // The dialog closes with accept only after a save that succeeded; on failure it stays open
    // with the values as typed.
    accept();
    return true;
}

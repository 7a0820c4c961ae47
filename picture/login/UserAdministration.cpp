/*
 * Builds the settings page's user administration and runs its commands through the login service.
 * The constructor lays out a group of name and password fields and a group of rights check boxes,
 * then wires the list's clicks and each button to a command method. Each command reads the fields
 * and calls the matching LoginService method. It then applies the result's flags: clearName and
 * done clear fields, and reread shows the stored rights again. Finally it passes the notice text
 * on. shownUser_ remembers the last user whose rights reached the boxes, and saveRights writes to
 * that user rather than to whatever name is typed.
 */
#include "picture/login/UserAdministration.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "picture/common/ErrorHandler.h"
#include "picture/common/NoticeBox.h"
#include "picture/login/LoginService.h"

namespace picture {

using picture::RightsBoxes;

UserAdministration::UserAdministration(picture::LoginService& service, QListWidget* list, QWidget* parent)
    : QWidget(parent), userList_(list), service_(service) {
    setObjectName("UserAdministration");
    // The name fields and their buttons belong to the user management beside the list; the rights
    // boxes are a group of their own.
    auto* account = new QGroupBox(QStringLiteral("用户"), this);
    account->setObjectName("UserAccountGroup");
    userNameEdit_ = new QLineEdit(account);
    userNameEdit_->setObjectName("Edit1");
    passwordEdit_ = new QLineEdit(account);
    passwordEdit_->setObjectName("Edit2");
    passwordEdit_->setEchoMode(QLineEdit::Password);
    confirmPasswordEdit_ = new QLineEdit(account);
    confirmPasswordEdit_->setObjectName("Edit3");
    confirmPasswordEdit_->setEchoMode(QLineEdit::Password);
    addUserButton_ = new QPushButton(QStringLiteral("添加用户"), account);
    deleteUserButton_ = new QPushButton(QStringLiteral("删除用户"), account);
    changePasswordButton_ = new QPushButton(QStringLiteral("更改密码"), account);
    auto* accountLayout = new QFormLayout(account);
    accountLayout->addRow(QStringLiteral("用户名："), userNameEdit_);
    accountLayout->addRow(QStringLiteral("密码："), passwordEdit_);
    accountLayout->addRow(QStringLiteral("确认密码："), confirmPasswordEdit_);
    auto* commands = new QHBoxLayout;
    commands->addWidget(addUserButton_);
    commands->addWidget(deleteUserButton_);
    commands->addWidget(changePasswordButton_);
    accountLayout->addRow(commands);

    auto* rights = new QGroupBox(QStringLiteral("权限分配"), this);
    rights->setObjectName("GroupBox1");
    auto* grid = new QGridLayout(rights);
    int cell = 0;
    // Places boxes two to a row in creation order: cell 0 goes to row 0 column 0, cell 1 to row 0
    // column 1, and the thirteenth box (cell 12) to row 6 column 0, leaving cell at 13.
    auto box = [&](const char* name, const QString& caption) {
        auto* check = new QCheckBox(caption, rights);
        check->setObjectName(name);
        grid->addWidget(check, cell / 2, cell % 2);
        ++cell;
        return check;
    };
    productReadBox_ = box("CheckBox7", QStringLiteral("产品信息读"));
    productWriteBox_ = box("CheckBox8", QStringLiteral("产品信息写"));
    supplierReadBox_ = box("CheckBox9", QStringLiteral("供应商信息读"));
    supplierWriteBox_ = box("CheckBox10", QStringLiteral("供应商信息写"));
    partReadBox_ = box("CheckBox11", QStringLiteral("物料主档读"));
    partWriteBox_ = box("CheckBox12", QStringLiteral("物料主档写"));
    partDeleteBox_ = box("CheckBox26", QStringLiteral("物料删除"));
    partLockBox_ = box("CheckBox27", QStringLiteral("物料锁定"));
    warehouseReadBox_ = box("CheckBox23", QStringLiteral("仓库管理读"));
    warehouseWriteBox_ = box("CheckBox24", QStringLiteral("仓库管理写"));
    auxiliaryBox_ = box("CheckBox19", QStringLiteral("辅助(组合权限)"));
    costReadBox_ = box("CheckBox25", QStringLiteral("产品成本读"));
    systemSettingsBox_ = box("CheckBox20", QStringLiteral("系统设置"));
    saveRightsButton_ = new QPushButton(QStringLiteral("保存权限"), rights);
    // Row 13 / 2 + 1 = 7, the row right under the last box, spanning both columns.
    grid->addWidget(saveRightsButton_, cell / 2 + 1, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(account);
    layout->addWidget(rights);
    layout->addStretch();

    // With this widget as the context object, Qt drops each connection when the widget is
    // destroyed; every command goes through ErrorHandler::guard.
    connect(userList_, &QListWidget::itemClicked, this,
            [this] { picture::ErrorHandler::guard([&] { showClickedUser(); }); });
    connect(addUserButton_, &QPushButton::clicked, this,
            [this] { picture::ErrorHandler::guard([&] { addUser(); }); });
    connect(deleteUserButton_, &QPushButton::clicked, this,
            [this] { picture::ErrorHandler::guard([&] { deleteUser(); }); });
    connect(changePasswordButton_, &QPushButton::clicked, this,
            [this] { picture::ErrorHandler::guard([&] { changePassword(); }); });
    connect(saveRightsButton_, &QPushButton::clicked, this,
            [this] { picture::ErrorHandler::guard([&] { saveRights(); }); });
}

// An empty notice from the service means no box at all.
void UserAdministration::notice(const QString& text) {
    if (!text.isEmpty())
        ShowNotice(text);
}

void UserAdministration::showClickedUser() {
    QListWidgetItem* item = userList_->currentItem();
    if (!item)
        return;
    // The user of exactly the listed name, not the first whose name begins with it.
    if (service_.rightsOf(item->text())) {
        userNameEdit_->setText(item->text());
        showRightsOf(item->text());
    }
}

void UserAdministration::showRightsOf(const QString& userName) {
    const std::optional<RightsBoxes> rights = service_.rightsOf(userName);
    if (!rights)
        return;
    // Set only after a successful read, so a name with no user keeps the previous shownUser_ and
    // boxes.
    shownUser_ = userName;
    setBoxes(*rights);
}

void UserAdministration::showUser(const QString& userName) {
    // The name field is filled even when no user of that name is found.
    userNameEdit_->setText(userName);
    showRightsOf(userName);
}

void UserAdministration::addUser() {
    QStringList listed;
    for (int i = 0; i < userList_->count(); ++i)
        listed.append(userList_->item(i)->text());
    // The names come from the list widget as shown, not from the table.
    const picture::LoginCommandResult result = service_.addUser(
        userNameEdit_->text(), passwordEdit_->text(), confirmPasswordEdit_->text(), boxes(), listed);
    // clearName empties only the name field, while done empties all three fields.
    if (result.clearName)
        userNameEdit_->clear();
    if (result.done) {
        userNameEdit_->clear();
        passwordEdit_->clear();
        confirmPasswordEdit_->clear();
    }
    notice(result.notice);
}

void UserAdministration::deleteUser() {
    const QString name = userNameEdit_->text();
    const picture::LoginCommandResult result = service_.deleteUser(name);
    // The boxes are read again for the typed name before the list is touched.
    if (result.reread)
        showRightsOf(name);
    if (result.done) {
        // The name typed is the one removed from the list, whichever is selected.
        for (QListWidgetItem* item : userList_->findItems(name, Qt::MatchExactly))
            delete item;
    }
    notice(result.notice);
}

void UserAdministration::changePassword() {
    const QString name = userNameEdit_->text();
    const picture::LoginCommandResult result =
        service_.setUserPassword(name, passwordEdit_->text(), confirmPasswordEdit_->text());
    // Read again after a change met elsewhere: the boxes show the user as stored.
    if (result.reread)
        showRightsOf(name);
    notice(result.notice);
}

void UserAdministration::saveRights() {
    // A shown user wins over the typed name: after showing "A", typing "B" still saves A's rights.
    const QString user = shownUser_.isEmpty() ? userNameEdit_->text() : shownUser_;
    const picture::LoginCommandResult result = service_.saveRights(user, boxes());
    // The stored rights show, with another workstation's changes merged in (or, read again after
    // a change met elsewhere, as stored).
    if (result.done || result.reread)
        showRightsOf(user);
    notice(result.notice);
}

// Each box maps to one RightsBoxes field, and setBoxes mirrors this mapping; a new right needs a
// box in the constructor and a line in both.
RightsBoxes UserAdministration::boxes() const {
    RightsBoxes b;
    b.bkan = productReadBox_->isChecked();
    b.bxie = productWriteBox_->isChecked();
    b.cgkan = supplierReadBox_->isChecked();
    b.cgxie = supplierWriteBox_->isChecked();
    b.pjkan = partReadBox_->isChecked();
    b.partsWrite = partWriteBox_->isChecked();
    b.zkan = auxiliaryBox_->isChecked();
    b.kxie = systemSettingsBox_->isChecked();
    b.pckkan = warehouseReadBox_->isChecked();
    b.pckxie = warehouseWriteBox_->isChecked();
    b.kkan = costReadBox_->isChecked();
    b.partsDelete = partDeleteBox_->isChecked();
    b.partsLock = partLockBox_->isChecked();
    return b;
}

void UserAdministration::setBoxes(const RightsBoxes& b) {
    productReadBox_->setChecked(b.bkan);
    productWriteBox_->setChecked(b.bxie);
    supplierReadBox_->setChecked(b.cgkan);
    supplierWriteBox_->setChecked(b.cgxie);
    partReadBox_->setChecked(b.pjkan);
    partWriteBox_->setChecked(b.partsWrite);
    auxiliaryBox_->setChecked(b.zkan);
    systemSettingsBox_->setChecked(b.kxie);
    warehouseReadBox_->setChecked(b.pckkan);
    warehouseWriteBox_->setChecked(b.pckxie);
    costReadBox_->setChecked(b.kkan);
    partDeleteBox_->setChecked(b.partsDelete);
    partLockBox_->setChecked(b.partsLock);
}

} // namespace picture

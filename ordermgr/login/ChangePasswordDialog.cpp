/*
 * The change-password dialog holds three masked boxes and two buttons. 确认 checks that the new
 * password is not blank and was typed the same way twice, then verifies the old one against the
 * user table. Only after that does it write the new one for the current user through the data
 * module's IBTransaction3.
 */
#include "ordermgr/login/ChangePasswordDialog.h"

#include "Boxes.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/UserTable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordermgr {

namespace {

// Serves both as the window title and as the caption of every message the dialog shows.
const QString Caption = QStringLiteral("更改密码");

QLineEdit* passwordBox(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

ChangePasswordDialog::ChangePasswordDialog(OrderDataModule& data, QWidget* parent)
    : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("TForm15"));
    setWindowTitle(Caption);
    oldPasswordEdit_ = passwordBox(this, "Edit1");
    newPasswordEdit_ = passwordBox(this, "Edit2");
    repeatPasswordEdit_ = passwordBox(this, "Edit3");
    confirmButton_ = new QPushButton(QStringLiteral("确认"), this);
    confirmButton_->setObjectName(QStringLiteral("Button1"));
    // Because this is the default button, Enter in any of the boxes runs confirm.
    confirmButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
    cancelButton_->setObjectName(QStringLiteral("Button2"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("旧密码"), oldPasswordEdit_);
    fields->addRow(QStringLiteral("新密码"), newPasswordEdit_);
    fields->addRow(QStringLiteral("确认新密码"), repeatPasswordEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(confirmButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(confirmButton_, &QPushButton::clicked, this, &ChangePasswordDialog::confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &ChangePasswordDialog::cancel);
}

ChangePasswordDialog::~ChangePasswordDialog() = default;

void ChangePasswordDialog::confirm() {
    // Only this check trims: a password of spaces alone is refused, while the text compared and
    // written keeps its spaces.
    if (newPasswordEdit_->text().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("新密码不能为空。"), Caption, this);
        return;
    }
    if (repeatPasswordEdit_->text() != newPasswordEdit_->text()) {
        ui::warning(QStringLiteral("两次输入的新密码不一致。"), Caption, this);
        // Both new boxes are emptied so the new password is typed twice again; the old password
        // stays in its box.
        newPasswordEdit_->clear();
        repeatPasswordEdit_->clear();
        return;
    }
    if (!UserTable(data_.IBTransaction3).verifyPassword(data_.CurrentUserId(), oldPasswordEdit_->text())) {
        ui::error(QStringLiteral("旧密码错误。"), Caption, this);
        return;
    }
    // When changePassword returns false, the dialog stays open and shows no message from here.
    if (UserTable(data_.IBTransaction3).changePassword(data_.CurrentUserId(), newPasswordEdit_->text())) {
        ui::information(QStringLiteral("密码更改成功。"), Caption, this);
        accept();
    }
}

} // namespace ordermgr

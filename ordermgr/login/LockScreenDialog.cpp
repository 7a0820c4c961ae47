/*
 * The lock dialog shows the current user's id and keeps itself open until unlocked_ is set. That
 * happens either in unlock, after the user table accepts the typed password, or in endForNewUser;
 * reject and closeEvent pass through only after that.
 */
#include "ordermgr/login/LockScreenDialog.h"

#include "Boxes.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/UserTable.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordermgr {

LockScreenDialog::LockScreenDialog(OrderDataModule& data, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), data_(data) {
    setObjectName(QStringLiteral("TForm16"));
    setWindowTitle(QStringLiteral("解锁"));
    promptLabel_ =
        new QLabel(QStringLiteral("本程序已经锁定，请输入%1的密码解锁").arg(data.CurrentUserId()), this);
    promptLabel_->setObjectName(QStringLiteral("Label1"));
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("Edit1"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    unlockButton_ = new QPushButton(QStringLiteral("确定"), this);
    unlockButton_->setObjectName(QStringLiteral("Button1"));
    // It is not an auto-default button, so Enter is handled by the event filter rather than by
    // pressing this button.
    unlockButton_->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(passwordEdit_, 1);
    row->addWidget(unlockButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel_);
    layout->addLayout(row);

    connect(unlockButton_, &QPushButton::clicked, this, &LockScreenDialog::unlock);
    passwordEdit_->installEventFilter(this);
}

LockScreenDialog::~LockScreenDialog() = default;

void LockScreenDialog::unlock() {
    const QString password = passwordEdit_->text();
    if (password.isEmpty()) {
        ui::information(QStringLiteral("请输入密码，密码不能为空。"), QStringLiteral("密码必须"), this);
        return;
    }
    // A wrong password leaves the box as typed; the check goes through IBTransaction3 for the
    // current user id.
    if (!UserTable(data_.IBTransaction3).verifyPassword(data_.CurrentUserId(), password)) {
        ui::error(QStringLiteral("密码错误。密码区分大小写。"), QStringLiteral("错误"), this);
        return;
    }
    // Set before accept, so unlocked() reports true and any later reject or close goes through.
    unlocked_ = true;
    accept();
}

void LockScreenDialog::endForNewUser() {
    unlocked_ = true;
    accept();
}

void LockScreenDialog::reject() {
    // Escape and the window manager's close end up here: only the password opens the program.
    if (unlocked_)
        QDialog::reject();
}

void LockScreenDialog::closeEvent(QCloseEvent* event) {
    if (unlocked_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

bool LockScreenDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == passwordEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            unlock();
            // The key is consumed, so it does not also reach the dialog's own Enter handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ordermgr

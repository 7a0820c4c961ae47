/*
 * Keeps the program locked behind a modal dialog until the current user's password is typed again.
 * Every way out except a verified password is closed off: reject() and closeEvent() pass on only
 * once unlocked_ is set, and the window flags leave only a title bar. Enter in the password field
 * goes through an event filter to the same Button1Click that the button uses, and that handler is
 * the only place unlocked_ is set.
 */
#include "login/LockScreenDialog.h"

#include "Boxes.h"
#include "OrderDataModule.h"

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
    // The label names the user by data.CurrentUserId(), the same user whose password is then
    // verified.
    Label1 = new QLabel(QStringLiteral("本程序已经锁定，请输入%1的密码解锁").arg(data.CurrentUserId()), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Not an auto-default button, so Enter is handled only by the event filter on Edit1, never by
    // the dialog pressing the button a second time.
    Button1->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(Edit1, 1);
    row->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(row);

    connect(Button1, &QPushButton::clicked, this, &LockScreenDialog::Button1Click);
    Edit1->installEventFilter(this);
}

LockScreenDialog::~LockScreenDialog() = default;

void LockScreenDialog::Button1Click() {
    const QString password = Edit1->text();
    // An empty field gets a prompt rather than a failed verification; a wrong password leaves the
    // typed text in place.
    if (password.isEmpty()) {
        ui::information(QStringLiteral("请输入密码，密码不能为空。"), QStringLiteral("密码必须"), this);
        return;
    }
    if (!data_.VerifyUserPassword(password)) {
        ui::error(QStringLiteral("密码错误。密码区分大小写。"), QStringLiteral("错误"), this);
        return;
    }
    // Set before accept() so that the gates in reject() and closeEvent() let the dialog go from
    // here on.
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
    // Return and Enter in the password field try to unlock; returning true consumes the key so the
    // dialog does not also act on it.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ordermgr

/*
 * Asks the logged-in user for the old password and the new one twice, then changes it through
 * OrderDataModule. The constructor lays out three masked fields and two buttons and connects the
 * buttons to the click handlers. Button1Click checks its inputs in a fixed order and stops at the
 * first failure with a message box under the shared caption; only a successful change closes the
 * dialog with accept().
 */
#include "login/ChangePasswordDialog.h"

#include "Boxes.h"
#include "OrderDataModule.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordermgr {

namespace {

// Shared by the window title and every message box the dialog raises, so they all carry the same
// caption.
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
    Edit1 = passwordBox(this, "Edit1");
    Edit2 = passwordBox(this, "Edit2");
    Edit3 = passwordBox(this, "Edit3");
    Button1 = new QPushButton(QStringLiteral("确认"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the dialog's default button, 确认 is pressed by Enter from any of the three fields.
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("旧密码"), Edit1);
    fields->addRow(QStringLiteral("新密码"), Edit2);
    fields->addRow(QStringLiteral("确认新密码"), Edit3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &ChangePasswordDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ChangePasswordDialog::Button2Click);
}

ChangePasswordDialog::~ChangePasswordDialog() = default;

void ChangePasswordDialog::Button1Click() {
    // Trimmed only for this test, so a new password of only spaces such as "  " is refused, while
    // the text stored later keeps its spaces.
    if (Edit2->text().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("新密码不能为空。"), Caption, this);
        return;
    }
    // Compared untrimmed: "abc" and "abc " differ. Only the two new fields are cleared, so the old
    // password stays typed.
    if (Edit3->text() != Edit2->text()) {
        ui::warning(QStringLiteral("两次输入的新密码不一致。"), Caption, this);
        Edit2->clear();
        Edit3->clear();
        return;
    }
    // The old password is verified only after the new inputs are consistent, so a typing slip in
    // them never costs a verification.
    if (!data_.VerifyUserPassword(Edit1->text())) {
        ui::error(QStringLiteral("旧密码错误。"), Caption, this);
        return;
    }
    // The new password goes to the current user's id. When ChangePassword returns false, nothing
    // is shown here and the dialog stays open.
    if (data_.ChangePassword(data_.CurrentUserId(), Edit2->text())) {
        ui::information(QStringLiteral("密码更改成功。"), Caption, this);
        accept();
    }
}

} // namespace ordermgr

#include "picture/login/LoginPage.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace picture {

LoginPage::LoginPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet1");
    userBox = new QComboBox(this);
    userBox->setObjectName("ComboBox7");
    userBox->setEditable(true);
    userBox->setInsertPolicy(QComboBox::NoInsert);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName("mimaEdit1");
    passwordEdit->setEchoMode(QLineEdit::Password);
    loginButton = new QPushButton(QStringLiteral("登陆"), this);
    loginButton->setObjectName("BitBtn1");
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName("BitBtn2");
    reloginButton = new QPushButton(QStringLiteral("重新登陆"), this);
    reloginButton->setObjectName("Button1");
    reloginButton->hide();
    changePasswordButton = new QPushButton(QStringLiteral("更改密码"), this);
    changePasswordButton->setObjectName("Button2");
    changePasswordButton->hide();
    cancelPasswordButton = new QPushButton(QStringLiteral("取消"), this);
    cancelPasswordButton->setObjectName("Button3");
    cancelPasswordButton->hide();
    newPasswordEdit = new QLineEdit(this);
    newPasswordEdit->setObjectName("Edit4");
    newPasswordEdit->setEchoMode(QLineEdit::Password);
    newPasswordEdit->hide();
    confirmPasswordEdit = new QLineEdit(this);
    confirmPasswordEdit->setObjectName("Edit5");
    confirmPasswordEdit->setEchoMode(QLineEdit::Password);
    confirmPasswordEdit->hide();
    newPasswordLabel = new QLabel(QStringLiteral("新密码："), this);
    newPasswordLabel->setObjectName("Label7");
    newPasswordLabel->hide();
    confirmPasswordLabel = new QLabel(QStringLiteral("确认新密码："), this);
    confirmPasswordLabel->setObjectName("Label8");
    confirmPasswordLabel->hide();
    // Whoever shows or hides a new-password field shows or hides its caption with it.
    newPasswordEdit->installEventFilter(this);
    confirmPasswordEdit->installEventFilter(this);
    statusLine = new QLabel(QStringLiteral("请选择一个用户名来登陆。"), this);
    statusLine->setObjectName("StatusText");
    loginPicture = new QLabel(this);
    loginPicture->setObjectName("Image5");
    loginPicture->setMinimumSize(400, 300);
    loginPicture->setAlignment(Qt::AlignCenter);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    form->addWidget(userBox, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("密码："), this), 1, 0);
    form->addWidget(passwordEdit, 1, 1, 1, 2);
    form->addWidget(newPasswordLabel, 2, 0);
    form->addWidget(newPasswordEdit, 2, 1, 1, 2);
    form->addWidget(confirmPasswordLabel, 3, 0);
    form->addWidget(confirmPasswordEdit, 3, 1, 1, 2);
    form->addWidget(loginButton, 4, 1);
    form->addWidget(exitButton, 4, 2);
    form->addWidget(reloginButton, 5, 1);
    form->addWidget(changePasswordButton, 5, 2);
    form->addWidget(cancelPasswordButton, 6, 2);

    auto* layout = new QGridLayout(this);
    layout->addWidget(loginPicture, 0, 0, 2, 1);
    layout->addLayout(form, 0, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    layout->addWidget(statusLine, 2, 0, 1, 2);
    layout->setRowStretch(1, 1);
}

bool LoginPage::eventFilter(QObject* watched, QEvent* event) {
    QLabel* caption = watched == newPasswordEdit       ? newPasswordLabel
                      : watched == confirmPasswordEdit ? confirmPasswordLabel
                                                       : nullptr;
    if (caption && event->type() == QEvent::ShowToParent)
        caption->show();
    else if (caption && event->type() == QEvent::HideToParent)
        caption->hide();
    return QWidget::eventFilter(watched, event);
}

} // namespace picture

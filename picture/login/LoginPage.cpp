/*
 * Builds the login tab: a user list, a password field, login and exit buttons, the re-login and
 * password-change controls that stay hidden until a login, and a large login picture beside the
 * form. The page keeps no state besides its widgets. Being logged in is read from the login button
 * being disabled, an open password change from the change button's caption, and the start page
 * from a dynamic property on the user list. Each button and the Enter key only emit signals, so
 * the owner decides what happens and calls showLoggedIn, openPasswordChange or closePasswordChange
 * to show the outcome. An event filter keeps each new-password caption visible exactly when its
 * field is.
 */
#include "picture/login/LoginPage.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace picture {

namespace {
// This caption also serves as the state flag that changingPassword tests, so changing its text
// changes both.
const QString PasswordChangeCaption = QStringLiteral("更改密码");
const QString PasswordConfirmCaption = QStringLiteral("确认");
// The login list's tag keeps the start page after a login.
const char* const LoginListStartPageTag = "Tag";
} // namespace

LoginPage::LoginPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet1");
    userBox_ = new QComboBox(this);
    userBox_->setObjectName("ComboBox7");
    // Editable so that a name not in the list can be typed. NoInsert keeps typed names from being
    // added to the list.
    userBox_->setEditable(true);
    userBox_->setInsertPolicy(QComboBox::NoInsert);
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName("mimaEdit1");
    passwordEdit_->setEchoMode(QLineEdit::Password);
    loginButton_ = new QPushButton(QStringLiteral("登陆"), this);
    loginButton_->setObjectName("BitBtn1");
    exitButton_ = new QPushButton(QStringLiteral("退出"), this);
    exitButton_->setObjectName("BitBtn2");
    reloginButton_ = new QPushButton(QStringLiteral("重新登陆"), this);
    reloginButton_->setObjectName("Button1");
    // Hidden until showLoggedIn, and allowLogin does not hide it again.
    reloginButton_->hide();
    changePasswordButton_ = new QPushButton(PasswordChangeCaption, this);
    changePasswordButton_->setObjectName("Button2");
    changePasswordButton_->hide();
    cancelPasswordButton_ = new QPushButton(QStringLiteral("取消"), this);
    cancelPasswordButton_->setObjectName("Button3");
    cancelPasswordButton_->hide();
    newPasswordEdit_ = new QLineEdit(this);
    newPasswordEdit_->setObjectName("Edit4");
    newPasswordEdit_->setEchoMode(QLineEdit::Password);
    // Hiding the edits here, after their captions exist, is what the filter later mirrors. The
    // captions are hidden by hand because the filter is not installed yet.
    newPasswordEdit_->hide();
    confirmPasswordEdit_ = new QLineEdit(this);
    confirmPasswordEdit_->setObjectName("Edit5");
    confirmPasswordEdit_->setEchoMode(QLineEdit::Password);
    confirmPasswordEdit_->hide();
    newPasswordLabel_ = new QLabel(QStringLiteral("新密码："), this);
    newPasswordLabel_->setObjectName("Label7");
    newPasswordLabel_->hide();
    confirmPasswordLabel_ = new QLabel(QStringLiteral("确认新密码："), this);
    confirmPasswordLabel_->setObjectName("Label8");
    confirmPasswordLabel_->hide();
    // Whoever shows or hides a new-password field shows or hides its caption with it.
    newPasswordEdit_->installEventFilter(this);
    confirmPasswordEdit_->installEventFilter(this);
    statusLine_ = new QLabel(QStringLiteral("请选择一个用户名来登陆。"), this);
    statusLine_->setObjectName("StatusText");
    loginPicture_ = new QLabel(this);
    loginPicture_->setObjectName("Image5");
    loginPicture_->setMinimumSize(400, 300);
    loginPicture_->setAlignment(Qt::AlignCenter);

    connect(loginButton_, &QPushButton::clicked, this, &LoginPage::loginAsked);
    connect(passwordEdit_, &QLineEdit::returnPressed, this, &LoginPage::passwordEntered);
    // activated fires only when the user picks an entry, not when setUsers or chooseUser set the
    // index in code.
    connect(userBox_, &QComboBox::activated, this, &LoginPage::userChosen);
    connect(reloginButton_, &QPushButton::clicked, this, &LoginPage::loginAgainAsked);
    connect(exitButton_, &QPushButton::clicked, this, &LoginPage::exitAsked);
    connect(changePasswordButton_, &QPushButton::clicked, this, &LoginPage::passwordChangeAsked);
    connect(cancelPasswordButton_, &QPushButton::clicked, this, &LoginPage::passwordChangeCancelled);

    // Captions sit in the first column and fields span the next two. The password-change rows lie
    // between the password and the buttons, and a hidden widget takes no room in a grid, so they
    // push the buttons down only while shown.
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    form->addWidget(userBox_, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("密码："), this), 1, 0);
    form->addWidget(passwordEdit_, 1, 1, 1, 2);
    form->addWidget(newPasswordLabel_, 2, 0);
    form->addWidget(newPasswordEdit_, 2, 1, 1, 2);
    form->addWidget(confirmPasswordLabel_, 3, 0);
    form->addWidget(confirmPasswordEdit_, 3, 1, 1, 2);
    form->addWidget(loginButton_, 4, 1);
    form->addWidget(exitButton_, 4, 2);
    form->addWidget(reloginButton_, 5, 1);
    form->addWidget(changePasswordButton_, 5, 2);
    form->addWidget(cancelPasswordButton_, 6, 2);

    // The picture spans two rows and gets three quarters of the width (column stretch 3 to 1). Row
    // 1 takes the spare height, and the status line spans both columns underneath.
    auto* layout = new QGridLayout(this);
    layout->addWidget(loginPicture_, 0, 0, 2, 1);
    layout->addLayout(form, 0, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    layout->addWidget(statusLine_, 2, 0, 1, 2);
    layout->setRowStretch(1, 1);
}

QString LoginPage::userName() const {
    return userBox_->currentText();
}

QString LoginPage::password() const {
    return passwordEdit_->text();
}

void LoginPage::clearPassword() {
    passwordEdit_->clear();
}

void LoginPage::focusPassword() {
    passwordEdit_->setFocus();
}

void LoginPage::setUsers(const QStringList& names) {
    userBox_->clear();
    userBox_->addItems(names);
    // Chooses the first name, or index -1 when the list is empty, which leaves no current user.
    userBox_->setCurrentIndex(userBox_->count() > 0 ? 0 : -1);
}

void LoginPage::chooseUser(const QString& name) {
    // findText matches exactly and case-sensitively by Qt's default flags, so a name that differs
    // only in case leaves the choice unchanged.
    const int index = userBox_->findText(name);
    if (index >= 0)
        userBox_->setCurrentIndex(index);
}

int LoginPage::startPage() const {
    // An unset property converts to 0, which is read as no start page.
    return userBox_->property(LoginListStartPageTag).toInt();
}

void LoginPage::setStartPage(int index) {
    userBox_->setProperty(LoginListStartPageTag, index);
}

QPixmap LoginPage::loginPicture() const {
    return loginPicture_->pixmap();
}

void LoginPage::setLoginPicture(const QPixmap& picture) {
    loginPicture_->setPixmap(picture);
}

bool LoginPage::loggedIn() const {
    // The login button's enabled state is the only record of a login. allowLogin turns it back on
    // without hiding the re-login and change buttons.
    return !loginButton_->isEnabled();
}

void LoginPage::showLoggedIn() {
    loginButton_->setEnabled(false);
    reloginButton_->show();
    changePasswordButton_->show();
}

void LoginPage::allowLogin() {
    loginButton_->setEnabled(true);
}

bool LoginPage::changingPassword() const {
    // Any caption other than PasswordChangeCaption counts as an open change, so the text swap in
    // openPasswordChange is what opens it.
    return changePasswordButton_->text() != PasswordChangeCaption;
}

void LoginPage::openPasswordChange() {
    changePasswordButton_->setText(PasswordConfirmCaption);
    // The casts give the initializer list one element type across the two edits and the button.
    for (QWidget* field :
         {static_cast<QWidget*>(newPasswordEdit_), static_cast<QWidget*>(confirmPasswordEdit_),
          static_cast<QWidget*>(cancelPasswordButton_)}) {
        // Showing each edit sends its ShowToParent event, and the filter shows its caption with
        // it.
        field->show();
        field->setEnabled(true);
    }
}

void LoginPage::closePasswordChange() {
    changePasswordButton_->setText(PasswordChangeCaption);
    cancelPasswordButton_->setEnabled(false);
    cancelPasswordButton_->hide();
    // Clearing drops the typed passwords, so the next open starts empty. Hiding each edit also
    // hides its caption through the filter.
    for (QLineEdit* field : {newPasswordEdit_, confirmPasswordEdit_}) {
        field->clear();
        field->setEnabled(false);
        field->hide();
    }
}

QString LoginPage::newPassword() const {
    return newPasswordEdit_->text();
}

QString LoginPage::confirmedPassword() const {
    return confirmPasswordEdit_->text();
}

bool LoginPage::eventFilter(QObject* watched, QEvent* event) {
    // Only the two new-password edits have a caption. Any other watched object falls through with
    // a null caption.
    QLabel* caption = watched == newPasswordEdit_       ? newPasswordLabel_
                      : watched == confirmPasswordEdit_ ? confirmPasswordLabel_
                                                        : nullptr;
    // ShowToParent and HideToParent come from the edit's own show and hide calls, not from the
    // whole page appearing or disappearing. The captions therefore follow the edits even while the
    // tab is hidden.
    if (caption && event->type() == QEvent::ShowToParent)
        caption->show();
    else if (caption && event->type() == QEvent::HideToParent)
        caption->hide();
    // The event is never consumed, so the edit still receives it.
    return QWidget::eventFilter(watched, event);
}

} // namespace picture

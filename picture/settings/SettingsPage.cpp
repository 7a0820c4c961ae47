#include "picture/settings/SettingsPage.h"

#include "picture/settings/CompanyInfoPanel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace picture {

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet10");
    auto* users = new QGroupBox(QStringLiteral("用户管理"), this);
    users->setObjectName("GroupBox2");
    userList_ = new QListWidget(users);
    userList_->setObjectName("ListBox1");
    auto* usersLayout = new QVBoxLayout(users);
    usersLayout->addWidget(userList_);

    companyPanel_ = new CompanyInfoPanel(this);

    statusLine_ = new QLabel(QStringLiteral("系统管理。"), this);
    statusLine_->setObjectName("StatusText");

    // The page's layout is a row whose first item is the user list; the user administration
    // goes in after it.
    auto* first = new QVBoxLayout;
    first->addWidget(users, 1);
    first->addWidget(statusLine_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(first);
    layout->addWidget(companyPanel_, 1);
}

} // namespace picture

#include "SettingsPage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet10");
    auto* users = new QGroupBox(QStringLiteral("用户管理"), this);
    ListBox1 = new QListWidget(users);
    ListBox1->setObjectName("ListBox1");
    auto* usersLayout = new QVBoxLayout(users);
    usersLayout->addWidget(ListBox1);

    auto* company = new QGroupBox(QStringLiteral("综合信息"), this);
    Edit109 = new QLineEdit(company);
    Edit109->setObjectName("Edit109");
    auto* companyLayout = new QFormLayout(company);
    companyLayout->addRow(QStringLiteral("公司名："), Edit109);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(users);
    layout->addWidget(company, 1);
}

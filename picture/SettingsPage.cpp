/*
 * Lays out the settings page, with the user list on the left and the company panel taking the
 * remaining width.
 */
#include "SettingsPage.h"

#include "CompanyInfoPanel.h"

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

    CompanyPanel = new CompanyInfoPanel(this);
    // Edit109 points at the panel's own field, which the panel owns; the page only exposes it.
    Edit109 = CompanyPanel->Edit109;

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(users);
    layout->addWidget(CompanyPanel, 1);
}

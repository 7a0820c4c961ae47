// 系统设置 (the settings page).
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;

namespace picture {

class CompanyInfoPanel;

// The settings page "系统设置" (TabSheet10): user administration and company information.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    // The user list the user administration works over, filled at start.
    QListWidget* userList() const { return userList_; }
    // The group "综合信息".
    CompanyInfoPanel& companyPanel() const { return *companyPanel_; }

private:
    QListWidget* userList_;
    CompanyInfoPanel* companyPanel_;
    QLabel* statusLine_; // the page's status line
};

} // namespace picture

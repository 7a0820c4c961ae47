#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace picture {

class CompanyInfoPanel;

// The settings page "系统设置" (TabSheet10): user administration and company information.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    QListWidget* ListBox1;          // user list, filled at start
    CompanyInfoPanel* CompanyPanel; // the group "综合信息"
    QLineEdit* Edit109;             // company name, in CompanyPanel
    QLabel* StatusText;             // the page's status line
};

} // namespace picture

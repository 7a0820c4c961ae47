#pragma once

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class AdminConsole;
class BusSender;
class SettingsSheet;
class OrderDataModule;
class PageHost;

// The settings tab "系统设置" (TabSheet8): the company grid StringGrid6 with 保存, the process list
// with 添加工序 and 删除工序, the store list with 添加仓库 and 删除仓库, the process order Edit8 with
// 保存工序排序, the flag boxes and the administrator console Edit4 with 发送管理消息.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    static SettingsPage* install(PageHost& form);
    static SettingsPage* of(const PageHost& form);

    explicit SettingsPage(OrderDataModule& data, QWidget* parent = nullptr);
    ~SettingsPage() override;

    // The console's commands go out through the sender once the messenger exists.
    void attachBus(BusSender& sender);

    void TabSheet8Show();
    void Button6Click(); // 保存
    void Button1Click(); // 添加工序
    void Button2Click(); // 删除工序
    void ListBox1Click();
    void Button42Click(); // 添加仓库
    void Button43Click(); // 删除仓库
    void Button18Click(); // 发送管理消息

private:
    void CheckBoxClick(int index);
    void showProcesses();
    void showWarehouses();

    OrderDataModule& data_;
    std::unique_ptr<SettingsSheet> sheet_;
    std::unique_ptr<AdminConsole> console_;
    grid::StringGrid* StringGrid6;
    QPushButton* Button6;
    QListWidget* ListBox1;
    QLabel* Label11;
    QListWidget* ListBox5;
    QLineEdit* Edit8;
    std::array<QCheckBox*, 8> CheckBoxes{};
    QLineEdit* Edit4;
    QPushButton* Button18;
    bool showingCells_ = false;
};

} // namespace ordermgr

// 系统设置 (the settings tab).
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "BoxPrompts.h"
#include "ordermgr/common/PageHost.h"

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

// The settings tab "系统设置" (TabSheet8): the company grid companyGrid_ with 保存, the process list
// with 添加工序 and 删除工序, the store list with 添加仓库 and 删除仓库, the process order processOrderEdit_
// with 保存工序排序, the flag boxes and the administrator console consoleEdit_ with 发送管理消息.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr PageHost::PageIndex sheetIndex = PageHost::SettingsPage;

    explicit SettingsPage(OrderDataModule& data, QWidget* parent = nullptr);
    ~SettingsPage() override;

    // The console's commands go out through the sender once the messenger exists.
    void attachBus(BusSender& sender);

    void pageShown();
    void saveCompanyInfo(); // 保存
    void addProcess();      // 添加工序
    void deleteProcess();   // 删除工序
    void processChosen();
    void addWarehouse();     // 添加仓库
    void deleteWarehouse();  // 删除仓库
    void sendAdminCommand(); // 发送管理消息

protected:
    // The window coming back to the front: the process list catches up with other workstations.
    void changeEvent(QEvent* event) override;

private:
    void flagClicked(int index);
    // The process list read again while the tab shows.
    void catchUp();
    void showCompanyInfo();
    void showProcesses();
    void showWarehouses();

    OrderDataModule& data_;
    userprompts::BoxPrompts prompts_;
    std::unique_ptr<SettingsSheet> sheet_;
    std::unique_ptr<AdminConsole> console_;
    grid::StringGrid* companyGrid_;
    QPushButton* saveButton_;
    QListWidget* processList_;
    QLabel* processExplanationLabel_;
    QListWidget* warehouseList_;
    QLineEdit* processOrderEdit_;
    QString processOrderLoaded_; // the process order as stored when the edit was filled
    std::array<QCheckBox*, 8> flagBoxes_{};
    QLineEdit* consoleEdit_;
    QPushButton* sendButton_;
    bool showingCells_ = false;
};

} // namespace ordermgr

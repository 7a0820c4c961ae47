// 工序管理 (the process tab).
#pragma once

#include <QWidget>
#include <memory>

#include "ordermgr/common/PageHost.h"
#include "ordermgr/processtab/ProcessTabStore.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QRadioButton;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class BusDispatcher;
class BusSender;

// The tab "工序管理" (TabSheet5, module 5): for the process chosen in ComboBox1, the order lines
// still waiting for it or working on it (StringGrid5), or with "显示已完成工序" the lines that
// completed or skipped it. A double click opens the process-step window on the line; the steps
// booked there, in the shipping and payment window and on other workstations (bus 2501 .. 2507)
// change the rows in place.
class ProcessTabPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int Module = 5;
    // The grid's columns.
    enum Column {
        Started,
        Order,
        Product,
        Requirement,
        Message,
        Reason,
        Completed,
        Current,
        Skipped,
        ColumnCount
    };
    // WM_WORKFLOW_STEP's steps.
    enum Step {
        ProcessStarted = 1,
        ProcessSkipped,
        ProcessCompleted,
        ShippingInProgress,
        ShippingDone,
        PaymentInProgress,
        PaymentDone
    };

    static constexpr PageHost::PageIndex sheetIndex = PageHost::ProcessPage;

    ProcessTabPage(PageHost& form, QWidget* parent = nullptr);
    ~ProcessTabPage() override;

    // Receives 2501 .. 2508 and sends 2508.
    void attachBus(BusDispatcher& dispatcher, BusSender& sender);

    void pageShown();
    void processChosen();
    void showCompletedToggled();
    void openCurrentLine();
    void openProcessManager();                    // 工序管理器
    void openProcessReport();                     // 工序报表
    void deleteCompletedProcesses(bool ctrlHeld); // 删除已完成工序
    void findFirst();                             // 查找
    void findNext();                              // 查找下一个
    void openSummary();                           // 总结表

    // OrderMainWindow.WMWorkflowStep: a step posted by the process-step or the shipping window.
    void WMWorkflowStep(int step);
    // Applies a workflow step: data is process + "^" + order + "^" + product (steps 1 .. 3) or
    // stage + "^" + order (4 .. 7).
    void UpdateProcessView(const QString& data, int step);
    // OrderMainWindow.WMActivateApp: the program became the active one.
    void WMActivateApp();
    // MoveTransferListRow while this tab is shown: the open lines are re-run now when the
    // program is active, else when it becomes active again.
    void TransferListChanged(bool programActive);

    QString chosenProcess() const;

private:
    grid::StringGrid* lineGrid_ = nullptr;
    QComboBox* processCombo_ = nullptr;
    QCheckBox* showCompletedCheck_ = nullptr;    // 显示已完成工序
    QCheckBox* hideOldOrdersCheck_ = nullptr;    // 隐藏一月前订单
    QCheckBox* summariseOrderCheck_ = nullptr;   // 总结当前订单
    QCheckBox* summariseProductCheck_ = nullptr; // 总结当前产品
    QRadioButton* ascendingRadio_ = nullptr;     // 正序
    QRadioButton* descendingRadio_ = nullptr;    // 倒序
    QAbstractButton* processManagerButton_ = nullptr;
    QAbstractButton* processReportButton_ = nullptr;
    QAbstractButton* deleteCompletedButton_ = nullptr;
    QAbstractButton* findButton_ = nullptr;
    QAbstractButton* findNextButton_ = nullptr;
    QAbstractButton* summaryButton_ = nullptr;

    void writeHeaders();
    void clearRows();
    void fill(const QList<ProcessTabStore::Row>& rows);
    void openProcessWindow(bool mayReport);
    bool processAllowed(const QString& process) const;
    // The first row of that order (and product, when given); -1 when none.
    int findRow(const QString& order, const QString& product) const;
    void clearRow(int row);
    void find();

    PageHost& main_;
    std::unique_ptr<ProcessTabStore> store_;
    BusSender* sender_ = nullptr;
    QString keyWord_;
    int findColumn_ = 0;
    int findRow_ = 0;
};

} // namespace ordermgr

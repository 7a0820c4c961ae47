#pragma once

#include <QWidget>
#include <memory>

#include "processtab/ProcessTabStore.h"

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
class PageHost;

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

    static ProcessTabPage* install(PageHost& form);
    static ProcessTabPage* of(const PageHost& form);

    ProcessTabPage(PageHost& form, QWidget* parent = nullptr);
    ~ProcessTabPage() override;

    // Receives 2501 .. 2508 and sends 2508.
    void attachBus(BusDispatcher& dispatcher, BusSender& sender);

    void TabSheet5Show();
    void ComboBox1Select();
    void CheckBox9Click();
    void StringGrid5DblClick();
    void Button21Click();              // 工序管理器
    void Button19Click();              // 工序报表
    void Button20Click(bool ctrlHeld); // 删除已完成工序
    void Button51Click();              // 查找
    void Button52Click();              // 查找下一个
    void Button53Click();              // 总结表
    // 保存工序排序 of the settings tab: the text of Edit8. True when it was stored.
    bool saveProcessOrder(const QString& text);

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

    grid::StringGrid* StringGrid5 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox9 = nullptr;       // 显示已完成工序
    QCheckBox* CheckBox14 = nullptr;      // 隐藏一月前订单
    QCheckBox* CheckBox15 = nullptr;      // 总结当前订单
    QCheckBox* CheckBox16 = nullptr;      // 总结当前产品
    QRadioButton* RadioButton8 = nullptr; // 正序
    QRadioButton* RadioButton9 = nullptr; // 倒序
    QAbstractButton* Button21 = nullptr;
    QAbstractButton* Button19 = nullptr;
    QAbstractButton* Button20 = nullptr;
    QAbstractButton* Button51 = nullptr;
    QAbstractButton* Button52 = nullptr;
    QAbstractButton* Button53 = nullptr;

private:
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

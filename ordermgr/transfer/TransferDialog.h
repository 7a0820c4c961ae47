// 转单操作 (the transfer dialog).
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include "ordermgr/transfer/TransferStore.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class BusSender;
class OrderDataModule;

// "转单操作": plans, confirms, transfers and takes back the transfer of one order. The line grid
// StringGrid1 (marks of the confirmed plans after the number, the editable "库存数"), the parts
// plan StringGrid2 and the process plan StringGrid3 of the selected line, the summary Memo1 and
// the substitute product code Edit1. What reaches the database is the TransferStore's.
class TransferDialog : public QDialog {
    Q_OBJECT
public:
    explicit TransferDialog(OrderDataModule& data, QWidget* parent = nullptr);
    ~TransferDialog() override;

    // The bus the transfer and its cancelling are told on; none: nobody is told.
    void setBus(BusSender* sender) { sender_ = sender; }
    // MoveTransferListRow of the main window's tab: (order, transferred).
    void setMoveListRow(std::function<void(const QString&, bool)> move) { moveListRow_ = std::move(move); }
    // Opens the work-order form of the order (工单); empty: not built yet.
    std::function<void(const QString&)> openWorkOrders;
    // Shows the line picture in the viewer; empty: the program's viewer, only to look.
    std::function<void(const QString& code)> openPictureViewer;

    // The five summary lines: order number, 订单要求, 交货日期, 客户编号, 业务员.
    void setSummary(const QStringList& values);
    void SetOrderId(const QString& order);
    void EnableEditing();
    void DisableEditing();
    void setCancelEnabled(bool on);
    QString orderId() const { return order_; }

    // The commands, as their buttons run them.
    void importParts();      // 配件导入
    void importProcesses();  // 工序导入
    void saveParts();        // 保存配件
    void saveProcesses();    // 保存工序
    void confirmParts();     // 确认配件 / 取消审核
    void confirmProcesses(); // 确认工序 / 取消审核
    void confirmTransfer();  // 确认转单
    void cancelTransfer();   // 取消转单
    void openWorkOrder();    // 工单

    bool mayClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* addButton(const char* name, const QString& caption, void (TransferDialog::*handler)());
    grid::StringGrid* planGrid(PlanKind kind) const;
    QAbstractButton* saveButton(PlanKind kind) const;
    QAbstractButton* confirmButton(PlanKind kind) const;
    bool selectLine(int row);
    void loadPlans(int row);
    // One plan of the line as stored, its save button off.
    void loadPlan(PlanKind kind, int line);
    void showPicture(int row);
    void showMarkCaptions(int mark);
    int selectedMark() const;
    void setLineMark(int line, int mark);
    QString lineNumberText(int line) const;
    bool planEditable(PlanKind kind, bool tell);
    void planKeyPress(PlanKind kind, QChar& key);
    void planEnter(PlanKind kind, int column, int row);
    void lineKeyPress(QChar& key);
    void importPlan(PlanKind kind);
    void savePlan(PlanKind kind);
    // Valid when every row may be saved; Invalid with the first faulty row marked; ReadAgain when
    // a row to delete had changed elsewhere and the plan shows what is stored now.
    enum class PlanCheck { Valid, Invalid, ReadAgain };
    PlanCheck CheckPlanRows(PlanKind kind);
    TransferStore::Removal RemovePlanRow(PlanKind kind, int row);
    void markRow(PlanKind kind, int row);
    void confirmPlan(PlanKind kind);
    void DeductFinishedStockList(QList<std::pair<QString, int>>& taken) const;
    void toggleEnlarged(PlanKind kind);
    bool refuse(TransferCommand command);
    QString planKeyOfSelected() const;
    bool hasUnsavedPlans() const;

    OrderDataModule& data_;
    std::unique_ptr<TransferStore> store_;
    BusSender* sender_ = nullptr;
    std::function<void(const QString&, bool)> moveListRow_;
    QString order_;
    QList<TransferLine> lines_;
    int selectedLine_ = -1; // index into lines_
    bool filling_ = false;
    bool closing_ = false;
    int enlarged_ = -1; // the plan box shown alone, -1 none

    grid::StringGrid* lineGrid_ = nullptr;
    grid::StringGrid* partsGrid_ = nullptr;
    grid::StringGrid* processGrid_ = nullptr;
    QGroupBox* partsBox_ = nullptr;   // parts
    QGroupBox* processBox_ = nullptr; // processes
    QPlainTextEdit* summaryMemo_ = nullptr;
    QLineEdit* substituteEdit_ = nullptr;
    QCheckBox* deductStockCheck_ = nullptr;
    QLabel* pictureLabel_ = nullptr;
    QAbstractButton* confirmProcessesButton_ = nullptr;
    QAbstractButton* importPartsButton_ = nullptr;
    QAbstractButton* importProcessesButton_ = nullptr;
    QAbstractButton* savePartsButton_ = nullptr;
    QAbstractButton* saveProcessesButton_ = nullptr;
    QAbstractButton* confirmPartsButton_ = nullptr;
    QAbstractButton* confirmTransferButton_ = nullptr;
    QAbstractButton* cancelTransferButton_ = nullptr;
    QAbstractButton* workOrderButton_ = nullptr;
};

} // namespace ordermgr

// 结帐与发货 (the settle-and-ship dialog).
#pragma once

#include <QString>

#include "ordermgr/process/StageStore.h"
#include "ordermgr/process/WorkflowStepDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class OrderDataModule;

// The filled cells of a grid column added as whole multiples of 0.0001, formatted "0.##".
QString SumGridColumn(const grid::StringGrid& grid, int column);

// "结帐与发货": the shipping ("$发货") or payment ("$结帐") stage of a whole order. StringGrid1
// holds its lines; shipments are typed in column 8, a payment in Edit1. The bookings are the
// StageStore's.
class SettleAndShipDialog : public WorkflowStepDialog {
    Q_OBJECT
public:
    explicit SettleAndShipDialog(OrderDataModule& data, QWidget* parent = nullptr);
    ~SettleAndShipDialog() override;

    void SetStage(const QString& stage);
    void SetOrderId(const QString& order);
    // The completed list of the line the process window was opened on: empty, the first
    // shipment also sets the production start date.
    void setOpenerCompletedList(const QString& list) { openerCompleted_ = list; }

    void loadStage();
    void lineCellDoubleClicked(int column, int row, Qt::KeyboardModifiers modifiers);
    void copyTotalToPayment();
    void markShippingInProgress(); // 发货进行中
    void markShippingDone();       // 发货完成
    void bookPaymentInProgress();  // 结帐进行中
    void bookFinalPayment();       // 结帐完成
    // 导出…: the grid as a workbook in the office's documents folder, opened with the desktop's
    // spreadsheet program (where it is said when there is none).
    void exportLines();
    bool exportTo(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    grid::StringGrid* linesGrid_ = nullptr;
    QLabel* orderLabel_ = nullptr;
    QLabel* paymentsLabel_ = nullptr;
    QLabel* paymentCaptionLabel_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    QLineEdit* paymentEdit_ = nullptr;
    QPushButton* shippingInProgressButton_ = nullptr;
    QPushButton* shippingDoneButton_ = nullptr;
    QPushButton* paymentInProgressButton_ = nullptr;
    QPushButton* paymentDoneButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;

    bool paymentStage() const;
    // The products of the lines on view; a final step moves the stage on these only.
    QStringList shownLines() const;
    bool shipmentsOk(QList<Shipment>* shipments);
    bool amount(double* value);
    // The typed shipments booked, in progress or final; false (the user told) when they were not.
    bool bookShipments(bool final);
    // A payment booked: in progress, or final (the stage done).
    void bookPayment(bool final);
    void told(int step, int busCode, const QString& status);

    QString stage_, order_, openerCompleted_;
    StageView shown_; // the order as loadStage read it
};

} // namespace ordermgr

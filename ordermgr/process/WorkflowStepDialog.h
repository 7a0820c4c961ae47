// The common part of 工序管理器 and 结帐与发货: a dialog that books a workflow step of an order.
#pragma once

#include <QDialog>
#include <QString>

namespace ordermgr {

class BusSender;
class OrderDataModule;

// A dialog whose bookings move an order on in its workflow. Only a step that was written is told:
// to the main window (WM_WORKFLOW_STEP) and, once the messenger exists, to the other copies.
class WorkflowStepDialog : public QDialog {
    Q_OBJECT
public:
    void setBus(BusSender* sender) { sender_ = sender; }
    // The window told of the steps; the parent when not set.
    void setMainWindow(QObject* window) { mainWindow_ = window; }

protected:
    WorkflowStepDialog(OrderDataModule& data, QWidget* parent);

    BusSender* bus() const { return sender_; }
    QObject* mainWindow() const { return mainWindow_ ? mainWindow_ : parent(); }
    // A written step: the main window gets the step, the bus the step's text under busCode and,
    // when status is not empty, the order's new status.
    void told(int step, int busCode, const QString& busText, const QString& order, const QString& status);

    OrderDataModule& data_;

private:
    BusSender* sender_ = nullptr;
    QObject* mainWindow_ = nullptr;
};

} // namespace ordermgr

/*
 * Holds the order data module and the bus sender, and tells the main window and the other copies
 * of a booked step.
 */
#include "ordermgr/process/WorkflowStepDialog.h"

#include "WindowMessages.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusSender.h"

namespace ordermgr {

WorkflowStepDialog::WorkflowStepDialog(OrderDataModule& data, QWidget* parent)
    : QDialog(parent), data_(data) {}

void WorkflowStepDialog::told(int step, int busCode, const QString& busText, const QString& order,
                              const QString& status) {
    // The main window is posted to even when no bus sender was set. Only the bus broadcasts depend
    // on sender_.
    if (QObject* window = mainWindow())
        ui::postMessage(window, ui::WM_WORKFLOW_STEP, step);
    if (!sender_)
        return;
    sender_->broadcast(busCode, busText);
    // The status message carries the order and status between fixed "^" separators, in the same
    // caret-separated form the receivers split.
    if (!status.isEmpty())
        sender_->broadcast(BUS_ORDER_STATUS,
                           order + QStringLiteral("^^^^来自工序^") + status + QStringLiteral("^^^^^^"));
}

} // namespace ordermgr

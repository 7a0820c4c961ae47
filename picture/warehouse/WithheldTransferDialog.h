// 预扣转存 (the withheld parts transfer dialog).
#pragma once

#include <QDialog>
#include <QList>

#include "picture/warehouse/PartsIssue.h"

class QTableWidget;

namespace picture {

// "预扣转存": the parts withheld for orders, each with the quantity to deduct from its withheld and
// stock quantities (preset to the withheld value); 确定 converts them into issued stock.
class WithheldTransferDialog : public QDialog {
    Q_OBJECT
public:
    WithheldTransferDialog(PartsIssue& issue, QWidget* parent = nullptr);

    // Fills the grid from the stock records with withheld parts; read again, a record that holds
    // what it showed keeps the deduction typed.
    void loadWithheldParts();
    // A double-click on a row: its deduction to "0", or back to the withheld value.
    void toggleDeduction(int row);
    // 确定: asks, converts and closes; a refused deduction is said and the form stays, read again.
    void transferWithheld();

private:
    QTableWidget* grid_;
    PartsIssue& issue_;
    QList<WithheldRow> rows_;
};

} // namespace picture

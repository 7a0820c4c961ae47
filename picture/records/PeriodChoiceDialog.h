// 选择时间 (the period dialog of the receipt and issue lists).
#pragma once

#include <QDialog>
#include <QStringList>

#include "picture/records/PeriodReports.h"

class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;

namespace db {
class Transaction;
}

namespace picture {

// The window "选择时间": the period and the buttons of the receipt and issue lists, each written
// as rir.htm and opened.
class PeriodChoiceDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Receipts, Issues };

    // The lists run in the transaction; the buttons of the other kind are disabled.
    PeriodChoiceDialog(db::Transaction& transaction, Kind kind, const QDate& today,
                       QWidget* parent = nullptr);

    // Makes the list, writes and opens rir.htm and closes the window; an end before the start is
    // refused with a message (the class summaries close the window even then).
    void makeList(periodreports::List list);
    // The popup's items are enabled as the first document button of their kind.
    void enableSummaryItems();

    QString ReportPartCode;
    QString ReportParty;
    QStringList ReportLines;

    QList<QAction*> ReceiptItems, IssueItems;

private:
    QDateEdit *startPicker_, *endPicker_;
    QLineEdit* partCodeEdit_;
    QPushButton *receiptsBySupplierButton_, *exitButton_, *receiptsByCodeButton_, *receiptsByTimeButton_,
        *issuesByDepartmentButton_, *issuesByCodeButton_, *issuesByTimeButton_,
        *issueDetailsByDepartmentButton_, *receiptDetailsBySupplierButton_, *receiptSummariesButton_,
        *receiptDetailsByTimeButton_, *issueSummariesButton_, *issueDetailsByTimeButton_;
    QMenu* summaryMenu_;
    QAction *issuesByClassItem_, *receiptsBySubclassItem_, *issuesBySubclassItem_, *receiptsByClassItem_;
    db::Transaction& transaction_;
};

} // namespace picture

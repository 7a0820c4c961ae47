/*
 * Builds the modal date-range dialog that picks and produces a receipt or issue list. It holds two
 * date pickers, a part-code or class field, one button per list and a pop-up menu of class and
 * subclass summaries. The Kind given to the constructor disables buttons of the other side, and
 * enableSummaryItems copies that state onto the menu each time it opens. Every list button and
 * summary item ends in makeList. makeList checks the dates, asks periodreports for the lines,
 * keeps them in ReportLines, writes and opens the report page, and then closes the dialog with
 * accept.
 */
#include "picture/records/PeriodChoiceDialog.h"

#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>

#include "Boxes.h"
#include "InputLimitValidator.h"
#include "WaitCursor.h"
#include "picture/common/ErrorHandler.h"
#include "picture/records/ReportPage.h"

namespace picture {

namespace {

using periodreports::List;

// The receipt and issue records' part code (rkcpbh, ckcpbh).
constexpr int CodeBytes = 18;

// These are the four class and subclass summaries reached from the pop-up menu; makeList closes
// the dialog on bad dates only for these.
bool isSummary(List list) {
    return list == List::IssuesByClass || list == List::IssuesBySubclass || list == List::ReceiptsByClass ||
           list == List::ReceiptsBySubclass;
}

} // namespace

PeriodChoiceDialog::PeriodChoiceDialog(db::Transaction& transaction, Kind kind, const QDate& today,
                                       QWidget* parent)
    : QDialog(parent), transaction_(transaction) {
    setObjectName("timeoption");
    setWindowTitle(QStringLiteral("选择时间"));
    setModal(true);

    // Each picker shows its date as yyyy-MM-dd and can pop up a calendar. The start defaults to
    // yesterday and the end to tomorrow, so the range covers today.
    const auto picker = [this](const char* name, const QDate& date) {
        auto* made = new QDateEdit(date, this);
        made->setObjectName(name);
        made->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        made->setCalendarPopup(true);
        return made;
    };
    startPicker_ = picker("DateTimePicker1", today.addDays(-1));
    endPicker_ = picker("DateTimePicker2", today.addDays(1));
    partCodeEdit_ = new QLineEdit(this);
    partCodeEdit_->setObjectName("Edit1");
    partCodeEdit_->setToolTip(QStringLiteral("如果您要查询指定的编号，请在这里输入编号。"));
    // A code or class holds no more than the records' code column (GBK bytes).
    const QString tooLong = QStringLiteral("编号最多允许%1个字符，一个汉字算两个字符。").arg(CodeBytes);
    // The limit counts GBK bytes, so a Chinese character uses two of the 18 and nine such
    // characters fill the field. The callback shows the message just below the field.
    grid::limitLineEdit(partCodeEdit_, grid::InputLimit::gbkBytes(CodeBytes), [this, tooLong] {
        QToolTip::showText(partCodeEdit_->mapToGlobal(QPoint(0, partCodeEdit_->height())), tooLong,
                           partCodeEdit_);
    });

    const auto button = [this](const char* name, const QString& caption) {
        auto* made = new QPushButton(caption, this);
        made->setObjectName(name);
        // With autoDefault off, pressing Enter in a date or code field does not press a button
        // that merely had focus.
        made->setAutoDefault(false);
        return made;
    };
    receiptsBySupplierButton_ = button("Button1", QStringLiteral("入库－按供应商列清单"));
    receiptsByCodeButton_ = button("Button3", QStringLiteral("入库－按产品编号列表"));
    receiptsByTimeButton_ = button("Button4", QStringLiteral("入库－按时间列单"));
    receiptDetailsBySupplierButton_ = button("Button9", QStringLiteral("入库按供应商列明细"));
    receiptDetailsByTimeButton_ = button("Button11", QStringLiteral("入库－按时间列明细"));
    issuesByDepartmentButton_ = button("Button5", QStringLiteral("出库－按部门列单"));
    issuesByCodeButton_ = button("Button6", QStringLiteral("出库－按编号列表"));
    issuesByTimeButton_ = button("Button7", QStringLiteral("出库－按时间列单"));
    issueDetailsByDepartmentButton_ = button("Button8", QStringLiteral("出库－按部门列明细"));
    issueDetailsByTimeButton_ = button("Button13", QStringLiteral("出库－按时间列明细"));
    // These two buttons open the summary menu instead of making a list, so they are absent from
    // the buttons table below.
    receiptSummariesButton_ = button("Button10", QStringLiteral("入库类操作▲"));
    issueSummariesButton_ = button("Button12", QStringLiteral("出库类操作▲"));
    exitButton_ = button("Button2", QStringLiteral("退出"));

    summaryMenu_ = new QMenu(this);
    summaryMenu_->setObjectName("PopupMenu1");
    const auto item = [this](const char* name, const QString& caption) {
        QAction* made = summaryMenu_->addAction(caption);
        made->setObjectName(name);
        return made;
    };
    issuesByClassItem_ = item("N1", QStringLiteral("出库按大类汇总"));
    issuesBySubclassItem_ = item("N6", QStringLiteral("出库按子类汇总"));
    QAction* issueClassDetail = item("IssueClassDetail", QStringLiteral("出库按大类明细"));
    QAction* issueSubclassDetail = item("IssueSubclassDetail", QStringLiteral("出库按子类明细"));
    summaryMenu_->addSeparator();
    receiptsByClassItem_ = item("N8", QStringLiteral("入库按大类汇总"));
    receiptsBySubclassItem_ = item("N4", QStringLiteral("入库按子类汇总"));
    QAction* receiptClassDetail = item("ReceiptClassDetail", QStringLiteral("入库按大类明细"));
    QAction* receiptSubclassDetail = item("ReceiptSubclassDetail", QStringLiteral("入库按子类明细"));
    // enableSummaryItems switches each side's four items on or off together.
    IssueItems = {issuesByClassItem_, issuesBySubclassItem_, issueClassDetail, issueSubclassDetail};
    ReceiptItems = {receiptsByClassItem_, receiptsBySubclassItem_, receiptClassDetail, receiptSubclassDetail};
    for (QAction* unfinished :
         {issueClassDetail, issueSubclassDetail, receiptClassDetail, receiptSubclassDetail})
        connect(unfinished, &QAction::triggered, this, [] { ui::information(QStringLiteral("未完成！")); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("起始日期："), this), 0, 0);
    layout->addWidget(startPicker_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("结束日期："), this), 1, 0);
    layout->addWidget(endPicker_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("产品编号或类号："), this), 2, 0);
    layout->addWidget(partCodeEdit_, 2, 1);
    // Rows 0 to 2 hold the fields. The six button pairs take rows 3 to 8, receipts on the left and
    // issues on the right, and the exit button spans both columns of row 9.
    int row = 3;
    for (auto [left, right] : {std::pair{receiptsBySupplierButton_, issuesByDepartmentButton_},
                               std::pair{receiptsByCodeButton_, issuesByCodeButton_},
                               std::pair{receiptsByTimeButton_, issuesByTimeButton_},
                               std::pair{receiptDetailsBySupplierButton_, issueDetailsByDepartmentButton_},
                               std::pair{receiptDetailsByTimeButton_, issueDetailsByTimeButton_},
                               std::pair{receiptSummariesButton_, issueSummariesButton_}}) {
        layout->addWidget(left, row, 0);
        layout->addWidget(right, row, 1);
        ++row;
    }
    layout->addWidget(exitButton_, row, 0, 1, 2);

    // Only these four buttons of the other side are disabled; the details-by-time button and the
    // summary opener stay enabled on both sides.
    if (kind == Kind::Issues) {
        for (QPushButton* receipt : {receiptsBySupplierButton_, receiptsByCodeButton_, receiptsByTimeButton_,
                                     receiptDetailsBySupplierButton_})
            receipt->setEnabled(false);
    } else {
        for (QPushButton* issue : {issuesByDepartmentButton_, issuesByCodeButton_, issuesByTimeButton_,
                                   issueDetailsByDepartmentButton_})
            issue->setEnabled(false);
    }

    // Each button maps to one list. The list is captured by value (list = list) because a
    // structured binding cannot be captured directly before C++20.
    const std::pair<QPushButton*, List> buttons[] = {
        {receiptsBySupplierButton_, List::ReceiptsBySupplier},
        {receiptsByCodeButton_, List::ReceiptsOfPart},
        {receiptsByTimeButton_, List::Receipts},
        {receiptDetailsBySupplierButton_, List::ReceiptDetailsBySupplier},
        {receiptDetailsByTimeButton_, List::ReceiptDetails},
        {issuesByDepartmentButton_, List::IssuesByDepartment},
        {issuesByCodeButton_, List::IssuesOfPart},
        {issuesByTimeButton_, List::Issues},
        {issueDetailsByDepartmentButton_, List::IssueDetailsByDepartment},
        {issueDetailsByTimeButton_, List::IssueDetails}};
    for (const auto& [clicked, list] : buttons)
        connect(clicked, &QPushButton::clicked, this, [this, list = list] { makeList(list); });
    const std::pair<QAction*, List> items[] = {{issuesByClassItem_, List::IssuesByClass},
                                               {issuesBySubclassItem_, List::IssuesBySubclass},
                                               {receiptsByClassItem_, List::ReceiptsByClass},
                                               {receiptsBySubclassItem_, List::ReceiptsBySubclass}};
    for (const auto& [chosen, list] : items)
        connect(chosen, &QAction::triggered, this, [this, list = list] { makeList(list); });
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
    // Both openers pop up the same menu at the cursor, after enableSummaryItems has matched its
    // items to the buttons' state.
    for (QPushButton* opener : {receiptSummariesButton_, issueSummariesButton_})
        connect(opener, &QPushButton::clicked, this, [this] {
            enableSummaryItems();
            summaryMenu_->popup(QCursor::pos());
        });
}

// The state is read back from one button per side: issue items follow the issues-by-department
// button, and receipt items follow the receipts-by-supplier button, both set in the constructor
// from Kind.
void PeriodChoiceDialog::enableSummaryItems() {
    for (QAction* issue : IssueItems)
        issue->setEnabled(issuesByDepartmentButton_->isEnabled());
    for (QAction* receipt : ReceiptItems)
        receipt->setEnabled(receiptsBySupplierButton_->isEnabled());
}

void PeriodChoiceDialog::makeList(periodreports::List list) {
    // If building the list throws, the lambda ends before accept, so the dialog stays open.
    ErrorHandler::guard([&] {
        const QDate start = startPicker_->date();
        const QDate end = endPicker_->date();
        // Equal dates pass, so a single-day range is allowed.
        if (end < start) {
            ui::information(QStringLiteral("起始日期不能大于结束日期"), {}, this);
            // A summary closes the dialog after the notice, while a button list leaves it open so
            // new dates can be chosen.
            if (isSummary(list))
                accept();
            return;
        }
        {
            // The wait cursor lives only in this block, so it is restored before accept closes the
            // dialog.
            ui::WaitCursor hourglass;
            periodreports::Request request;
            request.list = list;
            request.start = start;
            request.end = end;
            request.party = ReportParty;
            // An empty field falls back to ReportPartCode; ReportParty is used as already set on
            // the dialog.
            request.partCode = partCodeEdit_->text().isEmpty() ? ReportPartCode : partCodeEdit_->text();
            // The lines stay in ReportLines after the dialog closes, and the same lines are
            // written to rir.htm and opened.
            ReportLines = periodreports::pageLines(transaction_, request);
            reportpage::writeAndOpen(QStringLiteral("rir.htm"), ReportLines);
        }
        accept();
    });
}

} // namespace picture

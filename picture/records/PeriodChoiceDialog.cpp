#include "records/PeriodChoiceDialog.h"

#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "Boxes.h"
#include "WaitCursor.h"
#include "app/ErrorHandler.h"
#include "records/ReportPage.h"

namespace picture {

namespace {

using periodreports::List;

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

    const auto picker = [this](const char* name, const QDate& date) {
        auto* made = new QDateEdit(date, this);
        made->setObjectName(name);
        made->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        made->setCalendarPopup(true);
        return made;
    };
    DateTimePicker1 = picker("DateTimePicker1", today.addDays(-1));
    DateTimePicker2 = picker("DateTimePicker2", today.addDays(1));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setToolTip(QStringLiteral("如果您要查询指定的编号，请在这里输入编号。"));

    const auto button = [this](const char* name, const QString& caption) {
        auto* made = new QPushButton(caption, this);
        made->setObjectName(name);
        made->setAutoDefault(false);
        return made;
    };
    Button1 = button("Button1", QStringLiteral("入库－按供应商列清单"));
    Button3 = button("Button3", QStringLiteral("入库－按产品编号列表"));
    Button4 = button("Button4", QStringLiteral("入库－按时间列单"));
    Button9 = button("Button9", QStringLiteral("入库按供应商列明细"));
    Button11 = button("Button11", QStringLiteral("入库－按时间列明细"));
    Button5 = button("Button5", QStringLiteral("出库－按部门列单"));
    Button6 = button("Button6", QStringLiteral("出库－按编号列表"));
    Button7 = button("Button7", QStringLiteral("出库－按时间列单"));
    Button8 = button("Button8", QStringLiteral("出库－按部门列明细"));
    Button13 = button("Button13", QStringLiteral("出库－按时间列明细"));
    Button10 = button("Button10", QStringLiteral("入库类操作▲"));
    Button12 = button("Button12", QStringLiteral("出库类操作▲"));
    Button2 = button("Button2", QStringLiteral("退出"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    const auto item = [this](const char* name, const QString& caption) {
        QAction* made = PopupMenu1->addAction(caption);
        made->setObjectName(name);
        return made;
    };
    N1 = item("N1", QStringLiteral("出库按大类汇总"));
    N6 = item("N6", QStringLiteral("出库按子类汇总"));
    QAction* issueClassDetail = item("IssueClassDetail", QStringLiteral("出库按大类明细"));
    QAction* issueSubclassDetail = item("IssueSubclassDetail", QStringLiteral("出库按子类明细"));
    PopupMenu1->addSeparator();
    N8 = item("N8", QStringLiteral("入库按大类汇总"));
    N4 = item("N4", QStringLiteral("入库按子类汇总"));
    QAction* receiptClassDetail = item("ReceiptClassDetail", QStringLiteral("入库按大类明细"));
    QAction* receiptSubclassDetail = item("ReceiptSubclassDetail", QStringLiteral("入库按子类明细"));
    IssueItems = {N1, N6, issueClassDetail, issueSubclassDetail};
    ReceiptItems = {N8, N4, receiptClassDetail, receiptSubclassDetail};
    for (QAction* unfinished :
         {issueClassDetail, issueSubclassDetail, receiptClassDetail, receiptSubclassDetail})
        connect(unfinished, &QAction::triggered, this, [] { ui::information(QStringLiteral("未完成！")); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("起始日期："), this), 0, 0);
    layout->addWidget(DateTimePicker1, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("结束日期："), this), 1, 0);
    layout->addWidget(DateTimePicker2, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("产品编号或类号："), this), 2, 0);
    layout->addWidget(Edit1, 2, 1);
    int row = 3;
    for (auto [left, right] :
         {std::pair{Button1, Button5}, std::pair{Button3, Button6}, std::pair{Button4, Button7},
          std::pair{Button9, Button8}, std::pair{Button11, Button13}, std::pair{Button10, Button12}}) {
        layout->addWidget(left, row, 0);
        layout->addWidget(right, row, 1);
        ++row;
    }
    layout->addWidget(Button2, row, 0, 1, 2);

    if (kind == Kind::Issues) {
        for (QPushButton* receipt : {Button1, Button3, Button4, Button9})
            receipt->setEnabled(false);
    } else {
        for (QPushButton* issue : {Button5, Button6, Button7, Button8})
            issue->setEnabled(false);
    }

    const std::pair<QPushButton*, List> buttons[] = {{Button1, List::ReceiptsBySupplier},
                                                     {Button3, List::ReceiptsOfPart},
                                                     {Button4, List::Receipts},
                                                     {Button9, List::ReceiptDetailsBySupplier},
                                                     {Button11, List::ReceiptDetails},
                                                     {Button5, List::IssuesByDepartment},
                                                     {Button6, List::IssuesOfPart},
                                                     {Button7, List::Issues},
                                                     {Button8, List::IssueDetailsByDepartment},
                                                     {Button13, List::IssueDetails}};
    for (const auto& [clicked, list] : buttons)
        connect(clicked, &QPushButton::clicked, this, [this, list = list] { makeList(list); });
    const std::pair<QAction*, List> items[] = {{N1, List::IssuesByClass},
                                               {N6, List::IssuesBySubclass},
                                               {N8, List::ReceiptsByClass},
                                               {N4, List::ReceiptsBySubclass}};
    for (const auto& [chosen, list] : items)
        connect(chosen, &QAction::triggered, this, [this, list = list] { makeList(list); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* opener : {Button10, Button12})
        connect(opener, &QPushButton::clicked, this, [this] {
            PopupMenu1Popup();
            PopupMenu1->popup(QCursor::pos());
        });
}

void PeriodChoiceDialog::PopupMenu1Popup() {
    for (QAction* issue : IssueItems)
        issue->setEnabled(Button5->isEnabled());
    for (QAction* receipt : ReceiptItems)
        receipt->setEnabled(Button1->isEnabled());
}

void PeriodChoiceDialog::makeList(periodreports::List list) {
    ErrorHandler::guard([&] {
        const QDate start = DateTimePicker1->date();
        const QDate end = DateTimePicker2->date();
        if (end < start) {
            ui::information(QStringLiteral("起始日期不能大于结束日期"), {}, this);
            if (isSummary(list))
                accept();
            return;
        }
        {
            ui::WaitCursor hourglass;
            periodreports::Request request;
            request.list = list;
            request.start = start;
            request.end = end;
            request.party = ReportParty;
            request.partCode = Edit1->text().isEmpty() ? ReportPartCode : Edit1->text();
            ReportLines = periodreports::pageLines(transaction_, request);
            reportpage::writeAndOpen(QStringLiteral("rir.htm"), ReportLines);
        }
        accept();
    });
}

} // namespace picture

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace picture {

// The lists of receipts (ckrkb) and issues (ckckb) of a period that the window "选择时间" offers,
// each an HTML page of title, subtitle, table and total.
namespace periodreports {

enum class List {
    ReceiptsBySupplier,       // Button1 "入库－按供应商列清单"
    ReceiptsOfPart,           // Button3 "入库－按产品编号列表"
    Receipts,                 // Button4 "入库－按时间列单"
    IssuesByDepartment,       // Button5 "出库－按部门列单"
    IssuesOfPart,             // Button6 "出库－按编号列表"
    Issues,                   // Button7 "出库－按时间列单"
    IssueDetailsByDepartment, // Button8 "出库－按部门列明细"
    ReceiptDetailsBySupplier, // Button9 "入库按供应商列明细"
    ReceiptDetails,           // Button11 "入库－按时间列明细"
    IssueDetails,             // Button13 "出库－按时间列明细"
    IssuesByClass,            // N1 "出库按大类汇总"
    IssuesBySubclass,         // N6 "出库按子类汇总"
    ReceiptsByClass,          // N8 "入库按大类汇总"
    ReceiptsBySubclass,       // N4 "入库按子类汇总"
};

struct Request {
    List list = List::Receipts;
    QDate start, end;
    QString party;    // supplier code of receipts, applicant of issues
    QString partCode; // part of the per-part lists
};

// The list's statement, its party or part code as the bound parameter :party.
QString sqlOf(List list);

// The page's lines: runs the list's statement in the transaction and writes every row.
QStringList pageLines(db::Transaction& transaction, const Request& request);

} // namespace periodreports

} // namespace picture

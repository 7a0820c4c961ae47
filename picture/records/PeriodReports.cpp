/*
 * Builds the HTML lines of each period list over receipts (ckrkb) and issues (ckckb). A fixed
 * table of looks gives every List its title, subtitle words, column header, SQL statement and row
 * shape. pageLines takes the look of the request, binds the period to :kh1 and :kh2 (and the party
 * when the statement asks for it), turns each result row into a table row through rowOf and adds
 * up the amount each row reports into the closing total. The statements are built from column and
 * tail templates in which %1 stands for the table's column prefix.
 */
#include "picture/records/PeriodReports.h"

#include "DisplayFormat.h"
#include "Statement.h"
#include "picture/records/ReportPage.h"

#include <vector>

namespace picture::periodreports {

namespace {

using reportpage::html;

// The shape of a result row, which tells rowOf which column holds what and which column is the
// amount; it must match the column order of the look's statement.
enum class Rows {
    Documents,
    DocumentsWithApplicant,
    Details,
    TimeDetails,
    TimeDetailsWithApplicant,
    Summary
};

// One list's whole description: the page texts, the statement and the row shape that reads that
// statement's columns.
struct ListLook {
    List list;
    const char* title;
    const char* before; // subtitle words before the dates; "%1" is the party or part code
    const char* after;  // subtitle words after the dates
    QString sql;
    const char* header;
    Rows rows;
};

// Header rows are left without a closing tr, as the data rows are.
const char* const DocumentHeader = "<tr><th>日期</th><th>单号</th><th>本单小计</th><th>摘要</th>";
const char* const ReceiptDetailHeader =
    "<tr><th>日期</th><th>单号</th><th>入库数量</th><th>入库单位</th><th>单价</th><th>总价</th><th>摘要</th>";
const char* const IssueDetailHeader =
    "<tr><th>日期</th><th>单号</th><th>出库数量</th><th>出库单位</th><th>单价</th><th>总价</th><th>摘要</th>";
const char* const SummaryHeader = "<tr><th>类名</th><th>单位</th><th>数量</th><th>平均价</th><th>总值</th>";

// Receipts (ckrkb) and issues (ckckb) name their columns alike, after the table's prefix.
struct MovementTable {
    // Table name and the two-letter column prefix that the templates put in place of %1.
    const char* table;
    const char* prefix;
};
const MovementTable ReceiptTable{"ckrkb", "rk"};
const MovementTable IssueTable{"ckckb", "ck"};

// The list's statement over the period :kh1..:kh2; "%1" in columns and tail is the table's
// prefix, and a party column filters by :party.
QString movementSql(const MovementTable& side, const char* columns, const char* partyColumn,
                    const char* tail) {
    // The prefix replaces every %1 in the columns, so "%1dh,max(%1rq)" with IssueTable becomes
    // "ckdh,max(ckrq)".
    const QString prefix = QString::fromLatin1(side.prefix);
    QString sql = QStringLiteral("select ") + QString::fromLatin1(columns).arg(prefix) +
                  QStringLiteral(" from ") + QString::fromLatin1(side.table) +
                  QStringLiteral(" where %1rq >= :kh1 and %1rq<= :kh2").arg(prefix);
    // Only the lists of one supplier or department pass a party column; the cast compares the
    // bound text as varchar(255).
    if (partyColumn)
        sql += QStringLiteral(" and ") + QString::fromLatin1(partyColumn) +
               QStringLiteral("= cast(:party as varchar(255))");
    // arg is applied only when the tail has a placeholder, because QString::arg on a text without
    // one warns and leaves it unchanged; the summary tails ("group by leib") have none.
    const QString rest = QString::fromLatin1(tail);
    return sql + QLatin1Char(' ') + (rest.contains(QLatin1String("%1")) ? rest.arg(prefix) : rest);
}

// One row per document: number, latest date, summed subtotal and a remark, so columns 0 to 3 are
// what Rows::Documents reads.
const char* const DocumentColumns = "%1dh,max(%1rq),sum(%1xj),max(%1bz)";
// "order by 2" sorts the documents by their second column, the date.
const char* const DocumentTail = "group by %1dh order by 2";
const char* const DetailTail = "order by %1rq";
// Quantity sum, a unit, the average price and the total value; the group column is appended as
// column 4, which Rows::Summary shows as the class name.
const char* const SummaryColumns = "sum(%1sl),max(%1dw),avg(%1dj),sum(%1xj)";

QString documentsSql(const MovementTable& side, const char* partyColumn) {
    return movementSql(side, DocumentColumns, partyColumn, DocumentTail);
}
// Detail rows: date, number, quantity, unit, price, total and the list's last column.
QString detailsSql(const MovementTable& side, const char* partyColumn, const char* lastColumn) {
    // The fixed six columns put number and date at 0 and 1 and the total at 5, the amount
    // Rows::Details and the time details add up; the last column text may name several columns.
    const QString columns =
        QStringLiteral("%1dh,%1rq,%1sl,%1dw,%1dj,%1xj,") + QString::fromLatin1(lastColumn);
    // The columns go through Latin-1, which holds for the ASCII column names used here; the
    // temporary bytes live until movementSql returns.
    return movementSql(side, columns.toLatin1().constData(), partyColumn, DetailTail);
}
QString summarySql(const MovementTable& side, const char* groupColumn) {
    // For example summarySql(IssueTable, "leib") gives "select
    // sum(cksl),max(ckdw),avg(ckdj),sum(ckxj),leib from ckckb where ckrq >= :kh1 and ckrq<= :kh2
    // group by leib".
    const QString columns =
        QString::fromLatin1(SummaryColumns) + QLatin1Char(',') + QString::fromLatin1(groupColumn);
    return movementSql(
        side, columns.toLatin1().constData(), nullptr,
        (QStringLiteral("group by ") + QString::fromLatin1(groupColumn)).toLatin1().constData());
}

// Built once on the first call as a function-local static, so every statement string is assembled
// a single time.
const std::vector<ListLook>& looks() {
    static const std::vector<ListLook> all{
        {List::ReceiptsBySupplier, "单个供应商入库清单", "供应商：%1 在时段", "之间的入库清单</h5>",
         documentsSql(ReceiptTable, "gysbh"), DocumentHeader, Rows::Documents},
        {List::Receipts, "入库清单", "入库在时段", "之间的清单</h5>", documentsSql(ReceiptTable, nullptr),
         DocumentHeader, Rows::Documents},
        {List::IssuesByDepartment, "单个部门出库清单", "部门：%1 在时段", "之间的出库清单</h5>",
         documentsSql(IssueTable, "slbm"), DocumentHeader, Rows::Documents},
        {List::Issues, "出库清单", "出库在时段", "之间的清单</h5>",
         movementSql(IssueTable, "%1dh,max(%1rq),sum(%1xj),max(SLBM),max(%1bz)", nullptr, DocumentTail),
         "<tr><th>日期</th><th>单号</th><th>本单小计</th><th>申领人</th><th>摘要</th>",
         Rows::DocumentsWithApplicant},
        {List::ReceiptsOfPart, "单个配件入库清单", "配件编号：%1 在时段", "之间的入库清单</h5>",
         detailsSql(ReceiptTable, "rkcpbh", "rkbz"), ReceiptDetailHeader, Rows::Details},
        {List::ReceiptDetailsBySupplier, "供应商入库详细单", "供应商：%1 在时段", "之间的入库清单</h5>",
         detailsSql(ReceiptTable, "gysbh", "rkcpbh"), ReceiptDetailHeader, Rows::Details},
        {List::IssuesOfPart, "单个配件出库详细清单", "配件：%1 在时段", "之间的出库清单</h5>",
         detailsSql(IssueTable, "ckcpbh", "ckbz"), IssueDetailHeader, Rows::Details},
        {List::IssueDetailsByDepartment, "单个部门出库详细清单", "部门：%1 在时段", "之间的出库清单</h5>",
         detailsSql(IssueTable, "slbm", "ckcpbh"), IssueDetailHeader, Rows::Details},
        {List::ReceiptDetails, "入库明细", "入库在时段", "之间的清单</h5>",
         detailsSql(ReceiptTable, nullptr, "rkz,rkcpbh,rkcpm,RKBZ"),
         "<tr><th>日期</th><th>单号</th><th>配件编号</th><th>配件名</th><th>数量</th><th>单位</th><th>单价</"
         "th><th>"
         "小计</th><th>入库人</th><th>摘要</th>",
         Rows::TimeDetails},
        {List::IssueDetails, "出库明细", "出库在时段", "之间的清单</h5>",
         detailsSql(IssueTable, nullptr, "ckz,ckcpbh,ckcpm,slbm,CKBZ"),
         "<tr><th>日期</th><th>单号</th><th>配件编号</th><th>配件名称</th><th>数量</th><th>单位</"
         "th><th>单价</"
         "th><th>"
         "小计</th><th>出库人</th><th>申领人</th><th>摘要</th>",
         Rows::TimeDetailsWithApplicant},
        {List::IssuesByClass, "出库按大类汇总", "汇总在：%1 在时段", "之间的清单</h5>",
         summarySql(IssueTable, "leib"), SummaryHeader, Rows::Summary},
        {List::IssuesBySubclass, "出库按子类汇总", "汇总在：%1 在时段", "之间的清单</h5>",
         summarySql(IssueTable, "zlei"), SummaryHeader, Rows::Summary},
        {List::ReceiptsByClass, "入库按大类汇总", "汇总在：%1 在时段", "之间的清单</h5>",
         summarySql(ReceiptTable, "leib"), SummaryHeader, Rows::Summary},
        {List::ReceiptsBySubclass, "入库按子类汇总", "汇总在：%1 在时段", "之间的清单</h5>",
         summarySql(ReceiptTable, "zlei"), SummaryHeader, Rows::Summary},
    };
    // The order of the entries matters only to lookOf, which falls back to the first one.
    return all;
}

// Linear search over the fourteen looks; a List with no entry gets the first look, the supplier's
// receipt list.
const ListLook& lookOf(List list) {
    for (const ListLook& look : looks())
        if (look.list == list)
            return look;
    return looks().front();
}

QString number(const QVariant& value, const char* mask) {
    return displayformat::formatNumber(value.toDouble(), QString::fromLatin1(mask));
}

QString date(const QVariant& value) {
    return displayformat::formatDate(value.toDate());
}

// The remark cell with the separator before it: a return in red with "退货".
QString remarkCell(const QVariant& remark, bool isReturn,
                   const QString& closing = QStringLiteral("</font></td>")) {
    // A return is a row whose amount is negative; its remark is prefixed with "退货" in red and
    // closed by the given closing text.
    if (isReturn)
        return QStringLiteral("</td><td><font color=red> 退货 ") + html(remark.toString()) + closing;
    // An ordinary remark ignores the closing argument and ends the cell plainly.
    return QStringLiteral("</td><td> ") + html(remark.toString()) + QStringLiteral(" </td>");
}

// Joins the cells into one row without a closing tr; an empty list still gives one empty cell.
QString row(const QStringList& cells) {
    return QStringLiteral("<tr><td>") + cells.join(QStringLiteral("</td><td>")) + QStringLiteral("</td>");
}

// One table row of the statement's current row; *amount takes what the row adds to the total.
QString rowOf(const db::Statement& s, const ListLook& look, double* amount) {
    // Shorthand for the current row's column by index; every index below follows the column order
    // of the look's statement.
    const auto v = [&s](int column) { return s.value(column); };
    switch (look.rows) {
    // Columns: 0 number, 1 date, 2 subtotal, 3 remark; the subtotal is both the shown amount and
    // what the total takes, and a negative subtotal marks the remark as a return.
    case Rows::Documents: {
        *amount = v(2).toDouble();
        // Only the supplier's receipt list closes a return remark with an extra space before the
        // font tag.
        const QString closing = look.list == List::ReceiptsBySupplier ? QStringLiteral(" </font></td>")
                                                                      : QStringLiteral("</font></td>");
        return QStringLiteral("<tr><td>") + date(v(1)) + QStringLiteral("</td><td>") + html(v(0).toString()) +
               QStringLiteral("</td><td>") + number(v(2), "0.##") + remarkCell(v(3), *amount < 0, closing);
    }
    // As Documents, with the applicant column max(SLBM) at 3 and the remark moved to 4.
    case Rows::DocumentsWithApplicant:
        *amount = v(2).toDouble();
        return QStringLiteral("<tr><td>") + date(v(1)) + QStringLiteral("</td><td>") + html(v(0).toString()) +
               QStringLiteral("</td><td>") + number(v(2), "0.##") + QStringLiteral("</td><td>") +
               html(v(3).toString()) + remarkCell(v(4), *amount < 0);
    // Columns from detailsSql: 0 number, 1 date, 2 quantity, 3 unit, 4 price, 5 total, 6 the
    // list's last column; no return is marked here even when the total is negative.
    case Rows::Details:
        *amount = v(5).toDouble();
        return row({date(v(1)), html(v(0).toString()), number(v(2), "0.##"), html(v(3).toString()),
                    number(v(4), "0.0000"), number(v(5), "0.00"), html(v(6).toString())});
    case Rows::TimeDetails:
    // Column 6 is the person who booked the movement, 7 and 8 the part code and name; the cells
    // are put in header order, so the part columns come before the quantity.
    case Rows::TimeDetailsWithApplicant: {
        *amount = v(5).toDouble();
        QStringList cells{
            date(v(1)),           html(v(0).toString()), html(v(7).toString()),  html(v(8).toString()),
            number(v(2), "0.##"), html(v(3).toString()), number(v(4), "0.####"), number(v(5), "0.##"),
            html(v(6).toString())};
        // The remark follows at column 9, or at 10 when the issue list's applicant (slbm) takes
        // column 9.
        int remark = 9;
        if (look.rows == Rows::TimeDetailsWithApplicant)
            cells << html(v(remark++).toString());
        return QStringLiteral("<tr><td>") + cells.join(QStringLiteral("</td><td>")) +
               remarkCell(v(remark), *amount < 0);
    }
    // Summary columns: 0 quantity sum, 1 unit, 2 average price, 3 total value, 4 the group's class
    // name, shown first.
    case Rows::Summary:
        *amount = v(3).toDouble();
        return row({html(v(4).toString()), html(v(1).toString()), number(v(0), "0.##"),
                    number(v(2), "0.0000"), number(v(3), "0.00")});
    }
    // Reached only for a Rows value outside the switch; the row is then empty and the amount
    // untouched.
    return {};
}

} // namespace

QString sqlOf(List list) {
    return lookOf(list).sql;
}

QStringList pageLines(db::Transaction& transaction, const Request& request) {
    const ListLook& look = lookOf(request.list);
    // The two per-part lists filter by the part code; every other list takes the request's party,
    // which for the summaries only fills the subtitle.
    const bool perPart = request.list == List::ReceiptsOfPart || request.list == List::IssuesOfPart;
    const QString party = perPart ? request.partCode : request.party;

    QStringList lines;
    // The page's code page, so the browser reads its GBK bytes right.
    lines << QStringLiteral("<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">");
    lines << QStringLiteral("<h1 align= center>") + QString::fromUtf8(look.title) + QStringLiteral("</h1>");
    QString before = QString::fromUtf8(look.before);
    // The party is escaped before it goes into the subtitle; subtitles without %1 are left as they
    // are.
    before.replace(QStringLiteral("%1"), html(party));
    lines << QStringLiteral("<h5 align= centr>") + before + displayformat::formatDate(request.start) +
                 QStringLiteral(" 到 ") + displayformat::formatDate(request.end) +
                 QString::fromUtf8(look.after);
    lines << QStringLiteral("<table align=center border>");
    lines << QString::fromUtf8(look.header);

    db::Statement statement(transaction, sqlOf(request.list));
    statement.setParam(QStringLiteral("kh1"), request.start);
    statement.setParam(QStringLiteral("kh2"), request.end);
    // Only statements built with a party column have :party, so it is bound just then; the name is
    // matched case-insensitively.
    if (statement.paramNames().contains(QStringLiteral("party"), Qt::CaseInsensitive))
        statement.setParam(QStringLiteral("party"), party);
    statement.execute();
    // Each row's amount is added even when negative, so returns reduce the total; with no rows the
    // total shows 0.00.
    double sum = 0;
    while (statement.next()) {
        double amount = 0;
        lines << rowOf(statement, look, &amount);
        sum += amount;
    }
    statement.close();

    lines << QStringLiteral("</table>");
    // The total is grouped in thousands with two decimals, for instance 12345.6 shows as
    // 12,345.60.
    lines << QStringLiteral("<h4 align= right><font color=Blue>总金额：") +
                 displayformat::formatNumber(sum, QStringLiteral("#,##0.00")) +
                 QStringLiteral("元      </font></h4>");
    lines << QStringLiteral("<hr noshade>");
    lines << QStringLiteral("<h5 align= center><font color=Blue>清单到此结束。</font></h5>");
    return lines;
}

} // namespace picture::periodreports

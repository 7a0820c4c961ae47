/*
 * Builds the text lines of one receipt or issue document found by its number. lines tries the
 * receipt table first and asks the issue table only when no receipt row carries the number.
 * linesOf runs one Kind's query, takes the header from the first row, adds one aligned line per
 * row and ends with the sum of the row totals. When neither query returns a row, the result is
 * nothing.
 */
#include "picture/records/VoucherLookup.h"

#include "DisplayFormat.h"
#include "Gbk.h"
#include "Statement.h"

namespace picture::voucherlookup {

namespace {

// A text padded with blanks to the width of its column, as a fixed-width column holds it, so the
// lines align in the editor.
QString padded(const QString& text, int bytes) {
    // Width is counted in GBK bytes, so a Chinese character counts two: "AB" at width 4 becomes
    // "AB  ". Text at or over the width comes back uncut, which shifts the rest of that line.
    const int length = gbk::byteLength(text);
    return length >= bytes ? text : text + QString(bytes - length, QLatin1Char(' '));
}

// Both queries list their columns in the same order, so linesOf reads either by position: 0 code,
// 1 date, 2 quantity, 3 unit, 4 price, 5 row total, 7 party, 8 remark; column 6 is not read.
struct Kind {
    const char* sql;
    const char* title;
    const char* partyCaption;
};

const Kind Receipt{"select rkcpbh,rkrq,rksl,rkdw,rkdj,rkxj,rkz,gysbh,rkbz from ckrkb where rkdh= "
                   "cast(:number as varchar(255)) order by id",
                   "入库单", "供应商编号："};
// This query has no order clause, so issue rows come in whatever order the database returns them.
const Kind Issue{"select ckcpbh,ckrq,cksl,ckdw,ckdj,ckxj,ckz,slbm,ckbz from ckckb where ckdh= "
                 "cast(:number as varchar(255))",
                 "出库单", "领料部门："};

// Part code and unit columns are as wide as the stock tables hold them.
constexpr int CodeWidth = 18;
constexpr int UnitWidth = 4;

std::optional<QStringList> linesOf(db::Transaction& transaction, const Kind& kind, const QString& number) {
    db::Statement statement(transaction, QString::fromUtf8(kind.sql));
    statement.setParam(QStringLiteral("number"), number);
    statement.execute();
    QStringList rows;
    QStringList head;
    double sum = 0;
    while (statement.next()) {
        // The header is built once, from the first row; a later row's date, party or remark is not
        // shown.
        if (head.isEmpty()) {
            head << QString::fromUtf8(kind.title)
                 << QString::fromUtf8(kind.partyCaption) + statement.value(7).toString()
                 << QStringLiteral("单号：") + number
                 << QStringLiteral("日期：") + displayformat::formatDate(statement.value(1).toDate())
                 << QStringLiteral("备注：") + statement.value(8).toString().trimmed()
                 << QStringLiteral("编号           数量  单位   单价");
        }
        rows << padded(statement.value(0).toString(), CodeWidth) +
                    displayformat::formatNumber(statement.value(2).toDouble(), QStringLiteral("0.##")) +
                    QLatin1Char(' ') + padded(statement.value(3).toString(), UnitWidth) +
                    displayformat::formatNumber(statement.value(4).toDouble(), QStringLiteral("0.0000"));
        // The total adds the stored row totals of column 5 rather than recomputing quantity times
        // price.
        sum += statement.value(5).toDouble();
    }
    statement.close();
    if (head.isEmpty())
        return std::nullopt;
    return head + rows +
           QStringList{QStringLiteral("----------------------"),
                       QStringLiteral("总计金额：") +
                           displayformat::formatNumber(sum, QStringLiteral("0.00"))};
}

} // namespace

std::optional<QStringList> lines(db::Transaction& transaction, const QString& number) {
    // When a number exists as both a receipt and an issue, the receipt is shown.
    if (auto receipt = linesOf(transaction, Receipt, number))
        return receipt;
    return linesOf(transaction, Issue, number);
}

} // namespace picture::voucherlookup

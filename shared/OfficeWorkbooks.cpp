/*
 * Builds the two spreadsheet templates a new office gets by writing cells through WorkbookWriter:
 * labels as plain text, and placeholders in braces that the programs fill later. officeWorkbooks
 * pairs each writer function with the paths under which an existing copy counts, so a caller can
 * skip writing when one is already there. Each writer adds one worksheet, sets the column widths,
 * fills its rows, sets a page footer and returns what close reports, handing any error text back
 * through error.
 */
#include "OfficeWorkbooks.h"

#include "WorkbookWriter.h"

namespace officesetup {

namespace {

using sheet::CellFont;
using sheet::WorkbookWriter;

// The three header styles share an empty font name and centred alignment. Only the number given
// second differs: 16, 12 and 0.
const CellFont Title{QString(), 16, true, false, false, Qt::AlignCenter};
const CellFont Company{QString(), 12, true, false, false, Qt::AlignCenter};
const CellFont Caption{QString(), 0, true, false, false, Qt::AlignCenter};

// Widths are listed from the first column on, but the writer numbers columns from 1, so
// widths.at(0) sets column 1.
void columns(WorkbookWriter& book, const QList<double>& widths) {
    for (int i = 0; i < widths.size(); ++i)
        book.setColumnWidth(i + 1, widths.at(i));
}

// Writes the texts across one row, starting at column 1. An empty string skips its cell, so {"A",
// "", "B"} writes columns 1 and 3 and leaves column 2 blank.
void row(WorkbookWriter& book, int at, const QStringList& texts, const CellFont& font = {}) {
    for (int i = 0; i < texts.size(); ++i)
        if (!texts.at(i).isEmpty())
            book.writeText(at, i + 1, texts.at(i), font);
}

// The header as the order's values fill it, one line per order line from the "$begin$1" row
// (its description cell makes room for the next line), the totals below.
bool writeOrderDocument(const QString& path, QString* error) {
    WorkbookWriter book(path);
    book.addWorksheet(QStringLiteral("订单"));
    columns(book, {16, 12, 34, 10, 8, 12, 14});
    book.writeText(1, 1, QStringLiteral("{<公司>公司名称}"), Company);
    book.writeText(2, 1, QStringLiteral("{<公司>公司地址}  电话：{<公司>电话号码}"));
    book.writeText(3, 1, QStringLiteral("订    单"), Title);
    // The empty entries keep columns 3 and 5 free, so each date label lands in column 4 and its
    // value in column 6.
    row(book, 4,
        {QStringLiteral("订单号："), QStringLiteral("{订单号}"), QString(), QStringLiteral("制单日期："),
         QString(), QStringLiteral("{制单日期}")});
    row(book, 5,
        {QStringLiteral("客户："), QStringLiteral("{客户编号}"), QStringLiteral("{客户名称}"),
         QStringLiteral("交货日期："), QString(), QStringLiteral("{交货日期}")});
    row(book, 6,
        {QStringLiteral("业务员："), QStringLiteral("{业务员}"), QString(), QStringLiteral("打印日期："),
         QString(), QStringLiteral("{今天}")});
    row(book, 8,
        {QStringLiteral("产品编号"), QStringLiteral("电镀要求"), QStringLiteral("描述"),
         QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("小计")},
        Caption);
    row(book, 9,
        {QStringLiteral("$begin$1{产品编号}"), QStringLiteral("{电镀要求}"), QStringLiteral("{描述}"),
         QStringLiteral("{数量}"), QStringLiteral("{单位}"), QStringLiteral("{单价}"),
         QStringLiteral("{小计}")});
    // The totals sit at row 11, which leaves row 10 blank below the line row. They use the same
    // caption style as the column heads in row 8.
    row(book, 11,
        {QString(), QString(), QStringLiteral("合计"), QStringLiteral("{临时数量}"), QString(), QString(),
         QStringLiteral("{临时总额}")},
        Caption);
    row(book, 13, {QStringLiteral("订单要求："), QStringLiteral("{订单要求}")});
    row(book, 15,
        {QStringLiteral("制单："), QString(), QStringLiteral("审核："), QStringLiteral("客户确认：")});
    // In the footer, &C centres the text, &P is the page number and &N the page count.
    book.setHeaderFooter(QString(), QStringLiteral("&C第 &P 页，共 &N 页"));
    return book.close(error);
}

// One product's sheet: what it is, its picture, the parts it takes.
bool writeFlowSheet(const QString& path, QString* error) {
    WorkbookWriter book(path);
    book.addWorksheet(QStringLiteral("流程单"));
    columns(book, {14, 14, 14, 14, 14, 14});
    book.writeText(1, 1, QStringLiteral("{<公司>公司名称}"), Company);
    book.writeText(2, 1, QStringLiteral("生产流程单"), Title);
    row(book, 3,
        {QStringLiteral("产品编号："), QStringLiteral("{产品编号}"), QStringLiteral("数量："),
         QStringLiteral("{数量}"), QStringLiteral("单位："), QStringLiteral("{单位}")});
    row(book, 4,
        {QStringLiteral("单价："), QStringLiteral("{单价}"), QStringLiteral("日期："),
         QStringLiteral("{今天}")});
    row(book, 5, {QStringLiteral("描述："), QStringLiteral("{描述}")});
    row(book, 6, {QStringLiteral("图片："), QStringLiteral("{图片}")});
    // Row 6 is made 150 high so the {图片} cell has room for what fills it.
    book.setRowHeight(6, 150);
    row(book, 7, {QStringLiteral("材料明细：")}, Caption);
    // {材料明细} is written directly rather than through row(), with a left-aligned style of its own.
    book.writeText(8, 1, QStringLiteral("{材料明细}"),
                   CellFont{QString(), 0, false, false, true, Qt::AlignLeft});
    row(book, 10,
        {QStringLiteral("工序"), QStringLiteral("完成数量"), QStringLiteral("签名"), QStringLiteral("日期")},
        Caption);
    book.setHeaderFooter(QString(), QStringLiteral("&C第 &P 页，共 &N 页"));
    return book.close(error);
}

} // namespace

// The first path in each list is where a missing template is written. The .xltx beside it only
// counts as already present.
QList<OfficeWorkbook> officeWorkbooks() {
    return {{{QStringLiteral("打印模板/excel/订单.xlsx"), QStringLiteral("打印模板/excel/订单.xltx")},
             writeOrderDocument},
            {{QStringLiteral("打印模板/自定义/流程单1.xlsx"), QStringLiteral("打印模板/自定义/流程单1.xltx")},
             writeFlowSheet}};
}

} // namespace officesetup

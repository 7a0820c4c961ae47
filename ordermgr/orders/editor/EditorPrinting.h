#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "editor/OrderDocument.h"

namespace ordermgr {

class OrderEditorSheet;
class OrderDataModule;

// What the order editor's print menu does: report requests for the report host (the order, the
// order with its parts and processes, process sheets), HTML documents from 打印模板/临时报表 and
// spreadsheets from 打印模板/excel and 打印模板/自定义, each behind the user's right 打印 where
// the menu asks it.
class EditorPrinting {
public:
    EditorPrinting(OrderDataModule& data, OrderEditorSheet& sheet);

    // The progress texts of the editor's banner; an empty text hides it.
    void setBanner(std::function<void(const QString&)> banner);
    // The grid's current row.
    std::function<int()> currentRow;

    static QString OrderRequest(const QString& orderId);
    static QString OrderPartsRequest(const QString& orderId);

    // The template folders, below the program folder, found without regard to case.
    static QString htmlFolder();
    static QString excelFolder();
    static QString customFolder();
    // The HTML templates (*.htm) and the spreadsheet templates (*.xltx, *.xlsx) of the menus.
    static QStringList htmlTemplates();
    static QStringList excelTemplates();
    // 打印模板/自定义/流程单1 as .xltx or .xlsx; empty when there is none.
    static QString processSheetTemplate();

    // The right 打印 on 订单录入; without it the box "权限不足，不能打印预览。".
    bool checkPrintRight();

    void N47Click();  // 自定义报表
    void N210Click(); // 自定义报表2
    void N11Click();  // 图片单 > 说明
    void N9Click();   // 客户标签列表
    void N10Click();  // 意向单
    void N12Click();  // 报价单 (also 打印 itself)
    void Quotation1Click();
    void N18Click(); // 外销和生产单 > 修改模板…
    void N48Click(); // FR3 流程单 > 当前编号
    void N49Click(); // FR3 流程单 > 全部
    void N52Click(); // FR3 流程单 > 修改模版
    void N42Click(); // EXCEL 流程单 > 全部
    void N43Click(); // EXCEL 流程单 > 当前编号
    void N44Click(); // EXCEL 流程单 > 任意编号
    void N46Click(); // EXCEL 流程单 > 修改模版

    // An HTML document of the template after the right and the line check.
    void printHtml(const QString& templatePath);
    // A spreadsheet order document of the template after the right and the line check.
    void printExcel(const QString& templatePath);

    // The process-sheet request of a line's code and quantity (as the grid shows it) with a print
    // type (1 preview, 2 designer). False when the quantity is no number or the host is missing,
    // which the user is told.
    bool LaunchProcessSheetReport(const QString& code, const QString& quantity, int printType);
    // ValidateOrderLines with the warning of a refused line; true when the document may go on.
    bool CheckLinesForReport();

    OrderDocument& document() { return document_; }

private:
    bool startReportHost(const QString& request);
    int currentLine() const;
    void processSheetOfLine(int line, int printType);
    // The spreadsheet process sheet of a line, or of a typed code (line 0); false when it could
    // not be made.
    bool excelProcessSheet(int line, const QString& typedCode = {});
    bool showWorkbook();
    void openTemplateFolder(const QString& folder);
    void banner(const QString& text) const;

    OrderDataModule& data_;
    OrderEditorSheet& sheet_;
    OrderDocument document_;
    std::function<void(const QString&)> banner_;
};

} // namespace ordermgr

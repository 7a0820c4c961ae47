// 订单编辑器 (the commands of the editor's print menu).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "ordermgr/editor/OrderDocument.h"

namespace ordermgr {

class OrderEditorSheet;

// What the order editor's print menu does: report requests for the report host (the order, the
// order with its parts and processes, process sheets), HTML documents from 打印模板/临时报表 and
// spreadsheets from 打印模板/excel and 打印模板/自定义, each behind the user's right 打印 where
// the menu asks it.
class EditorPrinting {
public:
    // mayPrint: the user holds the right 打印 on 订单录入.
    EditorPrinting(OrderDocumentSources sources, std::function<bool()> mayPrint, OrderEditorSheet& sheet);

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

    void printCustomReport();   // 自定义报表
    void printCustomReport2();  // 自定义报表2
    void explainPictureLists(); // 图片单 > 说明
    void printCustomerLabels(); // 客户标签列表
    void printIntentOrder();    // 意向单
    void printQuotation();      // 报价单 (also 打印 itself)
    void printEnglishQuotation();
    void openExcelTemplates();            // 外销和生产单 > 修改模板…
    void printCurrentProcessSheet();      // FR3 流程单 > 当前编号
    void printAllProcessSheets();         // FR3 流程单 > 全部
    void designProcessSheet();            // FR3 流程单 > 修改模版
    void printAllExcelProcessSheets();    // EXCEL 流程单 > 全部
    void printCurrentExcelProcessSheet(); // EXCEL 流程单 > 当前编号
    void printTypedExcelProcessSheet();   // EXCEL 流程单 > 任意编号
    void openCustomTemplates();           // EXCEL 流程单 > 修改模版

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

    std::function<bool()> mayPrint_;
    OrderEditorSheet& sheet_;
    OrderDocument document_;
    std::function<void(const QString&)> banner_;
};

} // namespace ordermgr

/*
 * Carries out the order editor's print commands. Report requests are built as text and passed to
 * the report host program. HTML and spreadsheet documents are rendered by document_ from templates
 * under the program folder and then opened. Several commands first check the print right through
 * mayPrint_ and the order lines through the sheet's ValidateOrderLines. banner_ and
 * document_.banner receive the same callback from setBanner. The "all" commands walk the lines in
 * order and stop at the first failure or when the user cancels.
 */
#include "ordermgr/editor/EditorPrinting.h"

#include <QDir>
#include <QFileInfo>

#include "AppFolder.h"
#include "Boxes.h"
#include "FieldNumbers.h"
#include "Launcher.h"
#include "MissingTemplate.h"
#include "ReportRequest.h"
#include "StringGridModel.h"
#include "TemplateWorkbook.h"
#include "WaitCursor.h"
#include "ordermgr/editor/OrderEditorSheet.h"
#include "ordermgr/process/ProcessSheet.h"
#include "ordermgr/report/HtmlTemplates.h"

namespace ordermgr {

namespace {

const QString NoRightText = QStringLiteral("权限不足，不能打印预览。");
const QString NoSheetRightText = QStringLiteral("此操作需有当前工序的打印权限。");
const QString NextSheetText = QStringLiteral("点击“确定”显示下一个流程单。");
const QString TemplateFolderText =
    QStringLiteral("注意，excel必须保存为模板文件才能载入，且需保存在此目录下。是否继续？");
const QString BadQuantityText = QStringLiteral("当前的数据行的数量不是有效数字。创建报表失败");

// Returns an empty list when the folder does not exist. Otherwise it returns the paths of the
// regular files that match the patterns, sorted by name without regard to case.
QStringList filesIn(const QString& folder, const QStringList& patterns) {
    QStringList files;
    const QDir dir(folder);
    if (!dir.exists())
        return files;
    for (const QFileInfo& file : dir.entryInfoList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase))
        files << file.filePath();
    return files;
}

} // namespace

// The sources move into document_, which also receives the sheet, so both this object and the
// document read the same order.
EditorPrinting::EditorPrinting(OrderDocumentSources sources, std::function<bool()> mayPrint,
                               OrderEditorSheet& sheet)
    : mayPrint_(std::move(mayPrint)), sheet_(sheet), document_(std::move(sources), sheet) {}

// The callback is copied into banner_ before it is moved into document_. This lets this object's
// texts and the document's progress texts reach the same label.
void EditorPrinting::setBanner(std::function<void(const QString&)> banner) {
    banner_ = banner;
    document_.banner = std::move(banner);
}

void EditorPrinting::banner(const QString& text) const {
    if (banner_)
        banner_(text);
}

// The order id is turned into an SQL literal before it is joined into the view queries. View 1
// selects the ordertable row by odid, and view 2 selects the orderdtltable rows by id.
QString EditorPrinting::OrderRequest(const QString& orderId) {
    const QString id = ReportRequest::sqlLiteral(orderId);
    ReportRequest request(QStringLiteral("order.fr3"), ReportRequest::PrintType::Preview);
    request.setView(1, "select * from ordertable where odid=" + id);
    request.setView(2, "select * from orderdtltable where id=" + id);
    return request.text();
}

// Uses the same two views as OrderRequest. Views 3 and 4 add the pjyyb and gyyyb rows whose cpbh
// is one of the order lines' cpid values.
QString EditorPrinting::OrderPartsRequest(const QString& orderId) {
    const QString id = ReportRequest::sqlLiteral(orderId);
    ReportRequest request(QStringLiteral("order2.fr3"), ReportRequest::PrintType::Preview);
    request.setView(1, "select * from ordertable where odid=" + id);
    request.setView(2, "select * from orderdtltable where id=" + id);
    request.setView(3,
                    "select * from pjyyb where cpbh in (select cpid from orderdtltable where id=" + id + ")");
    request.setView(4,
                    "select * from gyyyb where cpbh in (select cpid from orderdtltable where id=" + id + ")");
    return request.text();
}

QString EditorPrinting::htmlFolder() {
    return AppFolder::findFile(QStringLiteral("打印模板/临时报表"));
}

QString EditorPrinting::excelFolder() {
    return AppFolder::findFile(QStringLiteral("打印模板/Excel"));
}

QString EditorPrinting::customFolder() {
    return AppFolder::findFile(QStringLiteral("打印模板/自定义"));
}

QStringList EditorPrinting::htmlTemplates() {
    return filesIn(htmlFolder(), {QStringLiteral("*.htm")});
}

QStringList EditorPrinting::excelTemplates() {
    return filesIn(excelFolder(), {QStringLiteral("*.xltx"), QStringLiteral("*.xlsx")});
}

// .xltx is tried before .xlsx, and the first existing file is returned.
QString EditorPrinting::processSheetTemplate() {
    for (const char* extension : {".xltx", ".xlsx"}) {
        const QString candidate =
            AppFolder::findFile(QStringLiteral("打印模板/自定义/流程单1") + QLatin1String(extension));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

// mayPrint_ is asked at every check, so a change in the right takes effect on the next command.
bool EditorPrinting::checkPrintRight() {
    if (mayPrint_())
        return true;
    ui::warning(NoRightText);
    return false;
}

// A false result from startProgram is reported as a missing program, and the program's name is
// used in the warning.
bool EditorPrinting::startReportHost(const QString& request) {
    if (ui::startProgram(ReportRequest::programName(), {request}))
        return true;
    // As the main window says of a program that is not there.
    ui::warning(ReportRequest::programName() + QStringLiteral("模块不存在。"));
    return false;
}

void EditorPrinting::printCustomReport() {
    startReportHost(OrderRequest(sheet_.orderId()));
}

void EditorPrinting::printCustomReport2() {
    startReportHost(OrderPartsRequest(sheet_.orderId()));
}

void EditorPrinting::explainPictureLists() {
    ui::information(QStringLiteral("这里列出了程序目录下的打印模板文件夹下的临时报表文件夹内的可用报表。"),
                    QStringLiteral("说明"));
}

void EditorPrinting::printCustomerLabels() {
    printHtml(QDir(htmlFolder()).filePath(QStringLiteral("客户标签.htm")));
}

void EditorPrinting::printIntentOrder() {
    printHtml(QDir(htmlFolder()).filePath(QStringLiteral("临时单.htm")));
}

void EditorPrinting::printQuotation() {
    printHtml(QDir(htmlFolder()).filePath(QStringLiteral("报价单.htm")));
}

void EditorPrinting::printEnglishQuotation() {
    printHtml(QDir(htmlFolder()).filePath(QStringLiteral("Quotation.htm")));
}

// Only Valid and Unchanged let a document go ahead. Every other result returns false after its
// warning, if it has one.
bool EditorPrinting::CheckLinesForReport() {
    const int result = sheet_.ValidateOrderLines();
    switch (result) {
    case OrderEditorSheet::Valid:
    case OrderEditorSheet::Unchanged:
        return true;
    case OrderEditorSheet::EmptyCode:
        ui::warning(QStringLiteral("当前的数据行产品名称为空，此数据被忽略。"), QStringLiteral("警告"));
        break;
    case OrderEditorSheet::BadQuantity:
        ui::warning(BadQuantityText, QStringLiteral("创建报表"));
        break;
    case OrderEditorSheet::NoUnit:
        ui::warning(QStringLiteral("当前的数据行的单位为空，单位不能为空。"), QStringLiteral("失败"));
        break;
    case OrderEditorSheet::BadPrice:
        ui::warning(QStringLiteral("当前的数据行的单价不是有效数字。"), QStringLiteral("失败"));
        break;
    case OrderEditorSheet::LongDescription:
        ui::warning(QStringLiteral("当前的数据行的描述内容过多，不能超过1024个英文或512个中文。"),
                    QStringLiteral("失败"));
        break;
    default:
        // A code twice in the order: the validation has said so.
        break;
    }
    return false;
}

// The order of steps is the right, then the lines, then rendering under the wait cursor, then
// opening the page. The banner is cleared only after the file has been handed to openFile.
void EditorPrinting::printHtml(const QString& templatePath) {
    if (!checkPrintRight() || !CheckLinesForReport())
        return;
    ui::WaitCursor hourglass;
    // A template or list.txt that cannot be read reaches the program's error handler; the banner
    // stays until the next document.
    const QString page = document_.RenderHtmlOrderReport(sheet_.orderId(), templatePath);
    banner(QStringLiteral("正在启动浏览器"));
    ui::openFile(page);
    banner(QString());
}

// Always returns true. When the spreadsheet program cannot open the result, the user is told where
// the workbook was kept.
bool EditorPrinting::showWorkbook() {
    banner(QString());
    if (!sheet::openInSpreadsheetProgram(document_.resultPath()))
        ui::information(sheet::workbookKeptText(document_.resultPath()), QStringLiteral("提示"));
    return true;
}

void EditorPrinting::printExcel(const QString& templatePath) {
    if (!checkPrintRight() || !CheckLinesForReport())
        return;
    if (!mayPrint_()) {
        ui::warning(NoSheetRightText);
        return;
    }
    // A missing template is reported before the wait cursor appears and before any rendering
    // starts.
    if (!QFileInfo(templatePath).isFile()) {
        ui::warning(missingtemplate::text(templatePath, missingtemplate::Kind::Spreadsheet));
        return;
    }
    ui::WaitCursor hourglass;
    if (!document_.RenderExcelOrderReport(sheet_.orderId(), templatePath)) {
        banner(QString());
        ui::error(QStringLiteral("创建报表失败：") + document_.error(), QStringLiteral("错误"));
        return;
    }
    showWorkbook();
}

// An unset callback gives row 1, and any row below 1 is raised to 1 (row -1 becomes 1).
// CurrentEditorLine then maps that row to its order line.
int EditorPrinting::currentLine() const {
    const int row = currentRow ? currentRow() : 1;
    return OrderEditorSheet::CurrentEditorLine(qMax(1, row));
}

// The quantity text must parse as a number; for example, "abc" gives the bad-quantity warning and
// false. The parsed value goes into the request as a double.
bool EditorPrinting::LaunchProcessSheetReport(const QString& code, const QString& quantity, int printType) {
    const std::optional<double> count = fieldnumbers::parseNumber(quantity);
    if (!count) {
        ui::warning(BadQuantityText, QStringLiteral("创建报表"));
        return false;
    }
    return startReportHost(ProcessSheetRequest(sheet_.orderId(), code, *count, printType));
}

// A line without a code is skipped silently. The quantity is read from the quantity column of the
// line's first grid row.
void EditorPrinting::processSheetOfLine(int line, int printType) {
    const QString code = document_.lineCode(line);
    if (code.isEmpty())
        return;
    const QString quantity =
        sheet_.cells().cell(sheet_.columns().quantity(), OrderEditorSheet::firstRowOfLine(line));
    LaunchProcessSheetReport(code, quantity, printType);
}

void EditorPrinting::printCurrentProcessSheet() {
    processSheetOfLine(currentLine(), int(ReportRequest::PrintType::Preview));
}

void EditorPrinting::designProcessSheet() {
    processSheetOfLine(currentLine(), int(ReportRequest::PrintType::Design));
}

// After each sheet the user is asked OK/Cancel, including after the last one. Cancelling, or a
// failed launch such as a bad quantity, stops the loop.
void EditorPrinting::printAllProcessSheets() {
    if (!checkPrintRight())
        return;
    for (int line = 1; line <= sheet_.lineCount(); ++line) {
        const QString code = document_.lineCode(line);
        if (code.isEmpty())
            continue;
        const QString quantity =
            sheet_.cells().cell(sheet_.columns().quantity(), OrderEditorSheet::firstRowOfLine(line));
        if (!LaunchProcessSheetReport(code, quantity, int(ReportRequest::PrintType::Preview)))
            return;
        if (!ui::askOkCancel(NextSheetText, QStringLiteral("流程单")))
            return;
    }
}

bool EditorPrinting::excelProcessSheet(int line, const QString& typedCode) {
    if (line > 0 && !CheckLinesForReport())
        return false;
    if (!mayPrint_()) {
        ui::warning(NoSheetRightText);
        return false;
    }
    const QString templatePath = processSheetTemplate();
    if (templatePath.isEmpty()) {
        ui::warning(missingtemplate::text(AppFolder::findFile(QStringLiteral("打印模板/自定义/流程单1.xlsx")),
                                          missingtemplate::Kind::Spreadsheet));
        return false;
    }
    ui::WaitCursor hourglass;
    if (!document_.RenderExcelProcessSheet(sheet_.orderId(), templatePath, line, typedCode)) {
        banner(QString());
        ui::error(QStringLiteral("创建流程单失败：") + document_.error(), QStringLiteral("错误"));
        return false;
    }
    return showWorkbook();
}

// The loop is the same as in printAllProcessSheets, but the spreadsheet sheet is used, and a false
// result from excelProcessSheet stops it.
void EditorPrinting::printAllExcelProcessSheets() {
    if (!checkPrintRight())
        return;
    for (int line = 1; line <= sheet_.lineCount(); ++line) {
        if (document_.lineCode(line).isEmpty())
            continue;
        if (!excelProcessSheet(line))
            return;
        if (!ui::askOkCancel(NextSheetText, QStringLiteral("流程单")))
            return;
    }
}

// Nothing happens when the current line has no code.
void EditorPrinting::printCurrentExcelProcessSheet() {
    if (!checkPrintRight())
        return;
    const int line = currentLine();
    if (!document_.lineCode(line).isEmpty())
        excelProcessSheet(line);
}

void EditorPrinting::printTypedExcelProcessSheet() {
    // The right is asked by the sheet itself, as the other entries of the menu do not.
    const std::optional<QString> code =
        ui::inputText(QStringLiteral("请输入产品编号    "), QStringLiteral("输入编号   "));
    if (!code || code->trimmed().isEmpty())
        return;
    excelProcessSheet(0, code->trimmed());
}

// The user must confirm first. mkpath then creates the folder and any missing parents, so the
// folder can be opened even when it does not exist yet.
void EditorPrinting::openTemplateFolder(const QString& folder) {
    if (!ui::askYesNo(TemplateFolderText, QStringLiteral("提示")))
        return;
    QDir().mkpath(folder);
    ui::openFile(folder);
}

void EditorPrinting::openExcelTemplates() {
    openTemplateFolder(excelFolder());
}

void EditorPrinting::openCustomTemplates() {
    openTemplateFolder(customFolder());
}

} // namespace ordermgr

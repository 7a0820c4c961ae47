/*
 * Builds the shown product's documents. BOM reports go out as request text to an external report
 * program: the template is chosen by format, and the piece count is written into each SQL view as
 * the column sl. Excel1Click starts the flow-sheet path by finding the template.
 * FillExcelFlowSheet then gathers the values from the editor, the parts text and the picture
 * database, and opens the template against a new file. fillFlowSheet replaces the placeholders,
 * and the result is saved and handed to the desktop's spreadsheet program. The transaction and
 * picture database are used only by FillExcelFlowSheet.
 */
#include "picture/templates/BomDocuments.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "AppFolder.h"
#include "BomPartsText.h"
#include "Boxes.h"
#include "DbError.h"
#include "Launcher.h"
#include "MissingTemplate.h"
#include "PictureCache.h"
#include "ReportRequest.h"
#include "TemplateWorkbook.h"
#include "Transaction.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/PictureDatabase.h"
#include "picture/materials/MaterialPicture.h"
#include "picture/products/ProductEditor.h"

namespace picture {

namespace {

// fillFlowSheet scans only this block, columns A to O, so a placeholder outside it stays as typed.
constexpr int FlowSheetRows = 50;
constexpr int FlowSheetColumns = 15;
// Given without extension; Excel1Click and the missing-template warning append one and resolve it
// through AppFolder::findFile.
const QString FlowSheetTemplate = QStringLiteral("打印模板/自定义/流程单1");

} // namespace

BomDocuments::BomDocuments(db::Transaction& transaction, PictureDatabase& pictures, ProductEditor& editor,
                           QObject* parent)
    : QObject(parent), transaction_(transaction), pictures_(pictures), editor_(editor) {}

// Format 0 or below gives bom档案.fr3, format 2 gives bom档案-2.fr3; larger numbers are not checked
// here.
QString BomDocuments::bomTemplate(int format) {
    return format <= 0 ? QStringLiteral("bom档案.fr3") : QStringLiteral("bom档案-%1.fr3").arg(format);
}

// The code enters the SQL only as the quoted literal from ReportRequest::sqlLiteral, while the
// count is pasted as a number. For count 3, view 1 becomes "select bombiao.*,3 as sl from bombiao
// where cpbh=" followed by that literal. View 2 also passes guige and 3 to the database function
// GUIGEYUNSUAN as guige2.
QString BomDocuments::bomRequest(const QString& templateName, const QString& code, int count, bool design) {
    const QString n = QString::number(count);
    const QString literal = ReportRequest::sqlLiteral(code);
    ReportRequest request(templateName,
                          design ? ReportRequest::PrintType::Design : ReportRequest::PrintType::Preview);
    request.setView(1, QStringLiteral("select bombiao.*,") + n +
                           QStringLiteral(" as sl from bombiao where cpbh=") + literal);
    request.setView(2, QStringLiteral("select pjyyb.*,GUIGEYUNSUAN(pjyyb.guige,") + n +
                           QStringLiteral(") as guige2,") + n +
                           QStringLiteral(" as sl from pjyyb where cpbh=") + literal);
    request.setView(3, QStringLiteral("select gyyyb.*,") + n +
                           QStringLiteral(" as sl from gyyyb where cpbh=") + literal);
    request.setPicture(QStringLiteral("select * from tupianb where bianh=") + literal);
    return request.text();
}

// A cancelled dialog falls back to the preset through value_or, so it prints one piece. Only an
// answer cleared to blank returns without printing, and text that toInt rejects, such as "2x",
// shows a notice.
void BomDocuments::BOM1Click(int format, bool askCount) {
    int count = 1;
    if (askCount) {
        const QString preset = QStringLiteral("1");
        const QString answer =
            ui::inputText(QStringLiteral("请输入要计算的产品个数：  "), QStringLiteral("个数：  "), preset)
                .value_or(preset)
                .trimmed();
        if (answer.isEmpty())
            return;
        bool ok = false;
        count = answer.toInt(&ok);
        if (!ok) {
            ShowNotice(QStringLiteral("请输入有效数字。"));
            return;
        }
    }
    ui::startProgram(ReportRequest::programName(),
                     {bomRequest(bomTemplate(format), editor_.shownCode(), count, false)});
}

// Design mode always uses a count of 1.
void BomDocuments::BOM3Click(int format) {
    ui::startProgram(ReportRequest::programName(),
                     {bomRequest(bomTemplate(format), editor_.shownCode(), 1, true)});
}

// Letters and digits, Chinese characters included, are kept along with - and _. So "A/B 1" becomes
// "A_B_1", followed by the time to the millisecond.
QString BomDocuments::flowSheetPath(const QString& code) {
    QString name = code;
    // A code may hold characters that mean something in a path.
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != '-' && c != '_')
            c = '_';
    // Kept with the office's other documents, one file per sheet made: a sheet made again does
    // not write over one the user may have worked on.
    return AppFolder::documentsFolder() +
           QStringLiteral("流程单-%1-%2.xlsx")
               .arg(name, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz")));
}

// .xltx is tried before .xlsx. If neither exists, the path stays empty and FillExcelFlowSheet
// reports the missing template.
void BomDocuments::Excel1Click() {
    QString templatePath;
    for (const char* extension : {".xltx", ".xlsx"}) {
        const QString candidate = AppFolder::findFile(FlowSheetTemplate + QLatin1String(extension));
        if (QFileInfo::exists(candidate)) {
            templatePath = candidate;
            break;
        }
    }
    FillExcelFlowSheet(editor_.shownCode(), templatePath);
}

void BomDocuments::fillFlowSheet(sheet::TemplateWorkbook& workbook, const FlowSheetValues& values) {
    // A key holds no braces, so "{{x}}" matches only the inner {x}. 下行 anywhere in a key is
    // removed and marks the picture as one row lower.
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]*)\\}"));
    const QString below = QStringLiteral("下行");
    for (int row = 1; row <= FlowSheetRows; ++row) {
        for (int column = 1; column <= FlowSheetColumns; ++column) {
            const QString text = workbook.cellText(row, column);
            if (!text.contains('{'))
                continue;
            QString filled;
            qsizetype from = 0;
            bool found = false;
            bool picture = false, pictureBelow = false;
            // Text between matches is copied through. A key not listed below is replaced by
            // nothing; for example, "编号：{产品编号}" with code A1 becomes "编号：A1".
            auto it = placeholder.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                found = true;
                filled += text.mid(from, match.capturedStart() - from);
                from = match.capturedEnd();
                QString key = match.captured(1);
                const bool lower = key.contains(below);
                key.remove(below);
                if (key == QStringLiteral("图片")) {
                    picture = true;
                    // With several picture placeholders in one cell, the last one decides the
                    // placement.
                    pictureBelow = lower;
                } else if (key == QStringLiteral("产品编号")) {
                    filled += values.code;
                } else if (key == QStringLiteral("数量")) {
                    filled += QStringLiteral("1");
                } else if (key == QStringLiteral("单位")) {
                    filled += QStringLiteral("个");
                } else if (key == QStringLiteral("单价")) {
                    filled += values.labelPrice;
                } else if (key == QStringLiteral("描述")) {
                    filled += values.remark;
                } else if (key == QStringLiteral("材料明细")) {
                    filled += values.partsText;
                }
            }
            // A cell with a brace but no complete placeholder, such as "{", is left unchanged.
            if (!found)
                continue;
            filled += text.mid(from);
            // Trimming lets a cell holding only {图片} become empty under the picture.
            workbook.setCellText(row, column, filled.trimmed());
            if (!picture || values.picture.isEmpty())
                continue;
            if (pictureBelow) {
                workbook.placePicture(row + 1, column, values.picture, workbook.columnWidth(column));
            } else {
                // The picture in its own cell spans the summed widths of columns B to F, whatever
                // column the placeholder is in.
                int width = 0;
                for (int c = 2; c <= 6; ++c) // columns B to F
                    width += workbook.columnWidth(c);
                workbook.placePicture(row, column, values.picture, width);
            }
        }
    }
}

void BomDocuments::FillExcelFlowSheet(const QString& code, const QString& templatePath) {
    // With no template found, the warning names where the .xlsx was looked for.
    if (templatePath.isEmpty() || !QFileInfo::exists(templatePath)) {
        ui::warning(missingtemplate::text(
            templatePath.isEmpty() ? AppFolder::findFile(FlowSheetTemplate + QStringLiteral(".xlsx"))
                                   : templatePath,
            missingtemplate::Kind::Spreadsheet));
        return;
    }
    FlowSheetValues values;
    values.code = code;
    values.labelPrice = editor_.field(QStringLiteral("price"));
    values.remark = editor_.field(QStringLiteral("sming"));
    values.partsText = bomparts::BomPartsText(transaction_, code, 1);
    try {
        values.picture = materialpicture::read(pictures_, code);
        // A picture shorter than picturecache::MinimumPictureBytes counts as none, so {图片} leaves
        // the cell empty.
        if (values.picture.size() < picturecache::MinimumPictureBytes)
            values.picture.clear();
    } catch (const db::Error&) {
        // The sheet is made without the picture when the picture database cannot be reached.
        ShowNotice(QStringLiteral("图片数据库打开失败！"));
    }
    sheet::TemplateWorkbook workbook;
    const QString path = flowSheetPath(code);
    // The template is opened with the new file as its target, so the office's template itself is
    // not written.
    if (!workbook.open(templatePath, path)) {
        ui::error(QStringLiteral("流程单无法生成：") + workbook.error(), QStringLiteral("错误"));
        return;
    }
    fillFlowSheet(workbook, values);
    if (!workbook.save()) {
        ui::error(QStringLiteral("流程单无法生成：") + workbook.error(), QStringLiteral("错误"));
        // No half-made sheet stays among the documents.
        QFile::remove(path);
        return;
    }
    // The sheet is made and kept: without a spreadsheet program the user is told where it is.
    if (!sheet::openInSpreadsheetProgram(workbook.targetPath()))
        ui::information(sheet::workbookKeptText(workbook.targetPath()), QStringLiteral("提示"));
}

} // namespace picture

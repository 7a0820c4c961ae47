// 订单编辑器 (the documents of the editor's print menu).
#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "Transaction.h"

namespace sheet {
class TemplateWorkbook;
}

namespace ordermgr {

class OrderEditorSheet;

// What the documents take from the session: the main transaction, the user whose personal values
// fill in, the company information of a "<公司>" key, and the picture files of codes: pictures
// gives the lookup for one document's fill (found folders and a statement kept for its lines),
// which ends with the last copy of it.
struct OrderDocumentSources {
    db::Transaction* transaction = nullptr;
    std::function<QString()> user;
    std::function<QString(const QString& key)> companyInfo;
    std::function<std::function<QString(const QString& code)>()> pictures;
};

// The order documents the editor fills from templates: HTML pages opened in the browser and
// spreadsheets (order documents and process sheets) opened with the spreadsheet program. The
// lines come from the grid as it stands, unsaved changes included; the header from the stored
// ORDERTABLE row, the placeholder table 打印模板/list.txt and the user's personal values.
class OrderDocument {
public:
    OrderDocument(OrderDocumentSources sources, const OrderEditorSheet& sheet);

    // The progress texts of the editor's banner; an empty text hides it.
    std::function<void(const QString&)> banner;

    // The placeholder table, the personal values and the order's header row. False when the
    // order has no stored header (the header placeholders then stay).
    bool loadHeader(const QString& orderId);
    // The value of a header placeholder (its name without braces); nothing for one that stays as
    // it is. {本月} only on process sheets.
    std::optional<QString> headerValue(const QString& name, bool processSheet = false) const;
    // The value of a line placeholder for the grid line (from 1); nothing for a name that is no
    // line placeholder, empty for a line past the grid.
    std::optional<QString> lineValue(const QString& name, int line) const;
    int lineCount() const;
    QString lineCode(int line) const;

    // The page of an HTML template written to temp/tmp.htm (GBK); its path. Raises TemplateError
    // when the template or list.txt cannot be read.
    QString RenderHtmlOrderReport(const QString& orderId, const QString& templatePath);

    // A spreadsheet made from the template in temp; false with the reason in error() when the
    // template could not be read or the result not written.
    bool RenderExcelOrderReport(const QString& orderId, const QString& templatePath);
    // The process sheet of a grid line (from 1), or of a typed code when line is 0.
    bool RenderExcelProcessSheet(const QString& orderId, const QString& templatePath, int line,
                                 const QString& typedCode = {});
    QString error() const { return error_; }
    // The spreadsheet last written.
    QString resultPath() const { return resultPath_; }

    // The order's header and line placeholders filled into a workbook's cells: the parts that
    // the two Render routines above run between opening and saving.
    void fillOrderWorkbook(sheet::TemplateWorkbook& workbook);
    void fillProcessSheet(sheet::TemplateWorkbook& workbook, int line, const QString& typedCode);

    // The parts list of a product for count pieces, one part a line.
    QString BomMaterialsText(const QString& code, double count) const;

    // The text split at its line breaks, every piece longer than width bytes (GBK) wrapped into
    // pieces of at most that many, broken after the piece's last blank when it has one.
    static QStringList wrapText(const QString& text, int width);

private:
    QString cell(int column, int line) const;
    std::optional<QString> placeholderValue(const QString& name, int line, bool processSheet) const;
    void show(const QString& text) const;
    bool openWorkbook(sheet::TemplateWorkbook& workbook, const QString& templatePath);
    // The workbook made from the template, filled and saved; what fails while it is filled is
    // the error and leaves no result file.
    bool renderWorkbook(const QString& templatePath,
                        const std::function<void(sheet::TemplateWorkbook&)>& fill);
    bool saveWorkbook(sheet::TemplateWorkbook& workbook);
    QString picturePath(const QString& code) const;
    bool placePicture(sheet::TemplateWorkbook& workbook, int row, int column, const QString& code, int width);

    OrderDocumentSources sources_;
    const OrderEditorSheet& sheet_;
    QHash<QString, QString> keys_; // list.txt, names in upper case
    QHash<QString, QString> personal_;
    QVariantMap header_; // column names in upper case
    bool hasHeader_ = false;
    QString error_;
    QString resultPath_;
    // The picture lookup while a document is filled: one for all its lines.
    std::function<QString(const QString& code)> pictureFile_;
};

} // namespace ordermgr

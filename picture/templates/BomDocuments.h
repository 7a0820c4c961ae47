#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace sheet {
class TemplateWorkbook;
}

namespace db {
class Transaction;
}

namespace picture {

class ProductEditor;
class PictureDatabase;

// The shown product's documents: the flow sheet filled from the office's spreadsheet template and
// opened with the desktop's spreadsheet program, and the bill-of-materials report requests handed
// to the report host (print with a count of pieces, or design).
class BomDocuments : public QObject {
    Q_OBJECT
public:
    // transaction: the main database's, for the parts text; pictures: where the product pictures are read.
    BomDocuments(db::Transaction& transaction, PictureDatabase& pictures, ProductEditor& editor,
                 QObject* parent = nullptr);

    // The report templates: bom档案.fr3 (format 0) and bom档案-1 .. -3.fr3 (formats 1 to 3).
    static QString bomTemplate(int format);
    // The request for the product's BOM report for count pieces.
    static QString bomRequest(const QString& templateName, const QString& code, int count, bool design);

    // "打印BOM表" (format 0, one piece) and the entries that ask for the count first.
    void BOM1Click(int format, bool askCount);
    // "设计BOM表" and "设计格式1" .. "设计格式3".
    void BOM3Click(int format);

    // "Excel 格式流程单": the office's template 打印模板/自定义/流程单1 (.xltx or .xlsx) filled for the
    // shown product.
    void Excel1Click();
    void FillExcelFlowSheet(const QString& code, const QString& templatePath);

    // What a flow sheet's placeholders are filled with.
    struct FlowSheetValues {
        QString code;
        QString labelPrice;
        QString remark;
        QString partsText;
        QByteArray picture; // JPEG or PNG; empty when the product has none
    };
    // Replaces the placeholders in braces of rows 1 to 50 and columns 1 to 15; {图片} places the
    // picture in the cell across the width of columns B to F, {图片下行} one row lower across its
    // column's width.
    static void fillFlowSheet(sheet::TemplateWorkbook& workbook, const FlowSheetValues& values);

    // Where the filled flow sheet of a product is written: a new file in the office's documents
    // folder, named for the product and the time.
    static QString flowSheetPath(const QString& code);

private:
    db::Transaction& transaction_;
    PictureDatabase& pictures_;
    ProductEditor& editor_;
};

} // namespace picture

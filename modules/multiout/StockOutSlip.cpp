/*
 * Prints the stock-out issue slip. The given lines are copied into a four-field table source, and
 * a banded A4 report is built with a title, the two header lines and four columns bound to those
 * fields. The report is then tied to the table under one data-set name, prepared and printed or
 * kept as a PDF. A failure is shown to the user as a warning and gives false.
 */
#include "modules/multiout/StockOutSlip.h"

#include <memory>

#include "BandedReportBuilder.h"
#include "Boxes.h"
#include "Report.h"
#include "TableDataSource.h"

namespace multiout {

namespace {

// Decodes a UTF-8 literal, so the Chinese captions written in the source reach Qt unchanged.
QString T(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

bool StockOutSlip::print(const QString& operatorLine, const QString& numberLine, const QList<Line>& lines,
                         QWidget* owner) {
    const QStringList fields{T("code"), T("name"), T("unit"), T("quantity")};
    auto rows = std::make_shared<report::TableDataSource>(fields);
    for (const Line& line : lines)
        rows->appendRow({line.code, line.name, line.unit, line.quantity});

    // The builder and the report's data sets must use this same name for the columns to find their
    // rows.
    const QString dataSet = T("Query1");
    report::BandedReportBuilder slip(dataSet);
    slip.setPaper(210, 297).addTitle(T("出库清单"), 18).addTitleLine(operatorLine).addTitleLine(numberLine);
    slip.addColumn({T("配件编号"), T("code"), 40, Qt::AlignLeft, {}, true})
        .addColumn({T("配件名称"), T("name"), 70, Qt::AlignLeft, {}, true})
        .addColumn({T("单位"), T("unit"), 25, Qt::AlignLeft, {}, true})
        .addColumn({T("出库数量"), T("quantity"), 35, Qt::AlignRight, {}, true});

    report::Report report;
    report.setReportTemplate(slip.build());
    report.dataSets().add(dataSet, rows);
    report.prepare();
    QString error;
    if (report.printOrKeepPdf(T("出库清单"), owner, nullptr, &error))
        return true;
    ui::warning(T("打印失败：") + error, {}, owner);
    return false;
}

} // namespace multiout

/*
 * Runs the category summary. It reads the whole stock's total on the statement's transaction, asks
 * for a period when the report was made with one, and fetches the groups on the query's
 * transaction. The groups go into an in-memory table source together with each group's percentage
 * of that total. A banded layout on a 210 by 297 page is built over the source under the data set
 * name Query1, with the firm name, the title, the subtitle, seven columns and a summary line of
 * count and sum, and it is then previewed over the owner window.
 */
#include "modules/catsummary/CategorySummaryReport.h"

#include <memory>

#include "BandedReportBuilder.h"
#include "Dataset.h"
#include "FirmName.h"
#include "Report.h"
#include "Statement.h"
#include "TableDataSource.h"
#include "modules/catsummary/ModuleText.h"
#include "modules/catsummary/PeriodDialog.h"

namespace catsummary {

CategorySummaryReport::CategorySummaryReport(QWidget* owner, Grouping grouping, bool period)
    : owner_(owner), grouping_(grouping), period_(period) {}

QString CategorySummaryReport::groupField() const {
    return CategorySummaryQuery::groupField(grouping_);
}

QString CategorySummaryReport::groupCaption() const {
    switch (grouping_) {
    case Grouping::Class:
        return text("大类号");
    case Grouping::Subclass:
        return text("子类号");
    case Grouping::Part:
        break;
    }
    return text("配件编号");
}

QString CategorySummaryReport::subtitle() const {
    switch (grouping_) {
    case Grouping::Class:
        return text("按大类");
    case Grouping::Subclass:
        return text("按子类");
    case Grouping::Part:
        break;
    }
    return {};
}

// A zero total gives 0 instead of a division by zero; for example, zong 250 of a total of 1000
// gives 25.
double CategorySummaryReport::shareOfStock(double zong, double total) {
    return total == 0 ? 0 : zong / total * 100;
}

void CategorySummaryReport::run(db::Dataset& query, db::Statement& statement) {
    // The total is taken over the whole stock even when a period is chosen, so in a period report
    // each share is of the whole stock's value, not of the period's.
    const double total = CategorySummaryQuery(statement.transaction()).wholeStockValue();
    const QString g = groupField();
    QString title = text("仓库分类汇总表");
    QString subtitleText = subtitle();
    std::optional<StockPeriod> chosen;
    if (period_) {
        title = text("时段分类汇总表");
        PeriodDialog dialog(owner_);
        dialog.exec();
        chosen = dialog.period();
        // When the dialog yields no period, the report stops here and no preview is shown.
        if (!chosen)
            return;
        // The dialog's subtitle is added after the grouping's subtitle, which is empty for Part.
        subtitleText += dialog.subtitle();
    }

    const QList<StockGroup> groups = CategorySummaryQuery(query.transaction()).groups(grouping_, chosen);
    // These names must match both the data fields of the columns below and the order of the values
    // in each appended row; baifenbi is computed here, not read from the view.
    const QStringList fields{
        g, text("pjpm"), text("kcdw"), text("shul"), text("danj"), text("zong"), text("baifenbi")};
    auto rows = std::make_shared<report::TableDataSource>(fields);
    for (const StockGroup& group : groups)
        rows->appendRow({group.key, group.pjpm, group.kcdw, group.shul, group.danj, group.zong,
                         shareOfStock(group.zong, total)});

    const QString dataSet = text("Query1");
    report::BandedReportBuilder layout(dataSet);
    layout.setPaper(210, 297);
    // The firm line is added only when the name read is not empty.
    if (const QString firm = firmname::read(statement.transaction()); !firm.isEmpty())
        layout.addTitle(firm, 14);
    layout.addTitle(title, 20).addTitleLine(subtitleText);
    layout.addColumn({groupCaption(), g, 30})
        .addColumn({text("名称"), text("pjpm"), 46, Qt::AlignLeft, {}, true})
        .addColumn({text("库存单位"), text("kcdw"), 18})
        .addColumn({text("数量"), text("shul"), 20, Qt::AlignRight, text("0.##")})
        .addColumn({text("平均价"), text("danj"), 20, Qt::AlignRight, text("0.00")})
        .addColumn({text("总值"), text("zong"), 25, Qt::AlignRight, text("0.00")})
        // Room to spare for the six characters of the caption: the preview draws the page at a
        // smaller scale with its outline shown, where the text comes out relatively wider.
        .addColumn({text("占库百分比％"), text("baifenbi"), 31, Qt::AlignRight, text("0.00")});
    // The summary counts the rows of the detail band and sums zong with the same format as the
    // zong column.
    layout.addSummaryLine(text("总计：[COUNT(") + report::BandedReportBuilder::detailBandName() +
                          text(")]款  总额：") + layout.sum(text("zong"), text("0.00")));

    // The report's name names what the preview prints, and the PDF kept without a printer.
    report::ReportTemplate summary = layout.build();
    summary.root().setAttribute(text("ReportOptions.Name"), title);
    report::Report report;
    report.setReportTemplate(summary);
    report.dataSets().add(dataSet, rows);
    report.prepare();
    report.showPreview(owner_);
}

} // namespace catsummary

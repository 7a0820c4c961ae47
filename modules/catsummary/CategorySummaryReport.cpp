#include "Tzhuangxiang.h"

#include <memory>

#include "BandedReportBuilder.h"
#include "Dataset.h"
#include "FirmName.h"
#include "ModuleText.h"
#include "Report.h"
#include "Statement.h"
#include "TForm1.h"
#include "TableDataSource.h"

namespace catsummary {

Tzhuangxiang::Tzhuangxiang(QWidget* owner, Grouping grouping, bool period)
    : owner_(owner), grouping_(grouping), period_(period) {}

QString Tzhuangxiang::groupField() const {
    switch (grouping_) {
    case Grouping::Class:
        return text("dalei");
    case Grouping::Subclass:
        return text("zilei");
    case Grouping::Part:
        break;
    }
    return text("pjbh");
}

QString Tzhuangxiang::groupCaption() const {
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

QString Tzhuangxiang::subtitle() const {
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

double Tzhuangxiang::Query1CalcFields(double zong, double total) {
    return total == 0 ? 0 : zong / total * 100;
}

double Tzhuangxiang::wholeStockValue(db::Statement& lent) const {
    db::Statement IBSQL1(lent.transaction(), text("select sum(zong) as zong from ljckbview"));
    IBSQL1.execute();
    return IBSQL1.next() ? IBSQL1.value(0).toDouble() : 0;
}

void Tzhuangxiang::run(db::Dataset& query, db::Statement& statement) {
    const double total = wholeStockValue(statement);
    const QString g = groupField();
    QString title = text("仓库分类汇总表");
    QString subtitleText = subtitle();
    QString where;
    QVariantMap parameters;
    if (period_) {
        title = text("时段分类汇总表");
        TForm1 dialog(owner_);
        dialog.exec();
        if (!dialog.hasCondition())
            return;
        where = text(" where ") + dialog.condition();
        parameters = dialog.parameters();
        subtitleText += dialog.subtitle();
    }

    db::Dataset Query1(query.transaction());
    Query1.setSql(text("select ") + g +
                  text(",min(pjpm) as pjpm,min(kcdw) as kcdw,sum(shul) as shul,sum(zong) as zong,"
                       "avg(danj) as danj from ljckbview") +
                  where + text(" group by ") + g + text(" order by zong DESC"));
    for (auto parameter = parameters.cbegin(); parameter != parameters.cend(); ++parameter)
        Query1.setParam(parameter.key(), parameter.value());
    Query1.open();

    const QStringList fields{
        g, text("pjpm"), text("kcdw"), text("shul"), text("danj"), text("zong"), text("baifenbi")};
    auto rows = std::make_shared<report::TableDataSource>(fields);
    for (int row = 0; row < Query1.rowCount(); ++row) {
        const double zong = Query1.value(row, text("zong")).toDouble();
        rows->appendRow({Query1.value(row, g), Query1.value(row, text("pjpm")),
                         Query1.value(row, text("kcdw")), Query1.value(row, text("shul")).toDouble(),
                         Query1.value(row, text("danj")).toDouble(), zong, Query1CalcFields(zong, total)});
    }
    Query1.close();

    const QString dataSet = text("Query1");
    report::BandedReportBuilder QuickRep1(dataSet);
    QuickRep1.setPaper(210, 297);
    if (const QString firm = firmname::read(statement.transaction()); !firm.isEmpty())
        QuickRep1.addTitle(firm, 14);
    QuickRep1.addTitle(title, 20).addTitleLine(subtitleText);
    QuickRep1.addColumn({groupCaption(), g, 30})
        .addColumn({text("名称"), text("pjpm"), 50, Qt::AlignLeft, {}, true})
        .addColumn({text("库存单位"), text("kcdw"), 18})
        .addColumn({text("数量"), text("shul"), 20, Qt::AlignRight, text("0.##")})
        .addColumn({text("平均价"), text("danj"), 20, Qt::AlignRight, text("0.00")})
        .addColumn({text("总值"), text("zong"), 25, Qt::AlignRight, text("0.00")})
        .addColumn({text("占库百分比％"), text("baifenbi"), 27, Qt::AlignRight, text("0.00")});
    QuickRep1.addSummaryLine(text("总计：[COUNT(") + report::BandedReportBuilder::detailBandName() +
                             text(")]款  总额：") + QuickRep1.sum(text("zong"), text("0.00")));

    report::Report report;
    report.setReportTemplate(QuickRep1.build());
    report.dataSets().add(dataSet, rows);
    report.prepare();
    report.showPreview(owner_);
}

} // namespace catsummary

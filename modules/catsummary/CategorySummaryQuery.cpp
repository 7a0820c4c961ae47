/*
 * Builds and runs the category summary's queries over ljckbview on the lent transaction.
 * groupField picks the grouping column, which groups() places in both the select list and the
 * group by clause, so each group comes back as one row keyed by that column. wholeStockValue sums
 * zong over the whole view, with no period applied; the report divides each group's zong by this
 * total to get its share.
 */
#include "modules/catsummary/CategorySummaryQuery.h"

#include "Dataset.h"
#include "Statement.h"
#include "modules/catsummary/ModuleText.h"

namespace catsummary {

// Part falls out of the switch to the pjbh return, as would any enumerator the switch does not
// name.
QString CategorySummaryQuery::groupField(StockGrouping grouping) {
    switch (grouping) {
    case StockGrouping::Class:
        return text("dalei");
    case StockGrouping::Subclass:
        return text("zilei");
    case StockGrouping::Part:
        break;
    }
    return text("pjbh");
}

double CategorySummaryQuery::wholeStockValue() {
    db::Statement total(transaction_, text("select sum(zong) as zong from ljckbview"));
    total.execute();
    // A result with no row gives 0.
    return total.next() ? total.value(0).toDouble() : 0;
}

QList<StockGroup> CategorySummaryQuery::groups(StockGrouping grouping,
                                               const std::optional<StockPeriod>& period) {
    const QString g = groupField(grouping);
    QString where;
    // ReceivedBefore binds only :first and excludes that day itself; ReceivedBetween keeps both
    // bounds inclusive, so first 1 March and last 31 March take rows with rksj from 1 through 31
    // March.
    if (period)
        where = period->kind == StockPeriod::Kind::ReceivedBefore
                    ? text(" where rksj < :first")
                    : text(" where rksj >= :first and rksj <= :last");
    db::Dataset rows(transaction_);
    // The other text columns take min() so that the select stays valid under group by on g alone;
    // the rows are ordered by summed zong, largest first.
    rows.setSql(text("select ") + g +
                text(",min(pjpm) as pjpm,min(kcdw) as kcdw,sum(shul) as shul,sum(zong) as zong,"
                     "avg(danj) as danj from ljckbview") +
                where + text(" group by ") + g + text(" order by zong DESC"));
    if (period) {
        rows.setParam(text("first"), period->first);
        // last is bound only for ReceivedBetween, because only its where clause names :last.
        if (period->kind == StockPeriod::Kind::ReceivedBetween)
            rows.setParam(text("last"), period->last);
    }
    rows.open();
    QList<StockGroup> result;
    // Each row is read by column name, the key under g, in StockGroup's member order.
    for (int row = 0; row < rows.rowCount(); ++row)
        result.append({rows.value(row, g), rows.value(row, text("pjpm")), rows.value(row, text("kcdw")),
                       rows.value(row, text("shul")).toDouble(), rows.value(row, text("danj")).toDouble(),
                       rows.value(row, text("zong")).toDouble()});
    rows.close();
    return result;
}

} // namespace catsummary

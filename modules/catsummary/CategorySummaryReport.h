// 仓库分类汇总表 (the stock category summary report).
#pragma once

#include <QString>

#include "modules/catsummary/CategorySummaryQuery.h"

class QWidget;

namespace db {
class Dataset;
class Statement;
} // namespace db

namespace catsummary {

// The stock category summary "仓库分类汇总表": the parts stock of ljckbview grouped by part, class
// or subclass, over the whole stock or, with the period dialog, for a stock age or a receipt
// period; each group's share of the whole stock's value; previewed modally over the owner window.
class CategorySummaryReport {
public:
    using Grouping = StockGrouping;

    CategorySummaryReport(QWidget* owner, Grouping grouping, bool period);

    // Runs the report on the connection and transaction of the lent objects: the total on the
    // statement's, the list on the query's.
    void run(db::Dataset& query, db::Statement& statement);

    // A group's share of the whole stock's value in percent; 0 when the stock has no value.
    static double shareOfStock(double zong, double total);

    QString groupField() const;
    QString groupCaption() const;
    QString subtitle() const;

private:
    QWidget* owner_;
    Grouping grouping_;
    bool period_;
};

} // namespace catsummary

// The stock figures of the category summary "仓库分类汇总表", read from ljckbview.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Transaction;
}

namespace catsummary {

enum class StockGrouping { Part, Class, Subclass };

// Which stock the summary counts: older than a day of receipt, or received within two days.
struct StockPeriod {
    enum class Kind { ReceivedBefore, ReceivedBetween };
    Kind kind = Kind::ReceivedBefore;
    QDate first; // ReceivedBefore: the day; ReceivedBetween: the first day
    QDate last;  // ReceivedBetween: the last day
};

// One group of the summary, its columns named as the view names them.
struct StockGroup {
    QVariant key;
    QVariant pjpm;
    QVariant kcdw;
    double shul = 0;
    double danj = 0;
    double zong = 0;
};

class CategorySummaryQuery {
public:
    explicit CategorySummaryQuery(db::Transaction& transaction) : transaction_(transaction) {}

    // The column the groups are keyed by (pjbh, dalei or zilei).
    static QString groupField(StockGrouping grouping);

    // The value of the whole stock; 0 for an empty stock.
    double wholeStockValue();
    // The stock by group, the most valuable first, of the period when given (its days bound as
    // parameters).
    QList<StockGroup> groups(StockGrouping grouping, const std::optional<StockPeriod>& period);

private:
    db::Transaction& transaction_;
};

} // namespace catsummary

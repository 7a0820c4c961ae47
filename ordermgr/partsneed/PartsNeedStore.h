// The reads of 外购件备料 (the purchased-parts tab).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace db {
class Statement;
class Transaction;
} // namespace db

namespace ordermgr {

// Where the parts of a product come from: its bill of materials in the catalogue ("原始数据") or
// the parts planned for the order line at transfer ("转单数据").
enum class PartsSource { Catalogue, Plans };

// An order line as the comparison takes it: the product, the quantity still to make (CPMC less
// KUOZHAN9) and the line's description.
struct NeedLine {
    QString product;
    double quantity = 0;
    QString description;
};

// A part a product takes: its code, how many one product takes, the unit.
struct PartUse {
    QString code;
    double perProduct = 0;
    QString unit;
};

// What the comparison of a set of orders reads, each kind in one query and kept by key.
struct PartsNeedInput {
    QHash<QString, QList<NeedLine>> lines; // by order, in the order's line order
    QHash<QString, QList<PartUse>> parts;  // by PartsNeedStore::partsKey
    QHash<QString, double> stock;          // by part code, summed over its stock records
};

// The reads of the purchased-parts comparison: the transferred orders, and for the chosen orders
// their lines, the parts of those lines and the stock of those parts, one query each whatever the
// number of orders. Each table is read one of two ways: its rows of the chosen keys found by index
// (the keys are bound values put into the temporary table CHOSEN_KEYS), or one pass over the whole
// table keeping the rows of the chosen keys. Both give the same rows in the same order.
class PartsNeedStore {
public:
    // How the lines, the catalogue's parts and the stock are read: the road chosen per table by
    // how much of it the chosen keys take, or one road for all.
    enum class Road { BySize, ByIndex, ByPass };

    explicit PartsNeedStore(db::Transaction& transaction);
    ~PartsNeedStore();

    // The orders in production (oddqzt '已转单'), by number.
    QStringList transferredOrders();

    PartsNeedInput read(const QStringList& orders, PartsSource source, Road road = Road::BySize);

    // The key of a line's parts: the product for the catalogue, the order and the product for the
    // plans.
    static QString partsKey(PartsSource source, const QString& order, const QString& product);

private:
    // A statement of the reads, prepared on its first use and kept for the next read.
    db::Statement& statement(const QString& sql);

    db::Transaction& transaction_;
    std::map<QString, std::unique_ptr<db::Statement>> statements_;
};

} // namespace ordermgr

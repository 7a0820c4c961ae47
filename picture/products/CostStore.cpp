#include "picture/products/CostStore.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QVariantMap>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

#include "Attachment.h"
#include "CostFormulas.h"
#include "DbError.h"
#include "ErrorText.h"
#include "OwnThread.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "picture/products/CostCalculator.h"
#include "picture/products/ProductStore.h"
#include "picture/products/ProductTables.h"
#include "picture/products/VariantStore.h"
#include "picture/settings/SettingsStore.h"

namespace picture {

CostStore::LineSums CostStore::lineSums(int productId, int variantMask) {
    db::Statement s(transaction_,
                    QStringLiteral("select (select coalesce(sum(cben),0) from pjyyb where id= :id and "
                                   "bitand(maskcode, :m)=1), (select coalesce(sum(gongjia),0) from gyyyb "
                                   "where id= :id and bitand(maskcode, :m)=1) from rdb$database"));
    s.setParams({{"id", productId}, {"m", variantMask}});
    s.execute();
    LineSums sums;
    if (s.next()) {
        sums.parts = float(s.value(0).toDouble());
        sums.labour = float(s.value(1).toDouble());
    }
    s.close();
    return sums;
}

namespace {

// The product row as a storing unit reads it with lock.
struct LockedProduct {
    bool found = false;
    int mask = 1;
};

LockedProduct lockProduct(db::Transaction& t, int productId) {
    db::Statement s(t, QStringLiteral("select maskcode from bombiao where id= :id for update with lock"));
    s.setParam("id", productId);
    s.execute();
    LockedProduct product;
    if (s.next()) {
        product.found = true;
        product.mask = s.value(0).toInt() > 0 ? s.value(0).toInt() : 1;
    }
    s.close();
    return product;
}

// The product's part and process lines, read with lock in line order, as the grids sum them.
void lockLines(db::Transaction& t, int productId, CostStore::ProductCostLines& product) {
    for (auto [table, column, lines] :
         {std::tuple{"pjyyb", "cben", &product.parts}, std::tuple{"gyyyb", "gongjia", &product.processes}}) {
        db::Statement s(t, QStringLiteral("select maskcode,%2 from %1 where id= :id order by lineid "
                                          "for update with lock")
                               .arg(QString::fromLatin1(table), QString::fromLatin1(column)));
        s.setParam("id", productId);
        s.execute();
        while (s.next())
            lines->push_back({s.value(0).toInt(), s.value(1).toDouble()});
        s.close();
    }
}

// The mask of the product's variant with the key, read with lock; nothing when it is gone.
std::optional<int> lockVariantMask(db::Transaction& t, int productId, const QStringList& key) {
    db::Statement s(t, QStringLiteral("select maskcode from bomyanse where id= :id and duse= :d and "
                                      "qise= :q and xiaoguo= :x for update with lock"));
    s.setParams({{"id", productId}, {"d", key.value(0)}, {"q", key.value(1)}, {"x", key.value(2)}});
    s.execute();
    std::optional<int> mask;
    if (s.next())
        mask = s.value(0).toInt();
    s.close();
    return mask;
}

// Whether two sums of the same lines agree: both are summed in double in line order, then
// rounded to float.
bool sameSum(float a, float b) {
    return std::abs(double(a) - double(b)) <=
           1e-6 * std::max({1.0, std::abs(double(a)), std::abs(double(b))});
}

// Stores the net cost of every variant of the product and of its base from the lines read with
// lock; the variants are read with lock too. Returns the number stored, the base included.
int storeAllVariants(db::Transaction& t, int productId, int baseMask,
                     const CostStore::ProductCostLines& lines, const CostCalculator& costs,
                     float addedValue) {
    std::vector<int> variantMasks;
    {
        db::Statement s(t,
                        QStringLiteral("select maskcode from bomyanse where id= :id for update with lock"));
        s.setParam("id", productId);
        s.execute();
        while (s.next())
            variantMasks.push_back(s.value(0).toInt());
    }
    const auto netCostOf = [&](int mask) {
        return double(CostStore::variantNetCost(costs, lines.sums(mask), addedValue));
    };
    db::Statement update(
        t, QStringLiteral("update bomyanse set jingchengben= :v where id= :id and maskcode= :m"));
    for (int mask : variantMasks) {
        update.setParams({{"v", netCostOf(mask)}, {"id", productId}, {"m", mask}});
        update.execute();
    }
    db::Statement base(t, QStringLiteral("update bombiao set zong= :v where id= :id"));
    base.setParams({{"v", netCostOf(baseMask)}, {"id", productId}});
    base.execute();
    return int(variantMasks.size()) + 1;
}

} // namespace

void CostStore::storeNetCosts(const ShownNetCost& shown, const CostCalculator* recalcWith, float addedValue) {
    using Kind = db::RecordConflict::Kind;
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& t) {
        const QString productName = ProductStore::recordName(shown.code);
        const LockedProduct product = lockProduct(t, shown.productId);
        if (!product.found)
            throw db::RecordConflict(Kind::Deleted, productName);
        const bool base = shown.variantMask == 1;
        if (!base) {
            const QString variantName = VariantStore::recordName(shown.code, shown.variantKey);
            const std::optional<int> mask = lockVariantMask(t, shown.productId, shown.variantKey);
            if (!mask)
                throw db::RecordConflict(Kind::Deleted, variantName);
            if (*mask != shown.variantMask)
                throw db::RecordConflict(Kind::Changed, variantName);
        }
        ProductCostLines lines;
        lockLines(t, shown.productId, lines);
        if (shown.lineSums) {
            // The net cost shown was worked out from the grids: stored only while they list the
            // lines stored.
            const LineSums stored = lines.sums(shown.variantMask);
            if (!sameSum(stored.parts, shown.lineSums->parts) ||
                !sameSum(stored.labour, shown.lineSums->labour))
                throw db::RecordConflict(Kind::Changed, productName);
        }
        if (recalcWith)
            storeAllVariants(t, shown.productId, product.mask, lines, *recalcWith, addedValue);
        if (base) {
            db::Statement update(t, QStringLiteral("update bombiao set zong= :v where id= :id"));
            update.setParams({{"v", double(shown.netCost)}, {"id", shown.productId}});
            update.execute();
            return;
        }
        db::Statement update(t,
                             QStringLiteral("update bomyanse set jingchengben= :v where id= :id and duse= :d "
                                            "and qise= :q and xiaoguo= :x"));
        update.setParams({{"v", double(shown.netCost)},
                          {"id", shown.productId},
                          {"d", shown.variantKey.value(0)},
                          {"q", shown.variantKey.value(1)},
                          {"x", shown.variantKey.value(2)}});
        update.execute();
    });
}

int CostStore::recalcAllVariants(int productId, float addedValue, const CostCalculator& costs) {
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& t) {
        const LockedProduct product = lockProduct(t, productId);
        if (!product.found)
            return 0;
        ProductCostLines lines;
        lockLines(t, productId, lines);
        return storeAllVariants(t, productId, product.mask, lines, costs, addedValue);
    });
}

float CostStore::variantNetCost(const CostCalculator& costs, LineSums sums, float addedValue) {
    return costs.formula(costformulas::NetCostFormula, sums.labour, sums.parts, 0, addedValue);
}

CostStore::LineSums CostStore::ProductCostLines::sums(int mask) const {
    // Summed as the line grids' footers and the server's sums are: in double, then to float.
    const auto sumOf = [mask](const std::vector<CostLine>& lines) {
        double sum = 0;
        for (const CostLine& line : lines)
            if (line.mask & mask)
                sum += line.value;
        return float(sum);
    };
    return LineSums{sumOf(processes), sumOf(parts)};
}

namespace {

// One line of a product as the recalculation reads them in bulk: the product's id, the line's
// order among the product's lines, its mask and its value (a part line's cost, a process line's
// price, a variant's stored net cost).
struct RecalcLineRow {
    int id = 0;
    int order = 0;
    int mask = 0;
    double value = 0;
};

std::vector<CostStore::ProductCostLines> readRecalcProducts(db::Transaction& t) {
    std::vector<CostStore::ProductCostLines> products;
    db::Statement s(t, QStringLiteral("select id,cpbh,zong,qtft from bombiao"));
    s.execute();
    while (s.next()) {
        CostStore::ProductCostLines product;
        product.id = s.value(0).toInt();
        product.code = s.value(1).toString().trimmed();
        product.netCost = s.value(2).toDouble();
        product.addedValue = s.value(3).toDouble();
        products.push_back(std::move(product));
    }
    // Ordered here rather than by the server: its sort of the whole table cost more than the
    // reading. Ids are unique.
    std::sort(products.begin(), products.end(),
              [](const CostStore::ProductCostLines& a, const CostStore::ProductCostLines& b) {
                  return a.id < b.id;
              });
    return products;
}

// The rows of sql (id, order, mask, value), ordered by product and then by order, which is
// unique within a product.
std::vector<RecalcLineRow> readRecalcLines(db::Transaction& t, const QString& sql) {
    std::vector<RecalcLineRow> rows;
    db::Statement s(t, sql);
    s.execute();
    while (s.next())
        rows.push_back({s.value(0).toInt(), s.value(1).toInt(), s.value(2).toInt(), s.value(3).toDouble()});
    std::sort(rows.begin(), rows.end(), [](const RecalcLineRow& a, const RecalcLineRow& b) {
        return a.id != b.id ? a.id < b.id : a.order < b.order;
    });
    return rows;
}

// Hands each row to the product of its id; rows and products are ordered by product, so each
// belongs to the product found by walking along. Rows of no product read are dropped.
template <typename Add>
void attachRecalcLines(std::vector<CostStore::ProductCostLines>& products,
                       const std::vector<RecalcLineRow>& rows, Add add) {
    size_t at = 0;
    for (const RecalcLineRow& row : rows) {
        while (at < products.size() && products[at].id < row.id)
            ++at;
        if (at < products.size() && products[at].id == row.id)
            add(products[at], row);
    }
}

// Every product with its part lines and process lines in line order and its variants by mask.
std::vector<CostStore::ProductCostLines> readRecalcProductLines(db::Transaction& t) {
    std::vector<CostStore::ProductCostLines> products = readRecalcProducts(t);
    const std::vector<RecalcLineRow> parts =
        readRecalcLines(t, QStringLiteral("select id,lineid,maskcode,cben from pjyyb"));
    const std::vector<RecalcLineRow> processes =
        readRecalcLines(t, QStringLiteral("select id,lineid,maskcode,gongjia from gyyyb"));
    const std::vector<RecalcLineRow> variants =
        readRecalcLines(t, QStringLiteral("select id,maskcode,maskcode,jingchengben from bomyanse"));
    t.commit();
    attachRecalcLines(products, parts, [](CostStore::ProductCostLines& p, const RecalcLineRow& row) {
        p.parts.push_back({row.mask, row.value});
    });
    attachRecalcLines(products, processes, [](CostStore::ProductCostLines& p, const RecalcLineRow& row) {
        p.processes.push_back({row.mask, row.value});
    });
    attachRecalcLines(products, variants, [](CostStore::ProductCostLines& p, const RecalcLineRow& row) {
        p.variantMasks.push_back(row.mask);
        p.variantNetCosts.push_back(row.value);
    });
    return products;
}

} // namespace

std::vector<CostStore::ProductCostLines> CostStore::allProductCostLines() {
    return readRecalcProductLines(transaction_);
}

CostStore::RecalcResult
CostStore::recalcAllProducts(const std::function<ProductNetCosts(const ProductCostLines&)>& compute,
                             const std::function<void(int, int)>& progress) {
    RecalcResult result;

    // With the office's forced writes each unit's commit waits for every page it changed to reach
    // the disk, one page after the other, which takes longer than working the unit out. So the
    // units are written and committed on a connection of their own in a thread of their own, while
    // the next units are worked out; nothing else touches that connection. It is opened while this
    // thread reads. (Several such writers took longer than one: their commits wait for each other.)
    struct Writer {
        db::Attachment connection;
        std::optional<db::Transaction> transaction;
        std::optional<db::Statement> base;
        std::optional<db::Statement> variant;
    } writer;
    std::vector<ProductCostLines> products;
    {
        std::future<void> opening = ownthread::start([&writer, params = transaction_.attachment().params()] {
            writer.connection.open(params);
            writer.transaction.emplace(writer.connection);
            // A net cost changed since it was read (a line changed on another workstation, whose
            // own recalculation stored it) is left as stored.
            writer.base.emplace(*writer.transaction,
                                QStringLiteral("update bombiao set zong= :v where id= :id and "
                                               "coalesce(zong,0)= :was"));
            writer.variant.emplace(*writer.transaction,
                                   QStringLiteral("update bomyanse set jingchengben= :v where id= :id and "
                                                  "maskcode= :m and coalesce(jingchengben,0)= :was"));
        });
        try {
            products = readRecalcProductLines(transaction_);
        } catch (const db::Error& e) {
            result.error = errortext::databaseFailure(e);
        }
        try {
            opening.get();
        } catch (const db::Error& e) {
            if (result.error.isEmpty())
                result.error = errortext::databaseFailure(e);
        }
        if (!result.error.isEmpty())
            return result;
    }
    const int total = int(products.size());

    struct Change {
        int id = 0;
        int mask = 0; // 0: the base's net cost
        double value = 0;
        double was = 0; // the net cost read
    };
    struct Unit {
        int first = 0; // index of its first product
        int count = 0;
        std::vector<Change> changes;
        int computed = 0; // products whose net costs were worked out
        int skipped = 0;
        int changedElsewhere = 0; // products with a net cost changed since it was read
        QString formulaError;
        bool ready = false;
    };
    std::vector<Unit> units;
    for (int first = 0; first < total; first += RecalcCommitEvery)
        units.push_back(Unit{first, std::min(RecalcCommitEvery, total - first)});

    // The units are worked out on worker threads, each taking the next unit not yet worked out.
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;       // a unit failed: no further unit is written or worked out
    std::exception_ptr unknown; // anything but a database or formula failure, raised at the end
    std::atomic<int> nextToCompute = 0;
    std::atomic<int> computedProducts = 0;
    size_t nextToWrite = 0;

    const auto computeUnits = [&] {
        try {
            for (;;) {
                const int u = nextToCompute++;
                if (u >= int(units.size()))
                    return;
                {
                    const std::lock_guard lock(mutex);
                    if (stopped)
                        return;
                }
                Unit& unit = units[size_t(u)];
                for (int i = unit.first; i < unit.first + unit.count; ++i) {
                    const ProductCostLines& product = products[size_t(i)];
                    ProductNetCosts costs;
                    bool computed = true;
                    try {
                        costs = compute(product);
                    } catch (const std::exception& e) {
                        computed = false;
                        if (unit.skipped++ == 0)
                            unit.formulaError = QString::fromUtf8(e.what());
                    }
                    if (computed) {
                        // A net cost is written only when it changes; the stored values are the
                        // same either way, and a large catalogue mostly keeps its costs.
                        for (size_t v = 0; v < product.variantMasks.size() && v < costs.variants.size(); ++v)
                            if (product.variantNetCosts.at(v) != double(costs.variants[v]))
                                unit.changes.push_back({product.id, product.variantMasks[v],
                                                        double(costs.variants[v]),
                                                        product.variantNetCosts.at(v)});
                        // The base's column holds single precision.
                        if (float(product.netCost) != costs.base)
                            unit.changes.push_back({product.id, 0, double(costs.base), product.netCost});
                        ++unit.computed;
                    }
                    computedProducts.fetch_add(1, std::memory_order_relaxed);
                }
                const std::lock_guard lock(mutex);
                unit.ready = true;
                changed.notify_all();
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!unknown)
                unknown = std::current_exception();
            stopped = true;
            changed.notify_all();
        }
    };

    // The writer takes the units in order as they are worked out, writes and commits each.
    bool writing = true;
    const auto writeUnits = [&] {
        const auto leave = qScopeGuard([&] {
            const std::lock_guard lock(mutex);
            writing = false;
            changed.notify_all();
        });
        for (;;) {
            size_t u = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(
                    lock, [&] { return stopped || nextToWrite >= units.size() || units[nextToWrite].ready; });
                if (stopped || nextToWrite >= units.size())
                    return;
                u = nextToWrite++;
            }
            Unit& unit = units[u];
            try {
                try {
                    int lastLeft = 0; // the last product counted as changed elsewhere
                    unit.changedElsewhere = 0;
                    for (const Change& change : unit.changes) {
                        db::Statement& update = change.mask ? *writer.variant : *writer.base;
                        update.setParam(0, change.value);
                        update.setParam(1, change.id);
                        if (change.mask)
                            update.setParam(2, change.mask);
                        update.setParam(change.mask ? 3 : 2, change.was);
                        update.execute();
                        if (update.rowsAffected() == 0 && change.id != lastLeft) {
                            lastLeft = change.id;
                            ++unit.changedElsewhere;
                        }
                    }
                    writer.transaction->commit();
                } catch (const db::Error&) {
                    writer.transaction->rollback();
                    throw;
                }
                const std::lock_guard lock(mutex);
                result.committed += unit.computed - unit.changedElsewhere;
                result.changedElsewhere += unit.changedElsewhere;
            } catch (const db::Error& e) {
                const std::lock_guard lock(mutex);
                result.error = errortext::databaseFailure(e);
                stopped = true;
                changed.notify_all();
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!unknown)
                    unknown = std::current_exception();
                stopped = true;
                changed.notify_all();
            }
        }
    };

    const int calculators = std::clamp(int(std::thread::hardware_concurrency()) / 2, 1,
                                       std::min(4, std::max(1, int(units.size()))));
    std::vector<std::thread> threads;
    for (int i = 0; i < calculators; ++i)
        threads.emplace_back(computeUnits);
    threads.emplace_back(writeUnits);

    // This thread reports the progress (the window's events go on there) until the writer is done.
    int reported = 0;
    {
        std::unique_lock lock(mutex);
        while (writing) {
            changed.wait_for(lock, std::chrono::milliseconds(50));
            const int done = computedProducts.load(std::memory_order_relaxed);
            if (progress && done != reported) {
                reported = done;
                lock.unlock();
                progress(done, total);
                lock.lock();
            }
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    if (unknown)
        std::rethrow_exception(unknown);
    const int done = computedProducts.load();
    if (progress && done != reported)
        progress(done, total);

    for (const Unit& unit : units) {
        if (unit.skipped > 0 && result.skipped == 0)
            result.formulaError = unit.formulaError;
        result.skipped += unit.skipped;
    }
    result.products = result.committed;
    return result;
}

std::optional<QString> CostStore::storedBarcodeCoefficient() {
    return settings_.readSetting(QStringLiteral("tiaomaxishu"));
}

void CostStore::storeDefaultBarcodeCoefficient(double value, const std::optional<QString>& shown) {
    settings_.writeSetting(QStringLiteral("tiaomaxishu"), QString::number(value), shown,
                           QStringLiteral("条码系数"));
}

std::optional<double> CostStore::coefficientOfCommand(const QString& command) {
    bool ok = false;
    const double c = command.mid(3, 6).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return c;
}

QString CostStore::entryWithCoefficient(const QString& entry, double c) {
    const int tilde = entry.indexOf('~', 1);
    const QString coefficient = QString::number(c);
    if (tilde < 0)
        return entry + QStringLiteral(" ~") + coefficient + ';';
    return entry.left(tilde) + '~' + coefficient + ';';
}

int CostStore::replaceCategoryEntry(int kind, const QString& oldEntry, const QString& newEntry) {
    return settings_.replaceListEntry(kind == 1 ? QStringLiteral("bdlei") : QStringLiteral("bomzilei"),
                                      oldEntry, newEntry);
}

QStringList CostStore::storedFormulaRows() {
    return settings_.readList(QStringLiteral("Velkexp"));
}

void CostStore::replaceStoredFormulas(const QStringList& formulas, const QStringList& shownRows) {
    // Delete and insert commit together: a failure leaves the formulas stored before.
    QStringList rows;
    for (int kind = 1; kind <= 4; ++kind)
        rows << QStringLiteral("Velk%1=").arg(kind) + formulas.value(kind - 1);
    settings_.replaceList(QStringLiteral("Velkexp"), rows, shownRows, QStringLiteral("成本公式"));
}

int CostStore::refreshPartData(bool description, bool specification) {
    QString sql =
        QStringLiteral("UPDATE pjyyb a SET a.PJMC=(SELECT b.LJMC FROM LJXINXIB b WHERE b.LJBH = a.PJBH),"
                       "a.ZLIANG=(SELECT b.ZLIANG FROM LJXINXIB b WHERE b.LJBH = a.PJBH),"
                       "a.YANSE=(SELECT b.YANS FROM LJXINXIB b WHERE b.LJBH = a.PJBH)");
    if (description)
        sql += QStringLiteral(",a.MSXX=(SELECT b.BZU FROM LJXINXIB b WHERE b.LJBH = a.PJBH)");
    if (specification)
        sql += QStringLiteral(",a.GUIGE=(SELECT b.GUIG FROM LJXINXIB b WHERE b.LJBH = a.PJBH)");
    // A line whose part has gone would be blanked; it keeps what it holds.
    sql += QStringLiteral(" WHERE EXISTS (SELECT 1 FROM LJXINXIB b WHERE b.LJBH = a.PJBH)");
    db::Transaction& t = transaction_;
    return t.run([&] {
        db::Statement update(t, sql);
        update.execute();
        return update.rowsAffected();
    });
}

CostStore::PushResult CostStore::pushStandardCosts(const QString& column, const QString& value,
                                                   const std::function<void(int, int)>& progress) {
    if (column != QStringLiteral("leib") && column != QStringLiteral("zlei"))
        throw std::invalid_argument("pushStandardCosts: column must be leib or zlei");
    db::Transaction& t = transaction_;
    PushResult result;

    struct Part {
        QString code;
        double standardCost;
    };
    std::vector<Part> parts;
    {
        db::Statement select(
            t, QStringLiteral("select ljbh,bzcb from ljxinxib where %1= :v order by ljbh").arg(column));
        select.setParam("v", value);
        select.execute();
        while (select.next())
            parts.push_back({select.value(0).toString(), select.value(1).toDouble()});
    }

    // Every line is found before the first is changed, so that the count of the whole is known.
    // Each is read again with lock in the unit that writes it: the difference is worked out from
    // what it holds then.
    struct Line {
        int lineId;
        QString partCode;
        double standardCost;
    };
    std::vector<Line> found;
    try {
        db::Statement lines(t, QStringLiteral("select lineid from pjyyb where pjbh= :p order by lineid"));
        for (const Part& part : parts) {
            lines.setParam("p", part.code);
            lines.execute();
            while (lines.next())
                found.push_back({lines.value(0).toInt(), part.code, part.standardCost});
            lines.close();
        }
        t.commit();
    } catch (const db::Error& e) {
        t.rollback();
        result.error = errortext::databaseFailure(e);
        return result;
    }

    const int total = int(found.size());
    try {
        for (size_t first = 0; first < found.size(); first += PushCommitEvery) {
            const size_t end = std::min(found.size(), first + size_t(PushCommitEvery));
            const int written = db::runUnitOfWork(t.attachment(), [&](db::Transaction& unit) {
                db::Statement read(unit,
                                   QStringLiteral("select id,shaol,danjia,shul from pjyyb where lineid= :l "
                                                  "and pjbh= :p for update with lock"));
                db::Statement updateLine(
                    unit,
                    QStringLiteral("update pjyyb set danjia= :kh1,cben= cben+ :kh2 where lineid= :kh3"));
                db::Statement updateProduct(
                    unit, QStringLiteral("update bombiao set zong= zong + :kh1 where id= :kh2"));
                int count = 0;
                for (size_t i = first; i < end; ++i) {
                    const Line& line = found[i];
                    read.setParam("l", line.lineId);
                    read.setParam("p", line.partCode);
                    read.execute();
                    const bool stillThere = read.next();
                    const int productId = stillThere ? read.value(0).toInt() : 0;
                    const double delta = stillThere ? (line.standardCost - read.value(2).toDouble()) *
                                                          read.value(3).toDouble() *
                                                          (1 + read.value(1).toDouble() / 100)
                                                    : 0;
                    read.close();
                    if (stillThere) {
                        updateLine.setParam("kh1", line.standardCost);
                        updateLine.setParam("kh2", delta);
                        updateLine.setParam("kh3", line.lineId);
                        updateLine.execute();
                        updateProduct.setParam("kh1", delta);
                        updateProduct.setParam("kh2", productId);
                        updateProduct.execute();
                        ++count;
                    }
                    if (progress)
                        progress(int(i) + 1, total);
                }
                return count;
            });
            result.updated += written;
            result.committed = result.updated;
        }
    } catch (const db::Error& e) {
        result.updated = result.committed;
        result.error = errortext::databaseFailure(e);
    }
    return result;
}

} // namespace picture

#include "products/CostStore.h"

#include <QVariantMap>
#include <future>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Attachment.h"
#include "CostFormulas.h"
#include "DbError.h"
#include "Statement.h"
#include "Transaction.h"
#include "app/CatalogueDataModule.h"
#include "products/CostCalculator.h"
#include "settings/SettingsStore.h"

namespace picture {

CostStore::LineSums CostStore::lineSums(int productId, int variantMask) {
    db::Statement s(data_.IBTransaction1,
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

void CostStore::storeBaseNetCost(int productId, float netCost) {
    data_.Sv_run_sql(QStringLiteral("update bombiao set zong= :v where id= :id"),
                     {{"v", double(netCost)}, {"id", productId}});
}

void CostStore::storeVariantNetCost(int productId, const QStringList& key, float netCost) {
    data_.Sv_run_sql(QStringLiteral("update bomyanse set jingchengben= :v where id= :id and duse= :d and "
                                    "qise= :q and xiaoguo= :x"),
                     {{"v", double(netCost)},
                      {"id", productId},
                      {"d", key.value(0)},
                      {"q", key.value(1)},
                      {"x", key.value(2)}});
}

int CostStore::recalcAllVariants(int productId, float addedValue, const CostCalculator& costs) {
    const int baseMask = data_.get_first_integer(QStringLiteral("select maskcode from bombiao where id= :id"),
                                                 {{"id", productId}});
    std::vector<int> variantMasks;
    db::Transaction& t = data_.IBTransaction1;
    {
        db::Statement s(t, QStringLiteral("select maskcode from bomyanse where id= :id"));
        s.setParam("id", productId);
        s.execute();
        while (s.next())
            variantMasks.push_back(s.value(0).toInt());
    }

    const auto netCostOf = [&](int mask) {
        return variantNetCost(costs, lineSums(productId, mask), addedValue);
    };
    t.run([&] {
        db::Statement update(
            t, QStringLiteral("update bomyanse set jingchengben= :v where id= :id and maskcode= :m"));
        for (int mask : variantMasks) {
            update.setParams({{"v", double(netCostOf(mask))}, {"id", productId}, {"m", mask}});
            update.execute();
        }
    });
    storeBaseNetCost(productId, netCostOf(baseMask > 0 ? baseMask : 1));
    return int(variantMasks.size()) + 1;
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

std::vector<CostStore::ProductCostLines> CostStore::allProductCostLines() {
    db::Transaction& t = data_.IBTransaction1;
    std::vector<ProductCostLines> products;
    {
        db::Statement s(t, QStringLiteral("select id,cpbh,zong,qtft from bombiao order by id"));
        s.execute();
        while (s.next()) {
            ProductCostLines product;
            product.id = s.value(0).toInt();
            product.code = s.value(1).toString().trimmed();
            product.netCost = s.value(2).toDouble();
            product.addedValue = s.value(3).toDouble();
            products.push_back(std::move(product));
        }
    }
    // Rows come ordered by product, so each belongs to the product found by walking along.
    const auto readInto = [&](const QString& sql, auto add) {
        db::Statement s(t, sql);
        s.execute();
        size_t at = 0;
        while (s.next()) {
            const int id = s.value(0).toInt();
            while (at < products.size() && products[at].id < id)
                ++at;
            if (at < products.size() && products[at].id == id)
                add(products[at], s);
        }
    };
    readInto(QStringLiteral("select id,maskcode,cben from pjyyb order by id,lineid"),
             [](ProductCostLines& p, db::Statement& s) {
                 p.parts.push_back({s.value(1).toInt(), s.value(2).toDouble()});
             });
    readInto(QStringLiteral("select id,maskcode,gongjia from gyyyb order by id,lineid"),
             [](ProductCostLines& p, db::Statement& s) {
                 p.processes.push_back({s.value(1).toInt(), s.value(2).toDouble()});
             });
    readInto(QStringLiteral("select id,maskcode,jingchengben from bomyanse order by id,maskcode"),
             [](ProductCostLines& p, db::Statement& s) {
                 p.variantMasks.push_back(s.value(1).toInt());
                 p.variantNetCosts.push_back(s.value(2).toDouble());
             });
    t.commitRetaining();
    return products;
}

CostStore::RecalcResult
CostStore::recalcAllProducts(const std::function<ProductNetCosts(const ProductCostLines&)>& compute,
                             const std::function<void(int, int)>& progress) {
    RecalcResult result;
    std::vector<ProductCostLines> products;
    try {
        products = allProductCostLines();
    } catch (const db::Error& e) {
        result.error = e.message();
        return result;
    }
    const int total = int(products.size());

    // With the office's forced writes each unit's commit waits for every page it changed to reach
    // the disk, which takes longer than working the unit out. So the units are written and
    // committed on a connection of their own in a thread of their own, while this thread works
    // out the next unit: nothing else touches that connection, and this thread touches no
    // database until the run is over.
    struct Change {
        int id = 0;
        int mask = 0; // 0: the base's net cost
        double value = 0;
    };
    struct Unit {
        std::vector<Change> changes;
        int products = 0;
    };
    db::Attachment connection;
    std::optional<db::Transaction> writer;
    std::optional<db::Statement> base;
    std::optional<db::Statement> variant;
    try {
        connection.open(data_.IBDatabase1.params());
        writer.emplace(connection);
        base.emplace(*writer, QStringLiteral("update bombiao set zong= :v where id= :id"));
        variant.emplace(
            *writer, QStringLiteral("update bomyanse set jingchengben= :v where id= :id and maskcode= :m"));
    } catch (const db::Error& e) {
        result.error = e.message();
        return result;
    }
    const auto write = [&](const Unit& unit) {
        try {
            for (const Change& change : unit.changes) {
                db::Statement& update = change.mask ? *variant : *base;
                update.setParam(0, change.value);
                update.setParam(1, change.id);
                if (change.mask)
                    update.setParam(2, change.mask);
                update.execute();
            }
            writer->commit();
        } catch (const db::Error&) {
            writer->rollback();
            throw;
        }
    };
    std::future<void> writing;
    int writingProducts = 0;
    // Waits for the unit being written; false, with the error kept, when it failed.
    const auto written = [&] {
        if (!writing.valid())
            return true;
        try {
            writing.get();
            result.committed += writingProducts;
            return true;
        } catch (const db::Error& e) {
            result.error = e.message();
            return false;
        }
    };

    Unit unit;
    int done = 0;
    for (const ProductCostLines& product : products) {
        ProductNetCosts costs;
        bool computed = true;
        try {
            costs = compute(product);
        } catch (const std::exception& e) {
            computed = false;
            if (result.skipped++ == 0)
                result.formulaError = QString::fromUtf8(e.what());
        }
        if (computed) {
            // A net cost is written only when it changes; the stored values are the same either
            // way, and a large catalogue mostly keeps its costs.
            for (size_t i = 0; i < product.variantMasks.size() && i < costs.variants.size(); ++i)
                if (product.variantNetCosts.at(i) != double(costs.variants[i]))
                    unit.changes.push_back({product.id, product.variantMasks[i], double(costs.variants[i])});
            // The base's column holds single precision.
            if (float(product.netCost) != costs.base)
                unit.changes.push_back({product.id, 0, double(costs.base)});
            ++unit.products;
        }
        ++done;
        if (done % RecalcCommitEvery == 0 || done == total) {
            if (!written())
                break;
            writingProducts = unit.products;
            writing = std::async(std::launch::async, [&write, u = std::move(unit)] { write(u); });
            unit = Unit{};
        }
        if (progress)
            progress(done, total);
    }
    written();
    result.products = result.committed;
    return result;
}

void CostStore::storeDefaultBarcodeCoefficient(double value) {
    SettingsStore(data_).writeSetting(QStringLiteral("tiaomaxishu"), QString::number(value));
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

void CostStore::replaceCategoryEntry(int kind, const QString& oldEntry, const QString& newEntry) {
    SettingsStore(data_).replaceListEntry(kind == 1 ? QStringLiteral("bdlei") : QStringLiteral("bomzilei"),
                                          oldEntry, newEntry);
}

void CostStore::replaceStoredFormulas(const QStringList& formulas) {
    // Delete and insert commit together: a failure leaves the formulas stored before.
    QStringList rows;
    for (int kind = 1; kind <= 4; ++kind)
        rows << QStringLiteral("Velk%1=").arg(kind) + formulas.value(kind - 1);
    SettingsStore(data_).replaceList(QStringLiteral("Velkexp"), rows);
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
    db::Transaction& t = data_.IBTransaction1;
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
    db::Transaction& t = data_.IBTransaction1;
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

    // Every line is found before the first is changed, so that the count of the whole is known;
    // a line belongs to one part, so what the updates change is never read again.
    struct Line {
        int lineId;
        int productId;
        double standardCost;
        double delta;
    };
    std::vector<Line> found;
    try {
        db::Statement lines(
            t,
            QStringLiteral("select lineid,id,shaol,danjia,shul from pjyyb where pjbh= :p order by lineid"));
        for (const Part& part : parts) {
            lines.setParam("p", part.code);
            lines.execute();
            while (lines.next()) {
                const double delta = (part.standardCost - lines.value(3).toDouble()) *
                                     lines.value(4).toDouble() * (1 + lines.value(2).toDouble() / 100);
                found.push_back({lines.value(0).toInt(), lines.value(1).toInt(), part.standardCost, delta});
            }
            lines.close();
        }
    } catch (const db::Error& e) {
        result.error = e.message();
        return result;
    }

    const int total = int(found.size());
    db::Statement updateLine(
        t, QStringLiteral("update pjyyb set danjia= :kh1,cben= cben+ :kh2 where lineid= :kh3"));
    db::Statement updateProduct(t, QStringLiteral("update bombiao set zong= zong + :kh1 where id= :kh2"));
    try {
        for (const Line& line : found) {
            updateLine.setParam("kh1", line.standardCost);
            updateLine.setParam("kh2", line.delta);
            updateLine.setParam("kh3", line.lineId);
            updateLine.execute();
            updateProduct.setParam("kh1", line.delta);
            updateProduct.setParam("kh2", line.productId);
            updateProduct.execute();
            ++result.updated;
            if (result.updated % PushCommitEvery == 0) {
                t.commitRetaining();
                result.committed = result.updated;
            }
            if (progress)
                progress(result.updated, total);
        }
        t.commitRetaining();
        result.committed = result.updated;
    } catch (const db::Error& e) {
        t.rollbackRetaining();
        result.updated = result.committed;
        result.error = e.message();
    }
    return result;
}

} // namespace picture

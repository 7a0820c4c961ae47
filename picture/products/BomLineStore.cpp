#include "products/BomLineStore.h"

#include "Dataset.h"
#include "Statement.h"
#include "Transaction.h"
#include "app/Tdata2.h"

namespace picture {

namespace {

const QString InsertPartLineSql = QStringLiteral(
    "insert into pjyyb(id,cpbh,pjbh,pjmc,msxx,shaol,danjia,shul,cel,llgxu,cben,danwei,guige,yanse,maskcode) "
    "values(:id,:hh1,:hh2,:hh3,:hh4,:hh5,:hh6,:hh7,:hh8,:hh9,:hh10,:hh11,:hh12,:hh13,:kh14)");
const QString InsertProcessLineSql = QStringLiteral(
    "insert into gyyyb(id,cpbh,gymc,gyzy,gxsj,gongjia,maskcode) values (:id,:cp1,:cp2,:cp3,:cp4,:cp5,:kh6)");

// The columns an added and an updated process line both write.
QVariantMap processLineParams(const BomLineStore::ProcessLine& line) {
    return {{"cp1", line.productCode}, {"cp2", line.name},  {"cp3", line.note},
            {"cp4", line.minutes},     {"cp5", line.price}, {"kh6", line.mask}};
}

} // namespace

const QStringList& BomLineStore::Strategies() {
    static const QStringList strategies{QStringLiteral("固定价格"), QStringLiteral("后进先出"),
                                        QStringLiteral("先进先出"), QStringLiteral("加权平均"),
                                        QStringLiteral("历史最高"), QStringLiteral("历史最低")};
    return strategies;
}

double BomLineStore::lineCost(int quantity, int lossPercent, double unitPrice) {
    return quantity * (1 + lossPercent / 100.0) * unitPrice;
}

void BomLineStore::OpenProductLines(db::Dataset& partLines, db::Dataset& processLines, int productId,
                                    int variantMask) {
    for (auto [list, table] : {std::pair{&partLines, "pjyyb"}, std::pair{&processLines, "gyyyb"}}) {
        list->close();
        list->setSql(
            QStringLiteral("select * from %1 where id= :id and bitand(MASKCODE, :mask)=1 order by lineid")
                .arg(table));
        list->setParam("id", productId);
        list->setParam("mask", variantMask);
        list->open();
    }
}

bool BomLineStore::addPartLine(const PartLine& line) {
    db::Statement s(data_.IBTransaction1,
                    QStringLiteral("select ljbh,ljmc,guig,leib,bll,bzcb,hsl,hsdw,yans,bzu from ljxinxib "
                                   "where ljbh= :kh1"));
    s.setParam("kh1", line.partCode);
    s.execute();
    if (!s.next())
        return false;
    const int loss = line.lossPercent.value_or(s.value("bll").toInt());
    const double standardCost = s.value("bzcb").toDouble();
    const QVariantMap params{{"id", line.productId},
                             {"hh1", line.productCode},
                             {"hh2", line.partCode},
                             {"hh3", s.value("ljmc")},
                             {"hh4", s.value("bzu")},
                             {"hh5", loss},
                             {"hh6", standardCost},
                             {"hh7", line.quantity},
                             {"hh8", FixedPrice},
                             {"hh9", line.drawingProcess},
                             {"hh10", lineCost(line.quantity, loss, standardCost)},
                             {"hh11", s.value("hsdw")},
                             {"hh12", line.specification},
                             {"hh13", s.value("yans")},
                             {"kh14", line.mask}};
    s.close();
    data_.Sv_run_sql(InsertPartLineSql, params);
    return true;
}

int BomLineStore::processLineNamed(int productId, const QString& name) {
    return data_.get_first_integer(QStringLiteral("select lineid from gyyyb where id= :kh1 and gymc= :kh2 "
                                                  "order by lineid rows 1"),
                                   {{"kh1", productId}, {"kh2", name}});
}

void BomLineStore::addProcessLine(const ProcessLine& line) {
    QVariantMap params = processLineParams(line);
    params.insert("id", line.productId);
    data_.Sv_run_sql(InsertProcessLineSql, params);
}

void BomLineStore::updateProcessLine(int lineId, const ProcessLine& line) {
    QVariantMap params = processLineParams(line);
    params.insert("line", lineId);
    data_.Sv_run_sql(QStringLiteral("update gyyyb set cpbh=:cp1,gymc=:cp2,gyzy=:cp3,gxsj=:cp4,gongjia=:cp5,"
                                    "maskcode=:kh6 where lineid= :line"),
                     params);
}

BomLineStore::PartLineValues BomLineStore::partLine(int lineId) {
    db::Statement s(data_.IBTransaction1,
                    QStringLiteral("select pjbh,shul,shaol,danjia,cben from pjyyb where lineid= :kh1"));
    s.setParam("kh1", lineId);
    s.execute();
    PartLineValues v;
    if (s.next()) {
        v.found = true;
        v.partCode = s.value(0).toString().trimmed();
        v.quantity = s.value(1).toInt();
        v.loss = s.value(2).toInt();
        v.unitPrice = s.value(3).toDouble();
        v.cost = s.value(4).toDouble();
    }
    s.close();
    return v;
}

std::optional<double> BomLineStore::partConversion(const QString& partCode) {
    db::Statement s(data_.IBTransaction1, QStringLiteral("select ljbh,hsl from ljxinxib where ljbh= :kh1"));
    s.setParam("kh1", partCode);
    s.execute();
    std::optional<double> conversion;
    if (s.next())
        conversion = s.value(1).toDouble();
    s.close();
    return conversion;
}

void BomLineStore::writeCost(int lineId, const QString& assignments, const QVariantMap& params) {
    QVariantMap all = params;
    all.insert("line", lineId);
    data_.Sv_run_sql(QStringLiteral("update pjyyb set %1 where lineid= :line").arg(assignments), all);
}

void BomLineStore::setQuantity(int lineId, int quantity) {
    const PartLineValues v = partLine(lineId);
    writeCost(lineId, QStringLiteral("shul=:sh,cben=:cb"),
              {{"sh", quantity}, {"cb", lineCost(quantity, v.loss, v.unitPrice)}});
}

void BomLineStore::setLoss(int lineId, int lossPercent) {
    const PartLineValues v = partLine(lineId);
    writeCost(lineId, QStringLiteral("shaol=:sh,cben=:cb"),
              {{"sh", lossPercent}, {"cb", lineCost(v.quantity, lossPercent, v.unitPrice)}});
}

void BomLineStore::setUnitPrice(int lineId, double unitPrice) {
    const PartLineValues v = partLine(lineId);
    writeCost(lineId, QStringLiteral("danjia=:dj,cben=:cb"),
              {{"dj", unitPrice}, {"cb", lineCost(v.quantity, v.loss == 0 ? 1 : v.loss, unitPrice)}});
}

void BomLineStore::setDescription(int lineId, const QString& text) {
    writeCost(lineId, QStringLiteral("msxx= :kh1"), {{"kh1", text}});
}

void BomLineStore::setProcessPrice(int lineId, double price) {
    data_.Sv_run_sql(QStringLiteral("update gyyyb set gongjia= :kh1 where lineid= :line"),
                     {{"kh1", price}, {"line", lineId}});
}

BomLineStore::StrategyResult BomLineStore::applyStrategy(int lineId, const QString& strategy) {
    const PartLineValues line = partLine(lineId);
    if (!line.found)
        return StrategyResult::Unchanged;
    const QVariantMap part{{"pj2", line.partCode}};
    const std::optional<double> conversion = partConversion(line.partCode);
    if (!conversion)
        return StrategyResult::NoPartMaster;
    if (strategy == FixedPrice) {
        // No stock price applies: the line keeps its price and cost and only records the choice.
        writeCost(lineId, QStringLiteral("cel= :kh1"), {{"kh1", strategy}});
        return StrategyResult::FixedPriceKept;
    }

    // Prices come from the stock held: a record the warehouse deleted is marked "出库" and stays.
    double stockPrice = 0;
    if (strategy == QStringLiteral("后进先出"))
        stockPrice =
            data_
                .get_first_string(QStringLiteral("select danj from ljckb where pjbh= :pj2 and ztai is "
                                                 "distinct from '出库' order by rksj desc, id desc"),
                                  part)
                .toDouble();
    else if (strategy == QStringLiteral("先进先出"))
        stockPrice = data_
                         .get_first_string(QStringLiteral("select danj from ljckb where pjbh= :pj2 and ztai "
                                                          "is distinct from '出库' order by rksj, id"),
                                           part)
                         .toDouble();
    else if (strategy == QStringLiteral("历史最高"))
        stockPrice = data_
                         .get_first_string(QStringLiteral("select max(danj) as danj from ljckb where pjbh= "
                                                          ":pj2 and ztai is distinct from '出库'"),
                                           part)
                         .toDouble();
    else if (strategy == QStringLiteral("历史最低"))
        stockPrice = data_
                         .get_first_string(QStringLiteral("select min(danj) as danj from ljckb where pjbh= "
                                                          ":pj2 and ztai is distinct from '出库'"),
                                           part)
                         .toDouble();
    else if (strategy == QStringLiteral("加权平均"))
        stockPrice = data_.GetLiaojianNewPrice(line.partCode);
    else
        return StrategyResult::Unchanged;
    if (stockPrice <= 0)
        return StrategyResult::NoPrice;
    if (*conversion <= 0)
        return StrategyResult::NoConversion;

    const double unitPrice = float(stockPrice / *conversion);
    if (unitPrice == float(line.unitPrice))
        return StrategyResult::Unchanged;
    const double cost = line.unitPrice != 0 ? line.cost * unitPrice / line.unitPrice
                                            : lineCost(line.quantity, line.loss, unitPrice);
    writeCost(lineId, QStringLiteral("danjia= :kh1,cben= :kh2,cel= :kh3"),
              {{"kh1", unitPrice}, {"kh2", cost}, {"kh3", strategy}});
    return StrategyResult::Applied;
}

BomLineStore::HintResult BomLineStore::stockPrice(int lineId, int kind, StockPrice& result) {
    const PartLineValues line = partLine(lineId);
    double price = 0;
    if (kind == 1) {
        price = data_.GetLiaojianNewPrice(line.partCode);
    } else {
        static const char* const sql[] = {
            "select max(danj) as danj from ljckb where pjbh= :kk and ztai is distinct from '出库'",
            "select min(danj) as danj from ljckb where pjbh= :kk and ztai is distinct from '出库'",
            "select danj,rksj from ljckb where pjbh= :kk and ztai is distinct from '出库' order by rksj, id",
            "select danj,rksj from ljckb where pjbh= :kk and ztai is distinct from '出库' order by rksj "
            "DESC, id desc",
        };
        if (kind < 2 || kind > 5)
            return HintResult::NoPrice;
        db::Statement s(data_.IBTransaction1, QString::fromUtf8(sql[kind - 2]));
        s.setParam("kk", line.partCode);
        s.execute();
        if (s.next()) {
            price = s.value(0).toDouble();
            if (kind >= 4)
                result.receiptDate = s.value(1).toDate();
        }
        s.close();
    }
    if (price <= 0)
        return HintResult::NoPrice;
    const std::optional<double> conversion = partConversion(line.partCode);
    if (!conversion)
        return HintResult::NoPartMaster;
    if (*conversion <= 0)
        return HintResult::NoConversion;
    result.price = price / *conversion;
    result.lineCost = line.cost;
    return HintResult::Found;
}

void BomLineStore::deletePartLine(int lineId) {
    data_.Sv_run_sql(QStringLiteral("delete from pjyyb where lineid= :kh1"), {{"kh1", lineId}});
}

void BomLineStore::deleteProcessLine(int lineId) {
    data_.Sv_run_sql(QStringLiteral("delete from gyyyb where lineid= :kh1"), {{"kh1", lineId}});
}

void BomLineStore::deleteAllPartLines(const QString& productCode) {
    data_.Sv_run_sql(QStringLiteral("DELETE FROM pjyyb where cpbh= :kh1"), {{"kh1", productCode}});
}

void BomLineStore::deleteAllProcessLines(const QString& productCode) {
    data_.Sv_run_sql(QStringLiteral("DELETE FROM gyyyb where cpbh= :kh1"), {{"kh1", productCode}});
}

void BomLineStore::bomfushufuzhi(const db::Dataset& partLines, const db::Dataset& processLines, int productId,
                                 const QString& productCode) {
    db::Transaction& t = data_.IBTransaction1;
    t.run([&] {
        db::Statement insertPart(t, InsertPartLineSql);
        for (int row = 0; row < partLines.rowCount(); ++row) {
            const auto v = [&](const char* field) {
                return partLines.value(row, QString::fromLatin1(field));
            };
            insertPart.setParams({{"id", productId},
                                  {"hh1", productCode},
                                  {"hh2", v("pjbh")},
                                  {"hh3", v("pjmc")},
                                  {"hh4", v("msxx")},
                                  {"hh5", v("shaol").toInt()},
                                  {"hh6", v("danjia").toDouble()},
                                  {"hh7", v("shul").toInt()},
                                  {"hh8", v("cel")},
                                  {"hh9", v("llgxu")},
                                  {"hh10", v("cben").toDouble()},
                                  {"hh11", v("danwei")},
                                  {"hh12", v("guige")},
                                  {"hh13", v("yanse")},
                                  {"kh14", AllVariants}});
            insertPart.execute();
        }
        db::Statement insertProcess(t, InsertProcessLineSql);
        for (int row = 0; row < processLines.rowCount(); ++row) {
            const auto v = [&](const char* field) {
                return processLines.value(row, QString::fromLatin1(field));
            };
            insertProcess.setParams({{"id", productId},
                                     {"cp1", productCode},
                                     {"cp2", v("gymc")},
                                     {"cp3", v("gyzy")},
                                     {"cp4", v("gxsj").toInt()},
                                     {"cp5", v("gongjia").toDouble()},
                                     {"kh6", AllVariants}});
            insertProcess.execute();
        }
    });
}

} // namespace picture

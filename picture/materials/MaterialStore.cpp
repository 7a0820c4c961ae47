#include "materials/MaterialStore.h"

#include <QDateTime>

#include "DisplayFormat.h"
#include "commands/GenericDeletes.h"
#include "materials/MaterialPicture.h"
#include "Statement.h"
#include "app/Tdata2.h"

namespace picture {

namespace {

const QString Columns = QStringLiteral(
    "ljbh,ljmc,sming,guig,leib,zlei,kcdw,hsdw,hsl,bll,yxts,aqcl,bhd,jjpl,bzjj,rgf,zfei,zliang,yans,sux,suxt,"
    "suxs,jgf,bzcb,cpdj,jlrq,jlry,zgys,dgys,bzu");

QString text(db::Statement& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString().trimmed();
}

int integer(db::Statement& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toInt();
}

double number(db::Statement& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toDouble();
}

} // namespace

MaterialStore::MaterialStore(Tdata2& data) : data_(data) {}

void MaterialStore::exec(const QString& sql, const QVariantMap& params) {
    db::Statement statement(data_.IBTransaction1, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        statement.setParam(it.key(), it.value());
    statement.execute();
}

void MaterialStore::commit() {
    data_.IBTransaction1.commitRetaining();
}

std::optional<MaterialRecord> MaterialStore::load(const QString& code) {
    db::Statement row(data_.IBTransaction1, QStringLiteral("select * from ljxinxib where ljbh=:code"));
    row.setParam(QStringLiteral("code"), code);
    row.execute();
    if (!row.next())
        return std::nullopt;
    MaterialRecord record;
    record.ljbh = text(row, "ljbh");
    record.ljmc = text(row, "ljmc");
    record.sming = text(row, "sming");
    record.guig = text(row, "guig");
    record.leib = text(row, "leib");
    record.zlei = text(row, "zlei");
    record.kcdw = text(row, "kcdw");
    record.hsdw = text(row, "hsdw");
    record.hsl = integer(row, "hsl");
    record.bll = integer(row, "bll");
    record.yxts = integer(row, "yxts");
    record.aqcl = integer(row, "aqcl");
    record.bhd = integer(row, "bhd");
    record.jjpl = integer(row, "jjpl");
    record.bzjj = number(row, "bzjj");
    record.rgf = number(row, "rgf");
    record.zfei = number(row, "zfei");
    record.zliang = number(row, "zliang");
    record.yans = text(row, "yans");
    record.sux = text(row, "sux");
    record.suxt = text(row, "suxt");
    record.suxs = text(row, "suxs");
    record.jgf = number(row, "jgf");
    record.bzcb = number(row, "bzcb");
    record.cpdj = text(row, "cpdj");
    record.jlrq = row.value(QStringLiteral("jlrq")).toDate();
    record.jlry = text(row, "jlry");
    record.zgys = text(row, "zgys");
    record.dgys = text(row, "dgys");
    record.bzu = text(row, "bzu");
    return record;
}

bool MaterialStore::exists(const QString& code) {
    return data_.get_first_integer(QStringLiteral("select count(*) from ljxinxib where ljbh=:code"),
                                   {{QStringLiteral("code"), code}}) > 0;
}

QVariantMap MaterialStore::parameters(const MaterialRecord& r) const {
    const QVariant date = r.jlrq.isValid() ? QVariant(r.jlrq) : QVariant();
    const QVariantList values = {r.ljbh, r.ljmc,   r.sming, r.guig, r.leib, r.zlei, r.kcdw, r.hsdw,
                                 r.hsl,  r.bll,    r.yxts,  r.aqcl, r.bhd,  r.jjpl, r.bzjj, r.rgf,
                                 r.zfei, r.zliang, r.yans,  r.sux,  r.suxt, r.suxs, r.jgf,  r.bzcb,
                                 r.cpdj, date,     r.jlry,  r.zgys, r.dgys, r.bzu};
    QVariantMap params;
    for (int i = 0; i < values.size(); ++i)
        params.insert(QStringLiteral("kh%1").arg(i + 1), values[i]);
    return params;
}

void MaterialStore::insert(const MaterialRecord& record) {
    QStringList markers;
    for (int i = 1; i <= 30; ++i)
        markers << QStringLiteral(":kh%1").arg(i);
    exec(QStringLiteral("INSERT INTO ljxinxib(%1) VALUES (%2)").arg(Columns, markers.join(',')),
         parameters(record));
}

void MaterialStore::update(const QString& key, const MaterialRecord& record) {
    QStringList assignments;
    const QStringList columns = Columns.split(',');
    for (int i = 0; i < columns.size(); ++i)
        assignments << QStringLiteral("%1=:kh%2").arg(columns[i]).arg(i + 1);
    QVariantMap params = parameters(record);
    params.insert(QStringLiteral("oldcode"), key);
    exec(QStringLiteral("update ljxinxib set %1 where ljbh=:oldcode").arg(assignments.join(',')), params);
}

bool MaterialStore::remove(const QString& code) {
    if (data_.openPictureDatabase()) {
        db::Statement picture(data_.IBTransaction2, QStringLiteral("delete from tupianb where bianh=:dd"));
        picture.setParam(QStringLiteral("dd"), code);
        picture.execute();
    }
    db::Statement part(data_.IBTransaction1, QStringLiteral("delete from ljxinxib where ljbh=:dd"));
    part.setParam(QStringLiteral("dd"), code);
    part.execute();
    return part.rowsAffected() > 0;
}

int MaterialStore::removeAll(const QStringList& codes) {
    const int removed = GenericDeletes(data_.IBDatabase1).deleteParts(codes);
    // Only once the parts are gone: a failed delete keeps every part with its picture.
    materialpicture::remove(data_, codes);
    return removed;
}

void MaterialStore::setLock(const QString& code, const QString& state) {
    exec(QStringLiteral("update ljxinxib set suxs = :kh1 where ljbh= :kh2"),
         {{QStringLiteral("kh1"), state}, {QStringLiteral("kh2"), code}});
}

QStringList MaterialStore::colourNames(const QString& code) {
    db::Statement rows(data_.IBTransaction1, QStringLiteral("select YANSE from ljyanse where ljbh=:code"));
    rows.setParam(QStringLiteral("code"), code);
    rows.execute();
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString().trimmed();
    return names;
}

std::optional<MaterialColour> MaterialStore::colour(const QString& code, const QString& colourName) {
    db::Statement row(
        data_.IBTransaction1,
        QStringLiteral("select YANSE,DANZONG,JINJIA,BZU from ljyanse where ljbh=:code and YANSE=:c"));
    row.setParam(QStringLiteral("code"), code);
    row.setParam(QStringLiteral("c"), colourName);
    row.execute();
    if (!row.next())
        return std::nullopt;
    return MaterialColour{row.value(0).toString().trimmed(), row.value(1).toDouble(), row.value(2).toDouble(),
                          row.value(3).toString().trimmed()};
}

bool MaterialStore::updateColour(const QString& code, const QString& keyColour,
                                 const MaterialColour& colour) {
    db::Statement statement(data_.IBTransaction1,
                            QStringLiteral("update ljyanse set YANSE=:c,DANZONG=:w,JINJIA=:p,BZU=:r "
                                           "where ljbh=:code and YANSE=:key"));
    statement.setParam(QStringLiteral("c"), colour.colour);
    statement.setParam(QStringLiteral("w"), colour.weight);
    statement.setParam(QStringLiteral("p"), colour.price);
    statement.setParam(QStringLiteral("r"), colour.remark);
    statement.setParam(QStringLiteral("code"), code);
    statement.setParam(QStringLiteral("key"), keyColour);
    statement.execute();
    return statement.rowsAffected() > 0;
}

void MaterialStore::insertColour(const QString& code, const MaterialColour& colour) {
    exec(QStringLiteral("insert into ljyanse(LJBH,YANSE,DANZONG,JINJIA,BZU) values(:code,:c,:w,:p,:r)"),
         {{QStringLiteral("code"), code},
          {QStringLiteral("c"), colour.colour},
          {QStringLiteral("w"), colour.weight},
          {QStringLiteral("p"), colour.price},
          {QStringLiteral("r"), colour.remark}});
}

int MaterialStore::adjustClassPrices(const QString& column, const QString& value,
                                     const materialunits::PriceAdjustment& adjustment) {
    // Only the two class columns are ever named here; the value is bound.
    const QString where = column.compare(QStringLiteral("zlei"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("zlei")
                              : QStringLiteral("leib");
    // Both directions move rgf by the change of bzcb, so bzcb = bzjj/hsl + rgf + zfei + jgf still holds
    // and a decrease undoes an increase of the same percentage.
    const QString sql =
        adjustment.increase
            ? QStringLiteral(
                  "update ljxinxib set rgf = rgf + bzcb * :x, bzcb = bzcb * (1 + :x) where %1 = :v")
            : QStringLiteral("update ljxinxib set rgf = rgf - bzcb * :x / (1 + :x), bzcb = bzcb / (1 + :x) "
                             "where %1 = :v");
    db::Statement statement(data_.IBTransaction1, sql.arg(where));
    statement.setParam(QStringLiteral("x"), adjustment.fraction);
    statement.setParam(QStringLiteral("v"), value);
    statement.execute();
    return statement.rowsAffected();
}

QStringList MaterialStore::pricesFromWarehouse(const QString& partClass) {
    QStringList report{QStringLiteral("按大类：%1从仓库获取最新价格并加10％系数调整的报告").arg(partClass),
                       QStringLiteral("配件编号       入库单位  物料主档价格 仓库价格  处理情况")};
    struct Part {
        QString code, unit;
        int conversion;
        double price, manufacturingFee, processingFee;
    };
    QList<Part> parts;
    {
        db::Statement rows(data_.IBTransaction1,
                           QStringLiteral("select ljbh,kcdw,hsl,bzjj,zfei,jgf from ljxinxib where leib=:c"));
        rows.setParam(QStringLiteral("c"), partClass);
        rows.execute();
        while (rows.next())
            parts.append({rows.value(0).toString().trimmed(), rows.value(1).toString().trimmed(),
                          rows.value(2).toInt(), rows.value(3).toDouble(), rows.value(4).toDouble(),
                          rows.value(5).toDouble()});
    }
    db::Statement receipt(
        data_.IBTransaction1,
        QStringLiteral("select first 1 kcdw,danj from ljckb where pjbh=:p order by rksj desc"));
    for (const Part& part : parts) {
        QString line = QStringLiteral("%1  %2  %3")
                           .arg(part.code, part.unit, displayformat::formatNumber(part.price, "0.00"));
        receipt.close();
        receipt.setParam(QStringLiteral("p"), part.code);
        receipt.execute();
        if (!receipt.next()) {
            report << line + QStringLiteral("  仓库无此货；");
            continue;
        }
        const QString unit = receipt.value(0).toString().trimmed();
        const double stockPrice = receipt.value(1).toDouble();
        if (unit != part.unit) {
            report << line + QStringLiteral("  仓库保存单位与物料主档入库单位不一致，调整失败。");
            continue;
        }
        const double price = stockPrice * 1.1;
        if (qFuzzyCompare(1.0 + price, 1.0 + part.price)) {
            report << line + QStringLiteral(" 价格一致，无需调整。");
            continue;
        }
        // The fees stay part of the standard cost; only the adjustment is reset.
        exec(QStringLiteral("update ljxinxib set bzjj= :kh1,rgf= 0,bzcb= :kh2 where ljbh= :kh3"),
             {{QStringLiteral("kh1"), price},
              {QStringLiteral("kh2"), materialunits::standardCost(price, part.conversion, 0,
                                                                  part.manufacturingFee, part.processingFee)},
              {QStringLiteral("kh3"), part.code}});
        commit();
        report << line +
                      QStringLiteral("  %1  调整成功！").arg(displayformat::formatNumber(stockPrice, "0.00"));
    }
    return report;
}

bool MaterialStore::rename(const QString& oldCode, const QString& newCode) {
    if (exists(newCode))
        return false;
    // The part's own colours and its supplier part numbers move with it in the same commit, so
    // the renamed part keeps them.
    for (const char* sql :
         {"update ljxinxib set ljbh=:n where ljbh=:o", "update ljyanse set LJBH=:n where LJBH=:o",
          "update gyslhdzb set wfbh=:n where wfbh=:o"})
        exec(QString::fromLatin1(sql), {{QStringLiteral("n"), newCode}, {QStringLiteral("o"), oldCode}});
    commit();
    if (data_.openPictureDatabase()) {
        db::Statement picture(data_.IBTransaction2,
                              QStringLiteral("update tupianb set bianh=:n where bianh=:o"));
        picture.setParam(QStringLiteral("n"), newCode);
        picture.setParam(QStringLiteral("o"), oldCode);
        picture.execute();
        data_.IBTransaction2.commitRetaining();
    }
    return true;
}

void MaterialStore::openList(const QString& partClass, int rows) {
    db::Dataset& list = data_.ljQuery7;
    list.close();
    if (partClass.isEmpty()) {
        list.setSql(QStringLiteral("select first %1 * from ljxinxib order by JLRQ DESC").arg(rows));
    } else {
        list.setSql(
            QStringLiteral("select first %1 * from ljxinxib where leib=:c order by JLRQ DESC").arg(rows));
        list.setParam(QStringLiteral("c"), partClass);
    }
    list.open();
}

void MaterialStore::openAll() {
    db::Dataset& list = data_.ljQuery7;
    list.close();
    list.setSql(QStringLiteral("select * from ljxinxib"));
    list.open();
}

void MaterialStore::search(const QString& keyword) {
    QStringList conditions;
    for (const char* column : {"ljbh", "ljmc", "guig", "leib", "zlei", "kcdw", "hsdw", "yans", "sux", "suxt",
                               "suxs", "cpdj", "jlry", "zgys", "dgys", "bzu"})
        conditions << QStringLiteral("%1 containing cast(:k as varchar(255))").arg(QLatin1String(column));
    db::Dataset& list = data_.ljQuery7;
    list.close();
    list.setSql(
        QStringLiteral("select * from ljxinxib where %1").arg(conditions.join(QStringLiteral(" or "))));
    list.setParam(QStringLiteral("k"), keyword);
    list.open();
}

} // namespace picture

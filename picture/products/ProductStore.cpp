#include "products/ProductStore.h"

#include "DbError.h"
#include "Statement.h"
#include "Transaction.h"
#include "materials/MaterialPicture.h"
#include "materials/PictureStore.h"
#include "app/Tdata2.h"

namespace picture {

namespace {

const QString InsertProductSql = QStringLiteral(
    "INSERT INTO bombiao(id,cpbh,mingc,lbie,danj,sming,ddf,rgf,qtf,qtft,zong,jlsj,jlz,dalei,zhilei,duse,qise,"
    "xiaoguo) VALUES (:id,:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7,:kh8,:kh9,:kh10,:kh11,:kh12,:kh13,:kh14,:kh15,"
    ":kh16,:kh17)");
const QString UpdateProductSql = QStringLiteral(
    "update bombiao set cpbh=:kh1,mingc=:kh2,lbie=:kh3,danj=:kh4,sming=:kh5,ddf=:kh6,rgf=:kh7,qtf=:kh8,"
    "qtft=:kh9,zong=:kh10,jlsj=:kh11,jlz=:kh12,dalei=:kh13,zhilei=:kh14,duse=:kh15,qise=:kh16,xiaoguo=:kh17 "
    "where cpbh=:code");

QVariantMap productParams(const ProductRecord& p) {
    return {{"kh1", p.cpbh},  {"kh2", p.mingc},   {"kh3", p.lbie},   {"kh4", p.danj},    {"kh5", p.sming},
            {"kh6", p.ddf},   {"kh7", p.rgf},     {"kh8", p.qtf},    {"kh9", p.qtft},    {"kh10", p.zong},
            {"kh11", p.jlsj}, {"kh12", p.jlz},    {"kh13", p.dalei}, {"kh14", p.zhilei}, {"kh15", p.duse},
            {"kh16", p.qise}, {"kh17", p.xiaoguo}};
}

// Gives the product's row and lines the code "to" in place of "from".
void recode(db::Transaction& transaction, const QString& from, const QString& to) {
    for (const char* table : {"bombiao", "pjyyb", "gyyyb"}) {
        db::Statement update(transaction,
                             QStringLiteral("update %1 set cpbh= :to where cpbh= :from").arg(table));
        update.setParams({{"to", to}, {"from", from}});
        update.execute();
    }
}

} // namespace

bool ProductStore::codeExists(const QString& code) {
    return productId(code) > 0;
}

QString ProductStore::NextAutoCode() {
    const auto used = [this](qint64 n) { return codeExists(QStringLiteral("AA-%1").arg(n)); };
    qint64 n = 20002;
    while (used(n))
        n *= 2;
    qint64 upper = n;
    qint64 lower = 0;
    for (;;) {
        if (used(n)) {
            if (!used(n + 1))
                return QStringLiteral("AA-%1").arg(n + 1);
            lower = n;
            n += (upper - n) / 2;
        } else {
            if (n <= 1)
                return QStringLiteral("AA-10001");
            upper = n;
            n = lower + (n - lower) / 2;
        }
    }
}

std::optional<QString> ProductStore::newBomName(const QString& code) {
    for (int i = 1; i <= 20; ++i) {
        const QString candidate = code.left(14) + QChar(66 + i);
        if (data_
                .get_first_string(QStringLiteral("select cpbh from bombiao where cpbh= :kh1"),
                                  {{"kh1", candidate}})
                .isEmpty())
            return candidate;
    }
    return std::nullopt;
}

int ProductStore::insertProduct(const ProductRecord& product) {
    const int id = data_.NextId();
    QVariantMap params = productParams(product);
    params.insert("id", id);
    data_.Sv_run_sql(InsertProductSql, params);
    return id;
}

void ProductStore::updateProduct(const QString& code, const ProductRecord& product) {
    QVariantMap params = productParams(product);
    params.insert("code", code);
    data_.Sv_run_sql(UpdateProductSql, params);
}

bool ProductStore::isLocked(const QString& code) {
    return data_
               .get_first_string(QStringLiteral("select lbie from bombiao where cpbh= :kh1"), {{"kh1", code}})
               .trimmed() == Locked;
}

std::optional<ProductRecord> ProductStore::product(const QString& code) {
    return productWhere(QStringLiteral("cpbh"), code);
}

std::optional<ProductRecord> ProductStore::productById(int id) {
    return productWhere(QStringLiteral("id"), id);
}

std::optional<ProductRecord> ProductStore::productWhere(const QString& column, const QVariant& key) {
    db::Statement s(data_.IBTransaction1,
                    QStringLiteral("select cpbh,mingc,lbie,danj,sming,ddf,rgf,qtf,qtft,zong,jlsj,jlz,dalei,zhilei,"
                                   "duse,qise,xiaoguo,zhuanse from bombiao where %1= :kh1")
                        .arg(column));
    s.setParam("kh1", key);
    s.execute();
    if (!s.next())
        return std::nullopt;
    ProductRecord p;
    const auto text = [&](const char* field) { return s.value(field).toString().trimmed(); };
    const auto number = [&](const char* field) { return s.value(field).toDouble(); };
    p.cpbh = text("cpbh");
    p.mingc = text("mingc");
    p.lbie = text("lbie");
    p.danj = number("danj");
    p.sming = text("sming");
    p.ddf = number("ddf");
    p.rgf = number("rgf");
    p.qtf = number("qtf");
    p.qtft = number("qtft");
    p.zong = number("zong");
    p.jlsj = s.value("jlsj").toDate();
    p.jlz = text("jlz");
    p.dalei = text("dalei");
    p.zhilei = text("zhilei");
    p.duse = text("duse");
    p.qise = text("qise");
    p.xiaoguo = text("xiaoguo");
    p.zhuanse = qint32(s.value("zhuanse").toLongLong());
    return p;
}

int ProductStore::productId(const QString& code) {
    return data_.get_first_integer(QStringLiteral("select id from bombiao where cpbh= :kh1"),
                                   {{"kh1", code}});
}

void ProductStore::setLocked(const QString& code, bool locked) {
    data_.Sv_run_sql(QStringLiteral("update bombiao set lbie = :kh1 where cpbh= :kh2"),
                     {{"kh1", locked ? Locked : Open}, {"kh2", code}});
}

void ProductStore::M_writerlastinfo(const QString& code, const QDateTime& now) {
    data_.Sv_run_sql(QStringLiteral("update bombiao set zhuanse= :kh1 where cpbh= :kh2"),
                     {{"kh1", dosDateTime(now)}, {"kh2", code}});
}

ProductStore::RenameResult ProductStore::rename(const QString& oldCode, const QString& newCode) {
    if (newCode.trimmed().isEmpty())
        return RenameResult::EmptyCode;
    if (newCode == oldCode)
        return RenameResult::SameCode;
    if (!codeExists(oldCode))
        return RenameResult::NoSuchProduct;
    if (codeExists(newCode))
        return RenameResult::CodeTaken;

    // The product's rows change in a transaction of their own and its picture in one of the picture
    // database's (PictureStore), so that nothing the shared transactions hold is committed or lost.
    db::Transaction main(data_.IBDatabase1);
    main.run([&] { recode(main, oldCode, newCode); }, db::Transaction::End::Commit);
    try {
        PictureStore(data_).rename(oldCode, newCode);
    } catch (...) {
        // The picture keeps its old code: give the product its old code back as well.
        db::Transaction undo(data_.IBDatabase1);
        undo.run([&] { recode(undo, newCode, oldCode); }, db::Transaction::End::Commit);
        throw;
    }
    return RenameResult::Renamed;
}

void ProductStore::deleteProduct(const QString& code) {
    db::Transaction main(data_.IBDatabase1);
    main.run(
        [&] {
            for (const QString& sql :
                 {QStringLiteral("delete from bomyanse where id in (select id from bombiao where cpbh= :code)"),
                  QStringLiteral("delete from pjyyb where cpbh= :code"),
                  QStringLiteral("delete from gyyyb where cpbh= :code"),
                  QStringLiteral("delete from bombiao where cpbh= :code")}) {
                db::Statement remove(main, sql);
                remove.setParam("code", code);
                remove.execute();
            }
        },
        db::Transaction::End::Commit);
    // Only once the product is gone: a failed delete keeps the product with its picture.
    PictureStore(data_).remove({code});
}

qint32 ProductStore::dosDateTime(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    const quint32 date = quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day());
    const quint32 clock = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    return qint32(date << 16 | clock);
}

QDateTime ProductStore::fromDosDateTime(qint32 value) {
    if (value == 0)
        return {};
    const quint32 v = quint32(value);
    const quint32 date = v >> 16;
    const quint32 clock = v & 0xFFFF;
    return QDateTime(QDate(int(date >> 9) + 1980, int(date >> 5 & 0xF), int(date & 0x1F)),
                     QTime(int(clock >> 11), int(clock >> 5 & 0x3F), int(clock & 0x1F) * 2));
}

} // namespace picture

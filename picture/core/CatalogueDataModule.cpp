#include "picture/core/CatalogueDataModule.h"

#include <QDateTime>

#include "DbError.h"
#include "picture/materials/PictureStore.h"
#include "picture/warehouse/PartsIssue.h"

namespace picture {

namespace {

// The highest mask bit a variant can hold: masks are 32-bit integers and 2^31 is out of range.
constexpr int HighestVariantBit = 30;

} // namespace

CatalogueDataModule::CatalogueDataModule(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("data2"));
}

CatalogueDataModule::~CatalogueDataModule() {
    // Closing the module keeps what was written: a transaction still open is committed, never
    // silently rolled back.
    for (db::Transaction* transaction : {&IBTransaction1, &IBTransaction2}) {
        try {
            if (transaction->isActive())
                transaction->commit();
        } catch (const db::Error&) {
            transaction->abandon();
        }
    }
}

void CatalogueDataModule::connectMain(const db::ConnectionParams& params) {
    IBDatabase1.open(params);
    IBTransaction1.start();
}

void CatalogueDataModule::connectPicture(const db::ConnectionParams& params) {
    pictureConnection_ = params;
    IBDatabase2.open(params);
    IBTransaction2.start();
}

void CatalogueDataModule::setPictureConnection(const db::ConnectionParams& params) {
    pictureConnection_ = params;
}

bool CatalogueDataModule::openPictureDatabase() {
    if (IBDatabase2.isOpen())
        return true;
    if (pictureConnection_.database.isEmpty())
        return false;
    try {
        connectPicture(pictureConnection_);
    } catch (...) {
        // Half opened (attached, no transaction): leave it closed so that the next use tries again.
        if (IBDatabase2.isOpen()) {
            try {
                IBDatabase2.close();
            } catch (...) {
                IBDatabase2.abandon();
            }
        }
        throw;
    }
    return true;
}

void CatalogueDataModule::releaseMainStatements() {
    for (db::Statement* statement : {&IBSQL1, &IBSQL2, &IBSQL3, &IBSQL4})
        statement->setSql(QString());
    biaobiaoIBQuery.close();
}

void CatalogueDataModule::disconnectMain() {
    releaseMainStatements();
    if (IBTransaction1.isActive())
        IBTransaction1.commit();
    IBDatabase1.close();
}

void CatalogueDataModule::disconnectPicture() {
    IBSQL5.setSql(QString());
    if (IBTransaction2.isActive())
        IBTransaction2.commit();
    IBDatabase2.close();
}

void CatalogueDataModule::run(db::Statement& statement, const QString& sql, const QVariantMap& params) {
    statement.close();
    statement.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        statement.setParam(it.key(), it.value());
    statement.execute();
}

int CatalogueDataModule::get_first_integer(const QString& sql, const QVariantMap& params) {
    run(IBSQL4, sql, params);
    if (!IBSQL4.next())
        return 0;
    return IBSQL4.value(0).toInt();
}

QString CatalogueDataModule::get_first_string(const QString& sql, const QVariantMap& params) {
    run(IBSQL4, sql, params);
    if (!IBSQL4.next())
        return QString();
    return IBSQL4.value(0).toString();
}

void CatalogueDataModule::Sv_run_sql(const QString& sql, const QVariantMap& params) {
    run(IBSQL4, sql, params);
    IBTransaction1.commitRetaining();
}

void CatalogueDataModule::Sv_error_msg() {
    throw picture::DataModuleError(QStringLiteral("数据不存在。"));
}

bool CatalogueDataModule::Sv_query_locate(const QString& column, const QString& value, db::Dataset& query) {
    return query.locate(column, value, db::Dataset::CaseInsensitive | db::Dataset::PartialKey);
}

bool CatalogueDataModule::Sv_is_string(picture::FieldDataType type) {
    return type == picture::FieldDataType::String;
}

void CatalogueDataModule::shancudangqian(db::Dataset& query, const QString& table, const QString& keyColumn) {
    // Table and key column are names the program itself passes; the value is bound.
    const QVariant key = query.field(keyColumn);
    if (table.compare(QStringLiteral("tupianb"), Qt::CaseInsensitive) == 0) {
        PictureStore(*this).remove({key.toString()});
        return;
    }
    run(IBSQL1, "delete from " + table + " where " + keyColumn + "= :kh", {{"kh", key}});
    IBTransaction1.commitRetaining();
}

float CatalogueDataModule::GetLiaojianNewPrice(const QString& partCode) {
    run(IBSQL3, "select sum(shul) as shul,sum(zong) as zong from ljckbview where pjbh= :kh1",
        {{"kh1", partCode}});
    if (!IBSQL3.next())
        return -1;
    const double quantity = IBSQL3.value(0).toDouble();
    if (quantity == 0)
        return -1;
    return float(IBSQL3.value(1).toDouble() / quantity);
}

void CatalogueDataModule::genggaiyitiaojilu(int stockRecordId, float unitPrice, float quantity,
                                            float blankQuantity) {
    PartsIssue::updateStockRecord(IBTransaction1, stockRecordId, unitPrice, quantity, blankQuantity);
    IBTransaction1.commitRetaining();
}

QString CatalogueDataModule::createcukuId() {
    return createcukuId(QDate::currentDate());
}

QString CatalogueDataModule::createcukuId(const QDate& today) {
    // The day's counter is raised and committed at once: the number is this workstation's while
    // its issue dialog is open, and another workstation drawing meanwhile gets the next one.
    const QString number = PartsIssue::drawIssueNumber(IBTransaction1, today);
    IBTransaction1.commitRetaining();
    return number;
}

int CatalogueDataModule::MyGetrklsh(const QString& supplierCode) {
    run(IBSQL2, "select xyed from gysbiao where gysbn= :kh1", {{"kh1", supplierCode}});
    if (!IBSQL2.next())
        return 0;
    return IBSQL2.value(0).toInt();
}

void CatalogueDataModule::writerrklsh(const QString& supplierCode) {
    run(IBSQL3, "update gysbiao set xyed= xyed + 1 where gysbn= :kh1", {{"kh1", supplierCode}});
    IBTransaction1.commitRetaining();
}

int CatalogueDataModule::NextVariantMask(int productId) {
    // Masks of deleted variants come free again; counting the variants would hand out a bit that
    // a remaining variant still holds.
    run(IBSQL4, "select maskcode from bomyanse where id= :kh1", {{"kh1", productId}});
    quint32 used = 0;
    while (IBSQL4.next())
        used |= quint32(IBSQL4.value(0).toLongLong());
    IBTransaction1.commitRetaining();
    for (int bit = 1; bit <= HighestVariantBit; ++bit)
        if (!(used & (quint32(1) << bit)))
            return 1 << bit;
    throw picture::DataModuleError(QStringLiteral("该产品已有%1个颜色，不能再添加。").arg(HighestVariantBit));
}

int CatalogueDataModule::NextId() {
    int id = get_first_integer(QStringLiteral("select gen_id(newid,1) from RDB$DATABASE rows 1"));
    IBTransaction1.commitRetaining();
    return id;
}

bool CatalogueDataModule::Sv_exist_table(const QString& table) {
    return get_first_integer(
               QStringLiteral("select count(*) from RDB$RELATIONS where "
                              "upper(trim(RDB$RELATION_NAME)) = upper(trim(cast(:kh1 as varchar(63))))"),
               {{"kh1", table}}) > 0;
}

void CatalogueDataModule::Sv_create_CWRZBIAO() {
    Sv_run_sql(
        QStringLiteral("create table CWRZBIAO(rqsj timestamp,czlx char(4),dxiang char(18),jine float default "
                       "0,yue float default 0,czz char(12),hji char(64))"));
}

void CatalogueDataModule::Sv_writerTo_CWRZBIAO(const QString& kind, const QString& target, double amount,
                                               double balance, const QString& operatorName,
                                               const QString& note) {
    run(IBSQL4,
        "insert into cwrzbiao(rqsj,czlx,dxiang,jine,yue,czz,hji) values(:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7)",
        {{"kh1", QDateTime::currentDateTime()},
         {"kh2", kind},
         {"kh3", target},
         {"kh4", amount},
         {"kh5", balance},
         {"kh6", operatorName},
         {"kh7", note}});
    IBTransaction1.commitRetaining();
}

} // namespace picture

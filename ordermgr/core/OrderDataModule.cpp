#include "ordermgr/core/OrderDataModule.h"

#include <QRegularExpression>

#include "AppFolder.h"
#include "ConversionError.h"
#include "CostFormulas.h"
#include "DbError.h"
#include "Gbk.h"
#include "InfIni.h"
#include "SlipCounter.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/core/UserTable.h"

namespace ordermgr {

using orders::TrimRight;

namespace {

// Table and column names that UpdateField places into its statement.
void requireName(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        throw db::UsageError(QStringLiteral("UpdateField: '%1' is not a table or column name").arg(name));
}

// The company information names by rcinfo row number.
const QList<QPair<int, QString>>& companyInfoRows() {
    static const QList<QPair<int, QString>> rows = {
        {1, "公司名称"},      {2, "网址"},         {3, "传真号码"},     {5, "公司地址"},
        {6, "电话号码"},      {7, "电子邮件"},     {8, "银行帐号"},     {9, "公司英文名"},
        {10, "公司英文地址"}, {11, "自定义信息1"}, {12, "自定义信息2"}, {13, "自定义信息3"},
        {14, "自定义信息4"},  {15, "自定义信息5"}, {16, "自定义信息6"}};
    return rows;
}

} // namespace

OrderDataModule::OrderDataModule(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DataModule7"));
    pictureIdleTimer_.setSingleShot(true);
    pictureIdleTimer_.setInterval(PictureIdleMilliseconds);
    connect(&pictureIdleTimer_, &QTimer::timeout, this, &OrderDataModule::IBDatabase1picIdleTimer);
}

OrderDataModule::~OrderDataModule() {
    // What the transactions hold was written by the program's own routines: keep it.
    releaseStatements(true);
    releaseStatements(false);
    for (db::Transaction* transaction : {&IBTransaction1, &IBTransaction3}) {
        try {
            if (transaction->isActive())
                transaction->commit();
        } catch (const db::Error&) {
            transaction->abandon();
        }
    }
}

// --- Connections ---

void OrderDataModule::SetExeFolder(const QString& folder) {
    exeFolder_ = folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}

QString OrderDataModule::exeFolder() const {
    return exeFolder_.isEmpty() ? AppFolder::path() : exeFolder_;
}

void OrderDataModule::releaseStatements(bool picture) {
    if (picture) {
        IBSQL1.setSql(QString());
        return;
    }
    for (db::Statement* statement : {&IBSQL2, &IBSQL4func, &IBSQL4BOM})
        statement->setSql(QString());
}

int OrderDataModule::OpenDatabases(int kind) {
    if (kind != 1 && kind != 3)
        return 0;
    const bool picture = kind == 1;
    db::Attachment& database = picture ? IBDatabase1pic : IBDatabase3ord;
    db::Transaction& transaction = picture ? IBTransaction1 : IBTransaction3;
    lastConnectionError_.clear();
    try {
        if (picture)
            ClosePictureDatabase(1);
        else if (database.isOpen()) {
            releaseStatements(false);
            if (transaction.isActive())
                transaction.commit();
            database.close();
        }
        // The parameters come from the file as it is now, so credentials written by the set-up
        // tool since the last opening are the only ones used.
        const InfIni ini = InfIni::read(AppFolder::findFileIn(exeFolder(), InfIni::fileName()));
        db::ConnectionParams params;
        params.database = ini.profileValue(picture ? "svnamepic" : "svname", QStringLiteral("null"));
        params.user = ini.credential(picture ? "usnamepic" : "usname");
        params.password = ini.credential(picture ? "uspwpic" : "uspw");
        database.open(params);
        transaction.start();
    } catch (const ConversionError& e) {
        lastConnectionError_ = QStringLiteral("inf.ini: %1").arg(e.message());
        return 0;
    } catch (const db::Error& e) {
        if (transaction.isActive())
            transaction.abandon();
        if (database.isOpen())
            database.abandon();
        lastConnectionError_ = e.message();
        return 0;
    }
    if (picture) {
        pictureDbOpen_ = true;
        pictureIdleTimer_.start();
    }
    return 1;
}

void OrderDataModule::ClosePictureDatabase(int kind) {
    if (kind == 0 || kind == 1) {
        pictureIdleTimer_.stop();
        releaseStatements(true);
        try {
            if (IBTransaction1.isActive())
                IBTransaction1.commit();
            IBDatabase1pic.close();
        } catch (const db::Error&) {
            IBTransaction1.abandon();
            IBDatabase1pic.abandon();
        }
    }
    pictureDbOpen_ = false;
}

bool OrderDataModule::UsePictureDatabase() {
    if (!IBDatabase1pic.isOpen() && OpenDatabases(1) != 1)
        return false;
    pictureDbOpen_ = true;
    pictureIdleTimer_.start();
    return true;
}

void OrderDataModule::setPictureIdleInterval(int milliseconds) {
    pictureIdleTimer_.setInterval(milliseconds);
}

void OrderDataModule::IBDatabase1picIdleTimer() {
    ClosePictureDatabase(1);
}

// --- Login, users, settings ---

bool OrderDataModule::CheckLogin(const QString& user, const QString& password) {
    UserTable users(IBSQL4func);
    const std::optional<UserTable::Row> row = users.find(user);
    if (!row)
        return false;
    bool legacy = false;
    if (!UserTable::passwordMatches(row->storedPassword, password, &legacy))
        return false;

    const SystemSettings settings = readSystemSettings();
    if (legacy) {
        users.setPassword(user, password);
        IBTransaction3.commitRetaining();
    }
    currentUserId_ = user;
    rights_ = row->rights;
    settings_ = settings;
    return true;
}

SystemSettings OrderDataModule::readSystemSettings() {
    run(IBSQL4func, "select rcinteger, rctext, rcflag from rcinfo where rckey = 'main'", {});
    QList<SystemSettings::Row> rows;
    while (IBSQL4func.next())
        rows.append(
            {IBSQL4func.value(0).toInt(), IBSQL4func.value(1).toString(), IBSQL4func.value(2).toString()});
    IBSQL4func.close();
    IBTransaction3.commitRetaining();
    QStringList bad;
    SystemSettings settings = SystemSettings::fromRows(rows, &bad);
    if (!bad.isEmpty() && settingsWarning_)
        settingsWarning_(QStringLiteral("系统设置中以下项目不是数字，已使用默认值：") +
                         bad.join(QStringLiteral("，")));
    return settings;
}

void OrderDataModule::LoadSystemSettings() {
    settings_ = readSystemSettings();
}

bool OrderDataModule::VerifyUserPassword(const QString& password) {
    const std::optional<UserTable::Row> row = UserTable(IBSQL4func).find(currentUserId_);
    return row && UserTable::passwordMatches(row->storedPassword, password);
}

bool OrderDataModule::AddUser(const QString& user, const QString& password, const QString& rightsText) {
    try {
        UserTable(IBSQL4func).add(user, password, UserRights::fromRightsText(rightsText));
        IBTransaction3.commitRetaining();
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

bool OrderDataModule::DeleteUser(const QString& user) {
    bool done = false;
    try {
        done = UserTable(IBSQL4func).remove(user) > 0;
    } catch (const db::Error&) {
    }
    IBTransaction3.commitRetaining();
    return done;
}

bool OrderDataModule::ChangePassword(const QString& user, const QString& newPassword) {
    bool done = false;
    try {
        done = UserTable(IBSQL4func).setPassword(user, newPassword) > 0;
    } catch (const db::Error&) {
    }
    IBTransaction3.commitRetaining();
    return done;
}

bool OrderDataModule::ChangeRights(const QString& user, const QString& rightsText) {
    const bool done = UserTable(IBSQL4func).setRights(user, UserRights::fromRightsText(rightsText)) > 0;
    IBTransaction3.commitRetaining();
    return done;
}

QString OrderDataModule::ReadRights(const QString& user) {
    const std::optional<UserTable::Row> row = UserTable(IBSQL4func).find(user);
    return row ? row->rights.rightsText() : UserRights().rightsText();
}

void OrderDataModule::WriteSetting(const QString& key, const QString& rctext, const QString& rcflag,
                                   int number) {
    run(IBSQL4func,
        "update rcinfo set rcflag = :rcflag, rctext = :rctext where rckey = :rckey and rcinteger = :n",
        {{"rcflag", rcflag}, {"rctext", rctext}, {"rckey", key}, {"n", number}});
    IBTransaction3.commitRetaining();
}

void OrderDataModule::setFlag(int number, bool on) {
    switch (number) {
    case 1111:
        settings_.TransferApprovalRequired = on;
        break;
    case 1112:
        settings_.AllowPublicChat = on;
        break;
    case 1113:
        settings_.AllowPrivateChat = on;
        break;
    case 1114:
        settings_.AllowFileTransfer = on;
        break;
    default:
        break;
    }
}

// --- One-value queries ---

void OrderDataModule::run(db::Statement& statement, const QString& sql, const QVariantMap& params) {
    statement.close();
    statement.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        statement.setParam(it.key(), it.value());
    statement.execute();
}

int OrderDataModule::SqlScalarInt(const QString& sql, const QVariantMap& params) {
    run(IBSQL4func, sql, params);
    const int value = IBSQL4func.next() ? IBSQL4func.value(0).toInt() : 0;
    IBSQL4func.close();
    IBTransaction3.commitRetaining();
    return value;
}

QString OrderDataModule::SqlScalarText(const QString& sql, const QVariantMap& params) {
    run(IBSQL4func, sql, params);
    const QString value = IBSQL4func.next() ? IBSQL4func.value(0).toString() : QString();
    IBSQL4func.close();
    IBTransaction3.commitRetaining();
    return value;
}

double OrderDataModule::SqlScalarFloat(const QString& sql, const QVariantMap& params) {
    run(IBSQL2, sql, params);
    const double value = IBSQL2.next() ? IBSQL2.value(0).toDouble() : 0.0;
    IBSQL2.close();
    IBTransaction3.commitRetaining();
    return value;
}

bool OrderDataModule::SqlHasRows(const QString& sql, const QVariantMap& params) {
    run(IBSQL4func, sql, params);
    const bool found = IBSQL4func.next();
    IBSQL4func.close();
    return found;
}

void OrderDataModule::SqlExec(const QString& sql, const QVariantMap& params) {
    run(IBSQL2, sql, params);
    IBSQL2.close();
    IBTransaction3.commitRetaining();
}

PartStock OrderDataModule::ReadPartStock(const QString& sql, const QVariantMap& params) {
    run(IBSQL2, sql, params);
    PartStock stock;
    if (IBSQL2.next()) {
        auto number = [this](const char* field) {
            return IBSQL2.columnIndex(field) >= 0 ? IBSQL2.value(field).toFloat() : 0.0f;
        };
        auto text = [this](const char* field) {
            return IBSQL2.columnIndex(field) >= 0 ? TrimRight(IBSQL2.value(field).toString()).left(18)
                                                  : QString();
        };
        stock.shul = number("shul");
        stock.mpshul = number("mpshul");
        stock.beiyong5 = number("beiyong5");
        stock.beiyong6 = number("beiyong6");
        stock.SUXT = text("SUXT");
        stock.yans = text("yans");
    }
    IBSQL2.close();
    IBTransaction3.commitRetaining();
    return stock;
}

// --- Statement routines ---

bool OrderDataModule::UpdateField(const QString& table, const QString& field, const QString& value,
                                  const QString& condition, const QVariantMap& params) {
    requireName(table);
    requireName(field);
    try {
        run(IBSQL4func, "update " + table + " set " + field + "= " + value + " where " + condition, params);
    } catch (const db::Error&) {
        return false;
    }
    IBTransaction3.commitRetaining();
    return true;
}

void OrderDataModule::DeleteOrder(const QString& orderId) {
    orderBook_.removeHeaderAndLines(orderId);
}

bool OrderDataModule::DeleteOrderLines(const QString& orderId, const QString& productCode, bool allLines) {
    try {
        orderBook_.removeLines(orderId, productCode, allLines);
    } catch (const db::Error&) {
        return false;
    }
    return true;
}

bool OrderDataModule::DeletePlanRow(const QString& table, const QString& planKey, const QString& item) {
    const bool parts = table.compare(QStringLiteral("ddsspj"), Qt::CaseInsensitive) == 0;
    if (!parts && table.compare(QStringLiteral("ddcpgxtable"), Qt::CaseInsensitive) != 0)
        return false;
    try {
        orderBook_.removePlanRow(parts, planKey, item);
    } catch (const db::Error&) {
        return false;
    }
    return true;
}

bool OrderDataModule::DeleteProcessTracking(const QString& orderId) {
    orderBook_.removeTracking(orderId, {}, true);
    return true;
}

void OrderDataModule::MarkShippedOrPaid(int stage, const QString& orderId) {
    orderBook_.run(orderId, [&](OrderBook::Unit& unit) { unit.finishStage(orderId, stage); });
}

// --- Checks and lookups ---

bool OrderDataModule::CustomerExists(const QString& customerId) {
    return SqlHasRows("select CSTid from CUSTOMERTABLE where CSTID = :id", {{"id", customerId}});
}

bool OrderDataModule::IsCustomerOfSalesman(const QString& customerId, const QString& user) {
    run(IBSQL4func, "select CSTYWY from CUSTOMERTABLE where CSTID = :id", {{"id", customerId}});
    const bool owned = IBSQL4func.next() && TrimRight(IBSQL4func.value(0).toString()) == user;
    IBSQL4func.close();
    return owned;
}

bool OrderDataModule::IsOrderStopped(const QString& orderId) {
    run(IBSQL4func, "select ODDQZT from ORDERTABLE where ODID = :id", {{"id", orderId}});
    const bool stopped =
        IBSQL4func.next() && TrimRight(IBSQL4func.value(0).toString()) == QStringLiteral("停止");
    IBSQL4func.close();
    return stopped;
}

double OrderDataModule::OrderTotal(const QString& orderId) {
    run(IBSQL4func, "select sum(CPXJ) from ORDERDTLTABLE where id = :id", {{"id", orderId}});
    const double total = IBSQL4func.next() ? IBSQL4func.value(0).toDouble() : 0.0;
    IBSQL4func.close();
    IBTransaction3.commitRetaining();
    return total;
}

double OrderDataModule::OrderLineUnitPrice(const QString& orderId, const QString& productCode) {
    run(IBSQL4func, "select CPDJ from ORDERDTLTABLE where id = :id and cpid = :cpid",
        {{"id", orderId}, {"cpid", productCode}});
    const double price = IBSQL4func.next() ? IBSQL4func.value(0).toDouble() : 0.01;
    IBSQL4func.close();
    return price;
}

float OrderDataModule::PriceFromBom(const QString& productCode) {
    run(IBSQL2, "select qtft, zong from bombiao where cpbh = :cpbh", {{"cpbh", productCode}});
    if (!IBSQL2.next()) {
        IBSQL2.close();
        return 0;
    }
    const float addedValue = IBSQL2.value(0).toFloat();
    const float netCost = IBSQL2.value(1).toFloat();
    IBSQL2.close();
    return PriceByCostFormula(productCode, netCost, addedValue);
}

QDate OrderDataModule::GetServerDate() {
    run(IBSQL4func, "select CURRENT_DATE as serverdate from rdb$database", {});
    const QDate date = IBSQL4func.next() ? IBSQL4func.value(0).toDate() : QDate();
    IBSQL4func.close();
    return date;
}

QString OrderDataModule::CompanyInfoValue(const QString& templateKey) {
    if (!companyInfoLoaded_) {
        run(IBSQL4func, "select rcinteger, rctext from rcinfo where rckey = 'main'", {});
        QMap<int, QString> texts;
        while (IBSQL4func.next())
            texts.insert(IBSQL4func.value(0).toInt(), TrimRight(IBSQL4func.value(1).toString()));
        IBSQL4func.close();
        IBTransaction3.commitRetaining();
        for (const auto& [number, name] : companyInfoRows())
            companyInfo_.insert(name, texts.value(number));
        companyInfoLoaded_ = true;
    }
    const QString prefix = QStringLiteral("<公司>");
    if (!templateKey.startsWith(prefix))
        return QString();
    return companyInfo_.value(gbk::limit(templateKey.mid(prefix.size()), 128));
}

QString OrderDataModule::NextStoreSlipNo(bool receipt) {
    return NextStoreSlipNo(receipt, IBTransaction3);
}

QString OrderDataModule::NextStoreSlipNo(bool receipt, db::Transaction& transaction) {
    db::Statement query(transaction, QStringLiteral("select CURRENT_DATE from rdb$database"));
    query.execute();
    const QDate today = query.next() ? query.value(0).toDate() : QDate();
    query.close();
    query.setSql(receipt
                     ? QStringLiteral("select count(distinct fb_rkdh) from tb_cpcrkb where fb_rksj >= :day "
                                      "and fb_rksj < :nextday")
                     : QStringLiteral("select count(distinct fb_ckdh) from tb_cpcckb where fb_cksj >= :day "
                                      "and fb_cksj < :nextday"));
    const int serial =
        SlipCounter::next(transaction, receipt ? receiptSlipKind() : issueSlipKind(), today, [&] {
            query.setParam("day", today.startOfDay());
            query.setParam("nextday", today.addDays(1).startOfDay());
            query.execute();
            const int slips = query.next() ? query.value(0).toInt() : 0;
            query.close();
            return slips;
        });
    return SlipCounter::number(today, serial);
}

QString OrderDataModule::ColourCodeToText(const QString& colourCode) {
    if (colours_.isEmpty()) {
        colours_.load(IBSQL4BOM);
        IBTransaction3.commitRetaining();
    }
    return colours_.codeToText(colourCode);
}

float OrderDataModule::PriceByCostFormula(const QString& productCode, float netCost, float addedValue) {
    if (!coefficients_.isUsable()) {
        coefficients_.load(IBSQL4BOM);
        IBTransaction3.commitRetaining();
    }
    const PriceCoefficients& c = coefficients_;
    return costformulas::EvalCostFormula(costformulas::LabelPriceFormula, 0, c.guanlifei, 0, 0, netCost,
                                         addedValue, c.barcodeFactor(productCode), c.tiaomaxishu, c.caiwufei,
                                         c.xiaosoufei, c.shuiwufei);
}

} // namespace ordermgr

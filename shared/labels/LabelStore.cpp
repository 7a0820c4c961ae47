/*
 * Reads and writes the label form's data through one db::Transaction: product codes and prices
 * from bombiao, order lines from ORDERDTLTABLE, price settings from fuzuxinxi, and label rows in
 * CODEPRINT_TMP tagged with a workstation JOBKEY. Most methods follow the same pattern: prepare a
 * Statement, bind named parameters, execute, then step through the rows. The schema check commits
 * after each DDL statement. storeLabelPrices instead runs in a unit of work of its own on the same
 * attachment, and it compares each locked stored price with the text the form read. queueRows,
 * clearJob and jobRowCount take the same job key, so their rows are kept apart by workstation.
 */
#include "LabelStore.h"

#include "ConversionError.h"
#include "DbError.h"
#include "SettingsNumbers.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"

#include <QSysInfo>

namespace labels {

namespace {

// A row's coefficient as the settings load reads it; an unreadable one counts as 0.
double rowCoefficient(const QString& text) {
    // ParseCoefficient can throw ConversionError on unreadable text. Catching it here makes that
    // row read as 0, and the callers then replace 0 with their own default instead of failing the
    // whole load.
    try {
        return settingsnumbers::ParseCoefficient(text);
    } catch (const ConversionError&) {
        return 0;
    }
}

// The trimmed product codes a statement with the parameter t selects for the typed text.
QStringList productCodes(db::Transaction& transaction, const QString& sql, const QString& text) {
    // The SQL must bind a parameter named t. Only the first column of each row is read, and it is
    // trimmed so that padding blanks never reach the list.
    db::Statement select(transaction, sql);
    select.setParam(QStringLiteral("t"), text);
    select.execute();
    QStringList codes;
    while (select.next())
        codes.append(select.value(0).toString().trimmed());
    return codes;
}

// A stored label price as the form shows it; empty when none.
QString labelPriceText(const QVariant& stored) {
    // Invalid and SQL-null values both give the empty string, which callers read as "no stored
    // price". The 'g' format with 7 significant digits gives 12.5 as "12.5" and 3.0 as "3". This
    // is the same text storeLabelPrices compares against, so both sides must come from this
    // function.
    return stored.isValid() && !stored.isNull() ? QString::number(stored.toDouble(), 'g', 7) : QString();
}

} // namespace

// The product code also becomes the std::exception what() text; message() builds the sentence
// shown to the user.
LabelPriceChanged::LabelPriceChanged(const QString& code, const QString& storedPrice)
    : std::runtime_error(code.toStdString()), code_(code), storedPrice_(storedPrice) {}

QString LabelPriceChanged::message() const {
    // The two wordings differ only in whether a new stored price exists to name.
    return storedPrice_.isEmpty()
               ? QStringLiteral("产品 %1 的标签价格已被其他工作站修改，本次打印没有写入任何数据。").arg(code_)
               : QStringLiteral("产品 %1 的标签价格已被其他工作站改为 %2，本次打印没有写入任何数据。")
                     .arg(code_, storedPrice_);
}

LabelStore::LabelStore(db::Transaction& transaction) : transaction_(transaction) {}

void LabelStore::commit() {
    transaction_.commit();
}

// Runs two existence checks against the system tables, first for the table and then for the JOBKEY
// column. Each count statement is closed before the DDL and commit that may follow it.
void LabelStore::EnsureCodePrintTable() {
    db::Statement count(transaction_, QStringLiteral("select count(*) from rdb$relations where "
                                                     "rdb$relation_name='CODEPRINT_TMP'"));
    count.execute();
    const bool exists = count.next() && count.value(0).toLongLong() > 0;
    count.close();
    if (!exists) {
        db::Statement::executeImmediate(
            transaction_,
            QStringLiteral("create table CODEPRINT_TMP(cpbh char(18),cpmc char(32),dl char(18),zl "
                           "char(18),qx char(18),dd char(18),zsxg char(18),dj char(18));"));
        // Committed here so the new table exists before the column check below queries
        // rdb$relation_fields for it.
        transaction_.commit();
    }
    db::Statement column(transaction_, QStringLiteral("select count(*) from rdb$relation_fields where "
                                                      "rdb$relation_name='CODEPRINT_TMP' and "
                                                      "rdb$field_name='JOBKEY'"));
    column.execute();
    const bool hasKey = column.next() && column.value(0).toLongLong() > 0;
    column.close();
    if (!hasKey) {
        // The create statement above has no JOBKEY column, so a freshly made table always goes
        // through this step too.
        db::Statement::executeImmediate(transaction_,
                                        QStringLiteral("alter table CODEPRINT_TMP add JOBKEY varchar(64)"));
        transaction_.commit();
    }
}

// Only trailing whitespace is stripped and the match is exact. So "dz  " gives 12, while " DZ"
// (leading blank) and "Doz" give 1.
int LabelStore::getdanweilv(const QString& unit) {
    static const QStringList dozens = {QStringLiteral("DZ."), QStringLiteral("Dz."), QStringLiteral("DZ"),
                                       QStringLiteral("dz."), QStringLiteral("dz"),  QStringLiteral("打")};
    QString text = unit;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return dozens.contains(text) ? 12 : 1;
}

QList<LabelRow> LabelStore::orderRows(const QString& orderNumber) {
    db::Statement select(transaction_,
                         QStringLiteral("select CPID,CPMC,CPDW,CPDJ from ORDERDTLTABLE where id= :id"));
    select.setParam(QStringLiteral("id"), orderNumber);
    select.execute();
    QList<LabelRow> rows;
    while (select.next()) {
        const int u = getdanweilv(select.value(2).toString());
        LabelRow row;
        row.code = select.value(0).toString().trimmed();
        // Price is divided and quantity multiplied by the same factor, which expresses both per
        // piece. A line of 2 DZ at 60 gives price "5.00" and quantity "24". Column 1 is read as
        // the quantity.
        row.price = QString::number(select.value(3).toDouble() / u, 'f', 2);
        row.quantity = QString::number(qRound64(select.value(1).toDouble() * u));
        rows.append(row);
    }
    return rows;
}

// No row limit here. The form calls this only after more than three characters are entered.
QStringList LabelStore::codesContaining(const QString& text) {
    return productCodes(transaction_, QStringLiteral("select cpbh from bombiao where cpbh containing :t"),
                        text);
}

// "first 32" keeps the list the form shows while typing short.
QStringList LabelStore::codesStartingWith(const QString& text) {
    return productCodes(
        transaction_, QStringLiteral("select first 32 cpbh from bombiao where cpbh starting with :t"), text);
}

// withStoredPrice adds beiyong12 to the select; without it, storedLabelPrice stays empty. Returns
// nullopt when no product has that code.
std::optional<LabelStore::ProductPrice> LabelStore::productPrice(const QString& code, bool withStoredPrice) {
    db::Statement select(transaction_,
                         withStoredPrice
                             ? QStringLiteral("select zong,qtft,beiyong12 from bombiao where cpbh= :c")
                             : QStringLiteral("select zong,qtft from bombiao where cpbh= :c"));
    select.setParam(QStringLiteral("c"), code);
    select.execute();
    if (!select.next())
        return std::nullopt;
    ProductPrice price;
    price.netCost = select.value(0).toDouble();
    price.addedValue = select.value(1).toDouble();
    if (withStoredPrice)
        price.storedLabelPrice = labelPriceText(select.value(2));
    return price;
}

// An empty list opens no unit of work. The lambda runs on a separate transaction of the same
// attachment, so a LabelPriceChanged thrown midway ends it with none of this call's updates kept,
// as the header promises.
void LabelStore::storeLabelPrices(const QList<PriceToStore>& prices) {
    if (prices.isEmpty())
        return;
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        db::Statement stored(
            unit, QStringLiteral("select beiyong12 from bombiao where cpbh= :c for update with lock"));
        db::Statement update(unit, QStringLiteral("update bombiao set beiyong12= :p where cpbh= :c"));
        // Both statements are prepared once and reused for every product. The select is closed
        // after each read so it can be executed again for the next code.
        for (const PriceToStore& price : prices) {
            stored.setParam(QStringLiteral("c"), price.code);
            stored.execute();
            // A product deleted since the form read it is skipped rather than treated as changed.
            if (!stored.next()) {
                stored.close();
                continue;
            }
            const QString now = labelPriceText(stored.value(0));
            stored.close();
            // Compared as text in labelPriceText's format. A shownStored of "" matches only a
            // product whose beiyong12 is still null or invalid.
            if (now != price.shownStored)
                throw LabelPriceChanged(price.code, now);
            update.setParam(QStringLiteral("p"), price.price.toDouble());
            update.setParam(QStringLiteral("c"), price.code);
            update.execute();
        }
    });
}

// One statement serves every setting name. The rows lambda rebinds n, collects every text row, and
// closes the cursor so the next name can reuse the statement.
LabelPriceSettings LabelStore::readPriceSettings(bool withManufacturingRate) {
    LabelPriceSettings settings;
    db::Statement select(transaction_, QStringLiteral("select text from fuzuxinxi where name= :n"));
    auto rows = [&](const QString& name) {
        select.setParam(QStringLiteral("n"), name);
        select.execute();
        QStringList texts;
        while (select.next())
            texts.append(select.value(0).toString());
        select.close();
        return texts;
    };
    const QStringList coefficient = rows(QStringLiteral("tiaomaxishu"));
    bool ok = false;
    // Only the first tiaomaxishu row counts. A missing row or unparsable text sets
    // labelCoefficientRead to false and leaves the coefficient at 4.
    const double value = coefficient.value(0).trimmed().toDouble(&ok);
    settings.labelCoefficientRead = ok;
    settings.labelCoefficient = ok ? value : 4;
    for (const QString& text : rows(QStringLiteral("bdlei"))) {
        // A class row whose coefficient reads as 0 (unparsable included) takes the label
        // coefficient instead. A later row with the same key overwrites an earlier one.
        const double c = rowCoefficient(text);
        settings.classCoefficients[settingsnumbers::CoefficientKey(text)] =
            c == 0 ? settings.labelCoefficient : c;
    }
    for (const QString& text : rows(QStringLiteral("bomzilei"))) {
        const double c = rowCoefficient(text);
        // Subclass rows fall back to 1 instead, so they leave the class coefficient unchanged when
        // multiplied with it.
        settings.subclassCoefficients[settingsnumbers::CoefficientKey(text)] = c == 0 ? 1 : c;
    }
    // Each rate is the first row's trimmed text read as an int; a missing row or non-integer text
    // gives 0.
    auto rate = [&](const char* name) { return rows(QString::fromLatin1(name)).value(0).trimmed().toInt(); };
    settings.sales = rate("xiaosoufei");
    settings.management = rate("guanlifei");
    settings.finance = rate("caiwufei");
    settings.tax = rate("shuiwufei");
    // Without the flag, manufacturing keeps its default of 0.
    if (withManufacturingRate)
        settings.manufacturing = rate("zhizaofei");
    for (const QString& text : rows(QStringLiteral("Velkexp")))
        settings.formulaRows.append({QStringLiteral("Velkexp"), text});
    return settings;
}

// Every db::Error is swallowed, so a failed delete leaves this job's earlier rows in place and the
// caller is not told.
void LabelStore::clearJob(const QString& jobKey) {
    try {
        db::Statement remove(transaction_, QStringLiteral("delete from CODEPRINT_TMP where JOBKEY= :k"));
        remove.setParam(QStringLiteral("k"), jobKey);
        remove.execute();
    } catch (const db::Error&) {
    }
}

// The insert copies the product's descriptive columns from bombiao and adds the given price and
// job key. It is executed quantity times, one row per label. A pass affecting no row means no
// product has that code; rows already inserted by this call stay. A quantity of 0 or less inserts
// nothing and returns true.
bool LabelStore::queueRows(const QString& jobKey, const QString& code, const QString& price, int quantity) {
    db::Statement insert(transaction_,
                         QStringLiteral("insert into CODEPRINT_TMP(cpbh,cpmc,dl,zl,qx,dd,zsxg,dj,JOBKEY) "
                                        "select cpbh,MINGC,DALEI,ZHILEI,QISE,DUSE,XIAOGUO,:p,:k from bombiao "
                                        "where cpbh= :c"));
    insert.setParam(QStringLiteral("p"), price);
    insert.setParam(QStringLiteral("k"), jobKey);
    insert.setParam(QStringLiteral("c"), code);
    for (int i = 0; i < quantity; ++i) {
        insert.execute();
        if (insert.rowsAffected() == 0)
            return false;
    }
    return true;
}

std::optional<QStringList> LabelStore::labelFields(const QString& code, const QString& price) {
    db::Statement select(transaction_, QStringLiteral("select cpbh,MINGC,DALEI,ZHILEI,QISE,DUSE,XIAOGUO from "
                                                      "bombiao where cpbh= :c"));
    select.setParam(QStringLiteral("c"), code);
    select.execute();
    if (!select.next())
        return std::nullopt;
    QStringList fields;
    // Seven product columns, then the price as the eighth. Only trailing spaces are removed, so
    // leading blanks and tabs are kept.
    for (int i = 0; i < 7; ++i) {
        QString text = select.value(i).toString();
        while (!text.isEmpty() && text.back() == ' ')
            text.chop(1);
        fields.append(text);
    }
    QString last = price;
    while (!last.isEmpty() && last.back() == ' ')
        last.chop(1);
    fields.append(last);
    return fields;
}

int LabelStore::jobRowCount(const QString& jobKey) {
    db::Statement count(transaction_, QStringLiteral("select count(*) from CODEPRINT_TMP where JOBKEY= :k"));
    count.setParam(QStringLiteral("k"), jobKey);
    count.execute();
    // Gives 0 when the count query returns no row.
    return count.next() ? count.value(0).toInt() : 0;
}

QString workstationJobKey() {
    // The host name as the network library would give it (it asks the same system call), without
    // loading that library into every program that prints labels.
    return QSysInfo::machineHostName();
}

} // namespace labels

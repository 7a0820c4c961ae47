#include "suppliers/SupplierStore.h"

#include <cmath>
#include <functional>

#include "Statement.h"
#include "app/Tdata2.h"

namespace picture {

namespace {

// The columns the page edits, in table order, with their values in a record.
struct EditedColumn {
    const char* name;
    std::function<QVariant(const SupplierRecord&)> value;
};

QVariant dateValue(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

const std::vector<EditedColumn>& editedColumns() {
    static const std::vector<EditedColumn> columns = {
        {"gysbn", [](const SupplierRecord& r) { return QVariant(r.gysbn); }},
        {"gysxm", [](const SupplierRecord& r) { return QVariant(r.gysxm); }},
        {"gysgsm", [](const SupplierRecord& r) { return QVariant(r.gysgsm); }},
        {"gydhw", [](const SupplierRecord& r) { return QVariant(r.gydhw); }},
        {"tela", [](const SupplierRecord& r) { return QVariant(r.tela); }},
        {"telb", [](const SupplierRecord& r) { return QVariant(r.telb); }},
        {"fax", [](const SupplierRecord& r) { return QVariant(r.fax); }},
        {"mail", [](const SupplierRecord& r) { return QVariant(r.mail); }},
        {"web", [](const SupplierRecord& r) { return QVariant(r.web); }},
        {"guoj", [](const SupplierRecord& r) { return QVariant(r.guoj); }},
        {"szdz", [](const SupplierRecord& r) { return QVariant(r.szdz); }},
        {"zdsj", [](const SupplierRecord& r) { return dateValue(r.zdsj); }},
        {"ljjy", [](const SupplierRecord& r) { return QVariant(r.ljjy); }},
        {"wfk", [](const SupplierRecord& r) { return QVariant(r.wfk); }},
        {"xyong", [](const SupplierRecord& r) { return QVariant(r.xyong); }},
        {"cgy", [](const SupplierRecord& r) { return QVariant(r.cgy); }},
        {"beiz", [](const SupplierRecord& r) { return QVariant(r.beiz); }},
        {"gyszh", [](const SupplierRecord& r) { return QVariant(r.gyszh); }},
    };
    return columns;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
    return a == b;
}

QString text(db::Statement& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString().trimmed();
}

} // namespace

SupplierStore::SupplierStore(Tdata2& data) : data_(data) {}

bool SupplierStore::executeAndCommit(const QString& sql, const QVariantMap& params) {
    db::Statement statement(data_.IBTransaction1, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        statement.setParam(it.key(), it.value());
    statement.execute();
    const bool changed = statement.rowsAffected() > 0;
    data_.IBTransaction1.commitRetaining();
    return changed;
}

std::optional<SupplierRecord> SupplierStore::load(const QString& code) {
    db::Statement row(data_.IBTransaction1, QStringLiteral("select * from gysbiao where gysbn=:code"));
    row.setParam(QStringLiteral("code"), code);
    row.execute();
    if (!row.next())
        return std::nullopt;
    SupplierRecord r;
    r.gysbn = text(row, "gysbn");
    r.gysxm = text(row, "gysxm");
    r.gysgsm = text(row, "gysgsm");
    r.gydhw = text(row, "gydhw");
    r.tela = text(row, "tela");
    r.telb = text(row, "telb");
    r.fax = text(row, "fax");
    r.mail = text(row, "mail");
    r.web = text(row, "web");
    r.guoj = text(row, "guoj");
    r.szdz = text(row, "szdz");
    r.zdsj = row.value(QStringLiteral("zdsj")).toDate();
    r.ljjy = row.value(QStringLiteral("ljjy")).toDouble();
    r.wfk = row.value(QStringLiteral("wfk")).toDouble();
    r.xyong = text(row, "xyong");
    r.xyed = row.value(QStringLiteral("xyed")).toInt();
    r.cgy = text(row, "cgy");
    r.beiz = text(row, "beiz");
    r.gyszh = text(row, "gyszh");
    return r;
}

SupplierStore::SaveResult SupplierStore::save(const SupplierRecord& edited,
                                              const std::optional<SupplierRecord>& shown) {
    if (shown && edited.gysbn == shown->gysbn) {
        QStringList assignments;
        QVariantMap params;
        for (const EditedColumn& column : editedColumns()) {
            const QVariant value = column.value(edited);
            if (sameValue(value, column.value(*shown)))
                continue;
            const QString name = QString::fromLatin1(column.name);
            assignments << QStringLiteral("%1=:%1").arg(name);
            params.insert(name, value);
        }
        if (assignments.isEmpty())
            return SaveResult::Unchanged;
        params.insert(QStringLiteral("shownkey"), shown->gysbn);
        executeAndCommit(
            QStringLiteral("update gysbiao set %1 where gysbn=:shownkey").arg(assignments.join(',')), params);
        return SaveResult::Updated;
    }
    QStringList names;
    QStringList markers;
    for (const EditedColumn& column : editedColumns()) {
        names << QString::fromLatin1(column.name);
        markers << QStringLiteral(":%1").arg(QString::fromLatin1(column.name));
    }
    names << QStringLiteral("xyed");
    markers << QStringLiteral(":xyed");
    db::Statement insert(
        data_.IBTransaction1,
        QStringLiteral("INSERT INTO gysbiao(%1) VALUES (%2)").arg(names.join(','), markers.join(',')));
    for (const EditedColumn& column : editedColumns())
        insert.setParam(QString::fromLatin1(column.name), column.value(edited));
    insert.setParam(QStringLiteral("xyed"), FirstReceiptCounter);
    insert.execute();
    data_.IBTransaction1.commitRetaining();
    return SaveResult::Inserted;
}

bool SupplierStore::remove(const QString& code) {
    return executeAndCommit(QStringLiteral("delete from gysbiao where gysbn=:code"),
                            {{QStringLiteral("code"), code}});
}

void SupplierStore::openList() {
    db::Dataset& list = data_.gysQuery6;
    list.close();
    list.setSql(QStringLiteral("select * from gysbiao"));
    list.open();
}

void SupplierStore::search(const QString& keyword) {
    QStringList conditions;
    for (const char* column : {"gysbn", "gysxm", "gysgsm", "gydhw", "tela", "telb", "fax", "mail", "web",
                               "guoj", "szdz", "xyong", "cgy", "beiz", "gyszh"})
        conditions << QStringLiteral("%1 containing cast(:k as varchar(255))").arg(QLatin1String(column));
    db::Dataset& list = data_.gysQuery6;
    list.close();
    list.setSql(
        QStringLiteral("select * from gysbiao where %1").arg(conditions.join(QStringLiteral(" or "))));
    list.setParam(QStringLiteral("k"), keyword);
    list.open();
}

void SupplierStore::addPartNumber(const QString& supplierCode, const QString& company,
                                  const QString& number) {
    executeAndCommit(QStringLiteral("INSERT INTO gyslhdzb(gysbh,gysmc,gyslh) VALUES(:hh1,:hh2,:hh3)"),
                     {{QStringLiteral("hh1"), supplierCode},
                      {QStringLiteral("hh2"), company},
                      {QStringLiteral("hh3"), number}});
}

bool SupplierStore::removePartNumber(const QString& supplierCode, const QString& company,
                                     const QString& number) {
    return executeAndCommit(
        QStringLiteral("delete from gyslhdzb where gysbh=:b and gysmc=:m and gyslh=:l"),
        {{QStringLiteral("b"), supplierCode}, {QStringLiteral("m"), company}, {QStringLiteral("l"), number}});
}

QStringList SupplierStore::companies() {
    db::Statement rows(data_.IBTransaction1, QStringLiteral("select gysgsm from gysbiao"));
    rows.execute();
    QStringList names;
    while (rows.next()) {
        const QString name = rows.value(0).toString().trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QStringList SupplierStore::codesOfCompany(const QString& company) {
    db::Statement rows(data_.IBTransaction1, QStringLiteral("select gysbn from gysbiao where gysgsm=:c"));
    rows.setParam(QStringLiteral("c"), company);
    rows.execute();
    QStringList codes;
    while (rows.next())
        codes << rows.value(0).toString().trimmed();
    return codes;
}

QList<SupplierStore::PartNumber> SupplierStore::partNumbersWhere(const QString& condition,
                                                                 const QString& key) {
    db::Statement rows(data_.IBTransaction1,
                       QStringLiteral("select gysbh,gysmc,gyslh from gyslhdzb where %1").arg(condition));
    rows.setParam(QStringLiteral("c"), key);
    rows.execute();
    QList<PartNumber> numbers;
    while (rows.next())
        numbers.append({rows.value(0).toString().trimmed(), rows.value(1).toString().trimmed(),
                        rows.value(2).toString().trimmed()});
    return numbers;
}

QList<SupplierStore::PartNumber> SupplierStore::partNumbersOf(const QString& supplierCode) {
    return partNumbersWhere(QStringLiteral("gysbh=:c"), supplierCode);
}

QList<SupplierStore::PartNumber> SupplierStore::bindingsOfPart(const QString& partCode) {
    return partNumbersWhere(QStringLiteral("wfbh=:c"), partCode);
}

bool SupplierStore::bindPartNumber(const QString& partCode, const QString& number,
                                   const QString& supplierCode) {
    return executeAndCommit(QStringLiteral("update gyslhdzb set wfbh= :hh1 where gyslh=:hh2 and gysbh=:hh3"),
                            {{QStringLiteral("hh1"), partCode},
                             {QStringLiteral("hh2"), number},
                             {QStringLiteral("hh3"), supplierCode}});
}

} // namespace picture

#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "Attachment.h"
#include "Script.h"
#include "Statement.h"
#include "Transaction.h"

// Databases for the copy tool's tests: sources in the older layout the tool was made for
// (products without an id, line tables whose first column the copy replaces by the product's
// id, a picture column TUPIAN, stock records without or with a colour), targets made from the
// schema.
namespace oldlayout {

// Products: no id. Part and process lines: the first column held the old product reference.
// Stock records: no id of their own, colour optional, and the picture column TUPIAN.
inline const char* const kTables = R"(
CREATE TABLE BOMBIAO (cpbh VARCHAR(18) NOT NULL, mingc VARCHAR(18), danj FLOAT, jlsj DATE);
CREATE TABLE PJYYB (id INTEGER, cpbh VARCHAR(18), pjbh VARCHAR(18), pjmc VARCHAR(60), shul INTEGER);
CREATE TABLE GYYYB (id INTEGER, cpbh VARCHAR(18), gymc VARCHAR(24), gongjia FLOAT);
CREATE TABLE LJCKB (pjbh VARCHAR(18), pjpm VARCHAR(32), shul DOUBLE PRECISION, rksj DATE,
                    BLGDD VARCHAR(12), TUPIAN INTEGER);
CREATE TABLE CKRKB (rkdh VARCHAR(20));
commit;
)";

// A connection with its transaction; every write commits (retaining) at once.
class Connection {
public:
    explicit Connection(const db::ConnectionParams& params) : transaction(attachment) {
        attachment.open(params);
    }

    void exec(const QString& sql, const QVariantList& values = {}) {
        db::Statement statement(transaction, sql);
        for (int i = 0; i < values.size(); ++i)
            statement.setParam(i, values[i]);
        statement.execute();
        transaction.commitRetaining();
    }
    void script(const QString& text) {
        db::Script(transaction).run(text);
        transaction.commitRetaining();
    }
    QList<QVariantList> rows(const QString& sql) {
        db::Statement statement(transaction, sql);
        statement.execute();
        QList<QVariantList> rows;
        while (statement.next()) {
            QVariantList row;
            for (int i = 0; i < statement.columnCount(); ++i)
                row << statement.value(i);
            rows << row;
        }
        return rows;
    }
    QVariant one(const QString& sql) {
        const QList<QVariantList> found = rows(sql);
        return found.isEmpty() ? QVariant() : found.first().value(0);
    }
    qint64 count(const QString& table) { return one("select count(*) from " + table).toLongLong(); }

    db::Attachment attachment;
    db::Transaction transaction;
};

inline void createSource(const db::ConnectionParams& params, const QString& ddl = kTables) {
    db::Attachment::createDatabase(params);
    Connection(params).script(ddl);
}

// n stock records of part pjbh; a null part code at row failAt (from 1) breaks the target's
// NOT NULL on it.
inline void addStockRecords(Connection& source, int n, int failAt = 0) {
    db::Statement insert(source.transaction,
                         "insert into LJCKB(pjbh, pjpm, shul) values(:pjbh, :pjpm, :shul)");
    for (int i = 1; i <= n; ++i) {
        insert.setParam(0, i == failAt ? QVariant() : QVariant(QString("P%1").arg(i, 4, 10, QChar('0'))));
        insert.setParam(1, QString("件%1").arg(i));
        insert.setParam(2, double(i));
        insert.execute();
    }
    source.transaction.commitRetaining();
}

} // namespace oldlayout

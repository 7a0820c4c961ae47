#pragma once

// The start of a ratio program over the order office: the offscreen platform, "--ratio" taken off
// the command line (these programs run the ratio alone), and the office's main database open, or
// the program stops.
#include <QApplication>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "../../tests/ordermgr/core/OrdersOffice.h"
#include "BenchRatio.h"
#include "Statement.h"
#include "Transaction.h"

namespace ordersbench {

class Program {
public:
    Program(int& argc, char** argv) : app(offscreen(argc), argv) {
        benchratio::ratioOnly(argc, argv);
        if (!office.openMain())
            qFatal("main database: %s", qPrintable(office.data.lastConnectionError()));
    }

    QApplication app;
    OrdersOffice office;

private:
    static int& offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

// Every row of one statement fetched as the client leaves it, nothing converted; the rows. The
// statement is executed with the parameters it holds and closed again, so it can be run again.
inline long fetchAll(db::Statement& statement) {
    statement.execute();
    long rows = 0;
    while (statement.fetchRaw())
        ++rows;
    statement.close();
    return rows;
}

// The bare side of a ratio: one statement over the office's transaction, fetched and committed.
inline long bareRows(OrderDataModule& data, const QString& sql, const QVariantMap& params = {}) {
    db::Statement statement(data.IBTransaction3, sql);
    statement.setParams(params);
    const long rows = fetchAll(statement);
    data.IBTransaction3.commitRetaining();
    return rows;
}

// The product code of number n as the editor's benchmarks write it: "AB-00042".
inline QString productCode(int n) {
    return QStringLiteral("AB-%1").arg(n, 5, 10, QChar('0'));
}

// The lines of an order for the editor's benchmarks: line i has the code code(i), 2 pieces "Pc" at
// 1.5, the description with %1 the line number, and its place i * 5 + 1. Not committed.
inline void addOrderLines(OrderDataModule& data, const QString& order, int count,
                          const std::function<QString(int)>& code,
                          const QString& description = QStringLiteral("描述 %1")) {
    db::Statement line(data.IBTransaction3,
                       "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpdj, cpxj, cpms, KUOZHAN6) "
                       "values(:o, :c, 'GP', 2, 'Pc', 1.5, 3, :m, :k)");
    for (int i = 0; i < count; ++i) {
        line.setParam("o", order);
        line.setParam("c", code(i));
        line.setParam("m", description.arg(i));
        line.setParam("k", i * 5 + 1);
        line.execute();
    }
}

// The header of that order: customer C1, salesman li, made and due today. Not committed.
inline void addOrderHeader(OrderDataModule& data, const QString& order) {
    db::Statement header(data.IBTransaction3,
                         "insert into ordertable(odid, cstid, odywy, odzdrq, odjhrq, odzk, oddj, odbdjy) "
                         "values(:o, 'C1', 'li', current_date, current_date, 100, 0, '0')");
    header.setParam("o", order);
    header.execute();
}

} // namespace ordersbench

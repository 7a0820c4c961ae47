#pragma once

// The start of a ratio program over the order office: the offscreen platform, "--ratio" taken off
// the command line (these programs run the ratio alone), and the office's main database open, or
// the program stops.
#include <QApplication>
#include <QString>
#include <QVariantMap>

#include "../../tests/ordermgr/orders/OrdersOffice.h"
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

} // namespace ordersbench

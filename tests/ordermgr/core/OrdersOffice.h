#pragma once

#include <QVariantMap>

#include "InfIni.h"
#include "Statement.h"
#include "TestOffice.h"
#include "ordermgr/core/OrderDataModule.h"

using namespace ordermgr;

// Writes the order program's [DBserver] entries: the main and the picture database with the
// given login.
inline bool writeOrdersInfIni(const QString& path, const QString& mainAddress, const QString& pictureAddress,
                              const QString& user = "SYSDBA", const QString& password = "masterkey") {
    return InfIni::write(
        path, InfIni::connectionValues(mainAddress, user, password, pictureAddress, user, password));
}

// A test office whose data module has the main database open.
struct OrdersOffice {
    TestOffice office;
    OrderDataModule data;

    OrdersOffice() {
        writeOrdersInfIni(office.path("inf.ini"), office.path("main.fdb"), office.path("picture.fdb"));
        data.SetExeFolder(office.home());
    }

    bool openMain() { return data.OpenDatabases(3) == 1; }

    // Runs a statement of the test's own on the data module's transaction and commits it.
    void exec(const QString& sql, const QVariantMap& params = {}) {
        db::Statement statement(data.IBTransaction3, sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            statement.setParam(it.key(), it.value());
        statement.execute();
        data.IBTransaction3.commitRetaining();
    }

    // Sets a settings row of key 'main' as the settings tab or the console leaves it.
    void setRow(int number, const QString& text, const QString& flag) {
        exec("update rcinfo set rctext = :t, rcflag = :f where rckey = 'main' and rcinteger = :n",
             {{"t", text}, {"f", flag}, {"n", number}});
    }

    QVariant value(const QString& sql, const QVariantMap& params = {}) {
        db::Statement statement(data.IBTransaction3, sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            statement.setParam(it.key(), it.value());
        statement.execute();
        return statement.next() ? statement.value(0) : QVariant();
    }
};

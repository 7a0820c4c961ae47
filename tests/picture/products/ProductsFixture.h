/*
 * Sets up each products test with a catalogue data module connected to a fresh test office's main
 * and picture databases, then offers short ways to run SQL and to seed products, parts, stock and
 * BOM lines without going through the page. exec, value and count run on the main transaction,
 * execPicture on the picture one, and every seeding helper is built on exec and count, so the page
 * reads the seeded rows through the same module. SetUp must run before any helper, because every
 * helper goes through the connected transactions.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QVariantMap>

#include "TestOffice.h"
#include "TestSql.h"
#include "picture/core/CatalogueDataModule.h"

using namespace picture;

// A data module over a fresh test office, with helpers that write and read rows directly.
class ProductsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        data.connectMain(office.mainParams());
        data.connectPicture(office.pictureParams());
    }

    void exec(const QString& sql, const QVariantMap& params = {}) {
        testsql::exec(data.IBTransaction1, sql, params);
    }
    void execPicture(const QString& sql, const QVariantMap& params = {}) {
        testsql::exec(data.IBTransaction2, sql, params);
    }
    QVariant value(const QString& sql, const QVariantMap& params = {}) {
        return testsql::value(data.IBTransaction1, sql, params);
    }
    // Reads the first column as an int, so a NULL result, as from max() over an empty table, gives
    // 0.
    int count(const QString& sql, const QVariantMap& params = {}) { return value(sql, params).toInt(); }

    // The defaults make the creator "boss", the user the page tests log in as, and the lock state
    // open, so the product is editable unless a test passes another creator or lock. The stored
    // name is "名" plus the code, which tests check to see that nothing was written over it.
    int addProduct(const QString& code, const QString& creator = "boss", const QString& lock = "开放") {
        // The id is taken before the insert so it can be returned and used as the product key of
        // the line rows.
        const int id = testsql::nextId(data.IBTransaction1);
        exec("insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,duse,qise,xiaoguo) "
             "values(:id,:code,:name,:lock,:jlz,:day,'金色','无漆','默认效果')",
             {{"id", id},
              {"code", code},
              {"name", "名" + code},
              {"lock", lock},
              {"jlz", creator},
              {"day", QDate::currentDate()}});
        return id;
    }
    void addPart(const QString& code, double standardCost, int defaultLoss = 5, int conversion = 1) {
        exec("insert into ljxinxib(ljbh,ljmc,bll,bzcb,hsl,hsdw,yans,bzu) "
             "values(:p,:n,:bll,:bzcb,:hsl,'个','红','备注')",
             {{"p", code},
              {"n", "件" + code},
              {"bll", defaultLoss},
              {"bzcb", standardCost},
              {"hsl", conversion}});
    }
    // The total is stored as unitPrice times quantity, so a price of 3.0 with the default 10
    // pieces stores 30.
    void addStock(const QString& part, double unitPrice, const QDate& received, double quantity = 10) {
        exec("insert into ljckb(pjbh,danj,shul,zong,rksj,ztai) values(:p,:d,:q,:z,:r,'在库')",
             {{"p", part}, {"d", unitPrice}, {"q", quantity}, {"z", unitPrice * quantity}, {"r", received}});
    }
    // A part line written directly, so that tests choose every value; returns its key.
    int addPartLineRow(int productId, const QString& code, const QString& part, int quantity, int loss,
                       double unitPrice, int mask = 2147483647) {
        // cben is worked out here as quantity × (1 + loss/100) × price, so 2 pieces at 0% loss and
        // 1.5 store 3.0, and 2 at 5% store 3.15. The default mask 2147483647 has every bit of a
        // positive 32-bit int set.
        exec("insert into pjyyb(id,cpbh,pjbh,shul,shaol,danjia,cben,cel,maskcode) "
             "values(:id,:c,:p,:q,:l,:d,:cb,'固定价格',:m)",
             {{"id", productId},
              {"c", code},
              {"p", part},
              {"q", quantity},
              {"l", loss},
              {"d", unitPrice},
              {"cb", quantity * (1 + loss / 100.0) * unitPrice},
              {"m", mask}});
        // Reads the new row's key back as the largest lineid in the table.
        return count("select max(lineid) from pjyyb");
    }
    int addProcessLineRow(int productId, const QString& code, const QString& name, double price,
                          int mask = 2147483647) {
        exec("insert into gyyyb(id,cpbh,gymc,gxsj,gongjia,maskcode) values(:id,:c,:n,1,:g,:m)",
             {{"id", productId}, {"c", code}, {"n", name}, {"g", price}, {"m", mask}});
        return count("select max(lineid) from gyyyb");
    }

    // office is declared before data, so it is built before the module that connects to it and
    // destroyed after it.
    TestOffice office;
    CatalogueDataModule data;
};

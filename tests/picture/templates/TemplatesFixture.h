#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QVariantMap>

#include "Responder.h"
#include "TestOffice.h"
#include "app/Tdata2.h"

using namespace picture;

// A data module over a fresh test office, with helpers that write and read rows directly, and a
// responder that fails the test on any box it was not told of.
class TemplatesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        data.connectMain(office.mainParams());
        data.connectPicture(office.pictureParams());
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    }

    void exec(const QString& sql, const QVariantMap& params = {}) { data.Sv_run_sql(sql, params); }
    QVariant value(const QString& sql, const QVariantMap& params = {}) {
        data.IBSQL2.close();
        data.IBSQL2.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            data.IBSQL2.setParam(it.key(), it.value());
        data.IBSQL2.execute();
        const QVariant v = data.IBSQL2.next() ? data.IBSQL2.value(0) : QVariant();
        data.IBSQL2.close();
        return v;
    }
    int count(const QString& sql, const QVariantMap& params = {}) { return value(sql, params).toInt(); }
    // Rows of a query, each row's columns joined by "|".
    QStringList rows(const QString& sql) {
        data.IBSQL2.close();
        data.IBSQL2.setSql(sql);
        data.IBSQL2.execute();
        QStringList all;
        while (data.IBSQL2.next()) {
            QStringList columns;
            for (int c = 0; c < data.IBSQL2.columnCount(); ++c)
                columns << data.IBSQL2.value(c).toString().trimmed();
            all << columns.join('|');
        }
        data.IBSQL2.close();
        return all;
    }

    int addProduct(const QString& code, const QString& productClass = {}, const QString& subclass = {},
                   const QDate& created = QDate::currentDate(), int updated = 0) {
        const int id = data.NextId();
        exec("insert into bombiao(id,cpbh,mingc,jlz,jlsj,dalei,zhilei,zhuanse) "
             "values(:id,:code,:name,'boss',:day,:class,:sub,:updated)",
             {{"id", id},
              {"code", code},
              {"name", "名" + code},
              {"day", created},
              {"class", productClass.isEmpty() ? QVariant() : QVariant(productClass)},
              {"sub", subclass.isEmpty() ? QVariant() : QVariant(subclass)},
              {"updated", updated}});
        return id;
    }

    TestOffice office;
    Tdata2 data;
    ui::Responder responder;
};

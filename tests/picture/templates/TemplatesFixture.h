#pragma once

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <QDate>
#include <QVariantMap>

#include "../products/ProductsFixture.h"
#include "Responder.h"
#include "Statement.h"
#include "TestSql.h"

// The products fixture, with a responder that fails the test on any box it was not told of.
class TemplatesFixture : public ProductsFixture {
protected:
    void SetUp() override {
        ProductsFixture::SetUp();
        // What the pages write to the temporary folder (the flow sheet) is this case's own: cases
        // run side by side and name their products alike.
        QDir().mkpath(office.path("tmp"));
        qputenv("TMPDIR", QFile::encodeName(office.path("tmp")));
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    }

    // Rows of a query, each row's columns joined by "|".
    QStringList rows(const QString& sql) {
        db::Statement query(data.IBTransaction1, sql);
        query.execute();
        QStringList all;
        while (query.next()) {
            QStringList columns;
            for (int c = 0; c < query.columnCount(); ++c)
                columns << query.value(c).toString().trimmed();
            all << columns.join('|');
        }
        return all;
    }

    int addProduct(const QString& code, const QString& productClass = {}, const QString& subclass = {},
                   const QDate& created = QDate::currentDate(), int updated = 0) {
        const int id = testsql::nextId(data.IBTransaction1);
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

    ui::Responder responder;
};

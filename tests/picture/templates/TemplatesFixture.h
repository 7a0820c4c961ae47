#pragma once

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <QDate>
#include <QVariantMap>

#include "../products/ProductsFixture.h"
#include "Responder.h"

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

    ui::Responder responder;
};

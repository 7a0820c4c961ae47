/*
 * Provides a shared fixture for the products page tests. It connects a data module to a fresh test
 * office, attaches the page and its cost and variant commands with full rights for user "boss",
 * and gathers every notice into `notices`. Its helpers insert products, variant rows and part and
 * process lines straight into the tables, and `show` and `selectVariant` drive the page the way a
 * user would. `SetUp` loads the page's settings from the empty table first and sets coefficients
 * and rates afterwards, so the loaded values do not overwrite them.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVariantMap>

#include "CostFormulas.h"
#include "Dataset.h"
#include "Responder.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "BoxPrompts.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/products/CostCommands.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductsPage.h"
#include "picture/products/VariantCommands.h"
#include "picture/settings/SettingsLoader.h"

using namespace picture;

// The products page with its cost and variant routines over a fresh test office, logged in as
// "boss" with the rights the test sets; notices are collected.
class CostsFixture : public ::testing::Test {
protected:
    // `settings` is declared after `data` and `prompts`, so both exist when it is constructed.
    CostsFixture() : settings(data.IBTransaction1, prompts) {}

    void SetUp() override {
        data.connectMain(office.mainParams());
        data.connectPicture(office.pictureParams());
        costformulas::LoadStoredFormulas({});
        // All four rights are granted. The callbacks return `rights` by value at each call, so a
        // test that changes `rights` later is seen.
        rights.bkan = rights.bxie = rights.kkan = rights.kxie = true;
        const auto currentRights = [this] { return rights; };
        page.attach(data, &settings, currentRights, [] { return QStringLiteral("boss"); });
        page.notice = [this](const QString& text) { notices << text; };
        // The cost and variant routines share the page's notice handler, so all their notices land
        // in `notices`.
        costs.notice = page.notice;
        variants.notice = page.notice;
        costs.attach();
        variants.attach();
        // Loaded once from the empty settings table; the tests set the values after it.
        settings.loadForPage(Page::Products);
        // The rates add up to 1.2 × the net cost for the total.
        settings.ClassCoefficients["A"] = 2;
        settings.SubclassCoefficients["B"] = 1.5;
        settings.Rates = {30, 5, 5, 5, 5};
    }
    // Formulas a test stored are dropped, as in `SetUp`.
    void TearDown() override { costformulas::LoadStoredFormulas({}); }

    void exec(const QString& sql, const QVariantMap& params = {}) {
        testsql::exec(data.IBTransaction1, sql, params);
    }
    QVariant value(const QString& sql, const QVariantMap& params = {}) {
        return testsql::value(data.IBTransaction1, sql, params);
    }

    // The product is seeded unlocked ("开放"), recorded by "boss" today, with a default colour. The
    // added value goes to `qtft`.
    int addProduct(const QString& code, double addedValue = 0) {
        const int id = testsql::nextId(data.IBTransaction1);
        exec("insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,duse,qise,xiaoguo,qtft) "
             "values(:id,:code,'名','开放','boss',:day,'金色','无漆','默认效果',:added)",
             {{"id", id}, {"code", code}, {"day", QDate::currentDate()}, {"added", addedValue}});
        return id;
    }
    // A variant row takes the product's id, and its colour is named after the mask, e.g. mask 2
    // gives "色2".
    void addVariantRow(int productId, int mask) {
        exec("insert into bomyanse(id,duse,qise,xiaoguo,maskcode,jlz) "
             "values(:id,:d,'无漆','默认效果',:m,'boss')",
             {{"id", productId}, {"d", QStringLiteral("色%1").arg(mask)}, {"m", mask}});
    }
    // The stored line cost is quantity × (1 + loss ÷ 100) × price, e.g. 4 at loss 10 and price 2
    // gives 4 × 1.1 × 2 = 8.8. The division by 100.0 keeps the loss fractional.
    int addPartLine(int productId, const QString& part, int quantity, int loss, double price,
                    int mask = 2147483647) {
        exec("insert into pjyyb(id,cpbh,pjbh,pjmc,shul,shaol,danjia,cben,cel,maskcode) "
             "values(:id,'',:p,:p,:q,:l,:d,:cb,'固定价格',:m)",
             {{"id", productId},
              {"p", part},
              {"q", quantity},
              {"l", loss},
              {"d", price},
              {"cb", quantity * (1 + loss / 100.0) * price},
              {"m", mask}});
        // The new line is found as the largest `lineid`.
        return value("select max(lineid) from pjyyb").toInt();
    }
    int addProcessLine(int productId, const QString& name, double price, int mask = 2147483647) {
        // The process time is always 1 and the price goes to `gongjia`.
        exec("insert into gyyyb(id,cpbh,gymc,gxsj,gongjia,maskcode) values(:id,'',:n,1,:g,:m)",
             {{"id", productId}, {"n", name}, {"g", price}, {"m", mask}});
        return value("select max(lineid) from gyyyb").toInt();
    }

    // Opens the page and shows the product with the code.
    void show(const QString& code) {
        // An `ASSERT` inside this void helper returns only from `show`, not from the calling test.
        page.ActivateProductsPage();
        ASSERT_TRUE(page.editor().productList().locate("cpbh", code)) << code.toStdString();
        page.showCurrentProduct();
    }
    // Selects the variant list's item as a click does.
    void selectVariant(int index) {
        // The list row is set, then the chosen variant is shown.
        page.findChild<QListWidget*>("ListBox7")->setCurrentRow(index);
        variants.showChosenVariant();
    }

    TestOffice office;
    CatalogueDataModule data;
    userprompts::BoxPrompts prompts;
    SettingsLoader settings;
    picture::UserRights rights;
    ui::Responder responder;
    ProductsPage page;
    // These members are declared after `page`, `data` and `settings`, so they are built from
    // constructed objects.
    CostCommands costs{page, data.IBTransaction1, &settings, [this] { return rights; }};
    VariantCommands variants{page, data.IBTransaction1, costs, [this] { return rights; },
                             [] { return QStringLiteral("boss"); }};
    QStringList notices;
};

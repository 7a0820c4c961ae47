/*
 * Gives materials tests a test office whose main and picture databases the data module connects
 * to, with the parts and suppliers pages attached through one shared context. Both pages get the
 * login name and rights through that context's callbacks. addPart writes a part through
 * MaterialStore and commits it; showPart reopens the list, moves to that part and has the parts
 * page show it. exec, text and count run SQL on the data module for the test's checks.
 */
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "MaterialStore.h"
#include "PartsPage.h"
#include "Recorder.h"
#include "Responder.h"
#include "SuppliersPage.h"
#include "TMDialoge.h"
#include "Tdata2.h"
#include "TestOffice.h"

// A test office with the data module on both databases and the parts and suppliers pages
// attached to it; the user's rights are what the test sets in rights.
class MaterialsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        data.connectMain(office.mainParams());
        data.connectPicture(office.pictureParams());
        MaterialPageContext context;
        context.data = &data;
        context.loginName = [] { return QStringLiteral("张三"); };
        // Captures this, not a copy, so each call returns the fixture's rights as the test has set
        // them by then.
        context.rights = [this] { return rights; };
        parts.attach(context);
        suppliers.attach(context);
        // Clears the dialog's text so that notice() reports only what the test itself caused.
        TMDialoge::instance()->ShowNotice(QString());
    }

    static picture::UserRights allRights() {
        picture::UserRights all;
        all.pjkan = all.partsWrite = all.partsLock = all.partsDelete = true;
        all.cgkan = all.cgxie = all.kxie = true;
        return all;
    }

public:
    QString notice() const { return TMDialoge::instance()->text(); }

    void exec(const QString& sql, const QVariantMap& params = {}) { data.Sv_run_sql(sql, params); }
    QString text(const QString& sql, const QVariantMap& params = {}) {
        return data.get_first_string(sql, params).trimmed();
    }
    int count(const QString& sql, const QVariantMap& params = {}) {
        return data.get_first_integer(sql, params);
    }

protected:
    // A part in the table, shown on the page as the current row of the list.
    void addPart(const QString& code, const QString& colour = QStringLiteral("红"),
                 const QString& lock = "开放") {
        MaterialRecord record;
        record.ljbh = code;
        record.ljmc = QStringLiteral("名称") + code;
        record.leib = QStringLiteral("配件");
        record.kcdw = QStringLiteral("个");
        record.hsdw = QStringLiteral("个");
        record.yans = colour;
        record.bzjj = 2;
        record.bzcb = 2;
        record.zliang = 5;
        record.suxs = lock;
        record.jlrq = QDate::currentDate();
        MaterialStore store(data);
        store.insert(record);
        store.commit();
    }

    void showPart(const QString& code) {
        MaterialStore(data).openList({}, 30);
        // Stops the test if the list lacks the code, and prints the code.
        ASSERT_TRUE(data.ljQuery7.locate("ljbh", code)) << code.toStdString();
        parts.peijianxinxixianshi();
    }

public:
    TestOffice office;
    Tdata2 data;
    ui::Responder responder;
    ui::Recorder recorder;
    picture::UserRights rights = allRights();
    PartsPage parts;
    // Declared after data, so both pages are destroyed before the data module their context points
    // to.
    SuppliersPage suppliers;
};

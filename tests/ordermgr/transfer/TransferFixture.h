/*
 * Test fixture for the transfer tab and its planning dialog. openAs must run first: it builds the
 * main window for a user with the given rights, installs the page, connects it to the bus and
 * shows it. Until then page is null, and the list, row and dialog helpers all reach through it.
 * Each test creates its own catalogue products and orders through office, reads the results back
 * with the query helpers, and drives the lists and dialog by object name. OtherWorkstation opens a
 * second connection to the same database, standing in for another workstation.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "../ModuleRights.h"
#include "../app/MainWindowFixture.h"
#include "Attachment.h"
#include "StringGrid.h"
#include "Transaction.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/UserRights.h"
#include "ordermgr/transfer/TransferDialog.h"
#include "ordermgr/transfer/TransferPage.h"
#include "ordermgr/transfer/TransferStore.h"

// The tab 转单 in the main window over a test office, logged in as a user with the given rights on
// 转单, shown as the active page; catalogue products with their parts and processes, orders with
// their lines and stock are made by each test.
class TransferTest : public MainWindowTest {
protected:
    // Null until openAs runs.
    TransferPage* page = nullptr;

    static inline const QStringList AllRights = UserRights::rightNames();

    void openAs(const QString& user, const QStringList& rights = AllRights) {
        // Resetting both lets a test call openAs again, replacing the previous window and
        // messenger.
        messenger.reset();
        form.reset();
        // The rights text grants only the listed rights, and only on the 转单 module.
        ASSERT_NO_FATAL_FAILURE(logInAndMakeWindow(user, moduleRightsText(QStringLiteral("转单"), rights)));
        page = installTabPage<TransferPage>(*form);
        attachBus();
        page->attachBus(messenger->bus().dispatcher(), *sender);
        showPage(OrderMainWindow::TransferPage);
        messenger->hide();
    }

    void TearDown() override {
        // responder collects message boxes that the test did not announce.
        EXPECT_TRUE(responder.unexpected().isEmpty()) << "a box nobody expected";
        // An open dialog is deleted while the page still exists, before the base teardown destroys
        // the window.
        if (page && page->transferDialog())
            delete page->transferDialog();
        MainWindowTest::TearDown();
    }

    // A catalogue product with its part lines (code, quantity) and processes.
    void addProduct(const QString& code, const QList<std::pair<QString, int>>& parts,
                    const QStringList& processes) {
        // Static across tests, so each product gets a fresh id: 101, 102 and so on.
        static int id = 100;
        ++id;
        for (const auto& [part, quantity] : parts)
            office.exec("insert into pjyyb(id, cpbh, pjbh, pjmc, shul, shaol, danwei, llgxu, msxx) "
                        "values(:id, :cp, :pj, :mc, :n, 3, 'PC', 'ZZ', '')",
                        {{"id", id}, {"cp", code}, {"pj", part}, {"mc", "名" + part}, {"n", quantity}});
        // Processes are numbered 1, 2, 3… in the given order.
        int step = 0;
        for (const QString& process : processes)
            office.exec("insert into gyyyb(id, cpbh, gymc, gyzy, gxsj) values(:id, :cp, :g, :z, :s)",
                        {{"id", id}, {"cp", code}, {"g", process}, {"z", "要求" + process}, {"s", ++step}});
    }

    // An audited order waiting for transfer, with lines (code, reference, quantity).
    void addOrder(const QString& order, const QList<QStringList>& lines, const QString& state = {}) {
        // odshname 'ADT:li' marks the order as audited. An empty state is written as NULL.
        office.exec("insert into ordertable(odid, cstid, odywy, odzdrq, odjhrq, odshname, oddqzt, odddyq) "
                    "values(:id, 'C1', 'li', current_date, current_date, 'ADT:li', :s, '要求' || :id)",
                    {{"id", order}, {"s", state.isEmpty() ? QVariant() : QVariant(state)}});
        // value() yields an empty string for a missing field, so short lists still insert; a
        // non-numeric third field becomes 0. cpsh always starts at 0.
        for (const QStringList& line : lines)
            office.exec("insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpms, cpsh) "
                        "values(:id, :cp, :cp2, :n, 'PC', '说明', 0)",
                        {{"id", order},
                         {"cp", line.value(0)},
                         {"cp2", line.value(1)},
                         {"n", line.value(2).toDouble()}});
    }

    // The caller passes the table and its conditions, as in count("ordertable where odid = :id",
    // {{"id", "A1"}}).
    int count(const QString& sql, const QVariantMap& params = {}) {
        return office.value("select count(*) from " + sql, params).toInt();
    }
    // Reads cpsh of one order line, which addOrder sets to 0.
    int mark(const QString& order, const QString& code) {
        return office
            .value("select cpsh from orderdtltable where id = :id and cpid = :cp",
                   {{"id", order}, {"cp", code}})
            .toInt();
    }
    QString state(const QString& order) {
        return office.value("select oddqzt from ordertable where odid = :id", {{"id", order}}).toString();
    }

    grid::StringGrid* list(const char* name) const { return page->findChild<grid::StringGrid*>(name); }
    // Row 0 is the heading and column 1 holds the order number. Returns -1 when the order is not
    // listed.
    int rowOf(const char* listName, const QString& order) const {
        grid::StringGrid* grid = list(listName);
        for (int row = 1; row < grid->rowCount(); ++row)
            if (grid->cell(1, row) == order)
                return row;
        return -1;
    }

    // Opens the planning form on the order by a double click in its list.
    TransferDialog* openOrder(const QString& order, const char* listName = "StringGrid11") {
        grid::StringGrid* grid = list(listName);
        const int row = rowOf(listName, order);
        EXPECT_GE(row, 1) << order.toStdString();
        // The cell is selected and events are settled before the double click is emitted directly,
        // as a user would select and then double-click. The result is null if no dialog opened.
        grid->setFocus();
        grid->selectCell(1, row);
        settle();
        emit grid->cellDoubleClicked(1, row);
        settle();
        return page->transferDialog();
    }

    TransferDialog* transferDialog() const { return page->transferDialog(); }
    grid::StringGrid* grid3(const char* name) const {
        return transferDialog()->findChild<grid::StringGrid*>(name);
    }
    QAbstractButton* button3(const char* name) const {
        return transferDialog()->findChild<QAbstractButton*>(name);
    }
    void click3(const char* name) {
        QAbstractButton* target = button3(name);
        // A fatal failure leaves only this helper; the test goes on unless the caller checks for
        // it.
        ASSERT_TRUE(target) << name;
        ASSERT_TRUE(target->isEnabled()) << name;
        target->click();
        settle();
    }
};

// A second connection to the office's database: another workstation.
struct OtherWorkstation {
    db::Attachment attachment;
    std::unique_ptr<db::Transaction> transaction;

    explicit OtherWorkstation(OrderDataModule& data) {
        // The same parameters as the office's main database, but a separate attachment, so its
        // transactions are independent of the window's.
        attachment.open(data.IBDatabase3ord.params());
        transaction = std::make_unique<db::Transaction>(attachment);
    }
    void exec(const QString& sql, const QVariantMap& params = {}, bool commit = true) {
        db::Statement statement(*transaction, sql);
        statement.setParams(params);
        statement.execute();
        // With commit false, the change stays in the open transaction until a later exec commits
        // it.
        if (commit)
            transaction->commit();
    }
};

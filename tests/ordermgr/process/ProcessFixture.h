/*
 * Test fixture for the process-step dialog. SetUp builds an office with order O1 and a user, wires
 * the dialog to a bus whose texts are captured, and gives it a parent that records workflow-step
 * messages. open must follow SetUp: it reads the line's lists from the process store and hands
 * them to the dialog before showing it. cell, type and worker then read and edit the dialog's two
 * grids. stored, trimmed and postedSteps read back what it wrote and posted, while
 * OtherWorkstation commits changes from a second connection.
 */
#pragma once

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "../ModuleRights.h"
#include "../core/OrdersOffice.h"
#include "Attachment.h"
#include "Responder.h"
#include "StringGrid.h"
#include "Transaction.h"
#include "WindowMessages.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/bus/BusTransport.h"
#include "ordermgr/core/UserRights.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/process/ProcessStepDialog.h"

// What this copy broadcasts.
struct SentTexts : ordermgr::BusTransport {
    // Every broadcast and addressed send is appended in call order; an addressed send is recorded
    // as the address, a space, then the text.
    QStringList sent;
    bool broadcast(const QString& text) override {
        sent << text;
        // Both overrides return true, so the sender is never told a text failed to go out.
        return true;
    }
    bool send(const QString& address, const QString& text) override {
        sent << address + ' ' + text;
        return true;
    }
};

// Another workstation on the same database.
struct OtherWorkstation {
    db::Attachment attachment;
    std::unique_ptr<db::Transaction> transaction;
    explicit OtherWorkstation(ordermgr::OrderDataModule& data) {
        // A separate attachment opened with the main database's connection parameters, so its
        // statements run on a connection of their own.
        attachment.open(data.IBDatabase3ord.params());
        transaction = std::make_unique<db::Transaction>(attachment);
    }
    void exec(const QString& sql, const QVariantMap& params = {}) {
        db::Statement statement(*transaction, sql);
        statement.setParams(params);
        statement.execute();
        // Each statement is committed at once, so the test's own connection can read the change
        // without the helper having to commit it.
        transaction->commit();
    }
};

// A test office with order O1 (line P1: 100 ordered, 20 taken from stock, reference R1, set S1,
// its tracking row with empty lists), a user with every right on 工序管理, the main window that
// receives the steps and the process window owned by it.
class ProcessTest : public ::testing::Test {
protected:
    OrdersOffice office;
    ui::Responder responder;
    SentTexts transport;
    std::unique_ptr<ordermgr::BusSender> sender;
    std::unique_ptr<QWidget> main;
    std::unique_ptr<ordermgr::ProcessStepDialog> form;
    // Step values received by the main window through WM_WORKFLOW_STEP, in arrival order.
    QList<qintptr> steps;

    void SetUp() override {
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        ASSERT_TRUE(office.openMain());
        QString rights; // every right on the process module and the two stages
        // The rights string repeats one fixed segment per entry of rightNames; with three names
        // the segment appears three times.
        for (int i = 0; i < ordermgr::UserRights::rightNames().size(); ++i)
            rights += QStringLiteral("工序管理;$发货;$结帐;!!");
        ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("wang", "pw", rights));
        ASSERT_TRUE(office.data.CheckLogin("wang", "pw"));
        office.exec("insert into ordertable(odid, cstid, odywy) values('O1', 'C1', 'li')");
        addLine("P1", 100, 20);
        sender = std::make_unique<ordermgr::BusSender>(transport);
        main = std::make_unique<QWidget>();
        // The handler only records the step and answers 0; nothing else reacts to it.
        ui::setMessageHandler(main.get(), ui::WM_WORKFLOW_STEP, [this](qintptr step, const QVariant&) {
            steps << step;
            return 0;
        });
        form = std::make_unique<ordermgr::ProcessStepDialog>(office.data, main.get());
        form->setBus(sender.get());
        form->setProcessNames({"抛光", "电镀", "组装"});
    }

    void addLine(const QString& product, double ordered, double fromStock, const QString& lists = {}) {
        office.exec("insert into orderdtltable(id, cpid, cpid2, cpfzid, cpmc, kuozhan9, cpdw) "
                    "values('O1', :p, 'R1', 'S1', :n, :k, '个')",
                    {{"p", product}, {"n", ordered}, {"k", fromStock}});
        // The line's tracking row: the current list comes from lists, while the completed and
        // skipped lists start empty.
        office.exec("insert into m_gongxu(ddid, cpid, dqgx, wcgx, tg_gongxu) values('O1', :p, :l, '', '')",
                    {{"p", product}, {"l", lists}});
    }

    // A recorded process of P1 that handed over the quantity.
    void addRecord(const QString& process, double handedOver) {
        // Records are keyed by order and product joined with a colon, here always O1:P1.
        office.exec("insert into ddcpgxtable(ddcph, gxm, jsd) values('O1:P1', :g, :n)",
                    {{"g", process}, {"n", handedOver}});
    }

    // Opens the window on a process of a line, as the process tab does.
    void open(const QString& process, const QString& previous = {}, const QString& product = "P1") {
        const std::optional<ordermgr::LineLists> lists =
            ordermgr::ProcessStore(office.data.IBTransaction3, office.data.orderBook()).lists("O1", product);
        // The test stops here if the store finds no tracking lists for the line.
        ASSERT_TRUE(lists);
        form->SetOrderId("O1 ");
        form->SetProductId(product);
        form->SetProcessName(process);
        form->SetPreviousProcess(previous);
        form->SetViewOnly(false);
        form->SetStarted(false);
        form->SetCompletedList(lists->completed);
        form->SetCurrentList(lists->current);
        form->SetSkippedList(lists->skipped);
        form->show();
        // Processes pending events so that the window's show and any work it posts take effect
        // before the test reads it.
        QApplication::processEvents();
    }

    QString cell(int column, int row) const {
        return form->findChild<grid::StringGrid*>("StringGrid1")->cell(column, row);
    }
    void type(int column, int row, const QString& text) {
        form->findChild<grid::StringGrid*>("StringGrid1")->setCell(column, row, text);
        // The signal is emitted after setCell so the dialog reacts as it does to typing; setCell
        // alone would only change the cell.
        emit form->findChild<grid::StringGrid*>("StringGrid1")->editTextChanged(column, row, text);
    }
    void worker(int row, const QString& name, const QString& rate, const QString& q, const QString& d,
                const QString& s) {
        const QStringList values{name, rate, q, d, s};
        for (int c = 0; c < values.size(); ++c) {
            // Values fill columns 1 to 5 in order, starting with the name in column 1, and column
            // 0 is left untouched.
            form->findChild<grid::StringGrid*>("StringGrid2")->setCell(c + 1, row, values.at(c));
            emit form->findChild<grid::StringGrid*>("StringGrid2")->editTextChanged(c + 1, row, values.at(c));
        }
    }

    QVariant stored(const QString& sql, const QVariantMap& params = {}) {
        const QVariant value = office.value(sql, params);
        // Commits after each read so a value read here does not stay inside an open transaction.
        office.data.IBTransaction3.commitRetaining();
        return value;
    }
    QString trimmed(const QString& sql) { return stored(sql).toString().trimmed(); }

    QList<qintptr> postedSteps() {
        // Posted step messages reach the handler only when events are processed, so they are
        // delivered before the list is returned.
        QApplication::processEvents();
        return steps;
    }
};

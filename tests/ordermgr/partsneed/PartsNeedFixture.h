#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <tuple>

#include "../ModuleRights.h"
#include "../app/MainWindowFixture.h"
#include "GbkTextFile.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/partsneed/PartsNeedPage.h"
#include "ordermgr/partsneed/PartsNeedSheet.h"

// The tab 外购件备料 in the main window over a test office, shown as the active page for a user
// who may browse it. The catalogue, orders, plans and stock are made by each test.
class PartsNeedTest : public MainWindowTest {
protected:
    PartsNeedPage* page = nullptr;

    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        QFile::remove(PartsNeedSheet::outputPath());
    }

    void open() {
        ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3)
                        .addUser("buyer", "pw", moduleRightsText(QStringLiteral("外购件备料"), {"浏览"})));
        ASSERT_TRUE(office.data.CheckLogin("buyer", "pw"));
        makeWindow();
        page = installTabPage<PartsNeedPage>(*form);
        form->show();
        form->ActivatePageNumber(OrderMainWindow::PurchasedPartsPage + 1);
        form->RefreshActivePage();
        settle();
    }

    void TearDown() override {
        EXPECT_TRUE(responder.unexpected().isEmpty()) << "a box nobody expected";
        MainWindowTest::TearDown();
    }

    // A catalogue product with its part lines (code, quantity per product, unit).
    void addProduct(const QString& product, const QList<std::tuple<QString, int, QString>>& parts) {
        for (const auto& [part, quantity, unit] : parts)
            office.exec("insert into pjyyb(id, cpbh, pjbh, shul, danwei) values(1, :cp, :pj, :n, :u)",
                        {{"cp", product}, {"pj", part}, {"n", quantity}, {"u", unit}});
    }

    struct Line {
        QString product;
        double ordered = 0;    // CPMC
        QVariant delivered;    // KUOZHAN9
        QString description{}; // CPMS
    };
    void addOrder(const QString& order, const QList<Line>& lines,
                  const QString& state = QStringLiteral("已转单")) {
        office.exec("insert into ordertable(odid, cstid, oddqzt) values(:id, 'C1', :s)",
                    {{"id", order}, {"s", state}});
        int row = 0;
        for (const Line& line : lines)
            office.exec("insert into orderdtltable(id, cpid, cpmc, kuozhan9, cpms, kuozhan6) "
                        "values(:id, :cp, :n, :d, :m, :r)",
                        {{"id", order},
                         {"cp", line.product},
                         {"n", line.ordered},
                         {"d", line.delivered},
                         {"m", line.description},
                         {"r", ++row}});
    }

    // A part planned for an order line at transfer.
    void addPlan(const QString& order, const QString& product, const QString& part, double quantity,
                 const QString& unit) {
        office.exec("insert into ddsspj(ddcph, pjbh, sl, dw) values(:k, :pj, :n, :u)",
                    {{"k", order + ':' + product}, {"pj", part}, {"n", quantity}, {"u", unit}});
    }

    // A stock record of a part in a colour.
    void addStock(const QString& part, const QString& colour, double quantity) {
        office.exec("insert into ljckb(pjbh, blgdd, shul) values(:pj, :c, :n)",
                    {{"pj", part}, {"c", colour}, {"n", quantity}});
    }

    QListWidget* list() const { return page->findChild<QListWidget*>("ListBox4"); }
    template <class T = QAbstractButton> T* control(const char* name) const {
        return page->findChild<T*>(name);
    }
    void click(const char* name) {
        auto* target = control(name);
        ASSERT_TRUE(target && target->isEnabled()) << name;
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }

    // Chooses the orders in the list as a user does, the first by a click, the others with Ctrl.
    void choose(const QStringList& orders) {
        list()->clearSelection();
        bool first = true;
        for (const QString& order : orders) {
            const QList<QListWidgetItem*> items = list()->findItems(order, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << order.toStdString();
            const QRect rect = list()->visualItemRect(items.first());
            QTest::mouseClick(list()->viewport(), Qt::LeftButton,
                              first ? Qt::NoModifier : Qt::ControlModifier, rect.center());
            first = false;
        }
        settle();
    }

    QStringList listed() const {
        QStringList orders;
        for (int row = 0; row < list()->count(); ++row)
            orders << list()->item(row)->text();
        return orders;
    }

    // temp.txt as its lines, read back as GBK.
    static QStringList written() {
        QStringList lines =
            gbktextfile::readLines(PartsNeedSheet::outputPath()).value_or(QStringList{"<missing>"});
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The rows below the heading, a part row's columns joined by one blank.
    static QStringList writtenRows(int orders) {
        QStringList rows = written().mid(2 + orders);
        for (QString& row : rows)
            if (!row.startsWith("--"))
                row = row.simplified();
        return rows;
    }
};

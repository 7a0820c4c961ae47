#include "LayoutWalk.h"
#include "JourneyFixture.h"
#include "QtTranslations.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTableView>

#include "StringGrid.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/process/ProcessStepDialog.h"
#include "ordermgr/process/SettleAndShipDialog.h"
#include "ordermgr/search/FindDialog.h"

namespace {

// Latin words the order program's windows show on purpose: codes, units, file kinds, key names
// and the names of products and makers.
const QStringList OrderLatin = {"BOM", "SQL", "Excel", "ID", "PDF", "jpg", "png", "PC", "PCS", "cm", "mm",
                                "kg", "Omrane", "Zorvex", "RMB", "Ctrl", "Shift", "Alt", "Del", "Enter",
                                "Esc", "Tab", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
                                "F11", "F12", "IP", "QQ", "OK", "html", "xls", "xlsx", "txt", "csv", "V",
                                // a user and a messenger by their names
                                "admin", "MSN"};

// Entries that end the session or the program under the walk.
const QStringList LeftOut = {"N8", "N2"};

class OrderLayoutWalk : public OrderJourneyTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui::installChineseTranslations())
            << "Qt's Chinese translations are not installed (Debian package qt6-translations-l10n, "
               "scripts/deps.sh) in "
            << ui::qtTranslationsFolder().toStdString();
        // The login window, checked while it waits for the user (before the fixture answers it).
        whenModal([this](QWidget* window) { loginFindings = check(window); });
        OrderJourneyTest::SetUp();
    }

    QList<QAction*> entries() const {
        QList<QAction*> found;
        QSet<QMenu*> seen;
        auto walk = [&](const QList<QAction*>& actions) { layoutwalk::collectEntries(actions, found, seen); };
        walk(form->menuBar()->actions());
        return found;
    }

    // An order W1 whose line has a product code of the longest kind (15 characters) in
    // production, as the process journey has it, and a process of the longest name (9 characters).
    void orderInProduction() {
        OrderDataModule& data = form->data();
        testsql::exec(
            data.IBTransaction3,
            "insert into ordertable(odid, cstid, odywy, oddqzt) values('W1', 'C1', 'admin', '已转单')");
        testsql::exec(
            data.IBTransaction3,
            "insert into orderdtltable(id, cpid, cpmc, kuozhan9, cpdw) values('W1', :p, 50, 10, 'PC')",
            {{"p", LongCode}});
        testsql::exec(data.IBTransaction3, "insert into m_gongxu(ddid, cpid) values('W1', :p)",
                      {{"p", LongCode}});
        testsql::exec(data.IBTransaction3, "insert into gxsdtable(gxm) values(:g)", {{"g", LongProcess}});
        data.IBTransaction3.commitRetaining();
    }

    static inline const QString LongCode = QStringLiteral("AB1234567890123");
    static inline const QString LongProcess = QStringLiteral("电镀前处理抛光工序");
    // Codes show whole in the columns of product and order numbers (the process window's column of
    // captions among them) and in the rights grid's module column.
    layoutwalk::Check check =
        layoutwalk::Check(OrderLatin).withCodeColumns({"产品编号", "订单编号", "模块\\权限"});
    QStringList loginFindings;
};

// The login window, every page at the small screen's size, every window a menu entry or a page's
// button opens, the process and shipping windows of an order and the order editor docked beside
// the order list.
TEST_F(OrderLayoutWalk, EveryPageAndWindowFitsTheSmallScreenInChinese) {
    QStringList findings = loginFindings;
    orderInProduction();
    form->setGeometry(QRect(QPoint(0, 0), layoutwalk::SmallScreen));
    settle();
    ui::Responder anything;
    anything.onMessage(QString(), ui::Button::No)
        .onInputCancelled(QString())
        .onFile(QString(), QString())
        .onFiles(QString(), {})
        .onFont(QString(), std::nullopt)
        .onColour(QString(), std::nullopt);
    int pages = 0;
    for (int i = 0; i < form->pageControl()->count(); ++i) {
        if (!form->pageControl()->isTabVisible(i) || !form->pageControl()->isTabEnabled(i))
            continue;
        clickTab(i);
        QTest::qWait(50);
        ++pages;
        findings << check(form);
    }
    EXPECT_GE(pages, 5);

    // The process tab listing the order's line under the longest process name.
    clickTab(form->pageControl()->indexOf(form->pageSheet(PageHost::ProcessPage)));
    auto* processes = form->pageSheet(PageHost::ProcessPage)->findChild<QComboBox*>("ComboBox1");
    ASSERT_TRUE(processes);
    processes->setFocus();
    for (int i = 0; i < processes->count() && processes->currentText() != LongProcess; ++i)
        QTest::keyClick(processes, Qt::Key_Down);
    settle();
    auto* processLines = form->pageSheet(PageHost::ProcessPage)->findChild<QTableView*>("StringGrid5");
    ASSERT_TRUE(processLines);
    bool listed = false;
    for (int row = 0; row < processLines->model()->rowCount(); ++row)
        for (int column = 0; column < processLines->model()->columnCount(); ++column)
            listed = listed || processLines->model()->index(row, column).data().toString() == LongCode;
    EXPECT_TRUE(listed) << "the line is listed";
    findings << check(form);

    // The order editor docked beside the order list.
    clickTab(form->pageControl()->indexOf(form->pageSheet(PageHost::OrderEntryPage)));
    clickOrder("W1");
    if (auto* dock = form->pageSheet(PageHost::OrderEntryPage)->findChild<QCheckBox*>("CheckBox12")) {
        QTest::mouseClick(dock, Qt::LeftButton, {}, QPoint(8, dock->height() / 2));
        settle();
        QTest::qWait(50);
        findings << check(form);
        // The header's last column, 本单总额 among its values, stays in view beside the editor.
        auto* header = form->pageSheet(PageHost::OrderEntryPage)->findChild<QTableView*>("StringGrid2");
        ASSERT_TRUE(header);
        const int last = header->model()->columnCount() - 1;
        EXPECT_LE(header->columnViewportPosition(last) + header->columnWidth(last),
                  header->viewport()->width());
        EXPECT_GE(header->columnWidth(last), 100);
    } else {
        ADD_FAILURE() << "no CheckBox12";
    }

    // The process window of a step and its shipping window.
    ProcessStepDialog& process = form->processWindow();
    process.SetOrderId("W1");
    process.SetProductId(LongCode);
    process.SetProcessName("$发货");
    process.SetPreviousProcess("电镀");
    process.SetCompletedList("电镀;");
    whenModal([&](QWidget*) {
        findings << check(&process);
        whenModal([&](QWidget* shipping) {
            findings << check(shipping);
            qobject_cast<QDialog*>(shipping)->reject();
        });
        QTest::mouseClick(process.findChild<QAbstractButton*>("Button6"), Qt::LeftButton);
        process.reject();
    });
    process.exec();
    settle();

    layoutwalk::WindowWatcher watcher(check);
    watcher.leaveAlone(form);
    for (QAction* entry : entries()) {
        if (LeftOut.contains(entry->objectName()))
            continue;
        for (QMenu* menu : form->findChildren<QMenu*>())
            emit menu->aboutToShow();
        if (!entry->isEnabled() || !entry->isVisible())
            continue;
        QApplication::setActiveWindow(form);
        // The lock screen lets go only with the password.
        if (entry->objectName() == QLatin1String("N16"))
            whenModal([&](QWidget* window) {
                findings << check(window);
                window->findChild<QLineEdit*>("Edit1")->setText(login.password);
                QTest::mouseClick(window->findChild<QAbstractButton*>("Button1"), Qt::LeftButton);
            });
        entry->trigger();
        settle();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != form && window->isVisible())
                window->close();
    }

    // The windows the pages' own buttons open, with order W1 chosen where a page lists orders.
    const std::pair<QWidget*, const char*> pageButtons[] = {
        {form->pageSheet(PageHost::CustomersPage), "BitBtn1"},
        {form->pageSheet(PageHost::OrderEntryPage), "BitBtn2"},
        {form->pageSheet(PageHost::OrderEntryPage), "Button45"},
        {form->pageSheet(PageHost::OrderEntryPage), "Button48"},
        {form->pageSheet(PageHost::TransferPage), "Button46"},
        {form->pageSheet(PageHost::TransferPage), "Button55"},
        {form->pageSheet(PageHost::TransferPage), "Button57"},
        {form->pageSheet(PageHost::ProcessPage), "Button21"},
        {form->pageSheet(PageHost::ProcessPage), "Button19"},
        {form->pageSheet(PageHost::OrderStatusPage), "Button25"},
        {form->pageSheet(PageHost::OrderStatusPage), "Button29"}};
    const int seenByMenus = watcher.seen().size();
    for (const auto& [page, name] : pageButtons) {
        clickTab(form->pageControl()->indexOf(page));
        auto* button = page->findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (!button) {
            ADD_FAILURE() << "no button " << name;
            continue;
        }
        if (!button->isVisible() || !button->isEnabled())
            continue;
        QApplication::setActiveWindow(form);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != form && window->isVisible())
                window->close();
    }
    EXPECT_GE(watcher.seen().size(), seenByMenus + 4) << watcher.seen().join('\n').toStdString();

    // The search window with its red hint for dates shown.
    FindDialog& search = FindDialog::of(*form);
    watcher.leaveAlone(&search);
    clickTab(form->pageControl()->indexOf(form->pageSheet(PageHost::OrderEntryPage)));
    clickButton(form->pageSheet(PageHost::OrderEntryPage), "BitBtn2");
    if (search.isVisible()) {
        search.findChild<QCheckBox*>("CheckBox2")->click();
        search.findChild<QLineEdit*>("Edit1")->setText("2026-1-5");
        settle();
        EXPECT_TRUE(search.findChild<QLabel*>("Label4")->isVisible());
        findings << check(&search);
        search.close();
    } else {
        ADD_FAILURE() << "no search window";
    }
    findings << watcher.findings();
    EXPECT_GE(watcher.seen().size(), 3) << watcher.seen().join('\n').toStdString();
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
}

} // namespace

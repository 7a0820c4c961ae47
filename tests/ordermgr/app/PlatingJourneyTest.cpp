/*
 * Checks that the two document windows of the transfer tab write their rows and headers for an
 * order inserted straight into the test database. The fixture subclass adds typing into a named
 * edit or editable combo box and clicking the first transferred order. The test drives each
 * window's load, save, audit and print buttons, then checks diandub, DIANDUH and the document the
 * recorder saw opened. The production list is opened after the delivery note and relies on the
 * order still being chosen on the tab.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include "StringGrid.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/plating/PlatingDocumentWindow.h"
#include "ordermgr/transfer/TransferPage.h"

namespace {

class PlatingJourneyTest : public OrderJourneyTest {
protected:
    void typeInto(QWidget* parent, const char* name, const QString& text) {
        QLineEdit* edit = parent->findChild<QLineEdit*>(name);
        // An editable combo box with that name takes precedence: the keys go to its line edit.
        if (auto* combo = parent->findChild<QComboBox*>(name))
            edit = combo->lineEdit();
        ASSERT_TRUE(edit) << name;
        edit->setFocus();
        QTest::keyClicks(edit, text);
        // Lets queued work triggered by the typing finish before the next step reads the window.
        settle();
    }
    // Clicks the order in the list of transferred orders.
    void chooseTransferred(const QString& order) {
        auto* transferred =
            form->pageSheet(PageHost::TransferPage)->findChild<grid::StringGrid*>("StringGrid12");
        ASSERT_TRUE(transferred);
        // The order must be the first row of the list, since only that cell is clicked.
        ASSERT_EQ(transferred->cell(1, 1), order);
        const QRect cell = transferred->visualRect(transferred->cellModel()->indexOf(1, 1));
        QTest::mouseClick(transferred->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
    }
};

// The administrator opens the tab 转单, chooses a transferred order and clicks "电镀送货单": the
// delivery note takes the order's lines with "载入", is saved, audited and printed to dd.htm.
// "生产总单" opens the production master list of the same order, saved beside the delivery note.
TEST_F(PlatingJourneyTest, DeliveryNoteAndProductionListOfATransferredOrder) {
    OrderDataModule& data = form->data();
    testsql::exec(
        data.IBTransaction3,
        "insert into ordertable(odid, cstid, odywy, odzdrq, odjhrq, odshname, oddqzt) values('J1', 'C1', "
        "'admin', current_date, current_date, 'ADT:admin', '已转单')");
    testsql::exec(
        data.IBTransaction3,
        "insert into orderdtltable(id, cpid, cpmc, cpdw, kuozhan6) values('J1', 'AB1', 10, 'PC', 1)");
    testsql::exec(
        data.IBTransaction3,
        "insert into orderdtltable(id, cpid, cpmc, cpdw, kuozhan6) values('J1', 'AB2', 4, 'PC', 2)");
    // Commits but keeps the transaction open, so the windows see the rows while the fixture can go
    // on using it.
    data.IBTransaction3.commitRetaining();

    clickTab(OrderMainWindow::TransferPage);
    chooseTransferred("J1");
    clickButton(form->pageSheet(PageHost::TransferPage), "Button55");
    // The window is reached through the tab page that owns it, not searched among top-level
    // widgets.
    PlatingDocumentWindow* note = tabPageOf<TransferPage>(*form)->platingWindow();
    ASSERT_TRUE(note && note->isVisible());
    typeInto(note, "Edit3", "J1");
    clickButton(note, "Button9");
    // After loading, row 0 of the grid holds the column titles.
    EXPECT_EQ(note->findChild<grid::StringGrid*>("StringGrid1")->cell(2, 0), "配件编号");
    typeInto(note, "ComboBox2", "HM");
    clickButton(note, "button1");
    clickButton(note, "Button6");
    clickButton(note, "Button2");

    // Delivery-note rows carry danjuleixing 0, one per order line.
    EXPECT_EQ(stored("select count(*) from diandub where id = 'J1' and danjuleixing = 0").toInt(), 2);
    // The second line is expected to get the order id with 2 appended.
    EXPECT_EQ(stored("select liuchengdan from diandub where id = 'J1' and xh = 2").toString(), "J12");
    // Concatenates the plant typed into ComboBox2 with the audit flag set by Button6.
    EXPECT_EQ(stored("select dianduchang || shifoushenhe from DIANDUH where id = 'J1'").toString(), "HM是");
    ASSERT_EQ(recorder.documents().size(), 1);
    // Printing writes dd.htm into the office folder and hands it over to be opened.
    EXPECT_EQ(recorder.documents().first().toLocalFile(), home() + "dd.htm");
    EXPECT_TRUE(QFile::exists(home() + "dd.htm"));

    clickButton(form->pageSheet(PageHost::TransferPage), "Button57");
    PlatingDocumentWindow* list = tabPageOf<TransferPage>(*form)->productionListWindow();
    ASSERT_TRUE(list && list->isVisible());
    typeInto(list, "Edit3", "J1");
    clickButton(list, "Button9");
    clickButton(list, "button1");
    // The production list stores the same two lines with danjuleixing 1.
    EXPECT_EQ(stored("select count(*) from diandub where id = 'J1' and danjuleixing = 1").toInt(), 2);
    // Each document adds its own header, so the order now has two.
    EXPECT_EQ(stored("select count(*) from DIANDUH where id = 'J1'").toInt(), 2);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace

#pragma once

#include <QAbstractButton>
#include <QApplication>

#include "CellTyping.h"
#include "JourneyFixture.h"
#include "StringGrid.h"

// A record tab of the main window (客户管理, 订单录入) as a journey works it: its sheet, its form
// grid, clicks on its buttons and typing into the grid's cells.
class RecordTabJourneyTest : public OrderJourneyTest {
protected:
    RecordTabJourneyTest(int page, const char* gridName) : page_(page), gridName_(gridName) {}

    QWidget* sheet() const { return form->pageSheet(page_); }
    grid::StringGrid* cells() const { return sheet()->findChild<grid::StringGrid*>(gridName_); }

    void click(const char* name) {
        auto* button = sheet()->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // The main window in front again, as a click on it does (the messenger takes the front when
    // it shows).
    void activate() {
        QApplication::setActiveWindow(form);
        form->activateWindow();
        settle();
    }

    void type(int column, int row, const QString& text) {
        activate();
        typeIntoCell(cells(), column, row, text);
    }

private:
    int page_;
    const char* gridName_;
};

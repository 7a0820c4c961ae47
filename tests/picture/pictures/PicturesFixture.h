/*
 * Builds on ProgramFixture for the picture tests. SetUp stops the form's Timer1, grants every
 * right from allRights, finds the PictureMenu, and shows and activates the main window at 1200 ×
 * 800 before letting events settle. The helpers write rows straight into the databases: products,
 * parts, and pictures in tupianb. They then bring the products or parts page into view on a chosen
 * record. Small finders fetch labels, line edits and actions by object name. A test adds its
 * record first and calls showProduct or showPart afterwards, because both assert that the record
 * can be located.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "../app/ProgramFixture.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "ImageBytes.h"
#include "TestSql.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/app/PictureMenu.h"
#include "picture/common/ShownPicture.h"
#include "picture/core/PageTable.h"
#include "picture/materials/MaterialRecord.h"
#include "picture/materials/MaterialStore.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductsPage.h"

using namespace picture;

// A test office with the program assembled by its own start-up on it and its main window shown,
// so that the pictures have their places on the screen. The user's rights are set in rights.
class PicturesFixture : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // A failed base SetUp leaves form unusable, so returning here keeps the fixture from
        // touching it; gtest then skips the test body because of the fatal failure.
        if (HasFatalFailure())
            return;
        // Requires the form to hold a QTimer named Timer1; stopping it keeps its ticks from firing
        // while tests drive the window.
        form->findChild<QTimer*>("Timer1")->stop();
        // Each test starts with all the rights below granted; a test withdraws one by clearing its
        // flag on rights.
        rights = allRights();
        menu = form->findChild<PictureMenu*>();
        ASSERT_TRUE(menu);
        form->resize(1200, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
        settle();
    }

    // Only the flags named here are set; any other member of UserRights keeps whatever it holds
    // when default-constructed.
    static picture::UserRights allRights() {
        picture::UserRights all;
        all.bkan = all.bxie = all.kkan = all.zkan = true;
        all.pjkan = all.partsWrite = all.partsLock = all.partsDelete = true;
        all.ProductEditable = true;
        return all;
    }

    // Two passes: events that handlers post while the first pass runs, such as those queued by
    // show or a page change, are delivered by the second.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // A JPEG of the size, in one colour.
    static QByteArray jpeg(QSize size, QColor colour = Qt::white) {
        return imageBytes(size, colour, "JPEG", 95);
    }
    // Opens the picture database first because these statements run on IBTransaction2;
    // commitRetaining makes the row visible to later reads while keeping the transaction open.
    void storePicture(const QString& code, const QByteArray& bytes) {
        data.openPictureDatabase();
        db::Statement insert(data.IBTransaction2, "insert into tupianb(bianh,tupian) values(:c,:p)");
        insert.setParams({{"c", code}, {"p", bytes}});
        insert.execute();
        data.IBTransaction2.commitRetaining();
    }
    QByteArray storedPicture(const QString& code) {
        data.openPictureDatabase();
        db::Statement row(data.IBTransaction2, "select tupian from tupianb where bianh=:c");
        row.setParam("c", code);
        row.execute();
        // A code with no row yields an empty QByteArray, so a missing picture and stored empty
        // bytes read the same; the cursor is closed before the commit.
        const QByteArray bytes = row.next() ? row.value(0).toByteArray() : QByteArray();
        row.close();
        data.IBTransaction2.commitRetaining();
        return bytes;
    }

    // The row takes its id from testsql::nextId and lock goes into lbie; every other column is
    // fixed, and the name is 名 followed by the code.
    void addProduct(const QString& code, const QString& lock = QStringLiteral("开放")) {
        testsql::exec(data.IBTransaction1,
                      "insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,duse,qise,xiaoguo) "
                      "values(:id,:code,:name,:lock,'张三',current_date,'金色','无漆','默认效果')",
                      {{"id", testsql::nextId(data.IBTransaction1)},
                       {"code", code},
                       {"name", "名" + code},
                       {"lock", lock}});
    }
    // The products page in view with the product shown.
    void showProduct(const QString& code) {
        form->pageControl()->setCurrentWidget(form->productsPage());
        // WorkArea is set by hand to match the page just made current, before that page is
        // activated.
        form->WorkArea = workAreaOf(Page::Products);
        settle();
        form->productsPage()->ActivateProductsPage();
        // An ASSERT in a helper returns only from the helper; a caller that must stop when the
        // product is missing has to check HasFatalFailure itself.
        ASSERT_TRUE(form->productsPage()->editor().productList().locate("cpbh", code)) << code.toStdString();
        form->productsPage()->showCurrentProduct();
        settle();
    }

    void addPart(const QString& code, double standardCost, const QString& lock = QStringLiteral("开放")) {
        MaterialRecord record;
        record.ljbh = code;
        record.ljmc = QStringLiteral("名称") + code;
        record.leib = QStringLiteral("配件");
        record.kcdw = QStringLiteral("个");
        record.hsdw = QStringLiteral("个");
        record.yans = QStringLiteral("红");
        record.bzjj = 1;
        record.bzcb = standardCost;
        record.suxs = lock;
        record.jlrq = QDate::currentDate();
        MaterialStore(data.IBTransaction1).insert(record);
    }
    // The parts page in view with the whole list open and the part shown.
    void showPart(const QString& code) {
        form->pageControl()->setCurrentWidget(form->partsPage());
        form->WorkArea = workAreaOf(Page::Parts);
        settle();
        // The whole list is opened so that locate can reach any part, not only those in whatever
        // list the page had open.
        MaterialStore::openAll(parts().partsList());
        ASSERT_TRUE(parts().partsList().locate("ljbh", code)) << code.toStdString();
        parts().showCurrentPart();
        settle();
    }

    // Finders by object name; each returns null when the form has no such child.
    PartsPage& parts() { return *form->partsPage(); }
    QLabel* image(const char* name) { return form->findChild<QLabel*>(QLatin1String(name)); }
    QLineEdit* edit(const char* name) { return form->findChild<QLineEdit*>(QLatin1String(name)); }
    QAction* entry(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
    // Empty when no notice has been recorded.
    QString lastNotice() const { return notices.isEmpty() ? QString() : notices.last(); }

public:
    // Set in SetUp, which asserts that it was found.
    PictureMenu* menu = nullptr;
};

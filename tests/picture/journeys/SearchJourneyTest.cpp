#include "JourneyFixture.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

#include "CostFormulas.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "picture/app/FieldHandlers.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductsPage.h"
#include "picture/search/SearchWindow.h"
#include "picture/suppliers/SuppliersPage.h"

namespace {

class SearchJourney : public JourneyTest {
protected:
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        execute("insert into bombiao(id,cpbh,mingc,zhuanse) values(1,'AG-00123','耳环',0)");
        execute("insert into bombiao(id,cpbh,mingc,zhuanse) values(2,'AG-00124','耳钉',0)");
        execute("insert into bombiao(id,cpbh,mingc,zhuanse) values(3,'BX-00001','手链',0)");
        // A part and a process for the new part and process lines of the field handlers.
        execute("insert into ljxinxib(ljbh,ljmc,leib,zlei,kcdw,hsl,bzjj,bzcb,suxs) "
                "values('P1','扣','AB','CD','个',1,2.5,2.5,'开放')");
        execute("insert into fuzuxinxi(name,text) values('gylc','电镀')");
    }
    QString focused() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    QString status() const { return form->productsPage()->findChild<QLabel*>("StatusText")->text(); }

    QString shownCode() const { return form->findChild<QLineEdit*>("Edit69")->text().trimmed(); }
    int listedProducts() const {
        auto* list = form->findChild<grid::DataGrid*>("DBGridEh10");
        return list && list->dataset() ? list->dataset()->rowCount() : -1;
    }

    // Opens the search window by the step and, once it waits for its user, types the text into
    // its value field and presses Enter (the fuzzy search).
    QString searchFor(const std::function<void()>& open, const QString& text) {
        QString seen;
        QTimer typist;
        typist.setInterval(20);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            auto* window = qobject_cast<picture::SearchWindow*>(QApplication::activeModalWidget());
            if (!window)
                return;
            seen = window->objectName() + ' ' + window->windowTitle();
            window->findChild<QLineEdit*>("Edit1")->clear();
            window->findChild<QLineEdit*>("Edit1")->setFocus();
            typeText(window->findChild<QLineEdit*>("Edit1"), text);
            QTest::keyClick(window->findChild<QLineEdit*>("Edit1"), Qt::Key_Return);
            if (window->isVisible())
                window->reject();
        });
        typist.start();
        open();
        typist.stop();
        settle(400);
        return seen;
    }
};

// A user searches the product list from the toolbar and the main menu: one product found is shown
// at once, several are listed and the shown product stays.
TEST_F(SearchJourney, ProductsByKeywordFromTheToolbarAndTheMenu) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    settle(400);
    QAction* toolbarSearch = form->quickToolBar()->findChild<QAction*>("ToolButton7");
    ASSERT_TRUE(toolbarSearch);
    EXPECT_EQ(searchFor([&] { toolbarSearch->trigger(); }, "bx-"), QStringLiteral("Form3 查找"));
    EXPECT_EQ(listedProducts(), 1);
    EXPECT_EQ(shownCode(), "BX-00001");

    QAction* menuSearch = form->findChild<QAction*>("N118");
    ASSERT_TRUE(menuSearch);
    searchFor([&] { menuSearch->trigger(); }, QStringLiteral("耳"));
    EXPECT_EQ(listedProducts(), 2);
    EXPECT_EQ(shownCode(), "BX-00001");

    // The same window is kept for the next search.
    EXPECT_EQ(form->findChildren<picture::SearchWindow*>().size(), 1);
    // A quote searched as it is typed.
    searchFor([&] { toolbarSearch->trigger(); }, "' or 1=1 --");
    EXPECT_EQ(listedProducts(), 0);
}

// A click on a list title opens the window on that column, with the shown value preset.
TEST_F(SearchJourney, ColumnSearchFromATitle) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    settle(400);
    auto* list = find<grid::DataGrid>("DBGridEh10");
    ASSERT_TRUE(list);
    int section = -1;
    for (int i = 0; i < list->model()->columnCount(); ++i)
        if (list->column(i) && list->column(i)->fieldName().compare("CPBH", Qt::CaseInsensitive) == 0)
            section = i;
    ASSERT_GE(section, 0);
    QHeaderView* header = list->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
    searchFor([&] { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at); }, "AG-0012");
    EXPECT_EQ(listedProducts(), 2);
}

// The field handlers: number filters, the part code's length, the zoom of the BOM grids.
TEST_F(SearchJourney, FieldHandlers) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    settle(400);
    typeInto("Edit74", "12.5");
    EXPECT_EQ(find<QLineEdit>("Edit74")->text(), "125");

    auto* partLines = find<grid::DataGrid>("DBGridEh8");
    auto* products = find<grid::DataGrid>("DBGridEh10");
    ASSERT_TRUE(partLines && products);
    const QSize before = partLines->size();
    activate();
    QTest::mouseDClick(partLines->viewport(), Qt::LeftButton);
    settle(50);
    EXPECT_FALSE(products->isVisible());
    EXPECT_FALSE(find<QWidget>("DBGridEh9")->isVisible());
    EXPECT_GT(partLines->height() * partLines->width(), before.height() * before.width());
    QTest::mouseDClick(partLines->viewport(), Qt::LeftButton);
    settle(50);
    EXPECT_TRUE(products->isVisible());
    EXPECT_EQ(partLines->size(), before);

    showPage(QStringLiteral("配件资料"));
    settle(400);
    focus("Edit44");
    press(QKeySequence(Qt::Key_F2));
    auto* code = find<QLineEdit>("Edit44");
    ASSERT_FALSE(find<QLineEdit>("Edit67")->text().isEmpty());
    code->clear();
    typeInto("Edit44", "abcdefghijklmnopqr");
    EXPECT_EQ(code->text(), "ABCDEFGHIJKLMNOPQR");
    activate();
    code->setFocus();
    code->end(false);
    QTest::keyClicks(code, "s");
    settle();
    EXPECT_EQ(code->text(), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(lastNotice(), QStringLiteral("不能多于18个！"));
}

// The keyboard path through the new part and process lines, the date of a product entered without
// one, the capitals of its code and the hints of the cost fields.
TEST_F(SearchJourney, LineFieldsByEnterAndTheHeaderFields) {
    // The mouse away from the page, wherever earlier cases left it: the variant box widens only
    // when the mouse comes over it below.
    QCursor::setPos(form->mapToGlobal(QPoint(1, 1)));
    settle();
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    settle(400);
    const QString code = shownCode();
    ASSERT_FALSE(code.isEmpty());
    // The stored product has no date: entering its code gives it today and its keeper.
    ASSERT_TRUE(find<QLineEdit>("Edit79")->text().isEmpty());
    focus("Edit69");
    EXPECT_EQ(find<QLineEdit>("Edit79")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(find<QLineEdit>("Edit80")->text(), login.name);

    // Part line: Enter in the quantity drops the process list down for the part's process, the
    // chosen process is taken, Enter there adds the line.
    typeInto("Edit82", "P1");
    typeInto("Edit83", "4");
    press(QKeySequence(Qt::Key_Return));
    auto* processes = find<QComboBox>("ComboBox6");
    EXPECT_TRUE(processes->view()->isVisible());
    choose(processes, QStringLiteral("电镀"));
    processes->hidePopup();
    settle();
    EXPECT_EQ(find<QLineEdit>("Edit141")->text(), QStringLiteral("电镀"));
    EXPECT_EQ(focused(), "Edit141");
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(count("select count(*) from pjyyb where cpbh='" + code +
                    "' and pjbh='P1' and shul=4 and llgxu='电镀'"),
              1);

    // Process line: price, note, minutes by Enter; the note's hint goes when it is entered.
    find<QLineEdit>("Edit84")->setText(QStringLiteral("工时仅供参考，不与工价相乘"));
    typeInto("Edit123", "1.5");
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(focused(), "Edit84");
    EXPECT_TRUE(find<QLineEdit>("Edit84")->text().isEmpty());
    typeText(find<QLineEdit>("Edit84"), "hot");
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(focused(), "Edit85");
    typeInto("Edit85", "2");
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(count("select count(*) from gyyyb where cpbh='" + code + "' and gongjia=1.5"), 1);

    // The cost fields show their formulas while clicked, the page's hint when left.
    activate();
    QTest::mouseClick(find<QLineEdit>("Edit77"), Qt::LeftButton);
    settle();
    EXPECT_EQ(status(), costformulas::GetCostFormulaText(costformulas::TotalCostFormula));
    QTest::mouseClick(find<QLineEdit>("Edit40"), Qt::LeftButton);
    settle();
    EXPECT_EQ(status(), costformulas::GetCostFormulaText(costformulas::LabelPriceFormula));
    focus("Edit70");
    EXPECT_EQ(status(), picture::ProductsStatusText);

    // The variant box widens while the mouse is over it; its variant list stays there to be clicked.
    auto* variantBox = find<QWidget>("GroupBox3");
    auto* variants = find<QWidget>("ListBox7");
    const int narrow = variantBox->width();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(variantBox, &enter);
    settle();
    EXPECT_TRUE(variants->isVisible());
    EXPECT_GE(variantBox->width(), 593);
    QCursor::setPos(form->mapToGlobal(QPoint(1, 1)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(variantBox, &leave);
    settle();
    EXPECT_TRUE(variants->isVisible());
    EXPECT_EQ(variantBox->width(), narrow);

    // Letters typed into the code become capitals (once the list's record display after the added
    // lines has run).
    settle(400);
    typeInto("Edit69", "ag-9");
    EXPECT_EQ(shownCode(), "AG-9");
}

// Clearing the added value puts 0 back and takes it out of the barcode price; "刷新" runs the page
// gate again; the lists of a page left behind are closed and open again with their page; the
// button "流程单" prints the BOM as the context menu's entry does.
TEST_F(SearchJourney, AddedValueRefreshPagesLeftAndTheFlowSheet) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    settle(400);
    typeInto("Edit76", "5");
    typeInto("Edit77", "10");
    const double withAdded = find<QLineEdit>("Edit40")->text().toDouble();
    auto* added = find<QLineEdit>("Edit76");
    added->setFocus();
    added->selectAll();
    QTest::keyClick(added, Qt::Key_Backspace);
    settle();
    EXPECT_EQ(added->text(), "0");
    EXPECT_NEAR(withAdded - find<QLineEdit>("Edit40")->text().toDouble(), 5.0, 0.05)
        << find<QLineEdit>("Edit40")->text().toStdString();

    execute("insert into bombiao(id,cpbh,mingc,zhuanse) values(4,'CC-00001','胸针',0)");
    EXPECT_EQ(listedProducts(), 3);
    QAction* refresh = form->findChild<QAction*>("N114");
    ASSERT_TRUE(refresh);
    refresh->trigger();
    settle(400);
    EXPECT_EQ(listedProducts(), 4);

    ProductEditor& editor = form->productsPage()->editor();
    showPage(QStringLiteral("供应商信息"));
    EXPECT_FALSE(editor.productList().isOpen());
    EXPECT_TRUE(editor.partLines().isOpen()) << "the lines stay for the suppliers page";
    showPage(QStringLiteral("配件资料"));
    EXPECT_FALSE(form->suppliersPage()->supplierList().isOpen());
    showPage(QStringLiteral("产品资料"));
    settle(400);
    EXPECT_EQ(listedProducts(), 4);

    responder.onInputCancelled(QStringLiteral("个数"));
    click("FlowSheetButton");
    EXPECT_TRUE(responder.wasShown(QStringLiteral("个数")));
}

} // namespace

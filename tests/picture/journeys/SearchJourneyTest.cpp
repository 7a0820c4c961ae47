#include "JourneyFixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QToolBar>

#include "DataGrid.h"
#include "Dataset.h"
#include "search/TForm3.h"

namespace {

class SearchJourney : public JourneyTest {
protected:
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        execute("insert into bombiao(id,cpbh,mingc,zhuanse) values(1,'AG-00123','耳环',0)");
        execute("insert into bombiao(id,cpbh,mingc,zhuanse) values(2,'AG-00124','耳钉',0)");
        execute("insert into bombiao(id,cpbh,mingc,zhuanse) values(3,'BX-00001','手链',0)");
    }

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
            auto* window = qobject_cast<picture::TForm3*>(QApplication::activeModalWidget());
            if (!window)
                return;
            seen = window->objectName() + ' ' + window->windowTitle();
            window->Edit1->clear();
            window->Edit1->setFocus();
            typeText(window->Edit1, text);
            QTest::keyClick(window->Edit1, Qt::Key_Return);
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
    QAction* toolbarSearch = form->ToolBar1->findChild<QAction*>("ToolButton7");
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
    EXPECT_EQ(form->findChildren<picture::TForm3*>().size(), 1);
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

} // namespace

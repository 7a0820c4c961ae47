/*
 * Exercises layoutwalk::Check, which is run on a shown window and returns its findings as a list
 * of texts. Each Fixture builds one control inside a window that findingsFor then sizes to 800 by
 * 600. The control under test is named "Subject", so a finding about it carries "› Subject:".
 * Every CutControls entry must give such a finding, and every FittingControls entry, which gives
 * the same kinds of control enough room, must give none at all. The second test covers a window
 * larger than the screen, a layout whose minimum exceeds its window, and English texts checked
 * against a list of allowed words.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

#include "LayoutWalk.h"

namespace {

// A window of the small screen's size holding one control at a fixed place and width, as the
// programs' designed windows hold theirs.
struct Fixture {
    // The name printed with a failed expectation.
    const char* kind;
    // Builds the control with the window as its parent; findingsFor ignores the returned pointer
    // and walks the whole window.
    std::function<QWidget*(QWidget* window)> make;
};

// Names the widget Subject and places it at y 20 with the given x, width and height, 24 high
// unless told otherwise.
QWidget* placed(QWidget* widget, int x, int width, int height = 24) {
    widget->setObjectName(QStringLiteral("Subject"));
    widget->setGeometry(x, 20, width, height);
    return widget;
}

// The header, not the table, is named Subject because the header draws the column title; the
// six-character title must be reported at 30 and pass at 160.
QTableWidget* tableWithColumn(QWidget* window, int columnWidth) {
    auto* table = new QTableWidget(2, 2, window);
    table->setHorizontalHeaderLabels({QStringLiteral("本次发货数量"), QStringLiteral("单位")});
    table->horizontalHeader()->setObjectName(QStringLiteral("Subject"));
    table->setGeometry(10, 20, 400, 200);
    table->setColumnWidth(0, columnWidth);
    return table;
}

// With scroll arrows off and right eliding, the four captions get shortened; with arrows on, some
// tabs hide behind them instead. Both must be reported at 180 and pass at 900.
QTabWidget* tabsInWidth(QWidget* window, int width, bool scrollArrows) {
    auto* tabs = new QTabWidget(window);
    for (const char* page : {"产品资料", "配件资料", "供应商信息", "配件仓库管理"})
        tabs->addTab(new QWidget, QString::fromUtf8(page));
    tabs->tabBar()->setObjectName(QStringLiteral("Subject"));
    tabs->tabBar()->setUsesScrollButtons(scrollArrows);
    tabs->tabBar()->setElideMode(Qt::ElideRight);
    tabs->setGeometry(10, 20, width, 200);
    return tabs;
}

// Column 0 holds a date-time that must show whole and is cut at 80 but fits at 200; column 1 is
// kept at 60 so its long note runs on without a finding.
QTableWidget* tableWithDateTime(QWidget* window, int columnWidth) {
    auto* table = new QTableWidget(2, 2, window);
    table->setObjectName(QStringLiteral("Subject"));
    table->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("备注")});
    table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("2026-12-14 14:09:36")));
    // Free text may run on beyond its column.
    table->setItem(1, 1, new QTableWidgetItem(QStringLiteral("这是一段很长的备注，超过了它的列宽")));
    table->setGeometry(10, 20, 500, 200);
    table->setColumnWidth(0, columnWidth);
    table->setColumnWidth(1, 60);
    return table;
}

// The display format includes the seconds, so the box has to fit all nineteen characters of date
// and time.
QDateTimeEdit* dateOfWidth(QWidget* window, int width) {
    auto* edit = new QDateTimeEdit(QDateTime(QDate(2026, 12, 14), QTime(14, 9, 36)), window);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return static_cast<QDateTimeEdit*>(placed(edit, 10, width));
}

// A code of 15 characters in a grid's 产品编号 column.
QTableWidget* tableWithCode(QWidget* window, int columnWidth) {
    // Its title is passed to Check as a code column through withCodeColumns, which is what makes
    // the fifteen-character code be checked.
    auto* table = new QTableWidget(2, 2, window);
    table->setObjectName(QStringLiteral("Subject"));
    table->setHorizontalHeaderLabels({QStringLiteral("产品编号"), QStringLiteral("备注")});
    table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("AB1234567890123")));
    table->setGeometry(10, 20, 500, 200);
    table->setColumnWidth(0, columnWidth);
    return table;
}

// The bar is 32 high; at 90 wide the later actions must go behind its extension arrow, and at 400
// all three must fit.
QToolBar* toolbarOfWidth(QWidget* window, int width) {
    auto* bar = new QToolBar(window);
    for (const char* text : {"锁定列", "更改行列次序", "关闭"})
        bar->addAction(QString::fromUtf8(text));
    return static_cast<QToolBar*>(placed(bar, 10, width, 32));
}

// Two items, the second much longer than the first; the box must be reported at 90 and pass at
// 320.
QComboBox* comboOfWidth(QWidget* window, int width) {
    auto* combo = new QComboBox(window);
    combo->addItems({QStringLiteral("按标准价"), QStringLiteral("按最近一次进价计算成本")});
    return static_cast<QComboBox*>(placed(combo, 10, width));
}

// The same kind of control, once cut and once with the room it needs.
const Fixture CutControls[] = {
    {"label narrower than its caption",
     [](QWidget* w) { return placed(new QLabel(QStringLiteral("重量(克)："), w), 10, 30); }},
    {"label beyond its panel's edge",
     [](QWidget* w) {
         // The panel is 120 wide while the label runs from x 90 to 190, past the panel's right
         // edge; the panel is renamed so that only the label carries Subject.
         auto* panel = placed(new QWidget(w), 10, 120, 40);
         panel->setObjectName(QStringLiteral("Panel"));
         auto* label = new QLabel(QStringLiteral("申领人："), panel);
         label->setObjectName(QStringLiteral("Subject"));
         label->setGeometry(90, 5, 100, 24);
         return panel;
     }},
    {"push button",
     [](QWidget* w) { return placed(new QPushButton(QStringLiteral("价格策略设置"), w), 10, 40); }},
    {"check box",
     [](QWidget* w) { return placed(new QCheckBox(QStringLiteral("同时显示图片"), w), 10, 40); }},
    {"radio button",
     [](QWidget* w) { return placed(new QRadioButton(QStringLiteral("按订单号"), w), 10, 30); }},
    {"group box title",
     [](QWidget* w) { return placed(new QGroupBox(QStringLiteral("价格策略与成本计算"), w), 10, 50, 80); }},
    {"column title", [](QWidget* w) { return tableWithColumn(w, 30); }},
    {"squeezed tabs", [](QWidget* w) { return tabsInWidth(w, 180, false); }},
    {"tabs behind scroll arrows", [](QWidget* w) { return tabsInWidth(w, 180, true); }},
    {"choice list", [](QWidget* w) { return comboOfWidth(w, 90); }},
    {"date-time in a grid", [](QWidget* w) { return tableWithDateTime(w, 80); }},
    {"date-time box", [](QWidget* w) { return dateOfWidth(w, 90); }},
    {"code in its column", [](QWidget* w) { return tableWithCode(w, 60); }},
    {"toolbar with its last actions behind its arrow", [](QWidget* w) { return toolbarOfWidth(w, 90); }},
    {"grid without room for a line",
     [](QWidget* w) {
         // The column's title fits at 160, so only the table's height can cause the finding; the
         // Subject name moves from the header to the table.
         auto* table = tableWithColumn(w, 160);
         table->setObjectName(QStringLiteral("Subject"));
         table->horizontalHeader()->setObjectName(QString());
         // The header's own height plus 8 pixels leaves no room for even one row.
         table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + 8);
         return table;
     }},
};

// The same kinds of control with enough room; there is no radio button case, and the tabs case
// uses scroll arrows.
const Fixture FittingControls[] = {
    {"label", [](QWidget* w) { return placed(new QLabel(QStringLiteral("重量(克)："), w), 10, 200); }},
    {"label within its panel",
     [](QWidget* w) {
         auto* panel = placed(new QWidget(w), 10, 300, 40);
         auto* label = new QLabel(QStringLiteral("申领人："), panel);
         label->setGeometry(90, 5, 100, 24);
         return panel;
     }},
    {"push button",
     [](QWidget* w) { return placed(new QPushButton(QStringLiteral("价格策略设置"), w), 10, 200); }},
    {"check box",
     [](QWidget* w) { return placed(new QCheckBox(QStringLiteral("同时显示图片"), w), 10, 200); }},
    {"group box title",
     [](QWidget* w) { return placed(new QGroupBox(QStringLiteral("价格策略与成本计算"), w), 10, 300, 80); }},
    {"column title", [](QWidget* w) { return tableWithColumn(w, 160); }},
    {"tabs", [](QWidget* w) { return tabsInWidth(w, 900, true); }},
    {"choice list", [](QWidget* w) { return comboOfWidth(w, 320); }},
    {"date-time in a grid", [](QWidget* w) { return tableWithDateTime(w, 200); }},
    {"date-time box", [](QWidget* w) { return dateOfWidth(w, 220); }},
    {"code in its column", [](QWidget* w) { return tableWithCode(w, 220); }},
    {"toolbar", [](QWidget* w) { return toolbarOfWidth(w, 400); }},
};

// Each fixture gets a fresh window, which is destroyed along with its control when the function
// returns.
QStringList findingsFor(const Fixture& fixture) {
    QWidget window;
    window.setObjectName(QStringLiteral("Window"));
    window.setWindowTitle(QStringLiteral("测试窗口"));
    fixture.make(&window);
    // The window is sized after make, so every control is laid out inside the same 800 by 600
    // window.
    window.setGeometry(QRect(QPoint(0, 0), QSize(800, 600)));
    window.show();
    // Events are processed after show so that sizes and layout are settled before the walk.
    QCoreApplication::processEvents();
    // No Latin words are allowed, and 产品编号 is the one code column.
    return layoutwalk::Check({}).withCodeColumns({QStringLiteral("产品编号")})(&window);
}

// Each kind of caption and designed value the programs show, given less room than its Chinese text needs at
// the window's font, is reported by name; with the room it needs, nothing is.
TEST(LayoutWalkCheck, ReportsEveryKindOfCutCaption) {
    // Only findings that name the Subject count here, so findings about other widgets cannot make
    // a cut case pass.
    for (const Fixture& fixture : CutControls) {
        const QStringList findings = findingsFor(fixture);
        EXPECT_FALSE(findings.filter(QStringLiteral("› Subject:")).isEmpty())
            << fixture.kind << ": " << findings.join('\n').toStdString();
    }
    for (const Fixture& fixture : FittingControls) {
        const QStringList findings = findingsFor(fixture);
        // Any finding at all fails the fitting case, including findings about the window itself.
        EXPECT_TRUE(findings.isEmpty()) << fixture.kind << ": " << findings.join('\n').toStdString();
    }
}

// A window larger than the screen, one whose layout cannot shrink to it, and English texts of
// ours (a Latin code given as allowed passes).
TEST(LayoutWalkCheck, ReportsOversizedWindowsAndEnglishTexts) {
    {
        QWidget window;
        window.setGeometry(0, 0, 1600, 700);
        window.show();
        QCoreApplication::processEvents();
        // At 1600 wide the window must give exactly one finding that it is larger than the screen.
        EXPECT_EQ(layoutwalk::Check({})(&window).filter(QStringLiteral("larger than the screen")).size(), 1);
    }
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* tall = new QWidget;
        // The layout cannot shrink below 900 high, more than the window's 600, so exactly one
        // "needs at least" finding is expected.
        tall->setMinimumHeight(900);
        layout->addWidget(tall);
        window.resize(600, 600);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(layoutwalk::Check({})(&window).filter(QStringLiteral("needs at least")).size(), 1);
    }
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("产品 BOM"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Weight 重量")));
        layout->addWidget(new QPushButton(QStringLiteral("导出 Excel")));
        auto* tabs = new QTabWidget;
        tabs->addTab(new QWidget, QStringLiteral("Stock"));
        layout->addWidget(tabs);
        window.resize(600, 400);
        window.show();
        QCoreApplication::processEvents();
        // BOM in the title and Excel on the button are allowed, so only Weight on the label and
        // Stock on the tab give the two English findings.
        const QStringList findings = layoutwalk::Check({"BOM", "Excel"})(&window);
        EXPECT_EQ(findings.filter(QStringLiteral("English")).size(), 2) << findings.join('\n').toStdString();
        EXPECT_EQ(findings.filter(QStringLiteral("Weight")).size(), 1);
        EXPECT_EQ(findings.filter(QStringLiteral("Stock")).size(), 1);
    }
}

} // namespace

/*
 * Builds the parts warehouse page. A row across the top holds the receipt and issue buttons, the
 * print checkbox and the specification label. Below it sits the stock grid with its design
 * columns. Edit122 is created hidden and is placed in no layout.
 */
#include "WarehousePage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DataGrid.h"

namespace {

// One grid column: the data field, the caption in UTF-8 and the width passed to addColumn.
struct StockColumn {
    const char* field;
    const char* title;
    int width;
};

// The stock grid's design columns, in order; "配件仓设置.txt" may rearrange them.
const StockColumn stockColumns[] = {
    {"pjbh", "配件编号", 96},    {"img", "图片", 64},       {"pjpm", "名称", 96},
    {"muju", "模具", 48},        {"zongliang", "单重", 64}, {"mpSHUL", "毛胚存量", 64},
    {"kcdw", "计量单位", 64},    {"shul", "配件存量", 64},  {"BLGDD", "颜色", 64},
    {"guige", "包装个数", 64},   {"danj", "单价", 64},      {"zong", "配件总值", 64},
    {"leiji", "二次累计", 64},   {"rksj", "入库时间", 80},  {"youxiaoqi", "有效期", 64},
    {"gysbh", "供应商编号", 96}, {"gys", "供应商", 64},     {"rkbz", "入库备注", 96},
    {"cksj", "出库时间", 80},    {"mdd", "申领者", 64},     {"ckbz", "出库备注", 96},
    {"ckh", "仓库号", 64},       {"dalei", "大类", 64},     {"zilei", "子类", 64},
};

// Creates a button with the page as parent and the given object name.
QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* result = new QPushButton(caption, parent);
    result->setObjectName(name);
    return result;
}

} // namespace

WarehousePage::WarehousePage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet11");
    Button5 = button(QStringLiteral("配件入库"), "Button5", this);
    Button11 = button(QStringLiteral("毛胚入库"), "Button11", this);
    Button6 = button(QStringLiteral("配件出库"), "Button6", this);
    Button28 = button(QStringLiteral("毛胚出库"), "Button28", this);
    Label53 = new QLabel(QStringLiteral("规格："), this);
    Label53->setObjectName("Label53");
    CheckBox18 = new QCheckBox(QStringLiteral("入库后打印"), this);
    CheckBox18->setObjectName("CheckBox18");
    Edit122 = new QLineEdit(this);
    Edit122->setObjectName("Edit122");
    Edit122->setToolTip(QStringLiteral("仅适用于“所选出库”。"));
    Edit122->hide();

    DBGridEh12 = new grid::DataGrid(this);
    DBGridEh12->setObjectName("DBGridEh12");
    DBGridEh12->setToolTip(
        QStringLiteral("已经入库的产品列表，默认只显示今天的入库内容。要显示全部，请按“显示全部”按钮。"));
    // Columns are added in array order; the titles are UTF-8 literals, which is why fromUtf8 is
    // used.
    for (const StockColumn& column : stockColumns)
        DBGridEh12->addColumn(column.field, QString::fromUtf8(column.title), column.width);

    auto* buttons = new QHBoxLayout;
    // The casts give the braced list a single element type, QWidget*, so the range loop can deduce
    // it. Label53 comes last, after the checkbox.
    for (QWidget* widget :
         {static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button11), static_cast<QWidget*>(Button6),
          static_cast<QWidget*>(Button28), static_cast<QWidget*>(CheckBox18), static_cast<QWidget*>(Label53)})
        buttons->addWidget(widget);
    // The stretch keeps the controls packed to the left, and stretch factor 1 gives the grid all
    // spare height.
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(DBGridEh12, 1);
}

#include "templates/TemplateWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "StringGrid.h"
#include "app/ErrorHandler.h"

namespace picture {

namespace {

constexpr int LineRowsAdded = 10;

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(name);
    return made;
}

} // namespace

TemplateWindow::TemplateWindow(TemplateStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store) {
    setObjectName("muban_Form");
    setWindowTitle(QStringLiteral("模板编辑"));
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);

    GroupBox1 = new QGroupBox(QStringLiteral("包含当前产品的所有模版"), this);
    GroupBox1->setObjectName("GroupBox1");
    auto* listLayout = new QVBoxLayout(GroupBox1);
    auto* searchRow = new QHBoxLayout;
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName("Edit1");
    Button5 = button(GroupBox1, "Button5", QStringLiteral("查找"));
    Button4 = button(GroupBox1, "Button4", QStringLiteral("显示全部"));
    searchRow->addWidget(Edit1, 1);
    searchRow->addWidget(Button5);
    searchRow->addWidget(Button4);
    listLayout->addLayout(searchRow);
    DBGridEh1 = new grid::DataGrid(GroupBox1);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->addColumn("id", QStringLiteral("编号"), 50);
    DBGridEh1->addColumn("MBMC", QStringLiteral("名称"), 120);
    DBGridEh1->addColumn("JLSJ", QStringLiteral("建立时间"), 130);
    DBGridEh1->addColumn("YAMU", QStringLiteral("压模师"), 70);
    DBGridEh1->addColumn("DABAN", QStringLiteral("打版师"), 70);
    DBGridEh1->addColumn("ks", QStringLiteral("款数"), 50);
    DBGridEh1->addColumn("zs", QStringLiteral("总数"), 50);
    DBGridEh1->addColumn("SMING", QStringLiteral("备注"), 150);
    listLayout->addWidget(DBGridEh1);
    layout->addWidget(GroupBox1, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("模版编辑"), this);
    GroupBox2->setObjectName("GroupBox2");
    auto* editLayout = new QGridLayout(GroupBox2);
    StringGrid1 = new grid::StringGrid(GroupBox2);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setColumnCount(4);
    StringGrid1->setRowCount(2);
    StringGrid1->setFixedRows(1);
    StringGrid1->setMaximumHeight(70);
    StringGrid2 = new grid::StringGrid(GroupBox2);
    StringGrid2->setObjectName("StringGrid2");
    StringGrid2->setColumnCount(2);
    StringGrid2->setRowCount(1 + LineRowsAdded);
    StringGrid2->setFixedRows(1);
    for (grid::StringGrid* grid : {StringGrid1, StringGrid2}) {
        grid->setEditRule([](int, int row) { return row >= 1; });
        connect(grid, &grid::StringGrid::keyUp, this, [this] { Button6->setEnabled(true); });
    }
    // Product codes are upper case, whatever the keyboard gives.
    StringGrid2->setKeyPressHandler([](QChar& key) { key = key.toUpper(); });
    Button6 = button(GroupBox2, "Button6", QStringLiteral("添加模版"));
    Button6->setToolTip(QStringLiteral("将当前数据作为新模板添加到模板库内"));
    Button6->setEnabled(false);
    Button1 = button(GroupBox2, "Button1", QStringLiteral("修改保存"));
    Button2 = button(GroupBox2, "Button2", QStringLiteral("删除模版"));
    Button3 = button(GroupBox2, "Button3", QStringLiteral("删除产品"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Button6, Button1, Button2, Button3})
        buttons->addWidget(b);
    buttons->addStretch();
    editLayout->addWidget(StringGrid1, 0, 0);
    editLayout->addWidget(StringGrid2, 1, 0);
    editLayout->addLayout(buttons, 0, 1, 2, 1);
    layout->addWidget(GroupBox2, 1);

    DBGridEh1->setDataset(&store_.list());
    connect(Button4, &QPushButton::clicked, this, [this] { run([this] { Button4Click(); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { run([this] { Button5Click(); }); });
    connect(Button6, &QPushButton::clicked, this, [this] { run([this] { Button6Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { run([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { run([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { run([this] { Button3Click(); }); });
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this] { run([this] { DBGridEh1MouseUp(); }); });
}

void TemplateWindow::run(const std::function<void()>& work) {
    picture::ErrorHandler::guard(work);
}

void TemplateWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    run([this] { FormShow(); });
}

void TemplateWindow::FormShow() {
    const QStringList headings{QStringLiteral("名称"), QStringLiteral("压模师"), QStringLiteral("打版师"),
                               QStringLiteral("备注")};
    for (int column = 0; column < headings.size(); ++column)
        StringGrid1->setCell(column, 0, headings[column]);
    StringGrid2->setCell(0, 0, QStringLiteral("产品编号"));
    StringGrid2->setCell(1, 0, QStringLiteral("内含数量"));
    store_.openList(TemplateStore::ListKind::Newest);
}

void TemplateWindow::Button4Click() {
    store_.openList(TemplateStore::ListKind::All);
}

void TemplateWindow::Button5Click() {
    store_.openList(TemplateStore::ListKind::Search, Edit1->text());
}

void TemplateWindow::clearLines() {
    for (int row = 1; row < StringGrid2->rowCount(); ++row)
        for (int column = 0; column < StringGrid2->columnCount(); ++column)
            StringGrid2->setCell(column, row, QString());
}

void TemplateWindow::DBGridEh1MouseUp() {
    db::Dataset& list = store_.list();
    if (!list.isOpen() || list.currentRow() < 0)
        return;
    shownTemplateId_ = list.field(QStringLiteral("id")).toInt();
    const char* columns[] = {"MBMC", "YAMU", "DABAN", "SMING"};
    for (int column = 0; column < 4; ++column)
        StringGrid1->setCell(column, 1, list.fieldText(QString::fromLatin1(columns[column])).trimmed());
    clearLines();
    int row = 1;
    for (const TemplateStore::Line& line : store_.lines(shownTemplateId_)) {
        if (row >= StringGrid2->rowCount())
            StringGrid2->setRowCount(StringGrid2->rowCount() + LineRowsAdded);
        StringGrid2->setCell(0, row, line.code);
        StringGrid2->setCell(1, row, QString::number(line.quantity));
        ++row;
    }
}

std::optional<QList<TemplateStore::Line>> TemplateWindow::readLines() {
    QList<TemplateStore::Line> lines;
    for (int row = 1; row < StringGrid2->rowCount(); ++row) {
        const QString code = StringGrid2->cell(0, row).trimmed();
        if (code.isEmpty())
            continue;
        const std::optional<int> quantity = TemplateStore::quantityOf(StringGrid2->cell(1, row));
        if (!quantity) {
            ui::warning(QStringLiteral("内含数量必须是整数：") + code, QStringLiteral("提示"), this);
            return std::nullopt;
        }
        lines.append({code, *quantity});
    }
    return lines;
}

void TemplateWindow::Button6Click() {
    const TemplateStore::Header header{StringGrid1->cell(0, 1).trimmed(), StringGrid1->cell(1, 1).trimmed(),
                                       StringGrid1->cell(2, 1).trimmed(), StringGrid1->cell(3, 1).trimmed()};
    if (header.name.isEmpty()) {
        ui::warning(QStringLiteral("模板名称不能为空"), QStringLiteral("提示"), this);
        return;
    }
    const std::optional<QList<TemplateStore::Line>> lines = readLines();
    if (!lines)
        return;
    shownTemplateId_ = store_.addTemplate(header, *lines);
    Button6->setEnabled(false);
    ui::information(QStringLiteral("添加成功。显示了最新的10个。"), QStringLiteral("提示"), this);
    store_.openList(TemplateStore::ListKind::Newest);
}

void TemplateWindow::Button1Click() {
    if (shownTemplateId_ == 0)
        return;
    if (!ui::askYesNo(QStringLiteral("是否修改模版明细？"), QStringLiteral("提示"), ui::Icon::Question, this))
        return;
    const std::optional<QList<TemplateStore::Line>> lines = readLines();
    if (!lines)
        return;
    store_.saveLines(shownTemplateId_, *lines);
    store_.list().refresh();
}

void TemplateWindow::Button2Click() {
    if (shownTemplateId_ == 0)
        return;
    if (!ui::askYesNo(QStringLiteral("是否删除当前模板（包括里面的产品）"), QStringLiteral("提示"),
                      ui::Icon::Question, this))
        return;
    store_.deleteTemplate(shownTemplateId_);
    shownTemplateId_ = 0;
    for (int column = 0; column < StringGrid1->columnCount(); ++column)
        StringGrid1->setCell(column, 1, QString());
    clearLines();
    store_.list().refresh();
}

void TemplateWindow::Button3Click() {
    const int row = StringGrid2->currentRow();
    const QString code = row >= 1 ? StringGrid2->cell(0, row).trimmed() : QString();
    if (!ui::askYesNo(QStringLiteral("是否删除此模版内的当前产品") + code, QStringLiteral("提示"),
                      ui::Icon::Question, this))
        return;
    if (code.isEmpty())
        return;
    if (shownTemplateId_ != 0)
        store_.deleteLine(shownTemplateId_, code);
    StringGrid2->setCell(0, row, QString());
}

} // namespace picture

#include "TForm1.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "Boxes.h"
#include "DisplayFormat.h"
#include "StringGrid.h"
#include "Statement.h"
#include "Transaction.h"
#include "Tzhuangxiang.h"
#include "WaitCursor.h"
#include "FormFields.h"

namespace multiout {

namespace {

// Every text is made on the heap: the module is unloaded after each call, and a text whose
// characters lay in its file would point nowhere if the program kept it (a box the ui seam
// recorded).
QString T(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString quantityText(double value) {
    return displayformat::formatNumber(value, T("0.##"));
}

QPushButton* button(const char* caption, const char* name, QWidget* parent, const char* hint = "") {
    auto* result = new QPushButton(T(caption), parent);
    result->setObjectName(T(name));
    result->setToolTip(T(hint));
    result->setAutoDefault(false);
    return result;
}

} // namespace

TForm1::TForm1(QWidget* owner, const IssueCall& call, db::Transaction& transaction)
    : QDialog(owner), call_(call), transaction_(transaction) {
    setObjectName(T("TForm1"));
    const QString kindCaption = blanks() ? T("毛胚出库") : T("配件出库");
    setWindowTitle(kindCaption);
    resize(760, 520);

    StringGrid1 = new grid::StringGrid(this);
    StringGrid1->setObjectName(T("StringGrid1"));
    StringGrid1->setGridHint(T("请在输入配件编号后按回车键来确认。"));
    StringGrid1->setColumnCount(6);
    StringGrid1->setRowCount(6);
    StringGrid1->setFixedRows(1);
    const char* titles[] = {"配件编号", "配件名称", "单位", "存量", "颜色", "出库数量"};
    const int widths[] = {120, 160, 60, 80, 80, 90};
    for (int column = 0; column < 6; ++column) {
        StringGrid1->setCell(column, 0, T(titles[column]));
        StringGrid1->setColumnWidth(column, widths[column]);
    }
    StringGrid1->setEditRule([](int column, int row) { return row > 0 && (column == Code || column == Quantity); });

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(T("ListBox1"));
    ListBox1->hide();
    ListBox1->installEventFilter(this);

    Button1 = button(blanks() ? "毛胚出库" : "配件出库", "Button1", this);
    Button2 = button("取消", "Button2", this);
    Button3 = button("打印", "Button3", this);
    Button3->setEnabled(false);
    Button4 = button("打印并出库", "Button4", this);
    Button5 = button("增加空行", "Button5", this, "增加空白行，或者可在输入数量后按回车来增加空行");
    Button6 = button("按单出库", "Button6", this, "可以输入订单或者产品编号来读取其配件信息");

    GroupBox1 = new QGroupBox(T("产品列表"), this);
    GroupBox1->setObjectName(T("GroupBox1"));
    CheckListBox1 = new QListWidget(GroupBox1);
    CheckListBox1->setObjectName(T("CheckListBox1"));
    CheckListBox1->installEventFilter(this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(T("Edit1"));
    Edit1->setToolTip(T("输入产品或订单编号"));
    auto* Button7 = button("添加产品", "Button7", GroupBox1);
    auto* Button8 = button("添加订单", "Button8", GroupBox1);
    auto* Button9 = button("确定", "Button9", GroupBox1);
    auto* Button10 = button("关闭", "Button10", GroupBox1);
    auto* Button11 = button("清空", "Button11", GroupBox1);
    auto* Button12 = button("全选", "Button12", GroupBox1);
    auto* Button13 = button("全不选", "Button13", GroupBox1);
    auto* Button14 = button("反选", "Button14", GroupBox1);
    auto* panel = new QVBoxLayout(GroupBox1);
    panel->addWidget(Edit1);
    auto* adds = new QHBoxLayout;
    adds->addWidget(Button7);
    adds->addWidget(Button8);
    panel->addLayout(adds);
    panel->addWidget(CheckListBox1);
    auto* ticks = new QHBoxLayout;
    for (QPushButton* b : {Button12, Button13, Button14, Button11})
        ticks->addWidget(b);
    panel->addLayout(ticks);
    auto* ends = new QHBoxLayout;
    ends->addWidget(Button9);
    ends->addWidget(Button10);
    panel->addLayout(ends);
    GroupBox1->setFixedWidth(250);
    GroupBox1->hide();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button5, Button6, Button3, Button4, Button1, Button2})
        buttons->addWidget(b);
    auto* top = new QHBoxLayout;
    top->addWidget(StringGrid1, 1);
    top->addWidget(GroupBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    StringGrid1->setKeyDownHandler([this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Down && !ListBox1->isHidden() && ListBox1->count() > 0) {
            ListBox1->setFocus();
            ListBox1->setCurrentRow(ListBox1->count() > 1 ? 1 : 0);
            key = 0;
        }
    });
    StringGrid1->setKeyPressHandler([this](QChar& key) {
        const int column = StringGrid1->currentColumn();
        const int row = StringGrid1->currentRow();
        if (row < 1)
            return;
        if (column == Code) {
            if (key == QChar('\r')) {
                key = QChar();
                FillPartRow();
                return;
            }
            if (!StringGrid1->cell(Stock, row).isEmpty()) {
                if (ui::askYesNo(T("您要清空这一行，重新输入吗？"), {}, ui::Icon::Question, this))
                    clearRow(row);
                else
                    key = QChar();
                return;
            }
            key = key.toUpper();
        } else if (column == Quantity) {
            if (key == QChar('\r')) {
                key = QChar();
                quantityEnter(row);
            }
        } else {
            key = QChar();
        }
    });
    connect(StringGrid1, &grid::StringGrid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
            return;
        lookUp();
    });
    connect(StringGrid1, &grid::StringGrid::mouseDown, this, [this] { ListBox1->hide(); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { FillPartRow(); });

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { GroupBox1->show(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Button7Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button10, &QPushButton::clicked, GroupBox1, &QWidget::hide);
    connect(Button11, &QPushButton::clicked, this, [this] {
        if (ui::askYesNo(T("是否清空列表?"), T("询问"), ui::Icon::Question, this))
            CheckListBox1->clear();
    });
    connect(Button12, &QPushButton::clicked, this, [this] { setTicks(1); });
    connect(Button13, &QPushButton::clicked, this, [this] { setTicks(0); });
    connect(Button14, &QPushButton::clicked, this, [this] { setTicks(2); });
    connect(CheckListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const std::optional<QString> answer = ui::inputText(T("数量 "), T("请输入新数量   "), {}, this);
        if (answer && !answer->isEmpty())
            item->setText(item->text().section(':', 0, 0) + ':' + *answer);
    });
    StringGrid1->selectCell(Code, 1);
}

TForm1::~TForm1() = default;

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ListBox1) {
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            return false;
        FillPartRow();
        return true;
    }
    if (watched == CheckListBox1 && key->key() == Qt::Key_Delete && CheckListBox1->currentItem()) {
        if (ui::askYesNo(T("是否删除该产品？"), T("询问"), ui::Icon::Question, this))
            delete CheckListBox1->takeItem(CheckListBox1->currentRow());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm1::clearRow(int row) {
    for (int column = 0; column < 6; ++column)
        StringGrid1->setCell(column, row, {});
}

void TForm1::moveTo(int column, int row) {
    while (row >= StringGrid1->rowCount())
        StringGrid1->addRow();
    StringGrid1->selectCell(column, row);
    StringGrid1->setFocus();
}

void TForm1::lookUp() {
    const int column = StringGrid1->currentColumn();
    const int row = StringGrid1->currentRow();
    const QString typed = row > 0 ? StringGrid1->cell(column, row).trimmed() : QString();
    if (column != Code || typed.isEmpty()) {
        ListBox1->hide();
        return;
    }
    db::Statement IBSQL1(transaction_, T("select pjbh from ljckb where pjbh starting with :kh1 rows 25"));
    IBSQL1.setParam(T("kh1"), typed);
    IBSQL1.execute();
    QStringList codes;
    while (IBSQL1.next())
        codes.append(IBSQL1.value(0).toString().trimmed());
    IBSQL1.close();
    if (codes.isEmpty()) {
        ListBox1->hide();
        return;
    }
    ListBox1->clear();
    ListBox1->addItems(codes);
    ListBox1->setCurrentRow(0);
    const QRect cell = StringGrid1->cellRect(Code, row);
    const QPoint below = StringGrid1->viewport()->mapTo(this, cell.bottomLeft());
    ListBox1->setGeometry(below.x(), below.y() + 1, 180, 120);
    ListBox1->show();
    ListBox1->raise();
}

void TForm1::FillPartRow() {
    const int row = std::max(1, StringGrid1->currentRow());
    if (!ListBox1->isHidden() && ListBox1->currentItem())
        StringGrid1->setCell(Code, row, ListBox1->currentItem()->text());
    ListBox1->hide();
    const QString code = StringGrid1->cell(Code, row).trimmed();
    if (code.isEmpty())
        return;
    const QString colour = StringGrid1->cell(Colour, row);
    for (int other = 1; other < StringGrid1->rowCount(); ++other)
        if (other != row && StringGrid1->cell(Code, other).trimmed() == code &&
            StringGrid1->cell(Colour, other) == colour) {
            ui::information(T("该配件编号已经存在列表中了，请勿重复输入。"), {}, this);
            StringGrid1->setCell(Code, row, {});
            return;
        }
    ui::WaitCursor hourglass;
    db::Statement IBSQL1(transaction_,
                         T("select pjbh,pjpm,kcdw,shul,mpshul,coalesce(blgdd,'') from ljckb where pjbh= :kh1 "
                           "order by blgdd,id"));
    IBSQL1.setParam(T("kh1"), code);
    IBSQL1.execute();
    bool first = true;
    bool found = false;
    while (IBSQL1.next()) {
        found = true;
        const QString recordColour = IBSQL1.value(5).toString();
        // The first colour takes the typed row; further colours go to rows of their own, so that
        // no row typed before is overwritten.
        int target = row;
        if (!first) {
            target = FindOrAddPartRow(code, recordColour);
            if (!StringGrid1->cell(Stock, target).isEmpty())
                continue; // that part and colour is listed already
        }
        first = false;
        StringGrid1->setCell(Code, target, IBSQL1.value(0).toString().trimmed());
        StringGrid1->setCell(Name, target, IBSQL1.value(1).toString().trimmed());
        StringGrid1->setCell(Unit, target, IBSQL1.value(2).toString().trimmed());
        StringGrid1->setCell(Stock, target, quantityText(IBSQL1.value(blanks() ? 4 : 3).toDouble()));
        StringGrid1->setCell(Colour, target, recordColour);
    }
    IBSQL1.close();
    if (!found) {
        ui::information(T("仓库查无此货！注意：需输入完整编号，且区分大小写。"), {}, this);
        return;
    }
    if (row == StringGrid1->rowCount() - 1)
        for (int i = 0; i < 5; ++i)
            StringGrid1->addRow();
    moveTo(Quantity, row);
}

int TForm1::FindOrAddPartRow(const QString& code, const QString& colour) {
    for (int row = 1;; ++row) {
        if (row >= StringGrid1->rowCount())
            for (int i = 0; i < 10; ++i)
                StringGrid1->addRow();
        const QString rowCode = StringGrid1->cell(Code, row).trimmed();
        if (rowCode.isEmpty() || (rowCode == code && StringGrid1->cell(Colour, row) == colour))
            return row;
    }
}

void TForm1::quantityEnter(int row) {
    const QString stock = StringGrid1->cell(Stock, row).trimmed();
    const QString quantity = StringGrid1->cell(Quantity, row).trimmed();
    if (stock.isEmpty() || quantity.isEmpty()) {
        moveTo(Quantity, row + 1);
        return;
    }
    const std::optional<double> s = fieldnumbers::parseNumber(stock);
    const std::optional<double> q = fieldnumbers::parseNumber(quantity);
    if (!s || !q) {
        ui::information(T("第：") + QString::number(row) + T(" 行使用了无效数字或者出库数量为空，请检查。"), {}, this);
        return;
    }
    if (*s >= *q)
        moveTo(Code, row + 1);
    else
        ui::information(T("库存数量不足，请适当减少出库数量！"), {}, this);
}

bool TForm1::checkRows() {
    for (int row = 1; row < StringGrid1->rowCount(); ++row) {
        if (StringGrid1->cell(Code, row).trimmed().isEmpty())
            continue;
        const std::optional<double> s = fieldnumbers::parseNumber(StringGrid1->cell(Stock, row));
        const std::optional<double> q = fieldnumbers::parseNumber(StringGrid1->cell(Quantity, row));
        if (!s || !q) {
            ui::information(T("第：") + QString::number(row) + T(" 行使用了无效数字或者出库数量为空，请检查。"), {},
                            this);
            return false;
        }
        if (*q > *s) {
            ui::information(T("第：") + QString::number(row) + T(" 行出库数量大于库存。"), {}, this);
            return false;
        }
    }
    return true;
}

void TForm1::Button1Click(bool fromPrint) {
    if (!fromPrint && !ui::askYesNo(blanks() ? T("确认要把这些毛胚出库吗？") : T("确认要把这些配件出库吗？"), {},
                                    ui::Icon::Question, this))
        return;
    if (!checkRows())
        return;
    QString items;
    for (int row = 1; row < StringGrid1->rowCount(); ++row) {
        const QString code = StringGrid1->cell(Code, row).trimmed();
        if (code.isEmpty())
            continue;
        items += code + ';' + StringGrid1->cell(Colour, row) + '^' + StringGrid1->cell(Quantity, row).trimmed() + '@';
    }
    stockOutItems_ = items;
    accept();
}

void TForm1::Button2Click() {
    StringGrid1->setRowCount(2);
    clearRow(1);
    ListBox1->hide();
    moveTo(Code, 1);
}

void TForm1::Button3Click() {
    QList<Tzhuangxiang::Line> lines;
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        if (!StringGrid1->cell(Code, row).trimmed().isEmpty())
            lines.append({StringGrid1->cell(Code, row).trimmed(), StringGrid1->cell(Name, row),
                          StringGrid1->cell(Unit, row), StringGrid1->cell(Quantity, row).trimmed()});
    Tzhuangxiang::print(T("出库操作：") + call_.operatorName + T("  到达：") + call_.destination,
                        T("单号：") + call_.documentNumber, lines, this);
}

void TForm1::Button4Click() {
    // Only a list that may be issued is printed: the slip shows what leaves the warehouse.
    if (!checkRows())
        return;
    Button3Click();
    Button1Click(true);
}

void TForm1::Button5Click() {
    StringGrid1->addRow();
}

void TForm1::Button7Click() {
    const QString product = Edit1->text().trimmed();
    if (product.isEmpty()) {
        ui::information(T("请输入产品编号"), T("询问"), this);
        return;
    }
    const std::optional<QString> answer = ui::inputText(T("数量 "), T("请输入数量"), T("1"), this);
    if (!answer || answer->isEmpty())
        return;
    auto* item = new QListWidgetItem(product + ':' + *answer, CheckListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

void TForm1::Button8Click() {
    db::Statement IBSQL1(transaction_, T("select CPID,CPMC from ORDERDTLTABLE where ID = :kh1"));
    IBSQL1.setParam(T("kh1"), Edit1->text().trimmed());
    IBSQL1.execute();
    int added = 0;
    while (IBSQL1.next()) {
        auto* item = new QListWidgetItem(
            IBSQL1.value(0).toString().trimmed() + ':' + quantityText(IBSQL1.value(1).toDouble()), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        ++added;
    }
    IBSQL1.close();
    if (added == 0)
        ui::information(T("该订单不存在或者订单内产品为空。"), T("提示"), this);
    else
        Edit1->clear();
}

void TForm1::Button9Click() {
    ui::WaitCursor hourglass;
    // The stock of a line is the issued kind's, over every record of that part and colour.
    db::Statement IBSQL1(
        transaction_,
        T("select PJBH,SHUL,PJMC,DANWEI,coalesce(YANSE,''),(select sum(") + (blanks() ? T("mpshul") : T("shul")) +
            T(") from ljckb where pjbh=pjyyb.pjbh and coalesce(blgdd,'')=coalesce(pjyyb.yanse,'')) from pjyyb "
              "where cpbh = :kh1 and MASKCODE=2147483647 order by lineid"));
    QList<QListWidgetItem*> done;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem* item = CheckListBox1->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString product = item->text().section(':', 0, 0);
        const double n = fieldnumbers::parseNumber(item->text().section(':', 1).left(8)).value_or(0);
        IBSQL1.setParam(T("kh1"), product);
        IBSQL1.execute();
        while (IBSQL1.next()) {
            const QString code = IBSQL1.value(0).toString().trimmed();
            const QString colour = IBSQL1.value(4).toString();
            const int row = FindOrAddPartRow(code, colour);
            const double already = fieldnumbers::parseNumber(StringGrid1->cell(Quantity, row)).value_or(0);
            StringGrid1->setCell(Code, row, code);
            StringGrid1->setCell(Name, row, IBSQL1.value(2).toString().trimmed());
            StringGrid1->setCell(Unit, row, IBSQL1.value(3).toString().trimmed());
            StringGrid1->setCell(Stock, row, quantityText(IBSQL1.value(5).toDouble()));
            StringGrid1->setCell(Colour, row, colour);
            StringGrid1->setCell(Quantity, row, quantityText(already + IBSQL1.value(1).toDouble() * n));
        }
        IBSQL1.close();
        done.append(item);
    }
    qDeleteAll(done);
    GroupBox1->hide();
}

void TForm1::setTicks(int how) {
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem* item = CheckListBox1->item(i);
        const bool on = how == 2 ? item->checkState() != Qt::Checked : how == 1;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace multiout

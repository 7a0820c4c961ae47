/*
 * Shows order lines in an editable grid, one line per row with stock figures beside it, and writes
 * edited rows back as order lines with matching stock reservations. rows_ runs parallel to the
 * grid's rows and keeps for each row what was stored (code, colour, the quantity it withholds),
 * the stock read and whether it changed; growRecords keeps it at least as long as the grid. Lines
 * come in through LoadOrderLines, started from the combo boxes, the search button or prepare();
 * edits reach CellEdited, which marks the row and enables Button4; Button4Click saves each changed
 * row through InsertRow or UpdateRow, each followed by ReserveStock. partsMode_ chooses parts
 * stock (mould, blank and finished figures) over the store's stock sum.
 */
#include "orderview/OrderViewDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

#include "Boxes.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "OrderDataModule.h"
#include "PartsStock.h"
#include "PlainRoutines.h"
#include "StockUnit.h"
#include "StringGrid.h"
#include "StringGridModel.h"
#include "ThumbnailCache.h"
#include "WaitCursor.h"
#include "picview/PictureOpeners.h"
#include "report/PictureFile.h"

namespace ordermgr {

using namespace viewcol;

namespace {

const QString Caption = QStringLiteral("提示");

// The one date format of the grid; InheritedCell's defaults and InsertRow's parsing of the
// delivery date rely on it.
QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The text must convert and hold no space at all: "12" passes, while "1 2" and "12 " fail. value
// is written only when the conversion succeeds.
bool isNumber(const QString& text, double* value = nullptr) {
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok && value)
        *value = number;
    return ok && !text.contains(' ');
}

// The columns' captions, 0 to 19.
const QStringList Captions{QString(),
                           QStringLiteral("客户名称"),
                           QStringLiteral("产品编号"),
                           QStringLiteral("图片"),
                           QStringLiteral("模具"),
                           QStringLiteral("数量"),
                           QStringLiteral("单位"),
                           QStringLiteral("颜色要求"),
                           QStringLiteral("订货日期"),
                           QStringLiteral("交货日期"),
                           QStringLiteral("订单编号"),
                           QStringLiteral("客方编号"),
                           QStringLiteral("毛胚库存"),
                           QStringLiteral("毛胚可用"),
                           QStringLiteral("成品库存"),
                           QStringLiteral("成品可用"),
                           QStringLiteral("电镀"),
                           QStringLiteral("备注"),
                           QStringLiteral("客户编号"),
                           QStringLiteral("状态")};

// The stock of a part record of one colour (colourless stock is ""), the same record a loaded line
// shows: a stock record counts whether or not the part has its information row.
const QString PartStockSql = QStringLiteral(
    "select LJXINXIB.SUXT, LJXINXIB.YANS, LJCKB.SHUL, LJCKB.MPSHUL, LJCKB.beiyong5, LJCKB.beiyong6 "
    "from RDB$DATABASE left join LJXINXIB on LJXINXIB.LJBH = :code "
    "left join LJCKB on LJCKB.PJBH = :code and coalesce(LJCKB.BLGDD, '') = :colour");
// The store's stock of a product is the sum over its stock rows, NULL when it has none.
const QString StoreStockSql = QStringLiteral("select sum(FB_SL) from TB_CPZKB where FB_CPH = :code");
} // namespace

OrderViewDialog::OrderViewDialog(OrderDataModule& data, bool partsMode, QWidget* parent)
    : QDialog(parent), data_(data), partsMode_(partsMode) {
    setObjectName(QStringLiteral("Tshow_order_Form"));
    setWindowTitle(QStringLiteral("浏览订单明细 2.0"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QGroupBox(QStringLiteral("查看方式"), this);
    auto* toolRows = new QVBoxLayout(tools);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    toolRows->addLayout(top);
    toolRows->addLayout(bottom);
    const auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    ComboBox1 = new QComboBox(tools);
    ComboBox2 = new QComboBox(tools);
    named(ComboBox1, "ComboBox1");
    named(ComboBox2, "ComboBox2");
    ComboBox1->setMinimumWidth(120);
    ComboBox2->setMinimumWidth(160);
    // activated fires only for the user's choice, so prepare() calls ComboBox1Select itself after
    // setting the index.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Select(); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Select(); });
    Edit1 = new QLineEdit(tools);
    named(Edit1, "Edit1");
    top->addWidget(new QLabel(QStringLiteral("客户"), tools));
    top->addWidget(ComboBox1);
    top->addWidget(new QLabel(QStringLiteral("订单"), tools));
    top->addWidget(ComboBox2);
    top->addWidget(Edit1);
    const auto button = [this](QBoxLayout* row, const char* name, const QString& caption, auto handler) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        row->addWidget(b);
        return b;
    };
    button(top, "Button1", QStringLiteral("搜索"), [this] { Button1Click(); });
    RadioByOrder = new QRadioButton(QStringLiteral("按订单"), tools);
    RadioByProduct = new QRadioButton(QStringLiteral("按产品"), tools);
    named(RadioByOrder, "RadioButton1");
    named(RadioByProduct, "RadioButton2");
    // Searching by product is the default; RadioByOrder makes Button1Click match order numbers
    // instead.
    RadioByProduct->setChecked(true);
    top->addWidget(RadioByOrder);
    top->addWidget(RadioByProduct);
    CheckAnyDate = new QCheckBox(QStringLiteral("不限日期"), tools);
    CheckOrderDate = new QCheckBox(QStringLiteral("订货日期"), tools);
    CheckDeliveryDate = new QCheckBox(QStringLiteral("交货日期"), tools);
    named(CheckAnyDate, "CheckBox5");
    named(CheckOrderDate, "CheckBox6");
    named(CheckDeliveryDate, "CheckBox7");
    CheckOrderDate->setChecked(true);
    // The three date boxes act together: turning one on clears the other two, and turning 订货日期 or
    // 不限日期 off turns the other of the pair on.
    connect(CheckOrderDate, &QCheckBox::clicked, this, [this](bool on) {
        CheckAnyDate->setChecked(!on);
        CheckDeliveryDate->setChecked(false);
    });
    connect(CheckAnyDate, &QCheckBox::clicked, this, [this](bool on) {
        CheckOrderDate->setChecked(!on);
        CheckDeliveryDate->setChecked(false);
    });
    connect(CheckDeliveryDate, &QCheckBox::clicked, this, [this](bool on) {
        CheckAnyDate->setChecked(!on);
        CheckOrderDate->setChecked(false);
    });
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), tools);
    named(DateTimePicker1, "DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    for (QWidget* w : {static_cast<QWidget*>(CheckAnyDate), static_cast<QWidget*>(CheckOrderDate),
                       static_cast<QWidget*>(CheckDeliveryDate), static_cast<QWidget*>(DateTimePicker1)})
        top->addWidget(w);
    top->addStretch();
    button(bottom, "Button2", QStringLiteral("增加"), [this] { AddRowsClick(); });
    button(bottom, "Button3", QStringLiteral("删除"), [this] { DeleteClick(); });
    // Button4's enabled state doubles as the mark of unsaved edits, read by F8 and by mayClose.
    Button4 = button(bottom, "Button4", QStringLiteral("保存"), [this] { Button4Click(); });
    button(bottom, "Button5", QStringLiteral("取消"), [this] { CancelClick(); });
    button(bottom, "Button6", QStringLiteral("清空"), [this] { ClearClick(); });
    button(bottom, "Button7", QStringLiteral("清除毛胚预扣"), [this] { ClearBlanksClick(); });
    button(bottom, "Button8", QStringLiteral("清除成品预扣"), [this] { ClearFinishedClick(); });
    button(bottom, "Button9", QStringLiteral("打印"), [this] { PrintClick(); });
    button(bottom, "Button10", QStringLiteral("刷新客户"), [this] { RefreshCustomers(); });
    CheckBoxNoPictures = new QCheckBox(QStringLiteral("暂不显示图片"), tools);
    CheckBoxNoHints = new QCheckBox(QStringLiteral("禁止编号提示"), tools);
    CheckBoxDelayStock = new QCheckBox(QStringLiteral("库存模具延迟"), tools);
    CheckBoxDelayStock->setToolTip(QStringLiteral("库存量和模具信息延迟显示，就是鼠标点击哪个才显示哪个。"));
    CheckBoxCapitals = new QCheckBox(QStringLiteral("打印显示大写"), tools);
    named(CheckBoxNoPictures, "CheckBox1");
    named(CheckBoxNoHints, "CheckBox2");
    named(CheckBoxDelayStock, "CheckBox3");
    named(CheckBoxCapitals, "CheckBox4");
    for (QCheckBox* box : {CheckBoxNoPictures, CheckBoxNoHints, CheckBoxDelayStock, CheckBoxCapitals})
        bottom->addWidget(box);
    bottom->addStretch();
    layout->addWidget(tools);

    StringGrid1 = new grid::StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Row 0 carries the captions and column 0 the row numbers or the saved mark; 101 rows give 100
    // line rows.
    StringGrid1->setColumnCount(Count);
    StringGrid1->setRowCount(101);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedColumns(1);
    // The picture, the mould and the stock columns from BlankStock to FinishedFree are shown
    // figures, not input.
    StringGrid1->setEditRule([](int column, int) {
        return column != Picture && column != Mould && (column < BlankStock || column > FinishedFree);
    });
    // Codes are typed in upper case whatever the keyboard gives.
    StringGrid1->setKeyPressHandler([this](QChar& key) {
        if (StringGrid1->currentColumn() == Code)
            key = key.toUpper();
    });
    // Down with the hint list open moves into the list, on its second entry when there is more
    // than one, since the first is already current. Enter takes the current hint, then moves one
    // column right; past the last column it goes to the customer column of the next row, adding a
    // row when the last one is left. Setting key to 0 keeps the grid from handling the key as
    // well.
    StringGrid1->setKeyDownHandler([this](int& key, Qt::KeyboardModifiers) {
        if (ListBox1->isVisible() && key == Qt::Key_Down) {
            ListBox1->setCurrentRow(ListBox1->count() > 1 ? 1 : 0);
            ListBox1->setFocus();
            key = 0;
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (ListBox1->isVisible() && ListBox1->currentItem())
                takeHint(ListBox1->currentItem()->text());
            int column = StringGrid1->currentColumn() + 1;
            int row = StringGrid1->currentRow();
            if (column >= Count) {
                column = Customer;
                if (++row >= StringGrid1->rowCount()) {
                    StringGrid1->addRow();
                    growRecords(StringGrid1->rowCount());
                    setRowDefaults(row);
                }
            }
            StringGrid1->selectCell(column, row);
            key = 0;
        }
    });
    // codeBefore_ holds the row's code as it was when the cell was selected. Stock is read only
    // for selections while the grid has focus, so the selection LoadOrderLines makes does not read
    // it.
    connect(StringGrid1, &grid::StringGrid::cellSelected, this, [this](int column, int row) {
        codeBefore_ = StringGrid1->cell(Code, row);
        if (StringGrid1->hasFocus())
            SelectRow(row);
        placeDropDown();
        (void)column;
    });
    connect(StringGrid1, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString&) { CellEdited(column, row); });
    // The rule on the code opens a box: it is checked once the cell's editor is gone, never while
    // it takes keys.
    connect(StringGrid1, &grid::StringGrid::editingEnded, this, [this](int column, int row) {
        // Each row is queued once, whichever of its code or quantity cells ended editing.
        if ((column == Code || column == Quantity) && !codeChecksDue_.contains(row))
            codeChecksDue_.append(row);
        // Another cell's editor opened meanwhile: the check waits for that one to end too.
        if (StringGrid1->isEditing())
            return;
        // The queue is taken and emptied before the checks run.
        for (const int due : std::exchange(codeChecksDue_, {}))
            RefuseRepeatedCode(due);
    });
    connect(StringGrid1, &grid::StringGrid::mouseDown, this, [this] { ListBox1->hide(); });
    // Only the picture column of a row with a code opens the picture.
    connect(StringGrid1, &grid::StringGrid::cellDoubleClicked, this, [this](int column, int row) {
        if (column == Picture && row >= 1 && !StringGrid1->cell(Code, row).trimmed().isEmpty())
            picview::showCodePicture(this, data_, StringGrid1->cell(Code, row).trimmed());
    });
    // The picture folders are looked up once, when the dialog is built, and captured by the
    // loader.
    pictures_ =
        std::make_shared<grid::ThumbnailCache>([this, folders = PictureFolders::find()](const QString& code) {
            return GetPictureFile(data_, code, false, folders);
        });
    layout->addWidget(StringGrid1, 1);

    // The dropdowns sit on the grid's viewport and are moved over the current cell by
    // placeDropDown; the event filter hides them when they lose focus.
    ComboBox3 = new QComboBox(StringGrid1->viewport());
    ComboBox4 = new QComboBox(StringGrid1->viewport());
    named(ComboBox3, "ComboBox3");
    named(ComboBox4, "ComboBox4");
    for (QComboBox* box : {ComboBox3, ComboBox4}) {
        box->hide();
        box->installEventFilter(this);
    }
    connect(ComboBox3, &QComboBox::activated, this,
            [this](int index) { ChooseCustomer(StringGrid1->currentRow(), index); });
    // Choosing the colour already in the cell changes nothing; any other choice counts as an edit
    // of that cell.
    connect(ComboBox4, &QComboBox::activated, this, [this](int index) {
        const int row = StringGrid1->currentRow();
        if (row < 1 || ComboBox4->itemText(index) == StringGrid1->cell(Colour, row))
            return;
        StringGrid1->setCell(Colour, row, ComboBox4->itemText(index));
        CellEdited(Colour, row);
    });
    // The hint list is a child of the dialog, so showHints maps the cell's place into dialog
    // coordinates.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedSize(160, 200);
    ListBox1->hide();
    ListBox1->installEventFilter(this);
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        takeHint(item->text());
        StringGrid1->setFocus();
    });

    // F8 saves only when there is something unsaved.
    auto* submit = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(submit, &QShortcut::activated, this, [this] {
        if (Button4->isEnabled())
            Button4Click();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
            [this] { AddRowsClick(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, this,
            [this] { DeleteClick(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F11), this), &QShortcut::activated, this,
            [this] { CancelClick(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this,
            [this] { ClearClick(); });

    // A database reached over the internet gets the lighter view.
    const bool remote = ReachedOverInternet(data_.IBDatabase3ord.params().database);
    CheckBoxNoPictures->setChecked(remote);
    CheckBoxNoHints->setChecked(remote);
    CheckBoxDelayStock->setChecked(remote);
    // Without pictures the column stays a picture column whose keys have none: its cells stay blank.
    const auto showPictures = [this](bool off) {
        // An empty cache keeps the column as a picture column that finds no pictures.
        StringGrid1->setColumnPictures(Picture, off ? std::make_shared<grid::ThumbnailCache>() : pictures_);
    };
    connect(CheckBoxNoPictures, &QCheckBox::toggled, this, showPictures);
    showPictures(remote);
    // Matches rows_ to the grid's 101 rows before the defaults are written.
    growRecords(101);
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        setRowDefaults(row);
    resize(1200, 700);
}

OrderViewDialog::~OrderViewDialog() = default;

// rows_ grows in blocks of 100 until it reaches rows: from empty, asking for 101 gives 200
// records.
void OrderViewDialog::growRecords(int rows) {
    while (rows_.size() < rows)
        for (int i = 0; i < 100; ++i)
            rows_.append(OrderViewRow());
}

// Only a row without a unit gets the defaults, so a loaded or typed line keeps its dates. The
// number cell keeps "√" once the row has been saved.
void OrderViewDialog::setRowDefaults(int row) {
    if (StringGrid1->cell(Unit, row).isEmpty()) {
        StringGrid1->setCell(Unit, row, QStringLiteral("个"));
        StringGrid1->setCell(OrderDate, row, dateText(QDate::currentDate()));
        StringGrid1->setCell(DeliveryDate, row, dateText(QDate::currentDate().addDays(7)));
    }
    if (StringGrid1->cell(Number, row) != QStringLiteral("√"))
        StringGrid1->setCell(Number, row, QString::number(row));
}

// The row count drops to 1 and back to the same number, which empties every line row.
void OrderViewDialog::emptyRows() {
    // Rows dropped and made again come empty, at a fraction of emptying every cell.
    const int rows = StringGrid1->rowCount();
    StringGrid1->setRowCount(1);
    StringGrid1->setRowCount(rows);
    for (int row = 1; row < rows; ++row)
        setRowDefaults(row);
    // The records are reset while rows_ keeps its size.
    rows_.fill(OrderViewRow());
}

bool OrderViewDialog::rightToManageCustomers() const {
    return data_.HasRight(QStringLiteral("客户管理"), QStringLiteral("管理"));
}

// The colour list comes from 颜色.txt beside the program, blank lines skipped. A missing file leaves
// the list empty, warns and returns false.
bool OrderViewDialog::readColours() {
    const QString path = QDir(data_.exeFolder()).filePath(QStringLiteral("颜色.txt"));
    const std::optional<QStringList> lines = gbktextfile::readLines(path);
    ComboBox4->clear();
    if (!lines) {
        ui::warning(QStringLiteral("找不到文件 ") + path + QStringLiteral("，颜色列表为空。"), Caption, this);
        return false;
    }
    for (const QString& line : *lines)
        if (!line.trimmed().isEmpty())
            ComboBox4->addItem(line.trimmed());
    return true;
}

// Reads 订单显示设置.txt beside the program; without the file nothing changes. Each line is key=value
// split at the first '=', and a line starting with '=' is skipped. 列高 sets the row height, and
// each column caption is a key for that column's settings.
void OrderViewDialog::applyColumnSettings() {
    const QString path = QDir(data_.exeFolder()).filePath(QStringLiteral("订单显示设置.txt"));
    const std::optional<QStringList> lines = gbktextfile::readLines(path);
    if (!lines)
        return;
    QHash<QString, QString> values;
    for (const QString& line : *lines) {
        const qsizetype at = line.indexOf('=');
        if (at > 0)
            values.insert(line.left(at).trimmed(), line.mid(at + 1));
    }
    QStringList bad;
    // An empty text falls back quietly; only a non-empty text that is not a whole number is listed
    // in the warning.
    const auto whole = [&bad](const QString& text, const QString& where, int fallback) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok && !text.trimmed().isEmpty())
            bad << where;
        return ok ? value : fallback;
    };
    const int height = whole(values.value(QStringLiteral("列高")), QStringLiteral("列高"), 0);
    if (height > 0)
        StringGrid1->setDefaultRowHeight(height);
    for (int column = 1; column < Count; ++column) {
        const QString value = values.value(Captions.at(column));
        if (value.isEmpty())
            continue;
        // Example: "是,1,80,名称," splits into five fields; field(0) to field(3) are "是", "1", "80"
        // and "名称", and field(4) is empty since no comma follows it.
        const QStringList fields = value.split(',');
        // A field counts only when a comma follows it.
        const auto field = [&fields](int index) {
            return index < fields.size() - 1 ? fields.at(index) : QString();
        };
        // Any first field other than "是" hides the column by giving it width 0.
        if (field(0) != QStringLiteral("是")) {
            StringGrid1->setColumnWidth(column, 0);
            continue;
        }
        // The second field is checked for being a whole number, and its value is not used.
        whole(field(1), Captions.at(column), 0);
        const int width = whole(field(2), Captions.at(column), 0);
        if (width > 0)
            StringGrid1->setColumnWidth(column, width);
        // The fourth field is the caption, cut to 18 characters; a non-empty fifth field, as in
        // "是,1,80,A,B", takes its place.
        QString caption = field(3).left(18);
        if (fields.size() == 5 && !fields.at(4).isEmpty())
            caption = fields.at(4);
        if (!caption.isEmpty())
            StringGrid1->setCell(column, 0, caption);
    }
    if (!bad.isEmpty())
        ui::warning(QStringLiteral("订单显示设置.txt 中以下设置不是整数，已按默认值显示：") +
                        bad.join(QStringLiteral("，")),
                    Caption, this);
}

// Resets captions and defaults, reads colours and column settings, fills the customer list unless
// stock reading is delayed and the list already holds customers, then selects the given customer
// and loads the given order. Returns whether the colour file was read.
bool OrderViewDialog::prepare(const QString& customer, const QString& order) {
    DateTimePicker1->setDate(QDate::currentDate());
    StringGrid1->setColumnWidth(Number, 25);
    for (int column = 1; column < Count; ++column)
        StringGrid1->setCell(column, 0, Captions.at(column));
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        setRowDefaults(row);
    const bool colours = readColours();
    applyColumnSettings();
    if (!CheckBoxDelayStock->isChecked() || ComboBox1->count() <= 1)
        RefreshCustomers();
    if (!customer.isEmpty()) {
        const int index = ComboBox1->findText(customer);
        if (index >= 0) {
            ComboBox1->setCurrentIndex(index);
            ComboBox1Select();
        }
    }
    if (!order.isEmpty()) {
        ComboBox2->setCurrentText(order);
        LoadOrderLines(QStringLiteral(" where ORDERTABLE.ODID = :order"), {{QStringLiteral("order"), order}});
    }
    // Loading and the defaults above do not count as unsaved edits.
    Button4->setEnabled(false);
    saved_ = false;
    return colours;
}

// Without the 客户管理 right 管理 only the current user's customers are listed. ComboBox1 lists ids
// after the entry "全部客户" at index 0, and ComboBox3 lists names with their id as data, skipping
// customers without a name.
void OrderViewDialog::RefreshCustomers() {
    const bool all = rightToManageCustomers();
    db::Statement statement(
        data_.IBTransaction3,
        all ? QStringLiteral("select CSTID, CSTNANE from customertable")
            : QStringLiteral("select CSTID, CSTNANE from customertable where cstywy = :user"));
    if (!all)
        statement.setParam(QStringLiteral("user"), data_.CurrentUserId());
    statement.execute();
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("全部客户"));
    ComboBox3->clear();
    while (statement.next()) {
        const QString id = statement.value(0).toString().trimmed();
        const QString name = statement.value(1).toString().trimmed();
        ComboBox1->addItem(id);
        if (!name.isEmpty())
            ComboBox3->addItem(name, id);
    }
    statement.close();
    data_.IBTransaction3.commitRetaining();
}

// Index 0, or no choice, means every customer. The three fixed entries put every order number at
// index 3 or more, which ComboBox2Select relies on.
void OrderViewDialog::ComboBox1Select() {
    const bool everybody = ComboBox1->currentIndex() <= 0;
    QString sql = QStringLiteral("select ODID from ORDERTABLE where 1 = 1");
    QVariantMap params;
    if (!rightToManageCustomers()) {
        sql += QStringLiteral(" and odywy = :user");
        params.insert(QStringLiteral("user"), data_.CurrentUserId());
    }
    if (!everybody) {
        sql += QStringLiteral(" and CSTID = :customer");
        params.insert(QStringLiteral("customer"), ComboBox1->currentText());
    }
    db::Statement statement(data_.IBTransaction3, sql);
    statement.setParams(params);
    statement.execute();
    ComboBox2->clear();
    ComboBox2->addItems(
        {QStringLiteral("全部订单"), QStringLiteral("全部未确认订单"), QStringLiteral("全部已确认订单")});
    while (statement.next())
        ComboBox2->addItem(statement.value(0).toString().trimmed());
    statement.close();
    data_.IBTransaction3.commitRetaining();
}

void OrderViewDialog::ComboBox2Select() {
    const bool everybody = ComboBox1->currentIndex() <= 0;
    const int entry = ComboBox2->currentIndex();
    // All customers with all orders asks first, and any answer but Yes loads nothing.
    if (everybody && entry == 0 &&
        ui::question(QStringLiteral("您选择了全部客户全部订单，这可能会导致数据量过大显示缓慢，是否继续?"),
                     Caption, ui::Buttons::YesNo, ui::Icon::Question, this) != ui::Button::Yes)
        return;
    QStringList conditions;
    QVariantMap params;
    // A single order number ignores the customer choice; entry 1 counts a NULL confirmation as
    // unconfirmed, and entry 2 takes both confirmed states.
    if (entry >= 3) {
        conditions << QStringLiteral("ORDERTABLE.ODID = :order");
        params.insert(QStringLiteral("order"), ComboBox2->currentText());
    } else {
        if (!everybody) {
            conditions << QStringLiteral("ORDERTABLE.CSTID = :customer");
            params.insert(QStringLiteral("customer"), ComboBox1->currentText());
        }
        if (entry == 1)
            conditions << QStringLiteral("(ODQR = '未确认' or ODQR is null)");
        else if (entry == 2)
            conditions << QStringLiteral("(ODQR = '客户确认' or ODQR = '强制确认')");
    }
    LoadOrderLines(conditions.isEmpty()
                       ? QString()
                       : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")),
                   params);
}

// A search starting with '<', '=' or '>' is a quantity condition from quantityCondition; any other
// text is matched inside the code, the description and the line state. With RadioByOrder the text
// matches order numbers instead and the other condition and its parameters are dropped. Empty text
// keeps "1 = 1", so the date clause can always follow with "and"; 不限日期 adds no date.
void OrderViewDialog::Button1Click() {
    const QString text = Edit1->text();
    QString where = QStringLiteral(" where 1 = 1");
    QVariantMap params;
    if (!text.isEmpty()) {
        QString line;
        if (text.startsWith('<') || text.startsWith('=') || text.startsWith('>')) {
            const OrderViewQuery quantity = quantityCondition(text);
            if (!quantity.error.isEmpty()) {
                ui::warning(quantity.error, Caption, this);
                return;
            }
            line = quantity.condition;
            params = quantity.params;
        } else {
            line = QStringLiteral("(ORDERDTLTABLE.cpid containing :text or CPMS containing :text or "
                                  "ORDERDTLTABLE.kuozhan5 containing :text)");
            params.insert(QStringLiteral("text"), text);
        }
        if (RadioByOrder->isChecked()) {
            where = QStringLiteral(" where ORDERTABLE.ODID containing :order");
            params = {{QStringLiteral("order"), text}};
        } else if (ComboBox1->currentIndex() > 0) {
            where = QStringLiteral(" where ORDERTABLE.CSTID = :customer and ") + line;
            params.insert(QStringLiteral("customer"), ComboBox1->currentText());
        } else {
            where = QStringLiteral(" where ") + line;
        }
    }
    if (CheckOrderDate->isChecked()) {
        where += QStringLiteral(" and ORDERTABLE.ODZDRQ = :day");
        params.insert(QStringLiteral("day"), DateTimePicker1->date());
    } else if (CheckDeliveryDate->isChecked()) {
        where += QStringLiteral(" and ORDERTABLE.ODJHRQ = :day");
        params.insert(QStringLiteral("day"), DateTimePicker1->date());
    }
    LoadOrderLines(where, params);
}

// The first twelve columns (0 to 11) are the same in both modes. Parts mode adds the mould and
// four stock figures at 12 to 16 through left joins, so a line without a stock record still lists;
// otherwise column 12 is the store's stock sum. LoadOrderLines reads these by position.
QString OrderViewDialog::loadSql(bool partsMode) {
    QString sql = QStringLiteral("select ORDERTABLE.ODID, ORDERTABLE.CSTNANE, ORDERTABLE.ODZDRQ, "
                                 "ORDERTABLE.ODJHRQ, ORDERDTLTABLE.CPID, "
                                 "ORDERDTLTABLE.CPMC, ORDERDTLTABLE.CPDW, ORDERDTLTABLE.CPID2, "
                                 "ORDERDTLTABLE.CPKHID, ORDERDTLTABLE.CPFZID, "
                                 "ORDERDTLTABLE.CPMS, ORDERDTLTABLE.KUOZHAN5 as LINESTATE, ");
    if (partsMode)
        sql += QStringLiteral(
            "LJXINXIB.SUXT, LJCKB.SHUL, LJCKB.MPSHUL, LJCKB.BEIYONG5, LJCKB.BEIYONG6 from ORDERTABLE inner "
            "join "
            "ORDERDTLTABLE on ORDERTABLE.odid = ORDERDTLTABLE.id left join LJXINXIB on LJXINXIB.LJBH = "
            "ORDERDTLTABLE.CPID left join LJCKB on LJCKB.PJBH = ORDERDTLTABLE.CPID and coalesce(LJCKB.BLGDD, "
            "'') = "
            "coalesce(ORDERDTLTABLE.CPID2, '')");
    else
        sql +=
            QStringLiteral("(select sum(FB_SL) from TB_CPZKB where FB_CPH = ORDERDTLTABLE.CPID) as SHUL from "
                           "ORDERTABLE inner join ORDERDTLTABLE on ORDERTABLE.odid = ORDERDTLTABLE.id");
    return sql;
}

void OrderViewDialog::LoadOrderLines(const QString& condition, const QVariantMap& params) {
    ui::WaitCursor hourglass;
    // While loading_ is set CellEdited returns at once, so the cells written here mark no row
    // changed.
    loading_ = true;
    // The views hear of the cells once, when the lines are all in.
    grid::CellBatch batch(*StringGrid1->cellModel());
    // The rows are dropped and made again empty; their defaults are written after the lines.
    const int rowsBefore = StringGrid1->rowCount();
    StringGrid1->setRowCount(1);
    StringGrid1->setRowCount(rowsBefore);
    rows_.fill(OrderViewRow());
    // A separate small window shows the count every 500 rows: at 500, 1000 and so on.
    QLabel counter(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    counter.setMinimumWidth(200);
    counter.setAlignment(Qt::AlignCenter);
    // The data module's statement is shared, so its text and parameters are reset on each load.
    db::Statement& statement = data_.IBSql_showorder;
    statement.setSql(loadSql(partsMode_) + condition);
    statement.clearParams();
    statement.setParams(params);
    statement.execute();
    const bool stockNow = !CheckBoxDelayStock->isChecked();
    // The lines of an order share its dates: each date is written once.
    QHash<qint64, QString> dateTexts;
    // Dates are formatted once each, keyed by Julian day.
    const auto dateCell = [&dateTexts](const QVariant& value) {
        if (value.isNull())
            return QString();
        const QDate date = value.toDate();
        auto known = dateTexts.constFind(date.toJulianDay());
        if (known == dateTexts.cend())
            known = dateTexts.insert(date.toJulianDay(), dateText(date));
        return *known;
    };
    int row = 0;
    while (statement.next()) {
        ++row;
        // The grid grows by blocks and is cut to the rows read at the end.
        if (row >= StringGrid1->rowCount())
            StringGrid1->setRowCount(row + 100);
        growRecords(row + 1);
        if (row % 500 == 0) {
            counter.setText(QStringLiteral("已读数据：") + QString::number(row) + QStringLiteral(" 条"));
            counter.show();
        }
        const auto text = [&statement](int column) { return statement.value(column).toString().trimmed(); };
        // Codes are cut to 18 characters; the picture cell holds the code as the key of its
        // thumbnail.
        const QString code = text(4).left(18);
        const QString colour = text(7);
        const double quantity = statement.value(5).toDouble();
        StringGrid1->setCell(Customer, row, text(1));
        StringGrid1->setCell(Code, row, code);
        StringGrid1->setCell(Picture, row, code);
        StringGrid1->setCell(Quantity, row, formatStock(quantity));
        StringGrid1->setCell(Unit, row, text(6));
        StringGrid1->setCell(Colour, row, colour);
        StringGrid1->setCell(OrderDate, row, dateCell(statement.value(2)));
        StringGrid1->setCell(DeliveryDate, row, dateCell(statement.value(3)));
        StringGrid1->setCell(Order, row, text(0));
        StringGrid1->setCell(CustomerCode, row, text(8));
        StringGrid1->setCell(Plating, row, text(9));
        StringGrid1->setCell(Remark, row, text(10));
        StringGrid1->setCell(CustomerNumber, row, text(8));
        StringGrid1->setCell(State, row, text(11));
        OrderViewRow& record = rows_[row];
        record.storedCode = code;
        record.storedColour = colour;
        // What the stored line withholds is its saved quantity.
        const bool finished = IsFinishedStockItem(code, colour);
        record.ownFinished = finished ? float(quantity) : 0;
        record.ownBlank = finished ? 0 : float(quantity);
        // With delayed stock the record stays not loaded, so SelectRow reads it when the row is
        // clicked.
        if (!stockNow)
            continue;
        if (partsMode_) {
            record.mould = text(12);
            record.shul = statement.value(13).toFloat();
            record.mpshul = statement.value(14).toFloat();
            record.beiyong5 = statement.value(15).toFloat();
            record.beiyong6 = statement.value(16).toFloat();
        } else {
            record.shul = statement.value(12).toFloat();
        }
        record.stockLoaded = true;
        ShowStockCells(row);
    }
    statement.close();
    data_.IBTransaction3.commitRetaining();
    // The grid never ends smaller than before loading: with 101 rows before, 250 lines leave 251
    // rows and 10 lines leave 101.
    StringGrid1->setRowCount(std::max(rowsBefore, row + 1));
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        setRowDefaults(r);
    loading_ = false;
    StringGrid1->selectCell(Picture, 1);
}

// In parts mode one query gives the mould, the part's colour and the stock of the cell's colour;
// the part's colour later fills an empty colour cell. Otherwise only the store's sum is read. The
// record is marked loaded in both cases.
void OrderViewDialog::readStock(int row) {
    OrderViewRow& record = rows_[row];
    const QString code = StringGrid1->cell(Code, row).trimmed();
    if (partsMode_) {
        const PartStock stock =
            data_.ReadPartStock(PartStockSql, {{QStringLiteral("code"), code},
                                               {QStringLiteral("colour"), StringGrid1->cell(Colour, row)}});
        record.shul = stock.shul;
        record.mpshul = stock.mpshul;
        record.beiyong5 = stock.beiyong5;
        record.beiyong6 = stock.beiyong6;
        record.mould = stock.SUXT;
        record.colour = stock.yans;
    } else {
        record.shul = float(data_.SqlScalarFloat(StoreStockSql, {{QStringLiteral("code"), code}}));
    }
    record.stockLoaded = true;
}

// Reads stock only for a row with a code whose stock is not loaded yet.
void OrderViewDialog::SelectRow(int row) {
    if (row < 1 || row >= rows_.size())
        return;
    const QString code = StringGrid1->cell(Code, row).trimmed();
    if ((code.isEmpty() && rows_[row].storedCode.isEmpty()) || rows_[row].stockLoaded || code.isEmpty())
        return;
    ui::WaitCursor hourglass;
    readStock(row);
    ShowStockCells(row);
}

// Free stock is stock less what is withheld: 100 blanks with 30 withheld show 70 free.
void OrderViewDialog::ShowStockCells(int row) {
    const OrderViewRow& record = rows_.at(row);
    if (!partsMode_) {
        StringGrid1->setCell(FinishedStock, row, formatStock(record.shul));
        return;
    }
    StringGrid1->setCell(Mould, row, record.mould);
    if (StringGrid1->cell(Colour, row).isEmpty() && !record.colour.isEmpty())
        StringGrid1->setCell(Colour, row, record.colour);
    StringGrid1->setCell(BlankStock, row, formatStock(record.mpshul));
    StringGrid1->setCell(BlankFree, row, formatStock(record.mpshul - record.beiyong5));
    StringGrid1->setCell(FinishedStock, row, formatStock(record.shul));
    StringGrid1->setCell(FinishedFree, row, formatStock(record.shul - record.beiyong6));
}

// A row with no stored code becomes New and is inserted on save; any other becomes Changed and is
// updated.
void OrderViewDialog::markChanged(int row) {
    OrderViewRow& record = rows_[row];
    record.changed = true;
    record.kind = record.storedCode.isEmpty() ? OrderViewRow::Kind::New : OrderViewRow::Kind::Changed;
    Button4->setEnabled(true);
}

void OrderViewDialog::CellEdited(int column, int row) {
    if (loading_ || row < 1 || row >= rows_.size())
        return;
    growRecords(StringGrid1->rowCount());
    markChanged(row);
    OrderViewRow& record = rows_[row];
    const QString code = StringGrid1->cell(Code, row).trimmed();
    // A new code or colour makes the stock read so far belong to another record.
    if (column == Code || column == Colour)
        record.stockLoaded = false;
    if (column == Code)
        StringGrid1->setCell(Picture, row, code);
    // With delayed stock only a quantity edit reads the stock.
    if (!code.isEmpty() && (!CheckBoxDelayStock->isChecked() || column == Quantity)) {
        if (!record.stockLoaded)
            readStock(row);
        ShowStockCells(row);
    }
    if (column == Code && !CheckBoxNoHints->isChecked())
        showHints(row);
    if (column == Quantity || column == Colour)
        UpdateAvailableCells(row);
}

// An earlier row with the same code text in the same order, a blank order cell taking the order
// above it, clears the code and its picture and tells the user. Returns true when the code was
// refused.
bool OrderViewDialog::RefuseRepeatedCode(int row) {
    if (row < 1 || row >= StringGrid1->rowCount())
        return false;
    const QString code = StringGrid1->cell(Code, row);
    if (code.trimmed().isEmpty())
        return false;
    const QString order = InheritedCell(Order, row);
    for (int above = 1; above < row; ++above)
        if (StringGrid1->cell(Code, above) == code && InheritedCell(Order, above) == order) {
            StringGrid1->setCell(Code, row, QString());
            StringGrid1->setCell(Picture, row, QString());
            ui::information(QStringLiteral("同一个订单内，相同的编号已经存在。"), Caption, this);
            return true;
        }
    return false;
}

// Parts mode only, with a numeric quantity. The stock's withheld figures already hold this line's
// stored reservation, which is added back when the code and colour are still the stored ones.
// Example, a finished item: stock 50, withheld 20, quantity 40, own 0 gives rest -10, so finished
// free shows 0 and the shortfall comes out of blanks: 100 blanks with 30 withheld show 60.
void OrderViewDialog::UpdateAvailableCells(int row) {
    double q = 0;
    if (!isNumber(StringGrid1->cell(Quantity, row), &q) || !partsMode_)
        return;
    const OrderViewRow& r = rows_.at(row);
    const QString code = StringGrid1->cell(Code, row).trimmed();
    const QString colour = StringGrid1->cell(Colour, row);
    // What the stored line withholds counts only on the record it was withheld from.
    const bool sameRecord = r.storedCode == code && r.storedColour == colour;
    const double ownFinished = sameRecord ? r.ownFinished : 0;
    const double ownBlank = sameRecord ? r.ownBlank : 0;
    if (IsFinishedStockItem(code, colour)) {
        const double rest = r.shul - r.beiyong6 - q + ownFinished;
        if (rest >= 0) {
            StringGrid1->setCell(FinishedFree, row, formatStock(rest));
            StringGrid1->setCell(BlankFree, row, formatStock(r.mpshul + ownBlank - r.beiyong5));
        } else {
            StringGrid1->setCell(FinishedFree, row, QStringLiteral("0"));
            StringGrid1->setCell(BlankFree, row, formatStock(rest + r.mpshul - r.beiyong5 + ownBlank));
        }
    } else {
        StringGrid1->setCell(BlankFree, row, formatStock(r.mpshul - r.beiyong5 - q + ownBlank));
        StringGrid1->setCell(FinishedFree, row, formatStock(r.shul - r.beiyong6 + ownFinished));
    }
}

// Up to 25 codes that start with the typed text, from the parts list in parts mode and from the
// product list otherwise, shown under the code cell with the first one current. No match hides the
// list.
void OrderViewDialog::showHints(int row) {
    const QString text = StringGrid1->cell(Code, row).trimmed();
    ListBox1->clear();
    if (text.isEmpty()) {
        ListBox1->hide();
        return;
    }
    db::Statement statement(
        data_.IBTransaction3,
        partsMode_ ? QStringLiteral("select first 25 LJBH from LJXINXIB where LJBH starting with :text")
                   : QStringLiteral("select first 25 CPBH from BOMBIAO where CPBH starting with :text"));
    statement.setParam(QStringLiteral("text"), text);
    statement.execute();
    bool itself = false;
    while (statement.next()) {
        const QString code = statement.value(0).toString().trimmed();
        ListBox1->addItem(code);
        itself = itself || code == text;
    }
    statement.close();
    data_.IBTransaction3.commitRetaining();
    if (ListBox1->count() == 0) {
        ListBox1->hide();
        return;
    }
    const QRect cell = StringGrid1->cellRect(Code, row);
    const QPoint at = StringGrid1->mapTo(this, cell.bottomLeft());
    ListBox1->move(at.x() + 9, at.y() + 2);
    ListBox1->setCurrentRow(0);
    ListBox1->show();
    ListBox1->raise();
    (void)itself;
}

void OrderViewDialog::takeHint(const QString& code) {
    const int row = StringGrid1->currentRow();
    ListBox1->hide();
    if (row < 1)
        return;
    StringGrid1->setCell(Code, row, code);
    CellEdited(Code, row);
    // CellEdited may have opened the hint list again for the new code.
    ListBox1->hide();
    // Taken by Enter in the code cell's editor, the check follows when that editor is gone.
    if (!StringGrid1->isEditing())
        RefuseRepeatedCode(row);
}

// Only the customer and colour cells of a line row get a dropdown. A colour not in the list is
// added so the box can show it, while a customer name the box lacks leaves it with no current
// entry.
void OrderViewDialog::placeDropDown() {
    const int column = StringGrid1->currentColumn();
    const int row = StringGrid1->currentRow();
    ComboBox3->hide();
    ComboBox4->hide();
    if (row < 1 || (column != Customer && column != Colour))
        return;
    QComboBox* box = column == Customer ? ComboBox3 : ComboBox4;
    const QString text = StringGrid1->cell(column, row);
    if (column == Colour && !text.isEmpty() && box->findText(text) < 0)
        box->addItem(text);
    box->setCurrentIndex(box->findText(text));
    // The box lies on the grid's viewport; the cell's place is given on the grid.
    const QPoint viewport = StringGrid1->viewport()->mapTo(StringGrid1, QPoint());
    // cellRect is in grid coordinates, while the box is a child of the viewport.
    box->setGeometry(StringGrid1->cellRect(column, row).translated(-viewport));
    box->show();
    box->setFocus();
}

// The chosen customer's id is kept on the row, so customerIdOfRow need not look it up by name.
// When row 1 has no order number, one is made from row 1's customer.
void OrderViewDialog::ChooseCustomer(int row, int index) {
    if (row < 1 || index < 0)
        return;
    const QString name = ComboBox3->itemText(index);
    rows_[row].customerId = ComboBox3->itemData(index).toString();
    StringGrid1->setCell(Customer, row, name);
    markChanged(row);
    if (StringGrid1->cell(Order, 1).isEmpty()) {
        // The name and the date shown as yyyy-MM-dd less its separators and century: yyMMdd.
        StringGrid1->setCell(Order, 1,
                             StringGrid1->cell(Customer, 1) +
                                 QDate::currentDate().toString(QStringLiteral("yyMMdd")));
    }
}

// A blank cell takes the nearest non-blank cell above it: with order "A" in row 1 and rows 2 and 3
// blank, row 3 belongs to "A". With nothing above, fixed defaults apply, and a quantity that is
// not a number counts as "0".
QString OrderViewDialog::InheritedCell(int column, int row) const {
    QString text;
    for (int r = row; r >= 1 && text.isEmpty(); --r)
        text = StringGrid1->cell(column, r);
    if (text.isEmpty()) {
        switch (column) {
        case Customer:
            return QStringLiteral("默认客户");
        case Code:
            return QStringLiteral("默认编号");
        case Quantity:
            return QStringLiteral("0");
        case OrderDate:
            return dateText(QDate::currentDate());
        case DeliveryDate:
            return dateText(QDate::currentDate().addDays(7));
        case Order:
            return QStringLiteral("默认订单");
        default:
            return text;
        }
    }
    if (column == Quantity && !isNumber(text))
        return QStringLiteral("0");
    return text;
}

// The nearest row with a customer name decides: its id chosen from ComboBox3 when it has one,
// otherwise the id found by that name, empty when no customer has it.
QString OrderViewDialog::customerIdOfRow(int row) const {
    for (int r = row; r >= 1; --r)
        if (!StringGrid1->cell(Customer, r).isEmpty()) {
            if (!rows_.at(r).customerId.isEmpty())
                return rows_.at(r).customerId;
            break;
        }
    return data_
        .SqlScalarText(QStringLiteral("select CSTID from CUSTOMERTABLE where CSTNANE = :name"),
                       {{QStringLiteral("name"), InheritedCell(Customer, row)}})
        .trimmed();
}

void OrderViewDialog::AddRowsClick() {
    const int from = StringGrid1->rowCount();
    StringGrid1->setRowCount(from + 10);
    growRecords(from + 10);
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        setRowDefaults(row);
}

// DeleteRow releases the reservation and deletes the stored line; the row's cells are then
// emptied.
void OrderViewDialog::DeleteClick() {
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    if (ui::question(QStringLiteral("是否删除当前行数据？"), Caption, ui::Buttons::YesNo, ui::Icon::Question,
                     this) != ui::Button::Yes)
        return;
    DeleteRow(row);
    for (int column = 1; column < Count; ++column)
        StringGrid1->setCell(column, row, QString());
}

// Every row with a code is checked before anything is written, so one bad quantity saves nothing
// and leaves Button4 on. Returns false only then, which keeps mayClose from closing.
bool OrderViewDialog::Button4Click() {
    int rowsWithCode = 0;
    for (int row = 1; row < StringGrid1->rowCount(); ++row) {
        if (StringGrid1->cell(Code, row).trimmed().isEmpty())
            continue;
        ++rowsWithCode;
        if (!isNumber(StringGrid1->cell(Quantity, row))) {
            StringGrid1->selectCell(Quantity, row);
            ui::information(QStringLiteral("当前行的数字不是有效的数字。(数字内也不能夹杂空格)"), Caption,
                            this);
            return false;
        }
    }
    int written = 0;
    {
        ui::WaitCursor hourglass;
        for (int row = 1; row < StringGrid1->rowCount(); ++row)
            if (SaveRow(row)) {
                StringGrid1->setCell(Number, row, QStringLiteral("√"));
                ++written;
            }
    }
    Button4->setEnabled(false);
    // Rows with a code that were not written, for example unchanged ones, make the counts differ:
    // five rows with a code and three saved give "总计数据 5 行，本次保存 3 行".
    if (rowsWithCode != written)
        ui::information(QStringLiteral("总计数据 ") + QString::number(rowsWithCode) +
                            QStringLiteral(" 行，本次保存 ") + QString::number(written) +
                            QStringLiteral(" 行"),
                        Caption, this);
    return true;
}

// Unchanged rows are skipped. The change marks are cleared even when nothing was written.
bool OrderViewDialog::SaveRow(int row) {
    if (row >= rows_.size() || !rows_.at(row).changed)
        return false;
    OrderViewRow& record = rows_[row];
    if (StringGrid1->cell(Code, row).trimmed().isEmpty()) {
        // A stored line whose code was erased goes as 删除 takes it, once the user agrees.
        if (record.kind == OrderViewRow::Kind::Changed && !record.storedCode.isEmpty() &&
            ui::question(QStringLiteral("是否删除当前行数据？"), Caption, ui::Buttons::YesNo,
                         ui::Icon::Question, this) == ui::Button::Yes)
            DeleteRow(row);
        return false;
    }
    bool written = false;
    if (record.kind == OrderViewRow::Kind::New)
        written = InsertRow(row);
    else if (record.kind == OrderViewRow::Kind::Changed)
        written = UpdateRow(row);
    record.kind = OrderViewRow::Kind::None;
    record.changed = false;
    return written;
}

// A zero quantity with no reservation gives nothing to write; a zero line that withholds stock is
// still written so that ReserveStock can release it. A blank quantity cell takes the quantity of
// the row above.
std::optional<QVariantMap> OrderViewDialog::lineValues(int row) const {
    const OrderViewRow& record = rows_.at(row);
    const QString code = StringGrid1->cell(Code, row).trimmed();
    const QString quantity = InheritedCell(Quantity, row);
    if (code.isEmpty() ||
        (quantity == QStringLiteral("0") && record.ownBlank == 0 && record.ownFinished == 0))
        return std::nullopt;
    return QVariantMap{{QStringLiteral("cpid"), code},
                       {QStringLiteral("cpid2"), StringGrid1->cell(Colour, row)},
                       {QStringLiteral("cpmc"), quantity.toDouble()},
                       {QStringLiteral("cpdw"), StringGrid1->cell(Unit, row)},
                       {QStringLiteral("cpms"), StringGrid1->cell(Remark, row)},
                       {QStringLiteral("cpkhid"), StringGrid1->cell(CustomerNumber, row)},
                       {QStringLiteral("cpfzid"), StringGrid1->cell(Plating, row)},
                       {QStringLiteral("kuozhan5"), StringGrid1->cell(State, row)}};
}

bool OrderViewDialog::InsertRow(int row) {
    const std::optional<QVariantMap> values = lineValues(row);
    if (!values)
        return false;
    const QString order = InheritedCell(Order, row);
    // The order header, the change count and the new line are written through one run of the order
    // book for that order, the delivery date parsed back from its cell.
    data_.orderBook().run(order, [&](OrderBook::Unit& book) {
        book.ensureViewHeader(
            order, customerIdOfRow(row), InheritedCell(Customer, row),
            QDate::fromString(InheritedCell(DeliveryDate, row), QStringLiteral("yyyy-MM-dd")),
            data_.CurrentUserId());
        book.countChange(order);
        book.insertViewLine(order, *values);
    });
    ReserveStock(row);
    saved_ = true;
    return true;
}

bool OrderViewDialog::UpdateRow(int row) {
    const OrderViewRow& record = rows_.at(row);
    const std::optional<QVariantMap> values = lineValues(row);
    if (!values)
        return false;
    const QString order = InheritedCell(Order, row);
    data_.orderBook().run(order, [&](OrderBook::Unit& book) {
        book.countChange(order);
        // The line is found by its stored code, so it is still found after the code was changed in
        // the grid.
        book.updateViewLine(order, record.storedCode, *values);
    });
    ReserveStock(row);
    saved_ = true;
    return true;
}

// Only the difference to what the line already withholds is sent. Example: 10 blanks stored and 15
// now gives +5. A line moved to another code or colour gives back its 10 on the old record and
// takes 15 on the new. When another workstation holds the record, nothing is sent and the row's
// figures stay as they were.
void OrderViewDialog::ReserveStock(int row) {
    OrderViewRow& record = rows_[row];
    const QString code = StringGrid1->cell(Code, row).trimmed();
    const QString colour = StringGrid1->cell(Colour, row);
    const double quantity = InheritedCell(Quantity, row).toDouble();
    const bool finished = IsFinishedStockItem(code, colour);
    const double f = finished ? quantity : 0;
    const double b = finished ? 0 : quantity;
    // The reservation changes of the line go together, or none when another workstation keeps
    // the stock record.
    QList<stock::Withholding> changes;
    const bool moved =
        !record.storedCode.isEmpty() && (record.storedCode != code || record.storedColour != colour);
    if (moved) {
        // The line moved to another part or colour: its reservation moves with it.
        changes << stock::Withholding{record.storedCode, record.storedColour, -record.ownBlank,
                                      -record.ownFinished}
                << stock::Withholding{code, colour, b, f};
    } else {
        changes << stock::Withholding{code, colour, b - record.ownBlank, f - record.ownFinished};
    }
    try {
        stock::PartsStock(data_.IBDatabase3ord).withhold(changes);
    } catch (const stock::RecordBusy& busy) {
        ui::warning(busy.message(), Caption, this);
        return;
    }
    // The local withheld figures follow the same rule: the full new quantity on a moved line, the
    // difference otherwise.
    if (moved) {
        record.beiyong5 += float(b);
        record.beiyong6 += float(f);
    } else {
        record.beiyong5 += float(b - record.ownBlank);
        record.beiyong6 += float(f - record.ownFinished);
    }
    record.ownBlank = float(b);
    record.ownFinished = float(f);
    // Cut as LoadOrderLines cuts codes, so the next comparison with a loaded code matches.
    record.storedCode = code.left(18);
    record.storedColour = colour;
}

// Only a stored line is deleted from the database, after its reservation is given back; a busy
// stock record stops the deletion and keeps the row's record. Every deletion is logged with order,
// code and quantity.
void OrderViewDialog::DeleteRow(int row) {
    OrderViewRow& record = rows_[row];
    if (record.kind != OrderViewRow::Kind::New && !record.storedCode.isEmpty()) {
        const QString order = InheritedCell(Order, row);
        if (record.ownBlank > 0 || record.ownFinished > 0) {
            try {
                stock::PartsStock(data_.IBDatabase3ord)
                    .withhold({{record.storedCode, record.storedColour, -double(record.ownBlank),
                                -double(record.ownFinished)}});
            } catch (const stock::RecordBusy& busy) {
                ui::warning(busy.message(), Caption, this);
                return;
            }
        }
        data_.DeleteOrderLines(order, record.storedCode, false);
        appendDeletionLog(order + QStringLiteral("  ,  ") + record.storedCode + QStringLiteral("  ,  ") +
                          formatStock(record.ownBlank + record.ownFinished));
    }
    record = OrderViewRow();
}

// Appends to tmplog.txt beside the program in GBK with time and user; a file that cannot be opened
// skips the line.
void OrderViewDialog::appendDeletionLog(const QString& line) {
    QFile file(QDir(data_.exeFolder()).filePath(QStringLiteral("tmplog.txt")));
    if (!file.open(QIODevice::Append))
        return;
    file.write(gbk::encode(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                           QStringLiteral("  ,  ") + data_.CurrentUserId() + QStringLiteral("  ,  ") + line +
                           QStringLiteral("\r\n")));
}

// Forgets the current row's change marks; the cells and Button4 stay as they are.
void OrderViewDialog::CancelClick() {
    const int row = StringGrid1->currentRow();
    if (row >= 1 && row < rows_.size()) {
        rows_[row].kind = OrderViewRow::Kind::None;
        rows_[row].changed = false;
    }
}

void OrderViewDialog::ClearClick() {
    if (ui::question(QStringLiteral("是否清空数据，数据不会删除。"), QStringLiteral("询问"),
                     ui::Buttons::YesNo, ui::Icon::Question, this) != ui::Button::Yes)
        return;
    // Only the grid and the records are emptied; the database is not touched.
    emptyRows();
}

void OrderViewDialog::ClearBlanksClick() {
    clearWithheld(false);
}

void OrderViewDialog::ClearFinishedClick() {
    clearWithheld(true);
}

// Clears the blank or the finished reservation of the current row's code and colour, then shows
// the whole stock as free.
void OrderViewDialog::clearWithheld(bool finished) {
    const QString question = finished ? QStringLiteral("是否清空成品的预扣值，该操作不会影响实际的库存.")
                                      : QStringLiteral("是否清空毛胚的预扣值，该操作不会影响实际的库存.");
    if (ui::question(question, Caption, ui::Buttons::YesNo, ui::Icon::Question, this) != ui::Button::Yes)
        return;
    const int row = StringGrid1->currentRow();
    const QString code = row >= 1 ? StringGrid1->cell(Code, row).trimmed() : QString();
    if (code.isEmpty())
        return;
    try {
        stock::PartsStock(data_.IBDatabase3ord).clearWithheld(code, StringGrid1->cell(Colour, row), finished);
    } catch (const stock::RecordBusy& busy) {
        ui::warning(busy.message(), Caption, this);
        return;
    }
    if (finished) {
        StringGrid1->setCell(FinishedFree, row, StringGrid1->cell(FinishedStock, row));
        rows_[row].beiyong6 = 0;
    } else {
        StringGrid1->setCell(BlankFree, row, StringGrid1->cell(BlankStock, row));
        rows_[row].beiyong5 = 0;
    }
}

// Lines without a code are skipped; each change of the inherited order starts a red heading row
// and a table header. With the capitals box on, a numeric quantity gets its amount in capitals
// appended in brackets. The gb2312 charset matches the GBK bytes PrintClick writes.
QString OrderViewDialog::printText() const {
    QString html =
        QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=gb2312\"><title>待做订单</title>"
                       "</head><body><p>待做订单</p><table border=1 cellspacing=0 bordercolor=#000000 "
                       "style=\"border-collapse:collapse\">");
    QString previous;
    for (int row = 1; row < StringGrid1->rowCount(); ++row) {
        const QString code = StringGrid1->cell(Code, row);
        if (code.trimmed().isEmpty())
            continue;
        const QString order = InheritedCell(Order, row);
        if (order != previous) {
            previous = order;
            html +=
                QStringLiteral("<tr><td colspan=5><font color=red>订单号：") + order +
                QStringLiteral(" ; 客户名：") + InheritedCell(Customer, row) +
                QStringLiteral(" ; 订货日期：") + InheritedCell(OrderDate, row) +
                QStringLiteral(" ; 交货日期：") + InheritedCell(DeliveryDate, row) +
                QStringLiteral("</font></td></tr><tr><th>产品编号</th><th>数量</th><th>颜色</th><th>模具</th>"
                               "<th>备注</th></tr>");
        }
        QString quantity = StringGrid1->cell(Quantity, row);
        double value = 0;
        if (CheckBoxCapitals->isChecked() && isNumber(quantity, &value))
            quantity += QStringLiteral(" (") + orders::AmountInCapitals(value) + ')';
        html += QStringLiteral("<tr><td>") + code + QStringLiteral("</td><td>") + quantity +
                QStringLiteral("</td><td>") + StringGrid1->cell(Colour, row) + QStringLiteral("</td><td>") +
                StringGrid1->cell(Mould, row) + QStringLiteral("</td><td>") + StringGrid1->cell(Remark, row) +
                QStringLiteral("</td></tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

// The page is written to pp.htm beside the program and opened with the system's handler.
void OrderViewDialog::PrintClick() {
    const QString path = QDir(data_.exeFolder()).filePath(QStringLiteral("pp.htm"));
    QString error;
    if (!gbktextfile::replace(path, gbk::encode(printText()), &error)) {
        ui::warning(QStringLiteral("无法写入 ") + path + QStringLiteral("：") + error, Caption, this);
        return;
    }
    ui::openFile(path);
}

// Yes saves and closes only when the quantities pass; No closes without saving; Cancel stays.
bool OrderViewDialog::mayClose() {
    if (Button4->isEnabled()) {
        const ui::Button answer = ui::question(QStringLiteral("当前订单没有保存，是否保存"), Caption,
                                               ui::Buttons::YesNoCancel, ui::Icon::Question, this);
        if (answer == ui::Button::Cancel || (answer == ui::Button::Yes && !Button4Click()))
            return false;
    }
    Button4->setEnabled(false);
    return true;
}

// Escape goes through the same question as closing the window.
void OrderViewDialog::reject() {
    if (mayClose())
        QDialog::reject();
}

void OrderViewDialog::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool OrderViewDialog::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == ComboBox3 || watched == ComboBox4) && event->type() == QEvent::FocusOut) {
        auto* box = static_cast<QComboBox*>(watched);
        // Focus moves into the combo's popup while it is open, so the box stays shown then.
        if (!box->view()->isVisible())
            box->hide();
    } else if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the hint list takes the hint and is consumed there, returning focus to the
        // grid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ListBox1->currentItem()) {
            takeHint(ListBox1->currentItem()->text());
            StringGrid1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ordermgr

/*
 * Shows order lines in an editable grid, loads them through OrderViewStore by customer, order list
 * or search, and writes changed rows back through OrderViewWrites together with the stock they
 * withhold. Each grid row from 1 has a record in rows_ at the same index, holding the stored code
 * and colour, the quantity the stored line withholds, the stock read and how the row changed.
 * Edits reach CellEdited, which marks the record and refreshes stock cells; loading_ keeps loads
 * from counting as edits. prepare must run before use. Saving runs saveLines, SaveRow, writeRow
 * and keepReservation, and reportSave shows the refusals.
 */
#include "ordermgr/orderview/OrderViewDialog.h"

#include <cmath>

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
#include "DbError.h"
#include "FormRecord.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "PartsStock.h"
#include "RecordConflict.h"
#include "StockUnit.h"
#include "StringGrid.h"
#include "StringGridModel.h"
#include "ThumbnailCache.h"
#include "WaitCursor.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/orderview/OrderViewStore.h"
#include "ordermgr/picview/PictureOpeners.h"
#include "ordermgr/report/PictureFile.h"

namespace ordermgr {

using namespace viewcol;

namespace {

const QString Caption = QStringLiteral("提示");

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

bool isNumber(const QString& text, double* value = nullptr) {
    bool ok = false;
    const double number = text.toDouble(&ok);
    // "nan" and "inf" read as numbers, but no line can hold them.
    ok = ok && std::isfinite(number) && !text.contains(' ');
    if (ok && value)
        *value = number;
    return ok;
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

// The row's stock record: the finished goods alone, in parts mode the whole record of the part.
void keepStock(OrderViewRow& record, const OrderViewStock& stock, bool partsMode) {
    // shul is the finished stock, which is kept in both modes. The blank stock, both withheld
    // figures, the mould and the colour are kept only in parts mode, the only mode in which
    // ShowStockCells shows them.
    record.shul = stock.shul;
    if (partsMode) {
        record.mpshul = stock.mpshul;
        record.beiyong5 = stock.beiyong5;
        record.beiyong6 = stock.beiyong6;
        record.mould = stock.mould;
        record.colour = stock.colour;
    }
    // Once set, SelectRow and CellEdited do not read this record again. They read it again only
    // after CellEdited clears the flag for a change of code or colour.
    record.stockLoaded = true;
}

} // namespace

// Builds every widget here. Captions, colours, column settings and customers come later from
// prepare. The store reads through IBTransaction3, and partsMode decides which stock fields the
// rows keep and show.
OrderViewDialog::OrderViewDialog(OrderDataModule& data, bool partsMode, QWidget* parent)
    : QDialog(parent), data_(data), partsMode_(partsMode),
      store_(std::make_unique<OrderViewStore>(data.IBTransaction3, partsMode)) {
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
    customerBox_ = new QComboBox(tools);
    orderBox_ = new QComboBox(tools);
    named(customerBox_, "ComboBox1");
    named(orderBox_, "ComboBox2");
    customerBox_->setMinimumWidth(120);
    orderBox_->setMinimumWidth(160);
    // activated is emitted only for a choice the user makes, so filling or setting these boxes in
    // code loads no lines.
    connect(customerBox_, &QComboBox::activated, this, [this] { customerChosen(); });
    connect(orderBox_, &QComboBox::activated, this, [this] { orderChosen(); });
    searchEdit_ = new QLineEdit(tools);
    named(searchEdit_, "Edit1");
    top->addWidget(new QLabel(QStringLiteral("客户"), tools));
    top->addWidget(customerBox_);
    top->addWidget(new QLabel(QStringLiteral("订单"), tools));
    top->addWidget(orderBox_);
    top->addWidget(searchEdit_);
    // setAutoDefault(false) stops Enter, which the grid uses to move between cells, from pressing
    // a button of the dialog.
    const auto button = [this](QBoxLayout* row, const char* name, const QString& caption, auto handler) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        row->addWidget(b);
        return b;
    };
    button(top, "Button1", QStringLiteral("搜索"), [this] { search(); });
    byOrderRadio_ = new QRadioButton(QStringLiteral("按订单"), tools);
    byProductRadio_ = new QRadioButton(QStringLiteral("按产品"), tools);
    named(byOrderRadio_, "RadioButton1");
    named(byProductRadio_, "RadioButton2");
    // A search matches products unless 按订单 is chosen.
    byProductRadio_->setChecked(true);
    top->addWidget(byOrderRadio_);
    top->addWidget(byProductRadio_);
    anyDateCheck_ = new QCheckBox(QStringLiteral("不限日期"), tools);
    orderDateCheck_ = new QCheckBox(QStringLiteral("订货日期"), tools);
    deliveryDateCheck_ = new QCheckBox(QStringLiteral("交货日期"), tools);
    named(anyDateCheck_, "CheckBox5");
    named(orderDateCheck_, "CheckBox6");
    named(deliveryDateCheck_, "CheckBox7");
    orderDateCheck_->setChecked(true);
    // The three boxes act as one choice. Clicking one on turns the other two off. Clicking 订货日期 or
    // 交货日期 off falls back to 不限日期, and clicking 不限日期 off falls back to 订货日期. Starting from 订货日期
    // alone, exactly one box stays checked.
    connect(orderDateCheck_, &QCheckBox::clicked, this, [this](bool on) {
        anyDateCheck_->setChecked(!on);
        deliveryDateCheck_->setChecked(false);
    });
    connect(anyDateCheck_, &QCheckBox::clicked, this, [this](bool on) {
        orderDateCheck_->setChecked(!on);
        deliveryDateCheck_->setChecked(false);
    });
    connect(deliveryDateCheck_, &QCheckBox::clicked, this, [this](bool on) {
        anyDateCheck_->setChecked(!on);
        orderDateCheck_->setChecked(false);
    });
    dateEdit_ = new QDateEdit(QDate::currentDate(), tools);
    named(dateEdit_, "DateTimePicker1");
    dateEdit_->setCalendarPopup(true);
    dateEdit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    for (QWidget* w : {static_cast<QWidget*>(anyDateCheck_), static_cast<QWidget*>(orderDateCheck_),
                       static_cast<QWidget*>(deliveryDateCheck_), static_cast<QWidget*>(dateEdit_)})
        top->addWidget(w);
    top->addStretch();
    button(bottom, "Button2", QStringLiteral("增加"), [this] { AddRowsClick(); });
    button(bottom, "Button3", QStringLiteral("删除"), [this] { DeleteClick(); });
    saveButton_ = button(bottom, "Button4", QStringLiteral("保存"), [this] { saveLines(); });
    button(bottom, "Button5", QStringLiteral("取消"), [this] { CancelClick(); });
    button(bottom, "Button6", QStringLiteral("清空"), [this] { ClearClick(); });
    button(bottom, "Button7", QStringLiteral("清除毛胚预扣"), [this] { ClearBlanksClick(); });
    button(bottom, "Button8", QStringLiteral("清除成品预扣"), [this] { ClearFinishedClick(); });
    button(bottom, "Button9", QStringLiteral("打印"), [this] { PrintClick(); });
    button(bottom, "Button10", QStringLiteral("刷新客户"), [this] { RefreshCustomers(); });
    noPicturesCheck_ = new QCheckBox(QStringLiteral("暂不显示图片"), tools);
    noHintsCheck_ = new QCheckBox(QStringLiteral("禁止编号提示"), tools);
    delayStockCheck_ = new QCheckBox(QStringLiteral("库存模具延迟"), tools);
    delayStockCheck_->setToolTip(QStringLiteral("库存量和模具信息延迟显示，就是鼠标点击哪个才显示哪个。"));
    capitalsCheck_ = new QCheckBox(QStringLiteral("打印显示大写"), tools);
    named(noPicturesCheck_, "CheckBox1");
    named(noHintsCheck_, "CheckBox2");
    named(delayStockCheck_, "CheckBox3");
    named(capitalsCheck_, "CheckBox4");
    for (QCheckBox* box : {noPicturesCheck_, noHintsCheck_, delayStockCheck_, capitalsCheck_})
        bottom->addWidget(box);
    bottom->addStretch();
    layout->addWidget(tools);

    linesGrid_ = new grid::StringGrid(this);
    linesGrid_->setObjectName(QStringLiteral("StringGrid1"));
    linesGrid_->setColumnCount(Count);
    // The code column holds a product code of 15 characters whole (订单显示设置.txt may set another).
    linesGrid_->setColumnWidth(
        Code, std::max(linesGrid_->columnWidth(Code),
                       linesGrid_->fontMetrics().horizontalAdvance(QStringLiteral("ABCD12345678901")) + 16));
    // Row 0 holds the captions and column 0 the row numbers, so the grid starts with 100 rows for
    // lines.
    linesGrid_->setRowCount(101);
    linesGrid_->setFixedRows(1);
    linesGrid_->setFixedColumns(1);
    // Picture, Mould and the stock columns from BlankStock to FinishedFree are filled by the
    // dialog, so only the other columns take typing.
    linesGrid_->setEditRule([](int column, int) {
        return column != Picture && column != Mould && (column < BlankStock || column > FinishedFree);
    });
    linesGrid_->setKeyPressHandler([this](QChar& key) {
        // Codes are typed in upper case, so the same code typed two ways still compares equal in
        // RefuseRepeatedCode.
        if (linesGrid_->currentColumn() == Code)
            key = key.toUpper();
    });
    // With hints showing, Down moves focus to the list at its second entry, because showHints
    // already made the first entry current. Enter first takes any current hint, then moves to the
    // next column. Past the last column it wraps to Customer on the next row. Past the last row it
    // adds a row, together with its record and defaults.
    linesGrid_->setKeyDownHandler([this](int& key, Qt::KeyboardModifiers) {
        if (hintList_->isVisible() && key == Qt::Key_Down) {
            hintList_->setCurrentRow(hintList_->count() > 1 ? 1 : 0);
            hintList_->setFocus();
            key = 0;
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (hintList_->isVisible() && hintList_->currentItem())
                takeHint(hintList_->currentItem()->text());
            // Example: Enter in State, the last column, goes to Customer on the row below.
            int column = linesGrid_->currentColumn() + 1;
            int row = linesGrid_->currentRow();
            if (column >= Count) {
                column = Customer;
                if (++row >= linesGrid_->rowCount()) {
                    linesGrid_->addRow();
                    growRecords(linesGrid_->rowCount());
                    setRowDefaults(row);
                }
            }
            linesGrid_->selectCell(column, row);
            key = 0;
        }
    });
    connect(linesGrid_, &grid::StringGrid::cellSelected, this, [this](int column, int row) {
        // Selection reads a row's stock only while the grid has focus, so selections made while
        // focus is elsewhere leave delayed stock unread. placeDropDown then puts a drop-down over
        // Customer and Colour cells.
        codeBefore_ = linesGrid_->cell(Code, row);
        if (linesGrid_->hasFocus())
            SelectRow(row);
        placeDropDown();
        (void)column;
    });
    connect(linesGrid_, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString&) { CellEdited(column, row); });
    // The rule on the code opens a box: it is checked once the cell's editor is gone, never while
    // it takes keys.
    connect(linesGrid_, &grid::StringGrid::editingEnded, this, [this](int column, int row) {
        // Only the end of an edit in Code or Quantity queues the row, and each row is queued at
        // most once.
        if ((column == Code || column == Quantity) && !codeChecksDue_.contains(row))
            codeChecksDue_.append(row);
        // Another cell's editor opened meanwhile: the check waits for that one to end too.
        if (linesGrid_->isEditing())
            return;
        // std::exchange empties the queue before the checks run. Rows that end editing during a
        // check's warning therefore start a new queue instead of changing the one being walked.
        for (const int due : std::exchange(codeChecksDue_, {}))
            RefuseRepeatedCode(due);
    });
    connect(linesGrid_, &grid::StringGrid::mouseDown, this, [this] { hintList_->hide(); });
    connect(linesGrid_, &grid::StringGrid::cellDoubleClicked, this, [this](int column, int row) {
        // Only a picture cell on a line with a code opens the picture, and it looks the picture up
        // by the trimmed code.
        if (column == Picture && row >= 1 && !linesGrid_->cell(Code, row).trimmed().isEmpty())
            picview::showCodePicture(this, data_, linesGrid_->cell(Code, row).trimmed());
    });
    pictures_ =
        std::make_shared<grid::ThumbnailCache>([this, folders = PictureFolders::find()](const QString& code) {
            return GetPictureFile(data_, code, false, folders);
        });
    layout->addWidget(linesGrid_, 1);

    // These drop-downs lie on the grid's viewport, over the cell being edited. They start hidden,
    // and eventFilter hides each one when it loses focus.
    rowCustomerBox_ = new QComboBox(linesGrid_->viewport());
    rowColourBox_ = new QComboBox(linesGrid_->viewport());
    named(rowCustomerBox_, "ComboBox3");
    named(rowColourBox_, "ComboBox4");
    for (QComboBox* box : {rowCustomerBox_, rowColourBox_}) {
        box->hide();
        box->installEventFilter(this);
    }
    connect(rowCustomerBox_, &QComboBox::activated, this,
            [this](int index) { ChooseCustomer(linesGrid_->currentRow(), index); });
    connect(rowColourBox_, &QComboBox::activated, this, [this](int index) {
        const int row = linesGrid_->currentRow();
        // Choosing the colour the cell already holds is no edit. Another colour is written and
        // then handled as a typed edit through CellEdited.
        if (row < 1 || rowColourBox_->itemText(index) == linesGrid_->cell(Colour, row))
            return;
        linesGrid_->setCell(Colour, row, rowColourBox_->itemText(index));
        CellEdited(Colour, row);
    });
    // The hint list floats over the grid below the code cell. eventFilter lets Enter take its
    // current entry.
    hintList_ = new QListWidget(this);
    hintList_->setObjectName(QStringLiteral("ListBox1"));
    hintList_->setFixedSize(160, 200);
    hintList_->hide();
    hintList_->installEventFilter(this);
    connect(hintList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        takeHint(item->text());
        linesGrid_->setFocus();
    });

    auto* submit = new QShortcut(QKeySequence(Qt::Key_F8), this);
    // F8 saves only while the save button is enabled, which is only while some row holds a change.
    connect(submit, &QShortcut::activated, this, [this] {
        if (saveButton_->isEnabled())
            saveLines();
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
    // The checks are set before their signals are connected, so nothing reacts to these three
    // calls.
    noPicturesCheck_->setChecked(remote);
    noHintsCheck_->setChecked(remote);
    delayStockCheck_->setChecked(remote);
    // Without pictures the column stays a picture column whose keys have none: its cells stay blank.
    const auto showPictures = [this](bool off) {
        linesGrid_->setColumnPictures(Picture, off ? std::make_shared<grid::ThumbnailCache>() : pictures_);
    };
    connect(noPicturesCheck_, &QCheckBox::toggled, this, showPictures);
    // setChecked ran before the connection, so the picture source matching the starting state is
    // applied here directly.
    showPictures(remote);
    // Records must exist before setRowDefaults reads rows_. Growing by blocks from empty gives 200
    // records for the 101 rows.
    growRecords(101);
    for (int row = 1; row < linesGrid_->rowCount(); ++row)
        setRowDefaults(row);
    resize(1200, 700);
}

OrderViewDialog::~OrderViewDialog() = default;

// Appends blocks of 100 records until rows_ holds at least rows. For example, 101 from empty gives
// 200 and 201 from 200 gives 300. rows_ may run ahead of the grid, and no caller reaches past it
// once this has run.
void OrderViewDialog::growRecords(int rows) {
    while (rows_.size() < rows)
        for (int i = 0; i < 100; ++i)
            rows_.append(OrderViewRow());
}

void OrderViewDialog::setRowDefaults(int row) {
    // A stored line shows what is stored, an empty unit too; only a new row gets the defaults.
    const bool storedLine = row < rows_.size() && !rows_.at(row).storedCode.isEmpty();
    // The unit is the test for a fresh row, so a row whose unit was typed or read keeps its dates.
    // A new row gets 个, today's order date and a delivery a week later.
    if (!storedLine && linesGrid_->cell(Unit, row).isEmpty()) {
        linesGrid_->setCell(Unit, row, QStringLiteral("个"));
        linesGrid_->setCell(OrderDate, row, dateText(QDate::currentDate()));
        linesGrid_->setCell(DeliveryDate, row, dateText(QDate::currentDate().addDays(7)));
    }
    // The √ left by a save stays. Any other row shows its own index.
    if (linesGrid_->cell(Number, row) != QStringLiteral("√"))
        linesGrid_->setCell(Number, row, QString::number(row));
}

void OrderViewDialog::emptyRows() {
    // Rows dropped and made again come empty, at a fraction of emptying every cell.
    const int rows = linesGrid_->rowCount();
    linesGrid_->setRowCount(1);
    linesGrid_->setRowCount(rows);
    // Every record is reset, stored codes included, so the rows read as new and get their defaults
    // again. No stored line is touched.
    rows_.fill(OrderViewRow());
    for (int row = 1; row < rows; ++row)
        setRowDefaults(row);
}

bool OrderViewDialog::rightToManageCustomers() const {
    // Passed as the all flag to the store, so a user with this right is offered all customers and
    // their orders.
    return data_.HasRight(QStringLiteral("客户管理"), QStringLiteral("管理"));
}

// Rebuilds the colour drop-down from 颜色.txt beside the executable, one trimmed non-empty line per
// entry. When the file can't be read, the list stays empty, a warning is shown, and prepare
// returns false.
bool OrderViewDialog::readColours() {
    const QString path = QDir(data_.exeFolder()).filePath(QStringLiteral("颜色.txt"));
    const std::optional<QStringList> lines = gbktextfile::readLines(path);
    rowColourBox_->clear();
    if (!lines) {
        ui::warning(QStringLiteral("找不到文件 ") + path + QStringLiteral("，颜色列表为空。"), Caption, this);
        return false;
    }
    for (const QString& line : *lines)
        if (!line.trimmed().isEmpty())
            rowColourBox_->addItem(line.trimmed());
    return true;
}

// Reads key=value lines from 订单显示设置.txt. A key is 列高 for the row height, or a column's default
// caption. A value is comma-separated fields: 是 shows the column, the third field is its width,
// and the fourth is a caption cut to 18 characters, which a non-empty fifth field replaces. For
// example, 数量=是,0,80,Qty, shows Quantity 80 wide captioned Qty. 数量=是,0,80,Qty leaves the caption
// as it is, because no comma follows Qty. A missing file changes nothing.
void OrderViewDialog::applyColumnSettings() {
    const QString path = QDir(data_.exeFolder()).filePath(QStringLiteral("订单显示设置.txt"));
    const std::optional<QStringList> lines = gbktextfile::readLines(path);
    if (!lines)
        return;
    QHash<QString, QString> values;
    for (const QString& line : *lines) {
        const qsizetype at = line.indexOf('=');
        // A line without '=', or with '=' first, is skipped. The key is trimmed but the value is
        // not.
        if (at > 0)
            values.insert(line.left(at).trimmed(), line.mid(at + 1));
    }
    QStringList bad;
    // Non-empty text that is not a whole number adds where to the warning list and gives fallback.
    // Empty text gives fallback silently.
    const auto whole = [&bad](const QString& text, const QString& where, int fallback) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok && !text.trimmed().isEmpty())
            bad << where;
        return ok ? value : fallback;
    };
    const int height = whole(values.value(QStringLiteral("列高")), QStringLiteral("列高"), 0);
    if (height > 0)
        linesGrid_->setDefaultRowHeight(height);
    for (int column = 1; column < Count; ++column) {
        // Keys are matched against Captions, so a caption set by the file never becomes a key.
        const QString value = values.value(Captions.at(column));
        if (value.isEmpty())
            continue;
        const QStringList fields = value.split(',');
        // A field counts only when a comma follows it.
        const auto field = [&fields](int index) {
            return index < fields.size() - 1 ? fields.at(index) : QString();
        };
        if (field(0) != QStringLiteral("是")) {
            // Any first field other than 是 hides the column at width 0. So does a bare 是, because
            // no comma follows it.
            linesGrid_->setColumnWidth(column, 0);
            continue;
        }
        whole(field(1), Captions.at(column), 0);
        const int width = whole(field(2), Captions.at(column), 0);
        if (width > 0)
            linesGrid_->setColumnWidth(column, width);
        QString caption = field(3).left(18);
        if (fields.size() == 5 && !fields.at(4).isEmpty())
            caption = fields.at(4);
        if (!caption.isEmpty())
            linesGrid_->setCell(column, 0, caption);
    }
    if (!bad.isEmpty())
        ui::warning(QStringLiteral("订单显示设置.txt 中以下设置不是整数，已按默认值显示：") +
                        bad.join(QStringLiteral("，")),
                    Caption, this);
}

// Readies the dialog before it is shown and returns whether the colour file was read. It writes
// the captions, row defaults, colours and column settings, then the customers. A given customer is
// selected and its orders listed. A given order has its lines loaded directly, so the 全部订单
// question never comes up.
bool OrderViewDialog::prepare(const QString& customer, const QString& order) {
    dateEdit_->setDate(QDate::currentDate());
    linesGrid_->setColumnWidth(Number, 25);
    for (int column = 1; column < Count; ++column)
        linesGrid_->setCell(column, 0, Captions.at(column));
    for (int row = 1; row < linesGrid_->rowCount(); ++row)
        setRowDefaults(row);
    const bool colours = readColours();
    applyColumnSettings();
    // A count of 1 or less means the customer list was never read. With stock delayed, a list
    // already read is kept until 刷新客户 is clicked.
    if (!delayStockCheck_->isChecked() || customerBox_->count() <= 1)
        RefreshCustomers();
    if (!customer.isEmpty()) {
        const int index = customerBox_->findText(customer);
        if (index >= 0) {
            customerBox_->setCurrentIndex(index);
            customerChosen();
        }
    }
    if (!order.isEmpty()) {
        orderBox_->setCurrentText(order);
        loadLines(OrderViewStore::orderCondition(order));
    }
    // A freshly prepared dialog has nothing to save. saved_ then records whether any line was
    // written since.
    saveButton_->setEnabled(false);
    saved_ = false;
    return colours;
}

// customerBox_ lists ids after 全部客户 at index 0, which customerChosen and search take as every
// customer. The row drop-down lists only customers that have a name, with the id as item data for
// ChooseCustomer.
void OrderViewDialog::RefreshCustomers() {
    const bool all = rightToManageCustomers();
    const QList<QPair<QString, QString>> customers = store_->customers(all, data_.CurrentUserId());
    customerBox_->clear();
    customerBox_->addItem(QStringLiteral("全部客户"));
    rowCustomerBox_->clear();
    for (const auto& [id, name] : customers) {
        customerBox_->addItem(id);
        if (!name.isEmpty())
            rowCustomerBox_->addItem(name, id);
    }
}

void OrderViewDialog::customerChosen() {
    const bool everybody = customerBox_->currentIndex() <= 0;
    const QStringList orders = store_->orderIds(everybody ? QString() : customerBox_->currentText(),
                                                rightToManageCustomers(), data_.CurrentUserId());
    orderBox_->clear();
    // Entries 0 to 2 are the fixed lists that orderChosen passes to listCondition by index. Order
    // ids start at index 3.
    orderBox_->addItems(
        {QStringLiteral("全部订单"), QStringLiteral("全部未确认订单"), QStringLiteral("全部已确认订单")});
    orderBox_->addItems(orders);
}

void OrderViewDialog::orderChosen() {
    const bool everybody = customerBox_->currentIndex() <= 0;
    const int entry = orderBox_->currentIndex();
    // Only the pairing of every customer with every order asks first, since it can read a very
    // large number of lines.
    if (everybody && entry == 0 &&
        ui::question(QStringLiteral("您选择了全部客户全部订单，这可能会导致数据量过大显示缓慢，是否继续?"),
                     Caption, ui::Buttons::YesNo, ui::Icon::Question, this) != ui::Button::Yes)
        return;
    if (entry >= 3)
        loadLines(OrderViewStore::orderCondition(orderBox_->currentText()));
    else
        loadLines(OrderViewStore::listCondition(entry, everybody ? QString() : customerBox_->currentText()));
}

void OrderViewDialog::search() {
    OrderViewSearch search;
    search.text = searchEdit_->text();
    search.byOrder = byOrderRadio_->isChecked();
    if (customerBox_->currentIndex() > 0)
        search.customer = customerBox_->currentText();
    // With 不限日期 checked, neither branch runs and search.day keeps its default.
    if (orderDateCheck_->isChecked())
        search.day = OrderViewSearch::Day::Ordered;
    else if (deliveryDateCheck_->isChecked())
        search.day = OrderViewSearch::Day::Delivered;
    search.date = dateEdit_->date();
    const OrderViewQuery query = OrderViewStore::searchCondition(search);
    // A search that searchCondition refuses shows its error and leaves the loaded lines as they
    // are.
    if (!query.error.isEmpty()) {
        ui::warning(query.error, Caption, this);
        return;
    }
    loadLines(query);
}

void OrderViewDialog::LoadOrderLines(const QString& condition, const QVariantMap& params) {
    // Wraps a condition and its parameters into a query with no error.
    loadLines({condition, params, {}});
}

// Replaces the grid's lines with those the query reads and keeps the query for reading again.
// loading_ makes CellEdited ignore the cell writes. A floating counter shows progress from the
// 500th line and closes when it goes out of scope. With stock delayed, stock cells stay blank
// until a row is selected or edited.
void OrderViewDialog::loadLines(const OrderViewQuery& query) {
    ui::WaitCursor hourglass;
    loading_ = true;
    // The views hear of the cells once, when the lines are all in.
    grid::CellBatch batch(*linesGrid_->cellModel());
    // The rows are dropped and made again empty; their defaults are written after the lines.
    const int rowsBefore = linesGrid_->rowCount();
    linesGrid_->setRowCount(1);
    linesGrid_->setRowCount(rowsBefore);
    rows_.fill(OrderViewRow());
    // A parentless tool window, so it shows over the dialog while the read blocks the event loop.
    QLabel counter(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    counter.setMinimumWidth(200);
    counter.setAlignment(Qt::AlignCenter);
    const bool stockNow = !delayStockCheck_->isChecked();
    lastQuery_ = query;
    loadedOrders_.clear();
    // The lines of an order share its dates: each date is written once.
    QHash<qint64, QString> dateTexts;
    const auto dateCell = [&dateTexts](const QVariant& value) {
        // A NULL date gives an empty cell. Every other date is formatted once per day and shared
        // by the lines that carry it.
        if (value.isNull())
            return QString();
        const QDate date = value.toDate();
        auto known = dateTexts.constFind(date.toJulianDay());
        if (known == dateTexts.cend())
            known = dateTexts.insert(date.toJulianDay(), dateText(date));
        return *known;
    };
    int row = 0;
    store_->readLines(query, stockNow, [&](const OrderViewLine& line) {
        ++row;
        // The grid grows by blocks and is cut to the rows read at the end.
        if (row >= linesGrid_->rowCount())
            linesGrid_->setRowCount(row + 100);
        growRecords(row + 1);
        if (row % 500 == 0) {
            counter.setText(QStringLiteral("已读数据：") + QString::number(row) + QStringLiteral(" 条"));
            counter.show();
        }
        linesGrid_->setCell(Customer, row, line.customer);
        linesGrid_->setCell(Code, row, line.code);
        // The picture cell holds the code, which the thumbnail cache turns into a picture.
        linesGrid_->setCell(Picture, row, line.code);
        linesGrid_->setCell(Quantity, row, formatStock(line.quantity));
        linesGrid_->setCell(Unit, row, line.unit);
        linesGrid_->setCell(Colour, row, line.colour);
        linesGrid_->setCell(OrderDate, row, dateCell(line.orderDate));
        linesGrid_->setCell(DeliveryDate, row, dateCell(line.deliveryDate));
        linesGrid_->setCell(Order, row, line.order);
        linesGrid_->setCell(CustomerCode, row, line.customerCode);
        linesGrid_->setCell(Plating, row, line.plating);
        linesGrid_->setCell(Remark, row, line.remark);
        linesGrid_->setCell(CustomerNumber, row, line.customerCode);
        linesGrid_->setCell(State, row, line.state);
        OrderViewRow& record = rows_[row];
        // The stored code and colour make later edits count as Changed rather than New. They also
        // let UpdateAvailableCells tell whether the stock record is still the one read.
        record.storedCode = line.code;
        record.storedColour = line.colour;
        record.shown = line.shown;
        loadedOrders_.insert(line.order);
        // What the stored line withholds is its saved quantity.
        const bool finished = IsFinishedStockItem(line.code, line.colour);
        // A finished item withholds its quantity from finished stock. Any other item withholds it
        // from blank stock.
        record.ownFinished = finished ? float(line.quantity) : 0;
        record.ownBlank = finished ? 0 : float(line.quantity);
        if (!stockNow)
            return;
        // The line's read brings no colour of the stock record: the row keeps its own.
        keepStock(record, {line.shul, line.mpshul, line.beiyong5, line.beiyong6, line.mould, record.colour},
                  partsMode_);
        ShowStockCells(row);
    });
    // Cuts the grid to the lines read plus the caption row, never below its size before. For
    // example, 101 rows and 30 lines stay at 101 rows, while 250 lines give 251.
    linesGrid_->setRowCount(std::max(rowsBefore, row + 1));
    // Defaults come after the lines, so loaded rows, which now have stored codes, keep their own
    // units and dates.
    for (int r = 1; r < linesGrid_->rowCount(); ++r)
        setRowDefaults(r);
    loading_ = false;
    // Selecting a cell is not an edit, so clearing loading_ first marks nothing.
    linesGrid_->selectCell(Picture, 1);
}

void OrderViewDialog::readStock(int row) {
    OrderViewRow& record = rows_[row];
    const QString code = linesGrid_->cell(Code, row).trimmed();
    // Reads the record for the trimmed code and the colour exactly as shown. keepStock marks it
    // loaded.
    keepStock(record, store_->stock(code, linesGrid_->cell(Colour, row)), partsMode_);
}

void OrderViewDialog::SelectRow(int row) {
    if (row < 1 || row >= rows_.size())
        return;
    const QString code = linesGrid_->cell(Code, row).trimmed();
    // Stock is read once per code and colour, and only for a row whose code cell is not blank.
    if ((code.isEmpty() && rows_[row].storedCode.isEmpty()) || rows_[row].stockLoaded || code.isEmpty())
        return;
    ui::WaitCursor hourglass;
    readStock(row);
    ShowStockCells(row);
}

void OrderViewDialog::ShowStockCells(int row) {
    const OrderViewRow& record = rows_.at(row);
    // Outside parts mode only the finished stock is shown.
    if (!partsMode_) {
        linesGrid_->setCell(FinishedStock, row, formatStock(record.shul));
        return;
    }
    linesGrid_->setCell(Mould, row, record.mould);
    if (linesGrid_->cell(Colour, row).isEmpty() && !record.colour.isEmpty())
        linesGrid_->setCell(Colour, row, record.colour);
    linesGrid_->setCell(BlankStock, row, formatStock(record.mpshul));
    // Free means stock less withheld. For example, a blank stock of 50 with 20 withheld shows 30.
    linesGrid_->setCell(BlankFree, row, formatStock(record.mpshul - record.beiyong5));
    linesGrid_->setCell(FinishedStock, row, formatStock(record.shul));
    linesGrid_->setCell(FinishedFree, row, formatStock(record.shul - record.beiyong6));
}

void OrderViewDialog::markChanged(int row) {
    OrderViewRow& record = rows_[row];
    record.changed = true;
    // A row with no stored line becomes New and is inserted. A row with one becomes Changed and is
    // updated.
    record.kind = record.storedCode.isEmpty() ? OrderViewRow::Kind::New : OrderViewRow::Kind::Changed;
    saveButton_->setEnabled(true);
}

void OrderViewDialog::CellEdited(int column, int row) {
    if (loading_ || row < 1 || row >= rows_.size())
        return;
    // The grid may have grown since the records were sized, for example by addRow.
    growRecords(linesGrid_->rowCount());
    markChanged(row);
    OrderViewRow& record = rows_[row];
    const QString code = linesGrid_->cell(Code, row).trimmed();
    // A new code or colour points at another stock record, so the stock read before no longer
    // holds.
    if (column == Code || column == Colour)
        record.stockLoaded = false;
    if (column == Code)
        linesGrid_->setCell(Picture, row, code);
    // With stock delayed, an edit reads stock only when it is to the quantity.
    if (!code.isEmpty() && (!delayStockCheck_->isChecked() || column == Quantity)) {
        if (!record.stockLoaded)
            readStock(row);
        ShowStockCells(row);
    }
    if (column == Code && !noHintsCheck_->isChecked())
        showHints(row);
    // This runs after the stock cells are written, so the free figures it sets replace the plain
    // stock less withheld.
    if (column == Quantity || column == Colour)
        UpdateAvailableCells(row);
}

// Clears the row's code and picture and warns when a row above has the same code, compared
// untrimmed, within the same inherited order. For example, rows 3 and 7 both hold A1 and row 7's
// order is blank under row 3's order X: row 7 is cleared. Returns true only when the code is
// refused.
bool OrderViewDialog::RefuseRepeatedCode(int row) {
    if (row < 1 || row >= linesGrid_->rowCount())
        return false;
    const QString code = linesGrid_->cell(Code, row);
    if (code.trimmed().isEmpty())
        return false;
    const QString order = InheritedCell(Order, row);
    for (int above = 1; above < row; ++above)
        if (linesGrid_->cell(Code, above) == code && InheritedCell(Order, above) == order) {
            linesGrid_->setCell(Code, row, QString());
            linesGrid_->setCell(Picture, row, QString());
            ui::warning(QStringLiteral("同一个订单内，相同的编号已经存在。"), Caption, this);
            return true;
        }
    return false;
}

// In parts mode, with a valid quantity, shows what would stay free once this line withholds its
// quantity. A finished item first takes finished stock, and its shortfall comes out of blanks. For
// example, finished 100, withheld 30, quantity 80 and own 20 on the same record leave 10 free.
// Quantity 100 instead leaves 0 finished free and takes the missing 10 from free blanks.
void OrderViewDialog::UpdateAvailableCells(int row) {
    double q = 0;
    if (!isNumber(linesGrid_->cell(Quantity, row), &q) || !partsMode_)
        return;
    const OrderViewRow& r = rows_.at(row);
    const QString code = linesGrid_->cell(Code, row).trimmed();
    const QString colour = linesGrid_->cell(Colour, row);
    // What the stored line withholds counts only on the record it was withheld from.
    const bool sameRecord = r.storedCode == code && r.storedColour == colour;
    const double ownFinished = sameRecord ? r.ownFinished : 0;
    const double ownBlank = sameRecord ? r.ownBlank : 0;
    if (IsFinishedStockItem(code, colour)) {
        const double rest = r.shul - r.beiyong6 - q + ownFinished;
        if (rest >= 0) {
            linesGrid_->setCell(FinishedFree, row, formatStock(rest));
            linesGrid_->setCell(BlankFree, row, formatStock(r.mpshul + ownBlank - r.beiyong5));
        } else {
            linesGrid_->setCell(FinishedFree, row, QStringLiteral("0"));
            linesGrid_->setCell(BlankFree, row, formatStock(rest + r.mpshul - r.beiyong5 + ownBlank));
        }
    } else {
        // Example: blank stock 50, withheld 10, quantity 15 and own 5 show 30 free.
        linesGrid_->setCell(BlankFree, row, formatStock(r.mpshul - r.beiyong5 - q + ownBlank));
        linesGrid_->setCell(FinishedFree, row, formatStock(r.shul - r.beiyong6 + ownFinished));
    }
}

// Lists the store's hints for the trimmed code below the code cell, with the first entry current.
// A blank code, or one with no hints, hides the list.
void OrderViewDialog::showHints(int row) {
    const QString text = linesGrid_->cell(Code, row).trimmed();
    hintList_->clear();
    if (text.isEmpty()) {
        hintList_->hide();
        return;
    }
    bool itself = false;
    for (const QString& code : store_->codeHints(text)) {
        hintList_->addItem(code);
        itself = itself || code == text;
    }
    if (hintList_->count() == 0) {
        hintList_->hide();
        return;
    }
    const QRect cell = linesGrid_->cellRect(Code, row);
    const QPoint at = linesGrid_->mapTo(this, cell.bottomLeft());
    // The list is placed in dialog coordinates, just below and to the right of the cell's
    // bottom-left corner.
    hintList_->move(at.x() + 9, at.y() + 2);
    hintList_->setCurrentRow(0);
    hintList_->show();
    hintList_->raise();
    (void)itself;
}

// Writes the chosen code into the current row and handles it as a typed edit.
void OrderViewDialog::takeHint(const QString& code) {
    const int row = linesGrid_->currentRow();
    hintList_->hide();
    if (row < 1)
        return;
    linesGrid_->setCell(Code, row, code);
    CellEdited(Code, row);
    // CellEdited shows hints again for the code just taken, so the list is hidden a second time
    // here.
    hintList_->hide();
    // Taken by Enter in the code cell's editor, the check follows when that editor is gone.
    if (!linesGrid_->isEditing())
        RefuseRepeatedCode(row);
}

// Only the Customer and Colour cells of line rows get a drop-down. Any other cell just hides both
// boxes.
void OrderViewDialog::placeDropDown() {
    const int column = linesGrid_->currentColumn();
    const int row = linesGrid_->currentRow();
    rowCustomerBox_->hide();
    rowColourBox_->hide();
    if (row < 1 || (column != Customer && column != Colour))
        return;
    QComboBox* box = column == Customer ? rowCustomerBox_ : rowColourBox_;
    const QString text = linesGrid_->cell(column, row);
    // A colour missing from 颜色.txt is added, so the box can show the cell's text.
    if (column == Colour && !text.isEmpty() && box->findText(text) < 0)
        box->addItem(text);
    // A customer name not in the list leaves the box with no current entry.
    box->setCurrentIndex(box->findText(text));
    // The box lies on the grid's viewport; the cell's place is given on the grid.
    const QPoint viewport = linesGrid_->viewport()->mapTo(linesGrid_, QPoint());
    box->setGeometry(linesGrid_->cellRect(column, row).translated(-viewport));
    box->show();
    // Focus moves to the box, and eventFilter hides it again when focus leaves.
    box->setFocus();
}

void OrderViewDialog::ChooseCustomer(int row, int index) {
    if (row < 1 || index < 0)
        return;
    const QString name = rowCustomerBox_->itemText(index);
    // The id kept here lets customerIdOfRow skip the lookup by name for this row.
    rows_[row].customerId = rowCustomerBox_->itemData(index).toString();
    linesGrid_->setCell(Customer, row, name);
    markChanged(row);
    // An empty first order cell gets an order id from the customer in row 1, which may not be the
    // row just chosen, followed by today's date.
    if (linesGrid_->cell(Order, 1).isEmpty()) {
        // The name and the date shown as yyyy-MM-dd less its separators and century: yyMMdd.
        linesGrid_->setCell(Order, 1,
                            linesGrid_->cell(Customer, 1) +
                                QDate::currentDate().toString(QStringLiteral("yyMMdd")));
    }
}

// A blank cell takes the nearest non-blank cell above it in the same column, so an order, customer
// or date written once covers the rows below it. For example, order X in row 2 with rows 3 to 5
// blank makes rows 3 to 5 report X. With nothing above, each listed column has its own fallback,
// and a quantity that is not a number gives "0".
QString OrderViewDialog::InheritedCell(int column, int row) const {
    QString text;
    for (int r = row; r >= 1 && text.isEmpty(); --r)
        text = linesGrid_->cell(column, r);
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

// Uses the id chosen from the drop-down on the nearest row, at or above, that has a customer name.
// A name that was typed or read is looked up in the store through InheritedCell, which may be
// 默认客户.
QString OrderViewDialog::customerIdOfRow(int row) const {
    for (int r = row; r >= 1; --r)
        if (!linesGrid_->cell(Customer, r).isEmpty()) {
            if (!rows_.at(r).customerId.isEmpty())
                return rows_.at(r).customerId;
            break;
        }
    return store_->customerIdOfName(InheritedCell(Customer, row));
}

void OrderViewDialog::AddRowsClick() {
    // Adds ten rows with their records. Existing rows keep their cells, because setRowDefaults
    // only fills empty units and unmarked numbers.
    const int from = linesGrid_->rowCount();
    linesGrid_->setRowCount(from + 10);
    growRecords(from + 10);
    for (int row = 1; row < linesGrid_->rowCount(); ++row)
        setRowDefaults(row);
}

void OrderViewDialog::DeleteClick() {
    const int row = linesGrid_->currentRow();
    if (row < 1)
        return;
    // DeleteRow removes any stored line first. Only when it succeeds are the cells emptied from
    // column 1, leaving the number column. A failure leaves the row as it was.
    if (ui::question(QStringLiteral("是否删除当前行数据？"), Caption, ui::Buttons::YesNo, ui::Icon::Question,
                     this) != ui::Button::Yes)
        return;
    if (!DeleteRow(row))
        return;
    for (int column = 1; column < Count; ++column)
        linesGrid_->setCell(column, row, QString());
}

bool OrderViewDialog::saveLines() {
    // The first pass checks every coded row's own quantity cell, without inheriting from rows
    // above. It stops at the first bad one, selects it and writes nothing.
    int rowsWithCode = 0;
    for (int row = 1; row < linesGrid_->rowCount(); ++row) {
        if (linesGrid_->cell(Code, row).trimmed().isEmpty())
            continue;
        ++rowsWithCode;
        if (!isNumber(linesGrid_->cell(Quantity, row))) {
            linesGrid_->selectCell(Quantity, row);
            ui::information(QStringLiteral("当前行的数字不是有效的数字。(数字内也不能夹杂空格)"), Caption,
                            this);
            return false;
        }
    }
    int written = 0;
    // The refusal lists belong to this save only, and reportSave reads them afterwards.
    refusals_.clear();
    refusedAsChanged_ = false;
    refusedChangedRows_.clear();
    notWithheld_.clear();
    {
        ui::WaitCursor hourglass;
        // Every row goes through SaveRow, and each row written is numbered √.
        for (int row = 1; row < linesGrid_->rowCount(); ++row)
            if (SaveRow(row)) {
                linesGrid_->setCell(Number, row, QStringLiteral("√"));
                ++written;
            }
    }
    // A refused row keeps its changes for another save, or for reading the lines again.
    bool unsaved = false;
    // Rows that are still changed after the pass are the ones refused, so the button stays on for
    // them.
    for (int row = 1; row < rows_.size(); ++row)
        unsaved = unsaved || rows_.at(row).changed;
    saveButton_->setEnabled(unsaved);
    reportSave(rowsWithCode, written);
    // Refused rows not read again keep the window from closing over them.
    return refusals_.isEmpty() || !saveButton_->isEnabled();
}

// Says nothing when every coded row was written and nothing was refused or left unwithheld. For
// example, ten coded rows with only two changed write two, so only the counts are shown. Refusals
// and stock not withheld are listed after the counts. When any row was refused because its line
// changed, the message offers to read the lines again.
void OrderViewDialog::reportSave(int rowsWithCode, int written) {
    const QString counts = QStringLiteral("总计数据 ") + QString::number(rowsWithCode) +
                           QStringLiteral(" 行，本次保存 ") + QString::number(written) +
                           QStringLiteral(" 行");
    if (refusals_.isEmpty() && notWithheld_.isEmpty()) {
        if (rowsWithCode != written)
            ui::information(counts, Caption, this);
        return;
    }
    QString text = counts + QStringLiteral("。");
    if (!refusals_.isEmpty())
        text += QStringLiteral("\n\n") + refusals_.join(QStringLiteral("\n"));
    if (!notWithheld_.isEmpty())
        text += QStringLiteral("\n\n") + stock::PartsStock::notWithheldText(notWithheld_);
    if (!refusedAsChanged_) {
        ui::warning(text, Caption, this);
        return;
    }
    // Read again, the lines show what is stored now and the refused rows keep their typing.
    if (ui::question(text + QStringLiteral("\n\n是否重新读取？（被拒绝的行仍保留您尚未保存的输入）"), Caption,
                     ui::Buttons::YesNo, ui::Icon::Warning, this) == ui::Button::Yes &&
        lastQuery_)
        readAgainKeepingTyping();
}

// Keeps the typing of rows refused because their line changed, reads the last query again, and
// puts that typing back into the line found again by its order and stored code. Restored rows are
// marked * and changed, and every other row reads as unchanged.
void OrderViewDialog::readAgainKeepingTyping() {
    // The cells a save writes, by the column of the line they show.
    static const QList<QPair<int, QString>> typedCells = {
        {Code, QStringLiteral("CPID")},      {Colour, QStringLiteral("CPID2")},
        {Quantity, QStringLiteral("CPMC")},  {Unit, QStringLiteral("CPDW")},
        {Remark, QStringLiteral("CPMS")},    {CustomerNumber, QStringLiteral("CPKHID")},
        {Plating, QStringLiteral("CPFZID")}, {State, QStringLiteral("KUOZHAN5")},
    };
    const auto cellsOf = [this](int row) {
        QVariantMap cells;
        for (const auto& [column, field] : typedCells)
            cells.insert(field, linesGrid_->cell(column, row));
        return cells;
    };
    // A line is its order and its stored code; what was loaded is what its cells showed then.
    const auto lineKey = [](const QString& order, const QString& code) { return order + QChar(0) + code; };
    QList<FormRecord> kept;
    for (const int row : std::as_const(refusedChangedRows_)) {
        const OrderViewRow& record = rows_.at(row);
        // The loaded values rebuild what the row showed when read. CPMC is formatted as the grid
        // shows it, so the formatting alone never counts as typing.
        QVariantMap loaded{{QStringLiteral("CPID"), record.storedCode}};
        const QStringList& columns = OrderViewStore::shownColumns();
        for (int column = 0; column < columns.size() && column < record.shown.size(); ++column) {
            const QVariant value = record.shown.at(column);
            loaded.insert(columns.at(column), columns.at(column) == QStringLiteral("CPMC")
                                                  ? QVariant(formatStock(value.toDouble()))
                                                  : QVariant(value.toString().trimmed()));
        }
        FormRecord form;
        form.load(lineKey(InheritedCell(Order, row), record.storedCode), loaded);
        const QVariantMap cells = cellsOf(row);
        for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell)
            form.type(cell.key(), cell.value().toString().trimmed());
        // A row whose cells still match what was loaded keeps nothing.
        if (form.hasTyping())
            kept << form;
    }
    // Copied, because loadLines assigns its argument to lastQuery_.
    const OrderViewQuery query = *lastQuery_;
    loadLines(query);
    // Lines just read have nothing to save until the typing comes back.
    saveButton_->setEnabled(false);
    // Keeps the restoring setCell calls from being handled as edits. markChanged then marks the
    // rows itself.
    loading_ = true;
    for (FormRecord& form : kept)
        for (int row = 1; row < rows_.size() && row < linesGrid_->rowCount(); ++row) {
            if (rows_.at(row).storedCode.isEmpty() ||
                lineKey(InheritedCell(Order, row), rows_.at(row).storedCode) != form.key())
                continue;
            const FormRecord::Reloaded reloaded = form.reload(form.key(), cellsOf(row));
            for (const auto& [column, field] : typedCells)
                if (reloaded.typingKept.contains(field))
                    linesGrid_->setCell(column, row, form.value(field).toString());
            if (!reloaded.typingKept.isEmpty()) {
                markChanged(row);
                // Unsaved: the row's number gives way to a mark.
                linesGrid_->setCell(Number, row, QStringLiteral("*"));
            }
            break;
        }
    loading_ = false;
}

// Writes a changed row as an insert or an update and returns whether it was written. A row whose
// code was erased is deleted if it held a stored line and the user agrees; otherwise it is never
// written.
bool OrderViewDialog::SaveRow(int row) {
    if (row >= rows_.size() || !rows_.at(row).changed)
        return false;
    OrderViewRow& record = rows_[row];
    if (linesGrid_->cell(Code, row).trimmed().isEmpty()) {
        // A stored line whose code was erased goes as 删除 takes it, once the user agrees.
        if (record.kind == OrderViewRow::Kind::Changed && !record.storedCode.isEmpty() &&
            ui::question(QStringLiteral("是否删除当前行数据？"), Caption, ui::Buttons::YesNo,
                         ui::Icon::Question, this) == ui::Button::Yes)
            DeleteRow(row);
        return false;
    }
    const int refusedBefore = refusals_.size();
    bool written = false;
    if (record.kind == OrderViewRow::Kind::New)
        written = InsertRow(row);
    else if (record.kind == OrderViewRow::Kind::Changed)
        written = UpdateRow(row);
    // A refused row stays changed for the next save. A row skipped by lineValues, such as a new
    // one with quantity 0, counts as done.
    if (refusals_.size() == refusedBefore) {
        OrderViewRow& kept = rows_[row];
        kept.kind = OrderViewRow::Kind::None;
        kept.changed = false;
    }
    return written;
}

// Gives the values to write, or nothing when the code is blank, or when the inherited quantity is
// "0" and the row withholds nothing. So a new row at 0 is skipped, while a stored line changed to
// 0 is still written, which releases what it held.
std::optional<QVariantMap> OrderViewDialog::lineValues(int row) const {
    const OrderViewRow& record = rows_.at(row);
    const QString code = linesGrid_->cell(Code, row).trimmed();
    const QString quantity = InheritedCell(Quantity, row);
    if (code.isEmpty() ||
        (quantity == QStringLiteral("0") && record.ownBlank == 0 && record.ownFinished == 0))
        return std::nullopt;
    return QVariantMap{{QStringLiteral("cpid"), code},
                       {QStringLiteral("cpid2"), linesGrid_->cell(Colour, row)},
                       {QStringLiteral("cpmc"), quantity.toDouble()},
                       {QStringLiteral("cpdw"), linesGrid_->cell(Unit, row)},
                       {QStringLiteral("cpms"), linesGrid_->cell(Remark, row)},
                       {QStringLiteral("cpkhid"), linesGrid_->cell(CustomerNumber, row)},
                       {QStringLiteral("cpfzid"), linesGrid_->cell(Plating, row)},
                       {QStringLiteral("kuozhan5"), linesGrid_->cell(State, row)}};
}

bool OrderViewDialog::InsertRow(int row) {
    return writeRow(row, true);
}

bool OrderViewDialog::UpdateRow(int row) {
    return writeRow(row, false);
}

// Writes the row and its reservation change through OrderViewWrites. A new line also carries its
// customer, delivery date and salesman, and whether its order was already loaded. A changed line
// carries its stored code and the values as read. A refusal adds to refusals_ and returns false.
bool OrderViewDialog::writeRow(int row, bool newLine) {
    const std::optional<QVariantMap> values = lineValues(row);
    if (!values)
        return false;
    OrderViewRow& record = rows_[row];
    OrderViewSave save;
    save.order = InheritedCell(Order, row);
    save.values = *values;
    save.reservation = reservationOf(row);
    if (newLine) {
        save.orderShown = loadedOrders_.contains(save.order);
        save.customer = customerIdOfRow(row);
        save.customerName = InheritedCell(Customer, row);
        save.delivery = QDate::fromString(InheritedCell(DeliveryDate, row), QStringLiteral("yyyy-MM-dd"));
        save.salesman = data_.CurrentUserId();
    } else {
        save.storedCode = record.storedCode;
        save.shown = record.shown;
    }
    const QString rowName = QStringLiteral("第%1行：").arg(row);
    try {
        // Whatever the save could not withhold is gathered for reportSave.
        notWithheld_ += OrderViewWrites(data_.IBDatabase3ord, data_.orderBook().retryPolicy()).save(save);
    } catch (const db::RecordConflict& conflict) {
        refusals_ << rowName + conflict.message() + QStringLiteral("该行没有写入任何数据。");
        if (conflict.kind() == db::RecordConflict::Kind::Changed) {
            refusedAsChanged_ = true;
            refusedChangedRows_ << row;
        } else {
            // Gone with its reservation: the row stays for the user to read, as a line not written;
            // only an edit of it makes it one to save again.
            record.storedCode.clear();
            record.storedColour.clear();
            record.shown.clear();
            record.ownBlank = 0;
            record.ownFinished = 0;
            record.kind = OrderViewRow::Kind::None;
            record.changed = false;
        }
        return false;
    } catch (const stock::RecordBusy& busy) {
        refusals_ << rowName + busy.message();
        return false;
    }
    // Runs before shown is replaced, and it reads the old own figures before overwriting them.
    keepReservation(row);
    rows_[row].shown = OrderViewStore::shownValues(*values);
    loadedOrders_.insert(save.order);
    saved_ = true;
    return true;
}

// Describes what the row would withhold as it stands. moved is set when a stored line now names
// another code or colour.
OrderViewDialog::RowReservation OrderViewDialog::reservationNow(int row) const {
    const OrderViewRow& record = rows_.at(row);
    RowReservation now;
    now.withholding.code = linesGrid_->cell(Code, row).trimmed();
    now.withholding.colour = linesGrid_->cell(Colour, row);
    const double quantity = InheritedCell(Quantity, row).toDouble();
    const bool finished = IsFinishedStockItem(now.withholding.code, now.withholding.colour);
    now.withholding.finished = finished ? quantity : 0;
    now.withholding.blanks = finished ? 0 : quantity;
    now.moved = !record.storedCode.isEmpty() &&
                (record.storedCode != now.withholding.code || record.storedColour != now.withholding.colour);
    return now;
}

// Gives the stock changes a save makes. For example, A/red holding 5 blanks at quantity 8 gives
// one change of +3 on A/red. Moved to B/blue at 8, it gives −5 on A/red, then +8 on B/blue.
QList<stock::Withholding> OrderViewDialog::reservationOf(int row) const {
    const OrderViewRow& record = rows_.at(row);
    const RowReservation now = reservationNow(row);
    const stock::Withholding& w = now.withholding;
    // The line moved to another part or colour: its reservation moves with it.
    if (now.moved)
        return {
            stock::Withholding{record.storedCode, record.storedColour, -record.ownBlank, -record.ownFinished},
            w};
    return {
        stock::Withholding{w.code, w.colour, w.blanks - record.ownBlank, w.finished - record.ownFinished}};
}

// Brings the record in line with the line just written. For example, 20 withheld, own 5 and a new
// quantity 8 give 23 withheld and own 8. The stored code is cut to 18 characters.
void OrderViewDialog::keepReservation(int row) {
    // What the row's own stock record took by the save: the last change of its reservation.
    const stock::Withholding taken = reservationOf(row).last();
    const RowReservation now = reservationNow(row);
    OrderViewRow& record = rows_[row];
    record.beiyong5 += float(taken.blanks);
    record.beiyong6 += float(taken.finished);
    record.ownBlank = float(now.withholding.blanks);
    record.ownFinished = float(now.withholding.finished);
    record.storedCode = now.withholding.code.left(18);
    record.storedColour = now.withholding.colour;
}

bool OrderViewDialog::DeleteRow(int row) {
    OrderViewRow& record = rows_[row];
    // A new row, or one with no stored line, only has its record reset.
    if (record.kind != OrderViewRow::Kind::New && !record.storedCode.isEmpty()) {
        const QString order = InheritedCell(Order, row);
        // The line goes with the stock it held, together or not at all.
        try {
            // The negative withholding releases exactly what the stored line held.
            OrderViewWrites(data_.IBDatabase3ord, data_.orderBook().retryPolicy())
                .remove(order, record.storedCode, record.shown,
                        {record.storedCode, record.storedColour, -double(record.ownBlank),
                         -double(record.ownFinished)});
        } catch (const db::RecordConflict& conflict) {
            ui::warning(conflict.message() + QStringLiteral("本次删除没有写入任何数据。"), Caption, this);
            return false;
        } catch (const stock::RecordBusy& busy) {
            ui::warning(busy.message(), Caption, this);
            return false;
        }
        // Only a deletion that reached the database is logged, with its released quantity.
        appendDeletionLog(order + QStringLiteral("  ,  ") + record.storedCode + QStringLiteral("  ,  ") +
                          formatStock(record.ownBlank + record.ownFinished));
    }
    // The whole record is reset, so a row typed again afterwards counts as New.
    record = OrderViewRow();
    return true;
}

// Appends a GBK-encoded, CRLF-ended line to tmplog.txt holding the time, the user and the given
// text. A file that can't be opened is skipped silently.
void OrderViewDialog::appendDeletionLog(const QString& line) {
    QFile file(QDir(data_.exeFolder()).filePath(QStringLiteral("tmplog.txt")));
    if (!file.open(QIODevice::Append))
        return;
    file.write(gbk::encode(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                           QStringLiteral("  ,  ") + data_.CurrentUserId() + QStringLiteral("  ,  ") + line +
                           QStringLiteral("\r\n")));
}

// Marks only the current row as unchanged. Its cells keep their typing, and the next save passes
// it by.
void OrderViewDialog::CancelClick() {
    const int row = linesGrid_->currentRow();
    if (row >= 1 && row < rows_.size()) {
        rows_[row].kind = OrderViewRow::Kind::None;
        rows_[row].changed = false;
    }
}

void OrderViewDialog::ClearClick() {
    if (ui::question(QStringLiteral("是否清空数据，数据不会删除。"), QStringLiteral("询问"),
                     ui::Buttons::YesNo, ui::Icon::Question, this) != ui::Button::Yes)
        return;
    // Only the grid and the records are emptied. Stored lines stay in the database.
    emptyRows();
}

void OrderViewDialog::ClearBlanksClick() {
    clearWithheld(false);
}

void OrderViewDialog::ClearFinishedClick() {
    clearWithheld(true);
}

// Clears the withheld blanks or finished goods of the current row's stock record in PartsStock,
// passing the figure the row last read. On success, free equals stock. On a conflict, the record
// is read again and shown. The question is asked even without a code, and then nothing is cleared.
void OrderViewDialog::clearWithheld(bool finished) {
    const int row = linesGrid_->currentRow();
    const QString code = row >= 1 && row < rows_.size() ? linesGrid_->cell(Code, row).trimmed() : QString();
    // What is cleared is the withheld quantity the row shows: a row whose stock was not read yet
    // shows it before the question.
    if (!code.isEmpty() && !rows_[row].stockLoaded) {
        readStock(row);
        ShowStockCells(row);
    }
    // The question is asked after the stock cells show the figure to be cleared.
    const QString question = finished ? QStringLiteral("是否清空成品的预扣值，该操作不会影响实际的库存.")
                                      : QStringLiteral("是否清空毛胚的预扣值，该操作不会影响实际的库存.");
    if (ui::question(question, Caption, ui::Buttons::YesNo, ui::Icon::Question, this) != ui::Button::Yes)
        return;
    if (code.isEmpty())
        return;
    try {
        stock::PartsStock(data_.IBDatabase3ord)
            .clearWithheld(code, linesGrid_->cell(Colour, row), finished,
                           finished ? rows_[row].beiyong6 : rows_[row].beiyong5);
    } catch (const stock::RecordBusy& busy) {
        ui::warning(busy.message(), Caption, this);
        return;
    } catch (const db::RecordConflict& conflict) {
        // The row shows what is stored now, for the user to decide on.
        ui::warning(conflict.message() + QStringLiteral("本次没有清除任何预扣值。"), Caption, this);
        readStock(row);
        ShowStockCells(row);
        return;
    }
    if (finished) {
        linesGrid_->setCell(FinishedFree, row, linesGrid_->cell(FinishedStock, row));
        rows_[row].beiyong6 = 0;
    } else {
        linesGrid_->setCell(BlankFree, row, linesGrid_->cell(BlankStock, row));
        rows_[row].beiyong5 = 0;
    }
}

// Builds an HTML table of the coded rows, with a red header row each time the inherited order
// changes. With 打印显示大写 checked, a numeric quantity is followed by its amount in capitals.
QString OrderViewDialog::printText() const {
    QString html =
        QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=gb2312\"><title>待做订单</title>"
                       "</head><body><p>待做订单</p><table border=1 cellspacing=0 bordercolor=#000000 "
                       "style=\"border-collapse:collapse\">");
    QString previous;
    for (int row = 1; row < linesGrid_->rowCount(); ++row) {
        const QString code = linesGrid_->cell(Code, row);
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
        QString quantity = linesGrid_->cell(Quantity, row);
        double value = 0;
        if (capitalsCheck_->isChecked() && isNumber(quantity, &value))
            quantity += QStringLiteral(" (") + orders::AmountInCapitals(value) + ')';
        html += QStringLiteral("<tr><td>") + code + QStringLiteral("</td><td>") + quantity +
                QStringLiteral("</td><td>") + linesGrid_->cell(Colour, row) + QStringLiteral("</td><td>") +
                linesGrid_->cell(Mould, row) + QStringLiteral("</td><td>") + linesGrid_->cell(Remark, row) +
                QStringLiteral("</td></tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

void OrderViewDialog::PrintClick() {
    const QString path = QDir(data_.exeFolder()).filePath(QStringLiteral("pp.htm"));
    QString error;
    // Replaces pp.htm beside the executable and opens it. A write failure shows the error and
    // opens nothing.
    if (!gbktextfile::replace(path, gbk::encode(printText()), &error)) {
        ui::warning(QStringLiteral("无法写入 ") + path + QStringLiteral("：") + error, Caption, this);
        return;
    }
    ui::openFile(path);
}

// Asks whether to save while anything is unsaved. Cancel keeps the dialog, as does Yes with a save
// that leaves refused rows. No discards the changes. The button is turned off so that the next
// closing path doesn't ask again.
bool OrderViewDialog::mayClose() {
    if (saveButton_->isEnabled()) {
        const ui::Button answer = ui::question(QStringLiteral("当前订单没有保存，是否保存"), Caption,
                                               ui::Buttons::YesNoCancel, ui::Icon::Question, this);
        if (answer == ui::Button::Cancel || (answer == ui::Button::Yes && !saveLines()))
            return false;
    }
    saveButton_->setEnabled(false);
    return true;
}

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
    // A drop-down that loses focus to its own open popup stays visible. Otherwise it hides.
    if ((watched == rowCustomerBox_ || watched == rowColourBox_) && event->type() == QEvent::FocusOut) {
        auto* box = static_cast<QComboBox*>(watched);
        if (!box->view()->isVisible())
            box->hide();
    } else if (watched == hintList_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && hintList_->currentItem()) {
            takeHint(hintList_->currentItem()->text());
            linesGrid_->setFocus();
            // Returning true stops the list from handling Enter itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ordermgr

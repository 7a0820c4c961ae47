/*
 * Shows the lines of several orders in one grid and lets the user adjust, print and transfer them.
 * setOrderList keeps the order numbers and builds a SimpleTransferStore for the chosen mode. Each
 * non-spontaneous show reloads the grid: loadOrders reads every order's lines through
 * LoadTransferLines into loading_, passes them through MergeAndCompact and FillProductionNeeds,
 * and shows them. Moving the overrun slider recomputes the Blanks and Finished columns from the
 * grid's current text. writeSheet writes pp.htm and opens it. The transfer and cancel buttons
 * check rights, ask for confirmation, run a TransferStore step on each order through runOnOrders,
 * report failures and close the dialog.
 */
#include "ordermgr/transfer/SimpleTransferDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QVBoxLayout>

#include "AppFolder.h"
#include "Boxes.h"
#include "CellLook.h"
#include "CellSheet.h"
#include "ErrorReporter.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "StringGrid.h"
#include "StringGridModel.h"
#include "WaitCursor.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/transfer/SimpleTransferStore.h"
#include "ordermgr/transfer/TransferStore.h"

namespace ordermgr {

using namespace simplecol;

namespace {

// Indexed by grid column; entry 0 is blank because column 0 is the fixed column.
const QStringList PartsCaptions = {QString(),
                                   QStringLiteral("订单号"),
                                   QStringLiteral("客户名"),
                                   QStringLiteral("订货日期"),
                                   QStringLiteral("交货日期"),
                                   QStringLiteral("产品编号"),
                                   QStringLiteral("数量"),
                                   QStringLiteral("单位"),
                                   QStringLiteral("颜色"),
                                   QStringLiteral("模具"),
                                   QStringLiteral("毛胚库存"),
                                   QStringLiteral("成品库存"),
                                   QStringLiteral("毛胚生产数"),
                                   QStringLiteral("成品生产数")};

// The overrun percentage at start; the slider and its label are both set from it, so they agree
// until the slider moves.
constexpr int DefaultOverrun = 10;

// The heading of a column: the finished-goods mode has no mould, blank stock or blanks.
QString simpleTransferCaption(int column, bool partsMode) {
    // at() needs column inside the list, so every column below Count must have an entry here.
    QString caption = PartsCaptions.at(column);
    if (!partsMode) {
        if (column == Mould || column == BlankStock || column == Blanks)
            caption.clear();
        else if (column == Finished)
            caption = QStringLiteral("需生产数");
    }
    return caption;
}

} // namespace

// transfers_ exists for the dialog's whole life; store_ waits until the mode is known, in
// setOrderList or loadOrders.
SimpleTransferDialog::SimpleTransferDialog(OrderDataModule& data, QWidget* parent)
    : QDialog(parent), data_(data),
      transfers_(std::make_unique<TransferStore>(data.IBTransaction3, data.orderBook())) {
    setObjectName(QStringLiteral("Tsimple_Form"));
    setWindowTitle(QStringLiteral("简易转单"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    // Every toolbar button is built the same way: a named push button in the tool row whose click
    // runs the handler with this as context.
    const auto addButton = [this, tools](const char* name, const QString& caption, auto handler) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        // Enter in the grid is for its cells, not for a button of the window.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        tools->addWidget(button);
        return button;
    };
    printProductsButton_ =
        addButton("Button1", QStringLiteral("打印成品信息"), [this] { printProductSheet(); });
    printPartsButton_ = addButton("Button4", QStringLiteral("打印配件信息"), [this] { printPartsSheet(); });
    chooseTemplatesButton_ =
        addButton("Button5", QStringLiteral("模版优选"), [this] { printTemplateChoice(); });
    showCapitalsCheck_ = new QCheckBox(QStringLiteral("打印时显示大写"), this);
    showCapitalsCheck_->setObjectName(QStringLiteral("CheckBox1"));
    tools->addWidget(showCapitalsCheck_);
    overrunLabel_ = new QLabel(this);
    overrunLabel_->setObjectName(QStringLiteral("Label1"));
    tools->addWidget(overrunLabel_);
    overrunSlider_ = new QSlider(Qt::Horizontal, this);
    overrunSlider_->setObjectName(QStringLiteral("TrackBar1"));
    // The overrun is a whole percentage from 0 to 100; FillProductionNeeds receives the slider's
    // value as it stands.
    overrunSlider_->setRange(0, 100);
    overrunSlider_->setValue(DefaultOverrun);
    overrunSlider_->setMinimumWidth(200);
    tools->addWidget(overrunSlider_);
    overrunLabel_->setText(QStringLiteral("抛数：%1%").arg(DefaultOverrun));
    // Each slider step updates the label and recomputes every row's counts at once.
    connect(overrunSlider_, &QSlider::valueChanged, this, [this] { overrunChanged(); });
    tools->addStretch();
    saveTransferButton_ = addButton("Button2", QStringLiteral("保存转单"), [this] { transferOrders(); });
    cancelTransferButton_ = addButton("Button3", QStringLiteral("取消转单"), [this] { cancelTransfers(); });
    layout->addLayout(tools);

    linesGrid_ = new grid::StringGrid(this);
    linesGrid_->setObjectName(QStringLiteral("StringGrid1"));
    linesGrid_->setColumnCount(Count);
    // One title row plus one row, which is also the smallest size showRows ever makes.
    linesGrid_->setRowCount(2);
    linesGrid_->setFixedRows(1);
    linesGrid_->setFixedColumns(1);
    linesGrid_->setColumnsMovable(true);
    // Only body cells below the caption row and right of the fixed column can be edited.
    linesGrid_->setEditRule([](int column, int row) { return row >= 1 && column >= 1; });
    // Bolding is rechecked while a cell is typed in, so a count typed above zero turns bold at
    // once.
    connect(linesGrid_, &grid::StringGrid::editTextChanged, this,
            [this](int, int row, const QString&) { refreshLook(row); });
    layout->addWidget(linesGrid_, 1);
}

SimpleTransferDialog::~SimpleTransferDialog() = default;

void SimpleTransferDialog::setOrderList(const QString& list, bool partsMode) {
    orders_ = splitOrderList(list);
    // The store is rebuilt only when none exists or the mode changed; the same mode keeps the
    // existing store.
    if (!store_ || partsMode != partsMode_)
        store_ = std::make_unique<SimpleTransferStore>(data_.IBTransaction3, partsMode);
    partsMode_ = partsMode;
}

void SimpleTransferDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window given back by the desktop (restored from the task bar) keeps its rows.
    if (!event->spontaneous())
        loadOrders();
}

void SimpleTransferDialog::writeCaptions() {
    for (int column = 0; column < Count; ++column)
        linesGrid_->setCell(column, 0, simpleTransferCaption(column, partsMode_));
}

// Clears the grid first, so a load that fails part way leaves captions and only what was read.
void SimpleTransferDialog::loadOrders() {
    if (!store_)
        store_ = std::make_unique<SimpleTransferStore>(data_.IBTransaction3, partsMode_);
    // loading_ is shared with LoadTransferLines, which appends to it; it is emptied before and
    // after each load.
    loading_.clear();
    showRows({});
    writeCaptions();
    // If one order throws, the loop stops there; lines read from earlier orders remain in loading_
    // and are still shown.
    ui::ErrorReporter::guard([this] {
        for (const QString& order : orders_)
            LoadTransferLines(order);
    });
    // The counter stays up from the first order to the last.
    if (counter_)
        counter_->hide();
    MergeAndCompact(loading_);
    // Stored counts stay; only lines not counted yet are worked out.
    const int bad = FillProductionNeeds(loading_, overrunSlider_->value(), true);
    showRows(loading_);
    loading_.clear();
    // Row 1 exists even when nothing was read, because showRows always makes at least two rows.
    if (linesGrid_->rowCount() > 1)
        linesGrid_->selectCell(1, 1);
    // bad is a 0-based index into loading_; index 0 is reported as row 1.
    if (bad >= 0)
        ui::error(QStringLiteral("第%1行的数量或库存不是数字。").arg(rowName(bad)), {}, this);
}

void SimpleTransferDialog::LoadTransferLines(const QString& order) {
    ui::WaitCursor hourglass;
    if (!counter_) {
        counter_ = new QLabel(this, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                        Qt::WindowTitleHint);
        counter_->setObjectName(QStringLiteral("ReadCounter"));
        counter_->setMinimumWidth(220);
        counter_->setAlignment(Qt::AlignCenter);
        // Its size is that of the first count it shows, whenever it is shown again: given once
        // here, it is not worked out again at every show.
        counter_->setText(QStringLiteral("已读数据：1 条"));
        counter_->adjustSize();
        counter_->resize(counter_->size());
    }
    // Rows already held from earlier orders, so the counter keeps counting across all orders.
    const int before = int(loading_.size());
    const auto tell = [this, before](int read) {
        // The grid row being filled; every 50th is shown so that the counter does not slow the load.
        const int row = before + read;
        // With before = 120 and read = 31, row is 151 and 151 % 50 == 1, so the text changes; only
        // rows 1, 51, 101… update it.
        if (row % 50 == 1) {
            counter_->setText(QStringLiteral("已读数据：") + QString::number(row) + QStringLiteral(" 条"));
            if (!counter_->isVisible()) {
                // Centred on the dialog the first time it appears; later updates do not move it.
                counter_->move(geometry().center() - counter_->rect().center());
                counter_->show();
            }
        }
    };
    // On a failed read the counter is hidden before the exception goes on to the ErrorReporter
    // guard.
    try {
        loading_ += store_->lines(order, tell);
    } catch (...) {
        counter_->hide();
        throw;
    }
    // Reached only after a successful read; a throw skips it.
    store_->endRead();
}

// rowName(0) is "1", the first grid row below the captions.
QString SimpleTransferDialog::rowName(int index) {
    return QString::number(index + 1);
}

QList<SimpleTransferRow> SimpleTransferDialog::gridRows() const {
    QList<SimpleTransferRow> rows;
    rows.reserve(linesGrid_->rowCount());
    // Starts at 1 to skip the caption row; each returned row holds all Count cells, column 0
    // included.
    for (int row = 1; row < linesGrid_->rowCount(); ++row) {
        SimpleTransferRow cells;
        cells.reserve(Count);
        for (int column = 0; column < Count; ++column)
            cells << linesGrid_->cell(column, row);
        rows << cells;
    }
    return rows;
}

// rows use the same column layout as gridRows, column 0 included; a row with fewer cells leaves
// the rest blank.
void SimpleTransferDialog::showRows(const QList<SimpleTransferRow>& rows) {
    // The whole grid is made at once, its cells' looks given after.
    grid::CellSheet sheet;
    sheet.columns = Count;
    // An empty list still gives two rows, the captions and one blank row.
    sheet.rows = std::max(2, int(rows.size()) + 1);
    sheet.cells.resize(std::size_t(sheet.columns) * std::size_t(sheet.rows));
    for (int column = 0; column < Count; ++column)
        sheet.cells[std::size_t(column)] = simpleTransferCaption(column, partsMode_);
    for (int r = 0; r < rows.size(); ++r) {
        const SimpleTransferRow& row = rows.at(r);
        // Cells are stored row by row: row index r goes to grid row r + 1, so its cells start at
        // (r + 1) × Count.
        const std::size_t first = std::size_t(r + 1) * std::size_t(Count);
        for (int column = 0; column < Count && column < row.size(); ++column)
            sheet.cells[first + std::size_t(column)] = row.at(column);
    }
    // The batch object lives until the method returns, so it covers the sheet swap and every
    // refreshLook call below.
    grid::CellBatch batch(*linesGrid_->cellModel());
    linesGrid_->cellModel()->setSheet(sheet);
    for (int r = 0; r < rows.size(); ++r)
        refreshLook(r + 1);
}

void SimpleTransferDialog::refreshLook(int row) {
    // Row 0 holds the captions and gets no look.
    if (row < 1)
        return;
    for (int column : {Blanks, Finished}) {
        double value = 0;
        grid::CellLook look;
        // A cell is bold only when its text parses as a number above zero; blank, text or 0 stays
        // plain.
        look.bold = cellNumber(linesGrid_->cell(column, row), &value) && value > 0;
        linesGrid_->setCellLook(column, row, look);
    }
}

void SimpleTransferDialog::overrunChanged() {
    overrunLabel_->setText(QStringLiteral("抛数：%1%").arg(overrunSlider_->value()));
    // Works on the grid as edited, not on the loaded rows, so typed quantities take part.
    QList<SimpleTransferRow> rows = gridRows();
    const int bad = FillProductionNeeds(rows, overrunSlider_->value(), false);
    // On a bad row nothing in the grid is changed, though the label already shows the new
    // percentage.
    if (bad >= 0) {
        ui::error(QStringLiteral("第%1行的数量或库存不是数字。").arg(rowName(bad)), {}, this);
        return;
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int column : {Blanks, Finished})
            linesGrid_->setCell(column, r + 1, rows.at(r).value(column));
        refreshLook(r + 1);
    }
}

void SimpleTransferDialog::writeSheet(SheetKind kind) {
    const QList<SimpleTransferRow> rows = gridRows();
    const int bad = firstRowWithBadCounts(rows);
    // Bad counts block the sheet only when amounts are shown in capitals or templates are chosen;
    // otherwise the page is written anyway.
    if (bad >= 0 && (showCapitalsCheck_->isChecked() || kind == SheetKind::Templates)) {
        ui::error(QStringLiteral("第%1行的生产数不是数字。").arg(rowName(bad)), {}, this);
        return;
    }
    // Codes are collected in row order, blank codes left out; a repeated code appears again.
    QStringList codes;
    for (const SimpleTransferRow& row : rows)
        if (!row.value(Code).isEmpty())
            codes << row.value(Code);
    QMap<QString, QList<ProductPart>> parts;
    QMap<QString, QList<ProductTemplate>> templates;
    // Parts or templates are read only for the sheet that needs them; the finished-goods sheet
    // reads nothing.
    const bool read = ui::ErrorReporter::guard([&] {
        ui::WaitCursor hourglass;
        if (kind == SheetKind::Parts)
            parts = store_->parts(codes);
        else if (kind == SheetKind::Templates)
            templates = store_->templates(codes);
        store_->endRead();
    });
    // A failed read has already been reported by the guard, so nothing is written.
    if (!read)
        return;
    // Every sheet kind overwrites the same file in the application folder, GBK-encoded.
    const QString path = AppFolder::filePath(QStringLiteral("pp.htm"));
    QString error;
    if (!gbktextfile::replace(
            path, gbk::encode(SheetPage(kind, rows, showCapitalsCheck_->isChecked(), parts, templates)),
            &error)) {
        ui::error(QStringLiteral("文件保存失败：") + error, {}, this);
        return;
    }
    ui::openFile(path);
}

void SimpleTransferDialog::printProductSheet() {
    writeSheet(SheetKind::Finished);
}

void SimpleTransferDialog::printPartsSheet() {
    writeSheet(SheetKind::Parts);
}

void SimpleTransferDialog::printTemplateChoice() {
    writeSheet(SheetKind::Templates);
}

// An empty refusal text means the user's rights allow the action.
bool SimpleTransferDialog::refused() {
    const QString refusal = transferRefusal(data_.rights(), TransferCommand::Transfer);
    if (refusal.isEmpty())
        return false;
    ui::error(refusal, {}, this);
    return true;
}

// Asks before checking the counts, so a bad row is reported only after the user said yes.
void SimpleTransferDialog::transferOrders() {
    if (refused())
        return;
    if (ui::question(QStringLiteral("是否转单？"), QStringLiteral("提示"), ui::Buttons::YesNo,
                     ui::Icon::Question, this) != ui::Button::Yes)
        return;
    const QList<SimpleTransferRow> rows = gridRows();
    const int bad = firstRowWithBadCounts(rows);
    if (bad >= 0) {
        ui::error(QStringLiteral("第%1行的生产数不是数字，没有转单。").arg(rowName(bad)), {}, this);
        return;
    }
    // counts.value gives an empty list to an order with no rows of its own, so it is still
    // transferred, with no counts.
    const QMap<QString, QList<LineCounts>> counts = productionCounts(rows);
    // Every order handed to the window, also one whose lines all went into another order's rows.
    runOnOrders(
        [&](const QString& order) {
            QList<TransferStore::ProductionCount> lineCounts;
            for (const LineCounts& line : counts.value(order))
                lineCounts.append({line.code, line.finished, line.blanks});
            // Each line's counts go in as code, finished pieces and blanks, in that order.
            return transfers_->transferWithCounts(order, lineCounts);
        },
        true, QStringLiteral("以下订单不在等待转单的状态，没有转单："),
        QStringLiteral("转单失败，写入数据库出错："));
}

void SimpleTransferDialog::cancelTransfers() {
    if (refused())
        return;
    if (ui::question(QStringLiteral("真的要取消转单？"), QStringLiteral("提示"), ui::Buttons::YesNo,
                     ui::Icon::Question, this) != ui::Button::Yes)
        return;
    runOnOrders([&](const QString& order) { return transfers_->cancel(order); }, false,
                QStringLiteral("以下订单不是已转单的状态，没有取消："),
                QStringLiteral("取消转单失败，写入数据库出错："));
}

// transferred is passed on to the move callback: true after a transfer, false after a cancel.
void SimpleTransferDialog::runOnOrders(const std::function<TransferStore::Outcome(const QString&)>& step,
                                       bool transferred, const QString& notInStateText,
                                       const QString& failedText) {
    QStringList notInState, failed;
    {
        // The hourglass ends with this block, before any message box opens.
        ui::WaitCursor hourglass;
        for (const QString& order : orders_) {
            switch (step(order)) {
            case TransferStore::Outcome::Done:
                if (moveListRow_)
                    moveListRow_(order, transferred);
                break;
            case TransferStore::Outcome::StateChanged:
                notInState << order;
                break;
            case TransferStore::Outcome::Failed:
                failed << order;
                break;
            }
        }
    }
    QStringList report;
    if (!notInState.isEmpty())
        report << notInStateText + notInState.join(QStringLiteral("，"));
    if (!failed.isEmpty())
        report << failedText + failed.join(QStringLiteral("，"));
    if (!report.isEmpty())
        ui::error(report.join('\n'), {}, this);
    // Closes the dialog even when some orders were not handled; they are only listed in the
    // message.
    accept();
}

} // namespace ordermgr

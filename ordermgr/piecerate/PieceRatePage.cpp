/*
 * Builds the piece-rate tab from an entry grid, where rows are typed and booked, and a query part
 * that lists, exports and deletes stored records. Edits in the grid flow through entryTextChanged,
 * which copies shared columns down and recomputes each row's total and amount. 录入 reads the rows
 * into PieceRateLine values and hands them to PieceRateStore for checking and one-transaction
 * booking. 查询 opens the store's listing and remembers its conditions in shown_, and 删除 deletes
 * exactly the records that listing loaded. Every command checks the user's right again, not just
 * the button state.
 */
#include "ordermgr/piecerate/PieceRatePage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "BoxPrompts.h"
#include "Boxes.h"
#include "DataGrid.h"
#include "DataGridColumn.h"
#include "Dataset.h"
#include "DisplayFormat.h"
#include "RecordConflictPrompt.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// The rights module every HasRight call on this page asks about, both when buttons are enabled and
// when a command runs.
const QString Module = QStringLiteral("$计件工资");

// Turns the field PieceRateStore::firstInvalid refused into the entry-grid column, so bookEntries
// can put the cursor on the offending cell.
int columnOf(PieceRateStore::Field field) {
    switch (field) {
    case PieceRateStore::Field::Time:
        return PieceRatePage::TimeColumn;
    case PieceRateStore::Field::Qualified:
        return PieceRatePage::QualifiedColumn;
    case PieceRateStore::Field::Defects:
        return PieceRatePage::DefectsColumn;
    case PieceRateStore::Field::Scrap:
        return PieceRatePage::ScrapColumn;
    case PieceRateStore::Field::Total:
        return PieceRatePage::TotalColumn;
    case PieceRateStore::Field::Rate:
        return PieceRatePage::RateColumn;
    case PieceRateStore::Field::Worker:
        return PieceRatePage::WorkerColumn;
    case PieceRateStore::Field::Process:
        return PieceRatePage::ProcessColumn;
    case PieceRateStore::Field::Order:
        return PieceRatePage::OrderColumn;
    case PieceRateStore::Field::Product:
        return PieceRatePage::ProductColumn;
    }
    // Reached only for a Field value outside the listed cases; the worker column is then selected.
    return PieceRatePage::WorkerColumn;
}

} // namespace

// The store is built on the data module's order database and its reading transaction, and the page
// owns it for its whole life.
PieceRatePage::PieceRatePage(OrderDataModule& data, QWidget* parent)
    : EntryAndQueryPage("PieceRatePage", QBoxLayout::TopToBottom, parent), data_(data),
      store_(std::make_unique<PieceRateStore>(data.IBDatabase3ord, data.IBTransaction3)) {
    QGroupBox* entry = addPart(QStringLiteral("计件录入"), 1);
    partLayout(entry)->addWidget(
        new QLabel(QStringLiteral("一般情况下，请在工序管理器内输入计件信息。"), entry));
    // Widths are in pixels; the number column only shows row numbers and stays narrow.
    addEntryGrid(entry, EntryGrid);
    entryGrid->setColumnWidth(NumberColumn, 36);
    entryGrid->setColumnWidth(TimeColumn, 140);
    entryGrid->setColumnWidth(WorkerColumn, 80);
    entryGrid->setColumnWidth(ProcessColumn, 90);
    // The six numeric columns share one width.
    for (int column : {RateColumn, QualifiedColumn, DefectsColumn, ScrapColumn, TotalColumn, AmountColumn})
        entryGrid->setColumnWidth(column, 60);
    entryGrid->setColumnWidth(OrderColumn, 100);
    entryGrid->setColumnWidth(ProductColumn, 130);
    // The copies and sums follow each change of a cell's text, whether it came by key or by an
    // input method's commit (which brings no key release).
    connect(entryGrid, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row) { entryTextChanged(column, row); });

    auto* entryButtons = new QHBoxLayout;
    // Ticked by default; while it is unticked, entryTextChanged neither copies values down nor
    // recomputes totals and amounts.
    fillOnwardCheck_ = new QCheckBox(QStringLiteral("后续格同步输入"), entry);
    fillOnwardCheck_->setObjectName("CheckBox10");
    fillOnwardCheck_->setChecked(true);
    entryButtons->addWidget(fillOnwardCheck_);
    entryButtons->addStretch();
    bookButton_ = makeButton(entry, "Button31", QStringLiteral("录入"));
    connect(bookButton_, &QAbstractButton::clicked, this, [this] { bookEntries(); });
    clearButton_ = makeButton(entry, "Button33", QStringLiteral("清空"));
    // The button asks before clearing; the constructor's own call at the end does not.
    connect(clearButton_, &QAbstractButton::clicked, this, [this] { clearEntryGrid(true); });
    entryButtons->addWidget(bookButton_);
    entryButtons->addWidget(clearButton_);
    partLayout(entry)->addLayout(entryButtons);

    QGroupBox* query = addPart(QStringLiteral("查询"), 1);
    // Creates the periodStart and periodEnd pickers that runQuery reads and deleteListed compares
    // against the shown conditions.
    QHBoxLayout* conditions = addPeriod(query, "DateTimePicker1", QStringLiteral("开始时间："),
                                        "DateTimePicker2", QStringLiteral("结束时间："));
    conditions->addWidget(new QLabel(QStringLiteral("工号或姓名："), query));
    workerEdit_ = new QLineEdit(query);
    workerEdit_->setObjectName("Edit5");
    conditions->addWidget(workerEdit_);
    // When ticked, the listing has one summed row per worker instead of one row per record.
    mergeByWorkerCheck_ = new QCheckBox(QStringLiteral("合并同名记录"), query);
    mergeByWorkerCheck_->setObjectName("CheckBox11");
    conditions->addWidget(mergeByWorkerCheck_);
    queryButton_ = makeButton(query, "Button35", QStringLiteral("查询"));
    connect(queryButton_, &QAbstractButton::clicked, this, [this] { runQuery(); });
    exportButton_ = makeButton(query, "Button36", QStringLiteral("导出到Excel…"));
    connect(exportButton_, &QAbstractButton::clicked, this, [this] { exportQuery(); });
    deleteButton_ = makeButton(query, "Button32", QStringLiteral("删除"));
    connect(deleteButton_, &QAbstractButton::clicked, this, [this] { deleteListed(); });
    conditions->addWidget(queryButton_);
    conditions->addWidget(exportButton_);
    conditions->addWidget(deleteButton_);
    conditions->addStretch();

    // The result columns are bound by field name; the footers count worker rows and sum the counts
    // and money, while 总数 gets no footer.
    addResultGrid(query, "DBGridEh2");
    using Footer = grid::DataGridColumn::Footer;
    resultGrid->addColumn("fd_sj", QStringLiteral("时间"), 130);
    resultGrid->addColumn("fd_gh", QStringLiteral("工号"), 70)->setFooter(Footer::Count);
    resultGrid->addColumn("fd_gx", QStringLiteral("工序"), 80);
    resultGrid->addColumn("fd_gj", QStringLiteral("工价"), 60);
    resultGrid->addColumn("fd_hgs", QStringLiteral("合格数"), 56)->setFooter(Footer::Sum);
    resultGrid->addColumn("fd_cps", QStringLiteral("次品数"), 56)->setFooter(Footer::Sum);
    resultGrid->addColumn("fd_bfs", QStringLiteral("报废数"), 56)->setFooter(Footer::Sum);
    resultGrid->addColumn("fd_zs", QStringLiteral("总数"), 56);
    resultGrid->addColumn("fd_zj", QStringLiteral("总钱"), 72)->setFooter(Footer::Sum);
    resultGrid->addColumn("fd_cph", QStringLiteral("产品"), 120);
    resultGrid->addColumn("fd_ddh", QStringLiteral("订单"), 90);
    resultGrid->addColumn("fd_llsj", QStringLiteral("录入时间"), 130);
    resultGrid->addColumn("fd_llr", QStringLiteral("录入人"), 64);

    // Fills the fresh grid with titles and per-row times without asking the user.
    clearEntryGrid(false);
}

PieceRatePage::~PieceRatePage() = default;

// Titles follow the Column enum order, so 订单号 comes before 总钱 and 产品编号 is last; the number
// column's title stays empty.
void PieceRatePage::writeHeaders() {
    writeEntryTitles({QString(), QStringLiteral("时间"), QStringLiteral("工号\\姓名"), QStringLiteral("工序"),
                      QStringLiteral("工价"), QStringLiteral("合格数"), QStringLiteral("次品数"),
                      QStringLiteral("报废数"), QStringLiteral("总数"), QStringLiteral("订单号"),
                      QStringLiteral("总钱"), QStringLiteral("产品编号")});
}

// Re-read on every showing, so a changed user or right takes effect the next time the tab is
// opened.
void PieceRatePage::setButtonsByRights() {
    bookButton_->setEnabled(data_.HasRight(Module, QStringLiteral("录入")));
    deleteButton_->setEnabled(data_.HasRight(Module, QStringLiteral("删除")));
    const bool browse = data_.HasRight(Module, QStringLiteral("浏览"));
    queryButton_->setEnabled(browse);
    exportButton_->setEnabled(browse);
}

// The result grid is bound to the store's listing dataset on every showing, before the period is
// set to the last 30 days.
void PieceRatePage::pageShown() {
    setButtonsByRights();
    resultGrid->setDataset(&store_->listing());
    showLastDays(30);
}

// Only worker text or a count makes a row unbooked, so rows holding just the prefilled time or
// copied-down process, rate, order or product don't count.
bool PieceRatePage::hasUnbookedRows() const {
    const QList<PieceRateLine> lines = entryLines();
    return std::any_of(lines.cbegin(), lines.cend(), &PieceRateStore::isFilled);
}

// After a user change the typed rows go without asking, and shown_ is dropped so 删除 refuses until
// a new query. The listing is closed as well.
void PieceRatePage::forgetUser() {
    EntryAndQueryPage::forgetUser();
    clearEntries(QDateTime::currentDateTime());
    shown_.reset();
    store_->listing().close();
}

// --- The entry grid ---

QString PieceRatePage::rowTime(int row) const {
    // Every row its own second, so that records entered together never share a time.
    return PieceRateStore::timeText(QDateTime::currentDateTime().addSecs(row));
}

// A refused confirmation leaves the grid untouched.
void PieceRatePage::clearEntryGrid(bool ask) {
    if (ask && !askToClearEntries())
        return;
    clearEntries(QDateTime::currentDateTime());
}

// Rows are reset to EntryGrid.rows (100: the title row and 99 entry rows), titles rewritten and
// cells cleared. Row n then gets from plus n seconds, so row 1 is one second after from and row 99
// is 99 seconds after.
void PieceRatePage::clearEntries(const QDateTime& from) {
    entryGrid->setRowCount(EntryGrid.rows);
    writeHeaders();
    clearEntryRows();
    for (int row = 1; row < entryGrid->rowCount(); ++row)
        entryGrid->setCell(TimeColumn, row, PieceRateStore::timeText(from.addSecs(row)));
}

// Setting the key to null swallows Enter so the grid itself does not act on it; the move is done
// by entryEnter instead.
void PieceRatePage::entryKeyPress(QChar& key) {
    if (key != QLatin1Char('\r'))
        return;
    key = QChar();
    entryEnter(entryGrid->currentColumn(), entryGrid->currentRow());
}

// Enter steps right along a row; from the last column it jumps to the worker cell of the next row.
// The title row and the number column are ignored.
void PieceRatePage::entryEnter(int column, int row) {
    if (row < 1 || column < TimeColumn)
        return;
    if (column < EntryGrid.columns - 1) {
        entryGrid->selectCell(column + 1, row);
        return;
    }
    // With 100 rows, Enter in the last column of row 99 appends row 100 before moving to it.
    if (row + 1 >= entryGrid->rowCount()) {
        const int added = addEntryRow();
        // One second after the row above, as the rows made by 清空 are.
        const QDateTime above = QDateTime::fromString(entryGrid->cell(TimeColumn, row).trimmed(),
                                                      QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        entryGrid->setCell(TimeColumn, added,
                           above.isValid() ? PieceRateStore::timeText(above.addSecs(1)) : rowTime(added));
    }
    entryGrid->selectCell(WorkerColumn, row + 1);
}

// Example: qualified 10, defects 2, scrap 1 and rate 1.5 give total 13 and amount 15.00, since
// only qualified pieces are paid.
void PieceRatePage::entryTextChanged(int column, int row) {
    if (!fillOnwardCheck_->isChecked() || row < 1)
        return;
    // Copying overwrites the same column in every row below, including rows already typed.
    if (column == ProcessColumn || column == RateColumn || column == OrderColumn || column == ProductColumn) {
        const QString text = entryGrid->cell(column, row);
        for (int below = row + 1; below < entryGrid->rowCount(); ++below)
            entryGrid->setCell(column, below, text);
    }
    // The enum order puts rate, qualified, defects, scrap and total in one range, so only these
    // columns change the sums.
    if (column < RateColumn || column > TotalColumn)
        return;
    // Empty or non-numeric counts are taken as 0 here; booking later refuses anything that is not
    // a whole number.
    const int qualified = orders::StrToIntOrZero(entryGrid->cell(QualifiedColumn, row).trimmed());
    // A total being typed is left to the typist.
    if (column != TotalColumn) {
        const int total = qualified + orders::StrToIntOrZero(entryGrid->cell(DefectsColumn, row).trimmed()) +
                          orders::StrToIntOrZero(entryGrid->cell(ScrapColumn, row).trimmed());
        entryGrid->setCell(TotalColumn, row, QString::number(total));
    }
    // The amount is recomputed even while the total is being typed by hand.
    const double rate = orders::StrToFloatOrZero(entryGrid->cell(RateColumn, row).trimmed());
    entryGrid->setCell(AmountColumn, row,
                       displayformat::formatNumber(qualified * rate, QStringLiteral("0.00")));
}

// Reads every row from 1 untrimmed, keeping the grid row so store errors can name it. The amount
// column is not read, because the store computes the amount itself.
QList<PieceRateLine> PieceRatePage::entryLines() const {
    QList<PieceRateLine> lines;
    for (int row = 1; row < entryGrid->rowCount(); ++row) {
        PieceRateLine line;
        line.row = row;
        line.time = entryGrid->cell(TimeColumn, row);
        line.worker = entryGrid->cell(WorkerColumn, row);
        line.process = entryGrid->cell(ProcessColumn, row);
        line.rate = entryGrid->cell(RateColumn, row);
        line.qualified = entryGrid->cell(QualifiedColumn, row);
        line.defects = entryGrid->cell(DefectsColumn, row);
        line.scrap = entryGrid->cell(ScrapColumn, row);
        line.total = entryGrid->cell(TotalColumn, row);
        line.order = entryGrid->cell(OrderColumn, row);
        line.product = entryGrid->cell(ProductColumn, row);
        lines << line;
    }
    return lines;
}

// --- Commands ---

void PieceRatePage::bookEntries() {
    // Repeated here because the button state alone is not the only guard.
    if (!data_.HasRight(Module, QStringLiteral("录入")))
        return;
    const QList<PieceRateLine> lines = entryLines();
    QString reason;
    PieceRateStore::Field field = PieceRateStore::Field::Time;
    // The result is an index into lines, not a grid row; the grid row comes from
    // lines.at(bad).row.
    const int bad = PieceRateStore::firstInvalid(lines, &reason, &field);
    if (bad >= 0) {
        entryGrid->setFocus();
        entryGrid->selectCell(columnOf(field), lines.at(bad).row);
        // One refused row refuses the whole batch, so nothing is booked.
        ui::warning(reason + QStringLiteral("没有录入任何记录。"), QStringLiteral("录入"), this);
        return;
    }
    // Only rows with a time and a total above 0 are booked; valid rows with a total of 0 are
    // skipped silently.
    if (std::none_of(lines.cbegin(), lines.cend(), &PieceRateStore::isRecord)) {
        ui::information(QStringLiteral("没有总数大于0的记录，没有录入任何记录。"), QStringLiteral("录入"),
                        this);
        return;
    }
    bool entered = false;
    QString error;
    {
        // Disabling the button blocks a second click during booking. The inner block ends the wait
        // cursor before any message box appears.
        bookButton_->setEnabled(false);
        ui::WaitCursor hourglass;
        // All inserts run in one transaction; false means none were stored.
        entered = store_->enter(lines, data_.CurrentUserId(), nullptr, &error);
        bookButton_->setEnabled(true);
    }
    if (!entered) {
        ui::error(QStringLiteral("录入失败，没有录入任何记录：") + error, QStringLiteral("录入"), this);
        return;
    }
    // After success the grid is emptied without asking and timed afresh from now.
    clearEntryGrid(false);
}

// shown_ is cleared before opening and set only after openListing returns, so if opening throws,
// 删除 finds nothing to delete.
void PieceRatePage::showQuery(const PieceRateQuery& conditions) {
    ui::WaitCursor hourglass;
    shown_.reset();
    store_->openListing(conditions);
    shown_ = conditions;
}

// The worker text is trimmed, and an empty worker lists every worker.
void PieceRatePage::runQuery() {
    if (!data_.HasRight(Module, QStringLiteral("浏览")))
        return;
    PieceRateQuery conditions;
    conditions.from = periodStart->date();
    conditions.to = periodEnd->date();
    conditions.worker = workerEdit_->text().trimmed();
    conditions.merged = mergeByWorkerCheck_->isChecked();
    showQuery(conditions);
}

// An empty returned path gets no completion message.
void PieceRatePage::exportQuery() {
    if (!data_.HasRight(Module, QStringLiteral("浏览")))
        return;
    const QString written = exportResults();
    if (!written.isEmpty())
        ui::information(QStringLiteral("数据已导出到：") + QDir::toNativeSeparators(written),
                        QStringLiteral("导出完成"), this);
}

void PieceRatePage::deleteListed() {
    if (!data_.HasRight(Module, QStringLiteral("删除")))
        return;
    // What is deleted is what the grid shows, whatever the controls were changed to since.
    if (!shown_ || !store_->listing().isOpen()) {
        ui::information(QStringLiteral("请先查询要删除的记录。"), QStringLiteral("确认"), this);
        return;
    }
    // The question says what goes: the records listed, whatever the controls say now.
    const PieceRateQuery conditions = *shown_;
    // The question is chosen by comparing the current period and worker with those of the shown
    // listing.
    const bool conditionsChanged = periodStart->date() != conditions.from ||
                                   periodEnd->date() != conditions.to ||
                                   workerEdit_->text().trimmed() != conditions.worker;
    const QString question =
        conditionsChanged
            ? QStringLiteral("查询条件已更改，但删除的是列表中查询出的%1条记录，不是符合新条件的记录。"
                             "如要按新条件删除，请先重新查询。是否删除？")
                  .arg(store_->listedCount())
            : QStringLiteral(
                  "将删除列表中查询出的%1条记录，如果又更改了查询条件，请重新查询确认，以防删除意外数据。"
                  "是否删除？")
                  .arg(store_->listedCount());
    // Two confirmations are needed, and the second carries a warning icon.
    if (!ui::askYesNo(question, QStringLiteral("确认"), ui::Icon::Question, this))
        return;
    if (!ui::askYesNo(QStringLiteral("本操作不可恢复，请再次确认是否删除？"), QStringLiteral("确认"),
                      ui::Icon::Warning, this))
        return;
    QString error;
    int deleted = 0;
    // The wait cursor lives inside the try so it is gone before any conflict prompt.
    try {
        ui::WaitCursor hourglass;
        deleted = store_->remove(&error);
    } catch (const db::RecordConflict& conflict) {
        // Another workstation deleted or changed a listed record since the listing was shown:
        // nothing was deleted. The listing read again shows what is stored.
        userprompts::BoxPrompts prompts;
        // The listing is re-read when the user's answer asks for it, or when a listed record was
        // deleted elsewhere.
        if (userprompts::answerRecordConflict(prompts, conflict, QStringLiteral("确认"),
                                              userprompts::ConflictCommand::Delete) ||
            conflict.kind() == db::RecordConflict::Kind::Deleted)
            showQuery(conditions);
        return;
    }
    // -1 is the store's sign of a database failure, with its message in error.
    if (deleted < 0) {
        ui::error(QStringLiteral("删除失败：") + error, QStringLiteral("确认"), this);
        return;
    }
    // Re-running the same conditions shows what remains; shown_ keeps those conditions.
    showQuery(conditions);
    ui::information(QStringLiteral("已删除%1条记录。").arg(deleted), QStringLiteral("确认"), this);
}

} // namespace ordermgr

/*
 * A tab page for piece-rate records, with an entry grid and a query grid. In the entry grid
 * (StringGrid3), rows are typed, values are copied downwards and totals and amounts are summed.
 * The query grid (DBGridEh2) shows data_.IBQuery4. Button31 gathers every row as a PieceRateLine,
 * has PieceRateStore validate and enter them, and clears the grid on success. Button35 opens the
 * query from the dates, worker and merge flag and remembers those conditions in shown_. Button32
 * deletes by the remembered conditions and runs the query again. Each command checks the user's
 * right in the module again, besides TabSheet10Show enabling the buttons.
 */
#include "piecerate/PieceRatePage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "DataGrid.h"
#include "DataGridColumn.h"
#include "Dataset.h"
#include "DisplayFormat.h"
#include "PlainRoutines.h"
#include "StringGrid.h"
#include "TDataModule7.h"
#include "WaitCursor.h"
#include "app/ExportGridToFile.h"
#include "app/TForm1.h"
#include "app/TabPage.h"

namespace ordermgr {

namespace {

const QString Module = QStringLiteral("$计件工资");

QAbstractButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QDateEdit* makeDate(QWidget* parent, const char* name) {
    auto* date = new QDateEdit(parent);
    date->setObjectName(name);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return date;
}

// Maps the field the store reports as invalid to the grid column to select. The worker field, and
// any field not listed, falls through to WorkerColumn.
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
    }
    return PieceRatePage::WorkerColumn;
}

} // namespace

PieceRatePage* PieceRatePage::install(TForm1& form) {
    return installTabPage(form, form.TabSheet10, TForm1::PieceRatePage, &PieceRatePage::TabSheet10Show);
}

PieceRatePage* PieceRatePage::of(const TForm1& form) {
    return tabPageOf<PieceRatePage>(form.TabSheet10);
}

PieceRatePage::PieceRatePage(TDataModule7& data, QWidget* parent)
    : QWidget(parent), data_(data), store_(std::make_unique<PieceRateStore>(data)) {
    setObjectName("PieceRatePage");
    auto* layout = new QVBoxLayout(this);

    // The entry part.
    auto* entry = new QGroupBox(QStringLiteral("计件录入"), this);
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->addWidget(new QLabel(QStringLiteral("一般情况下，请在工序管理器内输入计件信息。"), entry));
    StringGrid3 = new grid::StringGrid(entry);
    StringGrid3->setObjectName("StringGrid3");
    StringGrid3->setColumnCount(EntryColumns);
    StringGrid3->setRowCount(EntryRows);
    StringGrid3->setFixedRows(1);
    StringGrid3->setFixedColumns(1);
    StringGrid3->setColumnWidth(NumberColumn, 36);
    StringGrid3->setColumnWidth(TimeColumn, 140);
    StringGrid3->setColumnWidth(WorkerColumn, 80);
    StringGrid3->setColumnWidth(ProcessColumn, 90);
    for (int column : {RateColumn, QualifiedColumn, DefectsColumn, ScrapColumn, TotalColumn, AmountColumn})
        StringGrid3->setColumnWidth(column, 60);
    StringGrid3->setColumnWidth(OrderColumn, 100);
    StringGrid3->setColumnWidth(ProductColumn, 130);
    // The header row and the number column are read-only. Every column from TimeColumn on can be
    // edited, the time included.
    StringGrid3->setEditRule([](int column, int row) { return row >= 1 && column >= TimeColumn; });
    // The handler receives the key by reference, so it can swallow Enter before the grid acts on
    // it.
    StringGrid3->setKeyPressHandler([this](QChar& key) { entryKeyPress(key); });
    // The copies and sums follow each change of a cell's text, whether it came by key or by an
    // input method's commit (which brings no key release).
    connect(StringGrid3, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row) { entryTextChanged(column, row); });
    entryLayout->addWidget(StringGrid3, 1);

    auto* entryButtons = new QHBoxLayout;
    CheckBox10 = new QCheckBox(QStringLiteral("后续格同步输入"), entry);
    CheckBox10->setObjectName("CheckBox10");
    // Checked by default, so copying values down to later rows is on from the start.
    CheckBox10->setChecked(true);
    entryButtons->addWidget(CheckBox10);
    entryButtons->addStretch();
    Button31 = makeButton(entry, "Button31", QStringLiteral("录入"));
    connect(Button31, &QAbstractButton::clicked, this, [this] { Button31Click(); });
    Button33 = makeButton(entry, "Button33", QStringLiteral("清空"));
    connect(Button33, &QAbstractButton::clicked, this, [this] { Button33Click(true); });
    entryButtons->addWidget(Button31);
    entryButtons->addWidget(Button33);
    entryLayout->addLayout(entryButtons);
    layout->addWidget(entry, 1);

    // The query part.
    auto* query = new QGroupBox(QStringLiteral("查询"), this);
    auto* queryLayout = new QVBoxLayout(query);
    auto* conditions = new QHBoxLayout;
    DateTimePicker1 = makeDate(query, "DateTimePicker1");
    DateTimePicker2 = makeDate(query, "DateTimePicker2");
    conditions->addWidget(new QLabel(QStringLiteral("开始时间："), query));
    conditions->addWidget(DateTimePicker1);
    conditions->addWidget(new QLabel(QStringLiteral("结束时间："), query));
    conditions->addWidget(DateTimePicker2);
    conditions->addWidget(new QLabel(QStringLiteral("工号或姓名："), query));
    Edit5 = new QLineEdit(query);
    Edit5->setObjectName("Edit5");
    conditions->addWidget(Edit5);
    CheckBox11 = new QCheckBox(QStringLiteral("合并同名记录"), query);
    CheckBox11->setObjectName("CheckBox11");
    conditions->addWidget(CheckBox11);
    Button35 = makeButton(query, "Button35", QStringLiteral("查询"));
    connect(Button35, &QAbstractButton::clicked, this, [this] { Button35Click(); });
    Button36 = makeButton(query, "Button36", QStringLiteral("导出到Excel…"));
    connect(Button36, &QAbstractButton::clicked, this, [this] { Button36Click(); });
    Button32 = makeButton(query, "Button32", QStringLiteral("删除"));
    connect(Button32, &QAbstractButton::clicked, this, [this] { Button32Click(); });
    conditions->addWidget(Button35);
    conditions->addWidget(Button36);
    conditions->addWidget(Button32);
    conditions->addStretch();
    queryLayout->addLayout(conditions);

    DBGridEh2 = new grid::DataGrid(query);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->setMultiRowSelect(true);
    using Footer = grid::DataGridColumn::Footer;
    DBGridEh2->addColumn("fd_sj", QStringLiteral("时间"), 130);
    DBGridEh2->addColumn("fd_gh", QStringLiteral("工号"), 70)->setFooter(Footer::Count);
    DBGridEh2->addColumn("fd_gx", QStringLiteral("工序"), 80);
    DBGridEh2->addColumn("fd_gj", QStringLiteral("工价"), 60);
    DBGridEh2->addColumn("fd_hgs", QStringLiteral("合格数"), 56)->setFooter(Footer::Sum);
    DBGridEh2->addColumn("fd_cps", QStringLiteral("次品数"), 56)->setFooter(Footer::Sum);
    DBGridEh2->addColumn("fd_bfs", QStringLiteral("报废数"), 56)->setFooter(Footer::Sum);
    DBGridEh2->addColumn("fd_zs", QStringLiteral("总数"), 56);
    DBGridEh2->addColumn("fd_zj", QStringLiteral("总钱"), 72)->setFooter(Footer::Sum);
    DBGridEh2->addColumn("fd_cph", QStringLiteral("产品"), 120);
    DBGridEh2->addColumn("fd_ddh", QStringLiteral("订单"), 90);
    DBGridEh2->addColumn("fd_llsj", QStringLiteral("录入时间"), 130);
    DBGridEh2->addColumn("fd_llr", QStringLiteral("录入人"), 64);
    queryLayout->addWidget(DBGridEh2, 1);
    layout->addWidget(query, 1);

    // Fills the headers, row numbers and times without asking, so the grid is ready before the tab
    // is first shown.
    Button33Click(false);
}

PieceRatePage::~PieceRatePage() = default;

void PieceRatePage::writeHeaders() {
    const QStringList titles{QString(),
                             QStringLiteral("时间"),
                             QStringLiteral("工号\\姓名"),
                             QStringLiteral("工序"),
                             QStringLiteral("工价"),
                             QStringLiteral("合格数"),
                             QStringLiteral("次品数"),
                             QStringLiteral("报废数"),
                             QStringLiteral("总数"),
                             QStringLiteral("订单号"),
                             QStringLiteral("总钱"),
                             QStringLiteral("产品编号")};
    // titles.at needs at least EntryColumns titles; the first title, over the number column, is
    // empty.
    for (int column = 0; column < EntryColumns; ++column)
        StringGrid3->setCell(column, 0, titles.at(column));
}

void PieceRatePage::setButtonsByRights() {
    Button31->setEnabled(data_.HasRight(Module, QStringLiteral("录入")));
    Button32->setEnabled(data_.HasRight(Module, QStringLiteral("删除")));
    const bool browse = data_.HasRight(Module, QStringLiteral("浏览"));
    Button35->setEnabled(browse);
    Button36->setEnabled(browse);
}

void PieceRatePage::TabSheet10Show() {
    // Runs on each show of the tab. Rights are read again, the query grid is bound to IBQuery4,
    // and the dates reset to today minus 30 days through today.
    setButtonsByRights();
    DBGridEh2->setDataset(&data_.IBQuery4);
    DateTimePicker1->setDate(QDate::currentDate().addDays(-30));
    DateTimePicker2->setDate(QDate::currentDate());
}

// --- The entry grid ---

QString PieceRatePage::rowTime(int row) const {
    // Every row its own second, so that records entered together never share a time.
    return PieceRateStore::timeText(QDateTime::currentDateTime().addSecs(row));
}

void PieceRatePage::Button33Click(bool ask) {
    if (ask &&
        !ui::askYesNo(QStringLiteral("是否清空这些数据？"), QStringLiteral("询问"), ui::Icon::Question, this))
        return;
    // The times of the new rows count from the moment of clearing.
    clearEntries(QDateTime::currentDateTime());
}

void PieceRatePage::clearEntries(const QDateTime& from) {
    // Resetting the row count drops any rows that Enter added. Row r gets the time r seconds after
    // from, so row 1 is one second after and row 3 is three seconds after.
    StringGrid3->setRowCount(EntryRows);
    writeHeaders();
    for (int row = 1; row < StringGrid3->rowCount(); ++row) {
        StringGrid3->setCell(NumberColumn, row, QString::number(row));
        StringGrid3->setCell(TimeColumn, row, PieceRateStore::timeText(from.addSecs(row)));
        for (int column = WorkerColumn; column < EntryColumns; ++column)
            StringGrid3->setCell(column, row, QString());
    }
}

void PieceRatePage::entryKeyPress(QChar& key) {
    if (key != QLatin1Char('\r'))
        return;
    // Enter is swallowed and handled by entryEnter instead of the grid's own Enter handling.
    key = QChar();
    entryEnter(StringGrid3->currentColumn(), StringGrid3->currentRow());
}

void PieceRatePage::entryEnter(int column, int row) {
    // The header row and the number column ignore Enter. Elsewhere Enter moves one cell right, and
    // from the last column to the worker cell of the next row.
    if (row < 1 || column < TimeColumn)
        return;
    if (column < EntryColumns - 1) {
        StringGrid3->selectCell(column + 1, row);
        return;
    }
    // On the last row a new row is added. Its time is one second after the row above: above
    // 12:00:05 gives 12:00:06. If the time above cannot be parsed, rowTime gives now plus the new
    // row's number in seconds.
    if (row + 1 >= StringGrid3->rowCount()) {
        const int added = StringGrid3->addRow();
        StringGrid3->setCell(NumberColumn, added, QString::number(added));
        // One second after the row above, as the rows made by 清空 are.
        const QDateTime above = QDateTime::fromString(StringGrid3->cell(TimeColumn, row).trimmed(),
                                                      QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        StringGrid3->setCell(TimeColumn, added,
                             above.isValid() ? PieceRateStore::timeText(above.addSecs(1)) : rowTime(added));
    }
    StringGrid3->selectCell(WorkerColumn, row + 1);
}

void PieceRatePage::entryTextChanged(int column, int row) {
    // With CheckBox10 off, or on the header row, edits change only the cell typed into.
    if (!CheckBox10->isChecked() || row < 1)
        return;
    // The process, rate, order and product are copied to every row below, replacing what those
    // rows held.
    if (column == ProcessColumn || column == RateColumn || column == OrderColumn || column == ProductColumn) {
        const QString text = StringGrid3->cell(column, row);
        for (int below = row + 1; below < StringGrid3->rowCount(); ++below)
            StringGrid3->setCell(column, below, text);
    }
    // Only edits in the columns from RateColumn to TotalColumn go on to recompute this row.
    if (column < RateColumn || column > TotalColumn)
        return;
    const int qualified = orders::StrToIntOrZero(StringGrid3->cell(QualifiedColumn, row).trimmed());
    // A total being typed is left to the typist.
    if (column != TotalColumn) {
        // The amount uses the qualified count alone. Example: qualified 10, defects 2, scrap 0 and
        // rate 1.5 give a total of 12 and an amount of 15.00.
        const int total = qualified +
                          orders::StrToIntOrZero(StringGrid3->cell(DefectsColumn, row).trimmed()) +
                          orders::StrToIntOrZero(StringGrid3->cell(ScrapColumn, row).trimmed());
        StringGrid3->setCell(TotalColumn, row, QString::number(total));
    }
    const double rate = orders::StrToFloatOrZero(StringGrid3->cell(RateColumn, row).trimmed());
    StringGrid3->setCell(AmountColumn, row,
                         displayformat::formatNumber(qualified * rate, QStringLiteral("0.00")));
}

// Every row after the header is returned, empty ones included, with raw untrimmed text. Each line
// keeps its grid row so a validation failure can select the cell.
QList<PieceRateLine> PieceRatePage::entryLines() const {
    QList<PieceRateLine> lines;
    for (int row = 1; row < StringGrid3->rowCount(); ++row) {
        PieceRateLine line;
        line.row = row;
        line.time = StringGrid3->cell(TimeColumn, row);
        line.worker = StringGrid3->cell(WorkerColumn, row);
        line.process = StringGrid3->cell(ProcessColumn, row);
        line.rate = StringGrid3->cell(RateColumn, row);
        line.qualified = StringGrid3->cell(QualifiedColumn, row);
        line.defects = StringGrid3->cell(DefectsColumn, row);
        line.scrap = StringGrid3->cell(ScrapColumn, row);
        line.total = StringGrid3->cell(TotalColumn, row);
        line.order = StringGrid3->cell(OrderColumn, row);
        line.product = StringGrid3->cell(ProductColumn, row);
        lines << line;
    }
    return lines;
}

// --- Commands ---

void PieceRatePage::Button31Click() {
    if (!data_.HasRight(Module, QStringLiteral("录入")))
        return;
    // All rows are validated before anything is entered. The first bad row has its field's cell
    // selected, and the warning states that nothing was entered.
    const QList<PieceRateLine> lines = entryLines();
    QString reason;
    PieceRateStore::Field field = PieceRateStore::Field::Time;
    const int bad = PieceRateStore::firstInvalid(lines, &reason, &field);
    if (bad >= 0) {
        StringGrid3->setFocus();
        StringGrid3->selectCell(columnOf(field), lines.at(bad).row);
        ui::warning(reason + QStringLiteral("没有录入任何记录。"), QStringLiteral("录入"), this);
        return;
    }
    // Valid rows that isRecord rejects, such as blank ones, are not enough; at least one record is
    // needed to go on.
    if (std::none_of(lines.cbegin(), lines.cend(), &PieceRateStore::isRecord)) {
        ui::information(QStringLiteral("没有总数大于0的记录，没有录入任何记录。"), QStringLiteral("录入"),
                        this);
        return;
    }
    bool entered = false;
    QString error;
    {
        // The button is disabled and the wait cursor held only while enter runs. The inner scope
        // restores the cursor before any message box appears.
        Button31->setEnabled(false);
        ui::WaitCursor hourglass;
        entered = store_->enter(lines, nullptr, &error);
        Button31->setEnabled(true);
    }
    if (!entered) {
        ui::error(QStringLiteral("录入失败，没有录入任何记录：") + error, QStringLiteral("录入"), this);
        return;
    }
    // On success the grid is cleared without asking, with fresh times for the next entries.
    Button33Click(false);
}

void PieceRatePage::showQuery(const PieceRateQuery& conditions) {
    ui::WaitCursor hourglass;
    // shown_ is emptied before opening and set only after open returns. If open throws, Button32
    // finds no shown conditions and refuses to delete.
    shown_.reset();
    PieceRateStore::open(data_.IBQuery4, conditions);
    shown_ = conditions;
}

void PieceRatePage::Button35Click() {
    if (!data_.HasRight(Module, QStringLiteral("浏览")))
        return;
    PieceRateQuery conditions;
    conditions.from = DateTimePicker1->date();
    conditions.to = DateTimePicker2->date();
    conditions.worker = Edit5->text().trimmed();
    conditions.merged = CheckBox11->isChecked();
    showQuery(conditions);
}

void PieceRatePage::Button36Click() {
    if (!data_.HasRight(Module, QStringLiteral("浏览")))
        return;
    if (!ExportGridToFile(*DBGridEh2, this))
        ui::information(QStringLiteral("无数据"), {}, this);
}

void PieceRatePage::Button32Click() {
    if (!data_.HasRight(Module, QStringLiteral("删除")))
        return;
    // What is deleted is what the grid shows, whatever the controls were changed to since.
    if (!shown_ || !data_.IBQuery4.isOpen()) {
        ui::information(QStringLiteral("请先查询要删除的记录。"), QStringLiteral("确认"), this);
        return;
    }
    // Deletion needs two confirmations, the second with a warning icon.
    if (!ui::askYesNo(QStringLiteral(
                          "将删除符合当前条件的记录，如果又更改了查询条件，请重新查询确认，以防删除意外数据。"
                          "是否删除？"),
                      QStringLiteral("确认"), ui::Icon::Question, this))
        return;
    if (!ui::askYesNo(QStringLiteral("本操作不可恢复，请再次确认是否删除？"), QStringLiteral("确认"),
                      ui::Icon::Warning, this))
        return;
    // The conditions are copied so the same ones drive both the delete and the query run
    // afterwards.
    const PieceRateQuery conditions = *shown_;
    QString error;
    int deleted = 0;
    {
        ui::WaitCursor hourglass;
        deleted = store_->remove(conditions, &error);
    }
    // A negative count means the store failed; its error text is shown, and the grid is left as it
    // was.
    if (deleted < 0) {
        ui::error(QStringLiteral("删除失败：") + error, QStringLiteral("确认"), this);
        return;
    }
    // The query runs again with the same conditions so the grid shows what is left, then the
    // deleted count is reported.
    showQuery(conditions);
    ui::information(QStringLiteral("已删除%1条记录。").arg(deleted), QStringLiteral("确认"), this);
}

} // namespace ordermgr

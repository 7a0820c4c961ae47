/*
 * A single top-level window that shows the local piece-rate lines of one order in one process,
 * lets the user edit them and sends changed rates to the server. Callers set the order and process
 * with SetOrderId and SetProcessName, then call showReport. Showing the window posts a LoadEvent.
 * Handling that event copies lines from the server when the local file has none, then fills the
 * grid. Every cell edit recomputes the subtotal by the chosen formula and is saved to the local
 * file at once. orderId_ is the order asked for and shownOrder_ the order on screen; submitting
 * and refreshing use shownOrder_. The formula list is read from the process's text file on each
 * showing and written back on close.
 */
#include "ordermgr/piecereport/ProcessStepReportWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "DataGrid.h"
#include "DataGridColumn.h"
#include "DataNavigator.h"
#include "Dataset.h"
#include "DbError.h"
#include "ErrorText.h"
#include "Gbk.h"
#include "GridPrinter.h"
#include "WaitCursor.h"
#include "ordermgr/common/ExportGridToFile.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"

using namespace piecereport;

namespace {

// The rights module that allowed checks for 录入, 打印 and 删除.
const QString Module = QStringLiteral("$结帐");

// The fields of the list and their captions; the numbers are those the formulas use.
struct Field {
    const char* name;
    const char* title;
    grid::DataGridColumn::Footer footer;
};
const Field Fields[] = {
    {"ddid", "订单号", grid::DataGridColumn::Footer::None},
    {"cpid", "产品编号1", grid::DataGridColumn::Footer::Count},
    {"gj", "工价2", grid::DataGridColumn::Footer::None},
    {"bds", "本单数量3", grid::DataGridColumn::Footer::Sum},
    {"bs", "补数4", grid::DataGridColumn::Footer::Sum},
    {"zps", "正品数5", grid::DataGridColumn::Footer::Sum},
    {"cps", "次品数6", grid::DataGridColumn::Footer::Sum},
    {"bfs", "报废数7", grid::DataGridColumn::Footer::Sum},
    {"xj", "小计8", grid::DataGridColumn::Footer::Sum},
    {"bz", "备注9", grid::DataGridColumn::Footer::None},
    {"xxrq", "下线日期10", grid::DataGridColumn::Footer::None},
    {"dj", "单价11", grid::DataGridColumn::Footer::None},
};

class LoadEvent : public QEvent {
public:
    // A type of its own lets customEvent tell the deferred load from other events.
    LoadEvent() : QEvent(QEvent::Type(QEvent::User + 0x0F5C)) {}
};

// The one window handed out by instance; the destructor clears it.
ProcessStepReportWindow* theWindow = nullptr;

} // namespace

ProcessStepReportWindow::ProcessStepReportWindow(ordermgr::OrderDataModule& data, const QString& folder,
                                                 QWidget* parent)
    : QWidget(parent, Qt::Window), data_(data), folder_(folder) {
    setObjectName("TGX_report_form");
    setWindowTitle(QStringLiteral("工序报表"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("小计 ＝"), this));
    formulaCombo_ = new QComboBox(this);
    formulaCombo_->setObjectName("ComboBox1");
    formulaCombo_->setEditable(true);
    formulaCombo_->setInsertPolicy(QComboBox::NoInsert);
    formulaCombo_->setToolTip(QStringLiteral("计算小计的公式，也可以自行修改。"));
    formulaCombo_->setMinimumWidth(240);
    // Any typing marks the formula list for saving.
    connect(formulaCombo_, &QComboBox::editTextChanged, this, [this] { formulasModified_ = true; });
    // The filter catches the formula line losing focus, which is when a typed formula joins the
    // list.
    formulaCombo_->lineEdit()->installEventFilter(this);
    top->addWidget(formulaCombo_, 1);
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        top->addWidget(b);
        return b;
    };
    submitButton_ = button("Button1", QStringLiteral("提交工价"));
    connect(submitButton_, &QPushButton::clicked, this, [this] { submitRates(); });
    auto* otherOrderButton = button("Button2", QStringLiteral("查看其他订单"));
    connect(otherOrderButton, &QPushButton::clicked, this, [this] { showOtherOrder(); });
    auto* printButton = button("Button3", QStringLiteral("打印"));
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    auto* exportButton = button("Button4", QStringLiteral("导出到Excel,Html"));
    connect(exportButton, &QPushButton::clicked, this, [this] {
        if (allowed(QStringLiteral("打印")))
            ordermgr::ExportGridToFile(*grid_, this);
    });
    deleteLocalButton_ = button("Button5", QStringLiteral("删除本地订单"));
    deleteLocalButton_->setToolTip(
        QStringLiteral("删除指定订单的当前工序记录，按住ctrl键将删除整个订单工序记录。"));
    connect(deleteLocalButton_, &QPushButton::clicked, this,
            [this] { deleteLocalOrder(QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)); });
    refreshButton_ = button("Button6", QStringLiteral("刷新"));
    connect(refreshButton_, &QPushButton::clicked, this, [this] { refresh(); });
    layout->addLayout(top);

    grid_ = new grid::DataGrid(this);
    grid_->setObjectName("DBGridEh1");
    for (const Field& field : Fields) {
        grid::DataGridColumn* column = grid_->addColumn(field.name, QString::fromUtf8(field.title), 72);
        column->setFooter(field.footer);
        // Order and product code identify the local row that save updates, so they stay read-only.
        column->setEditable(QByteArray(field.name) != "ddid" && QByteArray(field.name) != "cpid");
        if (QByteArray(field.name) == "ddid")
            column->setVisible(false);
    }
    // ddid (hidden) and cpid stay in place when the grid scrolls sideways.
    grid_->setFrozenColumns(2);
    grid_->setSortByTitle(true);
    connect(grid_, &grid::DataGrid::cellEdited, this,
            [this](int row, const QString& field, const QVariant&) { cellEdited(row, field); });
    layout->addWidget(grid_, 1);
    navigator_ = new grid::DataNavigator(grid_, this);
    navigator_->setObjectName("DBNavigator1");
    layout->addWidget(navigator_);
    resize(900, 520);

    lines_ = std::make_unique<db::Dataset>();
    // A file that cannot be opened is reported, but the window is still built.
    try {
        store_.open(folder_);
    } catch (const localdb::LocalError& error) {
        ui::error(error.text(), QStringLiteral("本地数据"), this);
    }
}

ProcessStepReportWindow::~ProcessStepReportWindow() {
    if (theWindow == this)
        theWindow = nullptr;
}

// The window is created on the first call only. Later calls return the same window, whatever data
// and folder they pass.
ProcessStepReportWindow* ProcessStepReportWindow::instance(ordermgr::OrderDataModule& data,
                                                           const QString& folder) {
    if (!theWindow) {
        theWindow = new ProcessStepReportWindow(data, folder);
        // The window lives as long as the data module it works with.
        QObject::connect(&data, &QObject::destroyed, theWindow, [] { delete theWindow; });
    }
    return theWindow;
}

void ProcessStepReportWindow::SetOrderId(const QString& orderId) {
    orderId_ = ordermgr::orders::TrimRight(orderId);
}

void ProcessStepReportWindow::SetProcessName(const QString& process) {
    process_ = process;
}

// show() on a window already visible raises no new show event, so the reload is asked for
// directly.
void ProcessStepReportWindow::showReport() {
    if (isVisible())
        loadOnShow();
    else
        show();
    raise();
    activateWindow();
}

void ProcessStepReportWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadOnShow();
}

// The load is posted rather than run here, so the window appears before the wait for the local
// file or the server. The missing-formula warning is reset, so it may be shown again once per
// showing.
void ProcessStepReportWindow::loadOnShow() {
    toldNoFormula_ = false;
    grid_->setToolTip(QStringLiteral("当前订单：") + orderId_ + QStringLiteral(" 当前工序：") + process_);
    loadFormulas();
    QCoreApplication::postEvent(this, new LoadEvent);
}

void ProcessStepReportWindow::customEvent(QEvent* event) {
    if (dynamic_cast<LoadEvent*>(event))
        LoadLocalPieceRates();
}

// The process's own file is used when it exists. expressions.txt in the folder serves when it does
// not, or when FormulaFilePath refuses the name. The file is GBK with one formula per line; blank
// lines are skipped, and the first formula becomes current.
void ProcessStepReportWindow::loadFormulas() {
    formulaCombo_->clear();
    QString path = FormulaFilePath(folder_, process_);
    if (path.isEmpty() || !QFile::exists(path))
        path = QDir(folder_).filePath(QStringLiteral("expressions.txt"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QString& line : gbk::decode(file.readAll()).split('\n')) {
            const QString text = line.trimmed();
            if (!text.isEmpty())
                formulaCombo_->addItem(text);
        }
    }
    if (formulaCombo_->count() > 0)
        formulaCombo_->setCurrentIndex(0);
    formulasModified_ = false;
}

// The list is written only when it changed or when a formula other than the first is chosen. The
// chosen one moves to the front so it is current next time; example: A, B, C with C chosen is
// saved as C, B, A. It is saved to the process's own file even when it was read from
// expressions.txt. Nothing is written when FormulaFilePath returns empty.
void ProcessStepReportWindow::saveFormulas() {
    // Closing leaves the box too.
    formulaEditFinished();
    if (!formulasModified_ && formulaCombo_->currentIndex() <= 0)
        return;
    const int chosen = formulaCombo_->currentIndex();
    QStringList items;
    for (int i = 0; i < formulaCombo_->count(); ++i)
        items << formulaCombo_->itemText(i);
    if (chosen > 0)
        items.swapItemsAt(0, chosen);
    const QString path = FormulaFilePath(folder_, process_);
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(gbk::encode(items.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    formulasModified_ = false;
}

// loading_ is set for the duration of the fill, so cellEdited ignores changes signalled while the
// dataset is refilled. When fill throws, loading_ stays set; the callers catch the error and clear
// it.
void ProcessStepReportWindow::showLines(const QString& orderId) {
    ui::WaitCursor wait;
    loading_ = true;
    store_.fill(*lines_, orderId, process_);
    if (grid_->dataset() != lines_.get())
        grid_->setDataset(lines_.get());
    grid_->recomputeFooters();
    shownOrder_ = orderId;
    loading_ = false;
}

// Only an empty local result triggers a copy from the server, so a reload never overwrites local
// edits. To fetch from the server again, the local lines must be deleted first.
void ProcessStepReportWindow::LoadLocalPieceRates() {
    try {
        if (store_.lines(orderId_, process_).empty())
            LoadPieceRatesFromServer();
        showLines(orderId_);
    } catch (const localdb::LocalError& error) {
        loading_ = false;
        ui::error(error.text(), QStringLiteral("本地数据"), this);
    } catch (const db::Error& error) {
        loading_ = false;
        ui::error(errortext::databaseFailure(error), QStringLiteral("服务器"), this);
    }
}

void ProcessStepReportWindow::LoadPieceRatesFromServer() {
    ui::WaitCursor wait;
    store_.copyFromServer(data_.IBTransaction3, orderId_, process_);
}

// Reads by field name from the grid's dataset. An empty or invalid xxrq becomes null, so save
// writes null instead of an invalid date.
PieceLine ProcessStepReportWindow::lineAt(int row) const {
    const auto v = [&](const char* field) { return lines_->value(row, QString::fromLatin1(field)); };
    PieceLine line;
    line.ddid = v("ddid").toString();
    line.cpid = v("cpid").toString();
    line.gx = v("gx").toString();
    line.bz = v("bz").toString();
    line.gj = v("gj").toDouble();
    line.xj = v("xj").toDouble();
    line.dj = v("dj").toDouble();
    line.bds = v("bds").toLongLong();
    line.bs = v("bs").toLongLong();
    line.zps = v("zps").toLongLong();
    line.cps = v("cps").toLongLong();
    line.bfs = v("bfs").toLongLong();
    const QDate left = v("xxrq").toDate();
    line.xxrq = left.isValid() ? QVariant(left) : QVariant();
    return line;
}

// An edit of xj is saved as typed, while any other edit recomputes xj by the formula. With no
// formula, or when FormulaError is thrown, xj keeps the value read by lineAt. dj is written back
// to the grid too, because 产品单价 may have fetched it. Every edit is then saved to the local file.
void ProcessStepReportWindow::cellEdited(int row, const QString& field) {
    if (loading_)
        return;
    PieceLine line = lineAt(row);
    if (field.compare(QStringLiteral("xj"), Qt::CaseInsensitive) != 0) {
        const QString formula = formulaCombo_->currentText();
        if (formula.trimmed().isEmpty()) {
            // Without a formula the subtotal stays as it was; the user is told once a showing.
            if (!toldNoFormula_) {
                toldNoFormula_ = true;
                ui::warning(QStringLiteral("工序“%1”没有小计公式，小计保持不变。请在公式框中输入公式。")
                                .arg(process_),
                            QStringLiteral("没有公式"), this);
            }
        } else {
            FormulaContext context{
                [this](const QString& order, const QString& code) {
                    return ordermgr::OrderBook::lineUnitPrice(order, code, data_.IBTransaction3);
                },
                [this](const QString& token) {
                    ui::error(QStringLiteral("当前公式中包含的%1不是有效的参数，其值被设为零。请检查公式。")
                                  .arg(token),
                              QStringLiteral("列无效"), this);
                }};
            try {
                line.xj = EvalSubtotalFormula(formula, line, context);
            } catch (const FormulaError& error) {
                ui::error(error.text(), {}, this);
            }
        }
        lines_->setValue(row, lines_->fieldIndex("xj"), line.xj);
        lines_->setValue(row, lines_->fieldIndex("dj"), line.dj);
    }
    try {
        store_.save(line);
    } catch (const localdb::LocalError& error) {
        ui::error(error.text(), QStringLiteral("本地数据"), this);
    }
    grid_->recomputeFooters();
}

// Every denial shows the same message, and the callers simply return.
bool ProcessStepReportWindow::allowed(const QString& right) {
    if (data_.HasRight(Module, right))
        return true;
    ui::error(QStringLiteral("权限不足"), QStringLiteral("权限"), this);
    return false;
}

// Collects every row on screen and submits them for shownOrder_, the order displayed, which
// showOtherOrder may have changed. A refusal or a database error shows its message and stops. A
// submitted count of 0 is reported as nothing to submit.
void ProcessStepReportWindow::submitRates() {
    if (!allowed(QStringLiteral("录入")))
        return;
    if (!ui::askYesNo(QStringLiteral("此操作将向服务器提交当前工价，如果您只是在本机进行工价合算工作，那么无"
                                     "需保存，是否保存到服务器？"),
                      QStringLiteral("保存工价到服务器"), ui::Icon::Question, this))
        return;
    std::vector<PieceLine> rows;
    for (int row = 0; row < lines_->rowCount(); ++row)
        rows.push_back(lineAt(row));
    piecereport::PieceReportStore::RateSubmission submitted;
    try {
        ui::WaitCursor wait;
        submitted = store_.submitRates(data_.IBTransaction3, shownOrder_, process_, rows);
    } catch (const ordermgr::OrderRefused& refused) {
        ui::error(refused.message(), QStringLiteral("保存工价到服务器"), this);
        return;
    } catch (const db::Error& error) {
        ui::error(errortext::databaseFailure(error), QStringLiteral("保存工价到服务器"), this);
        return;
    }
    if (submitted.refused()) {
        ui::error(submitted.refusalText(process_), QStringLiteral("保存工价到服务器"), this);
        return;
    }
    if (submitted.submitted == 0) {
        ui::information(QStringLiteral("本机的工价没有改动，没有需要提交的工价。"),
                        QStringLiteral("保存工价到服务器"), this);
        return;
    }
    ui::information(QStringLiteral("工价已成功的提交到了服务器！"), QStringLiteral("成功"), this);
}

// Shows another order's local lines in the current process without copying from the server. The
// tooltip changes only after the fill succeeds.
void ProcessStepReportWindow::showOtherOrder() {
    const auto answer = ui::inputText(QStringLiteral("订单号   "),
                                      QStringLiteral("请输入要在当前工序显示的订单号：   "), {}, this);
    if (!answer || answer->isEmpty())
        return;
    try {
        showLines(*answer);
    } catch (const localdb::LocalError& error) {
        loading_ = false;
        ui::error(error.text(), QStringLiteral("本地数据"), this);
        return;
    }
    grid_->setToolTip(QStringLiteral("当前订单：") + *answer + QStringLiteral(" 当前工序：") + process_);
}

// A pending cell edit is committed first so that it is printed. An error is shown only when print
// gives one with text.
void ProcessStepReportWindow::print() {
    if (!allowed(QStringLiteral("打印")))
        return;
    grid_->commitEdit();
    QString error;
    grid::GridPrinter printer(*grid_, {}, 2);
    if (!printer.print(this, &error) && !error.isEmpty())
        ui::error(error, QStringLiteral("打印"), this);
}

// After confirmation, the user types the order number to delete, which may differ from the one
// shown. If it is the shown order, the pending edit is cancelled and the dataset closed before the
// rows are removed, so the grid holds none of them.
void ProcessStepReportWindow::deleteLocalOrder(bool allProcesses) {
    if (!allowed(QStringLiteral("删除")))
        return;
    if (!ui::askYesNo(QStringLiteral("真的要删除一个订单？"), QStringLiteral("确认删除"), ui::Icon::Question,
                      this))
        return;
    const auto answer =
        ui::inputText(QStringLiteral("订单号   "), QStringLiteral("请输入要删除的订单号：   "), {}, this);
    if (!answer || answer->isEmpty())
        return;
    if (*answer == shownOrder_) {
        grid_->cancelEdit();
        lines_->close();
    }
    try {
        store_.remove(*answer, process_, allProcesses);
    } catch (const localdb::LocalError& error) {
        ui::error(error.text(), QStringLiteral("本地数据"), this);
    }
}

// Reloads from the local file only: the shown order if there is one, otherwise the order asked
// for.
void ProcessStepReportWindow::refresh() {
    try {
        showLines(shownOrder_.isEmpty() ? orderId_ : shownOrder_);
    } catch (const localdb::LocalError& error) {
        loading_ = false;
        ui::error(error.text(), QStringLiteral("本地数据"), this);
    }
}

// The event is always passed on, so the line edit still handles its own focus change.
bool ProcessStepReportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == formulaCombo_->lineEdit() && event->type() == QEvent::FocusOut)
        formulaEditFinished();
    return QWidget::eventFilter(watched, event);
}

// A typed formula that is not yet in the list is added, selected and marked for saving. An empty
// text, or one already listed, changes nothing.
void ProcessStepReportWindow::formulaEditFinished() {
    const QString typed = formulaCombo_->currentText().trimmed();
    if (typed.isEmpty() || formulaCombo_->findText(typed) >= 0)
        return;
    formulaCombo_->addItem(typed);
    formulaCombo_->setCurrentIndex(formulaCombo_->count() - 1);
    formulasModified_ = true;
}

// Cancel keeps the window open and skips saving the formulas. Yes or No ends the pending edit
// first, and then the formula list is saved.
void ProcessStepReportWindow::closeEvent(QCloseEvent* event) {
    if (grid_->isEditing()) {
        switch (ui::question(QStringLiteral("有数据尚未保存，是否保存？"), QStringLiteral("保存数据"),
                             ui::Buttons::YesNoCancel, ui::Icon::Question, this)) {
        case ui::Button::Yes:
            grid_->commitEdit();
            break;
        case ui::Button::No:
            grid_->cancelEdit();
            break;
        default:
            event->ignore();
            return;
        }
    }
    saveFormulas();
    QWidget::closeEvent(event);
}

/*
 * A top-level window that lists templates and edits one of them in two string grids. The list grid
 * is bound to the store's dataset. A click on it copies the template's header into headerGrid_ and
 * its stored lines into lineGrid_. It also keeps shownTemplateId_, shownName_ and shownLines_ as
 * the baseline that save and delete send back to the store. Every button and click runs through
 * run, and save and delete catch db::RecordConflict and let the user reload through
 * answerConflict; a shownTemplateId_ of zero means no stored template is shown.
 */
#include "picture/templates/TemplateWindow.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "BoxPrompts.h"
#include "Boxes.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "RecordConflictPrompt.h"
#include "StringGrid.h"
#include "picture/common/ErrorHandler.h"

namespace picture {

namespace {

// lineGrid_ starts with one heading row and this many line rows, and grows by the same step when a
// template has more lines.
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

    listGroup_ = new QGroupBox(QStringLiteral("包含当前产品的所有模版"), this);
    listGroup_->setObjectName("GroupBox1");
    auto* listLayout = new QVBoxLayout(listGroup_);
    auto* searchRow = new QHBoxLayout;
    searchEdit_ = new QLineEdit(listGroup_);
    searchEdit_->setObjectName("Edit1");
    findButton_ = button(listGroup_, "Button5", QStringLiteral("查找"));
    showAllButton_ = button(listGroup_, "Button4", QStringLiteral("显示全部"));
    searchRow->addWidget(searchEdit_, 1);
    searchRow->addWidget(findButton_);
    searchRow->addWidget(showAllButton_);
    listLayout->addLayout(searchRow);
    templateList_ = new grid::DataGrid(listGroup_);
    templateList_->setObjectName("DBGridEh1");
    templateList_->addColumn("id", QStringLiteral("编号"), 50);
    templateList_->addColumn("MBMC", QStringLiteral("名称"), 120);
    templateList_->addColumn("JLSJ", QStringLiteral("建立时间"), 130);
    templateList_->addColumn("YAMU", QStringLiteral("压模师"), 70);
    templateList_->addColumn("DABAN", QStringLiteral("打版师"), 70);
    templateList_->addColumn("ks", QStringLiteral("款数"), 50);
    templateList_->addColumn("zs", QStringLiteral("总数"), 50);
    templateList_->addColumn("SMING", QStringLiteral("备注"), 150);
    listLayout->addWidget(templateList_);
    layout->addWidget(listGroup_, 1);

    editGroup_ = new QGroupBox(QStringLiteral("模版编辑"), this);
    editGroup_->setObjectName("GroupBox2");
    auto* editLayout = new QGridLayout(editGroup_);
    headerGrid_ = new grid::StringGrid(editGroup_);
    headerGrid_->setObjectName("StringGrid1");
    headerGrid_->setColumnCount(4);
    headerGrid_->setRowCount(2);
    headerGrid_->setFixedRows(1);
    headerGrid_->setMaximumHeight(70);
    lineGrid_ = new grid::StringGrid(editGroup_);
    lineGrid_->setObjectName("StringGrid2");
    lineGrid_->setColumnCount(2);
    lineGrid_->setRowCount(1 + LineRowsAdded);
    lineGrid_->setFixedRows(1);
    for (grid::StringGrid* grid : {headerGrid_, lineGrid_}) {
        // Row 0 holds the headings and can't be edited; every row below it can.
        grid->setEditRule([](int, int row) { return row >= 1; });
        // Any key released in either grid enables the add button, and a successful add disables it
        // again; the button is created further down, but the lambda reads the member only when a
        // key arrives, by which time it is set.
        connect(grid, &grid::StringGrid::keyUp, this, [this] { addTemplateButton_->setEnabled(true); });
    }
    // Product codes are upper case, whatever the keyboard gives.
    lineGrid_->setKeyPressHandler([](QChar& key) { key = key.toUpper(); });
    addTemplateButton_ = button(editGroup_, "Button6", QStringLiteral("添加模版"));
    addTemplateButton_->setToolTip(QStringLiteral("将当前数据作为新模板添加到模板库内"));
    addTemplateButton_->setEnabled(false);
    saveButton_ = button(editGroup_, "Button1", QStringLiteral("修改保存"));
    deleteTemplateButton_ = button(editGroup_, "Button2", QStringLiteral("删除模版"));
    deleteProductButton_ = button(editGroup_, "Button3", QStringLiteral("删除产品"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {addTemplateButton_, saveButton_, deleteTemplateButton_, deleteProductButton_})
        buttons->addWidget(b);
    buttons->addStretch();
    editLayout->addWidget(headerGrid_, 0, 0);
    editLayout->addWidget(lineGrid_, 1, 0);
    editLayout->addLayout(buttons, 0, 1, 2, 1);
    layout->addWidget(editGroup_, 1);

    // The grid shows whatever query openList last put into the store's dataset.
    templateList_->setDataset(&store_.list());
    // Each handler runs inside ErrorHandler::guard through run, so an exception from the store
    // goes there and not to the event loop.
    connect(showAllButton_, &QPushButton::clicked, this, [this] { run([this] { showAllTemplates(); }); });
    connect(findButton_, &QPushButton::clicked, this, [this] { run([this] { findTemplates(); }); });
    connect(addTemplateButton_, &QPushButton::clicked, this, [this] { run([this] { addTemplate(); }); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { run([this] { saveTemplate(); }); });
    connect(deleteTemplateButton_, &QPushButton::clicked, this,
            [this] { run([this] { deleteTemplate(); }); });
    connect(deleteProductButton_, &QPushButton::clicked, this,
            [this] { run([this] { deleteProductLine(); }); });
    connect(templateList_, &QAbstractItemView::clicked, this,
            [this] { run([this] { showClickedTemplate(); }); });
}

void TemplateWindow::run(const std::function<void()>& work) {
    picture::ErrorHandler::guard(work);
}

// Each time the window becomes visible, the grids' headings are written and the 10 newest
// templates are listed again.
void TemplateWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    run([this] { showNewest(); });
}

void TemplateWindow::showNewest() {
    const QStringList headings{QStringLiteral("名称"), QStringLiteral("压模师"), QStringLiteral("打版师"),
                               QStringLiteral("备注")};
    for (int column = 0; column < headings.size(); ++column)
        headerGrid_->setCell(column, 0, headings[column]);
    lineGrid_->setCell(0, 0, QStringLiteral("产品编号"));
    lineGrid_->setCell(1, 0, QStringLiteral("内含数量"));
    store_.openList(TemplateStore::ListKind::Newest);
}

void TemplateWindow::showAllTemplates() {
    store_.openList(TemplateStore::ListKind::All);
}

void TemplateWindow::findTemplates() {
    store_.openList(TemplateStore::ListKind::Search, searchEdit_->text());
}

void TemplateWindow::clearLines() {
    for (int row = 1; row < lineGrid_->rowCount(); ++row)
        for (int column = 0; column < lineGrid_->columnCount(); ++column)
            lineGrid_->setCell(column, row, QString());
}

void TemplateWindow::showClickedTemplate() {
    db::Dataset& list = store_.list();
    // A click with no open list or no current row changes nothing.
    if (!list.isOpen() || list.currentRow() < 0)
        return;
    shownTemplateId_ = list.field(QStringLiteral("id")).toInt();
    // The header grid's columns follow these fields in the order of the headings written in
    // showNewest.
    const char* columns[] = {"MBMC", "YAMU", "DABAN", "SMING"};
    for (int column = 0; column < 4; ++column)
        headerGrid_->setCell(column, 1, list.fieldText(QString::fromLatin1(columns[column])).trimmed());
    // shownName_ is the name the store's conflicts use for this template.
    shownName_ = list.fieldText(QStringLiteral("MBMC")).trimmed();
    showStoredLines();
}

void TemplateWindow::showStoredLines() {
    // The old cells are cleared first, so a template with fewer lines leaves none of the previous
    // template's rows.
    clearLines();
    int row = 1;
    // What is read here becomes shownLines_, the state the next save or delete must still find
    // stored.
    shownLines_ = store_.lines(shownTemplateId_);
    for (const TemplateStore::Line& line : shownLines_) {
        // With 11 rows (heading plus 10), the 11th line falls on row 11, so the grid first grows
        // to 21 rows.
        if (row >= lineGrid_->rowCount())
            lineGrid_->setRowCount(lineGrid_->rowCount() + LineRowsAdded);
        lineGrid_->setCell(0, row, line.code);
        lineGrid_->setCell(1, row, QString::number(line.quantity));
        ++row;
    }
}

std::optional<QList<TemplateStore::Line>> TemplateWindow::readLines() {
    QList<TemplateStore::Line> lines;
    for (int row = 1; row < lineGrid_->rowCount(); ++row) {
        const QString code = lineGrid_->cell(0, row).trimmed();
        // A row without a code is skipped along with its quantity, so clearing only the code cell
        // drops a line.
        if (code.isEmpty())
            continue;
        const std::optional<int> quantity = TemplateStore::quantityOf(lineGrid_->cell(1, row));
        // One bad quantity stops the whole read with a warning naming its code, and nothing is
        // sent to the store.
        if (!quantity) {
            ui::warning(QStringLiteral("内含数量必须是整数：") + code, QStringLiteral("提示"), this);
            return std::nullopt;
        }
        lines.append({code, *quantity});
    }
    return lines;
}

void TemplateWindow::addTemplate() {
    // The header cells are trimmed, and an empty name blocks the add.
    const TemplateStore::Header header{headerGrid_->cell(0, 1).trimmed(), headerGrid_->cell(1, 1).trimmed(),
                                       headerGrid_->cell(2, 1).trimmed(), headerGrid_->cell(3, 1).trimmed()};
    if (header.name.isEmpty()) {
        ui::warning(QStringLiteral("模板名称不能为空"), QStringLiteral("提示"), this);
        return;
    }
    const std::optional<QList<TemplateStore::Line>> lines = readLines();
    if (!lines)
        return;
    // The new template becomes the shown one, so a save right afterwards compares with the lines
    // just written.
    shownTemplateId_ = store_.addTemplate(header, *lines);
    shownName_ = header.name;
    shownLines_ = *lines;
    addTemplateButton_->setEnabled(false);
    ui::information(QStringLiteral("添加成功。显示了最新的10个。"), QStringLiteral("提示"), this);
    store_.openList(TemplateStore::ListKind::Newest);
}

void TemplateWindow::saveTemplate() {
    // With no template shown, save does nothing.
    if (shownTemplateId_ == 0)
        return;
    if (!ui::askYesNo(QStringLiteral("是否修改模版明细？"), QStringLiteral("提示"), ui::Icon::Question, this))
        return;
    const std::optional<QList<TemplateStore::Line>> lines = readLines();
    if (!lines)
        return;
    try {
        store_.saveLines(shownTemplateId_, shownName_, *lines, shownLines_);
    } catch (const db::RecordConflict& conflict) {
        // After a conflict the grid keeps the user's edits; answerConflict reloads the template
        // only if the user agrees.
        answerConflict(conflict);
        return;
    }
    // The window shows what is stored now, another workstation's lines too, and the next save
    // compares with that.
    showStoredLines();
    store_.list().refresh();
}

void TemplateWindow::deleteTemplate() {
    if (shownTemplateId_ == 0)
        return;
    if (!ui::askYesNo(QStringLiteral("是否删除当前模板（包括里面的产品）"), QStringLiteral("提示"),
                      ui::Icon::Question, this))
        return;
    try {
        store_.deleteTemplate(shownTemplateId_, shownName_, shownLines_);
    } catch (const db::RecordConflict& conflict) {
        answerConflict(conflict, userprompts::ConflictCommand::Delete);
        return;
    }
    // With the id cleared, save and delete do nothing until another template is clicked.
    shownTemplateId_ = 0;
    for (int column = 0; column < headerGrid_->columnCount(); ++column)
        headerGrid_->setCell(column, 1, QString());
    clearLines();
    store_.list().refresh();
}

void TemplateWindow::deleteProductLine() {
    const int row = lineGrid_->currentRow();
    // With no line row current the code is empty, and after the question nothing is removed.
    const QString code = row >= 1 ? lineGrid_->cell(0, row).trimmed() : QString();
    if (!ui::askYesNo(QStringLiteral("是否删除此模版内的当前产品") + code, QStringLiteral("提示"),
                      ui::Icon::Question, this))
        return;
    if (code.isEmpty())
        return;
    const auto shown = std::find_if(shownLines_.cbegin(), shownLines_.cend(),
                                    [&](const TemplateStore::Line& line) { return line.code == code; });
    // A line typed and not saved yet is only taken off the grid.
    if (shownTemplateId_ != 0 && shown != shownLines_.cend()) {
        try {
            // The stored line is deleted only while it holds the shown quantity; afterwards it
            // also leaves shownLines_, so if it is typed again a save inserts it anew.
            store_.deleteLine(shownTemplateId_, code, shown->quantity);
        } catch (const db::RecordConflict& conflict) {
            // The template is read again (when the user says so): the row shows what is stored.
            answerConflict(conflict, userprompts::ConflictCommand::Delete);
            return;
        }
        shownLines_.removeIf([&](const TemplateStore::Line& line) { return line.code == code; });
    }
    // Only the code cell is cleared; readLines then skips the row.
    lineGrid_->setCell(0, row, QString());
}

void TemplateWindow::answerConflict(const db::RecordConflict& conflict,
                                    userprompts::ConflictCommand command) {
    userprompts::BoxPrompts prompts;
    // A true answer means the user chose to reload. locate moves the list to the shown id, and
    // only a template still found is shown again, which resets the grids and shownLines_ to what
    // is stored.
    if (userprompts::answerRecordConflict(prompts, conflict, QStringLiteral("提示"), command)) {
        store_.list().refresh();
        if (store_.list().locate(QStringLiteral("id"), shownTemplateId_))
            showClickedTemplate();
    }
}

} // namespace picture

/*
 * Edits one plating document, a header (shop, number, total cost, sent date) and a grid of lines,
 * read and written only through a PlatingStore. LoadPlatingDocument fills every widget with
 * loading_ set, so the change signals it causes do not count as edits. headerEdited and
 * linesEdited set the dirty flags and enable Save, and saveDocument sends those flags with the
 * shown_ snapshot so the store can write only what changed and detect conflicts. The audit
 * button's caption is the audited state: it locks the grid, the row commands and saving. Print
 * preview builds an HTML page from the grid as it stands and opens it.
 */
#include "ordermgr/plating/PlatingDocumentWindow.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "AppFolder.h"
#include "BoxPrompts.h"
#include "Boxes.h"
#include "Launcher.h"
#include "RecordConflictPrompt.h"
#include "StringGrid.h"
#include "ThumbnailCache.h"
#include "WaitCursor.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/plating/PlatingPrintPage.h"
#include "ordermgr/plating/PlatingStore.h"
#include "ordermgr/report/PictureFile.h"

namespace ordermgr {

namespace {

// isAudited tells the state by comparing the button's text with UnauditCaption, so these two
// captions must stay different.
const QString AuditCaption = QStringLiteral("审核");
const QString UnauditCaption = QStringLiteral("取消审核");
// Shown by both findDocument and loadOrder when the typed number is empty after trimming.
const QString NumberNeeded = QStringLiteral("订单编号不能为空");
// Default height of every grid row, the picture column's included.
constexpr int RowHeight = 60;

} // namespace

PlatingDocumentWindow::PlatingDocumentWindow(OrderDataModule& data, PlatingKind kind, QWidget* parent)
    : QWidget(parent), data_(data), kind_(kind),
      store_(std::make_unique<PlatingStore>(data.IBTransaction3, kind)) {
    // The object name and title follow the kind, so the two kinds are told apart by name though
    // they share this class.
    setObjectName(kind == PlatingKind::ProductionList ? "TForm_shengchandan" : "TForm_diandu");
    setWindowTitle(kind == PlatingKind::ProductionList ? QStringLiteral("生产总单")
                                                       : QStringLiteral("电镀录入单"));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    // The combo boxes are editable, so a shop or number not in the list can still be typed.
    const auto label = [this, header](const QString& text) { header->addWidget(new QLabel(text, this)); };
    const auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setEditable(true);
        box->setMinimumWidth(140);
        return box;
    };
    label(QStringLiteral("电镀厂："));
    shopBox_ = combo("ComboBox2");
    header->addWidget(shopBox_);
    label(QStringLiteral("单据号："));
    numberBox_ = combo("ComboBox1");
    header->addWidget(numberBox_);
    label(QStringLiteral("总计费用："));
    totalEdit_ = new QLineEdit(this);
    totalEdit_->setObjectName("Edit1");
    header->addWidget(totalEdit_);
    label(QStringLiteral("送镀日期："));
    sentDate_ = new QDateEdit(QDate::currentDate(), this);
    sentDate_->setObjectName("DateTimePicker1");
    sentDate_->setCalendarPopup(true);
    sentDate_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    header->addWidget(sentDate_);
    header->addStretch();
    layout->addLayout(header);

    auto* finding = new QHBoxLayout;
    finding->addWidget(new QLabel(QStringLiteral("查找单据："), this));
    findNumberEdit_ = new QLineEdit(this);
    findNumberEdit_->setObjectName("Edit2");
    finding->addWidget(findNumberEdit_);
    findButton_ = addButton("Button7", QStringLiteral("查找"), &PlatingDocumentWindow::findDocument);
    finding->addWidget(findButton_);
    finding->addWidget(new QLabel(QStringLiteral("来自订单："), this));
    loadOrderEdit_ = new QLineEdit(this);
    loadOrderEdit_->setObjectName("Edit3");
    finding->addWidget(loadOrderEdit_);
    loadOrderButton_ = addButton("Button9", QStringLiteral("载入"), &PlatingDocumentWindow::loadOrder);
    finding->addWidget(loadOrderButton_);
    finding->addStretch();
    layout->addLayout(finding);

    auto* commands = new QHBoxLayout;
    saveButton_ = addButton("button1", QStringLiteral("保存"), &PlatingDocumentWindow::saveDocument);
    previewButton_ = addButton("Button2", QStringLiteral("打印预览"), &PlatingDocumentWindow::printPreview);
    deleteRowButton_ = addButton("Button3", QStringLiteral("删除行"), &PlatingDocumentWindow::deleteRow);
    addRowButton_ = addButton("Button4", QStringLiteral("增加行"), &PlatingDocumentWindow::addRow);
    insertRowButton_ = addButton("Button5", QStringLiteral("插入行"), &PlatingDocumentWindow::insertRow);
    auditButton_ = addButton("Button6", AuditCaption, &PlatingDocumentWindow::toggleAudit);
    clearButton_ = addButton("Button8", QStringLiteral("清空"), &PlatingDocumentWindow::clearDocument);
    for (QAbstractButton* button : {saveButton_, previewButton_, deleteRowButton_, addRowButton_,
                                    insertRowButton_, auditButton_, clearButton_})
        commands->addWidget(button);
    commands->addStretch();
    layout->addLayout(commands);
    // Save starts disabled; only the edit handlers, the row commands and loadOrder enable it, and
    // a load or a successful save disables it again.
    saveButton_->setEnabled(false);

    linesGrid_ = new grid::StringGrid(this);
    linesGrid_->setObjectName("StringGrid1");
    // Starts as the title row plus one empty line, behind the fixed number column; showLines
    // widens it to platingcolumn::Count columns.
    linesGrid_->setColumnCount(2);
    linesGrid_->setRowCount(2);
    linesGrid_->setFixedRows(1);
    linesGrid_->setFixedColumns(1);
    linesGrid_->setDefaultRowHeight(RowHeight);
    // The title row and the number column are never editable, and while audited no cell is, so an
    // audited document cannot be changed from the grid.
    linesGrid_->setEditRule([this](int column, int row) { return column >= 1 && row >= 1 && !isAudited(); });
    linesGrid_->setKeyPressHandler([this](QChar& key) { gridKeyPress(key); });
    // Every grid edit marks the lines changed; a part code being typed also blanks its picture and
    // remembers the row, so no lookup runs on each keystroke.
    connect(linesGrid_, &grid::StringGrid::editTextChanged, this, [this](int column, int row) {
        linesEdited();
        // No picture while its part code is typed: it is looked up once the code is complete.
        if (column == platingcolumn::Part && !loading_) {
            partEditedRow_ = row;
            linesGrid_->setCell(platingcolumn::Picture, row, QString());
        }
    });
    // When the editor closes or another cell is selected, the remembered row gets its picture
    // once; std::exchange resets partEditedRow_ to -1 first, so when editing row 3 closeEditor
    // calls showPicture(3) and a following cellSelected sees -1 and does nothing.
    const auto partDone = [this] {
        if (partEditedRow_ >= 1)
            showPicture(std::exchange(partEditedRow_, -1));
    };
    connect(linesGrid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, partDone);
    connect(linesGrid_, &grid::StringGrid::cellSelected, this, partDone);
    // The cache resolves a part code to a picture file through GetPictureFile; the picture folders
    // are found once here and captured by value.
    pictures_ =
        std::make_shared<grid::ThumbnailCache>([this, folders = PictureFolders::find()](const QString& code) {
            return GetPictureFile(data_, code, false, folders);
        });
    layout->addWidget(linesGrid_, 1);

    // All four header widgets go through headerEdited, which ignores changes made while loading.
    connect(shopBox_, &QComboBox::editTextChanged, this, [this] { headerEdited(); });
    connect(numberBox_, &QComboBox::editTextChanged, this, [this] { headerEdited(); });
    connect(totalEdit_, &QLineEdit::textEdited, this, [this] { headerEdited(); });
    connect(sentDate_, &QDateEdit::dateChanged, this, [this] { headerEdited(); });
    resize(1100, 640);
}

PlatingDocumentWindow::~PlatingDocumentWindow() = default;

// Wraps a no-argument member function in the click handler, so each command stays a plain member
// callable from outside too.
QAbstractButton* PlatingDocumentWindow::addButton(const char* name, const QString& caption,
                                                  void (PlatingDocumentWindow::*handler)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

// The caption is the only record of the audit state; setAuditCaption keeps it in step with the
// loaded or toggled document.
bool PlatingDocumentWindow::isAudited() const {
    return auditButton_->text() == UnauditCaption;
}

void PlatingDocumentWindow::setAuditCaption(bool audited) {
    auditButton_->setText(audited ? UnauditCaption : AuditCaption);
}

// The number is trimmed before it becomes number_, so " 12" and "12" open the same stored
// document; an empty number gives a blank new document.
void PlatingDocumentWindow::openDocument(const QString& number) {
    number_ = number.trimmed();
    // Opened again for another order the window shows that order's document, never the old one's
    // rows under the new number.
    linesGrid_->cellModel()->clearCells();
    linesGrid_->setColumnCount(2);
    LoadPlatingDocument();
    show();
    raise();
    activateWindow();
}

// Ignored while loading; headerChanged_ later tells saveDocument to write the header.
void PlatingDocumentWindow::headerEdited() {
    if (loading_)
        return;
    headerChanged_ = true;
    saveButton_->setEnabled(true);
}

// Besides loading, edits are ignored while audited, so an audited document never becomes dirty
// from the grid.
void PlatingDocumentWindow::linesEdited() {
    if (loading_ || isAudited())
        return;
    linesChanged_ = true;
    saveButton_->setEnabled(true);
}

// While audited the typed key is replaced by a null character.
void PlatingDocumentWindow::gridKeyPress(QChar& key) {
    if (isAudited())
        key = QChar();
}

// The grid keeps at least two rows: no lines give the title row and one empty line, five lines
// give six rows.
void PlatingDocumentWindow::showLines(const PlatingRows& rows) {
    const QStringList titles = platingTitles(kind_);
    linesGrid_->cellModel()->clearCells();
    linesGrid_->setColumnCount(platingcolumn::Count);
    linesGrid_->setRowCount(std::max(2, int(rows.size()) + 1));
    static const int widths[platingcolumn::Count] = {36, 100, 120, 80, 64, 64, 64,
                                                     64, 64,  64,  84, 64, 64, 160};
    for (int column = 0; column < platingcolumn::Count; ++column)
        linesGrid_->setColumnWidth(column, widths[column]);
    // Column 0 holds row numbers, so the title of grid column c is titles[c - 1].
    for (int column = 1; column < platingcolumn::Count; ++column)
        linesGrid_->setCell(column, 0, titles.at(column - 1));
    // Each stored row is indexed by grid column, so rows.at(i).value(c) goes to column c; value()
    // yields an empty cell for a short row.
    for (int i = 0; i < rows.size(); ++i) {
        for (int column = 1; column < platingcolumn::Count; ++column)
            linesGrid_->setCell(column, i + 1, rows.at(i).value(column));
        showPicture(i + 1);
    }
    // Attached after the cells are filled, so the picture column shows each part code's picture
    // from the shared cache.
    linesGrid_->setColumnPictures(platingcolumn::Picture, pictures_);
    // Drops a part edit pending from before the load, so it cannot rewrite a row of the new lines.
    partEditedRow_ = -1;
    renumber();
}

// Every row below the titles is returned, blank ones and the column 0 row number included; the
// checks pass blank rows since each test accepts empty cells.
PlatingRows PlatingDocumentWindow::gridRows() const {
    PlatingRows rows;
    for (int row = 1; row < linesGrid_->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < platingcolumn::Count; ++column)
            cells << linesGrid_->cell(column, row);
        rows << cells;
    }
    return rows;
}

// The picture cell holds the trimmed part code, which the cache turns into a picture; an empty
// code leaves the cell empty. Rows past the end are ignored.
void PlatingDocumentWindow::showPicture(int row) {
    if (row < linesGrid_->rowCount())
        linesGrid_->setCell(platingcolumn::Picture, row,
                            linesGrid_->cell(platingcolumn::Part, row).trimmed());
}

// Rewrites column 0 as 1 to rowCount-1; needed after any change in the number or order of rows.
void PlatingDocumentWindow::renumber() {
    for (int row = 1; row < linesGrid_->rowCount(); ++row)
        linesGrid_->setCell(0, row, QString::number(row));
}

// Resets the header to empty with today's date, then fills it from the stored document if there is
// one; without a stored header headerStored_ stays false, so the next save writes the header even
// if nothing was typed.
void PlatingDocumentWindow::LoadPlatingDocument() {
    ui::WaitCursor wait;
    loading_ = true;
    shopBox_->clear();
    shopBox_->setEditText({});
    numberBox_->clear();
    numberBox_->setEditText({});
    sentDate_->setDate(QDate::currentDate());
    totalEdit_->clear();
    findNumberEdit_->clear();
    headerStored_ = false;
    bool audited = false;
    // shown_ is the snapshot that saveDocument and toggleAudit hand to the store to detect changes
    // made elsewhere.
    shown_ = number_.isEmpty() ? PlatingDocument{} : store_->document(number_);
    if (const std::optional<PlatingHeader>& header = shown_.header) {
        headerStored_ = true;
        shopBox_->setEditText(header->shop);
        numberBox_->setEditText(header->number);
        // An invalid stored date leaves the date picker at today.
        if (header->sent.isValid())
            sentDate_->setDate(header->sent);
        totalEdit_->setText(header->total);
        audited = header->audited;
    }
    showLines(shown_.lines);
    setAuditCaption(audited);
    headerChanged_ = false;
    linesChanged_ = false;
    saveButton_->setEnabled(false);
    loading_ = false;
}

// An empty number only shows a message. When nothing is stored under the number, the number box
// gets the typed number with loading_ set, so it is not taken as a header edit.
void PlatingDocumentWindow::findDocument() {
    const QString number = findNumberEdit_->text().trimmed();
    if (number.isEmpty()) {
        ui::information(NumberNeeded, {}, this);
        return;
    }
    number_ = number;
    LoadPlatingDocument();
    // The lines found carry part codes, whatever the document's own title of the column.
    linesGrid_->setCell(platingcolumn::Part, 0, QStringLiteral("配件编号"));
    if (numberBox_->currentText().isEmpty()) {
        loading_ = true;
        numberBox_->setEditText(number);
        loading_ = false;
    }
}

// Loads whatever is stored under the order's number first, then replaces the grid with the order's
// lines from the store.
void PlatingDocumentWindow::loadOrder() {
    const QString order = loadOrderEdit_->text().trimmed();
    if (order.isEmpty()) {
        ui::information(NumberNeeded, {}, this);
        return;
    }
    number_ = order;
    LoadPlatingDocument();
    // Kept set while the grid and number box are filled, so these do not count as edits; the lines
    // are flagged afterwards instead.
    loading_ = true;
    showLines(store_->orderLines(order));
    // The order's lines bring part codes, whatever the document's own title of the column.
    linesGrid_->setCell(platingcolumn::Part, 0, QStringLiteral("配件编号"));
    if (numberBox_->currentText().isEmpty())
        numberBox_->setEditText(order);
    loading_ = false;
    // The order's lines are not stored yet: the next save writes them.
    if (!isAudited()) {
        linesChanged_ = true;
        saveButton_->setEnabled(true);
    }
}

// Returns false and shows nothing when the document is not audited.
bool PlatingDocumentWindow::refusedWhenAudited(const QString& message) {
    if (!isAudited())
        return false;
    ui::information(message, {}, this);
    return true;
}

void PlatingDocumentWindow::addRow() {
    if (refusedWhenAudited(QStringLiteral("单据已经审核，不能增加")))
        return;
    linesGrid_->addRow();
    renumber();
    linesChanged_ = true;
    saveButton_->setEnabled(true);
}

// No current row, or the title row, gives row < 1 and nothing is deleted. With six rows, deleting
// row 2 moves rows 3 to 5 up and adds an empty last row, so the count stays six.
void PlatingDocumentWindow::deleteRow() {
    if (refusedWhenAudited(QStringLiteral("单据已经审核，不能删除")))
        return;
    const int row = linesGrid_->currentRow();
    if (row < 1)
        return;
    if (!ui::askYesNo("是否删除第" + QString::number(row) + "行", QStringLiteral("是否删除"),
                      ui::Icon::Question, this))
        return;
    // The rows below move up one; the grid keeps its length with an empty last row.
    linesGrid_->cellModel()->removeGridRows(row, 1);
    linesGrid_->addRow();
    renumber();
    linesChanged_ = true;
    saveButton_->setEnabled(true);
}

// Inserts one empty row at the current row's index; the grid grows by one row.
void PlatingDocumentWindow::insertRow() {
    if (refusedWhenAudited(QStringLiteral("单据已经审核，不能插入")))
        return;
    const int row = linesGrid_->currentRow();
    if (row < 1)
        return;
    linesGrid_->cellModel()->insertGridRows(row, 1);
    renumber();
    linesChanged_ = true;
    saveButton_->setEnabled(true);
}

// Blanks every line cell but keeps the row count and titles.
void PlatingDocumentWindow::clearDocument() {
    if (refusedWhenAudited(QStringLiteral("单据已经审核，不能清空")))
        return;
    for (int row = 1; row < linesGrid_->rowCount(); ++row)
        for (int column = 1; column < linesGrid_->columnCount(); ++column)
            linesGrid_->setCell(column, row, QString());
    renumber();
    linesChanged_ = true;
    saveButton_->setEnabled(true);
}

// The audited check uses the caption; the store checks the stored state again and may answer
// Audited.
void PlatingDocumentWindow::saveDocument() {
    if (isAudited()) {
        ui::error(QStringLiteral("已经审核的单据不能修改。"), QStringLiteral("错误"), this);
        return;
    }
    const QString number = numberBox_->currentText().trimmed();
    if (number.isEmpty()) {
        ui::information(QStringLiteral("单据号不能为空"), {}, this);
        return;
    }
    const PlatingRows rows = gridRows();
    if (const std::optional<PlatingProblem> problem = ValidatePlatingLines(rows, totalEdit_->text(), kind_)) {
        ui::information(problem->message, {}, this);
        // A column below zero stands for the total cost field, which takes the focus instead of a
        // grid cell.
        if (problem->column < 0) {
            totalEdit_->setFocus();
        } else {
            linesGrid_->setFocus();
            linesGrid_->selectCell(problem->column, problem->row);
        }
        return;
    }

    // loadedNumber is the document as loaded and number the one typed, so the store sees both when
    // the number box was changed; the header is written when edited or never stored.
    PlatingStore::Save document;
    document.loadedNumber = number_;
    document.number = number;
    document.header = headerChanged_ || !headerStored_;
    document.lines = linesChanged_;
    document.shop = shopBox_->currentText();
    document.sent = sentDate_->date();
    document.total = totalEdit_->text();
    document.rows = rows;
    document.shown = shown_;
    // The wait cursor is reset before any message box, so it is not shown over the dialogs.
    std::optional<ui::WaitCursor> wait(std::in_place);
    const PlatingStore::SaveResult result = store_->save(document);
    wait.reset();
    switch (result.outcome) {
    case PlatingStore::Outcome::Conflict: {
        // Nothing written: another workstation changed or deleted the document since it was shown.
        userprompts::BoxPrompts prompts;
        // The document is reloaded only when the user chooses that in the conflict prompt;
        // otherwise the edits stay on screen.
        if (userprompts::answerRecordConflict(prompts, *result.conflict, windowTitle()))
            LoadPlatingDocument();
        return;
    }
    case PlatingStore::Outcome::Saved:
        // The stored result becomes the new snapshot and number_ the saved number, so the next
        // save compares against what was just written.
        shown_ = result.stored;
        number_ = number;
        headerStored_ = true;
        headerChanged_ = false;
        linesChanged_ = false;
        saveButton_->setEnabled(false);
        return;
    // The store refused because the stored document is audited, though this window showed it as
    // not audited.
    case PlatingStore::Outcome::Audited:
        ui::error(QStringLiteral("已经审核的单据不能修改。"), QStringLiteral("错误"), this);
        return;
    case PlatingStore::Outcome::Failed:
        break;
    }
    // A duplicate number, then a failing row, then a general error decide the message; failedRow
    // counts grid rows, so it selects that row's part cell directly.
    QString message;
    if (result.duplicate)
        message = "单据号" + number + "已经存在，不能保存。";
    else if (result.failedRow > 0)
        message = "第" + QString::number(result.failedRow) + "行不能保存，单据未作修改：" + result.error;
    else
        message = "单据不能保存，单据未作修改：" + result.error;
    ui::error(message, QStringLiteral("错误"), this);
    if (result.failedRow > 0) {
        linesGrid_->setFocus();
        linesGrid_->selectCell(platingcolumn::Part, result.failedRow);
    }
}

// Without a loaded number there is nothing stored to audit. The store gets shown_ to check that
// the stored document is still the one shown.
void PlatingDocumentWindow::toggleAudit() {
    if (number_.isEmpty())
        return;
    const bool audit = !isAudited();
    // Unsaved typing is no part of what is audited: the stored document as shown is.
    switch (store_->setAudited(number_, audit, shown_)) {
    case PlatingStore::AuditOutcome::Done:
        // Keeps the snapshot in step with the stored audit flag, so a later save's comparison does
        // not report a conflict of its own making.
        if (shown_.header)
            shown_.header->audited = audit;
        setAuditCaption(audit);
        break;
    case PlatingStore::AuditOutcome::NotStored:
        ui::information(QStringLiteral("单据尚未保存，不能审核。"), {}, this);
        break;
    case PlatingStore::AuditOutcome::Failed:
        ui::error("审核失败：" + store_->lastError(), QStringLiteral("错误"), this);
        break;
    case PlatingStore::AuditOutcome::Conflict: {
        userprompts::BoxPrompts prompts;
        if (userprompts::answerRecordConflict(prompts, *store_->lastConflict(), windowTitle()))
            LoadPlatingDocument();
        break;
    }
    }
}

// The page is built from the grid as it stands, unsaved edits included, with number_ and today's
// date, and written to dd.htm in the application folder; the picture lookup lives only while the
// page is built.
void PlatingDocumentWindow::printPreview() {
    const QString path = AppFolder::filePath(QStringLiteral("dd.htm"));
    QString page;
    {
        PictureLookup pictures(data_);
        page = PlatingPrintPage(shopBox_->currentText(), number_, QDate::currentDate(), gridRows(),
                                [&](const QString& code) { return pictures.file(code); });
    }
    QString error;
    if (!WritePlatingPrintPage(path, page, &error)) {
        ui::error("无法写入" + path + "：" + error, QStringLiteral("错误"), this);
        return;
    }
    ui::openFile(path);
}

} // namespace ordermgr

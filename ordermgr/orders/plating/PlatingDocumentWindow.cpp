/*
 * Edits one plating document: a header (shop, document number, total cost, send date) above a line
 * grid whose row 0 holds column titles and whose column 0 holds row numbers. LoadPlatingDocument
 * reads the header and lines from the PlatingStore. It runs with loading_ set, so its own writes
 * to the fields never count as edits. User edits set headerChanged_ or linesChanged_ and enable
 * the save button. Saving validates the grid rows, passes a PlatingStore::Save that says which
 * parts changed, and on success records the typed number as number_. The audited state lives only
 * in Button6's caption, and while it reads as audited the grid and the row commands refuse
 * changes.
 */
#include "plating/PlatingDocumentWindow.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "AppFolder.h"
#include "Boxes.h"
#include "Launcher.h"
#include "OrderDataModule.h"
#include "StringGrid.h"
#include "ThumbnailCache.h"
#include "WaitCursor.h"
#include "plating/PlatingPrintPage.h"
#include "plating/PlatingStore.h"
#include "report/PictureFile.h"

namespace ordermgr {

namespace {

// Button6 always shows one of these two captions, and isAudited compares against UnauditCaption.
// The caption is therefore the window's only record of whether the loaded document is audited.
const QString AuditCaption = QStringLiteral("审核");
const QString UnauditCaption = QStringLiteral("取消审核");
const QString NumberNeeded = QStringLiteral("订单编号不能为空");
constexpr int RowHeight = 60;

} // namespace

PlatingDocumentWindow::PlatingDocumentWindow(OrderDataModule& data, PlatingKind kind, QWidget* parent)
    : QWidget(parent), data_(data), kind_(kind), store_(std::make_unique<PlatingStore>(data, kind)) {
    setObjectName(kind == PlatingKind::ProductionList ? "TForm_shengchandan" : "TForm_diandu");
    setWindowTitle(kind == PlatingKind::ProductionList ? QStringLiteral("生产总单")
                                                       : QStringLiteral("电镀录入单"));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    // Each label helper call appends a window-owned QLabel to the header row, in the order of the
    // calls below.
    const auto label = [this, header](const QString& text) { header->addWidget(new QLabel(text, this)); };
    // The combo boxes are editable, so a shop or document number that is not in the list can still
    // be typed.
    const auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setEditable(true);
        box->setMinimumWidth(140);
        return box;
    };
    label(QStringLiteral("电镀厂："));
    ComboBox2 = combo("ComboBox2");
    header->addWidget(ComboBox2);
    label(QStringLiteral("单据号："));
    ComboBox1 = combo("ComboBox1");
    header->addWidget(ComboBox1);
    label(QStringLiteral("总计费用："));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    header->addWidget(Edit1);
    label(QStringLiteral("送镀日期："));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    header->addWidget(DateTimePicker1);
    header->addStretch();
    layout->addLayout(header);

    auto* finding = new QHBoxLayout;
    finding->addWidget(new QLabel(QStringLiteral("查找单据："), this));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    finding->addWidget(Edit2);
    Button7 = addButton("Button7", QStringLiteral("查找"), &PlatingDocumentWindow::Button7Click);
    finding->addWidget(Button7);
    finding->addWidget(new QLabel(QStringLiteral("来自订单："), this));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName("Edit3");
    finding->addWidget(Edit3);
    Button9 = addButton("Button9", QStringLiteral("载入"), &PlatingDocumentWindow::Button9Click);
    finding->addWidget(Button9);
    finding->addStretch();
    layout->addLayout(finding);

    auto* commands = new QHBoxLayout;
    button1 = addButton("button1", QStringLiteral("保存"), &PlatingDocumentWindow::button1Click);
    Button2 = addButton("Button2", QStringLiteral("打印预览"), &PlatingDocumentWindow::Button2Click);
    Button3 = addButton("Button3", QStringLiteral("删除行"), &PlatingDocumentWindow::Button3Click);
    Button4 = addButton("Button4", QStringLiteral("增加行"), &PlatingDocumentWindow::Button4Click);
    Button5 = addButton("Button5", QStringLiteral("插入行"), &PlatingDocumentWindow::Button5Click);
    Button6 = addButton("Button6", AuditCaption, &PlatingDocumentWindow::Button6Click);
    Button8 = addButton("Button8", QStringLiteral("清空"), &PlatingDocumentWindow::Button8Click);
    for (QAbstractButton* button : {button1, Button2, Button3, Button4, Button5, Button6, Button8})
        commands->addWidget(button);
    commands->addStretch();
    layout->addLayout(commands);
    // Save starts disabled. Edits and the row commands enable it; LoadPlatingDocument and a
    // successful save disable it again.
    button1->setEnabled(false);

    // The grid starts at 2×2 with one fixed row and one fixed column; showLines widens it to
    // platingcolumn::Count columns.
    StringGrid1 = new grid::StringGrid(this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setColumnCount(2);
    StringGrid1->setRowCount(2);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedColumns(1);
    StringGrid1->setDefaultRowHeight(RowHeight);
    // The title row and the number column are never editable. Because isAudited reads the button
    // caption, auditing or unauditing takes effect here at once, with no need to reinstall the
    // rule.
    StringGrid1->setEditRule([this](int column, int row) { return column >= 1 && row >= 1 && !isAudited(); });
    // The key is blanked while the document is audited, a second guard beside the edit rule.
    StringGrid1->setKeyPressHandler([this](QChar& key) { gridKeyPress(key); });
    // Every cell edit goes through linesEdited, which ignores edits while loading or audited.
    connect(StringGrid1, &grid::StringGrid::editTextChanged, this, [this](int column, int row) {
        linesEdited();
        // No picture while its part code is typed: it is looked up once the code is complete.
        if (column == platingcolumn::Part && !loading_) {
            partEditedRow_ = row;
            StringGrid1->setCell(platingcolumn::Picture, row, QString());
        }
    });
    // This runs when the editor closes or another cell is selected. Both signals can fire for one
    // edit; std::exchange resets partEditedRow_ to -1, so only the first one fetches the picture.
    const auto partDone = [this] {
        if (partEditedRow_ >= 1)
            showPicture(std::exchange(partEditedRow_, -1));
    };
    connect(StringGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, partDone);
    connect(StringGrid1, &grid::StringGrid::cellSelected, this, partDone);
    // The cache turns a part code into a picture file through GetPictureFile. The picture folders
    // are found once here and captured by value. The same cache is handed to the grid in
    // showLines.
    pictures_ =
        std::make_shared<grid::ThumbnailCache>([this, folders = PictureFolders::find()](const QString& code) {
            return GetPictureFile(data_, code, false, folders);
        });
    layout->addWidget(StringGrid1, 1);

    // Header changes made programmatically during loading also fire these signals; headerEdited
    // drops them while loading_ is set.
    connect(ComboBox2, &QComboBox::editTextChanged, this, [this] { headerEdited(); });
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { headerEdited(); });
    connect(Edit1, &QLineEdit::textEdited, this, [this] { headerEdited(); });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { headerEdited(); });
    resize(1100, 640);
}

PlatingDocumentWindow::~PlatingDocumentWindow() = default;

QAbstractButton* PlatingDocumentWindow::addButton(const char* name, const QString& caption,
                                                  void (PlatingDocumentWindow::*handler)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // The member-function pointer is called through the lambda, so any parameterless handler of
    // this class can be wired with one helper.
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

bool PlatingDocumentWindow::isAudited() const {
    return Button6->text() == UnauditCaption;
}

void PlatingDocumentWindow::setAuditCaption(bool audited) {
    Button6->setText(audited ? UnauditCaption : AuditCaption);
}

void PlatingDocumentWindow::openDocument(const QString& number) {
    // A number that is empty after trimming makes LoadPlatingDocument show a blank new document.
    number_ = number.trimmed();
    // Opened again for another order the window shows that order's document, never the old one's
    // rows under the new number.
    StringGrid1->cellModel()->clearCells();
    StringGrid1->setColumnCount(2);
    LoadPlatingDocument();
    show();
    raise();
    activateWindow();
}

void PlatingDocumentWindow::headerEdited() {
    if (loading_)
        return;
    headerChanged_ = true;
    button1->setEnabled(true);
}

void PlatingDocumentWindow::linesEdited() {
    // Edits to an audited document never mark the lines dirty, so they cannot enable Save.
    if (loading_ || isAudited())
        return;
    linesChanged_ = true;
    button1->setEnabled(true);
}

void PlatingDocumentWindow::gridKeyPress(QChar& key) {
    if (isAudited())
        key = QChar();
}

// Rebuilds the grid from the rows. There is always at least one editable line: 0 rows give 2 grid
// rows (titles plus one blank), while 5 rows give 6. Stored column 0 is not shown here; renumber
// fills it.
void PlatingDocumentWindow::showLines(const PlatingRows& rows) {
    const QStringList titles = platingTitles(kind_);
    StringGrid1->cellModel()->clearCells();
    StringGrid1->setColumnCount(platingcolumn::Count);
    StringGrid1->setRowCount(std::max(2, int(rows.size()) + 1));
    // There is one width per grid column, 14 entries, column 0 being the row number.
    static const int widths[platingcolumn::Count] = {36, 100, 120, 80, 64, 64, 64,
                                                     64, 64,  64,  84, 64, 64, 160};
    for (int column = 0; column < platingcolumn::Count; ++column)
        StringGrid1->setColumnWidth(column, widths[column]);
    for (int column = 1; column < platingcolumn::Count; ++column)
        StringGrid1->setCell(column, 0, titles.at(column - 1));
    for (int i = 0; i < rows.size(); ++i) {
        for (int column = 1; column < platingcolumn::Count; ++column)
            StringGrid1->setCell(column, i + 1, rows.at(i).value(column));
        // The picture cell receives the trimmed part code, and the cache attached below draws that
        // code as its picture.
        showPicture(i + 1);
    }
    StringGrid1->setColumnPictures(platingcolumn::Picture, pictures_);
    // The rows were replaced, so a part code still being typed no longer refers to a valid row.
    partEditedRow_ = -1;
    renumber();
}

// Returns every row below the titles, blank ones included, with all Count columns including the
// row number and picture columns. Validation and the store see exactly the grid's contents.
PlatingRows PlatingDocumentWindow::gridRows() const {
    PlatingRows rows;
    for (int row = 1; row < StringGrid1->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < platingcolumn::Count; ++column)
            cells << StringGrid1->cell(column, row);
        rows << cells;
    }
    return rows;
}

void PlatingDocumentWindow::showPicture(int row) {
    // Rows past the end of the grid are ignored.
    if (row < StringGrid1->rowCount())
        StringGrid1->setCell(platingcolumn::Picture, row,
                             StringGrid1->cell(platingcolumn::Part, row).trimmed());
}

void PlatingDocumentWindow::renumber() {
    // Column 0 shows 1, 2, 3… and is rewritten after every add, delete, insert or clear.
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        StringGrid1->setCell(0, row, QString::number(row));
}

// The wait cursor and loading_ cover the whole reset. Without loading_, clearing the combos and
// setting the date would fire headerEdited and mark a freshly loaded document as changed.
void PlatingDocumentWindow::LoadPlatingDocument() {
    ui::WaitCursor wait;
    loading_ = true;
    ComboBox2->clear();
    ComboBox2->setEditText({});
    ComboBox1->clear();
    ComboBox1->setEditText({});
    DateTimePicker1->setDate(QDate::currentDate());
    Edit1->clear();
    Edit2->clear();
    // headerStored_ becomes true only when the store returns a header. Lines are still read for a
    // number that has no header.
    headerStored_ = false;
    bool audited = false;
    PlatingRows rows;
    if (!number_.isEmpty()) {
        if (const std::optional<PlatingHeader> header = store_->header(number_)) {
            headerStored_ = true;
            ComboBox2->setEditText(header->shop);
            ComboBox1->setEditText(header->number);
            // If the stored date is invalid, the field keeps today's date set above.
            if (header->sent.isValid())
                DateTimePicker1->setDate(header->sent);
            Edit1->setText(header->total);
            audited = header->audited;
        }
        rows = store_->lines(number_);
    }
    showLines(rows);
    setAuditCaption(audited);
    // Once loading is done, nothing is unsaved and Save stays disabled until the next edit.
    headerChanged_ = false;
    linesChanged_ = false;
    button1->setEnabled(false);
    loading_ = false;
}

void PlatingDocumentWindow::Button7Click() {
    const QString number = Edit2->text().trimmed();
    if (number.isEmpty()) {
        // An empty search text leaves the current document untouched.
        ui::information(NumberNeeded, {}, this);
        return;
    }
    number_ = number;
    LoadPlatingDocument();
    // If no stored header filled the number, the searched number is put in. This is done under
    // loading_ so it does not mark the header as changed; headerStored_ being false still makes
    // the first save write the header.
    if (ComboBox1->currentText().isEmpty()) {
        loading_ = true;
        ComboBox1->setEditText(number);
        loading_ = false;
    }
}

void PlatingDocumentWindow::Button9Click() {
    const QString order = Edit3->text().trimmed();
    if (order.isEmpty()) {
        ui::information(NumberNeeded, {}, this);
        return;
    }
    // The order number also becomes the document number, so any stored document with that number
    // is loaded first and then its lines are replaced.
    number_ = order;
    LoadPlatingDocument();
    // Held across showLines and the number fill so that those cell and text writes do not go
    // through the edit handlers.
    loading_ = true;
    showLines(store_->orderLines(order));
    // The order's lines bring part codes, whatever the document's own title of the column.
    StringGrid1->setCell(platingcolumn::Part, 0, QStringLiteral("配件编号"));
    if (ComboBox1->currentText().isEmpty())
        ComboBox1->setEditText(order);
    loading_ = false;
    // The order's lines are not stored yet: the next save writes them.
    if (!isAudited()) {
        linesChanged_ = true;
        button1->setEnabled(true);
    }
}

bool PlatingDocumentWindow::refusedWhenAudited(const QString& message) {
    if (!isAudited())
        return false;
    ui::information(message, {}, this);
    return true;
}

void PlatingDocumentWindow::Button4Click() {
    if (refusedWhenAudited(QStringLiteral("单据已经审核，不能增加")))
        return;
    // Adds an empty row at the end; existing rows keep their numbers.
    StringGrid1->addRow();
    renumber();
    linesChanged_ = true;
    button1->setEnabled(true);
}

void PlatingDocumentWindow::Button3Click() {
    if (refusedWhenAudited(QStringLiteral("单据已经审核，不能删除")))
        return;
    const int row = StringGrid1->currentRow();
    // Row 0 is the title row, and a current row below 1 means there is nothing to delete.
    if (row < 1)
        return;
    if (!ui::askYesNo("是否删除第" + QString::number(row) + "行", QStringLiteral("是否删除"),
                      ui::Icon::Question, this))
        return;
    // The rows below move up one; the grid keeps its length with an empty last row.
    StringGrid1->cellModel()->removeGridRows(row, 1);
    StringGrid1->addRow();
    renumber();
    linesChanged_ = true;
    button1->setEnabled(true);
}

void PlatingDocumentWindow::Button5Click() {
    if (refusedWhenAudited(QStringLiteral("单据已经审核，不能插入")))
        return;
    // The current row must be a line, not the title row.
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    // Unlike a delete, an insert makes the grid one row longer.
    StringGrid1->cellModel()->insertGridRows(row, 1);
    renumber();
    linesChanged_ = true;
    button1->setEnabled(true);
}

void PlatingDocumentWindow::Button8Click() {
    if (refusedWhenAudited(QStringLiteral("单据已经审核，不能清空")))
        return;
    // Blanks every cell below the titles and right of the number column. The number of rows is
    // kept.
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        for (int column = 1; column < StringGrid1->columnCount(); ++column)
            StringGrid1->setCell(column, row, QString());
    renumber();
    linesChanged_ = true;
    button1->setEnabled(true);
}

void PlatingDocumentWindow::button1Click() {
    // This is checked before any validation, so an audited document never reaches the store from
    // here.
    if (isAudited()) {
        ui::error(QStringLiteral("已经审核的单据不能修改。"), QStringLiteral("错误"), this);
        return;
    }
    const QString number = ComboBox1->currentText().trimmed();
    if (number.isEmpty()) {
        ui::information(QStringLiteral("单据号不能为空"), {}, this);
        return;
    }
    const PlatingRows rows = gridRows();
    // A problem with a negative column points at the total-cost field; otherwise its column and
    // row select the offending cell.
    if (const std::optional<PlatingProblem> problem = ValidatePlatingLines(rows, Edit1->text())) {
        ui::information(problem->message, {}, this);
        if (problem->column < 0) {
            Edit1->setFocus();
        } else {
            StringGrid1->setFocus();
            StringGrid1->selectCell(problem->column, problem->row);
        }
        return;
    }

    PlatingStore::Save document;
    // The store receives both the number the document was loaded under and the number now typed,
    // so a renamed document can be told apart from a new one.
    document.loadedNumber = number_;
    document.number = number;
    // The header is also written when it was never stored, so the first save of a new document
    // always writes a header, even if the header was left untouched.
    document.header = headerChanged_ || !headerStored_;
    document.lines = linesChanged_;
    document.shop = ComboBox2->currentText();
    document.sent = DateTimePicker1->date();
    document.total = Edit1->text();
    document.rows = rows;
    ui::WaitCursor wait;
    const PlatingStore::SaveResult result = store_->save(document);
    switch (result.outcome) {
    case PlatingStore::Outcome::Saved:
        // The saved number becomes the loaded one, so the next save compares against it.
        number_ = number;
        headerStored_ = true;
        headerChanged_ = false;
        linesChanged_ = false;
        button1->setEnabled(false);
        return;
    case PlatingStore::Outcome::Audited:
        ui::error(QStringLiteral("已经审核的单据不能修改。"), QStringLiteral("错误"), this);
        return;
    case PlatingStore::Outcome::Failed:
        break;
    }
    QString message;
    // Failure messages are chosen in priority order: a duplicate number, then a failing line with
    // the store's error, then the store's error alone.
    if (result.duplicate)
        message = "单据号" + number + "已经存在，不能保存。";
    else if (result.failedRow > 0)
        message = "第" + QString::number(result.failedRow) + "行不能保存，单据未作修改：" + result.error;
    else
        message = "单据不能保存，单据未作修改：" + result.error;
    ui::error(message, QStringLiteral("错误"), this);
    // The failing line is shown by selecting its part-code cell.
    if (result.failedRow > 0) {
        StringGrid1->setFocus();
        StringGrid1->selectCell(platingcolumn::Part, result.failedRow);
    }
}

void PlatingDocumentWindow::Button6Click() {
    // A document never loaded or saved under a number has nothing to audit.
    if (number_.isEmpty())
        return;
    const bool audit = !isAudited();
    switch (store_->setAudited(number_, audit)) {
    case PlatingStore::AuditOutcome::Done:
        // The caption, which is also the state isAudited reads, changes only when the store
        // reports success.
        setAuditCaption(audit);
        break;
    case PlatingStore::AuditOutcome::NotStored:
        ui::information(QStringLiteral("单据尚未保存，不能审核。"), {}, this);
        break;
    case PlatingStore::AuditOutcome::Failed:
        ui::error("审核失败：" + store_->lastError(), QStringLiteral("错误"), this);
        break;
    }
}

void PlatingDocumentWindow::Button2Click() {
    // The preview is written to dd.htm in the application folder and overwrites it each time. It
    // uses the grid's current rows, unsaved edits included, together with number_ as loaded rather
    // than the typed number.
    const QString path = AppFolder::filePath(QStringLiteral("dd.htm"));
    PictureFolders folders = PictureFolders::find();
    const QString page =
        PlatingPrintPage(ComboBox2->currentText(), number_, QDate::currentDate(), gridRows(),
                         [&](const QString& code) { return GetPictureFile(data_, code, false, folders); });
    QString error;
    if (!WritePlatingPrintPage(path, page, &error)) {
        ui::error("无法写入" + path + "：" + error, QStringLiteral("错误"), this);
        return;
    }
    // The written page is opened with the system's handler for the file.
    ui::openFile(path);
}

} // namespace ordermgr

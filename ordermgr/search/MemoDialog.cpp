/*
 * Drives the memo window: a read-only grid of one owner's memos, a text box that shows the
 * selected memo or takes a new one, and buttons to start, add, delete, search and export. The
 * grid's row 0 holds headers, and keys_ runs parallel to its rows, with a 0 key marking an empty
 * row; putRow grows both together. newMemo opens the text box for typing and enables only Add;
 * adding or selecting a row returns to read-only mode. Database work goes through MemoStore inside
 * ErrorHandler::guard, whose boolean result is taken as success.
 */
#include "ordermgr/search/MemoDialog.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "BoxPrompts.h"
#include "Boxes.h"
#include "DisplayFormat.h"
#include "FailureText.h"
#include "Gbk.h"
#include "RecordConflictPrompt.h"
#include "StringGrid.h"
#include "ordermgr/common/ErrorHandler.h"
#include "ordermgr/common/OwnedWindows.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"

namespace ordermgr {

const QString MemoDialog::EmptyRowHint = QStringLiteral(
    "点击“新建”按钮开始写备忘录。注意，此备忘录只做工作用，相关领导皆可查阅。请勿在此记录私人信息。\r\n"
    "另：备忘录只能添加删除，不能修改。");

MemoDialog& MemoDialog::of(PageHost& main) {
    return ownedWindow<MemoDialog>(main.hostWindow(), QStringLiteral("TForm2"), main, &main.hostWindow());
}

MemoDialog& MemoDialog::open(PageHost& main, const QString& caption, int kind, const QString& owner) {
    MemoDialog& form = of(main);
    form.setWindowTitle(caption);
    form.SetMemoKind(kind);
    form.SetOwner(owner, main.data().CurrentUserId());
    return showInFront(form);
}

MemoDialog::MemoDialog(PageHost& main, QWidget* parent)
    : QDialog(parent), data_(main.data()), store_(main.data().IBDatabase3ord) {
    setObjectName("TForm2");
    setWindowTitle(QStringLiteral("备忘录"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QGridLayout(this);
    memoGrid_ = new grid::StringGrid(this);
    memoGrid_->setObjectName("StringGrid1");
    memoGrid_->setColumnCount(Columns);
    // One header row and one empty row to start; reload resets the grid to this same shape.
    memoGrid_->setRowCount(2);
    memoGrid_->setFixedRows(1);
    memoGrid_->setFixedColumns(0);
    memoGrid_->setRowSelect(true);
    // No cell can be edited in place; memos change only through the buttons.
    memoGrid_->setEditRule([](int, int) { return false; });
    const int widths[Columns] = {102, 126, 582, 64, 66, 64};
    for (int column = 0; column < Columns; ++column)
        memoGrid_->setColumnWidth(column, widths[column]);
    layout->addWidget(memoGrid_, 0, 0, 1, 2);
    memoText_ = new QPlainTextEdit(this);
    memoText_->setObjectName("Memo1");
    memoText_->setReadOnly(true);
    layout->addWidget(memoText_, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption, void (MemoDialog::*handler)()) {
        auto* created = new QPushButton(caption, this);
        created->setObjectName(name);
        created->setAutoDefault(false);
        connect(created, &QAbstractButton::clicked, this, handler);
        buttons->addWidget(created);
        return created;
    };
    newButton_ = button("SpeedButton2", QStringLiteral("新建"), &MemoDialog::newMemo);
    addButton_ = button("SpeedButton1", QStringLiteral("添加"), &MemoDialog::saveMemo);
    deleteButton_ = button("SpeedButton4", QStringLiteral("删除"), &MemoDialog::deleteMemo);
    buttons->addStretch();
    searchEdit_ = new QLineEdit(this);
    searchEdit_->setObjectName("Edit1");
    buttons->addWidget(searchEdit_);
    findButton_ = button("Button1", QStringLiteral("搜索(F3)"), &MemoDialog::findNext);
    exportButton_ = button("Button2", QStringLiteral("导出到文本文件…"), &MemoDialog::exportToTextFile);
    // Add is enabled only between New and a successful add.
    addButton_->setEnabled(false);
    layout->addLayout(buttons, 2, 0, 1, 2);
    connect(memoGrid_, &grid::StringGrid::cellSelected, this, &MemoDialog::memoSelected);
    // Every change in the text box runs limitInput, which caps typed text at MemoStore::MaxLength.
    connect(memoText_, &QPlainTextEdit::textChanged, this, &MemoDialog::limitInput);
    resize(1040, 560);
}

void MemoDialog::limitInput() {
    // Read-only means the box shows a stored memo or the hint rather than typing, so nothing is
    // cut.
    if (memoText_->isReadOnly())
        return;
    const QString text = memoText_->toPlainText();
    if (text.size() <= MemoStore::MaxLength)
        return;
    // The blocker keeps setPlainText from firing textChanged and re-entering this method.
    QSignalBlocker block(memoText_);
    memoText_->setPlainText(text.left(MemoStore::MaxLength));
    // Moving the cursor lets typing continue at the end of the cut text.
    memoText_->moveCursor(QTextCursor::End);
}

void MemoDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    reload();
}

void MemoDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3) {
        findNext();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MemoDialog::reload() {
    const QStringList headers = {QStringLiteral("编号"),     QStringLiteral("时间日期"),
                                 QStringLiteral("内容"),     QStringLiteral("作者"),
                                 QStringLiteral("允许公开"), QStringLiteral("允许跟贴")};
    // Cutting the grid back to two rows drops the previous owner's memos, and keys_ is reset to
    // match both rows.
    memoGrid_->setRowCount(2);
    for (int column = 0; column < Columns; ++column) {
        memoGrid_->setCell(column, 0, headers[column]);
        memoGrid_->setCell(column, 1, QString());
    }
    keys_ = {0, 0};
    memoText_->setReadOnly(true);
    memoText_->clear();
    addButton_->setEnabled(false);
    newButton_->setEnabled(true);
    deleteButton_->setEnabled(true);
    showMemos(kind_);
    // Selecting row 1 shows its memo, or the hint when the owner has none.
    memoGrid_->selectCell(0, 1);
    memoSelected(0, 1);
}

void MemoDialog::putRow(int row, const Memo& memo) {
    // The grid and keys_ grow together, so keys_[row] is always in range below.
    while (memoGrid_->rowCount() <= row) {
        memoGrid_->addRow();
        keys_ << 0;
    }
    memoGrid_->setCell(0, row, memo.owner);
    memoGrid_->setCell(1, row, displayformat::formatDateTime(memo.time));
    memoGrid_->setCell(2, row, memo.text);
    memoGrid_->setCell(3, row, memo.author);
    // Flags 2 or 5 tick the open column, and 3 or 5 tick the reply column: 5 ticks both, and the 0
    // that MemoStore::add stores ticks neither.
    const bool open = memo.flags == 2 || memo.flags == 5, reply = memo.flags == 3 || memo.flags == 5;
    memoGrid_->setCell(4, row, open ? QStringLiteral("√") : QString());
    memoGrid_->setCell(5, row, reply ? QStringLiteral("√") : QString());
    keys_[row] = memo.key;
}

void MemoDialog::showMemos(int kind) {
    ErrorHandler::guard([&] {
        int row = 1;
        // Rows start at 1, under the headers, and are written from a list the store has already
        // finished reading.
        for (const Memo& memo : store_.list(kind, owner_))
            putRow(row++, memo);
    });
}

bool MemoDialog::addMemo(int kind) {
    return ErrorHandler::guard([&] {
        const Memo memo = store_.add(kind, owner_, memoText_->toPlainText(), author_);
        int row = 1;
        // The new memo takes the first row with key 0: the empty row after reload, a row blanked
        // by deleteMemo, or a new row past the end. With memos in rows 1 to 3 of four grid rows,
        // the loop stops at 4 and putRow appends it.
        while (row < memoGrid_->rowCount() && keys_.value(row) != 0)
            ++row;
        putRow(row, memo);
    });
}

void MemoDialog::memoSelected(int, int row) {
    newButton_->setEnabled(true);
    deleteButton_->setEnabled(true);
    addButton_->setEnabled(false);
    memoText_->setReadOnly(true);
    // Row 0 is the header, and keys_.value gives 0 for an out-of-range row, so both show
    // EmptyRowHint.
    const QString text = row >= 1 ? memoGrid_->cell(2, row) : QString();
    memoText_->setPlainText(keys_.value(row) != 0 ? text : EmptyRowHint);
}

void MemoDialog::newMemo() {
    newButton_->setEnabled(false);
    deleteButton_->setEnabled(false);
    addButton_->setEnabled(true);
    memoText_->clear();
    memoText_->setReadOnly(false);
    memoText_->setFocus();
}

void MemoDialog::saveMemo() {
    if (!addMemo(kind_))
        return; // the typing stays, to be mended and added again
    newButton_->setEnabled(true);
    deleteButton_->setEnabled(true);
    addButton_->setEnabled(false);
    memoText_->setReadOnly(true);
    memoText_->clear();
}

void MemoDialog::deleteMemo() {
    const int row = memoGrid_->currentRow();
    const qint64 key = keys_.value(row);
    // Nothing happens on the header row, on an empty row, or on a row without a time.
    if (row < 1 || key == 0 || memoGrid_->cell(1, row).isEmpty())
        return;
    if (!ui::askYesNo(QStringLiteral("确认删除当前记录?"), QStringLiteral("确认"), ui::Icon::Question, this))
        return;
    bool removed = false;
    // The time is kept before the row is blanked, so it can name the memo in the conflict message.
    const QString time = memoGrid_->cell(1, row);
    if (!ErrorHandler::guard([&] { removed = store_.remove(kind_, key); }))
        return;
    // Deleted or found deleted elsewhere, the memo leaves the grid; the latter is said.
    for (int column = 0; column < Columns; ++column)
        memoGrid_->setCell(column, row, QString());
    // The row is blanked rather than removed, so keys_ stays aligned and addMemo can reuse it.
    keys_[row] = 0;
    if (!removed) {
        userprompts::BoxPrompts prompts;
        userprompts::answerRecordConflict(
            prompts, db::RecordConflict(db::RecordConflict::Kind::Deleted, QStringLiteral("备忘录 ") + time),
            windowTitle());
    }
}

void MemoDialog::findNext() {
    const QString keyword = searchEdit_->text();
    if (keyword.isEmpty())
        return;
    // The search runs downward from the current row, including it, or from row 1, and does not
    // wrap; only the content column is compared, case-sensitively.
    for (int row = std::max(1, memoGrid_->currentRow()); row < memoGrid_->rowCount(); ++row) {
        if (memoGrid_->cell(2, row).contains(keyword)) {
            memoGrid_->selectCell(0, row);
            memoGrid_->setFocus();
            return;
        }
    }
    ui::warning(QStringLiteral("资料没有找到。"), QStringLiteral("查找"), this);
}

void MemoDialog::exportToTextFile() {
    QString path = ui::saveFileName(QStringLiteral("导出到文本文件"), QStringLiteral("文本文件(*.txt)|*.TXT"),
                                    {}, nullptr, this);
    if (path.isEmpty())
        return;
    // A name typed without the extension gets .txt, and a name ending in .TXT keeps its own.
    if (!path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        path += QStringLiteral(".txt");
    QStringList lines;
    if (!ErrorHandler::guard([&] {
            // The export rereads the store rather than the grid, one line per memo; memos stored
            // through MemoStore::add carry no line breaks.
            for (const Memo& memo : store_.list(kind_, owner_))
                lines << memo.text;
        }))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ui::error(errortext::failure(QStringLiteral("无法写入文件“%1”").arg(path), file.errorString()), {},
                  this);
        return;
    }
    for (const QString& line : lines)
        file.write(gbk::encode(line + QStringLiteral("\r\n"))); // the office's text files are GBK
    file.close();
    ui::information(QStringLiteral("导出完成。"), QStringLiteral("完成"), this);
}

} // namespace ordermgr

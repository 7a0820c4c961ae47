/*
 * The memo dialog reads and writes memos through a MemoStore. Showing it resets the grid to a
 * header and one empty row, reloads the memos for the current kind and owner, and selects the
 * first row. keys_ runs parallel to the grid rows and holds each row's memo key, with 0 for an
 * empty or deleted row. Selecting, adding and deleting all consult it. The buttons switch between
 * browsing and writing: New opens the text box and enables only Add, Add stores the text and
 * returns to read-only browsing, and Delete clears the current row after confirmation.
 */
#include "search/MemoDialog.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Boxes.h"
#include "DisplayFormat.h"
#include "FailureText.h"
#include "Gbk.h"
#include "OrderDataModule.h"
#include "StringGrid.h"
#include "common/ErrorHandler.h"
#include "common/OwnedWindows.h"
#include "common/PageHost.h"

namespace ordermgr {

// Shown in the text box whenever the selected row holds no memo.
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
    // The current user becomes the author of memos added after this opening.
    form.SetOwner(owner, main.data().CurrentUserId());
    return showInFront(form);
}

MemoDialog::MemoDialog(PageHost& main, QWidget* parent)
    : QDialog(parent), data_(main.data()), store_(main.data()) {
    setObjectName("TForm2");
    setWindowTitle(QStringLiteral("备忘录"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QGridLayout(this);
    StringGrid1 = new grid::StringGrid(this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setColumnCount(Columns);
    // One header row plus one empty data row; putRow appends more rows as memos arrive.
    StringGrid1->setRowCount(2);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedColumns(0);
    StringGrid1->setRowSelect(true);
    // No cell is editable; memo text is written only through the text box.
    StringGrid1->setEditRule([](int, int) { return false; });
    // One width per column, in the order FormShow's headers use. The wide third column holds the
    // memo text.
    const int widths[Columns] = {102, 126, 582, 64, 66, 64};
    for (int column = 0; column < Columns; ++column)
        StringGrid1->setColumnWidth(column, widths[column]);
    layout->addWidget(StringGrid1, 0, 0, 1, 2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    // Each button is made non-auto-default, connected to its handler and added to the button row.
    const auto button = [&](const char* name, const QString& caption, void (MemoDialog::*handler)()) {
        auto* created = new QPushButton(caption, this);
        created->setObjectName(name);
        created->setAutoDefault(false);
        connect(created, &QAbstractButton::clicked, this, handler);
        buttons->addWidget(created);
        return created;
    };
    SpeedButton2 = button("SpeedButton2", QStringLiteral("新建"), &MemoDialog::SpeedButton2Click);
    SpeedButton1 = button("SpeedButton1", QStringLiteral("添加"), &MemoDialog::SpeedButton1Click);
    SpeedButton4 = button("SpeedButton4", QStringLiteral("删除"), &MemoDialog::SpeedButton4Click);
    buttons->addStretch();
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    buttons->addWidget(Edit1);
    Button1 = button("Button1", QStringLiteral("搜索(F3)"), &MemoDialog::Button1Click);
    Button2 = button("Button2", QStringLiteral("导出到文本文件…"), &MemoDialog::Button2Click);
    // Add stays disabled until New opens the text box for writing.
    SpeedButton1->setEnabled(false);
    layout->addLayout(buttons, 2, 0, 1, 2);
    connect(StringGrid1, &grid::StringGrid::cellSelected, this, &MemoDialog::StringGrid1SelectCell);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &MemoDialog::limitInput);
    resize(1040, 560);
}

void MemoDialog::limitInput() {
    // In read-only mode the text is set by the program, either as an existing memo or as the hint,
    // and is not limited.
    if (Memo1->isReadOnly())
        return;
    const QString text = Memo1->toPlainText();
    if (text.size() <= MemoStore::MaxLength)
        return;
    // textChanged is blocked while truncating, so the shortened text does not re-enter this
    // method.
    QSignalBlocker block(Memo1);
    // For example, with a limit of n, pasting n+10 characters keeps the first n and moves the
    // cursor to the end.
    Memo1->setPlainText(text.left(MemoStore::MaxLength));
    Memo1->moveCursor(QTextCursor::End);
}

void MemoDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void MemoDialog::keyPressEvent(QKeyEvent* event) {
    // F3 runs the search whenever the key reaches the dialog.
    if (event->key() == Qt::Key_F3) {
        Button1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MemoDialog::FormShow() {
    const QStringList headers = {QStringLiteral("编号"),     QStringLiteral("时间日期"),
                                 QStringLiteral("内容"),     QStringLiteral("作者"),
                                 QStringLiteral("允许公开"), QStringLiteral("允许跟贴")};
    // Rows left over from an earlier showing are dropped here, and keys_ is reset to match on the
    // next lines.
    StringGrid1->setRowCount(2);
    for (int column = 0; column < Columns; ++column) {
        StringGrid1->setCell(column, 0, headers[column]);
        StringGrid1->setCell(column, 1, QString());
    }
    // One key per row, so the header and the empty first data row are both 0.
    keys_ = {0, 0};
    Memo1->setReadOnly(true);
    Memo1->clear();
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(true);
    SpeedButton4->setEnabled(true);
    M_show_memo(kind_);
    // The handler is also called directly, so the text box and buttons are set whether or not
    // selectCell emits cellSelected.
    StringGrid1->selectCell(0, 1);
    StringGrid1SelectCell(0, 1);
}

void MemoDialog::putRow(int row, const Memo& memo) {
    // The grid and keys_ grow together, so a row index is always valid in both.
    while (StringGrid1->rowCount() <= row) {
        StringGrid1->addRow();
        keys_ << 0;
    }
    StringGrid1->setCell(0, row, memo.owner);
    StringGrid1->setCell(1, row, displayformat::formatDateTime(memo.time));
    StringGrid1->setCell(2, row, memo.text);
    StringGrid1->setCell(3, row, memo.author);
    // Flags 2 and 5 tick column 4, flags 3 and 5 tick column 5, and any other value ticks neither.
    const bool open = memo.flags == 2 || memo.flags == 5, reply = memo.flags == 3 || memo.flags == 5;
    StringGrid1->setCell(4, row, open ? QStringLiteral("√") : QString());
    StringGrid1->setCell(5, row, reply ? QStringLiteral("√") : QString());
    keys_[row] = memo.key;
}

void MemoDialog::M_show_memo(int kind) {
    ErrorHandler::guard([&] {
        int row = 1;
        for (const Memo& memo : store_.list(kind, owner_))
            putRow(row++, memo);
    });
}

void MemoDialog::M_add_memo(int kind) {
    ErrorHandler::guard([&] {
        const Memo memo = store_.add(kind, owner_, Memo1->toPlainText(), author_);
        // The new memo goes into the first row from 1 whose key is 0, so a row freed by Delete is
        // reused. For example, with keys {0, 12, 0}, row 2 is used; with no free row, putRow
        // appends one.
        int row = 1;
        while (row < StringGrid1->rowCount() && keys_.value(row) != 0)
            ++row;
        putRow(row, memo);
    });
}

// Any selection leaves writing mode: the text box becomes read-only and its text is replaced.
void MemoDialog::StringGrid1SelectCell(int, int row) {
    SpeedButton2->setEnabled(true);
    SpeedButton4->setEnabled(true);
    SpeedButton1->setEnabled(false);
    Memo1->setReadOnly(true);
    // Row 0 is the header. There, as on any row whose key is 0 or past the end of keys_, the hint
    // is shown.
    const QString text = row >= 1 ? StringGrid1->cell(2, row) : QString();
    Memo1->setPlainText(keys_.value(row) != 0 ? text : EmptyRowHint);
}

void MemoDialog::SpeedButton2Click() {
    SpeedButton2->setEnabled(false);
    SpeedButton4->setEnabled(false);
    SpeedButton1->setEnabled(true);
    // Cleared while still read-only, so limitInput ignores this change.
    Memo1->clear();
    Memo1->setReadOnly(false);
    Memo1->setFocus();
}

void MemoDialog::SpeedButton1Click() {
    // The editor returns to read-only browsing after this call, whatever M_add_memo did.
    M_add_memo(kind_);
    SpeedButton2->setEnabled(true);
    SpeedButton4->setEnabled(true);
    SpeedButton1->setEnabled(false);
    Memo1->setReadOnly(true);
    Memo1->clear();
}

void MemoDialog::SpeedButton4Click() {
    const int row = StringGrid1->currentRow();
    const qint64 key = keys_.value(row);
    // The header, rows without a key and rows with an empty date cell are ignored.
    if (row < 1 || key == 0 || StringGrid1->cell(1, row).isEmpty())
        return;
    if (!ui::askYesNo(QStringLiteral("确认删除当前记录?"), QStringLiteral("确认"), ui::Icon::Question, this))
        return;
    ErrorHandler::guard([&] {
        store_.remove(kind_, key);
        // The row is blanked rather than removed, which keeps keys_ aligned; its key of 0 lets
        // M_add_memo reuse it.
        for (int column = 0; column < Columns; ++column)
            StringGrid1->setCell(column, row, QString());
        keys_[row] = 0;
    });
}

void MemoDialog::Button1Click() {
    const QString keyword = Edit1->text();
    if (keyword.isEmpty())
        return;
    // The search starts at the current row itself, never above row 1, and moves down; repeating it
    // stays on a match until the selection moves.
    for (int row = std::max(1, StringGrid1->currentRow()); row < StringGrid1->rowCount(); ++row) {
        // A case-sensitive substring match on the memo text column.
        if (StringGrid1->cell(2, row).contains(keyword)) {
            StringGrid1->selectCell(0, row);
            StringGrid1->setFocus();
            return;
        }
    }
    ui::warning(QStringLiteral("资料没有找到。"), QStringLiteral("查找"), this);
}

void MemoDialog::Button2Click() {
    QString path = ui::saveFileName(QStringLiteral("导出到文本文件"), QStringLiteral("文本文件(*.txt)|*.TXT"),
                                    {}, nullptr, this);
    if (path.isEmpty())
        return;
    // For example, "notes" becomes "notes.txt", while "NOTES.TXT" is kept.
    if (!path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        path += QStringLiteral(".txt");
    QStringList lines;
    // The texts are read from the store, not from the grid, so blanked rows and the hint are never
    // exported. If guard reports a failure, no file is written.
    if (!ErrorHandler::guard([&] {
            for (const Memo& memo : store_.list(kind_, owner_))
                lines << memo.text;
        }))
        return;
    QFile file(path);
    // Truncate replaces any earlier content of an existing file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ui::error(errortext::failure(QStringLiteral("无法写入文件“%1”").arg(path), file.errorString()), {},
                  this);
        return;
    }
    // Each memo ends with CRLF; a memo with line breaks of its own spans several lines.
    for (const QString& line : lines)
        file.write(gbk::encode(line + QStringLiteral("\r\n"))); // the office's text files are GBK
    file.close();
    ui::information(QStringLiteral("导出完成。"), QStringLiteral("完成"), this);
}

} // namespace ordermgr

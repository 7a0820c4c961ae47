/*
 * Builds the find dialog, or the find and replace dialog, for one StringGrid and carries out its
 * buttons. Each button reads the find text, the replace text and the two check boxes, makes a
 * fresh GridFinder over the grid's cell model, and works from the grid's current cell. A found
 * cell is handed to the grid's selectCell, which may refuse it. Every changed cell is reported
 * through cellReplaced with its old text, once per cell.
 */
#include "GridFindDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "StringGrid.h"

namespace grid {

// Parented to the grid, so the dialog is destroyed with it; not modal, so the user can go on
// working in the grid while it stays open.
GridFindDialog::GridFindDialog(StringGrid* grid, bool withReplace) : QDialog(grid), grid_(grid) {
    setObjectName(withReplace ? QStringLiteral("GridReplaceDialog") : QStringLiteral("GridFindDialog"));
    setWindowTitle(withReplace ? QStringLiteral("替换") : QStringLiteral("查找"));
    setModal(false);

    auto* fields = new QFormLayout;
    findText_ = new QLineEdit(this);
    findText_->setObjectName(QStringLiteral("findText"));
    fields->addRow(QStringLiteral("查找内容："), findText_);
    // The replace field exists only in the replace variant; replace and replaceAll check for it
    // and do nothing without it.
    if (withReplace) {
        replaceText_ = new QLineEdit(this);
        replaceText_->setObjectName(QStringLiteral("replaceText"));
        fields->addRow(QStringLiteral("替换为："), replaceText_);
    }
    matchCase_ = new QCheckBox(QStringLiteral("区分大小写"), this);
    matchCase_->setObjectName(QStringLiteral("matchCase"));
    wholeCell_ = new QCheckBox(QStringLiteral("全字匹配"), this);
    wholeCell_->setObjectName(QStringLiteral("wholeCell"));
    fields->addRow(matchCase_);
    fields->addRow(wholeCell_);

    auto* buttons = new QVBoxLayout;
    auto* next = new QPushButton(QStringLiteral("查找下一个"), this);
    next->setObjectName(QStringLiteral("findNext"));
    // The default button, so Enter in the find field searches again.
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    buttons->addWidget(next);
    if (withReplace) {
        auto* one = new QPushButton(QStringLiteral("替换"), this);
        one->setObjectName(QStringLiteral("replace"));
        connect(one, &QPushButton::clicked, this, [this] { replace(); });
        auto* all = new QPushButton(QStringLiteral("全部替换"), this);
        all->setObjectName(QStringLiteral("replaceAll"));
        connect(all, &QPushButton::clicked, this, [this] { replaceAll(); });
        buttons->addWidget(one);
        buttons->addWidget(all);
    }
    auto* close = new QPushButton(QStringLiteral("取消"), this);
    close->setObjectName(QStringLiteral("close"));
    // Cancel only hides the dialog through reject; OrderLinesGrid::showFindDialog shows the same
    // object again with its texts kept.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
}

void GridFindDialog::setFindText(const QString& text) {
    findText_->setText(text);
}

void GridFindDialog::setReplaceText(const QString& text) {
    if (replaceText_)
        replaceText_->setText(text);
}

void GridFindDialog::setOptions(const GridFinder::Options& options) {
    matchCase_->setChecked(options.matchCase);
    wholeCell_->setChecked(options.wholeCell);
}

GridFinder::Options GridFindDialog::options() const {
    return {matchCase_->isChecked(), wholeCell_->isChecked()};
}

void GridFindDialog::notFound() {
    ui::information(QStringLiteral("找不到“%1”。").arg(findText_->text()), windowTitle(), this);
}

bool GridFindDialog::findNext() {
    // An empty find text returns false without any message to the user.
    if (findText_->text().isEmpty())
        return false;
    GridFinder finder(*grid_->cellModel());
    // The search starts after the grid's current cell, so pressing again walks on through the
    // matches and wraps round to the top.
    const auto found =
        finder.findNext(findText_->text(), grid_->currentColumn(), grid_->currentRow(), options());
    if (!found) {
        notFound();
        return false;
    }
    // Also false when the grid's select rule refuses the found cell.
    return grid_->selectCell(found->column, found->row);
}

bool GridFindDialog::replace() {
    if (findText_->text().isEmpty() || !replaceText_)
        return false;
    GridFinder finder(*grid_->cellModel());
    // Only the current cell is changed, and only when it holds the text; otherwise the press just
    // moves on to the next match.
    if (const auto done = finder.replaceIn(grid_->currentColumn(), grid_->currentRow(), findText_->text(),
                                           replaceText_->text(), options()))
        emit cellReplaced(done->column, done->row, done->oldText);
    // The search starts after the current cell, so a cell that still holds the text after its
    // replacement (replacing "a" with "aa") is found again only after every other cell.
    const auto found =
        finder.findNext(findText_->text(), grid_->currentColumn(), grid_->currentRow(), options());
    if (!found)
        return false; // nothing left to replace: the last one is done
    return grid_->selectCell(found->column, found->row);
}

int GridFindDialog::replaceAll() {
    if (findText_->text().isEmpty() || !replaceText_)
        return 0;
    GridFinder finder(*grid_->cellModel());
    // Changes cells row by row over the whole grid, not from the current cell, and leaves the
    // current cell where it was.
    const auto done = finder.replaceAll(findText_->text(), replaceText_->text(), options());
    if (done.empty()) {
        notFound();
        return 0;
    }
    // One signal per changed cell, in the order the cells were changed.
    for (const auto& replacement : done)
        emit cellReplaced(replacement.column, replacement.row, replacement.oldText);
    ui::information(QStringLiteral("共替换了 %1 处。").arg(done.size()), windowTitle(), this);
    return int(done.size());
}

} // namespace grid

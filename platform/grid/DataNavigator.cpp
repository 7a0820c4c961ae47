/*
 * Builds a row of tool buttons, one per Button value, from the Looks table, and turns their clicks
 * into dataset moves or into starting, posting or cancelling the grid's in-place edit.
 * updateButtons derives every button's enabled state from the dataset's row count, its current row
 * and whether the grid is editing. It runs after each click and on the grid's edit, model and
 * current-cell signals. With no grid or no dataset, clicks do nothing.
 */
#include "DataNavigator.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "DataGrid.h"
#include "Dataset.h"

namespace grid {

namespace {

struct Look {
    const char* name;
    const char* text;
    const char* hint;
};
// Indexed by the Button value, so its entries must stay in the enum's order.
const Look Looks[] = {
    {"First", "|◀", "第一条"}, {"Prior", "◀", "上一条"}, {"Next", "▶", "下一条"}, {"Last", "▶|", "最后一条"},
    {"Edit", "✎", "编辑"},     {"Post", "✔", "保存"},    {"Cancel", "✘", "取消"},
};

} // namespace

DataNavigator::DataNavigator(DataGrid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = First; i <= Cancel; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Looks[i].name));
        b->setText(QString::fromUtf8(Looks[i].text));
        b->setToolTip(QString::fromUtf8(Looks[i].hint));
        b->setMinimumWidth(28);
        connect(b, &QToolButton::clicked, this, [this, i] { click(Button(i)); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    layout->addStretch();
    // The closing of an editor and the start of an edit are handled queued, so the buttons are
    // updated after the current event has been processed rather than inside the signal.
    if (grid_) {
        connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, &DataNavigator::updateButtons,
                Qt::QueuedConnection);
        connect(grid_, &DataGrid::editStarted, this, &DataNavigator::updateButtons, Qt::QueuedConnection);
        connect(grid_->model(), &QAbstractItemModel::modelReset, this, &DataNavigator::updateButtons);
        connect(grid_->model(), &QAbstractItemModel::rowsInserted, this, &DataNavigator::updateButtons);
        connect(grid_->model(), &QAbstractItemModel::rowsRemoved, this, &DataNavigator::updateButtons);
        connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &DataNavigator::updateButtons);
    }
    updateButtons();
}

void DataNavigator::click(Button which) {
    db::Dataset* rows = grid_ ? grid_->dataset() : nullptr;
    if (!rows)
        return;
    switch (which) {
    case First:
    case Prior:
    case Next:
    case Last:
        // Moving on posts a pending edit, as leaving the row does.
        grid_->commitEdit();
        if (which == First)
            rows->first();
        else if (which == Prior)
            rows->prior();
        else if (which == Next)
            rows->next();
        else
            rows->last();
        break;
    case Edit: {
        QModelIndex at = grid_->currentIndex();
        // When the current cell cannot be edited, the first visible editable cell in the same row
        // is used; if there is none, the current cell is kept.
        if (at.isValid() && !(at.flags() & Qt::ItemIsEditable)) {
            // The first editable column of the row.
            for (int c = 0; c < grid_->model()->columnCount(); ++c) {
                const QModelIndex cell = grid_->model()->index(at.row(), c);
                if (!grid_->isColumnHidden(c) && (cell.flags() & Qt::ItemIsEditable)) {
                    at = cell;
                    break;
                }
            }
        }
        if (at.isValid()) {
            grid_->setCurrentIndex(at);
            grid_->setFocus();
            grid_->edit(at);
        }
        break;
    }
    case Post:
        grid_->commitEdit();
        break;
    case Cancel:
        grid_->cancelEdit();
        break;
    }
    updateButtons();
}

void DataNavigator::updateButtons() {
    db::Dataset* rows = grid_ ? grid_->dataset() : nullptr;
    const int count = rows && rows->isOpen() ? rows->rowCount() : 0;
    const int at = rows ? rows->currentRow() : -1;
    const bool editing = grid_ && grid_->isEditing();
    // Example with 5 rows: at row 4, Next and Last are disabled while First and Prior stay on, and
    // at row 0 it is the reverse. A current row of -1 enables Next and Last only.
    buttons_[First]->setEnabled(count > 0 && at > 0);
    buttons_[Prior]->setEnabled(count > 0 && at > 0);
    buttons_[Next]->setEnabled(count > 0 && at < count - 1);
    buttons_[Last]->setEnabled(count > 0 && at < count - 1);
    buttons_[Edit]->setEnabled(count > 0 && !editing);
    buttons_[Post]->setEnabled(editing);
    buttons_[Cancel]->setEnabled(editing);
}

} // namespace grid

/*
 * Keeps one grid column's settings and, after each change, calls back into the owning grid so it
 * can redraw, recompute footers or update edit triggers. Width setters all go through bounded, so
 * the stored width stays within the current minimum and any positive maximum, and changing either
 * limit reclamps the present width.
 */
#include "DataGridColumn.h"

#include "DataGrid.h"
#include "ThumbnailCache.h"

#include <algorithm>

namespace grid {

DataGridColumn::DataGridColumn(DataGrid* grid, QString fieldName, QString title, int width)
    : grid_(grid), fieldName_(std::move(fieldName)), title_(std::move(title)), width_(width) {}

void DataGridColumn::setTitle(const QString& title) {
    title_ = title;
    grid_->columnChanged(this);
}

void DataGridColumn::setVisible(bool visible) {
    visible_ = visible;
    grid_->columnChanged(this);
}

int DataGridColumn::index() const {
    return grid_->columnIndex(this);
}

void DataGridColumn::setIndex(int index) {
    grid_->moveColumn(this, index);
}

// A maximum of 0 means no upper limit: with minimum 50 and maximum 0, 30 becomes 50 and 500 stays
// 500.
int DataGridColumn::bounded(int width) const {
    width = std::max(width, minimumWidth_);
    if (maximumWidth_ > 0)
        width = std::min(width, maximumWidth_);
    return width;
}

void DataGridColumn::setWidth(int width) {
    width_ = bounded(width);
    grid_->columnChanged(this);
}

void DataGridColumn::setMinimumWidth(int width) {
    // Negative minimums become 0, and a positive maximum below the new minimum is raised to it, so
    // bounded never sees limits that cross.
    minimumWidth_ = std::max(0, width);
    if (maximumWidth_ > 0 && maximumWidth_ < minimumWidth_)
        maximumWidth_ = minimumWidth_;
    setWidth(width_);
}

void DataGridColumn::setMaximumWidth(int width) {
    maximumWidth_ = std::max(0, width);
    if (maximumWidth_ > 0 && minimumWidth_ > maximumWidth_)
        minimumWidth_ = maximumWidth_;
    setWidth(width_);
}

void DataGridColumn::setDisplayFormat(const QString& mask) {
    displayFormat_ = mask;
    grid_->columnChanged(this);
    grid_->recomputeFooters();
}

void DataGridColumn::setFooter(Footer kind, const QString& maskOrText) {
    footer_ = kind;
    footerSetting_ = maskOrText;
    grid_->recomputeFooters();
}

void DataGridColumn::setEditable(bool editable) {
    editable_ = editable;
    grid_->updateEditTriggers();
}

void DataGridColumn::setLook(const CellLook& look) {
    look_ = look;
    grid_->viewport()->update();
}

void DataGridColumn::setPictures(std::shared_ptr<ThumbnailCache> cache) {
    pictures_ = std::move(cache);
    grid_->viewport()->update();
}

} // namespace grid

/*
 * Keeps the rights grid as a plain model: a list of module names and a matrix of flags, addressed
 * from 1 because row 0 is the header and column 0 the module names. reset lays out the rows and
 * clears every flag. showRights fills the flags from a stored rights text, click edits them with
 * an anchor for Shift ranges, and rightsText turns them back into text for UserRights. Until reset
 * has run the module list is empty, so every cell lies outside the rights and click does nothing.
 */
#include "ordermgr/users/RightsGrid.h"

#include <algorithm>

#include "ordermgr/core/UserRights.h"

namespace ordermgr {

const QString RightsGrid::Tick = QStringLiteral("√");

QStringList RightsGrid::header() {
    return QStringList{QStringLiteral("模块\\权限")} + UserRights::rightNames();
}

QStringList RightsGrid::fixedModules() {
    return {QStringLiteral("客户管理"), QStringLiteral("订单录入"), QStringLiteral("转单"),
            QStringLiteral("订单状态"), QStringLiteral("工序管理"), QStringLiteral("外购件备料"),
            QStringLiteral("用户管理"), QStringLiteral("系统设置"), QStringLiteral("生产消息"),
            QStringLiteral("全部工序")};
}

void RightsGrid::reset(const QStringList& processes) {
    modules_ = fixedModules() + processes;
    // One flag per right for each module row, all cleared.
    ticks_ = QList<QList<bool>>(modules_.size(), QList<bool>(UserRights::Count, false));
}

QString RightsGrid::module(int row) const {
    // Row 1 maps to modules_[0]; row 0 and rows past the last module give an empty name.
    return row >= 1 && row <= modules_.size() ? modules_.at(row - 1) : QString();
}

bool RightsGrid::isRightCell(int column, int row) const {
    return column >= 1 && column < Columns && row >= 1 && row <= modules_.size();
}

QString RightsGrid::cell(int column, int row) const {
    // value() gives an empty text for a column past the last title.
    if (row == 0)
        return header().value(column);
    if (column == 0)
        return module(row);
    return ticked(column, row) ? Tick : QString();
}

bool RightsGrid::ticked(int column, int row) const {
    return isRightCell(column, row) && ticks_.at(row - 1).at(column - 1);
}

void RightsGrid::set(int column, int row, bool on) {
    if (isRightCell(column, row))
        ticks_[row - 1][column - 1] = on;
}

void RightsGrid::showRights(const QString& rightsText) {
    const UserRights rights = UserRights::fromRightsText(rightsText);
    for (int row = 1; row <= modules_.size(); ++row)
        for (int column = 1; column < Columns; ++column)
            set(column, row, UserRights::listHasModule(rights.list(column - 1), module(row)));
}

bool RightsGrid::click(int column, int row, bool shift) {
    if (!isRightCell(column, row))
        return false;
    // Example: anchor (2,3), Shift click on the unticked (4,5): every cell in columns 2 to 4 and
    // rows 3 to 5 becomes ticked, the anchor included; the clicked cell is set last.
    const bool wasTicked = ticked(column, row);
    if (shift) {
        for (int r = std::min(row, anchorRow_); r <= std::max(row, anchorRow_); ++r)
            for (int c = std::min(column, anchorColumn_); c <= std::max(column, anchorColumn_); ++c)
                if (c != column || r != row)
                    set(c, r, !wasTicked);
    }
    set(column, row, !wasTicked);
    // The clicked cell becomes the anchor, after a Shift click too, so ranges chain.
    anchorColumn_ = column;
    anchorRow_ = row;
    return true;
}

QString RightsGrid::rightsText() const {
    std::array<QString, UserRights::Count> lists;
    const QStringList titles = header();
    for (int right = 0; right < UserRights::Count; ++right) {
        // Each right's column is found by its title; with the header "模块\权限" first, right 0 is
        // column 1.
        const int column = titles.indexOf(UserRights::rightNames().at(right));
        for (int row = 1; row <= modules_.size(); ++row)
            if (ticked(column, row))
                lists[right] += module(row) + ';';
    }
    return UserRights(lists).rightsText();
}

} // namespace ordermgr

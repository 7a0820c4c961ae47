// 用户管理 (the users tab): the rights grid's cells.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ordermgr {

// The cells of the rights grid StringGrid13: a header row, one row per module (the ten fixed
// modules, then the processes), one column per right in the order of UserRights. A cell is ticked
// ("√") or empty. Ticking follows the mouse: a plain click toggles a cell, a Shift click sets the
// rectangle from the anchor to the clicked cell to the opposite of the clicked cell's state.
class RightsGrid {
public:
    static constexpr int Columns = 8; // the module column and seven rights
    static constexpr int ModuleRows = 10;
    static const QString Tick;

    // The header row: "模块\权限", then the rights.
    static QStringList header();
    static QStringList fixedModules();

    // Empties every tick and lays out the rows: the fixed modules, then the processes.
    void reset(const QStringList& processes);
    int rowCount() const { return modules_.size() + 1; }
    // The module name of a grid row (1 and more); empty for the header.
    QString module(int row) const;

    // The text of a cell as the grid shows it.
    QString cell(int column, int row) const;
    bool ticked(int column, int row) const;

    // Ticks the cells whose module the rights text names, whole name by whole name.
    void showRights(const QString& rightsText);
    // A click on a right cell; cells outside the rights are ignored. Returns whether it ticked.
    bool click(int column, int row, bool shift);

    int anchorColumn() const { return anchorColumn_; }
    int anchorRow() const { return anchorRow_; }
    // The grid gained or lost the focus.
    void resetAnchor() {
        anchorColumn_ = 1;
        anchorRow_ = 1;
    }

    // The seven lists of the ticked modules, each followed by "!!".
    QString rightsText() const;

private:
    bool isRightCell(int column, int row) const;
    void set(int column, int row, bool on);

    QStringList modules_;
    QList<QList<bool>> ticks_; // [row - 1][column - 1]
    int anchorColumn_ = 1;
    int anchorRow_ = 1;
};

} // namespace ordermgr

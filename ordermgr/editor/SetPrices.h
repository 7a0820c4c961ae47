// 订单编辑器 > 批量修改 > 填充全部成套单价 .. (the set prices of the lines).
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace ordermgr {

class OrderEditorSheet;

// The set prices of the order editor: the prices in parentheses behind the codes of a line's
// set-code cell, filled from the catalogue, added to or taken from the line's price, or cleared.
// Every command changes its lines as one undo group, marks them changed and enables 保存.
namespace setprices {

struct Command {
    const char* name; // the menu item's object name
    const char* caption;
    bool selectedOnly; // the selected lines, else all
    int sign;          // +1 added to the price, -1 taken from it, 0 not moved
    bool remove;       // the groups removed afterwards
    const char* question;
};
// The ten commands that move or clear set prices, in the menu's order.
const QList<Command>& commands();
const Command* command(const QString& name);

// 填充全部成套单价 / 填充选中行成套单价: every code without a price gets "(" + price(code) + ")".
// rows are the lines' first rows. False when nothing changed.
bool FillSetPrices(OrderEditorSheet& sheet, const QList<int>& rows,
                   const std::function<QString(const QString& code)>& price);

// A command on the lines of rows, after its question ("提示", Yes/No); the history tells it.
// False when the user said No or nothing changed.
bool Run(OrderEditorSheet& sheet, const Command& command, const QList<int>& rows, QWidget* parent = nullptr);

// The first row of every line.
QList<int> allLineRows(const OrderEditorSheet& sheet);

} // namespace setprices
} // namespace ordermgr

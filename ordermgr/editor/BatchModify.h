// 订单编辑器 > 批量修改 (the bulk change over the lines).
#pragma once

#include <QString>

#include "GridRect.h"

class QWidget;

namespace ordermgr {

class OrderEditorSheet;

// 批量修改 of the order editor: a typed text applied to the selected cells of the grid (see
// bulkchange::read for what a text asks for). Set-code truncation, numbered fills and operations
// mark the lines they change and push their cells' old texts as one undo group, so that 保存
// keeps them and 上一步 takes them back; an operation also writes a history line.
namespace bulkchange {

enum class Outcome {
    Nothing,  // nothing asked for, or a read-only editor
    Changed,  // a truncation or a numbered fill
    Operated, // an operation (an edit box with the focus is emptied then)
    Refused,  // an operand that is no number, or a division by 0: told, nothing changed
};

Outcome BatchModify(OrderEditorSheet& sheet, const grid::GridRect& selection, int currentColumn,
                    const QString& text, QWidget* parent = nullptr);

// The first rows of the lines the selection touches, top to bottom.
QList<int> selectedLineRows(const OrderEditorSheet& sheet, const grid::GridRect& selection);

} // namespace bulkchange
} // namespace ordermgr

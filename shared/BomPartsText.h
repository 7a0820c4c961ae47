#pragma once

#include <QString>

namespace db {
class Transaction;
}

// The part lines of a product's bill of materials as text, one line per part line:
// "配件编号：.. 配件名称：.. 单款数量：.. 单位：.. 规格：.. 颜色：.. 总数量：..", where the total is
// the line's quantity for count pieces. Flow sheets and work documents of both programs print it.
namespace bomparts {

// Lines end with lineBreak; the values are trimmed. The count may be a part of a piece (an order
// line of 2.5 pieces): the total is written "0.##".
QString BomPartsText(db::Transaction& transaction, const QString& productCode, double count,
                     const QString& lineBreak = QStringLiteral("\n"));

} // namespace bomparts

// 电镀录入单 and 生产总单 (the kinds, columns and checks of the lines).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ordermgr {

// The two documents the plating window edits under an order's number. The value is the stored
// kind (DANJULEIXING).
enum class PlatingKind { DeliveryNote = 0, ProductionList = 1 };

// The columns of a plating document's line grid; 0 holds the line number, the titles are the
// kind's (platingTitles).
namespace platingcolumn {
constexpr int ProcessSheet = 1; // 流程单
constexpr int Part = 2;         // 产品编号 / 配件编号
constexpr int Picture = 3;      // not stored
constexpr int Sent = 4;         // 发货数量 / 下单数量
constexpr int Received = 5;     // 收到数量 / 完成数量
constexpr int Price = 6;        // 电镀单价 / 工价
constexpr int Seconds = 7;      // 次品数量
constexpr int Lost = 8;         // 丢失报废
constexpr int Compensation = 9; // 赔偿单价 / 扣款
constexpr int ReceivedOn = 10;  // 收货日期 / 完成日期
constexpr int Subtotal = 11;    // not stored
constexpr int Inspector = 12;   // 验收人
constexpr int Remark = 13;      // 备注
constexpr int Count = 14;       // with the number column
} // namespace platingcolumn

// The titles of columns 1 to 13 for the kind.
QStringList platingTitles(PlatingKind kind);

// A line grid's rows 1 onwards, each with the cells of columns 0 to 13.
using PlatingRows = QList<QStringList>;

// What stops a save: the message and the cell it is about (row 0 and column -1 for the total
// cost of the header).
struct PlatingProblem {
    QString message;
    int column = -1;
    int row = 0;
};

// The check before a save: first every row's numbers, then every row's part code against its
// quantity sent, then the total cost; the first failure.
std::optional<PlatingProblem> ValidatePlatingLines(const PlatingRows& rows, const QString& totalCost,
                                                   PlatingKind kind = PlatingKind::DeliveryNote);

// A row the save writes: one with a part code.
bool isStoredPlatingRow(const QStringList& row);

// Cell checks shared by the validation and the store: empty, or a whole number / a number / a
// date ("yyyy-mm-dd").
bool isWholeOrEmpty(const QString& text);
bool isNumberOrEmpty(const QString& text);
bool isDateOrEmpty(const QString& text);

} // namespace ordermgr

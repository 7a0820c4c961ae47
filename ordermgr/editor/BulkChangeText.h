// 订单编辑器 > 批量修改 (what a typed bulk change asks for).
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

// The text of a bulk change of the order editor and the set-code cells it works on, without the
// grid: what a typed text asks for, and the set codes with their prices in parentheses
// ("ABC-1234(1.50) DEF-0002").
namespace ordermgr::bulkchange {

// "$X/n": every set code cut to its first n characters.
struct Truncate {
    int length = 8;
};

// "prefix/start@step^width:suffix": prefix + counter padded with "0" to the width + suffix.
struct NumberedFill {
    static constexpr int MaxWidth = 255;
    QString prefix;
    QString suffix;
    qint64 start = 1;
    qint64 step = 1;
    int width = 3;
    QString text(qint64 counter) const;
};

// A "$" text that is no truncation: nothing to do.
struct Ignored {};

// An operation on the cells: op is '+', '-', '*' or '/', or null for a plain value. With an
// operator the operand is the leading run of digits and "." (value is empty when it is no
// number, or a division by 0); the rest is a further bulk change applied afterwards.
struct Operation {
    static constexpr int MaxRemainder = 128;
    QChar op;
    QString operand;
    std::optional<double> value;
    QString remainder;
    bool valid() const { return op.isNull() || value.has_value(); }
};

using Reading = std::variant<Truncate, NumberedFill, Ignored, Operation>;

// What a typed bulk-change text asks for.
Reading read(const QString& text);

// The number a cell holds, if any.
std::optional<double> number(const QString& text);
// old (op) operand, as quantities and prices are written ("0.##" or "0.00").
double apply(QChar op, double old, double operand);

// Each code of a set-code cell cut to its first length characters; the prices are kept.
QString truncateSetCodes(const QString& cell, int length);
// Every parenthesised group deleted with its parentheses; codes and blanks stay.
QString removeSetPrices(const QString& cell);
bool hasSetPrices(const QString& cell);
// The values of the groups that hold a number, in their order.
QList<double> setPrices(const QString& cell);
// The set-price rule for a number v: a cell with text and no group gets "(" + operand + ")";
// each group holding a number becomes v (plain value) or its value (op) v, written "0.00".
QString applySetPrice(const QString& cell, QChar op, double v, const QString& operand);
// Every code without a group gets "(" + price(code) + ")".
QString appendSetPrices(const QString& cell, const std::function<QString(const QString&)>& price);

} // namespace ordermgr::bulkchange

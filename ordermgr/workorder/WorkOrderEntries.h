// 工单 (the entries of the work orders and their effects).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ordermgr {

class WorkOrderStore;

// The entries of the work-order form's line list: order + " > " + product code for a line of an
// order, "DEFAULT > " + code for a product without an order, and order + " > [" + quantity + "]" +
// code + "^" + text for a part of a line that the effect split made.
namespace workorder {

// The order an entry belongs to (the text before " > ") and what it names after it.
QString orderOf(const QString& entry);
QString itemOf(const QString& entry);
// An entry that names a product without an order.
bool isWithoutOrder(const QString& entry);

// The order ids typed into the form, one per piece between ",", "，", ";" and "；", blanks around
// each dropped.
QStringList orderIds(const QString& text);
// The distinct orders of the entries, in the order of their first entry.
QStringList ordersOf(const QStringList& entries);
// The items of the order's entries (each at most 1024 characters), in the entries' order.
QStringList itemsOf(const QStringList& entries, const QString& order);

// The quantity a phrase of a line's description names, and the unit it names it in ("个", "打",
// "款", "套", "对", "条" or the line's own unit).
struct EffectQuantity {
    int quantity = 0;
    QString unit;
};

// The quantity of one phrase of a line's description in unit lineUnit, of which remaining of
// total are not yet given to an effect: a number (followed by the line unit, a unit word or "%"
// for a share of the remaining quantity), or a word for the rest ("其余" ...) or for half ("一半").
// A quantity the phrase does not state in figures is written into it as "(" quantity unit ")".
std::optional<EffectQuantity> SplitEffectQuantity(QString& phrase, const QString& lineUnit, int remaining,
                                                  int total);

// A phrase quantity in unit as a quantity of lineUnit; units without a conversion keep the number.
int ConvertEffectQuantity(int quantity, const QString& unit, const QString& lineUnit);

// Splits every line entry whose description names effects with quantities ("30个金色，其余银色")
// into one entry per effect with its quantity, and a remainder entry for what no effect takes;
// the parts of a line follow each other. A line whose description names no quantity keeps its
// one entry.
void SplitEffects(QStringList& entries, WorkOrderStore& store);

} // namespace workorder

} // namespace ordermgr

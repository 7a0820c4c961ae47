// 简易转单 (the rows of the simple transfer).
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace ordermgr {

// The columns of the simplified transfer's grid.
namespace simplecol {
enum : int {
    Mark = 0, // "合并" on a row that took in equal products
    Order = 1,
    Customer = 2,
    OrderDate = 3,
    DeliveryDate = 4,
    Code = 5,
    Quantity = 6,
    Unit = 7,
    Colour = 8,
    Mould = 9,
    BlankStock = 10,
    FinishedStock = 11,
    Blanks = 12,   // blanks to produce (kuozhan10)
    Finished = 13, // finished pieces to produce (KUOZHAN9)
    Count = 14
};
}

// A grid row of the simplified transfer: its cells from column 0 to 13.
using SimpleTransferRow = QStringList;

// The number a cell holds; an empty cell is 0. False when the text is no number.
bool cellNumber(const QString& cell, double* value);
// A number as the grid writes it: "0.##".
QString countText(double value);

// Rows of the same product code end up in the first row of that code, whatever their colour or
// order: its quantity and both counts become the sums and column 0 says "合并". Then every row
// without a code goes, the rest keep their order. One pass over the rows.
void MergeAndCompact(QList<SimpleTransferRow>& rows);

// The overrun factor of a percentage, in single precision as the counts are worked out.
float overrunFactor(int percent);

// Works out the counts to produce with the overrun percentage: of every row with a quantity, or
// (onlyUncounted) only of those whose two counts read "0". A finished-stock item takes what the
// qualified stock lacks, less the blanks in stock, as blanks, and a surplus of stock as a negative
// finished count; any other item takes what the blank stock lacks as blanks. Nothing changes when
// a quantity or stock cell that is needed is no number: the result is the index of that row, else -1.
int FillProductionNeeds(QList<SimpleTransferRow>& rows, int percent, bool onlyUncounted);

// The first row with a code whose counts (columns 12 and 13) are not both numbers; -1 when all are.
int firstRowWithBadCounts(const QList<SimpleTransferRow>& rows);

// What the transfer writes for a line: the finished count into KUOZHAN9, the blanks into kuozhan10.
struct LineCounts {
    QString code;
    double finished = 0;
    double blanks = 0;
};
// The counts to write per order: the rows one of whose counts is a whole number other than 0. The
// rows must have passed firstRowWithBadCounts.
QMap<QString, QList<LineCounts>> productionCounts(const QList<SimpleTransferRow>& rows);

// The order list handed to the window ("A1;A2;") as order numbers, each once, in list order.
QStringList splitOrderList(const QString& list);

// The sheets written into pp.htm.
enum class SheetKind { Finished, Parts, Templates };

// A part of a product's bill of materials: its code and quantity per product.
struct ProductPart {
    QString code;
    double quantity = 0;
};
// A product template (MUBANMINGXI): its id and its products with their quantities.
struct ProductTemplate {
    int id = 0;
    QList<std::pair<QString, int>> products;
};

// The page of a sheet over the rows with a code: a group row with the order's header each time
// the order changes, the sheet's heading, a row per line; the parts sheet adds each product's
// parts, the template overview the templates holding the product. With capitals the counts are
// followed by the amount in capitals. The counts must be numbers (firstRowWithBadCounts).
QString SheetPage(SheetKind kind, const QList<SimpleTransferRow>& rows, bool capitals,
                  const QMap<QString, QList<ProductPart>>& parts = {},
                  const QMap<QString, QList<ProductTemplate>>& templates = {});

} // namespace ordermgr

// 浏览订单明细 2.0 (the rows of the order view).
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace ordermgr {

// The columns of the simplified order view's grid.
namespace viewcol {
enum : int {
    Number = 0,
    Customer = 1,
    Code = 2,
    Picture = 3,
    Mould = 4,
    Quantity = 5,
    Unit = 6,
    Colour = 7,
    OrderDate = 8,
    DeliveryDate = 9,
    Order = 10,
    CustomerCode = 11,
    BlankStock = 12,
    BlankFree = 13,
    FinishedStock = 14,
    FinishedFree = 15,
    Plating = 16,
    Remark = 17,
    CustomerNumber = 18,
    State = 19,
    Count = 20
};
}

// What the view keeps beside each grid row.
struct OrderViewRow {
    enum class Kind { None, New, Changed };
    bool changed = false;
    bool stockLoaded = false;
    Kind kind = Kind::None;
    // The code and colour the stored line has, empty for a line not yet written.
    QString storedCode;
    QString storedColour;
    // The stock record of the row's part and colour.
    float shul = 0;
    float mpshul = 0;
    float beiyong5 = 0;
    float beiyong6 = 0;
    QString mould;
    QString colour;
    // What the stored line withholds now, from the qualified and from the blank stock.
    float ownFinished = 0;
    float ownBlank = 0;
    // The customer number of the name chosen in this row's drop-down.
    QString customerId;
    // The stored line's values of the columns a save writes, as loaded or last saved here.
    QVariantList shown;
};

// Whether an item's quantity is withheld from the qualified stock (beiyong6) rather than from
// the blanks (beiyong5).
bool IsFinishedStockItem(const QString& code, const QString& colour);

// Whether the main database's connection text names a host on the internet (".net", ".com" or
// ".cn" in it): such a database gets the lighter view, without pictures, code hints or the stock
// of every loaded line.
bool ReachedOverInternet(const QString& database);

// A number as the view writes it: at most two decimals, no trailing zeros.
QString formatStock(double value);

// A load or search text with its bound values.
struct OrderViewQuery {
    QString condition; // " where ..." after the view's base text
    QVariantMap params;
    QString error; // non-empty when the search text is refused
};

// The condition of a quantity search ("<5", ">= 10", "<>0"); the error is set for any other text.
OrderViewQuery quantityCondition(const QString& text);

} // namespace ordermgr

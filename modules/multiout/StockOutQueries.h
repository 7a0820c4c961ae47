// What the stock-out dialog "配件出库" / "毛胚出库" reads: parts stock, orders and bills of materials.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Statement;
class Transaction;
} // namespace db

namespace multiout {

// One record of a part in ljckb: a part has a record per colour.
struct PartStock {
    QString code;
    QString name;
    QString unit;
    double stock = 0; // of the issued kind (mpshul for blanks)
    QString colour;
};

// A product line of an order.
struct OrderProductLine {
    QString product;
    double quantity = 0;
};

// A part of a product's bill of materials, with the stock of the issued kind over every record of
// that part and colour.
struct ProductPart {
    QString code;
    double perProduct = 0;
    QString name;
    QString unit;
    QString colour;
    double stock = 0;
};

// The dialog's reads on the lent transaction, every value a bound parameter. It writes nothing.
class StockOutQueries {
public:
    // blanks: the stock is that of blanks (mpshul), else of parts (shul).
    StockOutQueries(db::Transaction& transaction, bool blanks);
    ~StockOutQueries();

    // At most 25 part codes that start with the typed text (a "%" or "_" is a character).
    QStringList codesStartingWith(const QString& typed);
    // Every colour record of the part, by colour.
    QList<PartStock> partRecords(const QString& code);
    QList<OrderProductLine> orderLines(const QString& orderId);
    // The parts of one product; called once per ticked product, on one prepared statement.
    QList<ProductPart> productParts(const QString& product);

private:
    db::Transaction& transaction_;
    bool blanks_;
    std::unique_ptr<db::Statement> productParts_;
};

} // namespace multiout

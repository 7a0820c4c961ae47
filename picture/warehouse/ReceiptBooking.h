// 配件入库: receipts and returns booked into stock.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

#include "PartsStock.h"

namespace db {
class Attachment;
}

namespace picture {

// The types of a receipt belong to the parts stock's owner.
using stock::Blanks;
using stock::QualifiedParts;
using stock::ReceiptError;
using stock::ReceiptHeader;
using stock::ReceiptLine;
using stock::ReceiptResult;
using stock::receiveIntoStock;
using stock::stockColourKey;
using stock::StockKind;
using stock::StockValue;

// A row the receipt refuses, with the message for the user.
struct RowProblem {
    int gridRow = 0;
    QString message;
};

// Receipts and returns of parts: the checks before booking here, the booking by the parts stock's
// owner (stock::PartsStock) in one unit of work of its own: every row, the balances and the
// counter, or nothing.
class ReceiptBooking {
public:
    explicit ReceiptBooking(db::Attachment& mainDatabase);

    bool supplierExists(const QString& supplierCode);
    // The first row refused before booking: unit differing from the stock of the same code, code
    // or unit too long, price or quantity not a number.
    std::optional<RowProblem> validate(const QList<ReceiptLine>& lines);
    // Books the rows from the last up; rows without a code are left out. Throws ReceiptError
    // and books nothing when any row fails.
    ReceiptResult book(const ReceiptHeader& header, const QList<ReceiptLine>& lines);

    static QString rowFailedText(int gridRow);
    static inline const QString NoSupplierText = stock::PartsStock::NoSupplierText;

private:
    db::Attachment& database_;
};

} // namespace picture

#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace db {
class Attachment;
}

namespace picture {

// The kind of stock a receipt, return or issue moves: qualified parts (column shul) or blanks
// (column mpSHUL).
enum StockKind { QualifiedParts = 0, Blanks = 9 };

// One data row of the entry grid as typed.
struct ReceiptLine {
    int gridRow = 1; // row index in the grid, 1 for the first data row
    QString code;
    QString colour;
    QString unit;
    QString price;
    QString quantity;
};

// What a receipt (or a return) books besides its rows.
struct ReceiptHeader {
    QString supplierCode;
    int stockKind = QualifiedParts;
    // A return books the quantities negated and refuses to take out more than is in stock.
    bool isReturn = false;
    QString remark;        // receipt remark, rewritten on every stock record received into
    QString issueRemark;   // issue remark of a stock record made by the receipt
    QString warehouse;     // warehouse of a stock record made by the receipt
    QString applicantText; // "申领者" of a stock record made by the receipt
    QString userName;
    QDate date;
};

// A row the receipt refuses, with the message for the user.
struct RowProblem {
    int gridRow = 0;
    QString message;
};

struct ReceiptResult {
    QString number;
    double total = 0;       // sum of the booked rows' amounts (negative for a return)
    QList<int> bookedRows;  // grid rows booked, from the last up
    QList<int> ignoredRows; // grid rows without a code, left in the grid
};

// A receipt that booked nothing. gridRow names the row that failed, 0 when no row is to blame.
class ReceiptError : public std::runtime_error {
public:
    ReceiptError(int gridRow, const QString& message)
        : std::runtime_error(message.toStdString()), gridRow_(gridRow), message_(message) {}
    int gridRow() const { return gridRow_; }
    const QString& message() const { return message_; }

private:
    int gridRow_;
    QString message_;
};

// A stock record's qualified quantity, moving-average unit price and value after receiving
// quantity at price. A record left with no quantity keeps neither price nor value.
struct StockValue {
    double quantity = 0;
    double price = 0;
    double value = 0;
};
StockValue receiveIntoStock(double stockQuantity, double stockPrice, double quantity, double price);

// The one form of a stock record's colour: trimmed text, empty for none (never null).
QString stockColourKey(const QString& colour);

// Receipts and returns of parts against the stock records (ljckb), the receipt records (ckrkb)
// and the supplier's balances and receipt counter (gysbiao). A receipt is booked in one
// transaction of its own: every row, the balances and the counter, or nothing.
class ReceiptBooking {
public:
    explicit ReceiptBooking(db::Attachment& mainDatabase);

    // Tries of a receipt that meets rows another workstation holds, before it gives up.
    static constexpr int MaxAttempts = 8;

    bool supplierExists(const QString& supplierCode);
    // The first row refused before booking: unit differing from the stock of the same code, code
    // or unit too long, price or quantity not a number.
    std::optional<RowProblem> validate(const QList<ReceiptLine>& lines);
    // Books the rows from the last up; rows without a code are left out. Throws ReceiptError
    // and books nothing when any row fails.
    ReceiptResult book(const ReceiptHeader& header, const QList<ReceiptLine>& lines);

    static QString rowFailedText(int gridRow);
    static inline const QString BusyText =
        QStringLiteral("供应商或库存记录正被其他工作站修改，入库未完成，请稍后重试。");
    static inline const QString NoSupplierText =
        QStringLiteral("您所指定的供应商不存在，操作无法继续，请检查或先建立供应商信息");

private:
    db::Attachment& database_;
};

} // namespace picture

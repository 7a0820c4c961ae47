// The reads and writes of 成品仓 (the finished-goods store tab).
#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "Statement.h"
#include "ordermgr/core/ColourDictionary.h"
#include "ordermgr/core/LabelPrices.h"

namespace db {
class Attachment;
class Dataset;
class Transaction;
} // namespace db

namespace ordermgr {

// One row of the entry grid with a product, as typed.
struct StoreLine {
    int row = 0; // the grid row it came from
    QString product;
    QString quantity;
    QString unit;
    QString price;
};

// A product of the pick list: its code, label price and colour text.
struct StoreProduct {
    QString code;
    double price = 0;
    QString colours;
};

// The one writer of the finished-goods stores: the receipt and issue vouchers (tb_cpcrkb,
// tb_cpcckb) and the stock (tb_cpzkb). Each booking is a unit of work of its own on the main
// connection, whatever the shared transaction holds: the voucher number, the voucher lines and the
// stock changes commit together or not at all. A booking that meets rows another workstation holds
// runs again after a short wait; when that lasts it fails with a message naming the stock record. An issue
// lowers only stock that is there, so that neither two rows of one product nor two workstations at once take
// a stock below 0.
class FinishedStore {
public:
    // Bookings run on units of work of their own on database; lists and lookups read in
    // transaction. currentUser names the user a booking is made by.
    FinishedStore(db::Attachment& database, db::Transaction& transaction,
                  std::function<QString()> currentUser);
    ~FinishedStore();

    // The next receipt (true) or issue voucher number, drawn in the transaction: the server's
    // date digits and the day's serial. Nothing is committed.
    static QString nextSlipNo(bool receipt, db::Transaction& transaction);
    // The counter kinds of the two vouchers.
    static QString receiptSlipKind() { return QStringLiteral("cprk"); }
    static QString issueSlipKind() { return QStringLiteral("cpck"); }

    // The store names of CKSDTABLE, right-trimmed.
    QStringList warehouses();

    // The first line whose quantity is no whole number above 0 or whose price is no number; -1
    // when every line is usable.
    static int firstInvalid(const QList<StoreLine>& lines);

    // A typed text of a booking that a voucher or stock column cannot hold (fieldrules::check):
    // the order number (line -1) or a line's product or unit, with the sentence for the user.
    enum class TextField { Order, Product, Unit };
    struct TextRefusal {
        int line = -1; // index in lines
        TextField field = TextField::Order;
        QString message;
    };
    static std::optional<TextRefusal> refusedText(const QString& order, const QList<StoreLine>& lines);

    // The lines the store cannot give, by index in lines, with the missing quantity. The lines of
    // one product are added up before they are compared with its stock: the first line at which
    // the running total passes the stock carries the whole shortage of that product.
    QMap<int, int> shortages(const QString& store, const QList<StoreLine>& lines);

    enum class Outcome { Booked, Shortage, Failed };
    struct Booking {
        Outcome outcome = Outcome::Failed;
        QString receiptNo; // the receipt voucher booked
        QString issueNo;   // the issue voucher booked
        QString error;     // the database's message of a failure
        QString product;   // the product found short
    };
    // The lines must have passed firstInvalid. order is the order id the goods come from.
    Booking receive(const QString& store, const QString& order, const QList<StoreLine>& lines);
    Booking issue(const QString& store, const QString& order, const QList<StoreLine>& lines);
    // One issue voucher out of source and one receipt voucher into target, together.
    Booking transfer(const QString& source, const QString& target, const QString& order,
                     const QList<StoreLine>& lines);

    // The catalogue products whose code contains the text.
    QList<StoreProduct> products(const QString& containing);
    // The lines of an order as entry rows: code, quantity ("0.##"), unit, price ("0.00").
    QList<StoreLine> orderLines(const QString& order);

    // "查询在库": the stock rows whose last receipt lies in the days from .. to (inclusive), of one
    // product and one store when given, into the query.
    void openStock(db::Dataset& query, const QDate& from, const QDate& to, const QString& product,
                   const QString& store);
    // The same into the store's own stock listing, its money columns shown with two decimals.
    void openStock(const QDate& from, const QDate& to, const QString& product, const QString& store) {
        openStock(*stockListing_, from, to, product, store);
    }
    db::Dataset& stockListing() { return *stockListing_; }

    // StoreSlipReport: the lines of the voucher list (receipts or issues) of one voucher number,
    // or of the days from .. to of one store (empty: every store; storeText is what the list
    // shows as the store).
    QStringList slipReport(bool receipts, const QString& number, const QString& store,
                           const QString& storeText, const QDate& from, const QDate& to);

private:
    template <class Work> Booking book(Work&& work);
    int stockOf(const QString& product, const QString& store);

    db::Attachment& database_;
    db::Transaction& transaction_;
    std::function<QString()> currentUser_;
    LabelPrices prices_;
    ColourDictionary colours_;
    db::Statement stockQuery_;
    std::unique_ptr<db::Dataset> stockListing_;
};

} // namespace ordermgr

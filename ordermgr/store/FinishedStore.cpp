/*
 * Books finished-goods receipts, issues and transfers between stores, and reads stock, products,
 * order lines and voucher reports. Each booking runs inside one stock::Unit: it draws a voucher
 * number, writes one voucher line per StoreLine, and adds to or takes from the matching stock row
 * through a Side. A missing stock row becomes a new row on receipt and a shortage on issue.
 * firstInvalid(), refusedText() and shortages() are the checks a caller can make before booking.
 * The read methods work on transaction_ and commit it after reading.
 */
#include "ordermgr/store/FinishedStore.h"

#include <cmath>

#include "Dataset.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "ErrorText.h"
#include "FieldNumbers.h"
#include "FieldRules.h"
#include "SlipCounter.h"
#include "StockUnit.h"
#include "Transaction.h"
#include "ordermgr/core/ColumnTexts.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// The record a booking holds while it draws its voucher number.
const QString slipCounterText = QStringLiteral("成品出入库单号");

// Thrown inside a booking when a product's stock does not cover an issue.
struct Short {
    // The product whose issue found no row, or too little stock, in the store.
    QString product;
};

// The tables a booking writes typed texts into: both vouchers and the stock.
const QStringList BookedTables{QStringLiteral("tb_cpcrkb"), QStringLiteral("tb_cpcckb"),
                               QStringLiteral("tb_cpzkb")};
// Runs once during static initialization and records which text columns of the three booked tables
// fieldrules knows under 成品仓.
[[maybe_unused]] const bool bookingTextsNoted = [] {
    fieldrules::noteForm(
        {QStringLiteral("成品仓"), QStringLiteral("tb_cpcrkb"), {"fb_ddh", "fb_cph", "fb_dw"}});
    fieldrules::noteForm(
        {QStringLiteral("成品仓"), QStringLiteral("tb_cpcckb"), {"fb_ddh", "fb_cph", "fb_dw"}});
    fieldrules::noteForm({QStringLiteral("成品仓"), QStringLiteral("tb_cpzkb"), {"fb_cph", "fb_dw"}});
    return true;
}();

// Throws fieldrules::FieldRefused when a table of a booking has the column and it cannot hold text.
void checkBooked(const char* column, const QString& text, const QString& caption) {
    // The same text is checked against every booked table that has the column, so the tightest
    // rule wins. fb_ddh is not in the stock table's list.
    for (const QString& table : BookedTables)
        fieldrules::check(table, QString::fromLatin1(column), text, caption);
}

bool wholeNumberAboveZero(const QString& text, int* value) {
    bool ok = false;
    // toInt() fails on decimals, so 2.5 is refused; a surrounding blank is trimmed first. 0 and
    // negative numbers parse but fail the final test.
    const int number = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = number;
    return ok && number > 0;
}

// A price the stock row can hold (four decimals, eighteen digits): "nan", "inf" or 1e20 typed
// into the grid is refused with the other mistyped cells, before anything is booked.
bool isPrice(const QString& text) {
    const std::optional<double> price = fieldnumbers::parseNumber(text);
    // Example: 123456789012345 is 1.2e14, so it is refused; 99999999999999.5 is accepted.
    return price && std::abs(*price) < 1e14;
}

int quantityOf(const StoreLine& line) {
    return line.quantity.trimmed().toInt();
}

double priceOf(const StoreLine& line) {
    return line.price.trimmed().toDouble();
}

QDateTime dayStart(const QDate& day) {
    return day.startOfDay();
}

// The voucher lines and stock changes of one side of a booking, on the booking's transaction.
class Side {
public:
    // The three statements are prepared once per side and reused for every line. first_ is used
    // only when change_ touches no row on a receipt.
    Side(stock::Unit& unit, bool receipt, const QString& store, const QString& order, const QString& user)
        : unit_(unit), receipt_(receipt), store_(store), order_(order), user_(user),
          line_(unit.transaction,
                receipt ? QStringLiteral("insert into tb_cpcrkb(fb_rkdh,fb_ddh,fb_cph,fb_sl,fb_dw,fb_dj,"
                                         "fb_ckh,fb_llr) values(:no,:ddh,:cph,:sl,:dw,:dj,:ckh,:llr)")
                        : QStringLiteral("insert into tb_cpcckb(fb_ckdh,fb_ddh,fb_cph,fb_sl,fb_dw,fb_dj,"
                                         "fb_ckh,fb_llr) values(:no,:ddh,:cph,:sl,:dw,:dj,:ckh,:llr)")),
          change_(unit.transaction,
                  receipt ? QStringLiteral(
                                "update tb_cpzkb set fb_sl=fb_sl+:sl,fb_dj=:dj,fb_zhrksj=current_timestamp,"
                                "fb_rkczr=:llr where fb_cph=:cph and fb_ckh=:ckh")
                          // Only stock that is there is taken; a row that would go below 0 is
                          // left alone and counts as short.
                          : QStringLiteral(
                                "update tb_cpzkb set fb_sl=fb_sl-:sl,fb_dj=:dj,fb_zhcksj=current_timestamp,"
                                "fb_ckczr=:llr where fb_cph=:cph and fb_ckh=:ckh and fb_sl>=:sl")),
          first_(unit.transaction,
                 QStringLiteral("insert into tb_cpzkb(fb_cph,fb_sl,fb_dw,fb_dj,fb_ckh,fb_zhrksj,fb_rkczr) "
                                "values(:cph,:sl,:dw,:dj,:ckh,current_timestamp,:llr)")) {}

    void book(const QString& number, const StoreLine& line) {
        // Names the record being touched, store included, for the unit's message when that row is
        // busy.
        unit_.touching(QStringLiteral("成品库存 %1（仓库 %2）").arg(line.product, store_));
        line_.setParams({{"no", number},
                         {"ddh", order_},
                         {"cph", line.product},
                         {"sl", quantityOf(line)},
                         {"dw", line.unit},
                         {"dj", priceOf(line)},
                         {"ckh", store_},
                         {"llr", user_}});
        // The voucher line is written before the stock changes. On an issue it is therefore
        // already written when the Short is thrown, and the booking is reported as a shortage.
        line_.execute();
        change_.setParams({{"sl", quantityOf(line)},
                           {"dj", priceOf(line)},
                           {"llr", user_},
                           {"cph", line.product},
                           {"ckh", store_}});
        change_.execute();
        // One or more rows changed means the stock row existed and, on an issue, held at least the
        // quantity taken.
        if (change_.rowsAffected() > 0)
            return;
        // On an issue, zero rows means either that the store has no row for the product or that
        // the row holds less than the quantity. Both are reported as short.
        if (!receipt_)
            throw Short{line.product};
        // The first receipt of the product into the store makes its stock row.
        first_.setParams({{"cph", line.product},
                          {"sl", quantityOf(line)},
                          {"dw", line.unit},
                          {"dj", priceOf(line)},
                          {"ckh", store_},
                          {"llr", user_}});
        first_.execute();
    }

private:
    stock::Unit& unit_;
    bool receipt_;
    QString store_;
    QString order_;
    QString user_;
    db::Statement line_;
    db::Statement change_;
    db::Statement first_;
};

} // namespace

FinishedStore::FinishedStore(db::Attachment& database, db::Transaction& transaction,
                             std::function<QString()> currentUser)
    : database_(database), transaction_(transaction), currentUser_(std::move(currentUser)),
      prices_(transaction),
      stockQuery_(transaction,
                  QStringLiteral("select fb_sl from tb_cpzkb where fb_cph=:cph and fb_ckh=:ckh")),
      stockListing_(std::make_unique<db::Dataset>(transaction)) {
    // The handler runs after every open of the listing, and the format is set only for the price
    // and total columns that the opened query actually has.
    QObject::connect(stockListing_.get(), &db::Dataset::afterOpen, [listing = stockListing_.get()] {
        for (const char* field : {"fb_dj", "fb_zj"})
            if (listing->fieldIndex(field) >= 0)
                listing->setDisplayFormat(field, QStringLiteral("#0.00"));
    });
}

FinishedStore::~FinishedStore() = default;

QStringList FinishedStore::warehouses() {
    const QStringList names = orders::ColumnTexts(transaction_, QStringLiteral("select CKM from CKSDTABLE"));
    // The read is committed, so the transaction does not stay open between calls.
    transaction_.commit();
    return names;
}

QString FinishedStore::nextSlipNo(bool receipt, db::Transaction& transaction) {
    // The date comes from the database server, so all workstations number their vouchers by the
    // same day.
    db::Statement query(transaction, QStringLiteral("select CURRENT_DATE from rdb$database"));
    query.execute();
    const QDate today = query.next() ? query.value(0).toDate() : QDate();
    query.close();
    query.setSql(receipt
                     ? QStringLiteral("select count(distinct fb_rkdh) from tb_cpcrkb where fb_rksj >= :day "
                                      "and fb_rksj < :nextday")
                     : QStringLiteral("select count(distinct fb_ckdh) from tb_cpcckb where fb_cksj >= :day "
                                      "and fb_cksj < :nextday"));
    // The callback counts the distinct voucher numbers booked from the start of today up to the
    // start of tomorrow. The range is half-open, so midnight of the next day belongs to the next
    // day.
    const int serial =
        SlipCounter::next(transaction, receipt ? receiptSlipKind() : issueSlipKind(), today, [&] {
            query.setParam("day", today.startOfDay());
            query.setParam("nextday", today.addDays(1).startOfDay());
            query.execute();
            const int slips = query.next() ? query.value(0).toInt() : 0;
            query.close();
            return slips;
        });
    return SlipCounter::number(today, serial);
}

int FinishedStore::firstInvalid(const QList<StoreLine>& lines) {
    for (int index = 0; index < lines.size(); ++index)
        if (!wholeNumberAboveZero(lines.at(index).quantity, nullptr) || !isPrice(lines.at(index).price))
            return index;
    return -1;
}

std::optional<FinishedStore::TextRefusal> FinishedStore::refusedText(const QString& order,
                                                                     const QList<StoreLine>& lines) {
    TextRefusal refusal;
    try {
        // A refused order number leaves line and field at their starting values, because the loop
        // has not begun.
        checkBooked("fb_ddh", order, QStringLiteral("订单号"));
        for (refusal.line = 0; refusal.line < lines.size(); ++refusal.line) {
            const StoreLine& line = lines.at(refusal.line);
            const QString row = QStringLiteral("第%1行的").arg(line.row);
            // line and field are set before each check, so a refusal names the line and column
            // that failed.
            refusal.field = TextField::Product;
            checkBooked("fb_cph", line.product, row + QStringLiteral("产品编号"));
            refusal.field = TextField::Unit;
            checkBooked("fb_dw", line.unit, row + QStringLiteral("单位"));
        }
    } catch (const fieldrules::FieldRefused& refused) {
        refusal.message = refused.message();
        return refusal;
    }
    return std::nullopt;
}

int FinishedStore::stockOf(const QString& product, const QString& store) {
    // The query is closed first, which leaves it ready even if an earlier read ended early.
    stockQuery_.close();
    stockQuery_.setParams({{"cph", product}, {"ckh", store}});
    stockQuery_.execute();
    const int stock = stockQuery_.next() ? stockQuery_.value(0).toInt() : 0;
    stockQuery_.close();
    return stock;
}

QMap<int, int> FinishedStore::shortages(const QString& store, const QList<StoreLine>& lines) {
    QMap<QString, int> stock;
    QMap<QString, int> wanted;
    QMap<int, int> shortages;
    for (int index = 0; index < lines.size(); ++index) {
        const StoreLine& line = lines.at(index);
        const int quantity = quantityOf(line);
        // Lines without a product or with quantity 0 take no stock. A quantity that does not parse
        // counts as 0 here.
        if (line.product.isEmpty() || quantity == 0)
            continue;
        // Each product's stock is read once, however many lines it has.
        if (!stock.contains(line.product))
            stock.insert(line.product, stockOf(line.product, store));
        const int before = wanted.value(line.product);
        wanted[line.product] = before + quantity;
        const int have = stock.value(line.product);
        // Only the line that first takes the product past its stock is marked. Example: with 5 in
        // stock and lines of 3 and 4, the second line is marked (3 ≤ 5 and 7 > 5).
        if (before <= have && before + quantity > have)
            shortages.insert(index, 0);
    }
    // The marked line of a product carries all that the product's lines lack together.
    for (auto it = shortages.begin(); it != shortages.end(); ++it) {
        const QString& product = lines.at(it.key()).product;
        // Continuing the example, the marked line gets 7 − 5 = 2, the total shortage over all
        // lines of the product.
        it.value() = wanted.value(product) - stock.value(product);
    }
    return shortages;
}

template <class Work> FinishedStore::Booking FinishedStore::book(Work&& work) {
    try {
        // Two workstations making the same first stock row meet as a unique-key violation: once
        // the other one commits, this booking runs again on what it left.
        return stock::runUnit(
            database_,
            [&](stock::Unit& unit) {
                Booking booking;
                work(unit, booking);
                // The outcome is set only after all the work returns. Any exception leaves Booked
                // unset.
                booking.outcome = Outcome::Booked;
                return booking;
            },
            true);
    } catch (const Short& shortOf) {
        Booking refused;
        refused.outcome = Outcome::Shortage;
        refused.product = shortOf.product;
        return refused;
    } catch (const stock::RecordBusy& busy) {
        // A busy record and a database error both leave outcome at Booking's default and carry
        // only the message.
        Booking failed;
        failed.error = busy.message();
        return failed;
    } catch (const db::Error& error) {
        Booking failed;
        failed.error = errortext::databaseFailure(error);
        return failed;
    }
}

FinishedStore::Booking FinishedStore::receive(const QString& store, const QString& order,
                                              const QList<StoreLine>& lines) {
    const QString user = currentUser_();
    return book([&](stock::Unit& unit, Booking& booking) {
        // The voucher counter's record is named before the number is drawn, for the unit's message
        // when that record is busy.
        unit.touching(slipCounterText);
        booking.receiptNo = nextSlipNo(true, unit.transaction);
        Side receipt(unit, true, store, order, user);
        for (const StoreLine& line : lines)
            receipt.book(booking.receiptNo, line);
    });
}

FinishedStore::Booking FinishedStore::issue(const QString& store, const QString& order,
                                            const QList<StoreLine>& lines) {
    const QString user = currentUser_();
    return book([&](stock::Unit& unit, Booking& booking) {
        unit.touching(slipCounterText);
        booking.issueNo = nextSlipNo(false, unit.transaction);
        Side issue(unit, false, store, order, user);
        for (const StoreLine& line : lines)
            issue.book(booking.issueNo, line);
    });
}

FinishedStore::Booking FinishedStore::transfer(const QString& source, const QString& target,
                                               const QString& order, const QList<StoreLine>& lines) {
    const QString user = currentUser_();
    // The issue from source runs first. If a product is short there, the Short leaves the work
    // before any receipt to the target is written.
    return book([&](stock::Unit& unit, Booking& booking) {
        unit.touching(slipCounterText);
        booking.issueNo = nextSlipNo(false, unit.transaction);
        Side issue(unit, false, source, order, user);
        for (const StoreLine& line : lines)
            issue.book(booking.issueNo, line);
        // The second side draws its own receipt number from the same transaction, so a transfer
        // gets one issue voucher and one receipt voucher.
        unit.touching(slipCounterText);
        booking.receiptNo = nextSlipNo(true, unit.transaction);
        Side receipt(unit, true, target, order, user);
        for (const StoreLine& line : lines)
            receipt.book(booking.receiptNo, line);
    });
}

QList<StoreProduct> FinishedStore::products(const QString& containing) {
    // Rows are collected first and the statement is closed at the end of the block. The price and
    // colour lookups below then run on transaction_ while no listing is open.
    QList<std::pair<QString, std::pair<float, float>>> found;
    {
        db::Statement list(
            transaction_,
            QStringLiteral("select cpbh,qtft,zong,SMING from bombiao where cpbh CONTAINING :text"));
        list.setParam("text", containing);
        list.execute();
        while (list.next())
            found.append({orders::TrimRight(list.value(0).toString()),
                          {list.value(1).toFloat(), list.value(2).toFloat()}});
    }
    QList<StoreProduct> products;
    for (const auto& [code, costs] : found) {
        StoreProduct product;
        product.code = code;
        product.price = prices_.byCostFormula(code, costs.first, costs.second);
        // The colour table is loaded once, on the first product found, and reused while it is not
        // empty.
        if (colours_.isEmpty()) {
            db::Statement read(transaction_);
            colours_.load(read);
        }
        // The colour text comes from seven characters of the code starting at index 8. A shorter
        // code gives a shorter or empty part.
        product.colours = colours_.codeToText(code.mid(8, 7));
        products << product;
    }
    transaction_.commit();
    return products;
}

QList<StoreLine> FinishedStore::orderLines(const QString& order) {
    db::Statement list(
        transaction_,
        QStringLiteral("select cpid,cpmc,cpdw,cpdj from orderdtltable where id= :id order by intid"));
    list.setParam("id", order);
    list.execute();
    QList<StoreLine> lines;
    while (list.next()) {
        StoreLine line;
        line.product = orders::TrimRight(list.value(0).toString());
        // Quantities are formatted with up to two decimals and prices with exactly two, as text
        // ready for the StoreLine fields.
        line.quantity = displayformat::formatNumber(list.value(1).toDouble(), QStringLiteral("0.##"));
        line.unit = orders::TrimRight(list.value(2).toString());
        line.price = displayformat::formatNumber(list.value(3).toDouble(), QStringLiteral("0.00"));
        lines << line;
    }
    list.close();
    transaction_.commit();
    return lines;
}

void FinishedStore::openStock(db::Dataset& query, const QDate& from, const QDate& to, const QString& product,
                              const QString& store) {
    QString sql =
        QStringLiteral("select fb_cph,fb_sl,fb_dw,fb_dj,(fb_sl * fb_dj) as fb_zj,fb_ckh,fb_zhrksj,"
                       "fb_rkczr,fb_zhcksj,fb_ckczr from tb_cpzkb where fb_zhrksj>=:von and fb_zhrksj<:bis");
    if (!product.isEmpty())
        sql += QStringLiteral(" and fb_cph=:cph");
    if (!store.isEmpty())
        sql += QStringLiteral(" and fb_ckh=:ckh");
    query.close();
    query.setSql(sql);
    query.setParam("von", dayStart(from));
    // The end is exclusive and a day later. Example: from = to = one date lists that whole day.
    query.setParam("bis", dayStart(to.addDays(1)));
    // The optional filters and their parameters depend on the same emptiness tests, so the SQL and
    // the parameters always match.
    if (!product.isEmpty())
        query.setParam("cph", product);
    if (!store.isEmpty())
        query.setParam("ckh", store);
    query.open();
}

QStringList FinishedStore::slipReport(bool receipts, const QString& number, const QString& store,
                                      const QString& storeText, const QDate& from, const QDate& to) {
    QStringList lines;
    lines << (receipts ? QStringLiteral("入库单查询") : QStringLiteral("出库单查询"));
    // A voucher number overrides the store and dates, both in the header and in the query.
    if (!number.isEmpty()) {
        lines << QStringLiteral("查询单号：") + number;
    } else {
        lines << QStringLiteral("查询仓库号：") + storeText
              << QStringLiteral("查询起始日期：") + displayformat::formatDate(from)
              << QStringLiteral("查询结束日期：") + displayformat::formatDate(to);
    }
    lines << QString();

    const QString table = receipts ? QStringLiteral("tb_cpcrkb") : QStringLiteral("tb_cpcckb");
    const QString numberColumn = receipts ? QStringLiteral("fb_rkdh") : QStringLiteral("fb_ckdh");
    const QString timeColumn = receipts ? QStringLiteral("fb_rksj") : QStringLiteral("fb_cksj");
    QString sql = QStringLiteral("select * from ") + table;
    QVariantMap params;
    if (!number.isEmpty()) {
        sql += QStringLiteral(" where ") + numberColumn + QStringLiteral("=:no");
        params.insert("no", number);
    } else {
        sql += QStringLiteral(" where ") + timeColumn + QStringLiteral(">=:von and ") + timeColumn +
               QStringLiteral("<:bis");
        params.insert("von", dayStart(from));
        params.insert("bis", dayStart(to.addDays(1)));
        // An empty store lists every store within the dates.
        if (!store.isEmpty()) {
            sql += QStringLiteral(" and fb_ckh=:ckh");
            params.insert("ckh", store);
        }
    }
    sql += QStringLiteral(" order by ") + numberColumn;

    lines << QStringLiteral(
        "出入库单号\t\t订单号\t\t产品号\t\t出入库数量\t单位\t单价\t出入库时间\t仓库号\t录入人");
    db::Statement list(transaction_, sql);
    list.setParams(params);
    list.execute();
    const auto text = [&](const char* column) {
        return orders::TrimRight(list.value(QString::fromLatin1(column)).toString());
    };
    while (list.next()) {
        // Columns 0 and 6 are read by position: the voucher number and its booking time in the
        // table's column order.
        lines << QStringList{orders::TrimRight(list.value(0).toString()),
                             text("fb_ddh"),
                             text("fb_cph"),
                             QString::number(list.value("fb_sl").toInt()),
                             text("fb_dw"),
                             displayformat::formatNumber(list.value("fb_dj").toDouble(),
                                                         QStringLiteral("0.00")),
                             displayformat::formatDate(list.value(6).toDateTime().date()),
                             text("fb_ckh"),
                             text("fb_llr")}
                     .join('\t');
    }
    list.close();
    // Committed after the read so that the report leaves no transaction open.
    transaction_.commit();
    lines << QStringLiteral("查询时间：") + displayformat::formatDate(QDate::currentDate());
    return lines;
}

} // namespace ordermgr

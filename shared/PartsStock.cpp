/*
 * Books parts stock in the main database. It handles receipts into the stock table ljckb (each
 * with a ckrkb line), issues (each with a ckckb line), reservations in beiyong5 and beiyong6,
 * their conversion and clearing, and the deletion of records. Each changing method runs through
 * runUnit, whose statements share one transaction, and names the record or supplier row it is
 * about to touch with unit.touching. Records are found by part code plus trimmed colour, leaving
 * out those marked 出库, and are locked before new values are computed from them. Where the user was
 * shown a list, the stored values are checked against it first, and any difference stops the
 * write.
 */
#include "PartsStock.h"

#include <QMap>
#include <QSet>
#include <QVariant>
#include <cmath>

#include "Attachment.h"
#include "DbError.h"
#include "ErrorText.h"
#include "FieldNumbers.h"
#include "Gbk.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "StockUnit.h"
#include "Transaction.h"

namespace stock {

namespace {

// The fixed text written into columns a receipt has no value for: gys in ljckb, and gysm, sfsh and
// shz in ckrkb.
const QString Omitted = QStringLiteral("省略");
// Quantities this close to zero count as none (the stock holds floats typed by hand).
constexpr double ZeroQuantity = 0.0005;

// A quantity for a message: at most six significant digits, so that 3.006 - 3 reads 0.006.
QString quantityText(double value) {
    return QString::number(value, 'g', 6);
}

QString itemText(const IssueItem& item) {
    // Joins code and colour with ';' for issue messages, for example P1;红, or gives the code alone
    // when there is no colour. Unlike stockRecordText, it trims neither part.
    return item.colour.isEmpty() ? item.code : item.code + ';' + item.colour;
}

QString recordText(const QString& code, const QString& colour) {
    // The same text is passed to unit.touching, so a record is named the same way wherever it is
    // locked.
    return QStringLiteral("库存记录 ") + stockRecordText(code, colour);
}

// A stock record's values as read, by the upper-case column of listedColumns().
QVariantMap storedValues(const db::Statement& statement) {
    // The keys are the upper-case names from listedColumns(), so the map compares directly with a
    // listed record whose keys have been upper-cased.
    QVariantMap values;
    for (const QString& column : listedColumns())
        values.insert(column, statement.value(column));
    return values;
}

bool isMarkedDeleted(const QVariantMap& stored) {
    // A record counts as deleted when its ztai, trimmed, reads 出库. This is the same mark
    // inStockCondition filters on and markDeleted sets.
    return stored.value(QStringLiteral("ZTAI")).toString().trimmed() == QStringLiteral("出库");
}

// "库存记录 P1（红）（库存 10，毛胚 4，预扣毛胚 1，预扣成品 3）": the record with what it holds.
QString storedName(const QVariantMap& stored) {
    const QString name = recordText(stored.value(QStringLiteral("PJBH")).toString(),
                                    stored.value(QStringLiteral("BLGDD")).toString());
    if (isMarkedDeleted(stored))
        return name + QStringLiteral("（已删除出库）");
    // Each quantity goes through quantityText, so a SHUL of 10.0 shows as 10.
    const auto number = [&](const char* column) { return quantityText(stored.value(column).toDouble()); };
    return name + QStringLiteral("（库存 %1，毛胚 %2，预扣毛胚 %3，预扣成品 %4）")
                      .arg(number("SHUL"), number("MPSHUL"), number("BEIYONG5"), number("BEIYONG6"));
}

QString listedName(const ListedRecord& record) {
    // The listed keys are upper-cased first, so the lookups below find PJBH and BLGDD whatever
    // case the list used.
    QVariantMap values;
    for (auto it = record.values.cbegin(); it != record.values.cend(); ++it)
        values.insert(it.key().toUpper(), it.value());
    const QString code = values.value(QStringLiteral("PJBH")).toString();
    // A record with a blank code is named by its id instead, for example 库存记录 42.
    return code.trimmed().isEmpty() ? QStringLiteral("库存记录 %1").arg(record.id)
                                    : recordText(code, values.value(QStringLiteral("BLGDD")).toString());
}

// Throws db::RecordConflict unless the stored record (none: deleted) holds what the list showed.
void requireAsListed(const ListedRecord& record, const std::optional<QVariantMap>& stored) {
    // No stored row means the record was deleted after the list showed it.
    if (!stored)
        throw db::RecordConflict(db::RecordConflict::Kind::Deleted, listedName(record));
    QVariantMap listed;
    for (auto it = record.values.cbegin(); it != record.values.cend(); ++it)
        listed.insert(it.key().toUpper(), it.value());
    // Only the columns of listedColumns() are compared: the shown values are copied into a
    // LoadedRecord, and changedColumns compares them against the stored ones. A column the list
    // lacks is compared as an empty QVariant.
    db::LoadedRecord shown;
    for (const QString& column : listedColumns())
        shown.setValue(column, listed.value(column));
    if (!shown.changedColumns(*stored).isEmpty())
        throw db::RecordConflict(db::RecordConflict::Kind::Changed, storedName(*stored));
}

// The catalogue values from ljxinxib that a new stock record and a receipt line copy. A code with
// no catalogue row leaves every field at its default, for example an empty name and validityDays
// 0.
struct PartRow {
    QString name;
    int validityDays = 0;
    int conversionRate = 0;
    QString partClass;
    QString subclass;
};

PartRow readPart(db::Transaction& transaction, const QString& code) {
    db::Statement part(transaction,
                       "select ljbh,ljmc,kcdw,bzjj,yxts,hsl,leib,zlei,yans from ljxinxib where ljbh=:kh1");
    part.setParam("kh1", code);
    part.execute();
    PartRow row;
    if (part.next()) {
        row.name = part.value("ljmc").toString().trimmed();
        row.validityDays = part.value("yxts").toInt();
        // hsl is read as a double and truncated, so 2.9 becomes 2.
        row.conversionRate = int(part.value("hsl").toDouble());
        row.partClass = part.value("leib").toString().trimmed();
        row.subclass = part.value("zlei").toString().trimmed();
    }
    return row;
}

} // namespace

// One set of counters for the whole process, made on first use.
ConflictCounters& conflictCounters() {
    static ConflictCounters counters;
    return counters;
}

RecordBusy::RecordBusy(const QString& record)
    : std::runtime_error(text(record).toStdString()), record_(record), message_(text(record)) {}

QString RecordBusy::text(const QString& record) {
    return errortext::recordBusy(record);
}

// Computes a weighted average. The value is the sum of both quantity × price products, and the
// price is that value divided by the new quantity. For example, 10 in stock at 2.0 plus 5 received
// at 3.5 gives quantity 15, value 37.5 and price 2.5. When the new quantity is within ZeroQuantity
// of zero, it is set to 0 and no division happens; value and price keep StockValue's starting
// values.
StockValue receiveIntoStock(double stockQuantity, double stockPrice, double quantity, double price) {
    StockValue result;
    result.quantity = quantity + stockQuantity;
    if (std::abs(result.quantity) < ZeroQuantity) {
        result.quantity = 0;
        return result;
    }
    result.value = quantity * price + stockQuantity * stockPrice;
    result.price = result.value / result.quantity;
    return result;
}

QString stockColourKey(const QString& colour) {
    // Colours are matched after trimming. BLGDD is compared through coalesce(BLGDD,''), so the
    // empty key also matches a null colour.
    return colour.trimmed();
}

QString stockRecordText(const QString& code, const QString& colour) {
    const QString key = stockColourKey(colour);
    // For example, "P1" and " 红 " give P1（红）, and an empty colour gives just P1.
    return key.isEmpty() ? code.trimmed()
                         : code.trimmed() + QStringLiteral("（") + key + QStringLiteral("）");
}

QString inStockCondition(const QString& table) {
    // The stock view (ljckbview) leaves these records out by the same mark.
    return table + QStringLiteral(".ztai is distinct from '出库'");
}

QString inStockCondition() {
    return inStockCondition(QStringLiteral("ljckb"));
}

// The columns a listed stock record carries, in upper case. storedValues, requireAsListed and the
// selects in deleteRecords, deletePart and recordsOf all follow this list, so a column added here
// is read and compared in each of them.
const QStringList& listedColumns() {
    static const QStringList columns{QStringLiteral("PJBH"),     QStringLiteral("BLGDD"),
                                     QStringLiteral("SHUL"),     QStringLiteral("MPSHUL"),
                                     QStringLiteral("DANJ"),     QStringLiteral("ZONG"),
                                     QStringLiteral("BEIYONG5"), QStringLiteral("BEIYONG6"),
                                     QStringLiteral("ZTAI"),     QStringLiteral("CKBZ")};
    return columns;
}

PartsStock::PartsStock(db::Attachment& mainDatabase) : database_(mainDatabase) {}

QString PartsStock::rowFailedText(int gridRow) {
    return QStringLiteral(
               "第%1行：当前记录入库失败！可能是数据当中包含了非法的字符，或字符的数量太多。请检查后重试。")
        .arg(gridRow);
}

QString PartsStock::shortageText(double missing) {
    return QStringLiteral("库存数量不足，欠：") + quantityText(missing) +
           QStringLiteral(" 系统将终止出货操作！");
}

QString PartsStock::changedSinceShownText(const QString& record) {
    return record + QStringLiteral("：已被其他工作站修改，请重新读取后再操作。");
}

// Books every receipt line in one unit. It draws the receipt number, updates or creates each
// line's stock record, adds a ckrkb line for each, and finally adds the total to the supplier's
// balances. Any failure comes back as a ReceiptError carrying the grid row being booked, or 0
// outside the lines.
ReceiptResult PartsStock::receive(const ReceiptHeader& header, const QList<ReceiptLine>& lines) {
    // blanks decides which quantity each line goes into: mpSHUL for blanks, shul for parts.
    const bool blanks = header.stockKind == Blanks;
    int currentRow = 0;
    try {
        return runUnit(database_, [&](Unit& unit) {
            db::Transaction& transaction = unit.transaction;
            // Reset at the start of the work, so a failure before the first line reports row 0.
            currentRow = 0;
            ReceiptResult result;
            // Taking the number first holds the supplier's row: a second workstation booking for
            // the same supplier waits for this receipt and never draws the same number.
            unit.touching(QStringLiteral("供应商 ") + header.supplierCode);
            db::Statement counter(transaction,
                                  "update gysbiao set xyed= coalesce(xyed,0) + 1 where gysbn= :kh1 "
                                  "returning xyed");
            counter.setParam("kh1", header.supplierCode);
            counter.execute();
            // An unknown supplier code updates no row and returns no value, so the receipt stops
            // before any stock is touched.
            const QVariant drawn = counter.next() ? counter.value(0) : QVariant();
            if (!drawn.isValid())
                throw ReceiptError(0, NoSupplierText);
            // For example, supplier G01 whose counter becomes 17 gives the receipt number G0117.
            result.number = header.supplierCode + QString::number(drawn.toLongLong());

            // The record is read under a lock: the new quantities are worked out from what it holds,
            // so a second workstation's receipt or issue in between must not be written over.
            // A record marked deleted takes nothing: the part gets a record of its own again.
            db::Statement findStock(transaction, "select id,shul,danj,mpSHUL from ljckb where pjbh= :kh1 and "
                                                 "coalesce(BLGDD,'')=:kh2 and " +
                                                     inStockCondition() +
                                                     " order by id rows 1 for update with lock");
            db::Statement updateStock(transaction,
                                      "update ljckb set shul= :kh1,danj= :kh2,zong= :kh3,rksj=:kh4,rkbz=:kh5,"
                                      "mpSHUL=:kh6,BLGDD=:kh8 where id= :kh7");
            db::Statement insertStock(
                transaction,
                "INSERT INTO "
                "ljckb(pjbh,pjpm,kcdw,shul,danj,zong,rksj,gys,gysbh,yxq,ztai,cksj,mdd,ckh,rkbz,ckbz,"
                "fkzt,kczsy,dalei,zilei,mpSHUL,BLGDD) "
                "VALUES(:ch1,:ch2,:ch3,:ch4,:ch5,:ch6,:ch7,:ch8,:ch9,:ch10,"
                ":ch11,:ch12,:ch13,:ch14,:ch15,:ch16,:ch17,:ch18,:ch19,:ch20,:ch21,:ch22)");
            db::Statement insertRecord(
                transaction, "insert into ckrkb(rkdh,rkcpbh,rkcpm,rkrq,rksl,rkdw,rkdj,rkxj,rkz,gysbh,gysm,"
                             "sfsh,shz,kczl,fkzt,rkbz,leib,zlei) VALUES(:ch1,:ch2,:ch3,:ch4,:ch5,:ch6,"
                             ":ch7,:ch8,:ch9,:ch10,:ch11,:ch12,:ch13,:ch14,:ch15,:ch16,:ch17,:ch18)");
            // The remark is cut by gbk::limit to 48 once and reused for every line.
            const QString remark = gbk::limit(header.remark, 48);

            // Lines are booked from last to first, so bookedRows and ignoredRows hold the grid
            // rows in reverse order.
            for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
                currentRow = line->gridRow;
                // A line without a code is skipped and reported, not treated as an error.
                if (line->code.trimmed().isEmpty()) {
                    result.ignoredRows.append(line->gridRow);
                    continue;
                }
                // A price or quantity that does not parse counts as 0, so that line books nothing.
                const double price = fieldnumbers::parseNumber(line->price).value_or(0);
                double quantity = fieldnumbers::parseNumber(line->quantity).value_or(0);
                // A return always takes stock out: a typed 5 or -5 both book -5.
                if (header.isReturn)
                    quantity = -std::abs(quantity);
                // Only one of parts and blankQuantity is nonzero, chosen by the stock kind.
                const double parts = blanks ? 0 : quantity;
                const double blankQuantity = blanks ? quantity : 0;
                const QString colour = stockColourKey(line->colour);
                unit.touching(recordText(line->code, colour));

                findStock.setParam("kh1", line->code);
                findStock.setParam("kh2", colour);
                findStock.execute();
                const bool exists = findStock.next();
                const int id = exists ? findStock.value(0).toInt() : 0;
                const double stockParts = exists ? findStock.value(1).toDouble() : 0;
                const double stockPrice = exists ? findStock.value(2).toDouble() : 0;
                const double stockBlanks = exists ? findStock.value(3).toDouble() : 0;
                // The statement is closed so the next line can run it with new parameters. The row
                // lock belongs to the transaction and is kept.
                findStock.close();
                const PartRow part = readPart(transaction, line->code);

                // The record's stock in the booked kind after this line. For example, 3 blanks in
                // stock and a return of 5 gives -2, which the check below refuses. This value is
                // also written to ckrkb as kczl.
                const double remaining = blanks ? stockBlanks + blankQuantity : stockParts + parts;
                if (header.isReturn && remaining < -ZeroQuantity)
                    throw ReceiptError(line->gridRow,
                                       QStringLiteral("第%1行：退货数量超过%2库存，退货未进行。")
                                           .arg(line->gridRow)
                                           .arg(blanks ? QStringLiteral("毛胚") : QStringLiteral("配件")));
                if (exists) {
                    // Only the parts quantity enters the weighted price. For a blanks receipt
                    // parts is 0, so shul stays the same, danj is recomputed from shul alone, and
                    // only mpSHUL grows.
                    const StockValue stock = receiveIntoStock(stockParts, stockPrice, parts, price);
                    updateStock.setParam("kh1", stock.quantity);
                    updateStock.setParam("kh2", stock.price);
                    updateStock.setParam("kh3", stock.value);
                    updateStock.setParam("kh4", header.date);
                    updateStock.setParam("kh5", remark);
                    updateStock.setParam("kh6", stockBlanks + blankQuantity);
                    updateStock.setParam("kh7", id);
                    // BLGDD is rewritten with the trimmed colour, so a record matched with a null
                    // colour ends up storing ''.
                    updateStock.setParam("kh8", colour);
                    updateStock.execute();
                } else {
                    // A new record takes its name, class, subclass, validity days and rate from
                    // readPart, with status 在库 and the receipt date as both dates. A return of a
                    // nonzero quantity never gets here, because without a record remaining equals
                    // that negative quantity and was refused above.
                    const QVariantList values{line->code,
                                              part.name,
                                              line->unit,
                                              parts,
                                              price,
                                              parts * price,
                                              header.date,
                                              Omitted,
                                              header.supplierCode,
                                              part.validityDays,
                                              QStringLiteral("在库"),
                                              header.date,
                                              header.applicantText,
                                              header.warehouse,
                                              remark,
                                              gbk::limit(header.issueRemark, 48),
                                              QStringLiteral("未知"),
                                              part.conversionRate,
                                              part.partClass,
                                              part.subclass,
                                              blankQuantity,
                                              colour};
                    // Parameters ch1 to ch22 are bound in list order, so values must follow the
                    // insert's column list exactly.
                    for (int i = 0; i < values.size(); ++i)
                        insertStock.setParam(QStringLiteral("ch%1").arg(i + 1), values[i]);
                    insertStock.execute();
                }

                // received keeps its sign, so a return lowers result.total and, through it, the
                // supplier's balances.
                const double received = parts + blankQuantity;
                const QVariantList record{result.number,
                                          line->code,
                                          part.name,
                                          header.date,
                                          received,
                                          line->unit,
                                          price,
                                          received * price,
                                          header.userName,
                                          header.supplierCode,
                                          Omitted,
                                          Omitted,
                                          Omitted,
                                          remaining,
                                          blanks ? QStringLiteral("毛胚") : QStringLiteral("配件"),
                                          remark,
                                          part.partClass,
                                          part.subclass};
                for (int i = 0; i < record.size(); ++i)
                    insertRecord.setParam(QStringLiteral("ch%1").arg(i + 1), record[i]);
                insertRecord.execute();
                result.total += received * price;
                result.bookedRows.append(line->gridRow);
            }
            // Set back to 0, so a failure in the balance update reports no row.
            currentRow = 0;

            unit.touching(QStringLiteral("供应商 ") + header.supplierCode);
            // wfk and ljjy both grow by the receipt total. The update at the start of the unit
            // already wrote to this supplier row, so the row is held by this transaction.
            db::Statement balances(
                transaction, "update gysbiao set wfk= coalesce(wfk,0) + :kh1,ljjy= coalesce(ljjy,0) + :kh1 "
                             "where gysbn= :kh2");
            balances.setParam("kh1", result.total);
            balances.setParam("kh2", header.supplierCode);
            balances.execute();
            return result;
        });
    } catch (const RecordBusy& busy) {
        throw ReceiptError(0, busy.message());
    } catch (const db::Error& error) {
        // What the receipt wrote is rolled back (or gone with its connection).
        qWarning("parts receipt: %s", qUtf8Printable(error.message()));
        // When a row is known, the user gets that row's text, such as 第3行：…. Otherwise the
        // database message follows 入库失败！.
        throw ReceiptError(currentRow, currentRow ? rowFailedText(currentRow)
                                                  : QStringLiteral("入库失败！") + error.message());
    }
}

// Sets shul and mpshul to the given quantities and zong to quantity × unitPrice. Each reservation
// moves by the same change as its quantity: beiyong5 loses the old mpshul and gains the new one.
// For example, issuing 4 of 10 blanks with 6 reserved leaves 2 reserved, and with 3 reserved it
// would give -1.
void PartsStock::updateStockRecord(db::Transaction& transaction, int stockRecordId, double unitPrice,
                                   double quantity, double blankQuantity) {
    db::Statement update(
        transaction, "update ljckb set beiyong5=beiyong5-mpshul+:kh5,beiyong6=beiyong6-shul+:kh6,shul= :sh,"
                     "zong= :zo,mpshul=:mpshul where id=:idh");
    update.setParams({{"kh5", blankQuantity},
                      {"kh6", quantity},
                      {"sh", quantity},
                      {"zo", quantity * unitPrice},
                      {"mpshul", blankQuantity},
                      {"idh", stockRecordId}});
    update.execute();
    // These two updates run after the main one and raise a reservation that went negative, such as
    // the -1 above, back to 0.
    db::Statement floor(transaction, "update ljckb set beiyong5=0 where id=:idh and beiyong5<0");
    floor.setParam("idh", stockRecordId);
    floor.execute();
    db::Statement floor6(transaction, "update ljckb set beiyong6=0 where id=:idh and beiyong6<0");
    floor6.setParam("idh", stockRecordId);
    floor6.execute();
}

// Issues q of one item under the record's lock. When q exceeds the chosen quantity by more than
// Tolerance, it returns a Shortage outcome and writes nothing. Otherwise it writes a ckckb line
// and then either deletes the record or rewrites its quantities. A missing record reads as all
// zeros, so any q above Tolerance is a shortage.
ItemOutcome PartsStock::issue(const IssueHeader& header, const IssueItem& item, double q) {
    const bool blanks = header.stockKind == Blanks;
    return runUnit(database_, [&](Unit& unit) {
        db::Transaction& transaction = unit.transaction;
        unit.touching(recordText(item.code, item.colour));
        // The record is held until the item is booked: a second workstation issuing from it waits
        // for this one.
        // The mark is read here, under the lock: a record deleted after the dialog listed it is
        // no stock to issue from.
        db::Statement stock(transaction, "select id,shul,danj,mpshul,pjbh,pjpm,kcdw,dalei,zilei from ljckb "
                                         "where pjbh= :kh1 and coalesce(BLGDD,'')= :kh2 and " +
                                             inStockCondition() + " order by id rows 1 for update with lock");
        stock.setParam("kh1", item.code);
        stock.setParam("kh2", stockColourKey(item.colour));
        stock.execute();
        const bool exists = stock.next();
        const int id = exists ? stock.value(0).toInt() : 0;
        const double shul = exists ? stock.value(1).toDouble() : 0;
        const double price = exists ? stock.value(2).toDouble() : 0;
        const double mpshul = exists ? stock.value(3).toDouble() : 0;
        const QVariantList record = exists ? QVariantList{stock.value(4), stock.value(5), stock.value(6),
                                                          stock.value(7), stock.value(8)}
                                           : QVariantList{};
        stock.close();
        // available is the kind being issued and other the kind left alone; for a blanks issue,
        // mpshul is taken from and shul is kept.
        const double available = blanks ? mpshul : shul;
        const double other = blanks ? shul : mpshul;
        // A shortage within Tolerance is let through and issues down to 0. With available 5 and q
        // 5.0001, the issue passes whenever Tolerance exceeds 0.0001, and remaining becomes 0.
        if (q > available && q - available > Tolerance) {
            ItemOutcome refused;
            refused.kind = ItemOutcome::Kind::Shortage;
            refused.shortage = q - available;
            refused.message = QStringLiteral("配件") + itemText(item) + QStringLiteral("：") +
                              shortageText(refused.shortage);
            return refused;
        }
        const double remaining = q >= available ? 0 : available - q;

        db::Statement insert(
            transaction,
            "insert into ckckb(ckdh,ckcpbh,ckcpm,ckrq,cksl,ckdw,ckdj,ckxj,ckz,sfsh,shz,sysl,slbm,lldh,"
            "yclldh,ckbz,leib,zlei) values (:hh1,:hh2,:hh3,:hh4,:hh5,:hh6,:hh7,:hh8,:hh9,:hh10,"
            ":hh11,:hh12,:hh13,:hh14,:hh15,:hh16,:hh17,:hh18)");
        // A header without a number draws one through drawNumber inside this item's transaction. A
        // number that is given is used as it stands.
        const QString number =
            header.number.isEmpty() && header.drawNumber ? header.drawNumber(transaction) : header.number;
        // When no record was read, record.value gives empty QVariants, so code and name go in
        // empty.
        const QVariantList values{number,
                                  record.value(0).toString().trimmed(),
                                  record.value(1),
                                  header.date,
                                  q,
                                  record.value(2),
                                  price,
                                  q * price,
                                  header.userName,
                                  QStringLiteral("ss"),
                                  QStringLiteral("ss"),
                                  remaining,
                                  header.applicant,
                                  QStringLiteral("kkk"),
                                  blanks ? QStringLiteral("m") : QStringLiteral("p"),
                                  header.remark,
                                  record.value(3),
                                  record.value(4)};
        for (int i = 0; i < values.size(); ++i)
            insert.setParam(QStringLiteral("hh%1").arg(i + 1), values[i]);
        insert.execute();

        // The record is deleted only when this issue empties the issued kind and the other kind is
        // below EmptyQuantity. Otherwise both quantities are rewritten, passed in the order
        // updateStockRecord takes them: parts first, then blanks.
        if (q >= available && other < EmptyQuantity) {
            db::Statement remove(transaction, "delete from ljckb where id= :kh1");
            remove.setParam("kh1", id);
            remove.execute();
        } else {
            updateStockRecord(transaction, id, price, blanks ? other : remaining, blanks ? remaining : other);
        }
        return ItemOutcome{};
    });
}

// Runs the whole list of changes as one unit. The overload that takes a Unit lets a caller fold
// them into its own work.
QList<Withholding> PartsStock::withhold(const QList<Withholding>& changes) {
    return runUnit(database_, [&](Unit& unit) { return withhold(unit, changes); });
}

// Adds each change's blanks to BEIYONG5 and finished to BEIYONG6, with maxvalue keeping both at 0
// or more, on every in-stock record of that code and trimmed colour. A change of 0 and 0 is
// skipped. A change that raises something but matches no record is returned as missing. A change
// of 0 or less in both that matches nothing is dropped without a word.
QList<Withholding> PartsStock::withhold(Unit& unit, const QList<Withholding>& changes) {
    db::Statement update(unit.transaction,
                         "update LJCKB set BEIYONG5 = maxvalue(coalesce(BEIYONG5, 0) + :blank, 0), "
                         "BEIYONG6 = maxvalue(coalesce(BEIYONG6, 0) + :finished, 0) "
                         "where PJBH = :code and coalesce(BLGDD, '') = :colour and " +
                             inStockCondition());
    QList<Withholding> missing;
    for (const Withholding& change : changes) {
        if (change.blanks == 0 && change.finished == 0)
            continue;
        unit.touching(recordText(change.code, change.colour));
        // Closed before it is bound again, since one statement serves every change.
        update.close();
        update.setParams({{"blank", change.blanks},
                          {"finished", change.finished},
                          {"code", change.code},
                          {"colour", stockColourKey(change.colour)}});
        update.execute();
        if (update.rowsAffected() == 0 && (change.blanks > 0 || change.finished > 0))
            missing.append(change);
    }
    return missing;
}

// Lists each missing change with only its positive amounts and names an empty colour 无颜色. For
// example, P1 in 红 needing 3 blanks reads 配件 P1（红）没有该颜色的库存记录（需预扣毛胚 3）.
QString PartsStock::notWithheldText(const QList<Withholding>& missing) {
    QStringList parts;
    for (const Withholding& change : missing) {
        QStringList amounts;
        if (change.blanks > 0)
            amounts << QStringLiteral("毛胚 ") + quantityText(change.blanks);
        if (change.finished > 0)
            amounts << QStringLiteral("成品 ") + quantityText(change.finished);
        parts << QStringLiteral("配件 %1没有该颜色的库存记录（需预扣%2）")
                     .arg(stockRecordText(change.code,
                                          change.colour.isEmpty() ? QStringLiteral("无颜色") : change.colour),
                          amounts.join(QStringLiteral("、")));
    }
    return QStringLiteral("没有预扣：") + parts.join(QStringLiteral("；")) + QStringLiteral("。");
}

// Sets one reservation column to 0 on every in-stock record of the code and colour: beiyong6 when
// finished is set, otherwise beiyong5. It does so only if each record still holds the amount the
// user saw, within EmptyQuantity. Otherwise db::RecordConflict names the record and its current
// reservation.
void PartsStock::clearWithheld(const QString& code, const QString& colour, bool finished,
                               double shownWithheld) {
    runUnit(database_, [&](Unit& unit) {
        const QString name = recordText(code, colour);
        unit.touching(name);
        // Held until the commit: a reservation made elsewhere meanwhile waits, then finds 0.
        db::Statement read(unit.transaction,
                           QStringLiteral("select id, %1 from ljckb where pjbh = :code and "
                                          "coalesce(BLGDD, '') = :colour and ")
                                   .arg(finished ? QStringLiteral("beiyong6") : QStringLiteral("beiyong5")) +
                               inStockCondition() + QStringLiteral(" for update with lock"));
        read.setParams({{"code", code}, {"colour", stockColourKey(colour)}});
        read.execute();
        QList<QPair<qint64, double>> records;
        while (read.next())
            records.append({read.value(0).toLongLong(), read.value(1).toDouble()});
        read.close();
        // Finding no record is a conflict only if the user saw a reservation. Having seen about 0
        // and finding nothing just means there is nothing to clear.
        if (records.isEmpty()) {
            if (shownWithheld > EmptyQuantity)
                throw db::RecordConflict(db::RecordConflict::Kind::Deleted, name);
            return;
        }
        // One record that differs stops the whole clear before any update runs.
        for (const auto& [id, withheld] : records)
            if (std::abs(withheld - shownWithheld) >= EmptyQuantity)
                throw db::RecordConflict(
                    db::RecordConflict::Kind::Changed,
                    name + QStringLiteral("（现预扣%1 %2）")
                               .arg(finished ? QStringLiteral("成品") : QStringLiteral("毛胚"),
                                    quantityText(withheld)));
        db::Statement update(unit.transaction,
                             finished ? QStringLiteral("update ljckb set beiyong6 = 0 where id = :id")
                                      : QStringLiteral("update ljckb set beiyong5 = 0 where id = :id"));
        for (const auto& record : records) {
            update.setParam(QStringLiteral("id"), record.first);
            update.execute();
        }
    });
}

// Takes each deduction out of both the finished reservation and the stock, in two passes. The
// first pass checks every typed amount against what the list showed and returns the first bad
// one's message before anything is written. The second applies all of them in one unit. Returns
// nullopt on success, otherwise the message to show.
std::optional<QString> PartsStock::convertWithheld(const QList<Deduction>& deductions) {
    QList<QPair<Deduction, double>> taken;
    for (const Deduction& deduction : deductions) {
        const QString typed = deduction.text.trimmed();
        // A blank entry or a literal "0" means no deduction for that row. "0.0" is not caught
        // here; it passes the checks and is applied as 0.
        if (typed.isEmpty() || typed == QLatin1String("0"))
            continue;
        const std::optional<double> d = fieldnumbers::parseNumber(typed);
        const QString name =
            deduction.row.code +
            (deduction.row.colour.trimmed().isEmpty() ? QString() : ' ' + deduction.row.colour);
        if (!d || *d < 0)
            return name + QStringLiteral("：抵扣数“") + typed + QStringLiteral("”不是有效的数字。");
        // Both limits allow a slack of EmptyQuantity above the shown value.
        if (*d > deduction.row.withheld + EmptyQuantity)
            return name + QStringLiteral("：抵扣数大于预扣值") + quantityText(deduction.row.withheld) + "。";
        if (*d > deduction.row.stock + EmptyQuantity)
            return name + QStringLiteral("：抵扣数大于库存数") + quantityText(deduction.row.stock) + "。";
        taken.append({deduction, *d});
    }
    // The deductions were checked against the quantities the list showed: a record another
    // workstation changed since then is refused as a whole, not converted on values nobody saw.
    struct Changed {
        QString record;
    };
    try {
        runUnit(database_, [&](Unit& unit) {
            db::Statement read(unit.transaction, "select shul, beiyong6 from LJCKB where id=:id and " +
                                                     inStockCondition(QStringLiteral("LJCKB")) +
                                                     " for update with lock");
            // In standard SQL, the right-hand sides see the row's old values. So zong becomes the
            // new shul times danj: shul 10, d 3 and danj 2 give zong 14.
            db::Statement update(unit.transaction, "update LJCKB set beiyong6=beiyong6-:d,shul=shul-:d,"
                                                   "zong=(shul-:d)*danj where id=:id");
            for (const auto& [deduction, d] : taken) {
                const QString name = recordText(deduction.row.code, deduction.row.colour);
                unit.touching(name);
                read.setParam("id", deduction.row.id);
                read.execute();
                const bool found = read.next();
                // The locked row must match both the stock and the reservation the list showed. A
                // record that is missing or marked 出库 also counts as changed.
                const bool same = found &&
                                  std::abs(read.value(0).toDouble() - deduction.row.stock) < EmptyQuantity &&
                                  std::abs(read.value(1).toDouble() - deduction.row.withheld) < EmptyQuantity;
                read.close();
                if (!same)
                    throw Changed{name};
                update.setParams({{"d", d}, {"id", deduction.row.id}});
                update.execute();
            }
        });
    } catch (const Changed& changed) {
        return changedSinceShownText(changed.record);
    } catch (const RecordBusy& busy) {
        return busy.message();
    }
    return std::nullopt;
}

// Marks one record as deleted instead of removing it. Setting ztai to 出库 makes inStockCondition
// leave it out, and setting ckbz to 删除 keeps it from being marked twice. Its zong is then taken
// off the supplier's wfk. Returns false when the record is missing or already marked.
bool PartsStock::markDeleted(int id) {
    return runUnit(database_, [id](Unit& unit) {
        unit.touching(QStringLiteral("库存记录 %1").arg(id));
        db::Statement read(unit.transaction,
                           QStringLiteral("select zong, gysbh, pjbh, BLGDD from ljckb where id= :dd and "
                                          "ckbz is distinct from '删除'"));
        read.setParams({{QStringLiteral("dd"), id}});
        read.execute();
        if (!read.next())
            return false;
        const QVariant value = read.value(0);
        const QVariant supplier = read.value(1);
        unit.touching(recordText(read.value(2).toString(), read.value(3).toString()));
        read.close();
        db::Statement mark(unit.transaction,
                           QStringLiteral("update ljckb set ztai='出库',ckbz='删除' where id= :dd and "
                                          "ckbz is distinct from '删除'"));
        mark.setParams({{QStringLiteral("dd"), id}});
        mark.execute();
        // The update repeats the read's condition, so a record marked after the read changes
        // nothing and the supplier balance is left alone.
        if (mark.rowsAffected() == 0)
            return false;
        unit.touching(QStringLiteral("供应商 ") + supplier.toString().trimmed());
        db::Statement unpaid(unit.transaction,
                             QStringLiteral("update gysbiao set wfk= wfk - :hh where gysbn= :hh2"));
        // A null zong takes 0 off.
        unpaid.setParams({{QStringLiteral("hh"), value.isNull() ? QVariant(0.0) : value},
                          {QStringLiteral("hh2"), supplier}});
        unpaid.execute();
        return true;
    });
}

// Deletes the given records one by one, each only after its locked stored values match what the
// list showed. The first mismatch throws db::RecordConflict out of the unit. Otherwise it returns
// the number of rows deleted.
int PartsStock::deleteRecords(const QList<ListedRecord>& records) {
    return runUnit(database_, [&records](Unit& unit) {
        db::Statement read(unit.transaction,
                           QStringLiteral("select ") + listedColumns().join(',') +
                               QStringLiteral(" from ljckb where id= :pj for update with lock"));
        db::Statement remove(unit.transaction, QStringLiteral("delete from ljckb where id= :pj"));
        int deleted = 0;
        for (const ListedRecord& record : records) {
            unit.touching(listedName(record));
            // Both statements have a single parameter, :pj, bound here by position 0.
            read.setParam(0, record.id);
            read.execute();
            const std::optional<QVariantMap> stored =
                read.next() ? std::optional(storedValues(read)) : std::nullopt;
            read.close();
            requireAsListed(record, stored);
            remove.setParam(0, record.id);
            remove.execute();
            deleted += remove.rowsAffected();
        }
        return deleted;
    });
}

// Deletes every record of the code, marked ones included, after locking them all and checking each
// listed record against its stored values. A stored record that is neither listed nor marked 出库
// throws UnlistedRecord before any delete runs.
int PartsStock::deletePart(const QString& code, const QList<ListedRecord>& listed) {
    return runUnit(database_, [&](Unit& unit) {
        unit.touching(recordText(code, QString()));
        // Every record of the code is held until the commit: none changes between the comparison
        // and the delete.
        db::Statement read(
            unit.transaction,
            QStringLiteral("select id,") + listedColumns().join(',') +
                QStringLiteral(" from ljckb where pjbh=:code order by id for update with lock"));
        read.setParam(QStringLiteral("code"), code);
        read.execute();
        QMap<qint64, QVariantMap> stored;
        while (read.next())
            stored.insert(read.value(0).toLongLong(), storedValues(read));
        read.close();

        QSet<qint64> listedIds;
        for (const ListedRecord& record : listed) {
            listedIds.insert(record.id);
            unit.touching(listedName(record));
            requireAsListed(record, stored.contains(record.id) ? std::optional(stored.value(record.id))
                                                               : std::nullopt);
        }
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (!listedIds.contains(it.key()) && !isMarkedDeleted(it.value()))
                throw UnlistedRecord(storedName(it.value()) +
                                     QStringLiteral("是确认删除之后其他工作站记入的，没有删除任何记录。"));

        db::Statement remove(unit.transaction,
                             QStringLiteral("delete from ljckb where pjbh=:code and id=:id"));
        int deleted = 0;
        // Deletes by the locked ids rather than by code alone, so only the records read above are
        // removed.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            remove.setParams({{QStringLiteral("code"), code}, {QStringLiteral("id"), it.key()}});
            remove.execute();
            deleted += remove.rowsAffected();
        }
        return deleted;
    });
}

// Reads every record of the code in id order, marked ones included, without locks, in a
// transaction of its own that is committed straight away. The values are keyed as in storedValues,
// so the list can later be checked by deleteRecords or deletePart.
QList<ListedRecord> PartsStock::recordsOf(const QString& code) {
    db::Transaction transaction(database_);
    db::Statement read(transaction, QStringLiteral("select id,") + listedColumns().join(',') +
                                        QStringLiteral(" from ljckb where pjbh=:code order by id"));
    read.setParam(QStringLiteral("code"), code);
    read.execute();
    QList<ListedRecord> records;
    while (read.next()) {
        ListedRecord record;
        record.id = read.value(0).toLongLong();
        record.values = storedValues(read);
        records.append(record);
    }
    read.close();
    transaction.commit();
    return records;
}

// Sets a null mpSHUL to 0 on every record, so arithmetic such as beiyong5-mpshul+… in
// updateStockRecord no longer meets null on those records.
void PartsStock::fillMissingBlanks() {
    runUnit(database_, [](Unit& unit) {
        unit.touching(QStringLiteral("库存记录"));
        db::Statement blanks(unit.transaction,
                             QStringLiteral("update LJCKB set mpSHUL=0 where mpSHUL is null"));
        blanks.execute();
    });
}

} // namespace stock

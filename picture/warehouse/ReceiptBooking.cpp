#include "warehouse/ReceiptBooking.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QThread>
#include <cmath>

#include "Attachment.h"
#include "DbError.h"
#include "Gbk.h"
#include "Statement.h"
#include "Transaction.h"
#include "FormFields.h"

namespace picture {

namespace {

const QString Omitted = QStringLiteral("省略");
// Quantities this close to zero count as none (the stock holds floats typed by hand).
constexpr double ZeroQuantity = 0.0005;

QString rightTrimmed(QString text) {
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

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
        row.conversionRate = int(part.value("hsl").toDouble());
        row.partClass = part.value("leib").toString().trimmed();
        row.subclass = part.value("zlei").toString().trimmed();
    }
    return row;
}

} // namespace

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
    return colour.trimmed();
}

ReceiptBooking::ReceiptBooking(db::Attachment& mainDatabase) : database_(mainDatabase) {}

QString ReceiptBooking::rowFailedText(int gridRow) {
    return QStringLiteral(
               "第%1行：当前记录入库失败！可能是数据当中包含了非法的字符，或字符的数量太多。请检查后重试。")
        .arg(gridRow);
}

bool ReceiptBooking::supplierExists(const QString& supplierCode) {
    db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
    db::Statement supplier(transaction, "select gysbn,gysxm from gysbiao where gysbn= :kh1");
    supplier.setParam("kh1", supplierCode);
    supplier.execute();
    const bool found = supplier.next() && !supplier.value(0).toString().trimmed().isEmpty();
    supplier.close();
    transaction.commit();
    return found;
}

std::optional<RowProblem> ReceiptBooking::validate(const QList<ReceiptLine>& lines) {
    db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
    db::Statement stockUnit(transaction, "select kcdw from ljckb where pjbh= :kh1 rows 1");
    std::optional<RowProblem> problem;
    for (const ReceiptLine& line : lines) {
        // A code too long for the column has no stock to compare units with.
        const bool tooLong = gbk::byteLength(line.code) >= 19 || gbk::byteLength(line.unit) > 4;
        bool unitDiffers = false;
        if (gbk::byteLength(line.code) < 19) {
            stockUnit.setParam("kh1", line.code);
            stockUnit.execute();
            unitDiffers =
                stockUnit.next() && rightTrimmed(stockUnit.value(0).toString()) != rightTrimmed(line.unit);
            stockUnit.close();
        }
        if (unitDiffers)
            problem = RowProblem{
                line.gridRow,
                QStringLiteral("入库数据中有错误，入库单位与以前入库的同样产品的计量单位不一致，请检查")};
        else if (tooLong)
            problem = RowProblem{line.gridRow, QStringLiteral("入库数据中有错误，编号或单位有错误，请检查")};
        else if (!fieldnumbers::parseNumber(line.price) || !fieldnumbers::parseNumber(line.quantity))
            problem = RowProblem{line.gridRow, QStringLiteral("入库数据中有错误，数量或价格有错误，请检查")};
        if (problem)
            break;
    }
    transaction.commit();
    return problem;
}

ReceiptResult ReceiptBooking::book(const ReceiptHeader& header, const QList<ReceiptLine>& lines) {
    const bool blanks = header.stockKind == Blanks;
    for (int attempt = 1;; ++attempt) {
        db::Transaction transaction(database_);
        int currentRow = 0;
        try {
            return transaction.run(
                [&] {
                    ReceiptResult result;
                    // Taking the number first holds the supplier's row: a second workstation booking for
                    // the same supplier waits for this receipt and never draws the same number.
                    db::Statement counter(transaction,
                                          "update gysbiao set xyed= coalesce(xyed,0) + 1 where gysbn= :kh1 "
                                          "returning xyed");
                    counter.setParam("kh1", header.supplierCode);
                    counter.execute();
                    const QVariant drawn = counter.next() ? counter.value(0) : QVariant();
                    if (!drawn.isValid())
                        throw ReceiptError(0, NoSupplierText);
                    result.number = header.supplierCode + QString::number(drawn.toLongLong());

                    db::Statement findStock(transaction,
                                            "select id,shul,danj,mpSHUL from ljckb where pjbh= :kh1 and "
                                            "coalesce(BLGDD,'')=:kh2 order by id rows 1");
                    db::Statement updateStock(
                        transaction, "update ljckb set shul= :kh1,danj= :kh2,zong= :kh3,rksj=:kh4,rkbz=:kh5,"
                                     "mpSHUL=:kh6,BLGDD=:kh8 where id= :kh7");
                    db::Statement insertStock(
                        transaction,
                        "INSERT INTO "
                        "ljckb(pjbh,pjpm,kcdw,shul,danj,zong,rksj,gys,gysbh,yxq,ztai,cksj,mdd,ckh,rkbz,ckbz,"
                        "fkzt,kczsy,dalei,zilei,mpSHUL,BLGDD) "
                        "VALUES(:ch1,:ch2,:ch3,:ch4,:ch5,:ch6,:ch7,:ch8,:ch9,:ch10,"
                        ":ch11,:ch12,:ch13,:ch14,:ch15,:ch16,:ch17,:ch18,:ch19,:ch20,:ch21,:ch22)");
                    db::Statement insertRecord(transaction, "insert into "
                                                            "ckrkb(rkdh,rkcpbh,rkcpm,rkrq,rksl,rkdw,rkdj,"
                                                            "rkxj,rkz,gysbh,gysm,sfsh,shz,kczl,fkzt,rkbz,"
                                                            "leib,zlei)VALUES(:ch1,:ch2,:ch3,:ch4,:ch5,:ch6,:"
                                                            "ch7,:ch8,:ch9,:ch10,:ch11,:ch12,:ch13,:ch14,"
                                                            ":ch15,"
                                                            ":ch16,:ch17,:ch18)");
                    const QString remark = gbk::limit(header.remark, 48);

                    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
                        currentRow = line->gridRow;
                        if (line->code.trimmed().isEmpty()) {
                            result.ignoredRows.append(line->gridRow);
                            continue;
                        }
                        const double price = fieldnumbers::parseNumber(line->price).value_or(0);
                        double quantity = fieldnumbers::parseNumber(line->quantity).value_or(0);
                        if (header.isReturn)
                            quantity = -std::abs(quantity);
                        const double parts = blanks ? 0 : quantity;
                        const double blankQuantity = blanks ? quantity : 0;
                        const QString colour = stockColourKey(line->colour);

                        findStock.setParam("kh1", line->code);
                        findStock.setParam("kh2", colour);
                        findStock.execute();
                        const bool exists = findStock.next();
                        const int id = exists ? findStock.value(0).toInt() : 0;
                        const double stockParts = exists ? findStock.value(1).toDouble() : 0;
                        const double stockPrice = exists ? findStock.value(2).toDouble() : 0;
                        const double stockBlanks = exists ? findStock.value(3).toDouble() : 0;
                        findStock.close();
                        const PartRow part = readPart(transaction, line->code);

                        const double remaining = blanks ? stockBlanks + blankQuantity : stockParts + parts;
                        if (header.isReturn && remaining < -ZeroQuantity)
                            throw ReceiptError(
                                line->gridRow,
                                QStringLiteral("第%1行：退货数量超过%2库存，退货未进行。")
                                    .arg(line->gridRow)
                                    .arg(blanks ? QStringLiteral("毛胚") : QStringLiteral("配件")));
                        if (exists) {
                            const StockValue stock = receiveIntoStock(stockParts, stockPrice, parts, price);
                            updateStock.setParam("kh1", stock.quantity);
                            updateStock.setParam("kh2", stock.price);
                            updateStock.setParam("kh3", stock.value);
                            updateStock.setParam("kh4", header.date);
                            updateStock.setParam("kh5", remark);
                            updateStock.setParam("kh6", stockBlanks + blankQuantity);
                            updateStock.setParam("kh7", id);
                            updateStock.setParam("kh8", colour);
                            updateStock.execute();
                        } else {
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
                            for (int i = 0; i < values.size(); ++i)
                                insertStock.setParam(QStringLiteral("ch%1").arg(i + 1), values[i]);
                            insertStock.execute();
                        }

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
                    currentRow = 0;

                    db::Statement balances(
                        transaction,
                        "update gysbiao set wfk= coalesce(wfk,0) + :kh1,ljjy= coalesce(ljjy,0) + :kh1 "
                        "where gysbn= :kh2");
                    balances.setParam("kh1", result.total);
                    balances.setParam("kh2", header.supplierCode);
                    balances.execute();
                    return result;
                },
                db::Transaction::End::Commit);
        } catch (const db::Error& error) {
            // What the attempt wrote is rolled back (or gone with its connection).
            if (!error.isLockConflict())
                throw ReceiptError(currentRow, currentRow ? rowFailedText(currentRow)
                                                          : QStringLiteral("入库失败！") + error.message());
            if (attempt >= MaxAttempts)
                throw ReceiptError(0, BusyText);
        }
        // Another workstation holds a row this receipt needs; its booking takes moments.
        QThread::msleep(40 * attempt + QRandomGenerator::global()->bounded(40));
    }
}

} // namespace picture

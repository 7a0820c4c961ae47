/*
 * Checks receipt lines before they are booked and leaves the booking itself to stock::PartsStock.
 * The LineColumns table pairs each ReceiptLine field with its ckrkb column and caption. It is
 * registered with fieldrules when the program starts, and refusalOf runs fieldrules::check over
 * it. validate reads each code's stock unit in one read-only transaction and stops at the first
 * refused row. supplierExists looks the code up in gysbiao.
 */
#include "picture/warehouse/ReceiptBooking.h"

#include <QLocale>

#include "Attachment.h"
#include "FieldNumbers.h"
#include "FieldRules.h"
#include "Gbk.h"
#include "Statement.h"
#include "Transaction.h"

namespace picture {

namespace {

// Drops trailing spaces only: "kg  " compares equal to "kg", but " kg" does not.
QString rightTrimmed(QString text) {
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// A line's typed values and the columns of ckrkb they go to. The quantity is typed as a positive
// number for a receipt and a return alike: the return books it negated.
const QString ReceiptTable = QStringLiteral("ckrkb");
// The member pointer lets one loop read each line field by the table row that names its column.
struct LineColumn {
    const char* column;
    const char16_t* caption;
    QString stock::ReceiptLine::*value;
};
const LineColumn LineColumns[] = {{"rkcpbh", u"编号", &stock::ReceiptLine::code},
                                  {"rkdw", u"单位", &stock::ReceiptLine::unit},
                                  {"rkdj", u"单价", &stock::ReceiptLine::price},
                                  {"rksl", u"数量", &stock::ReceiptLine::quantity}};
// Runs once during static initialisation to register the form's columns with fieldrules; the flag
// itself is not read.
[[maybe_unused]] const bool receiptLinesNoted = [] {
    QStringList columns;
    for (const LineColumn& line : LineColumns)
        columns << QString::fromLatin1(line.column);
    fieldrules::noteForm({QStringLiteral("配件入库"), ReceiptTable, columns});
    return true;
}();

// The refusal of the first value of the line its column cannot hold.
std::optional<QString> refusalOf(const stock::ReceiptLine& line) {
    // The first column check that throws ends the loop; its message names the row and caption,
    // e.g. "第3行的单价".
    try {
        for (const LineColumn& column : LineColumns)
            fieldrules::check(
                ReceiptTable, QString::fromLatin1(column.column), line.*(column.value),
                QStringLiteral("第%1行的%2").arg(line.gridRow).arg(QString::fromUtf16(column.caption)));
    } catch (const fieldrules::FieldRefused& refused) {
        return refused.message();
    }
    return std::nullopt;
}

} // namespace

ReceiptBooking::ReceiptBooking(db::Attachment& mainDatabase) : database_(mainDatabase) {}

QString ReceiptBooking::rowFailedText(int gridRow) {
    return stock::PartsStock::rowFailedText(gridRow);
}

bool ReceiptBooking::supplierExists(const QString& supplierCode) {
    db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
    db::Statement supplier(transaction, "select gysbn,gysxm from gysbiao where gysbn= :kh1");
    supplier.setParam("kh1", supplierCode);
    supplier.execute();
    // True only when a row is found and its gysbn is not blank after trimming.
    const bool found = supplier.next() && !supplier.value(0).toString().trimmed().isEmpty();
    supplier.close();
    transaction.commit();
    return found;
}

std::optional<RowProblem> ReceiptBooking::validate(const QList<ReceiptLine>& lines) {
    db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
    // One statement serves every line: its parameter is set again and it is closed after each
    // lookup. "rows 1" compares with the first stock record of the code only.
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
        // Precedence within a row: differing unit, then too long, then non-numeric price or
        // quantity, then the column rules. A unit mismatch is reported even when the unit is also
        // over 4 bytes.
        if (unitDiffers)
            problem = RowProblem{
                line.gridRow,
                QStringLiteral("入库数据中有错误，入库单位与以前入库的同样产品的计量单位不一致，请检查")};
        else if (tooLong)
            problem = RowProblem{line.gridRow, QStringLiteral("入库数据中有错误，编号或单位有错误，请检查")};
        else if (!fieldnumbers::parseNumber(line.price) || !fieldnumbers::parseNumber(line.quantity))
            problem = RowProblem{line.gridRow, QStringLiteral("入库数据中有错误，数量或价格有错误，请检查")};
        else if (const std::optional<QString> refusal = refusalOf(line))
            problem = RowProblem{line.gridRow, *refusal};
        // Rows after the first refused one are not checked.
        if (problem)
            break;
    }
    transaction.commit();
    return problem;
}

ReceiptResult ReceiptBooking::book(const ReceiptHeader& header, const QList<ReceiptLine>& lines) {
    // A fresh PartsStock on the main database for each booking.
    return stock::PartsStock(database_).receive(header, lines);
}

} // namespace picture

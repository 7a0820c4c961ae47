/*
 * Reads and writes the part lines and process lines of a product's bill of materials. Public
 * edits, deletes and strategy pricing each run in a unit of work of their own. Each of them first
 * reads the row through lockLine, which holds it under a row lock and compares it with the values
 * the grid showed, and then writes through writeLine. Stock prices come from stockRecordPrice and
 * partConversion, and a copy into another product goes through copyLines and copiedLine inside the
 * shared transaction.
 */
#include "picture/products/BomLineStore.h"

#include <QHash>

#include "Dataset.h"
#include "PartsStock.h"
#include "RecordColumns.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "picture/products/ProductStore.h"
#include "picture/products/ProductTables.h"

namespace picture {

namespace {

const QString PartLines = QStringLiteral("pjyyb");
const QString ProcessLines = QStringLiteral("gyyyb");
// The where clause of writeLine; the line key is bound as the parameter "line", which is kept
// apart from the written columns.
const QString LineCondition = QStringLiteral("lineid=:line");

// The columns of a process line the user edits; an added line also gets its product's id.
const RecordColumns<BomLineStore::ProcessLine>& processLineColumns() {
    using Line = BomLineStore::ProcessLine;
    // recordValues maps each struct field to its column; the product's id is not among them and
    // addProcessLine adds it, so an update through these columns leaves the line's product
    // unchanged.
    static const RecordColumns<Line> columns{{"cpbh", &Line::productCode}, {"gymc", &Line::name},
                                             {"gyzy", &Line::note},        {"gxsj", &Line::minutes},
                                             {"gongjia", &Line::price},    {"maskcode", &Line::mask}};
    return columns;
}

// A column a copy of lines takes over: as stored, or read as a whole number or a number.
struct CopiedColumn {
    const char* name;
    // UnknownType keeps the stored value as it is; Int and Double convert it, so a null turns into
    // 0 or 0.0.
    QMetaType::Type type = QMetaType::UnknownType;
};
const std::vector<CopiedColumn> CopiedPartColumns{{"pjbh"},
                                                  {"pjmc"},
                                                  {"msxx"},
                                                  {"shaol", QMetaType::Int},
                                                  {"danjia", QMetaType::Double},
                                                  {"shul", QMetaType::Int},
                                                  {"cel"},
                                                  {"llgxu"},
                                                  {"cben", QMetaType::Double},
                                                  {"danwei"},
                                                  {"guige"},
                                                  {"yanse"}};
const std::vector<CopiedColumn> CopiedProcessColumns{
    {"gymc"}, {"gyzy"}, {"gxsj", QMetaType::Int}, {"gongjia", QMetaType::Double}};

// The row of the lines as a line of another product, for every variant of it.
QVariantMap copiedLine(const db::Dataset& lines, int row, const std::vector<CopiedColumn>& columns,
                       int productId, const QString& productCode) {
    // Every copied line belongs to the target product and gets AllVariants, whatever mask the
    // source line had.
    QVariantMap values{{QStringLiteral("id"), productId},
                       {QStringLiteral("cpbh"), productCode},
                       {QStringLiteral("maskcode"), BomLineStore::AllVariants}};
    for (const CopiedColumn& column : columns) {
        QVariant value = lines.value(row, QString::fromLatin1(column.name));
        if (column.type == QMetaType::Int)
            value = value.toInt();
        else if (column.type == QMetaType::Double)
            value = value.toDouble();
        values.insert(QString::fromLatin1(column.name), value);
    }
    return values;
}

void copyLines(db::Transaction& transaction, const QString& table, const db::Dataset& lines,
               const std::vector<CopiedColumn>& columns, int productId, const QString& productCode) {
    // The insert SQL is built from the keys of row 0, so an empty list must return before any
    // statement is made; every row then reuses the one statement with its own parameters.
    if (lines.rowCount() == 0)
        return;
    db::Statement insert(transaction,
                         insertSql(table, copiedLine(lines, 0, columns, productId, productCode)));
    for (int row = 0; row < lines.rowCount(); ++row) {
        insert.setParams(copiedLine(lines, row, columns, productId, productCode));
        insert.execute();
    }
}

// The stock price kind (as stockPrice numbers them) each price strategy takes.
const QHash<QString, int>& StrategyKinds() {
    // The strategy names map to the kinds of stockRecordPrice. A name missing here, 固定价格 included,
    // makes value() return 0, which applyStrategy treats as Unchanged.
    static const QHash<QString, int> kinds{{QStringLiteral("加权平均"), 1},
                                           {QStringLiteral("历史最高"), 2},
                                           {QStringLiteral("历史最低"), 3},
                                           {QStringLiteral("先进先出"), 4},
                                           {QStringLiteral("后进先出"), 5}};
    return kinds;
}

} // namespace

const QStringList& BomLineStore::Strategies() {
    static const QStringList strategies{QStringLiteral("固定价格"), QStringLiteral("后进先出"),
                                        QStringLiteral("先进先出"), QStringLiteral("加权平均"),
                                        QStringLiteral("历史最高"), QStringLiteral("历史最低")};
    return strategies;
}

double BomLineStore::lineCost(int quantity, int lossPercent, double unitPrice) {
    // For example, quantity 10, loss 5 and unit price 2.0 give 10 × 1.05 × 2.0 = 21.0. A loss of 0
    // gives quantity × price.
    return quantity * (1 + lossPercent / 100.0) * unitPrice;
}

void BomLineStore::OpenProductLines(db::Dataset& partLines, db::Dataset& processLines, int productId,
                                    int variantMask) {
    // Both datasets go through the same steps. Each is closed before its SQL and parameters are
    // reset and then reopened, with its rows ordered by line key.
    for (auto [list, table] : {std::pair{&partLines, "pjyyb"}, std::pair{&processLines, "gyyyb"}}) {
        list->close();
        list->setSql(
            QStringLiteral("select * from %1 where id= :id and bitand(MASKCODE, :mask)=1 order by lineid")
                .arg(table));
        list->setParam("id", productId);
        list->setParam("mask", variantMask);
        list->open();
    }
}

bool BomLineStore::addPartLine(const PartLine& line) {
    // The bool of the inner addPartLine is passed back through the unit of work, so a missing part
    // code returns false.
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The product as stored takes the line: one deleted or locked elsewhere takes none.
        ProductStore::requireOpen(unit, line.productId);
        return addPartLine(unit, line);
    });
}

bool BomLineStore::addPartLine(db::Transaction& unit, const PartLine& line) {
    // The part master row supplies the name, remark, default loss, standard cost, unit and colour;
    // without that row nothing is inserted.
    db::Statement s(unit,
                    QStringLiteral("select ljbh,ljmc,guig,leib,bll,bzcb,hsl,hsdw,yans,bzu from ljxinxib "
                                   "where ljbh= :kh1"));
    s.setParam("kh1", line.partCode);
    s.execute();
    if (!s.next())
        return false;
    // For example, a line of quantity 3 with no loss given, on a part whose bll is 10 and bzcb is
    // 4, gets loss 10 and a cost of 3 × 1.1 × 4 = 13.2. A new line always starts as 固定价格.
    const int loss = line.lossPercent.value_or(s.value("bll").toInt());
    const double standardCost = s.value("bzcb").toDouble();
    const QVariantMap values{{QStringLiteral("id"), line.productId},
                             {QStringLiteral("cpbh"), line.productCode},
                             {QStringLiteral("pjbh"), line.partCode},
                             {QStringLiteral("pjmc"), s.value("ljmc")},
                             {QStringLiteral("msxx"), s.value("bzu")},
                             {QStringLiteral("shaol"), loss},
                             {QStringLiteral("danjia"), standardCost},
                             {QStringLiteral("shul"), line.quantity},
                             {QStringLiteral("cel"), FixedPrice},
                             {QStringLiteral("llgxu"), line.drawingProcess},
                             {QStringLiteral("cben"), lineCost(line.quantity, loss, standardCost)},
                             {QStringLiteral("danwei"), s.value("hsdw")},
                             {QStringLiteral("guige"), line.specification},
                             {QStringLiteral("yanse"), s.value("yans")},
                             {QStringLiteral("maskcode"), line.mask}};
    // The part query is closed before the insert runs in the same unit.
    s.close();
    producttables::execute(unit, insertSql(PartLines, values), values);
    return true;
}

int BomLineStore::processLineNamed(int productId, const QString& name) {
    // When several lines have the same name, the lowest line key is returned.
    return producttables::firstInteger(
        transaction_,
        QStringLiteral("select lineid from gyyyb where id= :kh1 and gymc= :kh2 "
                       "order by lineid rows 1"),
        {{"kh1", productId}, {"kh2", name}});
}

void BomLineStore::addProcessLine(const ProcessLine& line) {
    QVariantMap values = recordValues(line, processLineColumns());
    values.insert(QStringLiteral("id"), line.productId);
    // The values are gathered before the unit of work starts; only the product check and the
    // insert run inside it.
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The product as stored takes the line: one deleted or locked elsewhere takes none.
        ProductStore::requireOpen(unit, line.productId);
        producttables::execute(unit, insertSql(ProcessLines, values), values);
    });
}

const QStringList& BomLineStore::comparedColumns(bool partLine) {
    // cben is left out: it is worked out from the compared columns and is not typed by a user.
    static const QStringList parts{"pjbh", "pjmc", "msxx",  "shaol", "danjia",
                                   "shul", "cel",  "llgxu", "guige", "maskcode"};
    static const QStringList processes{"gymc", "gyzy", "gxsj", "gongjia", "maskcode"};
    return partLine ? parts : processes;
}

db::LoadedRecord BomLineStore::shownLine(const db::Dataset& lines, int row, bool partLine) {
    db::LoadedRecord shown;
    // Only the compared columns are copied from the grid row, so the record can be held against
    // the stored line by lockLine and storedAsShown.
    for (const QString& column : comparedColumns(partLine))
        shown.setValue(column, lines.value(row, column));
    return shown;
}

db::LoadedRecord BomLineStore::storedLine(bool partLine, int lineId) {
    db::Statement row(
        transaction_,
        QStringLiteral("select * from %1 where lineid= :line").arg(partLine ? PartLines : ProcessLines));
    row.setParam("line", lineId);
    row.execute();
    // The row is read without a lock; a missing line gives an empty record.
    return row.next() ? db::LoadedRecord::fromRow(row, comparedColumns(partLine)) : db::LoadedRecord();
}

void BomLineStore::updateProcessLine(int lineId, const ProcessLine& line, const db::LoadedRecord& shown) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The full shown record is compared here, not a single cell. The write then replaces every
        // user column of the line, cpbh included.
        lockLine(unit, false, lineId, shown);
        writeLine(unit, ProcessLines, lineId, recordValues(line, processLineColumns()));
    });
}

BomLineStore::PartLineValues BomLineStore::partLine(int lineId) {
    // Read without a row lock in the shared transaction; a missing line leaves found false and
    // every value at zero or empty. The part code is trimmed here, unlike in lockLine.
    db::Statement s(transaction_,
                    QStringLiteral("select pjbh,shul,shaol,danjia,cben from pjyyb where lineid= :kh1"));
    s.setParam("kh1", lineId);
    s.execute();
    PartLineValues v;
    if (s.next()) {
        v.found = true;
        v.partCode = s.value(0).toString().trimmed();
        v.quantity = s.value(1).toInt();
        v.loss = s.value(2).toInt();
        v.unitPrice = s.value(3).toDouble();
        v.cost = s.value(4).toDouble();
    }
    s.close();
    return v;
}

std::optional<double> BomLineStore::partConversion(db::Transaction& transaction, const QString& partCode) {
    db::Statement s(transaction, QStringLiteral("select ljbh,hsl from ljxinxib where ljbh= :kh1"));
    s.setParam("kh1", partCode);
    s.execute();
    // An empty optional means there is no master row; a master row with a conversion of 0 is
    // returned as 0 and left to the caller to reject.
    std::optional<double> conversion;
    if (s.next())
        conversion = s.value(1).toDouble();
    s.close();
    return conversion;
}

BomLineStore::PartLineValues BomLineStore::lockLine(db::Transaction& unit, bool partLine, int lineId,
                                                    const db::LoadedRecord& shown) {
    // The row stays locked until the unit ends, so no other workstation can change it between this
    // check and writeLine.
    db::Statement row(unit, QStringLiteral("select * from %1 where lineid= :line for update with lock")
                                .arg(partLine ? PartLines : ProcessLines));
    row.setParam("line", lineId);
    row.execute();
    if (!row.next())
        throw db::RecordConflict(db::RecordConflict::Kind::Deleted, producttables::lineRecordName(partLine));
    const QVariantMap stored = rowValues(row);
    row.close();
    if (!producttables::storedAsShown(shown, stored))
        throw db::RecordConflict(db::RecordConflict::Kind::Changed, producttables::lineRecordName(partLine));
    // Only part lines fill the price fields; for a process line just found and productId are set.
    PartLineValues line;
    line.found = true;
    line.productId = stored.value(QStringLiteral("id")).toInt();
    if (partLine) {
        line.partCode = stored.value(QStringLiteral("pjbh")).toString();
        line.quantity = stored.value(QStringLiteral("shul")).toInt();
        line.loss = stored.value(QStringLiteral("shaol")).toInt();
        line.unitPrice = stored.value(QStringLiteral("danjia")).toDouble();
        line.cost = stored.value(QStringLiteral("cben")).toDouble();
    }
    return line;
}

void BomLineStore::writeLine(db::Transaction& unit, const QString& table, int lineId,
                             const QVariantMap& values) {
    // updateSql is built from values alone, so "line" appears only in LineCondition while params
    // binds both the columns and the key.
    QVariantMap params = values;
    params.insert(QStringLiteral("line"), lineId);
    db::Statement update(unit, updateSql(table, values, LineCondition));
    update.setParams(params);
    update.execute();
    // The update is checked for a written row, with the table's record name for the conflict it
    // may raise.
    db::requireRecordWritten(update, producttables::lineRecordName(table == PartLines), [] { return false; });
}

void BomLineStore::editLine(bool partLine, int lineId, const QString& column, const QVariant& shown,
                            const std::function<QVariantMap(const PartLineValues&)>& values) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // A valid shown becomes a one-column record, so only the edited cell is compared; an
        // invalid one becomes an empty record that compares nothing. values receives the line as
        // locked, so the cost is worked out from the stored values at the moment of the write.
        const PartLineValues line =
            lockLine(unit, partLine, lineId,
                     shown.isValid() ? db::LoadedRecord({column}, {{column, shown}}) : db::LoadedRecord());
        writeLine(unit, partLine ? PartLines : ProcessLines, lineId, values(line));
    });
}

void BomLineStore::setQuantity(int lineId, int quantity, const QVariant& shown) {
    editLine(true, lineId, QStringLiteral("shul"), shown, [&](const PartLineValues& v) {
        // For example, stored loss 5 and price 2.0 with a new quantity of 10 write shul 10 and
        // cben 21.0.
        return QVariantMap{{QStringLiteral("shul"), quantity},
                           {QStringLiteral("cben"), lineCost(quantity, v.loss, v.unitPrice)}};
    });
}

void BomLineStore::setLoss(int lineId, int lossPercent, const QVariant& shown) {
    editLine(true, lineId, QStringLiteral("shaol"), shown, [&](const PartLineValues& v) {
        return QVariantMap{{QStringLiteral("shaol"), lossPercent},
                           {QStringLiteral("cben"), lineCost(v.quantity, lossPercent, v.unitPrice)}};
    });
}

void BomLineStore::setUnitPrice(int lineId, double unitPrice, const QVariant& shown) {
    editLine(true, lineId, QStringLiteral("danjia"), shown, [&](const PartLineValues& v) {
        // For example, quantity 10 and stored loss 0 with a new price of 2.0 cost 10 × 1.01 × 2.0
        // = 20.2, not 20.0.
        return QVariantMap{
            {QStringLiteral("danjia"), unitPrice},
            {QStringLiteral("cben"), lineCost(v.quantity, v.loss == 0 ? 1 : v.loss, unitPrice)}};
    });
}

void BomLineStore::setDescription(int lineId, const QString& text, const QVariant& shown) {
    editLine(true, lineId, QStringLiteral("msxx"), shown, [&](const PartLineValues&) {
        // The description does not change the cost, so only msxx is written.
        return QVariantMap{{QStringLiteral("msxx"), text}};
    });
}

void BomLineStore::setProcessPrice(int lineId, double price, const QVariant& shown) {
    editLine(false, lineId, QStringLiteral("gongjia"), shown, [&](const PartLineValues&) {
        // A process line has no cost column, so only gongjia is written.
        return QVariantMap{{QStringLiteral("gongjia"), price}};
    });
}

BomLineStore::StrategyResult BomLineStore::applyStrategy(int lineId, const QString& strategy,
                                                         const db::LoadedRecord& shown,
                                                         const QDateTime& stamp) {
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The order of checks decides the result: a missing master row comes before the strategy
        // is even looked at. Each early return leaves the line unwritten.
        const PartLineValues line = lockLine(unit, true, lineId, shown);
        const std::optional<double> conversion = partConversion(unit, line.partCode);
        if (!conversion)
            return StrategyResult::NoPartMaster;
        QVariantMap written;
        StrategyResult result = StrategyResult::Applied;
        if (strategy == FixedPrice) {
            // No stock price applies: the line keeps its price and cost and only records the choice.
            written = {{QStringLiteral("cel"), strategy}};
            result = StrategyResult::FixedPriceKept;
        } else {
            const int kind = StrategyKinds().value(strategy);
            if (kind == 0)
                return StrategyResult::Unchanged;
            // Kind 1 gives -1 when the summed stock quantity is 0, which the check below turns
            // into NoPrice like a missing price.
            const double stockPrice = stockRecordPrice(unit, line.partCode, kind);
            if (stockPrice <= 0)
                return StrategyResult::NoPrice;
            if (*conversion <= 0)
                return StrategyResult::NoConversion;
            // The new price is kept only to float precision and compared at float precision with
            // the stored one, so a difference that float cannot hold counts as Unchanged.
            const double unitPrice = float(stockPrice / *conversion);
            if (unitPrice == float(line.unitPrice))
                return StrategyResult::Unchanged;
            // With a stored price the cost is scaled, so whatever the stored cost already holds is
            // kept: cost 21.0 at price 2.0 with a new price of 2.5 becomes 26.25. A stored price
            // of 0 falls back to lineCost.
            const double cost = line.unitPrice != 0 ? line.cost * unitPrice / line.unitPrice
                                                    : lineCost(line.quantity, line.loss, unitPrice);
            written = {{QStringLiteral("danjia"), unitPrice},
                       {QStringLiteral("cben"), cost},
                       {QStringLiteral("cel"), strategy}};
        }
        writeLine(unit, PartLines, lineId, written);
        // An invalid stamp leaves the product's change stamp as it was.
        if (stamp.isValid())
            ProductStore::stampChange(unit, line.productId, stamp);
        return result;
    });
}

double BomLineStore::weightedAveragePrice(db::Transaction& transaction, const QString& partCode) {
    db::Statement s(
        transaction,
        QStringLiteral("select sum(shul) as shul,sum(zong) as zong from ljckbview where pjbh= :kh1"));
    s.setParam("kh1", partCode);
    s.execute();
    // No row, or a summed quantity of 0, gives -1. Otherwise the sum of zong divided by the sum of
    // shul is rounded to float, so 30 over 4 gives 7.5.
    if (!s.next())
        return -1;
    const double quantity = s.value(0).toDouble();
    if (quantity == 0)
        return -1;
    return float(s.value(1).toDouble() / quantity);
}

double BomLineStore::stockRecordPrice(db::Transaction& transaction, const QString& partCode, int kind,
                                      QDate* receiptDate) {
    if (kind == 1)
        return weightedAveragePrice(transaction, partCode);
    // Prices come from the stock held: a record the warehouse deleted is marked "出库" and stays.
    static const char* const sql[] = {
        "select max(danj) as danj from ljckb where pjbh= :kk and %1",
        "select min(danj) as danj from ljckb where pjbh= :kk and %1",
        "select danj,rksj from ljckb where pjbh= :kk and %1 order by rksj, id",
        "select danj,rksj from ljckb where pjbh= :kk and %1 order by rksj DESC, id desc",
    };
    if (kind < 2 || kind > 5)
        return 0;
    // Kind k uses entry k − 2, which is why kinds outside 2 to 5 return 0 first. The in-stock
    // condition is put into %1.
    db::Statement s(transaction, QString::fromUtf8(sql[kind - 2]).arg(stock::inStockCondition()));
    s.setParam("kk", partCode);
    s.execute();
    double price = 0;
    // Kinds 2 and 3 read one aggregate row. Kinds 4 and 5 read the first row of the earliest or
    // latest receipt, with id as the tie breaker, and only these two fill receiptDate when a
    // pointer is given.
    if (s.next()) {
        price = s.value(0).toDouble();
        if (kind >= 4 && receiptDate)
            *receiptDate = s.value(1).toDate();
    }
    s.close();
    return price;
}

BomLineStore::HintResult BomLineStore::stockPrice(int lineId, int kind, StockPrice& result) {
    // The line is read without a lock; a missing line gives an empty part code, whose stock lookup
    // usually ends in NoPrice.
    const PartLineValues line = partLine(lineId);
    const double price = stockRecordPrice(transaction_, line.partCode, kind, &result.receiptDate);
    if (price <= 0)
        return HintResult::NoPrice;
    const std::optional<double> conversion = partConversion(transaction_, line.partCode);
    if (!conversion)
        return HintResult::NoPartMaster;
    if (*conversion <= 0)
        return HintResult::NoConversion;
    // Unlike applyStrategy, the price per usage unit is not rounded to float here, and lineCost is
    // the stored cost rather than a new one.
    result.price = price / *conversion;
    result.lineCost = line.cost;
    return HintResult::Found;
}

void BomLineStore::deletePartLine(int lineId, const db::LoadedRecord& shown) {
    deleteLine(true, lineId, shown);
}

void BomLineStore::deleteProcessLine(int lineId, const db::LoadedRecord& shown) {
    deleteLine(false, lineId, shown);
}

void BomLineStore::deleteLine(bool partLine, int lineId, const db::LoadedRecord& shown) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The product is checked through the id of the line as stored and locked, not through a
        // value the caller passes.
        const PartLineValues line = lockLine(unit, partLine, lineId, shown);
        ProductStore::requireOpen(unit, line.productId);
        db::Statement remove(unit, partLine ? QStringLiteral("delete from pjyyb where lineid= :kh1")
                                            : QStringLiteral("delete from gyyyb where lineid= :kh1"));
        remove.setParam("kh1", lineId);
        remove.execute();
        db::requireRecordWritten(remove, producttables::lineRecordName(partLine), [] { return false; });
    });
}

void BomLineStore::deleteAllPartLines(const QString& productCode, const db::Dataset& listed,
                                      int variantMask) {
    deleteAllLines(true, productCode, listed, variantMask);
}

void BomLineStore::deleteAllProcessLines(const QString& productCode, const db::Dataset& listed,
                                         int variantMask) {
    deleteAllLines(false, productCode, listed, variantMask);
}

void BomLineStore::deleteAllLines(bool partLine, const QString& productCode, const db::Dataset& listed,
                                  int variantMask) {
    QHash<int, db::LoadedRecord> shown;
    // The map holds only the grid's rows; a dataset that is not open leaves it empty. A duplicate
    // line key in the grid keeps its last row and counts once.
    if (listed.isOpen())
        for (int row = 0; row < listed.rowCount(); ++row)
            shown.insert(listed.value(row, QStringLiteral("lineid")).toInt(),
                         shownLine(listed, row, partLine));
    const QString table = partLine ? PartLines : ProcessLines;
    const QString record = ProductStore::recordName(productCode) +
                           (partLine ? QStringLiteral(" 的配件列表") : QStringLiteral(" 的工序列表"));
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        ProductStore::requireOpen(unit, productCode);
        // Every line of the product under a row lock: those that count for the variant shown must
        // be the lines listed, as listed. The others (lines of other variants only) go with them.
        db::Statement lines(
            unit, QStringLiteral("select * from %1 where cpbh= :code for update with lock").arg(table));
        lines.setParam("code", productCode);
        lines.execute();
        int shownStored = 0;
        while (lines.next()) {
            const QVariantMap stored = rowValues(lines);
            // A line whose mask shares no bit with the variant mask is neither compared nor
            // counted, yet the delete below still removes it. For example, with mask 4 a stored
            // mask of 6 is compared and a stored mask of 1 is skipped.
            if ((stored.value(QStringLiteral("maskcode")).toInt() & variantMask) == 0)
                continue;
            const auto found = shown.constFind(stored.value(QStringLiteral("lineid")).toInt());
            if (found == shown.cend() || !producttables::storedAsShown(*found, stored))
                throw db::RecordConflict(db::RecordConflict::Kind::Changed, record);
            ++shownStored;
        }
        lines.close();
        // A count below the map's size means a listed line no longer counts as stored, for example
        // because it was deleted elsewhere meanwhile.
        if (shownStored != shown.size())
            throw db::RecordConflict(db::RecordConflict::Kind::Changed, record);
        // The delete goes by product code, so it removes every line of the product, other variants
        // included.
        db::Statement remove(unit, partLine ? QStringLiteral("DELETE FROM pjyyb where cpbh= :kh1")
                                            : QStringLiteral("DELETE FROM gyyyb where cpbh= :kh1"));
        remove.setParam("kh1", productCode);
        remove.execute();
    });
}

void BomLineStore::bomfushufuzhi(const db::Dataset& partLines, const db::Dataset& processLines, int productId,
                                 const QString& productCode) {
    db::Transaction& t = transaction_;
    // Unlike the other writes, this runs in the shared transaction with no row locks or shown
    // comparison. Part lines are copied before process lines.
    t.run([&] {
        copyLines(t, PartLines, partLines, CopiedPartColumns, productId, productCode);
        copyLines(t, ProcessLines, processLines, CopiedProcessColumns, productId, productCode);
    });
}

} // namespace picture

/*
 * Reads and writes parts in ljxinxib, together with their extra colours in ljyanse and the
 * gyslhdzb supplier bindings that name them. Everything goes through the one transaction the store
 * is built on, or through units of work opened on its attachment. Writes of a stored part are
 * checked against the values the form loaded: a row is updated or deleted only while the compared
 * columns still hold those values, and db::requireRecordWritten handles the case where nothing was
 * written. The row lock of openPartLock serialises lock toggles, picture changes and colour
 * inserts on a part. In removeAll and rename, pictures go through the PictureStore passed in only
 * after the rows are written.
 */
#include "picture/materials/MaterialStore.h"

#include "Dataset.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "RecordColumns.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "picture/core/RequestRefused.h"
#include "picture/materials/PictureStore.h"

namespace picture {

namespace {
// A lock state counts as open only when, trimmed, it equals Open; openPartLock reports every other
// stored text as Locked.
const QString Open = QStringLiteral("开放");
const QString Locked = QStringLiteral("锁定");
} // namespace

MaterialStore::MaterialStore(db::Transaction& transaction) : transaction_(transaction) {}

// Returns the part row of the code with every column, or nullopt when no row has that code.
std::optional<MaterialRecord> MaterialStore::load(const QString& code) {
    db::Statement row(transaction_, QStringLiteral("select * from ljxinxib where ljbh=:code"));
    row.setParams({{QStringLiteral("code"), code}});
    row.execute();
    if (!row.next())
        return std::nullopt;
    return MaterialRecord::fromValues(rowValues(row));
}

// Reads the part, its colour names and, on request, its supplier bindings, all in one run of the
// transaction; nullopt when the part is gone.
std::optional<MaterialStore::ShownPart> MaterialStore::shownPart(const QString& code, bool withBindings) {
    return transaction_.run([&]() -> std::optional<ShownPart> {
        std::optional<MaterialRecord> record = load(code);
        if (!record)
            return std::nullopt;
        ShownPart part{*record, colourNames(code), {}};
        if (withBindings)
            part.bindings = SupplierStore(transaction_).bindingsOfPart(code);
        return part;
    });
}

// True when a part row has the code; it is read in the caller's transaction, without a run of its
// own.
bool MaterialStore::exists(const QString& code) {
    db::Statement row(transaction_, QStringLiteral("select count(*) from ljxinxib where ljbh=:code"));
    row.setParams({{QStringLiteral("code"), code}});
    row.execute();
    return row.next() && row.value(0).toInt() > 0;
}

// Inserts all columns of the record. A duplicate part code becomes RequestRefused; any other
// database error passes on.
void MaterialStore::insert(const MaterialRecord& record) {
    transaction_.run([&] {
        const QVariantMap values = record.values();
        db::Statement insert(transaction_, insertSql(QStringLiteral("ljxinxib"), values));
        insert.setParams(values);
        try {
            insert.execute();
        } catch (const db::Error& error) {
            if (error.isUniqueViolation())
                throw RequestRefused(takenCodeText(recordName(record.ljbh)));
            throw;
        }
    });
}

QString MaterialStore::recordName(const QString& code) {
    return QStringLiteral("配件 ") + code.trimmed();
}

namespace {
// Stamped by every save: written, never taken for the user's change.
const QStringList SaveStamps{QStringLiteral("sming"), QStringLiteral("jlrq"), QStringLiteral("jlry")};
// The part row's colour columns, which a save of a colour row takes from the stored row.
const QStringList PartRowColourColumns{QStringLiteral("yans"), QStringLiteral("zliang"),
                                       QStringLiteral("bzjj"), QStringLiteral("bzu"), QStringLiteral("bzcb")};
} // namespace

// Writes only the columns where record differs from shown, and only while the stored row still
// holds shown's values in those columns, leaving out the save stamps and the uncompared columns.
void MaterialStore::writeChangedPart(const MaterialRecord& record, const MaterialRecord& shown,
                                     const QStringList& uncompared) {
    const QVariantMap shownValues = shown.values();
    const db::LoadedRecord loaded(shownValues.keys(), shownValues);
    const QVariantMap values = record.values();
    QVariantMap changed;
    for (const QString& column : loaded.changedColumns(values))
        changed.insert(column, values.value(column));
    QStringList compared;
    // Columns left out of compared may differ from shown in the stored row without stopping the
    // write.
    for (const QString& column : changed.keys())
        if (!SaveStamps.contains(column) && !uncompared.contains(column))
            compared << column;
    const db::LoadedRecord expected = loaded.only(compared);
    // With nothing changed, the code is set to itself, so the update still has a column to set and
    // still checks that the row is there.
    if (changed.isEmpty())
        changed.insert(QStringLiteral("ljbh"), record.ljbh);
    db::Statement update(transaction_,
                         updateSql(QStringLiteral("ljxinxib"), changed,
                                   QStringLiteral("ljbh=:oldcode and ") + expected.unchangedCondition()));
    QVariantMap params = changed;
    // The row is found by the code as it was loaded, so a changed ljbh in record is written as a
    // new code on that row.
    params.insert(QStringLiteral("oldcode"), shown.ljbh);
    update.setParams(params);
    expected.bindTo(update);
    update.execute();
    db::requireRecordWritten(update, recordName(shown.ljbh), [&] { return exists(shown.ljbh); });
}

// A new part is inserted. A stored part needs the shown record. With a colour row, the form's
// colour fields go to ljyanse while the part row's own colour columns keep what is stored.
void MaterialStore::save(const MaterialRecord& record, bool isNew, ColourRow colourRow,
                         const QString& keyColour, const std::optional<MaterialRecord>& shown,
                         const std::optional<ShownColour>& shownColour) {
    if (isNew) {
        insert(record);
        return;
    }
    // A stored part is written only against the part as the form loaded it: without it nothing
    // tells another workstation's change from the user's.
    if (!shown)
        throw db::RecordConflict(db::RecordConflict::Kind::Changed, recordName(record.ljbh));
    if (colourRow == ColourRow::None) {
        transaction_.run([&] { writeChangedPart(record, *shown, {}); });
        return;
    }
    transaction_.run([&] {
        MaterialRecord partRow = record;
        // The part row's colour columns are taken from the stored row, and bzcb is worked out
        // again from them. If the part is gone, the form's values stay and the update below
        // matches no row.
        if (const std::optional<MaterialRecord> stored = load(record.ljbh)) {
            partRow.yans = stored->yans;
            partRow.zliang = stored->zliang;
            partRow.bzjj = stored->bzjj;
            partRow.bzu = stored->bzu;
            partRow.bzcb = materialunits::standardCost(partRow.bzjj, partRow.hsl, partRow.rgf, partRow.zfei,
                                                       partRow.jgf);
        }
        // Those colour columns are not compared, so another workstation's change to them neither
        // blocks this save nor is overwritten.
        writeChangedPart(partRow, *shown, PartRowColourColumns);
        // The form's colour, weight, price and remark become the values of the ljyanse row.
        const MaterialColour colourValues{record.yans, record.zliang, record.bzjj, record.bzu};
        if (colourRow == ColourRow::Update) {
            // writeColour returns false when no ljyanse row with keyColour was there to write.
            if (!writeColour(record.ljbh, keyColour, colourValues, shownColour))
                throw db::RecordConflict(db::RecordConflict::Kind::Deleted,
                                         recordName(record.ljbh) + QStringLiteral(" 的颜色 ") + keyColour);
        } else
            writeNewColour(record.ljbh, colourValues);
    });
}

// Deletes each shown part and its ljyanse colours, and clears wfbh on the gyslhdzb rows bound to
// it, all in one unit of work; then removes the pictures. Returns the number of parts deleted.
int MaterialStore::removeAll(const QList<MaterialRecord>& shown, PictureStore& pictures) {
    QStringList codes;
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // If the unit runs its body again, codes starts empty, so no part is listed twice.
        codes.clear();
        for (const MaterialRecord& part : shown) {
            // The part row first, while it holds what was shown; its colours and the supplier part
            // numbers bound to it follow it in the same unit.
            const QVariantMap values = part.values();
            // Every column of the shown row is compared, so a part changed elsewhere since it was
            // listed is not deleted, and requireRecordWritten reports it.
            const db::LoadedRecord expected(values.keys(), values);
            db::Statement remove(unit, QStringLiteral("delete from ljxinxib where ljbh=:code and ") +
                                           expected.unchangedCondition());
            remove.setParams({{QStringLiteral("code"), part.ljbh}});
            expected.bindTo(remove);
            remove.execute();
            db::requireRecordWritten(remove, recordName(part.ljbh), [&] {
                db::Statement row(unit, QStringLiteral("select count(*) from ljxinxib where ljbh=:code"));
                row.setParams({{QStringLiteral("code"), part.ljbh}});
                row.execute();
                return row.next() && row.value(0).toInt() > 0;
            });
            // Then the part's colours are deleted, and the supplier bindings that pointed at it
            // are cleared rather than deleted.
            for (const char* sql :
                 {"delete from ljyanse where LJBH=:code", "update gyslhdzb set wfbh=null where wfbh=:code"}) {
                db::Statement statement(unit, QString::fromLatin1(sql));
                statement.setParams({{QStringLiteral("code"), part.ljbh}});
                statement.execute();
            }
            codes << part.ljbh;
        }
    });
    // Only once the parts are gone: a failed delete keeps every part with its picture.
    pictures.remove(codes);
    // Counts the parts of the run that completed; with an empty list the result is 0.
    return int(codes.size());
}

// A single part goes through removeAll, so it gets the same checks and the same picture removal.
void MaterialStore::remove(const MaterialRecord& shown, PictureStore& pictures) {
    removeAll({shown}, pictures);
}

// Locks the part row for the rest of the unit and returns its state as Open or Locked; a missing
// row raises a Deleted conflict.
QString MaterialStore::openPartLock(db::Transaction& unit, const QString& code) {
    // The row lock keeps a lock toggle of another workstation waiting until the unit ends.
    db::Statement lock(unit,
                       QStringLiteral("select suxs from ljxinxib where ljbh= :code for update with lock"));
    lock.setParams({{QStringLiteral("code"), code}});
    lock.execute();
    if (!lock.next())
        throw db::RecordConflict(db::RecordConflict::Kind::Deleted, recordName(code));
    const QString state = lock.value(0).toString().trimmed();
    lock.close();
    // Anything but "开放" is shown, and holds, as locked.
    return state == Open ? Open : Locked;
}

// Writes state only while the stored lock state, normalised, matches the normalised shownState.
// Otherwise nothing is written and the stored state is returned for lockChangedText. Example: a
// shown "锁定 " counts as Locked, so a stored "开放" is returned and nothing changes.
std::optional<QString> MaterialStore::setLock(const QString& code, const QString& state,
                                              const QString& shownState) {
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) -> std::optional<QString> {
        const QString stored = openPartLock(unit, code);
        if (stored != (shownState.trimmed() == Open ? Open : Locked))
            return stored;
        db::Statement lock(unit, QStringLiteral("update ljxinxib set suxs= :state where ljbh= :code"));
        lock.setParams({{QStringLiteral("state"), state}, {QStringLiteral("code"), code}});
        lock.execute();
        return std::nullopt;
    });
}

QString MaterialStore::lockChangedText(const QString& code, const QString& stored) {
    return QStringLiteral("%1 的锁定状态已被其他工作站改为“%2”，本次没有更改。")
        .arg(recordName(code), stored);
}

// The picture is removed only while the part row, held under its row lock, is open; a locked part
// is refused.
void MaterialStore::removePicture(const QString& code, PictureStore& pictures) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        if (openPartLock(unit, code) != Open)
            throw RequestRefused(lockedPictureText(recordName(code)));
        pictures.remove({code});
    });
}

// Follows the same lock rule as removePicture; the result is what PictureStore::store returns.
bool MaterialStore::storePicture(const QString& code, const QString& file, PictureStore& pictures) {
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        if (openPartLock(unit, code) != Open)
            throw RequestRefused(QStringLiteral("%1 已被锁定，图片没有保存。").arg(recordName(code)));
        return pictures.store(code, file);
    });
}

// Returns the trimmed names of the part's colour rows, in the order the database returns them;
// empty when there are none.
QStringList MaterialStore::colourNames(const QString& code) {
    db::Statement rows(transaction_, QStringLiteral("select YANSE from ljyanse where ljbh=:code"));
    rows.setParams({{QStringLiteral("code"), code}});
    rows.execute();
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString().trimmed();
    return names;
}

// Matches the colour row exactly on code and colour name. Text columns come back trimmed, and
// nullopt means there is no such row.
std::optional<MaterialColour> MaterialStore::colour(const QString& code, const QString& colourName) {
    db::Statement row(
        transaction_,
        QStringLiteral("select YANSE,DANZONG,JINJIA,BZU from ljyanse where ljbh=:code and YANSE=:c"));
    row.setParams({{QStringLiteral("code"), code}, {QStringLiteral("c"), colourName}});
    row.execute();
    if (!row.next())
        return std::nullopt;
    return MaterialColour{row.value(0).toString().trimmed(), row.value(1).toDouble(), row.value(2).toDouble(),
                          row.value(3).toString().trimmed()};
}

// Writes an existing colour row in a run of the transaction; false when no row with keyColour is
// there.
bool MaterialStore::updateColour(const QString& code, const QString& keyColour, const MaterialColour& colour,
                                 const std::optional<ShownColour>& shown) {
    return transaction_.run([&] { return writeColour(code, keyColour, colour, shown); });
}

void MaterialStore::insertColour(const QString& code, const MaterialColour& colour) {
    transaction_.run([&] { writeNewColour(code, colour); });
}

namespace {
// Maps the ljyanse column names to the colour's values; writeColour compares and writes through
// this map.
QVariantMap colourValues(const MaterialColour& colour) {
    return {{QStringLiteral("YANSE"), colour.colour},
            {QStringLiteral("DANZONG"), colour.weight},
            {QStringLiteral("JINJIA"), colour.price},
            {QStringLiteral("BZU"), colour.remark}};
}
} // namespace

// Updates the colour row keyed by keyColour. Without shown, all four columns are written with no
// guard, and the result is whether a row was hit. With shown, only columns whose values differ
// from what was displayed are written, each guarded by its stored value.
bool MaterialStore::writeColour(const QString& code, const QString& keyColour, const MaterialColour& colour,
                                const std::optional<ShownColour>& shown) {
    const QVariantMap values = colourValues(colour);
    QVariantMap written = values;
    db::LoadedRecord expected;
    if (shown) {
        // Only what the user changed of the row, while the row still holds what was shown of it.
        const QVariantMap displayed = colourValues(shown->displayed);
        // displayed decides what the user changed; stored, as read from the database, is what the
        // row must still hold.
        const QVariantMap stored = colourValues(shown->stored);
        written.clear();
        for (const QString& column : db::LoadedRecord(displayed.keys(), displayed).changedColumns(values))
            written.insert(column, values.value(column));
        expected = db::LoadedRecord(stored.keys(), stored).only(written.keys());
    }
    const auto rowThere = [&] {
        db::Statement row(transaction_,
                          QStringLiteral("select count(*) from ljyanse where ljbh=:code and YANSE=:key"));
        row.setParams({{QStringLiteral("code"), code}, {QStringLiteral("key"), keyColour}});
        row.execute();
        return row.next() && row.value(0).toInt() > 0;
    };
    if (written.isEmpty())
        return rowThere();
    db::Statement statement(transaction_, updateSql(QStringLiteral("ljyanse"), written,
                                                    QStringLiteral("ljbh=:code and YANSE=:key and ") +
                                                        expected.unchangedCondition()));
    QVariantMap params = written;
    params.insert(QStringLiteral("code"), code);
    params.insert(QStringLiteral("key"), keyColour);
    statement.setParams(params);
    expected.bindTo(statement);
    statement.execute();
    if (!shown)
        return statement.rowsAffected() > 0;
    // With shown, a row that matched nothing goes to requireRecordWritten, with rowThere as the
    // check of whether it still exists; otherwise the result is true.
    db::requireRecordWritten(statement, recordName(code) + QStringLiteral(" 的颜色 ") + keyColour, rowThere);
    return true;
}

// Inserts a colour row after locking the part row in transaction_. A colour already there is
// refused with the same text, whether the look-up finds it or the insert hits a unique violation.
void MaterialStore::writeNewColour(const QString& code, const MaterialColour& colour) {
    // The part row is read under a row lock: a delete of the part elsewhere waits for this unit, or
    // this unit finds the part gone.
    openPartLock(transaction_, code);
    const QString taken = QStringLiteral("%1 已有颜色 %2（其他工作站刚添加），本次保存没有写入任何数据。")
                              .arg(recordName(code), colour.colour.trimmed());
    if (this->colour(code, colour.colour))
        throw RequestRefused(taken);
    db::Statement statement(
        transaction_,
        QStringLiteral("insert into ljyanse(LJBH,YANSE,DANZONG,JINJIA,BZU) values(:code,:c,:w,:p,:r)"));
    statement.setParams({{QStringLiteral("code"), code},
                         {QStringLiteral("c"), colour.colour},
                         {QStringLiteral("w"), colour.weight},
                         {QStringLiteral("p"), colour.price},
                         {QStringLiteral("r"), colour.remark}});
    try {
        statement.execute();
    } catch (const db::Error& error) {
        // Added elsewhere between the look and the insert.
        if (error.isUniqueViolation())
            throw RequestRefused(taken);
        throw;
    }
}

// Scales bzcb of every part of one class by the fraction and moves rgf by the same amount; returns
// the rows changed, 0 for an empty class. Example: bzcb 100, rgf 5 and 0.1 up gives rgf 15, bzcb
// 110; 0.1 down from there gives rgf 15 − 110·0.1/1.1 = 5, bzcb 100.
int MaterialStore::adjustClassPrices(const QString& column, const QString& value,
                                     const materialunits::PriceAdjustment& adjustment) {
    // Only the two class columns are ever named here; the value is bound.
    const QString where = column.compare(QStringLiteral("zlei"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("zlei")
                              : QStringLiteral("leib");
    // Both directions move rgf by the change of bzcb, so bzcb = bzjj/hsl + rgf + zfei + jgf still holds
    // and a decrease undoes an increase of the same percentage.
    const QString sql =
        adjustment.increase
            ? QStringLiteral(
                  "update ljxinxib set rgf = rgf + bzcb * :x, bzcb = bzcb * (1 + :x) where %1 = :v")
            : QStringLiteral("update ljxinxib set rgf = rgf - bzcb * :x / (1 + :x), bzcb = bzcb / (1 + :x) "
                             "where %1 = :v");
    return transaction_.run([&] {
        db::Statement statement(transaction_, sql.arg(where));
        statement.setParams({{QStringLiteral("x"), adjustment.fraction}, {QStringLiteral("v"), value}});
        statement.execute();
        return statement.rowsAffected();
    });
}

// Sets bzjj of each part of a class to 1.1 times its latest warehouse receipt price, resets rgf
// and works out bzcb again. Returns a report of two heading lines plus one line per part. The
// codes are collected first in one run; progress gets (done, total) before each part and (total,
// total) at the end.
QStringList MaterialStore::pricesFromWarehouse(const QString& partClass,
                                               const std::function<void(int, int)>& progress) {
    QStringList report{QStringLiteral("按大类：%1从仓库获取最新价格并加10％系数调整的报告").arg(partClass),
                       QStringLiteral("配件编号       入库单位  物料主档价格 仓库价格  处理情况")};
    QStringList codes;
    transaction_.run([&] {
        db::Statement rows(transaction_,
                           QStringLiteral("select ljbh from ljxinxib where leib=:c order by ljbh"));
        rows.setParams({{QStringLiteral("c"), partClass}});
        rows.execute();
        while (rows.next())
            codes << rows.value(0).toString().trimmed();
    });
    const int total = int(codes.size());
    for (int done = 0; done < total; ++done) {
        if (progress)
            progress(done, total);
        // Each part in a unit of its own, committed as it is adjusted (a large class takes a while):
        // its row is read under a row lock, so that the price is worked out from what is stored and
        // no save of another workstation comes between the reading and the writing.
        report << db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) -> QString {
            const QString& code = codes.at(done);
            db::Statement part(unit, QStringLiteral("select kcdw,hsl,bzjj,zfei,jgf,leib from ljxinxib "
                                                    "where ljbh=:p for update with lock"));
            part.setParams({{QStringLiteral("p"), code}});
            part.execute();
            if (!part.next())
                return QStringLiteral("%1  已被其他工作站删除，没有调整。").arg(code);
            const QString unitName = part.value(0).toString().trimmed();
            const int conversion = part.value(1).toInt();
            const double price = part.value(2).toDouble();
            const double manufacturingFee = part.value(3).toDouble();
            const double processingFee = part.value(4).toDouble();
            // The part may have moved to another class since the codes were collected; it is then
            // reported and left alone.
            const bool sameClass = part.value(5).toString().trimmed() == partClass.trimmed();
            part.close();
            const QString line =
                QStringLiteral("%1  %2  %3").arg(code, unitName, displayformat::formatNumber(price, "0.00"));
            if (!sameClass)
                return line + QStringLiteral("  已被其他工作站改为其他大类，没有调整。");
            db::Statement receipt(
                unit, QStringLiteral("select first 1 kcdw,danj from ljckb where pjbh=:p order by rksj desc"));
            receipt.setParams({{QStringLiteral("p"), code}});
            receipt.execute();
            if (!receipt.next())
                return line + QStringLiteral("  仓库无此货；");
            const QString stockUnit = receipt.value(0).toString().trimmed();
            const double stockPrice = receipt.value(1).toDouble();
            receipt.close();
            // Prices are compared only when the receipt's unit matches the part's stock unit.
            if (stockUnit != unitName)
                return line + QStringLiteral("  仓库保存单位与物料主档入库单位不一致，调整失败。");
            // Example: a receipt price of 20 gives 22, and a part whose bzjj is already 22 is
            // reported as unchanged.
            const double newPrice = stockPrice * 1.1;
            // Adding 1 to both keeps qFuzzyCompare usable when a price is 0, which it cannot
            // compare on its own.
            if (qFuzzyCompare(1.0 + newPrice, 1.0 + price))
                return line + QStringLiteral(" 价格一致，无需调整。");
            // The fees stay part of the standard cost; only the adjustment is reset.
            db::Statement update(
                unit,
                QStringLiteral("update ljxinxib set bzjj= :price,rgf= 0,bzcb= :cost where ljbh= :code"));
            update.setParams(
                {{QStringLiteral("price"), newPrice},
                 {QStringLiteral("cost"),
                  materialunits::standardCost(newPrice, conversion, 0, manufacturingFee, processingFee)},
                 {QStringLiteral("code"), code}});
            update.execute();
            return line +
                   QStringLiteral("  %1  调整成功！").arg(displayformat::formatNumber(stockPrice, "0.00"));
        });
    }
    if (progress)
        progress(total, total);
    return report;
}

// Moves the part, its colours and its supplier bindings to newCode, then renames its pictures.
// Returns false, with nothing changed, when newCode is already a part.
bool MaterialStore::rename(const QString& oldCode, const QString& newCode, PictureStore& pictures) {
    if (exists(newCode))
        return false;
    // The part's own colours and its supplier part numbers move with it in the same commit, so
    // the renamed part keeps them.
    transaction_.run([&] {
        for (const char* sql :
             {"update ljxinxib set ljbh=:n where ljbh=:o", "update ljyanse set LJBH=:n where LJBH=:o",
              "update gyslhdzb set wfbh=:n where wfbh=:o"}) {
            db::Statement statement(transaction_, QString::fromLatin1(sql));
            statement.setParams({{QStringLiteral("n"), newCode}, {QStringLiteral("o"), oldCode}});
            statement.execute();
        }
    });
    // Pictures are renamed only after the rows have been written.
    pictures.rename(oldCode, newCode);
    return true;
}

// Reopens list with the newest rows by JLRQ, at most rows of them, from one class or, with an
// empty class, from all parts.
void MaterialStore::openList(db::Dataset& list, const QString& partClass, int rows) {
    list.transaction().run([&] {
        list.close();
        if (partClass.isEmpty()) {
            list.setSql(QStringLiteral("select first %1 * from ljxinxib order by JLRQ DESC").arg(rows));
        } else {
            list.setSql(
                QStringLiteral("select first %1 * from ljxinxib where leib=:c order by JLRQ DESC").arg(rows));
            list.setParam(QStringLiteral("c"), partClass);
        }
        list.open();
    });
}

// Returns the part at that row of an open list, converted the same way load() converts a row.
MaterialRecord MaterialStore::listedPart(const db::Dataset& list, int row) {
    return MaterialRecord::fromValues(rowValues(list, row));
}

void MaterialStore::openAll(db::Dataset& list) {
    list.close();
    list.setSql(QStringLiteral("select * from ljxinxib"));
    list.open();
}

// Lists parts where any of sixteen text columns contains keyword. The one bound parameter serves
// every condition, and the cast gives it a type the database can use in each containing test.
void MaterialStore::search(db::Dataset& list, const QString& keyword) {
    QStringList conditions;
    for (const char* column : {"ljbh", "ljmc", "guig", "leib", "zlei", "kcdw", "hsdw", "yans", "sux", "suxt",
                               "suxs", "cpdj", "jlry", "zgys", "dgys", "bzu"})
        conditions << QStringLiteral("%1 containing cast(:k as varchar(255))").arg(QLatin1String(column));
    list.close();
    list.setSql(
        QStringLiteral("select * from ljxinxib where %1").arg(conditions.join(QStringLiteral(" or "))));
    list.setParam(QStringLiteral("k"), keyword);
    list.open();
}

} // namespace picture

/*
 * Reads and writes the product rows of bombiao, together with the product's part lines (pjyyb),
 * process lines (gyyyb), variants (bomyanse) and picture. Reads and the plain insert run in the
 * shared transaction_. Each checked write runs through db::runUnitOfWork on the same attachment:
 * it first reads the product row "for update with lock", so a competing write on another
 * workstation waits, and it compares the lock or the shown values with what is stored before it
 * changes anything. Rename commits in transactions of its own and undoes itself if the picture
 * rename throws. Refusals reach the page as LockChanged, db::RecordConflict or RequestRefused.
 */
#include "picture/products/ProductStore.h"
#include "Dataset.h"
#include "DbError.h"
#include "RecordColumns.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "picture/core/NewIds.h"
#include "picture/core/PictureDatabase.h"
#include "picture/core/RequestRefused.h"
#include "picture/materials/MaterialPicture.h"
#include "picture/materials/PictureStore.h"
#include "picture/products/CostStore.h"
#include "picture/products/ProductTables.h"
#include "picture/settings/SettingsStore.h"

namespace picture {

// locked is the state found stored, not the state that was asked for. It picks the message, and
// locked() returns it so the page can show that state.
LockChanged::LockChanged(const QString& record, bool locked)
    : RequestRefused(
          locked
              ? QStringLiteral("%1 已被其他工作站锁定，本次操作没有写入任何数据。").arg(record)
              : QStringLiteral("%1 已被其他工作站解锁（现为开放），本次操作没有写入任何数据。").arg(record)),
      locked_(locked) {}

namespace {

// The stored columns of a product row; zhuanse is stamped apart and only read.
const RecordColumns<ProductRecord>& productColumns() {
    // Built once, on the first call. zhuanse is left out, so recordValues never writes it; insert
    // and update add it only when it is non-zero.
    static const RecordColumns<ProductRecord> columns{
        {"cpbh", &ProductRecord::cpbh},   {"mingc", &ProductRecord::mingc},    {"lbie", &ProductRecord::lbie},
        {"danj", &ProductRecord::danj},   {"sming", &ProductRecord::sming},    {"ddf", &ProductRecord::ddf},
        {"rgf", &ProductRecord::rgf},     {"qtf", &ProductRecord::qtf},        {"qtft", &ProductRecord::qtft},
        {"zong", &ProductRecord::zong},   {"jlsj", &ProductRecord::jlsj},      {"jlz", &ProductRecord::jlz},
        {"dalei", &ProductRecord::dalei}, {"zhilei", &ProductRecord::zhilei},  {"duse", &ProductRecord::duse},
        {"qise", &ProductRecord::qise},   {"xiaoguo", &ProductRecord::xiaoguo}};
    return columns;
}

// Gives the product's row and lines the code "to" in place of "from".
void recode(db::Transaction& transaction, const QString& from, const QString& to) {
    // The three tables that hold the product code change in the caller's transaction. Variant rows
    // in bomyanse hang on the product id (see deleteProduct), so they follow without change.
    for (const char* table : {"bombiao", "pjyyb", "gyyyb"}) {
        db::Statement update(transaction,
                             QStringLiteral("update %1 set cpbh= :to where cpbh= :from").arg(table));
        // Swapping the arguments undoes the change: rename's undo calls recode(newCode, oldCode).
        update.setParams({{"to", to}, {"from", from}});
        update.execute();
    }
}

} // namespace

bool ProductStore::codeExists(const QString& code) {
    // firstInteger gives 0 when no row matches, so only a positive id counts as an existing code.
    return productId(code) > 0;
}

QString ProductStore::NextAutoCode() {
    const auto used = [this](qint64 n) { return codeExists(QStringLiteral("AA-%1").arg(n)); };
    // Doubles n until AA-n is free. For example, with AA-20002 used and AA-40004 free, the search
    // starts with upper = 40004.
    qint64 n = 20002;
    while (used(n))
        n *= 2;
    qint64 upper = n;
    qint64 lower = 0;
    // Bisects between lower (a used n) and upper (a free n) until it finds a used n whose n + 1 is
    // free. A used n moves lower up; a free n moves upper down.
    for (;;) {
        if (used(n)) {
            if (!used(n + 1))
                return QStringLiteral("AA-%1").arg(n + 1);
            lower = n;
            n += (upper - n) / 2;
        } else {
            // When no used code turns up down to n = 1, the halving runs 20002, 10001, 5000 … 2,
            // 1, and the answer is AA-10001.
            if (n <= 1)
                return QStringLiteral("AA-10001");
            upper = n;
            n = lower + (n - lower) / 2;
        }
    }
}

std::optional<QString> ProductStore::newBomName(const QString& code) {
    for (int i = 1; i <= 20; ++i) {
        // 66 + i runs from 67 ('C') for i = 1 to 86 ('V') for i = 20, and the suffix goes after at
        // most 14 characters of the code.
        const QString candidate = code.left(14) + QChar(66 + i);
        if (producttables::firstText(transaction_,
                                     QStringLiteral("select cpbh from bombiao where cpbh= :kh1"),
                                     {{"kh1", candidate}})
                .isEmpty())
            return candidate;
    }
    return std::nullopt;
}

int ProductStore::insertProduct(const ProductRecord& product) {
    // The id is drawn before the insert and returned, so the page can keep it as the product's id
    // for its lines.
    const int id = drawNewId(transaction_);
    QVariantMap values = recordValues(product, productColumns());
    values.insert("id", id);
    if (product.zhuanse != 0)
        values.insert("zhuanse", product.zhuanse);
    try {
        // producttables::execute commits transaction_ at once, so the row is stored before the
        // method returns.
        producttables::execute(transaction_, insertSql(QStringLiteral("bombiao"), values), values);
    } catch (const db::Error& error) {
        // Only a unique violation, a code that is already taken, becomes a refusal that names the
        // product; any other database error goes on unchanged.
        if (error.isUniqueViolation())
            throw RequestRefused(takenCodeText(recordName(product.cpbh)));
        throw;
    }
    return id;
}

void ProductStore::updateProduct(const QString& code, const ProductRecord& product) {
    // An empty LoadedRecord adds no compared columns, and an empty FollowLines skips the locked
    // cost read below.
    updateProduct(code, product, db::LoadedRecord());
}

void ProductStore::updateProduct(const QString& code, const ProductRecord& product,
                                 const db::LoadedRecord& loaded) {
    updateProduct(code, product, loaded, {});
}

void ProductStore::updateProduct(const QString& code, const ProductRecord& product,
                                 const db::LoadedRecord& loaded, const FollowLines& followLines) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& t) {
        // A copy, so that followLines can set the costs without changing the caller's record.
        ProductRecord written = product;
        if (followLines) {
            // The row lock keeps another workstation's cost update of the product waiting until
            // this save ends, so the costs written are those of the lines stored now.
            db::Statement row(
                t, QStringLiteral("select id,maskcode from bombiao where cpbh= :kh1 for update with lock"));
            row.setParam("kh1", code);
            row.execute();
            if (row.next()) {
                const int id = row.value(0).toInt();
                // A stored maskcode of 0 or less, or null, counts as 1, so the sums cover the base
                // variant's lines.
                const int mask = row.value(1).toInt() > 0 ? row.value(1).toInt() : 1;
                row.close();
                const CostStore::LineSums sums = CostStore(t, SettingsStore(t)).lineSums(id, mask);
                // With no row found, followLines is not called; the update below then changes
                // nothing and is reported as a conflict.
                followLines(written, sums.labour, sums.parts);
            }
        }
        QVariantMap values = recordValues(written, productColumns());
        if (written.zhuanse != 0)
            values.insert("zhuanse", written.zhuanse);
        db::Statement update(t, updateSql(QStringLiteral("bombiao"), values,
                                          QStringLiteral("cpbh=:code and ") + loaded.unchangedCondition()));
        update.setParams(values);
        update.setParam("code", code);
        loaded.bindTo(update);
        update.execute();
        // When no row was updated, the count tells a product that still exists (changed since it
        // was shown) from one that is gone.
        db::requireRecordWritten(update, recordName(code), [&] {
            return producttables::firstInteger(
                       t, QStringLiteral("select count(*) from bombiao where cpbh= :kh1"), {{"kh1", code}}) >
                   0;
        });
    });
}

const QStringList& ProductStore::comparedColumns() {
    static const QStringList columns{"mingc", "lbie",  "danj",   "sming", "ddf",  "qtft",
                                     "jlz",   "dalei", "zhilei", "duse",  "qise", "xiaoguo"};
    return columns;
}

QString ProductStore::recordName(const QString& code) {
    return QStringLiteral("产品 ") + code;
}

bool ProductStore::isLocked(const QString& code) {
    // No row gives empty text, which reads as open. trimmed() lets a padded stored value still
    // match Locked.
    return producttables::firstText(transaction_, QStringLiteral("select lbie from bombiao where cpbh= :kh1"),
                                    {{"kh1", code}})
               .trimmed() == Locked;
}

std::optional<ProductRecord> ProductStore::product(const QString& code) {
    return productWhere(QStringLiteral("cpbh"), code);
}

std::optional<ProductRecord> ProductStore::productById(int id) {
    return productWhere(QStringLiteral("id"), id);
}

std::optional<ProductRecord> ProductStore::productWhere(const QString& column, const QVariant& key) {
    db::Statement s(
        transaction_,
        QStringLiteral("select cpbh,mingc,lbie,danj,sming,ddf,rgf,qtf,qtft,zong,jlsj,jlz,dalei,zhilei,"
                       "duse,qise,xiaoguo,zhuanse from bombiao where %1= :kh1")
            .arg(column));
    s.setParam("kh1", key);
    s.execute();
    if (!s.next())
        return std::nullopt;
    ProductRecord p;
    setRecordValues(p, rowValues(s), productColumns());
    // Read on its own because productColumns lacks zhuanse. The cast keeps the stored 32-bit
    // pattern, so a stamp with its top bit set comes back unchanged.
    p.zhuanse = qint32(s.value("zhuanse").toLongLong());
    return p;
}

int ProductStore::productId(const QString& code) {
    return producttables::firstInteger(
        transaction_, QStringLiteral("select id from bombiao where cpbh= :kh1"), {{"kh1", code}});
}

void ProductStore::setLocked(const QString& code, bool locked) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& t) {
        // A stored state equal to the one asked for means another workstation toggled it since the
        // page read it. Nothing is written, and the exception carries that stored state.
        if (lockedForWrite(t, code) == locked)
            throw LockChanged(recordName(code), locked);
        db::Statement update(t, QStringLiteral("update bombiao set lbie = :kh1 where cpbh= :kh2"));
        update.setParams({{"kh1", locked ? Locked : Open}, {"kh2", code}});
        update.execute();
        // The row was read under lock just before, so a missing update is reported as deleted.
        db::requireRecordWritten(update, recordName(code), [] { return false; });
    });
}

bool ProductStore::lockedForWrite(db::Transaction& unit, const QString& code) {
    // The row lock keeps another workstation's lock toggle waiting until this unit ends.
    db::Statement lock(unit,
                       QStringLiteral("select lbie from bombiao where cpbh= :kh1 for update with lock"));
    lock.setParam("kh1", code);
    lock.execute();
    if (!lock.next())
        throw db::RecordConflict(db::RecordConflict::Kind::Deleted, recordName(code));
    const bool locked = lock.value(0).toString().trimmed() == Locked;
    // Closed so the unit can run further statements. The row lock stays until the unit ends.
    lock.close();
    return locked;
}

void ProductStore::requireOpen(db::Transaction& unit, const QString& code) {
    if (lockedForWrite(unit, code))
        throw LockChanged(recordName(code), true);
}

void ProductStore::requireOpen(db::Transaction& unit, int productId) {
    db::Statement lock(unit,
                       QStringLiteral("select cpbh,lbie from bombiao where id= :kh1 for update with lock"));
    lock.setParam("kh1", productId);
    lock.execute();
    if (!lock.next())
        throw db::RecordConflict(db::RecordConflict::Kind::Deleted, QStringLiteral("该产品"));
    const QString code = lock.value(0).toString().trimmed();
    const bool locked = lock.value(1).toString().trimmed() == Locked;
    lock.close();
    if (locked)
        throw LockChanged(recordName(code), true);
}

void ProductStore::removePicture(const QString& code) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& t) {
        // The row lock keeps a lock toggle of another workstation waiting until the picture is gone.
        if (lockedForWrite(t, code))
            throw RequestRefused(lockedPictureText(recordName(code)));
        // The picture lives in the picture database. The unit on the main database only holds the
        // row lock while it is removed.
        PictureStore(pictures_).remove({code});
    });
}

bool ProductStore::storePicture(const QString& code, const QString& file) {
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& t) {
        if (lockedForWrite(t, code))
            throw RequestRefused(QStringLiteral("%1 已被锁定，图片没有保存。").arg(recordName(code)));
        return PictureStore(pictures_).store(code, file);
    });
}

void ProductStore::stampChange(db::Transaction& unit, int productId, const QDateTime& now) {
    db::Statement stamp(unit, QStringLiteral("update bombiao set zhuanse= :kh1 where id= :kh2"));
    // Runs in the caller's unit, so the stamp commits or rolls back together with the change it
    // marks.
    stamp.setParams({{"kh1", dosDateTime(now)}, {"kh2", productId}});
    stamp.execute();
    db::requireRecordWritten(stamp, QStringLiteral("该产品"), [] { return false; });
}

ProductStore::RenameResult ProductStore::rename(const QString& oldCode, const QString& newCode) {
    // Each check returns before anything is written. codeExists reads in transaction_, outside any
    // row lock.
    if (newCode.trimmed().isEmpty())
        return RenameResult::EmptyCode;
    if (newCode == oldCode)
        return RenameResult::SameCode;
    if (!codeExists(oldCode))
        return RenameResult::NoSuchProduct;
    if (codeExists(newCode))
        return RenameResult::CodeTaken;

    // The product's rows change in a transaction of their own and its picture in one of the picture
    // database's (PictureStore), so that nothing the shared transactions hold is committed or lost.
    db::Transaction main(transaction_.attachment());
    // Committed before the picture is renamed, which is why a failing picture rename needs the
    // explicit undo below.
    main.run([&] { recode(main, oldCode, newCode); }, db::Transaction::End::Commit);
    try {
        PictureStore(pictures_).rename(oldCode, newCode);
    } catch (...) {
        // The picture keeps its old code: give the product its old code back as well.
        db::Transaction undo(transaction_.attachment());
        // The undo commits on its own, and then the picture store's exception is rethrown to the
        // caller.
        undo.run([&] { recode(undo, newCode, oldCode); }, db::Transaction::End::Commit);
        throw;
    }
    return RenameResult::Renamed;
}

void ProductStore::deleteProduct(const QString& code, const db::LoadedRecord& shown) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The product's row under a row lock: a lock toggle, save or line change of the product on
        // another workstation waits until it is gone, and what is deleted is what was shown.
        db::Statement row(unit,
                          QStringLiteral("select * from bombiao where cpbh= :code for update with lock"));
        row.setParam("code", code);
        row.execute();
        // The checks run in order: gone, then locked, then changed. Each throws before any delete.
        if (!row.next())
            throw db::RecordConflict(db::RecordConflict::Kind::Deleted, recordName(code));
        const QVariantMap stored = rowValues(row);
        row.close();
        if (stored.value(QStringLiteral("lbie")).toString().trimmed() == Locked)
            throw LockChanged(recordName(code), true);
        if (!producttables::storedAsShown(shown, stored))
            throw db::RecordConflict(db::RecordConflict::Kind::Changed, recordName(code));
        // bomyanse comes first, because its subquery finds the ids through the bombiao row, which
        // is deleted last.
        for (const QString& sql :
             {QStringLiteral("delete from bomyanse where id in (select id from bombiao where cpbh= :code)"),
              QStringLiteral("delete from pjyyb where cpbh= :code"),
              QStringLiteral("delete from gyyyb where cpbh= :code"),
              QStringLiteral("delete from bombiao where cpbh= :code")}) {
            db::Statement remove(unit, sql);
            remove.setParam("code", code);
            remove.execute();
        }
    });
    // Only once the product is gone: a failed delete keeps the product with its picture.
    PictureStore(pictures_).remove({code});
}

db::LoadedRecord ProductStore::shownRow(const db::Dataset& list, int row) {
    db::LoadedRecord shown;
    for (const QString& column : comparedColumns())
        shown.setValue(column, list.value(row, column));
    return shown;
}

qint32 ProductStore::dosDateTime(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    // Packs the date into the high 16 bits and the time of day into the low 16, in two-second
    // steps. For example, 02:30:10 gives 2 << 11 | 30 << 5 | 5 = 5061; 59 seconds is stored as 29.
    const quint32 date = quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day());
    const quint32 clock = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    return qint32(date << 16 | clock);
}

QDateTime ProductStore::fromDosDateTime(qint32 value) {
    if (value == 0)
        return {};
    // Unsigned, so the right shifts do not drag in the sign bit of a stamp with its top bit set.
    const quint32 v = quint32(value);
    const quint32 date = v >> 16;
    const quint32 clock = v & 0xFFFF;
    // Unpacks the fields in reverse: 5061 gives hour 2, minute 30, seconds 5 × 2 = 10. A zero
    // value has returned already as an invalid QDateTime.
    return QDateTime(QDate(int(date >> 9) + 1980, int(date >> 5 & 0xF), int(date & 0x1F)),
                     QTime(int(clock >> 11), int(clock >> 5 & 0x3F), int(clock & 0x1F) * 2));
}

void ProductStore::openNewest(db::Dataset& list, int rows) {
    list.close();
    // "rows 1 to n" keeps the first n rows of the newest-first order.
    list.setSql(QStringLiteral("select * from bombiao order by jlsj desc rows 1 to %1").arg(rows));
    list.open();
}

void ProductStore::openAll(db::Dataset& list) {
    list.close();
    list.setSql(QStringLiteral("select * from bombiao order by jlsj desc"));
    list.open();
}

} // namespace picture

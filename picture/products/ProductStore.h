// 产品资料: the product table (bombiao).
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "picture/core/RequestRefused.h"
#include "picture/products/ProductRecord.h"

namespace db {
class Dataset;
class LoadedRecord;
class Transaction;
} // namespace db

namespace picture {

class PictureDatabase;

// A command that found the product's stored lock other than the page showed (locked or unlocked on
// another workstation since): nothing was written; the message names the product and its lock.
class LockChanged : public RequestRefused {
public:
    LockChanged(const QString& record, bool locked);
    bool locked() const { return locked_; }

private:
    bool locked_;
};

// The product rows: codes, insert and update, lock, rename and delete (pictures: materialpicture). Every
// write commits at once; rename and delete run in one transaction each, so they happen completely or not at
// all.
class ProductStore {
public:
    // transaction: the main database's, in which reads and single writes run; rename and delete
    // run in transactions of their own on its connection.
    ProductStore(db::Transaction& transaction, PictureDatabase& pictures)
        : transaction_(transaction), pictures_(pictures) {}

    static inline const QString Locked = QStringLiteral("锁定");
    static inline const QString Open = QStringLiteral("开放");

    bool codeExists(const QString& code);
    // The next free automatic code "AA-n".
    QString NextAutoCode();
    // The code of a copy: the first 14 characters of the code and one letter of "C".."V" that no
    // product uses; nothing when all twenty are taken.
    std::optional<QString> newBomName(const QString& code);

    // Inserts the product with a new id and returns it. A product's zhuanse other than 0 stamps the
    // save; so does updateProduct's, in the save's own statement.
    int insertProduct(const ProductRecord& product);
    // Writes the product over its row in a unit of work of its own. loaded holds the columns of
    // comparedColumns() as the form showed them: when the stored row no longer holds them (another
    // workstation saved the product since) or the row is gone, nothing is written and
    // db::RecordConflict names the product. An empty loaded compares nothing.
    void updateProduct(const QString& code, const ProductRecord& product);
    void updateProduct(const QString& code, const ProductRecord& product, const db::LoadedRecord& loaded);
    // The costs that follow the lines (labour rgf, making fee qtf, net cost zong) are worked out in
    // the save's unit from the lines stored then, under a lock of the product row: followLines gets
    // the sums of the base's process prices (labour) and part costs (parts) and sets them.
    using FollowLines = std::function<void(ProductRecord& product, float labour, float parts)>;
    void updateProduct(const QString& code, const ProductRecord& product, const db::LoadedRecord& loaded,
                       const FollowLines& followLines);
    // The columns a save from the products page compares: those its user types or picks. The net
    // cost, the costs' labour and making fees, the creation date and the save stamp are left out:
    // they follow the lines and are written by every line change of any workstation.
    static const QStringList& comparedColumns();
    // What a conflict calls the product: "产品 A-100".
    static QString recordName(const QString& code);
    bool isLocked(const QString& code);
    // The product's row as stored, nothing when no product has that code.
    std::optional<ProductRecord> product(const QString& code);
    std::optional<ProductRecord> productById(int id);
    int productId(const QString& code);
    // Turns the product's lock from the other state to the one asked, the stored lock read under a
    // row lock in the same unit: a product already in that state (the page showed it before another
    // workstation changed it) writes nothing and throws LockChanged; db::RecordConflict (deleted)
    // when no product has the code.
    void setLocked(const QString& code, bool locked);
    // The product's stored lock read under a row lock in the unit; db::RecordConflict (deleted) when
    // no product has the code.
    static bool lockedForWrite(db::Transaction& unit, const QString& code);
    // LockChanged when the product is locked as stored (read as lockedForWrite does); the product by
    // its code, or by its id.
    static void requireOpen(db::Transaction& unit, const QString& code);
    static void requireOpen(db::Transaction& unit, int productId);
    // Deletes the product's picture while the stored product is open, its lock read under a row lock
    // in the same unit. A locked product: RequestRefused naming it, nothing deleted; a product
    // deleted meanwhile: db::RecordConflict.
    void removePicture(const QString& code);
    // Stores the picture file as the product's, guarded as removePicture is ("产品 X 已被锁定，图片
    // 没有保存。"); false when the file holds no picture.
    bool storePicture(const QString& code, const QString& file);
    // Stamps the time of a change of the product (zhuanse, the product by its id) inside the unit that
    // made the change, after its guarded write; db::RecordConflict (deleted) when there is no product.
    static void stampChange(db::Transaction& unit, int productId, const QDateTime& now);

    enum class RenameResult { Renamed, EmptyCode, SameCode, CodeTaken, NoSuchProduct };
    // Changes the code in the product row, its part and process lines, its variants and its
    // picture, all or nothing.
    RenameResult rename(const QString& oldCode, const QString& newCode);

    // Removes the product with its lines and variants in one unit of work, then its picture. The
    // product's row is read under a row lock first: a product gone writes nothing and throws
    // db::RecordConflict (deleted); a product locked as stored throws LockChanged; a product whose
    // columns of shown (as the list showed them, comparedColumns()) differ from those stored throws
    // db::RecordConflict (changed). An empty shown compares nothing but the lock.
    void deleteProduct(const QString& code, const db::LoadedRecord& shown);
    // The columns of comparedColumns() of the list's row, as a delete compares them.
    static db::LoadedRecord shownRow(const db::Dataset& list, int row);

    // The product list: the newest rows (by creation time) up to rows, or every product.
    static void openNewest(db::Dataset& list, int rows);
    static void openAll(db::Dataset& list);

    // The DOS date-time (date in the high word) the stamp stores, and back; 0 is never.
    static qint32 dosDateTime(const QDateTime& time);
    static QDateTime fromDosDateTime(qint32 value);

private:
    std::optional<ProductRecord> productWhere(const QString& column, const QVariant& key);

    db::Transaction& transaction_;
    PictureDatabase& pictures_;
};

} // namespace picture

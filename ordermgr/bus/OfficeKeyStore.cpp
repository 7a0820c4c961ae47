/*
 * Reads the office's 32-byte keys from OFFICEKEY and creates them when needed. key() returns a
 * stored key whose hex decodes to 32 bytes. Otherwise make() writes a fresh random key,
 * conditioned on the text that was read, and rereads whatever another copy stored first.
 */
#include "ordermgr/bus/OfficeKeyStore.h"

#include "DbError.h"
#include "Statement.h"
#include "Transaction.h"

#include <QRandomGenerator>

namespace ordermgr {

namespace {
constexpr int KeyBytes = 32;
}

std::optional<QString> OfficeKeyStore::readText(const QString& name) {
    db::Statement statement(transaction_, "select keyvalue from OFFICEKEY where keyname = :name");
    statement.setParam("name", name);
    statement.execute();
    // No row gives nullopt, which make() takes as an insert rather than an update.
    if (!statement.next())
        return std::nullopt;
    return statement.value(0).toString();
}

QByteArray OfficeKeyStore::decoded(const std::optional<QString>& text) {
    // Surrounding spaces are ignored. Any text that does not decode to exactly 32 bytes goes to
    // make() with its text as read; a row holding "abc", for example, becomes the text to replace.
    return text ? QByteArray::fromHex(text->trimmed().toLatin1()) : QByteArray();
}

QByteArray OfficeKeyStore::key(const QString& name) {
    const std::optional<QString> stored = readText(name);
    if (const QByteArray found = decoded(stored); found.size() == KeyBytes)
        return found;
    return make(name, stored);
}

QByteArray OfficeKeyStore::make(const QString& name, const std::optional<QString>& stored) {
    QByteArray made(KeyBytes, '\0');
    // The 32 bytes are filled as eight 32-bit words from the system generator.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(made.data()),
                                         reinterpret_cast<quint32*>(made.data() + KeyBytes));
    try {
        // A damaged key is replaced only while it is still the text read: a key another copy
        // stored meanwhile already signs its commands.
        db::Statement statement(transaction_,
                                stored ? "update OFFICEKEY set keyvalue = :value where keyname = :name and "
                                         "keyvalue = :stored"
                                       : "insert into OFFICEKEY(keyname, keyvalue) values(:name, :value)");
        statement.setParam("name", name);
        statement.setParam("value", QString::fromLatin1(made.toHex()));
        if (stored)
            statement.setParam("stored", *stored);
        statement.execute();
        // An update that matched no row means the stored text changed since it was read. Nothing
        // is committed here, and the key is read again below.
        if (!stored || statement.rowsAffected() == 1) {
            transaction_.commit();
            return made;
        }
    } catch (const db::Error& error) {
        // A failed statement leaves the transaction as it was; another copy made the key first.
        if (!error.isUniqueViolation() && !error.isLockConflict())
            throw;
    }
    const QByteArray found = decoded(readText(name));
    if (found.size() != KeyBytes)
        throw db::Error(QStringLiteral("OFFICEKEY row %1 holds no usable key").arg(name));
    return found;
}

} // namespace ordermgr

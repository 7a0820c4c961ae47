#include "ordermgr/bus/OfficeKeyStore.h"

#include "DbError.h"
#include "Statement.h"
#include "Transaction.h"

#include <QRandomGenerator>

namespace ordermgr {

namespace {
constexpr int KeyBytes = 32;
}

QByteArray OfficeKeyStore::read(const QString& name) {
    db::Statement statement(transaction_, "select keyvalue from OFFICEKEY where keyname = :name");
    statement.setParam("name", name);
    statement.execute();
    if (!statement.next())
        return {};
    return QByteArray::fromHex(statement.value(0).toString().trimmed().toLatin1());
}

QByteArray OfficeKeyStore::key(const QString& name) {
    QByteArray found = read(name);
    if (found.size() == KeyBytes)
        return found;

    QByteArray made(KeyBytes, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(made.data()),
                                         reinterpret_cast<quint32*>(made.data() + KeyBytes));
    try {
        db::Statement statement(
            transaction_, found.isEmpty() ? "insert into OFFICEKEY(keyname, keyvalue) values(:name, :value)"
                                          : "update OFFICEKEY set keyvalue = :value where keyname = :name");
        statement.setParam("name", name);
        statement.setParam("value", QString::fromLatin1(made.toHex()));
        statement.execute();
        transaction_.commit();
        return made;
    } catch (const db::Error& error) {
        // A failed statement leaves the transaction as it was; another copy made the key first.
        if (!error.isUniqueViolation() && !error.isLockConflict())
            throw;
    }
    found = read(name);
    if (found.size() != KeyBytes)
        throw db::Error(QStringLiteral("OFFICEKEY row %1 holds no usable key").arg(name));
    return found;
}

} // namespace ordermgr

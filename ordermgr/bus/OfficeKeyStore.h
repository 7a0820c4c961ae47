#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

namespace ordermgr {

// The store of OFFICEKEY: the office's secret keys, 32 random bytes each, made by the first
// copy that asks for one. Every workstation shares the database login, so the key proves only
// that its holder can read the main database.
class OfficeKeyStore {
public:
    explicit OfficeKeyStore(db::Transaction& transaction) : transaction_(transaction) {}

    static QString busKeyName() { return QStringLiteral("bus"); }

    // The key of that name, made and committed when missing (when two copies make it at once,
    // both end with the one stored first). Raises db::Error when the database fails.
    QByteArray key(const QString& name);

    // Makes the key in place of the row's text as read (nullopt: no row yet) and commits it. It is
    // written only while the row still holds that text: when another copy stored a key meanwhile,
    // that key is read again and returned. Raises db::Error when the database fails.
    QByteArray make(const QString& name, const std::optional<QString>& stored);

private:
    std::optional<QString> readText(const QString& name);
    static QByteArray decoded(const std::optional<QString>& text);

    db::Transaction& transaction_;
};

} // namespace ordermgr

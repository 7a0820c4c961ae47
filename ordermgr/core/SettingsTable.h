#pragma once

#include <QString>

namespace db {
class Transaction;
}

namespace ordermgr {

// The rows of rcinfo that hold the program's settings, by key and number: the settings tab's
// switches and the administrator console write them here; the data module reads them at login.
class SettingsTable {
public:
    explicit SettingsTable(db::Transaction& transaction) : transaction_(transaction) {}

    // Writes the row's text and flag and commits, keeping the transaction. Database errors reach
    // the caller with nothing committed.
    void write(const QString& key, const QString& rctext, const QString& rcflag, int number);

private:
    db::Transaction& transaction_;
};

} // namespace ordermgr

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

    // Writes the row's text and flag, the one setting the user changed, as a unit of work that
    // commits. Database errors reach the caller with nothing committed; a row that is not there
    // is a db::RecordConflict (deleted) naming it as name (empty: "设置 key/number").
    void write(const QString& key, const QString& rctext, const QString& rcflag, int number,
               const QString& name = {});

private:
    db::Transaction& transaction_;
};

} // namespace ordermgr

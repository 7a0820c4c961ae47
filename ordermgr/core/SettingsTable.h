#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "ordermgr/core/SystemSettings.h"

namespace db {
class Transaction;
}

namespace ordermgr {

// The rows of rcinfo that hold the program's settings, by key and number: the settings tab's
// switches and the administrator console write them here; the data module reads them at login.
class SettingsTable {
public:
    explicit SettingsTable(db::Transaction& transaction) : transaction_(transaction) {}

    // Whether the stored row (its number, text and flag, trailing blanks removed) is the one the
    // caller showed.
    using AsShown = std::function<bool(const SystemSettings::Row& stored)>;

    // Writes the row's text and flag, the one setting the user changed, as a unit of work that
    // commits. The stored row is read with lock first and written only while asShown finds it as
    // shown, or while it holds the new text and flag already: otherwise db::RecordConflict
    // (changed) with the row stored in *stored, and nothing written. A row that is not there is a
    // db::RecordConflict (deleted). The conflict names the row as name (empty: "设置 key/number").
    // Database errors reach the caller with nothing committed.
    void write(const QString& key, const QString& rctext, const QString& rcflag, int number,
               const AsShown& asShown, const QString& name = {}, SystemSettings::Row* stored = nullptr);

    // The row as stored; nullopt when there is none.
    std::optional<SystemSettings::Row> read(const QString& key, int number);

private:
    db::Transaction& transaction_;
};

} // namespace ordermgr

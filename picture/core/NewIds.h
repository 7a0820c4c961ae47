// The keys of new rows.
#pragma once

namespace db {
class Transaction;
}

namespace picture {

// A new key from the generator every table's ids come from (newid). It is committed at once
// (commit retaining), so that another workstation never draws the same one.
int drawNewId(db::Transaction& transaction);

} // namespace picture

// The keys of new rows.
#pragma once

namespace db {
class Transaction;
}

namespace picture {

// A new key from the generator every table's ids come from (newid). It is taken at once
// (a generator is outside every transaction), so that another workstation never draws the same one.
int drawNewId(db::Transaction& transaction);

} // namespace picture

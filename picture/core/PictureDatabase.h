// The picture database as the picture stores reach it.
#pragma once

namespace db {
class Transaction;
}

namespace picture {

// The picture database (tupianb) behind its long-lived transaction. A start against a remote
// server leaves it closed, so the stores ask for it to be opened before each use.
class PictureDatabase {
public:
    // Opens the database unless it is open; false when no connection is known. A connection that
    // fails raises db::Error.
    virtual bool openPictureDatabase() = 0;
    // The transaction the pictures are read in; its attachment is the picture database.
    virtual db::Transaction& pictureTransaction() = 0;

protected:
    ~PictureDatabase() = default;
};

} // namespace picture

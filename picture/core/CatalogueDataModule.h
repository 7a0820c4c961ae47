// data2 (the catalogue's data module).
#pragma once

#include <QObject>

#include "Attachment.h"
#include "Transaction.h"
#include "picture/core/PictureDatabase.h"

namespace picture {

// The database session of the catalogue program: both connections with one session transaction
// each, and the picture connection remembered for opening it on first use. It holds no statement
// and runs no SQL: each store is given the transaction it works in, and the picture stores reach
// the picture database through PictureDatabase. While the program is idle each connection keeps
// only a read-only transaction for its lists; a command's writes go to a transaction of the
// command that its commit ends.
class CatalogueDataModule : public QObject, public PictureDatabase {
    Q_OBJECT
public:
    explicit CatalogueDataModule(QObject* parent = nullptr);
    ~CatalogueDataModule() override;

    // Connecting and disconnecting, as start-up, login and standby do it.
    void connectMain(const db::ConnectionParams& params);
    // Also remembers the picture database's connection for openPictureDatabase().
    void connectPicture(const db::ConnectionParams& params);
    // The picture database's connection, for a start that leaves it closed (a remote server):
    // it is opened when a picture is first read, stored or removed.
    void setPictureConnection(const db::ConnectionParams& params);
    // Commit what the transaction holds and close the connection.
    void disconnectMain();
    void disconnectPicture();

    db::Attachment IBDatabase1; // main database
    db::Attachment IBDatabase2; // picture database (tupianb only)
    db::Transaction IBTransaction1{IBDatabase1, db::Transaction::Mode::Session};
    db::Transaction IBTransaction2{IBDatabase2, db::Transaction::Mode::Session};

    bool openPictureDatabase() override;
    db::Transaction& pictureTransaction() override { return IBTransaction2; }

private:
    db::ConnectionParams pictureConnection_;
};

} // namespace picture

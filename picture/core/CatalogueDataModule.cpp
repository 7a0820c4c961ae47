/*
 * Opens and closes the catalogue's two connections, each with a session transaction started right
 * after attaching. The picture connection's parameters are kept, so openPictureDatabase() can
 * attach at first use and try again after a failure. The destructor ends any transaction still
 * active.
 */
#include "picture/core/CatalogueDataModule.h"

#include "DbError.h"

namespace picture {

CatalogueDataModule::CatalogueDataModule(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("data2"));
}

CatalogueDataModule::~CatalogueDataModule() {
    // Closing the module keeps what was written: a transaction still open is committed, never
    // silently rolled back.
    for (db::Transaction* transaction : {&IBTransaction1, &IBTransaction2}) {
        try {
            if (transaction->isActive())
                transaction->end();
        } catch (const db::Error&) {
            // When ending fails, the transaction is abandoned instead, and the loop goes on to the
            // other one.
            transaction->abandon();
        }
    }
}

void CatalogueDataModule::connectMain(const db::ConnectionParams& params) {
    IBDatabase1.open(params);
    IBTransaction1.start();
}

void CatalogueDataModule::connectPicture(const db::ConnectionParams& params) {
    // Stored before opening, so a failed open can still be retried by openPictureDatabase().
    pictureConnection_ = params;
    IBDatabase2.open(params);
    IBTransaction2.start();
}

void CatalogueDataModule::setPictureConnection(const db::ConnectionParams& params) {
    pictureConnection_ = params;
}

bool CatalogueDataModule::openPictureDatabase() {
    if (IBDatabase2.isOpen())
        return true;
    // Nothing remembered, or an empty database path, means no picture database: false, not an
    // exception.
    if (pictureConnection_.database.isEmpty())
        return false;
    try {
        connectPicture(pictureConnection_);
    } catch (...) {
        // Half opened (attached, no transaction): leave it closed so that the next use tries again.
        if (IBDatabase2.isOpen()) {
            try {
                IBDatabase2.close();
            } catch (...) {
                IBDatabase2.abandon();
            }
        }
        // The original exception goes to the caller once the half-open attachment is closed.
        throw;
    }
    return true;
}

void CatalogueDataModule::disconnectMain() {
    // The transaction is ended before the attachment is closed; an exception from ending leaves
    // the connection open.
    if (IBTransaction1.isActive())
        IBTransaction1.end();
    IBDatabase1.close();
}

void CatalogueDataModule::disconnectPicture() {
    if (IBTransaction2.isActive())
        IBTransaction2.end();
    IBDatabase2.close();
}

} // namespace picture

#include "picture/core/DatabaseOpening.h"

#include "EmbeddedEngine.h"
#include "picture/core/CatalogueDataModule.h"

namespace picture {

DatabaseOpening::DatabaseOpening(CatalogueDataModule& data, const db::ConnectionParams& main,
                                 const std::optional<db::ConnectionParams>& picture) {
    // The engine's set-up writes the environment (its root folder, the time zone): done here,
    // before a second thread runs, and never beside the window's own use of the environment.
    db::EmbeddedEngine::prepare();
    thread_ = std::thread([this, &data, main, picture] {
        try {
            data.connectMain(main);
        } catch (...) {
            mainFailure_ = std::current_exception();
            return;
        }
        if (!picture)
            return;
        try {
            data.connectPicture(*picture);
        } catch (...) {
            pictureFailure_ = std::current_exception();
        }
    });
}

DatabaseOpening::~DatabaseOpening() {
    wait();
}

void DatabaseOpening::wait() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace picture

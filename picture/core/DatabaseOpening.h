#pragma once

#include <exception>
#include <optional>
#include <thread>

#include "Attachment.h"

namespace picture {

class CatalogueDataModule;

// The start's connections of the data module, opened on a thread of their own from the moment
// inf.ini has been read. Attaching is most of the start's time (the engine opens the files and
// loads its character sets), and the window's pages are built meanwhile: they need no database
// before the connect step, which waits here for the outcome and reports it as if it had
// connected then. The main database is opened first, and the picture database only once the
// main one is open, as the connect step does.
class DatabaseOpening {
public:
    // picture: none on a remote server, where the picture database opens at its first use.
    DatabaseOpening(CatalogueDataModule& data, const db::ConnectionParams& main,
                    const std::optional<db::ConnectionParams>& picture);
    // Waits for the thread, so that the data module never goes while it is being connected.
    ~DatabaseOpening();
    DatabaseOpening(const DatabaseOpening&) = delete;
    DatabaseOpening& operator=(const DatabaseOpening&) = delete;

    // Returns once both connections are open or have failed.
    void wait();
    // What the main database's connecting threw; null when it is open. After wait().
    std::exception_ptr mainFailure() const { return mainFailure_; }
    // What the picture database's connecting threw; null when it is open or was not tried (no
    // picture database asked for, or the main database failed). After wait().
    std::exception_ptr pictureFailure() const { return pictureFailure_; }

private:
    std::thread thread_;
    std::exception_ptr mainFailure_;
    std::exception_ptr pictureFailure_;
};

} // namespace picture

#pragma once

#include <QString>

namespace db {

struct ConnectionParams {
    // "host:path" or "host/port:path" goes to a server; a bare path opens the file embedded.
    QString database;
    QString user;
    QString password;
    QString charset = "GBK";
    // Seconds to wait for a server before giving up, so a missing server never hangs a program.
    int connectTimeoutSeconds = 10;
};

// One connection to a database (IBDatabase).
class Attachment {
public:
    Attachment() = default;
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    void open(const ConnectionParams& params);
    void close();
    // Drops the handle without talking to the server: for a connection already lost.
    void abandon();
    // Takes the connection another attachment opened (on a thread of its own, say), closing this
    // one's first; the other is left closed. Counts as a new opening.
    void takeOver(Attachment& other);
    bool isOpen() const { return handle_ != 0; }
    // Which opening this is: every open gives a number no earlier opening had, 0 while closed.
    // A statement prepared on an earlier opening is prepared again before it runs.
    quint64 generation() const { return generation_; }
    const ConnectionParams& params() const { return params_; }

    // Creates a new database file with the given default character set and opens nothing.
    static void createDatabase(const ConnectionParams& params, int pageSize = 8192);
    // True when the address names a server ("host:path"), false for a bare path.
    static bool isRemoteAddress(const QString& database);

    // The client handle (isc_db_handle*), for the other classes of this library.
    void* handle() { return &handle_; }

private:
    unsigned int handle_ = 0;
    quint64 generation_ = 0;
    ConnectionParams params_;
};

} // namespace db

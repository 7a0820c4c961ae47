#include "Attachment.h"

#include <ibase.h>

#include <algorithm>
#include <atomic>

#include "DbError.h"
#include "EmbeddedEngine.h"
#include "ForcedWrites.h"
#include "Statement.h"
#include "TerminationSignals.h"
#include "Transaction.h"

namespace db {

namespace {

void addText(QByteArray& dpb, char tag, const QByteArray& value) {
    dpb.append(tag);
    dpb.append(char(std::min<qsizetype>(value.size(), 255)));
    dpb.append(value.left(255));
}

void addNumber(QByteArray& dpb, char tag, qint32 value) {
    dpb.append(tag);
    dpb.append(char(4));
    dpb.append(reinterpret_cast<const char*>(&value), 4);
}

std::atomic<quint64> lastGeneration{0};

QByteArray buildDpb(const ConnectionParams& params) {
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // The client reads the strings of the parameter block in the process's character set unless
    // told they are UTF-8; saying so lets user names and passwords hold any character.
    dpb.append(char(isc_dpb_utf8_filename));
    dpb.append(char(0));
    addText(dpb, isc_dpb_user_name, params.user.toUtf8());
    addText(dpb, isc_dpb_password, params.password.toUtf8());
    addText(dpb, isc_dpb_lc_ctype, params.charset.toLatin1());
    dpb.append(char(isc_dpb_sql_dialect));
    dpb.append(char(4));
    dpb.append(QByteArray("\x03\x00\x00\x00", 4));
    if (params.connectTimeoutSeconds > 0)
        addNumber(dpb, isc_dpb_connect_timeout, params.connectTimeoutSeconds);
    return dpb;
}

} // namespace

Attachment::~Attachment() {
    try {
        close();
    } catch (...) {
        abandon();
    }
}

void Attachment::open(const ConnectionParams& params) {
    EmbeddedEngine::prepare();
    if (isOpen())
        close();
    ISC_STATUS_ARRAY status;
    QByteArray path = params.database.toUtf8();
    QByteArray dpb = buildDpb(params);
    isc_db_handle handle = 0;
    const ISC_STATUS failed = isc_attach_database(status, short(path.size()), path.constData(), &handle,
                                                  short(dpb.size()), dpb.constData());
    // The client takes SIGINT and SIGTERM at its first use; the program handles them itself.
    TerminationSignals::reclaim();
    if (failed)
        throw errorFromStatus(status, "attach " + params.database);
    handle_ = handle;
    generation_ = ++lastGeneration;
    params_ = params;
}

void Attachment::close() {
    if (!handle_)
        return;
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = handle_;
    if (isc_detach_database(status, &handle)) {
        Error error = errorFromStatus(status, "detach " + params_.database);
        if (error.isConnectionLost()) {
            abandon();
            return;
        }
        throw error;
    }
    handle_ = 0;
    generation_ = 0;
}

void Attachment::abandon() {
    handle_ = 0;
    generation_ = 0;
}

void Attachment::takeOver(Attachment& other) {
    if (&other == this)
        return;
    close();
    handle_ = other.handle_;
    generation_ = handle_ ? ++lastGeneration : 0;
    params_ = other.params_;
    other.abandon();
}

void Attachment::createDatabase(const ConnectionParams& params, int pageSize) {
    EmbeddedEngine::prepare();
    // The same parameter block as attaching, so a path or login that attaches can also create.
    QByteArray path = params.database.toUtf8();
    QByteArray dpb = buildDpb(params);
    addNumber(dpb, isc_dpb_page_size, pageSize);
    addText(dpb, isc_dpb_set_db_charset, params.charset.toLatin1());
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    const ISC_STATUS failed = isc_create_database(status, short(path.size()), path.constData(), &handle,
                                                  short(dpb.size()), dpb.constData(), 0);
    TerminationSignals::reclaim();
    if (failed)
        throw errorFromStatus(status, "create database " + params.database);
    isc_detach_database(status, &handle);
}

bool forcedWrites(Attachment& attachment) {
    Transaction transaction(attachment, Transaction::Mode::ReadOnly);
    Statement query(transaction, QStringLiteral("select mon$forced_writes from mon$database"));
    query.execute();
    const bool on = query.next() && query.value(0).toInt() == 1;
    query.close();
    transaction.commit();
    return on;
}

void setForcedWrites(const ConnectionParams& params, bool on) {
    EmbeddedEngine::prepare();
    // The server takes the setting from an attachment's parameter block and keeps it in the
    // database's header.
    QByteArray path = params.database.toUtf8();
    QByteArray dpb = buildDpb(params);
    addNumber(dpb, isc_dpb_force_write, on ? 1 : 0);
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    const ISC_STATUS failed = isc_attach_database(status, short(path.size()), path.constData(), &handle,
                                                  short(dpb.size()), dpb.constData());
    TerminationSignals::reclaim();
    if (failed)
        throw errorFromStatus(status, "set forced writes of " + params.database);
    isc_detach_database(status, &handle);
}

bool Attachment::isRemoteAddress(const QString& database) {
    int colon = database.indexOf(':');
    // "C:/..." style drive letters are no hosts; a path starting with "/" has no host either.
    return colon > 1 && !database.startsWith('/');
}

} // namespace db

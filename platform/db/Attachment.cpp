#include "Attachment.h"

#include <ibase.h>

#include "DbError.h"
#include "EmbeddedEngine.h"
#include "Gbk.h"

namespace db {

namespace {

void addText(QByteArray& dpb, char tag, const QByteArray& value) {
    dpb.append(tag);
    dpb.append(char(std::min<qsizetype>(value.size(), 255)));
    dpb.append(value.left(255));
}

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
    if (params.connectTimeoutSeconds > 0) {
        dpb.append(char(isc_dpb_connect_timeout));
        dpb.append(char(4));
        qint32 t = params.connectTimeoutSeconds;
        dpb.append(reinterpret_cast<const char*>(&t), 4);
    }
    return dpb;
}

QString quoted(const QString& text) {
    QString copy = text;
    copy.replace("'", "''");
    return "'" + copy + "'";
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
    if (isc_attach_database(status, short(path.size()), path.constData(), &handle, short(dpb.size()),
                            dpb.constData()))
        throw errorFromStatus(status, "attach " + params.database);
    handle_ = handle;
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
}

void Attachment::abandon() {
    handle_ = 0;
}

void Attachment::createDatabase(const ConnectionParams& params, int pageSize) {
    EmbeddedEngine::prepare();
    // CREATE DATABASE takes no parameters; the values are quoted as SQL literals.
    QString sql = "CREATE DATABASE " + quoted(params.database) + " USER " + quoted(params.user) +
                  " PASSWORD " + quoted(params.password) + " PAGE_SIZE " + QString::number(pageSize) +
                  " DEFAULT CHARACTER SET " + params.charset;
    QByteArray text = gbk::encode(sql);
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    isc_tr_handle trans = 0;
    if (isc_dsql_execute_immediate(status, &handle, &trans, 0, text.constData(), 3, nullptr))
        throw errorFromStatus(status, "create database " + params.database);
    isc_detach_database(status, &handle);
}

bool Attachment::isRemoteAddress(const QString& database) {
    int colon = database.indexOf(':');
    // "C:/..." style drive letters are no hosts; a path starting with "/" has no host either.
    return colon > 1 && !database.startsWith('/');
}

} // namespace db

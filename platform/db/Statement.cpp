#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>
#include <ctime>
#include <ibase.h>
#include <vector>

#include "Attachment.h"
#include "Blobs.h"
#include "DbError.h"
#include "Gbk.h"
#include "SqlParameters.h"
#include "Transaction.h"
#include "WireTypes.h"

static_assert(sizeof(FB_API_HANDLE) == sizeof(unsigned int), "client handles are 32-bit here");

namespace db {

namespace {

// "The attachment's character set": texts we bind are GBK as the connection says.
constexpr short kCharsetDynamic = 127;

XSQLDA* allocateDescriptor(int count) {
    count = std::max(count, 1);
    auto* sqlda = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = short(count);
    return sqlda;
}

int bytesPerCharacter(short charset) {
    switch (charset & 0xff) {
    case 67: // GBK
    case 68: // CP943C
    case 57: // GB2312 ... and the other two-byte sets
    case 5:
    case 6:
    case 44:
    case 56:
        return 2;
    case 4: // UTF8
        return 4;
    case 3: // UNICODE_FSS
        return 3;
    default:
        return 1;
    }
}

// CHAR(n) comes padded to its byte length; keep the pad to n characters, as a single-byte
// client would see it.
QString fixedTextValue(const char* data, int length, short charset) {
    QString text = gbk::decode(data, length);
    const int chars = length / bytesPerCharacter(charset);
    int end = int(text.size());
    while (end > chars && text.at(end - 1) == ' ')
        --end;
    text.truncate(end);
    return text;
}

// A value of the client's message buffer, which need not be aligned for T.
template <typename T> T raw(const char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

struct tm calendarOf(const QDate& date) {
    struct tm t {};
    t.tm_year = date.year() - 1900;
    t.tm_mon = date.month() - 1;
    t.tm_mday = date.day();
    return t;
}

struct tm clockOf(const QTime& time, struct tm t = {}) {
    t.tm_hour = time.hour();
    t.tm_min = time.minute();
    t.tm_sec = time.second();
    return t;
}

struct Buffer {
    std::vector<char> data;
    short indicator = 0;
};

// A parameter bound from a raw cell: its bytes in the buffer, to be sent with this description.
struct RawParam {
    bool set = false;
    short type = 0;
    short subType = 0;
    short scale = 0;
    short length = 0;
    int characters = 0; // of a text
};

// Two-byte GBK is a lead byte 0x81..0xFE and a trail byte 0x40..0xFE other than 0x7F; a text of
// these pairs and ASCII reaches the server as the decoding and encoding of it would. The number of
// its characters, or -1 when it is not such a text.
int gbkCharacters(const char* data, int size) {
    int characters = 0;
    for (int i = 0; i < size; ++i, ++characters) {
        const auto lead = static_cast<unsigned char>(data[i]);
        if (lead < 0x80)
            continue;
        if (lead == 0x80 || lead == 0xff || i + 1 >= size)
            return -1;
        const auto trail = static_cast<unsigned char>(data[++i]);
        if (trail < 0x40 || trail == 0x7f || trail == 0xff)
            return -1;
    }
    return characters;
}

} // namespace

struct Statement::Impl {
    Transaction& transaction;
    QString sql;
    ParsedSql parsed;
    isc_stmt_handle handle = 0;
    // The opening of the connection the handle belongs to.
    quint64 preparedOn = 0;
    bool prepared = false;
    bool cursorOpen = false;
    bool singletonPending = false;
    int statementType = 0;
    int affected = 0;
    // An insert, update or delete ran and its count is not read yet: it is asked of the server
    // when someone wants it, which saves a call to the server for every run of a statement
    // whose count nobody reads (an insert run for each row of a copy).
    bool affectedUnread = false;
    XSQLDA* out = nullptr;
    XSQLDA* in = nullptr;
    std::vector<Buffer> outBuffers;
    std::vector<Buffer> inBuffers;
    std::vector<short> describedInType;
    std::vector<short> describedInSubType;
    std::vector<short> describedInLength;
    std::vector<QVariant> params;
    std::vector<RawParam> rawParams;
    std::vector<Buffer> rawBuffers;
    std::vector<QVariant> row;
    std::vector<RawColumn> rawColumns;
    QStringList columnNames;

    explicit Impl(Transaction& t) : transaction(t) {}

    // The connection may be gone before its statements; a stale handle is refused harmlessly.
    ~Impl() {
        // Nobody can ask for the count any more.
        affectedUnread = false;
        drop();
    }

    isc_db_handle* db() { return static_cast<isc_db_handle*>(transaction.attachment().handle()); }
    isc_tr_handle* tr() { return static_cast<isc_tr_handle*>(transaction.handle()); }

    // The connection was closed (and perhaps opened again) since the statement was prepared: the
    // server dropped the handle with the old connection.
    bool stale() const { return handle && preparedOn != transaction.attachment().generation(); }

    void release() {
        if (stale())
            handle = 0;
        drop();
    }

    void drop() {
        if (handle) {
            // The count lives with the handle.
            settleAffected();
            ISC_STATUS_ARRAY status;
            isc_dsql_free_statement(status, &handle, DSQL_drop);
            handle = 0;
        }
        std::free(out);
        std::free(in);
        out = in = nullptr;
        prepared = cursorOpen = singletonPending = false;
    }

    void prepare() {
        if (stale())
            release();
        if (prepared)
            return;
        if (!transaction.attachment().isOpen())
            throw UsageError("statement on a closed connection: " + sql);
        transaction.ensureStarted();
        ISC_STATUS_ARRAY status;
        if (isc_dsql_allocate_statement(status, db(), &handle))
            throw errorFromStatus(status, sql);
        preparedOn = transaction.attachment().generation();
        out = allocateDescriptor(20);
        QByteArray text = gbk::encode(parsed.text);
        if (isc_dsql_prepare(status, tr(), &handle, 0, text.constData(), 3, out)) {
            Error error = errorFromStatus(status, sql);
            release();
            throw error;
        }
        if (out->sqld > out->sqln) {
            int n = out->sqld;
            std::free(out);
            out = allocateDescriptor(n);
            if (isc_dsql_describe(status, &handle, 1, out))
                throw errorFromStatus(status, sql);
        }
        in = allocateDescriptor(20);
        if (isc_dsql_describe_bind(status, &handle, 1, in))
            throw errorFromStatus(status, sql);
        if (in->sqld > in->sqln) {
            int n = in->sqld;
            std::free(in);
            in = allocateDescriptor(n);
            if (isc_dsql_describe_bind(status, &handle, 1, in))
                throw errorFromStatus(status, sql);
        }
        char item = isc_info_sql_stmt_type;
        char info[16];
        if (isc_dsql_sql_info(status, &handle, 1, &item, sizeof info, info))
            throw errorFromStatus(status, sql);
        int len = int(isc_vax_integer(info + 1, 2));
        statementType = int(isc_vax_integer(info + 3, short(len)));

        outBuffers.assign(out->sqld, {});
        rawColumns.assign(size_t(out->sqld), {});
        columnNames.clear();
        for (int i = 0; i < out->sqld; ++i) {
            XSQLVAR& v = out->sqlvar[i];
            int size = v.sqllen + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
            outBuffers[i].data.assign(size_t(std::max(size, 1)), 0);
            v.sqldata = outBuffers[i].data.data();
            v.sqlind = &outBuffers[i].indicator;
            v.sqltype |= 1;
            rawColumns[size_t(i)] = {short(v.sqltype & ~1), v.sqlsubtype, v.sqlscale, v.sqllen};
            QString alias = QString::fromUtf8(v.aliasname, v.aliasname_length);
            columnNames << (alias.isEmpty() ? QString::fromUtf8(v.sqlname, v.sqlname_length) : alias);
        }
        describedInType.resize(in->sqld);
        describedInSubType.resize(in->sqld);
        describedInLength.resize(in->sqld);
        for (int i = 0; i < in->sqld; ++i) {
            describedInType[i] = short(in->sqlvar[i].sqltype & ~1);
            describedInSubType[i] = in->sqlvar[i].sqlsubtype;
            describedInLength[i] = in->sqlvar[i].sqllen;
        }
        inBuffers.assign(in->sqld, {});
        params.resize(size_t(in->sqld));
        prepared = true;
    }

    template <typename T> void put(int i, const T& value, short type, short scale = 0) {
        XSQLVAR& v = in->sqlvar[i];
        Buffer& b = inBuffers[i];
        b.data.assign(sizeof(T), 0);
        std::memcpy(b.data.data(), &value, sizeof(T));
        v.sqltype = short(type | 1);
        v.sqlscale = scale;
        v.sqllen = short(sizeof(T));
        v.sqldata = b.data.data();
        b.indicator = 0;
        v.sqlind = &b.indicator;
    }

    void putText(int i, const QByteArray& bytes, short charset) {
        XSQLVAR& v = in->sqlvar[i];
        Buffer& b = inBuffers[i];
        if (bytes.size() > 32765)
            throw UsageError("text parameter longer than 32765 bytes: " + sql);
        b.data.assign(bytes.begin(), bytes.end());
        if (b.data.empty())
            b.data.push_back(0);
        v.sqltype = SQL_TEXT | 1;
        v.sqlsubtype = charset;
        v.sqlscale = 0;
        v.sqllen = short(bytes.size());
        v.sqldata = b.data.data();
        b.indicator = 0;
        v.sqlind = &b.indicator;
    }

    void clearRaw(int i) {
        if (size_t(i) < rawParams.size())
            rawParams[size_t(i)].set = false;
    }

    // Whether the raw cell can go to the server as it lies, with the description it would be sent
    // with: the same value as the cell's value() would bind.
    static bool rawForm(const RawColumn& column, RawCell cell, RawParam& form) {
        form = {true, column.type, column.subType, column.scale, short(cell.size), 0};
        switch (column.type) {
        case SQL_VARYING:
        case SQL_TEXT:
            if ((column.subType & 0xff) == kCharsetOctets) {
                form.type = SQL_TEXT;
                form.subType = kCharsetOctets;
                return true;
            }
            // A CHAR of a multi-byte set keeps only part of its pad in its value.
            if (column.type == SQL_TEXT && bytesPerCharacter(column.subType) != 1)
                return false;
            form.type = SQL_TEXT;
            form.subType = kCharsetDynamic;
            form.characters = gbkCharacters(cell.data, cell.size);
            return form.characters >= 0;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_BOOLEAN:
            form.subType = 0;
            return true;
        default:
            return false;
        }
    }

    // A raw text's buffer holds its length (two bytes) before its bytes.
    void bindRaw(int i, const RawParam& form) {
        XSQLVAR& v = in->sqlvar[i];
        Buffer& b = rawBuffers[size_t(i)];
        v.sqlind = &b.indicator;
        v.sqlscale = form.scale;
        if (form.type != SQL_TEXT) {
            v.sqltype = short(form.type | 1);
            v.sqlsubtype = form.subType;
            v.sqllen = form.length;
            v.sqldata = b.data.data();
            return;
        }
        // A GBK text (its bytes were checked when bound) for a GBK VARCHAR it fits goes as that
        // VARCHAR; other texts go as before.
        if (form.subType == kCharsetDynamic && fitsGbkVarchar(i, form.length, form.characters)) {
            sendAsVarchar(i, b);
            return;
        }
        v.sqltype = SQL_TEXT | 1;
        v.sqlsubtype = form.subType;
        v.sqllen = form.length;
        v.sqldata = b.data.data() + 2;
    }

    void bind() {
        ISC_STATUS_ARRAY status;
        for (int i = 0; i < in->sqld; ++i) {
            if (size_t(i) < rawParams.size() && rawParams[size_t(i)].set) {
                bindRaw(i, rawParams[size_t(i)]);
                continue;
            }
            const QVariant& value = params[size_t(i)];
            XSQLVAR& v = in->sqlvar[i];
            short described = describedInType[size_t(i)];
            if (value.isNull() || !value.isValid()) {
                Buffer& b = inBuffers[i];
                b.data.assign(8, 0);
                b.indicator = -1;
                v.sqltype = short(described | 1);
                v.sqldata = b.data.data();
                v.sqlind = &b.indicator;
                if (described == SQL_VARYING || described == SQL_TEXT)
                    v.sqltype = SQL_TEXT | 1, v.sqllen = 0;
                continue;
            }
            if (described == SQL_BLOB) {
                QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                           : gbk::encode(value.toString());
                ISC_QUAD id = writeBlob(status, db(), tr(), bytes, sql);
                put(i, id, SQL_BLOB);
                v.sqlsubtype = describedInSubType[size_t(i)];
                continue;
            }
            switch (value.typeId()) {
            case QMetaType::Bool:
                if (described == SQL_BOOLEAN)
                    put(i, char(value.toBool() ? 1 : 0), SQL_BOOLEAN);
                else
                    put(i, ISC_INT64(value.toBool() ? 1 : 0), SQL_INT64);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                put(i, ISC_INT64(value.toLongLong()), SQL_INT64);
                break;
            case QMetaType::Double:
            case QMetaType::Float: {
                double d = value.toDouble();
                if (!std::isfinite(d))
                    throw UsageError("parameter " + QString::number(i + 1) +
                                     " is not a finite number: " + sql);
                put(i, d, SQL_DOUBLE);
                break;
            }
            case QMetaType::QDate: {
                struct tm t = calendarOf(value.toDate());
                ISC_DATE encoded;
                isc_encode_sql_date(&t, &encoded);
                put(i, encoded, SQL_TYPE_DATE);
                break;
            }
            case QMetaType::QTime: {
                const QTime time = value.toTime();
                struct tm t = clockOf(time);
                ISC_TIME encoded;
                isc_encode_sql_time(&t, &encoded);
                encoded += ISC_TIME(time.msec() * 10);
                put(i, encoded, SQL_TYPE_TIME);
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime dt = value.toDateTime();
                struct tm t = clockOf(dt.time(), calendarOf(dt.date()));
                ISC_TIMESTAMP encoded;
                isc_encode_timestamp(&t, &encoded);
                encoded.timestamp_time += ISC_TIME(dt.time().msec() * 10);
                put(i, encoded, SQL_TIMESTAMP);
                break;
            }
            case QMetaType::QByteArray:
                putText(i, value.toByteArray(), kCharsetOctets);
                break;
            default:
                putGbkText(i, value.toString());
                break;
            }
        }
    }

    // A text for a GBK VARCHAR parameter it fits goes as that VARCHAR; the encoder made its bytes,
    // so they are GBK. A text of any other parameter goes as a text of the attachment's set, which
    // the server converts and checks.
    void putGbkText(int i, const QString& text) {
        const QByteArray bytes = gbk::encode(text);
        if (!fitsGbkVarchar(i, int(bytes.size()), int(text.size()))) {
            putText(i, bytes, kCharsetDynamic);
            return;
        }
        Buffer& b = inBuffers[i];
        b.data.resize(size_t(describedInLength[size_t(i)]) + 2);
        const auto length = static_cast<unsigned short>(bytes.size());
        std::memcpy(b.data.data(), &length, sizeof length);
        std::memcpy(b.data.data() + 2, bytes.constData(), size_t(bytes.size()));
        b.indicator = 0;
        in->sqlvar[i].sqlind = &b.indicator;
        in->sqlvar[i].sqlscale = 0;
        sendAsVarchar(i, b);
    }

    // Whether a GBK text of the bytes and characters fits parameter i as it is described: a GBK
    // VARCHAR with room for the bytes, and for the characters at two bytes each. The server takes
    // such a text as it comes, where a text of another description is converted and checked again.
    bool fitsGbkVarchar(int i, int bytes, int characters) const {
        const short declared = describedInLength[size_t(i)];
        return describedInType[size_t(i)] == SQL_VARYING &&
               (describedInSubType[size_t(i)] & 0xff) == kCharsetGbk && bytes <= declared &&
               characters <= declared / 2;
    }

    // Parameter i goes as its described VARCHAR from the buffer, which holds the text's length
    // (two bytes) and its bytes, and is made as long as the declared VARCHAR.
    void sendAsVarchar(int i, Buffer& b) {
        const short declared = describedInLength[size_t(i)];
        if (b.data.size() < size_t(declared) + 2)
            b.data.resize(size_t(declared) + 2);
        XSQLVAR& v = in->sqlvar[i];
        v.sqltype = SQL_VARYING | 1;
        v.sqlsubtype = describedInSubType[size_t(i)];
        v.sqllen = declared;
        v.sqldata = b.data.data();
    }

    RawCell rawCell(int i) const {
        const XSQLVAR& v = out->sqlvar[i];
        if (*v.sqlind < 0)
            return {};
        if ((v.sqltype & ~1) == SQL_VARYING)
            return {v.sqldata + 2, raw<short>(v.sqldata)};
        return {v.sqldata, v.sqllen};
    }

    QVariant convert(int i) {
        const RawColumn& column = rawColumns[size_t(i)];
        const RawCell cell = rawCell(i);
        if (!cell.data || !column.isBlob()) {
            try {
                return Statement::decode(column, cell);
            } catch (const UsageError& e) {
                throw UsageError(QString::fromStdString(e.what()) + " in " + sql);
            }
        }
        ISC_STATUS_ARRAY status;
        QByteArray bytes = readBlob(status, db(), tr(), raw<ISC_QUAD>(cell.data), sql);
        if (column.subType == 1)
            return gbk::decode(bytes);
        return bytes;
    }

    void fetchRow() {
        row.resize(size_t(out->sqld));
        for (int i = 0; i < out->sqld; ++i)
            row[size_t(i)] = convert(i);
    }

    void settleAffected() {
        if (!affectedUnread)
            return;
        affectedUnread = false;
        if (handle && !stale())
            readAffected();
    }

    void readAffected() {
        affected = 0;
        char item = isc_info_sql_records;
        char info[64];
        ISC_STATUS_ARRAY status;
        if (isc_dsql_sql_info(status, &handle, 1, &item, sizeof info, info) ||
            info[0] != isc_info_sql_records)
            return;
        const char* p = info + 3;
        while (*p != isc_info_end) {
            char kind = *p++;
            short len = short(isc_vax_integer(p, 2));
            p += 2;
            int count = int(isc_vax_integer(p, len));
            p += len;
            if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count ||
                kind == isc_info_req_delete_count)
                affected += count;
        }
    }
};

Statement::Statement(Transaction& transaction) : d(std::make_unique<Impl>(transaction)) {}

Statement::Statement(Transaction& transaction, const QString& sql) : Statement(transaction) {
    setSql(sql);
}

Statement::~Statement() = default;

void Statement::setSql(const QString& sql) {
    if (sql == d->sql && d->prepared) {
        close();
        return;
    }
    d->release();
    d->sql = sql;
    d->parsed = parseNamedParameters(sql);
    d->params.assign(size_t(d->parsed.names.size()), QVariant());
    d->rawParams.clear();
    d->row.clear();
}

const QString& Statement::sql() const {
    return d->sql;
}

void Statement::prepare() {
    d->prepare();
}

void Statement::close() {
    if (d->cursorOpen && d->handle && !d->stale()) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &d->handle, DSQL_close);
    }
    d->cursorOpen = false;
    d->singletonPending = false;
}

void Statement::setParams(const QVariantMap& values) {
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        setParam(it.key(), it.value());
}

void Statement::setParam(const QString& name, const QVariant& value) {
    // The parsed names are lower case, as the names given mostly are already: only a name with a
    // capital letter is lowered (a copy) before it is compared.
    QStringView key(name);
    if (key.startsWith(u':'))
        key = key.mid(1);
    QString lowered;
    for (QChar c : key) {
        if (c.isUpper()) {
            lowered = key.toString().toLower();
            key = lowered;
            break;
        }
    }
    bool found = false;
    for (int i = 0; i < d->parsed.names.size(); ++i) {
        if (d->parsed.names[i] == key) {
            if (size_t(i) >= d->params.size())
                d->params.resize(size_t(i) + 1);
            d->params[size_t(i)] = value;
            d->clearRaw(i);
            found = true;
        }
    }
    if (!found)
        throw UsageError("no parameter :" + key.toString() + " in " + d->sql);
}

void Statement::setParam(int index, const QVariant& value) {
    if (index < 0)
        throw UsageError("negative parameter index in " + d->sql);
    if (size_t(index) >= d->params.size())
        d->params.resize(size_t(index) + 1);
    d->params[size_t(index)] = value;
    d->clearRaw(index);
}

void Statement::setParam(int index, const RawColumn& column, RawCell cell) {
    if (column.isBlob())
        throw UsageError("a blob cell is bound through its value in " + d->sql);
    if (index < 0)
        throw UsageError("negative parameter index in " + d->sql);
    RawParam form;
    if (!cell.data) {
        setParam(index, QVariant());
        return;
    }
    if (!Impl::rawForm(column, cell, form)) {
        setParam(index, decode(column, cell));
        return;
    }
    if (size_t(index) >= d->params.size())
        d->params.resize(size_t(index) + 1);
    if (size_t(index) >= d->rawParams.size()) {
        d->rawParams.resize(size_t(index) + 1);
        d->rawBuffers.resize(size_t(index) + 1);
    }
    if (d->params[size_t(index)].isValid())
        d->params[size_t(index)] = QVariant();
    Buffer& buffer = d->rawBuffers[size_t(index)];
    // The buffer keeps its memory and its size from row to row (a text bound as its column's
    // VARCHAR is sent as long as the column is, so the buffer grows to that once, not for every
    // row); a text has its length before its bytes.
    const bool text = form.type == SQL_TEXT;
    const size_t size = size_t(cell.size) + (text ? 2 : 0) + 1;
    if (buffer.data.size() < size)
        buffer.data.resize(size);
    char* at = buffer.data.data();
    if (text) {
        const auto length = static_cast<unsigned short>(cell.size);
        std::memcpy(at, &length, 2);
        at += 2;
    }
    std::memcpy(at, cell.data, size_t(cell.size));
    at[cell.size] = 0;
    buffer.indicator = 0;
    d->rawParams[size_t(index)] = form;
}

void Statement::clearParams() {
    std::fill(d->params.begin(), d->params.end(), QVariant());
    d->rawParams.clear();
}

QStringList Statement::paramNames() const {
    return d->parsed.names;
}

void Statement::execute() {
    close();
    d->affectedUnread = false;
    d->affected = 0;
    d->prepare();
    // A select reads in whatever transaction is open; anything else writes.
    const bool writes = !isSelect() || d->statementType == isc_info_sql_stmt_select_for_upd;
    // A session's command transaction started for this statement holds nothing else: when the
    // statement fails it ends at once, so that a failed command leaves no transaction open.
    const bool startsCommand = d->transaction.startsCommandFor(writes);
    d->transaction.ensureStartedFor(writes);
    const auto failed = [&](ISC_STATUS* status) {
        Error error = errorFromStatus(status, d->sql);
        QVariantMap bound;
        for (int i = 0; i < d->parsed.names.size() && size_t(i) < d->params.size(); ++i)
            if (d->params[size_t(i)].isValid())
                bound.insert(d->parsed.names[i], d->params[size_t(i)]);
        error.setParameters(std::move(bound));
        if (startsCommand)
            d->transaction.endFailedCommand();
        return error;
    };
    if (d->params.size() < size_t(d->in->sqld))
        d->params.resize(size_t(d->in->sqld));
    try {
        d->bind();
    } catch (...) {
        if (startsCommand)
            d->transaction.endFailedCommand();
        throw;
    }
    ISC_STATUS_ARRAY status;
    XSQLDA* in = d->in->sqld > 0 ? d->in : nullptr;
    if (d->statementType == isc_info_sql_stmt_exec_procedure && d->out->sqld > 0) {
        if (isc_dsql_execute2(status, d->tr(), &d->handle, 3, in, d->out))
            throw failed(status);
        d->fetchRow();
        d->singletonPending = true;
    } else {
        if (isc_dsql_execute(status, d->tr(), &d->handle, 3, in))
            throw failed(status);
        d->cursorOpen = d->out->sqld > 0;
    }
    // A select's count is taken now, before its rows are fetched; another statement's stays the
    // same until the statement runs again.
    if (isSelect())
        d->readAffected();
    else
        d->affectedUnread = true;
}

bool Statement::next() {
    // The single row of a procedure was read with its execute.
    const bool singleton = d->singletonPending;
    if (!fetchRaw())
        return false;
    if (!singleton)
        d->fetchRow();
    return true;
}

bool Statement::isSelect() const {
    return d->statementType == isc_info_sql_stmt_select ||
           d->statementType == isc_info_sql_stmt_select_for_upd;
}

int Statement::rowsAffected() const {
    d->settleAffected();
    return d->affected;
}

int Statement::columnCount() const {
    return d->prepared ? d->out->sqld : 0;
}

QString Statement::columnName(int column) const {
    return d->columnNames.value(column);
}

int Statement::columnIndex(const QString& name) const {
    for (int i = 0; i < d->columnNames.size(); ++i)
        if (d->columnNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Statement::value(int column) const {
    if (column < 0 || size_t(column) >= d->row.size())
        throw UsageError("no column " + QString::number(column) + " in the current row of " + d->sql);
    return d->row[size_t(column)];
}

QVariant Statement::value(const QString& name) const {
    int index = columnIndex(name);
    if (index < 0)
        throw UsageError("no column " + name + " in " + d->sql);
    return value(index);
}

std::vector<QVariant> Statement::takeRow() {
    return std::move(d->row);
}

bool RawColumn::isBlob() const {
    return type == SQL_BLOB;
}

bool RawColumn::isText() const {
    return type == SQL_TEXT || type == SQL_VARYING;
}

bool Statement::fetchRaw() {
    if (d->singletonPending) {
        d->singletonPending = false;
        return true;
    }
    if (!d->cursorOpen)
        return false;
    ISC_STATUS_ARRAY status;
    ISC_STATUS rc = isc_dsql_fetch(status, &d->handle, 1, d->out);
    if (rc == 100) {
        close();
        return false;
    }
    if (rc)
        throw errorFromStatus(status, d->sql);
    d->row.clear();
    return true;
}

const RawColumn& Statement::rawColumn(int column) const {
    if (column < 0 || size_t(column) >= d->rawColumns.size())
        throw UsageError("no column " + QString::number(column) + " in " + d->sql);
    return d->rawColumns[size_t(column)];
}

RawCell Statement::rawCell(int column) const {
    rawColumn(column);
    return d->rawCell(column);
}

void Statement::rawRow(std::vector<RawCell>& cells) const {
    const int count = columnCount();
    cells.resize(size_t(count));
    for (int c = 0; c < count; ++c)
        cells[size_t(c)] = d->rawCell(c);
}

QVariant Statement::cellValue(int column) {
    rawColumn(column);
    return d->convert(column);
}

QVariant Statement::decode(const RawColumn& column, RawCell cell) {
    if (!cell.data)
        return {};
    const char* data = cell.data;
    auto scaled = [&](ISC_INT64 raw) -> QVariant {
        if (column.scale < 0)
            return double(raw) / std::pow(10.0, -column.scale);
        return qint64(raw);
    };
    switch (column.type) {
    case SQL_TEXT:
        if ((column.subType & 0xff) == kCharsetOctets)
            return QByteArray(data, cell.size);
        return fixedTextValue(data, cell.size, column.subType);
    case SQL_VARYING:
        if ((column.subType & 0xff) == kCharsetOctets)
            return QByteArray(data, cell.size);
        return gbk::decode(data, cell.size);
    case SQL_SHORT:
        return scaled(raw<short>(data));
    case SQL_LONG:
        return scaled(raw<ISC_LONG>(data));
    case SQL_INT64:
        return scaled(raw<ISC_INT64>(data));
    case SQL_FLOAT:
        return double(raw<float>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return raw<double>(data);
    case SQL_TIMESTAMP: {
        auto ts = raw<ISC_TIMESTAMP>(data);
        struct tm t {};
        isc_decode_timestamp(&ts, &t);
        return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                         QTime(t.tm_hour, t.tm_min, t.tm_sec, int(ts.timestamp_time % 10000) / 10));
    }
    case SQL_TYPE_DATE: {
        auto d = raw<ISC_DATE>(data);
        struct tm t {};
        isc_decode_sql_date(&d, &t);
        return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    }
    case SQL_TYPE_TIME: {
        auto tt = raw<ISC_TIME>(data);
        struct tm t {};
        isc_decode_sql_time(&tt, &t);
        return QTime(t.tm_hour, t.tm_min, t.tm_sec, int(tt % 10000) / 10);
    }
    case SQL_BOOLEAN:
        return bool(*data);
    case SQL_BLOB:
        throw UsageError("a blob is read through its statement");
    default:
        throw UsageError("unsupported column type " + QString::number(column.type));
    }
}

Transaction& Statement::transaction() {
    return d->transaction;
}

void Statement::executeImmediate(Transaction& transaction, const QString& sql) {
    const bool startsCommand = transaction.startsCommandFor(true);
    transaction.ensureStartedFor(true);
    QByteArray text = gbk::encode(sql);
    ISC_STATUS_ARRAY status;
    if (isc_dsql_execute_immediate(status, static_cast<isc_db_handle*>(transaction.attachment().handle()),
                                   static_cast<isc_tr_handle*>(transaction.handle()), 0, text.constData(), 3,
                                   nullptr)) {
        Error error = errorFromStatus(status, sql);
        if (startsCommand)
            transaction.endFailedCommand();
        throw error;
    }
}

} // namespace db

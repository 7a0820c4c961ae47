#include "RecordStore.h"

#include <cstring>
#include <ibase.h>

#include "Attachment.h"
#include "Blobs.h"
#include "DbError.h"
#include "Gbk.h"
#include "Transaction.h"
#include "WireTypes.h"

namespace db {

namespace {

// How a cell lies in the message: where, how long, and its alignment (as the server lays out a
// message it parses).
struct Slot {
    int offset = 0;
    int size = 0;
    int nullOffset = 0;
};

int alignmentOf(const RawColumn& type) {
    switch (type.type) {
    case SQL_TEXT:
    case SQL_BOOLEAN:
        return 1;
    case SQL_VARYING:
    case SQL_SHORT:
        return 2;
    case SQL_INT64:
    case SQL_DOUBLE:
        return 8;
    default:
        return 4;
    }
}

int sizeOf(const RawColumn& type) {
    switch (type.type) {
    case SQL_TEXT:
        return type.length;
    case SQL_VARYING:
        return type.length + 2;
    case SQL_SHORT:
        return 2;
    case SQL_LONG:
    case SQL_FLOAT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return 4;
    case SQL_BOOLEAN:
        return 1;
    default: // SQL_INT64, SQL_DOUBLE, SQL_TIMESTAMP, SQL_BLOB
        return 8;
    }
}

void putWord(QByteArray& blr, int value) {
    blr.append(char(value & 0xff));
    blr.append(char((value >> 8) & 0xff));
}

void putName(QByteArray& blr, const QString& name) {
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() > 255)
        throw UsageError("no name for a stored column: " + name);
    blr.append(char(bytes.size()));
    blr.append(bytes);
}

void putType(QByteArray& blr, const RawColumn& type) {
    switch (type.type) {
    case SQL_TEXT:
        blr.append(char(blr_text2));
        putWord(blr, type.subType);
        putWord(blr, type.length);
        return;
    case SQL_VARYING:
        blr.append(char(blr_varying2));
        putWord(blr, type.subType);
        putWord(blr, type.length);
        return;
    case SQL_SHORT:
        blr.append(char(blr_short)).append(char(type.scale));
        return;
    case SQL_LONG:
        blr.append(char(blr_long)).append(char(type.scale));
        return;
    case SQL_INT64:
        blr.append(char(blr_int64)).append(char(type.scale));
        return;
    case SQL_FLOAT:
        blr.append(char(blr_float));
        return;
    case SQL_DOUBLE:
        blr.append(char(blr_double));
        return;
    case SQL_TIMESTAMP:
        blr.append(char(blr_timestamp));
        return;
    case SQL_TYPE_DATE:
        blr.append(char(blr_sql_date));
        return;
    case SQL_TYPE_TIME:
        blr.append(char(blr_sql_time));
        return;
    case SQL_BOOLEAN:
        blr.append(char(blr_bool));
        return;
    case SQL_BLOB:
        blr.append(char(blr_quad)).append(char(0));
        return;
    }
}

} // namespace

struct RecordStore::Impl {
    Transaction& transaction;
    QString table;
    std::vector<Column> columns;
    std::vector<Slot> layout;
    std::vector<char> message;
    isc_req_handle request = 0;

    Impl(Transaction& t, const QString& name, const std::vector<Column>& list)
        : transaction(t), table(name), columns(list) {}

    isc_db_handle* db() { return static_cast<isc_db_handle*>(transaction.attachment().handle()); }
    isc_tr_handle* tr() { return static_cast<isc_tr_handle*>(transaction.handle()); }
    QString context() const { return QStringLiteral("store into ") + table; }

    short& nullFlag(int column) {
        return *reinterpret_cast<short*>(message.data() + layout[size_t(column)].nullOffset);
    }
    char* cellAt(int column) { return message.data() + layout[size_t(column)].offset; }

    const Column& column(int index) const {
        if (index < 0 || size_t(index) >= columns.size())
            throw UsageError(QStringLiteral("no stored column %1 in %2").arg(index).arg(context()));
        return columns[size_t(index)];
    }

    void putText(int index, const QByteArray& bytes) {
        const RawColumn& type = columns[size_t(index)].type;
        char* at = cellAt(index);
        if (type.type == SQL_VARYING) {
            const auto length = static_cast<unsigned short>(bytes.size());
            std::memcpy(at, &length, sizeof length);
            std::memcpy(at + 2, bytes.constData(), size_t(bytes.size()));
        } else {
            std::memcpy(at, bytes.constData(), size_t(bytes.size()));
            std::memset(at + bytes.size(), ' ', size_t(type.length - bytes.size()));
        }
        nullFlag(index) = 0;
    }
};

bool RecordStore::canStore(const RawColumn& type) {
    switch (type.type) {
    case SQL_TEXT:
    case SQL_VARYING: {
        // Texts of the attachment's set, or octets: what the server receives is what it keeps.
        const short charset = short(type.subType & 0xff);
        return charset == kCharsetGbk || charset == kCharsetOctets;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_BOOLEAN:
    case SQL_BLOB:
        return true;
    default:
        return false;
    }
}

RecordStore::RecordStore(Transaction& transaction, const QString& table, const std::vector<Column>& columns)
    : d(std::make_unique<Impl>(transaction, table, columns)) {
    if (columns.empty())
        throw UsageError("no columns to " + d->context());
    // The message: each cell, then its null flag.
    QByteArray blr;
    blr.append(char(blr_version5)).append(char(blr_begin)).append(char(blr_message)).append(char(0));
    putWord(blr, int(columns.size()) * 2);
    int offset = 0;
    for (const Column& column : columns) {
        if (!canStore(column.type))
            throw UsageError(QStringLiteral("column %1 of a type that cannot be stored: %2")
                                 .arg(column.name, d->context()));
        putType(blr, column.type);
        blr.append(char(blr_short)).append(char(0));
        Slot cell;
        const int align = alignmentOf(column.type);
        cell.offset = (offset + align - 1) / align * align;
        cell.size = sizeOf(column.type);
        cell.nullOffset = (cell.offset + cell.size + 1) / 2 * 2;
        offset = cell.nullOffset + 2;
        d->layout.push_back(cell);
    }
    if (offset > 65535)
        throw UsageError("a row too long to " + d->context());
    d->message.assign(size_t(offset), 0);
    for (size_t i = 0; i < columns.size(); ++i)
        d->nullFlag(int(i)) = -1;

    // Receive the message, store a record of it.
    blr.append(char(blr_receive)).append(char(0));
    blr.append(char(blr_store)).append(char(blr_relation));
    putName(blr, table);
    blr.append(char(0)).append(char(blr_begin));
    for (size_t i = 0; i < columns.size(); ++i) {
        blr.append(char(blr_assignment)).append(char(blr_parameter2)).append(char(0));
        putWord(blr, int(i) * 2);
        putWord(blr, int(i) * 2 + 1);
        blr.append(char(blr_field)).append(char(0));
        putName(blr, columns[i].name);
    }
    blr.append(char(blr_end)).append(char(blr_end)).append(char(blr_eoc));
    if (blr.size() > 32767)
        throw UsageError("too many columns to " + d->context());

    transaction.ensureStarted();
    ISC_STATUS_ARRAY status;
    if (isc_compile_request2(status, d->db(), &d->request, short(blr.size()), blr.constData()))
        throw errorFromStatus(status, d->context());
}

RecordStore::~RecordStore() {
    if (d->request) {
        ISC_STATUS_ARRAY status;
        isc_release_request(status, &d->request);
    }
}

void RecordStore::setCell(int index, RawCell cell) {
    const RawColumn& type = d->column(index).type;
    if (!cell.data) {
        d->nullFlag(index) = -1;
        return;
    }
    if (type.isBlob())
        throw UsageError("a blob cell is stored through its value in " + d->context());
    if (type.isText()) {
        if (cell.size < 0 || cell.size > type.length)
            throw UsageError(QStringLiteral("a text cell longer than its column %1 in %2")
                                 .arg(d->columns[size_t(index)].name, d->context()));
        d->putText(index, QByteArray::fromRawData(cell.data, cell.size));
        return;
    }
    const Slot& slot = d->layout[size_t(index)];
    if (cell.size != slot.size)
        throw UsageError(QStringLiteral("a cell of another size than its column %1 in %2")
                             .arg(d->columns[size_t(index)].name, d->context()));
    std::memcpy(d->cellAt(index), cell.data, size_t(cell.size));
    d->nullFlag(index) = 0;
}

void RecordStore::setValue(int index, const QVariant& value) {
    const Column& column = d->column(index);
    if (value.isNull() || !value.isValid()) {
        d->nullFlag(index) = -1;
        return;
    }
    const bool octets = (column.type.subType & 0xff) == kCharsetOctets;
    const bool bytes = value.typeId() == QMetaType::QByteArray;
    if (column.type.isBlob()) {
        ISC_STATUS_ARRAY status;
        const ISC_QUAD id = writeBlob(status, d->db(), d->tr(),
                                      bytes ? value.toByteArray() : gbk::encode(value.toString()),
                                      d->context());
        std::memcpy(d->cellAt(index), &id, sizeof id);
        d->nullFlag(index) = 0;
        return;
    }
    if (!column.type.isText())
        throw UsageError(QStringLiteral("column %1 takes cells, not values, in %2").arg(column.name, d->context()));
    const QString text = value.toString();
    const QByteArray encoded = octets && bytes ? value.toByteArray() : gbk::encode(text);
    // A cell of the column's own type is kept as it comes, so its length is checked here: in
    // bytes, and a GBK text in characters as well (two bytes each at most).
    const int characters = octets ? int(encoded.size()) : int(text.size());
    const int room = octets ? column.type.length : column.type.length / 2;
    if (encoded.size() > column.type.length || characters > room)
        throw Error(QStringLiteral("string right truncation: %1 of %2 characters where %3 has room for %4")
                        .arg(text)
                        .arg(characters)
                        .arg(column.name)
                        .arg(room),
                    {isc_arith_except, isc_string_truncation}, -802, d->context());
    d->putText(index, encoded);
}

void RecordStore::store() {
    d->transaction.ensureStarted();
    ISC_STATUS_ARRAY status;
    if (isc_start_and_send(status, &d->request, d->tr(), 0, static_cast<unsigned short>(d->message.size()),
                           d->message.data(), 0))
        throw errorFromStatus(status, d->context());
}

} // namespace db

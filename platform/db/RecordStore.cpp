/*
 * Stores rows into one table through a request compiled from BLR rather than SQL. The constructor
 * lays out a message in which each column's cell is followed by a two-byte null flag. It builds
 * BLR that receives that message and stores a record, assigning each value-and-flag parameter pair
 * to its field, then compiles it. Callers fill cells with setCell (raw bytes of the column's own
 * type) or setValue (a QVariant, for text and blob columns), then call store() to send the
 * message. store() does not clear the message, so a cell not set again goes out with its previous
 * value or null flag.
 */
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

// How a cell lies in the message: where, how long, and where its null flag is.
struct Slot {
    // Byte offsets within the message; the null flag follows the cell at the next even offset.
    int offset = 0;
    int size = 0;
    int nullOffset = 0;
};

// How a column type goes in a message: its code, whether a scale follows it, its size (texts: the
// declared length, plus the length's two bytes for a VARCHAR) and its alignment (as the server
// lays out a message it parses).
struct MessageForm {
    short type;
    unsigned char code;
    bool scaled;
    int size;
    int alignment;
};

// A fixed text's size is 0 because its declared length is added later; a VARYING's 2 is its length
// prefix. Columns whose type is missing from this table cannot be stored.
constexpr MessageForm kForms[] = {
    {SQL_TEXT, blr_text2, false, 0, 1},         {SQL_VARYING, blr_varying2, false, 2, 2},
    {SQL_SHORT, blr_short, true, 2, 2},         {SQL_LONG, blr_long, true, 4, 4},
    {SQL_INT64, blr_int64, true, 8, 8},         {SQL_FLOAT, blr_float, false, 4, 4},
    {SQL_DOUBLE, blr_double, false, 8, 8},      {SQL_TIMESTAMP, blr_timestamp, false, 8, 4},
    {SQL_TYPE_DATE, blr_sql_date, false, 4, 4}, {SQL_TYPE_TIME, blr_sql_time, false, 4, 4},
    {SQL_BOOLEAN, blr_bool, false, 1, 1},       {SQL_BLOB, blr_quad, true, 8, 4},
};

const MessageForm* formOf(const RawColumn& type) {
    for (const MessageForm& form : kForms)
        if (form.type == type.type)
            return &form;
    return nullptr;
}

// Writes the low 16 bits in little-endian order, the way BLR writes counts, lengths and parameter
// numbers.
void putWord(QByteArray& blr, int value) {
    blr.append(char(value & 0xff));
    blr.append(char((value >> 8) & 0xff));
}

// BLR gives a name one length byte, hence the limit of 1 to 255 UTF-8 bytes.
void putName(QByteArray& blr, const QString& name) {
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() > 255)
        throw UsageError("no name for a stored column: " + name);
    blr.append(char(bytes.size()));
    blr.append(bytes);
}

// The type's code in the message; a text has its character set and length, a number its scale
// (a blob id none: zero).
void putType(QByteArray& blr, const RawColumn& type, const MessageForm& form) {
    // A text is followed by its subType word (the character set) and its length word; a scaled
    // number by one scale byte, which is forced to 0 for a blob id.
    blr.append(char(form.code));
    if (type.isText()) {
        putWord(blr, type.subType);
        putWord(blr, type.length);
    } else if (form.scaled) {
        blr.append(char(type.isBlob() ? 0 : type.scale));
    }
}

} // namespace

// Holds the compiled request and one message buffer, reused for every row sent.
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

    // A flag of -1 means NULL and 0 means the cell holds a value.
    short& nullFlag(int column) {
        return *reinterpret_cast<short*>(message.data() + layout[size_t(column)].nullOffset);
    }
    char* cellAt(int column) { return message.data() + layout[size_t(column)].offset; }

    // Only this accessor checks the index; nullFlag, cellAt and putText rely on a caller having
    // passed it.
    const Column& column(int index) const {
        if (index < 0 || size_t(index) >= columns.size())
            throw UsageError(QStringLiteral("no stored column %1 in %2").arg(index).arg(context()));
        return columns[size_t(index)];
    }

    // Callers have already checked that the bytes fit the declared length. Example: CHAR(5) given
    // "AB" gets "AB" followed by three spaces; a VARCHAR gets a native-order two-byte length
    // before the bytes.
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
    // Texts of the attachment's set, or octets: what the server receives is what it keeps.
    const short charset = short(type.subType & 0xff);
    // The character set is the low byte of subType. Non-text types only need an entry in kForms.
    return formOf(type) && (!type.isText() || charset == kCharsetGbk || charset == kCharsetOctets);
}

RecordStore::RecordStore(Transaction& transaction, const QString& table, const std::vector<Column>& columns)
    : d(std::make_unique<Impl>(transaction, table, columns)) {
    if (columns.empty())
        throw UsageError("no columns to " + d->context());
    // The message: each cell, then its null flag.
    QByteArray blr;
    // Message 0 has two fields per column, the value and its null flag.
    blr.append(char(blr_version5)).append(char(blr_begin)).append(char(blr_message)).append(char(0));
    putWord(blr, int(columns.size()) * 2);
    int offset = 0;
    for (const Column& column : columns) {
        if (!canStore(column.type))
            throw UsageError(QStringLiteral("column %1 of a type that cannot be stored: %2")
                                 .arg(column.name, d->context()));
        const MessageForm& form = *formOf(column.type);
        putType(blr, column.type, form);
        blr.append(char(blr_short)).append(char(0));
        Slot cell;
        // Worked example: a VARCHAR(3) at offset 0 has size 3 + 2 = 5, its flag at (0 + 5 + 1) / 2
        // × 2 = 6, and the next cell starting from 8. An INT64 then aligns (8 + 7) / 8 × 8 = 8.
        cell.offset = (offset + form.alignment - 1) / form.alignment * form.alignment;
        cell.size = column.type.isText() ? column.type.length + form.size : form.size;
        cell.nullOffset = (cell.offset + cell.size + 1) / 2 * 2;
        offset = cell.nullOffset + 2;
        d->layout.push_back(cell);
    }
    // The message length is later passed as an unsigned short.
    if (offset > 65535)
        throw UsageError("a row too long to " + d->context());
    d->message.assign(size_t(offset), 0);
    // Every column starts as NULL, so a column never set is stored as NULL.
    for (size_t i = 0; i < columns.size(); ++i)
        d->nullFlag(int(i)) = -1;

    // Receive the message, store a record of it.
    blr.append(char(blr_receive)).append(char(0));
    blr.append(char(blr_store)).append(char(blr_relation));
    putName(blr, table);
    blr.append(char(0)).append(char(blr_begin));
    for (size_t i = 0; i < columns.size(); ++i) {
        // Parameter 2i is the value and 2i+1 its null flag, matching the message fields in order.
        blr.append(char(blr_assignment)).append(char(blr_parameter2)).append(char(0));
        putWord(blr, int(i) * 2);
        putWord(blr, int(i) * 2 + 1);
        blr.append(char(blr_field)).append(char(0));
        putName(blr, columns[i].name);
    }
    // Closes the store's block and the outer block, then ends the request.
    blr.append(char(blr_end)).append(char(blr_end)).append(char(blr_eoc));
    // The BLR length is passed to the compile call as a short.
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
    // A cell without data sets the column to NULL.
    if (!cell.data) {
        d->nullFlag(index) = -1;
        return;
    }
    if (type.isBlob())
        throw UsageError("a blob cell is stored through its value in " + d->context());
    if (type.isText()) {
        // A text cell is checked only in bytes against the declared length; setValue also checks
        // characters.
        if (cell.size < 0 || cell.size > type.length)
            throw UsageError(QStringLiteral("a text cell longer than its column %1 in %2")
                                 .arg(d->columns[size_t(index)].name, d->context()));
        d->putText(index, QByteArray::fromRawData(cell.data, cell.size));
        return;
    }
    const Slot& slot = d->layout[size_t(index)];
    // A fixed-size cell must match its slot exactly, for example 8 bytes for an INT64.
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
    // The blob is written first, and only its 8-byte id goes into the cell.
    if (column.type.isBlob()) {
        // The blob belongs to the transaction its record is sent in: a session's command one.
        d->transaction.ensureStartedFor(true);
        ISC_STATUS_ARRAY status;
        const ISC_QUAD id =
            writeBlob(status, d->db(), d->tr(), bytes ? value.toByteArray() : gbk::encode(value.toString()),
                      d->context());
        std::memcpy(d->cellAt(index), &id, sizeof id);
        d->nullFlag(index) = 0;
        return;
    }
    if (!column.type.isText())
        throw UsageError(
            QStringLiteral("column %1 takes cells, not values, in %2").arg(column.name, d->context()));
    const QString text = value.toString();
    // Bytes are kept as given only for an octets column handed a QByteArray; anything else is
    // encoded to GBK.
    const QByteArray encoded = octets && bytes ? value.toByteArray() : gbk::encode(text);
    // A cell of the column's own type is kept as it comes, so its length is checked here: in
    // bytes, and a GBK text in characters as well (two bytes each at most).
    const int characters = octets ? int(encoded.size()) : int(text.size());
    const int room = octets ? column.type.length : column.type.length / 2;
    // Example: a GBK VARCHAR(10) given six two-byte characters encodes to 12 bytes, which is more
    // than 10 (and six characters exceed the room of 5), so it throws. The two codes make both
    // isStringTruncation() and isConversionError() true for this error.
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
    // Read before ensureStartedFor, so that a failed send ends the command only when this call is
    // the one that began it.
    const bool startsCommand = d->transaction.startsCommandFor(true);
    d->transaction.ensureStartedFor(true);
    ISC_STATUS_ARRAY status;
    // Sends message 0 at the whole buffer's length, which the constructor has kept within 65535.
    if (isc_start_and_send(status, &d->request, d->tr(), 0, static_cast<unsigned short>(d->message.size()),
                           d->message.data(), 0)) {
        Error error = errorFromStatus(status, d->context());
        if (startsCommand)
            d->transaction.endFailedCommand();
        throw error;
    }
}

} // namespace db

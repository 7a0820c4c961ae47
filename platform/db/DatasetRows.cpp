/*
 * DatasetRows stores fetched rows compactly. Each record holds a null bitmap, then a fixed-size
 * slot per column, then the bytes of every text column packed in column order. Records are carved
 * from blocks recycled through a process-wide pool. Rows given as QVariant vectors, or edited
 * later, live in values_ instead, and each Row points either at a record or at an entry of
 * values_. The row list is a RowTable whose large storage is pooled too. Reading a cell finds its
 * bytes in the record and decodes them through Statement::decode. Blobs are stored already decoded
 * in blobs_.
 */
#include "DatasetRows.h"

#include <algorithm>
#include <cstring>
#include <ibase.h>
#include <mutex>

#include "DbError.h"
#include "WireTypes.h"

namespace db {

namespace {


// A text's slot holds its byte length (a column holds at most 32767 bytes); the texts follow the
// fixed-size part of the record in column order.
using TextLength = std::uint16_t;

int metaTypeOf(const RawColumn& column) {
    switch (column.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        // The low byte of subType holds the character set. Octets text is binary, so it becomes
        // QByteArray.
        return (column.subType & 0xff) == kCharsetOctets ? QMetaType::QByteArray : QMetaType::QString;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Integers with a negative scale are scaled numbers and become Double. Unscaled ones
        // become LongLong.
        return column.scale < 0 ? QMetaType::Double : QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType::Double;
    case SQL_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_BOOLEAN:
        return QMetaType::Bool;
    case SQL_BLOB:
        // Blob subtype 1 is read as text; every other subtype is read as bytes.
        return column.subType == 1 ? QMetaType::QString : QMetaType::QByteArray;
    default:
        return QMetaType::UnknownType;
    }
}

// A text slot holds only its length, and a blob slot holds an index into blobs_. Every other type
// copies its raw bytes at the column's declared length.
int slotSize(const RawColumn& column) {
    if (column.isText())
        return int(sizeof(TextLength));
    if (column.isBlob())
        return int(sizeof(std::uint32_t));
    return column.length;
}

// A dataset's first block is small, since most queries return a few rows; the blocks after it are
// large and come from those kept.
constexpr size_t kFirstBlockSize = 16 * 1024;
constexpr size_t kBlockSize = 256 * 1024;
// Blocks of closed datasets kept for the next ones: enough for a few hundred thousand rows, which
// is as large as the program's lists get.
constexpr size_t kKeptBlocks = 128;

struct KeptBlocks {
    std::mutex lock;
    std::vector<char*> blocks;
};

// Never destroyed: datasets held by static objects may give their blocks back at exit.
KeptBlocks& keptBlocks() {
    // The pool is allocated once and never deleted, so it still exists when late destructors give
    // blocks back.
    static auto* kept = new KeptBlocks;
    return *kept;
}

// The lock is held only while popping a kept block. A fresh allocation happens outside it.
char* takeBlock() {
    KeptBlocks& kept = keptBlocks();
    {
        std::lock_guard guard(kept.lock);
        if (!kept.blocks.empty()) {
            char* block = kept.blocks.back();
            kept.blocks.pop_back();
            return block;
        }
    }
    return new char[kBlockSize];
}

} // namespace

// Only standard-size blocks are pooled, since takeBlock hands out kBlockSize bytes. First and
// oversize blocks, and any block arriving when kKeptBlocks are already held, are deleted.
void DatasetRows::BlockRelease::operator()(char* block) const {
    if (pooled) {
        KeptBlocks& kept = keptBlocks();
        std::lock_guard guard(kept.lock);
        if (kept.blocks.size() < kKeptBlocks) {
            kept.blocks.push_back(block);
            return;
        }
    }
    delete[] block;
}

// Row tables of at least this many rows are worth keeping, and at most this many of at most
// this size are kept.
constexpr size_t kKeptTableRows = 4096;
constexpr size_t kKeptTableLargest = 512 * 1024;
constexpr size_t kKeptTables = 4;

struct DatasetRows::RowTable::Kept {
    std::mutex lock;
    std::vector<std::vector<Row>> tables;
};

DatasetRows::RowTable::Kept& DatasetRows::RowTable::kept() {
    static auto* kept = new Kept;
    return *kept;
}

// The current storage goes to the pool, if it qualifies, before the other table's storage is
// taken.
DatasetRows::RowTable& DatasetRows::RowTable::operator=(RowTable&& other) noexcept {
    if (this != &other) {
        release();
        rows_ = std::move(other.rows_);
    }
    return *this;
}

void DatasetRows::RowTable::assign(std::vector<Row> rows) {
    release();
    rows_ = std::move(rows);
}

// Below kKeptTableRows, the vector grows on its own. Otherwise the largest kept table whose
// capacity exceeds the current size is taken, and the rows are copied into it. When no kept table
// is larger, nothing changes.
void DatasetRows::RowTable::grow() {
    if (rows_.size() < kKeptTableRows)
        return;
    std::vector<Row> larger;
    {
        Kept& k = kept();
        std::lock_guard guard(k.lock);
        auto best = k.tables.end();
        for (auto it = k.tables.begin(); it != k.tables.end(); ++it)
            if (it->capacity() > rows_.size() &&
                (best == k.tables.end() || it->capacity() > best->capacity()))
                best = it;
        if (best == k.tables.end())
            return;
        larger = std::move(*best);
        k.tables.erase(best);
    }
    // assign releases the old, smaller storage, which may then enter the pool itself.
    larger.assign(rows_.begin(), rows_.end());
    assign(std::move(larger));
}

void DatasetRows::RowTable::release() {
    std::vector<Row> rows = std::move(rows_);
    rows_ = {};
    // Only tables with a capacity from kKeptTableRows to kKeptTableLargest are kept; others are
    // freed when rows goes out of scope. Once more than kKeptTables are held, the smallest is
    // evicted.
    if (rows.capacity() < kKeptTableRows || rows.capacity() > kKeptTableLargest)
        return;
    rows.clear();
    Kept& k = kept();
    std::lock_guard guard(k.lock);
    k.tables.push_back(std::move(rows));
    if (k.tables.size() > kKeptTables) {
        auto smallest = std::min_element(k.tables.begin(), k.tables.end(), [](const auto& a, const auto& b) {
            return a.capacity() < b.capacity();
        });
        rows = std::move(*smallest); // freed outside the lock
        k.tables.erase(smallest);
    }
}

void DatasetRows::reset(const Statement& statement) {
    clear();
    columns_.assign(size_t(statement.columnCount()), {});
    // There is one null bit per column, rounded up to whole bytes. For example, 10 columns need 2
    // bytes.
    bitmapSize_ = (statement.columnCount() + 7) / 8;
    fixedSize_ = bitmapSize_;
    for (int c = 0; c < statement.columnCount(); ++c) {
        Column& column = columns_[size_t(c)];
        column.raw = statement.rawColumn(c);
        // Slots follow one another after the bitmap. For example, columns of raw length 4, a text,
        // and length 8 get slots at 1, 5 and 7, which makes fixedSize_ 15.
        column.slot = fixedSize_;
        column.metaType = metaTypeOf(column.raw);
        column.text = column.raw.isText();
        column.blob = column.raw.isBlob();
        if (column.text)
            textColumns_.push_back(c);
        fixedSize_ += slotSize(column.raw);
    }
}

void DatasetRows::reset(int columnCount) {
    clear();
    // Rows of given values need no layout, only the column count.
    columns_.assign(size_t(columnCount), {});
}

// Only Row handles are copied; records stay where they are in their blocks.
void DatasetRows::reorder(const std::vector<int>& order) {
    std::vector<Row> rows;
    rows.reserve(order.size());
    for (int row : order)
        rows.push_back(rows_[size_t(row)]);
    rows_.assign(std::move(rows));
}

void DatasetRows::clear() {
    columns_.clear();
    textColumns_.clear();
    // Dropping the blocks runs BlockRelease on each, which returns standard blocks to the pool.
    blocks_.clear();
    blockFree_ = 0;
    blockEnd_ = nullptr;
    rows_.clear();
    values_.clear();
    blobs_.clear();
}

void DatasetRows::append(Statement& statement) {
    // The row's cells are taken from the statement once; a list of thousands of rows copies each
    // of them with nothing but the copying left per cell.
    statement.rawRow(cells_);
    const int count = columnCount();
    size_t textBytes = 0;
    for (int c : textColumns_)
        textBytes += size_t(cells_[size_t(c)].size);
    char* record = allocate(size_t(fixedSize_) + textBytes);
    // Only the bitmap is zeroed. Slots of null columns are left unwritten, because cell() checks
    // the null bit before reading a slot.
    std::memset(record, 0, size_t(bitmapSize_));
    char* text = record + fixedSize_;
    for (int c = 0; c < count; ++c) {
        const Column& column = columns_[size_t(c)];
        const RawCell cell = cells_[size_t(c)];
        // Column c sets bit c % 8 of byte c / 8. For example, column 10 sets bit 2 of byte 1.
        if (!cell.data)
            record[c / 8] = char(record[c / 8] | (1 << (c % 8)));
        if (column.text) {
            // A null text stores length 0, so the offsets of later texts still add up.
            const auto length = TextLength(cell.data ? cell.size : 0);
            std::memcpy(record + column.slot, &length, sizeof length);
            if (length)
                std::memcpy(text, cell.data, length);
            text += length;
        } else if (!cell.data) {
            continue;
        } else if (column.blob) {
            // Blobs are decoded once through the statement and kept in blobs_. The record's slot
            // stores only their index.
            const auto index = std::uint32_t(blobs_.size());
            blobs_.push_back(statement.cellValue(c));
            std::memcpy(record + column.slot, &index, sizeof index);
        } else {
            std::memcpy(record + column.slot, cell.data, size_t(column.raw.length));
        }
    }
    // A values index of -1 marks the row as a raw record.
    rows_.push_back({record, -1});
}

int DatasetRows::appendValues(std::vector<QVariant> values) {
    // Missing columns become invalid QVariants, and extra ones are dropped.
    values.resize(size_t(columnCount()));
    values_.push_back(std::move(values));
    rows_.push_back({nullptr, int(values_.size()) - 1});
    return size() - 1;
}

// Records go into blocks of their own that are never moved or grown, so that a large result
// costs no copying and no zero-filling; a record larger than a block gets a block of its size.
char* DatasetRows::allocate(size_t size) {
    // When the current block lacks room, a new one is started and the rest of the old one stays
    // unused. The first block is kFirstBlockSize if the record fits, and later ones are pooled
    // kBlockSize blocks. A record larger than kBlockSize gets a block of exactly its size, for
    // example 300 KB. That leaves blockFree_ at 0, so the next record opens another block.
    if (size > blockFree_) {
        const bool first = blocks_.empty() && size <= kFirstBlockSize;
        const bool standard = !first && size <= kBlockSize;
        const size_t blockSize = first ? kFirstBlockSize : (standard ? kBlockSize : size);
        blocks_.emplace_back(standard ? takeBlock() : new char[blockSize], BlockRelease{standard});
        blockEnd_ = blocks_.back().get() + blockSize;
        blockFree_ = blockSize;
    }
    // Records are carved from the front of the block: blockEnd_ minus the bytes still free.
    char* at = blockEnd_ - blockFree_;
    blockFree_ -= size;
    return at;
}

void DatasetRows::remove(int row) {
    // Only the Row handle is removed. The record's bytes stay in their block until clear.
    rows_.erase(size_t(row));
}

RawCell DatasetRows::cell(const Row& row, int column) const {
    const char* record = row.record;
    // A null cell gives an empty RawCell with no data.
    if (record[column / 8] & (1 << (column % 8)))
        return {};
    const Column& c = columns_[size_t(column)];
    // A text's offset is the sum of the lengths of the text columns before it. For example, with
    // earlier texts of 3 and 5 bytes, the third starts at fixedSize_ + 8.
    if (c.raw.isText()) {
        size_t offset = size_t(fixedSize_);
        TextLength length;
        for (int before : textColumns_) {
            std::memcpy(&length, record + columns_[size_t(before)].slot, sizeof length);
            if (before == column)
                return {record + offset, int(length)};
            offset += length;
        }
    }
    return {record + c.slot, slotSize(c.raw)};
}

QVariant DatasetRows::value(int row, int column) const {
    const Row& r = rows_[size_t(row)];
    // Rows held as values are answered from values_ without touching any record.
    if (r.values >= 0)
        return values_[size_t(r.values)][size_t(column)];
    const RawCell raw = cell(r, column);
    if (!raw.data)
        return {};
    const Column& c = columns_[size_t(column)];
    if (c.raw.isBlob()) {
        std::uint32_t index;
        std::memcpy(&index, raw.data, sizeof index);
        return blobs_[index];
    }
    return Statement::decode(c.raw, raw);
}

int DatasetRows::valueType(int row, int column) const {
    const Row& r = rows_[size_t(row)];
    if (r.values >= 0)
        return values_[size_t(r.values)][size_t(column)].typeId();
    // The column's type is reported without decoding the cell. A null gives UnknownType.
    return cell(r, column).data ? columns_[size_t(column)].metaType : int(QMetaType::UnknownType);
}

void DatasetRows::setValue(int row, int column, const QVariant& value) {
    Row& r = rows_[size_t(row)];
    // The first edit of a raw row decodes all its cells into a new values_ entry and switches the
    // row to that form. Its record stays in the block unused.
    if (r.values < 0) {
        std::vector<QVariant> values;
        values.reserve(size_t(columnCount()));
        for (int c = 0; c < columnCount(); ++c)
            values.push_back(this->value(row, c));
        values_.push_back(std::move(values));
        r.values = int(values_.size()) - 1;
    }
    values_[size_t(r.values)][size_t(column)] = value;
}

} // namespace db

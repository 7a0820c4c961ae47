#pragma once

#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Statement.h"

namespace db {

// The fetched rows of a dataset, kept as the client delivered them: one compact record per row
// (a NULL bitmap, fixed-size values and the text bytes of the row) in blocks that never move, decoded
// to a QVariant only when a cell is read. Blocks of a closed dataset are kept, up to a bound, for
// the next one that opens, so that reopening a large list does not make the system hand out and
// clear fresh memory for every row again. Blobs are read while the cursor stands on their row,
// since their ids are no use once the transaction has moved on. A row changed or appended by the
// program is held as values from then on.
class DatasetRows {
public:
    void reset(const Statement& statement);
    // Columns for rows the program gives: every row is held as values.
    void reset(int columnCount);
    void clear();

    // Copies the statement's current raw row.
    void append(Statement& statement);
    int appendValues(std::vector<QVariant> values);
    void remove(int row);
    // Puts the rows in a new order: order[i] is the row that becomes row i.
    void reorder(const std::vector<int>& order);

    int size() const { return int(rows_.size()); }
    int columnCount() const { return int(columns_.size()); }

    QVariant value(int row, int column) const;
    // The type value() gives, without decoding the cell: QMetaType::UnknownType for NULL.
    int valueType(int row, int column) const;
    void setValue(int row, int column, const QVariant& value);

private:
    struct Column {
        RawColumn raw;
        int slot = 0; // offset of its fixed-size part within a record
        int metaType = 0;
        bool text = false;
        bool blob = false;
    };
    struct Row {
        const char* record = nullptr; // null for rows held as values
        int values = -1;              // index in values_, -1 while the record is the truth
    };
    // Gives a block of the standard size back to the blocks kept for the next dataset.
    struct BlockRelease {
        bool pooled = false;
        void operator()(char* block) const;
    };
    using Block = std::unique_ptr<char[], BlockRelease>;
    // The rows in their order. Its storage, once large, goes to those kept for the next dataset
    // when the rows are dropped, and a large result grows into kept storage.
    class RowTable {
    public:
        RowTable() = default;
        RowTable(RowTable&& other) noexcept : rows_(std::move(other.rows_)) {}
        RowTable& operator=(RowTable&& other) noexcept;
        ~RowTable() { release(); }

        size_t size() const { return rows_.size(); }
        Row& operator[](size_t row) { return rows_[row]; }
        const Row& operator[](size_t row) const { return rows_[row]; }
        void push_back(const Row& row) {
            if (rows_.size() == rows_.capacity())
                grow();
            rows_.push_back(row);
        }
        void erase(size_t row) { rows_.erase(rows_.begin() + std::ptrdiff_t(row)); }
        void assign(std::vector<Row> rows);
        void clear() { release(); }

    private:
        struct Kept;
        static Kept& kept();
        void grow();
        void release();

        std::vector<Row> rows_;
    };

    RawCell cell(const Row& row, int column) const;
    char* allocate(size_t size);

    std::vector<Column> columns_;
    std::vector<int> textColumns_;
    int bitmapSize_ = 0;
    int fixedSize_ = 0;
    std::vector<Block> blocks_;
    size_t blockFree_ = 0; // bytes left at the end of the last block
    char* blockEnd_ = nullptr;
    RowTable rows_;
    std::vector<std::vector<QVariant>> values_;
    std::vector<QVariant> blobs_;
    std::vector<RawCell> cells_; // the row being appended
};

} // namespace db

#include "dbmigrate/copy/TableCopy.h"

#include <QStringList>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "DbError.h"
#include "ErrorText.h"
#include "RecordStore.h"
#include "Statement.h"
#include "Transaction.h"
#include "dbmigrate/copy/Identifier.h"
#include "dbmigrate/copy/InsertStatement.h"
#include "dbmigrate/copy/KeyGenerators.h"
#include "dbmigrate/copy/LineTableCheck.h"
#include "dbmigrate/copy/StockColour.h"

namespace dbmigrate {

namespace {

// The target commits after every row whose count leaves this remainder by 100.
constexpr qint64 kCommitEvery = 100;
constexpr qint64 kCommitAt = 99;

// What failed in the user's words, then the engine's own text.
QString reasonOf(const std::exception& failure) {
    return errortext::messageOf(failure);
}

// The source's rows, read ahead on a thread of their own in blocks while the target inserts the
// rows before them: the fetch takes about a third as long as the insert, and the two run side by
// side. Each cell is kept as the client delivered it, except blobs and the columns the stock
// colour is looked up by, which are read as values (a blob's id belongs to the source).
class RowsAhead {
public:
    // A cell of a block: its bytes at offset, size -1 for NULL, or size kValue for the value at
    // offset of the block's values.
    struct Cell {
        int offset = 0;
        int size = 0;
    };
    static constexpr int kValue = -2;

    struct Block {
        std::vector<char> bytes;
        std::vector<Cell> cells; // rows × columns
        std::vector<QVariant> values;
        int rows = 0;
        int columns = 0;

        const Cell& cell(int row, int column) const {
            return cells[size_t(row) * size_t(columns) + size_t(column)];
        }
        db::RawCell raw(int row, int column) const {
            const Cell& at = cell(row, column);
            return at.size < 0 ? db::RawCell{} : db::RawCell{bytes.data() + at.offset, at.size};
        }
        // The cell's value when its column is read as values, otherwise null.
        const QVariant* value(int row, int column) const {
            const Cell& at = cell(row, column);
            return at.size == kValue ? &values[size_t(at.offset)] : nullptr;
        }
    };

    // asValues: per column, whether it is read as a value.
    RowsAhead(db::Statement& select, std::vector<bool> asValues)
        : select_(select), asValues_(std::move(asValues)), columns_(int(asValues_.size())) {
        try {
            reader_ = std::thread([this] { read(); });
        } catch (const std::system_error&) {
            // No thread to be had: next() reads each block when it is asked for.
        }
    }
    ~RowsAhead() { stop(); }
    RowsAhead(const RowsAhead&) = delete;
    RowsAhead& operator=(const RowsAhead&) = delete;

    // The next block of rows, or null after the last; the source's failure is thrown once the
    // rows before it were taken. The block stays valid until the next call.
    const Block* next() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (current_) {
            free_.push_back(std::move(current_));
            changed_.notify_all();
        }
        if (!reader_.joinable() && !ended_) {
            // No thread to be had: the block is read here.
            std::unique_ptr<Block> block = freeBlock();
            ended_ = !fill(*block);
            if (block->rows > 0)
                filled_.push_back(std::move(block));
        }
        changed_.wait(lock, [this] { return !filled_.empty() || ended_; });
        if (filled_.empty()) {
            if (failure_)
                std::rethrow_exception(std::exchange(failure_, nullptr));
            return nullptr;
        }
        current_ = std::move(filled_.front());
        filled_.pop_front();
        changed_.notify_all();
        return current_.get();
    }

    // Stops the reading; the source statement is the caller's again afterwards.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (reader_.joinable())
            reader_.join();
    }

private:
    static constexpr int kRowsABlock = 256;
    static constexpr size_t kBlocksAhead = 4;

    // A block given back earlier, or a new one; the caller holds the lock.
    std::unique_ptr<Block> freeBlock() {
        if (free_.empty())
            return std::make_unique<Block>();
        std::unique_ptr<Block> block = std::move(free_.back());
        free_.pop_back();
        return block;
    }

    // Reads up to a block of rows; false once the source has no more (or failed, kept in failure_).
    bool fill(Block& block) {
        block.bytes.clear();
        block.cells.clear();
        block.values.clear();
        block.rows = 0;
        block.columns = columns_;
        try {
            while (block.rows < kRowsABlock) {
                if (!select_.fetchRaw())
                    return false;
                for (int c = 0; c < columns_; ++c) {
                    if (asValues_[size_t(c)]) {
                        block.cells.push_back({int(block.values.size()), kValue});
                        block.values.push_back(select_.cellValue(c));
                        continue;
                    }
                    const db::RawCell cell = select_.rawCell(c);
                    if (!cell.data) {
                        block.cells.push_back({0, -1});
                        continue;
                    }
                    block.cells.push_back({int(block.bytes.size()), cell.size});
                    block.bytes.insert(block.bytes.end(), cell.data, cell.data + cell.size);
                }
                ++block.rows;
            }
            return true;
        } catch (...) {
            failure_ = std::current_exception();
            return false;
        }
    }

    void read() {
        for (;;) {
            std::unique_ptr<Block> block;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] { return stopping_ || filled_.size() < kBlocksAhead; });
                if (stopping_)
                    return;
                block = freeBlock();
            }
            const bool more = fill(*block);
            std::lock_guard<std::mutex> lock(mutex_);
            if (block->rows > 0)
                filled_.push_back(std::move(block));
            if (!more)
                ended_ = true;
            changed_.notify_all();
            if (!more)
                return;
        }
    }

    db::Statement& select_;
    const std::vector<bool> asValues_;
    const int columns_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Block>> filled_;
    std::vector<std::unique_ptr<Block>> free_;
    std::unique_ptr<Block> current_;
    bool ended_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

// Where the copied rows go. A cell goes to the target as the source delivered it: the server
// converts its own type, so texts are not decoded and encoded again and exact numerics and times
// keep every digit. A blob, and a value the copy computes, go as values.
class RowWriter {
public:
    virtual ~RowWriter() = default;
    virtual void setCell(int parameter, const db::RawColumn& type, db::RawCell cell) = 0;
    virtual void setValue(int parameter, const QVariant& value) = 0;
    virtual void write() = 0;

    void copyCell(const RowsAhead::Block& rows, int row, int column, const db::RawColumn& type,
                  int parameter) {
        if (const QVariant* value = rows.value(row, column))
            setValue(parameter, *value);
        else
            setCell(parameter, type, rows.raw(row, column));
    }
};

// The insert statement: for tables where the server computes a value of the row.
class InsertWriter : public RowWriter {
public:
    InsertWriter(db::Transaction& target, const QString& sql) : insert_(target, sql) { insert_.prepare(); }
    void setCell(int parameter, const db::RawColumn& type, db::RawCell cell) override {
        insert_.setParam(parameter, type, cell);
    }
    void setValue(int parameter, const QVariant& value) override { insert_.setParam(parameter, value); }
    void write() override { insert_.execute(); }

private:
    db::Statement insert_;
};

// A store request compiled for the table, each row one message of the source's cells, as a
// restore writes: the server takes the cells of its columns' own types as they come, without a
// statement to run or parameters to check for each row.
class StoreWriter : public RowWriter {
public:
    StoreWriter(db::Transaction& target, const QString& table,
                const std::vector<db::RecordStore::Column>& columns)
        : store_(target, table, columns) {}
    void setCell(int parameter, const db::RawColumn&, db::RawCell cell) override {
        store_.setCell(parameter, cell);
    }
    void setValue(int parameter, const QVariant& value) override { store_.setValue(parameter, value); }
    void write() override { store_.store(); }

private:
    db::RecordStore store_;
};

// The store's columns, when every value of the insert is a cell of the source of a type the store
// takes (the colour of a stock record being a text of the target's colour column); none otherwise.
std::optional<std::vector<db::RecordStore::Column>>
storeColumns(db::Transaction& target, const QString& table, const InsertStatement& insert,
             const std::vector<db::RawColumn>& types, int computedParameter) {
    if (insert.parameterTargets.size() != qsizetype(insert.parameterColumns.size()))
        return std::nullopt;
    std::vector<db::RecordStore::Column> columns;
    for (size_t i = 0; i < insert.parameterColumns.size(); ++i) {
        const int column = insert.parameterColumns[i];
        db::RawColumn type;
        if (column < int(types.size())) {
            type = types[size_t(column)];
        } else if (int(i) == computedParameter) {
            // The computed value takes the type of the target's own column.
            db::Statement probe(target, QStringLiteral("select ") +
                                            quotedIdentifier(insert.parameterTargets[qsizetype(i)]) +
                                            QStringLiteral(" from ") + quotedIdentifier(table));
            probe.prepare();
            type = probe.rawColumn(0);
        } else {
            return std::nullopt;
        }
        if (!db::RecordStore::canStore(type))
            return std::nullopt;
        columns.push_back({insert.parameterTargets[qsizetype(i)], type});
    }
    return columns;
}

QVariant valueOf(const RowsAhead::Block& rows, int row, int column) {
    const QVariant* value = rows.value(row, column);
    return value ? *value : QVariant();
}

int columnIndex(const QStringList& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Where the colour of a copied stock record comes from; null for other tables, and for stock
// records without a part code to look the colour up by.
struct ColourFill {
    int colourParameter = -1; // the insert's parameter of BLGDD
    int colourColumn = -1;    // the source's BLGDD, -1 when the source has none
    int partColumn = -1;      // the source's PJBH
};

std::optional<ColourFill> colourFill(const QString& table, const QStringList& columns) {
    if (table != QLatin1String("LJCKB"))
        return std::nullopt;
    ColourFill fill;
    fill.partColumn = columnIndex(columns, QStringLiteral("PJBH"));
    if (fill.partColumn < 0)
        return std::nullopt;
    fill.colourColumn = columnIndex(columns, QStringLiteral("BLGDD"));
    return fill;
}

} // namespace

CopyRefused::CopyRefused(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

CopyError::CopyError(const QString& table, qint64 row, qint64 committed, const QString& reason)
    : std::runtime_error(QStringLiteral("%1 row %2: %3").arg(table).arg(row).arg(reason).toStdString()),
      table_(table), row_(row), committed_(committed), reason_(reason) {}

QString CopyError::message() const {
    // Every row reached the target; what failed came after them.
    if (row_ > 0 && committed_ == row_)
        return QStringLiteral("%1的%2行已迁移并提交，但其编号生成器没有调整，新记录可能得到重复的编号。\n%3")
            .arg(table_)
            .arg(row_)
            .arg(reason_);
    if (row_ == 0)
        return QStringLiteral("迁移%1失败，未迁移任何数据。\n%2").arg(table_, reason_);
    return QStringLiteral("迁移%1时源数据第%2行出错，已提交%3行，其后的行已撤销。\n%4")
        .arg(table_)
        .arg(row_)
        .arg(committed_)
        .arg(reason_);
}

namespace {

// The columns of the source table as "select *" gives them.
QStringList sourceColumns(db::Statement& select) {
    QStringList columns;
    for (int i = 0; i < select.columnCount(); ++i)
        columns << select.columnName(i);
    return columns;
}

// The columns the copy writes: the source's, and for stock records the colour.
QStringList insertColumnsOf(const QString& table, const QStringList& columns) {
    QStringList insertColumns = columns;
    if (const std::optional<ColourFill> fill = colourFill(table, columns); fill && fill->colourColumn < 0)
        insertColumns << QStringLiteral("BLGDD");
    return insertColumns;
}

void requireTargetTakes(const QString& sourceTable, const QString& targetTable, const InsertStatement& insert,
                        const QStringList& present) {
    if (present.isEmpty())
        throw CopyRefused(QStringLiteral("目标数据库没有表%1，未迁移任何数据。").arg(targetTable));
    QStringList missing;
    for (const QString& column : insert.targetColumns)
        if (!present.contains(column))
            missing << column;
    if (missing.isEmpty())
        return;
    throw CopyRefused(QStringLiteral("目标表%1没有源表%2的这些列：%3\n两张表的结构不同，未迁移任何数据。"
                                     "请选择结构相同的目标表。")
                          .arg(targetTable, sourceTable, missing.join(QStringLiteral("、"))));
}

} // namespace

void checkTargetTakes(db::Transaction& source, db::Transaction& target, const QString& sourceTable,
                      const QString& targetTable) {
    db::Statement select(source, QStringLiteral("select * from ") + quotedIdentifier(sourceTable));
    select.prepare();
    const QStringList columns = sourceColumns(select);
    const QStringList present = tableColumns(target, targetTable);
    requireTargetTakes(
        sourceTable, targetTable,
        BuildInsertStatement(sourceTable, insertColumnsOf(sourceTable, columns), present, targetTable),
        present);
}

qint64 copyTable(db::Transaction& source, db::Transaction& target, const QString& table,
                 const CopyProgress& progress) {
    return copyTable(source, target, table, table, progress);
}

qint64 copyTable(db::Transaction& source, db::Transaction& target, const QString& table,
                 const QString& targetTable, const CopyProgress& progress) {
    db::Statement select(source);
    std::unique_ptr<RowWriter> writer;
    std::vector<db::RawColumn> types;
    std::unique_ptr<StockColour> colours;
    std::optional<ColourFill> fill;
    std::vector<int> parameterColumns;
    try {
        select.setSql(QStringLiteral("select * from ") + quotedIdentifier(table));
        select.prepare();
        const QStringList columns = sourceColumns(select);

        if (table == QLatin1String("BOMBIAO") && columnIndex(columns, QStringLiteral("ID")) >= 0)
            throw CopyRefused(QStringLiteral("源数据库的BOMBIAO已有ID列，产品的ID要由目标数据库新生成，"
                                             "未迁移任何数据。\n源数据库已是现行结构：整个办公室搬家请复制"
                                             "办公室文件夹，或备份数据库后在新处恢复。"));
        if (isProductLineTable(table) && columns.size() > 1) {
            const QString problems = productCodeProblems(source, target, table, columns[1]);
            if (!problems.isEmpty())
                throw CopyRefused(problems);
        }

        fill = colourFill(table, columns);
        if (fill) {
            fill->colourParameter = fill->colourColumn >= 0 ? fill->colourColumn : int(columns.size());
            colours = std::make_unique<StockColour>(target);
        }
        const QStringList present = tableColumns(target, targetTable);
        const InsertStatement statement =
            BuildInsertStatement(table, insertColumnsOf(table, columns), present, targetTable);
        requireTargetTakes(table, targetTable, statement, present);
        parameterColumns = statement.parameterColumns;
        for (int c = 0; c < select.columnCount(); ++c)
            types.push_back(select.rawColumn(c));
        const auto stored =
            storeColumns(target, targetTable, statement, types, fill ? fill->colourParameter : -1);
        if (stored)
            writer = std::make_unique<StoreWriter>(target, targetTable, *stored);
        else
            writer = std::make_unique<InsertWriter>(target, statement.sql);
        select.execute();
    } catch (const CopyRefused&) {
        throw;
    } catch (const std::exception& failure) {
        throw CopyError(table, 0, 0, reasonOf(failure));
    }

    // Blobs, and the columns the stock colour is looked up by, are read as values.
    std::vector<bool> asValues;
    for (int c = 0; c < select.columnCount(); ++c) {
        asValues.push_back(types[size_t(c)].isBlob() ||
                           (fill && (c == fill->colourColumn || c == fill->partColumn)));
    }
    RowsAhead ahead(select, std::move(asValues));

    qint64 row = 0;
    qint64 committed = 0;
    bool reading = false; // a failure now is the source's, at the row after the last one copied
    try {
        const int parameters = int(parameterColumns.size());
        for (;;) {
            reading = true;
            const RowsAhead::Block* rows = ahead.next();
            reading = false;
            if (!rows)
                break;
            for (int r = 0; r < rows->rows; ++r) {
                ++row;
                for (int i = 0; i < parameters; ++i) {
                    if (fill && i == fill->colourParameter) {
                        const QVariant copied =
                            fill->colourColumn >= 0 ? valueOf(*rows, r, fill->colourColumn) : QVariant();
                        writer->setValue(i, colours->colourFor(copied, valueOf(*rows, r, fill->partColumn)));
                    } else {
                        const int column = parameterColumns[size_t(i)];
                        writer->copyCell(*rows, r, column, types[size_t(column)], i);
                    }
                }
                writer->write();
                if (row % kCommitEvery == kCommitAt) {
                    target.commitRetaining();
                    committed = row;
                }
                if (progress)
                    progress(row);
            }
        }
        target.commitRetaining();
        committed = row;
        ahead.stop();
        source.commitRetaining();
    } catch (const std::exception& failure) {
        const QString reason = reasonOf(failure);
        ahead.stop();
        select.close();
        try {
            if (committed < row)
                target.rollbackRetaining();
        } catch (const db::Error&) {
            // A lost connection took the uncommitted rows with it.
            target.abandon();
        }
        throw CopyError(table, reading ? row + 1 : row, committed, reason);
    }
    try {
        // The insert keeps the table in use; the generators are altered without it.
        writer.reset();
        catchUpKeyGenerators(target, targetTable);
    } catch (const std::exception& failure) {
        throw CopyError(table, row, row, reasonOf(failure));
    }
    return row;
}

} // namespace dbmigrate

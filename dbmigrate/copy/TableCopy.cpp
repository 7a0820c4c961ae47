#include "dbmigrate/copy/TableCopy.h"

#include <QStringList>
#include <memory>
#include <optional>

#include "DbError.h"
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

QString reasonOf(const std::exception& failure) {
    if (auto* error = dynamic_cast<const db::Error*>(&failure))
        return error->message();
    return QString::fromUtf8(failure.what());
}

// A cell goes to the target as the source delivered it: the server converts its own type, so
// texts are not decoded and encoded again and exact numerics and times keep every digit. A blob is
// read and written again, its id belonging to the source.
void copyCell(db::Statement& select, int column, db::Statement& insert, int parameter) {
    const db::RawColumn& type = select.rawColumn(column);
    if (type.isBlob())
        insert.setParam(parameter, select.cellValue(column));
    else
        insert.setParam(parameter, type, select.rawCell(column));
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

qint64 copyTable(db::Transaction& source, db::Transaction& target, const QString& table,
                 const CopyProgress& progress) {
    db::Statement select(source);
    std::unique_ptr<db::Statement> insert;
    std::unique_ptr<StockColour> colours;
    std::optional<ColourFill> fill;
    std::vector<int> parameterColumns;
    try {
        select.setSql(QStringLiteral("select * from ") + quotedIdentifier(table));
        select.prepare();
        QStringList columns;
        for (int i = 0; i < select.columnCount(); ++i)
            columns << select.columnName(i);

        if (table == QLatin1String("BOMBIAO") && columnIndex(columns, QStringLiteral("ID")) >= 0)
            throw CopyRefused(QStringLiteral("源数据库的BOMBIAO已有ID列，产品的ID要由目标数据库新生成，"
                                             "未迁移任何数据。"));
        if (isProductLineTable(table) && columns.size() > 1) {
            const QString problems = productCodeProblems(source, target, table, columns[1]);
            if (!problems.isEmpty())
                throw CopyRefused(problems);
        }

        fill = colourFill(table, columns);
        QStringList insertColumns = columns;
        if (fill) {
            if (fill->colourColumn < 0)
                insertColumns << QStringLiteral("BLGDD");
            fill->colourParameter = fill->colourColumn >= 0 ? fill->colourColumn : int(columns.size());
            colours = std::make_unique<StockColour>(target);
        }
        const InsertStatement statement =
            BuildInsertStatement(table, insertColumns, tableColumns(target, table));
        parameterColumns = statement.parameterColumns;
        insert = std::make_unique<db::Statement>(target, statement.sql);
        insert->prepare();
        select.execute();
    } catch (const CopyRefused&) {
        throw;
    } catch (const std::exception& failure) {
        throw CopyError(table, 0, 0, reasonOf(failure));
    }

    qint64 row = 0;
    qint64 committed = 0;
    try {
        const int parameters = int(parameterColumns.size());
        while (select.fetchRaw()) {
            ++row;
            for (int i = 0; i < parameters; ++i) {
                if (fill && i == fill->colourParameter) {
                    const QVariant copied =
                        fill->colourColumn >= 0 ? select.cellValue(fill->colourColumn) : QVariant();
                    insert->setParam(i, colours->colourFor(copied, select.cellValue(fill->partColumn)));
                } else {
                    copyCell(select, parameterColumns[size_t(i)], *insert, i);
                }
            }
            insert->execute();
            if (row % kCommitEvery == kCommitAt) {
                target.commitRetaining();
                committed = row;
            }
            if (progress)
                progress(row);
        }
        target.commitRetaining();
        committed = row;
        source.commitRetaining();
    } catch (const std::exception& failure) {
        const QString reason = reasonOf(failure);
        select.close();
        try {
            if (committed < row)
                target.rollbackRetaining();
        } catch (const db::Error&) {
            // A lost connection took the uncommitted rows with it.
            target.abandon();
        }
        throw CopyError(table, row, committed, reason);
    }
    try {
        // The insert keeps the table in use; the generators are altered without it.
        insert.reset();
        catchUpKeyGenerators(target, table);
    } catch (const std::exception& failure) {
        throw CopyError(table, row, row, reasonOf(failure));
    }
    return row;
}

} // namespace dbmigrate

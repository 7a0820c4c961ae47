/*
 * Each open runs the statement once and copies every fetched row into DatasetRows. From then on,
 * navigation, editing, sorting and searching work only on that buffer. Each change of the buffer
 * is bracketed by the begin and end notifications of the DatasetModel, when one exists, so
 * attached views stay consistent. The change is then announced by the rowsReset, afterOpen,
 * afterScroll and afterClose signals. The model is created only by model(); until then the model_
 * checks skip every notification.
 */
#include "Dataset.h"

#include <algorithm>

#include "DatasetModel.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "Statement.h"

namespace db {

Dataset::Dataset(Transaction& transaction, QObject* parent) : QObject(parent), transaction_(&transaction) {}

Dataset::Dataset(QObject* parent) : QObject(parent), transaction_(nullptr) {}

Transaction& Dataset::transaction() {
    if (!transaction_)
        throw UsageError("a dataset of given rows has no transaction");
    return *transaction_;
}

Dataset::~Dataset() = default;

// Changing the query drops the parameters, since they were set for the old text. An open buffer is
// closed first, so it never shows rows of a different query.
void Dataset::setSql(const QString& sql) {
    if (open_)
        close();
    sql_ = sql;
    params_.clear();
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    // Keys are stored lower-case and without a leading colon, so ":Id" and "id" set the same
    // parameter. A later call with the same name replaces the value.
    params_.insert(name.startsWith(':') ? name.mid(1).toLower() : name.toLower(), value);
}

void Dataset::open() {
    if (open_)
        close();
    // The statement object is destroyed when open returns. The dataset keeps only the buffered
    // rows and field names.
    Statement statement(transaction(), sql_);
    for (auto it = params_.cbegin(); it != params_.cend(); ++it)
        statement.setParam(it.key(), it.value());
    statement.execute();
    QStringList fields;
    for (int i = 0; i < statement.columnCount(); ++i)
        fields << statement.columnName(i);
    DatasetRows rows;
    // The buffer takes its column layout from the executed statement before the first fetch, so
    // append can copy each raw row into that layout.
    rows.reset(statement);
    while (statement.fetchRaw())
        rows.append(statement);
    buffered(std::move(fields), std::move(rows));
}

void Dataset::openRows(const QStringList& fields, std::vector<std::vector<QVariant>> rows) {
    if (open_)
        close();
    DatasetRows buffer;
    // Rows given as values get no raw layout, only a column count. Each row is stored as its
    // vector of QVariant, padded or cut to that count by appendValues.
    buffer.reset(int(fields.size()));
    for (auto& row : rows)
        buffer.appendValues(std::move(row));
    buffered(fields, std::move(buffer));
}

void Dataset::buffered(QStringList fields, DatasetRows rows) {
    // The model hears of the reset before any field or row changes, so a view never reads the new
    // buffer through old counts.
    if (model_)
        model_->beginReset();
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    open_ = true;
    // The first row becomes current and bof is set. Eof is set only when there are no rows, so a
    // loop of next() over an empty result stops at once.
    current_ = isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = isEmpty();
    if (model_)
        model_->endReset();
    emit rowsReset();
    emit afterOpen();
    emit afterScroll();
}

void Dataset::close() {
    if (!open_)
        return;
    if (model_)
        model_->beginReset();
    rows_.clear();
    fields_.clear();
    open_ = false;
    current_ = -1;
    eof_ = bof_ = true;
    if (model_)
        model_->endReset();
    emit rowsReset();
    emit afterClose();
}

void Dataset::refresh() {
    // The row number is kept, not the record. open() returns to row 0, and moveTo goes back only
    // if the old number is still in range. For example, current row 5 with 4 rows after the
    // refresh stays at row 0.
    int keep = current_;
    open();
    if (keep > 0 && keep < rowCount())
        moveTo(keep);
}

int Dataset::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Dataset::value(int row, int column) const {
    // Out-of-range cells give an invalid QVariant rather than throwing. This includes column -1,
    // which fieldIndex returns for an unknown name.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return rows_.value(row, column);
}

QVariant Dataset::value(int row, const QString& field) const {
    return value(row, fieldIndex(field));
}

int Dataset::valueType(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QMetaType::UnknownType;
    return rows_.valueType(row, column);
}

QVariant Dataset::field(const QString& name) const {
    int column = fieldIndex(name);
    // Unlike value(), field() throws for an unknown name or when there is no current row.
    if (column < 0)
        throw UsageError("no field " + name + " in " + sql_);
    if (current_ < 0)
        throw UsageError("no current row for field " + name + " in " + sql_);
    return rows_.value(current_, column);
}

void Dataset::setValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        throw UsageError("no cell " + QString::number(row) + "," + QString::number(column) + " in " + sql_);
    rows_.setValue(row, column, value);
    // Only the one changed cell is reported to the model, so views repaint that cell alone.
    if (model_)
        model_->cellChanged(row, column);
}

int Dataset::appendRow(const std::vector<QVariant>& values) {
    int index = rowCount();
    if (model_)
        model_->beginInsert(index);
    rows_.appendValues(values);
    if (model_)
        model_->endInsert();
    // The appended row becomes current. moveTo emits afterScroll unless that row was already
    // current.
    moveTo(index);
    return index;
}

void Dataset::removeRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    if (model_)
        model_->beginRemove(row);
    rows_.remove(row);
    if (model_)
        model_->endRemove();
    // After a removal, the row that took the removed one's place becomes current, or the new last
    // row if the last was removed. For example, removing row 4 of 5 leaves 4 rows and makes row 3
    // current.
    if (isEmpty()) {
        current_ = -1;
        eof_ = bof_ = true;
        emit afterScroll();
    } else {
        moveTo(std::min(row, rowCount() - 1));
    }
}

void Dataset::moveTo(int row) {
    if (isEmpty()) {
        current_ = -1;
        eof_ = bof_ = true;
        return;
    }
    // Requests out of range are clamped rather than refused: moveTo(-3) selects row 0, and
    // moveTo(99) on 10 rows selects row 9. Eof is cleared either way, and afterScroll fires only
    // when the row actually changes.
    row = std::clamp(row, 0, rowCount() - 1);
    bof_ = row == 0;
    eof_ = false;
    if (row == current_)
        return;
    current_ = row;
    emit afterScroll();
}

void Dataset::next() {
    // Stepping past the last row leaves the current row in place and only sets eof, so a while
    // (!eof()) loop handles the last row before ending.
    if (current_ + 1 >= rowCount()) {
        eof_ = true;
        return;
    }
    moveTo(current_ + 1);
}

void Dataset::prior() {
    // Stepping before the first row likewise stays put and only sets bof.
    if (current_ <= 0) {
        bof_ = true;
        return;
    }
    moveTo(current_ - 1);
}

namespace {

// Nulls first, then numbers by value, then everything else by its text.
int compareCells(const QVariant& a, const QVariant& b) {
    // The result is negative, zero or positive. Two nulls compare equal (1 - 1 = 0). A null on the
    // left against a value gives 0 - 1 = -1, so it sorts first.
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    const auto numeric = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            return true;
        default:
            return false;
        }
    };
    // Integers, bools and doubles meet as doubles, so Int 2 and Double 2.0 compare equal. A number
    // always sorts before a non-number.
    if (numeric(a) && numeric(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (numeric(a) != numeric(b))
        return numeric(a) ? -1 : 1;
    // Dates are compared by value only when both cells have the same date type. A QDate against a
    // QDateTime falls through to text comparison.
    if (a.typeId() == b.typeId() && (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime))
        return QVariant::compare(a, b) == QPartialOrdering::Less ? -1 : (a == b ? 0 : 1);
    return QString::localeAwareCompare(a.toString(), b.toString());
}

} // namespace

void Dataset::sortRows(int column, bool ascending) {
    if (column < 0 || column >= columnCount() || rowCount() < 2)
        return;
    // Sorting works on a permutation of row indexes, with each key decoded once before sorting.
    // Comparisons therefore reuse decoded values. stable_sort keeps rows with equal keys in their
    // present order, in both directions, since descending only flips the test.
    std::vector<int> order(static_cast<size_t>(rowCount()));
    for (int i = 0; i < rowCount(); ++i)
        order[size_t(i)] = i;
    std::vector<QVariant> keys(order.size());
    for (int i = 0; i < rowCount(); ++i)
        keys[size_t(i)] = rows_.value(i, column);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compareCells(keys[size_t(a)], keys[size_t(b)]);
        return ascending ? c < 0 : c > 0;
    });
    if (model_)
        model_->beginReset();
    rows_.reorder(order);
    const int was = current_;
    // order[i] holds the old index of the row now at position i, so the current record is found
    // where order[i] equals the old current row. For example, order {2,0,1} with current row 0
    // makes row 1 current.
    for (int i = 0; was >= 0 && i < int(order.size()); ++i)
        if (order[size_t(i)] == was)
            current_ = i;
    if (model_)
        model_->endReset();
    emit rowsReset();
    emit afterScroll();
}

bool Dataset::locate(const QString& field, const QVariant& value, int options) {
    int column = fieldIndex(field);
    if (column < 0)
        throw UsageError("no field " + field + " in " + sql_);
    const bool partial = options & PartialKey;
    // The options are bit flags and may be combined. PartialKey matches on a prefix of the text.
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString wanted = value.toString();
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant cell = rows_.value(row, column);
        bool match;
        // If either side is a string, both are compared as text, so locating "42" finds an integer
        // cell holding 42. Otherwise QVariant equality decides.
        if (cell.typeId() == QMetaType::QString || value.typeId() == QMetaType::QString) {
            QString text = cell.toString();
            match = partial ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
        } else {
            match = cell == value;
        }
        if (match) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

void Dataset::setDisplayFormat(const QString& field, const QString& mask) {
    // Formats are keyed by lower-case field name, so lookups ignore case. Every cell is reported
    // changed, because any column may now show differently.
    formats_.insert(field.toLower(), mask);
    if (model_)
        model_->allChanged();
}

QString Dataset::displayFormat(const QString& field) const {
    return formats_.value(field.toLower());
}

QString Dataset::displayText(int row, int column) const {
    QVariant cell = value(row, column);
    // NULL shows as empty text. Without a mask, doubles go through plainNumber and integers
    // through toString; with a mask, both go through formatNumber.
    if (cell.isNull() || !cell.isValid())
        return {};
    QString mask = formats_.value(fields_.value(column).toLower());
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return mask.isEmpty() ? displayformat::plainNumber(cell.toDouble())
                              : displayformat::formatNumber(cell.toDouble(), mask);
    case QMetaType::LongLong:
    case QMetaType::Int:
        return mask.isEmpty() ? cell.toString() : displayformat::formatNumber(cell.toDouble(), mask);
    case QMetaType::QDate:
        return displayformat::formatDate(cell.toDate());
    case QMetaType::QDateTime: {
        QDateTime dt = cell.toDateTime();
        // A timestamp whose time is exactly 00:00 is shown through formatDate, as a date without a
        // time.
        return dt.time() == QTime(0, 0) ? displayformat::formatDate(dt.date())
                                        : displayformat::formatDateTime(dt);
    }
    case QMetaType::QByteArray:
        return "(BLOB)";
    default:
        return cell.toString();
    }
}

DatasetModel* Dataset::model() {
    // The model is created on first request as a child of the dataset, and the dataset is its
    // QObject parent. From then on, every buffer change notifies it.
    if (!model_)
        model_ = new DatasetModel(this);
    return model_;
}

} // namespace db

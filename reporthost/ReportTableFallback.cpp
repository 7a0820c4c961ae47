/*
 * Polls the reportinfoh table for a pending request when none came on the command line. start
 * resets the read count and reads at once. Each readOnce takes the first row with sfdy=0 into
 * ReportRequestFields. While 打印组合 stays 0 and fewer than MaxReads reads were made, the single-shot
 * timer calls readOnce again after PauseMilliseconds. finished is emitted once per round: on a
 * request, on running out of reads, or on an error, whose message error() keeps.
 */
#include "reporthost/ReportTableFallback.h"

#include "Dataset.h"
#include "Gbk.h"
#include "reporthost/ReportHostErrors.h"

namespace reporthost {

namespace {

const QString PendingRequestsSql = QStringLiteral("select * from reportinfoh where sfdy=0");

// Cut to the byte limits of ReportRequestFields.
QString text(const db::Dataset& query, int row, const QString& column, int byteLimit) {
    return gbk::limit(query.value(row, column).toString(), byteLimit);
}

int integer(const db::Dataset& query, int row, const QString& column) {
    // An invalid value reads as 0, which for 打印组合 means no request yet.
    const QVariant value = query.value(row, column);
    return value.isValid() ? value.toInt() : 0;
}

} // namespace

ReportTableFallback::ReportTableFallback(db::Dataset& query, QObject* parent)
    : QObject(parent), query_(query) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(PauseMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &ReportTableFallback::readOnce);
}

void ReportTableFallback::start() {
    reads_ = 0;
    error_.clear();
    readOnce();
}

ReportRequestFields ReportTableFallback::FieldsFromRow(const db::Dataset& query, int row) {
    const int selectLimit = ReportRequestFields::SelectLimit;
    const int nameLimit = ReportRequestFields::NameLimit;
    ReportRequestFields fields;
    fields.templateName = text(query, row, QStringLiteral("zdbbm"), nameLimit);
    fields.views[0] = text(query, row, QStringLiteral("sttj"), selectLimit);
    fields.viewNames[0] = text(query, row, QStringLiteral("djstm"), nameLimit);
    // Columns 2 to 5 carry a suffix: i=1 reads sttj2 and djstm2, i=4 reads sttj5 and djstm5.
    for (int i = 1; i < 5; ++i) {
        const QString suffix = QString::number(i + 1);
        fields.views[i] = text(query, row, "sttj" + suffix, selectLimit);
        fields.viewNames[i] = text(query, row, "djstm" + suffix, nameLimit);
    }
    fields.serial = integer(query, row, QStringLiteral("dydjlsh"));
    fields.combination = integer(query, row, QStringLiteral("djzh"));
    fields.printType = integer(query, row, QStringLiteral("dylx"));
    return fields;
}

void ReportTableFallback::readOnce() {
    ++reads_;
    // Reset on every read, so an empty table leaves 打印组合 at 0.
    fields_ = ReportRequestFields();
    try {
        RequireConnection(query_);
        query_.close();
        query_.setSql(PendingRequestsSql);
        query_.open();
        // Only the first pending row is used.
        if (!query_.isEmpty())
            fields_ = FieldsFromRow(query_, 0);
        query_.close();
    } catch (const std::exception& error) {
        error_ = ExceptionMessage(error);
        emit finished();
        return;
    }
    // After MaxReads reads without a request, finished comes with empty fields, which ServeRequest
    // takes as no request and answers by listing the templates.
    if (fields_.combination != 0 || reads_ >= MaxReads) {
        emit finished();
        return;
    }
    timer_.start();
}

} // namespace reporthost

#pragma once

#include "ReportRequestFields.h"

#include <QObject>
#include <QTimer>

namespace db {
class Dataset;
}

namespace reporthost {

// The request of a start without argument: pending rows of reportinfoh (sfdy = 0), read up to 31
// times 100 ms apart on timer ticks, so the program stays responsive while it waits. finished()
// comes once, with the first pending row's request or, when none came, 打印组合 0.
class ReportTableFallback : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxReads = 31;
    static constexpr int PauseMilliseconds = 100;

    explicit ReportTableFallback(db::Dataset& query, QObject* parent = nullptr);

    // Reads at once; further reads follow on the timer.
    void start();

    int reads() const { return reads_; }
    const ReportRequestFields& fields() const { return fields_; }
    // The database's message when a read failed (reading stops then), else empty.
    const QString& error() const { return error_; }

    // The request of one row of reportinfoh.
    static ReportRequestFields FieldsFromRow(const db::Dataset& query, int row);

signals:
    void finished();

private:
    void readOnce();

    db::Dataset& query_;
    QTimer timer_;
    ReportRequestFields fields_;
    QString error_;
    int reads_ = 0;
};

} // namespace reporthost

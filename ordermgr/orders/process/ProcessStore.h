#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace ordermgr {

class TDataModule7;

// The process lists of an order line as M_gongxu holds them.
struct LineLists {
    QString current;   // dqgx
    QString completed; // wcgx
    QString skipped;   // tg_gongxu
};

// One row of ddcpgxtable: an order line's record of one process.
struct ProcessRecord {
    QDateTime started;     // SXRQ
    QDateTime ended;       // XXRQ
    double total = 0;      // bdcps
    double takenOver = 0;  // CSD
    QString takenFrom;     // CSM
    QString unit;          // dw
    double qualified = 0;  // HGS
    double defects = 0;    // CBS
    double scrap = 0;      // BFS
    double supplement = 0; // BS
    double handedOver = 0; // JSD
    QString handedTo;      // JSM
    QString note;          // yy
    QString requirement;   // scbyq
};

// A worker's row of the piecework grid, its numbers already taken as whole numbers.
struct PieceworkRow {
    QString worker;
    double rate = 0;
    int qualified = 0;
    int defects = 0;
    int scrap = 0;
    int total = 0;
};

// What a start or a completion writes.
struct ProcessStep {
    QString order;
    QString product;
    QString process;
    ProcessRecord record;
    QList<PieceworkRow> piecework; // completion only: the rows to store
    bool createSupplement = false; // completion only: a supplement line for record.supplement > 0
};

// The one writer of the steps of the process window: each step is one unit of work on the main
// transaction, and the line's lists are read again under a lock inside it, so only this step's
// change is applied to what is stored now. Every value is bound.
class ProcessStore {
public:
    explicit ProcessStore(TDataModule7& data);

    std::optional<LineLists> lists(const QString& order, const QString& product);
    // CPMC - KUOZHAN9 of the line and its unit; 0 when the line is missing.
    double OrderLineNetQuantity(const QString& order, const QString& product, QString* unit);
    // JSD of the previous process of the line; 0 without its record.
    double PreviousHandOverQuantity(const QString& order, const QString& product, const QString& previous);
    std::optional<ProcessRecord> record(const QString& order, const QString& product, const QString& process);
    bool ProcessRecordExists(const QString& order, const QString& product, const QString& process);
    // CPID2 (at most 18 characters) and CPFZID (at most 128); empty when the line is missing.
    std::pair<QString, QString> ReadLineReferences(const QString& order, const QString& product);

    struct Outcome {
        bool done = false;
        QString status; // the order status written, when one was
        QString error;
    };
    Outcome start(const ProcessStep& step);
    Outcome skip(const QString& order, const QString& product, const QString& process);
    Outcome complete(const ProcessStep& step);

    static QString planKey(const QString& order, const QString& product) { return order + ':' + product; }
    static QString supplementCode(const QString& product) { return product + QStringLiteral("补"); }

private:
    template <typename Work> Outcome unit(Work&& work);
    LineLists lockedLists(const QString& order, const QString& product);
    void writeLists(const QString& order, const QString& product, const LineLists& lists);
    void writeRecord(const ProcessStep& step, bool completion);

    TDataModule7& data_;
};

} // namespace ordermgr

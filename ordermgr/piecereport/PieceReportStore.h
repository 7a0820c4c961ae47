// The reads and writes of 工序报表 (the process-step report window).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

#include "LocalDb.h"

namespace db {
class Dataset;
class Transaction;
} // namespace db

namespace piecereport {

// One line of the piece-rate report: an order line in one process, as the local file keeps it.
struct PieceLine {
    QString ddid, cpid, gx, bz;
    double gj = 0, xj = 0, dj = 0;
    qlonglong bds = 0, bs = 0, zps = 0, cps = 0, bfs = 0;
    QVariant xxrq;
};

// The local file's name in the office folder.
inline const QString LocalFileName = QStringLiteral("GJ2006.db");

// The local piece-rate file: the lines of every order and process opened on this workstation,
// kept until the user deletes them, and the way lines come from and rates go to the server.
class PieceReportStore {
public:
    // The table's columns in their order.
    static const QStringList& Columns();

    // Opens the file in the folder, creating it and its table when missing; throws LocalError.
    void open(const QString& folder);
    localdb::LocalDb& local() { return local_; }

    std::vector<PieceLine> lines(const QString& orderId, const QString& process);
    // Fills the dataset with the order's lines in the process, as the report's grid shows them.
    void fill(db::Dataset& dataset, const QString& orderId, const QString& process);
    // Copies the server's lines of exactly this order (its product rows, "<order>:<code>") in
    // the process; returns how many.
    int copyFromServer(db::Transaction& server, const QString& orderId, const QString& process);
    // Writes a line's values back (key order, process, product code).
    void save(const PieceLine& line);
    // Removes the order's lines in the process, or in every process.
    void remove(const QString& orderId, const QString& process, bool allProcesses);
    // What a submission of rates came to. Nothing was written unless both lists are empty.
    struct RateSubmission {
        // The product codes (as the lines hold them) whose server row was not found.
        QStringList missing;
        // A rate changed here whose server rate was changed elsewhere since it was copied.
        struct ChangedElsewhere {
            QString code;
            double copied = 0;
            double stored = 0;
        };
        std::vector<ChangedElsewhere> changedElsewhere;
        int submitted = 0; // the rates written
        bool refused() const { return !missing.isEmpty() || !changedElsewhere.empty(); }
        // The refusal in Chinese, naming each product, the process and the rate stored.
        QString refusalText(const QString& process) const;
    };
    // Writes the rates changed here (the line's rate differs from the one copied from the server)
    // in one unit of work, each only while the server still holds the rate that was copied. A
    // line copied before the copied rate was kept counts as changed and is written unchecked.
    // When any line is refused nothing is written; a rate changed elsewhere then becomes the
    // line's copied rate, so that a second submission writes the rate typed here over it. After a
    // submission the rates written are the lines' copied rates. Database failures throw (and
    // ordermgr::OrderRefused when the rows stay held) and write nothing either.
    RateSubmission submitRates(db::Transaction& server, const QString& orderId, const QString& process,
                               const std::vector<PieceLine>& lines);

private:
    localdb::LocalDb local_;
};

// A formula's tokens (the runs between blank, "(", ")", "*", "+", "-", "/") each replaced, where
// it stands, by its value; separators stay.
QString ReplaceFormulaTokens(const QString& formula, const std::function<QString(const QString&)>& value);

// Raised for a token the subtotal must not use.
class FormulaError : public std::runtime_error {
public:
    explicit FormulaError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// What the subtotal formula needs besides the line: the order line's unit price, and where an
// invalid token is reported.
struct FormulaContext {
    std::function<double(const QString& orderId, const QString& productCode)> unitPrice;
    std::function<void(const QString& token)> invalidToken;
};

// The value text of one token for the line ("列2" the rate ...); 产品单价 fetches and stores a
// missing unit price; 列8 throws FormulaError; other tokens are reported and worth "0".
QString FormulaTokenValue(const QString& token, PieceLine& line, const FormulaContext& context);
// The subtotal of the line by the formula (not empty); throws FormulaError.
double EvalSubtotalFormula(const QString& formula, PieceLine& line, const FormulaContext& context);

// The formula file of a process in the folder; empty when the name could lead elsewhere ("/",
// "\", "..", control characters) or is empty.
QString FormulaFilePath(const QString& folder, const QString& process);

} // namespace piecereport

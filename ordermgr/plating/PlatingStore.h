// 电镀录入单 and 生产总单 (the store of the plating documents).
#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/plating/PlatingLines.h"

namespace ordermgr {

// The stored header of a plating document.
struct PlatingHeader {
    QString shop;   // DIANDUCHANG
    QString number; // ID
    QDate sent;     // SONGDUSHIJIAN, null when none
    QString total;  // ZONG as "0.00", empty when none
    bool audited = false;
};

// The one writer of the plating documents (DIANDUH, diandub) of one kind. Every value is bound;
// a save or an audit is one unit of work on the main transaction.
class PlatingStore {
public:
    PlatingStore(db::Transaction& transaction, PlatingKind kind);

    PlatingKind kind() const { return kind_; }

    std::optional<PlatingHeader> header(const QString& number);
    // The stored lines in order, each with the cells of columns 0 to 13 (0 and 3 empty).
    PlatingRows lines(const QString& number);
    // The order's lines as new document lines (载入): 流程单 the order number followed by the
    // line's row number, the part code, the quantity as quantity sent, the order line's remark.
    PlatingRows orderLines(const QString& order);

    struct Save {
        QString loadedNumber; // the stored document the window showed; empty for a new one
        QString number;       // the number it is saved under
        bool header = false;  // write the header
        bool lines = false;   // write the lines
        QString shop;
        QDate sent;
        QString total;
        PlatingRows rows; // the grid's rows 1 onwards
    };
    enum class Outcome { Saved, Audited, Failed };
    struct SaveResult {
        Outcome outcome = Outcome::Failed;
        int failedRow = -1; // the grid row whose line failed; 0: the header; -1: neither
        QString error;
        bool duplicate = false; // the number is another stored document's
    };
    // Writes the document as one unit: the old header and lines go and the new ones come, all or
    // nothing. A document stored as audited (under either number) is not touched. Rows without a
    // part code are skipped. The cells must have passed ValidatePlatingLines.
    SaveResult save(const Save& document);

    enum class AuditOutcome { Done, NotStored, Failed };
    // Sets or clears the audit mark of the stored header.
    AuditOutcome setAudited(const QString& number, bool audited);

    QString lastError() const { return lastError_; }

private:
    db::Transaction& transaction_;
    PlatingKind kind_;
    db::Statement headerQuery_;
    db::Statement linesQuery_;
    db::Statement orderLinesQuery_;
    QString lastError_;
};

} // namespace ordermgr

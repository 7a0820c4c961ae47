// 电镀录入单 and 生产总单 (the store of the plating documents).
#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "RecordConflict.h"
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

    bool operator==(const PlatingHeader&) const = default;
};

// A plating document as a window shows it: the stored header (none: not stored) and lines.
struct PlatingDocument {
    std::optional<PlatingHeader> header;
    PlatingRows lines;

    bool operator==(const PlatingDocument&) const = default;
};

// The one writer of the plating documents (DIANDUH, diandub) of one kind. Every value is bound;
// a save or an audit is one unit of work that commits.
class PlatingStore {
public:
    PlatingStore(db::Transaction& transaction, PlatingKind kind);

    PlatingKind kind() const { return kind_; }

    std::optional<PlatingHeader> header(const QString& number);
    // The stored lines in order, each with the cells of columns 0 to 13 (0 and 3 empty).
    PlatingRows lines(const QString& number);
    // The stored header and lines.
    PlatingDocument document(const QString& number);
    // "电镀录入单 A1", "生产总单 A1": the document in the words of the messages.
    QString recordName(const QString& number) const;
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
        // The stored document of loadedNumber as the window showed it (document()). A window
        // always gives it; without it the stored document is replaced whatever it holds.
        std::optional<PlatingDocument> shown;
    };
    enum class Outcome { Saved, Audited, Failed, Conflict };
    struct SaveResult {
        Outcome outcome = Outcome::Failed;
        int failedRow = -1; // the grid row whose line failed; 0: the header; -1: neither
        QString error;
        bool duplicate = false; // the number is another stored document's
        // Conflict: the stored document is no longer the one shown (changed, or deleted).
        std::optional<db::RecordConflict> conflict;
        // Saved: the document as stored now, for the window to show and to check its next save by.
        PlatingDocument stored;
    };
    // Writes the document as one unit: the old header and lines go and the new ones come, all or
    // nothing. A document stored as audited (under either number) is not touched, nor one that
    // another workstation changed or deleted since it was shown. Rows without a part code are
    // skipped. The cells must have passed ValidatePlatingLines.
    SaveResult save(const Save& document);

    enum class AuditOutcome { Done, NotStored, Failed, Conflict };
    // Sets or clears the audit mark of the stored header. shown: the document as the window shows
    // it; when given, a document another workstation changed or deleted since is not marked
    // (Conflict, lastConflict() says which), so that nobody audits lines they have not seen.
    AuditOutcome setAudited(const QString& number, bool audited,
                            const std::optional<PlatingDocument>& shown = std::nullopt);

    QString lastError() const { return lastError_; }
    const std::optional<db::RecordConflict>& lastConflict() const { return lastConflict_; }

private:
    std::optional<PlatingHeader> readHeader(db::Transaction& transaction, const QString& number);
    PlatingRows readLines(db::Transaction& transaction, const QString& number);

    db::Transaction& transaction_;
    PlatingKind kind_;
    db::Statement orderLinesQuery_;
    QString lastError_;
    std::optional<db::RecordConflict> lastConflict_;
};

} // namespace ordermgr

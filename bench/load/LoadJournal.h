#pragma once

// What each command of a workstation did, one JSON object a line in the workstation's journal,
// written and flushed before the next command starts: the checks compare it with what is stored.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace load {

// How a command ended.
namespace outcome {
inline const QString Done = QStringLiteral("done");       // written
inline const QString Refused = QStringLiteral("refused"); // refused by a rule, nothing written
inline const QString Busy = QStringLiteral("busy");       // gave up on another workstation's record
inline const QString Failed = QStringLiteral("failed");   // a database error, nothing written
} // namespace outcome

// The kinds of command.
namespace kind {
inline const QString PartsReceipt = QStringLiteral("parts-receipt");
inline const QString PartsReturn = QStringLiteral("parts-return");
inline const QString PartsIssue = QStringLiteral("parts-issue");
inline const QString FinishedIn = QStringLiteral("finished-in");
inline const QString FinishedOut = QStringLiteral("finished-out");
inline const QString OrderMade = QStringLiteral("order-made");
inline const QString OrderLines = QStringLiteral("order-lines");
inline const QString OrderEdited = QStringLiteral("order-edited");
inline const QString OrderAudited = QStringLiteral("order-audited");
inline const QString OrderTransferred = QStringLiteral("order-transferred");
inline const QString StepStarted = QStringLiteral("step-started");
inline const QString StepCompleted = QStringLiteral("step-completed");
inline const QString Shipped = QStringLiteral("shipped");
inline const QString Paid = QStringLiteral("paid");
inline const QString OrderEnded = QStringLiteral("order-ended");
inline const QString RecordSeed = QStringLiteral("record-seed");
inline const QString CustomerSave = QStringLiteral("customer-save");
inline const QString CustomerDelete = QStringLiteral("customer-delete");
inline const QString CustomerNew = QStringLiteral("customer-new");
inline const QString CompanySave = QStringLiteral("company-save");
inline const QString ProductSave = QStringLiteral("product-save");
inline const QString ViewSave = QStringLiteral("view-save");
inline const QString ViewNew = QStringLiteral("view-new");
inline const QString ViewDelete = QStringLiteral("view-delete");
inline const QString ProcessNew = QStringLiteral("process-new");
inline const QString ProcessDelete = QStringLiteral("process-delete");
inline const QString StateConfirm = QStringLiteral("state-confirm");
inline const QString StateUnconfirm = QStringLiteral("state-unconfirm");
inline const QString StateAudit = QStringLiteral("state-audit");
inline const QString StateUnaudit = QStringLiteral("state-unaudit");
inline const QString Summary = QStringLiteral("summary");
} // namespace kind

// A journal line: kind, tag (the command's own mark, stored with what it writes where a column
// takes it), outcome, and what the command wrote: slip number, order, product, line count, the
// lines (product to quantity), the order state read after it, a value (text or amount).
struct Entry {
    QJsonObject object;
    QString kind() const { return object.value("kind").toString(); }
    QString tag() const { return object.value("tag").toString(); }
    QString outcome() const { return object.value("outcome").toString(); }
    QString number() const { return object.value("number").toString(); }
    QString order() const { return object.value("order").toString(); }
    QString product() const { return object.value("product").toString(); }
    int lines() const { return object.value("lines").toInt(); }
    QJsonObject quantities() const { return object.value("quantities").toObject(); }
    QString state() const { return object.value("state").toString(); }
    QString text() const { return object.value("text").toString(); }
    double amount() const { return object.value("amount").toDouble(); }
    // A form's command: the record ("family:key"), what the form showed (empty: no record) and
    // what the save wrote (empty: the record deleted).
    QString record() const { return object.value("record").toString(); }
    QString loaded() const { return object.value("loaded").toString(); }
    QString written() const { return object.value("written").toString(); }
    // A state command on an order every workstation shares.
    QString shared() const { return object.value("shared").toString(); }
    bool done() const { return outcome() == outcome::Done; }
};

class JournalWriter {
public:
    explicit JournalWriter(const QString& path) : file_(path) {
        file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    bool isOpen() const { return file_.isOpen(); }
    void write(const QJsonObject& entry) {
        file_.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
        file_.flush();
    }

private:
    QFile file_;
};

inline QList<Entry> readJournal(const QString& path) {
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            entries.append({QJsonDocument::fromJson(line).object()});
    }
    return entries;
}

} // namespace load

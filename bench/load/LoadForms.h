#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Transaction;
}

namespace load {

class JournalWriter;

// The records the form workstations edit, and what each of them holds in the words the checks
// compare: the columns a workstation writes its marks into, trailing blanks removed, joined.
namespace records {
inline const QString Customer = QStringLiteral("customer");
inline const QString CompanyRow = QStringLiteral("company");
inline const QString OrderState = QStringLiteral("order-state");
inline const QString Product = QStringLiteral("product");
inline const QString ViewLine = QStringLiteral("view");
// The settings tab's process list: names added and deleted, "G-" and the command's mark.
inline const QString Process = QStringLiteral("process");

// The orders whose lines only the simplified order view saves, each with its reservation, and the
// parts those lines take: stocked without a colour by the seed and booked by no other command, so
// that what their stock records withhold is the lines' alone.
QStringList viewOrders();
QStringList viewParts();

// The products laid down by the seed, and the product columns a workstation marks.
QStringList seededProducts();
QStringList productColumns();
// Lays the products down through the catalogue's product store.
void seedProducts(db::Transaction& transaction);

// The orders every workstation confirms, audits and takes back from the list it showed.
QStringList sharedOrders();

// The customers laid down by the seed; workstations add others ("N" and their mark).
QStringList seededCustomers();
// The customer columns a workstation marks, one of them per save.
QStringList customerColumns();
// The rows of the company data a workstation marks.
QList<int> companyRows();

// Every record of the families as stored now: "family:key" to what it holds.
QHash<QString, QString> stored(db::Transaction& transaction);
} // namespace records

// The records as the seed left them, one done "record-seed" entry each, for the checks' chains.
void journalSeed(db::Transaction& transaction, JournalWriter& journal);

// Forms opened from the records as they are stored, kept open while the workstation does other
// commands, and saved or deleted later through the programs' stores: each save changes one column
// to the command's mark. Every command's entry holds the record, what the form showed and what the
// save wrote.
class FormDesk {
public:
    // families: those of records:: whose forms this desk opens.
    FormDesk(db::Transaction& transaction, JournalWriter& journal, std::function<QString()> nextTag,
             const QStringList& families);
    ~FormDesk();
    // One command: a form opened, or one of those open saved or deleted.
    void step();

private:
    struct Impl;
    Impl* d;
};

} // namespace load

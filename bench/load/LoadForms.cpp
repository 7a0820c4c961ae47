/*
 * Simulates a workstation working on shared records: it opens forms (customers, company settings
 * rows, shared order states, products, lines of the simplified order view, process names), keeps
 * up to three of them open, and later saves, deletes or commands from what each form showed, even
 * if the record has changed since. Every attempt is journalled with its kind, a tag, the record
 * key, the state the form showed ("loaded"), the state it wrote ("written") and an outcome. The
 * records helpers fix which records take part and read their current state in the same
 * "family:key" to "value|value" format, so journalled and stored states can be compared.
 * FormDesk::Impl holds the stores, the open forms and the families that are switched on; step()
 * drives it one action at a time.
 */
#include "LoadForms.h"

#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <optional>
#include <vector>

#include "DbError.h"
#include "LoadJournal.h"
#include "PartsStock.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "StockUnit.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/customers/CustomerStore.h"
#include "ordermgr/orderentry/OrderStore.h"
#include "ordermgr/orderview/OrderViewStore.h"
#include "ordermgr/settings/CompanyInfoStore.h"
#include "ordermgr/settings/SettingsListStore.h"
#include "picture/core/PictureDatabase.h"
#include "picture/products/ProductRecord.h"
#include "picture/products/ProductStore.h"

namespace load {

namespace {

// Uniform integer in [0, below); every caller first makes sure below is positive (open forms,
// families, rows, lines or names are non-empty).
int random(int below) {
    return int(QRandomGenerator::global()->bounded(below));
}

// Only trailing whitespace is removed and leading spaces stay, so a value reads the same whatever
// padding follows it.
QString trimmed(const QVariant& value) {
    QString text = value.toString();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Joins the trimmed customer columns in customerColumns() order with '|'; e.g. CSTCOM "Acme  "
// with the rest empty gives "Acme|||||". The callback lets a statement row, a list row and a
// record in memory all produce the same format.
QString customerState(const std::function<QVariant(const QString&)>& value) {
    QStringList parts;
    for (const QString& column : records::customerColumns())
        parts << trimmed(value(column));
    return parts.join('|');
}

// The product store's picture database, which a save of a product's row never opens.
class NoPictures : public picture::PictureDatabase {
public:
    explicit NoPictures(db::Transaction& main) : main_(main) {}
    bool openPictureDatabase() override { return false; }
    db::Transaction& pictureTransaction() override { return main_; }

private:
    db::Transaction& main_;
};

// Same format as customerState over the two product columns, e.g. "LP-1-名|LP-1-注".
QString productState(const std::function<QVariant(const QString&)>& value) {
    QStringList parts;
    for (const QString& column : records::productColumns())
        parts << trimmed(value(column));
    return parts.join('|');
}

} // namespace

// The orders whose lines the simplified view edits; stored() reads only their lines.
QStringList records::viewOrders() {
    return {"V1", "V2", "V3"};
}

// The parts a view line may hold; a part not yet on an order can be added as a new line.
QStringList records::viewParts() {
    return {"Q01", "Q02", "Q03", "Q04"};
}

QStringList records::seededProducts() {
    return {"LP-1", "LP-2", "LP-3", "LP-4"};
}

QStringList records::productColumns() {
    return {"MINGC", "SMING"};
}

// Inserts one product per seeded code, deriving name and remark from the code: "LP-1" gets
// "LP-1-名" and "LP-1-注".
void records::seedProducts(db::Transaction& transaction) {
    NoPictures pictures(transaction);
    picture::ProductStore store(transaction, pictures);
    for (const QString& code : seededProducts()) {
        picture::ProductRecord product;
        product.cpbh = code;
        product.mingc = code + QStringLiteral("-名");
        product.sming = code + QStringLiteral("-注");
        store.insertProduct(product);
    }
}

QStringList records::seededCustomers() {
    return {"K1", "K2", "K3", "K4", "K5", "K6"};
}

QStringList records::customerColumns() {
    return {"CSTCOM", "CSTCELLP", "CSTTEL", "CSTMAIL", "CSTADDR", "CSTSM"};
}

QStringList records::sharedOrders() {
    return {"S1", "S2", "S3", "S4"};
}

// The company settings rows that saveCompany writes and stored() reports; other rcinteger values
// are left out of both.
QList<int> records::companyRows() {
    return {1, 2, 3, 5, 6};
}

// Reads the current state of every record the desk can touch into a map keyed "family:key", with
// values in the formats the forms journal. Customers are those whose id starts with K (seeded) or
// N (created by newCustomer); each statement is closed before the next one runs.
QHash<QString, QString> records::stored(db::Transaction& transaction) {
    QHash<QString, QString> found;
    db::Statement customers(transaction, "select cstid, " + customerColumns().join(',') +
                                             " from customertable where cstid starting with 'K' or "
                                             "cstid starting with 'N'");
    customers.execute();
    while (customers.next())
        found.insert(Customer + ':' + trimmed(customers.value(0)), customerState([&](const QString& column) {
                         return customers.value(1 + int(customerColumns().indexOf(column)));
                     }));
    customers.close();
    db::Statement products(transaction, "select cpbh, " + productColumns().join(',') +
                                            " from bombiao where cpbh starting with 'LP-'");
    products.execute();
    while (products.next())
        found.insert(Product + ':' + trimmed(products.value(0)), productState([&](const QString& column) {
                         return products.value(1 + int(productColumns().indexOf(column)));
                     }));
    products.close();
    // View lines are keyed "order/part" and stored as "quantity|remark".
    db::Statement lines(transaction, "select id, cpid, cpmc, cpms from orderdtltable where id in ('" +
                                         viewOrders().join("','") + "')");
    lines.execute();
    while (lines.next())
        found.insert(ViewLine + ':' + trimmed(lines.value(0)) + '/' + trimmed(lines.value(1)),
                     QString::number(lines.value(2).toDouble()) + '|' + trimmed(lines.value(3)));
    lines.close();
    db::Statement processes(transaction, "select gxm from gxsdtable where gxm starting with 'G-'");
    processes.execute();
    while (processes.next())
        found.insert(Process + ':' + trimmed(processes.value(0)), QStringLiteral("listed"));
    processes.close();
    db::Statement company(transaction, "select rcinteger, rctext from rcinfo where rckey = 'main'");
    company.execute();
    while (company.next())
        if (companyRows().contains(company.value(0).toInt()))
            found.insert(CompanyRow + ':' + QString::number(company.value(0).toInt()),
                         trimmed(company.value(1)));
    company.close();
    return found;
}

// Writes one RecordSeed entry per stored record, with empty "loaded" and the current state as
// "written", so every record has a journalled starting state before any workstation acts.
void journalSeed(db::Transaction& transaction, JournalWriter& journal) {
    const QHash<QString, QString> now = records::stored(transaction);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        journal.write({{"kind", kind::RecordSeed},
                       {"tag", QStringLiteral("seed")},
                       {"outcome", outcome::Done},
                       {"record", it.key()},
                       {"loaded", QString()},
                       {"written", it.value()}});
}

// Holds the stores, all on the one transaction, the forms that are open and the families that are
// switched on.
struct FormDesk::Impl {
    // A form as its workstation opened it.
    struct Form {
        QString family;
        QString key;
        // The record's state in the stored() format, journalled as "loaded" when the form is acted
        // on.
        QString shown; // what the checks compare
        // The row as read, handed to the store's update or remove so that it can compare against
        // the row as it is then.
        db::LoadedRecord loaded;
        ordermgr::CustomerRecord customer;
        QMap<int, QString> company;
        picture::ProductRecord product;
        // A line of the simplified view as it showed it: its quantity and stored values; no
        // stored values for a line the user adds.
        double quantity = 0;
        QVariantList lineShown;
        // An order as the list showed it: its confirmation, confirmed, audited.
        QString confirmation;
        bool confirmed = false;
        bool audited = false;
    };

    db::Transaction& transaction;
    JournalWriter& journal;
    // Yields the tag for each action; newCustomer builds an id from it without its first
    // character.
    std::function<QString()> nextTag;
    ordermgr::CustomerStore customers;
    ordermgr::CompanyInfoStore company;
    ordermgr::OrderStore orders;
    // Declared before products because products is built with it; members are constructed in
    // declaration order, so moving this after products would hand the store an unconstructed
    // object.
    NoPictures pictures;
    picture::ProductStore products;
    // The forms a later step acts on; step() keeps at most three.
    std::vector<Form> open;
    bool customersOn = false;
    bool companyOn = false;
    bool ordersOn = false;
    bool productsOn = false;
    bool viewOn = false;
    bool processesOn = false;

    Impl(db::Transaction& t, JournalWriter& j, std::function<QString()> tag)
        : transaction(t), journal(j), nextTag(std::move(tag)), customers(t), company(t), orders(t),
          pictures(t), products(t, pictures) {}

    // Opens a form when none is open, or when fewer than three are open and a coin flip says so;
    // otherwise acts on one open form chosen at random.
    void step() {
        // Up to three forms stay open, so that the saves come from forms shown well before.
        if (open.size() < 3 && (open.empty() || random(2) == 0)) {
            openForm();
            return;
        }
        const size_t at = size_t(random(int(open.size())));
        // The form is taken out before acting, so each opened form is acted on once; a failed
        // action does not put it back.
        Form form = std::move(open.at(at));
        open.erase(open.begin() + qsizetype(at));
        // Customers are deleted in 1 of 8 cases and saved otherwise; a view line without stored
        // values is always saved, a stored one deleted when random(6) is 0 (1 in 6).
        if (form.family == records::Customer)
            random(8) == 0 ? deleteCustomer(form) : saveCustomer(form);
        else if (form.family == records::OrderState)
            orderCommand(form);
        else if (form.family == records::Product)
            saveProduct(form);
        else if (form.family == records::Process)
            deleteProcess(form);
        else if (form.family == records::ViewLine)
            form.lineShown.isEmpty() || random(6) ? saveViewLine(form) : deleteViewLine(form);
        else
            saveCompany(form);
    }

    // Customers, orders and view lines are listed twice, so when all six families are on, each of
    // them is picked with 2/9 chance and the others with 1/9. With no family on, or when the
    // customer list holds no K or N row, no form opens.
    void openForm() {
        QStringList families;
        if (customersOn)
            families << records::Customer << records::Customer;
        if (companyOn)
            families << records::CompanyRow;
        if (ordersOn)
            families << records::OrderState << records::OrderState;
        if (productsOn)
            families << records::Product;
        if (viewOn)
            families << records::ViewLine << records::ViewLine;
        if (processesOn)
            families << records::Process;
        if (families.isEmpty())
            return;
        const QString family = families.at(random(int(families.size())));
        try {
            if (family == records::OrderState) {
                openOrder();
                return;
            }
            if (family == records::Product) {
                openProduct();
                return;
            }
            if (family == records::ViewLine) {
                openViewLine();
                return;
            }
            if (family == records::Process) {
                openProcessList();
                return;
            }
            if (family == records::CompanyRow) {
                openCompany();
                return;
            }
            // One customer pick in 12 creates a new customer instead of opening one.
            if (random(12) == 0) {
                newCustomer();
                return;
            }
            // Opens the whole customer list and keeps only the rows with K or N ids, the ones
            // stored() reports.
            customers.openList(true, {});
            std::vector<int> rows;
            db::Dataset& list = customers.list();
            for (int row = 0; row < list.rowCount(); ++row) {
                const QString id = trimmed(list.value(row, QStringLiteral("CSTID")));
                if (id.startsWith('K') || id.startsWith('N'))
                    rows.push_back(row);
            }
            if (rows.empty())
                return;
            const int row = rows.at(size_t(random(int(rows.size()))));
            Form form;
            form.family = records::Customer;
            form.key = trimmed(list.value(row, QStringLiteral("CSTID")));
            form.loaded = customers.loadedAt(row);
            form.shown = customerState([&](const QString& column) { return list.value(row, column); });
            // The whole record is copied from the list row, so that a save writes back every other
            // column as the list showed it.
            const auto text = [&](const char* column) {
                return list.value(row, QLatin1String(column)).toString();
            };
            ordermgr::CustomerRecord& c = form.customer;
            c.cstid = form.key;
            c.cstnane = text("CSTNANE");
            c.cstcom = text("CSTCOM");
            c.cstcellp = text("CSTCELLP");
            c.cstdate = list.value(row, QStringLiteral("CSTDATE")).toDate();
            c.cstupdate = list.value(row, QStringLiteral("CSTUPDATE")).toDate();
            c.cstywy = text("CSTYWY");
            c.cstzxdj = text("CSTZXDJ");
            c.csthblx = text("CSTHBLX");
            c.cstweb = text("CSTWEB");
            c.csttel = text("CSTTEL");
            c.cstmail = text("CSTMAIL");
            c.cstaddr = text("CSTADDR");
            c.cstact = text("CSTACT");
            c.cstsm = text("CSTSM");
            open.push_back(std::move(form));
        } catch (const db::Error&) {
            // A list that could not be read opens no form.
        }
    }

    // A product's page: its row as stored, and the columns a save compares as the page showed them.
    void openProduct() {
        Form form;
        form.family = records::Product;
        // A seeded code at random; if the store finds no such product, or the compared columns
        // read no row, no form opens.
        form.key = records::seededProducts().at(random(int(records::seededProducts().size())));
        const std::optional<picture::ProductRecord> shown = products.product(form.key);
        if (!shown)
            return;
        form.product = *shown;
        db::Statement row(transaction, "select " + picture::ProductStore::comparedColumns().join(',') +
                                           " from bombiao where cpbh = :code");
        row.setParam("code", form.key);
        row.execute();
        if (!row.next())
            return;
        form.loaded = db::LoadedRecord::fromRow(row, picture::ProductStore::comparedColumns());
        row.close();
        // The page shows one reading of the row: the columns a workstation marks are taken from
        // the values its save compares, whatever another save changed between the two reads.
        form.product.mingc = form.loaded.value(QStringLiteral("MINGC")).toString();
        form.product.sming = form.loaded.value(QStringLiteral("SMING")).toString();
        form.shown = productState([&](const QString& column) { return form.loaded.value(column); });
        open.push_back(std::move(form));
    }

    // Replaces either the name or the remark with the tag and keeps the other as shown; e.g. shown
    // "LP-1-名|LP-1-注" and tag "T7" on the name gives written "T7|LP-1-注".
    void saveProduct(Form& form) {
        const QString tag = nextTag();
        picture::ProductRecord& p = form.product;
        (random(2) ? p.mingc : p.sming) = tag;
        const QString written = productState(
            [&](const QString& column) -> QVariant { return column == "MINGC" ? p.mingc : p.sming; });
        write({{"kind", kind::ProductSave},
               {"tag", tag},
               {"record", records::Product + ':' + form.key},
               {"loaded", form.shown},
               {"written", written}},
              [&] { products.updateProduct(form.key, p, form.loaded); });
    }

    // The simplified view of one order (parts mode): one of its lines, or a new line of a part it
    // does not hold yet.
    void openViewLine() {
        Form form;
        form.family = records::ViewLine;
        const QString order = records::viewOrders().at(random(int(records::viewOrders().size())));
        QList<ordermgr::OrderViewLine> shown;
        ordermgr::OrderViewStore(transaction, true)
            .readLines(ordermgr::OrderViewStore::orderCondition(order), false,
                       [&](const ordermgr::OrderViewLine& line) { shown << line; });
        // The parts not yet on this order, candidates for a new line.
        QStringList free = records::viewParts();
        for (const ordermgr::OrderViewLine& line : shown)
            free.removeAll(line.code);
        // An existing line is taken in 2 of 3 cases while free parts remain, and always when none
        // remain; with no lines and no free parts no form opens.
        if (!shown.isEmpty() && (free.isEmpty() || random(3))) {
            const ordermgr::OrderViewLine& line = shown.at(random(int(shown.size())));
            form.key = order + '/' + line.code;
            form.quantity = line.quantity;
            form.lineShown = line.shown;
            // A new line keeps an empty shown state and zero quantity, which later marks it as
            // new.
            form.shown = QString::number(line.quantity) + '|' + trimmed(line.remark);
        } else if (!free.isEmpty()) {
            form.key = order + '/' + free.at(random(int(free.size())));
        } else {
            return;
        }
        open.push_back(std::move(form));
    }

    // Raises a stored line by 1 to 5 or creates a new line with 1 to 5; e.g. shown 3 and random 2
    // gives 6, and the withholding is the difference 6 - 3 = 3, while a new line withholds its
    // whole quantity because its form quantity is 0.
    void saveViewLine(Form& form) {
        const QString tag = nextTag();
        const QString order = form.key.section('/', 0, 0), code = form.key.section('/', 1);
        const double quantity = 1 + random(5) + (form.lineShown.isEmpty() ? 0 : form.quantity);
        ordermgr::OrderViewSave row;
        row.order = order;
        row.orderShown = true;
        // An empty stored code and empty shown values tell the view save that the line is new.
        row.storedCode = form.lineShown.isEmpty() ? QString() : code;
        row.shown = form.lineShown;
        row.values = {
            {"cpid", code}, {"cpid2", QString()},  {"cpmc", quantity},    {"cpdw", QStringLiteral("个")},
            {"cpms", tag},  {"cpkhid", QString()}, {"cpfzid", QString()}, {"kuozhan5", QString()}};
        // The line withholds its quantity in blanks of its part.
        row.reservation = {stock::Withholding{code, QString(), quantity - form.quantity, 0}};
        write({{"kind", form.lineShown.isEmpty() ? kind::ViewNew : kind::ViewSave},
               {"tag", tag},
               {"record", records::ViewLine + ':' + form.key},
               {"loaded", form.shown},
               {"written", QString::number(quantity) + '|' + tag}},
              [&] { viewWrites().save(row); });
    }

    // Removes the line as shown and withholds minus its shown quantity, giving back what the line
    // held; "written" is empty because the record is gone.
    void deleteViewLine(Form& form) {
        const QString order = form.key.section('/', 0, 0), code = form.key.section('/', 1);
        write({{"kind", kind::ViewDelete},
               {"tag", nextTag()},
               {"record", records::ViewLine + ':' + form.key},
               {"loaded", form.shown},
               {"written", QString()}},
              [&] {
                  viewWrites().remove(order, code, form.lineShown,
                                      stock::Withholding{code, QString(), -form.quantity, 0});
              });
    }

    // A writer built for each call on the transaction's attachment with the default retry policy.
    ordermgr::OrderViewWrites viewWrites() { return {transaction.attachment(), db::RetryPolicy{}}; }

    // The settings tab's process list: one of the names workstations added, kept for a delete
    // later, or a name added now when there are few.
    void openProcessList() {
        ordermgr::SettingsListStore list(transaction);
        QStringList added;
        for (const QString& name : list.processes())
            if (name.startsWith(QStringLiteral("G-")))
                added << name;
        // Adds a name when fewer than four G- names exist, and in 1 of 3 cases otherwise; the add
        // is journalled at once and no form stays open. A later pick from the list always has at
        // least four names.
        if (added.size() < 4 || random(3) == 0) {
            const QString tag = nextTag();
            const QString name = QStringLiteral("G-") + tag;
            bool done = false;
            QJsonObject entry{{"kind", kind::ProcessNew},
                              {"tag", tag},
                              {"record", records::Process + ':' + name},
                              {"loaded", QString()},
                              {"written", QStringLiteral("listed")}};
            try {
                // Done only when addProcess returns true; a false return or a database error
                // journals Failed, the error's message going into "text".
                done = list.addProcess(name);
            } catch (const db::Error& error) {
                entry.insert("text", error.message());
            }
            entry.insert("outcome", done ? outcome::Done : outcome::Failed);
            journal.write(entry);
            return;
        }
        Form form;
        form.family = records::Process;
        form.key = added.at(random(int(added.size())));
        form.shown = QStringLiteral("listed");
        open.push_back(std::move(form));
    }

    // A false return from deleteProcess is turned into a db::Error so that write() journals it
    // through its database-error branch.
    void deleteProcess(Form& form) {
        ordermgr::SettingsListStore list(transaction);
        write({{"kind", kind::ProcessDelete},
               {"tag", nextTag()},
               {"record", records::Process + ':' + form.key},
               {"loaded", form.shown},
               {"written", QString()}},
              [&] {
                  if (!list.deleteProcess(form.key))
                      throw db::Error(QStringLiteral("the process was not deleted"));
              });
    }

    // The order list's line of one shared order, as it stays on the screen.
    void openOrder() {
        Form form;
        form.family = records::OrderState;
        form.key = records::sharedOrders().at(random(int(records::sharedOrders().size())));
        // Reads the confirmation and audit columns as the order list shows them; an order that is
        // not found opens no form.
        db::Statement shown(transaction, "select odqr, odshname from ordertable where odid = :id");
        shown.setParam("id", form.key);
        shown.execute();
        if (!shown.next())
            return;
        form.confirmation = trimmed(shown.value(0));
        form.confirmed = ordermgr::OrderStore::isConfirmed(form.confirmation);
        // An order counts as audited when odshname starts with "ADT".
        form.audited = trimmed(shown.value(1)).startsWith(QStringLiteral("ADT"));
        shown.close();
        open.push_back(std::move(form));
    }

    // The command the screen offers for what it shows: confirm an unconfirmed order, audit a
    // confirmed one, take back an audit or a confirmation.
    void orderCommand(Form& form) {
        QString commandKind;
        std::function<bool()> command;
        if (!form.confirmed) {
            commandKind = kind::StateConfirm;
            command = [&] {
                return orders.confirm(form.key, QStringLiteral("客户确认"), QStringLiteral("负载"),
                                      form.confirmation);
            };
        } else if (!form.audited && random(2) == 0) {
            commandKind = kind::StateAudit;
            command = [&] { return orders.audit(form.key, QStringLiteral("负载")); };
        } else if (form.audited) {
            commandKind = kind::StateUnaudit;
            command = [&] { return orders.cancelAudit(form.key); };
        } else {
            commandKind = kind::StateUnconfirm;
            command = [&] { return orders.cancelConfirmation(form.key); };
        }
        // Order commands name their order under "shared" and journal no loaded or written state.
        QJsonObject entry{{"kind", commandKind}, {"tag", nextTag()}, {"shared", form.key}};
        try {
            // The specific exceptions are caught before db::Error, so if they derive from it, they
            // still get their own outcome.
            entry.insert("outcome", command() ? outcome::Done : outcome::Failed);
        } catch (const ordermgr::OrderRefused& refused) {
            entry.insert("outcome", refused.reason() == ordermgr::OrderRefused::Reason::Busy
                                        ? outcome::Busy
                                        : outcome::Refused);
            entry.insert("text", refused.message());
        } catch (const db::RecordConflict& conflict) {
            entry.insert("outcome", outcome::Refused);
            entry.insert("text", conflict.message());
        } catch (const db::Error& error) {
            entry.insert("outcome", error.isLockConflict() ? outcome::Busy : outcome::Failed);
            entry.insert("text", error.message());
        }
        journal.write(entry);
    }

    // Reads all company rows at once; saveCompany later changes one of them.
    void openCompany() {
        Form form;
        form.family = records::CompanyRow;
        form.company = company.read();
        open.push_back(std::move(form));
    }

    // Runs the command and journals the entry with an outcome: Done if it returns, Refused on a
    // record conflict, Busy on a busy stock record or a lock conflict, Failed on any other
    // database error, with the message under "text". Any other exception leaves without a journal
    // entry.
    void write(QJsonObject entry, const std::function<void()>& command) {
        try {
            command();
            entry.insert("outcome", outcome::Done);
        } catch (const db::RecordConflict& conflict) {
            entry.insert("outcome", outcome::Refused);
            entry.insert("text", conflict.message());
        } catch (const stock::RecordBusy& busy) {
            entry.insert("outcome", outcome::Busy);
            entry.insert("text", busy.message());
        } catch (const db::Error& error) {
            entry.insert("outcome", error.isLockConflict() ? outcome::Busy : outcome::Failed);
            entry.insert("text", error.message());
        }
        journal.write(entry);
    }

    // Sets one of the six customer columns to the tag and keeps the others as the form showed
    // them; e.g. tag "T9" on CSTTEL with all else empty gives written "||T9|||".
    void saveCustomer(Form& form) {
        const QString tag = nextTag();
        const QString column = records::customerColumns().at(random(int(records::customerColumns().size())));
        ordermgr::CustomerRecord& c = form.customer;
        QString* field = column == "CSTCOM"     ? &c.cstcom
                         : column == "CSTCELLP" ? &c.cstcellp
                         : column == "CSTTEL"   ? &c.csttel
                         : column == "CSTMAIL"  ? &c.cstmail
                         : column == "CSTADDR"  ? &c.cstaddr
                                                : &c.cstsm;
        *field = tag;
        const QString written = customerState([&](const QString& name) -> QVariant {
            return name == "CSTCOM"     ? c.cstcom
                   : name == "CSTCELLP" ? c.cstcellp
                   : name == "CSTTEL"   ? c.csttel
                   : name == "CSTMAIL"  ? c.cstmail
                   : name == "CSTADDR"  ? c.cstaddr
                                        : c.cstsm;
        });
        write({{"kind", kind::CustomerSave},
               {"tag", tag},
               {"record", records::Customer + ':' + form.key},
               {"loaded", form.shown},
               {"written", written}},
              [&] { customers.update(form.key, c, form.loaded); });
    }

    // Deletes against the row as loaded; "written" is empty because the record is gone.
    void deleteCustomer(Form& form) {
        write({{"kind", kind::CustomerDelete},
               {"tag", nextTag()},
               {"record", records::Customer + ':' + form.key},
               {"loaded", form.shown},
               {"written", QString()}},
              [&] { customers.remove(form.key, form.loaded); });
    }

    // Creates id "N" plus the tag without its first character, e.g. tag "T12" gives "N12"; its
    // written state has CSTCOM as the tag and the other columns empty, "T12|||||". An insert that
    // fails is journalled by write().
    void newCustomer() {
        const QString tag = nextTag();
        ordermgr::CustomerRecord c;
        c.cstid = QStringLiteral("N") + tag.mid(1);
        c.cstnane = QStringLiteral("负载新客户");
        c.cstcom = tag;
        const QString written = customerState(
            [&](const QString& name) -> QVariant { return name == "CSTCOM" ? tag : QString(); });
        write({{"kind", kind::CustomerNew},
               {"tag", tag},
               {"record", records::Customer + ':' + c.cstid},
               {"loaded", QString()},
               {"written", written}},
              [&] { customers.insert(c); });
    }

    // Sets one company row to the tag and saves the new map against the map as read; a row absent
    // from the read map journals an empty "loaded".
    void saveCompany(Form& form) {
        const QString tag = nextTag();
        const int row = records::companyRows().at(random(int(records::companyRows().size())));
        QMap<int, QString> values = form.company;
        values.insert(row, tag);
        write({{"kind", kind::CompanySave},
               {"tag", tag},
               {"record", records::CompanyRow + ':' + QString::number(row)},
               {"loaded", trimmed(form.company.value(row))},
               {"written", tag}},
              [&] { company.save(values, form.company); });
    }
};

// Switches on only the families named in the list; with none named, step() never opens a form and
// so does nothing.
FormDesk::FormDesk(db::Transaction& transaction, JournalWriter& journal, std::function<QString()> nextTag,
                   const QStringList& families)
    : d(new Impl(transaction, journal, std::move(nextTag))) {
    d->customersOn = families.contains(records::Customer);
    d->companyOn = families.contains(records::CompanyRow);
    d->ordersOn = families.contains(records::OrderState);
    d->productsOn = families.contains(records::Product);
    d->viewOn = families.contains(records::ViewLine);
    d->processesOn = families.contains(records::Process);
}

FormDesk::~FormDesk() {
    delete d;
}

// Each call does one thing: opens one form, acts on one open form, or adds one process name.
void FormDesk::step() {
    d->step();
}

} // namespace load

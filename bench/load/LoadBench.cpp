// The load program: N workstation processes book on one database of the test server at once,
// each running the core commands of both programs (parts receipts, returns and issues on shared
// parts, orders made, edited, audited, transferred and ended, process steps, shipping and
// payment, finished goods in and out, slip numbers) for a bounded time; then the database is
// checked on its own and against every workstation's journal. Exits 1 on any broken check.
// Run: build/bench/bench_load [--processes N] [--seconds S] with OMRANE_TEST_SERVER and
// OMRANE_TEST_SERVER_PASSWORD as scripts/test.sh sets them (bench/README.md).
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "Attachment.h"
#include "DatabaseSetup.h"
#include "DbError.h"
#include "InfIni.h"
#include "LoadBooking.h"
#include "LoadChecks.h"
#include "LoadForms.h"
#include "LoadJournal.h"
#include "LoadProduction.h"
#include "LoadWorkstation.h"
#include "PartsStock.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/customers/CustomerStore.h"

namespace {

using namespace load;

// How long a transaction may keep the oldest active one back: far longer than any command runs.
constexpr qint64 HeldWindowMsecs = 15000;

// The families of forms the workstations open when not told: those of LoadForms.h, the process
// windows of LoadProduction.h and the bookings of LoadBooking.h.
const QStringList DefaultForms{records::Customer, records::CompanyRow, records::OrderState, records::Product,
                               records::ViewLine, records::Process,    production::Family,  booking::Settle,
                               booking::Rates,    booking::Salesman};

QString argument(const QStringList& arguments, const QString& name, const QString& fallback = {}) {
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

const QString IdleUser = QStringLiteral("idle");
QString IdlePassword() {
    return QStringLiteral("idle-%1").arg(QCoreApplication::applicationPid());
}

// A workstation whose user logged in, saved once and then does nothing: the order program's data
// module as the program holds it between commands, on the run's database.
class IdleSession {
public:
    explicit IdleSession(const db::ConnectionParams& main) {
        if (!InfIni::write(home_.filePath("inf.ini"),
                           InfIni::connectionValues(main.database, main.user, main.password,
                                                    home_.filePath("picture.fdb"), main.user, main.password)))
            throw std::runtime_error("inf.ini of the idle session cannot be written");
        data_.SetExeFolder(home_.path() + '/');
        if (data_.OpenDatabases(3) != 1)
            throw std::runtime_error(data_.lastConnectionError().toStdString());
        if (!data_.CheckLogin(IdleUser, IdlePassword()))
            throw std::runtime_error("the idle session's user was refused");
        // What a logged-in window reads and writes before its user stops: the company data, the
        // customer list and one customer saved.
        data_.CompanyInfoValue(QStringLiteral("<公司>名称"));
        ordermgr::CustomerStore customers(data_.IBTransaction3);
        customers.openList(true, {});
        ordermgr::CustomerRecord idle;
        idle.cstid = QStringLiteral("IDLE");
        idle.cstnane = QStringLiteral("闲置工作站");
        customers.insert(idle);
        customers.openList(true, {});
        db::Statement connection(data_.IBTransaction3, "select current_connection from rdb$database");
        connection.execute();
        attachmentId_ = connection.next() ? connection.value(0).toLongLong() : -1;
    }
    qint64 attachmentId() const { return attachmentId_; }

private:
    QTemporaryDir home_;
    ordermgr::OrderDataModule data_;
    qint64 attachmentId_ = -1;
};

// The oldest active transaction and the next one, read every half second while the workstations
// run, on a connection of the monitor's own whose read-only transaction counts as no active one.
struct HeldSample {
    qint64 atMsecs = 0;
    qint64 oldestActive = 0;
    qint64 next = 0;
    qint64 idleWriting = 0; // read-write transactions of the idle session
};

class TransactionMonitor {
public:
    TransactionMonitor(const db::ConnectionParams& main, qint64 idleAttachment) : idle_(idleAttachment) {
        database_.open(main);
    }
    void sample() {
        db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
        db::Statement read(transaction,
                           "select mon$oldest_active, mon$next_transaction, (select count(*) from "
                           "mon$transactions where mon$attachment_id = :idle and mon$read_only = 0) "
                           "from mon$database");
        read.setParam("idle", idle_);
        read.execute();
        if (read.next())
            samples_.append({QDateTime::currentMSecsSinceEpoch(), read.value(0).toLongLong(),
                             read.value(1).toLongLong(), read.value(2).toLongLong()});
        read.close();
        transaction.commit();
    }
    const QList<HeldSample>& samples() const { return samples_; }

private:
    db::Attachment database_;
    qint64 idle_;
    QList<HeldSample> samples_;
};

// Every transaction that was running at a sample has ended within the window: the oldest active
// transaction of a later sample has passed that sample's next one. A command runs well within it;
// a transaction kept by an idle session never ends. The longest wait is the figure printed.
Check heldTransactions(const QList<HeldSample>& samples, qint64 windowMsecs, qint64* longestMsecs) {
    Check check{QStringLiteral("no transaction held back the oldest active one")};
    *longestMsecs = 0;
    for (int i = 0; i < samples.size(); ++i) {
        const HeldSample& at = samples.at(i);
        if (at.idleWriting > 0 && check.problems.size() < 5)
            check.problems << QStringLiteral(
                                  "the idle session had %1 read-write transaction(s) open at +%2 s")
                                  .arg(at.idleWriting)
                                  .arg((at.atMsecs - samples.first().atMsecs) / 1000.0, 0, 'f', 1);
        int j = i + 1;
        while (j < samples.size() && samples.at(j).oldestActive < at.next)
            ++j;
        if (j == samples.size()) {
            // Not passed by the end of the run: held if the run went on long enough after it.
            const qint64 waited = samples.last().atMsecs - at.atMsecs;
            if (waited > windowMsecs && check.problems.size() < 5)
                check.problems << QStringLiteral(
                                      "transactions before %1 (oldest active %2) still open %3 s later")
                                      .arg(at.next)
                                      .arg(samples.last().oldestActive)
                                      .arg(waited / 1000.0, 0, 'f', 1);
            continue;
        }
        const qint64 waited = samples.at(j).atMsecs - at.atMsecs;
        *longestMsecs = std::max(*longestMsecs, waited);
        if (waited > windowMsecs && check.problems.size() < 5)
            check.problems << QStringLiteral("transactions before %1 stayed open %2 s")
                                  .arg(at.next)
                                  .arg(waited / 1000.0, 0, 'f', 1);
    }
    if (samples.size() < 2)
        check.problems << QStringLiteral("the monitor took no samples");
    return check;
}

// The suppliers, stores and customer every workstation books against, and a first stock of
// every part through the parts stock's owner, so that the first issues find something.
void seed(db::Attachment& database, JournalWriter& journal) {
    db::Transaction transaction(database);
    transaction.run(
        [&] {
            db::Statement supplier(
                transaction,
                "insert into gysbiao(gysbn, gysxm, xyed, wfk, ljjy) values(:code, :code, 0, 0, 0)");
            for (const QString& code : SharedNames::suppliers()) {
                supplier.setParam("code", code);
                supplier.execute();
            }
            db::Statement store(transaction, "insert into CKSDTABLE(CKM) values(:name)");
            for (const QString& name : SharedNames::stores()) {
                store.setParam("name", name);
                store.execute();
            }
            db::Statement::executeImmediate(
                transaction, "insert into customertable(cstid, cstnane) values('C1', '负载客户')");
            // The customers the form workstations edit, each column holding a value of its own.
            db::Statement customer(transaction, "insert into customertable(cstid, cstnane, " +
                                                    records::customerColumns().join(',') +
                                                    ") values(:id, :id, :c1, :c2, :c3, :c4, :c5, :c6)");
            for (const QString& id : records::seededCustomers()) {
                customer.setParam("id", id);
                for (int column = 1; column <= 6; ++column)
                    customer.setParam(QStringLiteral("c%1").arg(column),
                                      QStringLiteral("%1-%2").arg(id).arg(column));
                customer.execute();
            }
            // The orders every workstation confirms and audits from the list it showed, and those
            // whose lines the simplified view saves.
            db::Statement order(transaction, "insert into ordertable(odid, cstid, cstnane, odqr) "
                                             "values(:id, 'C1', '负载客户', '未确认')");
            for (const QString& id : records::sharedOrders() + records::viewOrders()) {
                order.setParam("id", id);
                order.execute();
            }
            production::seed(transaction);
            booking::seed(transaction);
        },
        db::Transaction::End::Commit);
    // The user of the idle session, added as the user administration adds one.
    ordermgr::UserTable(transaction).addUser(IdleUser, IdlePassword(), QString());
    stock::ReceiptHeader header;
    header.supplierCode = SharedNames::suppliers().first();
    header.userName = QStringLiteral("seed");
    header.date = QDate::currentDate();
    QList<stock::ReceiptLine> lines;
    int row = 0;
    for (const QString& part : SharedNames::parts() + records::viewParts())
        lines << stock::ReceiptLine{++row, part, {}, QStringLiteral("个"), "1", "40"};
    stock::PartsStock(database).receive(header, lines);
    records::seedProducts(transaction);
    db::Transaction read(database, db::Transaction::Mode::ReadOnly);
    journalSeed(read, journal);
    read.commit();
}

int runLoad(int processes, int seconds, const QString& server, const QString& password,
            const QStringList& forms) {
    QTemporaryDir folder;
    // The server process may run as another user: it must reach and write the database's folder.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    db::ConnectionParams main;
    main.database = server + ':' + folder.filePath("load.fdb");
    main.user = QStringLiteral("SYSDBA");
    main.password = password;
    main.connectTimeoutSeconds = 10;
    try {
        // The schema the build lays beside its programs, bench/ being beside bin/.
        const QString schema =
            qEnvironmentVariableIsSet("OMRANE_SCHEMA_DIR")
                ? dbsetup::schemaFolder()
                : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/schema");
        dbsetup::createDatabase(main, dbsetup::Kind::Main, schema);
        db::Attachment database;
        database.open(main);
        JournalWriter seedJournal(folder.filePath(QStringLiteral("journal0.jsonl")));
        seed(database, seedJournal);
    } catch (const std::exception& error) {
        print(QStringLiteral("bench_load: the load database on %1 could not be made: %2")
                  .arg(server, QString::fromUtf8(error.what())));
        return 2;
    }

    std::unique_ptr<IdleSession> idle;
    std::unique_ptr<TransactionMonitor> monitor;
    try {
        idle = std::make_unique<IdleSession>(main);
        monitor = std::make_unique<TransactionMonitor>(main, idle->attachmentId());
    } catch (const std::exception& error) {
        print(QStringLiteral("bench_load: the idle session could not start: %1")
                  .arg(QString::fromUtf8(error.what())));
        return 2;
    }

    print(QStringLiteral("bench_load: %1 workstations for %2 s on %3, forms: %4")
              .arg(processes)
              .arg(seconds)
              .arg(server, forms.isEmpty() ? QStringLiteral("none") : forms.join(',')));
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + qint64(seconds) * 1000;
    QElapsedTimer clock;
    clock.start();
    QList<QProcess*> workstations;
    QStringList journals{folder.filePath(QStringLiteral("journal0.jsonl"))};
    for (int index = 1; index <= processes; ++index) {
        const QString journal = folder.filePath(QStringLiteral("journal%1.jsonl").arg(index));
        journals << journal;
        auto* process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(QCoreApplication::applicationFilePath(),
                       {"--workstation", QString::number(index), "--database", main.database, "--until",
                        QString::number(until), "--journal", journal, "--forms", forms.join(',')});
        workstations << process;
    }
    // While they run, the monitor samples the oldest active transaction.
    for (;;) {
        monitor->sample();
        const bool running = std::any_of(workstations.cbegin(), workstations.cend(),
                                         [](QProcess* p) { return p->state() != QProcess::NotRunning; });
        if (!running || QDateTime::currentMSecsSinceEpoch() > until + 120000)
            break;
        for (QProcess* process : workstations)
            if (process->state() != QProcess::NotRunning) {
                process->waitForFinished(500);
                break;
            }
    }
    qint64 longestHeld = 0;
    const Check held = heldTransactions(monitor->samples(), HeldWindowMsecs, &longestHeld);
    const qsizetype samples = monitor->samples().size();
    monitor.reset();
    idle.reset();

    // A workstation that has not ended well after the time is hanging on a lock or a deadlock.
    QStringList ended;
    bool allEnded = true;
    for (int index = 0; index < workstations.size(); ++index) {
        QProcess* process = workstations.at(index);
        const qint64 left = until + 120000 - QDateTime::currentMSecsSinceEpoch();
        // One that ended while the monitor waited on it has already been seen to end.
        if (process->state() != QProcess::NotRunning &&
            !process->waitForFinished(int(qMax<qint64>(left, 1000)))) {
            process->kill();
            process->waitForFinished(5000);
            ended << QStringLiteral("workstation %1 hung and was stopped").arg(index + 1);
            allEnded = false;
        } else if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
            ended << QStringLiteral("workstation %1 ended with %2").arg(index + 1).arg(process->exitCode());
            allEnded = false;
        }
        delete process;
    }
    const double elapsed = clock.elapsed() / 1000.0;

    QList<Entry> journal;
    long conflicts = 0, retries = 0, givenUp = 0;
    QMap<QString, QMap<QString, int>> byKind;
    QSet<QString> failures; // the database's words for a few of them
    for (const QString& path : journals)
        for (const Entry& entry : readJournal(path)) {
            if (entry.kind() == kind::Summary) {
                conflicts += entry.object.value("conflicts").toInteger();
                retries += entry.object.value("retries").toInteger();
                givenUp += entry.object.value("givenUp").toInteger();
                continue;
            }
            if (entry.kind() == kind::RecordSeed) {
                journal << entry;
                continue;
            }
            ++byKind[entry.kind()][entry.outcome()];
            if (entry.outcome() == outcome::Failed && failures.size() < 5)
                failures.insert(entry.kind() + QStringLiteral(": ") + entry.text());
            journal << entry;
        }

    QList<Check> checks;
    try {
        db::Attachment database;
        database.open(main);
        checks = checkDatabase(database, journal);
    } catch (const db::Error& error) {
        checks << Check{QStringLiteral("the checks ran"), {error.message()}};
    }
    checks.prepend(held);
    checks.prepend(Check{QStringLiteral("every workstation ended in time"), ended});

    long done = 0, refused = 0, busy = 0, failed = 0;
    print(QStringLiteral("%1 %2 %3 %4 %5")
              .arg("command", -18)
              .arg("done", 7)
              .arg("refused", 8)
              .arg("busy", 6)
              .arg("failed", 7));
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
        const QMap<QString, int>& counts = it.value();
        print(QStringLiteral("%1 %2 %3 %4 %5")
                  .arg(it.key(), -18)
                  .arg(counts.value(outcome::Done), 7)
                  .arg(counts.value(outcome::Refused), 8)
                  .arg(counts.value(outcome::Busy), 6)
                  .arg(counts.value(outcome::Failed), 7));
        done += counts.value(outcome::Done);
        refused += counts.value(outcome::Refused);
        busy += counts.value(outcome::Busy);
        failed += counts.value(outcome::Failed);
    }
    const long commands = done + refused + busy + failed;
    print(QStringLiteral("commands %1 in %2 s: %3 a second; done %4, refused by a rule %5")
              .arg(commands)
              .arg(elapsed, 0, 'f', 1)
              .arg(commands / elapsed, 0, 'f', 1)
              .arg(done)
              .arg(refused));
    print(QStringLiteral("stock conflicts %1, retries %2; failures %3 (gave up on a held record %4, database "
                         "errors %5)")
              .arg(conflicts)
              .arg(retries)
              .arg(busy + failed)
              .arg(busy)
              .arg(failed));
    for (const QString& failure : failures)
        print(QStringLiteral("  failed: ") + failure);
    print(
        QStringLiteral("oldest active transaction: %1 samples, the longest any transaction kept it back %2 s")
            .arg(samples)
            .arg(longestHeld / 1000.0, 0, 'f', 1));
    bool holds = allEnded && done > 0;
    for (const Check& check : checks) {
        print(QStringLiteral("check: %1: %2")
                  .arg(check.name, check.holds() ? QStringLiteral("holds") : QStringLiteral("BROKEN")));
        for (const QString& problem : check.problems)
            print(QStringLiteral("  ") + problem);
        holds = holds && check.holds();
    }
    if (done == 0)
        print(QStringLiteral("check: commands were done: BROKEN"));
    print(holds ? QStringLiteral("bench_load: every check holds") : QStringLiteral("bench_load: BROKEN"));
    return holds ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString password = qEnvironmentVariable("OMRANE_TEST_SERVER_PASSWORD");
    if (arguments.contains("--workstation")) {
        db::ConnectionParams main;
        main.database = argument(arguments, "--database");
        main.user = QStringLiteral("SYSDBA");
        main.password = password;
        return runWorkstation(argument(arguments, "--workstation").toInt(), main,
                              argument(arguments, "--until").toLongLong(), argument(arguments, "--journal"),
                              argument(arguments, "--forms").split(',', Qt::SkipEmptyParts));
    }
    const QString server = argument(arguments, "--server", qEnvironmentVariable("OMRANE_TEST_SERVER"));
    if (server.isEmpty()) {
        print(QStringLiteral("bench_load: no server (OMRANE_TEST_SERVER=127.0.0.1/<port>, as scripts/test.sh "
                             "sets it, with OMRANE_TEST_SERVER_PASSWORD)"));
        return 2;
    }
    // The forms whose stores refuse a stale save run unless told otherwise ("none" for none).
    const QString forms = argument(arguments, "--forms", DefaultForms.join(','));
    return runLoad(argument(arguments, "--processes", "6").toInt(),
                   argument(arguments, "--seconds", "20").toInt(), server, password,
                   forms == "none" ? QStringList() : forms.split(',', Qt::SkipEmptyParts));
}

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
#include <cstdio>

#include "Attachment.h"
#include "DatabaseSetup.h"
#include "DbError.h"
#include "LoadChecks.h"
#include "LoadJournal.h"
#include "LoadWorkstation.h"
#include "PartsStock.h"
#include "Statement.h"
#include "Transaction.h"

namespace {

using namespace load;

QString argument(const QStringList& arguments, const QString& name, const QString& fallback = {}) {
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The suppliers, stores and customer every workstation books against, and a first stock of
// every part through the parts stock's owner, so that the first issues find something.
void seed(db::Attachment& database) {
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
        },
        db::Transaction::End::Commit);
    stock::ReceiptHeader header;
    header.supplierCode = SharedNames::suppliers().first();
    header.userName = QStringLiteral("seed");
    header.date = QDate::currentDate();
    QList<stock::ReceiptLine> lines;
    int row = 0;
    for (const QString& part : SharedNames::parts())
        lines << stock::ReceiptLine{++row, part, {}, QStringLiteral("个"), "1", "40"};
    stock::PartsStock(database).receive(header, lines);
}

int runLoad(int processes, int seconds, const QString& server, const QString& password) {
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
        seed(database);
    } catch (const std::exception& error) {
        print(QStringLiteral("bench_load: the load database on %1 could not be made: %2")
                  .arg(server, QString::fromUtf8(error.what())));
        return 2;
    }

    print(
        QStringLiteral("bench_load: %1 workstations for %2 s on %3").arg(processes).arg(seconds).arg(server));
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + qint64(seconds) * 1000;
    QElapsedTimer clock;
    clock.start();
    QList<QProcess*> workstations;
    QStringList journals;
    for (int index = 1; index <= processes; ++index) {
        const QString journal = folder.filePath(QStringLiteral("journal%1.jsonl").arg(index));
        journals << journal;
        auto* process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(QCoreApplication::applicationFilePath(),
                       {"--workstation", QString::number(index), "--database", main.database, "--until",
                        QString::number(until), "--journal", journal});
        workstations << process;
    }
    // A workstation that has not ended well after the time is hanging on a lock or a deadlock.
    QStringList ended;
    bool allEnded = true;
    for (int index = 0; index < workstations.size(); ++index) {
        QProcess* process = workstations.at(index);
        const qint64 left = until + 120000 - QDateTime::currentMSecsSinceEpoch();
        if (!process->waitForFinished(int(qMax<qint64>(left, 1000)))) {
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
                              argument(arguments, "--until").toLongLong(), argument(arguments, "--journal"));
    }
    const QString server = argument(arguments, "--server", qEnvironmentVariable("OMRANE_TEST_SERVER"));
    if (server.isEmpty()) {
        print(QStringLiteral("bench_load: no server (OMRANE_TEST_SERVER=127.0.0.1/<port>, as scripts/test.sh "
                             "sets it, with OMRANE_TEST_SERVER_PASSWORD)"));
        return 2;
    }
    return runLoad(argument(arguments, "--processes", "6").toInt(),
                   argument(arguments, "--seconds", "20").toInt(), server, password);
}

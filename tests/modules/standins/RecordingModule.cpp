// A stand-in for the outside modules: every entry writes a line of what it was given to
// module-calls.txt in the office folder (OMRANE_HOME), so that a test sees which module file, entry
// and arguments the program used: the texts, the window, and the transactions the lent query and
// statements work in (0 for one not lent). A = "throw" raises a database error from inside the
// entry.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

#include "Dataset.h"
#include "DbError.h"
#include "Gbk.h"
#include "ReportModuleEntries.h"
#include "Statement.h"

namespace {

QString ownFileName() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&ownFileName), &info);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
}

QString pointer(const void* address) {
    return QString::number(reinterpret_cast<quintptr>(address), 16);
}

void record(const QStringList& fields) {
    QFile log(QFile::decodeName(qgetenv("OMRANE_HOME")) + QString::fromUtf8("/module-calls.txt"));
    if (log.open(QIODevice::Append))
        log.write((QStringList{ownFileName()} + fields).join(QChar('|')).toUtf8() + '\n');
}

int call(const char* entry, QWidget* window, const char* a, const char* b, const char* c, const char* d,
         db::Dataset* query, db::Statement* statement, db::Statement* pictures) {
    record({QString::fromUtf8(entry), gbk::decode(QByteArray(a)), gbk::decode(QByteArray(b)),
            gbk::decode(QByteArray(c)), gbk::decode(QByteArray(d)), pointer(window),
            pointer(query ? &query->transaction() : nullptr),
            pointer(statement ? &statement->transaction() : nullptr),
            pointer(pictures ? &pictures->transaction() : nullptr)});
    if (QByteArray(a) == "throw")
        throw db::Error(QString::fromUtf8("模块内的数据库错误"));
    return 1;
}

} // namespace

#ifdef OMRANE_PICTURE_STATEMENT
// The shape workticket's entry has: the picture database's statement as well.
extern "C" int showreport(QWidget* window, const char* a, const char* b, const char* c, const char* d,
                          db::Dataset* query, db::Statement* statement, db::Statement* pictures) {
    return call("showreport", window, a, b, c, d, query, statement, pictures);
}
#else
extern "C" int showreport(QWidget* window, const char* a, const char* b, const char* c, const char* d,
                          db::Dataset* query, db::Statement* statement) {
    return call("showreport", window, a, b, c, d, query, statement, nullptr);
}
#endif

extern "C" int consigncost(QWidget* window, const char* a, const char* b, const char* c, const char* d,
                           db::Dataset* query, db::Statement* statement) {
    return call("consigncost", window, a, b, c, d, query, statement, nullptr);
}

extern "C" void showabout() {
    record({QString::fromUtf8("showabout")});
}

extern "C" bool shujukuset() {
    record({QString::fromUtf8("shujukuset")});
    return qgetenv("OMRANE_TEST_SETTINGS_CHANGED") == "1";
}

#pragma once

// The entries of the report modules and the outside modules that the catalogue program loads
// ("x.so" in the programs' folder). A module is a shared object that links the same platform and
// shared libraries as the program, so the objects it is lent are the program's own: it runs its SQL
// on the lent query's and statement's connection and transaction, leaves them usable, opens no
// connection of its own, parents its modal windows to the window it is given and deletes every
// window before it returns. Texts are zero-terminated GBK, owned by the caller for the call.
//
// An error a module raises (a db::Error, say) leaves the entry as an exception of those
// libraries' types; the loader keeps it, unloads the module and raises it again in the program.
// Nothing of the module may outlive the call: no object, no text of its own (a QStringLiteral's
// text lies in the module's file, which is gone after the unload).

class QWidget;

namespace db {
class Dataset;
class Statement;
} // namespace db

extern "C" {

// showreport(window, A, B, C, D, biaobiaoIBQuery, IBSQL3); every module but workticket. The
// result is ignored (catsummary returns 1).
using ShowReportEntry = int (*)(QWidget* window, const char* a, const char* b, const char* c, const char* d,
                                db::Dataset* query, db::Statement* statement);
// consigncost, with the same arguments; called instead of showreport when A is "consigncost".
using ConsignCostEntry = ShowReportEntry;
// showreport of workticket: the seven arguments and the picture database's statement IBSQL5.
using ShowReportPicturesEntry = int (*)(QWidget* window, const char* a, const char* b, const char* c,
                                        const char* d, db::Dataset* query, db::Statement* statement,
                                        db::Statement* pictureStatement);
// showreport of multiout: result receives the items (malloc'ed zero-terminated GBK, null
// when nothing is to be issued; the caller releases it with free(), the C library's allocator
// being the one both sides share), then the window, the stock kind (0 parts, else blanks), the
// warehouse (not used), destination, operator and issue number, the query (not used) and IBSQL3.
using StockOutEntry = void (*)(char** result, QWidget* window, int stockKind, const char* warehouse,
                               const char* destination, const char* operatorName, const char* documentNumber,
                               db::Dataset* query, db::Statement* statement);
// sorvanedll: the about box, and the database settings (true when inf.ini was changed).
using ShowAboutEntry = void (*)();
using DatabaseSettingsEntry = bool (*)();
}

namespace reportmodules {

inline constexpr const char* ShowReport = "showreport";
inline constexpr const char* ConsignCost = "consigncost";
inline constexpr const char* ShowAbout = "showabout";
inline constexpr const char* DatabaseSettings = "shujukuset";

} // namespace reportmodules

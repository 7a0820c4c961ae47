#include <QByteArray>

#include "ReportModuleEntries.h"
#include "modules/catsummary/CategorySummaryReport.h"

namespace {

// A flag is set when it reads "RIR" exactly; the caller passes "rir" for unset.
bool isSet(const char* flag) {
    return flag && QByteArray(flag) == "RIR";
}

} // namespace

// The entry the catalogue program calls: A the period dialog, B by class, C by subclass; D unused.
// Always 1.
extern "C" int showreport(QWidget* window, const char* a, const char* b, const char* c, const char*,
                          db::Dataset* query, db::Statement* statement) {
    using catsummary::CategorySummaryReport;
    const CategorySummaryReport::Grouping grouping = isSet(b)   ? CategorySummaryReport::Grouping::Class
                                                     : isSet(c) ? CategorySummaryReport::Grouping::Subclass
                                                                : CategorySummaryReport::Grouping::Part;
    CategorySummaryReport form(window, grouping, isSet(a));
    if (query && statement)
        form.run(*query, *statement);
    return 1;
}

// The shape the program calls it by.
static_assert(std::is_same_v<decltype(&showreport), ShowReportEntry>);

#pragma once

#include "DataSetList.h"
#include "FunctionRegistry.h"
#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QVariant>

namespace report {

// Runs a template over datasets into prepared pages. Report pages are printed one after the
// other; on each, the report title, page header and column header open the first page, the
// data bands follow in design order with their headers, footers, groups and detail bands, the
// report summary closes the data and every page gets its page footer at the bottom. When any
// text reads TotalPages the report is run twice, the first run only counting pages.
//
// A broken expression or a missing dataset or field never stops the run: the memo shows what
// is wrong in place of the value. A data band over an absent dataset prints no rows.
class ReportRenderer {
public:
    ReportRenderer(const ReportTemplate& report, const DataSetList& dataSets,
                   const FunctionRegistry* functions = nullptr);

    // A value the host gives to a report variable of that name; it wins over the template's
    // own variable of the same name.
    void setVariable(const QString& name, const QVariant& value) { variables_.insert(name.toUpper(), value); }

    PreparedReport render() const;

private:
    const ReportTemplate& template_;
    const DataSetList& dataSets_;
    const FunctionRegistry* functions_;
    QHash<QString, QVariant> variables_;
};

} // namespace report

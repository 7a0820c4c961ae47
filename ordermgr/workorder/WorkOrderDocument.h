// 工单 (the document of the work orders).
#pragma once

#include <QString>
#include <QStringList>

namespace ordermgr {

class TemplateSource;

// How the work orders are made: the data source (the catalogue's bill of materials, or the
// order's transfer plans), the loss of each part counted in, and the allowance in percent.
struct WorkOrderOptions {
    bool catalogue = true;
    bool loss = true;
    int allowance = 0;
    bool parts = true;     // the parts section
    bool processes = true; // the process section
};

// The document "工艺单打印": one work-order body per order, from the template
// 打印模板/中文/工艺单.htm, for the items the entries name for it, with the rows of the source. Raises
// TemplateError or db::Error when a template or query fails.
QStringList BuildWorkOrderDocument(TemplateSource& source, const QStringList& orders,
                                   const QStringList& entries, const WorkOrderOptions& options);

// Writes the document as velk_gyd.htm (GBK) into the office's documents folder, over the one
// written before; its path, or empty with the error.
QString SaveWorkOrderDocument(const QStringList& lines, QString* error);

} // namespace ordermgr

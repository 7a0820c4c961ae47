// 资料 of 工序管理器: the process sheet report of an order line.
#pragma once

#include <QString>

namespace ordermgr {

// The report request of the process sheet ("liuchengdan.fr3") of an order line: the order, the
// line, its parts and processes and its picture. A supplement line (its code holds "补") prints
// the sheet of the product it supplements. The process window's 资料 and the order editor's
// printing both start the report host with this.
QString ProcessSheetRequest(const QString& order, const QString& product);
// The same for a quantity of the line (the parts' sizes worked out for it) and a print type:
// 1 preview, 2 the designer.
QString ProcessSheetRequest(const QString& order, const QString& product, double quantity, int printType);

// The worker list of a process on this workstation: <folder>/chat/<process>.txt, the name made
// safe so that it stays a file inside chat.
QString WorkerListPath(const QString& programFolder, const QString& process);

} // namespace ordermgr

// The process lists of an order line, as 工序管理 and 工序管理器 keep them.
#pragma once

#include <QString>
#include <QStringList>

namespace ordermgr {

// The process lists of an order line (M_gongxu: dqgx current, wcgx completed, tg_gongxu skipped):
// a text of process names, each followed by ";" ("电镀;组装;"). Names are compared whole, so
// "电镀" is not in "二次电镀;". The one place the process window, the shipping and payment window
// and the process tab read and change these lists.
namespace processlists {

QStringList names(const QString& list);
bool contains(const QString& list, const QString& process);
// The list with the process at its end; unchanged when it is there already.
QString added(const QString& list, const QString& process);
// The list without the first occurrence of the process.
QString removed(const QString& list, const QString& process);
// The last name of the list, empty for an empty list.
QString last(const QString& list);

// Where a process stands on a line, by the line's lists.
enum class State { NotStarted, Started, Completed, Skipped };
State stateOf(const QString& current, const QString& completed, const QString& skipped,
              const QString& process);
// "未开始", "生产中", "已完成", "已跳过".
QString stateName(State state);

// What a line's first process is handed over from: a mark, not a process of any list.
QString startMark();

// The order status of a step of the process: the longest run of whole characters of the name that
// fits in six GBK bytes, followed by the state ("生产中", "已完成").
QString statusText(const QString& process, const QString& state);

} // namespace processlists

} // namespace ordermgr

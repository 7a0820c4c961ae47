/*
 * Reads and edits process lists stored as text of names, each followed by ";". Each operation goes
 * through names(), which splits the text and drops empty pieces, so a missing final ";" or a
 * doubled ";;" is tolerated. added appends to the text as it is, while removed rebuilds it with a
 * ";" after every name. stateOf ranks a line's three lists for one process, and stateName and
 * statusText turn the result into order status words.
 */
#include "ordermgr/process/ProcessLists.h"

#include "Gbk.h"

namespace ordermgr::processlists {

QStringList names(const QString& list) {
    QStringList result;
    for (const QString& name : list.split(QLatin1Char(';')))
        if (!name.isEmpty())
            result << name;
    return result;
}

bool contains(const QString& list, const QString& process) {
    return !process.isEmpty() && names(list).contains(process);
}

QString added(const QString& list, const QString& process) {
    if (process.isEmpty() || contains(list, process))
        return list;
    QString result = list;
    // A list missing its final ";" gets one before the new name: "电镀" plus "组装" gives "电镀;组装;".
    if (!result.isEmpty() && !result.endsWith(QLatin1Char(';')))
        result += QLatin1Char(';');
    return result + process + QLatin1Char(';');
}

QString removed(const QString& list, const QString& process) {
    QStringList kept = names(list);
    // Only the first occurrence goes. When the process is absent, the text comes back unchanged,
    // irregular separators included. Removing the only name gives an empty text rather than ";".
    if (!kept.removeOne(process))
        return list;
    return kept.isEmpty() ? QString() : kept.join(QLatin1Char(';')) + QLatin1Char(';');
}

QString last(const QString& list) {
    const QStringList all = names(list);
    return all.isEmpty() ? QString() : all.last();
}

State stateOf(const QString& current, const QString& completed, const QString& skipped,
              const QString& process) {
    // A name in more than one list counts where it went last: completion ends a process.
    if (contains(completed, process))
        return State::Completed;
    if (contains(current, process))
        return State::Started;
    if (contains(skipped, process))
        return State::Skipped;
    return State::NotStarted;
}

QString stateName(State state) {
    switch (state) {
    case State::Started:
        return QStringLiteral("生产中");
    case State::Completed:
        return QStringLiteral("已完成");
    case State::Skipped:
        return QStringLiteral("已跳过");
    case State::NotStarted:
        break;
    }
    // NotStarted, and any value not handled above, gives 未开始.
    return QStringLiteral("未开始");
}

QString statusText(const QString& process, const QString& state) {
    // Six GBK bytes hold three Chinese characters, so a name like "组装电镀检验" with state "生产中" gives
    // "组装电生产中".
    return gbk::limit(process, 6) + state;
}

QString startMark() {
    return QStringLiteral("$开始$");
}

} // namespace ordermgr::processlists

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
    if (!result.isEmpty() && !result.endsWith(QLatin1Char(';')))
        result += QLatin1Char(';');
    return result + process + QLatin1Char(';');
}

QString removed(const QString& list, const QString& process) {
    QStringList kept = names(list);
    if (!kept.removeOne(process))
        return list;
    return kept.isEmpty() ? QString() : kept.join(QLatin1Char(';')) + QLatin1Char(';');
}

QString last(const QString& list) {
    const QStringList all = names(list);
    return all.isEmpty() ? QString() : all.last();
}

QString statusText(const QString& process, const QString& state) {
    return gbk::limit(process, 6) + state;
}

QString startMark() {
    return QStringLiteral("$开始$");
}

} // namespace ordermgr::processlists

/*
 * Maps the seven right names to their rights lists, checks whether a list names a module, and
 * converts the lists to and from the users tab's exchange text, where each list is followed by
 * "!!".
 */
#include "ordermgr/core/UserRights.h"

namespace ordermgr {

QStringList UserRights::rightNames() {
    return {QStringLiteral("浏览"), QStringLiteral("录入"), QStringLiteral("修改"), QStringLiteral("删除"),
            QStringLiteral("审核"), QStringLiteral("打印"), QStringLiteral("管理")};
}

QStringList UserRights::columnNames() {
    return {"MCK", "MSR", "MXG", "MSC", "MSH", "MDY", "MGL"};
}

int UserRights::indexOfRight(const QString& right) {
    return int(rightNames().indexOf(right));
}

bool UserRights::listHasModule(const QString& list, const QString& module) {
    if (module.isEmpty())
        return false;
    // Example: "抛光;二次抛光;" splits into "抛光", "二次抛光" and "", and the empty last piece is dropped;
    // "抛光;二次" keeps only "抛光".
    QStringList entries = list.split(';');
    // What follows the last ";" is not closed and so names no module.
    entries.removeLast();
    return entries.contains(module);
}

bool UserRights::has(const QString& module, const QString& right) const {
    const int index = indexOfRight(right);
    // An unknown right name gives index -1 and so false, without reading any list.
    return index >= 0 && listHasModule(lists_[index], module);
}

QString UserRights::rightsText() const {
    QString text;
    for (const QString& list : lists_)
        text += list + QStringLiteral("!!");
    return text;
}

UserRights UserRights::fromRightsText(const QString& text) {
    const QStringList parts = text.split(QStringLiteral("!!"));
    std::array<QString, Count> lists;
    // Extra parts are ignored: rightsText ends with "!!", so splitting its output yields an
    // eighth, empty part.
    for (int i = 0; i < Count && i < parts.size(); ++i)
        lists[i] = parts[i];
    return UserRights(lists);
}

} // namespace ordermgr

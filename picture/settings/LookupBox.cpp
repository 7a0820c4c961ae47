/*
 * Builds the description of each kind of lookup box: its settings list name, the byte limit on a
 * new entry and the texts for its prompt and notices. Every kind starts from the same three shared
 * texts, and only the kinds that differ replace them. The part-subclass kind takes the part class
 * passed in as its list name, so its list changes with the class.
 */
#include "picture/settings/LookupBox.h"

namespace picture {

// The shared texts are set before the switch, so a case only assigns what differs. For example,
// Warehouse replaces the prompt and the no-right notice but keeps the shared inconsistency notice.
LookupBox LookupBox::of(Kind kind, const QString& partClass) {
    LookupBox box;
    box.prompt = QStringLiteral("请输入要添加的内容");
    box.noRightNotice = QStringLiteral("您没有此权限！");
    box.inconsistencyNotice = QStringLiteral("出现了错误！可能您不小心改动了当前的内容。");
    switch (kind) {
    case PartClass:
        box.listName = QStringLiteral("dlei");
        box.byteLimit = 12;
        box.inconsistencyNotice = QStringLiteral("出现了错误！当前的数据一致性出错。");
        box.selectsFirstAfterAdd = true;
        break;
    case PartSubclass:
        box.listName = partClass;
        box.byteLimit = 12;
        box.selectsFirstAfterAdd = true;
        box.placeholder = QStringLiteral("无子类信息");
        break;
    case PartColour:
        box.listName = QStringLiteral("yse");
        box.byteLimit = 12;
        box.deletesEmptyText = true;
        break;
    case Process:
        box.listName = QStringLiteral("gylc");
        box.byteLimit = 24;
        break;
    case Warehouse:
        box.listName = QStringLiteral("ckh");
        box.byteLimit = 8;
        box.prompt = QStringLiteral("请输入要添加的仓库号");
        box.noRightNotice = QStringLiteral("您不能添加新的仓库！要求更高的操作权限。");
        break;
    case Applicant:
        box.listName = QStringLiteral("slr");
        box.byteLimit = 12;
        box.prompt = QStringLiteral("请输入要添加的仓库号");
        break;
    case BankAccount:
        box.listName = QStringLiteral("yhzh");
        break;
    case ProductClass:
        box.listName = QStringLiteral("bdlei");
        box.noRightNotice = QStringLiteral("您没有此权限！需辅助权限和写权限");
        box.lastEntryDeletedWarning = QStringLiteral(
            "您删除了全部的大类，请及时添加新大类，否则程序启动时将无法正常初始化数据而出错。");
        break;
    case ProductSubclass:
        box.listName = QStringLiteral("bomzilei");
        box.lastEntryDeletedWarning = QStringLiteral(
            "您删除了全部的子类，请及时添加新子类，否则程序启动时将无法正常初始化数据而出错。");
        break;
    case PlatingColour:
        box.listName = QStringLiteral("bduse");
        break;
    case PaintColour:
        box.listName = QStringLiteral("bqise");
        break;
    case Effect:
        box.listName = QStringLiteral("bzse");
        break;
    }
    // This relies on the enum order. The four kinds declared from ProductClass onward all get a
    // 12-byte limit here, so their cases set none. BankAccount is declared before ProductClass and
    // keeps 0, which means no limit.
    if (kind >= ProductClass)
        box.byteLimit = 12;
    return box;
}

} // namespace picture

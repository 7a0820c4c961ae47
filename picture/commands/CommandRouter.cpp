#include "commands/CommandRouter.h"

namespace picture {

namespace {

using Action = CommandRouter::Action;
constexpr int Any = CommandRouter::AnySubArea;

const QString ProductLockedText = QStringLiteral("您没有此权限或资料已锁定！该操作被取消。");

} // namespace

bool hasRight(const UserRights& rights, Right right) {
    switch (right) {
    case Right::None:
        return true;
    case Right::Bxie:
        return rights.bxie;
    case Right::ProductEditable:
        return rights.ProductEditable;
    case Right::ProductEditableAndZkan:
        return rights.ProductEditable && rights.zkan;
    case Right::PartsWrite:
        return rights.partsWrite;
    case Right::PartsWriteAndDelete:
        return rights.partsWrite && rights.partsDelete;
    case Right::Cgxie:
        return rights.cgxie;
    case Right::Kxie:
        return rights.kxie;
    }
    return false;
}

const std::vector<CommandRouter::AreaRule>& CommandRouter::areaRules() {
    static const std::vector<AreaRule> rules{
        {Command::New, 5, Right::None, {}},
        {Command::New, 6, Right::None, {}},
        {Command::New, 7, Right::PartsWrite, {}},
        {Command::New, 10, Right::Kxie, {}},
        {Command::New, 11, Right::PartsWrite, {}},

        {Command::CopyAndNew, 5, Right::Bxie, {}},
        {Command::CopyAndNew, 6, Right::Cgxie, {}},
        {Command::CopyAndNew, 7, Right::PartsWrite, {}},
        {Command::CopyAndNew, 10, Right::Kxie, {}},
        {Command::CopyAndNew, 11, Right::PartsWrite, {}},

        {Command::Save, 5, Right::ProductEditable, ProductLockedText},
        {Command::Save, 6, Right::Cgxie, {}},
        {Command::Save, 7, Right::PartsWrite, QStringLiteral("您没有此权限或资料已经锁定！该操作被取消。"),
         true},
        {Command::Save, 10, Right::Kxie, {}},

        {Command::DeleteCurrent, 5, Right::ProductEditable, ProductLockedText},
        {Command::DeleteCurrent, 6, Right::Cgxie, {}},
        {Command::DeleteCurrent, 7, Right::PartsWriteAndDelete,
         QStringLiteral("您没有此权限或资料被锁定！该操作被取消。"), true},
        {Command::DeleteCurrent, 10, Right::Kxie, {}},
        {Command::DeleteCurrent, 11, Right::PartsWrite, {}},

        {Command::DeleteAll, 5, Right::ProductEditable, {}},
        {Command::DeleteAll, 6, Right::Cgxie, {}},
        // Deleting every part asks the parts delete right, as deleting one does.
        {Command::DeleteAll, 7, Right::PartsWriteAndDelete, {}},
        {Command::DeleteAll, 10, Right::Kxie, {}},
        {Command::DeleteAll, 11, Right::PartsWrite, {}},

        {Command::Preview, 5, Right::None, {}},
        {Command::Preview, 6, Right::None, {}},
        {Command::Preview, 7, Right::None, {}},
        {Command::Preview, 10, Right::None, {}},
        {Command::Preview, 11, Right::None, {}},
        {Command::Print, 5, Right::None, {}},
        {Command::Print, 6, Right::None, {}},
        {Command::Print, 7, Right::None, {}},
        {Command::Print, 10, Right::None, {}},
        {Command::Print, 11, Right::None, {}},

        {Command::Search, 5, Right::None, {}},
        {Command::Search, 6, Right::None, {}},
        {Command::Search, 7, Right::None, {}},
        {Command::Search, 10, Right::None, {}},
        {Command::Search, 11, Right::None, {}},
    };
    return rules;
}

const std::vector<CommandRouter::SubRoute>& CommandRouter::subRoutes() {
    const QString invalid = InvalidAreaText;
    const QString invalidBang = QStringLiteral("无效的区域！");
    static const std::vector<SubRoute> routes{
        {Command::New, 5, Any, Action::Routine, {}}, // bomxinjian
        {Command::New, 6, Any, Action::Routine, {}}, // gongyingsxianjian
        {Command::New, 7, Any, Action::Routine, {}}, // wuliaozhudangxinjian
        {Command::New, 10, 1, Action::Notice, invalid},
        {Command::New, 10, 2, Action::Notice, invalid},

        {Command::CopyAndNew, 5, 1, Action::Routine, {}}, // newBomName
        {Command::CopyAndNew, 5, 2, Action::Routine, {}},
        {Command::CopyAndNew, 5, 3, Action::Notice, QStringLiteral("工序不能复制。")},
        {Command::CopyAndNew, 5, 4, Action::Routine, {}},
        {Command::CopyAndNew, 6, 1, Action::Notice, QStringLiteral("不能新建，^_^")},
        {Command::CopyAndNew, 6, 2, Action::Routine, {}},
        {Command::CopyAndNew, 6, 3, Action::Notice, invalid},
        {Command::CopyAndNew, 7, 1, Action::Routine, {}},
        {Command::CopyAndNew, 7, 2, Action::Notice, invalid},
        {Command::CopyAndNew, 10, 1, Action::Notice, invalid},
        {Command::CopyAndNew, 10, 2, Action::Notice, invalid},
        {Command::CopyAndNew, 11, 2, Action::Notice, invalid},

        {Command::Save, 5, Any, Action::Routine, {}},                           // ShowProductCosts, bombaocun
        {Command::Save, 6, Any, Action::Routine, QStringLiteral("保存成功！")}, // gongyingsbaocun
        {Command::Save, 7, Any, Action::Routine, {}},                           // wuliaozhudangbaocun
        {Command::Save, 10, 1, Action::Notice, invalid},
        {Command::Save, 10, 2, Action::Routine, {}},                                   // quanxianbaocun
        {Command::Save, 10, 3, Action::Routine, QStringLiteral("综合信息保存成功。")}, // zhonghexinxibaocun

        {Command::DeleteCurrent, 5, 1, Action::Routine, {}},
        {Command::DeleteCurrent, 5, 2, Action::Routine, {}},
        {Command::DeleteCurrent, 5, 3, Action::Routine, {}},
        {Command::DeleteCurrent, 5, 4, Action::Routine, {}},
        {Command::DeleteCurrent, 6, 1, Action::Routine, {}}, // sanchuqianliao
        {Command::DeleteCurrent, 6, 2, Action::Notice, invalid},
        {Command::DeleteCurrent, 6, 3, Action::Routine, {}},
        {Command::DeleteCurrent, 7, 1, Action::Notice, invalid},
        {Command::DeleteCurrent, 7, 2, Action::Routine, {}},
        {Command::DeleteCurrent, 10, 1, Action::Notice, invalid},
        {Command::DeleteCurrent, 10, 2, Action::Notice, invalid},
        {Command::DeleteCurrent, 11, 1, Action::Notice, invalid},
        {Command::DeleteCurrent, 11, 2, Action::Routine, {}},

        {Command::DeleteAll, 5, 1, Action::Notice, invalidBang},
        {Command::DeleteAll, 5, 2, Action::Routine, {}},
        {Command::DeleteAll, 5, 3, Action::Routine, {}},
        // Deleting every product of the list deletes other users' products too: it asks zkan,
        // as deleting one of them does.
        {Command::DeleteAll, 5, 4, Action::Routine, {}, Right::ProductEditableAndZkan},
        {Command::DeleteAll, 6, 1, Action::Routine, {}},
        {Command::DeleteAll, 6, 2, Action::Notice, QStringLiteral("无效的区域")},
        {Command::DeleteAll, 6, 3, Action::Routine, {}},
        {Command::DeleteAll, 7, 1, Action::Notice, invalid},
        {Command::DeleteAll, 7, 2, Action::Routine, {}},
        {Command::DeleteAll, 10, 1, Action::Notice, invalid},
        {Command::DeleteAll, 10, 2, Action::Notice, invalid},
        {Command::DeleteAll, 11, 1, Action::Notice, invalid},
        {Command::DeleteAll, 11, 2, Action::Routine, {}},

        // Preview and print: the grid of the sub-area.
        {Command::Preview, 5, 2, Action::Routine, {}},
        {Command::Preview, 5, 3, Action::Routine, {}},
        {Command::Preview, 5, 4, Action::Routine, {}},
        {Command::Preview, 6, 3, Action::Routine, {}},
        {Command::Preview, 7, 2, Action::Routine, {}},
        {Command::Preview, 10, 2, Action::Notice, invalid},
        {Command::Preview, 11, 2, Action::Routine, {}},
        {Command::Print, 5, 2, Action::Routine, {}},
        {Command::Print, 5, 3, Action::Routine, {}},
        {Command::Print, 5, 4, Action::Routine, {}},
        {Command::Print, 6, 3, Action::Routine, {}},
        {Command::Print, 7, 2, Action::Routine, {}},
        {Command::Print, 10, 2, Action::Notice, invalid},
        {Command::Print, 11, 2, Action::Routine, {}},

        {Command::Search, 5, Any, Action::Routine, {}},
        {Command::Search, 6, Any, Action::Routine, {}},
        {Command::Search, 7, Any, Action::Routine, {}},
        {Command::Search, 10, Any, Action::Routine, {}},
        {Command::Search, 11, Any, Action::Routine, {}},
    };
    return routes;
}

CommandRouter::CommandRouter(std::function<UserRights()> rights, std::function<void(const QString&)> notice)
    : rights_(std::move(rights)), notice_(std::move(notice)) {}

qint64 CommandRouter::key(int workArea, int subArea, Command command) {
    return (qint64(workArea) << 32) | (qint64(subArea + 1) << 8) | qint64(command);
}

void CommandRouter::setRoutine(int workArea, int subArea, Command command, std::function<void()> routine) {
    if (!routine) {
        routines_.remove(key(workArea, subArea, command));
        return;
    }
    setCheckedRoutine(workArea, subArea, command, [routine = std::move(routine)] {
        routine();
        return true;
    });
}

void CommandRouter::setCheckedRoutine(int workArea, int subArea, Command command, CheckedRoutine routine) {
    if (routine)
        routines_.insert(key(workArea, subArea, command), std::move(routine));
    else
        routines_.remove(key(workArea, subArea, command));
}

void CommandRouter::setLockCheck(int workArea, std::function<bool()> locked) {
    locks_.insert(workArea, std::move(locked));
}

const CommandRouter::AreaRule* CommandRouter::areaRule(Command command, int workArea) {
    for (const AreaRule& rule : areaRules())
        if (rule.command == command && rule.workArea == workArea)
            return &rule;
    return nullptr;
}

const CommandRouter::SubRoute* CommandRouter::route(Command command, int workArea, int subArea) const {
    const SubRoute* anySubArea = nullptr;
    for (const SubRoute& candidate : subRoutes()) {
        if (candidate.command != command || candidate.workArea != workArea)
            continue;
        if (candidate.subArea == subArea)
            return &candidate;
        if (candidate.subArea == AnySubArea)
            anySubArea = &candidate;
    }
    return anySubArea;
}

CommandRouter::Outcome CommandRouter::run(Command command, int workArea, int subArea) {
    const AreaRule* rule = areaRule(command, workArea);
    if (!rule)
        return Outcome::Nothing;
    const UserRights rights = rights_ ? rights_() : UserRights{};
    const QString refusal = rule->refusal.isEmpty() ? NoRightText : rule->refusal;
    auto locked = locks_.constFind(workArea);
    if (!hasRight(rights, rule->right) ||
        (rule->checksLock && locked != locks_.constEnd() && *locked && (*locked)())) {
        notice_(refusal);
        return Outcome::NoRight;
    }
    const SubRoute* found = route(command, workArea, subArea);
    if (!found || found->action == Action::Nothing)
        return Outcome::Nothing;
    if (!hasRight(rights, found->extraRight)) {
        notice_(NoRightText);
        return Outcome::NoRight;
    }
    if (found->action == Action::Notice) {
        notice_(found->text);
        return Outcome::Notice;
    }
    auto routine = routines_.constFind(key(workArea, subArea, command));
    if (routine == routines_.constEnd())
        routine = routines_.constFind(key(workArea, AnySubArea, command));
    if (routine == routines_.constEnd()) {
        notice_(NotBuiltText);
        return Outcome::NotBuilt;
    }
    // The routine may register routines itself; run a copy.
    const CheckedRoutine run = *routine;
    if (!run())
        return Outcome::RoutineStopped;
    if (!found->text.isEmpty())
        notice_(found->text);
    return Outcome::RoutineDone;
}

QString productOwnershipRefusal(const QString& creator, const QString& loginName, bool zkan,
                                const QString& productCode, const QString& listCode,
                                const QString& listCreator, bool saving) {
    const QString owner = creator.trimmed();
    if (owner != loginName && !zkan)
        return saving ? QStringLiteral("您不能修改别人的产品资料，权限不够")
                      : QStringLiteral("您不能修改别人的产品资料，权限不够。");
    if (saving && productCode == listCode && owner != listCreator.trimmed())
        return QStringLiteral("您不能修改别人的产品资料。");
    return {};
}

} // namespace picture

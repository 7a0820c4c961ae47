/*
 * Decides what a generic command does in a given work area and sub-area, using two static tables.
 * An AreaRule for each command and work area gives the right it needs, its refusal text and
 * whether the area's lock check applies. A SubRoute for a sub-area, or one for AnySubArea as the
 * fallback, says whether to run a registered routine, show a notice or do nothing, and it may ask
 * for one extra right. Pages fill the routine and lock tables at run time, and run walks rule,
 * route and routine in that order, reporting through the notice callback and an Outcome.
 */
#include "picture/commands/CommandRouter.h"

#include "picture/core/PageTable.h"

namespace picture {

namespace {

using Action = CommandRouter::Action;
// -1 marks a table entry or registered routine that covers every sub-area without an entry of its
// own; key stores it as 0.
constexpr int Any = CommandRouter::AnySubArea;

// This refusal text is shared by the product Save and DeleteCurrent rules.
const QString ProductLockedText = QStringLiteral("您没有此权限或资料已锁定！该操作被取消。");

} // namespace

// Maps each Right to the UserRights flags it needs; a combined right asks for both flags.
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
    // Only reached by a value outside the listed enumerators, which is then refused.
    return false;
}

// A command and work area with no row here makes run return Nothing before the rights are read.
// The Parts Save and DeleteCurrent rows are the only ones with checksLock set.
const std::vector<CommandRouter::AreaRule>& CommandRouter::areaRules() {
    static const std::vector<AreaRule> rules{
        {Command::New, workarea::Products, Right::None, {}},
        {Command::New, workarea::Suppliers, Right::None, {}},
        {Command::New, workarea::Parts, Right::PartsWrite, {}},
        {Command::New, workarea::Settings, Right::Kxie, {}},
        {Command::New, workarea::Warehouse, Right::PartsWrite, {}},

        {Command::CopyAndNew, workarea::Products, Right::Bxie, {}},
        {Command::CopyAndNew, workarea::Suppliers, Right::Cgxie, {}},
        {Command::CopyAndNew, workarea::Parts, Right::PartsWrite, {}},
        {Command::CopyAndNew, workarea::Settings, Right::Kxie, {}},
        {Command::CopyAndNew, workarea::Warehouse, Right::PartsWrite, {}},

        {Command::Save, workarea::Products, Right::ProductEditable, ProductLockedText},
        {Command::Save, workarea::Suppliers, Right::Cgxie, {}},
        {Command::Save, workarea::Parts, Right::PartsWrite,
         QStringLiteral("您没有此权限或资料已经锁定！该操作被取消。"), true},
        {Command::Save, workarea::Settings, Right::Kxie, {}},

        {Command::DeleteCurrent, workarea::Products, Right::ProductEditable, ProductLockedText},
        {Command::DeleteCurrent, workarea::Suppliers, Right::Cgxie, {}},
        {Command::DeleteCurrent, workarea::Parts, Right::PartsWriteAndDelete,
         QStringLiteral("您没有此权限或资料被锁定！该操作被取消。"), true},
        {Command::DeleteCurrent, workarea::Settings, Right::Kxie, {}},
        {Command::DeleteCurrent, workarea::Warehouse, Right::PartsWrite, {}},

        {Command::DeleteAll, workarea::Products, Right::ProductEditable, {}},
        {Command::DeleteAll, workarea::Suppliers, Right::Cgxie, {}},
        // Deleting every part asks the parts delete right, as deleting one does.
        {Command::DeleteAll, workarea::Parts, Right::PartsWriteAndDelete, {}},
        {Command::DeleteAll, workarea::Settings, Right::Kxie, {}},
        {Command::DeleteAll, workarea::Warehouse, Right::PartsWrite, {}},

        {Command::Preview, workarea::Products, Right::None, {}},
        {Command::Preview, workarea::Suppliers, Right::None, {}},
        {Command::Preview, workarea::Parts, Right::None, {}},
        {Command::Preview, workarea::Settings, Right::None, {}},
        {Command::Preview, workarea::Warehouse, Right::None, {}},
        {Command::Print, workarea::Products, Right::None, {}},
        {Command::Print, workarea::Suppliers, Right::None, {}},
        {Command::Print, workarea::Parts, Right::None, {}},
        {Command::Print, workarea::Settings, Right::None, {}},
        {Command::Print, workarea::Warehouse, Right::None, {}},

        {Command::Search, workarea::Products, Right::None, {}},
        {Command::Search, workarea::Suppliers, Right::None, {}},
        {Command::Search, workarea::Parts, Right::None, {}},
        {Command::Search, workarea::Settings, Right::None, {}},
        {Command::Search, workarea::Warehouse, Right::None, {}},
    };
    return rules;
}

const std::vector<CommandRouter::SubRoute>& CommandRouter::subRoutes() {
    // These locals are copied into the table only when the static is built on the first call;
    // later calls build them again without changing the table.
    const QString invalid = InvalidAreaText;
    const QString invalidBang = QStringLiteral("无效的区域！");
    static const std::vector<SubRoute> routes{
        {Command::New, workarea::Products, Any, Action::Routine, {}},  // newProduct
        {Command::New, workarea::Suppliers, Any, Action::Routine, {}}, // newSupplier
        {Command::New, workarea::Parts, Any, Action::Routine, {}},     // clearPartFields
        {Command::New, workarea::Settings, 1, Action::Notice, invalid},
        {Command::New, workarea::Settings, 2, Action::Notice, invalid},

        {Command::CopyAndNew, workarea::Products, 1, Action::Routine, {}}, // newBomName
        {Command::CopyAndNew, workarea::Products, 2, Action::Routine, {}},
        {Command::CopyAndNew, workarea::Products, 3, Action::Notice, QStringLiteral("工序不能复制。")},
        {Command::CopyAndNew, workarea::Products, 4, Action::Routine, {}},
        {Command::CopyAndNew, workarea::Suppliers, 1, Action::Notice, QStringLiteral("不能新建，^_^")},
        {Command::CopyAndNew, workarea::Suppliers, 2, Action::Routine, {}},
        {Command::CopyAndNew, workarea::Suppliers, 3, Action::Notice, invalid},
        {Command::CopyAndNew, workarea::Parts, 1, Action::Routine, {}},
        {Command::CopyAndNew, workarea::Parts, 2, Action::Notice, invalid},
        {Command::CopyAndNew, workarea::Settings, 1, Action::Notice, invalid},
        {Command::CopyAndNew, workarea::Settings, 2, Action::Notice, invalid},
        {Command::CopyAndNew, workarea::Warehouse, 2, Action::Notice, invalid},

        {Command::Save, workarea::Products, Any, Action::Routine, {}}, // ShowProductCosts, saveProduct
        {Command::Save, workarea::Suppliers, Any, Action::Routine,
         QStringLiteral("保存成功！")},                             // saveSupplier
        {Command::Save, workarea::Parts, Any, Action::Routine, {}}, // savePart
        {Command::Save, workarea::Settings, 1, Action::Notice, invalid},
        {Command::Save, workarea::Settings, 2, Action::Routine, {}}, // quanxianbaocun
        {Command::Save, workarea::Settings, 3, Action::Routine,
         QStringLiteral("综合信息保存成功。")}, // saveCompanyInfo

        {Command::DeleteCurrent, workarea::Products, 1, Action::Routine, {}},
        {Command::DeleteCurrent, workarea::Products, 2, Action::Routine, {}},
        {Command::DeleteCurrent, workarea::Products, 3, Action::Routine, {}},
        {Command::DeleteCurrent, workarea::Products, 4, Action::Routine, {}},
        {Command::DeleteCurrent, workarea::Suppliers, 1, Action::Routine, {}}, // sanchuqianliao
        {Command::DeleteCurrent, workarea::Suppliers, 2, Action::Notice, invalid},
        {Command::DeleteCurrent, workarea::Suppliers, 3, Action::Routine, {}},
        {Command::DeleteCurrent, workarea::Parts, 1, Action::Notice, invalid},
        {Command::DeleteCurrent, workarea::Parts, 2, Action::Routine, {}},
        {Command::DeleteCurrent, workarea::Settings, 1, Action::Notice, invalid},
        {Command::DeleteCurrent, workarea::Settings, 2, Action::Notice, invalid},
        {Command::DeleteCurrent, workarea::Warehouse, 1, Action::Notice, invalid},
        {Command::DeleteCurrent, workarea::Warehouse, 2, Action::Routine, {}},

        {Command::DeleteAll, workarea::Products, 1, Action::Notice, invalidBang},
        {Command::DeleteAll, workarea::Products, 2, Action::Routine, {}},
        {Command::DeleteAll, workarea::Products, 3, Action::Routine, {}},
        // Deleting every product of the list deletes other users' products too: it asks zkan,
        // as deleting one of them does.
        {Command::DeleteAll, workarea::Products, 4, Action::Routine, {}, Right::ProductEditableAndZkan},
        {Command::DeleteAll, workarea::Suppliers, 1, Action::Routine, {}},
        {Command::DeleteAll, workarea::Suppliers, 2, Action::Notice, QStringLiteral("无效的区域")},
        {Command::DeleteAll, workarea::Suppliers, 3, Action::Routine, {}},
        {Command::DeleteAll, workarea::Parts, 1, Action::Notice, invalid},
        {Command::DeleteAll, workarea::Parts, 2, Action::Routine, {}},
        {Command::DeleteAll, workarea::Settings, 1, Action::Notice, invalid},
        {Command::DeleteAll, workarea::Settings, 2, Action::Notice, invalid},
        {Command::DeleteAll, workarea::Warehouse, 1, Action::Notice, invalid},
        {Command::DeleteAll, workarea::Warehouse, 2, Action::Routine, {}},

        // Preview and print: the grid of the sub-area.
        {Command::Preview, workarea::Products, 2, Action::Routine, {}},
        {Command::Preview, workarea::Products, 3, Action::Routine, {}},
        {Command::Preview, workarea::Products, 4, Action::Routine, {}},
        {Command::Preview, workarea::Suppliers, 3, Action::Routine, {}},
        {Command::Preview, workarea::Parts, 2, Action::Routine, {}},
        {Command::Preview, workarea::Settings, 2, Action::Notice, invalid},
        {Command::Preview, workarea::Warehouse, 2, Action::Routine, {}},
        {Command::Print, workarea::Products, 2, Action::Routine, {}},
        {Command::Print, workarea::Products, 3, Action::Routine, {}},
        {Command::Print, workarea::Products, 4, Action::Routine, {}},
        {Command::Print, workarea::Suppliers, 3, Action::Routine, {}},
        {Command::Print, workarea::Parts, 2, Action::Routine, {}},
        {Command::Print, workarea::Settings, 2, Action::Notice, invalid},
        {Command::Print, workarea::Warehouse, 2, Action::Routine, {}},

        {Command::Search, workarea::Products, Any, Action::Routine, {}},
        {Command::Search, workarea::Suppliers, Any, Action::Routine, {}},
        {Command::Search, workarea::Parts, Any, Action::Routine, {}},
        {Command::Search, workarea::Settings, Any, Action::Routine, {}},
        {Command::Search, workarea::Warehouse, Any, Action::Routine, {}},
    };
    return routes;
}

// rights may be empty, in which case run checks against default UserRights; notice shows every
// refusal, notice and closing text.
CommandRouter::CommandRouter(std::function<UserRights()> rights, std::function<void(const QString&)> notice)
    : rights_(std::move(rights)), notice_(std::move(notice)) {}

// Packs the three values into one hash key: the work area in the high 32 bits, the sub-area plus
// one from bit 8, and the command in the low 8 bits. For example, work area 1, sub-area 2 and
// Command::Save (2) give 4294967296 + 768 + 2 = 4294968066; AnySubArea packs as 0.
qint64 CommandRouter::key(int workArea, int subArea, Command command) {
    return (qint64(workArea) << 32) | (qint64(subArea + 1) << 8) | qint64(command);
}

// An empty routine unregisters the route's routine, so run falls back to the AnySubArea routine or
// reports NotBuilt.
void CommandRouter::setRoutine(int workArea, int subArea, Command command, std::function<void()> routine) {
    if (!routine) {
        routines_.remove(key(workArea, subArea, command));
        return;
    }
    // A plain routine always counts as finished, so the route's closing notice always follows it.
    setCheckedRoutine(workArea, subArea, command, [routine = std::move(routine)] {
        routine();
        return true;
    });
}

// QHash::insert replaces a routine already registered under the same key.
void CommandRouter::setCheckedRoutine(int workArea, int subArea, Command command, CheckedRoutine routine) {
    if (routine)
        routines_.insert(key(workArea, subArea, command), std::move(routine));
    else
        routines_.remove(key(workArea, subArea, command));
}

// The check is consulted only for rules with checksLock; an empty function counts as not locked.
void CommandRouter::setLockCheck(int workArea, std::function<bool()> locked) {
    locks_.insert(workArea, std::move(locked));
}

// A linear search of the table; the first matching row wins.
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
        // An exact sub-area match wins at once, even when an AnySubArea row for the same command
        // and area comes earlier.
        if (candidate.subArea == subArea)
            return &candidate;
        // The AnySubArea row is kept and returned only if the loop finds no exact row.
        if (candidate.subArea == AnySubArea)
            anySubArea = &candidate;
    }
    return anySubArea;
}

// The order of the checks matters: a missing right or a locked record is refused before the
// sub-area is looked at, so even a sub-area whose route is a notice shows the refusal instead.
CommandRouter::Outcome CommandRouter::run(Command command, int workArea, int subArea) {
    const AreaRule* rule = areaRule(command, workArea);
    if (!rule)
        return Outcome::Nothing;
    const UserRights rights = rights_ ? rights_() : UserRights{};
    // A rule without its own text refuses with NoRightText.
    const QString refusal = rule->refusal.isEmpty() ? NoRightText : rule->refusal;
    auto locked = locks_.constFind(workArea);
    // The lock is asked only after the right is granted, and only for rules with checksLock and a
    // non-empty check registered for the area.
    if (!hasRight(rights, rule->right) ||
        (rule->checksLock && locked != locks_.constEnd() && *locked && (*locked)())) {
        notice_(refusal);
        return Outcome::NoRight;
    }
    const SubRoute* found = route(command, workArea, subArea);
    if (!found || found->action == Action::Nothing)
        return Outcome::Nothing;
    // This right comes on top of the area's right; for example, DeleteAll in Products sub-area 4
    // needs ProductEditable from the rule and zkan from the route.
    if (!hasRight(rights, found->extraRight)) {
        notice_(NoRightText);
        return Outcome::NoRight;
    }
    if (found->action == Action::Notice) {
        notice_(found->text);
        return Outcome::Notice;
    }
    // The routine is looked up separately from the route: an exact route may use a routine
    // registered for AnySubArea, and an AnySubArea route may use one registered for this exact
    // sub-area.
    auto routine = routines_.constFind(key(workArea, subArea, command));
    if (routine == routines_.constEnd())
        routine = routines_.constFind(key(workArea, AnySubArea, command));
    if (routine == routines_.constEnd()) {
        notice_(NotBuiltText);
        return Outcome::NotBuilt;
    }
    // The routine may register routines itself; run a copy.
    const CheckedRoutine run = *routine;
    // A checked routine returning false ends the command without the closing notice, for example
    // Save in Suppliers when the routine refuses, so "保存成功！" is not shown.
    if (!run())
        return Outcome::RoutineStopped;
    // For example, Save in Settings sub-area 3 shows "综合信息保存成功。" only after its routine returns
    // true.
    if (!found->text.isEmpty())
        notice_(found->text);
    return Outcome::RoutineDone;
}

// Returns a refusal text, or an empty string when the save or delete may go on.
QString productOwnershipRefusal(const QString& creator, const QString& loginName, bool zkan,
                                const QString& productCode, const QString& listCode,
                                const QString& listCreator, bool saving) {
    // Only the creator field is trimmed; loginName is compared as it is given, so a creator of "li
    // " matches a login of "li".
    const QString owner = creator.trimmed();
    // Another user's product is refused unless zkan is set; the save and delete texts differ only
    // in the closing full stop.
    if (owner != loginName && !zkan)
        return saving ? QStringLiteral("您不能修改别人的产品资料，权限不够")
                      : QStringLiteral("您不能修改别人的产品资料，权限不够。");
    // On a save, when the product is also the list's current row, the row's creator must match
    // too, even with zkan set.
    if (saving && productCode == listCode && owner != listCreator.trimmed())
        return QStringLiteral("您不能修改别人的产品资料。");
    return {};
}

} // namespace picture

#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

#include "NotBuilt.h"
#include "picture/core/UserRights.h"

namespace picture {

// The generic commands of the main window's toolbar, context menu and keys.
enum class Command { New, CopyAndNew, Save, DeleteCurrent, DeleteAll, Preview, Print, Search };

// What a route asks of the user's rights before it runs.
enum class Right {
    None,
    Bxie,            // "产品信息写"
    ProductEditable, // product write and the shown product not locked
    ProductEditableAndZkan,
    PartsWrite,
    PartsWriteAndDelete,
    Cgxie,
    Kxie,
};

bool hasRight(const UserRights& rights, Right right);

// Routes a generic command by work area and sub-area: the rights of the area, the lock of the
// shown record, then per sub-area a routine of the page, a notice ("无效区域。" and the like), or
// nothing. The pages register their routines; a route whose routine is not registered shows
// NotBuiltText. Work areas without routes (2, 3, 4, 8, 9 and the login page) do nothing.
class CommandRouter {
public:
    static constexpr int AnySubArea = -1;

    // A routine that tells whether it ran to its end (the route's closing notice follows only then).
    using CheckedRoutine = std::function<bool()>;

    enum class Outcome {
        RoutineDone,    // the routine ran to its end
        RoutineStopped, // the routine stopped early (refused, cancelled)
        NoRight,        // a right is missing or the record is locked: refusal notice shown
        Notice,         // the route is a notice ("无效区域。", "工序不能复制。" ...)
        Nothing,        // the route does nothing here
        NotBuilt,       // no routine registered for the route
    };

    enum class Action { Routine, Notice, Nothing };

    // The rights and the lock of a command in a work area.
    struct AreaRule {
        Command command;
        int workArea;
        Right right;
        QString refusal;         // empty: NoRightText
        bool checksLock = false; // refused with the same text while the area's record is locked
    };
    // What a command does in one sub-area (AnySubArea: every sub-area without its own route).
    struct SubRoute {
        Command command;
        int workArea;
        int subArea;
        Action action;
        QString text; // the notice; for a routine the notice after it ran to its end
        Right extraRight = Right::None;
    };

    CommandRouter(std::function<UserRights()> rights, std::function<void(const QString&)> notice);

    // The page's routine for the route (subArea may be AnySubArea); replaces an earlier one.
    void setRoutine(int workArea, int subArea, Command command, std::function<void()> routine);
    void setCheckedRoutine(int workArea, int subArea, Command command, CheckedRoutine routine);
    // Whether the shown record of the work area is locked (the lock field "锁定").
    void setLockCheck(int workArea, std::function<bool()> locked);

    Outcome run(Command command, int workArea, int subArea);
    // The route's action without running anything (for menus that enable by it).
    const SubRoute* route(Command command, int workArea, int subArea) const;

    static const std::vector<AreaRule>& areaRules();
    static const std::vector<SubRoute>& subRoutes();

    static inline const QString NoRightText = QStringLiteral("您没有此权限！该操作被取消。");
    static inline const QString InvalidAreaText = QStringLiteral("无效区域。");
    static inline const QString NotBuiltText = ui::NotBuiltText;

private:
    static const AreaRule* areaRule(Command command, int workArea);
    static qint64 key(int workArea, int subArea, Command command);

    std::function<UserRights()> rights_;
    std::function<void(const QString&)> notice_;
    QHash<qint64, CheckedRoutine> routines_;
    QHash<int, std::function<bool()>> locks_;
};

// The ownership rule of the product commands: the notice that refuses a save or delete of a
// product made by another user, empty when it may go on. creator is the product's creator field,
// listCode/listCreator the code and creator (jlz) of the product list's current row.
QString productOwnershipRefusal(const QString& creator, const QString& loginName, bool zkan,
                                const QString& productCode, const QString& listCode,
                                const QString& listCreator, bool saving);

} // namespace picture

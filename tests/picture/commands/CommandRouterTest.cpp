/*
 * Tests the command router against a table of routes, each pairing a command, work area and
 * sub-area with the rights it asks and the routine or notice it reaches. The fixture registers a
 * recording routine for every command, every area from 1 to 11 and every sub-area from 0 to 4. It
 * hands the router one lambda reading the fixture's rights and one collecting notices, so each
 * test changes rights between runs and reads back which routine ran and what was shown. Further
 * tests cover lock checks, whole-area routines, routines that stop, the work area's sub-area per
 * page, and the refusal for editing another user's product.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "picture/app/WorkArea.h"
#include "picture/commands/CommandRouter.h"

using namespace picture;

namespace {

using picture::Command;
using picture::CommandRouter;
using picture::UserRights;
using Flag = bool UserRights::*;

// A marker compared against Route::reached to choose the routine branch; it is never expected as
// notice text.
const QString Routine = QStringLiteral("routine");
const QString NoRight = QStringLiteral("您没有此权限！该操作被取消。");
const QString Invalid = QStringLiteral("无效区域。");
const QString ProductLocked = QStringLiteral("您没有此权限或资料已锁定！该操作被取消。");

// One expected routing: reached holding Routine means the registered routine for exactly this
// command, area and sub-area runs; any other text is the single notice shown instead, and empty
// means neither.
struct Route {
    Command command;
    int workArea;
    int subArea;
    std::vector<Flag> needs; // every right the route asks
    QString reached;         // Routine, or the notice shown
    // Routes that also depend on a lock override this with their own refusal text.
    QString refusal = NoRight;
};

// Pointers to members let the tests set or clear any right generically through rights.*flag.
const Flag Bxie = &UserRights::bxie;
const Flag Editable = &UserRights::ProductEditable;
const Flag Zkan = &UserRights::zkan;
const Flag PartsWrite = &UserRights::partsWrite;
const Flag PartsDelete = &UserRights::partsDelete;
const Flag Cgxie = &UserRights::cgxie;
const Flag Kxie = &UserRights::kxie;

// Every route of the generic commands, written from the rules the users were given.
const std::vector<Route>& routes() {
    // Built once on first call. The table puts rights before the area's own answer: New in 10/1
    // with Kxie missing gives NoRight and the refusal, while with Kxie it gives the invalid-area
    // notice. New in 10/3 with Kxie reaches neither a routine nor a notice.
    static const std::vector<Route> all{
        {Command::New, 5, 1, {}, Routine},
        {Command::New, 5, 4, {}, Routine},
        {Command::New, 6, 3, {}, Routine},
        {Command::New, 7, 1, {PartsWrite}, Routine},
        {Command::New, 7, 2, {PartsWrite}, Routine},
        {Command::New, 10, 1, {Kxie}, Invalid},
        {Command::New, 10, 2, {Kxie}, Invalid},
        {Command::New, 10, 3, {Kxie}, {}},
        {Command::New, 11, 2, {PartsWrite}, {}},

        {Command::CopyAndNew, 5, 1, {Bxie}, Routine},
        {Command::CopyAndNew, 5, 2, {Bxie}, Routine},
        {Command::CopyAndNew, 5, 3, {Bxie}, "工序不能复制。"},
        {Command::CopyAndNew, 5, 4, {Bxie}, Routine},
        {Command::CopyAndNew, 6, 1, {Cgxie}, "不能新建，^_^"},
        {Command::CopyAndNew, 6, 2, {Cgxie}, Routine},
        {Command::CopyAndNew, 6, 3, {Cgxie}, Invalid},
        {Command::CopyAndNew, 7, 1, {PartsWrite}, Routine},
        {Command::CopyAndNew, 7, 2, {PartsWrite}, Invalid},
        {Command::CopyAndNew, 10, 1, {Kxie}, Invalid},
        {Command::CopyAndNew, 10, 2, {Kxie}, Invalid},
        {Command::CopyAndNew, 11, 2, {PartsWrite}, Invalid},
        {Command::CopyAndNew, 11, 1, {PartsWrite}, {}},

        {Command::Save, 5, 1, {Editable}, Routine, ProductLocked},
        {Command::Save, 5, 3, {Editable}, Routine, ProductLocked},
        {Command::Save, 6, 2, {Cgxie}, Routine},
        {Command::Save, 7, 1, {PartsWrite}, Routine, "您没有此权限或资料已经锁定！该操作被取消。"},
        {Command::Save, 10, 1, {Kxie}, Invalid},
        {Command::Save, 10, 2, {Kxie}, Routine},
        {Command::Save, 10, 3, {Kxie}, Routine},
        {Command::Save, 11, 2, {}, {}},

        {Command::DeleteCurrent, 5, 1, {Editable}, Routine, ProductLocked},
        {Command::DeleteCurrent, 5, 2, {Editable}, Routine, ProductLocked},
        {Command::DeleteCurrent, 5, 3, {Editable}, Routine, ProductLocked},
        {Command::DeleteCurrent, 5, 4, {Editable}, Routine, ProductLocked},
        {Command::DeleteCurrent, 6, 1, {Cgxie}, Routine},
        {Command::DeleteCurrent, 6, 2, {Cgxie}, Invalid},
        {Command::DeleteCurrent, 6, 3, {Cgxie}, Routine},
        {Command::DeleteCurrent,
         7,
         1,
         {PartsWrite, PartsDelete},
         Invalid,
         "您没有此权限或资料被锁定！该操作被取消。"},
        {Command::DeleteCurrent,
         7,
         2,
         {PartsWrite, PartsDelete},
         Routine,
         "您没有此权限或资料被锁定！该操作被取消。"},
        {Command::DeleteCurrent, 10, 1, {Kxie}, Invalid},
        {Command::DeleteCurrent, 10, 2, {Kxie}, Invalid},
        {Command::DeleteCurrent, 11, 1, {PartsWrite}, Invalid},
        {Command::DeleteCurrent, 11, 2, {PartsWrite}, Routine},

        {Command::DeleteAll, 5, 1, {Editable}, "无效的区域！"},
        {Command::DeleteAll, 5, 2, {Editable}, Routine},
        {Command::DeleteAll, 5, 3, {Editable}, Routine},
        {Command::DeleteAll, 5, 4, {Editable, Zkan}, Routine},
        {Command::DeleteAll, 6, 1, {Cgxie}, Routine},
        {Command::DeleteAll, 6, 2, {Cgxie}, "无效的区域"},
        {Command::DeleteAll, 6, 3, {Cgxie}, Routine},
        {Command::DeleteAll, 7, 1, {PartsWrite, PartsDelete}, Invalid},
        {Command::DeleteAll, 7, 2, {PartsWrite, PartsDelete}, Routine},
        {Command::DeleteAll, 10, 1, {Kxie}, Invalid},
        {Command::DeleteAll, 10, 2, {Kxie}, Invalid},
        {Command::DeleteAll, 11, 1, {PartsWrite}, Invalid},
        {Command::DeleteAll, 11, 2, {PartsWrite}, Routine},

        {Command::Preview, 5, 2, {}, Routine},
        {Command::Preview, 5, 3, {}, Routine},
        {Command::Preview, 5, 4, {}, Routine},
        {Command::Preview, 5, 1, {}, {}},
        {Command::Preview, 6, 3, {}, Routine},
        {Command::Preview, 6, 2, {}, {}},
        {Command::Preview, 7, 2, {}, Routine},
        {Command::Preview, 10, 2, {}, Invalid},
        {Command::Preview, 11, 2, {}, Routine},
        {Command::Print, 5, 2, {}, Routine},
        {Command::Print, 5, 3, {}, Routine},
        {Command::Print, 5, 4, {}, Routine},
        {Command::Print, 6, 3, {}, Routine},
        {Command::Print, 7, 2, {}, Routine},
        {Command::Print, 7, 1, {}, {}},
        {Command::Print, 10, 2, {}, Invalid},
        {Command::Print, 11, 2, {}, Routine},

        {Command::Search, 5, 2, {}, Routine},
        {Command::Search, 6, 0, {}, Routine},
        {Command::Search, 7, 1, {}, Routine},
        {Command::Search, 10, 3, {}, Routine},
        {Command::Search, 11, 2, {}, Routine},
    };
    return all;
}

// Used as the failure message, so a broken expectation names its route.
QString describe(const Route& route) {
    return QStringLiteral("command %1 area %2 sub-area %3")
        .arg(int(route.command))
        .arg(route.workArea)
        .arg(route.subArea);
}

class CommandRouterTest : public ::testing::Test {
protected:
    // The loops make 8 commands × 11 areas × 5 sub-areas = 440 registrations. Each appends its own
    // "command/area/sub" key, so a run that reaches the wrong registration shows up as a different
    // key in ran. Because every sub-area has one, a whole-area routine stays hidden until a test
    // removes them.
    CommandRouterTest() {
        // A recording routine on every route, registered by sub-area and for a whole area.
        for (Command command : {Command::New, Command::CopyAndNew, Command::Save, Command::DeleteCurrent,
                                Command::DeleteAll, Command::Preview, Command::Print, Command::Search})
            for (int area : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
                for (int sub = 0; sub <= 4; ++sub)
                    router.setRoutine(area, sub, command, [this, command, area, sub] {
                        ran << QStringLiteral("%1/%2/%3").arg(int(command)).arg(area).arg(sub);
                    });
    }

    UserRights rights;
    QStringList notices;
    QStringList ran;
    // The router calls back into the fixture at each run, so an assignment to rights just before
    // run takes effect.
    CommandRouter router{[this] { return rights; }, [this](const QString& text) { notices << text; }};
};

TEST_F(CommandRouterTest, EveryRouteChecksItsRightsAndReachesItsRoutineOrNotice) {
    for (const Route& route : routes()) {
        const QString what = describe(route);
        const QString key =
            QStringLiteral("%1/%2/%3").arg(int(route.command)).arg(route.workArea).arg(route.subArea);

        // Each right the route asks, missing alone: the refusal and nothing run.
        for (Flag missing : route.needs) {
            // Starting from default rights, every needed flag is set except the one missing.
            // DeleteCurrent in 7/1 asks PartsWrite and PartsDelete, so it gets two runs, one with
            // only PartsDelete and one with only PartsWrite. Each run expects NoRight, the route's
            // refusal and no routine. Routes asking nothing skip this loop.
            rights = UserRights{};
            for (Flag flag : route.needs)
                rights.*flag = flag != missing;
            notices.clear();
            ran.clear();
            EXPECT_EQ(router.run(route.command, route.workArea, route.subArea),
                      CommandRouter::Outcome::NoRight)
                << what.toStdString();
            EXPECT_EQ(notices, QStringList{route.refusal}) << what.toStdString();
            EXPECT_TRUE(ran.isEmpty()) << what.toStdString();
        }

        // With the rights it asks and no other: the routine, the notice, or nothing.
        rights = UserRights{};
        // Only the asked flags are set, so a route passing here does not rely on a right it does
        // not list.
        for (Flag flag : route.needs)
            rights.*flag = true;
        notices.clear();
        ran.clear();
        const CommandRouter::Outcome outcome = router.run(route.command, route.workArea, route.subArea);
        // The routine branch expects exactly one key, this route's own. Otherwise an empty reached
        // means Outcome::Nothing with no notice, and any other text means Outcome::Notice with
        // that text alone.
        if (route.reached == Routine) {
            EXPECT_EQ(outcome, CommandRouter::Outcome::RoutineDone) << what.toStdString();
            EXPECT_EQ(ran, QStringList{key}) << what.toStdString();
        } else {
            EXPECT_TRUE(ran.isEmpty()) << what.toStdString();
            EXPECT_EQ(notices, route.reached.isEmpty() ? QStringList{} : QStringList{route.reached})
                << what.toStdString();
            EXPECT_EQ(outcome, route.reached.isEmpty() ? CommandRouter::Outcome::Nothing
                                                       : CommandRouter::Outcome::Notice)
                << what.toStdString();
        }
    }
}

TEST_F(CommandRouterTest, AreasWithoutRoutesDoNothing) {
    // All seven rights are given, so no refusal can stand in for the Nothing these areas must
    // return.
    rights.bxie = rights.ProductEditable = rights.zkan = rights.partsWrite = rights.partsDelete = true;
    rights.cgxie = rights.kxie = true;
    for (Command command : {Command::New, Command::CopyAndNew, Command::Save, Command::DeleteCurrent,
                            Command::DeleteAll, Command::Preview, Command::Print, Command::Search})
        for (int area : {1, 2, 3, 4, 8, 9})
            for (int sub = 0; sub <= 4; ++sub)
                EXPECT_EQ(router.run(command, area, sub), CommandRouter::Outcome::Nothing) << area;
    // The fixture registered routines in these areas, yet none runs: the route table, not
    // registration, decides what is reached.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(CommandRouterTest, LocksRoutinesForWholeAreasAndRoutinesThatStop) {
    rights.partsWrite = rights.partsDelete = rights.cgxie = true;
    bool locked = true;
    // The lambda reads locked by reference at each run, so setting it false below changes the next
    // Save's outcome.
    router.setLockCheck(7, [&] { return locked; });
    // With the lock held, Save and DeleteCurrent in 7/2 refuse with their own two texts even
    // though the rights are present, while New still reaches its routine.
    EXPECT_EQ(router.run(Command::Save, 7, 2), CommandRouter::Outcome::NoRight);
    EXPECT_EQ(router.run(Command::DeleteCurrent, 7, 2), CommandRouter::Outcome::NoRight);
    EXPECT_EQ(router.run(Command::New, 7, 2), CommandRouter::Outcome::RoutineDone) << "new asks no lock";
    EXPECT_EQ(notices, (QStringList{"您没有此权限或资料已经锁定！该操作被取消。",
                                    "您没有此权限或资料被锁定！该操作被取消。"}));
    locked = false;
    EXPECT_EQ(router.run(Command::Save, 7, 2), CommandRouter::Outcome::RoutineDone);

    // A routine for the whole area serves every sub-area without one of its own.
    for (int sub = 0; sub <= 4; ++sub)
        router.setRoutine(6, sub, Command::Save, nullptr);
    int whole = 0;
    router.setRoutine(6, CommandRouter::AnySubArea, Command::Save, [&] { ++whole; });
    notices.clear();
    EXPECT_EQ(router.run(Command::Save, 6, 2), CommandRouter::Outcome::RoutineDone);
    EXPECT_EQ(whole, 1);
    // A finished Save adds the success notice after its routine.
    EXPECT_EQ(notices, QStringList{"保存成功！"});

    // A save that stops early shows no success.
    router.setCheckedRoutine(6, CommandRouter::AnySubArea, Command::Save, [] { return false; });
    notices.clear();
    EXPECT_EQ(router.run(Command::Save, 6, 2), CommandRouter::Outcome::RoutineStopped);
    EXPECT_TRUE(notices.isEmpty());

    // A route whose routine nobody registered says so.
    router.setRoutine(6, CommandRouter::AnySubArea, Command::Save, nullptr);
    EXPECT_EQ(router.run(Command::Save, 6, 2), CommandRouter::Outcome::NotBuilt);
    EXPECT_EQ(notices, QStringList{CommandRouter::NotBuiltText});
}

TEST(WorkAreaTest, SubAreaBelongsToThePageThatSetIt) {
    // Traced: after enter(5, 5, 4), page 5 reads 4 and page 6 reads 0. enter(6, 5, 1), whose first
    // two numbers differ, changes neither reading. enter(6, 6, 3) makes page 6 read 3 and page 5
    // read 0, and the status shows the latest entry.
    picture::WorkArea area;
    QStringList status;
    QObject::connect(&area, &picture::WorkArea::statusTextChanged,
                     [&](const QString& text) { status << text; });
    area.enter(5, 5, 4); // the product list
    EXPECT_EQ(area.WorkSubArea(5), 4);
    EXPECT_EQ(status, QStringList{"工作区：5－4"});
    // On the suppliers page, before any supplier group is entered, the product list's
    // sub-area reaches nothing: copy-and-new there does nothing.
    EXPECT_EQ(area.WorkSubArea(6), 0);
    area.enter(6, 5, 1); // a product group that kept the focus: not the page in view
    EXPECT_EQ(area.WorkSubArea(6), 0);
    EXPECT_EQ(area.WorkSubArea(5), 4);
    area.enter(6, 6, 3);
    EXPECT_EQ(area.WorkSubArea(6), 3);
    EXPECT_EQ(area.WorkSubArea(5), 0);
    EXPECT_EQ(status.last(), "工作区：6－3");
}

// The user and the current product code P1 are fixed. A creator equal to the user once trimmed is
// never refused. Without zkan, another user's product is refused, with a different text for saving
// and not saving. With zkan, a refusal comes only when saving and the listed row with code P1
// names a different creator.
TEST(ProductOwnershipTest, OtherUsersProductsNeedZkan) {
    struct Case {
        const char* creator;
        bool zkan;
        const char* listCode;
        const char* listCreator;
        bool saving;
        QString refusal;
    };
    const std::vector<Case> cases{
        {" 张三 ", false, "P1", "张三", true, ""},
        {"李四", false, "P1", "李四", true, "您不能修改别人的产品资料，权限不够"},
        {"李四", false, "P1", "李四", false, "您不能修改别人的产品资料，权限不够。"},
        {"李四", true, "P1", "李四", true, ""},
        {"李四", true, "P1", "王五", true, "您不能修改别人的产品资料。"},
        {"李四", true, "P2", "王五", true, ""},
        {"李四", true, "P1", "王五", false, ""},
    };
    // Arguments in order: the case's creator, the fixed user, the zkan flag, the current code, the
    // listed code and creator, and whether it is a save.
    for (const Case& c : cases)
        EXPECT_EQ(picture::productOwnershipRefusal(QString::fromUtf8(c.creator), "张三", c.zkan, "P1",
                                                   c.listCode, QString::fromUtf8(c.listCreator), c.saving),
                  c.refusal)
            << c.creator << c.listCode << c.listCreator;
}

} // namespace

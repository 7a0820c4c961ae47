/*
 * Checks RecentUsers: afterLogin brings the logged-in name to the front by swapping it with the
 * first entry, comparing without case, and load and save keep the list in a GBK file with CRLF
 * line ends. TestOffice provides a User.txt that starts out holding rir.
 */
#include <gtest/gtest.h>

#include "Gbk.h"
#include "TestOffice.h"
#include "ordermgr/login/RecentUsers.h"

#include <QFile>

using namespace ordermgr;

TEST(RecentUsers, ALoginPutsItsNameFirstBySwappingWithTheOldFirst) {
    const struct {
        QStringList before;
        QString name;
        QStringList after;
        bool changed;
    } cases[] = {
        {{"a", "b", "c"}, "c", {"c", "b", "a"}, true}, // a swap, not a move
        {{"a", "b", "c"}, "b", {"b", "a", "c"}, true}, {{"a", "b", "c"}, "a", {"a", "b", "c"}, false},
        {{"a", "b", "c"}, "C", {"c", "b", "a"}, true}, // the list compares without case
        {{"rir"}, "张三", {"张三", "rir"}, true},      {{}, "boss", {"boss"}, true},
    };
    // Example: {a,b,c} with c swaps positions 0 and 2 to give {c,b,a}, where a move would give
    // {c,a,b}; a name not yet listed, such as 张三, goes in front.
    for (const auto& c : cases) {
        const RecentUsers::Update update = RecentUsers::afterLogin(c.before, c.name);
        EXPECT_EQ(update.names, c.after) << c.before.join(',').toStdString() << " + " << c.name.toStdString();
        EXPECT_EQ(update.changed, c.changed) << c.name.toStdString();
    }
}

TEST(RecentUsers, FileInGbkWithWindowsLineEnds) {
    TestOffice office;
    const QString path = office.path("User.txt");
    EXPECT_EQ(RecentUsers::load(path), QStringList({"rir"}));

    ASSERT_TRUE(RecentUsers::save(path, {"张三", "rir"}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), gbk::encode("张三\r\nrir\r\n"));
    EXPECT_EQ(RecentUsers::load(path), QStringList({"张三", "rir"}));

    // An existing file without names gives an empty list, not "rir".
    ASSERT_TRUE(RecentUsers::save(path, {}));
    EXPECT_EQ(RecentUsers::load(path), QStringList());
}

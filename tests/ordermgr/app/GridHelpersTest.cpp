#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Responder.h"
#include "StringGrid.h"
#include "ordermgr/app/ClearFolder.h"
#include "ordermgr/common/GridSort.h"

using namespace ordermgr;

namespace {

// A grid with a title row and a serial-number column: column 1 the text, column 2 the amount.
struct Grid {
    grid::StringGrid grid;

    explicit Grid(const QList<QStringList>& rows) {
        grid.setColumnCount(3);
        grid.setRowCount(int(rows.size()) + 1);
        grid.setFixedRows(1);
        grid.setFixedColumns(1);
        grid.setCell(1, 0, "名称");
        grid.setCell(2, 0, "金额");
        for (int r = 0; r < rows.size(); ++r) {
            grid.setCell(0, r + 1, QString::number(r + 1));
            grid.setCell(1, r + 1, rows[r][0]);
            grid.setCell(2, r + 1, rows[r][1]);
        }
    }
    QStringList column(int c) const {
        QStringList cells;
        for (int r = 0; r < grid.rowCount(); ++r)
            cells << grid.cell(c, r);
        return cells;
    }
};

// Text mode follows the GBK byte order (啊 B0A1 before 吧 B0C9, the reverse of their code
// points); rows move whole, the serial numbers and the title stay.
TEST(GridSortTest, TextModeInCodePageOrder) {
    Grid g({{"吧", "2"}, {"b", "3"}, {"啊", "1"}, {"A", "4"}});
    ASSERT_TRUE(SortGridByColumn(g.grid, 1, true, false));
    EXPECT_EQ(g.column(1), QStringList({"名称", "A", "b", "啊", "吧"}));
    EXPECT_EQ(g.column(2), QStringList({"金额", "4", "3", "1", "2"}));
    EXPECT_EQ(g.column(0), QStringList({"", "1", "2", "3", "4"}));
    ASSERT_TRUE(SortGridByColumn(g.grid, 1, false, false));
    EXPECT_EQ(g.column(1), QStringList({"名称", "吧", "啊", "b", "A"}));
}

// Numeric mode reads an empty cell as 0 and leaves it empty; a cell that is no number stops the
// sort with the error box and the grid as it was.
TEST(GridSortTest, NumericModeAndErrors) {
    Grid g({{"a", "10"}, {"b", ""}, {"c", "-2.5"}, {"d", "9"}});
    ASSERT_TRUE(SortGridByColumn(g.grid, 2, true, true));
    EXPECT_EQ(g.column(2), QStringList({"金额", "-2.5", "", "9", "10"}));
    EXPECT_EQ(g.column(1), QStringList({"名称", "c", "b", "d", "a"}));

    Grid bad({{"a", "10"}, {"b", ""}, {"c", "十"}, {"d", "9"}});
    ui::Responder responder;
    responder.onMessage("系统在排序数据的时候遇到异常:\r", ui::Button::Ok);
    EXPECT_FALSE(SortGridByColumn(bad.grid, 2, false, true));
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown().first().request.caption, "系统错误");
    EXPECT_TRUE(responder.shown().first().request.text.contains("十"));
    EXPECT_TRUE(
        responder.shown().first().request.text.endsWith("\r请重试，如果该问题依然存在请与程序供应商联系！"));
    EXPECT_EQ(bad.column(2), QStringList({"金额", "10", "", "十", "9"}));
}

// Clicking a title twice reverses the order.
TEST(GridSortTest, HeaderClicksAlternate) {
    Grid g({{"b", "1"}, {"c", "2"}, {"a", "3"}});
    SortGridOnHeaderClick(g.grid, 1);
    EXPECT_EQ(g.column(1), QStringList({"名称", "a", "b", "c"}));
    SortGridOnHeaderClick(g.grid, 1);
    EXPECT_EQ(g.column(1), QStringList({"名称", "c", "b", "a"}));
    SortGridOnHeaderClick(g.grid, 2);
    EXPECT_EQ(g.column(2), QStringList({"金额", "1", "2", "3"}));
}

// Files go at every depth, hidden and read-only ones too; folders stay; a link is removed as a
// link and what it points to stays.
TEST(ClearFolderTest, FilesGoFoldersAndLinkTargetsStay) {
    QTemporaryDir root;
    const QString cache = root.filePath("temp");
    const QString outside = root.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(cache + "/sub/deeper"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const auto touch = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    ASSERT_TRUE(touch(cache + "/a.jpg") && touch(cache + "/.hidden") && touch(cache + "/sub/b.jpg") &&
                touch(cache + "/sub/deeper/c.jpg") && touch(outside + "/keep.jpg"));
    QFile::setPermissions(cache + "/a.jpg", QFile::ReadOwner);
    ASSERT_TRUE(QFile::link(outside, cache + "/linked"));
    ASSERT_TRUE(QFile::link(outside + "/keep.jpg", cache + "/sub/keep-link.jpg"));

    EXPECT_TRUE(ClearFolder(cache));
    EXPECT_EQ(QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"sub"});
    EXPECT_EQ(QDir(cache + "/sub").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"deeper"});
    EXPECT_TRUE(QDir(cache + "/sub/deeper").isEmpty());
    EXPECT_TRUE(QFile::exists(outside + "/keep.jpg"));
    EXPECT_TRUE(ClearFolder(root.filePath("missing")));
}

} // namespace

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "../app/CellTyping.h"
#include "../app/OpenPageFixture.h"
#include "DataGrid.h"
#include "DataGridColumn.h"
#include "Dataset.h"
#include "Gbk.h"
#include "StringGrid.h"
#include "TemplateWorkbook.h"
#include "Transaction.h"
#include "ordermgr/piecerate/PieceRatePage.h"

#include "../OtherConnection.h"
#include "RecordConflict.h"
#include "ordermgr/piecerate/PieceRateStore.h"

namespace {

using Page = PieceRatePage;

// The tab 计件工资 for a user with the given rights on "$计件工资".
class PieceRatePageTest : public OpenPageTest<PieceRatePage> {
protected:
    grid::StringGrid* grid = nullptr;
    const QDate today = QDate::currentDate();

    void openAs(const QStringList& rights = {"浏览", "录入", "删除"}) {
        ASSERT_NO_FATAL_FAILURE(openPage("clerk", "$计件工资", rights));
        activate();
        grid = page->findChild<grid::StringGrid*>("StringGrid3");
        ASSERT_TRUE(grid);
    }
    void query(const QDate& from, const QDate& to, const QString& worker = {}, bool merged = false) {
        control<QDateEdit>("DateTimePicker1")->setDate(from);
        control<QDateEdit>("DateTimePicker2")->setDate(to);
        control<QLineEdit>("Edit5")->setText(worker);
        control<QCheckBox>("CheckBox11")->setChecked(merged);
        click("Button35");
    }
    // A record of the test's own.
    void record(const QDateTime& time, const QString& worker, double rate, int qualified) {
        office.exec(
            "insert into tb_jjgz(fd_sj, fd_gh, fd_gj, fd_hgs, fd_zs, fd_zj) values(:t, :w, :r, :q, :q, :a)",
            {{"t", time}, {"w", worker}, {"r", rate}, {"q", qualified}, {"a", rate * qualified}});
    }
    int stored(const QString& where = "1=1") {
        return office.value("select count(*) from tb_jjgz where " + where).toInt();
    }
    db::Dataset& result() const { return *control<grid::DataGrid>("DBGridEh2")->dataset(); }
    // The listed rows as "worker rate qualified amount", as the grid shows them.
    QStringList listed() const {
        QStringList rows;
        db::Dataset& rowsShown = result();
        for (int row = 0; row < rowsShown.rowCount(); ++row) {
            QStringList cells;
            for (const char* field : {"fd_gh", "fd_gj", "fd_hgs", "fd_zj"})
                cells << rowsShown.displayText(row, rowsShown.fieldIndex(field)).trimmed();
            rows << cells.join(' ');
        }
        return rows;
    }
    QStringList cells() const {
        QStringList all;
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                all << grid->cell(column, row);
        return all;
    }
    // Counts and the rate of a row typed by keys: worker, rate, qualified, defects, scrap.
    void typeRow(int row, const QStringList& values) {
        const int columns[] = {Page::WorkerColumn, Page::RateColumn, Page::QualifiedColumn,
                               Page::DefectsColumn, Page::ScrapColumn};
        for (int index = 0; index < values.size(); ++index)
            if (!values.at(index).isEmpty())
                typeIntoCell(grid, columns[index], row, values.at(index));
    }
};

// The entry grid as 清空 leaves it: titles, numbered rows, each a second after the one above, and
// Enter moving on, from the last column to the worker of the next row and past the last row
// into a new one.
TEST_F(PieceRatePageTest, EntryGridAndItsKeys) {
    openAs();
    EXPECT_EQ(grid->columnCount(), 12);
    EXPECT_EQ(grid->rowCount(), 100);
    EXPECT_EQ(grid->cell(2, 0), "工号\\姓名");
    EXPECT_EQ(grid->cell(11, 0), "产品编号");
    EXPECT_EQ(grid->cell(0, 99), "99");
    for (int row = 1; row < 99; ++row) {
        const QDateTime time = QDateTime::fromString(grid->cell(1, row), "yyyy-MM-dd hh:mm:ss");
        ASSERT_TRUE(time.isValid()) << row;
        EXPECT_EQ(time.secsTo(QDateTime::fromString(grid->cell(1, row + 1), "yyyy-MM-dd hh:mm:ss")), 1)
            << row;
    }

    typeIntoCell(grid, Page::WorkerColumn, 1, "W1");
    EXPECT_EQ(grid->currentColumn(), Page::ProcessColumn);
    typeIntoCell(grid, Page::ProductColumn, 1, "P1");
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), Page::WorkerColumn);
    typeIntoCell(grid, Page::ProductColumn, 99, "P1");
    EXPECT_EQ(grid->rowCount(), 101);
    EXPECT_EQ(grid->cell(0, 100), "100");
    EXPECT_EQ(QDateTime::fromString(grid->cell(1, 99), "yyyy-MM-dd hh:mm:ss")
                  .secsTo(QDateTime::fromString(grid->cell(1, 100), "yyyy-MM-dd hh:mm:ss")),
              1);
    EXPECT_EQ(grid->currentRow(), 100);

    responder.onMessage("是否清空这些数据？", ui::Button::No).once();
    click("Button33");
    EXPECT_EQ(grid->cell(Page::WorkerColumn, 1), "W1");
    responder.onMessage("是否清空这些数据？", ui::Button::Yes).once();
    click("Button33");
    EXPECT_EQ(grid->cell(Page::WorkerColumn, 1), "");
    EXPECT_EQ(grid->cell(Page::ProductColumn, 5), "");
    EXPECT_EQ(grid->rowCount(), 100);
}

// The tab's cases, each on a fresh office: rows typed by keys (with "后续格同步输入" as the case
// says) and entered, or records of the test's own, then listed for a period, plain or merged,
// and deleted when the case says so.
TEST_F(PieceRatePageTest, EntryListingAndDeletionCases) {
    openAs();
    const QDate day = today.addDays(-3);
    struct Record {
        QDateTime time;
        QString worker;
        double rate;
        int qualified;
    };
    const struct {
        const char* name;
        bool sync;
        QList<QStringList> typed; // worker, rate, qualified, defects, scrap
        QList<Record> records;
        QDate from, to;
        bool merged;
        QStringList listed; // worker rate qualified amount
        QString footer;     // the amount's footer
        int deleted;        // -1: not deleted
        int left;           // records after the case
        bool secondsApart;  // the listed times follow each other by a second
    } cases[] = {
        {"typed rows: total 10 recorded, total 0 not, one second apart",
         true,
         {{"A", "1.5", "10", "0", "0"}, {"B", "2", "0", "0", "0"}, {"C", "1", "3", "1", "1"}},
         {},
         today.addDays(-1),
         today.addDays(1),
         false,
         {"A 1.50 10 15.00", "C 1.00 3 3.00"},
         "18.00",
         -1,
         2,
         true},
        {"后续格同步输入 unticked: no totals, nothing recorded",
         false,
         {{"A", "1.5", "10", "0", "0"}},
         {},
         today.addDays(-1),
         today.addDays(1),
         false,
         {},
         "0.00",
         -1,
         0,
         false},
        {"合并同名记录: W's two records one row, rates and amounts summed",
         true,
         {},
         {{QDateTime(day, QTime(8, 0)), "W", 1.5, 10},
          {QDateTime(day, QTime(9, 0)), "W", 2.0, 20},
          {QDateTime(day, QTime(9, 0)), "V", 1.0, 4}},
         day,
         day,
         true,
         {"V 1.00 4 4.00", "W 3.50 30 55.00"},
         "59.00",
         -1,
         3,
         false},
        {"the end day counts whole for listing and deleting",
         true,
         {},
         {{QDateTime(day, QTime(23, 59, 59)), "W", 1.0, 1},
          {QDateTime(day.addDays(1), QTime(0, 0)), "W", 1.0, 2},
          {QDateTime(day.addDays(-1), QTime(23, 59, 59)), "W", 1.0, 3},
          {QDateTime(day.addDays(-1), QTime(0, 0)), "W", 1.0, 4}},
         day.addDays(-1),
         day,
         false,
         {"W 1.00 4 4.00", "W 1.00 3 3.00", "W 1.00 1 1.00"},
         "8.00",
         3,
         1,
         false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        office.exec("delete from tb_jjgz");
        page->clearEntryGrid(false);
        control<QCheckBox>("CheckBox10")->setChecked(each.sync);
        for (int row = 0; row < each.typed.size(); ++row)
            typeRow(row + 1, each.typed.at(row));
        if (!each.typed.isEmpty()) {
            if (!each.sync) {
                EXPECT_EQ(grid->cell(Page::TotalColumn, 1), "");
                EXPECT_EQ(grid->cell(Page::AmountColumn, 1), "");
                responder.onMessage("没有总数大于0的记录", ui::Button::Ok).once();
            } else {
                EXPECT_EQ(grid->cell(Page::TotalColumn, 3), "5");
                EXPECT_EQ(grid->cell(Page::AmountColumn, 1), "15.00");
            }
            click("Button31");
        }
        for (const Record& record : each.records)
            this->record(record.time, record.worker, record.rate, record.qualified);

        query(each.from, each.to, {}, each.merged);
        EXPECT_EQ(listed(), each.listed);
        EXPECT_EQ(control<grid::DataGrid>("DBGridEh2")->columnByField("fd_zj")->footerText(), each.footer);
        EXPECT_EQ(control<grid::DataGrid>("DBGridEh2")->columnByField("fd_gh")->footerText(),
                  QString::number(each.listed.size()));
        if (each.secondsApart)
            for (int row = 1; row < result().rowCount(); ++row)
                EXPECT_EQ(result()
                              .value(row - 1, "fd_sj")
                              .toDateTime()
                              .secsTo(result().value(row, "fd_sj").toDateTime()),
                          2)
                    << "rows 1 and 3 were booked, a second each after the row above";
        if (each.deleted >= 0) {
            responder.onMessage("是否删除？", ui::Button::Yes).once();
            responder.onMessage("本操作不可恢复", ui::Button::Yes).once();
            responder.onMessage(QStringLiteral("已删除%1条记录。").arg(each.deleted), ui::Button::Ok).once();
            click("Button32");
            EXPECT_EQ(result().rowCount(), 0) << "the grid is listed again";
        }
        EXPECT_EQ(stored(), each.left);
    }
}

// A bad cell in row 3 of 5 stops the whole entry: the row is named, its cell current, nothing is
// stored and the grid keeps every row. A database error on row 2 keeps nothing either and is
// shown; once the rows are right they are all booked and the grid is cleared.
TEST_F(PieceRatePageTest, EntryIsAllOrNothing) {
    openAs();
    const auto fill = [&] {
        for (int row = 1; row <= 5; ++row) {
            grid->setCell(Page::WorkerColumn, row, QStringLiteral("W%1").arg(row));
            grid->setCell(Page::RateColumn, row, "1.5");
            grid->setCell(Page::QualifiedColumn, row, "2");
            grid->setCell(Page::TotalColumn, row, "2");
        }
    };
    fill();
    grid->setCell(Page::RateColumn, 3, "1.5元");
    const QStringList before = cells();
    responder.onMessage("第3行的工价不是数字", ui::Button::Ok).once();
    click("Button31");
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentColumn(), Page::RateColumn);

    // Rates the record cannot hold are refused as mistyped ones are, not met by the database.
    for (const auto& [rate, box] :
         {std::pair{"nan", "第3行的工价不是数字"}, std::pair{"inf", "第3行的工价不是数字"},
          std::pair{"1e20", "第3行的工价或金额太大"}, std::pair{"9e13", "第3行的工价或金额太大"}}) {
        SCOPED_TRACE(rate);
        grid->setCell(Page::RateColumn, 3, rate);
        responder.onMessage(box, ui::Button::Ok).once();
        click("Button31");
        EXPECT_EQ(stored(), 0);
        EXPECT_TRUE(responder.unexpected().isEmpty());
    }

    grid->setCell(Page::RateColumn, 3, "1.5");
    grid->setCell(Page::DefectsColumn, 4, "一");
    responder.onMessage("第4行的次品数不是整数", ui::Button::Ok).once();
    click("Button31");
    EXPECT_EQ(stored(), 0);

    grid->setCell(Page::DefectsColumn, 4, "");
    grid->setCell(Page::WorkerColumn, 2, QString(40, 'x')); // longer than the column
    const QStringList typed = cells();
    responder.onMessage("第2行的工号\\姓名最多32个字节", ui::Button::Ok).once();
    click("Button31");
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(cells(), typed);
    // Refused by the column's rule: neither the engine's words nor the statement reach the box.
    const QString failure = responder.shown().last().request.text;
    EXPECT_FALSE(failure.contains("truncation", Qt::CaseInsensitive)) << failure.toStdString();
    EXPECT_FALSE(failure.contains("insert into", Qt::CaseInsensitive)) << failure.toStdString();

    grid->setCell(Page::WorkerColumn, 2, "W2");
    click("Button31");
    EXPECT_EQ(stored(), 5);
    EXPECT_EQ(stored("fd_zj = 3 and fd_llr = 'clerk'"), 5);
    EXPECT_EQ(grid->cell(Page::WorkerColumn, 1), "");
}

// A typed text its column cannot hold is refused before anything is booked, naming the row and
// the column title, with the cell selected and the typing kept; a text that just fits is booked.
TEST_F(PieceRatePageTest, TypedTextsMustFitTheirColumns) {
    openAs();
    const QString emoticon = QString::fromUtf8("😀");
    const struct {
        const char* what;
        int column;
        QString text;
        QString refusal; // empty: booked
    } cases[] = {
        {"a worker of 32 bytes", Page::WorkerColumn, QString(16, QChar(0x5F20)), {}},
        {"a worker of 34 bytes", Page::WorkerColumn, QString(17, QChar(0x5F20)),
         QString::fromUtf8("第1行的工号\\姓名最多32个字节（一个汉字算两个字节），现有34个字节")},
        {"a process of 26 bytes", Page::ProcessColumn, QString(13, QChar(0x6253)), {}},
        {"a process of 28 bytes", Page::ProcessColumn, QString(14, QChar(0x6253)),
         QString::fromUtf8("第1行的工序最多26个字节")},
        {"an order of 33 bytes", Page::OrderColumn, QString(33, '9'),
         QString::fromUtf8("第1行的订单号最多32个字节")},
        {"a product with a character GBK lacks", Page::ProductColumn, "P" + emoticon,
         QString::fromUtf8("第1行的产品编号含有数据库无法保存的字符“😀”")},
        {"a product of 20 bytes", Page::ProductColumn, QString(20, 'P'), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        office.exec("delete from tb_jjgz");
        grid->setCell(Page::WorkerColumn, 1, "W1");
        grid->setCell(Page::RateColumn, 1, "2");
        grid->setCell(Page::QualifiedColumn, 1, "3");
        grid->setCell(Page::TotalColumn, 1, "3");
        grid->setCell(c.column, 1, c.text);
        if (c.refusal.isEmpty()) {
            click("Button31");
            EXPECT_EQ(stored(), 1);
            continue;
        }
        const QStringList typed = cells();
        responder.onMessage(c.refusal, ui::Button::Ok).once();
        click("Button31");
        EXPECT_EQ(stored(), 0);
        EXPECT_EQ(cells(), typed);
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->currentColumn(), c.column);
        grid->setCell(c.column, 1, "");
        responder.onMessage("是否清空这些数据？", ui::Button::Yes).once();
        click("Button33");
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// 删除 deletes what the grid lists: the dates changed since the query do not count, the deletion
// is committed at once (a rollback of the shared transaction does not bring it back), says how
// many went and lists the period again. Without a listing nothing is deleted.
TEST_F(PieceRatePageTest, DeleteRemovesTheRowsShown) {
    openAs();
    for (int back = 0; back < 6; ++back)
        record(QDateTime(today.addDays(-back), QTime(10, 0)), "W", 1, back + 1);

    responder.onMessage("请先查询要删除的记录。", ui::Button::Ok).once();
    click("Button32");
    EXPECT_EQ(stored(), 6);

    query(today.addDays(-2), today);
    ASSERT_EQ(result().rowCount(), 3);
    control<QDateEdit>("DateTimePicker1")->setDate(today.addDays(-10));
    responder.onMessage("是否删除？", ui::Button::Yes).once();
    responder.onMessage("本操作不可恢复", ui::Button::No).once();
    click("Button32");
    EXPECT_EQ(stored(), 6);

    responder.onMessage("是否删除？", ui::Button::Yes).once();
    responder.onMessage("本操作不可恢复", ui::Button::Yes).once();
    responder.onMessage("已删除3条记录。", ui::Button::Ok).once();
    click("Button32");
    office.data.IBTransaction3.rollbackRetaining();
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(stored("fd_hgs >= 4"), 3) << "the records before the listed days stay";
    EXPECT_EQ(result().rowCount(), 0);
}

// The records listed are the ones deleted, by key: a record booked elsewhere since the listing is
// not listed and stays; a listed record deleted, changed or swapped for another of the same values
// elsewhere stops the deletion, which then deletes nothing and names the record. So it goes for a
// listing summed by worker.
TEST_F(PieceRatePageTest, DeletionOfAListingChangedElsewhere) {
    using Kind = db::RecordConflict::Kind;
    struct Case {
        const char* name;
        const char* elsewhere;
        bool merged;
        std::optional<Kind> refused;
        int left;       // records afterwards
        int minute = 2; // of the record named by a refusal
    };
    const char* bookedElsewhere = "insert into tb_jjgz(fd_sj, fd_gh, fd_gj, fd_hgs, fd_zs, fd_zj) "
                                  "values(current_timestamp, 'X', 1, 1, 1, 1)";
    const Case cases[] = {
        {"nothing elsewhere", "", false, {}, 0},
        {"a record booked elsewhere", bookedElsewhere, false, {}, 1},
        {"a record booked elsewhere, summed by worker", bookedElsewhere, true, {}, 1},
        {"a listed record deleted elsewhere", "delete from tb_jjgz where fd_hgs = 2", false, Kind::Deleted,
         2},
        {"a listed record swapped for one of the same values",
         "execute block as begin delete from tb_jjgz where fd_hgs = 2; insert into tb_jjgz(fd_sj, fd_gh, "
         "fd_gj, fd_hgs, fd_zs, fd_zj) select max(fd_sj), 'W', 1.5, 2, 2, 3 from tb_jjgz; end",
         false, Kind::Deleted, 3},
        {"a listed record changed by hand", "update tb_jjgz set fd_zj = 9 where fd_hgs = 2", false,
         Kind::Changed, 3},
        {"a summed record changed by hand", "update tb_jjgz set fd_zj = 9 where fd_hgs = 2", true,
         Kind::Changed, 3},
        {"every listed record deleted elsewhere", "delete from tb_jjgz", false, Kind::Deleted, 0, 1},
    };
    openAs();
    OtherConnection other(office.office.mainParams());
    PieceRateStore store(office.data.IBDatabase3ord, office.data.IBTransaction3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PieceRateQuery conditions{today.addDays(-1), today, {}, c.merged};
        other.exec("delete from tb_jjgz");
        for (int qualified = 1; qualified <= 3; ++qualified)
            record(QDateTime(today, QTime(9, qualified)), "W", 1.5, qualified);
        store.openListing(conditions);
        EXPECT_EQ(store.listedCount(), 3);
        if (*c.elsewhere)
            other.exec(c.elsewhere);
        std::optional<Kind> refused;
        QString error;
        try {
            EXPECT_EQ(store.remove(&error), 3);
        } catch (const db::RecordConflict& conflict) {
            refused = conflict.kind();
            EXPECT_EQ(conflict.record(),
                      "计件工资记录 W " + PieceRateStore::timeText(QDateTime(today, QTime(9, c.minute))));
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(other.value("select count(*) from tb_jjgz").toInt(), c.left);
    }

    // On the tab: the record named without a stray blank, and the records listed again.
    other.exec("delete from tb_jjgz");
    record(QDateTime(today, QTime(9, 0)), "W", 1, 1);
    record(QDateTime(today, QTime(9, 1)), "W", 1, 2);
    query(today, today);
    other.exec("delete from tb_jjgz where fd_hgs = 1");
    responder.onMessage("是否删除？", ui::Button::Yes).once();
    responder.onMessage("本操作不可恢复", ui::Button::Yes).once();
    const QString deleted = "计件工资记录 W " + PieceRateStore::timeText(QDateTime(today, QTime(9, 0))) +
                            " 已被其他工作站删除。本次操作没有写入任何数据。";
    responder.onMessage(deleted, ui::Button::Ok, ui::Responder::Match::Exact).once();
    click("Button32");
    EXPECT_TRUE(responder.wasShown(deleted));
    EXPECT_EQ(other.value("select count(*) from tb_jjgz").toInt(), 1);
    EXPECT_EQ(result().rowCount(), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A worker typed after the listing changes nothing of what 删除 deletes: the question says the
// listed records go, and exactly they go; a record of the worker booked since stays.
TEST_F(PieceRatePageTest, DeleteAfterTheConditionsChangedDeletesTheListedRecords) {
    openAs();
    for (const char* worker : {"W1", "W2", "W3"})
        record(QDateTime(today, QTime(9, 0)), worker, 1, 1);
    query(today, today);
    ASSERT_EQ(result().rowCount(), 3);
    control<QLineEdit>("Edit5")->setText("W1");
    record(QDateTime(today, QTime(10, 0)), "W1", 1, 5);
    responder
        .onMessage("查询条件已更改，但删除的是列表中查询出的3条记录，不是符合新条件的记录。", ui::Button::Yes)
        .once();
    responder.onMessage("本操作不可恢复", ui::Button::Yes).once();
    responder.onMessage("已删除3条记录。", ui::Button::Ok).once();
    click("Button32");
    EXPECT_TRUE(responder.wasShown("已删除3条记录。"));
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(stored("fd_gh = 'W1' and fd_hgs = 5"), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// Worker, dates and cells reach the database as values: a worker with a quote is stored, found
// and deleted as typed, and one typed as a condition finds and deletes nobody.
TEST_F(PieceRatePageTest, WorkerIsAValue) {
    openAs();
    record(QDateTime(today, QTime(9, 0)), "W", 1, 1);
    grid->setCell(Page::WorkerColumn, 1, "O'Neil");
    grid->setCell(Page::RateColumn, 1, "2");
    grid->setCell(Page::QualifiedColumn, 1, "3");
    grid->setCell(Page::TotalColumn, 1, "3");
    click("Button31");
    EXPECT_EQ(stored("fd_gh = 'O''Neil'"), 1);

    query(today.addDays(-1), today.addDays(1), "x' or '1'='1");
    EXPECT_EQ(result().rowCount(), 0);
    responder.onMessage("是否删除？", ui::Button::Yes).once();
    responder.onMessage("本操作不可恢复", ui::Button::Yes).once();
    responder.onMessage("已删除0条记录。", ui::Button::Ok).once();
    click("Button32");
    EXPECT_EQ(stored(), 2);

    query(today.addDays(-1), today.addDays(1), "O'Neil");
    EXPECT_EQ(listed(), QStringList{"O'Neil 2.00 3 6.00"});
    responder.onMessage("是否删除？", ui::Button::Yes).once();
    responder.onMessage("本操作不可恢复", ui::Button::Yes).once();
    responder.onMessage("已删除1条记录。", ui::Button::Ok).once();
    click("Button32");
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(stored("fd_gh = 'W'"), 1);
}

// The rights on "$计件工资" enable the buttons one by one.
TEST_F(PieceRatePageTest, ButtonsFollowTheRights) {
    openAs({"浏览"});
    EXPECT_FALSE(control("Button31")->isEnabled());
    EXPECT_FALSE(control("Button32")->isEnabled());
    EXPECT_TRUE(control("Button35")->isEnabled());
    EXPECT_TRUE(control("Button36")->isEnabled());
    EXPECT_TRUE(control("Button33")->isEnabled());
    EXPECT_EQ(control<QDateEdit>("DateTimePicker1")->date(), today.addDays(-30));
    EXPECT_EQ(control<QDateEdit>("DateTimePicker2")->date(), today);
}

// 导出到Excel…: without a listing there is no data; the listed rows go to CSV and to a workbook
// that reads back with the grid's texts.
TEST_F(PieceRatePageTest, ExportsTheRowsShown) {
    openAs();
    responder.onMessage("无数据", ui::Button::Ok).once();
    click("Button36");

    record(QDateTime(today, QTime(9, 0)), "W", 1.5, 10);
    record(QDateTime(today, QTime(10, 0)), "V", 2, 3);
    record(QDateTime(today.addDays(-40), QTime(10, 0)), "U", 2, 3);
    query(today.addDays(-1), today);

    QTemporaryDir dir;
    const QString base = dir.filePath("wages");
    responder.onFile("导出数据", base, 3).once();
    responder.onMessage("数据已导出到：", ui::Button::Ok);
    click("Button36");
    QFile csv(base + ".csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines =
        gbk::decode(csv.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(
        "时间,工号,工序,工价,合格数,次品数,报废数,总数,总钱,产品,订单,录入时间,录入人"));
    EXPECT_TRUE(lines.at(1).contains(",W,,1.50,10,0,0,10,15.00,")) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).contains(",V,,2.00,3,0,0,3,6.00,")) << lines.at(2).toStdString();

    responder.onFile("导出数据", base, 1).once();
    click("Button36");
    sheet::TemplateWorkbook workbook;
    ASSERT_TRUE(workbook.open(base + ".xlsx", dir.filePath("copy.xlsx"))) << workbook.error().toStdString();
    EXPECT_EQ(workbook.cellText(1, 1), "时间");
    EXPECT_EQ(workbook.cellText(1, 13), "录入人");
    EXPECT_EQ(workbook.cellText(2, 2), "W");
    EXPECT_EQ(workbook.cellText(2, 4), "1.5");
    EXPECT_EQ(workbook.cellText(2, 9), "15");
    EXPECT_EQ(workbook.cellText(3, 2), "V");
    EXPECT_EQ(workbook.cellText(4, 2), "");
}

} // namespace

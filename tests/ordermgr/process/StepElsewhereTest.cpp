#include "ProcessFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <functional>

#include "ordermgr/core/OrderBook.h"
#include "ordermgr/process/ProcessLists.h"

using namespace ordermgr;

namespace {

// The other copy of the program: the same steps, booked through a connection of its own.
struct OtherCopy {
    OtherWorkstation station;
    OrderBook book;
    ProcessStore store;
    explicit OtherCopy(OrderDataModule& data)
        : station(data), book(station.attachment), store(*station.transaction, book) {}
};

ProcessStep stepOn(const QString& product, const QString& process, double total) {
    ProcessStep step{"O1", product, process, {}, {}, false};
    step.record.total = total;
    step.record.takenOver = total;
    step.record.qualified = total;
    step.record.handedOver = total;
    step.record.unit = QStringLiteral("个");
    return step;
}

PieceworkRow pieces(const QString& worker, int qualified, int scrap = 0) {
    return {worker, 0.5, qualified, 0, scrap, qualified + scrap};
}

// A start date no step of the test writes.
const QDateTime LongAgo(QDate(2020, 1, 2), QTime(8, 0));

LineLists started(const QString& process) {
    return {processlists::added({}, process), {}, {}};
}

// A step booked on the other copy while this copy's window shows the line as it was is refused
// here with the process's stored state named and nothing written, and the window shows the
// stored state afterwards.
TEST_F(ProcessTest, StepFromAStaleWindowWritesNothing) {
    struct Case {
        QString name;
        QString process;
        double pieces;
        bool startedBefore; // the process started before both windows showed it
        std::function<void(OtherCopy&, const QString& product)> elsewhere;
        QString step;        // here, from the window opened before: 开始, 跳过, 完成
        QString storedState; // named in the refusal
        QList<std::pair<QString, QString>> stored; // query (:p the product's code) → stored text
        QString buttonOff;                         // the step's button, disabled after reading again
    };
    const QList<Case> cases{
        {"完成后另一窗口再完成",
         "电镀",
         93,
         true,
         [](OtherCopy& other, const QString& product) {
             ProcessStep step = stepOn(product, "电镀", 93);
             step.record.qualified = 90;
             step.record.scrap = 3;
             step.record.supplement = 3;
             step.record.handedOver = 90;
             step.record.handedTo = "组装";
             step.piecework = {pieces("zhangsan", 90, 3)};
             step.createSupplement = true;
             ASSERT_TRUE(other.store.complete(step, "li", started("电镀")).done);
         },
         "完成",
         "已完成",
         {{"select hgs from ddcpgxtable where ddcph='O1:'||:p and gxm='电镀'", "90"},
          {"select bfs from ddcpgxtable where ddcph='O1:'||:p and gxm='电镀'", "3"},
          {"select jsd from ddcpgxtable where ddcph='O1:'||:p and gxm='电镀'", "90"},
          {"select jsm from ddcpgxtable where ddcph='O1:'||:p and gxm='电镀'", "组装"},
          {"select wcsl from orderdtltable where id='O1' and cpid=:p", "90"},
          {"select count(*) from tb_jjgz where fd_cph=:p", "1"},
          {"select sum(fd_hgs) from tb_jjgz where fd_cph=:p", "90"},
          {"select count(*) from m_gongxu where cpid=:p||'补'", "1"}},
         "Button1"},
        {"两个工人各自完成",
         "组装",
         40,
         false,
         [](OtherCopy& other, const QString& product) {
             ProcessStep step = stepOn(product, "组装", 40);
             step.piecework = {pieces("wang1", 40)};
             ASSERT_TRUE(other.store.complete(step, "li", {}).done);
         },
         "完成",
         "已完成",
         {{"select count(*) from tb_jjgz where fd_cph=:p", "1"},
          {"select sum(fd_zs) from tb_jjgz where fd_cph=:p", "40"},
          {"select wcsl from orderdtltable where id='O1' and cpid=:p", "40"},
          {"select wcgx from m_gongxu where cpid=:p", "组装;"}},
         "Button1"},
        {"跳过后另一窗口开始",
         "电镀",
         40,
         false,
         [](OtherCopy& other, const QString& product) {
             ASSERT_TRUE(other.store.skip("O1", product, "电镀", {}).done);
         },
         "开始",
         "已跳过",
         {{"select coalesce(dqgx, '') from m_gongxu where cpid=:p", ""},
          {"select tg_gongxu from m_gongxu where cpid=:p", "电镀;"},
          {"select count(*) from ddcpgxtable where ddcph='O1:'||:p", "0"}},
         "Button5"},
        {"开始后另一窗口再开始",
         "电镀",
         40,
         false,
         [](OtherCopy& other, const QString& product) {
             ASSERT_TRUE(other.store.start(stepOn(product, "电镀", 40), "li", {}).done);
             other.station.exec("update ddcpgxtable set sxrq=:t where ddcph=:k",
                                {{"t", LongAgo}, {"k", ProcessStore::planKey("O1", product)}});
         },
         "开始",
         "生产中",
         {{"select extract(year from sxrq) from ddcpgxtable where ddcph='O1:'||:p", "2020"},
          {"select dqgx from m_gongxu where cpid=:p", "电镀;"}},
         "Button5"},
        {"开始后另一窗口跳过",
         "电镀",
         40,
         false,
         [](OtherCopy& other, const QString& product) {
             ASSERT_TRUE(other.store.start(stepOn(product, "电镀", 40), "li", {}).done);
         },
         "跳过",
         "生产中",
         {{"select coalesce(tg_gongxu, '') from m_gongxu where cpid=:p", ""},
          {"select dqgx from m_gongxu where cpid=:p", "电镀;"}},
         "Button4"},
    };
    OtherCopy other(office.data);
    int line = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString product = QStringLiteral("S%1").arg(++line);
        addLine(product, c.pieces, 0, c.startedBefore ? c.process + ';' : QString());
        if (c.startedBefore)
            office.exec(
                "insert into ddcpgxtable(ddcph, gxm, sxrq, bdcps, csd, csm, dw, hgs, cbs, bfs, bs, jsd) "
                "values(:k, :g, current_timestamp, :n, :n, '$开始$', '个', :n, 0, 0, 0, :n)",
                {{"k", ProcessStore::planKey("O1", product)}, {"g", c.process}, {"n", c.pieces}});
        open(c.process, {}, product);
        c.elsewhere(other, product);

        ui::Responder answers;
        answers.onMessage("员工计件信息", ui::Button::Yes)
            .onMessage("开始进入", ui::Button::Yes)
            .onMessage("跳过" + c.process, ui::Button::Yes)
            .onMessage("已完成？", ui::Button::Yes)
            .onMessage("已被另一工作站改为“" + c.storedState + "”", ui::Button::Ok);
        if (c.step == "完成") {
            worker(1, "lisi", "0.5", cell(1, 8), "0", "0");
            form->completeProcess();
        } else if (c.step == "开始") {
            form->startProcess();
        } else {
            form->skipProcess();
        }
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
        EXPECT_TRUE(answers.wasShown("已被另一工作站改为“" + c.storedState + "”"));
        EXPECT_TRUE(answers.wasShown(product + " 的" + c.process + "工序"));
        for (const auto& [sql, value] : c.stored)
            EXPECT_EQ(stored(QString(sql).replace(":p", "'" + product + "'")).toString().trimmed(), value)
                << sql.toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->findChild<QPushButton*>(c.buttonOff)->isEnabled());
        form->hide();
    }
    EXPECT_TRUE(postedSteps().isEmpty());
    EXPECT_TRUE(transport.sent.isEmpty());
}

// Read again after the refusal, the window offers what the stored state allows: a process
// started elsewhere only its completion, a skipped one nothing; a late completion of the other
// copy is refused in turn.
TEST_F(ProcessTest, RefusedWindowShowsTheStoredStep) {
    OtherCopy other(office.data);
    addLine("P2", 40, 0);
    open("电镀", {}, "P2");
    ASSERT_TRUE(other.store.start(stepOn("P2", "电镀", 40), "li", {}).done);
    other.station.exec("update ddcpgxtable set sxrq=:t where ddcph='O1:P2'", {{"t", LongAgo}});
    {
        ui::Responder answers;
        answers.onMessage("开始进入", ui::Button::Yes).onMessage("已被另一工作站改为", ui::Button::Ok);
        form->startProcess();
    }
    EXPECT_FALSE(form->findChild<QPushButton*>("Button5")->isEnabled());
    EXPECT_TRUE(form->findChild<QPushButton*>("Button1")->isEnabled());
    EXPECT_EQ(stored("select extract(year from sxrq) from ddcpgxtable where ddcph='O1:P2'").toInt(), 2020);

    // Completed from the refreshed window, then completed elsewhere from the other's stale view.
    ProcessStep step = stepOn("P2", "电镀", 40);
    step.piecework = {pieces("wang1", 40)};
    {
        ui::Responder answers;
        answers.onMessage("员工计件信息", ui::Button::Yes).onMessage("已完成？", ui::Button::Yes);
        form->completeProcess();
        EXPECT_TRUE(answers.unexpected().isEmpty());
    }
    const ProcessStore::Outcome late = other.store.complete(step, "li", started("电镀"));
    EXPECT_FALSE(late.done);
    EXPECT_TRUE(late.changedElsewhere);
    EXPECT_TRUE(late.error.contains("已完成")) << late.error.toStdString();
    EXPECT_EQ(stored("select count(*) from tb_jjgz").toInt(), 0);

    addLine("P3", 40, 0);
    open("电镀", {}, "P3");
    ASSERT_TRUE(other.store.skip("O1", "P3", "电镀", {}).done);
    {
        ui::Responder answers;
        answers.onMessage("员工计件信息", ui::Button::Yes)
            .onMessage("已完成？", ui::Button::Yes)
            .onMessage("已被另一工作站改为“已跳过”", ui::Button::Ok);
        form->completeProcess();
        EXPECT_TRUE(answers.unexpected().isEmpty());
    }
    EXPECT_EQ(form->findChild<QLabel*>("Label1")->text(), "此工序被跳过。");
    EXPECT_FALSE(form->findChild<QPushButton*>("Button1")->isEnabled());
    EXPECT_EQ(trimmed("select coalesce(wcgx, '') from m_gongxu where cpid='P3'"), "");
}

// The supplement of a line is one line, product + "补": a later shortfall of the same line is
// refused before anything is written, in Chinese and with what to do, and goes through without
// a supplement line when the box is unticked.
TEST_F(ProcessTest, SecondSupplementOfALine) {
    const auto complete = [this](const QString& process, const QString& previous, const QString& supplement,
                                 bool makeSupplement, const QString& box) {
        open(process, previous);
        form->findChild<QCheckBox*>("CheckBox1")->setChecked(makeSupplement);
        type(1, 11, supplement);
        type(1, 10, supplement);
        ui::Responder answers;
        answers.onMessage("员工计件信息", ui::Button::Yes).onMessage("已完成？", ui::Button::Yes);
        if (!box.isEmpty())
            answers.onMessage(box, ui::Button::Ok);
        form->completeProcess();
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
        for (const ui::Responder::Shown& shown : answers.shown())
            EXPECT_FALSE(shown.request.text.contains("violation")) << shown.request.text.toStdString();
        form->hide();
    };
    complete("电镀", {}, "3", true, {});
    EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='P1'"), "电镀;");

    complete("组装", "电镀", "2", true, "已有补数单 P1补");
    EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='P1'"), "电镀;");
    EXPECT_EQ(stored("select count(*) from ddcpgxtable where gxm='组装'").toInt(), 0);
    EXPECT_EQ(stored("select count(*) from m_gongxu").toInt(), 2);
    EXPECT_DOUBLE_EQ(stored("select cpmc from orderdtltable where cpid='P1补'").toDouble(), 3);

    // The store refuses the same where the window's check was passed by.
    ProcessStep step = stepOn("P1", "组装", 77);
    step.record.supplement = 2;
    step.createSupplement = true;
    const ProcessStore::Outcome outcome = ProcessStore(office.data.IBTransaction3, office.data.orderBook())
                                              .complete(step, "wang", {"", "电镀;", ""});
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.error.contains("完成时创建补数单")) << outcome.error.toStdString();
    EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='P1'"), "电镀;");

    complete("组装", "电镀", "2", false, {});
    EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='P1'"), "电镀;组装;");
    EXPECT_DOUBLE_EQ(stored("select bs from ddcpgxtable where ddcph='O1:P1' and gxm='组装'").toDouble(), 2);
    EXPECT_EQ(stored("select count(*) from m_gongxu").toInt(), 2);
}

// The supplement line of a line's first process works on its own pieces, with the unit and the
// references of the line it was made for, and shows that line's picture.
TEST_F(ProcessTest, SupplementLineOfTheFirstProcess) {
    const QString product = "AB-1001A0000001";
    addLine(product, 93, 0);
    open("电镀", {}, product);
    type(1, 11, "3");
    type(1, 10, "3");
    {
        ui::Responder answers;
        answers.onMessage("员工计件信息", ui::Button::Yes).onMessage("已完成？", ui::Button::Yes);
        form->completeProcess();
        EXPECT_TRUE(answers.unexpected().isEmpty());
    }
    form->hide();

    open("电镀", {}, product + "补");
    for (auto [column, row] : {std::pair{1, 6}, {3, 1}, {3, 3}})
        EXPECT_EQ(cell(column, row), "3") << column << ',' << row;
    EXPECT_EQ(cell(1, 7), "个");
    EXPECT_EQ(cell(3, 6), "R1");
    EXPECT_EQ(cell(3, 7), "S1");
    QString shownCode;
    form->openPicture = [&](const QString& code) { shownCode = code; };
    form->findChild<QPushButton*>("Button7")->click();
    EXPECT_EQ(shownCode, "R1");
    {
        ui::Responder answers;
        answers.onMessage("员工计件信息", ui::Button::Yes).onMessage("已完成？", ui::Button::Yes);
        type(1, 8, "3");
        form->completeProcess();
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
    }
    EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='" + product + "补'"), "电镀;");
    EXPECT_DOUBLE_EQ(
        stored("select hgs from ddcpgxtable where ddcph='O1:" + product + "补' and gxm='电镀'").toDouble(),
        3);
    form->hide();

    // Without a reference code the picture is the one of the product the supplement was made for.
    office.exec("update orderdtltable set cpid2=null where cpid=:p", {{"p", product}});
    open("电镀", {}, product + "补");
    form->openPicture = [&](const QString& code) { shownCode = code; };
    form->findChild<QPushButton*>("Button7")->click();
    EXPECT_EQ(shownCode, product);
}

// A process not handed on yet shows an empty hand-over box, as its cell is; a stored one shows
// the process it was handed to.
TEST_F(ProcessTest, HandOverBoxShowsItsCell) {
    open("电镀");
    EXPECT_EQ(cell(3, 2), "");
    EXPECT_EQ(form->findChild<QComboBox*>("ComboBox1")->currentText(), "");
    office.exec("insert into ddcpgxtable(ddcph, gxm, sxrq, bdcps, jsm) values('O1:P1', '电镀', "
                "current_timestamp, 80, '组装')");
    office.exec("update m_gongxu set dqgx='电镀;' where cpid='P1'");
    form->hide();
    office.exec("insert into ddcpgxtable(ddcph, gxm, jsd) values('O1:P1', '抛光', 80)");
    office.exec("update m_gongxu set wcgx='抛光;' where cpid='P1'");
    open("电镀", "抛光");
    EXPECT_EQ(cell(3, 2), "组装");
    EXPECT_EQ(form->findChild<QComboBox*>("ComboBox1")->currentText(), "组装");
}

} // namespace

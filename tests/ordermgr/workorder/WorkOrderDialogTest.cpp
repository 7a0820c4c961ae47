#include "ordermgr/workorder/WorkOrderDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "Gbk.h"
#include "Recorder.h"
#include "Responder.h"
#include "TerminationSignals.h"
#include "WorkOrderOffice.h"
#include "ordermgr/workorder/WorkOrderDocument.h"

namespace {

const QString Ring = "RING00000000001";
const QString Chain = "CHAIN0000000002";
const QString Pin = "PIN000000000003";

class WorkOrderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
        // A1 and A10: one order id is the beginning of the other.
        office.order("A1");
        office.line("A1", Ring, 100, "个", "30个金色，其余银色");
        office.line("A1", Chain, 20, "个");
        office.order("A10");
        office.line("A10", Pin, 6, "对");
        office.plans("A1", Ring);
        office.plans("A1", Chain);
        office.plans("A10", Pin);
        form = std::make_unique<WorkOrderDialog>(office.data);
        form->SetOrderId("A1，A10");
        click("Button2");
        responder.onMessage("工艺单已保存到：", ui::Button::Ok);
    }

    void click(const char* name) {
        auto* button = form->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QListWidget* list() const { return form->findChild<QListWidget*>("ListBox1"); }
    QStringList entries() const {
        QStringList shown;
        for (int row = 0; row < list()->count(); ++row)
            shown << list()->item(row)->text();
        return shown;
    }
    void select(const QList<int>& rows) {
        list()->clearSelection();
        for (int row : rows) {
            list()->setCurrentRow(row, QItemSelectionModel::Select);
        }
    }
    // The document the desktop was asked to open, read back from GBK.
    QString openedDocument() {
        if (recorder.documents().isEmpty())
            return {};
        QFile file(recorder.documents().last().toLocalFile());
        return file.open(QIODevice::ReadOnly) ? gbk::decode(file.readAll()) : QString();
    }

    WorkOrderOffice office;
    ui::Responder responder;
    ui::Recorder recorder;
    std::unique_ptr<WorkOrderDialog> form;
};

// "提取" lists the lines of both orders typed with a full-width comma, each order only its own.
TEST_F(WorkOrderDialogTest, ExtractsTheLinesOfEachOrder) {
    EXPECT_EQ(entries(), (QStringList{"A1 > " + Ring, "A1 > " + Chain, "A10 > " + Pin}));
    EXPECT_TRUE(form->findChild<QLineEdit*>("Edit2")->text().isEmpty());
    responder.onMessage("请输入订单号，一次输入多个订单号请用逗号隔开。", ui::Button::Ok);
    click("Button2");
    EXPECT_EQ(list()->count(), 3);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

struct KindCase {
    const char* button;
    QList<int> selected;
    int bodies;
    QStringList rows; // the line codes of the rows, in order
    bool parts;
    bool processes;
};

// Each kind writes one body per order of the entries it uses, with the effect split and the
// order's plans, into a GBK document the desktop opens.
TEST_F(WorkOrderDialogTest, FiveKinds) {
    form->findChild<QRadioButton*>("RadioButton2")->setChecked(true);
    form->findChild<QLineEdit*>("Edit1")->setText("10");
    form->findChild<QSlider*>("TrackBar1")->setValue(10);
    const KindCase cases[] = {
        {"Button1", {}, 2, {Ring, Ring, Chain, Pin}, true, false},
        {"Button4", {}, 2, {Ring, Ring, Chain, Pin}, false, true},
        {"Button5", {}, 2, {Ring, Ring, Chain, Pin}, true, true},
        {"Button7", {1, 2}, 2, {Chain, Pin}, true, true},
        {"Button6", {0}, 1, {Ring, Ring}, true, true},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.button);
        select(c.selected);
        const qsizetype opened = recorder.documents().size();
        click(c.button);
        ASSERT_EQ(recorder.documents().size(), opened + 1);
        // In the office's documents folder, which the user is told.
        const QFileInfo written(recorder.documents().last().toLocalFile());
        EXPECT_EQ(written.fileName(), "velk_gyd.htm");
        EXPECT_EQ(written.absolutePath(), QDir(office.office.path("文档")).absolutePath());
        EXPECT_EQ(responder.shown().last().request.text,
                  "工艺单已保存到：" + QDir::toNativeSeparators(written.absoluteFilePath()));
        const QString page = openedDocument();
        EXPECT_TRUE(page.startsWith("<!DOCTYPE HTML PUBLIC"));
        EXPECT_TRUE(page.contains("<title>工艺单打印</title>"));
        EXPECT_TRUE(page.contains("<p>工艺单结束**********"));
        EXPECT_EQ(page.count("<h1>"), c.bodies);
        QStringList rows;
        for (qsizetype at = page.indexOf("<tr class=line><td>"); at >= 0;
             at = page.indexOf("<tr class=line><td>", at + 1))
            rows << page.mid(at + 19, 15);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(page.contains("PART-1"), c.parts);
        EXPECT_EQ(page.contains("PLATING"), c.processes);
        if (c.rows.first() == Ring) {
            EXPECT_TRUE(page.contains("<td> 30个金色(总100个)</td><td>30+3</td>")) << page.toStdString();
            // 30 + 10 % planned, the loss counted in ("包含" is ticked).
            if (c.parts)
                EXPECT_TRUE(page.contains("[PART-1:33耗0%抛10%;]"));
        }
    }
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The choices the kinds refuse, and the products without an order under "转单数据".
TEST_F(WorkOrderDialogTest, RefusalsAndProductsWithoutOrder) {
    select({0, 1});
    responder.onMessage("只允许选择一个产品资料。", ui::Button::Ok);
    click("Button6");
    list()->clearSelection();
    list()->setCurrentRow(-1);
    responder.onMessage("请先选择产品资料。", ui::Button::Ok);
    click("Button6");
    click("Button7");
    EXPECT_TRUE(recorder.documents().isEmpty());

    list()->clear();
    responder.onInput("请输入产品编号", Ring);
    click("Button3");
    EXPECT_EQ(entries(), (QStringList{"DEFAULT > " + Ring}));
    form->findChild<QRadioButton*>("RadioButton2")->setChecked(true);
    responder.onMessage("在“转单数据”模式下，DEFAULT订单将被过虑。", ui::Button::Ok)
        .onMessage("订单列表为空。", ui::Button::Ok);
    click("Button5");
    EXPECT_TRUE(recorder.documents().isEmpty());

    // With the catalogue's data the product is printed on its own, its header "不存在".
    form->findChild<QRadioButton*>("RadioButton1")->setChecked(true);
    click("Button5");
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_TRUE(openedDocument().contains("<h1>不存在/不存在</h1>"));
    QStringList texts;
    for (const auto& shown : responder.shown())
        texts << shown.request.text;
    EXPECT_EQ(texts.count("在“转单数据”模式下，DEFAULT订单将被过虑。"), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// An order id holding a quote is extracted and printed like any other.
TEST_F(WorkOrderDialogTest, OrderIdWithQuote) {
    office.order("Q'1", "C'2");
    office.line("Q'1", Ring, 3, "个");
    form->SetOrderId("Q'1");
    click("Button2");
    EXPECT_EQ(entries(), (QStringList{"Q'1 > " + Ring}));
    click("Button5");
    ASSERT_EQ(recorder.documents().size(), 1);
    const QString page = openedDocument();
    EXPECT_TRUE(page.contains("<h1>Q'1/C'2</h1>"));
    EXPECT_EQ(page.count("<tr class=line>"), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

const char* const SignalledCopyVariable = "OMRANE_SIGNALLED_WORK_ORDER_COPY";

// A copy that has written a work-order page and runs until SIGTERM ends its event loop; it then
// takes longer to close than the signal's grace time, as a copy detaching from a slow server
// does, and is cut off.
TEST(SignalledWorkOrderCopy, WritesAPageAndRunsUntilSignalled) {
    if (qEnvironmentVariableIsEmpty(SignalledCopyVariable))
        GTEST_SKIP() << "run by WorkOrderPageOnSignal";
    TerminationSignals::install();
    QString error;
    const QString page = SaveWorkOrderDocument({"<html></html>"}, &error);
    ASSERT_FALSE(page.isEmpty()) << error.toStdString();
    std::printf("page %s\nready\n", qPrintable(page));
    std::fflush(stdout);
    QApplication::exec();
    QThread::msleep(TerminationSignals::GraceMilliseconds + 3000);
}

// The work-order page lies in the office's documents folder and is still there after the signal
// has ended the program that wrote it.
TEST(WorkOrderPageOnSignal, OutlivesTheProgramThatWroteIt) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(SignalledCopyVariable, "1");
    environment.insert("OMRANE_HOME", home.path());
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SignalledWorkOrderCopy.*"});
    QString page;
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    // A loaded machine may take seconds to start the copy: only its end or the time stops the wait.
    while (!output.contains("ready\n") && copy.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
        copy.waitForReadyRead(1000);
        output += copy.readAllStandardOutput();
    }
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("page "))
            page = QString::fromLocal8Bit(line.mid(5));
    ASSERT_FALSE(page.isEmpty()) << output.constData();
    EXPECT_EQ(QFileInfo(page).absoluteFilePath(),
              QDir(home.filePath("文档")).absoluteFilePath("velk_gyd.htm"));

    ASSERT_EQ(::kill(pid_t(copy.processId()), SIGTERM), 0);
    ASSERT_TRUE(copy.waitForFinished(20000));
    EXPECT_EQ(copy.exitCode(), TerminationSignals::exitCode(SIGTERM));
    EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
}

} // namespace
